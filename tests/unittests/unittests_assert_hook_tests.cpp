// The runner's library brings the hook's test-event listener along, as in the
// self-check executable.
#include "unittests/unittests_assert_hook.h"

#include "platform/platform_debug.h"
#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
bool DebuggerAttached() { return true; }

// Installs the hook as main does, for a scope.
class CHookInstalled
{
public:
  CHookInstalled()
  {
    ThreadSetMainThread();
    SetAssertionCallback(&UnitTestAssertHook);
  }
  ~CHookInstalled() { InstallTestAssertionCallback(); }
};

void FailImportantCheck() { QOR_ASSERT_IMPORTANT_FAIL("demo important"); }
void FailOrdinaryCheck() { QOR_ASSERT(1 == 2); }

struct SFailsInDestructor
{
  ~SFailsInDestructor() { QOR_ASSERT_FAIL("destructor check"); }
};

struct SRun
{
  int nExitCode = -1;
  std::string sOutput;
};

// Runs this executable again on the named hidden test cases, as a test run of
// its own, and collects its report.
SRun RunHiddenCases(const std::vector<std::string>& TestNames)
{
  char szOutput[] = "/tmp/karvane_hook_run_XXXXXX";
  const int nOutput = mkstemp(szOutput);
  REQUIRE(nOutput != -1);
  close(nOutput);

  std::string sSpec; // one argument: names separated by commas
  for (const std::string& sName : TestNames)
    sSpec += (sSpec.empty() ? "" : ",") + sName;
  std::vector<std::string> Args = {"unittests_assert_hook_tests", sSpec};
  std::vector<char*> Argv;
  for (std::string& sArg : Args)
    Argv.push_back(sArg.data());
  Argv.push_back(nullptr);

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, szOutput, O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_adddup2(&Actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t nPid = -1;
  const int nError = posix_spawn(&nPid, "/proc/self/exe", &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  REQUIRE(nError == 0);

  int nStatus = 0;
  REQUIRE(waitpid(nPid, &nStatus, 0) == nPid);
  SRun Run;
  if (WIFEXITED(nStatus))
    Run.nExitCode = WEXITSTATUS(nStatus);
  std::ifstream In(szOutput);
  std::stringstream Text;
  Text << In.rdbuf();
  Run.sOutput = Text.str();
  unlink(szOutput);
  return Run;
}
} // namespace

// --- Hidden cases, run only by the tests below in a process of their own ------

TEST_CASE("hook demo: an important check fails the test case", "[.][hook_demo]")
{
  CHookInstalled Hook;
  FailImportantCheck();
  CHECK(false); // not reached: the hook ends the test case
}

TEST_CASE("hook demo: the next test case still runs", "[.][hook_demo]")
{
  CHECK(true);
}

TEST_CASE("hook demo: an ordinary check fails the test case", "[.][hook_demo]")
{
  CHookInstalled Hook;
  FailOrdinaryCheck();
}

TEST_CASE("hook demo: a worker failure is reported with the next one on the main thread", "[.][hook_demo]")
{
  CHookInstalled Hook;
  std::thread Worker([] { QOR_ASSERT_FAIL("worker check"); });
  Worker.join();
  QOR_ASSERT_FAIL("main check");
}

TEST_CASE("hook demo: a check failing in a destructor during unwinding", "[.][hook_demo]")
{
  CHookInstalled Hook;
  SFailsInDestructor Local;
  throw std::runtime_error("thrown by the test");
}

// --- The hook's behaviour ---------------------------------------------------------

TEST_CASE("with a debugger attached the hook asks for a break and keeps the site active", "[unittests]")
{
  const PlatformDebuggerProbe pPrevious = PlatformSetDebuggerProbe(&DebuggerAttached);
  bool bBreak = false;
  bool bIgnore = true;
  CHECK(UnitTestAssertHook("x", "f.cpp", 1, true, &bBreak, &bIgnore));
  PlatformSetDebuggerProbe(pPrevious);
  CHECK(bBreak);
  CHECK_FALSE(bIgnore);
  CHECK(UnitTestTakeRecordedAssertions().empty());
}

TEST_CASE("a failed engine check fails the running test case with the hook's messages", "[unittests]")
{
  const SRun Run = RunHiddenCases({"hook demo: an important check fails the test case",
                                   "hook demo: the next test case still runs"});
  CAPTURE(Run.sOutput);
  CHECK(Run.nExitCode == 1);
  CHECK(Run.sOutput.find("REQUIRE( false )") != std::string::npos);
  CHECK(Run.sOutput.find("unittests_assert_hook.cpp:") != std::string::npos); // at the hook's own location
  CHECK(Run.sOutput.find("with messages:\n"
                         "  Failed assertion (important) in non-test code!\n"
                         "  Assertion message:  demo important\n"
                         "  Assertion location:  ") != std::string::npos);
  CHECK(Run.sOutput.find("test cases: 2 | 1 passed | 1 failed") != std::string::npos);
  CHECK(Run.sOutput.find("assertions: 2 | 1 passed | 1 failed") != std::string::npos);
}

TEST_CASE("an ordinary check's first message has no important marker", "[unittests]")
{
  const SRun Run = RunHiddenCases({"hook demo: an ordinary check fails the test case"});
  CAPTURE(Run.sOutput);
  CHECK(Run.nExitCode == 1);
  CHECK(Run.sOutput.find("  Failed assertion in non-test code!\n"
                         "  Assertion message:  1 == 2\n") != std::string::npos);
}

TEST_CASE("a worker thread's failure is recorded and reported on the main thread", "[unittests]")
{
  const SRun Run = RunHiddenCases({"hook demo: a worker failure is reported with the next one on the main thread"});
  CAPTURE(Run.sOutput);
  CHECK(Run.nExitCode == 2);
  CHECK(Run.sOutput.find("  Assertion message:  worker check\n") != std::string::npos);
  CHECK(Run.sOutput.find("  Recorded earlier, on a thread other than the main thread\n") != std::string::npos);
  CHECK(Run.sOutput.find("  Assertion message:  main check\n") != std::string::npos);
  CHECK(Run.sOutput.find("worker check") < Run.sOutput.find("main check"));
}

TEST_CASE("a check failing during unwinding is recorded instead of ending the process", "[unittests]")
{
  const SRun Run = RunHiddenCases({"hook demo: a check failing in a destructor during unwinding"});
  CAPTURE(Run.sOutput);
  CHECK(Run.nExitCode == 1); // the test's own exception
  CHECK(Run.sOutput.find("thrown by the test") != std::string::npos);
  CHECK(Run.sOutput.find("Failed assertion in non-test code, while an exception was unwinding the stack, during "
                         "test case \"hook demo: a check failing in a destructor during unwinding\":\n"
                         "  Assertion message:  destructor check\n") != std::string::npos);
}

TEST_CASE("failures the hook cannot report at once are recorded, site left active", "[unittests]")
{
  CHookInstalled Hook;

  SECTION("on a worker thread")
  {
    bool bResult = false;
    bool bBreak = true;
    bool bIgnore = true;
    std::thread Worker([&] { bResult = UnitTestAssertHook("w", "w.cpp", 3, true, &bBreak, &bIgnore); });
    Worker.join();
    CHECK(bResult);
    CHECK_FALSE(bBreak);
    CHECK_FALSE(bIgnore);
    const std::vector<SRecordedAssertion> Recorded = UnitTestTakeRecordedAssertions();
    REQUIRE(Recorded.size() == 1);
    CHECK(Recorded[0].sText == "w");
    CHECK(Recorded[0].sFile == "w.cpp");
    CHECK(Recorded[0].nLine == 3);
    CHECK(Recorded[0].bImportant);
    CHECK(Recorded[0].sWhere == "on a thread other than the main thread");
  }
  SECTION("late failures are counted when a test case ends")
  {
    std::thread Worker([] {
      bool bBreak = false;
      bool bIgnore = false;
      UnitTestAssertHook("late", "l.cpp", 4, false, &bBreak, &bIgnore);
      UnitTestAssertHook("late", "l.cpp", 5, false, &bBreak, &bIgnore);
    });
    Worker.join();
    const int32_t nBefore = UnitTestGetLateAssertionCount();
    CHECK(UnitTestReportLateAssertions("a test") == 2);
    CHECK(UnitTestGetLateAssertionCount() == nBefore + 2);
    CHECK(UnitTestTakeRecordedAssertions().empty());
  }
}
