#include "qor_core/physfs/physfs.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/physfs/physfs_internal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

// ===========================================================================
// Records.

namespace
{

// One search-path entry, or the write directory.
struct MountEntry
{
  void* archiveState;
  char* name;        // the text that was mounted
  char* mountPoint;  // sanitised, ending in "/"; null at the root
  char* rootPath;    // sanitised subdirectory serving as the top; or null
  size_t rootLength;  // strlen(rootPath) + 1, or 0
  const PHYSFS_Archiver* archiver;
  MountEntry* next;
};

}  // namespace

struct PHYSFS_File
{
  PHYSFS_Io* io;
  PHYSFS_uint8 forReading;
  MountEntry* entry;
  PHYSFS_uint8* buffer;
  size_t bufferSize;
  size_t bufferFill;  // read: bytes of the last refill; write: end of waiting bytes
  size_t bufferPos;   // read: next byte to hand out; write: start of waiting bytes
  PHYSFS_File* next;
};

namespace
{

struct SConfig
{
  MountEntry* searchPath = nullptr;
  MountEntry* writeDir = nullptr;
  char* baseDir = nullptr;
  char* userDir = nullptr;
  PHYSFS_Archiver** archivers = nullptr;
  const PHYSFS_ArchiveInfo** archiveInfo = nullptr;
  size_t numArchivers = 0;
  size_t longestRoot = 0;
  PHYSFS_File* openWriteList = nullptr;
  PHYSFS_File* openReadList = nullptr;
  std::recursive_mutex configMutex;
  std::recursive_mutex handleMutex;
  bool initialized = false;
  // Written without a lock at set-up time; atomic so that readers on other
  // threads see a whole value.
  std::atomic<bool> allowSymLinks{false};
  std::atomic<bool> _FrozenConfig{false};
};

SConfig& Config()
{
  static SConfig s_Config;
  return s_Config;
}

void* DefaultMalloc(PHYSFS_uint64 nBytes)
{
  if (nBytes > SIZE_MAX)
    return nullptr;
  return malloc(static_cast<size_t>(nBytes));
}

void* DefaultRealloc(void* pBlock, PHYSFS_uint64 nBytes)
{
  if (nBytes > SIZE_MAX)
    return nullptr;
  return realloc(pBlock, static_cast<size_t>(nBytes));
}

void DefaultFree(void* pBlock)
{
  free(pBlock);
}

constexpr PHYSFS_Allocator DEFAULT_ALLOCATOR = {nullptr, nullptr, DefaultMalloc, DefaultRealloc, DefaultFree};

bool s_bExternalAllocator = false;
PHYSFS_Allocator s_ExternalAllocator = {};

char* s_pPrefDir = nullptr;
void (*s_pfnPrefDirFree)(void*) = nullptr;  // the Free that matches s_pPrefDir

thread_local PHYSFS_ErrorCode t_ErrorCode = PHYSFS_ERR_OK;

PHYSFS_ErrorCode CurrentErrorCode()
{
  return t_ErrorCode;
}

char* CopyText(const char* pszText)
{
  const size_t nLength = strlen(pszText) + 1;
  char* pCopy = static_cast<char*>(g_PhysfsAllocator.Malloc(nLength));
  if (!pCopy)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  memcpy(pCopy, pszText, nLength);
  return pCopy;
}

// Taken by every change of the configuration. While frozen, readers run
// without the configuration mutex, so a change then is refused: it would race
// with them.
class CChangeGuard
{
public:
  CChangeGuard()
  {
    SConfig& config = Config();
    if (!IsFrozen())
    {
      config.configMutex.lock();
      // PHYSFS_freezeConfig takes the mutex to freeze, so a freeze that came
      // in between is seen here.
      if (!IsFrozen())
      {
        _bLocked = true;
        return;
      }
      config.configMutex.unlock();
    }
    const bool _FrozenConfig = true;
    QOR_ASSERT(!_FrozenConfig);
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
  }
  ~CChangeGuard()
  {
    if (_bLocked)
      Config().configMutex.unlock();
  }
  CChangeGuard(const CChangeGuard&) = delete;
  CChangeGuard& operator=(const CChangeGuard&) = delete;

  bool Allowed() const { return _bLocked; }

private:
  static bool IsFrozen() { return Config()._FrozenConfig.load(); }
  bool _bLocked = false;
};

// Taken by every operation that only reads the configuration.
class CReadGuard
{
public:
  CReadGuard() : _bLocked(!Config()._FrozenConfig.load())
  {
    if (_bLocked)
      Config().configMutex.lock();
  }
  ~CReadGuard()
  {
    if (_bLocked)
      Config().configMutex.unlock();
  }
  CReadGuard(const CReadGuard&) = delete;
  CReadGuard& operator=(const CReadGuard&) = delete;

private:
  bool _bLocked;
};

}  // namespace

PHYSFS_Allocator g_PhysfsAllocator = DEFAULT_ALLOCATOR;

void SetThreadErrorCode(PHYSFS_ErrorCode code)
{
  if (code != PHYSFS_ERR_OK)
    t_ErrorCode = code;
}

// ===========================================================================
// Scratch blocks.

void* FinishScratch(void* pStackBlock, size_t nBytes)
{
  unsigned char* pBlock = static_cast<unsigned char*>(pStackBlock);
  uintptr_t nFromHeap = 0;
  if (!pBlock)
  {
    pBlock = static_cast<unsigned char*>(g_PhysfsAllocator.Malloc(PHYSFS_uint64(nBytes) + SCRATCH_HEADER_SIZE));
    if (!pBlock)
    {
      SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
      return nullptr;
    }
    nFromHeap = 1;
  }
  memcpy(pBlock, &nFromHeap, sizeof(nFromHeap));
  return pBlock + SCRATCH_HEADER_SIZE;
}

void FreeScratch(void* pBlock)
{
  if (!pBlock)
    return;
  unsigned char* pStart = static_cast<unsigned char*>(pBlock) - SCRATCH_HEADER_SIZE;
  uintptr_t nFromHeap = 0;
  memcpy(&nFromHeap, pStart, sizeof(nFromHeap));
  if (nFromHeap)
    g_PhysfsAllocator.Free(pStart);
}

// ===========================================================================
// Errors, version, allocator.

const char* PHYSFS_getErrorByCode(PHYSFS_ErrorCode code)
{
  switch (code)
  {
    case PHYSFS_ERR_OK: return "no error";
    case PHYSFS_ERR_OTHER_ERROR: return "unknown error";
    case PHYSFS_ERR_OUT_OF_MEMORY: return "out of memory";
    case PHYSFS_ERR_NOT_INITIALIZED: return "not initialized";
    case PHYSFS_ERR_IS_INITIALIZED: return "already initialized";
    case PHYSFS_ERR_ARGV0_IS_NULL: return "argv[0] is NULL";
    case PHYSFS_ERR_UNSUPPORTED: return "unsupported";
    case PHYSFS_ERR_PAST_EOF: return "past end of file";
    case PHYSFS_ERR_FILES_STILL_OPEN: return "files still open";
    case PHYSFS_ERR_INVALID_ARGUMENT: return "invalid argument";
    case PHYSFS_ERR_NOT_MOUNTED: return "not mounted";
    case PHYSFS_ERR_NOT_FOUND: return "not found";
    case PHYSFS_ERR_SYMLINK_FORBIDDEN: return "symlinks are forbidden";
    case PHYSFS_ERR_NO_WRITE_DIR: return "write directory is not set";
    case PHYSFS_ERR_OPEN_FOR_READING: return "file open for reading";
    case PHYSFS_ERR_OPEN_FOR_WRITING: return "file open for writing";
    case PHYSFS_ERR_NOT_A_FILE: return "not a file";
    case PHYSFS_ERR_READ_ONLY: return "read-only filesystem";
    case PHYSFS_ERR_CORRUPT: return "corrupted";
    case PHYSFS_ERR_SYMLINK_LOOP: return "infinite symbolic link loop";
    case PHYSFS_ERR_IO: return "i/o error";
    case PHYSFS_ERR_PERMISSION: return "permission denied";
    case PHYSFS_ERR_NO_SPACE: return "no space available for writing";
    case PHYSFS_ERR_BAD_FILENAME: return "filename is illegal or insecure";
    case PHYSFS_ERR_BUSY: return "tried to modify a file the OS needs";
    case PHYSFS_ERR_DIR_NOT_EMPTY: return "directory isn't empty";
    case PHYSFS_ERR_OS_ERROR: return "OS reported an error";
    case PHYSFS_ERR_DUPLICATE: return "duplicate resource";
    case PHYSFS_ERR_BAD_PASSWORD: return "bad password";
    case PHYSFS_ERR_APP_CALLBACK: return "app callback reported error";
  }
  return nullptr;
}

PHYSFS_ErrorCode PHYSFS_getLastErrorCode(void)
{
  const PHYSFS_ErrorCode code = t_ErrorCode;
  t_ErrorCode = PHYSFS_ERR_OK;
  return code;
}

const char* PHYSFS_getLastError(void)
{
  const PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
  return code == PHYSFS_ERR_OK ? nullptr : PHYSFS_getErrorByCode(code);
}

void PHYSFS_getLinkedVersion(PHYSFS_Version* ver)
{
  if (!ver)
    return;
  ver->major = 3;
  ver->minor = 1;
  ver->patch = 0;
}

int PHYSFS_setAllocator(const PHYSFS_Allocator* a)
{
  if (Config().initialized)
  {
    SetThreadErrorCode(PHYSFS_ERR_IS_INITIALIZED);
    return 0;
  }
  s_bExternalAllocator = (a != nullptr);
  if (a)
    s_ExternalAllocator = *a;
  return 1;
}

const PHYSFS_Allocator* PHYSFS_getAllocator(void)
{
  if (!Config().initialized)
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_INITIALIZED);
    return nullptr;
  }
  return &g_PhysfsAllocator;
}

const char* PHYSFS_getDirSeparator(void)
{
  static const char s_szSeparator[2] = {__PHYSFS_platformDirSeparator, 0};
  return s_szSeparator;
}

void PHYSFS_freeList(void* list)
{
  if (!list)
    return;
  for (void** ppItem = static_cast<void**>(list); *ppItem; ++ppItem)
    g_PhysfsAllocator.Free(*ppItem);
  g_PhysfsAllocator.Free(list);
}

int PHYSFS_isInit(void)
{
  return Config().initialized ? 1 : 0;
}

void PHYSFS_freezeConfig(bool bFrozen)
{
  if (bFrozen)
  {
    // Waits for a change or a locked read in progress, so none is left running
    // when readers start going without the lock.
    std::lock_guard<std::recursive_mutex> lock(Config().configMutex);
    Config()._FrozenConfig.exchange(true);
  }
  else
  {
    Config()._FrozenConfig.exchange(false);
  }
}

const char* PHYSFS_getBaseDir(void)
{
  CReadGuard guard;
  return Config().baseDir;
}

const char* PHYSFS_getUserDir(void)
{
  CReadGuard guard;
  return Config().userDir;
}

// ===========================================================================
// Path rules.

namespace
{

bool IsDotElement(const char* pszElement)
{
  return strcmp(pszElement, ".") == 0 || strcmp(pszElement, "..") == 0;
}

// Writes the sanitised form of src into dst (at most strlen(src) + 1 bytes).
int SanitizePath(const char* src, char* dst)
{
  while (*src == '/')
    ++src;
  if (IsDotElement(src))
  {
    SetThreadErrorCode(PHYSFS_ERR_BAD_FILENAME);
    return 0;
  }

  char* pElement = dst;
  for (;;)
  {
    const char ch = *src++;
    if (ch == ':' || ch == '\\')
    {
      SetThreadErrorCode(PHYSFS_ERR_BAD_FILENAME);
      return 0;
    }
    if (ch == '/')
    {
      *dst = 0;
      if (IsDotElement(pElement))
      {
        SetThreadErrorCode(PHYSFS_ERR_BAD_FILENAME);
        return 0;
      }
      while (*src == '/')
        ++src;
      if (*src == 0)
        break;
      *dst++ = '/';
      pElement = dst;
    }
    else
    {
      *dst++ = ch;
      if (ch == 0)
      {
        if (IsDotElement(pElement))
        {
          SetThreadErrorCode(PHYSFS_ERR_BAD_FILENAME);
          return 0;
        }
        break;
      }
    }
  }
  return 1;
}

// True when path names a directory that exists only because of the entry's
// mount point (mounted at a/b/c: "", "a" and "a/b").
bool IsMountPointAncestor(const MountEntry* pEntry, const char* path)
{
  const char* pszMountPoint = pEntry->mountPoint;
  if (!pszMountPoint)
    return false;
  if (*path == 0)
    return true;
  const size_t nLength = strlen(path);
  const size_t nMountLength = strlen(pszMountPoint);
  if (nLength > nMountLength || nLength + 1 == nMountLength)
    return false;
  return strncmp(path, pszMountPoint, nLength) == 0 && pszMountPoint[nLength] == '/';
}

// Turns the sanitised virtual path at *pPath into the archive path on this
// entry: mount point off, root put in front (in the bytes reserved before the
// path), and, while links are forbidden, every element checked against links.
// Writes in front of *pPath and may overwrite the path's own first bytes when
// both a mount point and a root are set; callers that try several entries
// restore the path between them (SVirtualPath).
int ResolvePathOnEntry(const MountEntry* pEntry, char** pPath, int bAllowMissing)
{
  char* fname = *pPath;
  if (*fname == 0 && !pEntry->rootPath)
    return 1;

  if (pEntry->mountPoint)
  {
    const size_t mntpntlen = strlen(pEntry->mountPoint);
    QOR_ASSERT(mntpntlen > 1);
    const size_t nPrefix = mntpntlen - 1;
    if (strlen(fname) < nPrefix || strncmp(pEntry->mountPoint, fname, nPrefix) != 0)
    {
      SetThreadErrorCode(PHYSFS_ERR_NOT_FOUND);
      return 0;
    }
    fname += nPrefix;
    if (*fname == '/')
      ++fname;
    else if (*fname != 0)
    {
      SetThreadErrorCode(PHYSFS_ERR_NOT_FOUND);
      return 0;
    }
  }

  if (pEntry->rootPath)
  {
    char* pStart = fname - pEntry->rootLength;
    const size_t nRoot = pEntry->rootLength - 1;
    const bool bOnlyRoot = (*fname == 0);
    memcpy(pStart, pEntry->rootPath, nRoot);
    pStart[nRoot] = bOnlyRoot ? 0 : '/';
    fname = pStart;
  }

  *pPath = fname;

  if (Config().allowSymLinks.load(std::memory_order_relaxed) || *fname == 0)
    return 1;

  char* pElement = fname;
  for (;;)
  {
    char* pEnd = strchr(pElement, '/');
    if (pEnd)
      *pEnd = 0;
    PHYSFS_Stat statbuf;
    const int rc = pEntry->archiver->stat(pEntry->archiveState, fname, &statbuf);
    if (pEnd)
      *pEnd = '/';
    if (rc && statbuf.filetype == PHYSFS_FILETYPE_SYMLINK)
    {
      SetThreadErrorCode(PHYSFS_ERR_SYMLINK_FORBIDDEN);
      return 0;
    }
    if (!rc && CurrentErrorCode() == PHYSFS_ERR_NOT_FOUND)
      return (!pEnd || bAllowMissing) ? 1 : 0;
    if (!pEnd)
      break;
    pElement = pEnd + 1;
  }
  return 1;
}

// A sanitised virtual path in a scratch block, with room in front for any
// entry's root and a pristine copy behind, so that it can be tried on entry
// after entry. The scratch block comes from the caller's stack, hence the
// macro.
struct SVirtualPath
{
  char* pBlock = nullptr;
  char* pPath = nullptr;      // the working copy, longestRoot bytes into the block
  char* pPristine = nullptr;  // the sanitised text as it came
  size_t nLength = 0;

  // Puts the sanitised text back before trying the next entry.
  char* Fresh()
  {
    memcpy(pPath, pPristine, nLength + 1);
    return pPath;
  }
};

// Sanitises; false with the code set (2 or 23).
bool FinishVirtualPath(SVirtualPath& path, void* pBlock, size_t nRoom, const char* pszPath)
{
  path.pBlock = static_cast<char*>(pBlock);
  if (!pBlock)
    return false;
  path.pPath = path.pBlock + nRoom;
  if (!SanitizePath(pszPath, path.pPath))
    return false;
  path.nLength = strlen(path.pPath);
  path.pPristine = path.pPath + path.nLength + 1;
  memcpy(path.pPristine, path.pPath, path.nLength + 1);
  return true;
}

#define MAKE_VIRTUAL_PATH(PATH, TEXT, ROOM)                                                               \
  SVirtualPath PATH;                                                                                      \
  const size_t PATH##_nRoom_ = (ROOM);                                                                    \
  const bool PATH##_bOk_ =                                                                                \
      FinishVirtualPath(PATH, AllocScratch(PATH##_nRoom_ + 2 * (strlen(TEXT) + 1)), PATH##_nRoom_, (TEXT)); \
  struct SVirtualPathFree_##PATH                                                                          \
  {                                                                                                       \
    SVirtualPath& path;                                                                                   \
    ~SVirtualPathFree_##PATH() { FreeScratch(path.pBlock); }                                              \
  } PATH##_free_{PATH}

}  // namespace

void PHYSFS_permitSymbolicLinks(int allow)
{
  Config().allowSymLinks.store(allow != 0, std::memory_order_relaxed);
}

int PHYSFS_symbolicLinksPermitted(void)
{
  return Config().allowSymLinks.load(std::memory_order_relaxed) ? 1 : 0;
}

// ===========================================================================
// Directory tree for archive readers.

namespace
{

PHYSFS_uint32 HashTreePath(const char* path)
{
  PHYSFS_uint32 h = 5381;
  for (; *path; ++path)
    h = (h * 33u) ^ static_cast<PHYSFS_uint32>(static_cast<PHYSFS_sint32>(static_cast<PHYSFS_sint8>(*path)));
  return h;
}

const char* LastElement(const char* path)
{
  const char* pSlash = strrchr(path, '/');
  return pSlash ? pSlash + 1 : path;
}

}  // namespace

int InitEntryTree(__PHYSFS_DirTree* dt, size_t entrylen)
{
  QOR_ASSERT(entrylen >= sizeof( __PHYSFS_DirTreeEntry ));
  memset(dt, 0, sizeof(*dt));
  const size_t nRootBytes = entrylen + 2;
  dt->root = static_cast<__PHYSFS_DirTreeEntry*>(g_PhysfsAllocator.Malloc(nRootBytes));
  if (!dt->root)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return 0;
  }
  memset(dt->root, 0, entrylen);
  dt->root->name = reinterpret_cast<char*>(dt->root) + entrylen;
  dt->root->name[0] = '/';
  dt->root->name[1] = 0;
  dt->root->isdir = 1;
  dt->hashBuckets = 64;
  dt->entrylen = entrylen;
  const size_t nHashBytes = dt->hashBuckets * sizeof(__PHYSFS_DirTreeEntry*);
  dt->hash = static_cast<__PHYSFS_DirTreeEntry**>(g_PhysfsAllocator.Malloc(nHashBytes));
  if (!dt->hash)
  {
    g_PhysfsAllocator.Free(dt->root);
    dt->root = nullptr;
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return 0;
  }
  memset(dt->hash, 0, nHashBytes);
  return 1;
}

void* FindTreeEntry(__PHYSFS_DirTree* dt, const char* path)
{
  if (*path == 0)
    return dt->root;
  const PHYSFS_uint32 nBucket = HashTreePath(path) % dt->hashBuckets;
  __PHYSFS_DirTreeEntry* pPrev = nullptr;
  for (__PHYSFS_DirTreeEntry* pEntry = dt->hash[nBucket]; pEntry; pEntry = pEntry->hashnext)
  {
    if (strcmp(pEntry->name, path) == 0)
    {
      if (pPrev)
      {
        // Repeated lookups of the same path stay cheap.
        pPrev->hashnext = pEntry->hashnext;
        pEntry->hashnext = dt->hash[nBucket];
        dt->hash[nBucket] = pEntry;
      }
      return pEntry;
    }
    pPrev = pEntry;
  }
  SetThreadErrorCode(PHYSFS_ERR_NOT_FOUND);
  return nullptr;
}

void* AddTreeEntry(__PHYSFS_DirTree* dt, char* path, int isdir)
{
  // An existing entry is a hit, not a failure: don't let the miss's code stay.
  const PHYSFS_ErrorCode savedCode = t_ErrorCode;
  __PHYSFS_DirTreeEntry* pEntry = static_cast<__PHYSFS_DirTreeEntry*>(FindTreeEntry(dt, path));
  t_ErrorCode = savedCode;
  if (pEntry)
    return pEntry;

  __PHYSFS_DirTreeEntry* pParent = nullptr;
  char* pSlash = strrchr(path, '/');
  if (pSlash)
  {
    *pSlash = 0;
    pParent = static_cast<__PHYSFS_DirTreeEntry*>(FindTreeEntry(dt, path));
    t_ErrorCode = savedCode;
    if (!pParent)
      pParent = static_cast<__PHYSFS_DirTreeEntry*>(AddTreeEntry(dt, path, 1));
    *pSlash = '/';
    if (!pParent)
      return nullptr;
  }
  else
  {
    pParent = dt->root;
  }

  if (!pParent->isdir)
  {
    SetThreadErrorCode(PHYSFS_ERR_CORRUPT);
    return nullptr;
  }

  const size_t nNameBytes = strlen(path) + 1;
  pEntry = static_cast<__PHYSFS_DirTreeEntry*>(g_PhysfsAllocator.Malloc(PHYSFS_uint64(dt->entrylen) + nNameBytes));
  if (!pEntry)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  memset(pEntry, 0, dt->entrylen);
  pEntry->name = reinterpret_cast<char*>(pEntry) + dt->entrylen;
  memcpy(pEntry->name, path, nNameBytes);
  const PHYSFS_uint32 nBucket = HashTreePath(path) % dt->hashBuckets;
  pEntry->hashnext = dt->hash[nBucket];
  dt->hash[nBucket] = pEntry;
  pEntry->sibling = pParent->children;
  pParent->children = pEntry;
  pEntry->isdir = isdir;
  return pEntry;
}

PHYSFS_EnumerateCallbackResult EnumerateTreeDirectory(void* opaque, const char* dname, PHYSFS_EnumerateCallback cb,
                                                      const char* origdir, void* callbackdata)
{
  __PHYSFS_DirTree* dt = static_cast<__PHYSFS_DirTree*>(opaque);
  const __PHYSFS_DirTreeEntry* pDir = static_cast<const __PHYSFS_DirTreeEntry*>(FindTreeEntry(dt, dname));
  if (!pDir)
    return PHYSFS_ENUM_ERROR;

  for (const __PHYSFS_DirTreeEntry* pChild = pDir->children; pChild; pChild = pChild->sibling)
  {
    const PHYSFS_FileType type = pChild->isdir ? PHYSFS_FILETYPE_DIRECTORY : PHYSFS_FILETYPE_UNDETERMINED;
    const PHYSFS_EnumerateCallbackResult result = cb(callbackdata, origdir, LastElement(pChild->name), type);
    if (result == PHYSFS_ENUM_ERROR)
      SetThreadErrorCode(PHYSFS_ERR_APP_CALLBACK);
    if (result != PHYSFS_ENUM_OK)
      return result;
  }
  return PHYSFS_ENUM_OK;
}

void FreeEntryTree(__PHYSFS_DirTree* dt)
{
  if (!dt)
    return;
  if (dt->root)
  {
    QOR_ASSERT(dt->root->sibling == NULL);
    QOR_ASSERT(dt->hash || ( dt->root->children == NULL ));
    g_PhysfsAllocator.Free(dt->root);
    dt->root = nullptr;
  }
  if (dt->hash)
  {
    for (size_t i = 0; i < dt->hashBuckets; ++i)
    {
      __PHYSFS_DirTreeEntry* pEntry = dt->hash[i];
      while (pEntry)
      {
        __PHYSFS_DirTreeEntry* pNext = pEntry->hashnext;
        g_PhysfsAllocator.Free(pEntry);
        pEntry = pNext;
      }
    }
    g_PhysfsAllocator.Free(dt->hash);
    dt->hash = nullptr;
  }
}

// ===========================================================================
// Memory stream.

namespace
{

struct MemoryIoInfo
{
  const PHYSFS_uint8* buf;
  PHYSFS_uint64 len;
  PHYSFS_uint64 pos;
  PHYSFS_Io* parent;
  std::atomic<PHYSFS_sint32> refcount;
  void (*destruct)(void*);
};

PHYSFS_sint64 MemoryIoRead(PHYSFS_Io* io, void* buf, PHYSFS_uint64 len)
{
  MemoryIoInfo* info = static_cast<MemoryIoInfo*>(io->opaque);
  const PHYSFS_uint64 avail = info->len - info->pos;
  QOR_ASSERT(avail <= info->len);
  if (avail == 0)
    return 0;
  if (len > avail)
    len = avail;
  memcpy(buf, info->buf + info->pos, static_cast<size_t>(len));
  info->pos += len;
  return static_cast<PHYSFS_sint64>(len);
}

PHYSFS_sint64 MemoryIoWrite(PHYSFS_Io*, const void*, PHYSFS_uint64)
{
  SetThreadErrorCode(PHYSFS_ERR_OPEN_FOR_READING);
  return -1;
}

int MemoryIoSeek(PHYSFS_Io* io, PHYSFS_uint64 offset)
{
  MemoryIoInfo* info = static_cast<MemoryIoInfo*>(io->opaque);
  if (offset > info->len)
  {
    SetThreadErrorCode(PHYSFS_ERR_PAST_EOF);
    return 0;
  }
  info->pos = offset;
  return 1;
}

PHYSFS_sint64 MemoryIoTell(PHYSFS_Io* io)
{
  return static_cast<PHYSFS_sint64>(static_cast<MemoryIoInfo*>(io->opaque)->pos);
}

PHYSFS_sint64 MemoryIoLength(PHYSFS_Io* io)
{
  return static_cast<PHYSFS_sint64>(static_cast<MemoryIoInfo*>(io->opaque)->len);
}

int MemoryIoFlush(PHYSFS_Io*)
{
  return 1;
}

PHYSFS_Io* MemoryIoDuplicate(PHYSFS_Io* io);
void MemoryIoDestroy(PHYSFS_Io* io);

const PHYSFS_Io MEMORY_IO_TEMPLATE = {0,           nullptr,           MemoryIoRead,  MemoryIoWrite, MemoryIoSeek,
                                      MemoryIoTell, MemoryIoLength,   MemoryIoDuplicate, MemoryIoFlush,
                                      MemoryIoDestroy};

PHYSFS_Io* MakeMemoryIo(const void* buf, PHYSFS_uint64 len, PHYSFS_Io* parent, PHYSFS_sint32 nRefCount,
                        void (*del)(void*))
{
  PHYSFS_Io* io = static_cast<PHYSFS_Io*>(g_PhysfsAllocator.Malloc(sizeof(PHYSFS_Io)));
  void* pInfoBlock = io ? g_PhysfsAllocator.Malloc(sizeof(MemoryIoInfo)) : nullptr;
  if (!pInfoBlock)
  {
    if (io)
      g_PhysfsAllocator.Free(io);
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  MemoryIoInfo* info = new (pInfoBlock) MemoryIoInfo;
  info->buf = static_cast<const PHYSFS_uint8*>(buf);
  info->len = len;
  info->pos = 0;
  info->parent = parent;
  info->refcount.store(nRefCount);
  info->destruct = del;
  *io = MEMORY_IO_TEMPLATE;
  io->opaque = info;
  return io;
}

PHYSFS_Io* MemoryIoDuplicate(PHYSFS_Io* io)
{
  MemoryIoInfo* info = static_cast<MemoryIoInfo*>(io->opaque);
  PHYSFS_Io* parent = info->parent;
  QOR_ASSERT(( !parent ) || ( !( ( MemoryIoInfo* ) parent->opaque )->parent ));
  // A duplicate never becomes a parent: the bytes' lifetime hangs on one count.
  if (parent)
    return MemoryIoDuplicate(parent);

  PHYSFS_Io* pDuplicate = MakeMemoryIo(info->buf, info->len, io, 0, nullptr);
  if (!pDuplicate)
    return nullptr;
  info->refcount.fetch_add(1);
  return pDuplicate;
}

void MemoryIoDestroy(PHYSFS_Io* io)
{
  MemoryIoInfo* info = static_cast<MemoryIoInfo*>(io->opaque);
  PHYSFS_Io* parent = info->parent;
  if (parent)
  {
    QOR_ASSERT(info->buf == ( ( MemoryIoInfo* ) info->parent->opaque )->buf);
    QOR_ASSERT(info->len == ( ( MemoryIoInfo* ) info->parent->opaque )->len);
    QOR_ASSERT(info->refcount == 0);
    QOR_ASSERT(info->destruct == NULL);
    info->~MemoryIoInfo();
    g_PhysfsAllocator.Free(info);
    g_PhysfsAllocator.Free(io);
    parent->destroy(parent);
    return;
  }

  QOR_ASSERT(info->refcount > 0);
  if (info->refcount.fetch_sub(1) - 1 > 0)
    return;
  io->opaque = nullptr;
  void (*destruct)(void*) = info->destruct;
  void* buf = const_cast<PHYSFS_uint8*>(info->buf);
  info->~MemoryIoInfo();
  g_PhysfsAllocator.Free(info);
  g_PhysfsAllocator.Free(io);
  if (destruct)
    destruct(buf);
}

}  // namespace

PHYSFS_Io* CreateMemoryStream(const void* buf, PHYSFS_uint64 len, void (*del)(void*))
{
  return MakeMemoryIo(buf, len, nullptr, 1, del);
}

int ReadExactly(PHYSFS_Io* io, void* buf, PHYSFS_uint64 len)
{
  return io->read(io, buf, len) == static_cast<PHYSFS_sint64>(len) ? 1 : 0;
}

// ===========================================================================
// Mount entries and the archiver registry.

namespace
{

void FreeEntry(MountEntry* pEntry)
{
  if (pEntry->archiver && pEntry->archiveState)
    pEntry->archiver->closeArchive(pEntry->archiveState);
  g_PhysfsAllocator.Free(pEntry->name);
  if (pEntry->mountPoint)
    g_PhysfsAllocator.Free(pEntry->mountPoint);
  if (pEntry->rootPath)
    g_PhysfsAllocator.Free(pEntry->rootPath);
  g_PhysfsAllocator.Free(pEntry);
}

void* TryArchiver(const PHYSFS_Archiver* pArchiver, PHYSFS_Io* io, const char* name, int forWriting, int* pClaimed)
{
  if (!io->seek(io, 0))
    return nullptr;
  return pArchiver->openArchive(io, name, forWriting, pClaimed);
}

// Finds what serves name: the directory archiver for a directory, else the
// first registered archiver that opens it (those whose extension matches
// first). Null with the code set.
void* OpenArchive(PHYSFS_Io* io, const char* name, int forWriting, const PHYSFS_Archiver** ppArchiver)
{
  bool bCreatedIo = false;
  if (!io)
  {
    PHYSFS_Stat statbuf;
    if (!__PHYSFS_platformStat(name, &statbuf, 1))
      return nullptr;
    if (statbuf.filetype == PHYSFS_FILETYPE_DIRECTORY)
    {
      int claimed = 0;
      void* pState = __PHYSFS_Archiver_DIR.openArchive(nullptr, name, forWriting, &claimed);
      if (pState || claimed)
      {
        *ppArchiver = &__PHYSFS_Archiver_DIR;
        return pState;
      }
    }
    if (forWriting)
    {
      SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
      return nullptr;
    }
    io = CreateNativeStream(name, 'r');
    if (!io)
      return nullptr;
    bCreatedIo = true;
  }

  const char* pDot = strrchr(name, '.');
  const char* pszExtension = pDot ? pDot + 1 : nullptr;

  void* pState = nullptr;
  int claimed = 0;
  {
    CReadGuard guard;
    SConfig& config = Config();
    for (int nPass = pszExtension ? 0 : 1; nPass < 2 && !pState && !claimed; ++nPass)
    {
      for (size_t i = 0; i < config.numArchivers && !pState && !claimed; ++i)
      {
        const PHYSFS_Archiver* pArchiver = config.archivers[i];
        const bool bMatches = pszExtension && PHYSFS_utf8stricmp(pszExtension, pArchiver->info.extension) == 0;
        if ((nPass == 0) != bMatches)
          continue;
        pState = TryArchiver(pArchiver, io, name, forWriting, &claimed);
        if (pState)
          *ppArchiver = pArchiver;
      }
    }
  }

  if (!pState)
  {
    if (bCreatedIo)
      io->destroy(io);
    if (!claimed)
      SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
  }
  return pState;
}

MountEntry* CreateEntry(PHYSFS_Io* io, const char* name, const char* mountPoint, int forWriting)
{
  char* pszSanitized = nullptr;
  void* pScratch = nullptr;
  if (mountPoint)
  {
    pScratch = AllocScratch(strlen(mountPoint) + 1);
    if (!pScratch)
      return nullptr;
    pszSanitized = static_cast<char*>(pScratch);
    if (!SanitizePath(mountPoint, pszSanitized))
    {
      FreeScratch(pScratch);
      return nullptr;
    }
  }

  const PHYSFS_Archiver* pArchiver = nullptr;
  void* pState = OpenArchive(io, name, forWriting, &pArchiver);
  if (!pState)
  {
    FreeScratch(pScratch);
    return nullptr;
  }

  MountEntry* pEntry = static_cast<MountEntry*>(g_PhysfsAllocator.Malloc(sizeof(MountEntry)));
  if (pEntry)
  {
    memset(pEntry, 0, sizeof(*pEntry));
    pEntry->name = static_cast<char*>(g_PhysfsAllocator.Malloc(strlen(name) + 1));
    if (pEntry->name)
      strcpy(pEntry->name, name);
  }
  bool bOk = pEntry && pEntry->name;
  if (bOk && pszSanitized && *pszSanitized)
  {
    const size_t nLength = strlen(pszSanitized);
    pEntry->mountPoint = static_cast<char*>(g_PhysfsAllocator.Malloc(nLength + 2));
    bOk = pEntry->mountPoint != nullptr;
    if (bOk)
    {
      memcpy(pEntry->mountPoint, pszSanitized, nLength);
      pEntry->mountPoint[nLength] = '/';
      pEntry->mountPoint[nLength + 1] = 0;
    }
  }
  FreeScratch(pScratch);

  if (!bOk)
  {
    pArchiver->closeArchive(pState);
    if (pEntry)
    {
      if (pEntry->name)
        g_PhysfsAllocator.Free(pEntry->name);
      g_PhysfsAllocator.Free(pEntry);
    }
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  pEntry->archiveState = pState;
  pEntry->archiver = pArchiver;
  return pEntry;
}

int DoMount(PHYSFS_Io* io, const char* name, const char* mountPoint, int appendToPath)
{
  if (!name)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  CChangeGuard guard;
  if (!guard.Allowed())
    return 0;

  SConfig& config = Config();
  MountEntry* pLast = nullptr;
  for (MountEntry* pEntry = config.searchPath; pEntry; pEntry = pEntry->next)
  {
    if (strcmp(pEntry->name, name) == 0)
    {
      // Success hands the stream to the layer; the entry that is there keeps
      // its own, so this one is released rather than lost.
      if (io)
        io->destroy(io);
      return 1;
    }
    pLast = pEntry;
  }

  MountEntry* pNew = CreateEntry(io, name, mountPoint ? mountPoint : "/", 0);
  if (!pNew)
    return 0;

  if (appendToPath)
  {
    if (pLast)
      pLast->next = pNew;
    else
      config.searchPath = pNew;
  }
  else
  {
    pNew->next = config.searchPath;
    config.searchPath = pNew;
  }
  return 1;
}

bool EntryHasHandles(const PHYSFS_File* pList, const MountEntry* pEntry)
{
  for (const PHYSFS_File* pFile = pList; pFile; pFile = pFile->next)
  {
    if (pFile->entry == pEntry)
      return true;
  }
  return false;
}

int SetWriteDirLocked(const char* newDir)
{
  SConfig& config = Config();
  if (config.writeDir)
  {
    std::lock_guard<std::recursive_mutex> lock(config.handleMutex);
    if (EntryHasHandles(config.openWriteList, config.writeDir))
    {
      SetThreadErrorCode(PHYSFS_ERR_FILES_STILL_OPEN);
      return 0;
    }
    FreeEntry(config.writeDir);
    config.writeDir = nullptr;
  }
  if (!newDir)
    return 1;
  config.writeDir = CreateEntry(nullptr, newDir, nullptr, 1);
  return config.writeDir ? 1 : 0;
}

void FreeArchiverCopy(PHYSFS_Archiver* pArchiver)
{
  g_PhysfsAllocator.Free(const_cast<char*>(pArchiver->info.extension));
  g_PhysfsAllocator.Free(const_cast<char*>(pArchiver->info.description));
  g_PhysfsAllocator.Free(const_cast<char*>(pArchiver->info.author));
  g_PhysfsAllocator.Free(const_cast<char*>(pArchiver->info.url));
  g_PhysfsAllocator.Free(pArchiver);
}

int RegisterArchiverLocked(const PHYSFS_Archiver* pArchiver)
{
  SConfig& config = Config();
  if (!pArchiver)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  if (pArchiver->version > 0)
  {
    SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
    return 0;
  }
  const PHYSFS_ArchiveInfo& info = pArchiver->info;
  if (!info.extension || !info.description || !info.author || !info.url || !pArchiver->openArchive ||
      !pArchiver->enumerate || !pArchiver->openRead || !pArchiver->openWrite || !pArchiver->openAppend ||
      !pArchiver->remove || !pArchiver->mkdir || !pArchiver->closeArchive || !pArchiver->stat)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  for (size_t i = 0; i < config.numArchivers; ++i)
  {
    if (PHYSFS_utf8stricmp(config.archivers[i]->info.extension, info.extension) == 0)
    {
      SetThreadErrorCode(PHYSFS_ERR_DUPLICATE);
      return 0;
    }
  }

  PHYSFS_Archiver* pCopy = static_cast<PHYSFS_Archiver*>(g_PhysfsAllocator.Malloc(sizeof(PHYSFS_Archiver)));
  if (!pCopy)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return 0;
  }
  *pCopy = *pArchiver;
  pCopy->info.extension = CopyText(info.extension);
  pCopy->info.description = CopyText(info.description);
  pCopy->info.author = CopyText(info.author);
  pCopy->info.url = CopyText(info.url);
  pCopy->info.supportsSymlinks = info.supportsSymlinks;
  if (!pCopy->info.extension || !pCopy->info.description || !pCopy->info.author || !pCopy->info.url)
  {
    FreeArchiverCopy(pCopy);
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return 0;
  }

  const size_t nSlots = config.numArchivers + 2;
  void* pArchivers = g_PhysfsAllocator.Realloc(config.archivers, nSlots * sizeof(PHYSFS_Archiver*));
  if (!pArchivers)
  {
    FreeArchiverCopy(pCopy);
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return 0;
  }
  config.archivers = static_cast<PHYSFS_Archiver**>(pArchivers);
  config.archivers[config.numArchivers] = nullptr;
  void* pInfos = g_PhysfsAllocator.Realloc(config.archiveInfo, nSlots * sizeof(PHYSFS_ArchiveInfo*));
  if (!pInfos)
  {
    FreeArchiverCopy(pCopy);
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return 0;
  }
  config.archiveInfo = static_cast<const PHYSFS_ArchiveInfo**>(pInfos);

  config.archivers[config.numArchivers] = pCopy;
  config.archiveInfo[config.numArchivers] = &pCopy->info;
  ++config.numArchivers;
  config.archivers[config.numArchivers] = nullptr;
  config.archiveInfo[config.numArchivers] = nullptr;
  return 1;
}

bool ArchiverInUse(const PHYSFS_Archiver* pArchiver)
{
  SConfig& config = Config();
  for (const MountEntry* pEntry = config.searchPath; pEntry; pEntry = pEntry->next)
  {
    if (pEntry->archiver == pArchiver)
      return true;
  }
  return config.writeDir && config.writeDir->archiver == pArchiver;
}

int DeregisterArchiverAt(size_t nIndex)
{
  SConfig& config = Config();
  if (ArchiverInUse(config.archivers[nIndex]))
  {
    SetThreadErrorCode(PHYSFS_ERR_FILES_STILL_OPEN);
    return 0;
  }
  FreeArchiverCopy(config.archivers[nIndex]);
  QOR_ASSERT_MSG(config.numArchivers > 0, "Config.numArchivers > 0");
  // The terminating null moves down with the rest.
  const size_t nTail = config.numArchivers - nIndex;
  memmove(&config.archivers[nIndex], &config.archivers[nIndex + 1], nTail * sizeof(PHYSFS_Archiver*));
  memmove(&config.archiveInfo[nIndex], &config.archiveInfo[nIndex + 1], nTail * sizeof(PHYSFS_ArchiveInfo*));
  --config.numArchivers;
  return 1;
}

}  // namespace

int PHYSFS_mount(const char* newDir, const char* mountPoint, int appendToPath)
{
  return DoMount(nullptr, newDir, mountPoint, appendToPath);
}

int PHYSFS_addToSearchPath(const char* newDir, int appendToPath)
{
  return PHYSFS_mount(newDir, nullptr, appendToPath);
}

int PHYSFS_mountIo(PHYSFS_Io* io, const char* newDir, const char* mountPoint, int appendToPath)
{
  if (!io || !newDir)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  if (io->version != 0)
  {
    SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
    return 0;
  }
  return DoMount(io, newDir, mountPoint, appendToPath);
}

int PHYSFS_mountMemory(const void* buf, PHYSFS_uint64 len, void (*del)(void*), const char* newDir,
                       const char* mountPoint, int appendToPath)
{
  if (!buf || !newDir)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  PHYSFS_Io* io = CreateMemoryStream(buf, len, del);
  if (!io)
    return 0;
  if (!DoMount(io, newDir, mountPoint, appendToPath))
  {
    static_cast<MemoryIoInfo*>(io->opaque)->destruct = nullptr;
    io->destroy(io);
    return 0;
  }
  return 1;
}

int PHYSFS_unmount(const char* oldDir)
{
  if (!oldDir)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  CChangeGuard guard;
  if (!guard.Allowed())
    return 0;

  SConfig& config = Config();
  MountEntry* pPrev = nullptr;
  MountEntry* pEntry = config.searchPath;
  while (pEntry && strcmp(pEntry->name, oldDir) != 0)
  {
    pPrev = pEntry;
    pEntry = pEntry->next;
  }
  if (!pEntry)
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_MOUNTED);
    return 0;
  }

  std::lock_guard<std::recursive_mutex> lock(config.handleMutex);
  if (EntryHasHandles(config.openReadList, pEntry))
  {
    SetThreadErrorCode(PHYSFS_ERR_FILES_STILL_OPEN);
    return 0;
  }
  if (pPrev)
    pPrev->next = pEntry->next;
  else
    config.searchPath = pEntry->next;
  FreeEntry(pEntry);
  return 1;
}

int PHYSFS_removeFromSearchPath(const char* oldDir)
{
  return PHYSFS_unmount(oldDir);
}

const char* PHYSFS_getMountPoint(const char* dir)
{
  CReadGuard guard;
  for (const MountEntry* pEntry = Config().searchPath; dir && pEntry; pEntry = pEntry->next)
  {
    if (strcmp(pEntry->name, dir) == 0)
      return pEntry->mountPoint ? pEntry->mountPoint : "/";
  }
  SetThreadErrorCode(PHYSFS_ERR_NOT_MOUNTED);
  return nullptr;
}

int PHYSFS_setRoot(const char* archive, const char* subdir)
{
  if (!archive)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  CChangeGuard guard;
  if (!guard.Allowed())
    return 0;

  SConfig& config = Config();
  MountEntry* pEntry = config.searchPath;
  while (pEntry && (!pEntry->name || strcmp(pEntry->name, archive) != 0))
    pEntry = pEntry->next;
  if (!pEntry)
    return 1;

  char* pNewRoot = nullptr;
  if (subdir && strcmp(subdir, "/") != 0)
  {
    pNewRoot = static_cast<char*>(g_PhysfsAllocator.Malloc(strlen(subdir) + 1));
    if (!pNewRoot)
    {
      SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
      return 0;
    }
    if (!SanitizePath(subdir, pNewRoot))
    {
      g_PhysfsAllocator.Free(pNewRoot);
      return 0;
    }
    if (*pNewRoot == 0)
    {
      g_PhysfsAllocator.Free(pNewRoot);
      pNewRoot = nullptr;
    }
  }

  if (pEntry->rootPath)
    g_PhysfsAllocator.Free(pEntry->rootPath);
  pEntry->rootPath = pNewRoot;
  pEntry->rootLength = pNewRoot ? strlen(pNewRoot) + 1 : 0;
  if (pEntry->rootLength > config.longestRoot)
    config.longestRoot = pEntry->rootLength;
  return 1;
}

namespace
{

// A growing null-terminated list of copied texts, for the list results.
struct STextList
{
  char** ppList = nullptr;
  size_t nCount = 0;
  PHYSFS_ErrorCode errcode = PHYSFS_ERR_OK;

  bool Start()
  {
    ppList = static_cast<char**>(g_PhysfsAllocator.Malloc(sizeof(char*)));
    if (!ppList)
    {
      errcode = PHYSFS_ERR_OUT_OF_MEMORY;
      SetThreadErrorCode(errcode);
      return false;
    }
    ppList[0] = nullptr;
    return true;
  }

  bool Insert(size_t nIndex, const char* pszText)
  {
    if (!ppList)
      return false;
    char* pCopy = CopyText(pszText);
    void* pGrown = pCopy ? g_PhysfsAllocator.Realloc(ppList, (nCount + 2) * sizeof(char*)) : nullptr;
    if (!pGrown)
    {
      if (pCopy)
        g_PhysfsAllocator.Free(pCopy);
      errcode = PHYSFS_ERR_OUT_OF_MEMORY;
      SetThreadErrorCode(errcode);
      return false;
    }
    ppList = static_cast<char**>(pGrown);
    memmove(&ppList[nIndex + 1], &ppList[nIndex], (nCount - nIndex + 1) * sizeof(char*));
    ppList[nIndex] = pCopy;
    ++nCount;
    return true;
  }

  void Release()
  {
    PHYSFS_freeList(ppList);
    ppList = nullptr;
    nCount = 0;
  }
};

void AppendToTextList(void* data, const char* str)
{
  STextList* pList = static_cast<STextList*>(data);
  if (pList->errcode == PHYSFS_ERR_OK)
    pList->Insert(pList->nCount, str);
}

// The list that Fill collects (Fill says whether the list is whole), handed
// to the caller; null, with the list freed, when it cannot be started or
// filled.
template <typename TFill>
char** CollectTextList(TFill&& Fill)
{
  STextList list;
  if (!list.Start())
    return nullptr;
  if (!Fill(list))
  {
    list.Release();
    return nullptr;
  }
  return list.ppList;
}

// The texts a string-callback query hands out, in its order.
char** CollectQueryTexts(void (*pQuery)(PHYSFS_StringCallback, void*))
{
  return CollectTextList([pQuery](STextList& list) {
    pQuery(AppendToTextList, &list);
    if (list.errcode == PHYSFS_ERR_OK)
      return true;
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return false;
  });
}

}  // namespace

char** PHYSFS_getSearchPath(void)
{
  return CollectQueryTexts(PHYSFS_getSearchPathCallback);
}

void PHYSFS_getSearchPathCallback(PHYSFS_StringCallback callback, void* data)
{
  CReadGuard guard;
  for (const MountEntry* pEntry = Config().searchPath; pEntry; pEntry = pEntry->next)
    callback(data, pEntry->name);
}

int PHYSFS_setWriteDir(const char* newDir)
{
  CChangeGuard guard;
  if (!guard.Allowed())
    return 0;
  return SetWriteDirLocked(newDir);
}

const char* PHYSFS_getWriteDir(void)
{
  CReadGuard guard;
  return Config().writeDir ? Config().writeDir->name : nullptr;
}

int PHYSFS_registerArchiver(const PHYSFS_Archiver* archiver)
{
  if (!Config().initialized)
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_INITIALIZED);
    return 0;
  }
  CChangeGuard guard;
  if (!guard.Allowed())
    return 0;
  return RegisterArchiverLocked(archiver);
}

int PHYSFS_deregisterArchiver(const char* ext)
{
  if (!Config().initialized)
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_INITIALIZED);
    return 0;
  }
  if (!ext)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  CChangeGuard guard;
  if (!guard.Allowed())
    return 0;
  SConfig& config = Config();
  for (size_t i = 0; i < config.numArchivers; ++i)
  {
    if (PHYSFS_utf8stricmp(config.archivers[i]->info.extension, ext) == 0)
      return DeregisterArchiverAt(i);
  }
  SetThreadErrorCode(PHYSFS_ERR_NOT_FOUND);
  return 0;
}

const PHYSFS_ArchiveInfo** PHYSFS_supportedArchiveTypes(void)
{
  if (!Config().initialized)
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_INITIALIZED);
    return nullptr;
  }
  CReadGuard guard;
  return Config().archiveInfo;
}

const char* PHYSFS_getPrefDir(const char* org, const char* app)
{
  if (!Config().initialized)
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_INITIALIZED);
    return nullptr;
  }
  if (!org || !*org || !app || !*app)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return nullptr;
  }

  if (s_pPrefDir)
    s_pfnPrefDirFree(s_pPrefDir);
  s_pPrefDir = __PHYSFS_platformCalcPrefDir(org, app);
  s_pfnPrefDirFree = g_PhysfsAllocator.Free;
  if (!s_pPrefDir)
    return nullptr;

  const char dirsep = __PHYSFS_platformDirSeparator;
  char* prefDir = s_pPrefDir;
  QOR_ASSERT(strlen( prefDir ) > 0);
  const size_t nLength = strlen(prefDir);
  if (nLength == 0)
    return prefDir;
  char* endstr = prefDir + nLength - 1;
  QOR_ASSERT(*endstr == dirsep);
  const bool bEndsWithSeparator = (*endstr == dirsep);
  if (bEndsWithSeparator)
    *endstr = 0;

  PHYSFS_Stat statbuf;
  if (!__PHYSFS_platformStat(prefDir, &statbuf, 1))
  {
    // Create each ancestor in turn; most exist already, so failures there are
    // expected. Only the directory itself must come into being.
    for (char* p = prefDir + 1; *p; ++p)
    {
      if (*p == dirsep)
      {
        *p = 0;
        __PHYSFS_platformMkDir(prefDir);
        *p = dirsep;
      }
    }
    if (!__PHYSFS_platformMkDir(prefDir))
    {
      s_pfnPrefDirFree(s_pPrefDir);
      s_pPrefDir = nullptr;
      return nullptr;
    }
  }

  if (bEndsWithSeparator)
    *endstr = dirsep;
  return prefDir;
}

namespace
{

struct SSaneConfigData
{
  const char* pszExtension;
  size_t nExtensionLength;
  int archivesFirst;
  PHYSFS_ErrorCode errcode;
};

PHYSFS_EnumerateCallbackResult MountArchiveOfSaneConfig(void* data, const char* /*origdir*/, const char* name,
                                                        PHYSFS_FileType /*type*/)
{
  SSaneConfigData* pData = static_cast<SSaneConfigData*>(data);
  const size_t nLength = strlen(name);
  if (nLength <= pData->nExtensionLength)
    return PHYSFS_ENUM_OK;
  const char* pTail = name + nLength - pData->nExtensionLength;
  if (pTail[-1] != '.' || PHYSFS_utf8stricmp(pTail, pData->pszExtension) != 0)
    return PHYSFS_ENUM_OK;

  const char* pszRealDir = PHYSFS_getRealDir(name);
  if (!pszRealDir)
    return PHYSFS_ENUM_OK;
  const size_t nBytes = strlen(pszRealDir) + nLength + 2;
  char* pszPath = static_cast<char*>(AllocScratch(nBytes));
  if (!pszPath)
  {
    pData->errcode = PHYSFS_ERR_OUT_OF_MEMORY;
    return PHYSFS_ENUM_OK;
  }
  snprintf(pszPath, nBytes, "%s%c%s", pszRealDir, __PHYSFS_platformDirSeparator, name);
  if (!PHYSFS_mount(pszPath, nullptr, pData->archivesFirst ? 0 : 1))
    pData->errcode = CurrentErrorCode();
  FreeScratch(pszPath);
  return PHYSFS_ENUM_OK;
}

void MountCdRom(void* /*data*/, const char* str)
{
  PHYSFS_mount(str, nullptr, 1);
}

}  // namespace

int PHYSFS_setSaneConfig(const char* organization, const char* appName, const char* archiveExt, int includeCdRoms,
                         int archivesFirst)
{
  if (!Config().initialized)
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_INITIALIZED);
    return 0;
  }
  const char* pszPrefDir = PHYSFS_getPrefDir(organization, appName);
  if (!pszPrefDir)
    return 0;
  const char* pszBaseDir = PHYSFS_getBaseDir();
  if (!pszBaseDir)
    return 0;

  if (!PHYSFS_setWriteDir(pszPrefDir))
  {
    SetThreadErrorCode(PHYSFS_ERR_NO_WRITE_DIR);
    return 0;
  }

  PHYSFS_mount(pszPrefDir, nullptr, 0);
  PHYSFS_mount(pszBaseDir, nullptr, 1);
  if (includeCdRoms)
    PHYSFS_getCdRomDirsCallback(MountCdRom, nullptr);

  if (archiveExt)
  {
    SSaneConfigData data = {archiveExt, strlen(archiveExt), archivesFirst, PHYSFS_ERR_OK};
    PHYSFS_enumerate("/", MountArchiveOfSaneConfig, &data);
    SetThreadErrorCode(data.errcode);
  }
  return 1;
}

char** PHYSFS_getCdRomDirs(void)
{
  return CollectQueryTexts(PHYSFS_getCdRomDirsCallback);
}

void PHYSFS_getCdRomDirsCallback(PHYSFS_StringCallback callback, void* data)
{
  __PHYSFS_platformDetectAvailableCDs(callback, data);
}

// ===========================================================================
// Start-up and shutdown.

namespace
{

// Closes every handle of the list (its buffer written out and its stream
// flushed first). Stops at the first handle that cannot be flushed: that one
// and the ones behind it stay listed.
bool CloseHandleList(PHYSFS_File** ppList)
{
  while (*ppList)
  {
    PHYSFS_File* pFile = *ppList;
    if (!pFile->forReading && !PHYSFS_flush(pFile))
      return false;
    if (pFile->io->flush && !pFile->io->flush(pFile->io))
      return false;
    *ppList = pFile->next;
    pFile->io->destroy(pFile->io);
    if (pFile->buffer)
      g_PhysfsAllocator.Free(pFile->buffer);
    g_PhysfsAllocator.Free(pFile);
  }
  return true;
}

int DoDeinit()
{
  SConfig& config = Config();
  config._FrozenConfig.exchange(false);

  {
    std::lock_guard<std::recursive_mutex> lock(config.handleMutex);
    CloseHandleList(&config.openWriteList);
  }

  {
    std::lock_guard<std::recursive_mutex> lock(config.configMutex);
    if (!SetWriteDirLocked(nullptr))
      return 0;
  }

  {
    CChangeGuard guard;
    std::lock_guard<std::recursive_mutex> lock(config.handleMutex);
    CloseHandleList(&config.openReadList);
    MountEntry* pEntry = config.searchPath;
    config.searchPath = nullptr;
    while (pEntry)
    {
      MountEntry* pNext = pEntry->next;
      if (EntryHasHandles(config.openReadList, pEntry))
        SetThreadErrorCode(PHYSFS_ERR_FILES_STILL_OPEN);  // left allocated: a handle still points at it
      else
        FreeEntry(pEntry);
      pEntry = pNext;
    }

    while (config.numArchivers > 0)
    {
      const int bDeregistered = DeregisterArchiverAt(config.numArchivers - 1);
      QOR_ASSERT_MSG(bDeregistered, "false && \"nothing should be mounted during shutdown.\"");
      if (!bDeregistered)
        break;
    }

    if (config.archivers)
      g_PhysfsAllocator.Free(config.archivers);
    if (config.archiveInfo)
      g_PhysfsAllocator.Free(config.archiveInfo);
    config.archivers = nullptr;
    config.archiveInfo = nullptr;
    config.numArchivers = 0;
    if (config.baseDir)
      g_PhysfsAllocator.Free(config.baseDir);
    if (config.userDir)
      g_PhysfsAllocator.Free(config.userDir);
    config.baseDir = nullptr;
    config.userDir = nullptr;
    config.longestRoot = 0;
    config.allowSymLinks.store(false);
    config.initialized = false;
  }

  if (g_PhysfsAllocator.Deinit)
    g_PhysfsAllocator.Deinit();
  // What runs between shutdown and the next start-up (mounting works without
  // start-up) must not use an outside allocator that has been shut down.
  g_PhysfsAllocator = DEFAULT_ALLOCATOR;
  __PHYSFS_platformDeinit();
  return 1;
}

char* CalcBaseDir(const char* argv0)
{
  char* pszBaseDir = __PHYSFS_platformCalcBaseDir(argv0);
  if (pszBaseDir)
    return pszBaseDir;
  if (!argv0)
  {
    SetThreadErrorCode(PHYSFS_ERR_ARGV0_IS_NULL);
    return nullptr;
  }
  const char* pSeparator = strrchr(argv0, __PHYSFS_platformDirSeparator);
  if (!pSeparator)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return nullptr;
  }
  const size_t nLength = static_cast<size_t>(pSeparator - argv0) + 1;
  pszBaseDir = static_cast<char*>(g_PhysfsAllocator.Malloc(nLength + 1));
  if (!pszBaseDir)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  memcpy(pszBaseDir, argv0, nLength);
  pszBaseDir[nLength] = 0;
  return pszBaseDir;
}

bool RegisterBuiltInArchivers()
{
  if (!RegisterArchiverLocked(&__PHYSFS_Archiver_ZIP))
    return false;
  __PHYSFS_7zGlobalInit();
  if (!RegisterArchiverLocked(&__PHYSFS_Archiver_7Z))
    return false;
  return true;
}

}  // namespace

int PHYSFS_init(const char* argv0)
{
  SConfig& config = Config();
  if (config.initialized)
  {
    SetThreadErrorCode(PHYSFS_ERR_IS_INITIALIZED);
    return 0;
  }
  CChangeGuard guard;
  if (!guard.Allowed())
    return 0;

  if (s_bExternalAllocator)
  {
    if (s_ExternalAllocator.Init && !s_ExternalAllocator.Init())
      return 0;
    g_PhysfsAllocator = s_ExternalAllocator;
  }
  else
  {
    g_PhysfsAllocator = DEFAULT_ALLOCATOR;
  }

  if (!__PHYSFS_platformInit())
  {
    if (g_PhysfsAllocator.Deinit)
      g_PhysfsAllocator.Deinit();
    return 0;
  }

  config.baseDir = CalcBaseDir(argv0);
  if (!config.baseDir)
  {
    DoDeinit();
    return 0;
  }
  config.userDir = __PHYSFS_platformCalcUserDir();
  if (!config.userDir)
  {
    DoDeinit();
    return 0;
  }
  QOR_ASSERT_MSG(config.baseDir[strlen(config.baseDir) - 1] == __PHYSFS_platformDirSeparator,
                 "Config->baseDir[ strlen( Config->baseDir ) - 1 ] == __PHYSFS_platformDirSeparator");
  QOR_ASSERT_MSG(config.userDir[strlen(config.userDir) - 1] == __PHYSFS_platformDirSeparator,
                 "Config->userDir[ strlen( Config->userDir ) - 1 ] == __PHYSFS_platformDirSeparator");

  if (!RegisterBuiltInArchivers())
  {
    DoDeinit();
    return 0;
  }
  config.initialized = true;
  return 1;
}

int PHYSFS_deinit(void)
{
  if (!Config().initialized)
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_INITIALIZED);
    return 0;
  }
  return DoDeinit();
}

// ===========================================================================
// Path queries and enumeration.

int PHYSFS_stat(const char* fname, PHYSFS_Stat* stat)
{
  if (!fname || !stat)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  stat->filesize = -1;
  stat->modtime = -1;
  stat->createtime = -1;
  stat->accesstime = -1;
  stat->filetype = PHYSFS_FILETYPE_OTHER;
  stat->readonly = 1;

  CReadGuard guard;
  SConfig& config = Config();
  MAKE_VIRTUAL_PATH(path, fname, config.longestRoot);
  if (!path_bOk_)
    return 0;

  if (path.nLength == 0)
  {
    stat->filetype = PHYSFS_FILETYPE_DIRECTORY;
    stat->readonly = config.writeDir ? 0 : 1;
    return 1;
  }

  int retval = 0;
  for (const MountEntry* pEntry = config.searchPath; pEntry; pEntry = pEntry->next)
  {
    char* arcfname = path.Fresh();
    if (IsMountPointAncestor(pEntry, arcfname))
    {
      stat->filetype = PHYSFS_FILETYPE_DIRECTORY;
      stat->readonly = 1;
      return 1;
    }
    if (!ResolvePathOnEntry(pEntry, &arcfname, 0))
      continue;
    retval = pEntry->archiver->stat(pEntry->archiveState, arcfname, stat);
    if (retval || CurrentErrorCode() != PHYSFS_ERR_NOT_FOUND)
      break;
  }
  return retval;
}

int PHYSFS_isDirectory(const char* fname)
{
  PHYSFS_Stat statbuf;
  return PHYSFS_stat(fname, &statbuf) && statbuf.filetype == PHYSFS_FILETYPE_DIRECTORY ? 1 : 0;
}

int PHYSFS_isSymbolicLink(const char* fname)
{
  PHYSFS_Stat statbuf;
  return PHYSFS_stat(fname, &statbuf) && statbuf.filetype == PHYSFS_FILETYPE_SYMLINK ? 1 : 0;
}

PHYSFS_sint64 PHYSFS_getLastModTime(const char* filename)
{
  PHYSFS_Stat statbuf;
  return PHYSFS_stat(filename, &statbuf) ? statbuf.modtime : -1;
}

const char* PHYSFS_getRealDir(const char* filename)
{
  if (!filename)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return nullptr;
  }
  CReadGuard guard;
  SConfig& config = Config();
  MAKE_VIRTUAL_PATH(path, filename, config.longestRoot);
  if (!path_bOk_)
    return nullptr;

  for (const MountEntry* pEntry = config.searchPath; pEntry; pEntry = pEntry->next)
  {
    char* arcfname = path.Fresh();
    if (IsMountPointAncestor(pEntry, arcfname))
      return pEntry->name;
    if (ResolvePathOnEntry(pEntry, &arcfname, 0))
    {
      PHYSFS_Stat statbuf;
      if (pEntry->archiver->stat(pEntry->archiveState, arcfname, &statbuf))
        return pEntry->name;
    }
  }
  return nullptr;
}

int PHYSFS_exists(const char* fname)
{
  return PHYSFS_getRealDir(fname) != nullptr ? 1 : 0;
}

namespace
{

// Between an archiver that can hold links and the caller's callback while
// links are forbidden: drops links, looking up types the archiver left open.
// An entry whose type cannot be looked up (a link that does not resolve) is
// left out and logged: one bad entry of one mount must not hide the rest of
// the directory, nor what the other mounts hold.
struct SLinkFilterData
{
  const MountEntry* pEntry;
  const char* pszArchiveDir;
  PHYSFS_EnumerateCallback callback;
  void* callbackData;
  PHYSFS_ErrorCode errcode;
};

PHYSFS_EnumerateCallbackResult LinkFilter(void* data, const char* origdir, const char* fname, PHYSFS_FileType type)
{
  SLinkFilterData* pData = static_cast<SLinkFilterData*>(data);
  if (type == PHYSFS_FILETYPE_UNDETERMINED)
  {
    const char* pszDir = pData->pszArchiveDir;
    while (*pszDir == '/')
      ++pszDir;
    const char* pszSeparator = *pszDir ? "/" : "";
    const size_t nBytes = strlen(pszDir) + strlen(pszSeparator) + strlen(fname) + 1;
    char* pszPath = static_cast<char*>(AllocScratch(nBytes));
    if (!pszPath)
    {
      pData->errcode = PHYSFS_ERR_OUT_OF_MEMORY;
      return PHYSFS_ENUM_ERROR;
    }
    snprintf(pszPath, nBytes, "%s%s%s", pszDir, pszSeparator, fname);
    PHYSFS_Stat statbuf;
    const int rc = pData->pEntry->archiver->stat(pData->pEntry->archiveState, pszPath, &statbuf);
    if (!rc)
    {
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                   "Left out of the listing of %s: %s in %s (%s)", origdir, pszPath, pData->pEntry->name,
                   PHYSFS_getErrorByCode(CurrentErrorCode()));
      FreeScratch(pszPath);
      return PHYSFS_ENUM_OK;
    }
    FreeScratch(pszPath);
    type = statbuf.filetype;
  }

  if (type == PHYSFS_FILETYPE_SYMLINK)
    return PHYSFS_ENUM_OK;

  const PHYSFS_EnumerateCallbackResult result = pData->callback(pData->callbackData, origdir, fname, type);
  if (result == PHYSFS_ENUM_ERROR)
    pData->errcode = PHYSFS_ERR_APP_CALLBACK;
  return result;
}

}  // namespace

int PHYSFS_enumerate(const char* dir, PHYSFS_EnumerateCallback cb, void* d)
{
  if (!dir || !cb)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  CReadGuard guard;
  SConfig& config = Config();
  MAKE_VIRTUAL_PATH(path, dir, config.longestRoot);
  if (!path.pBlock)
    return 0;
  if (!path_bOk_)
    return 1;  // a directory that breaks the rules holds nothing (code 23 is set)

  PHYSFS_EnumerateCallbackResult result = PHYSFS_ENUM_OK;
  for (const MountEntry* pEntry = config.searchPath; pEntry && result == PHYSFS_ENUM_OK; pEntry = pEntry->next)
  {
    char* arcfname = path.Fresh();
    if (IsMountPointAncestor(pEntry, arcfname))
    {
      // The next element of the mount point below this directory.
      const char* pszElement = pEntry->mountPoint + path.nLength + (path.nLength ? 1 : 0);
      const char* pszEnd = strchr(pszElement, '/');
      const size_t nElementLength = pszEnd ? static_cast<size_t>(pszEnd - pszElement) : strlen(pszElement);
      char* pszName = static_cast<char*>(AllocScratch(nElementLength + 1));
      if (!pszName)
      {
        result = PHYSFS_ENUM_ERROR;
        break;
      }
      memcpy(pszName, pszElement, nElementLength);
      pszName[nElementLength] = 0;
      result = cb(d, dir, pszName, PHYSFS_FILETYPE_UNDETERMINED);
      FreeScratch(pszName);
      if (result == PHYSFS_ENUM_ERROR)
        SetThreadErrorCode(PHYSFS_ERR_APP_CALLBACK);
      continue;
    }

    if (!ResolvePathOnEntry(pEntry, &arcfname, 0))
      continue;
    PHYSFS_Stat statbuf;
    if (!pEntry->archiver->stat(pEntry->archiveState, arcfname, &statbuf) ||
        statbuf.filetype != PHYSFS_FILETYPE_DIRECTORY)
      continue;

    if (config.allowSymLinks.load(std::memory_order_relaxed) || !pEntry->archiver->info.supportsSymlinks)
    {
      result = pEntry->archiver->enumerate(pEntry->archiveState, arcfname, cb, dir, d);
    }
    else
    {
      SLinkFilterData filter = {pEntry, arcfname, cb, d, PHYSFS_ERR_OK};
      result = pEntry->archiver->enumerate(pEntry->archiveState, arcfname, LinkFilter, dir, &filter);
      if (result == PHYSFS_ENUM_ERROR && CurrentErrorCode() == PHYSFS_ERR_APP_CALLBACK &&
          filter.errcode != PHYSFS_ERR_OK)
        t_ErrorCode = filter.errcode;
    }
  }
  return result == PHYSFS_ENUM_ERROR ? 0 : 1;
}

namespace
{

PHYSFS_EnumerateCallbackResult CollectSortedName(void* data, const char* /*origdir*/, const char* fname,
                                                 PHYSFS_FileType /*type*/)
{
  STextList* pList = static_cast<STextList*>(data);
  size_t nLow = 0;
  size_t nHigh = pList->nCount;
  while (nLow < nHigh)
  {
    const size_t nMiddle = nLow + (nHigh - nLow) / 2;
    const int nCompare = strcmp(pList->ppList[nMiddle], fname);
    if (nCompare == 0)
      return PHYSFS_ENUM_OK;
    if (nCompare < 0)
      nLow = nMiddle + 1;
    else
      nHigh = nMiddle;
  }
  return pList->Insert(nLow, fname) ? PHYSFS_ENUM_OK : PHYSFS_ENUM_ERROR;
}

struct SFilesCallbackData
{
  PHYSFS_EnumFilesCallback callback;
  void* data;
};

PHYSFS_EnumerateCallbackResult ForwardToFilesCallback(void* data, const char* origdir, const char* fname,
                                                      PHYSFS_FileType /*type*/)
{
  const SFilesCallbackData* pData = static_cast<const SFilesCallbackData*>(data);
  pData->callback(pData->data, origdir, fname);
  return PHYSFS_ENUM_OK;
}

}  // namespace

char** PHYSFS_enumerateFiles(const char* dir)
{
  return CollectTextList([dir](STextList& list) {
    if (PHYSFS_enumerate(dir, CollectSortedName, &list))
      return true;
    // The list's own failure (out of memory) stands for the callback's.
    if (CurrentErrorCode() == PHYSFS_ERR_APP_CALLBACK && list.errcode != PHYSFS_ERR_OK)
      t_ErrorCode = list.errcode;
    return false;
  });
}

void PHYSFS_enumerateFilesCallback(const char* dir, PHYSFS_EnumFilesCallback c, void* d)
{
  if (!c)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return;
  }
  SFilesCallbackData data = {c, d};
  PHYSFS_enumerate(dir, ForwardToFilesCallback, &data);
}

namespace
{
// Every change in the write directory starts the same way: under the read
// lock, the name is made a virtual path and resolved in the write
// directory (bAllowMissing as ResolvePathOnEntry takes it); then Act runs on
// the entry and the resolved name. Failed is the answer when there is no
// name, no write directory, or the name does not resolve (error code set).
template <typename TResult, typename TAct>
TResult ActInWriteDir(const char* pszName, int bAllowMissing, TResult Failed, TAct&& Act)
{
  if (!pszName)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return Failed;
  }
  CReadGuard guard;
  MountEntry* pWriteDir = Config().writeDir;
  if (!pWriteDir)
  {
    SetThreadErrorCode(PHYSFS_ERR_NO_WRITE_DIR);
    return Failed;
  }
  MAKE_VIRTUAL_PATH(path, pszName, pWriteDir->rootLength);
  if (!path_bOk_)
    return Failed;
  char* arcfname = path.pPath;
  if (!ResolvePathOnEntry(pWriteDir, &arcfname, bAllowMissing))
    return Failed;
  return Act(pWriteDir, arcfname);
}

// Creates each missing directory along arcfname in the write directory.
int MakeDirectories(const MountEntry* pWriteDir, char* arcfname)
{
  const PHYSFS_Archiver* pArchiver = pWriteDir->archiver;
  bool bExists = true;
  char* pElement = arcfname;
  for (;;)
  {
    char* pEnd = strchr(pElement, '/');
    if (pEnd)
      *pEnd = 0;
    int retval = 1;
    if (bExists)
    {
      PHYSFS_Stat statbuf;
      if (pArchiver->stat(pWriteDir->archiveState, arcfname, &statbuf))
      {
        if (statbuf.filetype != PHYSFS_FILETYPE_DIRECTORY)
          retval = 0;
      }
      else if (CurrentErrorCode() == PHYSFS_ERR_NOT_FOUND)
        bExists = false;
      else
        retval = 0;
    }
    if (retval && !bExists)
      retval = pArchiver->mkdir(pWriteDir->archiveState, arcfname);
    if (pEnd)
      *pEnd = '/';
    if (!retval)
      return 0;
    if (!pEnd)
      return 1;
    pElement = pEnd + 1;
  }
}
} // namespace

int PHYSFS_mkdir(const char* dirName)
{
  return ActInWriteDir(dirName, 1, 0, &MakeDirectories);
}

int PHYSFS_delete(const char* filename)
{
  return ActInWriteDir(filename, 0, 0, [](const MountEntry* pWriteDir, char* arcfname)
                       { return pWriteDir->archiver->remove(pWriteDir->archiveState, arcfname); });
}

// ===========================================================================
// File handles.

namespace
{

PHYSFS_File* MakeHandle(PHYSFS_Io* io, MountEntry* pEntry, bool bForReading)
{
  PHYSFS_File* pFile = static_cast<PHYSFS_File*>(g_PhysfsAllocator.Malloc(sizeof(PHYSFS_File)));
  if (!pFile)
  {
    io->destroy(io);
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  memset(pFile, 0, sizeof(*pFile));
  pFile->io = io;
  pFile->forReading = bForReading ? 1 : 0;
  pFile->entry = pEntry;

  SConfig& config = Config();
  std::lock_guard<std::recursive_mutex> lock(config.handleMutex);
  PHYSFS_File** ppList = bForReading ? &config.openReadList : &config.openWriteList;
  pFile->next = *ppList;
  *ppList = pFile;
  return pFile;
}

PHYSFS_File* OpenForWriting(const char* filename, bool bAppend)
{
  return ActInWriteDir(filename, 0, static_cast<PHYSFS_File*>(nullptr),
                       [bAppend](MountEntry* pWriteDir, char* arcfname) -> PHYSFS_File*
                       {
                         const PHYSFS_Archiver* pArchiver = pWriteDir->archiver;
                         PHYSFS_Io* io = bAppend ? pArchiver->openAppend(pWriteDir->archiveState, arcfname)
                                                 : pArchiver->openWrite(pWriteDir->archiveState, arcfname);
                         if (!io)
                           return nullptr;
                         return MakeHandle(io, pWriteDir, false);
                       });
}

// Writes the bytes waiting in a write handle's buffer to its stream. A short
// write keeps what the stream did not take, so that a later flush or close
// retries it instead of losing it.
int FlushWriteBuffer(PHYSFS_File* handle)
{
  if (handle->forReading || handle->bufferPos == handle->bufferFill)
    return 1;
  PHYSFS_Io* io = handle->io;
  const size_t nWaiting = handle->bufferFill - handle->bufferPos;
  const PHYSFS_sint64 rc = io->write(io, handle->buffer + handle->bufferPos, nWaiting);
  if (rc <= 0)
    return 0;
  if (static_cast<PHYSFS_uint64>(rc) < nWaiting)
  {
    handle->bufferPos += static_cast<size_t>(rc);
    SetThreadErrorCode(PHYSFS_ERR_IO);
    return 0;
  }
  handle->bufferPos = 0;
  handle->bufferFill = 0;
  return 1;
}

}  // namespace

PHYSFS_File* PHYSFS_openRead(const char* filename)
{
  if (!filename)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return nullptr;
  }
  CReadGuard guard;
  SConfig& config = Config();
  if (!config.searchPath)
  {
    SetThreadErrorCode(PHYSFS_ERR_NOT_FOUND);
    return nullptr;
  }
  MAKE_VIRTUAL_PATH(path, filename, config.longestRoot);
  if (!path_bOk_)
    return nullptr;

  PHYSFS_Io* io = nullptr;
  MountEntry* pEntry = config.searchPath;
  for (; pEntry; pEntry = pEntry->next)
  {
    char* arcfname = path.Fresh();
    if (!ResolvePathOnEntry(pEntry, &arcfname, 0))
      continue;
    io = pEntry->archiver->openRead(pEntry->archiveState, arcfname);
    if (io)
      break;
  }
  if (!io)
    return nullptr;
  return MakeHandle(io, pEntry, true);
}

PHYSFS_File* PHYSFS_openWrite(const char* filename)
{
  return OpenForWriting(filename, false);
}

PHYSFS_File* PHYSFS_openAppend(const char* filename)
{
  return OpenForWriting(filename, true);
}

int PHYSFS_close(PHYSFS_File* handle)
{
  SConfig& config = Config();
  std::lock_guard<std::recursive_mutex> lock(config.handleMutex);
  for (PHYSFS_File** ppList : {&config.openReadList, &config.openWriteList})
  {
    for (PHYSFS_File** ppLink = ppList; *ppLink; ppLink = &(*ppLink)->next)
    {
      if (*ppLink != handle)
        continue;
      if (!handle->forReading)
      {
        if (!FlushWriteBuffer(handle))
          return 0;
        if (handle->io->flush && !handle->io->flush(handle->io))
          return 0;
      }
      *ppLink = handle->next;
      handle->io->destroy(handle->io);
      if (handle->buffer)
        g_PhysfsAllocator.Free(handle->buffer);
      g_PhysfsAllocator.Free(handle);
      return 1;
    }
  }
  SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
  return 0;
}

PHYSFS_sint64 PHYSFS_readBytes(PHYSFS_File* handle, void* buffer, PHYSFS_uint64 len)
{
  if (len > static_cast<PHYSFS_uint64>(INT64_MAX))
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return -1;
  }
  if (!handle->forReading)
  {
    SetThreadErrorCode(PHYSFS_ERR_OPEN_FOR_WRITING);
    return -1;
  }
  if (len == 0)
    return 0;
  PHYSFS_Io* io = handle->io;
  if (!handle->buffer)
    return io->read(io, buffer, len);

  PHYSFS_uint8* pOut = static_cast<PHYSFS_uint8*>(buffer);
  PHYSFS_sint64 nCopied = 0;
  while (len > 0)
  {
    const size_t nAvailable = handle->bufferFill - handle->bufferPos;
    if (nAvailable > 0)
    {
      const size_t nCopy = len < nAvailable ? static_cast<size_t>(len) : nAvailable;
      memcpy(pOut, handle->buffer + handle->bufferPos, nCopy);
      pOut += nCopy;
      handle->bufferPos += nCopy;
      nCopied += static_cast<PHYSFS_sint64>(nCopy);
      len -= nCopy;
      continue;
    }
    const PHYSFS_sint64 nRead = io->read(io, handle->buffer, handle->bufferSize);
    handle->bufferPos = 0;
    if (nRead <= 0)
    {
      handle->bufferFill = 0;
      return nCopied > 0 ? nCopied : nRead;
    }
    handle->bufferFill = static_cast<size_t>(nRead);
  }
  return nCopied;
}

PHYSFS_sint64 PHYSFS_writeBytes(PHYSFS_File* handle, const void* buffer, PHYSFS_uint64 len)
{
  if (len > static_cast<PHYSFS_uint64>(INT64_MAX))
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return -1;
  }
  if (handle->forReading)
  {
    SetThreadErrorCode(PHYSFS_ERR_OPEN_FOR_READING);
    return -1;
  }
  if (len == 0)
    return 0;
  PHYSFS_Io* io = handle->io;
  if (!handle->buffer)
    return io->write(io, buffer, len);

  if (handle->bufferFill + len < handle->bufferSize)
  {
    memcpy(handle->buffer + handle->bufferFill, buffer, static_cast<size_t>(len));
    handle->bufferFill += static_cast<size_t>(len);
    return static_cast<PHYSFS_sint64>(len);
  }
  if (!FlushWriteBuffer(handle))
    return -1;
  return io->write(io, buffer, len);
}

PHYSFS_sint64 PHYSFS_read(PHYSFS_File* handle, void* buffer, PHYSFS_uint32 objSize, PHYSFS_uint32 objCount)
{
  const PHYSFS_uint64 len = static_cast<PHYSFS_uint64>(objSize) * objCount;
  const PHYSFS_sint64 rc = PHYSFS_readBytes(handle, buffer, len);
  return rc <= 0 ? rc : rc / objSize;
}

PHYSFS_sint64 PHYSFS_write(PHYSFS_File* handle, const void* buffer, PHYSFS_uint32 objSize, PHYSFS_uint32 objCount)
{
  const PHYSFS_uint64 len = static_cast<PHYSFS_uint64>(objSize) * objCount;
  const PHYSFS_sint64 rc = PHYSFS_writeBytes(handle, buffer, len);
  return rc <= 0 ? rc : rc / objSize;
}

PHYSFS_sint64 PHYSFS_tell(PHYSFS_File* handle)
{
  const PHYSFS_sint64 pos = handle->io->tell(handle->io);
  if (pos < 0)
    return pos;
  if (handle->forReading)
    return pos - static_cast<PHYSFS_sint64>(handle->bufferFill) + static_cast<PHYSFS_sint64>(handle->bufferPos);
  return pos + static_cast<PHYSFS_sint64>(handle->bufferFill - handle->bufferPos);
}

int PHYSFS_seek(PHYSFS_File* handle, PHYSFS_uint64 pos)
{
  if (!FlushWriteBuffer(handle))
    return 0;

  if (handle->buffer && handle->forReading)
  {
    const PHYSFS_sint64 current = PHYSFS_tell(handle);
    if (current >= 0 && pos <= static_cast<PHYSFS_uint64>(INT64_MAX))
    {
      const PHYSFS_sint64 offset = static_cast<PHYSFS_sint64>(pos) - current;
      const bool bForwardInside =
          offset >= 0 && static_cast<PHYSFS_uint64>(offset) <= handle->bufferFill - handle->bufferPos;
      const bool bBackwardInside = offset < 0 && static_cast<PHYSFS_uint64>(-offset) <= handle->bufferPos;
      if (bForwardInside || bBackwardInside)
      {
        handle->bufferPos = static_cast<size_t>(static_cast<PHYSFS_sint64>(handle->bufferPos) + offset);
        return 1;
      }
    }
  }

  handle->bufferFill = 0;
  handle->bufferPos = 0;
  return handle->io->seek(handle->io, pos);
}

int PHYSFS_eof(PHYSFS_File* handle)
{
  if (!handle->forReading)
    return 0;
  if (handle->bufferPos < handle->bufferFill)
    return 0;
  PHYSFS_Io* io = handle->io;
  const PHYSFS_sint64 pos = io->tell(io);
  const PHYSFS_sint64 len = io->length(io);
  if (pos < 0 || len < 0)
    return 0;
  return pos >= len ? 1 : 0;
}

PHYSFS_sint64 PHYSFS_fileLength(PHYSFS_File* handle)
{
  return handle->io->length(handle->io);
}

int PHYSFS_flush(PHYSFS_File* handle)
{
  return FlushWriteBuffer(handle);
}

int PHYSFS_setBuffer(PHYSFS_File* handle, PHYSFS_uint64 bufsize)
{
  if (!FlushWriteBuffer(handle))
    return 0;

  PHYSFS_Io* io = handle->io;
  if (handle->forReading && handle->bufferPos < handle->bufferFill)
  {
    // The stream is ahead of the reader by the unread bytes; put it back.
    const PHYSFS_sint64 pos = io->tell(io);
    if (pos == -1)
      return 0;
    const PHYSFS_sint64 target =
        pos - static_cast<PHYSFS_sint64>(handle->bufferFill) + static_cast<PHYSFS_sint64>(handle->bufferPos);
    if (!io->seek(io, static_cast<PHYSFS_uint64>(target)))
      return 0;
  }

  if (bufsize == 0)
  {
    if (handle->buffer)
      g_PhysfsAllocator.Free(handle->buffer);
    handle->buffer = nullptr;
  }
  else
  {
    void* pNew = bufsize <= SIZE_MAX ? g_PhysfsAllocator.Realloc(handle->buffer, bufsize) : nullptr;
    if (!pNew)
    {
      SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
      return 0;
    }
    handle->buffer = static_cast<PHYSFS_uint8*>(pNew);
  }
  handle->bufferSize = static_cast<size_t>(bufsize);
  handle->bufferFill = 0;
  handle->bufferPos = 0;
  return 1;
}

// ===========================================================================
// The stream over an open handle, for mounting an archive inside another.

namespace
{

PHYSFS_sint64 HandleIoRead(PHYSFS_Io* io, void* buf, PHYSFS_uint64 len)
{
  return PHYSFS_readBytes(static_cast<PHYSFS_File*>(io->opaque), buf, len);
}

PHYSFS_sint64 HandleIoWrite(PHYSFS_Io* io, const void* buffer, PHYSFS_uint64 len)
{
  return PHYSFS_writeBytes(static_cast<PHYSFS_File*>(io->opaque), buffer, len);
}

int HandleIoSeek(PHYSFS_Io* io, PHYSFS_uint64 offset)
{
  return PHYSFS_seek(static_cast<PHYSFS_File*>(io->opaque), offset);
}

PHYSFS_sint64 HandleIoTell(PHYSFS_Io* io)
{
  return PHYSFS_tell(static_cast<PHYSFS_File*>(io->opaque));
}

PHYSFS_sint64 HandleIoLength(PHYSFS_Io* io)
{
  const PHYSFS_File* pFile = static_cast<const PHYSFS_File*>(io->opaque);
  return pFile->io->length(pFile->io);
}

int HandleIoFlush(PHYSFS_Io* io)
{
  return PHYSFS_flush(static_cast<PHYSFS_File*>(io->opaque));
}

void HandleIoDestroy(PHYSFS_Io* io)
{
  if (io->opaque)
    PHYSFS_close(static_cast<PHYSFS_File*>(io->opaque));
  g_PhysfsAllocator.Free(io);
}

PHYSFS_Io* HandleIoDuplicate(PHYSFS_Io* io);

const PHYSFS_Io HANDLE_IO_TEMPLATE = {0,           nullptr,        HandleIoRead,      HandleIoWrite, HandleIoSeek,
                                      HandleIoTell, HandleIoLength, HandleIoDuplicate, HandleIoFlush, HandleIoDestroy};

PHYSFS_Io* HandleIoDuplicate(PHYSFS_Io* io)
{
  const PHYSFS_File* pOriginal = static_cast<const PHYSFS_File*>(io->opaque);
  PHYSFS_Io* pRetval = static_cast<PHYSFS_Io*>(g_PhysfsAllocator.Malloc(sizeof(PHYSFS_Io)));
  PHYSFS_File* pFile =
      pRetval ? static_cast<PHYSFS_File*>(g_PhysfsAllocator.Malloc(sizeof(PHYSFS_File))) : nullptr;
  if (!pFile)
  {
    if (pRetval)
      g_PhysfsAllocator.Free(pRetval);
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  memset(pFile, 0, sizeof(*pFile));
  pFile->io = pOriginal->io->duplicate(pOriginal->io);
  if (!pFile->io)
  {
    g_PhysfsAllocator.Free(pFile);
    g_PhysfsAllocator.Free(pRetval);
    return nullptr;
  }
  pFile->forReading = pOriginal->forReading;
  pFile->entry = pOriginal->entry;

  {
    SConfig& config = Config();
    std::lock_guard<std::recursive_mutex> lock(config.handleMutex);
    PHYSFS_File** ppList = pFile->forReading ? &config.openReadList : &config.openWriteList;
    pFile->next = *ppList;
    *ppList = pFile;
  }
  *pRetval = HANDLE_IO_TEMPLATE;
  pRetval->opaque = pFile;
  return pRetval;
}

}  // namespace

int PHYSFS_mountHandle(PHYSFS_File* file, const char* newDir, const char* mountPoint, int appendToPath)
{
  if (!file || !newDir)
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return 0;
  }
  PHYSFS_Io* io = static_cast<PHYSFS_Io*>(g_PhysfsAllocator.Malloc(sizeof(PHYSFS_Io)));
  if (!io)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return 0;
  }
  *io = HANDLE_IO_TEMPLATE;
  io->opaque = file;
  if (!DoMount(io, newDir, mountPoint, appendToPath))
  {
    io->opaque = nullptr;  // the file stays open and the caller's
    io->destroy(io);
    return 0;
  }
  return 1;
}
