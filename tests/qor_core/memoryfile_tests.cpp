#include "qor_core/memoryfile.h"

#include "qor_core/blob.h"
#include "qor_core/checksumfile.h"

#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const OUT_OF_SPACE = "Out of space, will not write the data.";

// A text file for reading over a copy of the given bytes.
struct STextReader
{
  explicit STextReader(const std::string& sText)
      : Bytes(sText.begin(), sText.end()), File(Bytes.data(), static_cast<int32_t>(Bytes.size()), 1, OPEN_READ, false)
  {
  }
  std::vector<char> Bytes;
  CMemoryFile File;
};
} // namespace

TEST_CASE("GetChar counts lines, and UngetChar gives the last character once more", "[memoryfile]")
{
  STextReader Reader("a\nb");
  CMemoryFile& File = Reader.File;
  CHECK(File.GetLine() == 1);

  struct SStep
  {
    char cExpected;
    int32_t nLine;
  };
  // The line is that of the character just returned: the counter goes up on
  // the call after a line feed.
  const SStep aSteps[] = {{'a', 1}, {'\n', 1}};
  for (const SStep& Step : aSteps)
  {
    CHECK(File.GetChar() == Step.cExpected);
    CHECK(File.GetLine() == Step.nLine);
  }

  // Pushing the newline back uncounts it; the next GetChar counts it again.
  File.UngetChar();
  CHECK(File.GetLine() == 0);
  CHECK(File.GetChar() == '\n');
  CHECK(File.GetLine() == 1);
  CHECK(File.Tell() == 2);

  CHECK(File.GetChar() == 'b');
  CHECK(File.GetLine() == 2);
  CHECK(File.IsValid());

  // The end: -1 (0xFF), and the position still moves past the content.
  CHECK(File.GetChar() == static_cast<char>(-1));
  CHECK(File.Tell() == 4);
  CHECK_FALSE(File.IsValid());
  CHECK(File.GetChar() == static_cast<char>(-1));
  CHECK(File.GetLine() == 2);

  // Rewind keeps the line counter and the last character.
  CHECK(File.Rewind());
  CHECK(File.IsValid());
  CHECK(File.Tell() == 0);
  CHECK(File.GetLine() == 2);
  CHECK(File.GetChar() == 'a');
}

TEST_CASE("UngetChar of an ordinary character leaves the line alone", "[memoryfile]")
{
  STextReader Reader("x\n\ny");
  CMemoryFile& File = Reader.File;
  CHECK(File.GetChar() == 'x');
  File.UngetChar();
  CHECK(File.GetLine() == 1);
  CHECK(File.GetChar() == 'x');
  CHECK(File.GetChar() == '\n');
  CHECK(File.GetChar() == '\n');
  CHECK(File.GetLine() == 2);
  CHECK(File.GetChar() == 'y');
  CHECK(File.GetLine() == 3);

  // Reopening restarts counting and clears the pushed-back character.
  File.UngetChar();
  CHECK(File.Reopen(true, OPEN_READ));
  CHECK(File.GetLine() == 1);
  CHECK(File.GetChar() == 'x');
}

TEST_CASE("Character calls on a binary or write-mode file report and carry on", "[memoryfile]")
{
  std::vector<char> Bytes = {'q', 'r'};
  CMemoryFile Binary(Bytes.data(), 2, 0, OPEN_READ, false);
  {
    CAssertCapture Capture;
    CHECK(Binary.GetChar() == 'q');
    Binary.UngetChar();
    CHECK(Binary.GetChar() == 'q');
    CHECK(Capture.Count("!IsBinary()") == 3);
    CHECK(Capture.Count() == 3);
  }

  CBlob Blob = MakeBlob("zz");
  CMemoryFile Writer(&Blob, 1, OPEN_WRITE, false);
  CAssertCapture Capture;
  CHECK(Writer.GetChar() == 'z');
  Writer.UngetChar();
  CBlob Out;
  CHECK(Writer.ReadAll(Out));
  CHECK(Capture.Count("!IsWriteMode()") == 3);
  CHECK(BytesOf(Out) == "zz");
}

TEST_CASE("A buffer file refuses a write that does not fit, whole", "[memoryfile]")
{
  char aBuffer[4] = {'.', '.', '.', '.'};
  CMemoryFile File(aBuffer, 4, 0, OPEN_WRITE, false);
  CHECK(File.GetSize() == 0);

  File.Write("abc", 3);
  CHECK(File.GetSize() == 3);
  {
    CAssertCapture Capture;
    File.Write("de", 2);
    CHECK(Capture.Count(OUT_OF_SPACE) == 1);
  }
  CHECK(File.GetSize() == 3);
  CHECK(File.Tell() == 3);
  CHECK(File.HasFailed());
  CHECK_FALSE(File.IsValid());
  CHECK(std::string(aBuffer, 4) == "abc.");

  // A later write that fits goes in; the file stays failed until Rewind.
  File.WriteChar('d');
  CHECK(std::string(aBuffer, 4) == "abcd");
  CHECK_FALSE(File.IsValid());
  {
    CAssertCapture Capture;
    File.WriteChar('e');
    CHECK(File.WriteString("e") == 0);
    CHECK(Capture.Count(OUT_OF_SPACE) == 2);
  }
  CHECK(File.GetSize() == 4);
  CHECK(File.Rewind());
  CHECK(File.IsValid());
  CHECK(File.GetSize() == 4);
}

TEST_CASE("A blob file writes over the content and appends the rest", "[memoryfile]")
{
  CBlob Blob = MakeBlob("XYZ");
  {
    CMemoryFile File(&Blob, 0, OPEN_WRITE, false);
    CHECK(File.GetSize() == 3); // the constructor does not clear the blob
    File.Write("ab", 2);
    CHECK(BytesOf(Blob) == "abZ");
    CHECK(File.Tell() == 2);
    File.Write("cde", 3);
    CHECK(BytesOf(Blob) == "abcde");
    CHECK(File.Tell() == 5);
  }
  Blob = MakeBlob("XYZ");
  CMemoryFile File(&Blob, 0, OPEN_WRITE, false);
  File.SeekToEnd();
  File.Write("ab", 2);
  CHECK(BytesOf(Blob) == "XYZab");

  CHECK(File.Seek(1));
  File.WriteChar('-');
  CHECK(File.WriteString("+*!") == 3);
  CHECK(BytesOf(Blob) == "X-+*!");
  File.WriteChar('?');
  CHECK(BytesOf(Blob) == "X-+*!?");
  CHECK(File.IsValid());
}

TEST_CASE("What is written reads back after reopening for reading", "[memoryfile]")
{
  SECTION("blob mode, binary")
  {
    CBlob Blob;
    CMemoryFile File(&Blob, 0, OPEN_WRITE, false);
    const int32_t nValue = -123456;
    const uint16_t nToken = 0xBEEF;
    File.Write(&nValue, sizeof(nValue));
    File.Write(&nToken, sizeof(nToken));
    File.WriteChar(1);
    CHECK(File.Reopen(false, OPEN_READ));
    int32_t nReadValue = 0;
    uint16_t nReadToken = 0;
    bool bFlag = false;
    CHECK(File.ReadValue(nReadValue, 4));
    CHECK(File.ReadValue(nReadToken, 2));
    CHECK(File.ReadValue(bFlag, 1));
    CHECK(nReadValue == nValue);
    CHECK(nReadToken == nToken);
    CHECK(bFlag);
    CHECK(File.Tell() == File.GetSize());
    CHECK(File.IsValid());
  }
  SECTION("buffer mode, text")
  {
    char aBuffer[16] = {};
    CMemoryFile File(aBuffer, 16, 1, OPEN_WRITE, false);
    CHECK(File.WriteString("line\r\n") == 6);
    File.WriteChar('2');
    CHECK(File.Reopen(true, OPEN_READ));
    CHECK(File.GetSize() == 7);
    std::string sRead;
    for (char c = File.GetChar(); File.IsValid(); c = File.GetChar())
      sRead += c;
    CHECK(sRead == "line\r\n2");
    CHECK(File.GetLine() == 2);
  }
}

TEST_CASE("Reopen empties, appends and reports an unknown mode", "[memoryfile]")
{
  CBlob Blob = MakeBlob("abc");
  CMemoryFile File(&Blob, 0, OPEN_READ, false);

  CHECK(File.Reopen(false, OPEN_WRITE_APPEND));
  CHECK(File.Tell() == 3);
  File.Write("d", 1);
  CHECK(BytesOf(Blob) == "abcd");
  const int32_t nCapacity = Blob.GetCapacity();

  CHECK(File.Reopen(false, OPEN_WRITE));
  CHECK(File.GetSize() == 0);
  CHECK(Blob.GetCapacity() == nCapacity);
  CHECK(File.IsWriteMode());

  CAssertCapture Capture;
  File.Write("xy", 2);
  CHECK(File.Reopen(true, static_cast<EFileOpenMode>(7)));
  CHECK(Capture.Count("Not Implemented!") == 1);
  CHECK(File.Tell() == 2);

  CMemoryFile Nothing(static_cast<void*>(nullptr), 0, 0, OPEN_READ, false);
  CHECK(Nothing.Reopen(false, OPEN_READ));
  CHECK(Capture.Count("No file to reopen") == 1);
}

TEST_CASE("Seek accepts exactly the positions 0 to the size", "[memoryfile]")
{
  CBlob Blob = MakeBlob("abcd");
  CMemoryFile File(&Blob, 0, OPEN_READ, false);
  CHECK(File.Seek(2));
  const struct
  {
    int32_t nTarget;
    bool bAccepted;
  } aCases[] = {{-1, false}, {0, true}, {4, true}, {5, false}, {INT32_MIN, false}, {INT32_MAX, false}};
  for (const auto& Case : aCases)
  {
    CHECK(File.Seek(2));
    CAPTURE(Case.nTarget);
    CHECK(File.Seek(Case.nTarget) == Case.bAccepted);
    CHECK(File.Tell() == (Case.bAccepted ? Case.nTarget : 2));
  }
}

TEST_CASE("Read refuses malformed counts and short reads without touching memory", "[memoryfile]")
{
  CBlob Blob = MakeBlob("0123456789");
  const struct
  {
    const char* pszName;
    int32_t nSeek;
    int32_t nGetChars; // characters read past the content before the read
    int32_t nCount;
  } aCases[] = {
      {"beyond the end", 8, 0, 3},
      {"the whole file plus one", 0, 0, 11},
      {"negative", 4, 0, -1},
      {"most negative", 4, 0, INT32_MIN},
      {"position plus count overflows", 5, 0, INT32_MAX},
      {"from a position pushed past the end", 10, 2, 0},
  };
  for (const auto& Case : aCases)
  {
    CAPTURE(Case.pszName);
    CMemoryFile File(&Blob, 1, OPEN_READ, false);
    REQUIRE(File.Seek(Case.nSeek));
    for (int32_t i = 0; i < Case.nGetChars; ++i)
      File.GetChar();
    const int64_t nPosition = File.Tell();
    char aOut[16];
    std::memset(aOut, '#', sizeof(aOut));

    CAssertCapture Capture;
    CHECK_FALSE(File.Read(aOut, Case.nCount));
    CHECK(Capture.Count() == (Case.nCount < 0 ? 1u : 0u));
    CHECK(File.Tell() == nPosition);
    CHECK(File.HasFailed());
    CHECK_FALSE(File.IsValid());
    CHECK(std::string(aOut, sizeof(aOut)) == std::string(sizeof(aOut), '#'));
  }

  // A read that fits right up to the end succeeds, and after it a zero-byte
  // read still does.
  CMemoryFile File(&Blob, 1, OPEN_READ, false);
  char aOut[10];
  CHECK(File.Read(aOut, 10));
  CHECK(std::string(aOut, 10) == "0123456789");
  CHECK(File.Read(aOut, 0));
  CHECK(File.IsValid());
}

TEST_CASE("Write refuses counts the 32-bit position cannot hold instead of cutting them", "[memoryfile]")
{
  // The data pointer is never read for a refused write, so a short source is
  // enough to show the refusal.
  const char aSource[4] = {'a', 'b', 'c', 'd'};
  const uint64_t aCounts[] = {(uint64_t{1} << 32) + 3, uint64_t{1} << 31, UINT64_MAX};
  for (const uint64_t nCount : aCounts)
  {
    CAPTURE(nCount);
    CBlob Blob = MakeBlob("XY");
    CMemoryFile BlobFile(&Blob, 0, OPEN_WRITE, false);
    char aBuffer[8] = {};
    CMemoryFile BufferFile(aBuffer, 8, 0, OPEN_WRITE, false);

    CAssertCapture Capture;
    BlobFile.Write(aSource, nCount);
    BufferFile.Write(aSource, nCount);
    CHECK(Capture.Count(OUT_OF_SPACE) == 2);
    CHECK(BytesOf(Blob) == "XY");
    CHECK(BlobFile.Tell() == 0);
    CHECK(BufferFile.GetSize() == 0);
    CHECK_FALSE(BlobFile.IsValid());
    CHECK_FALSE(BufferFile.IsValid());
  }

  CAssertCapture Capture;
  CBlob Blob;
  CMemoryFile File(&Blob, 0, OPEN_WRITE, false);
  File.Write(nullptr, 5);
  CHECK(Capture.Count("pData != nullptr || nCount == 0") == 1);
  CHECK(Blob.GetSize() == 0);
}

TEST_CASE("A write after reads past the end lands at the end of the content", "[memoryfile]")
{
  SECTION("blob mode")
  {
    CBlob Blob = MakeBlob("ab");
    CMemoryFile File(&Blob, 1, OPEN_READ, false);
    for (int i = 0; i < 5; ++i)
      File.GetChar();
    CHECK(File.Tell() == 5);
    File.Write("cd", 2);
    CHECK(BytesOf(Blob) == "abcd");
    CHECK(File.Tell() == 4);
  }
  SECTION("buffer mode")
  {
    char aBuffer[4] = {'a', 'b', '.', '.'};
    CMemoryFile File(aBuffer, 4, 1, OPEN_WRITE, false);
    File.Write("ab", 2);
    CHECK(File.Reopen(true, OPEN_READ));
    for (int i = 0; i < 5; ++i)
      File.GetChar();
    File.WriteChar('c');
    CHECK(std::string(aBuffer, 4) == "abc.");
    CHECK(File.GetSize() == 3);
  }
}

TEST_CASE("ReadAll gives the whole content whatever the position", "[memoryfile]")
{
  CBlob Blob = MakeBlob("hello");
  CMemoryFile File(&Blob, 0, OPEN_READ, false);
  CHECK(File.Seek(3));
  CBlob Out = MakeBlob("old bytes");
  CHECK(File.ReadAll(Out));
  CHECK(BytesOf(Out) == "hello");
  CHECK(File.Tell() == 8);
  CHECK_FALSE(File.IsValid());

  // Into the file's own blob: the content stays.
  CHECK(File.Rewind());
  CHECK(File.ReadAll(Blob));
  CHECK(BytesOf(Blob) == "hello");
  CHECK(File.Tell() == 5);
}

TEST_CASE("CalcChecksum rewinds, sums the first bytes and stops after them", "[memoryfile]")
{
  CBlob Blob = MakeBlob("abc");
  CMemoryFile File(&Blob, 0, OPEN_READ, false);
  CHECK(File.Seek(1));
  char aOut[8];
  CHECK_FALSE(File.Read(aOut, 7)); // fails the file; CalcChecksum clears that
  CHECK(File.CalcChecksum(-1) == ((294u << 16) | 586u));
  CHECK(File.Tell() == 3);
  CHECK(File.IsValid());

  CHECK(File.CalcChecksum(1) == ((97u << 16) | 97u));
  CHECK(File.Tell() == 1);
  CHECK(File.CalcChecksum(0) == 0);

  CAssertCapture Capture;
  CHECK(File.CalcChecksum(4) == ((294u << 16) | 586u));
  CHECK(Capture.Count("GetSize() >= nMaxSize && \"Provided size is bigger than the size of file.\"") == 1);
  CHECK(File.Tell() == 3);
  CHECK(File.CalcChecksum(-5) == 0);
  CHECK(Capture.Count("nMaxSize >= 0") == 1);
  CHECK(File.Tell() == 0);
}

TEST_CASE("Constructors report what they cannot use and give an empty file", "[memoryfile]")
{
  CAssertCapture Capture;
  CMemoryFile NoBlob(static_cast<CBlob*>(nullptr), 0, OPEN_WRITE, true);
  CHECK(Capture.Count("pBlob") == 1);
  NoBlob.Write("a", 1);
  CHECK(NoBlob.GetSize() == 0);

  char aBuffer[4] = {};
  CMemoryFile NegativeSize(aBuffer, -4, 0, OPEN_READ, false);
  CHECK(Capture.Count("nSize >= 0") == 1);
  CMemoryFile NullWithBytes(static_cast<void*>(nullptr), 16, 0, OPEN_READ, false);
  CHECK(Capture.Count("pBuffer != nullptr || nSize == 0") == 1);
  for (CMemoryFile* pFile : {&NegativeSize, &NullWithBytes})
  {
    char c = 0;
    CHECK(pFile->GetSize() == 0);
    CHECK_FALSE(pFile->Read(&c, 1));
    CHECK_FALSE(pFile->IsValid());
  }
}

TEST_CASE("An owning file frees its buffer and its blob", "[memoryfile]")
{
  // The sanitizer build reports a leak or a mismatched free here.
  char* pBuffer = new char[3]{'a', 'b', 'c'};
  {
    CMemoryFile File(pBuffer, 3, 1, OPEN_READ, true);
    CHECK(File.GetChar() == 'a');
  }
  auto* pBlob = new CBlob(MakeBlob("xyz"));
  CMemoryFile File(pBlob, 1, OPEN_READ, true);
  CHECK(File.GetChar() == 'x');
}

TEST_CASE("The base queries of a memory file", "[memoryfile]")
{
  CBlob Blob = MakeBlob("ab");
  CMemoryFile File(&Blob, 0, OPEN_READ, false);
  CHECK(File.GetFileName().IsEmpty());
  CHECK(File.IsBinary());
  CHECK_FALSE(File.IsWriteMode());
  CHECK(File.PrepareRead());
  CHECK_FALSE(File.Flush());
  CHECK(File.QueryExtra() == 0);
  File.SetFileName(CString("memfile"));
  CHECK(File.GetFileName() == CString("memfile"));
}
