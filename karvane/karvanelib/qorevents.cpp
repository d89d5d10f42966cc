#include "karvanelib/qorevents.h"

#include "karvanelib/qorkeys.h"

#include "qor_core/assert.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

CInputEvent CInputEvent::MakeKeyEvent(const CKeyEvent& KeyEvent, bool bPressed, bool bRepeat, int32_t nScancode)
{
  CInputEvent Event(KEYEVENT);
  static_cast<CKeyEvent&>(Event._KeyEvent) = KeyEvent;
  Event._KeyEvent._bPressed = bPressed;
  Event._KeyEvent._bRepeat = bRepeat;
  Event._KeyEvent._nScancode = nScancode;
  return Event;
}

CInputEvent CInputEvent::MakeMouseEvent(int32_t nAction, int32_t nButton, SInputPosition Position, int32_t nWheelDelta)
{
  CInputEvent Event(MOUSEEVENT);
  Event._MouseEvent._nAction = nAction;
  Event._MouseEvent._nButton = nButton;
  Event._MouseEvent._Position = Position;
  Event._MouseEvent._nWheelDelta = nWheelDelta;
  return Event;
}

CInputEvent CInputEvent::MakeTouchEvent(int32_t nTouchId, int32_t nPhase, SInputPosition Position,
                                        int32_t nVerticalMovement)
{
  CInputEvent Event(TOUCHEVENT);
  Event._TouchEvent._nTouchId = nTouchId;
  Event._TouchEvent._nPhase = nPhase;
  Event._TouchEvent._Position = Position;
  Event._TouchEvent._nVerticalMovement = nVerticalMovement;
  return Event;
}

CInputEvent CInputEvent::MakeTextEvent(const char* pszUtf8)
{
  CInputEvent Event(TEXTEVENT);
  if (!pszUtf8)
    return Event;
  size_t nLength = std::strlen(pszUtf8);
  if (nLength > static_cast<size_t>(INPUT_TEXT_SIZE - 1))
  {
    nLength = INPUT_TEXT_SIZE - 1;
    // Back off continuation bytes so that no character is cut in two.
    while (nLength > 0 && (static_cast<unsigned char>(pszUtf8[nLength]) & 0xC0u) == 0x80u)
      --nLength;
  }
  std::memcpy(Event._TextEvent._szText, pszUtf8, nLength);
  Event._TextEvent._szText[nLength] = '\0';
  return Event;
}

CInputKeyEvent& CInputEvent::GetKeyEvent()
{
  QOR_ASSERT(KEYEVENT == _Type);
  return _KeyEvent;
}

const CInputKeyEvent& CInputEvent::GetKeyEvent() const
{
  QOR_ASSERT(KEYEVENT == _Type);
  return _KeyEvent;
}

CMouseEvent& CInputEvent::GetMouseEvent()
{
  QOR_ASSERT(MOUSEEVENT == _Type);
  return _MouseEvent;
}

const CMouseEvent& CInputEvent::GetMouseEvent() const
{
  QOR_ASSERT(MOUSEEVENT == _Type);
  return _MouseEvent;
}

CTouchEvent& CInputEvent::GetTouchEvent()
{
  QOR_ASSERT(TOUCHEVENT == _Type);
  return _TouchEvent;
}

const CTouchEvent& CInputEvent::GetTouchEvent() const
{
  QOR_ASSERT(TOUCHEVENT == _Type);
  return _TouchEvent;
}

const CTextInputEvent& CInputEvent::GetTextEvent() const
{
  QOR_ASSERT(TEXTEVENT == _Type);
  return _TextEvent;
}

CQorEvents* CQorEvents::_pInstance = nullptr;

CQorEvents::CQorEvents()
{
  QOR_ASSERT(_pInstance == nullptr);
  if (_pInstance == nullptr)
    _pInstance = this;
}

CQorEvents::~CQorEvents()
{
  if (_pInstance == this)
    _pInstance = nullptr;
}

CQorEvents* CQorEvents::GetInstance()
{
  QOR_ASSERT(_pInstance);
  return _pInstance;
}

CQorEvents* GetEvents()
{
  return CQorEvents::GetInstance();
}

namespace
{
int32_t TranslateModifiers(uint16_t nSDLModifiers)
{
  int32_t nModifiers = QORKMOD_NONE;
  if ((nSDLModifiers & KMOD_CTRL) != 0)
    nModifiers |= QORKMOD_CTRL;
  if ((nSDLModifiers & KMOD_ALT) != 0)
    nModifiers |= QORKMOD_ALT;
  if ((nSDLModifiers & KMOD_SHIFT) != 0)
    nModifiers |= QORKMOD_SHIFT;
  return nModifiers;
}

int32_t TranslateButton(uint8_t nSDLButton)
{
  switch (nSDLButton)
  {
  case SDL_BUTTON_LEFT:
    return MOUSE_BUTTON_LEFT;
  case SDL_BUTTON_RIGHT:
    return MOUSE_BUTTON_RIGHT;
  case SDL_BUTTON_MIDDLE:
    return MOUSE_BUTTON_MIDDLE;
  default:
    return MOUSE_BUTTON_NONE;
  }
}

// A fraction of the window (SDL's touch coordinates) in pixels. The fraction
// comes from the platform unchecked: it is clamped to [fLow, 1] first, so
// that no value, NaN included, turns into an out-of-range integer.
int32_t ScaleFraction(float fFraction, float fLow, int32_t nPixels)
{
  if (!(fFraction >= fLow))
    fFraction = std::isnan(fFraction) ? 0.0f : fLow;
  fFraction = std::min(fFraction, 1.0f);
  const double dPixels = static_cast<double>(std::max(nPixels, 0));
  return static_cast<int32_t>(std::lround(static_cast<double>(fFraction) * dPixels));
}
} // namespace

bool TranslateSDLEvent(const SDL_Event& Event, int32_t nWindowWidth, int32_t nWindowHeight, CInputEvent& Result)
{
  switch (Event.type)
  {
  case SDL_KEYDOWN:
  case SDL_KEYUP:
  {
    int32_t nKeyCode = Event.key.keysym.sym;
    // Bindings never name the keypad return key (keyevent.h); it acts as RETURN.
    if (nKeyCode == QORK_KP_RETURN)
      nKeyCode = QORK_RETURN;
    Result = CInputEvent::MakeKeyEvent(CKeyEvent(nKeyCode, TranslateModifiers(Event.key.keysym.mod)),
                                       Event.type == SDL_KEYDOWN, Event.key.repeat != 0,
                                       static_cast<int32_t>(Event.key.keysym.scancode));
    return true;
  }
  case SDL_MOUSEMOTION:
    Result = CInputEvent::MakeMouseEvent(MOUSE_ACTION_MOVE, MOUSE_BUTTON_NONE, {Event.motion.x, Event.motion.y});
    Result.GetMouseEvent()._Motion = {Event.motion.xrel, Event.motion.yrel};
    return true;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
  {
    const int32_t nButton = TranslateButton(Event.button.button);
    if (nButton == MOUSE_BUTTON_NONE)
      return false;
    int32_t nAction = MOUSE_ACTION_BUTTON_UP;
    if (Event.type == SDL_MOUSEBUTTONDOWN)
      nAction = Event.button.clicks == 2 ? MOUSE_ACTION_DOUBLE_CLICK : MOUSE_ACTION_BUTTON_DOWN;
    Result = CInputEvent::MakeMouseEvent(nAction, nButton, {Event.button.x, Event.button.y});
    Result.GetMouseEvent()._nClicks = Event.button.clicks;
    return true;
  }
  case SDL_MOUSEWHEEL:
  {
    int32_t nDelta = Event.wheel.y;
    if (Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
      nDelta = nDelta == INT32_MIN ? INT32_MAX : -nDelta;
    SInputPosition Position;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    Position = {Event.wheel.mouseX, Event.wheel.mouseY};
#endif
    Result = CInputEvent::MakeMouseEvent(MOUSE_ACTION_WHEEL, MOUSE_BUTTON_WHEEL, Position, nDelta);
    return true;
  }
  case SDL_FINGERDOWN:
  case SDL_FINGERUP:
  case SDL_FINGERMOTION:
  {
    const int32_t nPhase = Event.type == SDL_FINGERDOWN ? TOUCH_PHASE_BEGIN
                           : Event.type == SDL_FINGERUP ? TOUCH_PHASE_END
                                                        : TOUCH_PHASE_MOVE;
    // The low word of SDL's 64-bit finger id: fingers down at the same time
    // differ in it.
    const int32_t nTouchId = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Event.tfinger.fingerId)));
    const SInputPosition Position = {ScaleFraction(Event.tfinger.x, 0.0f, nWindowWidth),
                                     ScaleFraction(Event.tfinger.y, 0.0f, nWindowHeight)};
    Result = CInputEvent::MakeTouchEvent(nTouchId, nPhase, Position, ScaleFraction(Event.tfinger.dy, -1.0f, nWindowHeight));
    return true;
  }
  case SDL_TEXTINPUT:
    Result = CInputEvent::MakeTextEvent(Event.text.text);
    return true;
  default:
    return false;
  }
}

bool CSDLEvents::PumpEvents(IInputEventListener* pListener, IProgramFrameHooks* /*pFirst*/, void* /*pSecond*/,
                            void* /*pThird*/)
{
  bool bQuit = false;
  SDL_Event Event;
  while (SDL_PollEvent(&Event) != 0)
  {
    if (Event.type == SDL_QUIT)
    {
      bQuit = true;
      continue;
    }
    CInputEvent InputEvent;
    if (pListener && TranslateSDLEvent(Event, _nWindowWidth, _nWindowHeight, InputEvent))
      pListener->HandleInputEvent(InputEvent);
  }
  return bQuit;
}

void CSDLEvents::SetWindowSize(int32_t nWidth, int32_t nHeight)
{
  _nWindowWidth = nWidth;
  _nWindowHeight = nHeight;
}

void CSDLEvents::StartTextInput(const SInputRect& Area)
{
  SDL_Rect Rect = {Area._nX, Area._nY, Area._nWidth, Area._nHeight};
  SDL_SetTextInputRect(&Rect);
  SDL_StartTextInput();
}

void CSDLEvents::StopTextInput()
{
  SDL_StopTextInput();
}
