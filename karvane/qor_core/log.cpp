#include "qor_core/log.h"

#include "qor_core/assert.h"
#include "qor_core/text.h"
#include "qor_core/thread/qor_thread_util.h"

#include <cstdio>
#include <string>
#include <utility>

// --- Logger ----------------------------------------------------------------

CLogger::CLogger()
    : _pEditorCommand(new CString("notepad"))
    , _pEditorLineArgument(nullptr)
    , _nLineCount(0)
    , _nErrorCount(0)
    , _bEditorTemplate(false)
{
}

CLogger::~CLogger()
{
  delete _pEditorCommand;
  delete _pEditorLineArgument;
}

int32_t CLogger::GetOptions() const { return 0; }

CLogStream CLogger::CreateStream(const char* pszFile, int32_t nLine, int32_t nCategory)
{
  return CLogStream(this, pszFile, nLine, nCategory);
}

void CLogger::SetEditorCommand(const CString& sCommand) { *_pEditorCommand = sCommand; }

void CLogger::SetEditorLineArgument(const char* pszArgument)
{
  delete _pEditorLineArgument;
  _pEditorLineArgument = pszArgument ? new CString(pszArgument) : nullptr;
}

int32_t CLogger::GetLineCount() const { return _nLineCount.load(); }

int32_t CLogger::GetErrorCount() const { return _nErrorCount.load(); }

void CLogger::BuildEditorCommand(CString& sCommand, const CString& sFilePath, int32_t nLine) const
{
  // The result starts a process directly; a quote in the path would end the
  // quoted argument early and let the rest of the path become arguments.
  const bool bPathHasQuote = sFilePath.FindChar('"') != -1;
  if (_bEditorTemplate)
    QOR_ASSERT_IMPORTANT_MSG(!bPathHasQuote, "sFilePath.Find( '\"' ) == -1");
  if (bPathHasQuote)
  {
    sCommand.Clear();
    return;
  }

  if (_bEditorTemplate)
  {
    CString sQuotedPath("\"");
    sQuotedPath += sFilePath;
    sQuotedPath += '"';

    sCommand = *_pEditorCommand;
    sCommand.Reserve(sQuotedPath.GetLength() + _pEditorCommand->GetLength() + 10);
    sCommand.ReplaceFirst(CString("@FILE@"), sQuotedPath);
    sCommand.ReplaceFirst(CString("@LINENO@"), CString::FromInt(nLine < 1 ? 1 : nLine));
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_DEBUG), "Command: %s", sCommand.c_str());
    return;
  }

  // Built aside: the caller may pass one string as both command and path.
  CString sResult("\"");
  sResult += *_pEditorCommand;
  sResult += "\" \"";
  sResult += sFilePath;
  sResult += '"';

  if (_pEditorLineArgument && nLine >= 0)
  {
    const int32_t nDollar = _pEditorLineArgument->FindChar('$');
    if (nDollar != -1)
    {
      sResult += _pEditorLineArgument->Substring(0, nDollar);
      sResult += CString::FromInt(nLine);
      sResult += _pEditorLineArgument->Substring(nDollar + 1);
    }
  }
  sCommand = std::move(sResult);
}

void CNullLogger::Log(int32_t, const CString&, int32_t, const CString&) {}

int32_t CNullLogger::GetLoggerKind() const { return 3; }

// --- Current logger ----------------------------------------------------------

namespace
{
std::atomic<CLogger*> s_pCurrentLogger{nullptr};

// Deletes the current logger at exit. A line logged after this (from a later
// static destructor) installs a fresh null logger that the process keeps.
struct SCurrentLoggerOwner
{
  ~SCurrentLoggerOwner() { delete s_pCurrentLogger.exchange(nullptr); }
} s_CurrentLoggerOwner;
} // namespace

CLogger* GetLogger()
{
  CLogger* pLogger = s_pCurrentLogger.load(std::memory_order_acquire);
  if (pLogger)
    return pLogger;
  // Two threads may get here at once; exactly one null logger wins.
  CLogger* pNew = new CNullLogger;
  if (s_pCurrentLogger.compare_exchange_strong(pLogger, pNew, std::memory_order_acq_rel))
    return pNew;
  delete pNew;
  return pLogger;
}

void SetLogger(CLogger* pLogger) { delete s_pCurrentLogger.exchange(pLogger, std::memory_order_acq_rel); }

// --- Stream form -------------------------------------------------------------

CLogStream::CLogStream(CLogger* pLogger, const char* pszFile, int32_t nLine, int32_t nCategory)
    : _pLogger(pLogger)
    , _pszFile(pszFile)
    , _nLine(nLine)
    , _nCategory(nCategory)
{
}

CLogStream::~CLogStream() { Flush(); }

void CLogStream::Flush()
{
  if (!_pLogger)
    return;
  _pLogger->_nLineCount.fetch_add(1);
  if (_nCategory == LOG_KARVANE_ERROR)
    _pLogger->_nErrorCount.fetch_add(1);
  const std::string sCollected = str();
  const CString sText(sCollected.c_str());
  const CString sFile(_pszFile ? _pszFile : "");
  _pLogger->Log(_nCategory, sFile, _nLine, sText);
}

std::ostream& AppendIntToStream(std::ostream& Stream, int32_t n) { return Stream << CString::FromInt(n); }

// --- Formatted form ----------------------------------------------------------

SLogLocation::SLogLocation(const char* pszFile, int32_t nLine, int32_t nCategory)
    : _pszFile(pszFile)
    , _nLine(nLine)
    , _nCategory(nCategory)
{
}

CRecursiveMutex& GetLogMutex()
{
  static CRecursiveMutex s_LogMutex("Log");
  return s_LogMutex;
}

void LogFormatted(const SLogLocation& Location, const char* pszFormat, ...)
{
  va_list Args;
  va_start(Args, pszFormat);
  LogFormattedV(Location, pszFormat, Args);
  va_end(Args);
}

void LogFormattedV(const SLogLocation& Location, const char* pszFormat, va_list Args)
{
  static char s_Buffer[LOG_FORMAT_BUFFER_SIZE];

  CLogger* pLogger = GetLogger();
  CScopedLock<CRecursiveMutex> Lock(&GetLogMutex());

  const int nLength = std::vsnprintf(s_Buffer, sizeof(s_Buffer), pszFormat, Args);
  // A text that leaves no room for its line break is dropped like a longer one:
  // lines are never cut.
  if (nLength >= 0 && nLength <= LOG_FORMAT_BUFFER_SIZE - 2)
  {
    s_Buffer[nLength] = '\n';
    s_Buffer[nLength + 1] = '\0';
    const CString sText(s_Buffer);
    const CString sFile(Location._pszFile ? Location._pszFile : "");
    if (Location._nCategory == LOG_KARVANE_ERROR)
      pLogger->_nErrorCount.fetch_add(1);
    pLogger->Log(Location._nCategory, sFile, Location._nLine, sText);
  }
  Lock.Unlock();
}

// --- Categories --------------------------------------------------------------

CLogCategoryTable::CLogCategoryTable()
    : _Buckets{}
    , _nCount(0)
{
}

const CLogCategory* CLogCategoryTable::Find(int32_t nKey) const
{
  for (const SEntry* pEntry = _Buckets[BucketOf(nKey)]; pEntry; pEntry = pEntry->_pNext)
    if (pEntry->_pCategory->GetKey() == nKey)
      return pEntry->_pCategory;
  return nullptr;
}

void CLogCategoryTable::Add(const CLogCategory& Category)
{
  SEntry*& pBucket = _Buckets[BucketOf(Category.GetKey())];
  pBucket = new SEntry{&Category, pBucket};
  ++_nCount;
}

CLogCategoryTable* AccessCategories()
{
  // Kept until the process ends: categories in other files may still be
  // registering when this file's statics are destroyed.
  static CLogCategoryTable* s_pTable = new CLogCategoryTable;
  return s_pTable;
}

static void RegisterCategory(const CLogCategory& category)
{
  QOR_ASSERT(0 == AccessCategories()->Find( category.GetKey() ));
  AccessCategories()->Add(category);
}

CLogCategory::CLogCategory(int32_t nKey, const char* pszName)
    : _nKey(nKey)
    , _pName(new CString(pszName))
{
  RegisterCategory(*this);
}

CLogCategory::~CLogCategory()
{
  delete _pName;
  _pName = nullptr;
}

// The engine's own categories. The game registers its own above 0x10000.
static CLogCategory s_LogKernelDebug(LOG_KERNEL_DEBUG, "Kernel Debug");
static CLogCategory s_LogKernelCoarse(LOG_KERNEL_COARSE, "Kernel Coarse");
static CLogCategory s_LogKernelFine(LOG_KERNEL_FINE, "Kernel Fine");
static CLogCategory s_LogKernelRelease(LOG_KERNEL_RELEASE, "Kernel Release");
static CLogCategory s_LogMetaserver(LOG_METASERVER, "Metaserver");
static CLogCategory s_LogRandom(LOG_RANDOM, "Random");
static CLogCategory s_LogRandom02(LOG_RANDOM02, "Random02");
static CLogCategory s_LogTextWarnings(LOG_TEXT_WARNINGS, "Text Warnings");
static CLogCategory s_LogSystemDebug(LOG_SYSTEM_DEBUG, "System Debug");
static CLogCategory s_LogSystemCoarse(LOG_SYSTEM_COARSE, "System Coarse");
static CLogCategory s_LogClockDebug(LOG_CLOCK_DEBUG, "Clock Debug");
static CLogCategory s_LogClockCoarse(LOG_CLOCK_COARSE, "Clock Coarse");
static CLogCategory s_LogClockFine(LOG_CLOCK_FINE, "Clock Fine");
static CLogCategory s_LogSystemInterface(LOG_SYSTEM_INTERFACE, "System Interface");
static CLogCategory s_LogMessagingDebug(LOG_MESSAGING_DEBUG, "Messaging debug");
static CLogCategory s_LogSentCommandsDebug(LOG_SENT_COMMANDS_DEBUG, "Sent commands debug");
static CLogCategory s_LogReceivedCommandsDebug(LOG_RECEIVED_COMMANDS_DEBUG, "Received commands debug");
static CLogCategory s_LogExecutedCommandsDebug(LOG_EXECUTED_COMMANDS_DEBUG, "Executed commands debug");
static CLogCategory s_LogPostedCommandsDebug(LOG_POSTED_COMMANDS_DEBUG, "Posted commands debug");
static CLogCategory s_LogApplicationDebug(LOG_APPLICATION_DEBUG, "Application debug");
static CLogCategory s_LogMessagingError(LOG_MESSAGING_ERROR, "Messaging error");
static CLogCategory s_LogKarvaneError(LOG_KARVANE_ERROR, "Karvane Error");
static CLogCategory s_LogKarvaneDebug(LOG_KARVANE_DEBUG, "Karvane Debug");
