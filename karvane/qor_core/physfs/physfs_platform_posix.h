#pragma once
// Parts of the POSIX platform layer that physfs_internal.h does not declare:
// the file-handle encoding shared with the native stream, and the mutex and
// thread-id functions of the layer.
//
// An operating-system file handle is the file descriptor plus one, carried in
// a pointer, so that a valid handle is never null and no allocation is needed
// per open file.

#include "qor_core/physfs/physfs_internal.h"

#include <cstdint>

inline void* PlatformHandleFromFd(int nFd)
{
  return reinterpret_cast<void*>(static_cast<intptr_t>(nFd) + 1);
}

inline int PlatformFdFromHandle(void* pHandle)
{
  return static_cast<int>(reinterpret_cast<intptr_t>(pHandle) - 1);
}

// Recursive mutexes over pthreads. Create gives null with code 2 when the
// mutex cannot be made; Grab gives 1 when the mutex is held, else 0.
void* __PHYSFS_platformCreateMutex(void);
void __PHYSFS_platformDestroyMutex(void* pMutex);
int __PHYSFS_platformGrabMutex(void* pMutex);
void __PHYSFS_platformReleaseMutex(void* pMutex);
// The calling thread's identifier, unique among the live threads.
void* __PHYSFS_platformGetThreadID(void);
