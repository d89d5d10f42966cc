#pragma once
// The engine log.
//
// Every line goes to the one current logger, a sink derived from CLogger. The
// core ships no sink that writes anywhere: until the application installs one
// with SetLogger, GetLogger installs a CNullLogger and every line disappears.
//
// Two ways to write a line:
//
//   GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << "Bad id " << nId << "\n";
//
//     The stream collects its text in its own buffer and hands it to the logger
//     when it is destroyed, at the end of the statement. The text carries its
//     own line break; the flush adds none. No lock is taken, so a sink is
//     called from several threads at once and must protect itself.
//
//   LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Bad id %d", nId);
//
//     Formats into one shared buffer of LOG_FORMAT_BUFFER_SIZE bytes under the
//     log lock (GetLogMutex, re-entrant: a sink may log again from inside Log
//     on the same thread) and appends the line break itself. A text that does
//     not fit together with its line break, or a bad format, drops the line
//     silently: lines are never cut.
//
// Categories are small integer keys. Named categories (CLogCategory) are static
// objects that enter the category registry (AccessCategories) as they are
// constructed; a key registered twice is reported. The registry only names
// keys: which lines a sink writes, and where, is the sink's decision.

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <ostream>
#include <sstream>

class CString;
class CRecursiveMutex;
class CLogStream;
struct SLogLocation;

// Category keys of the engine's own categories (registered by the core).
constexpr int32_t LOG_KERNEL_DEBUG = 0;
constexpr int32_t LOG_KERNEL_COARSE = 1;
constexpr int32_t LOG_KERNEL_FINE = 2;
constexpr int32_t LOG_KERNEL_RELEASE = 3;
constexpr int32_t LOG_METASERVER = 4;
constexpr int32_t LOG_RANDOM = 5;
constexpr int32_t LOG_RANDOM02 = 6;
constexpr int32_t LOG_TEXT_WARNINGS = 8;
constexpr int32_t LOG_SYSTEM_DEBUG = 257;
constexpr int32_t LOG_SYSTEM_COARSE = 258;
constexpr int32_t LOG_CLOCK_DEBUG = 260;
constexpr int32_t LOG_CLOCK_COARSE = 261;
constexpr int32_t LOG_CLOCK_FINE = 262;
constexpr int32_t LOG_SYSTEM_INTERFACE = 263;
constexpr int32_t LOG_MESSAGING_DEBUG = 769;
constexpr int32_t LOG_SENT_COMMANDS_DEBUG = 770;
constexpr int32_t LOG_RECEIVED_COMMANDS_DEBUG = 771;
constexpr int32_t LOG_EXECUTED_COMMANDS_DEBUG = 772;
constexpr int32_t LOG_POSTED_COMMANDS_DEBUG = 773;
constexpr int32_t LOG_APPLICATION_DEBUG = 774;
constexpr int32_t LOG_MESSAGING_ERROR = 775;
constexpr int32_t LOG_KARVANE_ERROR = 4096;
constexpr int32_t LOG_KARVANE_DEBUG = 8192;

// Size of the buffer shared by every LogFormatted call, terminating zero
// included; the longest text that is logged is two bytes shorter (room for the
// appended line break and the zero).
constexpr int32_t LOG_FORMAT_BUFFER_SIZE = 8192;

// The sink interface.
//
// The editor settings tell tools how to open a source or log file at a line in
// the user's text editor (BuildEditorCommand); a sink's owner sets them.
class CLogger
{
public:
  CLogger();
  virtual ~CLogger();
  CLogger(const CLogger&) = delete;
  CLogger& operator=(const CLogger&) = delete;

  virtual void Log(int32_t nCategory, const CString& sFile, int32_t nLine, const CString& sText) = 0;
  // Kind of sink; nothing in the engine asks. CNullLogger answers 3.
  virtual int32_t GetLoggerKind() const = 0;
  // Sink-defined options; nothing in the engine asks. 0 unless a sink says otherwise.
  virtual int32_t GetOptions() const;

  // A stream bound to this logger and the call site; nothing is written until
  // the stream is destroyed.
  CLogStream CreateStream(const char* pszFile, int32_t nLine, int32_t nCategory);

  // Sets sCommand to the command line that opens sFilePath at nLine in the
  // configured editor:
  //   template form: the editor command with its first "@FILE@" replaced by the
  //                  quoted path and its first "@LINENO@" by the line (at least
  //                  1); the result is logged under LOG_KARVANE_DEBUG.
  //   plain form:    "editor" "path", then the line argument with its first "$"
  //                  replaced by the line, when both are set and nLine >= 0.
  // A path holding a double quote gives an empty command (reported in the
  // template form). The result is a command line for starting the editor
  // directly as a process; it is not quoted for a shell and must never be
  // handed to one.
  void BuildEditorCommand(CString& sCommand, const CString& sFilePath, int32_t nLine) const;

  const CString& GetEditorCommand() const { return *_pEditorCommand; }
  void SetEditorCommand(const CString& sCommand);
  // Null when there is none.
  const CString* GetEditorLineArgument() const { return _pEditorLineArgument; }
  // A template whose first "$" stands for the line, e.g. " -n$"; it begins with
  // its own separator when it needs one. Null clears it.
  void SetEditorLineArgument(const char* pszArgument);
  bool IsEditorTemplate() const { return _bEditorTemplate; }
  // When set, the editor command holds the "@FILE@" and "@LINENO@" placeholders.
  void SetEditorTemplate(bool bTemplate) { _bEditorTemplate = bTemplate; }

  // Stream lines flushed to this logger so far (LogFormatted lines do not count).
  int32_t GetLineCount() const;
  // Lines on the engine's error category (LOG_KARVANE_ERROR) handed to this
  // logger so far, streamed or formatted.
  int32_t GetErrorCount() const;

private:
  friend class CLogStream;
  friend void LogFormattedV(const SLogLocation& Location, const char* pszFormat, va_list Args);

  CString* _pEditorCommand;
  CString* _pEditorLineArgument;
  std::atomic<int32_t> _nLineCount; // streams flush from any thread
  std::atomic<int32_t> _nErrorCount;
  bool _bEditorTemplate;
};

// The default sink: discards every line.
class CNullLogger : public CLogger
{
public:
  void Log(int32_t nCategory, const CString& sFile, int32_t nLine, const CString& sText) override;
  int32_t GetLoggerKind() const override;
};

// The current logger, never null: installs a CNullLogger on first use.
CLogger* GetLogger();
// Makes pLogger (owned from now on; may be null) the current logger and deletes
// the one it replaces. Open streams keep writing to the logger they were made
// with, so replace a logger only while no other thread is logging.
void SetLogger(CLogger* pLogger);

// One log line in the making; see the top of this file.
class CLogStream : public std::ostringstream
{
public:
  CLogStream(CLogger* pLogger, const char* pszFile, int32_t nLine, int32_t nCategory);
  ~CLogStream() override;
  CLogStream(const CLogStream&) = delete;
  CLogStream& operator=(const CLogStream&) = delete;

private:
  void Flush();

  CLogger* _pLogger;
  const char* _pszFile;
  int32_t _nLine;
  int32_t _nCategory;
};

// Inserts the decimal text of n.
std::ostream& AppendIntToStream(std::ostream& Stream, int32_t n);

// Where a formatted line comes from. pszFile is a static string, not copied.
struct SLogLocation
{
  SLogLocation(const char* pszFile, int32_t nLine, int32_t nCategory);

  const char* _pszFile;
  int32_t _nLine;
  int32_t _nCategory;
};

void LogFormatted(const SLogLocation& Location, const char* pszFormat, ...)
    __attribute__((format(printf, 2, 3)));
void LogFormattedV(const SLogLocation& Location, const char* pszFormat, va_list Args)
    __attribute__((format(printf, 2, 0)));

// The re-entrant lock of LogFormatted, created on first use.
CRecursiveMutex& GetLogMutex();

// A named category; define one as a static object:
//   static CLogCategory s_LogRandom(5, "Random");
class CLogCategory
{
public:
  CLogCategory(int32_t nKey, const char* pszName);
  ~CLogCategory();
  CLogCategory(const CLogCategory&) = delete;
  CLogCategory& operator=(const CLogCategory&) = delete;

  int32_t GetKey() const { return _nKey; }
  const CString& GetName() const { return *_pName; }

private:
  int32_t _nKey;
  CString* _pName;
};

// The registry of named categories: a chained hash table filled during static
// initialisation on one thread and only read afterwards. Entries are never
// removed; a key registered twice keeps both entries, the newer one found first.
class CLogCategoryTable
{
public:
  static constexpr uint32_t BUCKET_COUNT = 511;

  CLogCategoryTable();
  CLogCategoryTable(const CLogCategoryTable&) = delete;
  CLogCategoryTable& operator=(const CLogCategoryTable&) = delete;

  // The newest category registered under nKey, or null.
  const CLogCategory* Find(int32_t nKey) const;
  void Add(const CLogCategory& Category);
  int32_t GetCount() const { return _nCount; }

  // Calls Visit(const CLogCategory&) for every entry, bucket by bucket, each
  // bucket newest first.
  template <typename TVisitor>
  void ForEach(TVisitor&& Visit) const
  {
    for (const SEntry* pBucket : _Buckets)
      for (const SEntry* pEntry = pBucket; pEntry; pEntry = pEntry->_pNext)
        Visit(*pEntry->_pCategory);
  }

private:
  struct SEntry
  {
    const CLogCategory* _pCategory;
    SEntry* _pNext;
  };

  static uint32_t BucketOf(int32_t nKey) { return static_cast<uint32_t>(nKey) % BUCKET_COUNT; }

  SEntry* _Buckets[BUCKET_COUNT];
  int32_t _nCount;
};

CLogCategoryTable* AccessCategories();
