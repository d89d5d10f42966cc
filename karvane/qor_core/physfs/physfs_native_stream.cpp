// The native stream: a PHYSFS_Io over one operating-system file. The layer
// makes one whenever it opens a path on disk (the directory archiver, mounting
// an archive file). Every operation forwards to the platform layer, which
// records failures as the calling thread's error code; the stream keeps no
// error state of its own and has no lock (one thread per stream at a time).

#include "qor_core/physfs/physfs_platform_posix.h"

#include "qor_core/assert.h"
#include "qor_core/physfs/physfs_internal.h"

#include <cstring>

// Owned by the stream: the handle, the path copy and this record.
struct NativeStreamInfo
{
  void* pHandle;
  char* pszPath;
  int nMode;  // 'r', 'w' or 'a'
};

namespace NPhysfsNativeStream
{

// An outside allocator need not accept null.
void FreeIfSet(void* pBlock)
{
  if (pBlock != nullptr)
    g_PhysfsAllocator.Free(pBlock);
}

NativeStreamInfo* Info(PHYSFS_Io* io)
{
  return static_cast<NativeStreamInfo*>(io->opaque);
}

PHYSFS_sint64 NativeStreamRead(PHYSFS_Io* io, void* buf, PHYSFS_uint64 len)
{
  return PlatformRead(Info(io)->pHandle, buf, len);
}

PHYSFS_sint64 NativeStreamWrite(PHYSFS_Io* io, const void* buffer, PHYSFS_uint64 len)
{
  return PlatformWrite(Info(io)->pHandle, buffer, len);
}

int NativeStreamSeek(PHYSFS_Io* io, PHYSFS_uint64 offset)
{
  return PlatformSeek(Info(io)->pHandle, offset);
}

PHYSFS_sint64 NativeStreamTell(PHYSFS_Io* io)
{
  return PlatformTell(Info(io)->pHandle);
}

PHYSFS_sint64 NativeStreamLength(PHYSFS_Io* io)
{
  return PlatformFileLength(Info(io)->pHandle);
}

PHYSFS_Io* NativeStreamDuplicate(PHYSFS_Io* io)
{
  // Reopening a 'w' path would empty the file under the original stream and
  // lose what it wrote; such a stream has no duplicate.
  if (Info(io)->nMode == 'w')
  {
    SetThreadErrorCode(PHYSFS_ERR_UNSUPPORTED);
    return nullptr;
  }
  return CreateNativeStream(Info(io)->pszPath, Info(io)->nMode);
}

int NativeStreamFlush(PHYSFS_Io* io)
{
  return PlatformFlush(Info(io)->pHandle);
}

void NativeStreamDestroy(PHYSFS_Io* io)
{
  NativeStreamInfo* pInfo = Info(io);
  __PHYSFS_platformClose(pInfo->pHandle);
  g_PhysfsAllocator.Free(pInfo->pszPath);
  g_PhysfsAllocator.Free(pInfo);
  g_PhysfsAllocator.Free(io);
}

// Copied into every new native stream before its opaque pointer is set.
constexpr PHYSFS_Io NATIVE_STREAM_TEMPLATE = {
    0,
    nullptr,
    NativeStreamRead,
    NativeStreamWrite,
    NativeStreamSeek,
    NativeStreamTell,
    NativeStreamLength,
    NativeStreamDuplicate,
    NativeStreamFlush,
    NativeStreamDestroy,
};

} // namespace NPhysfsNativeStream

PHYSFS_Io* CreateNativeStream(const char* path, int mode)
{
  using namespace NPhysfsNativeStream;

  QOR_ASSERT(( mode == 'r' ) || ( mode == 'w' ) || ( mode == 'a' ));
  if (mode != 'r' && mode != 'w' && mode != 'a')
  {
    SetThreadErrorCode(PHYSFS_ERR_INVALID_ARGUMENT);
    return nullptr;
  }

  PHYSFS_Io* pIo = static_cast<PHYSFS_Io*>(g_PhysfsAllocator.Malloc(sizeof(PHYSFS_Io)));
  NativeStreamInfo* pInfo = static_cast<NativeStreamInfo*>(g_PhysfsAllocator.Malloc(sizeof(NativeStreamInfo)));
  const size_t nPathLength = strlen(path);
  char* pszPath = static_cast<char*>(g_PhysfsAllocator.Malloc(nPathLength + 1));
  if (pIo == nullptr || pInfo == nullptr || pszPath == nullptr)
  {
    FreeIfSet(pszPath);
    FreeIfSet(pInfo);
    FreeIfSet(pIo);
    SetThreadErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  memcpy(pszPath, path, nPathLength + 1);

  void* pHandle = nullptr;
  if (mode == 'r')
    pHandle = __PHYSFS_platformOpenRead(path);
  else if (mode == 'w')
    pHandle = __PHYSFS_platformOpenWrite(path);
  else
    pHandle = __PHYSFS_platformOpenAppend(path);
  if (pHandle == nullptr)
  {
    g_PhysfsAllocator.Free(pszPath);
    g_PhysfsAllocator.Free(pInfo);
    g_PhysfsAllocator.Free(pIo);
    return nullptr;
  }

  pInfo->pHandle = pHandle;
  pInfo->pszPath = pszPath;
  pInfo->nMode = mode;
  *pIo = NATIVE_STREAM_TEMPLATE;
  pIo->opaque = pInfo;
  return pIo;
}
