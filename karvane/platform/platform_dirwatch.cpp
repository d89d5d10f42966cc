#include "platform/platform_dirwatch.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

struct SPlatformDirWatch
{
  struct SChange
  {
    uint32_t nAction;
    std::string sName;
  };

  int nInotify = -1;
  std::string sPath; // the real path
  bool bStarted = false;
  bool bSubtree = false;
  uint32_t nFilter = 0;
  std::unordered_map<int, std::string> Directories; // watch descriptor -> path relative to sPath
  std::deque<SChange> Pending;

  bool bArmed = false;
  bool bCancelled = false;
  void* pBuffer = nullptr;
  uint32_t nBufferSize = 0;
  PlatformDirWatchCompletion pCompletion = nullptr;
  void* pContext = nullptr;
};

namespace NPlatformDirWatch
{
// Open handles, in opening order.
std::vector<SPlatformDirWatch*> s_Open;

constexpr uint32_t WATCH_MASK = IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                IN_MOVE_SELF | IN_DONT_FOLLOW | IN_ONLYDIR;
constexpr uint32_t RECORD_HEADER_SIZE = offsetof(SPlatformDirChange, aName);

bool IsOpen(const SPlatformDirWatch* pWatch)
{
  for (const SPlatformDirWatch* p : s_Open)
    if (p == pWatch)
      return true;
  return false;
}

std::string JoinRelative(const std::string& sDirectory, const char* pszName)
{
  return sDirectory.empty() ? std::string(pszName) : sDirectory + "/" + pszName;
}

std::string FullPath(const SPlatformDirWatch& Watch, const std::string& sRelative)
{
  return sRelative.empty() ? Watch.sPath : Watch.sPath + "/" + sRelative;
}

bool IsInside(const std::string& sPath, const std::string& sRoot)
{
  if (sRoot == "/")
    return true;
  return sPath == sRoot || (sPath.size() > sRoot.size() && sPath.compare(0, sRoot.size(), sRoot) == 0 &&
                            sPath[sRoot.size()] == '/');
}

// Watches one directory (never through a symbolic link) and, for a subtree,
// every real directory below it.
void AddDirectory(SPlatformDirWatch& Watch, const std::string& sRelative)
{
  const std::string sFull = FullPath(Watch, sRelative);
  const int nDescriptor = inotify_add_watch(Watch.nInotify, sFull.c_str(), WATCH_MASK);
  if (nDescriptor < 0)
    return; // gone or not a directory (a link is refused by IN_DONT_FOLLOW)
  Watch.Directories[nDescriptor] = sRelative;
  if (!Watch.bSubtree)
    return;
  DIR* pDir = opendir(sFull.c_str());
  if (pDir == nullptr)
    return;
  std::vector<std::string> Children;
  while (const dirent* pEntry = readdir(pDir))
  {
    if (std::strcmp(pEntry->d_name, ".") == 0 || std::strcmp(pEntry->d_name, "..") == 0)
      continue;
    bool bIsDirectory = pEntry->d_type == DT_DIR;
    if (pEntry->d_type == DT_UNKNOWN)
    {
      struct stat Info;
      bIsDirectory = fstatat(dirfd(pDir), pEntry->d_name, &Info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(Info.st_mode);
    }
    if (bIsDirectory)
      Children.push_back(JoinRelative(sRelative, pEntry->d_name));
  }
  closedir(pDir);
  for (const std::string& sChild : Children)
    AddDirectory(Watch, sChild);
}

// Stops watching a directory and everything below it ("" for the whole tree).
void RemoveDirectory(SPlatformDirWatch& Watch, const std::string& sRelative)
{
  for (auto it = Watch.Directories.begin(); it != Watch.Directories.end();)
  {
    const std::string& sPath = it->second;
    const bool bBelow = sRelative.empty() || sPath == sRelative ||
                        (sPath.size() > sRelative.size() && sPath.compare(0, sRelative.size(), sRelative) == 0 &&
                         sPath[sRelative.size()] == '/');
    if (bBelow)
    {
      inotify_rm_watch(Watch.nInotify, it->first);
      it = Watch.Directories.erase(it);
    }
    else
      ++it;
  }
}

void Record(SPlatformDirWatch& Watch, uint32_t nFilter, uint32_t nAction, std::string sName)
{
  if ((Watch.nFilter & nFilter) != 0)
    Watch.Pending.push_back({nAction, std::move(sName)});
}

void Translate(SPlatformDirWatch& Watch, const inotify_event& Event)
{
  auto it = Watch.Directories.find(Event.wd);
  if (it == Watch.Directories.end())
    return; // a directory no longer watched
  const std::string sDirectory = it->second;
  if ((Event.mask & IN_IGNORED) != 0)
  {
    Watch.Directories.erase(it);
    return;
  }
  if ((Event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0)
  {
    // Wherever it went, it is no longer inside the tree that was asked for.
    RemoveDirectory(Watch, sDirectory);
    return;
  }
  if (Event.len == 0)
    return;
  const std::string sName = JoinRelative(sDirectory, Event.name);
  const bool bIsDirectory = (Event.mask & IN_ISDIR) != 0;
  if ((Event.mask & IN_MODIFY) != 0 && !bIsDirectory)
    Record(Watch, PLATFORM_DIR_NOTIFY_LAST_WRITE, PLATFORM_DIR_CHANGE_MODIFIED, sName);
  if ((Event.mask & IN_CREATE) != 0)
  {
    if (bIsDirectory && Watch.bSubtree)
      AddDirectory(Watch, sName);
    Record(Watch, PLATFORM_DIR_NOTIFY_FILE_NAME, PLATFORM_DIR_CHANGE_ADDED, sName);
  }
  if ((Event.mask & IN_DELETE) != 0)
    Record(Watch, PLATFORM_DIR_NOTIFY_FILE_NAME, PLATFORM_DIR_CHANGE_REMOVED, sName);
  if ((Event.mask & IN_MOVED_FROM) != 0)
  {
    if (bIsDirectory)
      RemoveDirectory(Watch, sName);
    Record(Watch, PLATFORM_DIR_NOTIFY_FILE_NAME, PLATFORM_DIR_CHANGE_RENAMED_OLD_NAME, sName);
  }
  if ((Event.mask & IN_MOVED_TO) != 0)
  {
    if (bIsDirectory && Watch.bSubtree)
      AddDirectory(Watch, sName);
    Record(Watch, PLATFORM_DIR_NOTIFY_FILE_NAME, PLATFORM_DIR_CHANGE_RENAMED_NEW_NAME, sName);
  }
}

void Drain(SPlatformDirWatch& Watch)
{
  alignas(inotify_event) char aEvents[16 * 1024];
  for (;;)
  {
    const ssize_t nRead = read(Watch.nInotify, aEvents, sizeof(aEvents));
    if (nRead <= 0)
      return; // EAGAIN: nothing more for now
    for (ssize_t nOffset = 0; nOffset + static_cast<ssize_t>(sizeof(inotify_event)) <= nRead;)
    {
      const inotify_event* pEvent = reinterpret_cast<const inotify_event*>(aEvents + nOffset);
      Translate(Watch, *pEvent);
      nOffset += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
    }
  }
}

// Moves the pending changes that fit into the read's buffer; the bytes used.
uint32_t FillBuffer(SPlatformDirWatch& Watch)
{
  char* pBuffer = static_cast<char*>(Watch.pBuffer);
  uint32_t nUsed = 0;
  SPlatformDirChange* pPrevious = nullptr;
  while (!Watch.Pending.empty())
  {
    const SPlatformDirWatch::SChange& Change = Watch.Pending.front();
    const uint32_t nNameLength = static_cast<uint32_t>(Change.sName.size());
    const uint32_t nSize = (RECORD_HEADER_SIZE + nNameLength + 3u) & ~3u;
    if (nSize > Watch.nBufferSize)
    {
      Watch.Pending.pop_front(); // can never fit: dropped
      continue;
    }
    if (nUsed + nSize > Watch.nBufferSize)
      break;
    SPlatformDirChange* pRecord = reinterpret_cast<SPlatformDirChange*>(pBuffer + nUsed);
    pRecord->nNextEntryOffset = 0;
    pRecord->nAction = Change.nAction;
    pRecord->nNameLength = nNameLength;
    std::memcpy(pBuffer + nUsed + RECORD_HEADER_SIZE, Change.sName.data(), nNameLength);
    if (pPrevious != nullptr)
      pPrevious->nNextEntryOffset = static_cast<uint32_t>(reinterpret_cast<char*>(pRecord) -
                                                          reinterpret_cast<char*>(pPrevious));
    pPrevious = pRecord;
    nUsed += nSize;
    Watch.Pending.pop_front();
  }
  return nUsed;
}
} // namespace NPlatformDirWatch

SPlatformDirWatch* PlatformDirWatchOpen(const char* pszRoot, const char* pszPath, int* pError)
{
  int nDummy = 0;
  int& nError = pError != nullptr ? *pError : nDummy;
  char aRoot[PATH_MAX];
  char aPath[PATH_MAX];
  if (realpath(pszRoot, aRoot) == nullptr || realpath(pszPath, aPath) == nullptr)
  {
    nError = errno;
    return nullptr;
  }
  if (!NPlatformDirWatch::IsInside(aPath, aRoot))
  {
    nError = PLATFORM_DIR_WATCH_OUTSIDE_ROOT;
    return nullptr;
  }
  struct stat Info;
  if (stat(aPath, &Info) != 0 || !S_ISDIR(Info.st_mode))
  {
    nError = ENOTDIR;
    return nullptr;
  }
  const int nInotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (nInotify < 0)
  {
    nError = errno;
    return nullptr;
  }
  SPlatformDirWatch* pWatch = new SPlatformDirWatch;
  pWatch->nInotify = nInotify;
  pWatch->sPath = aPath;
  NPlatformDirWatch::s_Open.push_back(pWatch);
  nError = 0;
  return pWatch;
}

void PlatformDirWatchClose(SPlatformDirWatch* pWatch)
{
  if (pWatch == nullptr)
    return;
  std::vector<SPlatformDirWatch*>& Open = NPlatformDirWatch::s_Open;
  for (size_t i = 0; i < Open.size(); ++i)
    if (Open[i] == pWatch)
    {
      Open.erase(Open.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  close(pWatch->nInotify);
  delete pWatch;
}

bool PlatformDirWatchRead(SPlatformDirWatch* pWatch, void* pBuffer, uint32_t nBufferSize, bool bSubtree,
                          uint32_t nFilter, PlatformDirWatchCompletion pCompletion, void* pContext)
{
  if (pWatch == nullptr || pBuffer == nullptr || pCompletion == nullptr)
  {
    errno = EINVAL;
    return false;
  }
  if (pWatch->bArmed)
  {
    errno = EBUSY;
    return false;
  }
  if (!pWatch->bStarted)
  {
    pWatch->bSubtree = bSubtree;
    pWatch->nFilter = nFilter;
    NPlatformDirWatch::AddDirectory(*pWatch, std::string());
    if (pWatch->Directories.empty())
      return false; // errno from inotify_add_watch
    pWatch->bStarted = true;
  }
  pWatch->bArmed = true;
  pWatch->bCancelled = false;
  pWatch->pBuffer = pBuffer;
  pWatch->nBufferSize = nBufferSize;
  pWatch->pCompletion = pCompletion;
  pWatch->pContext = pContext;
  return true;
}

void PlatformDirWatchCancel(SPlatformDirWatch* pWatch)
{
  if (pWatch != nullptr && pWatch->bArmed)
    pWatch->bCancelled = true;
}

void PlatformDirWatchDispatch()
{
  // Completions may open and close handles: work on a copy, and touch a
  // handle only while it is still open.
  const std::vector<SPlatformDirWatch*> Snapshot = NPlatformDirWatch::s_Open;
  for (SPlatformDirWatch* pWatch : Snapshot)
  {
    if (!NPlatformDirWatch::IsOpen(pWatch) || !pWatch->bArmed)
      continue;
    uint32_t nError = 0;
    uint32_t nBytes = 0;
    if (pWatch->bCancelled)
      nError = PLATFORM_DIR_WATCH_ABORTED;
    else
    {
      NPlatformDirWatch::Drain(*pWatch);
      if (pWatch->Pending.empty())
        continue;
      nBytes = NPlatformDirWatch::FillBuffer(*pWatch);
    }
    pWatch->bArmed = false;
    pWatch->bCancelled = false;
    pWatch->pCompletion(nError, nBytes, pWatch->pContext);
  }
}

const char* PlatformDirWatchErrorText(int nError)
{
  if (nError == PLATFORM_DIR_WATCH_OUTSIDE_ROOT)
    return "the directory lies outside its root";
  return std::strerror(nError);
}
