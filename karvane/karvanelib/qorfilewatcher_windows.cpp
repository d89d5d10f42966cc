#include "karvanelib/qorfilewatcher_windows.h"

#include "platform/platform_dirwatch.h"
#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/virtualfilesystem_physfs.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

namespace NDirectoryWatch
{
constexpr uint32_t NOTIFY_BUFFER_SIZE = 2048;

// One watched real directory.
struct SWatchEntry
{
  DirectoryWatchCallback _Callback;
  void* _pUserData = nullptr;
  SPlatformDirWatch* _hDirectory = nullptr; // owned
  bool _bWatchSubtree = false;
  bool _bReadPending = false;
  bool _bMarkedForDeletion = false;
  int64_t _nLastFrame = 0;
  int32_t _nWatchId = 0;
  alignas(8) unsigned char _aBuffer[NOTIFY_BUFFER_SIZE];
  CString _sDirectory; // the virtual directory asked for
};

CQorArray<SWatchEntry*> s_Entries;
// Removed entries whose cancelled read has not completed yet.
CQorArray<SWatchEntry*> s_Removed;
int32_t s_nNextWatchId = 1;
bool s_bFileWatchingEnabled = false;
bool s_bRearmNeeded = true;
bool s_bReadsOutstanding = false;
// The entry whose completion is running: removing it must not free it under
// the completion's feet.
SWatchEntry* s_pEntryInCompletion = nullptr;

uint64_t s_nOwnFrame = 0;
DirectoryWatchFrameSource s_pFrameSource = nullptr;

uint64_t OwnFrame()
{
  return s_nOwnFrame;
}

int64_t CurrentFrame()
{
  return static_cast<int64_t>(s_pFrameSource != nullptr ? s_pFrameSource() : OwnFrame());
}

void FreeEntry(SWatchEntry* pEntry)
{
  const int32_t nIndex = s_Removed.FindIndex(pEntry);
  if (nIndex != -1)
    s_Removed.RemoveAtSwap(nIndex);
  PlatformDirWatchClose(pEntry->_hDirectory);
  delete pEntry;
}

void OnReadComplete(uint32_t nError, uint32_t nBytes, void* pContext);

bool StartRead(SWatchEntry* pEntry)
{
  if (!s_bFileWatchingEnabled)
    return true;
  if (PlatformDirWatchRead(pEntry->_hDirectory, pEntry->_aBuffer, NOTIFY_BUFFER_SIZE, pEntry->_bWatchSubtree,
                           PLATFORM_DIR_NOTIFY_LAST_WRITE, &OnReadComplete, pEntry))
  {
    pEntry->_bReadPending = true;
    return true;
  }
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "FindFirstChangeNotification failed: %s",
               PlatformDirWatchErrorText(errno));
  return false;
}

CString MakeVirtualPath(const SWatchEntry& Entry, const SPlatformDirChange& Change)
{
  CString sPath = Entry._sDirectory + "/" + CString(Change.aName, static_cast<int32_t>(Change.nNameLength));
  sPath.ReplaceChar('\\', '/');
  if (sPath.Find("//") != -1)
  {
    QOR_ASSERT_FAIL("Double forward slashes in filepath!");
    while (sPath.Find("//") != -1)
      sPath.ReplaceAll("//", "/");
  }
  return sPath;
}

// Reports the first rewritten file of the batch.
void ReportBatch(SWatchEntry* pEntry, uint32_t nBytes)
{
  const unsigned char* pBuffer = pEntry->_aBuffer;
  constexpr uint32_t nHeader = offsetof(SPlatformDirChange, aName);
  uint32_t nOffset = 0;
  while (nOffset + nHeader <= nBytes)
  {
    const SPlatformDirChange* pChange = reinterpret_cast<const SPlatformDirChange*>(pBuffer + nOffset);
    if (pChange->nAction == PLATFORM_DIR_CHANGE_MODIFIED && nOffset + nHeader + pChange->nNameLength <= nBytes)
    {
      const CString sPath = MakeVirtualPath(*pEntry, *pChange);
      if (pEntry->_Callback)
        pEntry->_Callback(pEntry->_pUserData, sPath.c_str());
      return;
    }
    if (pChange->nNextEntryOffset == 0)
      return;
    nOffset += pChange->nNextEntryOffset;
  }
}

void OnReadComplete(uint32_t nError, uint32_t nBytes, void* pContext)
{
  SWatchEntry* pEntry = static_cast<SWatchEntry*>(pContext);
  pEntry->_bReadPending = false;
  if (nError == PLATFORM_DIR_WATCH_ABORTED)
  {
    // A removed entry is freed whatever the switch says; otherwise it would
    // outlive its watch when the switch was turned off in between.
    if (pEntry->_bMarkedForDeletion)
    {
      FreeEntry(pEntry);
      return;
    }
    if (!s_bFileWatchingEnabled)
      return;
  }
  else
  {
    const int64_t nFrame = CurrentFrame();
    if (nFrame != pEntry->_nLastFrame)
    {
      pEntry->_nLastFrame = nFrame;
      s_pEntryInCompletion = pEntry;
      ReportBatch(pEntry, nBytes);
      s_pEntryInCompletion = nullptr;
      if (pEntry->_bMarkedForDeletion) // the callback removed its own watch
      {
        FreeEntry(pEntry);
        return;
      }
    }
  }
  StartRead(pEntry);
}
} // namespace NDirectoryWatch

int32_t AddDirectoryWatches(const CQorArray<CString>& Directories, bool bWatchSubtree,
                            DirectoryWatchCallback Callback, void* pUserData)
{
  using namespace NDirectoryWatch;
  const int32_t nWatchId = s_nNextWatchId++;
  CQorArray<CString> SearchPath;
  VFSGetSearchPath(SearchPath);
  bool bWatched = false;
  for (const CString& sRoot : SearchPath)
  {
    if (sRoot.EndsWith(CString(".zip")))
      continue;
    for (const CString& sDirectory : Directories)
    {
      CString sRealPath = sRoot;
      if (!sRealPath.EndsWith(CString("/")) && !sRealPath.EndsWith(CString("\\")))
        sRealPath += "/";
      sRealPath += sDirectory;
      int nError = 0;
      SPlatformDirWatch* hDirectory = PlatformDirWatchOpen(sRoot.c_str(), sRealPath.c_str(), &nError);
      if (hDirectory == nullptr)
      {
        if (nError == PLATFORM_DIR_WATCH_OUTSIDE_ROOT)
          LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                       "Directory watch refused, %s lies outside %s", sRealPath.c_str(), sRoot.c_str());
        continue;
      }
      SWatchEntry* pEntry = new SWatchEntry;
      pEntry->_Callback = Callback;
      pEntry->_pUserData = pUserData;
      pEntry->_hDirectory = hDirectory;
      pEntry->_bWatchSubtree = bWatchSubtree;
      pEntry->_nWatchId = nWatchId;
      pEntry->_sDirectory = sDirectory;
      pEntry->_nLastFrame = 0;
      if (!StartRead(pEntry))
      {
        FreeEntry(pEntry);
        continue;
      }
      s_Entries.PushBack(pEntry);
      bWatched = true;
    }
  }
  return bWatched ? nWatchId : 0;
}

int32_t AddDirectoryWatch(const CString& sDirectory, bool bWatchSubtree, DirectoryWatchCallback Callback,
                          void* pUserData)
{
  CQorArray<CString> Directories;
  Directories.PushBack(sDirectory);
  return AddDirectoryWatches(Directories, bWatchSubtree, std::move(Callback), pUserData);
}

void RemoveDirectoryWatch(int32_t nWatchId)
{
  using namespace NDirectoryWatch;
  if (nWatchId == 0)
    return;
  for (int32_t i = 0; i < s_Entries.GetSize();)
  {
    SWatchEntry* pEntry = s_Entries[i];
    if (pEntry->_nWatchId != nWatchId)
    {
      ++i;
      continue;
    }
    s_Entries.RemoveAtSwap(i);
    pEntry->_bMarkedForDeletion = true;
    if (pEntry->_bReadPending)
    {
      // The aborted read's completion frees it.
      s_Removed.PushBack(pEntry);
      PlatformDirWatchCancel(pEntry->_hDirectory);
    }
    else if (pEntry != s_pEntryInCompletion)
      FreeEntry(pEntry); // no read, so no completion would ever free it
  }
}

void UpdateDirectoryWatches()
{
  using namespace NDirectoryWatch;
  ++s_nOwnFrame;
  if (s_bFileWatchingEnabled && (!s_Entries.IsEmpty() || !s_Removed.IsEmpty()))
  {
    if (s_bRearmNeeded)
    {
      // A copy: a failed start leaves the entry in place, unread, as before.
      const CQorArray<SWatchEntry*> Entries = s_Entries;
      for (SWatchEntry* pEntry : Entries)
        if (!pEntry->_bReadPending)
          StartRead(pEntry);
    }
    s_bReadsOutstanding = true;
    PlatformDirWatchDispatch();
  }
  if (!s_bFileWatchingEnabled && (s_bReadsOutstanding || !s_Removed.IsEmpty()))
  {
    for (SWatchEntry* pEntry : s_Entries)
      if (pEntry->_bReadPending)
        PlatformDirWatchCancel(pEntry->_hDirectory);
    PlatformDirWatchDispatch();
    s_bReadsOutstanding = false;
    for (SWatchEntry* pEntry : s_Entries)
      s_bReadsOutstanding = s_bReadsOutstanding || pEntry->_bReadPending;
  }
  s_bRearmNeeded = !s_bFileWatchingEnabled;
}

void SetFileWatchingEnabled(bool bEnabled)
{
  NDirectoryWatch::s_bFileWatchingEnabled = bEnabled;
}

bool IsFileWatchingEnabled()
{
  return NDirectoryWatch::s_bFileWatchingEnabled;
}

DirectoryWatchFrameSource SetDirectoryWatchFrameSource(DirectoryWatchFrameSource pSource)
{
  return std::exchange(NDirectoryWatch::s_pFrameSource, pSource);
}
