#include "qor_parser/lexer.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"
#include "qor_core/vfs_fixture.h"
#include "qor_core/zip.h"
#include "qor_parser/persistent.h"
#include "qor_parser/reader.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const std::string NOT_FOUND = PHYSFS_getErrorByCode(PHYSFS_ERR_NOT_FOUND);
const std::string BOM = "\xEF\xBB\xBF";

struct SToken
{
  int32_t nType;
  std::string sText;
  int32_t nLine;

  bool operator==(const SToken& Other) const
  {
    return nType == Other.nType && sText == Other.sText && nLine == Other.nLine;
  }
};

std::ostream& operator<<(std::ostream& Stream, const SToken& Token)
{
  return Stream << "{" << Token.nType << ", \"" << Token.sText << "\", line " << Token.nLine << "}";
}

std::vector<SToken> LexAll(CLexer& Lexer)
{
  std::vector<SToken> Tokens;
  while (Lexer.NextToken())
    Tokens.push_back({Lexer.Tok().GetType(), Lexer.Tok().GetString(), Lexer.GetLine()});
  return Tokens;
}

std::vector<std::string> Texts(const std::vector<SToken>& Tokens)
{
  std::vector<std::string> Result;
  for (const SToken& Token : Tokens)
    Result.push_back(Token.sText);
  return Result;
}

// Whole-file reading must not change what the lexer sees: the same bytes
// through a plain memory file give the reference tokens.
std::vector<SToken> LexInMemory(const std::string& sText)
{
  CMemoryFile File(const_cast<char*>(sText.data()), static_cast<int32_t>(sText.size()), 1, OPEN_READ, false);
  CTextLexer Lexer(&File, false);
  return LexAll(Lexer);
}

// A CZipArchive image holding one deflated entry.
std::string ZipOf(const std::string& sName, const std::string& sContent)
{
  CBlob Target;
  {
    CMemoryFile Source(const_cast<char*>(sContent.data()), static_cast<int32_t>(sContent.size()), 0, OPEN_READ,
                       false);
    CMemoryFile File(&Target, 0, OPEN_WRITE, false);
    CZipArchive Zip(&File, false, nullptr, 0);
    REQUIRE(Zip.AddFile(&Source, CString(sName.c_str()), 8, 6));
    Zip.WriteEnd();
  }
  return BytesOf(Target);
}

// Two members, the second an integer, to see where reading errors point.
class CUnit : public CPersistent
{
public:
  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    if (nToken == CLexer::GetTokenId("name"))
      Reader.ReadString(_sName);
    else if (nToken == CLexer::GetTokenId("size"))
      Reader.ReadInt(_nSize);
    else
      CPersistent::ReadMember(Reader, nToken);
  }
  void InitPostRead() override { _bCompleted = true; }

  CString _sName;
  int32_t _nSize = 0;
  bool _bCompleted = false;
};
} // namespace

TEST_CASE("Text lexer over a path lexes the file found on the search path", "[lexer][lexerpath]")
{
  CVfsFixture Vfs;
  const std::string sText = "# units\nunit = {\n\tname = \"First Army\"\n\tsize = 12\n}\nlast";
  Vfs.MakeDataFile("common/units.txt", sText);

  SECTION("from a directory")
  {
    CTextLexer Lexer(CString("common/units.txt"), 0);
    CHECK(Lexer.GetFileName() == "common/units.txt");
    CHECK_FALSE(Lexer.IsBinary());
    const std::vector<SToken> Tokens = LexAll(Lexer);
    CHECK(Tokens == LexInMemory(sText));
    CHECK(Texts(Tokens) == std::vector<std::string>{"unit", "=", "{", "name", "=", "First Army", "size", "=", "12",
                                                    "}", "last"});
    CHECK(Tokens.back().nLine == 6);
    CHECK_FALSE(Lexer.NextToken());
  }
  SECTION("from a mounted archive, and the write directory before it")
  {
    Vfs.MakeDataFile("mod.zip", ZipOf("history/army.txt", "army = { size = 3 }"));
    REQUIRE(PHYSFS_mount(Vfs.DataPath("mod.zip").c_str(), nullptr, 1) == 1);
    CTextLexer FromZip(CString("history/army.txt"), 1);
    CHECK(Texts(LexAll(FromZip)) == std::vector<std::string>{"army", "=", "{", "size", "=", "3", "}"});

    // The same name in the first search-path entry hides the archive's.
    Vfs.MakeWriteFile("history/army.txt", "override");
    CTextLexer Overridden(CString("history/army.txt"), 1);
    CHECK(Texts(LexAll(Overridden)) == std::vector<std::string>{"override"});
  }
}

TEST_CASE("Text lexer over a path skips a byte-order mark only when asked", "[lexer][lexerpath]")
{
  CVfsFixture Vfs;
  struct SCase
  {
    const char* pszName;
    std::string sBytes;
    int nMode;
    std::vector<std::string> Expected;
    int32_t nFirstLine = 1;
  };
  const SCase aCases[] = {
      {"mark, mode 1", BOM + "key = 1", 1, {"key", "=", "1"}},
      {"mark, mode 0", BOM + "key = 1", 0, {BOM + "key", "=", "1"}},
      {"mark, mode 2", BOM + "key = 1", 2, {BOM + "key", "=", "1"}},
      {"mark alone, mode 1", BOM, 1, {}},
      {"mark then line feed", BOM + "\nkey", 1, {"key"}, 2},
      {"no mark, mode 1", "key = 1", 1, {"key", "=", "1"}},
      {"another mark, mode 1", "\xEF\xBB\xBE" "a", 1, {"\xEF\xBB\xBE" "a"}},
      {"one byte, mode 1", "\xEF", 1, {"\xEF"}},
      {"two bytes, mode 1", "\xEF\xBB", 1, {"\xEF\xBB"}},
      {"two bytes, mode 0", "ab", 0, {"ab"}},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    Vfs.MakeDataFile("mark.txt", Case.sBytes);
    CTextLexer Lexer(CString("mark.txt"), Case.nMode);
    const std::vector<SToken> Tokens = LexAll(Lexer);
    CHECK(Texts(Tokens) == Case.Expected);
    if (!Tokens.empty())
      CHECK(Tokens[0].nLine == Case.nFirstLine);
  }
}

TEST_CASE("Text lexer over a path that cannot be read gives no tokens", "[lexer][lexerpath]")
{
  CVfsFixture Vfs;
  CScopedCapturingLogger Logger;

  SECTION("a missing file is reported by the file class, once")
  {
    CAssertCapture Capture;
    CTextLexer Lexer(CString("common/missing.txt"), 1);
    CHECK(Capture.Count(NOT_FOUND) == 1);
    CHECK(Capture.Count() == 1);
    CHECK(Logger->Count("Could not open file: common/missing.txt, error: ") == 1);
    CHECK(Lexer.GetFileName() == "common/missing.txt");
    CHECK_FALSE(Lexer.Peek());
    CHECK(Lexer.Tok().GetType() == LEXER_TOKEN_END_OF_INPUT);
    CHECK_FALSE(Lexer.NextToken());
    CHECK_FALSE(Lexer.NextToken());
    CHECK(Lexer.GetPosition() == 0);
    CHECK(Lexer.GetSize() == 0);
  }
  SECTION("an empty file is no failure")
  {
    Vfs.MakeDataFile("empty.txt", "");
    CTextLexer Lexer(CString("empty.txt"), 1);
    CHECK_FALSE(Lexer.NextToken());
    CHECK(Logger->Lines().empty());
  }
  SECTION("a directory is not a file")
  {
    Vfs.MakeDataFile("common/dir/inner.txt", "x");
    CAssertCapture Capture;
    CTextLexer Lexer(CString("common/dir"), 0);
    CHECK(Capture.Count() == 1);
    CHECK_FALSE(Lexer.NextToken());
  }
  SECTION("a reader over it reads an empty object, which completes")
  {
    CAssertCapture Capture;
    CReader Reader(new CTextLexer(CString("nothing.txt"), 0), true);
    CUnit Unit;
    Unit.Read(Reader);
    CHECK(Unit._bCompleted);
    CHECK(Reader.HasNoErrors());
  }
}

TEST_CASE("Reading errors name the path and the line of the file read by path", "[lexer][lexerpath]")
{
  CVfsFixture Vfs;
  CScopedCapturingLogger Logger;
  // The mark must not count as a line or as text of the first key.
  Vfs.MakeDataFile("common/units.txt", BOM + "name = \"Guard\"\n\nsize = many\nsize = 4\n");
  CReader Reader(new CTextLexer(CString("common/units.txt"), 1), true);
  CUnit Unit;
  CAssertCapture Capture;
  Unit.Read(Reader);

  const std::string sReport = "Error: \"Malformed token: many, near line: 3\" in file: \"common/units.txt\" near line: 3";
  CHECK(Capture.Count(sReport) == 1);
  CHECK(Logger->Count(sReport) == 1);
  CHECK(Unit._sName == "Guard");
  CHECK(Unit._nSize == 4);
  CHECK(Unit._bCompleted);
}

TEST_CASE("Text lexer over a path reads large files whole", "[lexer][lexerpath]")
{
  CVfsFixture Vfs;
  // Several read-ahead windows, and a word across each window edge.
  std::string sText = BOM;
  int32_t nExpected = 0;
  while (sText.size() < 3 * static_cast<size_t>(CTextLexer::WINDOW_SIZE) + 1000)
  {
    sText += "key_" + std::to_string(nExpected) + " = { value = " + std::to_string(nExpected * 3) + " }\n";
    ++nExpected;
  }
  Vfs.MakeDataFile("big.txt", sText);

  CTextLexer Lexer(CString("big.txt"), 1);
  const std::vector<SToken> Tokens = LexAll(Lexer);
  REQUIRE(Tokens.size() == static_cast<size_t>(nExpected) * 7);
  CHECK(Tokens == LexInMemory(sText.substr(3)));
  CHECK(Tokens.back().nLine == nExpected);
  CHECK(Tokens[Tokens.size() - 7].sText == "key_" + std::to_string(nExpected - 1));
}
