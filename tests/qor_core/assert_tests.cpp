#include "qor_core/assert.h"

#include "platform/platform_debug.h"
#include "platform/platform_dialog.h"
#include "qor_core/log.h"
#include "qor_core/text.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// --- The receiving side of LaunchErrorProcess ---------------------------------
//
// LaunchErrorProcess starts this very executable again. When the test below
// asks for it (through the environment), the started copy writes the
// arguments it received, one per line with C escapes, and its process group
// to a file, and ends before the test framework ever sees the command line.
const char* const ERROR_PROCESS_OUTPUT = "KARVANE_TEST_ERROR_PROCESS_OUTPUT";

std::string EscapeArgument(const std::string& sArg)
{
  std::string sEscaped;
  for (char c : sArg)
  {
    if (c == '\n')
      sEscaped += "\\n";
    else if (c == '\\')
      sEscaped += "\\\\";
    else
      sEscaped += c;
  }
  return sEscaped;
}

const bool s_bAnsweredAsErrorProcess = [] {
  const char* pszOutput = std::getenv(ERROR_PROCESS_OUTPUT);
  if (!pszOutput)
    return false;
  std::ifstream CommandLine("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> Args;
  std::string sArg;
  while (std::getline(CommandLine, sArg, '\0'))
    Args.push_back(sArg);
  if (Args.size() < 2 || Args[1] != "-error_title")
    return false;
  const std::string sTemporary = std::string(pszOutput) + ".part";
  {
    std::ofstream Out(sTemporary);
    Out << "own group: " << (getpgrp() == getpid() ? "yes" : "no") << "\n";
    for (std::size_t i = 1; i < Args.size(); ++i)
      Out << EscapeArgument(Args[i]) << "\n";
  }
  std::rename(sTemporary.c_str(), pszOutput); // the reader sees a whole file or none
  std::_Exit(0);
}();

// --- Observing the report path --------------------------------------------------

struct SLoggedLine
{
  int32_t nCategory;
  std::string sFile;
  int32_t nLine;
  std::string sText;
};

struct SShownBox
{
  std::string sCaption;
  std::string sText;
  std::vector<std::string> Labels;
  int nDefault;
  bool bHasHelpCallback;
};

class CRecordingLogger : public CLogger
{
public:
  explicit CRecordingLogger(std::vector<SLoggedLine>* pLines) : _pLines(pLines) {}
  void Log(int32_t nCategory, const CString& sFile, int32_t nLine, const CString& sText) override
  {
    std::lock_guard<std::mutex> Lock(_Mutex);
    _pLines->push_back({nCategory, sFile.GetStdString(), nLine, sText.GetStdString()});
  }
  int32_t GetLoggerKind() const override { return 0; }

private:
  std::mutex _Mutex;
  std::vector<SLoggedLine>* _pLines;
};

// Takes the callback of the test main away so failures reach the built-in
// report, and stands in for the debugger output, the log and the user.
class CReportFixture
{
public:
  CReportFixture()
  {
    s_pFixture = this;
    SetAssertionCallback(nullptr);
    PlatformSetDebugOutputSink(&RecordDebugText);
    PlatformSetBoxAnswerSource(&Answer);
    SetLogger(new CRecordingLogger(&_Logged));
  }
  ~CReportFixture()
  {
    SetLogger(nullptr);
    PlatformSetBoxAnswerSource(nullptr);
    PlatformSetDebugOutputSink(nullptr);
    InstallTestAssertionCallback();
    s_pFixture = nullptr;
  }

  // The button every box is answered with, unless OnBox decides.
  int _nButton = PLATFORM_BOX_RETRY;
  std::function<int(const SPlatformBox&)> OnBox;

  std::vector<std::string> DebugTexts() const
  {
    std::lock_guard<std::mutex> Lock(_Mutex);
    return _DebugTexts;
  }
  std::vector<SShownBox> Boxes() const
  {
    std::lock_guard<std::mutex> Lock(_Mutex);
    return _Boxes;
  }
  std::vector<SLoggedLine> _Logged;

private:
  static void RecordDebugText(const char* pszText)
  {
    std::lock_guard<std::mutex> Lock(s_pFixture->_Mutex);
    s_pFixture->_DebugTexts.push_back(pszText);
  }
  static int Answer(const SPlatformBox& Box)
  {
    {
      std::lock_guard<std::mutex> Lock(s_pFixture->_Mutex);
      SShownBox Shown{Box.pszCaption, Box.pszText, {}, Box.eDefault, Box.pHelpCallback != nullptr};
      for (const char* pszLabel : Box.apszLabels)
        Shown.Labels.push_back(pszLabel);
      s_pFixture->_Boxes.push_back(Shown);
    }
    return s_pFixture->OnBox ? s_pFixture->OnBox(Box) : s_pFixture->_nButton;
  }

  static inline CReportFixture* s_pFixture = nullptr;
  mutable std::mutex _Mutex;
  std::vector<std::string> _DebugTexts;
  std::vector<SShownBox> _Boxes;
};

// One check site, reached as often as the caller likes.
int s_nSiteEvaluations = 0;
void FailOrdinarySite()
{
  QOR_ASSERT(++s_nSiteEvaluations < 0);
}

template <typename T>
void FailPerInstance()
{
  QOR_ASSERT_FAIL("instance check");
}

std::string ReadWholeFile(const std::string& sPath)
{
  std::ifstream In(sPath);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}
} // namespace

// --- Gates -----------------------------------------------------------------------

TEST_CASE("ordinary checks are skipped while asserts are disabled", "[assert]")
{
  CAssertCapture capture;
  int nEvaluated = 0;
  auto fails = [&] { ++nEvaluated; return false; };
  g_bAssertsEnabled = false;
  QOR_ASSERT(fails());
  QOR_ASSERT_MSG(fails(), "ordinary message");
  QOR_ASSERT_FAIL("ordinary branch");
  QOR_ASSERT_IMPORTANT(fails());
  QOR_ASSERT_IMPORTANT_FAIL("important branch");
  g_bAssertsEnabled = true;
  CHECK(nEvaluated == 1);
  CHECK(capture.Count() == 2);
  CHECK(capture.Count("fails()") == 1);
  CHECK(capture.Count("important branch") == 1);
}

TEST_CASE("each kind passes its own important flag, text, file and line", "[assert]")
{
  CAssertCapture capture;
  const int nLine = __LINE__ + 1;
  QOR_ASSERT(1 + 1 == 3);
  QOR_ASSERT_MSG(false, CString("built ").GetStdString().append("at run time").c_str());
  QOR_ASSERT_IMPORTANT(2 < 1);
  QOR_ASSERT_IMPORTANT_MSG(false, "important message");

  const std::vector<SCapturedAssertion> All = capture.All();
  REQUIRE(All.size() == 4);
  CHECK(All[0].sText == "1 + 1 == 3");
  CHECK(All[0].sFile == __FILE__);
  CHECK(All[0].nLine == nLine);
  CHECK_FALSE(All[0].bImportant);
  CHECK(All[1].sText == "built at run time");
  CHECK_FALSE(All[1].bImportant);
  CHECK(All[2].sText == "2 < 1");
  CHECK(All[2].bImportant);
  CHECK(All[3].sText == "important message");
  CHECK(All[3].bImportant);
}

TEST_CASE("a message text is built only when its check fails", "[assert]")
{
  CAssertCapture capture;
  int nBuilt = 0;
  auto message = [&] { ++nBuilt; return "message"; };
  QOR_ASSERT_MSG(true, message());
  QOR_ASSERT_IMPORTANT_MSG(true, message());
  CHECK(nBuilt == 0);
  QOR_ASSERT_IMPORTANT_MSG(false, message());
  CHECK(nBuilt == 1);
}

// --- The answers -------------------------------------------------------------------

TEST_CASE("HandleAssertion turns each answer into break flag, ignore switch and result", "[assert]")
{
  struct SCase
  {
    int nButton;
    bool bBreak;
    bool bIgnoreWritten;
    bool bResult;
  };
  const SCase Case = GENERATE(values<SCase>({
      {PLATFORM_BOX_ABORT, true, false, false}, // "Debug"
      {PLATFORM_BOX_RETRY, false, true, false}, // "Ignore"
      {PLATFORM_BOX_IGNORE, false, true, true}, // "Always ignore"
  }));
  CReportFixture Fixture;
  Fixture._nButton = Case.nButton;
  bool bBreak = !Case.bBreak;
  bool bIgnore = false; // an active site
  const bool bResult = HandleAssertion("x", "f.cpp", 1, false, &bBreak, &bIgnore);
  CHECK(bBreak == Case.bBreak);
  CHECK(bIgnore == Case.bIgnoreWritten);
  CHECK(bResult == Case.bResult);
  CHECK(Fixture.Boxes().size() == 1);
}

TEST_CASE("the answer Ignore keeps a site reporting, Always ignore silences only that site", "[assert]")
{
  CReportFixture Fixture;
  s_nSiteEvaluations = 0;

  Fixture._nButton = PLATFORM_BOX_RETRY;
  FailOrdinarySite();
  FailOrdinarySite();
  CHECK(Fixture.Boxes().size() == 2);
  CHECK(s_nSiteEvaluations == 2);

  Fixture._nButton = PLATFORM_BOX_IGNORE;
  FailOrdinarySite();
  CHECK(Fixture.Boxes().size() == 3);
  FailOrdinarySite();
  FailOrdinarySite();
  CHECK(Fixture.Boxes().size() == 3);
  CHECK(s_nSiteEvaluations == 3); // a silenced site no longer evaluates its condition

  // Another site with the same text is a site of its own.
  Fixture._nButton = PLATFORM_BOX_RETRY;
  QOR_ASSERT(++s_nSiteEvaluations < 0);
  CHECK(Fixture.Boxes().size() == 4);
}

TEST_CASE("every template instance of a check has its own ignore switch", "[assert]")
{
  CReportFixture Fixture;
  Fixture._nButton = PLATFORM_BOX_IGNORE;
  FailPerInstance<int>();
  FailPerInstance<int>();
  CHECK(Fixture.Boxes().size() == 1);
  FailPerInstance<double>();
  FailPerInstance<double>();
  CHECK(Fixture.Boxes().size() == 2);
}

// --- The callback --------------------------------------------------------------------

namespace
{
int s_nCallbackCalls = 0;
bool s_bCallbackTakesOver = false;

bool CountingCallback(const char*, const char*, int32_t, bool, bool* pBreak, bool* pIgnore)
{
  ++s_nCallbackCalls;
  if (!s_bCallbackTakesOver)
    return false;
  *pBreak = false;
  *pIgnore = true;
  return true;
}
} // namespace

TEST_CASE("a callback that takes a failure over replaces the whole report", "[assert]")
{
  CReportFixture Fixture;
  SetAssertionCallback(&CountingCallback);
  s_nCallbackCalls = 0;

  SECTION("returning true with the ignore switch set silences the site without a report")
  {
    s_bCallbackTakesOver = true;
    for (int i = 0; i < 3; ++i)
      QOR_ASSERT_IMPORTANT_FAIL("taken over");
    CHECK(s_nCallbackCalls == 1);
    CHECK(Fixture.DebugTexts().empty());
    CHECK(Fixture._Logged.empty());
    CHECK(Fixture.Boxes().empty());
  }
  SECTION("returning false passes the failure on to the full report")
  {
    s_bCallbackTakesOver = false;
    QOR_ASSERT_FAIL("passed on");
    CHECK(s_nCallbackCalls == 1);
    CHECK(Fixture.DebugTexts().size() == 1);
    CHECK(Fixture._Logged.size() == 1);
    CHECK(Fixture.Boxes().size() == 1);
  }
  SetAssertionCallback(nullptr);
}

// --- The report --------------------------------------------------------------------------

TEST_CASE("the report writes the debugger text, the log entry and the dialog exactly", "[assert]")
{
  CReportFixture Fixture;
  const int nAnswer = ShowAssertionReport("nNewCapacity >= _nSize", "karvane/qor_core/qorarray.h", 112, false);
  CHECK(nAnswer == ASSERTION_IGNORE);

  const std::string sRule(45, '-');
  REQUIRE(Fixture.DebugTexts().size() == 1);
  CHECK(Fixture.DebugTexts()[0] == "\n\n" + sRule + "\nAssertion failed:\n"
                                       "Assertion:   nNewCapacity >= _nSize\n"
                                       "File:        karvane/qor_core/qorarray.h(112).\n" +
                                       sRule + "\n\n");

  const std::string sMessage = "Assertion:   nNewCapacity >= _nSize\n\n"
                               "File:             karvane/qor_core/qorarray.h(112).";
  REQUIRE(Fixture._Logged.size() == 1);
  CHECK(Fixture._Logged[0].nCategory == 4096);
  CHECK(Fixture._Logged[0].sText == sMessage + "\n");
  // The entry names the reporting routine, not the failing site.
  CHECK(Fixture._Logged[0].sFile.ends_with("qor_core/assert.cpp"));

  REQUIRE(Fixture.Boxes().size() == 1);
  const SShownBox Box = Fixture.Boxes()[0];
  CHECK(Box.sCaption == "Assertion Failed");
  CHECK(Box.sText == sMessage);
  CHECK(Box.Labels == std::vector<std::string>{"Debug", "Ignore", "Always ignore", "Abort"});
  CHECK(Box.nDefault == PLATFORM_BOX_RETRY);
  CHECK(Box.bHasHelpCallback);
}

TEST_CASE("a silenced report writes only the debugger text and answers Always ignore", "[assert]")
{
  CReportFixture Fixture;
  CHECK(ShowAssertionReport("x", "f.cpp", 7, true) == ASSERTION_ALWAYS_IGNORE);
  CHECK(Fixture.DebugTexts().size() == 1);
  CHECK(Fixture._Logged.empty());
  CHECK(Fixture.Boxes().empty());

  // HandleAssertion passes the switch as it was on entry.
  bool bBreak = true;
  bool bIgnore = true;
  CHECK(HandleAssertion("x", "f.cpp", 7, true, &bBreak, &bIgnore));
  CHECK_FALSE(bBreak);
  CHECK(Fixture.Boxes().empty());
}

TEST_CASE("the dialog maps its buttons to answers", "[assert]")
{
  struct SCase
  {
    int nButton;
    int nAnswer;
  };
  const SCase Case = GENERATE(values<SCase>({
      {PLATFORM_BOX_ABORT, ASSERTION_DEBUG},
      {PLATFORM_BOX_RETRY, ASSERTION_IGNORE},
      {PLATFORM_BOX_IGNORE, ASSERTION_ALWAYS_IGNORE},
      {PLATFORM_BOX_FAILED, ASSERTION_ABORT}, // a box that cannot be shown
  }));
  CReportFixture Fixture;
  Fixture._nButton = Case.nButton;
  CHECK(ShowAssertionDialog(CString("message")) == Case.nAnswer);
}

TEST_CASE("Abort ends the process: the answer through abort, the button at once with a failure code",
          "[assert]")
{
  struct SCase
  {
    int nButton;
    bool bSignalled;
    int nStatus; // signal or exit code
  };
  const SCase Case = GENERATE(values<SCase>({
      {PLATFORM_BOX_FAILED, true, SIGABRT},
      {PLATFORM_BOX_HELP, false, EXIT_FAILURE},
  }));
  std::fflush(nullptr);
  const pid_t nChild = fork();
  REQUIRE(nChild != -1);
  if (nChild == 0)
  {
    std::signal(SIGABRT, SIG_DFL); // the test framework's handler would report into the parent's run
    CReportFixture Fixture;
    Fixture._nButton = Case.nButton;
    bool bBreak = false;
    bool bIgnore = false;
    HandleAssertion("x", "f.cpp", 1, false, &bBreak, &bIgnore);
    std::_Exit(100); // not reached
  }
  int nStatus = 0;
  REQUIRE(waitpid(nChild, &nStatus, 0) == nChild);
  if (Case.bSignalled)
  {
    REQUIRE(WIFSIGNALED(nStatus));
    CHECK(WTERMSIG(nStatus) == Case.nStatus);
  }
  else
  {
    REQUIRE(WIFEXITED(nStatus));
    CHECK(WEXITSTATUS(nStatus) == Case.nStatus);
  }
}

TEST_CASE("reports from several threads show their dialogs one at a time", "[assert]")
{
  CReportFixture Fixture;
  std::atomic<int> nOpen{0};
  std::atomic<int> nMostOpen{0};
  Fixture.OnBox = [&](const SPlatformBox&) {
    const int nNow = ++nOpen;
    int nMost = nMostOpen.load();
    while (nNow > nMost && !nMostOpen.compare_exchange_weak(nMost, nNow))
    {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    --nOpen;
    return static_cast<int>(PLATFORM_BOX_RETRY);
  };
  std::vector<std::thread> Threads;
  for (int i = 0; i < 4; ++i)
    Threads.emplace_back([] { ShowAssertionReport("x", "f.cpp", 1, false); });
  for (std::thread& Thread : Threads)
    Thread.join();
  CHECK(Fixture.Boxes().size() == 4);
  CHECK(nMostOpen.load() == 1);
}

TEST_CASE("a report raised while the same thread shows the dialog answers Ignore without waiting",
          "[assert]")
{
  CReportFixture Fixture;
  int nInnerAnswer = -1;
  Fixture.OnBox = [&](const SPlatformBox&) {
    if (nInnerAnswer == -1)
      nInnerAnswer = ShowAssertionReport("inner", "f.cpp", 2, false);
    return static_cast<int>(PLATFORM_BOX_RETRY);
  };
  CHECK(ShowAssertionReport("outer", "f.cpp", 1, false) == ASSERTION_IGNORE);
  CHECK(nInnerAnswer == ASSERTION_IGNORE);
  CHECK(Fixture.Boxes().size() == 1);
  CHECK(Fixture._Logged.size() == 2); // the inner failure is still logged
}

TEST_CASE("the report mutex is one mutex made once", "[assert]")
{
  CHECK(GetAssertionMutex() != nullptr);
  CHECK(GetAssertionMutex() == GetAssertionMutex());
}

// --- The error process ----------------------------------------------------------------------

TEST_CASE("LaunchErrorProcess passes title and message as one argument each", "[assert]")
{
  char szDirectory[] = "/tmp/karvane_error_process_XXXXXX";
  REQUIRE(mkdtemp(szDirectory));
  const std::string sOutput = std::string(szDirectory) + "/arguments";
  setenv(ERROR_PROCESS_OUTPUT, sOutput.c_str(), 1);

  LaunchErrorProcess(CString("Fatal \"error\""), CString("Line one\nsays \\\"quoted\\\" and 'single' $HOME `x`"));
  unsetenv(ERROR_PROCESS_OUTPUT);

  std::string sReceived;
  for (int i = 0; i < 1000 && sReceived.empty(); ++i)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    sReceived = ReadWholeFile(sOutput);
  }
  std::remove(sOutput.c_str());
  rmdir(szDirectory);
  CHECK(sReceived == "own group: yes\n"
                     "-error_title\n"
                     "Fatal \"error\"\n"
                     "-error_message\n"
                     "Line one\\nsays \\\\\"quoted\\\\\" and 'single' $HOME `x`\n");
}
