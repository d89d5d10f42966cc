#include "qor_core/virtualfilesystem.h"

#include "qor_core/blob.h"
#include "qor_core/checksumfile.h"
#include "qor_core/physfs/physfs.h"
#include "qor_core/vfs_fixture.h"
#include "qor_core/virtualfilesystem_physfs.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <random>
#include <string>

namespace
{
const std::string NOT_FOUND = PHYSFS_getErrorByCode(PHYSFS_ERR_NOT_FOUND);
} // namespace

TEST_CASE("CArchiveFile writes line feeds of text as CR LF and binary as it is", "[archivefile]")
{
  CVfsFixture Vfs;
  struct SCase
  {
    const char* pszText;
    int32_t nTextMode;
    std::string Stored;
  };
  const SCase aCases[] = {
      {"a\nb", 1, "a\r\nb"},
      {"a\nb", 0, "a\nb"},
      {"\n\n", 1, "\r\n\r\n"},
      {"x\r\ny", 1, "x\r\r\ny"},
      {"", 1, ""},
  };
  for (const SCase& Case : aCases)
  {
    {
      CArchiveFile File(CString("out/text.txt"), Case.nTextMode, OPEN_WRITE);
      CHECK(File.WriteString(Case.pszText) == Case.Stored.size());
    }
    CHECK(Vfs.ReadWritten("out/text.txt") == Case.Stored);
  }
}

TEST_CASE("CArchiveFile WriteChar and Write store bytes unconverted, append adds", "[archivefile]")
{
  CVfsFixture Vfs;
  {
    CArchiveFile File(CString("bytes.txt"), 1, OPEN_WRITE);
    File.WriteChar('\n');
    File.Write("1\n2", 3);
    CHECK(File.Tell() == 4);
    CHECK(File.Flush());
    CHECK(File.GetSize() == 4);
  }
  {
    CArchiveFile File(CString("bytes.txt"), 1, OPEN_WRITE_APPEND);
    File.WriteString("\n");
  }
  CHECK(Vfs.ReadWritten("bytes.txt") == "\n1\n2\r\n");
}

TEST_CASE("CArchiveFile reads characters and counts lines", "[archivefile]")
{
  CVfsFixture Vfs;

  SECTION("the counter grows when the character after a line feed is read")
  {
    Vfs.MakeDataFile("lines.txt", "a\nb");
    CArchiveFile File(CString("lines.txt"), 1, OPEN_READ);
    CHECK(File.GetChar() == 'a');
    CHECK(File.GetLine() == 1);
    CHECK(File.GetChar() == '\n');
    CHECK(File.GetLine() == 1);
    File.UngetChar();
    CHECK(File.GetChar() == '\n');
    CHECK(File.GetLine() == 1);
    CHECK(File.GetChar() == 'b');
    CHECK(File.GetLine() == 2);
    CHECK(File.IsGood());
    CHECK(File.GetChar() == static_cast<char>(0xFF));
    CHECK_FALSE(File.IsGood());
  }
  SECTION("an empty file ends at once; Rewind makes it good again with the counter at 0")
  {
    Vfs.MakeDataFile("empty.txt", "");
    CArchiveFile File(CString("empty.txt"), 1, OPEN_READ);
    CHECK(File.GetChar() == static_cast<char>(0xFF));
    CHECK_FALSE(File.IsGood());
    CHECK(File.Rewind());
    CHECK(File.IsGood());
    CHECK(File.GetLine() == 0);
  }
  SECTION("text is read as stored: no line-end conversion")
  {
    Vfs.MakeDataFile("crlf.txt", "x\r\ny");
    CArchiveFile File(CString("crlf.txt"), 1, OPEN_READ);
    CHECK(File.GetChar() == 'x');
    CHECK(File.GetChar() == '\r');
    CHECK(File.GetChar() == '\n');
  }
  SECTION("character reads on a binary file are reported and still read")
  {
    Vfs.MakeDataFile("bin.dat", "z");
    CArchiveFile File(CString("bin.dat"), 0, OPEN_READ);
    CAssertCapture Capture;
    CHECK(File.GetChar() == 'z');
    CHECK(Capture.Count("!IsBinary()") == 1);
  }
}

TEST_CASE("CArchiveFile block reads", "[archivefile]")
{
  CVfsFixture Vfs;
  Vfs.MakeDataFile("data.bin", std::string("\x00\x01\x02\x03\x04", 5));
  CArchiveFile File(CString("data.bin"), 0, OPEN_READ);

  uint8_t aBytes[4] = {};
  CHECK(File.Read(aBytes, 2));
  CHECK(aBytes[1] == 1);
  CHECK_FALSE(File.Read(aBytes, 4)); // three are left
  CHECK(File.Seek(1));
  CHECK(File.Tell() == 1);
  CHECK(File.Read(aBytes, 4));
  CHECK(aBytes[3] == 4);

  {
    CAssertCapture Capture;
    CHECK_FALSE(File.Read(aBytes, -1));
    CHECK(Capture.Count("nCount >= 0") == 1);
  }

  CHECK(File.Rewind());
  CBlob Blob;
  CHECK(File.ReadAll(Blob));
  CHECK(BytesOf(Blob) == std::string("\x00\x01\x02\x03\x04", 5));

  // From the middle the file holds fewer bytes than its size: reported, and
  // the blob holds only what came.
  CHECK(File.Seek(3));
  CAssertCapture Capture;
  CHECK_FALSE(File.ReadAll(Blob));
  CHECK(Capture.Count("( size_t ) nRes == Size") == 1);
  CHECK(BytesOf(Blob) == std::string("\x03\x04", 2));
}

TEST_CASE("CArchiveFile open failures throw and report", "[archivefile]")
{
  CVfsFixture Vfs;
  CScopedCapturingLogger Logger;

  SECTION("a missing file")
  {
    CAssertCapture Capture;
    try
    {
      CArchiveFile File(CString("common/missing.txt"), 1, OPEN_READ);
      FAIL("no exception");
    }
    catch (const CFileException& Exception)
    {
      CHECK(Exception.GetDescription().GetStdString() ==
            "Could not open file: common/missing.txt. Reason: " + NOT_FOUND);
    }
    CHECK(Capture.Count(NOT_FOUND) == 1);
    CHECK(Capture.All()[0].bImportant);
    CHECK(Logger->Count("Could not open file: common/missing.txt, error: " + NOT_FOUND) == 1);
  }
  SECTION("a missing log file is not logged")
  {
    CAssertCapture Capture;
    CHECK_THROWS_AS(CArchiveFile(CString("logs/missing.log"), 1, OPEN_READ), CFileException);
    CHECK(Capture.Count(NOT_FOUND) == 1);
    CHECK(Logger->Lines().empty());
  }
  SECTION("names that are not 7-bit or hold a back slash are reported, then refused by the layer")
  {
    CAssertCapture Capture;
    CHECK_NOTHROW(CArchiveFile(CString("caf\xc3\xa9.txt"), 1, OPEN_WRITE));
    CHECK(Capture.Count("!GetFileName().ContainsSpecialCharacters()") == 1);
    CHECK_THROWS_AS(CArchiveFile(CString("dir\\file.txt"), 1, OPEN_WRITE), CFileException);
    CHECK(Capture.Count("Back slash in file name 'dir\\file.txt' is not allowed, use forward slash") == 1);
    CHECK_FALSE(std::filesystem::exists(Vfs.WritePath("dir\\file.txt")));
  }
  SECTION("the same missing name makes an invalid CVirtualFile, without throwing")
  {
    CAssertCapture Capture;
    CVirtualFile File(CString("common/missing.txt"), OPEN_READ, VFS_FILE_BUFFER_SIZE, true);
    CHECK_FALSE(File.IsValid());
    CHECK(Capture.Count(NOT_FOUND) == 1);
    CHECK(Logger->Count("Could not open file: common/missing.txt, error: ") == 1);

    CVirtualFile Quiet(CString("common/missing.txt"), OPEN_READ, VFS_FILE_BUFFER_SIZE, false);
    CHECK_FALSE(Quiet.IsValid());
    CHECK(Capture.Count() == 1);
  }
}

TEST_CASE("CArchiveFile write failures throw", "[archivefile]")
{
  CVfsFixture Vfs;
  Vfs.MakeDataFile("readonly.txt", "r");
  CArchiveFile File(CString("readonly.txt"), 1, OPEN_READ);
  CAssertCapture Capture;
  try
  {
    File.WriteString("x");
    FAIL("no exception");
  }
  catch (const CFileException& Exception)
  {
    CHECK(Exception.GetDescription() == CString("Failed writing file"));
  }
  CHECK_THROWS_AS(File.WriteChar('x'), CFileException);
  CHECK_THROWS_AS(File.Write("x", 1), CFileException);
  CHECK(Capture.Count("IsWriteMode()") == 3);
}

TEST_CASE("CArchiveFile reopens in another mode", "[archivefile]")
{
  CVfsFixture Vfs;
  CArchiveFile File(CString("reopen.txt"), 1, OPEN_WRITE);
  File.WriteString("one\n");
  REQUIRE(File.Reopen(false, OPEN_READ));
  CHECK(File.IsBinary());
  CHECK_FALSE(File.IsWriteMode());
  CBlob Blob;
  CHECK(File.ReadAll(Blob));
  CHECK(BytesOf(Blob) == "one\r\n");

  // The file went away: the reopen is reported and leaves no file.
  REQUIRE(VFSDelete("reopen.txt"));
  CAssertCapture Capture;
  CHECK_FALSE(File.Reopen(true, OPEN_READ));
  CHECK(Capture.Count(NOT_FOUND) == 1);
  CHECK(File.GetSize() == 0);
  CHECK(File.Tell() == 0);
  CHECK_FALSE(File.Flush());
  CHECK_FALSE(File.Rewind());
  CHECK_FALSE(File.Reopen(true, OPEN_READ));
  CHECK(Capture.Count("No file to reopen") == 1);
}

TEST_CASE("CArchiveFile text longer than the limit is reported and written whole", "[archivefile]")
{
  CVfsFixture Vfs;
  std::string sText(1024 * 128, 'x');
  sText[100] = '\n';
  CAssertCapture Capture;
  {
    CArchiveFile File(CString("long.txt"), 1, OPEN_WRITE);
    CHECK(File.WriteString(sText.c_str()) == sText.size() + 1);
  }
  CHECK(Capture.Count("nSize < 1024 * 128") == 1);
  sText.insert(100, 1, '\r');
  CHECK(Vfs.ReadWritten("long.txt") == sText);
}

TEST_CASE("CArchiveFile checksum", "[archivefile]")
{
  CVfsFixture Vfs;

  SECTION("known values")
  {
    struct SCase
    {
      std::string Bytes;
      int32_t nMaxSize;
      uint32_t nExpected;
    };
    const SCase aCases[] = {
        {std::string("\x01", 1), -1, 65537},
        {"", -1, 0},
        {"ab", -1, (195u << 16) | (97u + 195u)},
        {"ab", 1, (97u << 16) | 97u},
    };
    for (const SCase& Case : aCases)
    {
      Vfs.MakeDataFile("sum.bin", Case.Bytes);
      CArchiveFile File(CString("sum.bin"), 0, OPEN_READ);
      CHECK(File.CalcChecksum(Case.nMaxSize) == Case.nExpected);
    }
  }
  SECTION("over several scratch buffers it matches the checksum taken while writing")
  {
    std::mt19937 Random(7);
    std::string Bytes(600 * 1024 + 13, '\0');
    for (char& c : Bytes)
      c = static_cast<char>(Random());
    CChecksumFile Expected(0);
    Expected.Write(Bytes.data(), Bytes.size());

    {
      CArchiveFile Out(CString("big.bin"), 0, OPEN_WRITE);
      Out.Write(Bytes.data(), Bytes.size());
    }
    CArchiveFile File(CString("big.bin"), 0, OPEN_READ);
    File.Seek(5);
    CHECK(File.CalcChecksum(-1) == Expected.CalcChecksum(-1));
    CHECK(File.Tell() == static_cast<int64_t>(Bytes.size()));
  }
}

TEST_CASE("CVirtualFile reads and writes whole files", "[virtualfile]")
{
  CVfsFixture Vfs;
  {
    CVirtualFile File(CString("vf/out.txt"), OPEN_WRITE, VFS_FILE_BUFFER_SIZE, true);
    REQUIRE(File.IsValid());
    CHECK(CString(File.GetName()) == CString("vf/out.txt"));
    CHECK(File.WriteString(CString("line\n")));
    CHECK(File.WriteString(CString()));
    CHECK(File.Write("12", 2) == 2);
    CHECK(File.Flush());
    CHECK(File.Tell() == 7);
  }
  CHECK(Vfs.ReadWritten("vf/out.txt") == "line\n12");

  CVirtualFile File(CString("vf/out.txt"), OPEN_READ, VFS_FILE_BUFFER_SIZE, true);
  REQUIRE(File.IsValid());
  CHECK(File.GetSize() == 7);
  CBlob Blob;
  CHECK(File.ReadAll(Blob));
  CHECK(BytesOf(Blob) == "line\n12");
  CHECK(File.Seek(static_cast<uint64_t>(-2), VFS_SEEK_END));
  char aTwo[2];
  CHECK(File.Read(aTwo, 2) == 2);
  CHECK(std::string(aTwo, 2) == "12");

  {
    CAssertCapture Capture;
    CHECK(File.Write("x", 1) == 0);
    CHECK(Capture.Count("_Mode == OPEN_WRITE || _Mode == OPEN_WRITE_APPEND") == 1);
  }

  REQUIRE(File.Reopen(OPEN_WRITE_APPEND));
  CHECK(File.Write("3", 1) == 1);
  File.Close();
  CHECK_FALSE(File.IsValid());
  CHECK(Vfs.ReadWritten("vf/out.txt") == "line\n123");
}

TEST_CASE("CVirtualFile that is not open reports every operation and does nothing", "[virtualfile]")
{
  CVfsFixture Vfs;
  CVirtualFile File(CString("absent.bin"), OPEN_READ, VFS_FILE_BUFFER_SIZE, false);
  REQUIRE_FALSE(File.IsValid());

  CAssertCapture Capture;
  char aBuffer[4];
  CBlob Blob;
  CHECK(File.Read(aBuffer, 4) == 0);
  CHECK_FALSE(File.ReadAll(Blob));
  CHECK(File.Write(aBuffer, 4) == 0);
  CHECK_FALSE(File.WriteString(CString("x")));
  CHECK_FALSE(File.Seek(0, VFS_SEEK_SET));
  CHECK(File.Tell() == -1);
  CHECK(File.GetSize() == 0);
  CHECK_FALSE(File.Flush());
  CHECK(Capture.Count("IsValid()") == 9);
  for (const SCapturedAssertion& Assertion : Capture.All())
    if (Assertion.sText == "IsValid()")
      CHECK(Assertion.bImportant);

  // A reopen that fails again is reported with the layer's text.
  Capture.Clear();
  CHECK_FALSE(File.Reopen(OPEN_READ));
  CHECK(Capture.Count(NOT_FOUND) == 1);
  Vfs.MakeDataFile("absent.bin", "now");
  CHECK(File.Reopen(OPEN_READ));
  CHECK(File.GetSize() == 3);
}
