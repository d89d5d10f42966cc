#include "karvanelib/filelogger.h"

#include "qor_core/assert.h"
#include "qor_core/file.h"
#include "qor_core/virtualfilesystem.h"
#include "qor_core/virtualfilesystem_physfs.h"

#include <cstdio>
#include <utility>

namespace
{
// Marks the logger busy for one piece of file work, under its lock.
class CFileLoggerWork
{
public:
  CFileLoggerWork(CRecursiveMutex& Mutex, bool& bBusy) : _Lock(&Mutex), _bBusy(bBusy), _bEntered(!bBusy)
  {
    _bBusy = true;
  }
  ~CFileLoggerWork()
  {
    if (_bEntered)
      _bBusy = false;
  }
  CFileLoggerWork(const CFileLoggerWork&) = delete;
  CFileLoggerWork& operator=(const CFileLoggerWork&) = delete;

  // False inside work this thread has already begun.
  bool IsEntered() const { return _bEntered; }

private:
  CScopedLock<CRecursiveMutex> _Lock;
  bool& _bBusy;
  bool _bEntered;
};

CString RandomLogGenerationName(const CString& sFolder, int32_t nGeneration)
{
  CString sName = sFolder;
  sName += "random";
  if (nGeneration > 0)
  {
    sName += '_';
    sName += CString::FromInt(nGeneration);
  }
  sName += ".log";
  return sName;
}
} // namespace

// --- CFileLogger --------------------------------------------------------------------

CFileLogger::CFileLogger(const CString& sPath, uint32_t nFlags)
    : _pFile(new CVirtualFile(sPath, OPEN_WRITE, VFS_FILE_BUFFER_SIZE, true)), _nFlags(nFlags), _sPath(sPath)
{
}

CFileLogger::~CFileLogger()
{
  CFileLoggerWork Work(_Mutex, _bBusy);
  _pFile.Reset();
}

void CFileLogger::Log(int32_t /*nCategory*/, const CString& sFile, int32_t nLine, const CString& sText)
{
  CString sLine("[");
  sLine += GetFileNameFromPath(sFile.c_str());
  sLine += ':';
  sLine += CString::FromInt(nLine);
  sLine += "]: ";
  sLine += sText;
  if (sText.IsEmpty() || sText[sText.GetLength() - 1] != '\n')
    sLine += '\n';

  CFileLoggerWork Work(_Mutex, _bBusy);
  if (!Work.IsEntered() || !IsOpen())
    return;
  _pFile->WriteString(sLine);
  ++_nCurrentEntries;
  AutoFlushLocked();
}

int32_t CFileLogger::GetLoggerKind() const
{
  return 1;
}

bool CFileLogger::IsOpen() const
{
  return _pFile.GetRaw() != nullptr && _pFile.GetRaw()->IsValid();
}

void CFileLogger::Flush()
{
  CFileLoggerWork Work(_Mutex, _bBusy);
  FlushLocked();
}

void CFileLogger::AutoFlush()
{
  CFileLoggerWork Work(_Mutex, _bBusy);
  AutoFlushLocked();
}

void CFileLogger::FlushLocked()
{
  QOR_ASSERT(_pFile->IsValid());
  if (IsOpen())
    _pFile->Flush();
}

void CFileLogger::AutoFlushLocked()
{
  if (_nFlags & FILE_LOGGER_NO_AUTO_FLUSH)
    return;
  FlushLocked();
}

void CFileLogger::BackupAndClear(int32_t nBackupCount)
{
  CFileLoggerWork Work(_Mutex, _bBusy);
  if (!IsOpen())
  {
    QOR_ASSERT_FAIL("No valid log file to backup and clear!");
    return;
  }
  QOR_ASSERT_MSG(nBackupCount > 0, "BackupCount > 0 && \"Invalid log file backup count\"");

  const int32_t nSlash = _sPath.FindLastChar('/');
  const CString sFolder = nSlash == -1 ? CString() : _sPath.Substring(0, nSlash + 1);

  const int64_t nPosition = _pFile->Tell();
  _nBytesBackedUp += nPosition > 0 ? static_cast<uint64_t>(nPosition) : 0;
  _nEntriesBackedUp += _nCurrentEntries;
  _nCurrentEntries = 0;
  AutoFlushLocked();
  _pFile->Close();

  for (int32_t i = nBackupCount; i >= 0; --i)
  {
    const CString sName = RandomLogGenerationName(sFolder, i);
    if (!VFSExists(sName))
      continue;
    if (i == nBackupCount)
      VFSDelete(sName);
    else
      VFSRename(sName, RandomLogGenerationName(sFolder, i + 1));
  }

  _pFile->Reopen(OPEN_WRITE);
  if (!IsOpen())
    return;

  char aLine[128];
  snprintf(aLine, sizeof(aLine), "[Saved backup of %d entries. %u KB.]\n", static_cast<int32_t>(_nEntriesBackedUp),
           static_cast<uint32_t>(_nBytesBackedUp) / 1024);
  _pFile->WriteString(CString(aLine));
  AutoFlushLocked();
}

// --- CMultiFileLogger ---------------------------------------------------------------

CMultiFileLogger::CMultiFileLogger() = default;

CMultiFileLogger::~CMultiFileLogger()
{
  for (CFileLogger* pLogger : _Files)
    delete pLogger;
}

void CMultiFileLogger::Log(int32_t nCategory, const CString& sFile, int32_t nLine, const CString& sText)
{
  if (CFileLogger* pLogger = GetFileLogger(nCategory))
    pLogger->Log(nCategory, sFile, nLine, sText);
}

int32_t CMultiFileLogger::GetLoggerKind() const
{
  return 2;
}

CFileLogger* CMultiFileLogger::AddFile(const CString& sPath, std::initializer_list<int32_t> Categories,
                                       uint32_t nFlags)
{
  CFileLogger* pLogger = new CFileLogger(sPath, nFlags);
  _Files.PushBack(pLogger);
  for (const int32_t nCategory : Categories)
    Route(nCategory, pLogger);
  return pLogger;
}

void CMultiFileLogger::Route(int32_t nCategory, CFileLogger* pLogger)
{
  QOR_ASSERT(pLogger == nullptr || _Files.Contains(pLogger));
  for (SRoute& Existing : _Routes)
  {
    if (Existing._nCategory == nCategory)
    {
      Existing._pLogger = pLogger;
      return;
    }
  }
  _Routes.PushBack(SRoute{nCategory, pLogger});
}

CFileLogger* CMultiFileLogger::GetFileLogger(int32_t nCategory) const
{
  for (const SRoute& Existing : _Routes)
  {
    if (Existing._nCategory == nCategory)
      return Existing._pLogger;
  }
  return _pDefault;
}

CFileLogger* CMultiFileLogger::FindFile(const CString& sPath) const
{
  for (CFileLogger* pLogger : _Files)
  {
    if (pLogger->GetPath() == sPath)
      return pLogger;
  }
  return nullptr;
}

void CMultiFileLogger::FlushAll()
{
  for (CFileLogger* pLogger : _Files)
  {
    if (pLogger->IsOpen())
      pLogger->Flush();
  }
}

CMultiFileLogger* CreateStandardFileLogger(const CString& sFolder)
{
  CMultiFileLogger* pLogger = new CMultiFileLogger;
  pLogger->AddFile(sFolder + CString("error.log"), {LOG_KARVANE_ERROR});
  pLogger->AddFile(sFolder + CString("random.log"), {5, 6});
  pLogger->SetDefault(pLogger->AddFile(sFolder + CString("game.log"), {}));
  return pLogger;
}
