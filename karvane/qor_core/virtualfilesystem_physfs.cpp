#include "qor_core/virtualfilesystem_physfs.h"

#include "platform/platform_file.h"
#include "platform/platform_process.h"
#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/physfs/physfs.h"
#include "qor_core/qor_ptr.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/thread/qor_task.h"
#include "qor_core/thread/qor_thread_util.h"
#include "qor_core/virtualfilesystem.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char* VfsLastErrorText()
{
  const char* pszError = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
  return pszError ? pszError : "unknown";
}

// --- The process-wide tables ---------------------------------------------------

CQorArray<CString>& VfsSearchPathList()
{
  static CQorArray<CString> s_List;
  return s_List;
}

struct SVfsRootRestriction
{
  CString _sRoot;
  CString _sDirectory;
};

CQorArray<SVfsRootRestriction>& VfsRootRestrictions()
{
  static CQorArray<SVfsRootRestriction> s_Restrictions;
  return s_Restrictions;
}

// The listing a pre-specified task fills. Kept apart from the table's record so
// that the task's work, which holds it, does not hold the task itself.
struct SVfsPreSpecifiedListing : public CQorRefCounted
{
  CQorArray<CString> _Files;
};

struct SVfsPreSpecifiedRecord : public CQorRefCounted
{
  TQorPtr<CTask> _pTask;
  TQorPtr<SVfsPreSpecifiedListing> _pListing;
};

struct SVfsPreSpecifiedTable
{
  CMutex _Mutex;
  // Keyed by "%s|%s|%s|%d"; the string hash is 32-bit FNV-1 over signed bytes.
  CQorRobinHoodTable<CString, TQorPtr<SVfsPreSpecifiedRecord>> _Records;
  bool _bLogMisses = false;
};

SVfsPreSpecifiedTable& VfsPreSpecifiedTable()
{
  static SVfsPreSpecifiedTable s_Table;
  return s_Table;
}

CString VfsPreSpecifiedKey(const char* pszDirectory, const char* pszExtensionFilter, const char* pszNameFilter,
                           int32_t nMaxDepth)
{
  CString sKey(pszDirectory ? pszDirectory : "NULL");
  sKey += '|';
  sKey += pszExtensionFilter ? pszExtensionFilter : "NULL";
  sKey += '|';
  sKey += pszNameFilter ? pszNameFilter : "NULL";
  sKey += '|';
  sKey += CString::FromInt(nMaxDepth);
  return sKey;
}

// --- Enumeration ---------------------------------------------------------------

struct SVfsEnumeratedNames
{
  CQorArray<CString> _Files;
  CQorArray<CString> _Directories;
  CQorArray<CString> _Unknown;
};

PHYSFS_EnumerateCallbackResult VfsSortEnumeratedName(void* pData, const char* /*pszOrigDir*/, const char* pszName,
                                                     PHYSFS_FileType eType)
{
  SVfsEnumeratedNames& Names = *static_cast<SVfsEnumeratedNames*>(pData);
  switch (eType)
  {
  case PHYSFS_FILETYPE_DIRECTORY:
    Names._Directories.PushBack(CString(pszName));
    break;
  case PHYSFS_FILETYPE_REGULAR:
  case PHYSFS_FILETYPE_SYMLINK:
  case PHYSFS_FILETYPE_OTHER:
    Names._Files.PushBack(CString(pszName));
    break;
  case PHYSFS_FILETYPE_UNDETERMINED:
    Names._Unknown.PushBack(CString(pszName));
    break;
  default:
    break;
  }
  return PHYSFS_ENUM_OK;
}

void VfsSortUnique(CQorArray<CString>& Names)
{
  std::stable_sort(Names.begin(), Names.end());
  CString* pEnd = std::unique(Names.begin(), Names.end());
  Names.Resize(static_cast<int32_t>(pEnd - Names.begin()));
}

bool VfsPassesFilters(const CString& sName, const char* pszExtensionFilter, const char* pszNameFilter)
{
  if (pszExtensionFilter && !sName.EndsWith(CString(pszExtensionFilter)))
    return false;
  if (pszNameFilter && sName.Find(CString(pszNameFilter)) == -1)
    return false;
  return true;
}

// The index of the last search-path entry the directory's files may come from;
// INT_MAX when nothing restricts it.
int32_t VfsRootRestrictionLimit(const char* pszDirectory)
{
  const CQorArray<CString>& SearchPath = VfsSearchPathList();
  int32_t nLimit = INT_MAX;
  for (const SVfsRootRestriction& Restriction : VfsRootRestrictions())
  {
    if (Restriction._sDirectory.GetStdString() != pszDirectory)
      continue;
    int32_t nArchive = INT_MAX;
    for (int32_t i = 0; i < SearchPath.GetSize(); ++i)
    {
      if (SearchPath[i] == Restriction._sRoot)
      {
        nArchive = i;
        break;
      }
    }
    QOR_ASSERT(nArchive != INT_MAX);
    nLimit = std::min(nLimit, nArchive);
  }
  return nLimit;
}

bool VfsComesFromAllowedRoot(const CString& sFullPath, int32_t nLimit)
{
  const char* pszPhysicalLocation = PHYSFS_getRealDir(sFullPath.c_str());
  QOR_ASSERT(pszPhysicalLocation);
  if (!pszPhysicalLocation)
    return false;
  const CString sPhysicalLocation(pszPhysicalLocation);
  const CQorArray<CString>& SearchPath = VfsSearchPathList();
  for (int32_t i = 0; i <= nLimit && i < SearchPath.GetSize(); ++i)
  {
    if (sPhysicalLocation.Find(SearchPath[i]) != -1)
      return true;
  }
  return false;
}

void VfsEnumerateFiles(const char* pszDirectory, CQorArray<CString>& Out, const char* pszExtensionFilter,
                       const char* pszNameFilter, const CString& sPrefix, int32_t nDepth, int32_t nMaxDepth)
{
  if (nMaxDepth > 0 && nDepth > nMaxDepth)
  {
    QOR_ASSERT(!"Reached max depth when enumerating files recursive!");
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                 "Reached max depth when enumerating files recursive: %s", pszDirectory);
    return;
  }

  const int32_t nLimit = VfsRootRestrictionLimit(pszDirectory);

  SVfsEnumeratedNames Names;
  if (!PHYSFS_enumerate(pszDirectory, VfsSortEnumeratedName, &Names))
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Error enumerating directory %s: %s",
                 pszDirectory, VfsLastErrorText());
    return;
  }

  for (const CString& sName : Names._Unknown)
  {
    const CString sFullPath = VFSJoinPath(pszDirectory, sName.c_str());
    PHYSFS_Stat Stat;
    if (!PHYSFS_stat(sFullPath.c_str(), &Stat))
    {
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Unable to determine the type of file %s : %s",
                   sFullPath.c_str(), VfsLastErrorText());
      continue;
    }
    if (Stat.filetype == PHYSFS_FILETYPE_REGULAR)
      Names._Files.PushBack(sName);
    else if (Stat.filetype == PHYSFS_FILETYPE_DIRECTORY)
      Names._Directories.PushBack(sName);
  }

  VfsSortUnique(Names._Files);
  for (const CString& sName : Names._Files)
  {
    if (!VfsPassesFilters(sName, pszExtensionFilter, pszNameFilter))
      continue;
    // Restricted or not, recursive listings carry the subdirectory in front.
    if (nLimit != INT_MAX && !VfsComesFromAllowedRoot(VFSJoinPath(pszDirectory, sName.c_str()), nLimit))
      continue;
    Out.PushBack(sPrefix + sName);
  }

  if (nMaxDepth == 0)
    return;
  VfsSortUnique(Names._Directories);
  for (const CString& sSubdirectory : Names._Directories)
  {
    const CString sPath = VFSJoinPath(pszDirectory, sSubdirectory.c_str());
    CString sSubPrefix = sPrefix + sSubdirectory;
    sSubPrefix += '/';
    VfsEnumerateFiles(sPath.c_str(), Out, pszExtensionFilter, pszNameFilter, sSubPrefix, nDepth + 1, nMaxDepth);
  }
}

// --- Renaming ------------------------------------------------------------------

// A new name may only name places inside the real directory's tree, by the same
// rules the layer applies to virtual paths.
bool VfsIsSafeNewName(const CQorArray<CString>& Components)
{
  for (const CString& sComponent : Components)
  {
    if (sComponent.IsEmpty() || sComponent == CString(".") || sComponent == CString("..") ||
        sComponent.FindChar(':') != -1)
      return false;
  }
  return !Components.IsEmpty();
}

CString VfsJoinComponents(const CQorArray<CString>& Components)
{
  CString sResult;
  for (int32_t i = 0; i < Components.GetSize(); ++i)
  {
    if (i > 0)
      sResult += '/';
    sResult += Components[i];
  }
  return sResult;
}

// --- The editor ----------------------------------------------------------------

// Splits a command line into its arguments: blanks separate them, double
// quotes group blanks into one argument and are dropped. The logger never puts
// a quote inside the path it quotes, so nothing needs escaping.
std::vector<std::string> VfsSplitCommandLine(const CString& sCommand)
{
  std::vector<std::string> Args;
  std::string sCurrent;
  bool bInQuotes = false;
  bool bHasArgument = false;
  for (const char c : sCommand.GetStdString())
  {
    if (c == '"')
    {
      bInQuotes = !bInQuotes;
      bHasArgument = true;
    }
    else if (!bInQuotes && (c == ' ' || c == '\t'))
    {
      if (bHasArgument)
        Args.push_back(std::move(sCurrent));
      sCurrent.clear();
      bHasArgument = false;
    }
    else
    {
      sCurrent += c;
      bHasArgument = true;
    }
  }
  if (bHasArgument)
    Args.push_back(std::move(sCurrent));
  return Args;
}

} // namespace

// --- VFSOpenResult ---------------------------------------------------------------

VFSOpenResult VFSOpenResult::Success(VFSFileHandle* pHandle)
{
  VFSOpenResult Result;
  Result._pHandle = pHandle;
  Result._bSuccess = true;
  return Result;
}

VFSOpenResult VFSOpenResult::Failure(CString sError)
{
  VFSOpenResult Result;
  Result._sError = std::move(sError);
  return Result;
}

VFSOpenResult::VFSOpenResult(VFSOpenResult&& Other) noexcept
    : _pHandle(std::exchange(Other._pHandle, nullptr)), _sError(std::move(Other._sError)), _bSuccess(Other._bSuccess)
{
}

VFSOpenResult& VFSOpenResult::operator=(VFSOpenResult&& Other) noexcept
{
  if (this != &Other)
  {
    VFSClose(_pHandle);
    _pHandle = std::exchange(Other._pHandle, nullptr);
    _sError = std::move(Other._sError);
    _bSuccess = Other._bSuccess;
  }
  return *this;
}

VFSOpenResult::~VFSOpenResult()
{
  VFSClose(_pHandle);
}

VFSFileHandle* VFSOpenResult::TakeHandle()
{
  return std::exchange(_pHandle, nullptr);
}

// --- Queries -----------------------------------------------------------------------

bool VFSIsInit()
{
  return PHYSFS_isInit() != 0;
}

bool VFSExists(const char* pszPath)
{
  if (!pszPath || !*pszPath)
    return false;
  return PHYSFS_exists(pszPath) != 0;
}

bool VFSExists(const CString& sPath)
{
  return VFSExists(sPath.c_str());
}

CString VFSGetBaseDir()
{
  const char* pszBaseDir = PHYSFS_getBaseDir();
  return CString(pszBaseDir ? pszBaseDir : "");
}

const char* VFSGetWriteDir()
{
  return PHYSFS_getWriteDir();
}

CString VFSGetRealDir(const char* pszPath)
{
  const char* pszRealDir = PHYSFS_getRealDir(pszPath);
  return CString(pszRealDir ? pszRealDir : "");
}

CString VFSGetRealDir(const CString& sPath)
{
  return VFSGetRealDir(sPath.c_str());
}

CString VFSGetRealDir(const CArchiveFile& File)
{
  return VFSGetRealDir(File.GetFileName().c_str());
}

void VFSGetSearchPath(CQorArray<CString>& Out)
{
  for (const CString& sEntry : VfsSearchPathList())
    Out.PushBack(sEntry);
}

int64_t VFSGetLastModTime(const char* pszFile)
{
  QOR_ASSERT_MSG(VFSExists(pszFile), "VFSExists( pszFile )");
  PHYSFS_Stat Stat;
  if (!PHYSFS_stat(pszFile, &Stat))
    return -1;
  return Stat.modtime;
}

// --- Directories, deleting, renaming -------------------------------------------------

void VFSCreateDirectories(const char* pszPath)
{
  if (!pszPath)
    return;
  const CString sPath(pszPath);
  int32_t nPos = 0;
  for (;;)
  {
    int32_t nSeparator = sPath.FindChar('/', nPos);
    if (nSeparator == -1)
      nSeparator = sPath.FindChar('\\', nPos);
    if (nSeparator == -1)
      return;
    // A leading or doubled separator names no directory.
    if (nSeparator > 0)
      PHYSFS_mkdir(sPath.Substring(0, nSeparator).c_str());
    nPos = nSeparator + 1;
  }
}

void VFSCreateDirectories(const CString& sPath)
{
  VFSCreateDirectories(sPath.c_str());
}

int VFSDelete(const char* pszPath)
{
  const int nResult = PHYSFS_delete(pszPath);
  if (!nResult)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Failed to delete file '%s': %s",
                 pszPath ? pszPath : "", VfsLastErrorText());
  return nResult;
}

int VFSDelete(const CString& sPath)
{
  return VFSDelete(sPath.c_str());
}

void VFSRename(const char* pszOldPath, const char* pszNewName)
{
  const char* pszRealDir = pszOldPath ? PHYSFS_getRealDir(pszOldPath) : nullptr;
  QOR_ASSERT_MSG(pszRealDir, "false");
  if (!pszRealDir || !pszNewName)
    return;

  CString sOldPath(pszRealDir);
  sOldPath += '/';
  sOldPath += pszOldPath;
  sOldPath.ReplaceChar('\\', '/');
  CQorArray<CString> OldComponents = sOldPath.Split('/');

  const CString sNewName(pszNewName);
  if (sNewName.FindChar('\\') != -1)
  {
    QOR_ASSERT_FAIL((CString("Back slash in '") + sNewName + CString("' is not allowed, use forward slash")).c_str());
    return;
  }
  const CQorArray<CString> NewComponents = sNewName.Split('/');
  if (!VfsIsSafeNewName(NewComponents))
  {
    QOR_ASSERT_FAIL((CString("New name '") + sNewName + CString("' leaves its directory")).c_str());
    return;
  }

  if (OldComponents.GetSize() < NewComponents.GetSize())
  {
    QOR_ASSERT(!"Old path is shorter than new, fix this(currently not supported");
    return;
  }

  CQorArray<CString> NewPathComponents = OldComponents;
  const int32_t nFirstReplaced = OldComponents.GetSize() - NewComponents.GetSize();
  for (int32_t i = 0; i < NewComponents.GetSize(); ++i)
    NewPathComponents[nFirstReplaced + i] = NewComponents[i];

  PlatformMoveFileNoReplace(VfsJoinComponents(OldComponents).c_str(), VfsJoinComponents(NewPathComponents).c_str());
}

void VFSRename(const CString& sOldPath, const CString& sNewName)
{
  VFSRename(sOldPath.c_str(), sNewName.c_str());
}

// --- Handles ---------------------------------------------------------------------------

VFSOpenResult VFSOpen(const char* pszPath, int32_t nMode, uint32_t nBufferSize)
{
  PHYSFS_File* pFile = nullptr;
  switch (nMode)
  {
  case VFS_OPEN_READ:
    pFile = PHYSFS_openRead(pszPath);
    break;
  case VFS_OPEN_WRITE:
    VFSCreateDirectories(pszPath);
    pFile = PHYSFS_openWrite(pszPath);
    break;
  case VFS_OPEN_WRITE_APPEND:
    VFSCreateDirectories(pszPath);
    pFile = PHYSFS_openAppend(pszPath);
    break;
  default:
    QOR_ASSERT_FAIL("Not implemented");
    return VFSOpenResult::Failure(CString("Not implemented"));
  }

  if (!pFile)
    return VFSOpenResult::Failure(CString(VfsLastErrorText()));

  if (nBufferSize != 0 && !PHYSFS_setBuffer(pFile, nBufferSize))
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                 "Error setting buffer for file: %s. File may not read/write correctly.", pszPath);
    QOR_ASSERT_FAIL("Error setting buffer for file.");
  }

  return VFSOpenResult::Success(new VFSFileHandle{pFile, nMode != VFS_OPEN_READ});
}

VFSOpenResult VFSOpen(const CString& sPath, int32_t nMode, uint32_t nBufferSize)
{
  return VFSOpen(sPath.c_str(), nMode, nBufferSize);
}

void VFSClose(VFSFileHandle* hFile)
{
  if (!hFile)
    return;
  if (!PHYSFS_close(hFile->_pFile))
  {
    // The layer keeps a handle whose buffered bytes it could not write; the
    // engine's handle goes all the same, as the caller cannot retry.
    QOR_ASSERT_FAIL(VfsLastErrorText());
  }
  delete hFile;
}

uint64_t VFSRead(VFSFileHandle* hFile, void* pBuffer, uint64_t nCount)
{
  QOR_ASSERT_MSG(hFile, "Invalid file");
  if (!hFile)
    return 0;
  const PHYSFS_sint64 nRead = PHYSFS_readBytes(hFile->_pFile, pBuffer, nCount);
  return nRead < 0 ? 0 : static_cast<uint64_t>(nRead);
}

uint64_t VFSWrite(VFSFileHandle* hFile, const void* pBuffer, uint64_t nCount)
{
  QOR_ASSERT_MSG(hFile, "Invalid file");
  if (!hFile)
    return 0;
  QOR_ASSERT(hFile->_bIsWriteMode);
  const PHYSFS_sint64 nWritten = PHYSFS_writeBytes(hFile->_pFile, pBuffer, nCount);
  return nWritten >= 0 && static_cast<uint64_t>(nWritten) == nCount ? nCount : 0;
}

bool VFSSeek(VFSFileHandle* hFile, uint64_t nOffset, int32_t nOrigin)
{
  QOR_ASSERT_MSG(hFile, "Invalid file");
  if (!hFile)
    return false;
  PHYSFS_sint64 nBase = -1;
  switch (nOrigin)
  {
  case VFS_SEEK_SET:
    nBase = 0;
    break;
  case VFS_SEEK_CUR:
    nBase = PHYSFS_tell(hFile->_pFile);
    break;
  case VFS_SEEK_END:
    nBase = PHYSFS_fileLength(hFile->_pFile);
    break;
  default:
    QOR_ASSERT_FAIL("Invalid seek origin");
    return false;
  }
  if (nBase < 0)
    return false;
  return PHYSFS_seek(hFile->_pFile, static_cast<uint64_t>(nBase) + nOffset) != 0;
}

int64_t VFSTell(VFSFileHandle* hFile)
{
  if (!hFile)
    return -1;
  const PHYSFS_sint64 nPosition = PHYSFS_tell(hFile->_pFile);
  return nPosition < 0 ? -1 : nPosition;
}

int64_t VFSGetLength(VFSFileHandle* hFile)
{
  QOR_ASSERT_MSG(hFile, "Invalid file");
  if (!hFile)
    return 0;
  const PHYSFS_sint64 nLength = PHYSFS_fileLength(hFile->_pFile);
  QOR_ASSERT_MSG(nLength >= 0, "false");
  return nLength < 0 ? 0 : nLength;
}

bool VFSEof(VFSFileHandle* hFile)
{
  QOR_ASSERT_MSG(hFile, "Invalid file");
  if (!hFile)
    return true;
  return PHYSFS_eof(hFile->_pFile) != 0;
}

bool VFSFlush(VFSFileHandle* hFile)
{
  if (!hFile)
    return false;
  return PHYSFS_flush(hFile->_pFile) != 0;
}

CString VFSJoinPath(const char* pszFirst, const char* pszSecond)
{
  const size_t nFirst = strlen(pszFirst);
  const size_t nSecond = strlen(pszSecond);
  std::string sJoined;
  sJoined.reserve(nFirst + 1 + nSecond);
  sJoined.append(pszFirst, nFirst);
  sJoined += '/';
  sJoined.append(pszSecond, nSecond);
  return CString(std::move(sJoined));
}

// --- Enumeration ---------------------------------------------------------------------

void VFSGetFiles(const char* pszDirectory, CQorArray<CString>& Out, const char* pszExtensionFilter,
                 const char* pszNameFilter, int32_t nMaxDepth)
{
  Out.Clear();
  Out.Reserve(1024);
  VfsEnumerateFiles(pszDirectory, Out, pszExtensionFilter, pszNameFilter, CString(), 0, nMaxDepth);
}

void VFSGetFilesPreSpecified(const char* pszDirectory, CQorArray<CString>& Out, const char* pszExtensionFilter,
                             const char* pszNameFilter, int32_t nMaxDepth)
{
  SVfsPreSpecifiedTable& Table = VfsPreSpecifiedTable();
  const CString sKey = VfsPreSpecifiedKey(pszDirectory, pszExtensionFilter, pszNameFilter, nMaxDepth);

  CScopedLock<CMutex> Lock(&Table._Mutex);
  if (const TQorPtr<SVfsPreSpecifiedRecord>* ppRecord = Table._Records.FindValue(sKey))
  {
    const TQorPtr<SVfsPreSpecifiedRecord> pRecord = *ppRecord;
    Lock.Unlock();
    pRecord->_pTask->Wait();
    Out = pRecord->_pListing->_Files;
    return;
  }

  if (Table._bLogMisses)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_DEBUG),
                 "Failed to find pre specified enumerate for '%s'(%s, %s, %d)", pszDirectory,
                 pszExtensionFilter ? pszExtensionFilter : "NULL", pszNameFilter ? pszNameFilter : "NULL", nMaxDepth);
  // Under the lock: concurrent misses enumerate one after the other.
  VFSGetFiles(pszDirectory, Out, pszExtensionFilter, pszNameFilter, nMaxDepth);
}

// --- The editor ------------------------------------------------------------------------

bool VFSOpenInEditor(const CString& sPath, int32_t nLine)
{
  if (!VFSExists(sPath))
    return false;

  CString sFullPath;
  try
  {
    CArchiveFile File(sPath, 1, VFS_OPEN_READ);
    sFullPath = VFSGetRealDir(File);
  }
  catch (const CFileException&)
  {
    return false;
  }
  sFullPath += '/';
  sFullPath += sPath;

  CString sCommand;
  GetLogger()->BuildEditorCommand(sCommand, sFullPath, nLine);
  const std::vector<std::string> Args = VfsSplitCommandLine(sCommand);
  if (Args.empty())
    return false;
  const std::string sProgram = PlatformFindProgram(Args[0]);
  if (sProgram.empty() || PlatformStartProcess(sProgram.c_str(), Args) == -1)
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Could not start the editor: %s",
                 Args[0].c_str());
    return false;
  }
  return true;
}

// --- The process-wide tables -------------------------------------------------------------

void VFSStoreSearchPath()
{
  CQorArray<CString>& List = VfsSearchPathList();
  List.Clear();
  char** ppSearchPath = PHYSFS_getSearchPath();
  if (!ppSearchPath)
    return;
  for (char** pp = ppSearchPath; *pp; ++pp)
    List.PushBack(CString(*pp));
  PHYSFS_freeList(ppSearchPath);
}

void VFSClearSearchPath()
{
  VfsSearchPathList().Clear();
}

void VFSAddRootRestriction(const char* pszRoot, const char* pszDirectory)
{
  VfsRootRestrictions().PushBack(SVfsRootRestriction{CString(pszRoot), CString(pszDirectory)});
}

void VFSClearRootRestrictions()
{
  VfsRootRestrictions().Clear();
}

void VFSPreSpecifyFiles(const char* pszDirectory, const char* pszExtensionFilter, const char* pszNameFilter,
                        int32_t nMaxDepth)
{
  SVfsPreSpecifiedTable& Table = VfsPreSpecifiedTable();
  CScopedLock<CMutex> Lock(&Table._Mutex);
  const auto [It, bInserted] = Table._Records.FindOrInsert(
      VfsPreSpecifiedKey(pszDirectory, pszExtensionFilter, pszNameFilter, nMaxDepth), TQorPtr<SVfsPreSpecifiedRecord>());
  if (!bInserted)
    return;

  TQorPtr<SVfsPreSpecifiedRecord> pRecord(new SVfsPreSpecifiedRecord);
  pRecord->_pListing = TQorPtr<SVfsPreSpecifiedListing>(new SVfsPreSpecifiedListing);
  It->GetValue() = pRecord;

  const TQorPtr<SVfsPreSpecifiedListing> pListing = pRecord->_pListing;
  const std::string sDirectory(pszDirectory);
  const std::string sExtension(pszExtensionFilter ? pszExtensionFilter : "");
  const std::string sName(pszNameFilter ? pszNameFilter : "");
  const bool bHasExtension = pszExtensionFilter != nullptr;
  const bool bHasName = pszNameFilter != nullptr;
  LongTasks.Post(pRecord->_pTask, [pListing, sDirectory, sExtension, sName, bHasExtension, bHasName, nMaxDepth]() {
    VFSGetFiles(sDirectory.c_str(), pListing->_Files, bHasExtension ? sExtension.c_str() : nullptr,
                bHasName ? sName.c_str() : nullptr, nMaxDepth);
  });
}

void VFSClearPreSpecifiedFiles()
{
  SVfsPreSpecifiedTable& Table = VfsPreSpecifiedTable();
  CQorArray<TQorPtr<SVfsPreSpecifiedRecord>> Records;
  {
    CScopedLock<CMutex> Lock(&Table._Mutex);
    for (auto& Slot : Table._Records)
      Records.PushBack(Slot.GetValue());
    Table._Records.Clear();
  }
  // A listing still running reads the file system; let it finish first.
  for (TQorPtr<SVfsPreSpecifiedRecord>& pRecord : Records)
  {
    try
    {
      pRecord->_pTask->Wait();
    }
    catch (...)
    {
    }
  }
}

void VFSSetLogPreSpecifiedMisses(bool bLog)
{
  SVfsPreSpecifiedTable& Table = VfsPreSpecifiedTable();
  CScopedLock<CMutex> Lock(&Table._Mutex);
  Table._bLogMisses = bLog;
}
