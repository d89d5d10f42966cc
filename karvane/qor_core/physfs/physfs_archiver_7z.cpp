// The 7z archiver: mounts 7z archives read-only.
//
// libarchive reads the archive's database and decodes its folders; this file
// connects it to the layer. At mount the whole file list is read once into
// our own database (one SevenZipFile per file: size, times, link text) and a
// directory tree; stat and enumerate never touch the archive again. Opening
// an entry starts a fresh libarchive reader over a duplicate of the archive's
// stream, walks to the entry's index (skipping what lies before it, which in
// a solid folder means decoding it) and copies the entry's bytes into a
// memory stream that owns them and no longer refers to the archive.
//
// libarchive decides what it can decode; besides Copy, LZMA, LZMA2 and the
// branch filters this includes bzip2, deflate and PPMd. Encrypted entries and
// unknown codecs are refused with PHYSFS_ERR_UNSUPPORTED. libarchive checks
// each entry's CRC-32 as the last byte is decoded.
//
// Archives are untrusted input. Beyond libarchive's own checks the archiver
// refuses with PHYSFS_ERR_CORRUPT a start header whose CRC does not match or
// that places the database outside the archive (libarchive checks neither),
// a database that declares more pack streams, folders, unpack streams or
// files than its bytes can describe (libarchive sizes and walks its tables by
// those counts before it finds the bytes missing), a folder whose unpacked
// sizes the archive's bytes cannot make or whose coders declare a dictionary
// or model larger than both SEVENZIP_FREE_CODER_MEMORY and the folders'
// output (libarchive's decoders set those aside whole, even to read the
// header at mount), a packed header that does not unpack to its declared
// size, names that are empty, absolute, contain an
// empty, "." or ".." element or more than SEVENZIP_MAX_PATH_ELEMENTS
// elements, and names libarchive cannot convert to UTF-8. Entry bytes are
// collected in a buffer that grows with the bytes actually decoded, so a
// header that lies about a size costs no memory.
//
// Names are converted under a per-thread C.UTF-8 locale (uselocale), since
// libarchive converts the database's UTF-16 through the current locale.

#include "qor_core/physfs/physfs_internal.h"

#include <archive.h>
#include <archive_entry.h>
#include <lzma.h>
#include <zlib.h>


#include <locale.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace physfs_7z
{

constexpr PHYSFS_uint8 SEVENZIP_SIGNATURE[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
constexpr size_t SEVENZIP_START_HEADER_SIZE = 32;
constexpr size_t SEVENZIP_LOOKAHEAD_SIZE = 16 * 1024;
constexpr int SEVENZIP_MAX_PATH_ELEMENTS = 64;
constexpr size_t SEVENZIP_FIRST_BLOCK_SIZE = 64 * 1024;
// A dictionary or model up to this size passes whatever the folder's size
// (writers commonly keep their preset's); a larger one must not exceed the
// largest unpacked size declared beside it.
constexpr PHYSFS_uint64 SEVENZIP_FREE_CODER_MEMORY = 8 * 1024 * 1024;

// A Windows file time of 0 (1601-01-01), in seconds since 1970: the time of
// a file without a time of its own in an archive that has a time table.
constexpr PHYSFS_sint64 SEVENZIP_FILETIME_ZERO = -11644473600LL;

struct SevenZipEntry
{
  __PHYSFS_DirTreeEntry tree;
  PHYSFS_uint32 db_index;
};

// What the archiver keeps of one file of the archive's database.
struct SevenZipFile
{
  PHYSFS_uint64 size;
  PHYSFS_sint64 mtime;  // seconds since 1970, SEVENZIP_FILETIME_ZERO when the file has none
  PHYSFS_sint64 ctime;
  char* link;           // a symbolic link's target (libarchive hands it out instead of the data)
};

struct SevenZipDatabase
{
  PHYSFS_uint32 count;
  PHYSFS_uint32 capacity;
  SevenZipFile* files;
  int has_mtimes;  // the archive has a modification-time table
  int has_ctimes;  // the archive has a creation-time table
};

struct SevenZipArchive
{
  __PHYSFS_DirTree tree;
  PHYSFS_Io* io;
  SevenZipDatabase db;
};

// The input libarchive reads through: the look-ahead buffer over a stream.
struct SevenZipInput
{
  PHYSFS_Io* io;
  int read_failed;
  unsigned char buffer[SEVENZIP_LOOKAHEAD_SIZE];
};

// ---------------------------------------------------------------------------
// libarchive glue.

la_ssize_t SzRead(struct archive* a, void* pData, const void** ppBuffer)
{
  SevenZipInput* pInput = static_cast<SevenZipInput*>(pData);
  const PHYSFS_sint64 n = pInput->io->read(pInput->io, pInput->buffer, sizeof(pInput->buffer));
  if (n < 0)
  {
    pInput->read_failed = 1;
    archive_set_error(a, EIO, "read error");
    return ARCHIVE_FATAL;
  }
  *ppBuffer = pInput->buffer;
  return static_cast<la_ssize_t>(n);
}

la_int64_t SzSeek(struct archive*, void* pData, la_int64_t nOffset, int nOrigin)
{
  PHYSFS_Io* io = static_cast<SevenZipInput*>(pData)->io;
  PHYSFS_sint64 nBase = 0;
  switch (nOrigin)
  {
    case SEEK_SET: nBase = 0; break;
    case SEEK_CUR: nBase = io->tell(io); break;
    case SEEK_END: nBase = io->length(io); break;
    default: return ARCHIVE_FATAL;
  }
  if (nBase < 0 || (nOffset < 0 && nOffset < -nBase) || (nOffset > 0 && nOffset > INT64_MAX - nBase))
    return ARCHIVE_FATAL;
  const PHYSFS_sint64 nPosition = nBase + nOffset;
  if (!io->seek(io, static_cast<PHYSFS_uint64>(nPosition)))
    return ARCHIVE_FATAL;
  return nPosition;
}

// libarchive converts names through the current locale; a UTF-8 locale for
// the calling thread alone keeps every name convertible without touching the
// process's locale.
locale_t SzUtf8Locale()
{
  static const locale_t s_Locale = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return s_Locale;
}

class CSzLocaleScope
{
public:
  CSzLocaleScope() : _Old(SzUtf8Locale() ? uselocale(SzUtf8Locale()) : static_cast<locale_t>(0)) {}
  ~CSzLocaleScope()
  {
    if (_Old)
      uselocale(_Old);
  }
  CSzLocaleScope(const CSzLocaleScope&) = delete;
  CSzLocaleScope& operator=(const CSzLocaleScope&) = delete;

private:
  locale_t _Old;
};

bool ContainsNoCase(const char* pszText, const char* pszWord)
{
  if (!pszText)
    return false;
  const size_t nWord = strlen(pszWord);
  for (const char* p = pszText; *p; ++p)
    if (strncasecmp(p, pszWord, nWord) == 0)
      return true;
  return false;
}

// libarchive tells its failures by an errno and a text; the layer's codes are
// taken from them as closely as they allow.
void SzSetErrorCode(struct archive* a, const SevenZipInput& Input)
{
  if (Input.read_failed)
  {
    SetThreadErrorCode(PHYSFS_ERR_IO);
    return;
  }
  const char* pszError = archive_error_string(a);
  if (archive_errno(a) == ENOMEM)
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
  else if (ContainsNoCase(pszError, "CRC"))
    SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
  else if (ContainsNoCase(pszError, "support") || ContainsNoCase(pszError, "codec") ||
           ContainsNoCase(pszError, "encrypt") || ContainsNoCase(pszError, "Unrecognized archive format"))
    SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
  else
    SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
}

// A libarchive reader over pInput, positioned at the start of the archive.
struct archive* SzOpenReader(SevenZipInput* pInput)
{
  struct archive* a = archive_read_new();
  if (!a)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  if (archive_read_support_format_7zip(a) != ARCHIVE_OK || archive_read_set_read_callback(a, SzRead) != ARCHIVE_OK ||
      archive_read_set_seek_callback(a, SzSeek) != ARCHIVE_OK ||
      archive_read_set_callback_data(a, pInput) != ARCHIVE_OK || archive_read_open1(a) != ARCHIVE_OK)
  {
    SzSetErrorCode(a, *pInput);
    archive_read_free(a);
    return nullptr;
  }
  return a;
}

// The next header. A warning counts as success only when the entry still
// has a UTF-8 name (the one warning a header gives is a failed name
// conversion; the name is checked by the caller).
int SzNextHeader(struct archive* a, struct archive_entry** ppEntry)
{
  const int nResult = archive_read_next_header(a, ppEntry);
  return nResult == ARCHIVE_WARN ? ARCHIVE_OK : nResult;
}

// ---------------------------------------------------------------------------
// Database.

void SzFreeDatabase(SevenZipDatabase* pDb)
{
  for (PHYSFS_uint32 i = 0; i < pDb->count; ++i)
    g_PhysfsAllocator.Free(pDb->files[i].link);
  g_PhysfsAllocator.Free(pDb->files);
  memset(pDb, 0, sizeof(*pDb));
}

SevenZipFile* SzAppendFile(SevenZipDatabase* pDb)
{
  if (pDb->count == pDb->capacity)
  {
    const PHYSFS_uint32 nCapacity = pDb->capacity ? pDb->capacity * 2 : 64;
    if (nCapacity <= pDb->capacity)
    {
      SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
      return nullptr;
    }
    const PHYSFS_uint64 nBytes = PHYSFS_uint64(nCapacity) * sizeof(SevenZipFile);
    void* pFiles = pDb->files ? g_PhysfsAllocator.Realloc(pDb->files, nBytes) : g_PhysfsAllocator.Malloc(nBytes);
    if (!pFiles)
    {
      SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
      return nullptr;
    }
    pDb->files = static_cast<SevenZipFile*>(pFiles);
    pDb->capacity = nCapacity;
  }
  SevenZipFile* pFile = &pDb->files[pDb->count++];
  memset(pFile, 0, sizeof(*pFile));
  return pFile;
}

bool SzIsSafePath(const char* pszPath)
{
  if (*pszPath == '\0' || *pszPath == '/')
    return false;
  int nElements = 0;
  const char* p = pszPath;
  for (;;)
  {
    const char* pSlash = strchr(p, '/');
    const size_t nLen = pSlash ? static_cast<size_t>(pSlash - p) : strlen(p);
    if (nLen == 0 || (nLen == 1 && p[0] == '.') || (nLen == 2 && p[0] == '.' && p[1] == '.'))
      return false;
    if (++nElements > SEVENZIP_MAX_PATH_ELEMENTS)
      return false;
    if (!pSlash)
      return true;
    p = pSlash + 1;
  }
}

char* SzCopyText(const char* pszText)
{
  const size_t nLen = strlen(pszText) + 1;
  char* pCopy = static_cast<char*>(g_PhysfsAllocator.Malloc(nLen));
  if (!pCopy)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  memcpy(pCopy, pszText, nLen);
  return pCopy;
}

// Adds the current header as file db index i: its record and its tree entry.
bool SzLoadEntry(SevenZipArchive* pArchive, struct archive_entry* pHeader)
{
  const PHYSFS_uint32 i = pArchive->db.count;
  SevenZipFile* pFile = SzAppendFile(&pArchive->db);
  if (!pFile)
    return false;
  const bool bDirectory = archive_entry_filetype(pHeader) == AE_IFDIR;
  const char* pszLink = archive_entry_filetype(pHeader) == AE_IFLNK ? archive_entry_symlink_utf8(pHeader) : nullptr;
  if (pszLink)
  {
    pFile->link = SzCopyText(pszLink);
    if (!pFile->link)
      return false;
    pFile->size = strlen(pszLink);
  }
  else if (!bDirectory && archive_entry_size_is_set(pHeader) && archive_entry_size(pHeader) > 0)
    pFile->size = static_cast<PHYSFS_uint64>(archive_entry_size(pHeader));
  pFile->mtime = SEVENZIP_FILETIME_ZERO;
  pFile->ctime = SEVENZIP_FILETIME_ZERO;
  if (archive_entry_mtime_is_set(pHeader))
  {
    pFile->mtime = archive_entry_mtime(pHeader);
    pArchive->db.has_mtimes = 1;
  }
  if (archive_entry_ctime_is_set(pHeader))
  {
    pFile->ctime = archive_entry_ctime(pHeader);
    pArchive->db.has_ctimes = 1;
  }

  const char* pszName = archive_entry_pathname_utf8(pHeader);
  if (!pszName)
  {
    SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
    return false;
  }
  const size_t nLen = strlen(pszName);
  char* pPath = static_cast<char*>(AllocScratch(nLen + 1));
  if (!pPath)
    return false;
  memcpy(pPath, pszName, nLen + 1);
  // libarchive gives directories a trailing "/" that the database does not store.
  if (bDirectory && nLen > 0 && pPath[nLen - 1] == '/')
    pPath[nLen - 1] = '\0';
  bool bLoaded = false;
  if (!SzIsSafePath(pPath))
    SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
  else if (SevenZipEntry* pEntry = static_cast<SevenZipEntry*>(AddTreeEntry(&pArchive->tree, pPath, bDirectory)))
  {
    pEntry->db_index = i;
    bLoaded = true;
  }
  FreeScratch(pPath);
  return bLoaded;
}

void SzFreeArchive(SevenZipArchive* pArchive)
{
  SzFreeDatabase(&pArchive->db);
  FreeEntryTree(&pArchive->tree);
  g_PhysfsAllocator.Free(pArchive);
}

// ---------------------------------------------------------------------------
// Declared counts.
//
// libarchive takes the header's counts of pack streams, folders, unpack
// streams and files (up to 100,000,000 each) at their word: it allocates and
// walks its tables by them even when the bytes behind end at once, so a few
// hundred bytes could keep it busy for seconds. Every one of these items
// needs at least a byte of the header to describe it, so a count larger than
// the header bytes left is a lie. This walk follows the header only as far as
// those counts and only to compare them with the bytes left; anything it does
// not follow it leaves to libarchive. A packed header is checked as far as
// the streams that describe it.

enum : PHYSFS_uint8
{
  SZ_ID_END = 0x00,
  SZ_ID_HEADER = 0x01,
  SZ_ID_ARCHIVE_PROPERTIES = 0x02,
  SZ_ID_ADDITIONAL_STREAMS = 0x03,
  SZ_ID_MAIN_STREAMS = 0x04,
  SZ_ID_FILES = 0x05,
  SZ_ID_PACK_INFO = 0x06,
  SZ_ID_UNPACK_INFO = 0x07,
  SZ_ID_SUBSTREAMS = 0x08,
  SZ_ID_SIZE = 0x09,
  SZ_ID_CRC = 0x0A,
  SZ_ID_FOLDER = 0x0B,
  SZ_ID_UNPACK_SIZE = 0x0C,
  SZ_ID_UNPACK_STREAMS = 0x0D,
  SZ_ID_ENCODED_HEADER = 0x17,
};

// The walk's outcome: the header can be followed further, it cannot (left to
// libarchive), or it declares more than its bytes can hold.
enum ESzWalk
{
  SZ_WALK_GO,
  SZ_WALK_STOP,
  SZ_WALK_LIE,
};

struct SzHeaderReader
{
  const PHYSFS_uint8* p;
  const PHYSFS_uint8* end;
  // The most a declared unpacked size may be: what the archive's bytes can
  // expand to (SzMostUnpacked).
  PHYSFS_uint64 most_unpacked;
  // The largest dictionary or model memory a coder of the folders walked so
  // far declares, and the largest unpacked size.
  PHYSFS_uint64 largest_memory;
  PHYSFS_uint64 largest_unpacked;

  PHYSFS_uint64 Left() const { return PHYSFS_uint64(end - p); }

  bool Byte(PHYSFS_uint8* pOut)
  {
    if (p == end)
      return false;
    *pOut = *p++;
    return true;
  }

  // The header's variable-length number: the first byte's leading one bits
  // count the bytes that follow.
  bool Number(PHYSFS_uint64* pOut)
  {
    PHYSFS_uint8 nFirst;
    if (!Byte(&nFirst))
      return false;
    PHYSFS_uint64 n = 0;
    PHYSFS_uint8 nMask = 0x80;
    for (int i = 0; i < 8; ++i, nMask = PHYSFS_uint8(nMask >> 1))
    {
      if ((nFirst & nMask) == 0)
      {
        n |= PHYSFS_uint64(nFirst & (nMask - 1)) << (8 * i);
        *pOut = n;
        return true;
      }
      PHYSFS_uint8 nNext;
      if (!Byte(&nNext))
        return false;
      n |= PHYSFS_uint64(nNext) << (8 * i);
    }
    *pOut = n;
    return true;
  }

  bool Skip(PHYSFS_uint64 n)
  {
    if (n > Left())
      return false;
    p += n;
    return true;
  }
};

ESzWalk SzWalkCount(SzHeaderReader& r, PHYSFS_uint64* pCount)
{
  if (!r.Number(pCount))
    return SZ_WALK_STOP;
  return *pCount > r.Left() ? SZ_WALK_LIE : SZ_WALK_GO;
}

ESzWalk SzWalkPackInfo(SzHeaderReader& r)
{
  PHYSFS_uint64 nPosition, nStreams;
  if (!r.Number(&nPosition))
    return SZ_WALK_STOP;
  const ESzWalk eWalk = SzWalkCount(r, &nStreams);
  if (eWalk != SZ_WALK_GO)
    return eWalk;
  for (;;)
  {
    PHYSFS_uint8 nId;
    if (!r.Byte(&nId))
      return SZ_WALK_STOP;
    if (nId == SZ_ID_END)
      return SZ_WALK_GO;
    if (nId != SZ_ID_SIZE)
      return SZ_WALK_STOP;  // digests of pack streams: not followed
    for (PHYSFS_uint64 i = 0; i < nStreams; ++i)
    {
      PHYSFS_uint64 nSize;
      if (!r.Number(&nSize))
        return SZ_WALK_STOP;
    }
  }
}

// The memory a decoder of the coder sets aside by its properties before it
// decodes a byte: the dictionary of LZMA and LZMA2, the model of PPMd; 0 for
// the others.
PHYSFS_uint64 SzCoderMemory(const PHYSFS_uint8* pId, size_t nIdSize, const PHYSFS_uint8* pProperties,
                            PHYSFS_uint64 nProperties)
{
  static const PHYSFS_uint8 s_aLzma[] = {0x03, 0x01, 0x01};
  static const PHYSFS_uint8 s_aPpmd[] = {0x03, 0x04, 0x01};
  auto Le32 = [pProperties] {
    return PHYSFS_uint64(pProperties[1]) | (PHYSFS_uint64(pProperties[2]) << 8) |
           (PHYSFS_uint64(pProperties[3]) << 16) | (PHYSFS_uint64(pProperties[4]) << 24);
  };
  if (nIdSize == 3 && (memcmp(pId, s_aLzma, 3) == 0 || memcmp(pId, s_aPpmd, 3) == 0))
    return nProperties >= 5 ? Le32() : 0;
  if (nIdSize == 1 && pId[0] == 0x21 && nProperties >= 1)
  {
    const unsigned nBits = pProperties[0] > 40 ? 40 : pProperties[0];
    return nBits == 40 ? PHYSFS_uint64(UINT32_MAX) : PHYSFS_uint64(2u | (nBits & 1u)) << (nBits / 2 + 11);
  }
  return 0;
}

// One folder; adds its coders' output streams to *pOutputs.
ESzWalk SzWalkFolder(SzHeaderReader& r, PHYSFS_uint64* pOutputs)
{
  PHYSFS_uint64 nCoders;
  if (!r.Number(&nCoders) || nCoders == 0 || nCoders > 64)
    return SZ_WALK_STOP;
  PHYSFS_uint64 nInputs = 0, nOutputs = 0;
  for (PHYSFS_uint64 i = 0; i < nCoders; ++i)
  {
    PHYSFS_uint8 nFlags;
    if (!r.Byte(&nFlags) || (nFlags & 0x80))
      return SZ_WALK_STOP;
    const PHYSFS_uint8* pId = r.p;
    if (!r.Skip(nFlags & 0x0F))
      return SZ_WALK_STOP;
    PHYSFS_uint64 nIn = 1, nOut = 1;
    if ((nFlags & 0x10) && (!r.Number(&nIn) || !r.Number(&nOut) || nIn > 64 || nOut > 64))
      return SZ_WALK_STOP;
    nInputs += nIn;
    nOutputs += nOut;
    PHYSFS_uint64 nProperties;
    if (nFlags & 0x20)
    {
      if (!r.Number(&nProperties))
        return SZ_WALK_STOP;
      const PHYSFS_uint8* pProperties = r.p;
      if (!r.Skip(nProperties))
        return SZ_WALK_STOP;
      const PHYSFS_uint64 nMemory = SzCoderMemory(pId, nFlags & 0x0F, pProperties, nProperties);
      if (nMemory > r.largest_memory)
        r.largest_memory = nMemory;
    }
  }
  if (nOutputs == 0 || nInputs < nOutputs - 1)
    return SZ_WALK_STOP;
  const PHYSFS_uint64 nBindPairs = nOutputs - 1;
  const PHYSFS_uint64 nPacked = nInputs - nBindPairs;
  PHYSFS_uint64 n;
  for (PHYSFS_uint64 i = 0; i < 2 * nBindPairs; ++i)
    if (!r.Number(&n))
      return SZ_WALK_STOP;
  if (nPacked > 1)
    for (PHYSFS_uint64 i = 0; i < nPacked; ++i)
      if (!r.Number(&n))
        return SZ_WALK_STOP;
  *pOutputs += nOutputs;
  return SZ_WALK_GO;
}

// Digests of nItems items: an all-defined byte or a bit per item, then four
// bytes for each one defined. pDefined, when given, receives the bits.
bool SzSkipDigests(SzHeaderReader& r, PHYSFS_uint64 nItems, std::vector<bool>* pDefined = nullptr)
{
  PHYSFS_uint8 nAllDefined;
  if (!r.Byte(&nAllDefined))
    return false;
  PHYSFS_uint64 nDefined = nItems;
  if (!nAllDefined)
  {
    nDefined = 0;
    PHYSFS_uint8 nBits = 0;
    for (PHYSFS_uint64 i = 0; i < nItems; ++i)
    {
      if (i % 8 == 0 && !r.Byte(&nBits))
        return false;
      const bool bDefined = ((nBits >> (7 - i % 8)) & 1) != 0;
      nDefined += bDefined ? 1 : 0;
      if (pDefined && i < pDefined->size())
        (*pDefined)[size_t(i)] = bDefined;
    }
  }
  else if (pDefined)
    pDefined->assign(pDefined->size(), true);
  return nDefined <= r.Left() / 4 && r.Skip(4 * nDefined);
}

// *pFolderCrcs receives, per folder, whether its CRC is given.
ESzWalk SzWalkUnpackInfo(SzHeaderReader& r, PHYSFS_uint64* pFolders, std::vector<bool>* pFolderCrcs)
{
  PHYSFS_uint8 nId, nExternal;
  if (!r.Byte(&nId) || nId != SZ_ID_FOLDER)
    return SZ_WALK_STOP;
  ESzWalk eWalk = SzWalkCount(r, pFolders);
  if (eWalk != SZ_WALK_GO)
    return eWalk;
  if (!r.Byte(&nExternal) || nExternal != 0)
    return SZ_WALK_STOP;
  PHYSFS_uint64 nOutputs = 0;
  for (PHYSFS_uint64 i = 0; i < *pFolders; ++i)
    if ((eWalk = SzWalkFolder(r, &nOutputs)) != SZ_WALK_GO)
      return eWalk;
  if (!r.Byte(&nId) || nId != SZ_ID_UNPACK_SIZE)
    return SZ_WALK_STOP;
  for (PHYSFS_uint64 i = 0; i < nOutputs; ++i)
  {
    PHYSFS_uint64 nSize;
    if (!r.Number(&nSize))
      return SZ_WALK_STOP;
    if (nSize > r.most_unpacked)
      return SZ_WALK_LIE;
    if (nSize > r.largest_unpacked)
      r.largest_unpacked = nSize;
  }
  // libarchive sets a decoder's dictionary or model aside whole, before it
  // decodes: none needs more than the output it makes.
  if (r.largest_memory > SEVENZIP_FREE_CODER_MEMORY && r.largest_memory > r.largest_unpacked)
    return SZ_WALK_LIE;
  if (!r.Byte(&nId))
    return SZ_WALK_STOP;
  // Folders are bounded by the bytes (SzWalkCount), so is this.
  pFolderCrcs->assign(size_t(*pFolders), false);
  if (nId == SZ_ID_CRC && (!SzSkipDigests(r, *pFolders, pFolderCrcs) || !r.Byte(&nId)))
    return SZ_WALK_STOP;
  return nId == SZ_ID_END ? SZ_WALK_GO : SZ_WALK_STOP;
}

// The unpack streams of the folders: every stream past a folder's first
// needs its size written, so their sum is bounded by the folders and the
// bytes left. Then their sizes and digests, so that the walk reaches the
// file count behind them.
ESzWalk SzWalkSubStreams(SzHeaderReader& r, const std::vector<bool>& FolderCrcs)
{
  const size_t nFolders = FolderCrcs.size();
  std::vector<PHYSFS_uint64> aStreams(nFolders, 1);
  PHYSFS_uint8 nId;
  if (!r.Byte(&nId))
    return SZ_WALK_STOP;
  if (nId == SZ_ID_UNPACK_STREAMS)
  {
    PHYSFS_uint64 nSum = 0;
    for (size_t i = 0; i < nFolders; ++i)
    {
      PHYSFS_uint64 nStreams;
      if (!r.Number(&nStreams))
        return SZ_WALK_STOP;
      if (nStreams > r.Left() + 1 || nSum + nStreams > r.Left() + nFolders)
        return SZ_WALK_LIE;
      nSum += nStreams;
      aStreams[i] = nStreams;
    }
    if (!r.Byte(&nId))
      return SZ_WALK_STOP;
  }
  if (nId == SZ_ID_SIZE)
  {
    for (size_t i = 0; i < nFolders; ++i)
      for (PHYSFS_uint64 j = 1; j < aStreams[i]; ++j)
      {
        PHYSFS_uint64 nSize;
        if (!r.Number(&nSize))
          return SZ_WALK_STOP;
      }
    if (!r.Byte(&nId))
      return SZ_WALK_STOP;
  }
  if (nId == SZ_ID_CRC)
  {
    PHYSFS_uint64 nDigests = 0;
    for (size_t i = 0; i < nFolders; ++i)
      if (!(aStreams[i] == 1 && FolderCrcs[i]))
        nDigests += aStreams[i];
    if (!SzSkipDigests(r, nDigests) || !r.Byte(&nId))
      return SZ_WALK_STOP;
  }
  return nId == SZ_ID_END ? SZ_WALK_GO : SZ_WALK_STOP;
}

ESzWalk SzWalkStreamsInfo(SzHeaderReader& r)
{
  PHYSFS_uint8 nId;
  if (!r.Byte(&nId))
    return SZ_WALK_STOP;
  ESzWalk eWalk = SZ_WALK_GO;
  if (nId == SZ_ID_PACK_INFO)
  {
    if ((eWalk = SzWalkPackInfo(r)) != SZ_WALK_GO || !r.Byte(&nId))
      return eWalk == SZ_WALK_GO ? SZ_WALK_STOP : eWalk;
  }
  PHYSFS_uint64 nFolders = 0;
  std::vector<bool> FolderCrcs;
  if (nId == SZ_ID_UNPACK_INFO)
  {
    if ((eWalk = SzWalkUnpackInfo(r, &nFolders, &FolderCrcs)) != SZ_WALK_GO || !r.Byte(&nId))
      return eWalk == SZ_WALK_GO ? SZ_WALK_STOP : eWalk;
  }
  if (nId == SZ_ID_SUBSTREAMS)
  {
    if ((eWalk = SzWalkSubStreams(r, FolderCrcs)) != SZ_WALK_GO || !r.Byte(&nId))
      return eWalk == SZ_WALK_GO ? SZ_WALK_STOP : eWalk;
  }
  return nId == SZ_ID_END ? SZ_WALK_GO : SZ_WALK_STOP;
}

ESzWalk SzWalkHeader(SzHeaderReader& r)
{
  PHYSFS_uint8 nId;
  if (!r.Byte(&nId))
    return SZ_WALK_STOP;
  if (nId == SZ_ID_ENCODED_HEADER)
    return SzWalkStreamsInfo(r);
  if (nId != SZ_ID_HEADER || !r.Byte(&nId))
    return SZ_WALK_STOP;
  if (nId == SZ_ID_ARCHIVE_PROPERTIES)
  {
    for (;;)
    {
      PHYSFS_uint8 nType;
      PHYSFS_uint64 nSize;
      if (!r.Byte(&nType))
        return SZ_WALK_STOP;
      if (nType == 0)
        break;
      if (!r.Number(&nSize) || !r.Skip(nSize))
        return SZ_WALK_STOP;
    }
    if (!r.Byte(&nId))
      return SZ_WALK_STOP;
  }
  for (const PHYSFS_uint8 nStreams : {SZ_ID_ADDITIONAL_STREAMS, SZ_ID_MAIN_STREAMS})
  {
    if (nId != nStreams)
      continue;
    const ESzWalk eWalk = SzWalkStreamsInfo(r);
    if (eWalk != SZ_WALK_GO || !r.Byte(&nId))
      return eWalk == SZ_WALK_GO ? SZ_WALK_STOP : eWalk;
  }
  PHYSFS_uint64 nFiles;
  return nId == SZ_ID_FILES ? SzWalkCount(r, &nFiles) : SZ_WALK_STOP;
}

// A packed header: where its bytes lie and how they are packed. Only the
// plain arrangement archivers write (one pack stream, one folder of a single
// LZMA or LZMA2 coder) is unpacked for the check; others are left to
// libarchive.
struct SzPackedHeader
{
  PHYSFS_uint64 position;  // from the end of the start header
  PHYSFS_uint64 packed_size;
  PHYSFS_uint64 unpacked_size;
  bool lzma2;
  PHYSFS_uint8 properties[5];
};

bool SzReadPackedHeader(SzHeaderReader& r, SzPackedHeader* pPacked)
{
  PHYSFS_uint8 nId;
  PHYSFS_uint64 nStreams, nFolders, nCoders;
  if (!r.Byte(&nId) || nId != SZ_ID_ENCODED_HEADER || !r.Byte(&nId) || nId != SZ_ID_PACK_INFO ||
      !r.Number(&pPacked->position) || !r.Number(&nStreams) || nStreams != 1 || !r.Byte(&nId) || nId != SZ_ID_SIZE ||
      !r.Number(&pPacked->packed_size))
    return false;
  while (r.Byte(&nId) && nId != SZ_ID_END)
    if (nId != SZ_ID_CRC || !SzSkipDigests(r, 1))
      return false;
  PHYSFS_uint8 nExternal, nFlags;
  if (!r.Byte(&nId) || nId != SZ_ID_UNPACK_INFO || !r.Byte(&nId) || nId != SZ_ID_FOLDER || !r.Number(&nFolders) ||
      nFolders != 1 || !r.Byte(&nExternal) || nExternal != 0 || !r.Number(&nCoders) || nCoders != 1 ||
      !r.Byte(&nFlags))
    return false;
  // One simple coder with properties: its id, then the properties' size.
  const PHYSFS_uint8* pId = r.p;
  PHYSFS_uint64 nProperties;
  if ((nFlags & 0xD0) != 0 || !(nFlags & 0x20) || !r.Skip(nFlags & 0x0F) || !r.Number(&nProperties))
    return false;
  const size_t nIdSize = nFlags & 0x0F;
  static const PHYSFS_uint8 s_aLzma[] = {0x03, 0x01, 0x01};
  static const PHYSFS_uint8 s_aLzma2[] = {0x21};
  if (nIdSize == sizeof(s_aLzma) && memcmp(pId, s_aLzma, sizeof(s_aLzma)) == 0 && nProperties == 5)
    pPacked->lzma2 = false;
  else if (nIdSize == sizeof(s_aLzma2) && memcmp(pId, s_aLzma2, sizeof(s_aLzma2)) == 0 && nProperties == 1)
    pPacked->lzma2 = true;
  else
    return false;
  if (r.Left() < nProperties)
    return false;
  memcpy(pPacked->properties, r.p, size_t(nProperties));
  return r.Skip(nProperties) && r.Byte(&nId) && nId == SZ_ID_UNPACK_SIZE && r.Number(&pPacked->unpacked_size);
}

// Decodes the packed header as a 7z reader does: the raw coder stream up to
// the folder's unpacked size, whatever follows it unread. The output block
// (from the allocator) grows with the bytes decoded, so a declared size the
// packed bytes do not fill costs nothing. Null when not all of it came out.
PHYSFS_uint8* SzUnpackHeader(const SzPackedHeader& Packed, const PHYSFS_uint8* pData)
{
  lzma_options_lzma Options;
  memset(&Options, 0, sizeof(Options));
  Options.lc = 3;
  Options.lp = 0;
  Options.pb = 2;
  if (Packed.lzma2)
  {
    const unsigned nBits = Packed.properties[0];
    if (nBits > 40)
      return nullptr;
    Options.dict_size = nBits == 40 ? UINT32_MAX : (2u | (nBits & 1u)) << (nBits / 2 + 11);
  }
  else
  {
    unsigned nByte = Packed.properties[0];
    if (nByte >= 9 * 5 * 5)
      return nullptr;
    Options.lc = nByte % 9;
    nByte /= 9;
    Options.lp = nByte % 5;
    Options.pb = nByte / 5;
    Options.dict_size = PHYSFS_uint32(Packed.properties[1]) | (PHYSFS_uint32(Packed.properties[2]) << 8) |
                        (PHYSFS_uint32(Packed.properties[3]) << 16) | (PHYSFS_uint32(Packed.properties[4]) << 24);
  }
  // No match reaches further back than the output goes, so a dictionary the
  // size of the header serves whatever the stream declares.
  if (Options.dict_size > Packed.unpacked_size)
    Options.dict_size = PHYSFS_uint32(Packed.unpacked_size);
  if (Options.dict_size < LZMA_DICT_SIZE_MIN)
    Options.dict_size = LZMA_DICT_SIZE_MIN;
  const lzma_filter aFilters[2] = {
      {Packed.lzma2 ? LZMA_FILTER_LZMA2 : LZMA_FILTER_LZMA1, &Options},
      {LZMA_VLI_UNKNOWN, nullptr},
  };
  lzma_stream Stream = LZMA_STREAM_INIT;
  if (lzma_raw_decoder(&Stream, aFilters) != LZMA_OK)
    return nullptr;
  Stream.next_in = pData;
  Stream.avail_in = size_t(Packed.packed_size);
  PHYSFS_uint8* pOut = nullptr;
  PHYSFS_uint64 nCapacity = 0;
  bool bGoing = true;
  while (bGoing && nCapacity < Packed.unpacked_size)
  {
    PHYSFS_uint64 nGrown = nCapacity ? nCapacity * 2 : SEVENZIP_FIRST_BLOCK_SIZE;
    if (nGrown > Packed.unpacked_size)
      nGrown = Packed.unpacked_size;
    void* pGrown = pOut ? g_PhysfsAllocator.Realloc(pOut, nGrown) : g_PhysfsAllocator.Malloc(nGrown);
    if (!pGrown)
      break;
    pOut = static_cast<PHYSFS_uint8*>(pGrown);
    Stream.next_out = pOut + nCapacity;
    Stream.avail_out = size_t(nGrown - nCapacity);
    nCapacity = nGrown;
    while (Stream.avail_out > 0 && (bGoing = lzma_code(&Stream, LZMA_RUN) == LZMA_OK && Stream.avail_in > 0))
    {
    }
    // The last byte may come with the last input.
    bGoing = bGoing || (Stream.avail_out == 0 && nCapacity < Packed.unpacked_size);
  }
  const bool bDone = nCapacity == Packed.unpacked_size && Stream.avail_out == 0;
  lzma_end(&Stream);
  if (!bDone)
  {
    g_PhysfsAllocator.Free(pOut);
    return nullptr;
  }
  return pOut;
}

// Headers unpacked for the check are bounded: a larger one is left to libarchive.
constexpr PHYSFS_uint64 SEVENZIP_MAX_CHECKED_HEADER = 64 * 1024 * 1024;

// Unpacks the packed header the encoded header at pHeader describes and
// checks it like a plain one. Nothing that cannot be unpacked counts against
// the archive: libarchive reports it.
ESzWalk SzWalkPackedHeader(PHYSFS_Io* io, PHYSFS_uint64 nDataStart, PHYSFS_uint64 nHeaderAt,
                           const PHYSFS_uint8* pHeader, PHYSFS_uint64 nHeaderSize, PHYSFS_uint64 nMostUnpacked)
{
  SzHeaderReader r{pHeader, pHeader + nHeaderSize, nMostUnpacked, 0, 0};
  SzPackedHeader Packed = {};
  if (!SzReadPackedHeader(r, &Packed) || Packed.unpacked_size == 0 ||
      Packed.unpacked_size > SEVENZIP_MAX_CHECKED_HEADER || Packed.position > nHeaderAt - nDataStart ||
      Packed.packed_size > nHeaderAt - nDataStart - Packed.position)
    return SZ_WALK_STOP;
  PHYSFS_uint8* pPacked = static_cast<PHYSFS_uint8*>(g_PhysfsAllocator.Malloc(Packed.packed_size + 1));
  PHYSFS_uint8* pUnpacked = nullptr;
  ESzWalk eWalk = SZ_WALK_STOP;
  if (pPacked && io->seek(io, nDataStart + Packed.position) && ReadExactly(io, pPacked, Packed.packed_size) &&
      (pUnpacked = SzUnpackHeader(Packed, pPacked)) != nullptr)
  {
    SzHeaderReader Unpacked{pUnpacked, pUnpacked + Packed.unpacked_size, r.most_unpacked, 0, 0};
    eWalk = SzWalkHeader(Unpacked);
  }
  g_PhysfsAllocator.Free(pPacked);
  g_PhysfsAllocator.Free(pUnpacked);
  return eWalk;
}

// No coder makes more than this many bytes of one packed byte (LZMA's
// longest match costs a fraction of a bit once its model has settled, which
// gives it about 7,000), so an unpacked size beyond that many times the
// archive's bytes is a lie.
constexpr PHYSFS_uint64 SEVENZIP_MAX_EXPANSION = 16384;

PHYSFS_uint64 SzMostUnpacked(PHYSFS_uint64 nArchiveBytes)
{
  return nArchiveBytes > UINT64_MAX / SEVENZIP_MAX_EXPANSION ? UINT64_MAX : nArchiveBytes * SEVENZIP_MAX_EXPANSION;
}

// False with PHYSFS_ERR_CORRUPT when the header at nAt declares more than its
// nSize bytes can hold, or sizes (unpacked streams, coder memory) the
// archive's nArchiveBytes cannot fill.
bool SzCheckDeclaredCounts(PHYSFS_Io* io, PHYSFS_uint64 nDataStart, PHYSFS_uint64 nAt, PHYSFS_uint64 nSize,
                           PHYSFS_uint64 nArchiveBytes)
{
  if (nSize == 0)
    return true;
  PHYSFS_uint8* pHeader = static_cast<PHYSFS_uint8*>(g_PhysfsAllocator.Malloc(nSize));
  if (!pHeader)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return false;
  }
  bool bSound = true;
  if (io->seek(io, nAt) && ReadExactly(io, pHeader, nSize))
  {
    const PHYSFS_uint64 nMostUnpacked = SzMostUnpacked(nArchiveBytes);
    SzHeaderReader r{pHeader, pHeader + nSize, nMostUnpacked, 0, 0};
    bSound = SzWalkHeader(r) != SZ_WALK_LIE;
    if (bSound && pHeader[0] == SZ_ID_ENCODED_HEADER)
      bSound = SzWalkPackedHeader(io, nDataStart, nAt, pHeader, nSize, nMostUnpacked) != SZ_WALK_LIE;
    if (!bSound)
      SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
  }
  // A header that cannot be read is left to libarchive, which reports it.
  g_PhysfsAllocator.Free(pHeader);
  return bSound;
}

// ---------------------------------------------------------------------------
// Archiver operations.

// The start header that follows the signature: its CRC and where it puts
// the database. libarchive reads the database without checking either, so a
// damaged start header would otherwise pass unnoticed. Then the counts the
// database declares, against its size.
bool SzCheckStartHeader(PHYSFS_Io* io, PHYSFS_sint64 nArchiveStart)
{
  PHYSFS_uint8 aHeader[SEVENZIP_START_HEADER_SIZE - sizeof(SEVENZIP_SIGNATURE)];
  if (!ReadExactly(io, aHeader, sizeof(aHeader)))
  {
    SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
    return false;
  }
  auto Le = [&aHeader](size_t nAt, int nBytes) {
    PHYSFS_uint64 n = 0;
    for (int i = nBytes - 1; i >= 0; --i)
      n = (n << 8) | aHeader[nAt - sizeof(SEVENZIP_SIGNATURE) + size_t(i)];
    return n;
  };
  const PHYSFS_uint64 nStoredCrc = Le(8, 4);
  const PHYSFS_uint64 nNextOffset = Le(12, 8);
  const PHYSFS_uint64 nNextSize = Le(20, 8);
  const uLong nCrc = crc32(0, aHeader + (12 - sizeof(SEVENZIP_SIGNATURE)), 20);
  const PHYSFS_sint64 nLength = io->length(io);
  const PHYSFS_uint64 nTotal = nLength > nArchiveStart ? PHYSFS_uint64(nLength - nArchiveStart) : 0;
  const PHYSFS_uint64 nAvailable = nTotal > SEVENZIP_START_HEADER_SIZE ? nTotal - SEVENZIP_START_HEADER_SIZE : 0;
  if (nCrc != nStoredCrc || nNextOffset > nAvailable || nNextSize > nAvailable - nNextOffset)
  {
    SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
    return false;
  }
  const PHYSFS_uint64 nDataStart = PHYSFS_uint64(nArchiveStart) + SEVENZIP_START_HEADER_SIZE;
  return SzCheckDeclaredCounts(io, nDataStart, nDataStart + nNextOffset, nNextSize, nTotal);
}


void* SzOpenArchive(PHYSFS_Io* io, const char*, int forWriting, int* claimed)
{
  if (forWriting)
  {
    SetThreadErrorCode(PHYSFS_ERR_READ_ONLY);
    return nullptr;
  }
  const PHYSFS_sint64 nPosition = io->tell(io);
  if (nPosition < 0)
    return nullptr;
  PHYSFS_uint8 aSignature[sizeof(SEVENZIP_SIGNATURE)];
  const PHYSFS_sint64 nRead = io->read(io, aSignature, sizeof(aSignature));
  if (nRead < 0)
    return nullptr;
  if (nRead < static_cast<PHYSFS_sint64>(sizeof(aSignature)) ||
      memcmp(aSignature, SEVENZIP_SIGNATURE, sizeof(aSignature)) != 0)
  {
    // Not ours. libarchive would look for an archive inside other files
    // (self-extracting ones); a 7z archive starts with its signature.
    SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
    return nullptr;
  }
  *claimed = 1;
  if (!SzCheckStartHeader(io, nPosition) || !io->seek(io, static_cast<PHYSFS_uint64>(nPosition)))
    return nullptr;

  SevenZipArchive* pArchive = static_cast<SevenZipArchive*>(g_PhysfsAllocator.Malloc(sizeof(SevenZipArchive)));
  if (!pArchive)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  memset(pArchive, 0, sizeof(*pArchive));
  pArchive->io = io;
  if (!InitEntryTree(&pArchive->tree, sizeof(SevenZipEntry)))
  {
    SzFreeArchive(pArchive);
    return nullptr;
  }

  CSzLocaleScope Utf8Names;
  SevenZipInput Input;
  Input.io = io;
  Input.read_failed = 0;
  struct archive* a = SzOpenReader(&Input);
  bool bLoaded = a != nullptr;
  while (bLoaded)
  {
    struct archive_entry* pHeader = nullptr;
    const int nResult = SzNextHeader(a, &pHeader);
    if (nResult == ARCHIVE_EOF)
      break;
    if (nResult != ARCHIVE_OK)
    {
      SzSetErrorCode(a, Input);
      bLoaded = false;
    }
    else if (pArchive->db.count == UINT32_MAX)
    {
      SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
      bLoaded = false;
    }
    else
      bLoaded = SzLoadEntry(pArchive, pHeader);
  }
  if (a)
    archive_read_free(a);
  if (!bLoaded)
  {
    SzFreeArchive(pArchive);
    return nullptr;
  }
  return pArchive;
}

// Decodes file i into a block from the allocator (null for an empty file).
// False with the code set.
bool SzDecodeFile(SevenZipArchive* pArchive, PHYSFS_uint32 i, void** ppBlock)
{
  *ppBlock = nullptr;
  const SevenZipFile& File = pArchive->db.files[i];
  if (File.link)
  {
    *ppBlock = SzCopyText(File.link);
    return *ppBlock != nullptr;
  }
  if (File.size == 0)
    return true;

  PHYSFS_Io* pDuplicate = pArchive->io->duplicate(pArchive->io);
  if (!pDuplicate)
    return false;
  CSzLocaleScope Utf8Names;
  SevenZipInput Input;
  Input.io = pDuplicate;
  Input.read_failed = 0;
  struct archive* a = SzOpenReader(&Input);
  bool bDecoded = a != nullptr;
  for (PHYSFS_uint32 nIndex = 0; bDecoded; ++nIndex)
  {
    struct archive_entry* pHeader = nullptr;
    const int nResult = SzNextHeader(a, &pHeader);
    if (nResult != ARCHIVE_OK)
    {
      if (nResult == ARCHIVE_EOF)
        SetThreadErrorCode(PHYSFS_ERR_CORRUPT);  // the archive changed since it was mounted
      else
        SzSetErrorCode(a, Input);
      bDecoded = false;
    }
    else if (nIndex == i)
      break;
  }

  // The block grows with the bytes decoded, up to the size the database
  // gives; the last read confirms the end and the CRC.
  PHYSFS_uint8* pBlock = nullptr;
  PHYSFS_uint64 nCapacity = 0;
  PHYSFS_uint64 nFilled = 0;
  while (bDecoded)
  {
    if (nFilled == nCapacity && nFilled < File.size)
    {
      PHYSFS_uint64 nNewCapacity = nCapacity ? nCapacity * 2 : SEVENZIP_FIRST_BLOCK_SIZE;
      if (nNewCapacity > File.size)
        nNewCapacity = File.size;
      void* pGrown = pBlock ? g_PhysfsAllocator.Realloc(pBlock, nNewCapacity) : g_PhysfsAllocator.Malloc(nNewCapacity);
      if (!pGrown)
      {
        SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
        bDecoded = false;
        break;
      }
      pBlock = static_cast<PHYSFS_uint8*>(pGrown);
      nCapacity = nNewCapacity;
    }
    PHYSFS_uint8 aEnd[1];
    const bool bAtEnd = nFilled == nCapacity;
    const la_ssize_t n = bAtEnd ? archive_read_data(a, aEnd, sizeof(aEnd))
                                : archive_read_data(a, pBlock + nFilled, static_cast<size_t>(nCapacity - nFilled));
    if (n < 0)
    {
      SzSetErrorCode(a, Input);
      bDecoded = false;
    }
    else if (n == 0)
    {
      if (nFilled != File.size)
      {
        SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
        bDecoded = false;
      }
      break;
    }
    else if (bAtEnd)
    {
      SetThreadErrorCode(PHYSFS_ERR_CORRUPT);  // more bytes than the database gives
      bDecoded = false;
    }
    else
      nFilled += static_cast<PHYSFS_uint64>(n);
  }
  if (a)
    archive_read_free(a);
  pDuplicate->destroy(pDuplicate);
  if (!bDecoded)
  {
    g_PhysfsAllocator.Free(pBlock);
    return false;
  }
  *ppBlock = pBlock;
  return true;
}

PHYSFS_Io* SzOpenRead(void* opaque, const char* path)
{
  SevenZipArchive* pArchive = static_cast<SevenZipArchive*>(opaque);
  SevenZipEntry* pEntry = static_cast<SevenZipEntry*>(FindTreeEntry(&pArchive->tree, path));
  if (!pEntry)
    return nullptr;
  if (pEntry->tree.isdir)
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_A_FILE);
    return nullptr;
  }
  void* pBlock = nullptr;
  if (!SzDecodeFile(pArchive, pEntry->db_index, &pBlock))
    return nullptr;
  // An empty file still gets a block, so that the stream owns something.
  if (!pBlock && !(pBlock = g_PhysfsAllocator.Malloc(1)))
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  PHYSFS_Io* pStream = CreateMemoryStream(pBlock, pArchive->db.files[pEntry->db_index].size, g_PhysfsAllocator.Free);
  if (!pStream)
    g_PhysfsAllocator.Free(pBlock);
  return pStream;
}

int SzStat(void* opaque, const char* path, PHYSFS_Stat* stat)
{
  SevenZipArchive* pArchive = static_cast<SevenZipArchive*>(opaque);
  const SevenZipEntry* pEntry = static_cast<const SevenZipEntry*>(FindTreeEntry(&pArchive->tree, path));
  if (!pEntry)
    return 0;
  const PHYSFS_uint32 i = pEntry->db_index;
  // A directory known only as a parent has index 0; an archive without files
  // has no tree entry besides the root, which takes this path too.
  const SevenZipFile* pFile = i < pArchive->db.count ? &pArchive->db.files[i] : nullptr;
  if (pEntry->tree.isdir)
  {
    stat->filesize = -1;
    stat->filetype = PHYSFS_FILETYPE_DIRECTORY;
  }
  else
  {
    stat->filesize = pFile ? static_cast<PHYSFS_sint64>(pFile->size) : 0;
    stat->filetype = PHYSFS_FILETYPE_REGULAR;
  }
  // Each time falls back on the other table; the per-file defined bits are
  // not consulted (a file without a time of its own has SEVENZIP_FILETIME_ZERO).
  const SevenZipDatabase& Db = pArchive->db;
  stat->modtime = -1;
  stat->createtime = -1;
  if (pFile && (Db.has_mtimes || Db.has_ctimes))
  {
    stat->modtime = Db.has_mtimes ? pFile->mtime : pFile->ctime;
    stat->createtime = Db.has_ctimes ? pFile->ctime : pFile->mtime;
  }
  stat->accesstime = -1;
  stat->readonly = 1;
  return 1;
}

void SzCloseArchive(void* opaque)
{
  SevenZipArchive* pArchive = static_cast<SevenZipArchive*>(opaque);
  if (!pArchive)
    return;
  pArchive->io->destroy(pArchive->io);
  SzFreeArchive(pArchive);
}

PHYSFS_Io* SzOpenForWriting(void*, const char*)
{
  SetThreadErrorCode(PHYSFS_ERR_READ_ONLY);
  return nullptr;
}

int SzRefuseChange(void*, const char*)
{
  SetThreadErrorCode(PHYSFS_ERR_READ_ONLY);
  return 0;
}

}  // namespace physfs_7z

// libarchive keeps its CRC tables and decoders itself; what the archiver
// prepares once per process is the UTF-8 locale its name conversion runs
// under.
void __PHYSFS_7zGlobalInit(void)
{
  physfs_7z::SzUtf8Locale();
}

const PHYSFS_Archiver __PHYSFS_Archiver_7Z = {
    0,
    {
        "7Z",
        "7zip archives",
        "Karvane engine team",
        "",
        0,  // no symbolic links
    },
    physfs_7z::SzOpenArchive,
    EnumerateTreeDirectory,
    physfs_7z::SzOpenRead,
    physfs_7z::SzOpenForWriting,
    physfs_7z::SzOpenForWriting,
    physfs_7z::SzRefuseChange,
    physfs_7z::SzRefuseChange,
    physfs_7z::SzStat,
    physfs_7z::SzCloseArchive,
};
