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
// names that are empty, absolute, contain an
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
#include <zlib.h>

#include <locale.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace physfs_7z
{

constexpr PHYSFS_uint8 SEVENZIP_SIGNATURE[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
constexpr size_t SEVENZIP_START_HEADER_SIZE = 32;
constexpr size_t SEVENZIP_LOOKAHEAD_SIZE = 16 * 1024;
constexpr int SEVENZIP_MAX_PATH_ELEMENTS = 64;
constexpr size_t SEVENZIP_FIRST_BLOCK_SIZE = 64 * 1024;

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
// Archiver operations.

// The start header that follows the signature: its CRC and where it puts
// the database. libarchive reads the database without checking either, so a
// damaged start header would otherwise pass unnoticed.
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
  return true;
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
