#pragma once
// The engine's file functions over the file-system layer (physfs/physfs.h).
//
// Every part of the engine reaches files through these functions or through the
// file classes built on them (virtualfilesystem.h). They speak the engine's
// types, turn the layer's failures into checks, log lines and error texts, and
// never throw:
//   - a failed open hands its error text to the caller (VFSOpenResult);
//   - reads give 0 bytes, writes 0, lengths 0, seeks false, tells -1;
//   - a failed delete or enumeration logs the layer's error text under
//     LOG_KARVANE_ERROR.
// Error texts are PHYSFS_getErrorByCode of the calling thread's last error
// code, "unknown" where the layer has none.
//
// Paths are virtual paths on the search path with "/" between elements;
// writes go to the write directory, and opening for writing creates the
// missing directories first. The layer refuses "..", ".", ":", back slashes
// and absolute paths, so no path handed in here can leave a mounted root or
// the write directory. VFSRename and VFSOpenInEditor are the two functions that
// reach the operating system's paths themselves; each states its rules.
//
// Three process-wide tables serve the enumeration. Mounting is the hosting
// application's business, and so is filling them, once its search path is
// complete and before other threads enumerate (they are read without a lock):
//   - the search-path list (VFSStoreSearchPath), the entries in search order;
//   - the root restrictions (VFSAddRootRestriction): a directory whose files
//     may come only from a given search-path entry or one searched before it;
//   - the pre-specified enumerations (VFSPreSpecifyFiles), listings computed
//     on a task ahead of the first VFSGetFilesPreSpecified that asks for them.
//     This table has its own lock.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CArchiveFile;
struct PHYSFS_File;

// Open modes of VFSOpen (the same values as EFileOpenMode of file.h).
constexpr int32_t VFS_OPEN_READ = 0;
constexpr int32_t VFS_OPEN_WRITE = 1;        // created or truncated
constexpr int32_t VFS_OPEN_WRITE_APPEND = 2; // created when missing

// Seek origins of VFSSeek.
constexpr int32_t VFS_SEEK_SET = 0;
constexpr int32_t VFS_SEEK_CUR = 1;
constexpr int32_t VFS_SEEK_END = 2;

// An open file; made by VFSOpen, freed by VFSClose.
struct VFSFileHandle
{
  PHYSFS_File* _pFile;
  bool _bIsWriteMode;
};

// What VFSOpen gives: a handle, or the reason there is none. The handle
// belongs to the result until TakeHandle; a result that still holds its handle
// when it dies closes it, so a caller that only tests IsSuccess leaks nothing.
class VFSOpenResult
{
public:
  static VFSOpenResult Success(VFSFileHandle* pHandle);
  static VFSOpenResult Failure(CString sError);

  VFSOpenResult(VFSOpenResult&& Other) noexcept;
  VFSOpenResult& operator=(VFSOpenResult&& Other) noexcept;
  VFSOpenResult(const VFSOpenResult&) = delete;
  VFSOpenResult& operator=(const VFSOpenResult&) = delete;
  ~VFSOpenResult();

  bool IsSuccess() const { return _bSuccess; }
  // Empty on success.
  const CString& GetError() const { return _sError; }
  // Hands the handle over; null on failure or when taken already.
  VFSFileHandle* TakeHandle();

private:
  VFSOpenResult() = default;

  VFSFileHandle* _pHandle = nullptr;
  CString _sError;
  bool _bSuccess = false;
};

bool VFSIsInit();

// False for a null or empty path.
bool VFSExists(const char* pszPath);
bool VFSExists(const CString& sPath);

CString VFSGetBaseDir();
// Null while none is set.
const char* VFSGetWriteDir();

// The search-path entry (its text as mounted) that holds the path; empty when
// none does.
CString VFSGetRealDir(const char* pszPath);
CString VFSGetRealDir(const CString& sPath);
CString VFSGetRealDir(const CArchiveFile& File);

// Appends the stored search-path list, in search order.
void VFSGetSearchPath(CQorArray<CString>& Out);

// Seconds since 1970 of the last change; -1 when the layer cannot tell.
int64_t VFSGetLastModTime(const char* pszPath);

// Creates, below the write directory, every directory that leads to the last
// element of the path; the last element itself is not created. Separators are
// "/", or "\\" in a rest that holds no "/". Results are not checked: the open
// that follows reports what went wrong.
void VFSCreateDirectories(const char* pszPath);
void VFSCreateDirectories(const CString& sPath);

// Non-zero on success; a failure is logged.
int VFSDelete(const char* pszPath);
int VFSDelete(const CString& sPath);

// Renames a file in the operating system, inside the search-path entry that
// holds it. The new name replaces as many trailing elements of the old file's
// full path as it has, so a bare file name renames within the same directory
// and "dir/name" moves the file to a sibling directory of the old one. The
// new name obeys the path rules of the layer (no back slash, ":", "." or ".."
// elements, no empty element, not absolute): another is reported and nothing
// is renamed. An existing file of the new name is never replaced.
void VFSRename(const char* pszOldPath, const char* pszNewName);
void VFSRename(const CString& sOldPath, const CString& sNewName);

// Opens a file (VFS_OPEN_*). A non-zero buffer size replaces the layer's
// default buffer; when that fails the file stays open and usable.
VFSOpenResult VFSOpen(const char* pszPath, int32_t nMode, uint32_t nBufferSize);
VFSOpenResult VFSOpen(const CString& sPath, int32_t nMode, uint32_t nBufferSize);
// Nothing for null. The handle is freed even when the close fails.
void VFSClose(VFSFileHandle* hFile);

// Bytes read; 0 on an error.
uint64_t VFSRead(VFSFileHandle* hFile, void* pBuffer, uint64_t nCount);
// nCount when every byte was written, else 0.
uint64_t VFSWrite(VFSFileHandle* hFile, const void* pBuffer, uint64_t nCount);
// To base + nOffset, the base chosen by the origin (VFS_SEEK_*). The sum wraps
// in 64 bits, so an offset made from a negative number moves backwards.
bool VFSSeek(VFSFileHandle* hFile, uint64_t nOffset, int32_t nOrigin);
// -1 for null (unreported) or when the layer cannot tell.
int64_t VFSTell(VFSFileHandle* hFile);
int64_t VFSGetLength(VFSFileHandle* hFile);
// True for null.
bool VFSEof(VFSFileHandle* hFile);
// False for null (unreported).
bool VFSFlush(VFSFileHandle* hFile);

CString VFSJoinPath(const char* pszFirst, const char* pszSecond);

// The files below a directory, as paths relative to it: the directory's own
// files first, in ascending byte order, each name once however many
// search-path entries hold it; then each subdirectory's files, subdirectories
// in the same order, depth first, with "subdir/" in front. Filters may be null:
// the extension filter keeps names that end with it, the name filter names
// that contain it. nMaxDepth 0 lists the directory alone; a negative value
// descends without limit; a positive one descends that many levels and
// reports every directory found below them.
void VFSGetFiles(const char* pszDirectory, CQorArray<CString>& Out, const char* pszExtensionFilter,
                 const char* pszNameFilter, int32_t nMaxDepth);
// The same listing, from a pre-specified enumeration when one was made for
// these arguments, else computed here.
void VFSGetFilesPreSpecified(const char* pszDirectory, CQorArray<CString>& Out, const char* pszExtensionFilter,
                             const char* pszNameFilter, int32_t nMaxDepth);

// Opens an existing file in the text editor the logger is configured with (see
// CLogger::BuildEditorCommand), at the given line. The command is split into
// its arguments and the editor is started directly, never through a shell.
// False when the file does not exist or the editor could not be started.
bool VFSOpenInEditor(const CString& sPath, int32_t nLine);

// --- The process-wide tables ---------------------------------------------------

// Stores PHYSFS_getSearchPath as it is now (replacing a list stored before).
void VFSStoreSearchPath();
// Drops the stored list.
void VFSClearSearchPath();

// Files of pszDirectory (exactly as it is passed to VFSGetFiles) may then come
// only from the search-path entry pszRoot or one searched before it.
void VFSAddRootRestriction(const char* pszRoot, const char* pszDirectory);
void VFSClearRootRestrictions();

// Starts computing the listing of these VFSGetFiles arguments on a long task;
// a later VFSGetFilesPreSpecified with the same arguments waits for it and
// takes its result. Making the same one twice keeps the first.
void VFSPreSpecifyFiles(const char* pszDirectory, const char* pszExtensionFilter, const char* pszNameFilter,
                        int32_t nMaxDepth);
// Waits for every pending pre-specified listing and drops them all.
void VFSClearPreSpecifiedFiles();
// When on, a VFSGetFilesPreSpecified that finds no listing logs a line.
void VFSSetLogPreSpecifiedMisses(bool bLog);
