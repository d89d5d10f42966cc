#include "karvanelib/qorkeys.h"

#include "qor_core/text.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
constexpr int32_t S(int32_t nScancode)
{
  return 0x40000000 + nScancode;
}

struct SNamedKey
{
  const char* pszName;
  int32_t nCode;
};

// Every named key with its code written out, independent of the SDL headers.
const SNamedKey s_NamedKeys[] = {
    {"LEFT", S(80)},      {"RIGHT", S(79)},    {"UP", S(82)},        {"DOWN", S(81)},       {"LSHIFT", S(225)},
    {"RSHIFT", S(229)},   {"LCTRL", S(224)},   {"RCTRL", S(228)},    {"LALT", S(226)},      {"RALT", S(230)},
    {"PAUSE", S(72)},     {"HOME", S(74)},     {"BACKSPACE", 8},     {"SPACE", 32},         {"END", S(77)},
    {"INSERT", S(73)},    {"TAB", 9},          {"ESCAPE", 27},       {"DEL", 127},          {"PAGE_DOWN", S(78)},
    {"PAGE_UP", S(75)},   {"RETURN", 13},      {"KP_RETURN", S(88)}, {"KP_PLUS", S(87)},    {"KP_MINUS", S(86)},
    {"F1", S(58)},        {"F2", S(59)},       {"F3", S(60)},        {"F4", S(61)},         {"F5", S(62)},
    {"F6", S(63)},        {"F7", S(64)},       {"F8", S(65)},        {"F9", S(66)},         {"F10", S(67)},
    {"F11", S(68)},       {"F12", S(69)},
};
} // namespace

TEST_CASE("Every named key maps name to code and code to name", "[qorkeys]")
{
  STATIC_REQUIRE(sizeof(s_NamedKeys) / sizeof(s_NamedKeys[0]) == 37);
  REQUIRE(S(80) == 1073741904);
  for (const SNamedKey& Key : s_NamedKeys)
  {
    INFO(Key.pszName);
    int32_t nCode = 0;
    REQUIRE(GetKeyCode(Key.pszName, nCode));
    CHECK(nCode == Key.nCode);
    CString sName;
    REQUIRE(GetKeyName(Key.nCode, sName));
    CHECK(sName == CString(Key.pszName));
  }
  CHECK(QORK_KP_RETURN == S(88));
  CHECK(QORK_DEL == 127);
}

TEST_CASE("Unknown names and codes are refused", "[qorkeys]")
{
  SECTION("names are case-sensitive and exact")
  {
    const char* pszName = GENERATE("f5", "Left", "F13", "", "F5 ", "a", "KP_ENTER");
    int32_t nCode = 1234;
    CHECK_FALSE(GetKeyCode(pszName, nCode));
    CHECK(nCode == -1);
  }
  SECTION("a code without a name leaves the text alone")
  {
    const int32_t nCode = GENERATE(0, 97, -1, S(70), 0x7FFFFFFF);
    CString sName("unchanged");
    CHECK_FALSE(GetKeyName(nCode, sName));
    CHECK(sName == CString("unchanged"));
  }
}

TEST_CASE("Key codes type their characters except control and scancode keys", "[qorkeys]")
{
  struct SCase
  {
    int32_t nCode;
    char cExpected;
  };
  const SCase Cases[] = {
      {'a', 'a'}, {'z', 'z'}, {'0', '0'}, {'+', '+'}, {32, ' '},   {8, 0},      {9, 0},
      {13, 0},    {27, 0},    {127, 0},   {S(62), 0}, {S(4), 0},   {0x161, 'a'}, {-1, 0},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.nCode);
    CHECK(KeyCodeToChar(Case.nCode) == Case.cExpected);
  }
}

TEST_CASE("Characters become lower-case key codes", "[qorkeys]")
{
  CHECK(CharToKeyCode('A') == 'a');
  CHECK(CharToKeyCode('z') == 'z');
  CHECK(CharToKeyCode('+') == '+');
  CHECK(CharToKeyCode('5') == '5');

  SECTION("bytes from 128 up are reported and kept as their signed value")
  {
    CAssertCapture capture;
    CHECK(CharToKeyCode(static_cast<char>(0xE9)) == -23);
    CHECK(CharToKeyCode(static_cast<char>(0xFF)) == -1);
    CHECK(capture.Count("Why can't we convert to lowercase") == 2);
  }
}
