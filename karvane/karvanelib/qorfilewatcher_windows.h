#pragma once
// The directory watcher: tells interested code when a file in a watched
// virtual directory has been rewritten, so that assets can be reloaded while
// the program runs.
//
// A watch names virtual directories. Each is watched in every search-path
// entry that is a real directory (".zip" entries are skipped); a changed file
// is reported by its virtual path, the watched directory followed by the
// file's path below it ("gfx/3dviewenv/sub/a.dds"). Only rewritten files are
// reported: files added, removed or renamed are not, and of one batch of
// changes only the first rewritten file is. An entry handles at most one batch
// per frame; a second batch in the same frame is dropped.
//
// Everything runs on the main thread. Directory reads are armed by
// AddDirectoryWatches and by UpdateDirectoryWatches, and the callbacks run
// inside UpdateDirectoryWatches, which the application calls once per frame.
// Nothing is watched until the application turns file watching on; turning it
// off cancels every read at the next frame, turning it on re-arms them.
//
// A watched directory stays inside its search-path entry: one whose real
// location (symbolic links resolved) lies outside the entry is not watched,
// and no symbolic link below it is followed.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <functional>

// Called with the watch's user data and the changed file's virtual path.
using DirectoryWatchCallback = std::function<void(void* pUserData, const char* pszPath)>;

// The watch id, or 0 when no directory could be watched. Ids are never reused.
int32_t AddDirectoryWatches(const CQorArray<CString>& Directories, bool bWatchSubtree,
                            DirectoryWatchCallback Callback, void* pUserData);
int32_t AddDirectoryWatch(const CString& sDirectory, bool bWatchSubtree, DirectoryWatchCallback Callback,
                          void* pUserData);
// Ends every entry of the watch; its callback is never called again. 0 does
// nothing.
void RemoveDirectoryWatch(int32_t nWatchId);
// Once per frame, on the main thread.
void UpdateDirectoryWatches();

// The file-watching switch; off at start.
void SetFileWatchingEnabled(bool bEnabled);
bool IsFileWatchingEnabled();

// The application's frame counter. Without one, every UpdateDirectoryWatches
// counts as a new frame. Returns the source it replaces; null restores the
// default.
using DirectoryWatchFrameSource = uint64_t (*)();
DirectoryWatchFrameSource SetDirectoryWatchFrameSource(DirectoryWatchFrameSource pSource);
