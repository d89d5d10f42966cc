#pragma once
// What the parts of the file-system layer share and do not export: the
// allocator in use, the per-thread error code, scratch blocks, the directory
// tree for archive readers, the memory stream, and the platform layer.
//
// Where things live:
//   physfs.cpp                 configuration, freeze, errors, search path,
//                              handles, path rules, enumeration, directory
//                              tree, memory stream, scratch blocks
//   physfs_archiver_dir.cpp    the directory archiver
//   physfs_platform_posix.cpp  the platform layer and the native stream
//   physfs_unicode.cpp         UTF-8 conversions and case folding
//   physfs_byteorder.cpp       swap functions and typed reads and writes
//
// This build's platform is POSIX: operating-system paths use "/" as the
// separator (__PHYSFS_platformDirSeparator), and errno values are mapped to
// the layer's error codes by the platform layer.

#include "qor_core/physfs/physfs.h"

#include <alloca.h>
#include <cstddef>

// ---------------------------------------------------------------------------
// Allocator and errors.

// The allocator in use. It holds the standard malloc, realloc and free from the
// start, so streams and scratch blocks work before PHYSFS_init too.
extern PHYSFS_Allocator g_PhysfsAllocator;

// Sets the calling thread's error code; 0 has no effect.
void SetThreadErrorCode(PHYSFS_ErrorCode code);

// ---------------------------------------------------------------------------
// Scratch blocks: temporary path texts. Requests under SCRATCH_STACK_LIMIT
// bytes come from the caller's stack (hence the macro), larger ones from the
// allocator; a header word tells FreeScratch which. Null only when a heap
// request fails (code 2 set).
constexpr size_t SCRATCH_STACK_LIMIT = 512;
constexpr size_t SCRATCH_HEADER_SIZE = 16;  // keeps the block's alignment
void* FinishScratch(void* pStackBlock, size_t nBytes);
void FreeScratch(void* pBlock);
#define AllocScratch(nBytes)                                                                            \
  FinishScratch(((size_t)(nBytes) < SCRATCH_STACK_LIMIT) ? alloca((size_t)(nBytes) + SCRATCH_HEADER_SIZE) \
                                                         : nullptr,                                     \
                (size_t)(nBytes))

// ---------------------------------------------------------------------------
// Helpers for archive readers.

// Reads exactly len bytes: 1 when read() delivered them all, else 0.
int ReadExactly(PHYSFS_Io* io, void* buf, PHYSFS_uint64 len);

// A stream over bytes in memory; del (may be null) is handed buf once the
// stream and all its duplicates are gone. Null with code 2.
PHYSFS_Io* CreateMemoryStream(const void* buf, PHYSFS_uint64 len, void (*del)(void*));

// The first fields of every archive reader's entry record; the reader's own
// fields follow. The name (the full archive path, "/" for the root) lives in
// the same allocation right behind the entrylen bytes of the record.
struct __PHYSFS_DirTreeEntry
{
  char* name;
  __PHYSFS_DirTreeEntry* hashnext;
  __PHYSFS_DirTreeEntry* children;
  __PHYSFS_DirTreeEntry* sibling;
  int isdir;
};

struct __PHYSFS_DirTree
{
  __PHYSFS_DirTreeEntry* root;
  __PHYSFS_DirTreeEntry** hash;
  size_t hashBuckets;  // always 64
  size_t entrylen;
};

int InitEntryTree(__PHYSFS_DirTree* dt, size_t entrylen);
// Adds path (and any missing parent directory); path is written to and
// restored. An existing entry is returned unchanged. Null with the code set.
void* AddTreeEntry(__PHYSFS_DirTree* dt, char* path, int isdir);
// "" gives the root. Null with code 11.
void* FindTreeEntry(__PHYSFS_DirTree* dt, const char* path);
// Usable directly as an archiver's enumerate, with the tree as its state.
PHYSFS_EnumerateCallbackResult EnumerateTreeDirectory(void* opaque, const char* dname,
                                                      PHYSFS_EnumerateCallback cb, const char* origdir,
                                                      void* callbackdata);
void FreeEntryTree(__PHYSFS_DirTree* dt);

// The directory archiver; never in the registry, tried first for directories.
extern const PHYSFS_Archiver __PHYSFS_Archiver_DIR;

// The built-in archive formats, registered by PHYSFS_init in this order: ZIP,
// then the 7z reader's one-time table preparation, then 7z.
extern const PHYSFS_Archiver __PHYSFS_Archiver_ZIP;
void __PHYSFS_7zGlobalInit(void);
extern const PHYSFS_Archiver __PHYSFS_Archiver_7Z;

// ---------------------------------------------------------------------------
// Platform layer (POSIX). Every failing call sets the calling thread's code
// from errno through PlatformErrorFromErrno:
//   ENOENT ENOTDIR                   -> 11 not found
//   EACCES EPERM                     -> 21 permission denied
//   ENOMEM                           -> 2  out of memory
//   EBUSY ETXTBSY                    -> 24 tried to modify a file the OS needs
//   EROFS                            -> 17 read-only filesystem
//   EIO ENXIO ENODEV                 -> 20 i/o error
//   ENOSPC EDQUOT EFBIG              -> 22 no space available for writing
//   ENAMETOOLONG EINVAL EISDIR       -> 23 filename is illegal or insecure
//   ENOTEMPTY EEXIST (rmdir)         -> 25 directory isn't empty
//   0                                -> no code
//   anything else                    -> 26 OS reported an error
// The exact table is the platform layer's; this is the shape the core relies on.
constexpr char __PHYSFS_platformDirSeparator = '/';
PHYSFS_ErrorCode PlatformErrorFromErrno(int nErrno);

// Always 1.
int __PHYSFS_platformInit(void);
void __PHYSFS_platformDeinit(void);
// Texts from the allocator, ending in __PHYSFS_platformDirSeparator, or null
// with the code set. The base directory is the executable's own directory
// (/proc/self/exe); argv0 is only a fall-back the core handles itself.
char* __PHYSFS_platformCalcBaseDir(const char* argv0);
// $HOME, else the password database entry.
char* __PHYSFS_platformCalcUserDir(void);
// $XDG_DATA_HOME/org/app/ or $HOME/.local/share/org/app/; not created here.
char* __PHYSFS_platformCalcPrefDir(const char* org, const char* app);

// Operating-system file handles are opaque to the core; open gives null with
// the code set. Opening a directory for reading fails (code 23) rather than
// giving a handle whose reads fail later.
void* __PHYSFS_platformOpenRead(const char* filename);
void* __PHYSFS_platformOpenWrite(const char* filename);   // created or emptied
void* __PHYSFS_platformOpenAppend(const char* filename);  // created when missing, at its end
PHYSFS_sint64 PlatformRead(void* opaque, void* buf, PHYSFS_uint64 len);
PHYSFS_sint64 PlatformWrite(void* opaque, const void* buf, PHYSFS_uint64 len);
int PlatformSeek(void* opaque, PHYSFS_uint64 pos);
PHYSFS_sint64 PlatformTell(void* opaque);
PHYSFS_sint64 PlatformFileLength(void* opaque);
int PlatformFlush(void* opaque);
void __PHYSFS_platformClose(void* opaque);

// 1 with the record filled, 0 with the code set (11 when the path is absent).
// follow 0 uses lstat, so a link reports PHYSFS_FILETYPE_SYMLINK with size 0.
int __PHYSFS_platformStat(const char* fn, PHYSFS_Stat* stat, int follow);
// Calls cb per entry other than "." and ".." with the type from the listing
// (d_type; lstat where the listing does not tell), without following links.
// -1 from cb sets code 29; any result other than 1 ends the walk, and the
// result is the last callback result (1 when there was none).
PHYSFS_EnumerateCallbackResult __PHYSFS_platformEnumerate(const char* dirname, PHYSFS_EnumerateCallback callback,
                                                          const char* origdir, void* callbackdata);
int __PHYSFS_platformMkDir(const char* path);
// A directory with rmdir, anything else with unlink.
int __PHYSFS_platformDelete(const char* path);
// Roots of removable optical media with a disc; may report nothing.
void __PHYSFS_platformDetectAvailableCDs(PHYSFS_StringCallback cb, void* data);

// The native stream over an operating-system file; mode 'r', 'w' or 'a'
// (checked "( mode == 'r' ) || ( mode == 'w' ) || ( mode == 'a' )"). Null with
// the code set.
PHYSFS_Io* CreateNativeStream(const char* path, int mode);
