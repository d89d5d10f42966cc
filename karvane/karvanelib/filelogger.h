#pragma once
// Log sinks that write lines to files of the virtual file system.
//
// CFileLogger writes every line it is given to one file below the write
// directory, which it empties when it opens it. CMultiFileLogger is the sink
// the application installs (SetLogger): it hands each line to the file logger
// its category is routed to, and the rest to a default one. The standard
// layout (CreateStandardFileLogger) is
//   "logs/error.log"   the engine's errors (LOG_KARVANE_ERROR);
//   "logs/random.log"  the random-number log (categories 5 and 6);
//   "logs/game.log"    every other category.
// The game routes its own categories (its AI or error lines) with AddFile and
// Route before it installs the sink; the routes are only read afterwards.
//
// One line in a file is
//   [<source file name>:<line>]: <text>
// ending in the text's own line break, or in one added when it has none.
//
// Flushing: by default every line is flushed at once, so that a crash loses
// nothing. FILE_LOGGER_NO_AUTO_FLUSH leaves lines in the file's 1 MiB buffer
// until Flush (or the buffer fills).
//
// Backup: the out-of-sync report keeps the last few generations of the random
// log with BackupAndClear, which turns "random.log" into "random_1.log" and so
// on and starts the file anew with a line that sums up what was saved.
//
// Threads: streams hand lines over from any thread; each file logger writes
// under its own lock. A line logged from inside the logger's own file work (a
// check that fires while it writes, reported to the log) is dropped rather
// than written into the middle of that work.

#include "qor_core/log.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_core/thread/qor_thread_util.h"

#include <cstdint>
#include <initializer_list>

class CVirtualFile;

// The flags of a file logger.
constexpr uint32_t FILE_LOGGER_NO_AUTO_FLUSH = 1;

class CFileLogger : public CLogger
{
public:
  // Opens (and empties) sPath, a path below the write directory; the missing
  // directories are made. A file that cannot be opened is reported, and the
  // logger then drops its lines.
  explicit CFileLogger(const CString& sPath, uint32_t nFlags = 0);
  ~CFileLogger() override;

  void Log(int32_t nCategory, const CString& sFile, int32_t nLine, const CString& sText) override;
  // 1: a file logger.
  int32_t GetLoggerKind() const override;

  void Flush();
  // Flush, unless FILE_LOGGER_NO_AUTO_FLUSH is set.
  void AutoFlush();
  // Keeps BackupCount generations of the random log in the file's folder:
  // random_<BackupCount>.log is deleted, each random_<i>.log becomes
  // random_<i + 1>.log and random.log becomes random_1.log. Then this logger's
  // file is started empty with the line
  //   "[Saved backup of <entries> entries. <KB> KB.]"
  // holding the totals of every generation saved so far. The generation names
  // are always "random": the call is meant for the logger of "random.log".
  void BackupAndClear(int32_t nBackupCount);

  bool IsOpen() const;
  const CString& GetPath() const { return _sPath; }
  uint32_t GetFlags() const { return _nFlags; }
  void SetFlags(uint32_t nFlags) { _nFlags = nFlags; }
  uint64_t GetBytesBackedUp() const { return _nBytesBackedUp; }
  uint64_t GetEntriesBackedUp() const { return _nEntriesBackedUp; }
  // Lines written to the file since it was last started.
  uint64_t GetCurrentEntries() const { return _nCurrentEntries; }

private:
  void FlushLocked();
  void AutoFlushLocked();

  TScopedPtr<CVirtualFile> _pFile;
  uint32_t _nFlags;
  uint64_t _nBytesBackedUp = 0;
  uint64_t _nEntriesBackedUp = 0;
  uint64_t _nCurrentEntries = 0;
  CString _sPath;
  CRecursiveMutex _Mutex;
  // Set while this logger works on its file; guarded by _Mutex.
  bool _bBusy = false;
};

class CMultiFileLogger : public CLogger
{
public:
  CMultiFileLogger();
  ~CMultiFileLogger() override;

  void Log(int32_t nCategory, const CString& sFile, int32_t nLine, const CString& sText) override;
  // 2: a sink of several files.
  int32_t GetLoggerKind() const override;

  // A new file logger (owned), with the given categories routed to it.
  CFileLogger* AddFile(const CString& sPath, std::initializer_list<int32_t> Categories, uint32_t nFlags = 0);
  // Routes one more category to a file logger of this sink (a later route of
  // the same category replaces the earlier one).
  void Route(int32_t nCategory, CFileLogger* pLogger);
  // Where the categories without a route go; null drops them.
  void SetDefault(CFileLogger* pLogger) { _pDefault = pLogger; }

  // The file logger a category's lines go to; null when they are dropped.
  CFileLogger* GetFileLogger(int32_t nCategory) const;
  // The file logger of a path, or null.
  CFileLogger* FindFile(const CString& sPath) const;

  void FlushAll();

private:
  struct SRoute
  {
    int32_t _nCategory;
    CFileLogger* _pLogger;
  };

  CQorArray<CFileLogger*> _Files; // owned
  CQorArray<SRoute> _Routes;
  CFileLogger* _pDefault = nullptr;
};

// The standard layout under sFolder ("logs/" in the game; ends with "/").
CMultiFileLogger* CreateStandardFileLogger(const CString& sFolder);
