#include "qor_parser/persistent.h"

#include "qor_parser/lexer.h"
#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "script_fixture.h"
#include "script_roundtrip.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using NScriptTest::CScript;
using NScriptTest::SLogRecorder;

namespace
{
using TStrings = std::vector<std::string>;

struct SKeys
{
  int32_t nInt = CLexer::FindOrAddDynamicToken("test_int");
  int32_t nUnsigned = CLexer::FindOrAddDynamicToken("test_unsigned");
  int32_t nBig = CLexer::FindOrAddDynamicToken("test_big");
  int32_t nFixed = CLexer::FindOrAddDynamicToken("test_fixed");
  int32_t nPrecise = CLexer::FindOrAddDynamicToken("test_precise");
  int32_t nFloat = CLexer::FindOrAddDynamicToken("test_float");
  int32_t nName = CLexer::FindOrAddDynamicToken("test_name");
  int32_t nFlag = CLexer::FindOrAddDynamicToken("test_flag");
  int32_t nList = CLexer::FindOrAddDynamicToken("test_list");
  int32_t nKind = CLexer::FindOrAddDynamicToken("test_kind");
  int32_t nChild = CLexer::FindOrAddDynamicToken("test_child");
};

// Made before the first object, so that the lexer knows the keys by then.
const SKeys& Keys()
{
  BuildStaticTokenTable();
  static const SKeys s_Keys;
  return s_Keys;
}

// One member of every kind the reader converts, a token-valued member and a
// nested child of its own type.
class CTestObject : public CPersistent
{
public:
  CTestObject() { Keys(); }

  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    const SKeys& K = Keys();
    if (nToken == K.nInt)
      Reader.ReadInt(_nInt);
    else if (nToken == K.nUnsigned)
      Reader.ReadUnsigned(_nUnsigned);
    else if (nToken == K.nBig)
      Reader.ReadUInt64(_nBig);
    else if (nToken == K.nFixed)
      Reader.ReadFixedPoint(_Fixed);
    else if (nToken == K.nPrecise)
      Reader.ReadPreciseFixedPoint(_Precise);
    else if (nToken == K.nFloat)
      Reader.ReadFloat(_fFloat);
    else if (nToken == K.nName)
      Reader.ReadString(_sName);
    else if (nToken == K.nFlag)
      Reader.ReadBool(_bFlag);
    else if (nToken == K.nList)
      ReadIntArray(Reader, _List);
    else if (nToken == K.nKind)
      _nKind = Reader.GetRight().GetType();
    else if (nToken == K.nChild)
    {
      if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
      {
        Reader.ErrorAndSkipValue("Expected opening brace");
        return;
      }
      _pChild = std::make_unique<CTestObject>();
      Reader.ReadObject(*_pChild);
    }
    else
      CPersistent::ReadMember(Reader, nToken);
  }

  void WriteMembers(CWriter& Writer) override
  {
    const SKeys& K = Keys();
    Writer.WriteInt(K.nInt, _nInt);
    Writer.WriteUnsigned(K.nUnsigned, _nUnsigned);
    Writer.WriteUInt64(K.nBig, _nBig);
    Writer.WriteFixedPoint(K.nFixed, _Fixed);
    Writer.WritePreciseFixedPoint(K.nPrecise, _Precise.GetRaw());
    Writer.WriteString(K.nName, _sName);
    Writer.WriteBool(K.nFlag, _bFlag);
    Writer.WriteIntList(K.nList, _List);
    if (_nKind != 0)
      Writer.WriteTokenValue(K.nKind, _nKind);
    if (_pChild)
      Writer.WriteObject(K.nChild, *_pChild);
  }

  void InitPostRead() override { ++_nInitPostRead; }

  void PostReadValidate(const CString& sFileName, int32_t nFirstLine, int32_t nLastLine) override
  {
    ++_nValidated;
    _sValidatedFile = sFileName;
    _nFirstLine = nFirstLine;
    _nLastLine = nLastLine;
  }

  int Depth() const
  {
    int nDepth = 0;
    for (const CTestObject* p = _pChild.get(); p != nullptr; p = p->_pChild.get())
      ++nDepth;
    return nDepth;
  }

  int32_t _nInt = -1;
  uint32_t _nUnsigned = 0;
  uint64_t _nBig = 0;
  CFixedPoint _Fixed;
  CPreciseFixedPoint _Precise;
  float _fFloat = 0.0f;
  CString _sName;
  bool _bFlag = false;
  CQorArray<int32_t> _List;
  int32_t _nKind = 0;
  std::unique_ptr<CTestObject> _pChild;

  int _nInitPostRead = 0;
  int _nValidated = 0;
  CString _sValidatedFile;
  int32_t _nFirstLine = 0;
  int32_t _nLastLine = 0;
};

// "Error: "<errors>" in file: "test.txt" near line: <n>", as logged (with the
// line break) and as asserted (without).
std::string Report(const std::string& sErrors, int nLine)
{
  return "Error: \"" + sErrors + "\" in file: \"test.txt\" near line: " + std::to_string(nLine);
}

std::string Nested(int nDepth)
{
  std::string s;
  for (int i = 0; i < nDepth; ++i)
    s += "test_child = { ";
  for (int i = 0; i < nDepth; ++i)
    s += "} ";
  return s;
}
} // namespace

TEST_CASE("An object reads every kind of value from its block", "[persistent]")
{
  CScript Script("{\n"
                 "  @limit = 12\n"
                 "  test_int = @limit test_unsigned = 4294967295 test_big = 18446744073709551615\n"
                 "  test_fixed = -0.5 test_precise = 1.25 test_float = 0.25\n"
                 "  test_name = \"two words\" test_flag = yes test_kind = rgb\n"
                 "  test_list = { 1 2 3 }\n"
                 "  test_child = { test_int = 7 test_child = { } }\n"
                 "}\n"
                 "after = 1");
  CReader& Reader = Script.Reader();
  REQUIRE(Reader.ReadNextToken());
  CTestObject Object;
  CHECK(Object.GetToken() == LEXER_TOKEN_NONE);
  Reader.ReadObject(Object);
  CHECK(Reader.IsOk());

  CHECK(Object._nInt == 12);
  CHECK(Object._nUnsigned == UINT32_MAX);
  CHECK(Object._nBig == UINT64_MAX);
  CHECK(Object._Fixed.GetRaw() == -500);
  CHECK(Object._Precise.GetRaw() == 40960);
  CHECK(Object._fFloat == 0.25f);
  CHECK(Object._sName == CString("two words"));
  CHECK(Object._bFlag);
  CHECK(Object._nKind == CLexer::GetTokenId("rgb"));
  CHECK(std::vector<int32_t>(Object._List.begin(), Object._List.end()) == std::vector<int32_t>{1, 2, 3});
  REQUIRE(Object._pChild);
  CHECK(Object._pChild->_nInt == 7);
  CHECK(Object.Depth() == 2);

  CHECK(Object._nInitPostRead == 1);
  CHECK(Object._nValidated == 1);
  CHECK(Object._sValidatedFile == CString("test.txt"));
  CHECK(Object._nFirstLine == 1);
  CHECK(Object._nLastLine == 8);
  CHECK(Object._pChild->_nInitPostRead == 1);
  CHECK(Object._pChild->_nFirstLine == 7);
  CHECK(Object._pChild->_nLastLine == 7);

  // The block is read to its "}" and no further.
  REQUIRE(Reader.ReadStatement(true));
  CHECK(Reader.GetLeft().GetString() == std::string("after"));
}

TEST_CASE("Objects complete at the end of their block or of a top-level file", "[persistent]")
{
  SECTION("an empty block")
  {
    CScript Script("\n{ }");
    REQUIRE(Script.Reader().ReadNextToken());
    CTestObject Object;
    Object.Read(Script.Reader());
    CHECK(Object._nInitPostRead == 1);
    CHECK(Object._nFirstLine == 2);
    CHECK(Object._nLastLine == 2);
  }

  SECTION("a file without braces")
  {
    // A constant defined last reads no statement: test_list is not read twice.
    CScript Script("test_int = 3\ntest_flag = yes test_list = { 1 }\n@late = 2");
    CTestObject Object;
    Object.Read(Script.Reader());
    CHECK(Object._nInt == 3);
    CHECK(Object._bFlag);
    CHECK(Object._List.GetSize() == 1);
    CHECK(Object._nInitPostRead == 1);
    CHECK(Script.Reader().IsOk());
  }
}

TEST_CASE("Malformed input is reported member by member and reading goes on", "[persistent]")
{
  // The check an object raises when its block ends with errors still recorded.
  const std::string sIncomplete = "0 && \"error reading file. check log\"";
  struct SCase
  {
    const char* pszName;
    std::string sText;
    TStrings Logged;   // without the line break
    TStrings Asserted;
    bool bCompleted;   // InitPostRead ran on the outer object
    int32_t nInt;      // the outer object's test_int afterwards
  };
  const std::string sUnexpected = Report("Unexpected token: foo, near line: 1", 1);
  const std::string sNotConverted = Report("Malformed token: x, near line: 1", 1);
  const std::string sOverflow = Report("Malformed token: 4294967296, near line: 2", 2);
  const std::string sNoEquals = Report("Malformed token: 6, near line: 1", 1);
  const std::string sTooDeep = Report("Nesting too deep: {, near line: 1", 1);
  const SCase aCases[] = {
      {"unknown key before a known one", "{ foo = { a = 1 } test_int = 5 }", {sUnexpected}, {sUnexpected}, true, 5},
      {"value that does not convert", "{ test_int = x test_flag = yes }", {sNotConverted}, {sNotConverted}, true, 0},
      {"number beyond its type", "{\ntest_int = 4294967296 test_fixed = 1 }", {sOverflow}, {sOverflow}, true,
       INT32_MAX},
      // The value of the statement before is not reused for test_int.
      {"statement without =", "{ test_fixed = 9 test_int 6 test_flag = yes }", {sNoEquals}, {sNoEquals}, true, 0},
      {"statement without = before the block end", "{ test_int = 2 test_name }", {}, {}, true, 2},
      {"trailing constant definition", "{ test_int = 4 @late = 1 }", {}, {}, true, 4},
      {"trailing constant definition without value", "{ test_int = 4 @late = }", {}, {}, true, 4},
      {"truncated file",
       "{ test_int = 8 test_fixed =",
       {Report("Malformed token: =, near line: 1", 1), Report("Expected closing brace: =, near line: 1", 1)},
       {Report("Malformed token: =, near line: 1", 1), sIncomplete},
       false,
       8},
      {"unterminated block",
       "{ test_int = 8\ntest_child = { test_int = 1 }",
       {Report("Expected closing brace: }, near line: 2", 2)},
       {sIncomplete},
       false,
       8},
      // The child reports its own missing brace, then the outer object.
      {"unterminated nested block",
       "{ test_child = { test_int = 1 ",
       {Report("Expected closing brace: 1, near line: 1", 1), Report("Expected closing brace: 1, near line: 1", 1)},
       {sIncomplete, sIncomplete},
       false,
       -1},
      {"nesting beyond the cap", "{ " + Nested(100000) + "test_int = 3 }", {sTooDeep}, {sTooDeep}, true, 3},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    SLogRecorder Log;
    CAssertCapture Capture;
    CScript Script(Case.sText);
    REQUIRE(Script.Reader().ReadNextToken());
    CTestObject Object;
    Script.Reader().ReadObject(Object);

    TStrings Logged;
    for (const std::string& sReport : Case.Logged)
      Logged.push_back(sReport + "\n");
    TStrings Asserted;
    for (const SCapturedAssertion& Assertion : Capture.All())
      Asserted.push_back(Assertion.sText);
    CHECK(Log.Lines() == Logged);
    CHECK(Asserted == Case.Asserted);
    CHECK((Object._nInitPostRead == 1) == Case.bCompleted);
    CHECK(Object._nInt == Case.nInt);
    CHECK(Script.Reader().IsOk());
  }
}

TEST_CASE("The nesting cap still reads the levels below it", "[persistent]")
{
  SLogRecorder Log;
  CAssertCapture Capture;
  CScript Script(Nested(100000) + "test_int = 3");
  CTestObject Object;
  Object.Read(Script.Reader());
  // The top-level object is one level; the children below it up to the cap.
  CHECK(Object.Depth() == READER_MAX_NESTING);
  CHECK(Object._nInt == 3);
  CHECK(Object._nInitPostRead == 1);
  CHECK(Capture.Count() == 1);
}

TEST_CASE("Factories and the unset token by default", "[persistent]")
{
  CScript Script("{ zq = { a = 1 } zr = 2 }");
  CReader& Reader = Script.Reader();
  REQUIRE(Reader.ReadNextToken());
  CFactory Factory;
  REQUIRE(Reader.ReadStatement(true));
  CHECK(Factory.Create(Reader) == nullptr);
  REQUIRE(Reader.ReadStatement(true));
  CHECK(Factory.CreateForKey(Reader, Reader.GetLeft().GetType()) == nullptr);
  CHECK(Reader.GetErrorText() == CString("Unexpected token: zq, near line: 1\nUnexpected token: zr, near line: 1"));
  Reader.ClearErrors();

  CPersistent Object;
  CHECK(Object.GetToken() == LEXER_TOKEN_NONE);
  Object.SetToken(12);
  CHECK(Object.GetToken() == 12);
}

TEST_CASE("Objects written in text and in binary read back the same", "[persistent]")
{
  using NScriptRoundTrip::EForm;
  CTestObject Original;
  Original._nInt = -123;
  Original._nUnsigned = 4000000000u;
  Original._nBig = UINT64_MAX - 1;
  Original._Fixed = CFixedPoint::FromRaw(-1500);
  Original._Precise = CPreciseFixedPoint::FromRaw(-16384);
  Original._sName = "say \"hi\" \\ there";
  Original._bFlag = true;
  Original._List.PushBack(4);
  Original._List.PushBack(-5);
  Original._nKind = CLexer::GetTokenId("rgb");
  Original._pChild = std::make_unique<CTestObject>();
  Original._pChild->_nInt = 9;

  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    INFO(NScriptRoundTrip::FormName(eForm));
    const std::string sBytes =
        NScriptRoundTrip::WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteTopLevel(Original); });
    NScriptRoundTrip::CScriptInput Input(eForm, sBytes);
    CTestObject Copy;
    Copy.Read(Input.Reader());
    INFO(sBytes);
    CHECK(Input.Reader().IsOk());
    CHECK(Copy._nInt == Original._nInt);
    CHECK(Copy._nUnsigned == Original._nUnsigned);
    CHECK(Copy._nBig == Original._nBig);
    CHECK(Copy._Fixed.GetRaw() == Original._Fixed.GetRaw());
    CHECK(Copy._Precise.GetRaw() == Original._Precise.GetRaw());
    CHECK(Copy._sName == Original._sName);
    CHECK(Copy._bFlag);
    CHECK(std::vector<int32_t>(Copy._List.begin(), Copy._List.end()) == std::vector<int32_t>{4, -5});
    CHECK(Copy._nKind == Original._nKind);
    REQUIRE(Copy._pChild);
    CHECK(Copy._pChild->_nInt == 9);
    CHECK(Copy._nInitPostRead == 1);
  }
}

TEST_CASE("An object's layout at the top level and as a member", "[persistent]")
{
  CTestObject Object;
  Object._nInt = 1;
  Object._sName = "m";
  Object._pChild = std::make_unique<CTestObject>();
  Object._pChild->_nInt = 2;
  const std::string sMembers1 = "test_int=1\ntest_unsigned=0\ntest_big=0\ntest_fixed=0.000\n"
                                "test_precise=0.00000\ntest_name=\"m\"\ntest_flag=no\n";
  const std::string sMembers2 = "test_int=2\ntest_unsigned=0\ntest_big=0\ntest_fixed=0.000\n"
                                "test_precise=0.00000\ntest_name=\"\"\ntest_flag=no\n";
  const auto Indented = [](const std::string& sLines, const std::string& sIndent)
  {
    std::string s;
    for (size_t i = 0; i < sLines.size(); ++i)
    {
      if (i == 0 || sLines[i - 1] == '\n')
        s += sIndent;
      s += sLines[i];
    }
    return s;
  };

  // Top level: no braces, members at the margin, the child's members one tab in.
  CHECK(NScriptRoundTrip::WriteScript(NScriptRoundTrip::EForm::Text,
                                      [&](CWriter& Writer) { Writer.WriteTopLevel(Object); }) ==
        sMembers1 + "test_child={\n" + Indented(sMembers2, "\t") + "}\n");

  // As a member: key, "=" and "{" on one line, members one tab deeper.
  CHECK(NScriptRoundTrip::WriteScript(NScriptRoundTrip::EForm::Text,
                                      [&](CWriter& Writer)
                                      {
                                        Writer.BeginBlock();
                                        Writer.WriteObject(Keys().nChild, *Object._pChild);
                                        Writer.EndBlock();
                                      }) ==
        "{\n\ttest_child={\n" + Indented(sMembers2, "\t\t") + "\t}\n}\n");

  std::ostringstream Stream;
  Stream << *Object._pChild;
  CHECK(Stream.str() == "{\n" + Indented(sMembers2, "\t") + "}\n");
}
