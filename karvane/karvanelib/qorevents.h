#pragma once
// Input events and the platform event source.
//
// Keyboard, mouse, touch and text input reach the engine as CInputEvent
// records. The event source (CQorEvents, one per process, GetEvents) takes the
// pending platform events each frame in PumpEvents, which the program
// information calls (CProgram::ProcessEvents, qor_program.h), turns each into
// an input event and hands it to a listener, normally the GUI root; the
// widgets read the part of the event's kind and call SetHandled once they have
// consumed it.
//
// An event carries all of its parts; only the part of its kind (GetType) has
// meaning. Asking for another part is a programming error that is reported,
// and the part is given all the same (its fields are then the zero values).
//
// CSDLEvents is the source over SDL 2. Its translation (TranslateSDLEvent):
//   key down / up    key part: the SDL key code (the keypad return key becomes
//                    RETURN, as in parsed key events, keyevent.h), modifiers
//                    ctrl / alt / shift from either side, the scancode, pressed
//                    and repeat;
//   mouse motion     MOUSE_ACTION_MOVE at the pointer, with the motion;
//   button down / up MOUSE_ACTION_BUTTON_DOWN (MOUSE_ACTION_DOUBLE_CLICK on
//                    the second click) or MOUSE_ACTION_BUTTON_UP; SDL's left,
//                    right and middle buttons; other buttons give no event;
//   wheel            MOUSE_ACTION_WHEEL, button MOUSE_BUTTON_WHEEL, the
//                    vertical steps as the wheel delta (positive away from the
//                    user, whatever the system's scroll direction);
//   finger down / up / motion
//                    touch phases begin / end / move; SDL gives positions in
//                    [0, 1] of the window, scaled here by the window size
//                    (CSDLEvents::SetWindowSize);
//   text input       a TEXTEVENT with the UTF-8 text.
// Anything else gives no input event; a quit request is PumpEvents' answer.

#include "karvanelib/keyevent.h"
#include "karvanelib/qor_program.h"

#include <cstdint>

union SDL_Event;

enum EInputEventType : int32_t
{
  MOUSEEVENT = 0,
  KEYEVENT = 1,
  TEXTEVENT = 2,
  TOUCHEVENT = 3,
};

// Mouse actions.
constexpr int32_t MOUSE_ACTION_NONE = 0;
constexpr int32_t MOUSE_ACTION_MOVE = 1;
constexpr int32_t MOUSE_ACTION_WHEEL = 2;
constexpr int32_t MOUSE_ACTION_BUTTON_DOWN = 3;
constexpr int32_t MOUSE_ACTION_BUTTON_UP = 4;
constexpr int32_t MOUSE_ACTION_DOUBLE_CLICK = 5;

// Mouse buttons.
constexpr int32_t MOUSE_BUTTON_NONE = 0;
constexpr int32_t MOUSE_BUTTON_LEFT = 1;
constexpr int32_t MOUSE_BUTTON_RIGHT = 2;
constexpr int32_t MOUSE_BUTTON_MIDDLE = 3;
constexpr int32_t MOUSE_BUTTON_WHEEL = 4;

// Touch phases.
constexpr int32_t TOUCH_PHASE_BEGIN = 0;
constexpr int32_t TOUCH_PHASE_END = 1;
constexpr int32_t TOUCH_PHASE_MOVE = 2;
constexpr int32_t TOUCH_PHASE_TAP = 3;

// Bytes of a text event's text, the terminating zero included.
constexpr int32_t INPUT_TEXT_SIZE = 32;

struct SInputPosition
{
  int32_t _nX = 0;
  int32_t _nY = 0;

  bool operator==(const SInputPosition& Other) const = default;
};

// A screen rectangle in pixels.
struct SInputRect
{
  int32_t _nX = 0;
  int32_t _nY = 0;
  int32_t _nWidth = 0;
  int32_t _nHeight = 0;
};

// The key part: the combination, then what a press needs beyond it.
class CInputKeyEvent : public CKeyEvent
{
public:
  bool IsPressed() const { return _bPressed; }
  bool IsRepeat() const { return _bRepeat; }
  // True while this is a press of nKeyCode, whatever the modifiers.
  bool IsKeyPressed(int32_t nKeyCode) const { return _bPressed && Matches(nKeyCode, QORKMOD_ANY); }

  int32_t _nScancode = 0;
  bool _bPressed = false;
  bool _bRepeat = false;
};

class CMouseEvent
{
public:
  SInputPosition GetMousePosition() const { return _Position; }

  int32_t _nAction = MOUSE_ACTION_NONE;
  int32_t _nButton = MOUSE_BUTTON_NONE;
  int32_t _nWheelDelta = 0;
  SInputPosition _Position;
  SInputPosition _Motion; // since the last motion event
  int32_t _nClicks = 0;
};

class CTouchEvent
{
public:
  int32_t _nTouchId = 0;
  int32_t _nPhase = TOUCH_PHASE_BEGIN;
  SInputPosition _Position;
  int32_t _nVerticalMovement = 0;
};

class CTextInputEvent
{
public:
  // Always zero-terminated UTF-8.
  char _szText[INPUT_TEXT_SIZE] = {};
};

class CInputEvent
{
public:
  // A mouse event with no action.
  CInputEvent() = default;

  static CInputEvent MakeKeyEvent(const CKeyEvent& KeyEvent, bool bPressed, bool bRepeat = false,
                                  int32_t nScancode = 0);
  static CInputEvent MakeMouseEvent(int32_t nAction, int32_t nButton, SInputPosition Position,
                                    int32_t nWheelDelta = 0);
  static CInputEvent MakeTouchEvent(int32_t nTouchId, int32_t nPhase, SInputPosition Position,
                                    int32_t nVerticalMovement = 0);
  // The text is cut, at a character boundary, to INPUT_TEXT_SIZE - 1 bytes.
  static CInputEvent MakeTextEvent(const char* pszUtf8);

  EInputEventType GetType() const { return _Type; }

  CInputKeyEvent& GetKeyEvent();
  const CInputKeyEvent& GetKeyEvent() const;
  CMouseEvent& GetMouseEvent();
  const CMouseEvent& GetMouseEvent() const;
  CTouchEvent& GetTouchEvent();
  const CTouchEvent& GetTouchEvent() const;
  const CTextInputEvent& GetTextEvent() const;

  // Marks the event consumed; it stays so.
  void SetHandled() { _bHandled = true; }
  bool IsHandled() const { return _bHandled; }
  // A restriction that the button widgets read; the event source leaves it clear.
  bool GetSecondFlag() const { return _bSecondFlag; }
  void SetSecondFlag(bool bFlag) { _bSecondFlag = bFlag; }

private:
  explicit CInputEvent(EInputEventType Type) : _Type(Type) {}

  CInputKeyEvent _KeyEvent;
  CMouseEvent _MouseEvent;
  CTouchEvent _TouchEvent;
  CTextInputEvent _TextEvent;
  EInputEventType _Type = MOUSEEVENT;
  bool _bHandled = false;
  bool _bSecondFlag = false;
};

// Receives the input events of a pump.
class IInputEventListener
{
public:
  virtual ~IInputEventListener() = default;
  virtual void HandleInputEvent(CInputEvent& Event) = 0;
};

// The event source. Constructing one makes it the process's instance (a
// second one is reported and stays unregistered); destroying it unregisters it.
//
// PumpEvents (IProgramEventSource) delivers the pending platform events to the
// listener and answers true when the platform asked the program to end. With
// no listener the events are taken and dropped, so that nothing piles up
// while the program is not taking input; a quit request still counts. The
// program information's three members are passed along for sources that
// need them.
class CQorEvents : public IProgramEventSource
{
public:
  CQorEvents();
  ~CQorEvents() override;
  CQorEvents(const CQorEvents&) = delete;
  CQorEvents& operator=(const CQorEvents&) = delete;

  // A text-input receiver took the focus; Area is where it sits, so that an
  // input method can place its window next to it.
  virtual void StartTextInput(const SInputRect& Area) = 0;
  virtual void StopTextInput() = 0;

  // The instance; reported and null when there is none.
  static CQorEvents* GetInstance();

private:
  static CQorEvents* _pInstance;
};

CQorEvents* GetEvents();

// The input event of an SDL event; false when it gives none (see the top of
// this file).
bool TranslateSDLEvent(const SDL_Event& Event, int32_t nWindowWidth, int32_t nWindowHeight, CInputEvent& Result);

// The event source over SDL 2. SDL's event subsystem must be started before
// the first pump; text input needs its video subsystem.
class CSDLEvents : public CQorEvents
{
public:
  // The frame hooks and the other members are not needed here: CProgram runs
  // the hooks itself after the pump.
  bool PumpEvents(IInputEventListener* pListener, IProgramFrameHooks* pFirst, void* pSecond,
                  void* pThird) override;
  void StartTextInput(const SInputRect& Area) override;
  void StopTextInput() override;

  // The window's size in pixels, which touch positions are scaled to; 0 x 0
  // (every touch at the origin) until it is set.
  void SetWindowSize(int32_t nWidth, int32_t nHeight);

private:
  int32_t _nWindowWidth = 0;
  int32_t _nWindowHeight = 0;
};
