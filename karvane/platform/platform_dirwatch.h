#pragma once
// Directory change notification in the shape the directory watcher was written
// for (overlapped directory reads whose completion routines run inside an
// alertable wait of the thread that started them), over Linux inotify.
//
//   PlatformDirWatchOpen      opens a directory for watching
//   PlatformDirWatchRead      arms one read of changes into the caller's buffer
//   PlatformDirWatchCancel    aborts the armed read: its completion then runs
//                             with PLATFORM_DIR_WATCH_ABORTED and no bytes
//   PlatformDirWatchDispatch  the alertable wait of 0 ms: runs, on the calling
//                             thread, the completion of every armed read that
//                             has changes or was aborted, at most one each
//   PlatformDirWatchClose     closes it; an armed read is dropped unreported
//
// Changes are recorded from the first read on and kept between reads. A
// completion receives as many change records as fit the buffer, each starting
// on a 4-byte boundary (SPlatformDirChange); the rest wait for the next read.
//
// Containment: a directory is opened only when its real location (symbolic
// links resolved) lies inside the real location of the root the caller names.
// Below it nothing follows a symbolic link: subdirectories are watched only
// when they are real directories, and a subdirectory (or the directory itself)
// that is moved away stops reporting, so no change from outside the root is
// ever reported.
//
// All calls come from one thread; nothing here locks.

#include <cstdint>

struct SPlatformDirWatch;

// Actions of a change record (the values of the Windows notification).
constexpr uint32_t PLATFORM_DIR_CHANGE_ADDED = 1;
constexpr uint32_t PLATFORM_DIR_CHANGE_REMOVED = 2;
constexpr uint32_t PLATFORM_DIR_CHANGE_MODIFIED = 3;
constexpr uint32_t PLATFORM_DIR_CHANGE_RENAMED_OLD_NAME = 4;
constexpr uint32_t PLATFORM_DIR_CHANGE_RENAMED_NEW_NAME = 5;

// Filters of a read: which actions it reports.
constexpr uint32_t PLATFORM_DIR_NOTIFY_FILE_NAME = 1;  // added, removed, renamed
constexpr uint32_t PLATFORM_DIR_NOTIFY_LAST_WRITE = 2; // modified (data written)

// The completion's error code for a cancelled read ("operation aborted").
constexpr uint32_t PLATFORM_DIR_WATCH_ABORTED = 995;
// PlatformDirWatchOpen's error when the directory lies outside the root.
constexpr int PLATFORM_DIR_WATCH_OUTSIDE_ROOT = -1;

// One change: the name relative to the watched directory, "/" between
// elements, in UTF-8 and without a terminating zero.
struct SPlatformDirChange
{
  uint32_t nNextEntryOffset; // bytes to the next record; 0 on the last
  uint32_t nAction;          // PLATFORM_DIR_CHANGE_*
  uint32_t nNameLength;      // bytes
  char aName[4];             // nNameLength bytes
};

using PlatformDirWatchCompletion = void (*)(uint32_t nError, uint32_t nBytes, void* pContext);

// Null when pszPath is no directory, cannot be watched, or lies outside
// pszRoot; *pError (may be null) then holds the errno value or
// PLATFORM_DIR_WATCH_OUTSIDE_ROOT.
SPlatformDirWatch* PlatformDirWatchOpen(const char* pszRoot, const char* pszPath, int* pError);
void PlatformDirWatchClose(SPlatformDirWatch* pWatch);
// False, with errno set, when a read is armed already or the directory cannot
// be watched. bSubtree and nFilter of the first read hold for the handle's life.
bool PlatformDirWatchRead(SPlatformDirWatch* pWatch, void* pBuffer, uint32_t nBufferSize, bool bSubtree,
                          uint32_t nFilter, PlatformDirWatchCompletion pCompletion, void* pContext);
void PlatformDirWatchCancel(SPlatformDirWatch* pWatch);
void PlatformDirWatchDispatch();
// The system's message text for an errno value.
const char* PlatformDirWatchErrorText(int nError);
