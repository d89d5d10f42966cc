#include "qor_core/physfs/physfs_platform_posix.h"

#include "qor_core/physfs/physfs_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Paths cross this border unchanged: the layer's texts are UTF-8 and so are
// the system's. Every failing system call sets the thread's code from errno.

// Named (not anonymous) so that a unity build cannot mix these helpers up with
// another file's.
namespace NPhysfsPosix
{

// The largest count one read() or write() moves on Linux; larger transfers run
// in pieces.
constexpr PHYSFS_uint64 MAX_IO_PIECE = 0x7FFFF000;

void SetCodeFromErrno(int nErrno)
{
  SetThreadErrorCode(PlatformErrorFromErrno(nErrno));
}

// The parts joined by "/", with a final "/"; a part that already ends with the
// separator gets none added behind it. Null with code 2.
char* JoinDirectory(const char* const* ppParts, int nParts)
{
  size_t nLength = 0;
  for (int i = 0; i < nParts; ++i)
    nLength += strlen(ppParts[i]) + 1;
  char* pszResult = static_cast<char*>(g_PhysfsAllocator.Malloc(nLength + 1));
  if (pszResult == nullptr)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  size_t nPos = 0;
  for (int i = 0; i < nParts; ++i)
  {
    const size_t nPart = strlen(ppParts[i]);
    memcpy(pszResult + nPos, ppParts[i], nPart);
    nPos += nPart;
    if (nPos == 0 || pszResult[nPos - 1] != __PHYSFS_platformDirSeparator)
      pszResult[nPos++] = __PHYSFS_platformDirSeparator;
  }
  pszResult[nPos] = '\0';
  return pszResult;
}

// $HOME when set and not empty, else the home directory of the password
// database entry of the real user; null when neither exists. The text of the
// password entry is copied into pBuffer (at least 1 byte).
const char* FindHomeDirectory(char* pBuffer, size_t nBufferSize)
{
  const char* pszHome = getenv("HOME");
  if (pszHome != nullptr && pszHome[0] != '\0')
    return pszHome;

  long nSuggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  size_t nScratch = nSuggested > 0 ? static_cast<size_t>(nSuggested) : 16384;
  char* pScratch = static_cast<char*>(g_PhysfsAllocator.Malloc(nScratch));
  if (pScratch == nullptr)
    return nullptr;
  struct passwd Entry;
  struct passwd* pEntry = nullptr;
  const char* pszResult = nullptr;
  if (getpwuid_r(getuid(), &Entry, pScratch, nScratch, &pEntry) == 0 && pEntry != nullptr &&
      pEntry->pw_dir != nullptr && pEntry->pw_dir[0] != '\0' && strlen(pEntry->pw_dir) < nBufferSize)
  {
    strcpy(pBuffer, pEntry->pw_dir);
    pszResult = pBuffer;
  }
  g_PhysfsAllocator.Free(pScratch);
  return pszResult;
}

void* OpenWithFlags(const char* pszPath, int nFlags)
{
  int nFd;
  do
  {
    nFd = open(pszPath, nFlags | O_CLOEXEC, 0666);
  } while (nFd < 0 && errno == EINTR);
  if (nFd < 0)
  {
    SetCodeFromErrno(errno);
    return nullptr;
  }

  // A directory opens for reading on POSIX but is not a file to this layer.
  struct stat Info;
  if (fstat(nFd, &Info) == 0 && S_ISDIR(Info.st_mode))
  {
    close(nFd);
    SetCodeFromErrno(EISDIR);
    return nullptr;
  }
  return PlatformHandleFromFd(nFd);
}

PHYSFS_FileType FileTypeFromMode(mode_t nMode)
{
  if (S_ISLNK(nMode))
    return PHYSFS_FILETYPE_SYMLINK;
  if (S_ISDIR(nMode))
    return PHYSFS_FILETYPE_DIRECTORY;
  if (S_ISREG(nMode))
    return PHYSFS_FILETYPE_REGULAR;
  return PHYSFS_FILETYPE_OTHER;
}

PHYSFS_FileType FileTypeFromDirEntry(int nDirFd, const struct dirent* pEntry)
{
  switch (pEntry->d_type)
  {
    case DT_LNK:
      return PHYSFS_FILETYPE_SYMLINK;
    case DT_DIR:
      return PHYSFS_FILETYPE_DIRECTORY;
    case DT_REG:
      return PHYSFS_FILETYPE_REGULAR;
    case DT_UNKNOWN:
    {
      // Some file systems do not fill d_type; ask without following links.
      struct stat Info;
      if (fstatat(nDirFd, pEntry->d_name, &Info, AT_SYMLINK_NOFOLLOW) == 0)
        return FileTypeFromMode(Info.st_mode);
      return PHYSFS_FILETYPE_OTHER;
    }
    default:
      return PHYSFS_FILETYPE_OTHER;
  }
}

} // namespace NPhysfsPosix

PHYSFS_ErrorCode PlatformErrorFromErrno(int nErrno)
{
  switch (nErrno)
  {
    case 0:
      return PHYSFS_ERR_OK;
    case ENOENT:
    case ENOTDIR:
      return PHYSFS_ERR_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:  // a directory opened as a file
      return PHYSFS_ERR_PERMISSION;
    case ENOMEM:
      return PHYSFS_ERR_OUT_OF_MEMORY;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:  // a lock held by someone else
      return PHYSFS_ERR_BUSY;
    case EROFS:
      return PHYSFS_ERR_READ_ONLY;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ESPIPE:
      return PHYSFS_ERR_IO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return PHYSFS_ERR_NO_SPACE;
    case ENAMETOOLONG:
    case EILSEQ:
      return PHYSFS_ERR_BAD_FILENAME;
    case ENOTEMPTY:
      return PHYSFS_ERR_DIR_NOT_EMPTY;
    case ELOOP:
      return PHYSFS_ERR_SYMLINK_LOOP;
    default:
      return PHYSFS_ERR_OS_ERROR;
  }
}

int __PHYSFS_platformInit(void)
{
  return 1;
}

void __PHYSFS_platformDeinit(void)
{
  // Nothing to release: there is no drive-detection thread on this platform.
}

char* __PHYSFS_platformCalcBaseDir(const char* /*argv0*/)
{
  size_t nCapacity = 64;
  char* pszPath = static_cast<char*>(g_PhysfsAllocator.Malloc(nCapacity));
  if (pszPath == nullptr)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  ssize_t nLength = 0;
  for (;;)
  {
    nLength = readlink("/proc/self/exe", pszPath, nCapacity);
    if (nLength < 0)
    {
      NPhysfsPosix::SetCodeFromErrno(errno);
      g_PhysfsAllocator.Free(pszPath);
      return nullptr;
    }
    // A full buffer may mean a cut answer: ask again with twice the room.
    if (static_cast<size_t>(nLength) < nCapacity)
      break;
    nCapacity *= 2;
    char* pszGrown = static_cast<char*>(g_PhysfsAllocator.Realloc(pszPath, nCapacity));
    if (pszGrown == nullptr)
    {
      g_PhysfsAllocator.Free(pszPath);
      SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
      return nullptr;
    }
    pszPath = pszGrown;
  }

  ssize_t nCut = nLength - 1;
  while (nCut >= 0 && pszPath[nCut] != __PHYSFS_platformDirSeparator)
    --nCut;
  if (nCut < 0)
  {
    g_PhysfsAllocator.Free(pszPath);
    SetThreadErrorCode(PHYSFS_ERR_OTHER_ERROR);
    return nullptr;
  }
  pszPath[nCut + 1] = '\0';
  // Give back the room the doubling left behind; keep the larger block when
  // the shrink fails.
  char* pszShrunk = static_cast<char*>(g_PhysfsAllocator.Realloc(pszPath, static_cast<PHYSFS_uint64>(nCut) + 2));
  return pszShrunk != nullptr ? pszShrunk : pszPath;
}

char* __PHYSFS_platformCalcUserDir(void)
{
  char aBuffer[PATH_MAX];
  const char* pszHome = NPhysfsPosix::FindHomeDirectory(aBuffer, sizeof(aBuffer));
  if (pszHome == nullptr)
  {
    SetThreadErrorCode(PHYSFS_ERR_OS_ERROR);
    return nullptr;
  }
  const char* apParts[] = {pszHome};
  return NPhysfsPosix::JoinDirectory(apParts, 1);
}

char* __PHYSFS_platformCalcPrefDir(const char* org, const char* app)
{
  // The XDG base-directory rules: $XDG_DATA_HOME when it is an absolute path,
  // else ~/.local/share.
  const char* pszDataHome = getenv("XDG_DATA_HOME");
  if (pszDataHome != nullptr && pszDataHome[0] == '/')
  {
    const char* apParts[] = {pszDataHome, org, app};
    return NPhysfsPosix::JoinDirectory(apParts, 3);
  }

  char aBuffer[PATH_MAX];
  const char* pszHome = NPhysfsPosix::FindHomeDirectory(aBuffer, sizeof(aBuffer));
  if (pszHome == nullptr)
  {
    SetThreadErrorCode(PHYSFS_ERR_OS_ERROR);
    return nullptr;
  }
  const char* apParts[] = {pszHome, ".local", "share", org, app};
  return NPhysfsPosix::JoinDirectory(apParts, 5);
}

void* __PHYSFS_platformOpenRead(const char* filename)
{
  return NPhysfsPosix::OpenWithFlags(filename, O_RDONLY);
}

void* __PHYSFS_platformOpenWrite(const char* filename)
{
  return NPhysfsPosix::OpenWithFlags(filename, O_WRONLY | O_CREAT | O_TRUNC);
}

void* __PHYSFS_platformOpenAppend(const char* filename)
{
  // Not O_APPEND: the position starts at the end, but seeking back and writing
  // there must stay possible.
  void* pHandle = NPhysfsPosix::OpenWithFlags(filename, O_WRONLY | O_CREAT);
  if (pHandle == nullptr)
    return nullptr;
  if (lseek(PlatformFdFromHandle(pHandle), 0, SEEK_END) < 0)
  {
    const int nErrno = errno;
    close(PlatformFdFromHandle(pHandle));
    NPhysfsPosix::SetCodeFromErrno(nErrno);
    return nullptr;
  }
  return pHandle;
}

PHYSFS_sint64 PlatformRead(void* opaque, void* buf, PHYSFS_uint64 len)
{
  const int nFd = PlatformFdFromHandle(opaque);
  PHYSFS_uint64 nDone = 0;
  while (nDone < len)
  {
    const PHYSFS_uint64 nPiece = (len - nDone) < NPhysfsPosix::MAX_IO_PIECE ? (len - nDone) : NPhysfsPosix::MAX_IO_PIECE;
    const ssize_t nRead = read(nFd, static_cast<char*>(buf) + nDone, static_cast<size_t>(nPiece));
    if (nRead < 0)
    {
      if (errno == EINTR)
        continue;
      NPhysfsPosix::SetCodeFromErrno(errno);
      return -1;
    }
    nDone += static_cast<PHYSFS_uint64>(nRead);
    if (static_cast<PHYSFS_uint64>(nRead) < nPiece)
      break;
  }
  return static_cast<PHYSFS_sint64>(nDone);
}

PHYSFS_sint64 PlatformWrite(void* opaque, const void* buf, PHYSFS_uint64 len)
{
  const int nFd = PlatformFdFromHandle(opaque);
  PHYSFS_uint64 nDone = 0;
  while (nDone < len)
  {
    const PHYSFS_uint64 nPiece = (len - nDone) < NPhysfsPosix::MAX_IO_PIECE ? (len - nDone) : NPhysfsPosix::MAX_IO_PIECE;
    const ssize_t nWritten = write(nFd, static_cast<const char*>(buf) + nDone, static_cast<size_t>(nPiece));
    if (nWritten < 0)
    {
      if (errno == EINTR)
        continue;
      NPhysfsPosix::SetCodeFromErrno(errno);
      return -1;
    }
    nDone += static_cast<PHYSFS_uint64>(nWritten);
    if (static_cast<PHYSFS_uint64>(nWritten) < nPiece)
      break;
  }
  return static_cast<PHYSFS_sint64>(nDone);
}

int PlatformSeek(void* opaque, PHYSFS_uint64 pos)
{
  // off_t is signed: a position beyond its range is refused rather than
  // wrapped to a negative offset.
  if (pos > static_cast<PHYSFS_uint64>(INT64_MAX))
  {
    NPhysfsPosix::SetCodeFromErrno(EINVAL);
    return 0;
  }
  if (lseek(PlatformFdFromHandle(opaque), static_cast<off_t>(pos), SEEK_SET) < 0)
  {
    NPhysfsPosix::SetCodeFromErrno(errno);
    return 0;
  }
  return 1;
}

PHYSFS_sint64 PlatformTell(void* opaque)
{
  const off_t nPos = lseek(PlatformFdFromHandle(opaque), 0, SEEK_CUR);
  if (nPos < 0)
  {
    NPhysfsPosix::SetCodeFromErrno(errno);
    return -1;
  }
  return static_cast<PHYSFS_sint64>(nPos);
}

PHYSFS_sint64 PlatformFileLength(void* opaque)
{
  struct stat Info;
  if (fstat(PlatformFdFromHandle(opaque), &Info) < 0)
  {
    NPhysfsPosix::SetCodeFromErrno(errno);
    return -1;
  }
  return static_cast<PHYSFS_sint64>(Info.st_size);
}

int PlatformFlush(void* opaque)
{
  if (fsync(PlatformFdFromHandle(opaque)) < 0)
  {
    NPhysfsPosix::SetCodeFromErrno(errno);
    return 0;
  }
  return 1;
}

void __PHYSFS_platformClose(void* opaque)
{
  // The descriptor is released even when close() reports an error (Linux
  // semantics), so there is nothing to retry.
  close(PlatformFdFromHandle(opaque));
}

int __PHYSFS_platformStat(const char* fn, PHYSFS_Stat* stat, int follow)
{
  struct stat Info;
  const int nResult = follow ? ::stat(fn, &Info) : lstat(fn, &Info);
  if (nResult < 0)
  {
    NPhysfsPosix::SetCodeFromErrno(errno);
    return 0;
  }

  stat->modtime = static_cast<PHYSFS_sint64>(Info.st_mtime);
  // POSIX keeps no creation time; the status-change time stands in for it.
  stat->createtime = static_cast<PHYSFS_sint64>(Info.st_ctime);
  stat->accesstime = static_cast<PHYSFS_sint64>(Info.st_atime);
  stat->filetype = NPhysfsPosix::FileTypeFromMode(Info.st_mode);
  switch (stat->filetype)
  {
    case PHYSFS_FILETYPE_SYMLINK:
    case PHYSFS_FILETYPE_DIRECTORY:
      stat->filesize = 0;
      break;
    default:
      stat->filesize = static_cast<PHYSFS_sint64>(Info.st_size);
      break;
  }
  stat->readonly = access(fn, W_OK) != 0 ? 1 : 0;
  return 1;
}

PHYSFS_EnumerateCallbackResult __PHYSFS_platformEnumerate(const char* dirname, PHYSFS_EnumerateCallback callback,
                                                          const char* origdir, void* callbackdata)
{
  DIR* pDir = opendir(dirname);
  if (pDir == nullptr)
  {
    NPhysfsPosix::SetCodeFromErrno(errno);
    return PHYSFS_ENUM_ERROR;
  }

  PHYSFS_EnumerateCallbackResult eResult = PHYSFS_ENUM_OK;
  const int nDirFd = dirfd(pDir);
  while (eResult == PHYSFS_ENUM_OK)
  {
    errno = 0;
    const struct dirent* pEntry = readdir(pDir);
    if (pEntry == nullptr)
    {
      if (errno != 0)
      {
        NPhysfsPosix::SetCodeFromErrno(errno);
        eResult = PHYSFS_ENUM_ERROR;
      }
      break;
    }
    const char* pszName = pEntry->d_name;
    if (strcmp(pszName, ".") == 0 || strcmp(pszName, "..") == 0)
      continue;

    eResult = callback(callbackdata, origdir, pszName, NPhysfsPosix::FileTypeFromDirEntry(nDirFd, pEntry));
    if (eResult == PHYSFS_ENUM_ERROR)
      SetThreadErrorCode(PHYSFS_ERR_APP_CALLBACK);
  }
  closedir(pDir);
  return eResult;
}

int __PHYSFS_platformMkDir(const char* path)
{
  if (mkdir(path, 0777) < 0)
  {
    NPhysfsPosix::SetCodeFromErrno(errno);
    return 0;
  }
  return 1;
}

int __PHYSFS_platformDelete(const char* path)
{
  struct stat Info;
  if (lstat(path, &Info) < 0)
  {
    NPhysfsPosix::SetCodeFromErrno(errno);
    return 0;
  }
  const int nResult = S_ISDIR(Info.st_mode) ? rmdir(path) : unlink(path);
  if (nResult < 0)
  {
    // POSIX lets rmdir() report a non-empty directory as EEXIST too.
    NPhysfsPosix::SetCodeFromErrno(errno == EEXIST ? ENOTEMPTY : errno);
    return 0;
  }
  return 1;
}

void __PHYSFS_platformDetectAvailableCDs(PHYSFS_StringCallback /*cb*/, void* /*data*/)
{
  // Optical drives are not offered on this platform: nothing is reported.
}

void* __PHYSFS_platformCreateMutex(void)
{
  pthread_mutex_t* pMutex = static_cast<pthread_mutex_t*>(g_PhysfsAllocator.Malloc(sizeof(pthread_mutex_t)));
  if (pMutex == nullptr)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  pthread_mutexattr_t Attributes;
  bool bMade = pthread_mutexattr_init(&Attributes) == 0;
  if (bMade)
  {
    bMade = pthread_mutexattr_settype(&Attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
            pthread_mutex_init(pMutex, &Attributes) == 0;
    pthread_mutexattr_destroy(&Attributes);
  }
  if (!bMade)
  {
    g_PhysfsAllocator.Free(pMutex);
    SetThreadErrorCode(PHYSFS_ERR_OS_ERROR);
    return nullptr;
  }
  return pMutex;
}

void __PHYSFS_platformDestroyMutex(void* pMutex)
{
  if (pMutex == nullptr)
    return;
  pthread_mutex_destroy(static_cast<pthread_mutex_t*>(pMutex));
  g_PhysfsAllocator.Free(pMutex);
}

int __PHYSFS_platformGrabMutex(void* pMutex)
{
  return pthread_mutex_lock(static_cast<pthread_mutex_t*>(pMutex)) == 0 ? 1 : 0;
}

void __PHYSFS_platformReleaseMutex(void* pMutex)
{
  pthread_mutex_unlock(static_cast<pthread_mutex_t*>(pMutex));
}

void* __PHYSFS_platformGetThreadID(void)
{
  // pthread_t is an integer or a pointer on the platforms we build for.
  static_assert(sizeof(pthread_t) <= sizeof(void*), "pthread_t must fit a pointer");
  return reinterpret_cast<void*>(pthread_self());
}
