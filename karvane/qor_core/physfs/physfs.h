#pragma once
// The file-system layer: one virtual tree over mounted operating-system
// directories and archives (the search path), a single write directory, and
// buffered file handles. Everything the rest of the engine knows of it is the
// set of exported PHYSFS_ functions below.
//
// Virtual paths are UTF-8 with "/" between elements. Before any archiver sees a
// path it is sanitised: leading "/" dropped, "//" collapsed, and any ":", back
// slash, "." or ".." element refused with PHYSFS_ERR_BAD_FILENAME. So no path a
// caller passes can leave a mounted root or the write directory; symbolic links
// below a mounted directory are refused (PHYSFS_ERR_SYMLINK_FORBIDDEN) unless
// PHYSFS_permitSymbolicLinks(1) was called.
//
// Failures are told by the result (0, null or -1) and by an error code kept per
// thread (PHYSFS_getLastErrorCode); the layer never logs.
//
// Locking: a recursive configuration mutex guards the search path, the write
// directory and the archiver registry; a second recursive mutex guards the
// lists of open handles and is always taken after the first. Once everything
// is mounted, PHYSFS_freezeConfig(true) lets every configuration read run
// without the configuration mutex. While frozen, changes to the configuration
// report "!_FrozenConfig" and are refused (PHYSFS_ERR_INVALID_ARGUMENT); only
// PHYSFS_deinit, which clears the freeze first, may still run. A single handle
// is used by one thread at a time; its I/O takes no lock.

#include <cstdint>

typedef uint8_t PHYSFS_uint8;
typedef int8_t PHYSFS_sint8;
typedef uint16_t PHYSFS_uint16;
typedef int16_t PHYSFS_sint16;
typedef uint32_t PHYSFS_uint32;
typedef int32_t PHYSFS_sint32;
typedef uint64_t PHYSFS_uint64;
typedef int64_t PHYSFS_sint64;

extern "C" {

// An open file. Its fields belong to the layer (physfs_internal.h).
typedef struct PHYSFS_File PHYSFS_File;

typedef enum PHYSFS_ErrorCode
{
  PHYSFS_ERR_OK = 0,
  PHYSFS_ERR_OTHER_ERROR = 1,
  PHYSFS_ERR_OUT_OF_MEMORY = 2,
  PHYSFS_ERR_NOT_INITIALIZED = 3,
  PHYSFS_ERR_IS_INITIALIZED = 4,
  PHYSFS_ERR_ARGV0_IS_NULL = 5,
  PHYSFS_ERR_UNSUPPORTED = 6,
  PHYSFS_ERR_PAST_EOF = 7,
  PHYSFS_ERR_FILES_STILL_OPEN = 8,
  PHYSFS_ERR_INVALID_ARGUMENT = 9,
  PHYSFS_ERR_NOT_MOUNTED = 10,
  PHYSFS_ERR_NOT_FOUND = 11,
  PHYSFS_ERR_SYMLINK_FORBIDDEN = 12,
  PHYSFS_ERR_NO_WRITE_DIR = 13,
  PHYSFS_ERR_OPEN_FOR_READING = 14,
  PHYSFS_ERR_OPEN_FOR_WRITING = 15,
  PHYSFS_ERR_NOT_A_FILE = 16,
  PHYSFS_ERR_READ_ONLY = 17,
  PHYSFS_ERR_CORRUPT = 18,
  PHYSFS_ERR_SYMLINK_LOOP = 19,
  PHYSFS_ERR_IO = 20,
  PHYSFS_ERR_PERMISSION = 21,
  PHYSFS_ERR_NO_SPACE = 22,
  PHYSFS_ERR_BAD_FILENAME = 23,
  PHYSFS_ERR_BUSY = 24,
  PHYSFS_ERR_DIR_NOT_EMPTY = 25,
  PHYSFS_ERR_OS_ERROR = 26,
  PHYSFS_ERR_DUPLICATE = 27,
  PHYSFS_ERR_BAD_PASSWORD = 28,
  PHYSFS_ERR_APP_CALLBACK = 29,
} PHYSFS_ErrorCode;

typedef enum PHYSFS_FileType
{
  PHYSFS_FILETYPE_REGULAR = 0,
  PHYSFS_FILETYPE_DIRECTORY = 1,
  PHYSFS_FILETYPE_SYMLINK = 2,
  PHYSFS_FILETYPE_OTHER = 3,
  // Only as the type argument of enumeration callbacks: the producer did not
  // look the type up; ask PHYSFS_stat when it matters.
  PHYSFS_FILETYPE_UNDETERMINED = 4,
} PHYSFS_FileType;

typedef enum PHYSFS_EnumerateCallbackResult
{
  PHYSFS_ENUM_ERROR = -1,
  PHYSFS_ENUM_STOP = 0,
  PHYSFS_ENUM_OK = 1,
} PHYSFS_EnumerateCallbackResult;

typedef struct PHYSFS_Stat
{
  PHYSFS_sint64 filesize;    // -1 when it cannot be told
  PHYSFS_sint64 modtime;     // seconds since 1970-01-01 UTC, -1 when unknown
  PHYSFS_sint64 createtime;
  PHYSFS_sint64 accesstime;
  PHYSFS_FileType filetype;
  int readonly;
} PHYSFS_Stat;

typedef struct PHYSFS_Version
{
  PHYSFS_uint8 major;
  PHYSFS_uint8 minor;
  PHYSFS_uint8 patch;
} PHYSFS_Version;

typedef struct PHYSFS_Allocator
{
  int (*Init)(void);  // 0 = failure
  void (*Deinit)(void);
  void* (*Malloc)(PHYSFS_uint64);
  void* (*Realloc)(void*, PHYSFS_uint64);
  void (*Free)(void*);
} PHYSFS_Allocator;

// A stream. Every operation takes the stream itself first.
typedef struct PHYSFS_Io
{
  PHYSFS_uint32 version;  // 0 is the only version
  void* opaque;           // the implementation's state, owned by the stream
  PHYSFS_sint64 (*read)(struct PHYSFS_Io* io, void* buf, PHYSFS_uint64 len);          // 0 at end, -1 error
  PHYSFS_sint64 (*write)(struct PHYSFS_Io* io, const void* buffer, PHYSFS_uint64 len);  // -1 error
  int (*seek)(struct PHYSFS_Io* io, PHYSFS_uint64 offset);                            // absolute
  PHYSFS_sint64 (*tell)(struct PHYSFS_Io* io);
  PHYSFS_sint64 (*length)(struct PHYSFS_Io* io);
  struct PHYSFS_Io* (*duplicate)(struct PHYSFS_Io* io);  // independent position
  int (*flush)(struct PHYSFS_Io* io);                    // may be null
  void (*destroy)(struct PHYSFS_Io* io);                 // frees state and record
} PHYSFS_Io;

typedef PHYSFS_EnumerateCallbackResult (*PHYSFS_EnumerateCallback)(void* data, const char* origdir,
                                                                   const char* fname,
                                                                   PHYSFS_FileType type);
typedef void (*PHYSFS_EnumFilesCallback)(void* data, const char* origdir, const char* fname);
typedef void (*PHYSFS_StringCallback)(void* data, const char* str);

typedef struct PHYSFS_ArchiveInfo
{
  const char* extension;  // without the dot; "" for the directory archiver
  const char* description;
  const char* author;
  const char* url;
  int supportsSymlinks;
} PHYSFS_ArchiveInfo;

// The operations of one archive format. Archive paths have no leading "/";
// "" is the archive's top.
typedef struct PHYSFS_Archiver
{
  PHYSFS_uint32 version;
  PHYSFS_ArchiveInfo info;
  // io is null for directories. Set *claimed as soon as the format is
  // recognised, even when opening then fails.
  void* (*openArchive)(PHYSFS_Io* io, const char* name, int forWrite, int* claimed);
  PHYSFS_EnumerateCallbackResult (*enumerate)(void* opaque, const char* dirname,
                                              PHYSFS_EnumerateCallback cb, const char* origdir,
                                              void* callbackdata);
  PHYSFS_Io* (*openRead)(void* opaque, const char* fnm);
  PHYSFS_Io* (*openWrite)(void* opaque, const char* filename);
  PHYSFS_Io* (*openAppend)(void* opaque, const char* filename);
  int (*remove)(void* opaque, const char* filename);
  int (*mkdir)(void* opaque, const char* filename);
  // Failing with PHYSFS_ERR_NOT_FOUND lets a search go on to the next entry.
  int (*stat)(void* opaque, const char* fn, PHYSFS_Stat* stat);
  void (*closeArchive)(void* opaque);
} PHYSFS_Archiver;

// Start-up, freeze, errors, allocator, version.
int PHYSFS_init(const char* argv0);
int PHYSFS_deinit(void);
int PHYSFS_isInit(void);
void PHYSFS_freezeConfig(bool bFrozen);
PHYSFS_ErrorCode PHYSFS_getLastErrorCode(void);
const char* PHYSFS_getLastError(void);
const char* PHYSFS_getErrorByCode(PHYSFS_ErrorCode code);
int PHYSFS_setAllocator(const PHYSFS_Allocator* allocator);
const PHYSFS_Allocator* PHYSFS_getAllocator(void);
void PHYSFS_getLinkedVersion(PHYSFS_Version* ver);
const char* PHYSFS_getBaseDir(void);
const char* PHYSFS_getUserDir(void);
const char* PHYSFS_getDirSeparator(void);
void PHYSFS_freeList(void* listVar);

// Search path, mounting, write directory, archiver registry.
int PHYSFS_mount(const char* newDir, const char* mountPoint, int appendToPath);
int PHYSFS_addToSearchPath(const char* newDir, int appendToPath);
int PHYSFS_mountIo(PHYSFS_Io* io, const char* newDir, const char* mountPoint, int appendToPath);
int PHYSFS_mountMemory(const void* buf, PHYSFS_uint64 len, void (*del)(void*), const char* newDir,
                       const char* mountPoint, int appendToPath);
int PHYSFS_mountHandle(PHYSFS_File* file, const char* newDir, const char* mountPoint, int appendToPath);
int PHYSFS_unmount(const char* oldDir);
int PHYSFS_removeFromSearchPath(const char* oldDir);
const char* PHYSFS_getMountPoint(const char* dir);
int PHYSFS_setRoot(const char* archive, const char* subdir);
char** PHYSFS_getSearchPath(void);
void PHYSFS_getSearchPathCallback(PHYSFS_StringCallback callback, void* data);
int PHYSFS_setWriteDir(const char* newDir);
const char* PHYSFS_getWriteDir(void);
int PHYSFS_registerArchiver(const PHYSFS_Archiver* archiver);
int PHYSFS_deregisterArchiver(const char* ext);
const PHYSFS_ArchiveInfo** PHYSFS_supportedArchiveTypes(void);
const char* PHYSFS_getPrefDir(const char* org, const char* app);
int PHYSFS_setSaneConfig(const char* organization, const char* appName, const char* archiveExt,
                         int includeCdRoms, int archivesFirst);
char** PHYSFS_getCdRomDirs(void);
void PHYSFS_getCdRomDirsCallback(PHYSFS_StringCallback callback, void* data);

// File handles.
PHYSFS_File* PHYSFS_openRead(const char* filename);
PHYSFS_File* PHYSFS_openWrite(const char* filename);
PHYSFS_File* PHYSFS_openAppend(const char* filename);
int PHYSFS_close(PHYSFS_File* handle);
PHYSFS_sint64 PHYSFS_readBytes(PHYSFS_File* handle, void* buffer, PHYSFS_uint64 len);
PHYSFS_sint64 PHYSFS_writeBytes(PHYSFS_File* handle, const void* buffer, PHYSFS_uint64 len);
PHYSFS_sint64 PHYSFS_read(PHYSFS_File* handle, void* buffer, PHYSFS_uint32 objSize, PHYSFS_uint32 objCount);
PHYSFS_sint64 PHYSFS_write(PHYSFS_File* handle, const void* buffer, PHYSFS_uint32 objSize,
                           PHYSFS_uint32 objCount);
int PHYSFS_seek(PHYSFS_File* handle, PHYSFS_uint64 pos);
PHYSFS_sint64 PHYSFS_tell(PHYSFS_File* handle);
int PHYSFS_eof(PHYSFS_File* handle);
PHYSFS_sint64 PHYSFS_fileLength(PHYSFS_File* handle);
int PHYSFS_flush(PHYSFS_File* handle);
int PHYSFS_setBuffer(PHYSFS_File* handle, PHYSFS_uint64 bufsize);

// Path queries, enumeration, changes inside the write directory.
int PHYSFS_stat(const char* fname, PHYSFS_Stat* stat);
int PHYSFS_isDirectory(const char* fname);
int PHYSFS_isSymbolicLink(const char* fname);
PHYSFS_sint64 PHYSFS_getLastModTime(const char* filename);
const char* PHYSFS_getRealDir(const char* filename);
int PHYSFS_exists(const char* fname);
int PHYSFS_enumerate(const char* dir, PHYSFS_EnumerateCallback cb, void* d);
char** PHYSFS_enumerateFiles(const char* dir);
void PHYSFS_enumerateFilesCallback(const char* dir, PHYSFS_EnumFilesCallback c, void* d);
int PHYSFS_mkdir(const char* dirName);
int PHYSFS_delete(const char* filename);
void PHYSFS_permitSymbolicLinks(int allow);
int PHYSFS_symbolicLinksPermitted(void);

// Unicode. Output lengths are in bytes and include the terminator.
void PHYSFS_utf8FromLatin1(const char* src, char* dst, PHYSFS_uint64 len);
void PHYSFS_utf8FromUcs2(const PHYSFS_uint16* src, char* dst, PHYSFS_uint64 len);
void PHYSFS_utf8FromUcs4(const PHYSFS_uint32* src, char* dst, PHYSFS_uint64 len);
void PHYSFS_utf8FromUtf16(const PHYSFS_uint16* src, char* dst, PHYSFS_uint64 len);
void PHYSFS_utf8ToUcs2(const char* src, PHYSFS_uint16* dst, PHYSFS_uint64 len);
void PHYSFS_utf8ToUcs4(const char* src, PHYSFS_uint32* dst, PHYSFS_uint64 len);
void PHYSFS_utf8ToUtf16(const char* src, PHYSFS_uint16* dst, PHYSFS_uint64 len);
int PHYSFS_caseFold(PHYSFS_uint32 from, PHYSFS_uint32* to);
int PHYSFS_utf8stricmp(const char* str1, const char* str2);
int PHYSFS_utf16stricmp(const PHYSFS_uint16* str1, const PHYSFS_uint16* str2);
int PHYSFS_ucs4stricmp(const PHYSFS_uint32* str1, const PHYSFS_uint32* str2);

// Byte order. The host is little-endian.
PHYSFS_uint16 PHYSFS_swapULE16(PHYSFS_uint16 val);
PHYSFS_sint16 PHYSFS_swapSLE16(PHYSFS_sint16 val);
PHYSFS_uint32 PHYSFS_swapULE32(PHYSFS_uint32 val);
PHYSFS_sint32 PHYSFS_swapSLE32(PHYSFS_sint32 val);
PHYSFS_uint64 PHYSFS_swapULE64(PHYSFS_uint64 val);
PHYSFS_sint64 PHYSFS_swapSLE64(PHYSFS_sint64 val);
PHYSFS_uint16 PHYSFS_swapUBE16(PHYSFS_uint16 val);
PHYSFS_sint16 PHYSFS_swapSBE16(PHYSFS_sint16 val);
PHYSFS_uint32 PHYSFS_swapUBE32(PHYSFS_uint32 val);
PHYSFS_sint32 PHYSFS_swapSBE32(PHYSFS_sint32 val);
PHYSFS_uint64 PHYSFS_swapUBE64(PHYSFS_uint64 val);
PHYSFS_sint64 PHYSFS_swapSBE64(PHYSFS_sint64 val);

int PHYSFS_readSLE16(PHYSFS_File* file, PHYSFS_sint16* val);
int PHYSFS_readULE16(PHYSFS_File* file, PHYSFS_uint16* val);
int PHYSFS_readSBE16(PHYSFS_File* file, PHYSFS_sint16* val);
int PHYSFS_readUBE16(PHYSFS_File* file, PHYSFS_uint16* val);
int PHYSFS_readSLE32(PHYSFS_File* file, PHYSFS_sint32* val);
int PHYSFS_readULE32(PHYSFS_File* file, PHYSFS_uint32* val);
int PHYSFS_readSBE32(PHYSFS_File* file, PHYSFS_sint32* val);
int PHYSFS_readUBE32(PHYSFS_File* file, PHYSFS_uint32* val);
int PHYSFS_readSLE64(PHYSFS_File* file, PHYSFS_sint64* val);
int PHYSFS_readULE64(PHYSFS_File* file, PHYSFS_uint64* val);
int PHYSFS_readSBE64(PHYSFS_File* file, PHYSFS_sint64* val);
int PHYSFS_readUBE64(PHYSFS_File* file, PHYSFS_uint64* val);
int PHYSFS_writeSLE16(PHYSFS_File* file, PHYSFS_sint16 val);
int PHYSFS_writeULE16(PHYSFS_File* file, PHYSFS_uint16 val);
int PHYSFS_writeSBE16(PHYSFS_File* file, PHYSFS_sint16 val);
int PHYSFS_writeUBE16(PHYSFS_File* file, PHYSFS_uint16 val);
int PHYSFS_writeSLE32(PHYSFS_File* file, PHYSFS_sint32 val);
int PHYSFS_writeULE32(PHYSFS_File* file, PHYSFS_uint32 val);
int PHYSFS_writeSBE32(PHYSFS_File* file, PHYSFS_sint32 val);
int PHYSFS_writeUBE32(PHYSFS_File* file, PHYSFS_uint32 val);
int PHYSFS_writeSLE64(PHYSFS_File* file, PHYSFS_sint64 val);
int PHYSFS_writeULE64(PHYSFS_File* file, PHYSFS_uint64 val);
int PHYSFS_writeSBE64(PHYSFS_File* file, PHYSFS_sint64 val);
int PHYSFS_writeUBE64(PHYSFS_File* file, PHYSFS_uint64 val);

}  // extern "C"
