#pragma once
// The engine assertion hook of the self-check run.
//
// main installs UnitTestAssertHook as the engine's assertion callback right
// after registering the main thread, so that nobody has to answer a report.
// A failed engine check then goes one of three ways:
//
//   debugger attached   the site breaks into the debugger and stays active.
//   main thread, inside a running test case, no exception in flight
//                       the test case fails: three messages (kind, text,
//                       location) and a required check "false" at the hook,
//                       whose test-failure exception unwinds through the
//                       check site back to the test framework.
//   anywhere else       (a worker thread, a destructor during unwinding,
//                       outside any test case) throwing would end the
//                       process, so the failure is recorded and the site goes
//                       on as after "Ignore".
//
// Recorded failures are reported by the main thread: first by the next failure
// the hook reports there, each as a failed check of its own; what is still
// unreported when a test case ends is written to standard error by the hook's
// test-event listener and counted as a late failure, which main adds to the
// run's result.

#include <cstdint>
#include <string>
#include <vector>

struct SRecordedAssertion
{
  std::string sText;
  std::string sFile;
  int32_t nLine = 0;
  bool bImportant = false;
  std::string sWhere; // why it could not fail the test at once
};

bool UnitTestAssertHook(const char* pszAssertion, const char* pszFile, int32_t nLine, bool bImportant,
                        bool* pBreak, bool* pIgnore);

// The recorded failures not yet reported, oldest first; clears them.
std::vector<SRecordedAssertion> UnitTestTakeRecordedAssertions();

// Writes the unreported recorded failures to standard error, naming the test
// case they were recorded in, adds them to the late failures and returns how
// many there were. The listener calls it whenever a test case ends.
int32_t UnitTestReportLateAssertions(const std::string& sTestCase);
// Late failures so far in this run.
int32_t UnitTestGetLateAssertionCount();
