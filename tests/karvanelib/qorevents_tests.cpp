#include "karvanelib/qorevents.h"

#include "karvanelib/qorkeys.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

TEST_CASE("An input event gives the part of its kind", "[qorevents]")
{
  const CInputEvent Key = CInputEvent::MakeKeyEvent(CKeyEvent(QORK_F5, QORKMOD_CTRL), true, false, 62);
  CHECK(Key.GetType() == KEYEVENT);
  CHECK(Key.GetKeyEvent().Matches(QORK_F5, QORKMOD_CTRL));
  CHECK(Key.GetKeyEvent().IsPressed());
  CHECK(Key.GetKeyEvent()._nScancode == 62);
  CHECK(Key.GetKeyEvent().IsKeyPressed(QORK_F5));
  CHECK_FALSE(Key.IsHandled());
  CHECK_FALSE(Key.GetSecondFlag());

  const CInputEvent Mouse = CInputEvent::MakeMouseEvent(MOUSE_ACTION_BUTTON_DOWN, MOUSE_BUTTON_RIGHT, {10, 20});
  CHECK(Mouse.GetType() == MOUSEEVENT);
  CHECK(Mouse.GetMouseEvent()._nButton == MOUSE_BUTTON_RIGHT);
  CHECK(Mouse.GetMouseEvent().GetMousePosition() == SInputPosition{10, 20});

  const CInputEvent Touch = CInputEvent::MakeTouchEvent(7, TOUCH_PHASE_MOVE, {3, 4}, -5);
  CHECK(Touch.GetType() == TOUCHEVENT);
  CHECK(Touch.GetTouchEvent()._nTouchId == 7);
  CHECK(Touch.GetTouchEvent()._nVerticalMovement == -5);

  const CInputEvent Text = CInputEvent::MakeTextEvent("\xC3\xA9t\xC3\xA9");
  CHECK(Text.GetType() == TEXTEVENT);
  CHECK(std::string(Text.GetTextEvent()._szText) == "\xC3\xA9t\xC3\xA9");
}

TEST_CASE("Asking for the part of another kind is reported and gives the part", "[qorevents]")
{
  CInputEvent Mouse = CInputEvent::MakeMouseEvent(MOUSE_ACTION_MOVE, MOUSE_BUTTON_NONE, {1, 2});
  CInputEvent Key = CInputEvent::MakeKeyEvent(CKeyEvent('a', 0), true);
  CAssertCapture capture;
  const CInputKeyEvent& KeyPart = Mouse.GetKeyEvent();
  CHECK_FALSE(KeyPart.IsValidKey());
  CHECK(capture.Count("KEYEVENT == _Type") == 1);
  CHECK(Key.GetMouseEvent()._nAction == MOUSE_ACTION_NONE);
  CHECK(capture.Count("MOUSEEVENT == _Type") == 1);
  CHECK(Key.GetTouchEvent()._nTouchId == 0);
  CHECK(capture.Count("TOUCHEVENT == _Type") == 1);
  CHECK(Key.GetTextEvent()._szText[0] == '\0');
  CHECK(capture.Count("TEXTEVENT == _Type") == 1);
}

TEST_CASE("Handled stays set", "[qorevents]")
{
  CInputEvent Event = CInputEvent::MakeMouseEvent(MOUSE_ACTION_MOVE, MOUSE_BUTTON_NONE, {});
  Event.SetHandled();
  Event.SetHandled();
  CHECK(Event.IsHandled());
}

TEST_CASE("Long text input is cut at a character boundary", "[qorevents]")
{
  // 30 ASCII bytes, then a two-byte character that would end at byte 32.
  const std::string sText = std::string(30, 'x') + "\xC3\xA9" + "tail";
  const CInputEvent Event = CInputEvent::MakeTextEvent(sText.c_str());
  CHECK(std::string(Event.GetTextEvent()._szText) == std::string(30, 'x'));
  CHECK(std::string(CInputEvent::MakeTextEvent(nullptr).GetTextEvent()._szText).empty());
}

namespace
{
SDL_Event MakeKey(uint32_t nType, SDL_Keycode nSym, uint16_t nMod, uint8_t nRepeat = 0)
{
  SDL_Event Event;
  std::memset(&Event, 0, sizeof(Event));
  Event.type = nType;
  Event.key.keysym.sym = nSym;
  Event.key.keysym.mod = nMod;
  Event.key.keysym.scancode = SDL_GetScancodeFromKey(nSym);
  Event.key.repeat = nRepeat;
  Event.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return Event;
}

SDL_Event MakeButton(uint32_t nType, uint8_t nButton, uint8_t nClicks, int32_t nX, int32_t nY)
{
  SDL_Event Event;
  std::memset(&Event, 0, sizeof(Event));
  Event.type = nType;
  Event.button.button = nButton;
  Event.button.clicks = nClicks;
  Event.button.x = nX;
  Event.button.y = nY;
  return Event;
}

SDL_Event MakeFinger(uint32_t nType, SDL_FingerID nId, float fX, float fY, float fDy)
{
  SDL_Event Event;
  std::memset(&Event, 0, sizeof(Event));
  Event.type = nType;
  Event.tfinger.fingerId = nId;
  Event.tfinger.x = fX;
  Event.tfinger.y = fY;
  Event.tfinger.dy = fDy;
  return Event;
}
} // namespace

TEST_CASE("SDL key events translate to key parts", "[qorevents]")
{
  struct SCase
  {
    uint32_t nType;
    SDL_Keycode nSym;
    uint16_t nMod;
    int32_t nKeyCode;
    int32_t nModifiers;
    bool bPressed;
  };
  const SCase Cases[] = {
      {SDL_KEYDOWN, SDLK_a, KMOD_NONE, 'a', 0, true},
      {SDL_KEYUP, SDLK_a, KMOD_LCTRL, 'a', QORKMOD_CTRL, false},
      {SDL_KEYDOWN, SDLK_F5, KMOD_RCTRL | KMOD_LSHIFT, QORK_F5, QORKMOD_CTRL | QORKMOD_SHIFT, true},
      {SDL_KEYDOWN, SDLK_x, KMOD_RALT | KMOD_RSHIFT, 'x', QORKMOD_ALT | QORKMOD_SHIFT, true},
      // Lock and system keys are no modifiers here.
      {SDL_KEYDOWN, SDLK_c, KMOD_CAPS | KMOD_NUM | KMOD_LGUI, 'c', 0, true},
      {SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_NONE, QORK_RETURN, 0, true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.nSym);
    CInputEvent Result;
    REQUIRE(TranslateSDLEvent(MakeKey(Case.nType, Case.nSym, Case.nMod), 800, 600, Result));
    REQUIRE(Result.GetType() == KEYEVENT);
    const CInputKeyEvent& Key = Result.GetKeyEvent();
    CHECK(Key._nKeyCode == Case.nKeyCode);
    CHECK(Key._nModifiers == Case.nModifiers);
    CHECK(Key.IsPressed() == Case.bPressed);
    CHECK(Key._nScancode == static_cast<int32_t>(SDL_GetScancodeFromKey(Case.nSym)));
  }
  CInputEvent Repeat;
  REQUIRE(TranslateSDLEvent(MakeKey(SDL_KEYDOWN, SDLK_a, KMOD_NONE, 1), 800, 600, Repeat));
  CHECK(Repeat.GetKeyEvent().IsRepeat());
}

TEST_CASE("SDL mouse events translate to mouse parts", "[qorevents]")
{
  struct SCase
  {
    uint32_t nType;
    uint8_t nButton;
    uint8_t nClicks;
    int32_t nAction;
    int32_t nOurButton;
  };
  const SCase Cases[] = {
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, MOUSE_ACTION_BUTTON_DOWN, MOUSE_BUTTON_LEFT},
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, MOUSE_ACTION_DOUBLE_CLICK, MOUSE_BUTTON_LEFT},
      {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, MOUSE_ACTION_BUTTON_DOWN, MOUSE_BUTTON_RIGHT},
      {SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, MOUSE_ACTION_BUTTON_UP, MOUSE_BUTTON_MIDDLE},
      {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 2, MOUSE_ACTION_BUTTON_UP, MOUSE_BUTTON_RIGHT},
  };
  for (const SCase& Case : Cases)
  {
    CInputEvent Result;
    REQUIRE(TranslateSDLEvent(MakeButton(Case.nType, Case.nButton, Case.nClicks, 12, 34), 800, 600, Result));
    REQUIRE(Result.GetType() == MOUSEEVENT);
    CHECK(Result.GetMouseEvent()._nAction == Case.nAction);
    CHECK(Result.GetMouseEvent()._nButton == Case.nOurButton);
    CHECK(Result.GetMouseEvent().GetMousePosition() == SInputPosition{12, 34});
  }

  SECTION("extra buttons give no event")
  {
    CInputEvent Result;
    CHECK_FALSE(TranslateSDLEvent(MakeButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 0, 0), 800, 600, Result));
  }
  SECTION("motion")
  {
    SDL_Event Event;
    std::memset(&Event, 0, sizeof(Event));
    Event.type = SDL_MOUSEMOTION;
    Event.motion.x = 5;
    Event.motion.y = 6;
    Event.motion.xrel = -1;
    Event.motion.yrel = 2;
    CInputEvent Result;
    REQUIRE(TranslateSDLEvent(Event, 800, 600, Result));
    CHECK(Result.GetMouseEvent()._nAction == MOUSE_ACTION_MOVE);
    CHECK(Result.GetMouseEvent()._Motion == SInputPosition{-1, 2});
  }
  SECTION("the wheel counts away from the user whatever the scroll direction")
  {
    SDL_Event Event;
    std::memset(&Event, 0, sizeof(Event));
    Event.type = SDL_MOUSEWHEEL;
    Event.wheel.y = 2;
    CInputEvent Result;
    REQUIRE(TranslateSDLEvent(Event, 800, 600, Result));
    CHECK(Result.GetMouseEvent()._nAction == MOUSE_ACTION_WHEEL);
    CHECK(Result.GetMouseEvent()._nButton == MOUSE_BUTTON_WHEEL);
    CHECK(Result.GetMouseEvent()._nWheelDelta == 2);
    Event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    REQUIRE(TranslateSDLEvent(Event, 800, 600, Result));
    CHECK(Result.GetMouseEvent()._nWheelDelta == -2);
    Event.wheel.y = std::numeric_limits<int32_t>::min();
    REQUIRE(TranslateSDLEvent(Event, 800, 600, Result));
    CHECK(Result.GetMouseEvent()._nWheelDelta == std::numeric_limits<int32_t>::max());
  }
}

TEST_CASE("SDL finger events translate to touch parts in window pixels", "[qorevents]")
{
  CInputEvent Result;
  REQUIRE(TranslateSDLEvent(MakeFinger(SDL_FINGERDOWN, 0x100000007LL, 0.5f, 0.25f, 0.0f), 800, 600, Result));
  REQUIRE(Result.GetType() == TOUCHEVENT);
  CHECK(Result.GetTouchEvent()._nTouchId == 7);
  CHECK(Result.GetTouchEvent()._nPhase == TOUCH_PHASE_BEGIN);
  CHECK(Result.GetTouchEvent()._Position == SInputPosition{400, 150});

  REQUIRE(TranslateSDLEvent(MakeFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f, -0.1f), 800, 600, Result));
  CHECK(Result.GetTouchEvent()._nPhase == TOUCH_PHASE_MOVE);
  CHECK(Result.GetTouchEvent()._nVerticalMovement == -60);

  REQUIRE(TranslateSDLEvent(MakeFinger(SDL_FINGERUP, 7, 1.0f, 1.0f, 0.0f), 800, 600, Result));
  CHECK(Result.GetTouchEvent()._nPhase == TOUCH_PHASE_END);
  CHECK(Result.GetTouchEvent()._Position == SInputPosition{800, 600});

  SECTION("values outside the window are clamped, never converted out of range")
  {
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    REQUIRE(TranslateSDLEvent(MakeFinger(SDL_FINGERMOTION, 1, fInf, fNaN, -fInf), 800, 600, Result));
    CHECK(Result.GetTouchEvent()._Position == SInputPosition{800, 0});
    CHECK(Result.GetTouchEvent()._nVerticalMovement == -600);
    REQUIRE(TranslateSDLEvent(MakeFinger(SDL_FINGERMOTION, 1, -3.0f, 1e30f, 1e30f), -5, 600, Result));
    CHECK(Result.GetTouchEvent()._Position == SInputPosition{0, 600});
    CHECK(Result.GetTouchEvent()._nVerticalMovement == 600);
  }
}

TEST_CASE("Other SDL events give no input event", "[qorevents]")
{
  SDL_Event Event;
  std::memset(&Event, 0, sizeof(Event));
  CInputEvent Result;
  for (const uint32_t nType : {SDL_QUIT, SDL_WINDOWEVENT, SDL_JOYAXISMOTION, SDL_USEREVENT})
  {
    Event.type = nType;
    CHECK_FALSE(TranslateSDLEvent(Event, 800, 600, Result));
  }
  Event.type = SDL_TEXTINPUT;
  std::strcpy(Event.text.text, "q");
  REQUIRE(TranslateSDLEvent(Event, 800, 600, Result));
  CHECK(std::string(Result.GetTextEvent()._szText) == "q");
}

namespace
{
class CRecordingListener : public IInputEventListener
{
public:
  void HandleInputEvent(CInputEvent& Event) override
  {
    Event.SetHandled();
    _Events.push_back(Event);
  }

  std::vector<CInputEvent> _Events;
};

// SDL's event queue without a display.
struct SSDLEventsFixture
{
  SSDLEventsFixture() { _bStarted = SDL_Init(SDL_INIT_EVENTS) == 0; }
  ~SSDLEventsFixture()
  {
    if (_bStarted)
      SDL_Quit();
  }
  bool _bStarted;
};

void Push(SDL_Event Event)
{
  REQUIRE(SDL_PushEvent(&Event) == 1);
}
} // namespace

TEST_CASE_METHOD(SSDLEventsFixture, "The SDL event source delivers input and answers a quit request", "[qorevents]")
{
  REQUIRE(_bStarted);
  CSDLEvents Events;
  CHECK(GetEvents() == &Events);

  CRecordingListener Listener;
  Push(MakeKey(SDL_KEYDOWN, SDLK_F5, KMOD_LCTRL));
  Push(MakeButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 3, 4));
  CHECK_FALSE(Events.PumpEvents(&Listener, nullptr, nullptr, nullptr));
  REQUIRE(Listener._Events.size() == 2);
  CHECK(Listener._Events[0].GetKeyEvent().Matches(QORK_F5, QORKMOD_CTRL));
  CHECK(Listener._Events[0].IsHandled());
  CHECK(Listener._Events[1].GetMouseEvent()._nAction == MOUSE_ACTION_BUTTON_DOWN);

  SECTION("a quit request is the answer, input around it is still delivered")
  {
    SDL_Event Quit;
    std::memset(&Quit, 0, sizeof(Quit));
    Quit.type = SDL_QUIT;
    Push(Quit);
    Push(MakeKey(SDL_KEYUP, SDLK_F5, KMOD_NONE));
    CHECK(Events.PumpEvents(&Listener, nullptr, nullptr, nullptr));
    CHECK(Listener._Events.size() == 3);
    CHECK_FALSE(Events.PumpEvents(&Listener, nullptr, nullptr, nullptr));
  }
  SECTION("without a listener the events are drained")
  {
    Push(MakeKey(SDL_KEYDOWN, SDLK_b, KMOD_NONE));
    CHECK_FALSE(Events.PumpEvents(nullptr, nullptr, nullptr, nullptr));
    CHECK_FALSE(Events.PumpEvents(&Listener, nullptr, nullptr, nullptr));
    CHECK(Listener._Events.size() == 2);
  }
  SECTION("touch positions scale to the window size")
  {
    Events.SetWindowSize(1000, 500);
    Push(MakeFinger(SDL_FINGERDOWN, 3, 0.25f, 0.5f, 0.0f));
    CHECK_FALSE(Events.PumpEvents(&Listener, nullptr, nullptr, nullptr));
    REQUIRE(Listener._Events.size() == 3);
    CHECK(Listener._Events[2].GetTouchEvent()._Position == SInputPosition{250, 250});
  }
  SECTION("through the program information")
  {
    CProgram Program;
    Program.SetEventSource(&Events);
    Push(MakeKey(SDL_KEYDOWN, SDLK_c, KMOD_NONE));
    CHECK_FALSE(Program.ProcessEvents(&Listener));
    REQUIRE(Listener._Events.size() == 3);
    CHECK(Listener._Events[2].GetKeyEvent().Matches('c', 0));
  }
}

TEST_CASE("The event source is one per process", "[qorevents]")
{
  {
    CAssertCapture capture;
    CHECK(GetEvents() == nullptr);
    CHECK(capture.Count("_pInstance") == 1);
  }
  CSDLEvents First;
  {
    CAssertCapture capture;
    CSDLEvents Second;
    CHECK(capture.Count("_pInstance == nullptr") == 1);
    CHECK(GetEvents() == &First);
  }
  CHECK(GetEvents() == &First);
}
