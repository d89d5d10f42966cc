#include "unittests/unittests_assert_hook.h"

#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"

// The listener base is part of the framework's external interfaces.
#define CATCH_CONFIG_EXTERNAL_INTERFACES
#include <catch2/catch.hpp>

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>

namespace
{
// The standard library's mutex, not the engine's: the engine's lock makes
// engine checks of its own, which would come straight back here.
std::mutex s_RecordedMutex;
std::vector<SRecordedAssertion> s_Recorded;
std::atomic<int32_t> s_nLateAssertions{0};

// Set by the listener while the framework runs a test case (on the main
// thread); outside one there is no test to fail.
std::atomic<bool> s_bTestCaseRunning{false};

// Set while the hook runs on this thread: a check failing inside the hook
// itself (the main-thread query reports when no main thread is registered)
// must not come back into it.
thread_local bool t_bInHook = false;

void Record(const char* pszAssertion, const char* pszFile, int32_t nLine, bool bImportant, const char* pszWhere)
{
  std::lock_guard<std::mutex> Lock(s_RecordedMutex);
  s_Recorded.push_back({pszAssertion, pszFile, nLine, bImportant, pszWhere});
}

// Where the hook must not throw; null when it may fail the running test.
const char* FindWhyNotReportable()
{
  if (!ThreadIsMainThread())
    return "on a thread other than the main thread";
  if (std::uncaught_exceptions() != 0)
    return "while an exception was unwinding the stack";
  if (!s_bTestCaseRunning.load())
    return "outside a running test case";
  return nullptr;
}

void ReportRecordedAsChecks()
{
  for (const SRecordedAssertion& Recorded : UnitTestTakeRecordedAssertions())
  {
    INFO("Failed assertion " << (Recorded.bImportant ? "(important) " : "") << "in non-test code!");
    INFO("Assertion message:  " << Recorded.sText);
    INFO("Assertion location:  " << Recorded.sFile << ":" << Recorded.nLine);
    INFO("Recorded earlier, " << Recorded.sWhere);
    CHECK(false);
  }
}

class CAssertHookListener : public Catch::TestEventListenerBase
{
public:
  using TestEventListenerBase::TestEventListenerBase;

  void testCaseStarting(Catch::TestCaseInfo const& TestInfo) override
  {
    TestEventListenerBase::testCaseStarting(TestInfo);
    s_bTestCaseRunning.store(true);
  }

  void testCaseEnded(Catch::TestCaseStats const& TestCaseStats) override
  {
    s_bTestCaseRunning.store(false);
    UnitTestReportLateAssertions(TestCaseStats.testInfo.name);
    TestEventListenerBase::testCaseEnded(TestCaseStats);
  }
};
} // namespace

CATCH_REGISTER_LISTENER(CAssertHookListener)

bool UnitTestAssertHook(const char* pszAssertion, const char* pszFile, int32_t nLine, bool bImportant,
                        bool* pBreak, bool* pIgnore)
{
  if (IsDebuggerAttached())
  {
    *pIgnore = false;
    *pBreak = true;
    return true;
  }

  *pBreak = false;
  *pIgnore = false;
  if (t_bInHook)
  {
    Record(pszAssertion, pszFile, nLine, bImportant, "inside the assertion hook");
    return true;
  }
  t_bInHook = true;
  const char* pszWhere = FindWhyNotReportable();
  t_bInHook = false;
  if (pszWhere)
  {
    Record(pszAssertion, pszFile, nLine, bImportant, pszWhere);
    return true;
  }

  ReportRecordedAsChecks();
  INFO("Failed assertion " << (bImportant ? "(important) " : "") << "in non-test code!");
  INFO("Assertion message:  " << pszAssertion);
  INFO("Assertion location:  " << pszFile << ":" << nLine);
  REQUIRE(false);
  return true;
}

std::vector<SRecordedAssertion> UnitTestTakeRecordedAssertions()
{
  std::lock_guard<std::mutex> Lock(s_RecordedMutex);
  std::vector<SRecordedAssertion> Taken;
  Taken.swap(s_Recorded);
  return Taken;
}

int32_t UnitTestReportLateAssertions(const std::string& sTestCase)
{
  const std::vector<SRecordedAssertion> Late = UnitTestTakeRecordedAssertions();
  for (const SRecordedAssertion& Recorded : Late)
  {
    std::fprintf(stderr, "Failed assertion %sin non-test code, %s, during test case \"%s\":\n",
                 Recorded.bImportant ? "(important) " : "", Recorded.sWhere.c_str(), sTestCase.c_str());
    std::fprintf(stderr, "  Assertion message:  %s\n  Assertion location:  %s:%d\n", Recorded.sText.c_str(),
                 Recorded.sFile.c_str(), Recorded.nLine);
  }
  s_nLateAssertions.fetch_add(static_cast<int32_t>(Late.size()));
  return static_cast<int32_t>(Late.size());
}

int32_t UnitTestGetLateAssertionCount() { return s_nLateAssertions.load(); }
