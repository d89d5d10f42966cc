#include "qor_core/checksumfile.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
const char* const READ_REFUSED = "Read mode is not allowed.";

// The same checksum in closed form, from the plain sums rather than the
// running reduction: a sum that has been positive rests in 1..65535 and is
// congruent to the plain sum modulo 65535; it is 0 only while every byte
// so far was 0.
uint32_t ClosedFormChecksum(const std::vector<uint8_t>& Bytes)
{
  uint64_t nPlainA = 0;
  uint64_t nPlainB = 0;
  for (const uint8_t nByte : Bytes)
  {
    nPlainA += nByte;
    nPlainB += nPlainA;
  }
  auto Fold = [](uint64_t n) { return n == 0 ? 0u : static_cast<uint32_t>((n - 1) % 65535 + 1); };
  return (Fold(nPlainA) << 16) | Fold(nPlainB);
}

uint32_t ChecksumOf(const std::vector<uint8_t>& Bytes)
{
  CChecksumFile File(0);
  File.Write(Bytes.data(), Bytes.size());
  return File.CalcChecksum(-1);
}
} // namespace

TEST_CASE("The two-sum checksum of small inputs, worked out by hand", "[checksumfile]")
{
  const struct
  {
    const char* pszName;
    std::vector<uint8_t> Bytes;
    uint32_t nExpected;
  } aCases[] = {
      {"nothing", {}, 0},
      {"zero bytes keep both sums at 0", {0, 0, 0}, 0},
      {"one byte", {1}, 0x00010001},
      // A = 97 + 98 + 99 = 294, B = 97 + 195 + 294 = 586
      {"abc", {'a', 'b', 'c'}, (294u << 16) | 586u},
      // A = 255 * 256 = 65280; B = 255 * 256 * 257 / 2 = 128 * 65535, which
      // rests at 65535 and is not folded to 0
      {"256 bytes of 0xFF", std::vector<uint8_t>(256, 0xFF), 0xFF00FFFF},
      // A reaches exactly 65535 on the last byte and stays there
      {"257 bytes of 0xFF", std::vector<uint8_t>(257, 0xFF), 0xFFFFFFFF},
      // One more: A = 65790 - 65535 = 255, B = 65535 + 255 - 65535 = 255
      {"258 bytes of 0xFF", std::vector<uint8_t>(258, 0xFF), 0x00FF00FF},
      // Bytes are unsigned: 0x80 adds 128, not -128
      {"0x80 0x01", {0x80, 0x01}, (129u << 16) | 257u},
  };
  for (const auto& Case : aCases)
  {
    CAPTURE(Case.pszName);
    CHECK(ChecksumOf(Case.Bytes) == Case.nExpected);
    CHECK(ClosedFormChecksum(Case.Bytes) == Case.nExpected);
  }
}

TEST_CASE("Long random inputs agree with the closed form, however they are written", "[checksumfile]")
{
  std::mt19937 Random(20261217);
  for (const size_t nLength : {size_t{1}, size_t{1000}, size_t{70000}, size_t{300000}})
  {
    CAPTURE(nLength);
    std::vector<uint8_t> Bytes(nLength);
    for (uint8_t& nByte : Bytes)
      nByte = static_cast<uint8_t>(Random());
    const uint32_t nExpected = ClosedFormChecksum(Bytes);

    CChecksumFile Pieces(1);
    size_t nDone = 0;
    while (nDone < nLength)
    {
      const size_t nPiece = std::min<size_t>(Random() % 7, nLength - nDone);
      if (nPiece == 1)
        Pieces.WriteChar(static_cast<char>(Bytes[nDone]));
      else
        Pieces.Write(Bytes.data() + nDone, nPiece);
      nDone += nPiece;
    }
    CHECK(Pieces.CalcChecksum(-1) == nExpected);

    // The memory file's checksum of the same bytes is the same value.
    CBlob Blob;
    Blob.Append(Bytes.data(), static_cast<int32_t>(nLength));
    CMemoryFile Memory(&Blob, 0, OPEN_READ, false);
    CHECK(Memory.CalcChecksum(-1) == nExpected);
  }
}

TEST_CASE("WriteString checksums the text without its zero", "[checksumfile]")
{
  CChecksumFile File(1);
  CHECK(File.WriteString("abc") == 3);
  CHECK(File.CalcChecksum(-1) == ((294u << 16) | 586u));
  CHECK(File.CalcChecksum(0) == ((294u << 16) | 586u)); // argument ignored, sums kept
  CHECK(File.WriteString("") == 0);
  CHECK(File.CalcChecksum(-1) == ((294u << 16) | 586u));
  CHECK(File.Rewind());
  CHECK(File.CalcChecksum(-1) == 0);
}

TEST_CASE("Reopening a checksum file: write restarts, append continues, read is refused", "[checksumfile]")
{
  const uint32_t nAbc = (294u << 16) | 586u;
  const struct
  {
    EFileOpenMode eMode;
    bool bResult;
    uint32_t nChecksum;
    bool bFormStored;
    const char* pszReport;
  } aCases[] = {
      {OPEN_WRITE, true, 0, true, nullptr},
      {OPEN_WRITE_APPEND, true, nAbc, true, nullptr},
      {OPEN_READ, false, 0, true, "OPEN_READ is not allowed, assuming OPEN_WRITE."},
      {static_cast<EFileOpenMode>(9), false, nAbc, false, "Invalid enum"},
  };
  for (const auto& Case : aCases)
  {
    CAPTURE(static_cast<int>(Case.eMode));
    CChecksumFile File(1);
    File.Reopen(true, OPEN_WRITE_APPEND);
    File.WriteString("abc");

    CAssertCapture Capture;
    CHECK(File.Reopen(false, Case.eMode) == Case.bResult);
    CHECK(Capture.Count() == (Case.pszReport ? 1u : 0u));
    if (Case.pszReport)
      CHECK(Capture.Count(Case.pszReport) == 1);
    CHECK(File.CalcChecksum(-1) == Case.nChecksum);
    CHECK(File.IsWriteMode());
    CHECK(File.IsValid());
    // Reopened as binary; the unknown mode changes nothing.
    CHECK(File.IsBinary() == Case.bFormStored);
  }
}

TEST_CASE("Reading a checksum file is refused and reads nothing", "[checksumfile]")
{
  CChecksumFile File(0);
  File.WriteString("x");
  CAssertCapture Capture;
  char aOut[4] = {'#', '#', '#', '#'};
  CBlob Blob;
  CHECK(File.GetChar() == 0);
  CHECK_FALSE(File.Read(aOut, 4));
  CHECK_FALSE(File.ReadAll(Blob));
  CHECK_FALSE(File.PrepareRead());
  CHECK(Capture.Count(READ_REFUSED) == 4);
  CHECK(std::string(aOut, 4) == "####");
  CHECK(Blob.GetSize() == 0);
  CHECK(File.CalcChecksum(-1) == 0x00780078);
}

TEST_CASE("The remaining queries of a checksum file", "[checksumfile]")
{
  CChecksumFile File(1);
  CHECK(File.GetFileName() == CString("checksum"));
  CHECK_FALSE(File.IsBinary());
  CHECK(File.GetSize() == 4);
  File.WriteString("abcdef");
  CHECK(File.Tell() == 0);
  CHECK(File.QueryExtra() == 0);
  CHECK_FALSE(File.Seek(0));
  CHECK_FALSE(File.Flush());

  CAssertCapture Capture;
  File.SeekToEnd();
  CHECK(Capture.Count("!\"Not implemented\"") == 1);
}
