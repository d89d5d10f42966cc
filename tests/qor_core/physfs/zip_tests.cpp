// The ZIP archiver over archives built here in memory: a small writer makes
// well-formed archives (stored, deflated, encrypted, links, Zip64, with a
// prefix) and the malformed table derives broken variants from them by
// patching bytes at offsets the writer reports.

#include "qor_core/physfs/physfs_internal.h"
#include "qor_core/vfs_fixture.h"

#include <catch2/catch.hpp>
#include <zlib.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

constexpr uint16_t HOST_DOS = 0;
constexpr uint16_t HOST_UNIX = 3;
constexpr uint32_t UNIX_FILE_ATTR = 0x81A40000u;  // regular file, 0644
constexpr uint32_t UNIX_LINK_ATTR = 0xA1FF0000u;  // symbolic link, 0777
constexpr uint32_t DEFAULT_DOS_TIME = ((((2020u - 1980u) << 9) | (6u << 5) | 15u) << 16) | (12u << 11) | (34u << 5) | 28u;

struct STestEntry
{
  std::string name;  // a trailing "/" makes a directory
  std::string data;
  uint16_t method = 0;  // 0 stored, 8 deflated
  uint16_t host = HOST_UNIX;
  uint32_t externalAttributes = UNIX_FILE_ATTR;
  uint32_t dosTime = DEFAULT_DOS_TIME;
  const char* password = nullptr;  // encrypts the entry
  bool dataDescriptor = false;     // flag bit 3: local header CRC and sizes 0
};

struct SLayout
{
  std::vector<size_t> local;    // file offset of each local header
  std::vector<size_t> central;  // file offset of each central header
  size_t centralStart = 0;
  size_t zip64Record = 0;
  size_t zip64Locator = 0;
  size_t endRecord = 0;
};

struct SZipOptions
{
  std::string prefix;   // bytes ahead of the archive (a self-extracting program)
  std::string comment;  // the archive comment
  bool zip64 = false;   // Zip64 records, every size and offset in the extra field
};

void Put16(Bytes& out, uint32_t v)
{
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& out, uint32_t v)
{
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Put64(Bytes& out, uint64_t v)
{
  Put32(out, uint32_t(v));
  Put32(out, uint32_t(v >> 32));
}
void Set16(Bytes& out, size_t at, uint32_t v)
{
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}
void Set32(Bytes& out, size_t at, uint32_t v)
{
  Set16(out, at, v & 0xFFFF);
  Set16(out, at + 2, v >> 16);
}
void Set64(Bytes& out, size_t at, uint64_t v)
{
  Set32(out, at, uint32_t(v));
  Set32(out, at + 4, uint32_t(v >> 32));
}
uint32_t Get32(const Bytes& in, size_t at)
{
  return uint32_t(in[at]) | (uint32_t(in[at + 1]) << 8) | (uint32_t(in[at + 2]) << 16) | (uint32_t(in[at + 3]) << 24);
}

std::string Deflate(const std::string& data)
{
  z_stream stream;
  memset(&stream, 0, sizeof(stream));
  REQUIRE(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK);
  std::string out(deflateBound(&stream, uLong(data.size())) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  REQUIRE(deflate(&stream, Z_FINISH) == Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

uint32_t Crc32(const std::string& data)
{
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

// The traditional encryption of the ZIP application note, writing side.
struct SZipCrypto
{
  uint32_t keys[3] = {305419896u, 591751049u, 878082192u};
  static uint32_t Crc(uint32_t crc, uint8_t b) { return (crc >> 8) ^ uint32_t(get_crc_table()[(crc ^ b) & 0xFF]); }
  void Update(uint8_t b)
  {
    keys[0] = Crc(keys[0], b);
    keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1u;
    keys[2] = Crc(keys[2], uint8_t(keys[1] >> 24));
  }
  uint8_t Encrypt(uint8_t plain)
  {
    const uint32_t temp = (keys[2] & 0xFFFF) | 2u;
    const uint8_t out = uint8_t(plain ^ ((temp * (temp ^ 1u)) >> 8));
    Update(plain);
    return out;
  }
};

Bytes BuildZip(const std::vector<STestEntry>& entries, SLayout* pLayout = nullptr, const SZipOptions& options = {})
{
  SLayout layout;
  Bytes out(options.prefix.begin(), options.prefix.end());
  const size_t base = out.size();
  struct SWritten
  {
    std::string payload;
    uint32_t crc;
    uint16_t flags;
  };
  std::vector<SWritten> written;
  for (const STestEntry& e : entries)
  {
    SWritten w;
    w.crc = Crc32(e.data);
    w.payload = e.method == 8 ? Deflate(e.data) : e.data;
    w.flags = uint16_t((e.password ? 1 : 0) | (e.dataDescriptor ? 8 : 0));
    if (e.password)
    {
      SZipCrypto crypto;
      for (const char* p = e.password; *p; ++p)
        crypto.Update(uint8_t(*p));
      std::string header = "0123456789a";
      header += char(e.dataDescriptor ? uint8_t(e.dosTime >> 8) : uint8_t(w.crc >> 24));
      std::string encrypted;
      for (char c : header + w.payload)
        encrypted += char(crypto.Encrypt(uint8_t(c)));
      w.payload = encrypted;
    }
    layout.local.push_back(out.size());
    Put32(out, 0x04034B50);
    Put16(out, 20);
    Put16(out, w.flags);
    Put16(out, e.method);
    Put32(out, e.dosTime);
    const bool zeroed = e.dataDescriptor;
    Put32(out, zeroed ? 0 : w.crc);
    Put32(out, zeroed ? 0 : options.zip64 ? 0xFFFFFFFF : uint32_t(w.payload.size()));
    Put32(out, zeroed ? 0 : options.zip64 ? 0xFFFFFFFF : uint32_t(e.data.size()));
    Put16(out, uint16_t(e.name.size()));
    Put16(out, 0);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), w.payload.begin(), w.payload.end());
    written.push_back(w);
  }
  layout.centralStart = out.size();
  for (size_t i = 0; i < entries.size(); ++i)
  {
    const STestEntry& e = entries[i];
    const SWritten& w = written[i];
    layout.central.push_back(out.size());
    Put32(out, 0x02014B50);
    Put16(out, uint32_t(e.host << 8) | 20);
    Put16(out, 20);
    Put16(out, w.flags);
    Put16(out, e.method);
    Put32(out, e.dosTime);
    Put32(out, w.crc);
    Put32(out, options.zip64 ? 0xFFFFFFFF : uint32_t(w.payload.size()));
    Put32(out, options.zip64 ? 0xFFFFFFFF : uint32_t(e.data.size()));
    Put16(out, uint16_t(e.name.size()));
    Put16(out, options.zip64 ? 28 : 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, e.host == HOST_DOS ? 0 : e.externalAttributes);
    Put32(out, options.zip64 ? 0xFFFFFFFF : uint32_t(layout.local[i] - base));
    out.insert(out.end(), e.name.begin(), e.name.end());
    if (options.zip64)
    {
      Put16(out, 0x0001);
      Put16(out, 24);
      Put64(out, e.data.size());
      Put64(out, w.payload.size());
      Put64(out, layout.local[i] - base);
    }
  }
  const size_t centralSize = out.size() - layout.centralStart;
  if (options.zip64)
  {
    layout.zip64Record = out.size();
    Put32(out, 0x06064B50);
    Put64(out, 44);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, entries.size());
    Put64(out, entries.size());
    Put64(out, centralSize);
    Put64(out, layout.centralStart - base);
    layout.zip64Locator = out.size();
    Put32(out, 0x07064B50);
    Put32(out, 0);
    Put64(out, layout.zip64Record - base);
    Put32(out, 1);
  }
  layout.endRecord = out.size();
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, options.zip64 ? 0xFFFF : uint32_t(entries.size()));
  Put16(out, options.zip64 ? 0xFFFF : uint32_t(entries.size()));
  Put32(out, options.zip64 ? 0xFFFFFFFF : uint32_t(centralSize));
  Put32(out, options.zip64 ? 0xFFFFFFFF : uint32_t(layout.centralStart - base));
  Put16(out, uint16_t(options.comment.size()));
  out.insert(out.end(), options.comment.begin(), options.comment.end());
  if (pLayout)
    *pLayout = layout;
  return out;
}

std::string Pattern(size_t n, unsigned seed)
{
  // Repetitive enough to deflate well, varied enough to catch offset slips.
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = char("abcdefgh"[(i / 7 + seed) % 8] + (i % 13 == 0 ? 17 : 0));
  return s;
}

const PHYSFS_Archiver& Zip()
{
  return __PHYSFS_Archiver_ZIP;
}

// One mounted archive over bytes kept alive here.
struct CMountedZip
{
  Bytes bytes;
  void* archive = nullptr;
  int claimed = 0;
  PHYSFS_ErrorCode openCode = PHYSFS_ERR_OK;

  explicit CMountedZip(Bytes data) : bytes(std::move(data))
  {
    PHYSFS_getLastErrorCode();
    PHYSFS_Io* io = CreateMemoryStream(bytes.data(), bytes.size(), nullptr);
    REQUIRE(io);
    archive = Zip().openArchive(io, "test.zip", 0, &claimed);
    if (!archive)
    {
      openCode = PHYSFS_getLastErrorCode();
      io->destroy(io);
    }
  }
  ~CMountedZip()
  {
    if (archive)
      Zip().closeArchive(archive);
  }
  CMountedZip(const CMountedZip&) = delete;
  CMountedZip& operator=(const CMountedZip&) = delete;

  PHYSFS_Io* Open(const char* path) { return Zip().openRead(archive, path); }
  int Stat(const char* path, PHYSFS_Stat* pStat) { return Zip().stat(archive, path, pStat); }
};

std::string ReadAll(PHYSFS_Io* io, size_t chunk = 4096)
{
  std::string out;
  std::vector<char> buf(chunk);
  for (;;)
  {
    const PHYSFS_sint64 n = io->read(io, buf.data(), buf.size());
    if (n <= 0)
      break;
    out.append(buf.data(), size_t(n));
  }
  return out;
}

// Opens, reads and closes; "" and the code when the open fails.
std::pair<std::string, PHYSFS_ErrorCode> ReadEntry(CMountedZip& zip, const char* path)
{
  PHYSFS_getLastErrorCode();
  PHYSFS_Io* io = zip.Open(path);
  if (!io)
    return {"", PHYSFS_getLastErrorCode()};
  std::string data = ReadAll(io);
  io->destroy(io);
  return {data, PHYSFS_getLastErrorCode()};
}

PHYSFS_sint64 LocalTime(uint32_t dosTime)
{
  struct tm t;
  memset(&t, 0, sizeof(t));
  t.tm_year = int((dosTime >> 25) & 0x7F) + 80;
  t.tm_mon = int((dosTime >> 21) & 0x0F) - 1;
  t.tm_mday = int((dosTime >> 16) & 0x1F);
  t.tm_hour = int((dosTime >> 11) & 0x1F);
  t.tm_min = int((dosTime >> 5) & 0x3F);
  t.tm_sec = int((dosTime << 1) & 0x3E);
  t.tm_isdst = -1;
  return PHYSFS_sint64(mktime(&t));
}

struct SListing
{
  std::set<std::pair<std::string, int>> entries;
  std::vector<std::string> order;
};

PHYSFS_EnumerateCallbackResult Collect(void* data, const char* origdir, const char* name, PHYSFS_FileType type)
{
  CHECK(std::string(origdir) == "orig");
  SListing* pListing = static_cast<SListing*>(data);
  pListing->entries.insert({name, int(type)});
  pListing->order.push_back(name);
  return PHYSFS_ENUM_OK;
}

const std::string BIG = Pattern(100000, 1);
const std::string SMALL = "hello, archive\n";

std::vector<STestEntry> SampleEntries()
{
  std::vector<STestEntry> entries(5);
  entries[0].name = "readme.txt";
  entries[0].data = SMALL;
  entries[1].name = "data/big.bin";
  entries[1].data = BIG;
  entries[1].method = 8;
  entries[2].name = "data/sub/leaf.txt";
  entries[2].data = Pattern(3000, 2);
  entries[2].method = 8;
  entries[3].name = "data/sub/";
  entries[3].dosTime = DEFAULT_DOS_TIME + 1;  // the directory's own header after its contents
  entries[4].name = "implicit/stored.bin";
  entries[4].data = Pattern(1500, 3);
  return entries;
}

}  // namespace

TEST_CASE("zip archive enumerates and stats its entries", "[physfs][zip]")
{
  SZipOptions prefixed;
  prefixed.prefix = std::string(777, 'X');
  SZipOptions zip64;
  zip64.zip64 = true;
  SZipOptions commented;
  commented.comment = "a comment";
  const SZipOptions options = GENERATE_COPY(SZipOptions{}, prefixed, zip64, commented);
  CAPTURE(options.prefix.size(), options.zip64, options.comment);

  CMountedZip zip(BuildZip(SampleEntries(), nullptr, options));
  REQUIRE(zip.archive);
  REQUIRE(zip.claimed == 1);

  SListing root;
  REQUIRE(Zip().enumerate(zip.archive, "", Collect, "orig", &root) == PHYSFS_ENUM_OK);
  CHECK(root.entries == std::set<std::pair<std::string, int>>{{"readme.txt", PHYSFS_FILETYPE_UNDETERMINED},
                                                              {"data", PHYSFS_FILETYPE_DIRECTORY},
                                                              {"implicit", PHYSFS_FILETYPE_DIRECTORY}});
  CHECK(root.order == std::vector<std::string>{"implicit", "data", "readme.txt"});  // newest first

  SListing data;
  REQUIRE(Zip().enumerate(zip.archive, "data", Collect, "orig", &data) == PHYSFS_ENUM_OK);
  CHECK(data.entries == std::set<std::pair<std::string, int>>{{"big.bin", PHYSFS_FILETYPE_UNDETERMINED},
                                                              {"sub", PHYSFS_FILETYPE_DIRECTORY}});

  SListing missing;
  PHYSFS_getLastErrorCode();
  CHECK(Zip().enumerate(zip.archive, "nothere", Collect, "orig", &missing) == PHYSFS_ENUM_ERROR);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);

  struct SExpect
  {
    const char* path;
    PHYSFS_sint64 size;
    PHYSFS_FileType type;
    PHYSFS_sint64 modtime;
  };
  const SExpect expected[] = {
      {"readme.txt", PHYSFS_sint64(SMALL.size()), PHYSFS_FILETYPE_REGULAR, LocalTime(DEFAULT_DOS_TIME)},
      {"data/big.bin", PHYSFS_sint64(BIG.size()), PHYSFS_FILETYPE_REGULAR, LocalTime(DEFAULT_DOS_TIME)},
      {"data/sub", 0, PHYSFS_FILETYPE_DIRECTORY, LocalTime(DEFAULT_DOS_TIME + 1)},
      {"implicit", 0, PHYSFS_FILETYPE_DIRECTORY, 0},
      {"", 0, PHYSFS_FILETYPE_DIRECTORY, 0},
  };
  for (const SExpect& e : expected)
  {
    CAPTURE(e.path);
    PHYSFS_Stat st;
    REQUIRE(zip.Stat(e.path, &st) == 1);
    CHECK(st.filesize == e.size);
    CHECK(st.filetype == e.type);
    CHECK(st.modtime == e.modtime);
    CHECK(st.createtime == e.modtime);
    CHECK(st.accesstime == -1);
    CHECK(st.readonly == 1);
  }

  PHYSFS_Stat st;
  PHYSFS_getLastErrorCode();
  CHECK(zip.Stat("data/nothere", &st) == 0);
  CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND);

  // Every entry reads back whole; directories are not files.
  CHECK(ReadEntry(zip, "readme.txt").first == SMALL);
  CHECK(ReadEntry(zip, "data/big.bin").first == BIG);
  CHECK(ReadEntry(zip, "data/sub/leaf.txt").first == Pattern(3000, 2));
  CHECK(ReadEntry(zip, "implicit/stored.bin").first == Pattern(1500, 3));
  CHECK(ReadEntry(zip, "data/sub").second == PHYSFS_ERR_NOT_A_FILE);
  CHECK(ReadEntry(zip, "").second == PHYSFS_ERR_NOT_A_FILE);
}

TEST_CASE("zip archiver refuses writing and what is not a zip archive", "[physfs][zip]")
{
  const Bytes good = BuildZip(SampleEntries());
  SECTION("writing operations")
  {
    CMountedZip zip(good);
    REQUIRE(zip.archive);
    PHYSFS_getLastErrorCode();
    CHECK(Zip().openWrite(zip.archive, "x") == nullptr);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_READ_ONLY);
    CHECK(Zip().openAppend(zip.archive, "readme.txt") == nullptr);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_READ_ONLY);
    CHECK(Zip().remove(zip.archive, "readme.txt") == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_READ_ONLY);
    CHECK(Zip().mkdir(zip.archive, "d") == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_READ_ONLY);

    PHYSFS_Io* io = zip.Open("readme.txt");
    REQUIRE(io);
    CHECK(io->write(io, "x", 1) == -1);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_READ_ONLY);
    io->destroy(io);
  }
  SECTION("opened for writing")
  {
    PHYSFS_Io* io = CreateMemoryStream(good.data(), good.size(), nullptr);
    int claimed = 0;
    PHYSFS_getLastErrorCode();
    CHECK(Zip().openArchive(io, "w.zip", 1, &claimed) == nullptr);
    CHECK(claimed == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_READ_ONLY);
    io->destroy(io);
  }
}

TEST_CASE("zip entry stream reads in pieces and seeks both ways", "[physfs][zip]")
{
  CMountedZip zip(BuildZip(SampleEntries()));
  REQUIRE(zip.archive);
  const char* path = GENERATE("data/big.bin", "implicit/stored.bin");
  const std::string& expected = std::string(path) == "data/big.bin" ? BIG : Pattern(1500, 3);
  CAPTURE(path);

  PHYSFS_Io* io = zip.Open(path);
  REQUIRE(io);
  CHECK(io->length(io) == PHYSFS_sint64(expected.size()));

  SECTION("one byte at a time equals one read")
  {
    CHECK(ReadAll(io, 1) == expected);
    CHECK(io->tell(io) == PHYSFS_sint64(expected.size()));
  }
  SECTION("seeks forward, backward and to the end")
  {
    const size_t positions[] = {10, 0, expected.size() / 2, 7, expected.size() - 3, 1, 1};
    for (size_t pos : positions)
    {
      CAPTURE(pos);
      REQUIRE(io->seek(io, pos) == 1);
      CHECK(io->tell(io) == PHYSFS_sint64(pos));
      char buf[3] = {};
      REQUIRE(io->read(io, buf, 3) == 3);
      CHECK(std::string(buf, 3) == expected.substr(pos, 3));
    }
    REQUIRE(io->seek(io, expected.size()) == 1);
    char c;
    CHECK(io->read(io, &c, 1) == 0);
    PHYSFS_getLastErrorCode();
    CHECK(io->seek(io, expected.size() + 1) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_PAST_EOF);
  }
  SECTION("a duplicate starts at the beginning and is independent")
  {
    std::string first(expected.size() / 2, '\0');
    REQUIRE(io->read(io, first.data(), first.size()) == PHYSFS_sint64(first.size()));
    PHYSFS_Io* copy = io->duplicate(io);
    REQUIRE(copy);
    CHECK(copy->tell(copy) == 0);
    CHECK(ReadAll(copy) == expected);
    CHECK(first + ReadAll(io) == expected);
    copy->destroy(copy);
  }
  io->destroy(io);
}

TEST_CASE("zip entries open in parallel streams of one archive", "[physfs][zip]")
{
  CMountedZip zip(BuildZip(SampleEntries()));
  REQUIRE(zip.archive);
  PHYSFS_Io* a = zip.Open("data/big.bin");
  PHYSFS_Io* b = zip.Open("data/big.bin");
  PHYSFS_Io* c = zip.Open("readme.txt");
  REQUIRE((a && b && c));
  char x[100], y[100];
  REQUIRE(a->read(a, x, 100) == 100);
  CHECK(ReadAll(c) == SMALL);
  REQUIRE(b->read(b, y, 100) == 100);
  CHECK(std::string(x, 100) == std::string(y, 100));
  REQUIRE(a->read(a, x, 100) == 100);
  CHECK(std::string(x, 100) == BIG.substr(100, 100));
  a->destroy(a);
  b->destroy(b);
  c->destroy(c);
}

TEST_CASE("zip entries read on several threads at once", "[physfs][zip]")
{
  // First use of each entry (resolution) races between the threads; the
  // archive's lock keeps it whole, and each stream reads on its own.
  CMountedZip zip(BuildZip(SampleEntries()));
  REQUIRE(zip.archive);
  std::vector<int> failures(4, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < failures.size(); ++t)
  {
    threads.emplace_back([&zip, &failures, t] {
      for (int round = 0; round < 5; ++round)
      {
        PHYSFS_Io* big = zip.Open("data/big.bin");
        PHYSFS_Io* small = zip.Open(t % 2 ? "readme.txt" : "implicit/stored.bin");
        if (!big || !small)
        {
          ++failures[t];
          continue;
        }
        if (ReadAll(big, 333 + t) != BIG || ReadAll(small, 7) != (t % 2 ? SMALL : Pattern(1500, 3)))
          ++failures[t];
        big->destroy(big);
        small->destroy(small);
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  CHECK(failures == std::vector<int>(failures.size(), 0));
}

TEST_CASE("zip archive follows symbolic links", "[physfs][zip]")
{
  std::vector<STestEntry> entries = SampleEntries();
  auto addLink = [&](const std::string& name, const std::string& target, uint16_t method = 0) {
    STestEntry e;
    e.name = name;
    e.data = target;
    e.method = method;
    e.externalAttributes = UNIX_LINK_ATTR;
    entries.push_back(e);
  };
  addLink("lnk", "data/big.bin");
  addLink("data/rel", "data/sub/../../readme.txt", 8);
  addLink("chain", "lnk");
  addLink("dot", "./readme.txt");
  addLink("dirlink", "data/sub");
  addLink("missing", "data/nothere");
  addLink("absolute", "/readme.txt");
  addLink("x", "y");
  addLink("y", "x");
  // Chains: 20 links deep resolve; 40 deep are refused like a loop.
  for (int i = 0; i < 40; ++i)
    addLink("deep" + std::to_string(i), i == 39 ? "readme.txt" : "deep" + std::to_string(i + 1));
  for (int i = 0; i < 20; ++i)
    addLink("chain" + std::to_string(i), i == 19 ? "readme.txt" : "chain" + std::to_string(i + 1));
  STestEntry dosEntry;  // the same attributes from an MS-DOS host are not a link
  dosEntry.name = "doslink";
  dosEntry.data = "readme.txt";
  dosEntry.host = HOST_DOS;
  entries.push_back(dosEntry);
  CMountedZip zip(BuildZip(entries));
  REQUIRE(zip.archive);

  struct SCase
  {
    const char* path;
    const std::string* data;  // null: the open fails with code
    PHYSFS_ErrorCode code;
  };
  const std::string target = "readme.txt";
  const SCase cases[] = {
      {"lnk", &BIG, PHYSFS_ERR_OK},
      {"data/rel", &SMALL, PHYSFS_ERR_OK},
      {"chain", &BIG, PHYSFS_ERR_OK},
      {"doslink", &target, PHYSFS_ERR_OK},
      {"dot", nullptr, PHYSFS_ERR_CORRUPT},  // "./readme.txt" is looked up as written
      {"dirlink", nullptr, PHYSFS_ERR_NOT_A_FILE},
      {"missing", nullptr, PHYSFS_ERR_CORRUPT},
      {"absolute", nullptr, PHYSFS_ERR_CORRUPT},
      {"x", nullptr, PHYSFS_ERR_SYMLINK_LOOP},
      {"chain0", &SMALL, PHYSFS_ERR_OK},
      {"deep0", nullptr, PHYSFS_ERR_SYMLINK_LOOP},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.path);
    const auto result = ReadEntry(zip, c.path);
    if (c.data)
      CHECK(result.first == *c.data);
    else
      CHECK(result.second == c.code);
  }

  PHYSFS_Stat st;
  REQUIRE(zip.Stat("lnk", &st) == 1);
  CHECK(st.filetype == PHYSFS_FILETYPE_SYMLINK);
  CHECK(st.filesize == 0);
  REQUIRE(zip.Stat("doslink", &st) == 1);
  CHECK(st.filetype == PHYSFS_FILETYPE_REGULAR);

  // Broken entries stay broken: the loop's members and the missing target
  // answer "corrupted" from now on.
  for (const char* path : {"x", "y", "missing", "missing"})
  {
    CAPTURE(path);
    PHYSFS_getLastErrorCode();
    CHECK(zip.Stat(path, &st) == 0);
    CHECK(PHYSFS_getLastErrorCode() == PHYSFS_ERR_CORRUPT);
  }
}

TEST_CASE("zip entries with the traditional encryption", "[physfs][zip]")
{
  std::vector<STestEntry> entries = SampleEntries();
  STestEntry secret;
  secret.name = "secret.txt";
  secret.data = Pattern(5000, 4);
  secret.method = 8;
  secret.password = "pw";
  entries.push_back(secret);
  secret.name = "stored$secret.bin";
  secret.method = 0;
  secret.password = "st";
  secret.dataDescriptor = true;  // checked against the time instead of the CRC
  entries.push_back(secret);
  STestEntry link;
  link.name = "tosecret";
  link.data = "secret.txt";
  link.externalAttributes = UNIX_LINK_ATTR;
  entries.push_back(link);
  CMountedZip zip(BuildZip(entries));
  REQUIRE(zip.archive);
  const std::string plain = Pattern(5000, 4);

  struct SCase
  {
    const char* path;
    PHYSFS_ErrorCode code;  // OK: reads plain
  };
  const SCase cases[] = {
      {"secret.txt$pw", PHYSFS_ERR_OK},
      {"tosecret$pw", PHYSFS_ERR_OK},
      {"stored$secret.bin$st", PHYSFS_ERR_OK},
      {"stored$secret.bin$a$st", PHYSFS_ERR_NOT_FOUND},  // split at the last '$'
      {"stored$secret.bin$a", PHYSFS_ERR_BAD_PASSWORD},
      {"secret.txt", PHYSFS_ERR_BAD_PASSWORD},
      {"secret.txt$wrong", PHYSFS_ERR_BAD_PASSWORD},
      {"secret.txt$", PHYSFS_ERR_BAD_PASSWORD},
      {"readme.txt$pw", PHYSFS_ERR_BAD_PASSWORD},
      {"nothere$pw", PHYSFS_ERR_NOT_FOUND},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.path);
    const auto result = ReadEntry(zip, c.path);
    if (c.code == PHYSFS_ERR_OK)
      CHECK(result.first == plain);
    else
      CHECK(result.second == c.code);
  }

  SECTION("backward seek and duplicate restart decryption")
  {
    PHYSFS_Io* io = zip.Open("secret.txt$pw");
    REQUIRE(io);
    std::string head(3000, '\0');
    REQUIRE(io->read(io, head.data(), head.size()) == PHYSFS_sint64(head.size()));
    REQUIRE(io->seek(io, 100) == 1);
    char buf[50];
    REQUIRE(io->read(io, buf, 50) == 50);
    CHECK(std::string(buf, 50) == plain.substr(100, 50));
    PHYSFS_Io* copy = io->duplicate(io);
    REQUIRE(copy);
    CHECK(ReadAll(copy) == plain);
    copy->destroy(copy);
    io->destroy(io);
  }
}

TEST_CASE("zip end record nearest to the file's end wins, even inside the comment", "[physfs][zip]")
{
  // The comment ends in a complete record of an empty archive, so that one is
  // taken and the real directory is never read.
  SZipOptions options;
  options.comment = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  CMountedZip zip(BuildZip(SampleEntries(), nullptr, options));
  REQUIRE(zip.archive);
  SListing root;
  REQUIRE(Zip().enumerate(zip.archive, "", Collect, "orig", &root) == PHYSFS_ENUM_OK);
  CHECK(root.entries.empty());
}

TEST_CASE("zip names from MS-DOS hosts turn back slashes into slashes", "[physfs][zip]")
{
  std::vector<STestEntry> entries(2);
  entries[0].name = "dir\\dos.txt";
  entries[0].data = "dos";
  entries[0].host = HOST_DOS;
  entries[1].name = "dir\\unix.txt";
  entries[1].data = "unix";
  CMountedZip zip(BuildZip(entries));
  REQUIRE(zip.archive);
  CHECK(ReadEntry(zip, "dir/dos.txt").first == "dos");
  CHECK(ReadEntry(zip, "dir\\unix.txt").first == "unix");
  CHECK(ReadEntry(zip, "dir/unix.txt").second == PHYSFS_ERR_NOT_FOUND);
}

TEST_CASE("zip archive mounts through the file-system layer", "[physfs][zip]")
{
  const Bytes bytes = BuildZip(SampleEntries());
  REQUIRE(PHYSFS_init(nullptr) == 1);
  REQUIRE(PHYSFS_mountMemory(bytes.data(), bytes.size(), nullptr, "sample.zip", "mnt", 1) == 1);

  PHYSFS_File* file = PHYSFS_openRead("mnt/data/big.bin");
  REQUIRE(file);
  CHECK(PHYSFS_fileLength(file) == PHYSFS_sint64(BIG.size()));
  std::string data(BIG.size(), '\0');
  CHECK(PHYSFS_readBytes(file, data.data(), data.size()) == PHYSFS_sint64(BIG.size()));
  CHECK(data == BIG);
  CHECK(PHYSFS_close(file) == 1);
  CHECK(PHYSFS_isDirectory("mnt/implicit") == 1);
  CHECK(PHYSFS_exists("mnt/data/nothere") == 0);

  CHECK(PHYSFS_unmount("sample.zip") == 1);
  CHECK(PHYSFS_deinit() == 1);
}

TEST_CASE("A link that does not resolve is left out of listings, not the directory around it", "[physfs][zip]")
{
  std::vector<STestEntry> entries = SampleEntries();
  STestEntry link;
  link.name = "data/missing";
  link.data = "data/nothere";
  link.externalAttributes = UNIX_LINK_ATTR;
  entries.push_back(link);
  link.name = "data/good";
  link.data = "readme.txt";
  entries.push_back(link);
  const Bytes bad = BuildZip(entries);
  std::vector<STestEntry> other(1);
  other[0].name = "data/fromother.txt";
  other[0].data = "other";
  const Bytes good = BuildZip(other);

  CScopedCapturingLogger Log;
  REQUIRE(PHYSFS_init(nullptr) == 1);
  REQUIRE(PHYSFS_symbolicLinksPermitted() == 0);
  // The bad archive first in the search path, as a mod's would be.
  REQUIRE(PHYSFS_mountMemory(good.data(), good.size(), nullptr, "game.zip", nullptr, 1) == 1);
  REQUIRE(PHYSFS_mountMemory(bad.data(), bad.size(), nullptr, "mod.zip", nullptr, 0) == 1);

  std::vector<std::string> names;
  char** list = PHYSFS_enumerateFiles("data");
  REQUIRE(list != nullptr);
  for (char** p = list; *p; ++p)
    names.emplace_back(*p);
  PHYSFS_freeList(list);
  CHECK(names == std::vector<std::string>{"big.bin", "fromother.txt", "sub"});
  CHECK(Log->Count("Left out of the listing of data: data/missing in mod.zip (corrupted)") == 1);
  CHECK(Log->Count("data/good") == 0);

  CHECK(PHYSFS_deinit() == 1);
}

namespace
{

enum class EStage
{
  NotClaimed,  // open fails before recognising the data
  Open,        // claimed, open fails
  Use,         // opens; stat (and open) of the probed entry fail
  Read,        // opens and resolves; reading gives less than promised
};

struct SMalformed
{
  const char* what;
  std::function<Bytes()> build;
  EStage stage;
  PHYSFS_ErrorCode code;
  const char* probe = "readme.txt";
};

std::vector<STestEntry> One(const std::string& name, const std::string& data = "x", uint16_t method = 0)
{
  std::vector<STestEntry> entries(1);
  entries[0].name = name;
  entries[0].data = data;
  entries[0].method = method;
  return entries;
}

Bytes Sample(SLayout* pLayout, bool zip64 = false)
{
  SZipOptions options;
  options.zip64 = zip64;
  return BuildZip(SampleEntries(), pLayout, options);
}

// Patches the sample archive: f(bytes, layout).
std::function<Bytes()> Patched(std::function<void(Bytes&, const SLayout&)> f, bool zip64 = false)
{
  return [f, zip64]() {
    SLayout layout;
    Bytes bytes = Sample(&layout, zip64);
    f(bytes, layout);
    return bytes;
  };
}

std::vector<SMalformed> MalformedArchives()
{
  const std::string junk = "This is not an archive, just some text that is long enough.";
  return {
      {"empty file", [] { return Bytes(); }, EStage::NotClaimed, PHYSFS_ERR_UNSUPPORTED},
      {"three bytes", [] { return Bytes{'P', 'K', 3}; }, EStage::NotClaimed, PHYSFS_ERR_UNSUPPORTED},
      {"plain text", [junk] { return Bytes(junk.begin(), junk.end()); }, EStage::NotClaimed,
       PHYSFS_ERR_UNSUPPORTED},
      {"only an end record", [] { return BuildZip({}); }, EStage::NotClaimed, PHYSFS_ERR_UNSUPPORTED},
      {"end record within the first 20 bytes",
       [] {
         Bytes b = BuildZip({});
         b.insert(b.begin(), 'Z');
         return b;
       },
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"byte after the comment", Patched([](Bytes& b, const SLayout&) { b.push_back(0); }), EStage::Open,
       PHYSFS_ERR_CORRUPT},
      {"comment length too long", Patched([](Bytes& b, const SLayout& l) { Set16(b, l.endRecord + 20, 5); }),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"disk number", Patched([](Bytes& b, const SLayout& l) { Set16(b, l.endRecord + 4, 1); }), EStage::Open,
       PHYSFS_ERR_CORRUPT},
      {"entries on disk differ from total", Patched([](Bytes& b, const SLayout& l) { Set16(b, l.endRecord + 8, 4); }),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"entry count too large", Patched([](Bytes& b, const SLayout& l) {
         Set16(b, l.endRecord + 8, 6);
         Set16(b, l.endRecord + 10, 6);
       }),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"entry count huge", Patched([](Bytes& b, const SLayout& l) {
         Set16(b, l.endRecord + 8, 0xFFFF);
         Set16(b, l.endRecord + 10, 0xFFFF);
       }),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"central directory beyond the end record",
       Patched([](Bytes& b, const SLayout& l) { Set32(b, l.endRecord + 16, 0x7FFFFFFF); }), EStage::Open,
       PHYSFS_ERR_CORRUPT},
      {"central directory size too large",
       Patched([](Bytes& b, const SLayout& l) { Set32(b, l.endRecord + 12, 0xFFFFFFF0); }), EStage::Open,
       PHYSFS_ERR_CORRUPT},
      {"central header signature", Patched([](Bytes& b, const SLayout& l) { b[l.central[2]] = 'Q'; }), EStage::Open,
       PHYSFS_ERR_CORRUPT},
      {"central header disk start", Patched([](Bytes& b, const SLayout& l) { Set16(b, l.central[1] + 34, 1); }),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"name length past the directory",
       Patched([](Bytes& b, const SLayout& l) { Set16(b, l.central[4] + 28, 0xFFFF); }), EStage::Open,
       PHYSFS_ERR_CORRUPT},
      {"truncated central directory",
       Patched([](Bytes& b, const SLayout& l) { b.erase(b.begin() + long(l.central[3]) + 10, b.begin() + long(l.endRecord)); }),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"same name twice", [] {
         std::vector<STestEntry> e = One("a.txt");
         e.push_back(e[0]);
         return BuildZip(e);
       },
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"same directory twice", [] {
         std::vector<STestEntry> e = One("d/", "");
         e.push_back(e[0]);
         return BuildZip(e);
       },
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"path below a file", [] {
         std::vector<STestEntry> e = One("a");
         e.push_back(One("a/b")[0]);
         return BuildZip(e);
       },
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"name with ..", [] { return BuildZip(One("../evil.txt")); }, EStage::Open, PHYSFS_ERR_CORRUPT},
      {"name with .. inside", [] { return BuildZip(One("a/../../evil.txt")); }, EStage::Open, PHYSFS_ERR_CORRUPT},
      {"dos name with ..", [] {
         std::vector<STestEntry> e = One("..\\evil.txt");
         e[0].host = HOST_DOS;
         return BuildZip(e);
       },
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"absolute name", [] { return BuildZip(One("/etc/passwd")); }, EStage::Open, PHYSFS_ERR_CORRUPT},
      {"empty element", [] { return BuildZip(One("a//b")); }, EStage::Open, PHYSFS_ERR_CORRUPT},
      {"dot element", [] { return BuildZip(One("./a")); }, EStage::Open, PHYSFS_ERR_CORRUPT},
      {"empty name", [] { return BuildZip(One("")); }, EStage::Open, PHYSFS_ERR_CORRUPT},
      {"name of a slash", [] { return BuildZip(One("/", "")); }, EStage::Open, PHYSFS_ERR_CORRUPT},
      {"zero byte in a name", [] { return BuildZip(One(std::string("a\0b", 3))); }, EStage::Open,
       PHYSFS_ERR_CORRUPT},
      {"too deep a name", [] {
         std::string deep;
         for (int i = 0; i < 65; ++i)
           deep += "d/";
         return BuildZip(One(deep + "f"));
       },
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"local header signature", Patched([](Bytes& b, const SLayout& l) { b[l.local[0]] = 'Q'; }), EStage::Use,
       PHYSFS_ERR_CORRUPT},
      {"local header method differs", Patched([](Bytes& b, const SLayout& l) { Set16(b, l.local[0] + 8, 8); }),
       EStage::Use, PHYSFS_ERR_CORRUPT},
      {"local header version differs", Patched([](Bytes& b, const SLayout& l) { Set16(b, l.local[0] + 4, 10); }),
       EStage::Use, PHYSFS_ERR_CORRUPT},
      {"local header CRC differs", Patched([](Bytes& b, const SLayout& l) { Set32(b, l.local[0] + 14, 1); }),
       EStage::Use, PHYSFS_ERR_CORRUPT},
      {"local header size differs", Patched([](Bytes& b, const SLayout& l) { Set32(b, l.local[0] + 18, 3); }),
       EStage::Use, PHYSFS_ERR_CORRUPT},
      {"local header offset past the file",
       Patched([](Bytes& b, const SLayout& l) { Set32(b, l.central[0] + 42, 0x7FFFFFF0); }), EStage::Use,
       PHYSFS_ERR_PAST_EOF},
      {"local header offset at the last bytes",
       Patched([](Bytes& b, const SLayout& l) { Set32(b, l.central[0] + 42, uint32_t(b.size() - 10)); }),
       EStage::Use, PHYSFS_ERR_CORRUPT},
      {"extra length runs past the file",
       Patched([](Bytes& b, const SLayout& l) { Set16(b, l.local[0] + 28, 0xFFFF); }), EStage::Use,
       PHYSFS_ERR_CORRUPT},
      {"stored entry with a larger uncompressed size", Patched([](Bytes& b, const SLayout& l) {
         Set32(b, l.central[0] + 24, 1000);
         Set32(b, l.local[0] + 22, 0);
       }),
       EStage::Use, PHYSFS_ERR_CORRUPT},
      {"compressed size past the file", Patched([](Bytes& b, const SLayout& l) {
         Set32(b, l.central[1] + 20, 0x7FFFFFFF);
         Set32(b, l.local[1] + 18, 0);
       }),
       EStage::Use, PHYSFS_ERR_CORRUPT, "data/big.bin"},
      {"deflated data damaged", Patched([](Bytes& b, const SLayout& l) {
         for (size_t i = 0; i < 40; ++i)
           b[l.local[1] + 30 + 12 + i] = 0xFF;
       }),
       EStage::Read, PHYSFS_ERR_CORRUPT, "data/big.bin"},
      {"deflated data cut short", Patched([](Bytes& b, const SLayout& l) {
         const uint32_t size = Get32(b, l.central[1] + 20);
         Set32(b, l.central[1] + 20, size / 2);
         Set32(b, l.local[1] + 18, 0);
       }),
       EStage::Read, PHYSFS_ERR_CORRUPT, "data/big.bin"},
      {"deflated entry with a larger uncompressed size", Patched([](Bytes& b, const SLayout& l) {
         Set32(b, l.central[1] + 24, 0x7FFFFFFF);
         Set32(b, l.local[1] + 22, 0);
       }),
       EStage::Read, PHYSFS_ERR_OK, "data/big.bin"},
      {"zip64 locator disk", Patched([](Bytes& b, const SLayout& l) { Set32(b, l.zip64Locator + 4, 1); }, true),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"zip64 locator disk count", Patched([](Bytes& b, const SLayout& l) { Set32(b, l.zip64Locator + 16, 2); }, true),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"zip64 record missing", Patched([](Bytes& b, const SLayout& l) {
         b[l.zip64Record] = 'Q';
         Set64(b, l.zip64Locator + 8, 0x7FFFFFFFFFFFFFF0ull);
       }, true),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"zip64 record offset past the record",
       Patched([](Bytes& b, const SLayout& l) { Set64(b, l.zip64Locator + 8, l.zip64Record + 1); }, true),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"zip64 entries on disk differ",
       Patched([](Bytes& b, const SLayout& l) { Set64(b, l.zip64Record + 24, 1); }, true), EStage::Open,
       PHYSFS_ERR_CORRUPT},
      {"zip64 central directory offset overflows",
       Patched([](Bytes& b, const SLayout& l) { Set64(b, l.zip64Record + 48, ~0ull - 2); }, true), EStage::Open,
       PHYSFS_ERR_CORRUPT},
      {"zip64 entry count huge", Patched([](Bytes& b, const SLayout& l) {
         Set64(b, l.zip64Record + 24, ~0ull);
         Set64(b, l.zip64Record + 32, ~0ull);
       }, true),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"zip64 entry without its extra field",
       Patched([](Bytes& b, const SLayout& l) { Set16(b, l.central[0] + 30 + 16 + 10, 0x0009); }, true),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"zip64 extra field too short",
       Patched([](Bytes& b, const SLayout& l) { Set16(b, l.central[0] + 46 + 10 + 2, 16); }, true), EStage::Open,
       PHYSFS_ERR_CORRUPT},
      {"zip64 extra field longer than the extra data",
       Patched([](Bytes& b, const SLayout& l) { Set16(b, l.central[0] + 46 + 10 + 2, 200); }, true), EStage::Open,
       PHYSFS_ERR_CORRUPT},
      {"zip64 extra field with bytes left over", Patched([](Bytes& b, const SLayout& l) {
         Set32(b, l.central[0] + 42, 0);  // the offset no longer comes from the extra field
       }, true),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"zip64 entry offset overflows", Patched([](Bytes& b, const SLayout& l) {
         // A 100-byte prefix makes the data start 100; the offset then wraps.
         (void)l;
         SZipOptions options;
         options.zip64 = true;
         options.prefix = std::string(100, 'P');
         SLayout shifted;
         b = BuildZip(SampleEntries(), &shifted, options);
         Set64(b, shifted.central[0] + 46 + 10 + 4 + 16, ~0ull - 50);
       }, true),
       EStage::Open, PHYSFS_ERR_CORRUPT},
      {"zip64 uncompressed size beyond a signed length", Patched([](Bytes& b, const SLayout& l) {
         Set64(b, l.central[1] + 46 + 12 + 4, 0x8000000000000000ull);
       }, true),
       EStage::Use, PHYSFS_ERR_CORRUPT, "data/big.bin"},
      {"zip64 sizes past the file", Patched([](Bytes& b, const SLayout& l) {
         Set64(b, l.central[0] + 46 + 10 + 4, ~0ull);
         Set64(b, l.central[0] + 46 + 10 + 4 + 8, ~0ull);
       }, true),
       EStage::Use, PHYSFS_ERR_CORRUPT},
  };
}

}  // namespace

TEST_CASE("malformed zip archives fail with the right code", "[physfs][zip]")
{
  for (const SMalformed& m : MalformedArchives())
  {
    CAPTURE(m.what);
    CMountedZip zip(m.build());
    switch (m.stage)
    {
    case EStage::NotClaimed:
    case EStage::Open:
      CHECK(zip.archive == nullptr);
      CHECK(zip.claimed == (m.stage == EStage::Open ? 1 : 0));
      CHECK(zip.openCode == m.code);
      break;
    case EStage::Use:
    {
      REQUIRE(zip.archive);
      for (int attempt = 0; attempt < 2; ++attempt)  // broken entries stay broken
      {
        PHYSFS_Stat st;
        PHYSFS_getLastErrorCode();
        CHECK(zip.Stat(m.probe, &st) == 0);
        CHECK(PHYSFS_getLastErrorCode() == (attempt == 0 ? m.code : PHYSFS_ERR_CORRUPT));
      }
      CHECK(ReadEntry(zip, m.probe).second == PHYSFS_ERR_CORRUPT);
      CHECK(ReadEntry(zip, "data/sub/leaf.txt").first == Pattern(3000, 2));  // the others still read
      break;
    }
    case EStage::Read:
    {
      REQUIRE(zip.archive);
      const auto result = ReadEntry(zip, m.probe);
      CHECK(result.first.size() <= BIG.size());
      CHECK(result.second == m.code);
      CHECK(BIG.compare(0, result.first.size(), result.first) == 0);
      if (m.code == PHYSFS_ERR_OK)
        CHECK(result.first == BIG);
      break;
    }
    }
  }
}

TEST_CASE("every truncation and byte flip of an archive fails safely", "[physfs][zip]")
{
  // No expectations beyond "no crash, no hang, no read outside a buffer":
  // the sanitizer build is the judge. Each variant is opened and every entry
  // that opens is read through and seeked backwards.
  SZipOptions options;
  options.zip64 = GENERATE(false, true);
  std::vector<STestEntry> entries = SampleEntries();
  entries[1].data = Pattern(2000, 5);
  STestEntry link;
  link.name = "lnk";
  link.data = "data/big.bin";
  link.externalAttributes = UNIX_LINK_ATTR;
  entries.push_back(link);
  STestEntry secret;
  secret.name = "secret";
  secret.data = Pattern(700, 6);
  secret.method = 8;
  secret.password = "pw";
  entries.push_back(secret);
  const Bytes good = BuildZip(entries, nullptr, options);
  const char* paths[] = {"readme.txt", "data/big.bin", "data/sub/leaf.txt", "implicit/stored.bin", "lnk",
                         "secret$pw"};

  auto exercise = [&](const Bytes& bytes) {
    CMountedZip zip(bytes);
    if (!zip.archive)
      return;
    for (const char* path : paths)
    {
      PHYSFS_Stat st;
      zip.Stat(path, &st);
      PHYSFS_Io* io = zip.Open(path);
      if (!io)
        continue;
      ReadAll(io, 1000);
      io->seek(io, 3);
      ReadAll(io, 1000);
      io->destroy(io);
    }
  };

  for (size_t len = 0; len < good.size(); ++len)
    exercise(Bytes(good.begin(), good.begin() + long(len)));
  for (size_t i = 0; i < good.size(); ++i)
  {
    Bytes flipped = good;
    flipped[i] ^= 0x80;
    exercise(flipped);
  }
  PHYSFS_getLastErrorCode();
  SUCCEED();
}
