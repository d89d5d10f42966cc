#include "karvanelib/filelogger.h"

#include "qor_core/log.h"
#include "qor_core/physfs/physfs.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string Line(int nLine, const std::string& sText)
{
  return "[filelogger_tests.cpp:" + std::to_string(nLine) + "]: " + sText;
}

// Installs a logger for one scope; the log owns it.
class CScopedLogger
{
public:
  explicit CScopedLogger(CLogger* pLogger) { SetLogger(pLogger); }
  ~CScopedLogger() { SetLogger(nullptr); }
  CScopedLogger(const CScopedLogger&) = delete;
  CScopedLogger& operator=(const CScopedLogger&) = delete;
};
} // namespace

TEST_CASE("A file logger writes one line per entry", "[filelogger]")
{
  CVfsFixture Vfs;
  Vfs.MakeWriteFile("logs/game.log", "old session\n");
  CFileLogger Logger(CString("logs/game.log"));
  REQUIRE(Logger.IsOpen());
  CHECK(Vfs.ReadWritten("logs/game.log").empty());

  Logger.Log(3, CString("/src/a/b/filelogger_tests.cpp"), 7, CString("no line break"));
  Logger.Log(3, CString("c:\\src\\filelogger_tests.cpp"), 8, CString("own line break\n"));
  Logger.Log(3, CString("filelogger_tests.cpp"), 9, CString(""));
  CHECK(Vfs.ReadWritten("logs/game.log") ==
        Line(7, "no line break\n") + Line(8, "own line break\n") + Line(9, "\n"));
  CHECK(Logger.GetCurrentEntries() == 3);
}

TEST_CASE("The standard file logger routes categories to their files", "[filelogger]")
{
  CVfsFixture Vfs;
  CMultiFileLogger* pLogger = CreateStandardFileLogger(CString("logs/"));
  CScopedLogger Installed(pLogger);

  const int nErrorLine = __LINE__ + 1;
  LogFormatted(SLogLocation(__FILE__, nErrorLine, LOG_KARVANE_ERROR), "Bad id %d", 12);
  const int nRandomLine = __LINE__ + 1;
  GetLogger()->CreateStream(__FILE__, nRandomLine, 5) << "draw " << 3 << "\n";
  const int nGameLine = __LINE__ + 1;
  GetLogger()->CreateStream(__FILE__, nGameLine, 65539) << "game started\n";

  // A game category routed later, to a file of its own.
  pLogger->Route(65537, pLogger->AddFile(CString("logs/ai.log"), {}));
  GetLogger()->CreateStream(__FILE__, 1, 65537) << "thinking\n";

  CHECK(Vfs.ReadWritten("logs/error.log") == Line(nErrorLine, "Bad id 12\n"));
  CHECK(Vfs.ReadWritten("logs/random.log") == Line(nRandomLine, "draw 3\n"));
  CHECK(Vfs.ReadWritten("logs/game.log") == Line(nGameLine, "game started\n"));
  CHECK(Vfs.ReadWritten("logs/ai.log") == Line(1, "thinking\n"));
  CHECK(pLogger->GetFileLogger(6) == pLogger->FindFile(CString("logs/random.log")));
  CHECK(pLogger->GetFileLogger(12345) == pLogger->FindFile(CString("logs/game.log")));
}

TEST_CASE("Without automatic flushing lines wait for Flush", "[filelogger]")
{
  CVfsFixture Vfs;
  CFileLogger Logger(CString("logs/quiet.log"), FILE_LOGGER_NO_AUTO_FLUSH);
  Logger.Log(0, CString("filelogger_tests.cpp"), 1, CString("held\n"));
  Logger.AutoFlush();
  CHECK(Vfs.ReadWritten("logs/quiet.log").empty());
  Logger.Flush();
  CHECK(Vfs.ReadWritten("logs/quiet.log") == Line(1, "held\n"));
}

TEST_CASE("BackupAndClear keeps generations of the random log", "[filelogger]")
{
  CVfsFixture Vfs;
  auto pLogger = std::make_unique<CFileLogger>(CString("logs/random.log"));
  const std::string sEntry = Line(1, std::string(1000, 'r') + "\n");
  for (int i = 0; i < 3; ++i)
    pLogger->Log(5, CString("filelogger_tests.cpp"), 1, CString(std::string(1000, 'r').c_str()));
  const std::string sFirstGeneration = sEntry + sEntry + sEntry;
  const std::string sSaved =
      "[Saved backup of 3 entries. " + std::to_string(sFirstGeneration.size() / 1024) + " KB.]\n";
  REQUIRE(Vfs.ReadWritten("logs/random.log") == sFirstGeneration);

  SECTION("all generations present: the oldest goes, the others move up")
  {
    Vfs.MakeWriteFile("logs/random_1.log", "one");
    Vfs.MakeWriteFile("logs/random_2.log", "two");
    pLogger->BackupAndClear(2);
    CHECK(Vfs.ReadWritten("logs/random_2.log") == "one");
    CHECK(Vfs.ReadWritten("logs/random_1.log") == sFirstGeneration);
    CHECK(Vfs.ReadWritten("logs/random.log") == sSaved);
  }
  SECTION("only the current file: it becomes the first backup")
  {
    pLogger->BackupAndClear(2);
    CHECK(Vfs.ReadWritten("logs/random_1.log") == sFirstGeneration);
    CHECK_FALSE(Vfs.IsWritten("logs/random_2.log"));
    CHECK(pLogger->GetCurrentEntries() == 0);

    SECTION("a second backup reports the totals of both generations")
    {
      pLogger->Log(5, CString("filelogger_tests.cpp"), 1, CString(std::string(1000, 'r').c_str()));
      pLogger->BackupAndClear(2);
      const uint64_t nBytes = sFirstGeneration.size() + sSaved.size() + sEntry.size();
      CHECK(pLogger->GetBytesBackedUp() == nBytes);
      CHECK(pLogger->GetEntriesBackedUp() == 4);
      CHECK(Vfs.ReadWritten("logs/random.log") ==
            "[Saved backup of 4 entries. " + std::to_string(nBytes / 1024) + " KB.]\n");
      CHECK(Vfs.ReadWritten("logs/random_2.log") == sFirstGeneration);
      CHECK(Vfs.ReadWritten("logs/random_1.log") == sSaved + sEntry);
    }
  }
  SECTION("without automatic flushing the backup line waits for Flush")
  {
    pLogger->SetFlags(FILE_LOGGER_NO_AUTO_FLUSH);
    pLogger->BackupAndClear(1);
    CHECK(Vfs.ReadWritten("logs/random.log").empty());
    pLogger->Flush();
    CHECK(Vfs.ReadWritten("logs/random.log") == sSaved);
  }
  SECTION("a count below 1 is reported and the steps go on")
  {
    CAssertCapture Capture;
    pLogger->BackupAndClear(0);
    CHECK(Capture.Count("BackupCount > 0 && \"Invalid log file backup count\"") == 1);
    CHECK_FALSE(Vfs.IsWritten("logs/random_1.log"));
    CHECK(Vfs.ReadWritten("logs/random.log") == sSaved);
  }
  pLogger.reset();
}

TEST_CASE("A file logger without a file drops lines and refuses the backup", "[filelogger]")
{
  CVfsFixture Vfs;
  REQUIRE(PHYSFS_setWriteDir(nullptr) == 1);
  CAssertCapture Capture;
  CFileLogger Logger(CString("logs/random.log"));
  CHECK_FALSE(Logger.IsOpen());
  CHECK(Capture.Count(PHYSFS_getErrorByCode(PHYSFS_ERR_NO_WRITE_DIR)) == 1);

  Logger.Log(5, CString("x.cpp"), 1, CString("lost"));
  CHECK(Logger.GetCurrentEntries() == 0);
  Logger.BackupAndClear(2);
  CHECK(Capture.Count("No valid log file to backup and clear!") == 1);
  Logger.Flush();
  CHECK(Capture.Count("_pFile->IsValid()") == 1);
}

TEST_CASE("Lines from several threads arrive whole", "[filelogger]")
{
  CVfsFixture Vfs;
  CFileLogger* pLogger = new CFileLogger(CString("logs/threads.log"), FILE_LOGGER_NO_AUTO_FLUSH);
  CScopedLogger Installed(pLogger);
  constexpr int nThreads = 4;
  constexpr int nLines = 200;
  std::vector<std::thread> Threads;
  for (int t = 0; t < nThreads; ++t)
    Threads.emplace_back([t]() {
      for (int i = 0; i < nLines; ++i)
        GetLogger()->CreateStream("filelogger_tests.cpp", t, 0) << std::string(50, static_cast<char>('a' + t)) << "\n";
    });
  for (std::thread& Thread : Threads)
    Thread.join();
  pLogger->Flush();

  const std::string sText = Vfs.ReadWritten("logs/threads.log");
  std::vector<int> Counts(nThreads, 0);
  size_t nStart = 0;
  while (nStart < sText.size())
  {
    const size_t nEnd = sText.find('\n', nStart);
    REQUIRE(nEnd != std::string::npos);
    const std::string sLine = sText.substr(nStart, nEnd + 1 - nStart);
    bool bKnown = false;
    for (int t = 0; t < nThreads; ++t)
    {
      if (sLine == Line(t, std::string(50, static_cast<char>('a' + t)) + "\n"))
      {
        ++Counts[t];
        bKnown = true;
      }
    }
    CHECK(bKnown);
    nStart = nEnd + 1;
  }
  CHECK(Counts == std::vector<int>(nThreads, nLines));
}
