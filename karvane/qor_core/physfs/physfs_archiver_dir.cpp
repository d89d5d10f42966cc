// The directory archiver: serves an operating-system directory as an archive.
// Its state is the directory's path ending in the separator; an archive path
// is appended to it as it is (the layer has already refused "..", ":", back
// slashes and, while links are forbidden, links), so nothing outside the
// directory can be named. It is not in the archiver registry: mounting tries
// it first whenever the mounted name is a directory.

#include "qor_core/assert.h"
#include "qor_core/physfs/physfs.h"
#include "qor_core/physfs/physfs_internal.h"

#include <cstring>

namespace
{

// The full platform path of an archive path, in a scratch block.
#define MAKE_DIR_PATH(VAR, OPAQUE, NAME)                                                   \
  const char* VAR##_pszBase_ = static_cast<const char*>(OPAQUE);                           \
  const size_t VAR##_nBase_ = strlen(VAR##_pszBase_);                                      \
  const size_t VAR##_nName_ = strlen(NAME);                                                \
  char* VAR = static_cast<char*>(AllocScratch(VAR##_nBase_ + VAR##_nName_ + 1));           \
  if (VAR)                                                                                 \
  {                                                                                        \
    memcpy(VAR, VAR##_pszBase_, VAR##_nBase_);                                             \
    memcpy(VAR + VAR##_nBase_, NAME, VAR##_nName_ + 1);                                    \
    if (__PHYSFS_platformDirSeparator != '/')                                              \
    {                                                                                      \
      for (char* p = VAR + VAR##_nBase_; *p; ++p)                                          \
        if (*p == '/')                                                                     \
          *p = __PHYSFS_platformDirSeparator;                                              \
    }                                                                                      \
  }

void* DirOpenArchive(PHYSFS_Io* io, const char* name, int /*forWriting*/, int* claimed)
{
  QOR_ASSERT(io == NULL);
  PHYSFS_Stat statbuf;
  if (!__PHYSFS_platformStat(name, &statbuf, 1))
    return nullptr;
  if (statbuf.filetype != PHYSFS_FILETYPE_DIRECTORY)
  {
    SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
    return nullptr;
  }
  *claimed = 1;

  const size_t nLength = strlen(name);
  const bool bHasSeparator = nLength > 0 && name[nLength - 1] == __PHYSFS_platformDirSeparator;
  char* pszState = static_cast<char*>(g_PhysfsAllocator.Malloc(nLength + 2));
  if (!pszState)
  {
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  memcpy(pszState, name, nLength);
  if (!bHasSeparator)
    pszState[nLength] = __PHYSFS_platformDirSeparator;
  pszState[nLength + (bHasSeparator ? 0 : 1)] = 0;
  return pszState;
}

PHYSFS_EnumerateCallbackResult DirEnumerate(void* opaque, const char* dname, PHYSFS_EnumerateCallback cb,
                                            const char* origdir, void* callbackdata)
{
  MAKE_DIR_PATH(pszPath, opaque, dname);
  if (!pszPath)
    return PHYSFS_ENUM_ERROR;
  const PHYSFS_EnumerateCallbackResult result = __PHYSFS_platformEnumerate(pszPath, cb, origdir, callbackdata);
  FreeScratch(pszPath);
  return result;
}

PHYSFS_Io* DirOpen(void* opaque, const char* name, int mode)
{
  MAKE_DIR_PATH(pszPath, opaque, name);
  if (!pszPath)
    return nullptr;
  PHYSFS_Io* io = CreateNativeStream(pszPath, mode);
  FreeScratch(pszPath);
  return io;
}

PHYSFS_Io* DirOpenRead(void* opaque, const char* name)
{
  return DirOpen(opaque, name, 'r');
}

PHYSFS_Io* DirOpenWrite(void* opaque, const char* name)
{
  return DirOpen(opaque, name, 'w');
}

PHYSFS_Io* DirOpenAppend(void* opaque, const char* name)
{
  return DirOpen(opaque, name, 'a');
}

int DirRemove(void* opaque, const char* name)
{
  MAKE_DIR_PATH(pszPath, opaque, name);
  if (!pszPath)
    return 0;
  const int rc = __PHYSFS_platformDelete(pszPath);
  FreeScratch(pszPath);
  return rc;
}

int DirMkdir(void* opaque, const char* name)
{
  MAKE_DIR_PATH(pszPath, opaque, name);
  if (!pszPath)
    return 0;
  const int rc = __PHYSFS_platformMkDir(pszPath);
  FreeScratch(pszPath);
  return rc;
}

// Does not follow links, so a link reports PHYSFS_FILETYPE_SYMLINK and the
// layer's link check can refuse it.
int DirStat(void* opaque, const char* name, PHYSFS_Stat* stat)
{
  MAKE_DIR_PATH(pszPath, opaque, name);
  if (!pszPath)
    return 0;
  const int rc = __PHYSFS_platformStat(pszPath, stat, 0);
  FreeScratch(pszPath);
  return rc;
}

void DirCloseArchive(void* opaque)
{
  g_PhysfsAllocator.Free(opaque);
}

}  // namespace

extern const PHYSFS_Archiver __PHYSFS_Archiver_DIR = {
    0,
    {"", "Non-archive, direct filesystem I/O", "Karvane engine team", "", 1},
    DirOpenArchive,
    DirEnumerate,
    DirOpenRead,
    DirOpenWrite,
    DirOpenAppend,
    DirRemove,
    DirMkdir,
    DirStat,
    DirCloseArchive,
};
