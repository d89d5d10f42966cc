// The ZIP archiver: mounts ZIP archives read-only.
//
// At mount the end record (and the Zip64 locator and record when present) and
// the whole central directory are read once into a directory tree of
// ZipEntry records. An entry's local header is checked only when the entry is
// first used (stat or open); symbolic links are followed then too. Each open
// entry is a stream with its own duplicate of the archive's stream, so that
// several entries of one archive can be read at once, on different threads.
//
// Archives are untrusted input. Beyond the format's own checks, the reader
// refuses with PHYSFS_ERR_CORRUPT:
//   - a truncated read anywhere in the archive's records;
//   - entry names that are empty, absolute, contain a zero byte, an empty,
//     "." or ".." element, or more than ZIP_MAX_PATH_ELEMENTS elements (each
//     element becomes a tree entry, so a deep name would cost memory and
//     stack out of all proportion to its size);
//   - offsets that overflow when the prefix length is added, a central
//     directory that does not lie before the end record, and entry data that
//     does not lie wholly inside the archive;
//   - stored entries whose two sizes disagree (a lying size would otherwise
//     let the entry read bytes that belong to other entries);
//   - uncompressed sizes that do not fit a signed 64-bit length;
//   - link targets longer than any name the archive can hold.
// Chains of symbolic links deeper than ZIP_MAX_LINK_DEPTH fail like a loop.
//
// Stream positions are 64-bit, so entries of 4 GiB and more read correctly.

#include "qor_core/physfs/physfs_internal.h"
#include "qor_core/thread/qor_thread_tbb.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <ctime>

namespace physfs_zip
{

constexpr PHYSFS_uint32 ZIP_LOCAL_FILE_SIG = 0x04034B50;
constexpr PHYSFS_uint32 ZIP_CENTRAL_DIR_SIG = 0x02014B50;
constexpr PHYSFS_uint32 ZIP_END_OF_CENTRAL_DIR_SIG = 0x06054B50;
constexpr PHYSFS_uint32 ZIP64_END_OF_CENTRAL_DIR_SIG = 0x06064B50;
constexpr PHYSFS_uint32 ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR_SIG = 0x07064B50;
constexpr PHYSFS_uint16 ZIP64_EXTENDED_INFORMATION_EXTRA_FIELD = 0x0001;

constexpr PHYSFS_uint16 ZIP_FLAG_ENCRYPTED = 0x0001;
constexpr PHYSFS_uint16 ZIP_FLAG_DATA_DESCRIPTOR = 0x0008;
constexpr size_t ZIP_ENCRYPTION_HEADER_LEN = 12;

constexpr size_t ZIP_READBUFSIZE = 16 * 1024;
constexpr size_t ZIP_SEEK_STEP = 512;
constexpr PHYSFS_uint64 ZIP_END_RECORD_SEARCH_LIMIT = 65557;  // 22-byte record + 65,535-byte comment
constexpr PHYSFS_uint64 ZIP64_RECORD_SCAN_LIMIT = 256 * 1024;

constexpr int ZIP_MAX_PATH_ELEMENTS = 64;
constexpr int ZIP_MAX_LINK_DEPTH = 32;
constexpr PHYSFS_uint64 ZIP_MAX_LINK_TARGET_LEN = 0xFFFF;          // the longest name a header holds
constexpr PHYSFS_uint64 ZIP_MAX_LINK_COMPRESSED_LEN = 1024 * 1024;  // generous for 64 KiB of text

enum class ZipResolveState : int
{
  unresolved_file = 0,
  unresolved_link = 1,
  resolving = 2,
  resolved = 3,
  directory = 4,
  broken_file = 5,
  broken_link = 6,
};

struct ZipEntry
{
  __PHYSFS_DirTreeEntry tree;
  ZipEntry* link_target;
  ZipResolveState state;
  PHYSFS_uint64 offset;
  PHYSFS_uint16 made_by;
  PHYSFS_uint16 needed_version;
  PHYSFS_uint16 flags;
  PHYSFS_uint16 method;
  PHYSFS_uint32 crc;
  PHYSFS_uint64 compressed_size;
  PHYSFS_uint64 uncompressed_size;
  PHYSFS_sint64 mod_time;
  PHYSFS_uint32 dos_time;
};

struct ZipArchive
{
  __PHYSFS_DirTree tree;  // first, so that the archive is also the tree's state
  PHYSFS_Io* io;
  int zip64;
  int has_encrypted;
  SRecursiveMutex* lock;
};

struct ZipReader
{
  ZipEntry* entry;
  PHYSFS_Io* io;
  PHYSFS_uint64 compressed_pos;
  PHYSFS_uint64 uncompressed_pos;
  PHYSFS_uint8* buffer;
  PHYSFS_uint32 keys[3];
  PHYSFS_uint32 initial_keys[3];
  z_stream stream;
};

// Holds the archive's lock for a scope.
class CZipLock
{
public:
  explicit CZipLock(ZipArchive* pArchive) : _pMutex(pArchive->lock) { RecursiveMutexLock(_pMutex); }
  ~CZipLock() { RecursiveMutexUnlock(_pMutex); }
  CZipLock(const CZipLock&) = delete;
  CZipLock& operator=(const CZipLock&) = delete;

private:
  SRecursiveMutex* _pMutex;
};

// ---------------------------------------------------------------------------
// Little helpers.

PHYSFS_uint16 ZipLE16(const PHYSFS_uint8* p)
{
  return static_cast<PHYSFS_uint16>(p[0] | (p[1] << 8));
}

PHYSFS_uint32 ZipLE32(const PHYSFS_uint8* p)
{
  return PHYSFS_uint32(p[0]) | (PHYSFS_uint32(p[1]) << 8) | (PHYSFS_uint32(p[2]) << 16) | (PHYSFS_uint32(p[3]) << 24);
}

PHYSFS_uint64 ZipLE64(const PHYSFS_uint8* p)
{
  return PHYSFS_uint64(ZipLE32(p)) | (PHYSFS_uint64(ZipLE32(p + 4)) << 32);
}

bool ZipEncrypted(const ZipEntry* pEntry)
{
  return (pEntry->flags & ZIP_FLAG_ENCRYPTED) != 0;
}

// Reads exactly len bytes. A read that fails keeps the stream's code; one
// that comes up short means the archive is cut off.
int ZipReadAll(PHYSFS_Io* io, void* buf, PHYSFS_uint64 len)
{
  const PHYSFS_sint64 nRead = io->read(io, buf, len);
  if (nRead == static_cast<PHYSFS_sint64>(len))
    return 1;
  if (nRead >= 0)
    SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
  return 0;
}

int ZipFail(PHYSFS_ErrorCode code)
{
  SetThreadErrorCode(code);
  return 0;
}

// a + b, or false when it does not fit.
bool ZipAdd(PHYSFS_uint64 a, PHYSFS_uint64 b, PHYSFS_uint64* pSum)
{
  *pSum = a + b;
  return *pSum >= a;
}

void ZipSetInflateError(int nResult)
{
  if (nResult == Z_OK || nResult == Z_STREAM_END)
    return;
  if (nResult == Z_ERRNO)
    SetThreadErrorCode(PHYSFS_ERR_IO);
  else if (nResult == Z_MEM_ERROR)
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
  else
    SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
}

voidpf ZipInflateAlloc(voidpf opaque, uInt items, uInt size)
{
  PHYSFS_Allocator* pAllocator = static_cast<PHYSFS_Allocator*>(opaque);
  return pAllocator->Malloc(PHYSFS_uint64(items) * size);
}

void ZipInflateFree(voidpf opaque, voidpf address)
{
  PHYSFS_Allocator* pAllocator = static_cast<PHYSFS_Allocator*>(opaque);
  pAllocator->Free(address);
}

void ZipInitStream(z_stream* pStream)
{
  memset(pStream, 0, sizeof(*pStream));
  pStream->zalloc = ZipInflateAlloc;
  pStream->zfree = ZipInflateFree;
  pStream->opaque = &g_PhysfsAllocator;
}

// ---------------------------------------------------------------------------
// The traditional encryption of the ZIP application note.

PHYSFS_uint32 ZipCrc32Byte(PHYSFS_uint32 crc, PHYSFS_uint8 byte)
{
  static const z_crc_t* s_pTable = get_crc_table();
  return (crc >> 8) ^ PHYSFS_uint32(s_pTable[(crc ^ byte) & 0xFF]);
}

void ZipUpdateKeys(PHYSFS_uint32* keys, PHYSFS_uint8 byte)
{
  keys[0] = ZipCrc32Byte(keys[0], byte);
  keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1u;
  keys[2] = ZipCrc32Byte(keys[2], static_cast<PHYSFS_uint8>(keys[1] >> 24));
}

PHYSFS_uint8 ZipDecryptByte(PHYSFS_uint32* keys, PHYSFS_uint8 byte)
{
  const PHYSFS_uint32 temp = (keys[2] & 0xFFFF) | 2u;
  const PHYSFS_uint8 plain = static_cast<PHYSFS_uint8>(byte ^ (((temp * (temp ^ 1u)) >> 8) & 0xFF));
  ZipUpdateKeys(keys, plain);
  return plain;
}

// The keys after the password and the 12-byte header; 0 (code 28) when the
// header's check byte does not match.
int ZipInitKeys(ZipReader* pReader, const char* password, const PHYSFS_uint8* header)
{
  PHYSFS_uint32* keys = pReader->keys;
  keys[0] = 305419896u;
  keys[1] = 591751049u;
  keys[2] = 878082192u;
  for (const char* p = password; *p; ++p)
    ZipUpdateKeys(keys, static_cast<PHYSFS_uint8>(*p));

  PHYSFS_uint8 last = 0;
  for (size_t i = 0; i < ZIP_ENCRYPTION_HEADER_LEN; ++i)
    last = ZipDecryptByte(keys, header[i]);

  const ZipEntry* pEntry = pReader->entry;
  const PHYSFS_uint8 check = (pEntry->flags & ZIP_FLAG_DATA_DESCRIPTOR) ? static_cast<PHYSFS_uint8>(pEntry->dos_time >> 8)
                                                                        : static_cast<PHYSFS_uint8>(pEntry->crc >> 24);
  if (last != check)
    return ZipFail(PHYSFS_ERR_BAD_PASSWORD);
  memcpy(pReader->initial_keys, pReader->keys, sizeof(pReader->keys));
  return 1;
}

// ---------------------------------------------------------------------------
// Entry stream.

// Bytes of the entry's stored data behind the encryption header.
PHYSFS_uint64 ZipDataLength(const ZipEntry* pEntry)
{
  return ZipEncrypted(pEntry) ? pEntry->compressed_size - ZIP_ENCRYPTION_HEADER_LEN : pEntry->compressed_size;
}

PHYSFS_uint64 ZipDataStart(const ZipEntry* pEntry)
{
  return ZipEncrypted(pEntry) ? pEntry->offset + ZIP_ENCRYPTION_HEADER_LEN : pEntry->offset;
}

PHYSFS_sint64 ZipRawRead(ZipReader* pReader, void* buf, PHYSFS_uint64 len)
{
  const PHYSFS_sint64 nRead = pReader->io->read(pReader->io, buf, len);
  if (nRead > 0 && ZipEncrypted(pReader->entry))
  {
    PHYSFS_uint8* p = static_cast<PHYSFS_uint8*>(buf);
    for (PHYSFS_sint64 i = 0; i < nRead; ++i)
      p[i] = ZipDecryptByte(pReader->keys, p[i]);
  }
  return nRead;
}

PHYSFS_sint64 ZipRead(PHYSFS_Io* io, void* buf, PHYSFS_uint64 len)
{
  ZipReader* pReader = static_cast<ZipReader*>(io->opaque);
  const ZipEntry* pEntry = pReader->entry;
  PHYSFS_uint64 nWanted = pEntry->uncompressed_size - pReader->uncompressed_pos;
  if (len < nWanted)
    nWanted = len;
  if (nWanted == 0)
    return 0;

  PHYSFS_sint64 nResult = 0;
  if (pEntry->method == 0)
  {
    nResult = ZipRawRead(pReader, buf, nWanted);
  }
  else
  {
    // The inflater counts its output in 32 bits; a caller asking for more gets
    // a short read and asks again.
    if (nWanted > 0x40000000u)
      nWanted = 0x40000000u;
    z_stream& stream = pReader->stream;
    stream.next_out = static_cast<Bytef*>(buf);
    stream.avail_out = static_cast<uInt>(nWanted);
    while (static_cast<PHYSFS_uint64>(nResult) < nWanted)
    {
      const uLong nOutBefore = stream.total_out;
      if (stream.avail_in == 0)
      {
        const PHYSFS_uint64 nLeft = ZipDataLength(pEntry) - pReader->compressed_pos;
        if (nLeft > 0)
        {
          const PHYSFS_uint64 nChunk = nLeft < ZIP_READBUFSIZE ? nLeft : ZIP_READBUFSIZE;
          const PHYSFS_sint64 nRead = ZipRawRead(pReader, pReader->buffer, nChunk);
          if (nRead <= 0)
            break;
          pReader->compressed_pos += static_cast<PHYSFS_uint64>(nRead);
          stream.next_in = pReader->buffer;
          stream.avail_in = static_cast<uInt>(nRead);
        }
      }
      const int nInflate = inflate(&stream, Z_SYNC_FLUSH);
      nResult += static_cast<PHYSFS_sint64>(stream.total_out - nOutBefore);
      if (nInflate != Z_OK)
      {
        ZipSetInflateError(nInflate);
        break;
      }
    }
  }

  if (nResult > 0)
    pReader->uncompressed_pos += static_cast<PHYSFS_uint64>(nResult);
  return nResult;
}

PHYSFS_sint64 ZipWrite(PHYSFS_Io*, const void*, PHYSFS_uint64)
{
  SetThreadErrorCode(PHYSFS_ERR_READ_ONLY);
  return -1;
}

PHYSFS_sint64 ZipTell(PHYSFS_Io* io)
{
  return static_cast<PHYSFS_sint64>(static_cast<ZipReader*>(io->opaque)->uncompressed_pos);
}

PHYSFS_sint64 ZipLength(PHYSFS_Io* io)
{
  return static_cast<PHYSFS_sint64>(static_cast<ZipReader*>(io->opaque)->entry->uncompressed_size);
}

int ZipFlush(PHYSFS_Io*)
{
  return 1;
}

int ZipSeek(PHYSFS_Io* io, PHYSFS_uint64 offset)
{
  ZipReader* pReader = static_cast<ZipReader*>(io->opaque);
  const ZipEntry* pEntry = pReader->entry;
  if (offset > pEntry->uncompressed_size)
    return ZipFail(PHYSFS_ERR_PAST_EOF);

  const bool bEncrypted = ZipEncrypted(pEntry);
  if (pEntry->method == 0 && !bEncrypted)
  {
    if (!pReader->io->seek(pReader->io, pEntry->offset + offset))
      return 0;
    pReader->uncompressed_pos = offset;
    return 1;
  }

  if (offset < pReader->uncompressed_pos)
  {
    // Start over from the entry's first byte. The archive seek comes first so
    // that a failure leaves the stream as it was.
    if (!pReader->io->seek(pReader->io, ZipDataStart(pEntry)))
      return 0;
    if (pEntry->method != 0)
    {
      const int nReset = inflateReset(&pReader->stream);
      if (nReset != Z_OK)
      {
        ZipSetInflateError(nReset);
        return 0;
      }
      pReader->stream.next_in = pReader->buffer;
      pReader->stream.avail_in = 0;
    }
    pReader->compressed_pos = 0;
    pReader->uncompressed_pos = 0;
    if (bEncrypted)
      memcpy(pReader->keys, pReader->initial_keys, sizeof(pReader->keys));
  }

  PHYSFS_uint8 discard[ZIP_SEEK_STEP];
  while (pReader->uncompressed_pos != offset)
  {
    PHYSFS_uint64 nStep = offset - pReader->uncompressed_pos;
    if (nStep > ZIP_SEEK_STEP)
      nStep = ZIP_SEEK_STEP;
    if (ZipRead(io, discard, nStep) != static_cast<PHYSFS_sint64>(nStep))
      return 0;
  }
  return 1;
}

void ZipReleaseReader(ZipReader* pReader, bool bInflaterStarted)
{
  if (pReader->io)
    pReader->io->destroy(pReader->io);
  if (bInflaterStarted)
    inflateEnd(&pReader->stream);
  g_PhysfsAllocator.Free(pReader->buffer);
  g_PhysfsAllocator.Free(pReader);
}

void ZipDestroy(PHYSFS_Io* io)
{
  ZipReader* pReader = static_cast<ZipReader*>(io->opaque);
  ZipReleaseReader(pReader, pReader->entry->method != 0);
  g_PhysfsAllocator.Free(io);
}

PHYSFS_Io* ZipDuplicate(PHYSFS_Io* io);

const PHYSFS_Io ZIP_ENTRY_STREAM = {0,        nullptr,    ZipRead,   ZipWrite, ZipSeek,
                                    ZipTell,  ZipLength,  ZipDuplicate, ZipFlush, ZipDestroy};

// A stream over pEntry (already resolved, not a directory) reading through a
// duplicate of pArchiveIo. With pSource it continues as a duplicate of that
// reader (keys from its initial keys); otherwise password (null for none)
// opens an encrypted entry and must be null for a plain one.
PHYSFS_Io* ZipCreateEntryStream(PHYSFS_Io* pArchiveIo, ZipEntry* pEntry, const char* password,
                                const ZipReader* pSource)
{
  PHYSFS_Io* pIo = static_cast<PHYSFS_Io*>(g_PhysfsAllocator.Malloc(sizeof(PHYSFS_Io)));
  ZipReader* pReader = static_cast<ZipReader*>(g_PhysfsAllocator.Malloc(sizeof(ZipReader)));
  if (!pIo || !pReader)
  {
    g_PhysfsAllocator.Free(pIo);
    g_PhysfsAllocator.Free(pReader);
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  memset(pReader, 0, sizeof(*pReader));
  pReader->entry = pEntry;
  ZipInitStream(&pReader->stream);

  bool bInflaterStarted = false;
  const bool bEncrypted = ZipEncrypted(pEntry);
  bool bOk = true;

  pReader->io = pArchiveIo->duplicate(pArchiveIo);
  if (!pReader->io)
    bOk = false;
  if (bOk)
  {
    const PHYSFS_uint64 nStart = pSource ? ZipDataStart(pEntry) : pEntry->offset;
    bOk = pReader->io->seek(pReader->io, nStart) != 0;
  }
  if (bOk && pEntry->method != 0)
  {
    pReader->buffer = static_cast<PHYSFS_uint8*>(g_PhysfsAllocator.Malloc(ZIP_READBUFSIZE));
    if (!pReader->buffer)
    {
      SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
      bOk = false;
    }
    else
    {
      const int nInit = inflateInit2(&pReader->stream, -MAX_WBITS);
      if (nInit == Z_OK)
        bInflaterStarted = true;
      else
      {
        ZipSetInflateError(nInit);
        bOk = false;
      }
    }
  }
  if (bOk && pSource)
  {
    if (bEncrypted)
    {
      memcpy(pReader->keys, pSource->initial_keys, sizeof(pReader->keys));
      memcpy(pReader->initial_keys, pSource->initial_keys, sizeof(pReader->initial_keys));
    }
  }
  else if (bOk)
  {
    if (bEncrypted)
    {
      PHYSFS_uint8 header[ZIP_ENCRYPTION_HEADER_LEN];
      if (!password)
        bOk = ZipFail(PHYSFS_ERR_BAD_PASSWORD);
      else if (!ZipReadAll(pReader->io, header, sizeof(header)))
        bOk = false;
      else
        bOk = ZipInitKeys(pReader, password, header) != 0;
    }
    else if (password)
    {
      bOk = ZipFail(PHYSFS_ERR_BAD_PASSWORD);
    }
  }

  if (!bOk)
  {
    ZipReleaseReader(pReader, bInflaterStarted);
    g_PhysfsAllocator.Free(pIo);
    return nullptr;
  }

  *pIo = ZIP_ENTRY_STREAM;
  pIo->opaque = pReader;
  return pIo;
}

PHYSFS_Io* ZipDuplicate(PHYSFS_Io* io)
{
  const ZipReader* pSource = static_cast<const ZipReader*>(io->opaque);
  PHYSFS_Io* pCopy = ZipCreateEntryStream(pSource->io, pSource->entry, nullptr, pSource);
  if (pCopy)
  {
    // Keep the source's operations, whatever they are.
    void* opaque = pCopy->opaque;
    *pCopy = *io;
    pCopy->opaque = opaque;
  }
  return pCopy;
}

// ---------------------------------------------------------------------------
// Entry resolution.

// The C library's local-time reading of an MS-DOS time (low 16 bits) and date
// (high 16 bits); -1 when it cannot be converted.
PHYSFS_sint64 ZipDosTimeToUnix(PHYSFS_uint32 dostime)
{
  const PHYSFS_uint32 dosdate = dostime >> 16;
  const PHYSFS_uint32 dostod = dostime & 0xFFFF;
  struct tm unixtime;
  memset(&unixtime, 0, sizeof(unixtime));
  unixtime.tm_year = static_cast<int>((dosdate >> 9) & 0x7F) + 80;
  unixtime.tm_mon = static_cast<int>((dosdate >> 5) & 0x0F) - 1;
  unixtime.tm_mday = static_cast<int>(dosdate & 0x1F);
  unixtime.tm_hour = static_cast<int>((dostod >> 11) & 0x1F);
  unixtime.tm_min = static_cast<int>((dostod >> 5) & 0x3F);
  unixtime.tm_sec = static_cast<int>((dostod << 1) & 0x3E);
  unixtime.tm_isdst = -1;
  const time_t result = mktime(&unixtime);
  return result == static_cast<time_t>(-1) ? -1 : static_cast<PHYSFS_sint64>(result);
}

// In place: "." elements dropped, ".." dropped with the element before it; a
// "." or ".." with nothing before it stays. Empty elements are kept, so a
// target such as "/etc" simply matches no entry.
void ZipNormalizeLinkTarget(char* path)
{
  const size_t nLen = strlen(path);
  size_t nWrite = 0;
  size_t nRead = 0;
  size_t nElements = 0;
  for (;;)
  {
    const size_t nStart = nRead;
    while (nRead < nLen && path[nRead] != '/')
      ++nRead;
    const size_t nElementLen = nRead - nStart;
    const bool bDot = nElementLen == 1 && path[nStart] == '.';
    const bool bDotDot = nElementLen == 2 && path[nStart] == '.' && path[nStart + 1] == '.';
    if ((bDot || bDotDot) && nElements > 0)
    {
      if (bDotDot)
      {
        size_t nLastStart = nWrite;
        while (nLastStart > 0 && path[nLastStart - 1] != '/')
          --nLastStart;
        nWrite = nLastStart > 0 ? nLastStart - 1 : 0;
        --nElements;
      }
    }
    else
    {
      if (nElements > 0)
        path[nWrite++] = '/';
      memmove(path + nWrite, path + nStart, nElementLen);
      nWrite += nElementLen;
      ++nElements;
    }
    if (nRead >= nLen)
      break;
    ++nRead;
  }
  path[nWrite] = 0;
}

int ZipResolve(PHYSFS_Io* io, ZipArchive* pArchive, ZipEntry* pEntry, int nDepth);

// The entry's data is the target path, looked up from the archive's top.
int ZipFollowLink(PHYSFS_Io* io, ZipArchive* pArchive, ZipEntry* pEntry, int nDepth)
{
  if (pEntry->uncompressed_size > ZIP_MAX_LINK_TARGET_LEN)
    return ZipFail(PHYSFS_ERR_CORRUPT);
  if (!io->seek(io, pEntry->offset))
    return 0;

  const PHYSFS_uint64 nTargetLen = pEntry->uncompressed_size;
  char* path = static_cast<char*>(g_PhysfsAllocator.Malloc(nTargetLen + 1));
  if (!path)
    return ZipFail(PHYSFS_ERR_OUT_OF_MEMORY);

  bool bOk = true;
  PHYSFS_uint64 nProduced = 0;
  if (pEntry->method == 0)
  {
    bOk = ZipReadAll(io, path, nTargetLen) != 0;
    nProduced = nTargetLen;
  }
  else if (pEntry->compressed_size > ZIP_MAX_LINK_COMPRESSED_LEN)
  {
    bOk = ZipFail(PHYSFS_ERR_CORRUPT);
  }
  else
  {
    const PHYSFS_uint64 nCompressed = pEntry->compressed_size;
    PHYSFS_uint8* compressed = static_cast<PHYSFS_uint8*>(g_PhysfsAllocator.Malloc(nCompressed ? nCompressed : 1));
    if (!compressed)
      bOk = ZipFail(PHYSFS_ERR_OUT_OF_MEMORY);
    else if (!ZipReadAll(io, compressed, nCompressed))
      bOk = false;
    else
    {
      z_stream stream;
      ZipInitStream(&stream);
      int nResult = inflateInit2(&stream, -MAX_WBITS);
      if (nResult == Z_OK)
      {
        stream.next_in = compressed;
        stream.avail_in = static_cast<uInt>(nCompressed);
        stream.next_out = reinterpret_cast<Bytef*>(path);
        stream.avail_out = static_cast<uInt>(nTargetLen);
        nResult = inflate(&stream, Z_SYNC_FLUSH);
        nProduced = stream.total_out;
        inflateEnd(&stream);
      }
      if (nResult != Z_OK && nResult != Z_STREAM_END)
      {
        ZipSetInflateError(nResult);
        bOk = false;
      }
    }
    g_PhysfsAllocator.Free(compressed);
  }

  if (bOk)
  {
    path[nProduced] = 0;
    if ((pEntry->made_by >> 8) == 0)
    {
      for (char* p = path; *p; ++p)
        if (*p == '\\')
          *p = '/';
    }
    ZipNormalizeLinkTarget(path);

    ZipEntry* pTarget = static_cast<ZipEntry*>(FindTreeEntry(&pArchive->tree, path));
    if (!pTarget)
      SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
    else if (nDepth >= ZIP_MAX_LINK_DEPTH)
      SetThreadErrorCode(PHYSFS_ERR_SYMLINK_LOOP);
    else if (ZipResolve(io, pArchive, pTarget, nDepth + 1))
      pEntry->link_target = pTarget->link_target ? pTarget->link_target : pTarget;
  }

  g_PhysfsAllocator.Free(path);
  return pEntry->link_target != nullptr;
}

// Checks the local header against the central directory and moves offset to
// the entry's data.
int ZipCheckLocalHeader(PHYSFS_Io* io, ZipEntry* pEntry)
{
  if (!io->seek(io, pEntry->offset))
    return 0;
  PHYSFS_uint8 header[30];
  if (!ZipReadAll(io, header, sizeof(header)))
    return 0;

  const PHYSFS_uint32 crc = ZipLE32(header + 14);
  const PHYSFS_uint32 compressedSize = ZipLE32(header + 18);
  const PHYSFS_uint32 uncompressedSize = ZipLE32(header + 22);
  if (ZipLE32(header) != ZIP_LOCAL_FILE_SIG || ZipLE16(header + 4) != pEntry->needed_version ||
      ZipLE16(header + 8) != pEntry->method || (crc != 0 && crc != pEntry->crc) ||
      (compressedSize != 0 && compressedSize != 0xFFFFFFFF && compressedSize != pEntry->compressed_size) ||
      (uncompressedSize != 0 && uncompressedSize != 0xFFFFFFFF && uncompressedSize != pEntry->uncompressed_size))
  {
    return ZipFail(PHYSFS_ERR_CORRUPT);
  }

  const PHYSFS_uint64 nSkip = 30u + PHYSFS_uint64(ZipLE16(header + 26)) + ZipLE16(header + 28);
  PHYSFS_uint64 nDataStart = 0;
  PHYSFS_uint64 nDataEnd = 0;
  const PHYSFS_sint64 nArchiveLen = io->length(io);
  if (nArchiveLen < 0)
    return 0;
  if (!ZipAdd(pEntry->offset, nSkip, &nDataStart) || !ZipAdd(nDataStart, pEntry->compressed_size, &nDataEnd) ||
      nDataEnd > static_cast<PHYSFS_uint64>(nArchiveLen))
  {
    return ZipFail(PHYSFS_ERR_CORRUPT);
  }
  // Sizes and positions are told as signed 64-bit values.
  if (pEntry->uncompressed_size > static_cast<PHYSFS_uint64>(INT64_MAX))
    return ZipFail(PHYSFS_ERR_CORRUPT);
  const PHYSFS_uint64 nHeaderLen = ZipEncrypted(pEntry) ? ZIP_ENCRYPTION_HEADER_LEN : 0;
  if (pEntry->compressed_size < nHeaderLen)
    return ZipFail(PHYSFS_ERR_CORRUPT);
  if (pEntry->method == 0 && pEntry->compressed_size - nHeaderLen != pEntry->uncompressed_size)
    return ZipFail(PHYSFS_ERR_CORRUPT);

  pEntry->offset = nDataStart;
  return 1;
}

// 1 when the entry is usable. Always called under the archive's lock.
int ZipResolve(PHYSFS_Io* io, ZipArchive* pArchive, ZipEntry* pEntry, int nDepth)
{
  switch (pEntry->state)
  {
  case ZipResolveState::directory:
  case ZipResolveState::resolved:
    return 1;
  case ZipResolveState::broken_file:
  case ZipResolveState::broken_link:
    return ZipFail(PHYSFS_ERR_CORRUPT);
  case ZipResolveState::resolving:
    return ZipFail(PHYSFS_ERR_SYMLINK_LOOP);
  case ZipResolveState::unresolved_file:
  case ZipResolveState::unresolved_link:
    break;
  }

  if (pEntry->tree.isdir)
  {
    // A directory known only as the parent of other paths.
    pEntry->state = ZipResolveState::directory;
    return 1;
  }

  const bool bLink = pEntry->state == ZipResolveState::unresolved_link;
  pEntry->state = ZipResolveState::resolving;
  int nOk = ZipCheckLocalHeader(io, pEntry);
  if (nOk && bLink)
    nOk = ZipFollowLink(io, pArchive, pEntry, nDepth);
  if (nOk)
    pEntry->state = ZipResolveState::resolved;
  else
    pEntry->state = bLink ? ZipResolveState::broken_link : ZipResolveState::broken_file;
  return nOk;
}

// ---------------------------------------------------------------------------
// Mounting.

// Offset of the end record nearest to the file's end, or -1 (code 6 when
// there is none).
PHYSFS_sint64 ZipFindEndOfCentralDir(PHYSFS_Io* io, PHYSFS_sint64* pFileLen)
{
  const PHYSFS_sint64 nFileLen = io->length(io);
  if (nFileLen < 0)
    return -1;
  if (nFileLen == 0)
  {
    SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
    return -1;
  }
  *pFileLen = nFileLen;

  // Windows overlap by 4 bytes so that a signature across their border is
  // seen; the first byte of a window is tested with the next window.
  PHYSFS_uint8 buf[256];
  PHYSFS_uint64 nEnd = static_cast<PHYSFS_uint64>(nFileLen);
  PHYSFS_uint64 nStart = nEnd > sizeof(buf) ? nEnd - sizeof(buf) : 0;
  PHYSFS_uint64 nTotalRead = nEnd - nStart;
  for (;;)
  {
    const PHYSFS_uint64 nSize = nEnd - nStart;
    if (!io->seek(io, nStart) || !ZipReadAll(io, buf, nSize))
      return -1;
    for (PHYSFS_sint64 i = static_cast<PHYSFS_sint64>(nSize) - 4; i > 0; --i)
    {
      if (buf[i] == 0x50 && buf[i + 1] == 0x4B && buf[i + 2] == 0x05 && buf[i + 3] == 0x06)
        return static_cast<PHYSFS_sint64>(nStart) + i;
    }
    if (nStart == 0 || nTotalRead >= ZIP_END_RECORD_SEARCH_LIMIT)
      break;
    nEnd = nStart + 4;
    const PHYSFS_uint64 nNewStart = nStart > 252 ? nStart - 252 : 0;
    nTotalRead += nStart - nNewStart;
    nStart = nNewStart;
  }
  SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
  return -1;
}

// The Zip64 end record for the locator at nLocator that names nRecord, or -1.
PHYSFS_sint64 ZipFindZip64Record(PHYSFS_Io* io, PHYSFS_uint64 nLocator, PHYSFS_uint64 nRecord)
{
  if (nLocator == 0)
  {
    SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
    return -1;
  }

  // Where the record should be, then where it is when the file has a prefix
  // (with and without the 28-byte extensible data some writers add).
  PHYSFS_uint64 candidates[3] = {nRecord, 0, 0};
  int nCandidates = 1;
  if (nLocator > 56)
    candidates[nCandidates++] = nLocator - 56;
  if (nLocator > 84)
    candidates[nCandidates++] = nLocator - 84;
  for (int i = 0; i < nCandidates; ++i)
  {
    PHYSFS_uint8 sig[4];
    if (io->seek(io, candidates[i]) && io->read(io, sig, 4) == 4 && ZipLE32(sig) == ZIP64_END_OF_CENTRAL_DIR_SIG)
      return static_cast<PHYSFS_sint64>(candidates[i]);
  }

  if (nRecord < nLocator && nLocator > 4)
  {
    PHYSFS_uint64 nLen = nLocator - nRecord;
    if (nLen > ZIP64_RECORD_SCAN_LIMIT)
      nLen = ZIP64_RECORD_SCAN_LIMIT;
    const PHYSFS_uint64 nStart = nLocator - nLen;
    PHYSFS_uint8* buf = static_cast<PHYSFS_uint8*>(g_PhysfsAllocator.Malloc(nLen));
    if (!buf)
    {
      SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
      return -1;
    }
    PHYSFS_sint64 nFound = -1;
    if (!io->seek(io, nStart) || !ZipReadAll(io, buf, nLen))
    {
      g_PhysfsAllocator.Free(buf);
      return -1;
    }
    for (PHYSFS_sint64 i = static_cast<PHYSFS_sint64>(nLen) - 4; i >= 0; --i)
    {
      if (buf[i] == 0x50 && buf[i + 1] == 0x4B && buf[i + 2] == 0x06 && buf[i + 3] == 0x06)
      {
        nFound = static_cast<PHYSFS_sint64>(nStart) + i;
        break;
      }
    }
    g_PhysfsAllocator.Free(buf);
    if (nFound >= 0)
      return nFound;
  }

  SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
  return -1;
}

struct ZipDirectoryInfo
{
  PHYSFS_uint64 data_start;
  PHYSFS_uint64 dir_offset;
  PHYSFS_uint64 entry_count;
};

int ZipFailProbe()
{
  SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
  return -1;
}

// -1 failure, 1 Zip64 (pInfo filled), 0 not a Zip64 archive.
int ZipProbeZip64(ZipArchive* pArchive, PHYSFS_uint64 nEndRecord, ZipDirectoryInfo* pInfo)
{
  PHYSFS_Io* io = pArchive->io;
  if (nEndRecord < 20)
  {
    // No room for a locator: the record cannot be where it claims to be.
    return ZipFailProbe();
  }
  const PHYSFS_uint64 nLocator = nEndRecord - 20;
  PHYSFS_uint8 locator[20];
  if (!io->seek(io, nLocator) || !ZipReadAll(io, locator, sizeof(locator)))
    return -1;
  if (ZipLE32(locator) != ZIP64_END_OF_CENTRAL_DIRECTORY_LOCATOR_SIG)
    return 0;

  pArchive->zip64 = 1;
  if (ZipLE32(locator + 4) != 0 || ZipLE32(locator + 16) != 1)
    return ZipFailProbe();
  const PHYSFS_uint64 nRecordOffset = ZipLE64(locator + 8);

  const PHYSFS_sint64 nRecord = ZipFindZip64Record(io, nLocator, nRecordOffset);
  if (nRecord < 0)
    return -1;
  if (static_cast<PHYSFS_uint64>(nRecord) < nRecordOffset)
    return ZipFailProbe();
  pInfo->data_start = static_cast<PHYSFS_uint64>(nRecord) - nRecordOffset;

  PHYSFS_uint8 record[56];
  if (!io->seek(io, static_cast<PHYSFS_uint64>(nRecord)) || !ZipReadAll(io, record, sizeof(record)))
    return -1;
  if (ZipLE32(record) != ZIP64_END_OF_CENTRAL_DIR_SIG || ZipLE32(record + 16) != 0 || ZipLE32(record + 20) != 0 ||
      ZipLE64(record + 24) != ZipLE64(record + 32))
  {
    return ZipFailProbe();
  }
  pInfo->entry_count = ZipLE64(record + 32);
  if (!ZipAdd(ZipLE64(record + 48), pInfo->data_start, &pInfo->dir_offset) ||
      pInfo->dir_offset > static_cast<PHYSFS_uint64>(nRecord))
  {
    return ZipFailProbe();
  }
  return 1;
}

int ZipParseEndOfCentralDir(ZipArchive* pArchive, PHYSFS_uint64 nEndRecord, PHYSFS_uint64 nFileLen,
                            ZipDirectoryInfo* pInfo)
{
  PHYSFS_Io* io = pArchive->io;
  PHYSFS_uint8 record[22];
  if (!io->seek(io, nEndRecord) || !ZipReadAll(io, record, sizeof(record)))
    return 0;
  if (ZipLE32(record) != ZIP_END_OF_CENTRAL_DIR_SIG)
    return ZipFail(PHYSFS_ERR_CORRUPT);

  const int nZip64 = ZipProbeZip64(pArchive, nEndRecord, pInfo);
  if (nZip64 != 0)
    return nZip64 > 0;

  const PHYSFS_uint16 nEntriesOnDisk = ZipLE16(record + 8);
  const PHYSFS_uint16 nEntries = ZipLE16(record + 10);
  const PHYSFS_uint64 nDirSize = ZipLE32(record + 12);
  const PHYSFS_uint64 nDirOffset = ZipLE32(record + 16);
  const PHYSFS_uint64 nCommentLen = ZipLE16(record + 20);
  if (ZipLE16(record + 4) != 0 || ZipLE16(record + 6) != 0 || nEntriesOnDisk != nEntries ||
      nEndRecord < nDirOffset + nDirSize || nEndRecord + 22 + nCommentLen != nFileLen)
  {
    return ZipFail(PHYSFS_ERR_CORRUPT);
  }
  pInfo->entry_count = nEntries;
  pInfo->data_start = nEndRecord - (nDirOffset + nDirSize);
  pInfo->dir_offset = nDirOffset + pInfo->data_start;
  return 1;
}

// Refuses names that are empty, absolute, have an empty, "." or ".." element
// or too many elements.
bool ZipIsAcceptableName(const char* name)
{
  int nElements = 0;
  const char* p = name;
  for (;;)
  {
    const char* pSlash = strchr(p, '/');
    const size_t nLen = pSlash ? static_cast<size_t>(pSlash - p) : strlen(p);
    if (nLen == 0 || (nLen == 1 && p[0] == '.') || (nLen == 2 && p[0] == '.' && p[1] == '.'))
      return false;
    if (++nElements > ZIP_MAX_PATH_ELEMENTS)
      return false;
    if (!pSlash)
      return true;
    p = pSlash + 1;
  }
}

bool ZipHasSymlinkAttributes(PHYSFS_uint8 host, PHYSFS_uint32 externalAttributes, PHYSFS_uint64 uncompressedSize)
{
  // Hosts whose external attributes carry no Unix mode.
  switch (host)
  {
  case 0:
  case 1:
  case 2:
  case 4:
  case 6:
  case 11:
  case 13:
  case 14:
  case 15:
  case 18:
    return false;
  default:
    break;
  }
  return uncompressedSize > 0 && (externalAttributes & 0xF0000000u) == 0xA0000000u;
}

// Reads the central-directory header at *pPos and moves *pPos to the next.
int ZipLoadEntry(ZipArchive* pArchive, const ZipDirectoryInfo& info, PHYSFS_uint64* pPos)
{
  PHYSFS_Io* io = pArchive->io;
  PHYSFS_uint8 header[46];
  if (!ZipReadAll(io, header, sizeof(header)))
    return 0;
  if (ZipLE32(header) != ZIP_CENTRAL_DIR_SIG)
    return ZipFail(PHYSFS_ERR_CORRUPT);

  const PHYSFS_uint16 made_by = ZipLE16(header + 4);
  const PHYSFS_uint32 dos_time = ZipLE32(header + 12);
  const PHYSFS_uint32 compressedSize32 = ZipLE32(header + 20);
  const PHYSFS_uint32 uncompressedSize32 = ZipLE32(header + 24);
  const PHYSFS_uint16 nNameLen = ZipLE16(header + 28);
  PHYSFS_uint16 nExtraLen = ZipLE16(header + 30);
  const PHYSFS_uint16 nCommentLen = ZipLE16(header + 32);
  const PHYSFS_uint16 nDiskStart = ZipLE16(header + 34);
  const PHYSFS_uint32 externalAttributes = ZipLE32(header + 38);
  const PHYSFS_uint32 offset32 = ZipLE32(header + 42);

  char* name = static_cast<char*>(AllocScratch(nNameLen + 1));
  if (!name)
    return 0;
  if (!ZipReadAll(io, name, nNameLen))
  {
    FreeScratch(name);
    return 0;
  }
  name[nNameLen] = 0;

  size_t nLen = nNameLen;
  int isdir = 0;
  if (nLen > 0 && name[nLen - 1] == '/')
  {
    name[--nLen] = 0;
    isdir = 1;
  }
  const PHYSFS_uint8 host = static_cast<PHYSFS_uint8>(made_by >> 8);
  if (host == 0)
  {
    for (size_t i = 0; i < nLen; ++i)
      if (name[i] == '\\')
        name[i] = '/';
  }
  if (strlen(name) != nLen || !ZipIsAcceptableName(name))
  {
    FreeScratch(name);
    return ZipFail(PHYSFS_ERR_CORRUPT);
  }

  ZipEntry* pEntry = static_cast<ZipEntry*>(AddTreeEntry(&pArchive->tree, name, isdir));
  FreeScratch(name);
  if (!pEntry)
    return 0;
  if (pEntry->mod_time != 0)
    return ZipFail(PHYSFS_ERR_CORRUPT);  // the same name twice

  pEntry->made_by = made_by;
  pEntry->needed_version = ZipLE16(header + 6);
  pEntry->flags = ZipLE16(header + 8);
  pEntry->method = ZipLE16(header + 10);
  pEntry->dos_time = dos_time;
  pEntry->mod_time = ZipDosTimeToUnix(dos_time);
  pEntry->crc = ZipLE32(header + 16);
  pEntry->compressed_size = compressedSize32;
  pEntry->uncompressed_size = uncompressedSize32;
  pEntry->offset = offset32;
  pEntry->link_target = nullptr;
  if (isdir)
    pEntry->state = ZipResolveState::directory;
  else if (ZipHasSymlinkAttributes(host, externalAttributes, pEntry->uncompressed_size))
    pEntry->state = ZipResolveState::unresolved_link;
  else
    pEntry->state = ZipResolveState::unresolved_file;
  if (pEntry->flags & ZIP_FLAG_ENCRYPTED)
    pArchive->has_encrypted = 1;

  PHYSFS_uint64 nPos = *pPos + sizeof(header) + nNameLen;
  if (pArchive->zip64 &&
      (offset32 == 0xFFFFFFFF || compressedSize32 == 0xFFFFFFFF || uncompressedSize32 == 0xFFFFFFFF))
  {
    int nFound = 0;
    PHYSFS_uint16 nDataLen = 0;
    while (nExtraLen > 4)
    {
      PHYSFS_uint8 field[4];
      if (!ZipReadAll(io, field, sizeof(field)))
        return 0;
      const PHYSFS_uint16 nId = ZipLE16(field);
      nDataLen = ZipLE16(field + 2);
      if (4u + nDataLen > nExtraLen)
        return ZipFail(PHYSFS_ERR_CORRUPT);  // the field runs past the extra data
      nPos += 4u + nDataLen;
      nExtraLen = static_cast<PHYSFS_uint16>(nExtraLen - (4u + nDataLen));
      if (nId == ZIP64_EXTENDED_INFORMATION_EXTRA_FIELD)
      {
        nFound = 1;
        break;
      }
      if (!io->seek(io, nPos))
        return 0;
    }
    if (!nFound)
      return ZipFail(PHYSFS_ERR_CORRUPT);

    PHYSFS_uint64* values[3] = {uncompressedSize32 == 0xFFFFFFFF ? &pEntry->uncompressed_size : nullptr,
                                compressedSize32 == 0xFFFFFFFF ? &pEntry->compressed_size : nullptr,
                                offset32 == 0xFFFFFFFF ? &pEntry->offset : nullptr};
    for (PHYSFS_uint64* pValue : values)
    {
      if (!pValue)
        continue;
      PHYSFS_uint8 value[8];
      if (nDataLen < 8)
        return ZipFail(PHYSFS_ERR_CORRUPT);
      if (!ZipReadAll(io, value, sizeof(value)))
        return 0;
      *pValue = ZipLE64(value);
      nDataLen = static_cast<PHYSFS_uint16>(nDataLen - 8);
    }
    if (nDataLen != 0)
      return ZipFail(PHYSFS_ERR_CORRUPT);
  }

  if (nDiskStart != 0)
    return ZipFail(PHYSFS_ERR_CORRUPT);
  if (!ZipAdd(pEntry->offset, info.data_start, &pEntry->offset))
    return ZipFail(PHYSFS_ERR_CORRUPT);

  *pPos = nPos + nExtraLen + nCommentLen;
  return io->seek(io, *pPos);
}

int ZipLoadEntries(ZipArchive* pArchive, const ZipDirectoryInfo& info)
{
  PHYSFS_uint64 nPos = info.dir_offset;
  if (!pArchive->io->seek(pArchive->io, nPos))
    return 0;
  // A count larger than the directory ends at the first bad signature or at
  // the end of the file; every header moves the position forward.
  for (PHYSFS_uint64 i = 0; i < info.entry_count; ++i)
  {
    if (!ZipLoadEntry(pArchive, info, &nPos))
      return 0;
  }
  return 1;
}

void ZipFreeArchive(ZipArchive* pArchive)
{
  if (pArchive->tree.root)
    FreeEntryTree(&pArchive->tree);
  RecursiveMutexDestroy(pArchive->lock);
  g_PhysfsAllocator.Free(pArchive);
}

void* ZipOpenArchive(PHYSFS_Io* io, const char*, int forWriting, int* claimed)
{
  if (forWriting)
  {
    SetThreadErrorCode(PHYSFS_ERR_READ_ONLY);
    return nullptr;
  }

  PHYSFS_uint8 sig[4];
  const PHYSFS_sint64 nSigRead = io->read(io, sig, sizeof(sig));
  if (nSigRead != static_cast<PHYSFS_sint64>(sizeof(sig)))
  {
    if (nSigRead >= 0)
      SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
    return nullptr;
  }
  PHYSFS_sint64 nFileLen = 0;
  PHYSFS_sint64 nEndRecord = -1;
  if (ZipLE32(sig) != ZIP_LOCAL_FILE_SIG)
  {
    nEndRecord = ZipFindEndOfCentralDir(io, &nFileLen);
    if (nEndRecord < 0)
      return nullptr;
  }

  *claimed = 1;
  ZipArchive* pArchive = static_cast<ZipArchive*>(g_PhysfsAllocator.Malloc(sizeof(ZipArchive)));
  if (!pArchive)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  memset(pArchive, 0, sizeof(*pArchive));
  pArchive->lock = RecursiveMutexCreate("zip archive");
  pArchive->io = io;

  ZipDirectoryInfo info = {};
  bool bOk = true;
  if (nEndRecord < 0)
  {
    nEndRecord = ZipFindEndOfCentralDir(io, &nFileLen);
    bOk = nEndRecord >= 0;
  }
  bOk = bOk && ZipParseEndOfCentralDir(pArchive, static_cast<PHYSFS_uint64>(nEndRecord),
                                       static_cast<PHYSFS_uint64>(nFileLen), &info);
  bOk = bOk && InitEntryTree(&pArchive->tree, sizeof(ZipEntry));
  if (bOk)
    reinterpret_cast<ZipEntry*>(pArchive->tree.root)->state = ZipResolveState::directory;
  bOk = bOk && ZipLoadEntries(pArchive, info);
  if (!bOk)
  {
    ZipFreeArchive(pArchive);  // io stays the caller's
    return nullptr;
  }
  return pArchive;
}

PHYSFS_EnumerateCallbackResult ZipEnumerate(void* opaque, const char* dname, PHYSFS_EnumerateCallback cb,
                                            const char* origdir, void* callbackdata)
{
  ZipArchive* pArchive = static_cast<ZipArchive*>(opaque);
  CZipLock Lock(pArchive);
  return EnumerateTreeDirectory(&pArchive->tree, dname, cb, origdir, callbackdata);
}

PHYSFS_Io* ZipOpenRead(void* opaque, const char* filename)
{
  ZipArchive* pArchive = static_cast<ZipArchive*>(opaque);
  CZipLock Lock(pArchive);

  ZipEntry* pEntry = static_cast<ZipEntry*>(FindTreeEntry(&pArchive->tree, filename));
  const char* password = nullptr;
  if (!pEntry && pArchive->has_encrypted)
  {
    // "name$password": the suffix after the last '$'.
    const char* pDollar = strrchr(filename, '$');
    if (pDollar)
    {
      const size_t nLen = static_cast<size_t>(pDollar - filename);
      char* name = static_cast<char*>(AllocScratch(nLen + 1));
      if (!name)
        return nullptr;
      memcpy(name, filename, nLen);
      name[nLen] = 0;
      pEntry = static_cast<ZipEntry*>(FindTreeEntry(&pArchive->tree, name));
      FreeScratch(name);
      if (pEntry)
        password = pDollar + 1;
    }
  }
  if (!pEntry)
    return nullptr;

  if (!ZipResolve(pArchive->io, pArchive, pEntry, 0))
    return nullptr;
  ZipEntry* pData = pEntry->link_target ? pEntry->link_target : pEntry;
  if (pEntry->tree.isdir || pData->tree.isdir)
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_A_FILE);
    return nullptr;
  }
  return ZipCreateEntryStream(pArchive->io, pData, password, nullptr);
}

int ZipStat(void* opaque, const char* filename, PHYSFS_Stat* stat)
{
  ZipArchive* pArchive = static_cast<ZipArchive*>(opaque);
  CZipLock Lock(pArchive);

  ZipEntry* pEntry = static_cast<ZipEntry*>(FindTreeEntry(&pArchive->tree, filename));
  if (!pEntry)
    return 0;
  if (!ZipResolve(pArchive->io, pArchive, pEntry, 0))
    return 0;

  if (pEntry->state == ZipResolveState::directory)
  {
    stat->filesize = 0;
    stat->filetype = PHYSFS_FILETYPE_DIRECTORY;
  }
  else if (pEntry->link_target || pEntry->state == ZipResolveState::unresolved_link ||
           pEntry->state == ZipResolveState::broken_link)
  {
    stat->filesize = 0;
    stat->filetype = PHYSFS_FILETYPE_SYMLINK;
  }
  else
  {
    stat->filesize = static_cast<PHYSFS_sint64>(pEntry->uncompressed_size);
    stat->filetype = PHYSFS_FILETYPE_REGULAR;
  }
  stat->modtime = pEntry->mod_time;
  stat->createtime = pEntry->mod_time;
  stat->accesstime = -1;
  stat->readonly = 1;
  return 1;
}

void ZipCloseArchive(void* opaque)
{
  ZipArchive* pArchive = static_cast<ZipArchive*>(opaque);
  if (!pArchive)
    return;
  pArchive->io->destroy(pArchive->io);
  ZipFreeArchive(pArchive);
}

PHYSFS_Io* ZipOpenForWriting(void*, const char*)
{
  SetThreadErrorCode(PHYSFS_ERR_READ_ONLY);
  return nullptr;
}

int ZipRefuseChange(void*, const char*)
{
  SetThreadErrorCode(PHYSFS_ERR_READ_ONLY);
  return 0;
}

}  // namespace physfs_zip

const PHYSFS_Archiver __PHYSFS_Archiver_ZIP = {
    0,
    {
        "ZIP",
        "PkZip/WinZip/Info-Zip compatible",
        "Karvane engine team",
        "",
        1,  // supports symbolic links
    },
    physfs_zip::ZipOpenArchive,
    physfs_zip::ZipEnumerate,
    physfs_zip::ZipOpenRead,
    physfs_zip::ZipOpenForWriting,
    physfs_zip::ZipOpenForWriting,
    physfs_zip::ZipRefuseChange,
    physfs_zip::ZipRefuseChange,
    physfs_zip::ZipStat,
    physfs_zip::ZipCloseArchive,
};
