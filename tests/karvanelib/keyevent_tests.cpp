#include "karvanelib/keyevent.h"

#include "karvanelib/qorkeys.h"

#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

namespace
{
constexpr int32_t CTRL = QORKMOD_CTRL;
constexpr int32_t ALT = QORKMOD_ALT;
constexpr int32_t SHIFT = QORKMOD_SHIFT;

// The named keys, for the round trip.
const int32_t s_NamedCodes[] = {
    QORK_LEFT,   QORK_RIGHT,     QORK_UP,      QORK_DOWN,    QORK_LSHIFT,  QORK_RSHIFT,   QORK_LCTRL,  QORK_RCTRL,
    QORK_LALT,   QORK_RALT,      QORK_PAUSE,   QORK_HOME,    QORK_BACKSPACE, QORK_SPACE,  QORK_END,    QORK_INSERT,
    QORK_TAB,    QORK_ESCAPE,    QORK_DEL,     QORK_PAGE_DOWN, QORK_PAGE_UP, QORK_RETURN,  QORK_KP_RETURN,
    QORK_KP_PLUS, QORK_KP_MINUS, QORK_F1,      QORK_F2,      QORK_F3,      QORK_F4,       QORK_F5,     QORK_F6,
    QORK_F7,     QORK_F8,        QORK_F9,      QORK_F10,     QORK_F11,     QORK_F12,
};
} // namespace

TEST_CASE("Key texts parse into key and modifiers", "[keyevent]")
{
  struct SCase
  {
    const char* pszText;
    int32_t nKeyCode;
    int32_t nModifiers;
  };
  const SCase Cases[] = {
      {"F5", QORK_F5, 0},
      {"ctrl+shift+a", 'a', CTRL | SHIFT},
      {"Control+KP_RETURN", QORK_RETURN, CTRL},
      {"KP_RETURN", QORK_RETURN, 0},
      {"x", 'x', 0},
      {"X", 'x', 0},
      {"CTRL+SHIFT+F5", QORK_F5, CTRL | SHIFT},
      {"ALT+F4", QORK_F4, ALT},
      {"SHIFT+alt+CONTROL+DEL", QORK_DEL, CTRL | ALT | SHIFT},
      {"ctrl+ctrl+z", 'z', CTRL},
      {"a+b", 'b', 0},          // "a" is no modifier word: ignored
      {"meta+TAB", QORK_TAB, 0}, // likewise
      {"+", '+', 0},            // too short to split
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszText);
    const CKeyEvent Event = ParseKeyEvent(Case.pszText);
    CHECK(Event._nKeyCode == Case.nKeyCode);
    CHECK(Event._nModifiers == Case.nModifiers);
    CHECK(Event._nReserved1 == 0);
    CHECK(Event._nReserved3 == 0);
  }
}

TEST_CASE("Texts that name no key are logged, reported and give the empty event", "[keyevent]")
{
  const char* pszText = GENERATE("f5", "ctrl+F13", "ctrl++", "", "shift+", "CTRL+SHIFT+Escape", "ctrl+é");
  NScriptTest::SLogRecorder Log;
  CAssertCapture capture;
  const CKeyEvent Event = ParseKeyEvent(pszText);
  CHECK(Event == CKeyEvent());
  CHECK_FALSE(Event.IsValidKey());
  CHECK(capture.Count("false") == 1);
  const std::vector<std::string> Lines = Log.Lines();
  REQUIRE(Lines.size() == 1);
  CHECK(Lines[0] == "Could not find matching key for name: \"" + std::string(pszText) + "\"\n");
}

TEST_CASE("Key events print modifiers in fixed order before the name or character", "[keyevent]")
{
  CHECK(KeyEventToText(CKeyEvent('a', CTRL | SHIFT)) == CString("CTRL+SHIFT+a"));
  CHECK(KeyEventToText(CKeyEvent(QORK_F5, ALT)) == CString("ALT+F5"));
  CHECK(KeyEventToText(CKeyEvent(QORK_F5, SHIFT | ALT | CTRL)) == CString("CTRL+ALT+SHIFT+F5"));
  CHECK(KeyEventToText(CKeyEvent(QORK_SPACE, 0)) == CString("SPACE"));
  CHECK(KeyEventToText(CKeyEvent(QORK_F5, -1)) == CString(""));
  CHECK(KeyEventToText(CKeyEvent()) == CString(""));

  SECTION("a key with neither name nor character is reported")
  {
    CAssertCapture capture;
    CHECK(KeyEventToText(CKeyEvent(SDLK_F13, CTRL)) == CString(""));
    CHECK(KeyEventToText(CKeyEvent(0x100, 0)) == CString(""));
    CHECK(capture.Count("Failed to convert keyevent to string") == 2);
  }
}

TEST_CASE("Printed key events parse back to the same event", "[keyevent]")
{
  const int32_t nModifiers = GENERATE(0, CTRL, ALT, SHIFT, CTRL | SHIFT, CTRL | ALT | SHIFT);
  for (const int32_t nCode : s_NamedCodes)
  {
    const CKeyEvent Event(nCode, nModifiers);
    const CKeyEvent Back = ParseKeyEvent(KeyEventToText(Event));
    INFO(KeyEventToText(Event).c_str());
    CHECK(Back._nKeyCode == (nCode == QORK_KP_RETURN ? QORK_RETURN : nCode));
    CHECK(Back._nModifiers == nModifiers);
  }
  for (char c = 'a'; c <= 'z'; ++c)
  {
    const CKeyEvent Event(c, nModifiers);
    CHECK(ParseKeyEvent(KeyEventToText(Event)) == Event);
  }
  for (char c = '0'; c <= '9'; ++c)
  {
    const CKeyEvent Event(c, nModifiers);
    CHECK(ParseKeyEvent(KeyEventToText(Event)) == Event);
  }
}

TEST_CASE("Matching compares key codes and modifiers, -1 accepting any", "[keyevent]")
{
  const CKeyEvent CtrlF5(QORK_F5, CTRL);
  CHECK(CtrlF5.Matches(QORK_F5, CTRL));
  CHECK(CtrlF5.Matches(QORK_F5, QORKMOD_ANY));
  CHECK_FALSE(CtrlF5.Matches(QORK_F5, 0));
  CHECK_FALSE(CtrlF5.Matches(QORK_F5, CTRL | SHIFT));
  CHECK_FALSE(CtrlF5.Matches(QORK_F6, CTRL));

  SECTION("invalid events match nothing")
  {
    CHECK_FALSE(CKeyEvent(QORK_F5, -1).Matches(QORK_F5, QORKMOD_ANY));
    CHECK_FALSE(CKeyEvent(0, 0).Matches(0, 0));
    CHECK_FALSE(CtrlF5.Matches(CKeyEvent(QORK_F5, -1)));
    CHECK_FALSE(CKeyEvent().Matches(CKeyEvent()));
  }
  SECTION("another event")
  {
    CHECK(CtrlF5.Matches(CKeyEvent(QORK_F5, CTRL)));
    CHECK_FALSE(CtrlF5.Matches(CKeyEvent(QORK_F5, 0)));
  }
  SECTION("characters match as their lower-case key")
  {
    const CKeyEvent CtrlS('s', CTRL);
    CHECK(CtrlS.MatchesChar('S', CTRL));
    CHECK(CtrlS.MatchesChar('s', QORKMOD_ANY));
    CHECK_FALSE(CtrlS.MatchesChar('d', CTRL));
    CAssertCapture capture;
    CHECK_FALSE(CtrlS.MatchesChar('\0', CTRL));
    CHECK(capture.Count("character != '\\0'") == 1);
  }
  SECTION("asking for the keypad return key is reported")
  {
    CAssertCapture capture;
    CHECK_FALSE(ParseKeyEvent("KP_RETURN").Matches(QORK_KP_RETURN, QORKMOD_ANY));
    CHECK(capture.Count("nKeyCode != QORK_KP_RETURN") == 1);
  }
}

TEST_CASE("Clipboard shortcuts need their exact modifiers", "[keyevent]")
{
  struct SCase
  {
    const char* pszText;
    bool bCopy, bCut, bPaste, bSelectAll;
  };
  const SCase Cases[] = {
      {"ctrl+c", true, false, false, false},       {"ctrl+INSERT", true, false, false, false},
      {"ctrl+x", false, true, false, false},       {"shift+DEL", false, true, false, false},
      {"ctrl+v", false, false, true, false},       {"shift+INSERT", false, false, true, false},
      {"ctrl+a", false, false, false, true},       {"ctrl+shift+c", false, false, false, false},
      {"c", false, false, false, false},           {"ctrl+DEL", false, false, false, false},
      {"ctrl+alt+v", false, false, false, false},  {"INSERT", false, false, false, false},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszText);
    const CKeyEvent Event = ParseKeyEvent(Case.pszText);
    CHECK(Event.IsCopy() == Case.bCopy);
    CHECK(Event.IsCut() == Case.bCut);
    CHECK(Event.IsPaste() == Case.bPaste);
    CHECK(Event.IsSelectAll() == Case.bSelectAll);
  }
}

namespace
{
class CFakeClipboard : public IClipboardBackend
{
public:
  bool GetText(CString& sText) override
  {
    sText = _sText;
    return true;
  }
  bool SetText(const CString& sText) override
  {
    _sText = sText;
    ++_nSets;
    return true;
  }

  CString _sText;
  int _nSets = 0;
};

// Puts SDL's clipboard back however the test ends.
struct SClipboardScope
{
  explicit SClipboardScope(IClipboardBackend* pBackend) { SetClipboardBackend(pBackend); }
  ~SClipboardScope() { SetClipboardBackend(nullptr); }
};
} // namespace

TEST_CASE("Clipboard text goes through the installed backend", "[keyevent][clipboard]")
{
  CFakeClipboard Fake;
  SClipboardScope Scope(&Fake);
  CHECK(SetClipboardText("unit \xC3\xA9 text"));
  CHECK(Fake._nSets == 1);
  CHECK(GetClipboardText() == CString("unit \xC3\xA9 text"));
  Fake._sText = "from elsewhere";
  CHECK(GetClipboardText() == CString("from elsewhere"));
  CHECK(SetClipboardBackend(nullptr) == &Fake);
  CHECK(SetClipboardBackend(nullptr) == nullptr);
}

TEST_CASE("SDL's clipboard without its video subsystem is unavailable", "[keyevent][clipboard]")
{
  REQUIRE(SDL_WasInit(SDL_INIT_VIDEO) == 0);
  CHECK_FALSE(SetClipboardText("lost"));
  CHECK(GetClipboardText() == CString(""));
}

TEST_CASE("SDL's clipboard with the headless video driver keeps the text", "[keyevent][clipboard]")
{
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
  {
    WARN("no headless SDL video: " << SDL_GetError());
    return;
  }
  CHECK(SetClipboardText("copied"));
  CHECK(GetClipboardText() == CString("copied"));
  SDL_Quit();
}
