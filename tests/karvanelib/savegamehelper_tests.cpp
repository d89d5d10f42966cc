#include "karvanelib/savegamehelper.h"

#include "karvanelib/savechecksum.h"
#include "karvanelib/save_test_support.h"

#include "qor_core/file.h"
#include "qor_core/memoryfile.h"
#include "qor_core/vfs_fixture.h"
#include "qor_core/virtualfilesystem.h"
#include "qor_core/blob.h"
#include "qor_parser/lexer.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::string BOM = "\xEF\xBB\xBF";

// A file that takes nLimit bytes and throws, as an archive file does when the
// disk is full.
class CFailingFile : public CMemoryFile
{
public:
  CFailingFile(CBlob* pBlob, int32_t nText, int32_t nLimit)
      : CMemoryFile(pBlob, nText, OPEN_WRITE, false), _nLimit(nLimit)
  {
  }
  void Write(const void* pData, uint64_t nCount) override
  {
    if (GetSize() + static_cast<int64_t>(nCount) > _nLimit)
      throw CFileException(__LINE__, CString(__FILE__), CString("disk full"));
    CMemoryFile::Write(pData, nCount);
  }
  uint64_t WriteString(const char* pszText) override
  {
    const uint64_t nCount = std::strlen(pszText);
    Write(pszText, nCount);
    return nCount;
  }

private:
  int32_t _nLimit;
};
} // namespace

TEST_CASE("A save reads back what was written, in both forms, with or without magic and checksum", "[savegamehelper]")
{
  const bool bBinary = GENERATE(false, true);
  const char* pszMagic = GENERATE("", "TAVOSAVE");
  const bool bChecksum = GENERATE(false, true);
  CAPTURE(bBinary, pszMagic, bChecksum);

  CVfsFixture Vfs;
  CScopedSaveSettings Settings(pszMagic, bChecksum);
  CSaveTestState Written = CSaveTestState::Sample();
  {
    CArchiveFile File(CString("save games/test.tavo"), bBinary ? 0 : 1, OPEN_WRITE);
    REQUIRE(WriteSaveFile(File, Written, "extra", 5));
  }

  const std::string sBytes = Vfs.ReadWritten("save games/test.tavo");
  const std::string sMagic(pszMagic);
  // A text archive file stores the header's line break as CR LF.
  CHECK(sBytes.substr(0, sMagic.size() + 5 - (bBinary ? 2 : 0)) == sMagic + (bBinary ? "bin" : "txt\r\n"));

  if (bChecksum && bBinary)
  {
    const std::string sTrailer = sBytes.substr(sBytes.size() - 40);
    const std::string sExpected = std::string("\x79\x01\x01\x00\x0F\x00\x20\x00", 8); // _checksum_ = 377 = 0x179
    CHECK(sTrailer.substr(0, 8) == sExpected);
  }
  if (bChecksum && !bBinary)
  {
    const std::string sTrailer = sBytes.substr(sBytes.size() - (8 + 35));
    CHECK(sTrailer.substr(0, 10) == "checksum=\"");
    CHECK(sTrailer.back() == '"');
  }

  CArchiveFile File(CString("save games/test.tavo"), bBinary ? 0 : 1, OPEN_READ);
  const int32_t nKind = DetectSaveFileKind(File);
  CHECK(nKind == (bBinary ? SAVE_KIND_BINARY : SAVE_KIND_TEXT));
  CHECK(GetSaveHeaderSize(nKind) == static_cast<int32_t>(sMagic.size()) + 3);

  CSaveTestState Read;
  int32_t nProgressCalls = 0;
  REQUIRE(ReadSaveFile(File, Read, [&](CReader&) { ++nProgressCalls; }));
  CHECK(Read.SameData(Written));
  CHECK(Read._bPostRead);
  // Three members and the trailer, then once after the last.
  CHECK(nProgressCalls == (bChecksum ? 5 : 0));

  const CString sStored = ReadStoredSaveChecksum(File);
  CHECK(sStored.IsEmpty() == !bChecksum);
  if (bChecksum)
  {
    CHECK(sStored.GetLength() == 32);
    CHECK(ComputeSaveChecksum(File, "extra", 5) == sStored);
  }
}

TEST_CASE("Save kinds are told apart by the first bytes", "[savegamehelper]")
{
  struct SCase
  {
    const char* pszMagic;
    std::string sBytes;
    int32_t nKind;
    int32_t nHeader;
  };
  const std::vector<SCase> Cases = {
      {"", "txt\nsize=1", SAVE_KIND_TEXT, 3},
      {"", "bin", SAVE_KIND_BINARY, 3},
      {"", BOM + "txtsize=1", SAVE_KIND_BOM_TEXT, 6},
      {"", BOM + "bin", SAVE_KIND_BOM_BINARY, 6},
      {"", BOM + "xyz", SAVE_KIND_NONE, 0},
      {"", BOM, SAVE_KIND_NONE, 0}, // the kind bytes are missing
      {"", "tx", SAVE_KIND_NONE, 0},
      {"", "", SAVE_KIND_NONE, 0},
      {"", "TXT", SAVE_KIND_NONE, 0},
      {"MAGIC", "MAGICtxt", SAVE_KIND_TEXT, 8},
      {"MAGIC", "MAGICbin", SAVE_KIND_BINARY, 8},
      {"MAGIC", BOM + "MAGICtxt", SAVE_KIND_BOM_TEXT, 11},
      {"MAGIC", BOM + "MAGICbin", SAVE_KIND_BOM_BINARY, 11},
      {"MAGIC", BOM + "MAGXCtxt", SAVE_KIND_BOM_NO_MAGIC, 3},
      {"MAGIC", BOM + "MAG", SAVE_KIND_NONE, 0},        // shorter than magic and kind
      {"MAGIC", BOM + "MAGXC", SAVE_KIND_BOM_NO_MAGIC, 3},
      {"MAGIC", BOM + "MAGIC", SAVE_KIND_NONE, 0},
      {"MAGIC", "MAGICtx", SAVE_KIND_NONE, 0},
      {"MAGIC", "MAGIXtxt", SAVE_KIND_NONE, 0},
      {"MAGIC", "MAXICtxt", SAVE_KIND_NONE, 0},
      {"MAGIC", "txtMAGIC", SAVE_KIND_NONE, 0},
      {"MAGIC", "MAGICxxx", SAVE_KIND_NONE, 0},
      {"MAG", "MAGbin", SAVE_KIND_BINARY, 6},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszMagic, Case.sBytes);
    CScopedSaveSettings Settings(Case.pszMagic, false);
    CExactBytesFile File(Case.sBytes, true);
    const int32_t nKind = DetectSaveFileKind(File.Get());
    CHECK(nKind == Case.nKind);
    CHECK(GetSaveHeaderSize(nKind) == Case.nHeader);
  }
  CHECK(GetSaveHeaderSize(12345) == 0);
}

TEST_CASE("The lexer of a save follows its kind and warns about a mismatch", "[savegamehelper]")
{
  struct SCase
  {
    int32_t nKind;
    bool bFileBinary;
    bool bLexerBinary;
    const char* pszWarning; // null: none
  };
  const std::vector<SCase> Cases = {
      {SAVE_KIND_TEXT, false, false, nullptr},
      {SAVE_KIND_BOM_TEXT, false, false, nullptr},
      {SAVE_KIND_TEXT, true, false, " magix says TEXT but file says BINARY, defaulting to TEXT."},
      {SAVE_KIND_BOM_TEXT, true, false, " magix says TEXT but file says BINARY, defaulting to TEXT."},
      {SAVE_KIND_BINARY, true, true, nullptr},
      {SAVE_KIND_BINARY, false, true, " magix says BINARY but file says TEXT, defaulting to BINARY."},
      {SAVE_KIND_BOM_BINARY, true, true, " has UTF8 bom and BINARY magix."},
      {SAVE_KIND_BOM_BINARY, false, true, " magix says BINARY but file says TEXT, defaulting to BINARY."},
      {SAVE_KIND_BOM_NO_MAGIC, false, false, " is missing valid file magix but found UTF BOM so defaulting to TEXT."},
      {SAVE_KIND_BOM_NO_MAGIC, true, false, " is missing valid file magix but found UTF BOM so defaulting to TEXT."},
      {SAVE_KIND_NONE, false, false, " is missing valid file magix, defaulting to TEXT."},
      {SAVE_KIND_NONE, true, true, " is missing valid file magix, defaulting to BINARY."},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.nKind, Case.bFileBinary);
    CScopedCapturingLogger Logger;
    CExactBytesFile File("txt", Case.bFileBinary);
    std::unique_ptr<CLexer> pLexer = CreateSaveLexer(File.Get(), Case.nKind);
    REQUIRE(pLexer);
    CHECK(pLexer->IsBinary() == Case.bLexerBinary);
    CHECK(File.Get().IsBinary() == Case.bLexerBinary);
    if (Case.pszWarning)
      CHECK(Logger->Count(std::string("Warning: memory.tavo") + Case.pszWarning) == 1);
    else
      CHECK(Logger->Lines().empty());
  }

  CExactBytesFile File("txt", false);
  CHECK(CreateSaveLexer(File.Get(), 5) == nullptr);
}

TEST_CASE("A text save with a byte-order mark in front reads as without it", "[savegamehelper]")
{
  const char* pszMagic = GENERATE("", "TAVOSAVE");
  const bool bChecksum = GENERATE(false, true);
  CAPTURE(pszMagic, bChecksum);
  CScopedSaveSettings Settings(pszMagic, bChecksum);
  CSaveTestState Written = CSaveTestState::Sample();
  const std::string sPlain = WriteSaveBytes(Written, false);

  for (const std::string& sBytes : {sPlain, BOM + sPlain})
  {
    CExactBytesFile File(sBytes, false);
    CHECK(DetectSaveFileKind(File.Get()) == (sBytes == sPlain ? SAVE_KIND_TEXT : SAVE_KIND_BOM_TEXT));
    CSaveTestState Read;
    CHECK(ReadSaveFile(File.Get(), Read, nullptr));
    CHECK(Read.SameData(Written));
  }

  if (*pszMagic != '\0')
  {
    // An editor that also damaged the magic: read as text behind the mark.
    std::string sDamaged = BOM + sPlain;
    sDamaged[3] = 'X';
    const std::string sBody = BOM + sPlain.substr(std::string(pszMagic).size() + 3);
    CExactBytesFile File(sBody, false);
    CHECK(DetectSaveFileKind(File.Get()) == SAVE_KIND_BOM_NO_MAGIC);
    CSaveTestState Read;
    CHECK(ReadSaveFile(File.Get(), Read, nullptr));
    CHECK(Read.SameData(Written));
  }
}

TEST_CASE("A binary save opened as a text file is read as binary with a warning", "[savegamehelper]")
{
  CVfsFixture Vfs;
  CScopedSaveSettings Settings("", GENERATE(false, true));
  CSaveTestState Written = CSaveTestState::Sample();
  {
    CArchiveFile File(CString("save games/bin.tavo"), 0, OPEN_WRITE);
    REQUIRE(WriteSaveFile(File, Written, nullptr, 0));
  }
  CScopedCapturingLogger Logger;
  CArchiveFile File(CString("save games/bin.tavo"), 1, OPEN_READ);
  CSaveTestState Read;
  REQUIRE(ReadSaveFile(File, Read, nullptr));
  CHECK(Read.SameData(Written));
  CHECK(File.IsBinary());
  CHECK(Logger->Count(" magix says BINARY but file says TEXT, defaulting to BINARY.") >= 1);
}

TEST_CASE("A file of two bytes is read from its start in its own form", "[savegamehelper]")
{
  CScopedSaveSettings Settings("", false);
  CExactBytesFile File("\x2F\x00", true);
  CHECK(DetectSaveFileKind(File.Get()) == SAVE_KIND_NONE);
  CAssertCapture Capture;
  CSaveTestState Read;
  // One byte code and one left over: the binary lexer stops on it.
  CHECK_FALSE(ReadSaveFile(File.Get(), Read, nullptr));

  CExactBytesFile Text("a=", false);
  CSaveTestState ReadText;
  CHECK(ReadSaveFile(Text.Get(), ReadText, nullptr));
}

TEST_CASE("A save cut short at any length is never read past its end", "[savegamehelper]")
{
  const bool bBinary = GENERATE(false, true);
  const bool bChecksum = GENERATE(false, true);
  CAPTURE(bBinary, bChecksum);
  CScopedSaveSettings Settings("MAGIC", bChecksum);
  CSaveTestState Written = CSaveTestState::Sample();
  const std::string sBytes = WriteSaveBytes(Written, bBinary);

  CAssertCapture Capture;
  int32_t nRefused = 0;
  for (size_t nLength = 0; nLength < sBytes.size(); ++nLength)
  {
    CAPTURE(nLength);
    CExactBytesFile File(sBytes.substr(0, nLength), bBinary);
    CSaveTestState Read;
    const bool bRead = ReadSaveFile(File.Get(), Read, nullptr);
    nRefused += bRead ? 0 : 1;
    // Whatever was read, the cut save never passes its check.
    CHECK(ReadStoredSaveChecksum(File.Get()) != ComputeSaveChecksum(File.Get(), nullptr, 0));
  }
  // A binary stream cut inside a record is refused; text has no such marks.
  if (bBinary)
    CHECK(nRefused > static_cast<int32_t>(sBytes.size()) / 2);
}

TEST_CASE("A file shorter than the trailer has no stored checksum", "[savegamehelper]")
{
  CScopedSaveSettings Settings("", true);
  const bool bBinary = GENERATE(false, true);
  for (size_t nLength = 0; nLength < 44; ++nLength)
  {
    CAPTURE(bBinary, nLength);
    const std::string sBytes = (bBinary ? std::string("bin") : std::string("txt")) + std::string(nLength, 'c');
    CExactBytesFile File(sBytes, bBinary);
    CAssertCapture Capture;
    CHECK(ExtractSaveChecksum(File.Get(), DetectSaveFileKind(File.Get())).IsEmpty());
  }
}

TEST_CASE("Data after a closing brace at the top level fails the read", "[savegamehelper]")
{
  CScopedSaveSettings Settings("", GENERATE(false, true));
  CExactBytesFile File("txt\nsize=7\n}\nname=\"lost\"\n", false);
  CSaveTestState Read;
  CScopedCapturingLogger Logger;
  CHECK_FALSE(ReadSaveFile(File.Get(), Read, nullptr));
  CHECK(Read._nSize == 7);
  CHECK(Read._sName.IsEmpty());
  CHECK(Logger->Count("has data after a closing brace at the top level") == 1);
}

TEST_CASE("Reading errors of a checksummed save are logged and reported, and the read goes on", "[savegamehelper]")
{
  CScopedSaveSettings Settings("", true);
  CSaveTestState Written = CSaveTestState::Sample();
  std::string sBytes = WriteSaveBytes(Written, false);
  // An unknown key after the members, in front of the trailer.
  sBytes.insert(sBytes.find("checksum="), "nosuchkey=1\n");
  CExactBytesFile File(sBytes, false);
  CSaveTestState Read;
  CAssertCapture Capture;
  CScopedCapturingLogger Logger;
  CHECK(ReadStoredSaveChecksum(File.Get()).GetLength() == 32);
  CHECK(ReadSaveFile(File.Get(), Read, nullptr));
  CHECK(Capture.Count("0 && \"error reading file. check log\"") == 1);
  CHECK(Logger->Count("Error: \"Unexpected token: nosuchkey, near line: ") == 1);
  CHECK(Logger->Count("\" in file: \"memory.tavo\" near line: ") == 1);
  CHECK(Read.SameData(Written));
  CHECK_FALSE(Read._bPostRead);
}

TEST_CASE("A failed write of the file gives false and the exception's text", "[savegamehelper]")
{
  const bool bBinary = GENERATE(false, true);
  const bool bChecksum = GENERATE(false, true);
  CScopedSaveSettings Settings("MAGIC", bChecksum);
  CSaveTestState Written = CSaveTestState::Sample();
  const size_t nFull = WriteSaveBytes(Written, bBinary).size();
  for (int32_t nLimit : {0, 4, 10, static_cast<int32_t>(nFull) - 20, static_cast<int32_t>(nFull) - 1})
  {
    CAPTURE(bBinary, bChecksum, nLimit);
    CBlob Blob;
    CFailingFile File(&Blob, bBinary ? 0 : 1, nLimit);
    CAssertCapture Capture;
    CHECK_FALSE(WriteSaveFile(File, Written, nullptr, 0));
    CHECK(Capture.Count() == 1);
    CHECK(Capture.All().at(0).sText.find("disk full") != std::string::npos);
    CHECK(Blob.GetSize() <= nLimit);
  }
}

TEST_CASE("A save that cannot be reopened in the form of its kind is not read", "[savegamehelper]")
{
  CVfsFixture Vfs;
  const bool bChecksum = GENERATE(false, true);
  CScopedSaveSettings Settings("", bChecksum);
  CSaveTestState Written = CSaveTestState::Sample();
  {
    CArchiveFile File(CString("gone.tavo"), 0, OPEN_WRITE);
    REQUIRE(WriteSaveFile(File, Written, nullptr, 0));
  }
  CArchiveFile File(CString("gone.tavo"), 1, OPEN_READ);
  std::filesystem::remove(Vfs.WritePath("gone.tavo"));

  CAssertCapture Capture;
  CSaveTestState Read;
  CHECK_FALSE(ReadSaveFile(File, Read, nullptr));
  CHECK(Capture.Count("Extract Checksum Failed") == (bChecksum ? 1u : 0u));
}

TEST_CASE("Save settings refuse what saves could not hold", "[savegamehelper]")
{
  CScopedSaveSettings Settings("", false);
  CAssertCapture Capture;
  SetSaveMagic(CString("OK!"));
  SetSaveMagic(CString("ab"));
  CHECK(GetSaveMagic() == CString("OK!"));
  CHECK(Capture.Count() == 1);

  const int32_t nDynamic = CLexer::FindOrAddDynamicToken(CString("save_test_dynamic_key"));
  for (int32_t nToken : {0, 12, nDynamic})
  {
    SetSaveChecksumKeyword(nToken, CString("x"));
    CHECK(GetSaveChecksumToken() == -1);
  }
  SetSaveChecksumKeyword(_checksum_, CString());
  CHECK(GetSaveChecksumToken() == -1);
  CHECK(Capture.Count() == 5);
  SetSaveChecksumKeyword(_checksum_, CString("checksum"));
  CHECK(GetSaveChecksumToken() == _checksum_);
}

TEST_CASE("Save names from a player stay inside the save folder", "[savegamehelper]")
{
  struct SCase
  {
    const char* pszName;
    const char* pszPath; // empty: refused
  };
  const std::vector<SCase> Cases = {
      {"autosave", "save games/autosave.tavo"},
      {"My Empire 1936.tavo", "save games/My Empire 1936.tavo"},
      {"..", ""},
      {".", ""},
      {"", ""},
      {"../escape", ""},
      {"/etc/passwd", ""},
      {"sub/dir", ""},
      {"back\\slash", ""},
      {"C:save", ""},
      {"line\nbreak", ""},
      {"del\x7f", ""},
      // The file layer takes ASCII names only.
      {"Stra\xc3\x9f" "e", ""},
      {"\xe6\x9d\xb1\xe4\xba\xac", ""},
      {"broken\xff", ""},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszName);
    CAssertCapture Capture;
    CHECK(GetSaveGamePath(CString(Case.pszName)) == CString(Case.pszPath));
    CHECK(Capture.Count() == (*Case.pszPath == '\0' ? 1u : 0u));
  }

  CVfsFixture Vfs;
  CSaveTestState Written = CSaveTestState::Sample();
  {
    CArchiveFile File(GetSaveGamePath(CString("first")), 1, OPEN_WRITE);
    REQUIRE(WriteSaveFile(File, Written, nullptr, 0));
  }
  CHECK(Vfs.IsWritten("save games/first.tavo"));
}

TEST_CASE("A save name is accepted only as long as its file can be written", "[savegamehelper]")
{
  const size_t nExtension = std::string(SAVE_GAME_EXTENSION).size();
  const size_t nLongest = SAVE_GAME_FILE_NAME_MAX_LENGTH - nExtension;
  struct SCase
  {
    std::string sName;
    bool bValid;
  };
  const std::vector<SCase> Cases = {
      {std::string(nLongest, 'a'), true},
      {std::string(nLongest + 1, 'a'), false},
      {std::string(nLongest, 'a') + SAVE_GAME_EXTENSION, true},
      {std::string(nLongest + 1, 'a') + SAVE_GAME_EXTENSION, false},
      {std::string(100000, 'a'), false},
  };
  CVfsFixture Vfs;
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.sName.size());
    CHECK(IsValidSaveGameName(CString(Case.sName)) == Case.bValid);
    if (!Case.bValid)
      continue;
    // What is accepted opens and writes.
    CSaveTestState Written = CSaveTestState::Sample();
    {
      CArchiveFile File(GetSaveGamePath(CString(Case.sName)), 1, OPEN_WRITE);
      REQUIRE(WriteSaveFile(File, Written, nullptr, 0));
    }
    CHECK(Vfs.IsWritten("save games/" + std::string(nLongest, 'a') + SAVE_GAME_EXTENSION));
  }
}

TEST_CASE("The continue-game record is replaced whole each time", "[savegamehelper]")
{
  CVfsFixture Vfs;
  SContinueGameRecord Record;
  Record._sTitle = CString("Tavonia 1936.1.1");
  Record._sDate = GetCurrentCtimeText();
  Record._sFilename = CString("first.tavo");
  WriteContinueGameRecord(Record);
  CHECK(Record._bWritten);

  Record._sTitle = CString("Tavonia \"1940\".5.1");
  Record._sFilename = CString("second.tavo");
  Record._bIsRemote = true;
  WriteContinueGameRecord(Record);
  CHECK(Record._bWritten);

  CHECK_FALSE(Vfs.IsWritten("continue_game.temp"));
  const std::string sJson = Vfs.ReadWritten("continue_game.json");
  CHECK(sJson.find("second.tavo") != std::string::npos);
  CHECK(sJson.find("first.tavo") == std::string::npos);
  CHECK(sJson.find("Tavonia \\\"1940\\\".5.1") != std::string::npos);
  CHECK(sJson.find("\"is_remote\":\ttrue") != std::string::npos);
  const size_t nTitle = sJson.find("\"title\"");
  const size_t nDesc = sJson.find("\"desc\"");
  const size_t nDate = sJson.find("\"date\"");
  const size_t nFile = sJson.find("\"filename\"");
  const size_t nRemote = sJson.find("\"is_remote\"");
  CHECK((nTitle < nDesc && nDesc < nDate && nDate < nFile && nFile < nRemote));
  CHECK(Record._sDate.GetLength() == 25);
  CHECK(Record._sDate.EndsWith(CString("\n")));
}

TEST_CASE("The dereference lock is per thread and scoped", "[savegamehelper]")
{
  CRefUtils::SetDereferenceLock(false);
  {
    CScopedDereferenceLock Outer(true);
    CHECK(CRefUtils::IsDereferenceLock());
    {
      CScopedDereferenceLock Inner(false);
      CHECK_FALSE(CRefUtils::IsDereferenceLock());
    }
    CHECK(CRefUtils::IsDereferenceLock());
    bool bOther = true;
    std::thread Other([&] { bOther = CRefUtils::IsDereferenceLock(); });
    Other.join();
    CHECK_FALSE(bOther);
  }
  CHECK_FALSE(CRefUtils::IsDereferenceLock());
}
