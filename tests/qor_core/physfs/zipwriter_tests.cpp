// The ZIP writer: layout of what it writes, every method read back with zlib
// and bzip2 by an independent parser and through the layer's ZIP archiver,
// continuing archives, targets it must refuse and names it must not write.

#include "qor_core/zip.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"
#include "qor_core/physfs/physfs_internal.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include <bzlib.h>
#include <catch2/catch.hpp>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

const char* const INVALID_ENDING =
    "Invalid directory ending, file file might be corrupted(not a zip?) or contain zip comment and we do not "
    "support zip comment.";

uint32_t Get16(const std::string& s, size_t n)
{
  return uint8_t(s[n]) | (uint8_t(s[n + 1]) << 8);
}

uint32_t Get32(const std::string& s, size_t n)
{
  return Get16(s, n) | (Get16(s, n + 2) << 16);
}

void Set16(std::string& s, size_t n, uint32_t v)
{
  s[n] = char(v);
  s[n + 1] = char(v >> 8);
}

std::string Content(size_t n, int seed = 0)
{
  // Repetitive enough to compress, with enough variation to catch offset slips.
  std::string s(n, '\0');
  uint32_t x = 2463534242u + seed;
  for (size_t i = 0; i < n; ++i)
  {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s[i] = (i / 64) % 3 == 0 ? char(x) : char("zipwriter"[i % 9]);
  }
  return s;
}

struct SReadEntry
{
  std::string sName;
  uint32_t nMethod = 0, nFlags = 0, nVersion = 0, nCrc = 0, nCompressed = 0, nUncompressed = 0, nOffset = 0;
  std::string sData;
};

std::string Decompress(uint32_t nMethod, const std::string& sPacked, uint32_t nSize)
{
  std::string sOut(nSize, '\0');
  if (nMethod == 0)
    return sPacked;
  if (nMethod == 8)
  {
    z_stream Stream{};
    REQUIRE(inflateInit2(&Stream, -15) == Z_OK);
    Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(sPacked.data()));
    Stream.avail_in = uInt(sPacked.size());
    Stream.next_out = reinterpret_cast<Bytef*>(sOut.data());
    Stream.avail_out = uInt(sOut.size());
    CHECK(inflate(&Stream, Z_FINISH) == Z_STREAM_END);
    CHECK(Stream.total_out == nSize);
    CHECK(Stream.avail_in == 0);
    inflateEnd(&Stream);
    return sOut;
  }
  unsigned int nOut = nSize;
  CHECK(BZ2_bzBuffToBuffDecompress(sOut.data(), &nOut, const_cast<char*>(sPacked.data()),
                                   unsigned(sPacked.size()), 0, 0) == BZ_OK);
  CHECK(nOut == nSize);
  return sOut;
}

// Reads an archive the way an unpacker does: end record, central directory,
// local headers, data (checked against its CRC-32).
std::vector<SReadEntry> ParseZip(const std::string& s)
{
  REQUIRE(s.size() >= 22);
  const size_t nEnd = s.size() - 22;
  REQUIRE(Get32(s, nEnd) == 0x06054B50);
  REQUIRE(Get16(s, nEnd + 8) == Get16(s, nEnd + 10));
  const uint32_t nCount = Get16(s, nEnd + 10);
  const uint32_t nDirSize = Get32(s, nEnd + 12);
  const uint32_t nDirOffset = Get32(s, nEnd + 16);
  REQUIRE(uint64_t(nDirOffset) + nDirSize == nEnd);
  std::vector<SReadEntry> Entries;
  size_t p = nDirOffset;
  for (uint32_t i = 0; i < nCount; ++i)
  {
    REQUIRE(Get32(s, p) == 0x02014B50);
    SReadEntry E;
    E.nVersion = Get16(s, p + 6);
    E.nFlags = Get16(s, p + 8);
    E.nMethod = Get16(s, p + 10);
    E.nCrc = Get32(s, p + 16);
    E.nCompressed = Get32(s, p + 20);
    E.nUncompressed = Get32(s, p + 24);
    const uint32_t nName = Get16(s, p + 28), nExtra = Get16(s, p + 30), nComment = Get16(s, p + 32);
    E.nOffset = Get32(s, p + 42);
    E.sName = s.substr(p + 46, nName);
    p += 46 + nName + nExtra + nComment;

    const size_t l = E.nOffset;
    REQUIRE(Get32(s, l) == 0x04034B50);
    CHECK(Get16(s, l + 4) == E.nVersion);
    CHECK(Get16(s, l + 6) == E.nFlags);
    CHECK(Get16(s, l + 8) == E.nMethod);
    CHECK(s.substr(l + 30, Get16(s, l + 26)) == E.sName);
    const size_t nData = l + 30 + Get16(s, l + 26) + Get16(s, l + 28);
    REQUIRE(nData + E.nCompressed <= nDirOffset);
    if (E.nFlags & 0x0008)
    {
      const size_t d = nData + E.nCompressed;
      CHECK(Get32(s, d) == 0x08074B50);
      CHECK(Get32(s, d + 4) == E.nCrc);
      CHECK(Get32(s, d + 8) == E.nCompressed);
      CHECK(Get32(s, d + 12) == E.nUncompressed);
    }
    else
    {
      CHECK(Get32(s, l + 14) == E.nCrc);
      CHECK(Get32(s, l + 18) == E.nCompressed);
      CHECK(Get32(s, l + 22) == E.nUncompressed);
    }
    E.sData = Decompress(E.nMethod, s.substr(nData, E.nCompressed), E.nUncompressed);
    CHECK(crc32(0, reinterpret_cast<const Bytef*>(E.sData.data()), uInt(E.sData.size())) == E.nCrc);
    Entries.push_back(E);
  }
  REQUIRE(p == nEnd);
  return Entries;
}

// The same bytes through the file-system layer's ZIP archiver.
std::string ReadWithZipArchiver(const std::string& sArchive, const char* pszName)
{
  PHYSFS_Io* io = CreateMemoryStream(sArchive.data(), sArchive.size(), nullptr);
  REQUIRE(io);
  int nClaimed = 0;
  void* pArchive = __PHYSFS_Archiver_ZIP.openArchive(io, "test.zip", 0, &nClaimed);
  if (!pArchive)
  {
    io->destroy(io);
    FAIL(std::string("the ZIP archiver refused the archive: ") + PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
  }
  std::string sOut;
  if (PHYSFS_Io* pEntry = __PHYSFS_Archiver_ZIP.openRead(pArchive, pszName))
  {
    char aBuffer[4096];
    PHYSFS_sint64 n;
    while ((n = pEntry->read(pEntry, aBuffer, sizeof(aBuffer))) > 0)
      sOut.append(aBuffer, size_t(n));
    pEntry->destroy(pEntry);
  }
  else
    FAIL_CHECK(std::string("the ZIP archiver could not open ") + pszName);
  __PHYSFS_Archiver_ZIP.closeArchive(pArchive);
  return sOut;
}

// A source file holding sBytes.
struct SSource
{
  CBlob Blob;
  CMemoryFile File;
  explicit SSource(const std::string& sBytes) : File(&Blob, 0, OPEN_WRITE, false)
  {
    Blob.Append(sBytes.data(), int32_t(sBytes.size()));
    File.Reopen(false, OPEN_READ);
  }
};

// A binary target that cannot seek, as a stream to a socket would be.
class CStreamOnlyFile : public CFile
{
public:
  CStreamOnlyFile() : CFile(CString(""), 0, OPEN_WRITE) {}
  char GetChar() override { return char(-1); }
  bool ReadAll(CBlob&) override { return false; }
  bool Reopen(bool, EFileOpenMode) override { return false; }
  bool Read(void*, int32_t) override { return false; }
  bool PrepareRead() override { return false; }
  uint64_t WriteString(const char*) override { return 0; }
  void WriteChar(char c) override { sBytes += c; }
  void Write(const void* pData, uint64_t nCount) override { sBytes.append(static_cast<const char*>(pData), nCount); }
  bool IsValid() const override { return true; }
  int64_t GetSize() const override { return int64_t(sBytes.size()); }
  int64_t Tell() const override { return int64_t(sBytes.size()); }

  std::string sBytes;
};

}  // namespace

TEST_CASE("A new archive with one stored 3-byte entry has the documented layout", "[zipwriter]")
{
  CBlob Target;
  CMemoryFile File(&Target, 0, OPEN_WRITE, false);
  SSource Source("abc");
  {
    CZipArchive Zip(&File, false, nullptr, 0);
    CHECK(Zip.IsValid());
    CHECK(Zip.AddFile(&Source.File, "a.txt", 0, 0));
    Zip.WriteEnd();
  }
  const std::string s = BytesOf(Target);
  REQUIRE(s.size() == 30 + 5 + 3 + 46 + 5 + 22);
  CHECK(Get16(s, 4) == 10);  // version needed
  CHECK(Get16(s, 6) == 0);   // flags after the header was rewritten
  CHECK(Get16(s, 38 + 4) == 63);  // version made by
  const size_t nEnd = s.size() - 22;
  CHECK(Get16(s, nEnd + 8) == 1);
  CHECK(Get16(s, nEnd + 10) == 1);
  CHECK(Get32(s, nEnd + 12) == 51);
  CHECK(Get32(s, nEnd + 16) == 38);
  const std::vector<SReadEntry> Entries = ParseZip(s);
  REQUIRE(Entries.size() == 1);
  CHECK(Entries[0].sName == "a.txt");
  CHECK(Entries[0].sData == "abc");
  CHECK(ReadWithZipArchiver(s, "a.txt") == "abc");
}

TEST_CASE("Every method reads back whole, whatever the work buffer", "[zipwriter]")
{
  const int nMethod = GENERATE(0, 8, 12);
  const uint64_t nBufferSize = GENERATE(uint64_t(0), uint64_t(7), uint64_t(64), uint64_t(100000));
  const size_t nLength = GENERATE(size_t(0), size_t(3), size_t(150000));
  INFO("method " << nMethod << ", buffer " << nBufferSize << ", length " << nLength);
  const std::string sData = Content(nLength, nMethod);

  std::vector<uint8_t> Buffer(nBufferSize);
  CBlob Target;
  CMemoryFile File(&Target, 0, OPEN_WRITE, false);
  SSource Source(sData);
  SSource Second("second entry");
  {
    CZipArchive Zip(&File, false, nBufferSize ? Buffer.data() : nullptr, nBufferSize);
    CHECK(Zip.AddFile(&Source.File, "dir/data.bin", nMethod, 7));
    CHECK(Zip.AddFile(&Second.File, "second.txt", nMethod, 7));
    Zip.WriteEnd();
  }
  const std::string s = BytesOf(Target);
  const std::vector<SReadEntry> Entries = ParseZip(s);
  REQUIRE(Entries.size() == 2);
  CHECK(Entries[0].sName == "dir/data.bin");
  CHECK(Entries[0].nMethod == uint32_t(nMethod));
  CHECK(Entries[0].nVersion == (nMethod == 0 ? 10u : nMethod == 8 ? 20u : 46u));
  CHECK(Entries[0].nFlags == 0);
  CHECK(Entries[0].sData == sData);
  CHECK(Entries[1].sData == "second entry");
  if (nMethod == 8 && nLength == 0)
    CHECK(Entries[0].nCompressed == 2);  // the empty raw-deflate stream
  if (nMethod != 12)  // the layer's reader knows stored and deflate only
    CHECK(ReadWithZipArchiver(s, "dir/data.bin") == sData);
}

TEST_CASE("Continuing an archive writes over its directory and keeps its records", "[zipwriter]")
{
  CBlob Target;
  SSource First("abc");
  SSource Second(Content(5000));
  {
    CMemoryFile File(&Target, 0, OPEN_WRITE, false);
    CZipArchive Zip(&File, false, nullptr, 0);
    Zip.AddFile(&First.File, "a.txt", 0, 0);
    Zip.WriteEnd();
  }
  const std::string sBefore = BytesOf(Target);
  const std::string sFirstRecord = sBefore.substr(38, 46 + 5);
  {
    CMemoryFile File(&Target, 0, OPEN_WRITE_APPEND, false);
    CZipArchive Zip(&File, false, nullptr, 0);
    CHECK(Zip.IsValid());
    CHECK(Zip.GetNumEntries() == 1);
    CHECK(Zip.AddFile(&Second.File, "b/c.bin", 8, 7));
    Zip.WriteEnd();
  }
  const std::string s = BytesOf(Target);
  CHECK(Get32(s, 38) == 0x04034B50);  // the new local header where the directory was
  const std::vector<SReadEntry> Entries = ParseZip(s);
  REQUIRE(Entries.size() == 2);
  CHECK(Entries[1].nOffset == 38);
  const size_t nDirOffset = Get32(s, s.size() - 22 + 16);
  CHECK(s.substr(nDirOffset, sFirstRecord.size()) == sFirstRecord);
  CHECK(Entries[0].sData == "abc");
  CHECK(Entries[1].sData == Content(5000));
  CHECK(ReadWithZipArchiver(s, "b/c.bin") == Content(5000));
}

TEST_CASE("Auto-write-end leaves a complete archive after every entry", "[zipwriter]")
{
  CBlob Target;
  CMemoryFile File(&Target, 0, OPEN_WRITE, false);
  CZipArchive Zip(&File, true, nullptr, 0);
  for (int i = 0; i < 3; ++i)
  {
    SSource Source(Content(1000 + i, i));
    REQUIRE(Zip.AddFile(&Source.File, CString(("f" + std::to_string(i)).c_str()), i == 1 ? 12 : 8, 6));
    const std::vector<SReadEntry> Entries = ParseZip(BytesOf(Target));
    REQUIRE(Entries.size() == size_t(i + 1));
    CHECK(Entries[size_t(i)].sData == Content(1000 + i, i));
  }
}

TEST_CASE("A target that cannot seek gets data descriptors", "[zipwriter]")
{
  CStreamOnlyFile Target;
  CAssertCapture Capture;
  {
    CZipArchive Zip(&Target, true, nullptr, 0);
    SSource First(Content(3000));
    SSource Second("xyz");
    CHECK(Zip.AddFile(&First.File, "first.bin", 8, 7));
    CHECK(Zip.AddFile(&Second.File, "second.txt", 0, 0));
    Zip.WriteEnd();
  }
  CHECK(Capture.Count("!_bAutoWriteEnd && \"File is not seekable and thus not compatible with AutoWriteEnd\"") == 1);
  const std::vector<SReadEntry> Entries = ParseZip(Target.sBytes);
  REQUIRE(Entries.size() == 2);
  CHECK(Entries[0].nFlags == 0x0008);
  CHECK(Entries[0].sData == Content(3000));
  CHECK(Entries[1].nOffset == 30 + 9 + Entries[0].nCompressed + 16);
  CHECK(Entries[1].sData == "xyz");
  CHECK(ReadWithZipArchiver(Target.sBytes, "first.bin") == Content(3000));
}

TEST_CASE("A target that is not a readable archive makes the writer invalid", "[zipwriter]")
{
  std::string sArchive;
  {
    CBlob Target;
    CMemoryFile File(&Target, 0, OPEN_WRITE, false);
    CZipArchive Zip(&File, false, nullptr, 0);
    SSource Source("abc");
    Zip.AddFile(&Source.File, "a.txt", 0, 0);
    Zip.WriteEnd();
    sArchive = BytesOf(Target);
  }
  std::string sCommented = sArchive + "hi";
  Set16(sCommented, sArchive.size() - 22 + 20, 2);
  std::string sFarDirectory = sArchive;
  sFarDirectory[sArchive.size() - 22 + 19] = 0x10;  // directory offset past the end record

  struct SCase
  {
    const char* pszWhat;
    std::string sBytes;
    const char* pszCheck;
  };
  const SCase aCases[] = {
      {"another file", Content(100), INVALID_ENDING},
      {"an archive with a comment", sCommented, INVALID_ENDING},
      {"a directory said to lie beyond the end", sFarDirectory, "Invalid directory offset, file might be corrupted."},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszWhat);
    CBlob Target;
    Target.Append(Case.sBytes.data(), int32_t(Case.sBytes.size()));
    CMemoryFile File(&Target, 0, OPEN_WRITE_APPEND, false);
    CAssertCapture Capture;
    CZipArchive Zip(&File, false, nullptr, 0);
    CHECK_FALSE(Zip.IsValid());
    CHECK(Capture.Count(Case.pszCheck) == 1);
    CHECK(Capture.Count() == 1);
    SSource Source("x");
    CHECK(Zip.AddFile(&Source.File, "x", 0, 0));  // still writes, after reporting
    CHECK(Capture.Count("_bValid") == 1);
  }
}

TEST_CASE("A damaged directory record is dropped and the counts follow the records kept", "[zipwriter]")
{
  CBlob Target;
  {
    CMemoryFile File(&Target, 0, OPEN_WRITE, false);
    CZipArchive Zip(&File, false, nullptr, 0);
    SSource A("aaa"), B("bbb");
    Zip.AddFile(&A.File, "a.txt", 0, 0);
    Zip.AddFile(&B.File, "b.txt", 0, 0);
    Zip.WriteEnd();
  }
  std::string s = BytesOf(Target);
  const size_t nSecondRecord = Get32(s, s.size() - 22 + 16) + 46 + 5;
  s[nSecondRecord] = 'X';
  CBlob Damaged;
  Damaged.Append(s.data(), int32_t(s.size()));
  {
    CMemoryFile File(&Damaged, 0, OPEN_WRITE_APPEND, false);
    CAssertCapture Capture;
    CZipArchive Zip(&File, false, nullptr, 0);
    CHECK(Capture.Count("Invalid directory header, file might be corrupted.") == 1);
    CHECK(Zip.GetNumEntries() == 1);
    SSource C("ccc");
    CHECK(Zip.AddFile(&C.File, "c.txt", 0, 0));
    Zip.WriteEnd();
  }
  const std::vector<SReadEntry> Entries = ParseZip(BytesOf(Damaged));
  REQUIRE(Entries.size() == 2);
  CHECK(Entries[0].sData == "aaa");
  CHECK(Entries[1].sData == "ccc");
}

TEST_CASE("Unknown methods and unsafe names are refused before anything is written", "[zipwriter]")
{
  struct SCase
  {
    const char* pszName;
    int nMethod;
    bool bUnsafe;
  };
  const SCase aCases[] = {
      {"a.txt", 9, false}, {"a.txt", 1, false}, {"../x", 0, true},     {"/etc/x", 8, true},
      {"a/../b", 0, true}, {"C:/x", 0, true},   {"\\x", 0, true},      {"a\\..\\b", 0, true},
      {"", 0, true},       {"..", 0, true},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName << " method " << Case.nMethod);
    CBlob Target;
    CMemoryFile File(&Target, 0, OPEN_WRITE, false);
    CZipArchive Zip(&File, false, nullptr, 0);
    SSource Source("abc");
    CAssertCapture Capture;
    CHECK_FALSE(Zip.AddFile(&Source.File, Case.pszName, Case.nMethod, 7));
    CHECK(Capture.Count() == 1);
    if (!Case.bUnsafe)
      CHECK(Capture.Count("Invalid compression method") == 1);
    CHECK(Target.GetSize() == 0);
    CHECK(Zip.GetNumEntries() == 0);
  }
  // Names that merely contain dots are fine.
  CBlob Target;
  CMemoryFile File(&Target, 0, OPEN_WRITE, false);
  CZipArchive Zip(&File, false, nullptr, 0);
  SSource Source("abc");
  CHECK(Zip.AddFile(&Source.File, "a..b/.hidden/x.y", 0, 0));
}

TEST_CASE("bzip2 at level 0 is reported and written at level 1", "[zipwriter]")
{
  CBlob Target;
  CMemoryFile File(&Target, 0, OPEN_WRITE, false);
  SSource Source(Content(1000));
  {
    CZipArchive Zip(&File, false, nullptr, 0);
    CAssertCapture Capture;
    CHECK(Zip.AddFile(&Source.File, "z.bz2", 12, 0));
    CHECK(Capture.Count("Compression lvl for bz2 cannot be NONE") == 1);
    Zip.WriteEnd();
  }
  const std::string s = BytesOf(Target);
  CHECK(s.substr(30 + 5, 4) == "BZh1");
  const std::vector<SReadEntry> Entries = ParseZip(s);
  REQUIRE(Entries.size() == 1);
  CHECK(Entries[0].sData == Content(1000));
}
