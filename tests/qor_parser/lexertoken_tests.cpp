#include "qor_parser/lexertoken.h"

#include "../support/assert_capture.h"

#include <catch2/catch.hpp>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

TEST_CASE("A token keeps texts up to 254 characters inside itself", "[lexertoken]")
{
  SECTION("set as a whole")
  {
    const int32_t nLength = GENERATE(0, 1, 253, 254, 255, 256, 300, 1000);
    const std::string sText(static_cast<size_t>(nLength), 'k');
    LexerToken Token(12345, sText.c_str());
    CHECK(Token.GetType() == 12345);
    CHECK(Token.GetToken() == 12345);
    CHECK_FALSE(Token.IsQuoted());
    CHECK(std::string(Token.GetString()) == sText);
    CHECK(Token.GetLength() == nLength);
    CHECK(Token.IsTextInline() == (nLength <= 254));
  }

  SECTION("appended one by one")
  {
    LexerToken Token;
    CHECK(std::string(Token.GetString()).empty());
    std::string sExpected;
    for (int i = 0; i < 300; ++i)
    {
      const char c = static_cast<char>('a' + i % 26);
      Token.AppendChar(c);
      sExpected += c;
      REQUIRE(std::string(Token.GetString()) == sExpected);
      // The text leaves the token when its terminator passes position 255.
      REQUIRE(Token.IsTextInline() == (i < 255));
    }
    Token.SetCharAt(0, '"');
    Token.TruncateText(3);
    CHECK(std::string(Token.GetString()) == "\"bc");
    Token.ClearText();
    CHECK(std::string(Token.GetString()).empty());
    CHECK(Token.GetLength() == 0);
  }

  SECTION("a reused token goes back inside for a short text")
  {
    LexerToken Token(15, std::string(400, 'x').c_str());
    REQUIRE_FALSE(Token.IsTextInline());
    Token.Set(12, "42");
    CHECK(Token.IsTextInline());
    CHECK(std::string(Token.GetString()) == "42");
    CHECK(Token.GetType() == 12);
  }

  SECTION("a token set from its own text")
  {
    LexerToken Token(15, "self");
    Token.Set(16, Token.GetString());
    CHECK(std::string(Token.GetString()) == "self");
  }
}

TEST_CASE("Copies own their text, moves hand the heap buffer over", "[lexertoken]")
{
  const std::string sLong(600, 'L');
  LexerToken Original(20001, sLong.c_str());
  Original.SetQuoted(true);

  LexerToken Copy(Original);
  CHECK(Copy.GetType() == 20001);
  CHECK(Copy.IsQuoted());
  CHECK(std::string(Copy.GetString()) == sLong);
  CHECK(Copy.GetString() != Original.GetString());

  const char* pHeapText = Original.GetString();
  LexerToken Moved(std::move(Original));
  CHECK(Moved.GetString() == pHeapText);
  CHECK(std::string(Moved.GetString()) == sLong);

  LexerToken Short(1, "=");
  Short = Copy;
  CHECK(std::string(Short.GetString()) == sLong);
  Copy = LexerToken(3, "{");
  CHECK(std::string(Copy.GetString()) == "{");
  CHECK(Copy.GetType() == 3);
}

TEST_CASE("The writer's makers give their type and text", "[lexertoken]")
{
  struct SCase
  {
    LexerToken Token;
    int32_t nType;
    const char* pszText;
  };
  const SCase aCases[] = {
      {LexerToken::FromInt(-17), 12, "-17"},
      {LexerToken::FromInt(INT_MIN), 12, "-2147483648"},
      {LexerToken::FromUnsigned(4000000000u), 20, "4000000000"},
      {LexerToken::FromFixedPoint(CFixedPoint::FromRaw(-500)), 13, "-0.500"},
      {LexerToken::FromFixedPoint(CFixedPoint::FromRaw(-1500)), 13, "-1.500"},
      {LexerToken::FromFixedPoint(CFixedPoint::FromRaw(7)), 13, "0.007"},
      {LexerToken::FromFixedPoint(CFixedPoint::FromRaw(INT_MIN)), 13, "-2147483.648"},
      {LexerToken(CFixedPoint::FromRaw(12345)), 13, "12.345"},
      {LexerToken::FromBool(true), 14, "yes"},
      {LexerToken::FromBool(false), 14, "no"},
      {LexerToken("plain"), 15, "plain"},
      {LexerToken(CString("from string")), 15, "from string"},
      {LexerToken::FromPreciseFixedPointRaw(-49152), 359, "-49152"},
      {LexerToken::FromUInt64(18446744073709551615ull), 668, "18446744073709551615"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    CHECK(Case.Token.GetType() == Case.nType);
    CHECK(std::string(Case.Token.GetString()) == Case.pszText);
    CHECK_FALSE(Case.Token.IsQuoted());
  }

  LexerToken Quoted("q");
  Quoted.SetQuoted(true);
  Quoted.Set(15, CString("again"));
  CHECK_FALSE(Quoted.IsQuoted());
}

TEST_CASE("Plain accessors read the text without reporting", "[lexertoken]")
{
  CAssertCapture Capture;
  CHECK(LexerToken(12, "42abc").GetInt() == 42);
  CHECK(LexerToken(12, "-9000000000").GetInt64() == -9000000000LL);
  CHECK(LexerToken(668, "18446744073709551615").GetUInt64() == 18446744073709551615ull);
  CHECK(LexerToken(15, "abc").GetUInt64() == 0);
  CHECK(LexerToken(13, "1.5").GetFixedPoint().GetRaw() == 1500);
  CHECK(LexerToken(15, "yes").IsYes());
  CHECK_FALSE(LexerToken(15, "Yes").IsYes());
  CHECK(LexerToken(12, "0123").IsDigits());
  CHECK_FALSE(LexerToken(12, "").IsDigits());
  CHECK_FALSE(LexerToken(12, "-1").IsDigits());
  CHECK(Capture.Count() == 0);
}

TEST_CASE("Checked conversions answer whether the text converted", "[lexertoken]")
{
  SECTION("fixed point: whole part by %i, at most three decimals, never rounded")
  {
    struct SCase
    {
      const char* pszText;
      bool bOk;
      int32_t nRaw;
    };
    const SCase aCases[] = {
        {"1.5", true, 1500},   {"-0.25", true, -250}, {"2", true, 2000},       {"1.05", true, 1050},
        {"0x10", true, 16000}, {"010", true, 8000},   {"1.1239", true, 1123},  {"-1.5", true, -1500},
        {"-0.5", true, -500},  {".5", false, 0},      {"abc", false, 0},       {"", false, 0},
        {"1.050", true, 1050}, {"3.000", true, 3000}, {"-2.001", true, -2001},
    };
    for (const SCase& Case : aCases)
    {
      INFO(Case.pszText);
      CFixedPoint Value = CFixedPoint::FromRaw(777);
      REQUIRE(LexerToken(12, Case.pszText).ToFixedPoint(Value) == Case.bOk);
      CHECK(Value.GetRaw() == (Case.bOk ? Case.nRaw : 777));
    }
  }

  SECTION("precise fixed point: raw text for long_float, else whole and fraction")
  {
    struct SCase
    {
      int32_t nType;
      const char* pszText;
      int64_t nRaw;
    };
    const SCase aCases[] = {
        {359, "49152", 49152}, {359, "-49152", -49152}, {12, "1.25", 40960},  {12, "-1.25", -40960},
        {12, "-0.25", -8192},  {12, "2", 65536},         {15, "junk", 0},       {12, "0.00001", 0},
    };
    for (const SCase& Case : aCases)
    {
      INFO(Case.pszText);
      CPreciseFixedPoint Value;
      REQUIRE(LexerToken(Case.nType, Case.pszText).ToPreciseFixedPoint(Value));
      CHECK(Value.GetRaw() == Case.nRaw);
    }
  }

  SECTION("integers keep their low bits and report what they could not read")
  {
    int8_t n8 = 5;
    CHECK(LexerToken(12, "300").ToInt8(n8));
    CHECK(n8 == 44);
    CHECK_FALSE(LexerToken(15, "x").ToInt8(n8));
    CHECK(n8 == 0);
    int16_t n16 = 5;
    CHECK(LexerToken(12, "70000").ToInt16(n16));
    CHECK(n16 == 4464);
    uint16_t u16 = 5;
    CHECK(LexerToken(12, "65537").ToUInt16(u16));
    CHECK(u16 == 1);
    CHECK_FALSE(LexerToken(15, "").ToUInt16(u16));
    CHECK(u16 == 0);

    int32_t n = 0;
    CHECK(LexerToken(12, "0x1F").ToInt(n));
    CHECK(n == 31);
    CHECK(LexerToken(12, "017").ToInt(n));
    CHECK(n == 15);
    n = 99;
    CHECK_FALSE(LexerToken(15, "no").ToInt(n));
    CHECK(n == 99);

    uint32_t u = 0;
    CHECK(LexerToken(12, "4294967295").ToUnsigned(u));
    CHECK(u == 4294967295u);
    CHECK(LexerToken(12, "0xff").ToHex(u));
    CHECK(u == 255);
    CHECK(LexerToken(12, "ff").ToHex(u));
    CHECK(u == 255);

    int64_t n64 = 0;
    CHECK(LexerToken(12, "-9223372036854775807").ToInt64(n64));
    CHECK(n64 == -9223372036854775807LL);
    CHECK_FALSE(LexerToken(15, "x1").ToInt64(n64));
    uint64_t u64 = 0;
    CHECK(LexerToken(668, "18446744073709551615").ToUInt64(u64));
    CHECK(u64 == 18446744073709551615ull);
    CHECK_FALSE(LexerToken(15, "").ToUInt64(u64));

    float f = 0.0f;
    CHECK(LexerToken(12, "2.5").ToFloat(f));
    CHECK(f == 2.5f);
    CHECK_FALSE(LexerToken(15, "").ToFloat(f));
  }

  SECTION("booleans ignore case, strings always convert")
  {
    bool b = false;
    CHECK(LexerToken(15, "YES").ToBool(b));
    CHECK(b);
    CHECK(LexerToken(15, "No").ToBool(b));
    CHECK_FALSE(b);
    b = true;
    CHECK_FALSE(LexerToken(15, "y").ToBool(b));
    CHECK(b);

    CString s;
    CHECK(LexerToken(15, "text").ToString(s));
    CHECK(s == CString("text"));
  }
}

TEST_CASE("Editing outside the text is reported and changes nothing", "[lexertoken]")
{
  LexerToken Token(15, "abc");
  CAssertCapture Capture;
  Token.SetCharAt(3, 'x');
  Token.SetCharAt(-1, 'x');
  Token.TruncateText(4);
  CHECK(std::string(Token.GetString()) == "abc");
  CHECK(Capture.Count() == 3);
}

TEST_CASE("The built-in kinds sit below the keyword ids", "[lexertoken]")
{
  STATIC_REQUIRE(_eq_ == 1);
  STATIC_REQUIRE(_num_ == 12);
  STATIC_REQUIRE(LEXER_TOKEN_STRING == 15);
  STATIC_REQUIRE(LEXER_TOKEN_END_OF_INPUT == 19);
  STATIC_REQUIRE(LEXER_TOKEN_DYNAMIC_BY_TEXT == 23);
  STATIC_REQUIRE(LEXER_TOKEN_GREATER_THAN == 467);
}

TEST_CASE("A token made from a number writes the number's text when it is asked for", "[lexertoken]")
{
  struct SCase
  {
    ETokenNumber eNumber;
    uint64_t nBits;
    const char* pszText;
  };
  const SCase aCases[] = {
      {ETokenNumber::Signed, static_cast<uint64_t>(-17), "-17"},
      {ETokenNumber::Signed, static_cast<uint64_t>(INT64_MIN), "-9223372036854775808"},
      {ETokenNumber::Unsigned, UINT64_MAX, "18446744073709551615"},
      {ETokenNumber::FixedPoint, 1500, "1.5"},
      {ETokenNumber::FixedPoint, static_cast<uint64_t>(-250), "-0.25"},
      {ETokenNumber::FixedPoint, 2000, "2"},
      {ETokenNumber::FixedPoint, static_cast<uint32_t>(INT32_MIN), "-2147483.648"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    LexerToken Token(15, std::string(400, 'h').c_str());
    Token.SetQuoted(true);
    Token.SetNumber(12, Case.eNumber, Case.nBits);
    CHECK(Token.GetType() == 12);
    CHECK_FALSE(Token.IsQuoted());
    CHECK(Token.IsTextInline());
    CHECK(Token.GetNumberKind() == Case.eNumber);

    // Copies and moves made before the text is written write their own.
    const LexerToken Copy(Token);
    LexerToken Assigned(15, "old");
    Assigned = Token;
    LexerToken Moved(std::move(Assigned));
    for (const LexerToken* pToken : std::initializer_list<const LexerToken*>{&Token, &Copy, &Moved})
    {
      CHECK(std::string(pToken->GetString()) == Case.pszText);
      CHECK(pToken->GetLength() == static_cast<int32_t>(std::strlen(Case.pszText)));
      CHECK(pToken->GetNumberKind() == Case.eNumber);
      CHECK(pToken->GetNumberBits() == Case.nBits);
    }

    // Editing the text starts from the number's text and drops the number.
    LexerToken Edited(Copy);
    Edited.AppendChar('x');
    CHECK(std::string(Edited.GetString()) == std::string(Case.pszText) + "x");
    CHECK(Edited.GetNumberKind() == ETokenNumber::None);
    Edited.SetNumber(12, Case.eNumber, Case.nBits);
    Edited.Set(15, "plain");
    CHECK(std::string(Edited.GetString()) == "plain");
    CHECK(Edited.GetNumberKind() == ETokenNumber::None);
  }
}
