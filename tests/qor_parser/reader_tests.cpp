#include "qor_parser/reader.h"

#include "qor_parser/binarylexer.h"
#include "qor_parser/lexer.h"
#include "qor_parser/qor_parser.h"
#include "script_fixture.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"
#include "qor_core/qorcircularbuffer.h"
#include "qor_core/qorstringpool.h"

#include <catch2/catch.hpp>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using NScriptTest::CScript;
using NScriptTest::SLogRecorder;

namespace
{
using TStrings = std::vector<std::string>;

// Hands out prepared tokens: for what the text lexer cannot produce (a word
// holding "@(") and for the binary path of the conversions.
class CListLexer : public CLexer
{
public:
  CListLexer(std::vector<LexerToken> Tokens, bool bBinary)
      : CLexer(nullptr, false), _Tokens(std::move(Tokens)), _bBinary(bBinary)
  {
  }

  bool NextToken() override
  {
    bool bResult = false;
    if (TakePending(bResult))
      return bResult;
    if (_nNext >= _Tokens.size())
      return false;
    _Token = _Tokens[_nNext++];
    return true;
  }
  bool IsBinary() const override { return _bBinary; }

private:
  std::vector<LexerToken> _Tokens;
  size_t _nNext = 0;
  bool _bBinary;
};

LexerToken Quoted(const char* pszText)
{
  LexerToken Token(pszText);
  Token.SetQuoted(true);
  return Token;
}

struct SStatement
{
  std::string sLeft;
  int32_t nMiddle;
  std::string sRight;
  int32_t nRight;

  bool operator==(const SStatement&) const = default;
};

std::ostream& operator<<(std::ostream& Stream, const SStatement& S)
{
  return Stream << "{" << S.sLeft << " " << S.nMiddle << " " << S.sRight << "(" << S.nRight << ")}";
}

SStatement Current(const CReader& Reader)
{
  return {Reader.GetLeft().GetString(), Reader.GetMiddle().GetType(), Reader.GetRight().GetString(),
          Reader.GetRight().GetType()};
}

std::string Malformed(const std::string& sText, int nLine = 1)
{
  return "Malformed token: " + sText + ", near line: " + std::to_string(nLine);
}

std::string Nested(const char* pszOpen, int nDepth)
{
  std::string s;
  s.reserve(static_cast<size_t>(nDepth) * 3);
  for (int i = 0; i < nDepth; ++i)
    s += pszOpen;
  for (int i = 0; i < nDepth; ++i)
    s += "}";
  return s;
}

template <typename T>
struct SConversion
{
  const char* pszText;
  T Expected;
  bool bMalformed;
};

// Reads "zq = <text>" and converts the value; the out value starts as
// Sentinel so that a conversion that leaves it alone shows.
template <typename T, typename TRead>
void CheckConversions(const std::vector<SConversion<T>>& Cases, T Sentinel, TRead&& Read)
{
  for (const SConversion<T>& Case : Cases)
  {
    INFO("value " << Case.pszText);
    CScript Script(std::string("zq = ") + Case.pszText);
    REQUIRE(Script.Reader().ReadStatement(true));
    T Value = Sentinel;
    const bool bResult = Read(Script.Reader(), Value);
    CHECK(Value == Case.Expected);
    CHECK(bResult == !Case.bMalformed);
    CHECK(Script.Errors() == (Case.bMalformed ? TStrings{Malformed(Case.pszText)} : TStrings{}));
    Script.Reader().ClearErrors();
  }
}
} // namespace

TEST_CASE("ReadStatement reads key, operator and value and leaves no stale tokens", "[reader]")
{
  SECTION("operators and successive statements")
  {
    CScript Script("zq_a = 1 zq_b > 2\nzq_c < zz");
    CReader& Reader = Script.Reader();
    std::vector<SStatement> Read;
    while (Reader.ReadStatement(false))
      Read.push_back(Current(Reader));
    CHECK(Read == std::vector<SStatement>{{"zq_a", LEXER_TOKEN_EQUALS, "1", LEXER_TOKEN_NUMBER},
                                          {"zq_b", LEXER_TOKEN_GREATER_THAN, "2", LEXER_TOKEN_NUMBER},
                                          {"zq_c", LEXER_TOKEN_LESS_THAN, "zz", LEXER_TOKEN_STRING}});
    CHECK(Reader.HasNoErrors());
  }

  SECTION("malformed statements give empty tokens and leave a closing brace pending")
  {
    struct SCase
    {
      const char* pszText;
      std::vector<SStatement> Expected;
      bool bBracePending;
    };
    const SCase aCases[] = {
        {"zq_a = }", {{"zq_a", LEXER_TOKEN_EQUALS, "", LEXER_TOKEN_EMPTY}}, true},
        {"zq_a }", {{"zq_a", LEXER_TOKEN_EMPTY, "", LEXER_TOKEN_EMPTY}}, true},
        // The value of the statement before is not carried over.
        {"zq_a = 5 zq_b 6 zq_c = 7",
         {{"zq_a", LEXER_TOKEN_EQUALS, "5", LEXER_TOKEN_NUMBER},
          {"zq_b", LEXER_TOKEN_EMPTY, "", LEXER_TOKEN_EMPTY},
          {"zq_c", LEXER_TOKEN_EQUALS, "7", LEXER_TOKEN_NUMBER}},
         false},
        {"zq_a =", {{"zq_a", LEXER_TOKEN_EQUALS, "", LEXER_TOKEN_EMPTY}}, false},
        {"zq_a", {{"zq_a", LEXER_TOKEN_EMPTY, "", LEXER_TOKEN_EMPTY}}, false},
        // A trailing constant definition reads no key and keeps the brace.
        {"zq_a = 1 @k = 2 }", {{"zq_a", LEXER_TOKEN_EQUALS, "1", LEXER_TOKEN_NUMBER}}, true},
        {"@k = }", {}, true},
    };
    for (const SCase& Case : aCases)
    {
      INFO(Case.pszText);
      CScript Script(Case.pszText);
      CReader& Reader = Script.Reader();
      std::vector<SStatement> Read;
      while (Reader.ReadStatement(false))
        Read.push_back(Current(Reader));
      CHECK(Read == Case.Expected);
      CHECK(Current(Reader) == SStatement{"", LEXER_TOKEN_EMPTY, "", LEXER_TOKEN_EMPTY});
      CHECK(Script.Lexer().IsPending() == Case.bBracePending);
      if (Case.bBracePending)
        CHECK(Script.Lexer().Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE);
    }
  }

  SECTION("strict mode logs a statement without operator with its key and line")
  {
    SLogRecorder Log;
    CScript Script("\nzq_a 1");
    CHECK(Script.Reader().ReadStatement(true));
    CHECK(Log.Lines() == TStrings{"Error: unexpected token in file: \"test.txt\" near line: 2 ( zq_a )\n"});
    CHECK(Script.Reader().HasNoErrors());
  }
}

TEST_CASE("Script constants are defined by @name = value and resolved in values", "[reader]")
{
  SECTION("definitions, references and chains")
  {
    SLogRecorder Log;
    CScript Script("@x = 5 zq = @x zr = @y @a = 1 @b = @a zs = @b");
    CReader& Reader = Script.Reader();
    std::vector<SStatement> Read;
    while (Reader.ReadStatement(false))
      Read.push_back(Current(Reader));
    CHECK(Read == std::vector<SStatement>{{"zq", LEXER_TOKEN_EQUALS, "5", LEXER_TOKEN_NUMBER},
                                          {"zr", LEXER_TOKEN_EQUALS, "@y", LEXER_TOKEN_STRING},
                                          {"zs", LEXER_TOKEN_EQUALS, "1", LEXER_TOKEN_NUMBER}});
    CHECK(Log.Lines().empty());
    CHECK(Reader.GetConstants().GetSize() == 3);
  }

  SECTION("a second definition is logged, the first stays, and its rest is read as a statement")
  {
    SLogRecorder Log;
    CScript Script("@x = 1 @x = 2 zq = @x");
    CReader& Reader = Script.Reader();
    REQUIRE(Reader.ReadStatement(false));
    CHECK(Current(Reader) == SStatement{"=", LEXER_TOKEN_EMPTY, "", LEXER_TOKEN_EMPTY});
    REQUIRE(Reader.ReadStatement(false));
    CHECK(Current(Reader) == SStatement{"zq", LEXER_TOKEN_EQUALS, "1", LEXER_TOKEN_NUMBER});
    CHECK(Log.Lines() == TStrings{"Variable name x is already taken. \n"});
  }

  SECTION("expressions are not supported; quoted texts are their own value")
  {
    CAssertCapture Capture;
    CListLexer Lexer({LexerToken(LEXER_TOKEN_STRING, "@k"), LexerToken(LEXER_TOKEN_EQUALS, "="),
                      LexerToken(LEXER_TOKEN_NUMBER, "3"), LexerToken(LEXER_TOKEN_STRING, "zq"),
                      LexerToken(LEXER_TOKEN_EQUALS, "="), LexerToken(LEXER_TOKEN_STRING, "@(1+2)"),
                      LexerToken(LEXER_TOKEN_STRING, "zr"), LexerToken(LEXER_TOKEN_EQUALS, "="), Quoted("@k")},
                     false);
    CReader Reader(&Lexer);
    REQUIRE(Reader.ReadStatement(false));
    CHECK(Current(Reader) == SStatement{"zq", LEXER_TOKEN_EQUALS, "0", LEXER_TOKEN_NUMBER});
    CHECK(Capture.Count("not yet implemented") == 1);
    CHECK(Reader.GetErrorText() == CString("Malformed token: @(1+2), near line: 0"));
    Reader.ClearErrors();
    REQUIRE(Reader.ReadStatement(false));
    CHECK(Current(Reader) == SStatement{"zr", LEXER_TOKEN_EQUALS, "@k", LEXER_TOKEN_STRING});
    CHECK(Reader.GetRight().IsQuoted());
  }

  SECTION("ReadNextToken resolves the token it takes and makes it the value")
  {
    CListLexer Lexer({LexerToken(LEXER_TOKEN_STRING, "@k"), LexerToken(LEXER_TOKEN_EQUALS, "="),
                      LexerToken(LEXER_TOKEN_OPEN_BRACE, "{"), LexerToken(LEXER_TOKEN_STRING, "zq"),
                      LexerToken(LEXER_TOKEN_EQUALS, "="), LexerToken(LEXER_TOKEN_STRING, "@k")},
                     false);
    CReader Reader(&Lexer);
    REQUIRE(Reader.ReadNextToken());
    Reader.DefineConstant();
    REQUIRE(Reader.ReadStatement(false));
    CHECK(Current(Reader) == SStatement{"zq", LEXER_TOKEN_EQUALS, "{", LEXER_TOKEN_OPEN_BRACE});
    CHECK_FALSE(Reader.ReadNextToken());
    CHECK(Reader.GetRight().GetType() == LEXER_TOKEN_END_OF_INPUT);
    CHECK(Reader.IsOk());
  }
}

TEST_CASE("Integer conversions report numbers beyond their type and clamp them", "[reader]")
{
  CheckConversions<int32_t>({{"42", 42, false},
                             {"-7", -7, false},
                             {"0x1F", 31, false},
                             {"010", 8, false},
                             {"1.9", 1, false},
                             {"abc", 0, true},
                             {"2147483647", INT32_MAX, false},
                             {"2147483648", INT32_MAX, true},
                             {"-2147483648", INT32_MIN, false},
                             {"-2147483649", INT32_MIN, true},
                             {"0xFFFFFFFF", -1, false},
                             {"0x100000000", INT32_MAX, true},
                             {"99999999999999999999", INT32_MAX, true},
                             {"-99999999999999999999", INT32_MIN, true}},
                            77, [](CReader& R, int32_t& n) { return R.ReadInt(n); });
  CheckConversions<int8_t>({{"-128", -128, false}, {"127", 127, false}, {"128", 127, true}, {"-129", -128, true},
                            {"zz", 0, true}},
                           77, [](CReader& R, int8_t& n) { return R.ReadInt8(n); });
  CheckConversions<int16_t>({{"32767", 32767, false}, {"40000", 32767, true}, {"-32769", -32768, true}}, 77,
                            [](CReader& R, int16_t& n) { return R.ReadInt16(n); });
  CheckConversions<uint16_t>({{"65535", 65535, false}, {"-1", 65535, false}, {"65536", 65535, true},
                              {"-32769", 0, true}},
                             77, [](CReader& R, uint16_t& n) { return R.ReadUInt16(n); });
  CheckConversions<uint32_t>({{"4294967295", UINT32_MAX, false}, {"-1", UINT32_MAX, false},
                              {"4294967296", UINT32_MAX, true}, {"abc", 0, true}},
                             77, [](CReader& R, uint32_t& n) { return R.ReadUnsigned(n); });
  CheckConversions<uint64_t>({{"18446744073709551615", UINT64_MAX, false},
                              {"18446744073709551616", UINT64_MAX, true},
                              {"12", 12, false},
                              {"abc", 0, true}},
                             77, [](CReader& R, uint64_t& n) { return R.ReadUInt64(n); });
}

TEST_CASE("Fixed-point, float and bool conversions", "[reader]")
{
  CheckConversions<int32_t>({{"1.5", 1500, false},
                             {"-0.25", -250, false},
                             {"2", 2000, false},
                             {"1.05", 1050, false},
                             {"0x10", 16000, false},
                             {"2147483.647", INT32_MAX, false},
                             {"2147483.648", INT32_MAX, true},
                             {"-2147483.648", INT32_MIN, false},
                             {"-2147483.649", INT32_MIN, true},
                             {"3000000", INT32_MAX, true},
                             {"-3000000", INT32_MIN, true},
                             {"abc", 0, true}},
                            77,
                            [](CReader& R, int32_t& nRaw)
                            {
                              CFixedPoint Value = CFixedPoint::FromRaw(nRaw);
                              const bool bResult = R.ReadFixedPoint(Value);
                              nRaw = Value.GetRaw();
                              return bResult;
                            });
  CheckConversions<int64_t>({{"1.25", 40960, false},
                             {"-1.25", -40960, false},
                             {"-0.25", -8192, false},
                             // The whole range the writer puts out reads back, and the
                             // fraction at either end does not wrap the raw value.
                             {"281474976710655.99996", INT64_MAX, false},
                             {"-281474976710656.00000", INT64_MIN, false},
                             {"140737488355328", INT64_C(140737488355328) * 32768, false},
                             {"281474976710655.99999", INT64_MAX, true},
                             {"-281474976710656.5", INT64_MIN, true},
                             {"281474976710656", INT64_MAX, true},
                             {"-281474976710657", INT64_MIN, true}},
                            77,
                            [](CReader& R, int64_t& nRaw)
                            {
                              CPreciseFixedPoint Value = CPreciseFixedPoint::FromRaw(nRaw);
                              const bool bResult = R.ReadPreciseFixedPoint(Value);
                              nRaw = Value.GetRaw();
                              return bResult;
                            });
  CheckConversions<float>({{"1.5", 1.5f, false}, {"1e39", FLT_MAX, true}, {"-1e39", -FLT_MAX, true},
                           {"abc", 0.0f, true}},
                          77.0f, [](CReader& R, float& f) { return R.ReadFloat(f); });
  CheckConversions<bool>({{"yes", true, false}, {"Yes", true, false}, {"NO", false, false}, {"1", false, true}},
                         true, [](CReader& R, bool& b) { return R.ReadBool(b); });
}

TEST_CASE("Number conversions read every short text as the C library does", "[reader]")
{
  // Every text of up to five characters over digits, signs, points and
  // letters, and numbers near the limits of the plain forms the reader reads
  // without the library: each conversion must answer as the library does.
  std::vector<std::string> Texts = {"123456.5",     "1234567.5",   "-999999.999",  "999999.9999x",
                                    "123456789012345678", "1234567890123456789", "-000000000000000000007",
                                    "0.5",          "00.5",        "0.",           "-0",
                                    "1.5.3",        "1.5a",        "12x.5",        "+5"};
  const std::string sAlphabet = "0179-.xa+ ";
  std::vector<std::string> Level = {""};
  for (int nLength = 1; nLength <= 5; ++nLength)
  {
    std::vector<std::string> Next;
    for (const std::string& s : Level)
      for (const char c : sAlphabet)
        Next.push_back(s + c);
    Texts.insert(Texts.end(), Next.begin(), Next.end());
    Level = std::move(Next);
  }

  for (const std::string& sText : Texts)
  {
    INFO("value \"" << sText << "\"");
    CListLexer Lexer({LexerToken(LEXER_TOKEN_STRING, "zq"), LexerToken(LEXER_TOKEN_EQUALS, "="),
                      LexerToken(LEXER_TOKEN_NUMBER, sText.c_str())},
                     false);
    CReader Reader(&Lexer);
    REQUIRE(Reader.ReadStatement(true));
    const LexerToken& Right = Reader.GetRight();

    long long nLibrary = 0;
    const bool bLibraryInt = std::sscanf(sText.c_str(), "%lli", &nLibrary) == 1;
    if (!bLibraryInt || (nLibrary >= INT32_MIN && nLibrary <= INT32_MAX))
    {
      int32_t n = 77;
      REQUIRE(Reader.ReadInt(n) == bLibraryInt);
      if (bLibraryInt)
        REQUIRE(n == nLibrary);
    }
    const bool bLibraryDecimal = std::sscanf(sText.c_str(), "%lld", &nLibrary) == 1;
    if (!bLibraryDecimal || (nLibrary >= INT16_MIN && nLibrary <= INT16_MAX))
    {
      int16_t n = 77;
      REQUIRE(Reader.ReadInt16(n) == bLibraryDecimal);
      if (bLibraryDecimal)
        REQUIRE(n == nLibrary);
    }

    // Within the range of the type the reader adds nothing to the token's
    // own conversion.
    CFixedPoint Token = CFixedPoint::FromRaw(77);
    const bool bToken = Right.ToFixedPoint(Token);
    int nWhole = 0;
    if (!bToken || (std::sscanf(sText.c_str(), "%i", &nWhole) == 1 && nWhole > -2000000 && nWhole < 2000000))
    {
      CFixedPoint Read = CFixedPoint::FromRaw(77);
      REQUIRE(Reader.ReadFixedPoint(Read) == bToken);
      if (bToken)
        REQUIRE(Read.GetRaw() == Token.GetRaw());
    }
    Reader.ClearErrors();
  }
}

namespace
{
// Every value conversion of the statement "zq = <value>" that Reader holds:
// its result, the value, and the errors recorded (message and token).
std::vector<std::string> ConvertEveryWay(CReader& Reader)
{
  std::vector<std::string> Results;
  const auto Add = [&](const char* pszName, bool bResult, const auto& Value)
  {
    std::string sResult = std::string(pszName) + (bResult ? " ok " : " no ") + std::to_string(Value);
    for (const SReaderError& Error : Reader.GetErrors())
      sResult += " / " + Error._sMessage.GetStdString() + ": " + Error._sText.GetStdString();
    Results.push_back(sResult);
    Reader.ClearErrors();
  };
  int8_t n8 = 0;
  Add("int8", Reader.ReadInt8(n8), n8);
  int16_t n16 = 0;
  Add("int16", Reader.ReadInt16(n16), n16);
  uint16_t nU16 = 0;
  Add("uint16", Reader.ReadUInt16(nU16), nU16);
  int32_t n32 = 0;
  Add("int", Reader.ReadInt(n32), n32);
  uint32_t nU32 = 0;
  Add("unsigned", Reader.ReadUnsigned(nU32), nU32);
  uint64_t nU64 = 0;
  Add("uint64", Reader.ReadUInt64(nU64), nU64);
  float f = 0.0f;
  Add("float", Reader.ReadFloat(f), f);
  CFixedPoint Fixed;
  Add("fixed", Reader.ReadFixedPoint(Fixed), Fixed.GetRaw());
  CPreciseFixedPoint Precise;
  Add("precise", Reader.ReadPreciseFixedPoint(Precise), Precise.GetRaw());
  bool b = false;
  Add("bool", Reader.ReadBool(b), b);
  CString s;
  Add("string", Reader.ReadString(s), s.GetLength());
  Results.push_back(s.GetStdString());
  return Results;
}
} // namespace

TEST_CASE("Numbers of binary records convert as their texts do", "[reader]")
{
  // The binary lexer hands its numbers over as numbers, and the reader
  // converts them without their text: every conversion must give what it
  // gives for a token of the same type and text.
  struct SRecord
  {
    int nCode;
    int nBytes;
    uint64_t nValue;
  };
  std::vector<SRecord> Records;
  for (const int64_t n : {0LL, 1LL, -1LL, 127LL, 128LL, -129LL, 32767LL, 65535LL, -32769LL, 999999LL, 1000000LL,
                          2147483LL, 2147484LL, -2147483LL, -2147484LL, 2147483647LL, -2147483648LL})
    Records.push_back({LEXER_TOKEN_NUMBER, 4, static_cast<uint64_t>(n) & 0xFFFFFFFFu});
  for (const uint64_t n : {0ULL, 1ULL, 2147483647ULL, 2147483648ULL, 4294967295ULL})
    Records.push_back({LEXER_TOKEN_UNSIGNED, 4, n});
  for (const int64_t n : {0LL, 1LL, -1LL, 500LL, -500LL, 1500LL, -250LL, -999LL, -1000LL, 999999999LL,
                          2147483647LL, -2147483648LL})
    Records.push_back({LEXER_TOKEN_FIXED_POINT, 4, static_cast<uint64_t>(n) & 0xFFFFFFFFu});
  for (const int64_t n : std::vector<int64_t>{0, 40960, -40960, INT64_MAX, INT64_MIN})
    Records.push_back({LEXER_TOKEN_LONG_FLOAT, 8, static_cast<uint64_t>(n)});
  for (const uint64_t n :
       std::vector<uint64_t>{0, 1, static_cast<uint64_t>(INT64_MAX), static_cast<uint64_t>(INT64_MAX) + 1, UINT64_MAX})
    Records.push_back({LEXER_TOKEN_UNUM64, 8, n});

  for (const SRecord& Record : Records)
  {
    INFO("record " << Record.nCode << " value " << Record.nValue);
    // zq (a string record), =, the number.
    std::string sBytes = {15, 0, 2, 0, 'z', 'q', 1, 0, static_cast<char>(Record.nCode & 0xFF),
                          static_cast<char>(Record.nCode >> 8)};
    for (int i = 0; i < Record.nBytes; ++i)
      sBytes += static_cast<char>((Record.nValue >> (8 * i)) & 0xFF);
    CMemoryFile File(sBytes.data(), static_cast<int32_t>(sBytes.size()), 0, OPEN_READ, false);
    CBinLexer Lexer(&File, false);
    CReader Reader(&Lexer);
    REQUIRE(Reader.ReadStatement(true));
    REQUIRE(Reader.GetRight().GetNumberKind() != ETokenNumber::None);
    const std::vector<std::string> FromNumber = ConvertEveryWay(Reader);

    const LexerToken& Number = Reader.GetRight();
    CListLexer TextLexer({LexerToken(LEXER_TOKEN_STRING, "zq"), LexerToken(LEXER_TOKEN_EQUALS, "="),
                          LexerToken(Number.GetType(), Number.GetString())},
                         true);
    CReader TextReader(&TextLexer);
    REQUIRE(TextReader.ReadStatement(true));
    REQUIRE(TextReader.GetRight().GetNumberKind() == ETokenNumber::None);
    CHECK(ConvertEveryWay(TextReader) == FromNumber);
  }
}

TEST_CASE("A binary lexer's precise fixed point is its raw value", "[reader]")
{
  CListLexer Lexer({LexerToken(LEXER_TOKEN_STRING, "zq"), LexerToken(LEXER_TOKEN_EQUALS, "="),
                    LexerToken(LEXER_TOKEN_LONG_FLOAT, "40960"), LexerToken(LEXER_TOKEN_STRING, "zr"),
                    LexerToken(LEXER_TOKEN_EQUALS, "="), LexerToken(LEXER_TOKEN_NUMBER, "99999999999999999999")},
                   true);
  CReader Reader(&Lexer);
  CPreciseFixedPoint Value;
  REQUIRE(Reader.ReadStatement(true));
  CHECK(Reader.ReadPreciseFixedPoint(Value));
  CHECK(Value.GetRaw() == 40960);
  REQUIRE(Reader.ReadStatement(true));
  CHECK_FALSE(Reader.ReadPreciseFixedPoint(Value));
  CHECK(Value.GetRaw() == INT64_MAX);
  CHECK(Reader.GetErrorText() == CString("Malformed token: 99999999999999999999, near line: 0"));
  Reader.ClearErrors();
}

TEST_CASE("String values: one line unless allowed, escapes, hashed names", "[reader]")
{
  SECTION("a line feed is refused without the multi-line flag")
  {
    CScript Script("zq = \"a\nb\"");
    CReader& Reader = Script.Reader();
    REQUIRE(Reader.ReadStatement(true));
    CString sValue;
    CHECK_FALSE(Reader.ReadString(sValue));
    CHECK(sValue == CString("Unreadable String"));
    CHECK(Script.Errors() == TStrings{Malformed("a\nb", 2)});
    Reader.ClearErrors();
    CHECK(Reader.ReadString(sValue, true));
    CHECK(sValue == CString("a\nb"));
  }

  SECTION("backslash-n becomes a line feed")
  {
    CScript Script("zq = \"a\\nb\"");
    REQUIRE(Script.Reader().ReadStatement(true));
    CString sValue;
    CHECK(Script.Reader().ReadEscapedString(sValue));
    CHECK(sValue == CString("a\nb"));
  }

  SECTION("a hashed string keeps the text as written and ignores case in its hash")
  {
    CScript Script("zq = Abc");
    REQUIRE(Script.Reader().ReadStatement(true));
    CHashedString Name;
    CHECK(Name.GetHash() == 0xFFFFFFFFu);
    Script.Reader().ReadHashedString(Name);
    CHECK(Name.GetText() == CString("Abc"));
    CHECK(Name.GetHash() == CHashedString::Hash("aBC", 3));
    CHECK(Name == CHashedString(CString("ABC")));
    CHECK_FALSE(Name == CHashedString(CString("Abd")));
  }
}

TEST_CASE("Errors are recorded with line and token and reported with the file", "[reader]")
{
  SECTION("the error text joins the records with line feeds")
  {
    CScript Script("\nzq = abc");
    CReader& Reader = Script.Reader();
    REQUIRE(Reader.ReadStatement(true));
    int32_t n = 0;
    Reader.ReadInt(n);
    Reader.ReadInt(n);
    CHECK(Reader.GetErrorText() == CString("Malformed token: abc, near line: 2\nMalformed token: abc, near line: 2"));
    CHECK_FALSE(Reader.IsOk());

    SLogRecorder Log;
    Reader.ReportErrors();
    CHECK(Log.Lines() == TStrings{"Error: \"Malformed token: abc, near line: 2\nMalformed token: abc, near line: "
                                  "2\" in file: \"test.txt\" near line: 2\n"});
    CHECK(Reader.IsOk());
  }

  SECTION("unknown keys record the key and skip the value")
  {
    CScript Script("zq = { a = 1 } zr = 2");
    CReader& Reader = Script.Reader();
    REQUIRE(Reader.ReadStatement(true));
    Reader.UnexpectedToken();
    CHECK(Script.Errors() == TStrings{"Unexpected token: zq, near line: 1"});
    Reader.ClearErrors();
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Current(Reader) == SStatement{"zr", LEXER_TOKEN_EQUALS, "2", LEXER_TOKEN_NUMBER});
  }

  SECTION("errors left at the end are logged and reported by the destructor")
  {
    SLogRecorder Log;
    CAssertCapture Capture;
    {
      CScript Script("zq = abc");
      REQUIRE(Script.Reader().ReadStatement(true));
      int32_t n = 0;
      Script.Reader().ReadInt(n);
    }
    CHECK(Log.Lines() == TStrings{"Error: \"Malformed token: abc, near line: 1\" in file: \"test.txt\n"});
    CHECK(Capture.Count("0 && \"error reading file. check log\"") == 1);
  }

  SECTION("an installed handler takes errors over")
  {
    struct CHandler : CReaderErrorHandler
    {
      int nCalls = 0;
      bool HandleError(CReader&) override
      {
        ++nCalls;
        return true;
      }
    } Handler;
    CScript Script("zq = abc");
    Script.Reader().SetErrorHandler(&Handler);
    REQUIRE(Script.Reader().ReadStatement(true));
    int32_t n = 5;
    CHECK(Script.Reader().ReadInt(n));
    CHECK(n == 0);
    CHECK(Script.Reader().IsOk());
    CHECK(Handler.nCalls == 1);
    CHECK(Handler.HasStopped());
  }

  SECTION("the location names the file through the string pool")
  {
    CScript Script("\n\nzq = 1");
    REQUIRE(Script.Reader().ReadStatement(true));
    const SScriptLocation Location = Script.Reader().GetLocation();
    CHECK(Location.GetText() == CString("test.txt:3"));
    CHECK(Location._nFileIndex == CQorStringPool::GetInstance().Intern("test.txt"));
    CHECK(Script.Reader().GetLocationText() == CString(" file: test.txt line: 3"));
  }
}

TEST_CASE("Skipping takes exactly one value at any depth", "[reader]")
{
  SECTION("a nested block and nothing after it")
  {
    CScript Script("zq = { a = { b = { } } c = 1 } zr = 2");
    CReader& Reader = Script.Reader();
    REQUIRE(Reader.ReadStatement(true));
    Reader.SkipValue();
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Current(Reader) == SStatement{"zr", LEXER_TOKEN_EQUALS, "2", LEXER_TOKEN_NUMBER});
  }

  SECTION("each level from 16 reports once; beyond the cap one error, and no stack is used")
  {
    struct SCase
    {
      int nDepth;
      size_t nReports;
      TStrings Errors;
    };
    const SCase aCases[] = {
        {15, 0, {}},
        {16, 1, {}},
        {20, 5, {}},
        {READER_MAX_NESTING, READER_MAX_NESTING - 15, {}},
        {100000, READER_MAX_NESTING - 15, {"Nesting too deep: {, near line: 1"}},
    };
    for (const SCase& Case : aCases)
    {
      INFO("depth " << Case.nDepth);
      CAssertCapture Capture;
      CScript Script("zq = " + Nested("{ ", Case.nDepth) + " zr = 2");
      CReader& Reader = Script.Reader();
      REQUIRE(Reader.ReadStatement(true));
      Reader.SkipValue();
      CHECK(Capture.Count("nLevel < 16 && \"Skipping tokens really deep sir.\"") == Case.nReports);
      CHECK(Capture.Count() == Case.nReports);
      CHECK(Script.Errors() == Case.Errors);
      Reader.ClearErrors();
      REQUIRE(Reader.ReadStatement(true));
      CHECK(Current(Reader) == SStatement{"zr", LEXER_TOKEN_EQUALS, "2", LEXER_TOKEN_NUMBER});
    }
  }

  SECTION("SkipBlock and SkipToBlockEnd count braces")
  {
    CScript Script("zq = 1 zr = " + Nested("{ a = ", 100000) + " zs = { x = { } y = 1 } zt = 3");
    CReader& Reader = Script.Reader();
    REQUIRE(Reader.ReadStatement(true));
    CHECK_FALSE(Reader.SkipBlock());
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Reader.SkipBlock());
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Current(Reader) == SStatement{"zs", LEXER_TOKEN_EQUALS, "{", LEXER_TOKEN_OPEN_BRACE});
    // Inside x's block: its end.
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Reader.GetLeft().GetString() == std::string("x"));
    CHECK(Reader.SkipToBlockEnd());
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Reader.GetLeft().GetString() == std::string("y"));
    // Inside zs's block: its end, nested blocks counted.
    CHECK(Reader.SkipToBlockEnd());
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Current(Reader) == SStatement{"zt", LEXER_TOKEN_EQUALS, "3", LEXER_TOKEN_NUMBER});
    CHECK_FALSE(Reader.SkipToBlockEnd());
  }
}

TEST_CASE("Colours in their four forms", "[reader]")
{
  struct SCase
  {
    const char* pszValue;
    float aExpected[3];
    size_t nErrors;
    // The input ends with the value: a colour cut off there keeps what was
    // read, without a report.
    bool bAtEnd;
  };
  const SCase aCases[] = {
      {"rgb { 255 0 0 }", {1.0f, 0.0f, 0.0f}, 0, false},
      {"hex { 0xff8000 }", {1.0f, 128.0f / 255.0f, 0.0f}, 0, false},
      {"{ 0.5 0.25 1 }", {0.5f, 0.25f, 1.0f}, 0, false},
      {"hsv { 0 0 0.5 }", {0.5f, 0.5f, 0.5f}, 0, false},
      {"{ 1 0 0 1 }", {1.0f, 0.0f, 0.0f}, 1, false},
      {"{ 1 0 0 1 { 2 } 3 }", {1.0f, 0.0f, 0.0f}, 1, false},
      {"{ 1 0 }", {1.0f, 0.0f, 0.0f}, 1, false},
      {"{ a b c }", {0.0f, 0.0f, 0.0f}, 3, false},
      {"hex { zz }", {0.0f, 0.0f, 0.0f}, 1, false},
      {"red", {0.0f, 0.0f, 0.0f}, 1, false},
      {"rgb", {0.0f, 0.0f, 0.0f}, 1, false},
      {"{ 0.5 0.25", {0.5f, 0.25f, 0.0f}, 0, true},
      {"{ 1 0 0", {1.0f, 0.0f, 0.0f}, 0, true},
      {"hex { 0xff8000", {1.0f, 128.0f / 255.0f, 0.0f}, 0, true},
      {"rgb", {0.0f, 0.0f, 0.0f}, 0, true},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszValue << (Case.bAtEnd ? " at the end" : ""));
    CScript Script(std::string("zq = ") + Case.pszValue + (Case.bAtEnd ? "" : " zr = 1"));
    CReader& Reader = Script.Reader();
    REQUIRE(Reader.ReadStatement(true));
    float aColor[3] = {9.0f, 9.0f, 9.0f};
    Reader.ReadColor(aColor[0], aColor[1], aColor[2]);
    for (int i = 0; i < 3; ++i)
      CHECK(aColor[i] == Approx(Case.aExpected[i]));
    CHECK(Script.Errors().size() == Case.nErrors);
    Reader.ClearErrors();
    if (Case.bAtEnd)
    {
      CHECK_FALSE(Reader.ReadStatement(false));
      continue;
    }
    // What follows the colour is left alone.
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Current(Reader) == SStatement{"zr", LEXER_TOKEN_EQUALS, "1", LEXER_TOKEN_NUMBER});
  }
}

TEST_CASE("Int points and blobs", "[reader]")
{
  SECTION("int point table")
  {
    struct SCase
    {
      const char* pszValue;
      bool bResult;
      int32_t aExpected[2];
      TStrings Errors;
    };
    const SCase aCases[] = {
        {"{ x = 3 y = -4 }", true, {3, -4}, {}},
        {"{ y = 1 x = 2 }", false, {1, 2}, {Malformed("y"), Malformed("x")}},
        {"{ x = 1 }", false, {1, 0}, {Malformed("}")}},
        {"7", false, {0, 0}, {Malformed("7")}},
    };
    for (const SCase& Case : aCases)
    {
      INFO(Case.pszValue);
      CScript Script(std::string("zq = ") + Case.pszValue + " zr = 1");
      CReader& Reader = Script.Reader();
      REQUIRE(Reader.ReadStatement(true));
      int32_t aXY[2] = {9, 9};
      CHECK(Reader.ReadIntPoint(aXY) == Case.bResult);
      CHECK(aXY[0] == Case.aExpected[0]);
      CHECK(aXY[1] == Case.aExpected[1]);
      CHECK(Script.Errors() == Case.Errors);
      Reader.ClearErrors();
      REQUIRE(Reader.ReadStatement(true));
      CHECK(Current(Reader) == SStatement{"zr", LEXER_TOKEN_EQUALS, "1", LEXER_TOKEN_NUMBER});
    }
  }

  SECTION("a blob joins its pieces and decodes them")
  {
    CScript Script("zq = { \"aGVs\" \"bG8=\" } zr = { \"a\nb\" } zs = { \"aGVs\"");
    CReader& Reader = Script.Reader();
    CBlob Blob;
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Reader.ReadBlob(Blob));
    CHECK(BytesOf(Blob) ==
          "hello");
    REQUIRE(Reader.ReadStatement(true));
    CHECK_FALSE(Reader.ReadBlob(Blob));
    CHECK(Script.Errors().front() == Malformed("a\nb", 2));
    Reader.ClearErrors();
    REQUIRE(Reader.ReadStatement(true));
    CHECK_FALSE(Reader.ReadBlob(Blob));
    CHECK(Script.Errors() == TStrings{"Expected closing brace: aGVs, near line: 2"});
    Reader.ClearErrors();
  }
}

TEST_CASE("List readers", "[reader]")
{
  SECTION("ints, with malformed elements, nested blocks and a cut-off list")
  {
    CScript Script("zq = { 1 2 0x10 abc } zr = { 1 { 2 3 } 4 } zs = { 5 6");
    CReader& Reader = Script.Reader();
    CQorArray<int32_t> Values;
    REQUIRE(Reader.ReadStatement(true));
    ReadIntArray(Reader, Values);
    CHECK(std::vector<int32_t>(Values.begin(), Values.end()) == std::vector<int32_t>{1, 2, 16, 0});
    CHECK(Script.Errors() == TStrings{Malformed("abc")});
    Reader.ClearErrors();

    Values.Clear();
    REQUIRE(Reader.ReadStatement(true));
    ReadIntArray(Reader, Values);
    CHECK(std::vector<int32_t>(Values.begin(), Values.end()) == std::vector<int32_t>{1, 4});
    CHECK(Script.Errors() == TStrings{Malformed("{")});
    Reader.ClearErrors();

    Values.Clear();
    REQUIRE(Reader.ReadStatement(true));
    ReadIntArray(Reader, Values);
    CHECK(std::vector<int32_t>(Values.begin(), Values.end()) == std::vector<int32_t>{5, 6});
    CHECK(Script.Errors() == TStrings{"Expected closing brace: 6, near line: 1"});
    Reader.ClearErrors();
  }

  SECTION("fixed points, bools, strings and a fixed-size array")
  {
    CScript Script("a = { 1.5 x 3000000 } b = { yes no maybe } c = { w \"v u\" } d = { 1 2 3 } e = { 4 }");
    CReader& Reader = Script.Reader();
    CQorArray<CFixedPoint> Fixed;
    REQUIRE(Reader.ReadStatement(true));
    ReadFixedPointArray(Reader, Fixed);
    REQUIRE(Fixed.GetSize() == 3);
    CHECK(Fixed[0].GetRaw() == 1500);
    CHECK(Fixed[1].GetRaw() == 0);
    CHECK(Fixed[2].GetRaw() == INT32_MAX);
    CHECK(Script.Errors() == TStrings{Malformed("3000000")});
    Reader.ClearErrors();

    CQorArray<bool> Bools;
    REQUIRE(Reader.ReadStatement(true));
    ReadBoolArray(Reader, Bools);
    CHECK(std::vector<bool>(Bools.begin(), Bools.end()) == std::vector<bool>{true, false, false});
    CHECK(Script.Errors() == TStrings{Malformed("maybe")});
    Reader.ClearErrors();

    CQorArray<CString> Strings;
    REQUIRE(Reader.ReadStatement(true));
    ReadStringArray(Reader, Strings);
    REQUIRE(Strings.GetSize() == 2);
    CHECK(Strings[0] == CString("w"));
    CHECK(Strings[1] == CString("v u"));

    int32_t aValues[2] = {-1, -1};
    REQUIRE(Reader.ReadStatement(true));
    CHECK(ReadFixedIntArray(Reader, aValues, 2) == 3);
    CHECK(aValues[0] == 1);
    CHECK(aValues[1] == 2);
    aValues[1] = -1;
    REQUIRE(Reader.ReadStatement(true));
    CHECK(ReadFixedIntArray(Reader, aValues, 2) == 1);
    CHECK(aValues[0] == 4);
    CHECK(aValues[1] == -1);
    CHECK(Reader.IsOk());
  }
}

namespace
{
struct SPairRecord
{
  CFixedPoint First = CFixedPoint::FromRaw(-1);
  CFixedPoint Second = CFixedPoint::FromRaw(-1);
};

bool ReadPairMember(CReader& Reader, SPairRecord& Record, int32_t nToken)
{
  static const int32_t s_nFirst = CLexer::FindOrAddDynamicToken("adjacencies");
  static const int32_t s_nSecond = CLexer::FindOrAddDynamicToken("operatives");
  if (nToken == s_nFirst)
    Reader.ReadFixedPoint(Record.First);
  else if (nToken == s_nSecond)
    Reader.ReadFixedPoint(Record.Second);
  else
    return false;
  return true;
}
} // namespace

TEST_CASE("Keyed records, record lists and circular buffers", "[reader]")
{
  SECTION("a record reports unknown keys after each statement")
  {
    SLogRecorder Log;
    CScript Script("zq = { adjacencies = 1.5 foo = { 1 } operatives = 2 } zr = 1");
    CReader& Reader = Script.Reader();
    REQUIRE(Reader.ReadStatement(true));
    SPairRecord Record;
    CHECK(ReadKeyedRecord(Reader, Record, ReadPairMember));
    CHECK(Record.First.GetRaw() == 1500);
    CHECK(Record.Second.GetRaw() == 2000);
    CHECK(Log.Lines() ==
          TStrings{"Error: \"Unexpected token: foo, near line: 1\" in file: \"test.txt\" near line: 1\n"});
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Current(Reader) == SStatement{"zr", LEXER_TOKEN_EQUALS, "1", LEXER_TOKEN_NUMBER});
  }

  SECTION("a value that is no block")
  {
    CScript Script("zq = 5");
    REQUIRE(Script.Reader().ReadStatement(true));
    SPairRecord Record;
    CHECK_FALSE(ReadKeyedRecord(Script.Reader(), Record, ReadPairMember));
    CHECK(Script.Errors() == TStrings{"Expected opening brace: zq, near line: 1"});
    Script.Reader().ClearErrors();
  }

  SECTION("a circular buffer keeps the newest records")
  {
    CScript Script("zq = { { adjacencies = 1 } { adjacencies = 2 } { adjacencies = 3 } } zr = 1");
    CReader& Reader = Script.Reader();
    CQorCircularBuffer<SPairRecord> Buffer;
    Buffer.SetCapacity(2);
    Buffer.Push(SPairRecord());
    REQUIRE(Reader.ReadStatement(true));
    ReadCircularBuffer(Reader, Buffer, ReadPairMember);
    REQUIRE(Buffer.GetSize() == 2);
    CHECK(Buffer[0].First.GetRaw() == 2000);
    CHECK(Buffer[1].First.GetRaw() == 3000);
    CHECK(Reader.IsOk());
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Current(Reader) == SStatement{"zr", LEXER_TOKEN_EQUALS, "1", LEXER_TOKEN_NUMBER});
  }

  SECTION("a buffer without capacity reports and the list is skipped")
  {
    CAssertCapture Capture;
    CScript Script("zq = { { adjacencies = 1 } } zr = 1");
    CReader& Reader = Script.Reader();
    CQorCircularBuffer<SPairRecord> Buffer;
    REQUIRE(Reader.ReadStatement(true));
    ReadCircularBuffer(Reader, Buffer, ReadPairMember);
    CHECK(Capture.Count("CircularBuffer.GetCapacity() > 0 && \"The capacity of the buffer should be set before "
                        "reading it\"") == 1);
    CHECK(Buffer.GetSize() == 0);
    REQUIRE(Reader.ReadStatement(true));
    CHECK(Current(Reader) == SStatement{"zr", LEXER_TOKEN_EQUALS, "1", LEXER_TOKEN_NUMBER});
  }
}
