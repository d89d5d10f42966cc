#include "qor_core/file.h"

#include "platform/platform_messagebox.h"
#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
const char* const NOT_IMPLEMENTED = "!\"Not implemented\"";

// The least a file type must supply; everything else is the base.
class CBareFile : public CFile
{
public:
  CBareFile(int32_t nText, EFileOpenMode eMode) : CFile(CString("bare.txt"), nText, eMode) {}
  char GetChar() override { return 0; }
  bool ReadAll(CBlob&) override { return false; }
  bool Reopen(bool bText, EFileOpenMode eMode) override { return CFile::Reopen(bText, eMode); }
  bool Read(void* pOut, int32_t nCount) override
  {
    ++nReads;
    std::memset(pOut, 0xAB, static_cast<size_t>(nCount));
    return true;
  }
  bool PrepareRead() override { return true; }
  uint64_t WriteString(const char*) override { return 0; }
  void WriteChar(char) override {}
  void Write(const void*, uint64_t) override {}
  bool IsValid() const override { return true; }
  int64_t GetSize() const override { return 0; }
  int64_t Tell() const override { return 0; }

  char GetLastChar() const { return _cLastChar; }
  void SetLastChar(char c) { _cLastChar = c; }

  int nReads = 0;
};
} // namespace

TEST_CASE("The base operations of CFile", "[file]")
{
  CBareFile File(1, OPEN_READ);
  CHECK(File.GetFileName() == CString("bare.txt"));
  CHECK(File.GetLine() == 1);
  CHECK_FALSE(File.IsBinary());
  CHECK_FALSE(File.IsWriteMode());
  CHECK_FALSE(File.Seek(0));
  CHECK_FALSE(File.Rewind());
  CHECK_FALSE(File.Flush());
  CHECK(File.QueryExtra() == 0);

  CAssertCapture Capture;
  File.SeekToEnd();
  CHECK(File.CalcChecksum(-1) == 0);
  CHECK(Capture.Count(NOT_IMPLEMENTED) == 2);
}

TEST_CASE("The base Reopen resets the character state and stores form and mode", "[file]")
{
  const struct
  {
    bool bText;
    EFileOpenMode eMode;
    bool bBinary;
    bool bWrite;
  } aCases[] = {{true, OPEN_READ, false, false},
                {false, OPEN_WRITE, true, true},
                {true, OPEN_WRITE_APPEND, false, true}};
  for (const auto& Case : aCases)
  {
    CBareFile File(0, OPEN_READ);
    File.SetLastChar('\n');
    {
      CAssertCapture Capture;
      File.UngetChar(); // binary: reported, carried out
      File.UngetChar();
      CHECK(Capture.Count("!IsBinary()") == 2);
    }
    CHECK(File.GetLine() == -1);
    CHECK(File.Reopen(Case.bText, Case.eMode));
    CHECK(File.GetLine() == 1);
    CHECK(File.GetLastChar() == 0);
    CHECK(File.IsBinary() == Case.bBinary);
    CHECK(File.IsWriteMode() == Case.bWrite);
  }
}

TEST_CASE("ReadValue refuses sizes that would write past the value", "[file]")
{
  CBareFile File(0, OPEN_READ);
  uint16_t nValue = 7;
  CHECK(File.ReadValue(nValue, 2));
  CHECK(nValue == 0xABAB);

  CAssertCapture Capture;
  nValue = 7;
  CHECK_FALSE(File.ReadValue(nValue, 3));
  CHECK_FALSE(File.ReadValue(nValue, -1));
  CHECK(Capture.Count("nSize >= 0 && nSize <= static_cast<int32_t>(sizeof(T))") == 2);
  CHECK(nValue == 7);
  CHECK(File.nReads == 1);

  CBareFile Writer(0, OPEN_WRITE);
  CHECK(Writer.ReadValue(nValue, 1));
  CHECK(Capture.Count("!IsWriteMode()") == 1);

  // A short read through a memory file is a failure, and the value is kept.
  CBlob Blob;
  Blob.Append("\x01", 1);
  CMemoryFile Memory(&Blob, 0, OPEN_READ, false);
  int32_t nInt = 42;
  CHECK_FALSE(Memory.ReadValue(nInt, 4));
  CHECK(nInt == 42);
  CHECK_FALSE(Memory.IsValid());
}

TEST_CASE("Exceptions carry line, file and description into their message", "[file]")
{
  const CFileException Thrown(583, CString("F"), CString("D"));
  CHECK(Thrown.GetMessage() == CString("Exception in: F, line: 583. Description: D"));

  try
  {
    throw CFileException(-2, CString("src/archive.cpp"), CString("Failed writing file"));
  }
  catch (const CException& Caught)
  {
    CHECK(dynamic_cast<const CFileException*>(&Caught) != nullptr);
    CHECK(Caught.GetMessage() == CString("Exception in: src/archive.cpp, line: -2. Description: Failed writing file"));
  }

  // Copies own their strings.
  CException Copy = Thrown;
  Copy = CChoiceException(CString("several selected"));
  CHECK(Copy.GetMessage() == CString("Exception in: , line: 0. Description: several selected"));
  CHECK(Thrown.GetDescription() == CString("D"));

  bool bChoiceCaught = false;
  try
  {
    throw CChoiceException(CString("x"));
  }
  catch (const CFileException&)
  {
  }
  catch (const CChoiceException&)
  {
    bChoiceCaught = true;
  }
  CHECK(bChoiceCaught);
}

TEST_CASE("GetFileNameFromPath and RemoveExtension", "[file]")
{
  const struct
  {
    const char* pszPath;
    const char* pszFileName;
  } aPaths[] = {{"dir\\sub/file.txt", "file.txt"}, {"file.txt", "file.txt"}, {"dir/", ""},
                {"/", ""},                         {"", ""},                 {"a\\b\\c", "c"}};
  for (const auto& Case : aPaths)
  {
    CAPTURE(Case.pszPath);
    const char* pszResult = GetFileNameFromPath(Case.pszPath);
    CHECK(std::string(pszResult) == Case.pszFileName);
    CHECK(pszResult >= Case.pszPath);
    CHECK(pszResult <= Case.pszPath + std::strlen(Case.pszPath));
  }
  CHECK(GetFileNameFromPath(nullptr) == nullptr);

  const struct
  {
    const char* pszName;
    const char* pszStripped;
  } aNames[] = {{"map.data.txt", "map.data"}, {"noext", "noext"},  {"dir.d/file", "dir"},
                {".hidden", ""},              {"trailing.", "trailing"}, {"", ""}};
  for (const auto& Case : aNames)
  {
    CAPTURE(Case.pszName);
    CHECK(RemoveExtension(CString(Case.pszName)) == CString(Case.pszStripped));
  }
}

namespace
{
std::string s_sShownText;
std::string s_sShownCaption;
bool s_bShownError = false;
int s_nShown = 0;

void RecordMessageBox(const char* pszText, const char* pszCaption, bool bError)
{
  s_sShownText = pszText;
  s_sShownCaption = pszCaption;
  s_bShownError = bError;
  ++s_nShown;
}
} // namespace

TEST_CASE("ShowMessageBox shows once and answers at once", "[file]")
{
  const PlatformMessageBoxSink pPrevious = PlatformSetMessageBoxSink(&RecordMessageBox);
  s_nShown = 0;
  CHECK(ShowMessageBox("No graphics adapter", "Fatal", true) == PLATFORM_MESSAGEBOX_OK);
  CHECK(s_nShown == 1);
  CHECK(s_sShownText == "No graphics adapter");
  CHECK(s_sShownCaption == "Fatal");
  CHECK(s_bShownError);
  CHECK(ShowMessageBox(nullptr, nullptr, false) == PLATFORM_MESSAGEBOX_OK);
  CHECK(s_sShownText.empty());
  CHECK_FALSE(s_bShownError);
  PlatformSetMessageBoxSink(pPrevious);
}
