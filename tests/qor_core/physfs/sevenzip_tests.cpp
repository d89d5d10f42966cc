// The 7z archiver over archives built here with libarchive's writer (copy and
// LZMA), read back through the archiver's operations and a mounted layer;
// damaged, truncated and unsupported archives must be refused with the
// layer's codes, never read past a buffer.

#include "qor_core/physfs/physfs.h"
#include "qor_core/physfs/physfs_internal.h"

#include <archive.h>
#include <archive_entry.h>
#include <catch2/catch.hpp>
#include <zlib.h>

#include <locale.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// The largest single request made to malloc, calloc or realloc while a probe
// is running, libarchive's and liblzma's included (this executable's
// definitions come before the C library's). Not under the sanitizers, which
// have their own allocators (the thread sanitizer calls malloc before it is
// ready to see one of ours): there only the refusals are checked.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define SEVENZIP_TESTS_PROBE_ALLOCATIONS 1
extern "C" void* __libc_malloc(size_t nSize);
extern "C" void* __libc_calloc(size_t nCount, size_t nSize);
extern "C" void* __libc_realloc(void* p, size_t nSize);

namespace
{
std::atomic<size_t> g_nLargestAllocation{0};

void NoteAllocation(size_t nSize)
{
  size_t nLargest = g_nLargestAllocation.load(std::memory_order_relaxed);
  while (nSize > nLargest && !g_nLargestAllocation.compare_exchange_weak(nLargest, nSize))
  {
  }
}
} // namespace

extern "C" void* malloc(size_t nSize)
{
  NoteAllocation(nSize);
  return __libc_malloc(nSize);
}

extern "C" void* calloc(size_t nCount, size_t nSize)
{
  NoteAllocation(nSize != 0 && nCount > SIZE_MAX / nSize ? SIZE_MAX : nCount * nSize);
  return __libc_calloc(nCount, nSize);
}

extern "C" void* realloc(void* p, size_t nSize)
{
  NoteAllocation(nSize);
  return __libc_realloc(p, nSize);
}
#endif

namespace
{

const PHYSFS_Archiver& SevenZip()
{
  return __PHYSFS_Archiver_7Z;
}

struct STestEntry
{
  std::string sName;
  std::string sData;
  bool bDirectory = false;
  const char* pszLink = nullptr;  // a symbolic link to this target
};

struct SBuildOptions
{
  const char* pszCompression = "copy";
  bool bTimes = true;
  long nMtime = 1700000000;
  long nCtime = 1600000000;
};

std::string Content(size_t n, int seed)
{
  std::string s(n, '\0');
  uint32_t x = 2463534242u + uint32_t(seed);
  for (size_t i = 0; i < n; ++i)
  {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s[i] = (i / 100) % 2 ? char(x) : char('a' + i % 26);
  }
  return s;
}

// libarchive converts names through the thread's locale.
class CUtf8Locale
{
public:
  CUtf8Locale() : _Locale(newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(0))), _Old(uselocale(_Locale)) {}
  ~CUtf8Locale()
  {
    uselocale(_Old);
    freelocale(_Locale);
  }

private:
  locale_t _Locale;
  locale_t _Old;
};

std::string Build7z(const std::vector<STestEntry>& Entries, const SBuildOptions& Options = {})
{
  CUtf8Locale Utf8;
  struct archive* a = archive_write_new();
  REQUIRE(archive_write_set_format_7zip(a) == ARCHIVE_OK);
  REQUIRE(archive_write_set_format_option(a, "7zip", "compression", Options.pszCompression) == ARCHIVE_OK);
  std::vector<char> Buffer(4 << 20);
  size_t nUsed = 0;
  REQUIRE(archive_write_open_memory(a, Buffer.data(), Buffer.size(), &nUsed) == ARCHIVE_OK);
  for (const STestEntry& Entry : Entries)
  {
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, Entry.sName.c_str());
    archive_entry_set_filetype(e, Entry.bDirectory ? AE_IFDIR : Entry.pszLink ? AE_IFLNK : AE_IFREG);
    if (Entry.pszLink)
      archive_entry_set_symlink(e, Entry.pszLink);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, la_int64_t(Entry.sData.size()));
    if (Options.bTimes)
    {
      archive_entry_set_mtime(e, Options.nMtime, 0);
      archive_entry_set_ctime(e, Options.nCtime, 0);
    }
    REQUIRE(archive_write_header(a, e) == ARCHIVE_OK);
    if (!Entry.sData.empty())
      REQUIRE(archive_write_data(a, Entry.sData.data(), Entry.sData.size()) == la_ssize_t(Entry.sData.size()));
    archive_entry_free(e);
  }
  REQUIRE(archive_write_close(a) == ARCHIVE_OK);
  archive_write_free(a);
  return std::string(Buffer.data(), nUsed);
}

uint64_t GetLE(const std::string& s, size_t n, int nBytes)
{
  uint64_t v = 0;
  for (int i = nBytes - 1; i >= 0; --i)
    v = (v << 8) | uint8_t(s[n + size_t(i)]);
  return v;
}

void PutLE32(std::string& s, size_t n, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    s[n + size_t(i)] = char(v >> (8 * i));
}

uint32_t Crc(const std::string& s, size_t n, size_t nLen)
{
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data() + n), uInt(nLen)));
}

// Where the next header lies, from the start header.
size_t HeaderStart(const std::string& s)
{
  return 32 + size_t(GetLE(s, 12, 8));
}

// Recomputes the header CRCs after a test changed the header, so that the
// change reaches the code behind the CRC checks.
void FixHeaderCrcs(std::string& s)
{
  const size_t nStart = HeaderStart(s);
  PutLE32(s, 28, Crc(s, nStart, size_t(GetLE(s, 20, 8))));
  PutLE32(s, 8, Crc(s, 12, 20));
}

// Replaces the first occurrence of a byte pattern inside the next header.
void PatchHeader(std::string& s, const std::string& sFrom, const std::string& sTo)
{
  const size_t nAt = s.find(sFrom, HeaderStart(s));
  REQUIRE(nAt != std::string::npos);
  s.replace(nAt, sFrom.size(), sTo);
  FixHeaderCrcs(s);
}

// One archive opened over bytes kept alive here.
struct CMounted7z
{
  std::string sBytes;
  void* pArchive = nullptr;
  int nClaimed = 0;
  PHYSFS_ErrorCode eOpenCode = PHYSFS_ERR_OK;

  explicit CMounted7z(std::string sData, int nForWriting = 0) : sBytes(std::move(sData))
  {
    PHYSFS_getLastErrorCode();
    PHYSFS_Io* io = CreateMemoryStream(sBytes.data(), sBytes.size(), nullptr);
    REQUIRE(io);
    pArchive = SevenZip().openArchive(io, "test.7z", nForWriting, &nClaimed);
    if (!pArchive)
    {
      eOpenCode = PHYSFS_getLastErrorCode();
      io->destroy(io);
    }
  }
  ~CMounted7z()
  {
    if (pArchive)
      SevenZip().closeArchive(pArchive);
  }
  CMounted7z(const CMounted7z&) = delete;
  CMounted7z& operator=(const CMounted7z&) = delete;

  PHYSFS_Io* Open(const char* pszPath) { return SevenZip().openRead(pArchive, pszPath); }
  int Stat(const char* pszPath, PHYSFS_Stat* pStat) { return SevenZip().stat(pArchive, pszPath, pStat); }
};

std::string ReadAll(PHYSFS_Io* io)
{
  std::string sOut;
  char aBuffer[4096];
  PHYSFS_sint64 n;
  while ((n = io->read(io, aBuffer, sizeof(aBuffer))) > 0)
    sOut.append(aBuffer, size_t(n));
  return sOut;
}

// The contents of file sPath, or the error code prefixed with '!'.
std::string OpenAndRead(CMounted7z& Archive, const char* pszPath)
{
  PHYSFS_getLastErrorCode();
  PHYSFS_Io* io = Archive.Open(pszPath);
  if (!io)
    return "!" + std::to_string(int(PHYSFS_getLastErrorCode()));
  const std::string s = ReadAll(io);
  io->destroy(io);
  return s;
}

PHYSFS_EnumerateCallbackResult CollectName(void* pData, const char*, const char* pszName, PHYSFS_FileType eType)
{
  static_cast<std::set<std::string>*>(pData)->insert(std::string(pszName) + (eType == PHYSFS_FILETYPE_DIRECTORY ? "/" : ""));
  return PHYSFS_ENUM_OK;
}

std::set<std::string> List(CMounted7z& Archive, const char* pszDirectory)
{
  std::set<std::string> Names;
  CHECK(SevenZip().enumerate(Archive.pArchive, pszDirectory, CollectName, pszDirectory, &Names) == PHYSFS_ENUM_OK);
  return Names;
}

const std::vector<STestEntry> g_Sample = {
    {"dir", "", true},
    {"dir/a.txt", "hello hello hello"},
    {"deep/x/y.bin", Content(200000, 1)},
    {"empty", ""},
    {"h\xC3\xA9\xE2\x82\xAC.txt", "unicode"},
    {"z.bin", Content(3000, 2)},
};

}  // namespace

TEST_CASE("Files of copy and LZMA archives read back with their tree and sizes", "[sevenzip]")
{
  const char* pszCompression = GENERATE("copy", "lzma1", "lzma2");
  INFO(pszCompression);
  SBuildOptions Options;
  Options.pszCompression = pszCompression;
  CMounted7z Archive(Build7z(g_Sample, Options));
  REQUIRE(Archive.pArchive);
  CHECK(Archive.nClaimed == 1);

  for (const STestEntry& Entry : g_Sample)
  {
    INFO(Entry.sName);
    PHYSFS_Stat Stat;
    REQUIRE(Archive.Stat(Entry.sName.c_str(), &Stat) == 1);
    CHECK(Stat.readonly == 1);
    CHECK(Stat.accesstime == -1);
    if (Entry.bDirectory)
    {
      CHECK(Stat.filetype == PHYSFS_FILETYPE_DIRECTORY);
      CHECK(Stat.filesize == -1);
      CHECK(OpenAndRead(Archive, Entry.sName.c_str()) == "!16");
    }
    else
    {
      CHECK(Stat.filetype == PHYSFS_FILETYPE_REGULAR);
      CHECK(Stat.filesize == PHYSFS_sint64(Entry.sData.size()));
      CHECK(OpenAndRead(Archive, Entry.sName.c_str()) == Entry.sData);
    }
  }
  CHECK(List(Archive, "") == std::set<std::string>{"dir/", "deep/", "empty", "h\xC3\xA9\xE2\x82\xAC.txt", "z.bin"});
  CHECK(List(Archive, "deep") == std::set<std::string>{"x/"});
  CHECK(OpenAndRead(Archive, "missing") == "!11");
  CHECK(OpenAndRead(Archive, "deep/x") == "!16");
  PHYSFS_Stat Stat;
  CHECK(Archive.Stat("dir/missing", &Stat) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);
}

TEST_CASE("Streams of one archive stand alone and outlive it", "[sevenzip]")
{
  SBuildOptions Options;
  Options.pszCompression = "lzma1";  // one solid folder: each open decodes it again
  CMounted7z Archive(Build7z(g_Sample, Options));
  REQUIRE(Archive.pArchive);
  PHYSFS_Io* pBig = Archive.Open("deep/x/y.bin");
  PHYSFS_Io* pSmall = Archive.Open("z.bin");
  PHYSFS_Io* pEmpty = Archive.Open("empty");
  REQUIRE(pBig);
  REQUIRE(pSmall);
  REQUIRE(pEmpty);
  CHECK(pEmpty->length(pEmpty) == 0);
  CHECK(ReadAll(pEmpty).empty());
  SevenZip().closeArchive(Archive.pArchive);
  Archive.pArchive = nullptr;
  CHECK(pSmall->seek(pSmall, 1000) == 1);
  CHECK(ReadAll(pSmall) == Content(3000, 2).substr(1000));
  CHECK(ReadAll(pBig) == Content(200000, 1));
  pBig->destroy(pBig);
  pSmall->destroy(pSmall);
  pEmpty->destroy(pEmpty);
}

TEST_CASE("stat takes its times from the archive's time tables", "[sevenzip]")
{
  const bool bTimes = GENERATE(true, false);
  SBuildOptions Options;
  Options.bTimes = bTimes;
  CMounted7z Archive(Build7z({{"a/b.txt", "b"}, {"c.txt", "c"}}, Options));
  REQUIRE(Archive.pArchive);
  // "a" is known only as a parent: it answers with the first file's times.
  for (const char* pszPath : {"a/b.txt", "c.txt", "a"})
  {
    INFO(pszPath);
    PHYSFS_Stat Stat;
    REQUIRE(Archive.Stat(pszPath, &Stat) == 1);
    CHECK(Stat.modtime == (bTimes ? Options.nMtime : -1));
    CHECK(Stat.createtime == (bTimes ? Options.nCtime : -1));
  }
}

TEST_CASE("A symbolic link is an ordinary file holding its target", "[sevenzip]")
{
  // The format has no links; what an archiver stored for one is its target text.
  CMounted7z Archive(Build7z({{"dir/a.txt", "aaa"}, {"link", "", false, "dir/a.txt"}}));
  REQUIRE(Archive.pArchive);
  PHYSFS_Stat Stat;
  REQUIRE(Archive.Stat("link", &Stat) == 1);
  CHECK(Stat.filetype == PHYSFS_FILETYPE_REGULAR);
  CHECK(Stat.filesize == 9);
  CHECK(OpenAndRead(Archive, "link") == "dir/a.txt");
}

TEST_CASE("A file whose bytes do not match their CRC cannot be opened, the rest can", "[sevenzip]")
{
  std::string s = Build7z({{"a.txt", "first file"}, {"b.txt", "second file"}});
  const size_t nAt = s.find("first file");
  REQUIRE(nAt != std::string::npos);
  s[nAt] = 'F';
  CMounted7z Archive(s);
  REQUIRE(Archive.pArchive);
  CHECK(OpenAndRead(Archive, "a.txt") == "!18");
  PHYSFS_Stat Stat;
  CHECK(Archive.Stat("a.txt", &Stat) == 1);
  CHECK(Stat.filesize == 10);
  CHECK(OpenAndRead(Archive, "b.txt") == "second file");
}

TEST_CASE("Methods libarchive cannot decode are refused as unsupported", "[sevenzip]")
{
  SECTION("an entry's folder")
  {
    // Copy archives hold one folder per file; the first one's coder becomes
    // an unknown method id.
    std::string s = Build7z({{"a.txt", "aaaa"}, {"b.txt", "bbbb"}});
    PatchHeader(s, std::string("\x0B\x02\x00\x01\x01\x00", 6), std::string("\x0B\x02\x00\x01\x01\x7F", 6));
    CMounted7z Archive(s);
    REQUIRE(Archive.pArchive);
    CHECK(OpenAndRead(Archive, "a.txt") == "!6");
    CHECK(OpenAndRead(Archive, "b.txt") == "bbbb");
  }
  SECTION("the packed header")
  {
    SBuildOptions Options;
    Options.pszCompression = "lzma1";
    std::string s = Build7z({{"a.txt", "aaaa"}, {"b.txt", "bbbb"}}, Options);  // big enough to be packed
    REQUIRE(s[HeaderStart(s)] == 0x17);
    PatchHeader(s, std::string("\x23\x03\x01\x01", 4), std::string("\x23\x03\x01\x7F", 4));
    CMounted7z Archive(s);
    CHECK_FALSE(Archive.pArchive);
    CHECK(Archive.nClaimed == 1);
    CHECK(Archive.eOpenCode == PHYSFS_ERR_UNSUPPORTED);
  }
}

TEST_CASE("Archives that are not 7z, or are damaged, are refused with the layer's codes", "[sevenzip]")
{
  const std::string sGood = Build7z(g_Sample);
  std::string sBadStartCrc = sGood;
  sBadStartCrc[8] ^= 1;
  std::string sBadHeaderCrc = sGood;
  sBadHeaderCrc[HeaderStart(sGood) + 3] ^= 0x40;
  std::string sHugeHeader = sGood;
  PutLE32(sHugeHeader, 20, 0x7FFFFFF0);
  PutLE32(sHugeHeader, 8, Crc(sHugeHeader, 12, 20));
  std::string sFarHeader = sGood;
  PutLE32(sFarHeader, 16, 0x100);  // next-header offset beyond 1 TiB
  PutLE32(sFarHeader, 8, Crc(sFarHeader, 12, 20));
  std::string sHugeCount = sGood;
  PatchHeader(sHugeCount, std::string("\x05\x06", 2), std::string("\x05\xFE\xFF\xFF\xFF\xFF", 6));

  struct SCase
  {
    const char* pszWhat;
    std::string sBytes;
    int nClaimed;
    PHYSFS_ErrorCode eCode;
  };
  const SCase aCases[] = {
      {"empty", "", 0, PHYSFS_ERR_UNSUPPORTED},
      {"another file", "PK\x03\x04 not a 7z archive", 0, PHYSFS_ERR_UNSUPPORTED},
      {"signature only", sGood.substr(0, 6), 1, PHYSFS_ERR_CORRUPT},
      {"start header cut", sGood.substr(0, 20), 1, PHYSFS_ERR_CORRUPT},
      {"header cut", sGood.substr(0, sGood.size() - 5), 1, PHYSFS_ERR_CORRUPT},
      {"bad start header CRC", sBadStartCrc, 1, PHYSFS_ERR_CORRUPT},
      {"bad header CRC", sBadHeaderCrc, 1, PHYSFS_ERR_CORRUPT},
      {"header larger than the archive", sHugeHeader, 1, PHYSFS_ERR_CORRUPT},
      {"header beyond the archive", sFarHeader, 1, PHYSFS_ERR_CORRUPT},
      {"absurd file count", sHugeCount, 1, PHYSFS_ERR_CORRUPT},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszWhat);
    CMounted7z Archive(Case.sBytes);
    CHECK_FALSE(Archive.pArchive);
    CHECK(Archive.nClaimed == Case.nClaimed);
    CHECK(Archive.eOpenCode == Case.eCode);
  }

  CMounted7z ForWriting(sGood, 1);
  CHECK_FALSE(ForWriting.pArchive);
  CHECK(ForWriting.nClaimed == 0);
  CHECK(ForWriting.eOpenCode == PHYSFS_ERR_READ_ONLY);

  CMounted7z Archive(sGood);
  REQUIRE(Archive.pArchive);
  CHECK(SevenZip().openWrite(Archive.pArchive, "new") == nullptr);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_READ_ONLY);
  CHECK(SevenZip().mkdir(Archive.pArchive, "new") == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_READ_ONLY);
}

TEST_CASE("Headers that declare more than their bytes can describe are refused at once", "[sevenzip]")
{
  // Fuzzer finds: a few hundred bytes whose header declares tens of millions
  // of folders (or streams, or files). libarchive sizes and walks its tables
  // by the declared counts, so without a bound each took half a minute.
  static const uint8_t s_aManyFolders[] = {
    0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0x00, 0x03, 0xC7, 0x84, 0x10, 0x28, 0x33, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xAD, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8C, 0x2A, 0xC1, 0x63,
    0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x20, 0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x20, 0x68, 0x65, 0x6C, 0x6C,
    0x6F, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79,
    0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79,
    0x79, 0x79, 0x79, 0x01, 0x04, 0x06, 0x00, 0x02, 0x09, 0x11, 0x22, 0x00, 0x07, 0x0B, 0xF0, 0xFF,
    0xFF, 0xFF, 0x02, 0x00, 0x01, 0x01, 0x00, 0x01, 0x01, 0x00, 0x0C, 0x11, 0x22, 0x00, 0x08, 0x0A,
    0x01, 0x80, 0x88, 0xF9, 0xE5, 0x37, 0x4D, 0x98, 0x3A, 0x00, 0x00, 0x05, 0x04, 0x0E, 0x01, 0x30,
    0x0F, 0x01, 0x80, 0x11, 0x45, 0x00, 0x64, 0x00, 0x69, 0x00, 0x72, 0x00, 0x2F, 0x00, 0x61, 0x00,
    0x2E, 0x00, 0x74, 0x00, 0x78, 0x00, 0x74, 0x00, 0x00, 0x00, 0x64, 0x00, 0x65, 0x00, 0x65, 0x00,
    0x70, 0x00, 0x2F, 0x00, 0x78, 0x00, 0x2F, 0x00, 0x79, 0x00, 0x2E, 0x00, 0x62, 0x00, 0x69, 0x00,
    0x6E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8C, 0x2A, 0xC1, 0x63, 0x68, 0x65, 0x6C, 0x6C,
    0x6F, 0x20, 0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x20, 0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x79, 0x79, 0x79,
    0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79,
    0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x79, 0x01,
    0x04, 0x06, 0x00, 0x02, 0x09, 0x11, 0x22, 0x00, 0x07, 0x0B, 0x02, 0x80, 0xA4, 0x81, 0x10, 0x80,
    0xA4, 0x41, 0x00, 0x00,
  };
  // The same header packed with LZMA and with LZMA2, as archivers pack
  // headers: libarchive unpacks it before it reads the counts.
  static const uint8_t s_aManyFoldersLzma[] = {
    0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0x00, 0x03, 0xAE, 0x20, 0x5A, 0xCF, 0x76, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x1B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xDF, 0xCE, 0x9D, 0xE1,
    0x00, 0x00, 0x81, 0x33, 0x07, 0xAE, 0x31, 0x99, 0x67, 0xA8, 0x09, 0x80, 0xF4, 0xBB, 0x5C, 0xCD,
    0x59, 0x9F, 0x99, 0xC2, 0x53, 0x77, 0x83, 0x80, 0xC3, 0x06, 0xE6, 0x61, 0x81, 0xE6, 0x6E, 0x54,
    0xFE, 0x14, 0x3E, 0x78, 0xF8, 0x3C, 0x17, 0x1A, 0xBB, 0xB2, 0x94, 0x8E, 0x87, 0xC0, 0xB2, 0x42,
    0xAE, 0x4E, 0xC6, 0x25, 0x37, 0xB4, 0x67, 0xC2, 0x25, 0x48, 0x84, 0x66, 0x18, 0xED, 0x35, 0x21,
    0x12, 0x1E, 0xBE, 0x23, 0x6E, 0x3C, 0xED, 0x03, 0xD5, 0xD8, 0x91, 0x19, 0x5C, 0x56, 0x38, 0xEC,
    0x72, 0x30, 0xE5, 0x6B, 0x80, 0xF8, 0xDE, 0x84, 0x44, 0x49, 0xDF, 0x5F, 0xA1, 0x8F, 0xD6, 0x98,
    0xAE, 0xF1, 0x96, 0xBD, 0x5F, 0x86, 0xBA, 0x66, 0xDF, 0xBB, 0x79, 0x11, 0x5F, 0xE1, 0xCB, 0x31,
    0xFF, 0xFF, 0x69, 0xE2, 0x40, 0x00, 0x17, 0x06, 0x00, 0x01, 0x09, 0x76, 0x00, 0x07, 0x0B, 0x01,
    0x00, 0x01, 0x23, 0x03, 0x01, 0x01, 0x05, 0x5D, 0x00, 0x00, 0x01, 0x00, 0x0C, 0x80, 0xAD, 0x00,
    0x00,
  };
  static const uint8_t s_aManyFoldersLzma2[] = {
    0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0x00, 0x03, 0x66, 0x87, 0x0A, 0x13, 0x77, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x6F, 0x47, 0xAE,
    0xE0, 0x00, 0xAC, 0x00, 0x6F, 0x5D, 0x00, 0x00, 0x81, 0x33, 0x07, 0xAE, 0x31, 0x99, 0x67, 0xA8,
    0x09, 0x80, 0xF4, 0xBB, 0x5C, 0xCD, 0x59, 0x9F, 0x99, 0xC2, 0x53, 0x77, 0x83, 0x80, 0xC3, 0x06,
    0xE6, 0x61, 0x81, 0xE6, 0x6E, 0x54, 0xFE, 0x14, 0x3E, 0x78, 0xF8, 0x3C, 0x17, 0x1A, 0xBB, 0xB2,
    0x94, 0x8E, 0x87, 0xC0, 0xB2, 0x42, 0xAE, 0x4E, 0xC6, 0x25, 0x37, 0xB4, 0x67, 0xC2, 0x25, 0x48,
    0x84, 0x66, 0x18, 0xED, 0x35, 0x21, 0x12, 0x1E, 0xBE, 0x23, 0x6E, 0x3C, 0xED, 0x03, 0xD5, 0xD8,
    0x91, 0x19, 0x5C, 0x56, 0x38, 0xEC, 0x72, 0x30, 0xE5, 0x6B, 0x80, 0xF8, 0xDE, 0x84, 0x44, 0x49,
    0xDF, 0x5F, 0xA1, 0x8F, 0xD6, 0x98, 0xAE, 0xF1, 0x96, 0xBD, 0x5F, 0x86, 0xBA, 0x66, 0xDF, 0xBB,
    0x79, 0x11, 0x5E, 0x0A, 0x20, 0x00, 0x00, 0x17, 0x06, 0x00, 0x01, 0x09, 0x77, 0x00, 0x07, 0x0B,
    0x01, 0x00, 0x01, 0x21, 0x21, 0x01, 0x08, 0x0C, 0x80, 0xAD, 0x00, 0x00,
  };
  struct SCase
  {
    const char* pszWhat;
    std::string sBytes;
  };
  auto Bytes = [](const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); };
  // The packed streams' end markers damaged: a 7z reader stops at the
  // header's size and never looks at them.
  std::string sLzmaNoEnd = Bytes(s_aManyFoldersLzma, sizeof(s_aManyFoldersLzma));
  REQUIRE(sLzmaNoEnd[143] == '\x31');
  sLzmaNoEnd[143] = '\x32';
  std::string sLzma2NoEnd = Bytes(s_aManyFoldersLzma2, sizeof(s_aManyFoldersLzma2));
  REQUIRE(sLzma2NoEnd[150] == '\0');
  sLzma2NoEnd[150] = '\xFF';
  const SCase aCases[] = {
      {"fifty million folders", Bytes(s_aManyFolders, sizeof(s_aManyFolders))},
      {"fifty million folders, LZMA header", Bytes(s_aManyFoldersLzma, sizeof(s_aManyFoldersLzma))},
      {"fifty million folders, LZMA2 header", Bytes(s_aManyFoldersLzma2, sizeof(s_aManyFoldersLzma2))},
      {"fifty million folders, LZMA header without its end", sLzmaNoEnd},
      {"fifty million folders, LZMA2 header without its end", sLzma2NoEnd},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszWhat);
    const auto tStart = std::chrono::steady_clock::now();
    CMounted7z Archive(Case.sBytes);
    const auto tTaken = std::chrono::steady_clock::now() - tStart;
    CHECK_FALSE(Archive.pArchive);
    CHECK(Archive.nClaimed == 1);
    CHECK(Archive.eOpenCode == PHYSFS_ERR_CORRUPT);
    CHECK(tTaken < std::chrono::seconds(2));
  }
}

TEST_CASE("Tiny archives whose coders would set aside hundreds of MiB are refused at mount", "[sevenzip]")
{
  // Each header is packed into a folder whose coder declares a dictionary,
  // model or unpacked size of 704 MiB: libarchive reserves such sizes whole
  // before it decodes a byte.
  static const uint8_t s_aLzmaDictionary[] = {
    0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0x00, 0x04, 0x61, 0xA4, 0x1B, 0x5D, 0x17, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF2, 0x7B, 0x82, 0xAA,
    0x00, 0x00, 0x81, 0x7A, 0x61, 0x08, 0x77, 0xC6, 0x7B, 0x4B, 0x62, 0x5B, 0x59, 0x68, 0x23, 0x1F,
    0xDF, 0xFF, 0xFF, 0x84, 0xA2, 0x00, 0x00, 0x17, 0x06, 0x00, 0x01, 0x09, 0x17, 0x00, 0x07, 0x0B,
    0x01, 0x00, 0x01, 0x23, 0x03, 0x01, 0x01, 0x05, 0x5D, 0x00, 0x00, 0x00, 0x2C, 0x0C, 0x0F, 0x0A,
    0x01, 0x91, 0xEE, 0x54, 0xC9, 0x00, 0x00
  };
  static const uint8_t s_aLzma2Dictionary[] = {
    0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0x00, 0x04, 0x74, 0xCB, 0x3E, 0x77, 0x10, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEA, 0x78, 0x23, 0xF1,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x17, 0x06, 0x00, 0x01, 0x09, 0x10, 0x00, 0x07, 0x0B, 0x01, 0x00, 0x01, 0x21, 0x21, 0x01, 0x24,
    0x0C, 0x64, 0x00, 0x00
  };
  static const uint8_t s_aPpmdModel[] = {
    0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0x00, 0x04, 0x14, 0x22, 0x83, 0xA7, 0x10, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x1A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x41, 0xD9, 0xA3, 0x1B,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x17, 0x06, 0x00, 0x01, 0x09, 0x10, 0x00, 0x07, 0x0B, 0x01, 0x00, 0x01, 0x23, 0x03, 0x04, 0x01,
    0x05, 0x06, 0x00, 0x00, 0x00, 0x2C, 0x0C, 0x64, 0x00, 0x00
  };
  static const uint8_t s_aLzmaUnpacked[] = {
    0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0x00, 0x04, 0xED, 0x1A, 0xA5, 0x0F, 0x17, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x73, 0x96, 0x66, 0x74,
    0x00, 0x00, 0x81, 0x7A, 0x61, 0x08, 0x77, 0xC6, 0x7B, 0x4B, 0x62, 0x5B, 0x59, 0x68, 0x23, 0x1F,
    0xDF, 0xFF, 0xFF, 0x84, 0xA2, 0x00, 0x00, 0x17, 0x06, 0x00, 0x01, 0x09, 0x17, 0x00, 0x07, 0x0B,
    0x01, 0x00, 0x01, 0x23, 0x03, 0x01, 0x01, 0x05, 0x5D, 0x00, 0x00, 0x01, 0x00, 0x0C, 0xF0, 0x00,
    0x00, 0x00, 0x2C, 0x00, 0x00
  };
  auto Bytes = [](const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); };
  struct SCase
  {
    const char* pszWhat;
    std::string sBytes;
    bool bMounts;
  };
  // The first archive is sound but for its dictionary: with one of 8 MiB,
  // as writers' presets have, it mounts.
  std::string sPresetDictionary = Bytes(s_aLzmaDictionary, sizeof(s_aLzmaDictionary));
  PatchHeader(sPresetDictionary, std::string("\x5D\x00\x00\x00\x2C", 5), std::string("\x5D\x00\x00\x80\x00", 5));
  const SCase Case = GENERATE_COPY(values<SCase>({
      {"LZMA header with a dictionary of 704 MiB", Bytes(s_aLzmaDictionary, sizeof(s_aLzmaDictionary)), false},
      {"LZMA2 header with a dictionary of 4 GiB", Bytes(s_aLzma2Dictionary, sizeof(s_aLzma2Dictionary)), false},
      {"PPMd header with a model of 704 MiB", Bytes(s_aPpmdModel, sizeof(s_aPpmdModel)), false},
      {"LZMA header of 704 MiB from 23 bytes", Bytes(s_aLzmaUnpacked, sizeof(s_aLzmaUnpacked)), false},
      {"LZMA header with a dictionary of 8 MiB", sPresetDictionary, true},
  }));
  INFO(Case.pszWhat);
#if SEVENZIP_TESTS_PROBE_ALLOCATIONS
  g_nLargestAllocation = 0;
#endif
  CMounted7z Archive(Case.sBytes);
#if SEVENZIP_TESTS_PROBE_ALLOCATIONS
  CHECK(g_nLargestAllocation.load() <= size_t(9) << 20);
#endif
  CHECK(Archive.nClaimed == 1);
  if (Case.bMounts)
  {
    REQUIRE(Archive.pArchive);
    PHYSFS_Stat Stat;
    CHECK(Archive.Stat("a", &Stat) == 1);
  }
  else
  {
    CHECK_FALSE(Archive.pArchive);
    CHECK(Archive.eOpenCode == PHYSFS_ERR_CORRUPT);
  }
}

TEST_CASE("Names that would leave the archive's top are refused at mount", "[sevenzip]")
{
  const char* pszName = GENERATE("../up.txt", "a/../../up.txt", "./a.txt", "/abs.txt", "a//b.txt");
  INFO(pszName);
  // libarchive's writer cleans names itself, so the bad name replaces a
  // placeholder of the same length in the header's UTF-16 names.
  const std::string sBad = pszName;
  std::string s = Build7z({{"a", "x"}, {std::string(sBad.size(), 'n'), "y"}});
  std::string sFrom, sTo;
  for (char c : sBad)
  {
    sFrom += std::string("n\0", 2);
    sTo += std::string(1, c) + std::string(1, '\0');
  }
  PatchHeader(s, sFrom, sTo);
  CMounted7z Archive(s);
  CHECK_FALSE(Archive.pArchive);
  CHECK(Archive.eOpenCode == PHYSFS_ERR_CORRUPT);
}

TEST_CASE("No single damaged byte makes the archiver misbehave", "[sevenzip]")
{
  // Every byte of a small archive flipped in turn; whatever libarchive makes
  // of it, the archiver must answer without touching memory it does not own
  // (the sanitizer build checks that).
  const char* pszCompression = GENERATE("copy", "lzma2");
  SBuildOptions Options;
  Options.pszCompression = pszCompression;
  const std::string sGood = Build7z({{"d/a.txt", "alpha alpha"}, {"b.txt", Content(300, 3)}, {"e", ""}}, Options);
  for (size_t i = 0; i < sGood.size(); ++i)
  {
    for (const uint8_t nMask : {uint8_t(0x01), uint8_t(0xFF)})
    {
      std::string s = sGood;
      s[i] = char(uint8_t(s[i]) ^ nMask);
      CMounted7z Archive(s);
      if (!Archive.pArchive)
      {
        CHECK(Archive.eOpenCode != PHYSFS_ERR_OK);
        continue;
      }
      for (const char* pszPath : {"d/a.txt", "b.txt", "e"})
      {
        PHYSFS_Stat Stat;
        if (Archive.Stat(pszPath, &Stat) && Stat.filetype == PHYSFS_FILETYPE_REGULAR)
        {
          const std::string sRead = OpenAndRead(Archive, pszPath);
          if (sRead.empty() || sRead[0] != '!')
            CHECK(PHYSFS_sint64(sRead.size()) == Stat.filesize);
        }
      }
    }
  }
}

TEST_CASE("A started layer mounts 7z archives by content", "[sevenzip]")
{
  REQUIRE(PHYSFS_init(nullptr) == 1);
  const std::string sArchive = Build7z(g_Sample, SBuildOptions{"lzma2"});
  CHECK(PHYSFS_mountMemory(sArchive.data(), sArchive.size(), nullptr, "data.7z", "mods", 1) == 1);
  PHYSFS_File* pFile = PHYSFS_openRead("mods/dir/a.txt");
  REQUIRE(pFile);
  char aBuffer[64] = {};
  CHECK(PHYSFS_readBytes(pFile, aBuffer, sizeof(aBuffer)) == 17);
  CHECK(std::string(aBuffer) == "hello hello hello");
  PHYSFS_close(pFile);
  CHECK(PHYSFS_isDirectory("mods/deep/x") == 1);
  bool bListed = false;
  for (const PHYSFS_ArchiveInfo** pInfo = PHYSFS_supportedArchiveTypes(); *pInfo; ++pInfo)
    bListed |= strcmp((*pInfo)->extension, "7Z") == 0 && strcmp((*pInfo)->description, "7zip archives") == 0;
  CHECK(bListed);
  PHYSFS_deinit();
}
