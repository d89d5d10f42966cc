// Entry of the self-check executable: sets up what game code expects of the
// process, then hands over to the test framework, whose result is the exit
// code (the number of failed checks, at most 255).
#define CATCH_CONFIG_RUNNER
#include "unittests/unittests_assert_hook.h"

#include "platform/platform_console.h"
#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"

#include <catch2/catch.hpp>

#include <algorithm>

int main(int argc, char* argv[])
{
  ThreadSetMainThread();
  SetAssertionCallback(&UnitTestAssertHook);

  int nResult = 0;
  {
    Catch::Session Session;
    // Errors of the static registrations (reported by the session itself) and
    // a bad command line both come back from here as a nonzero result.
    nResult = Session.applyCommandLine(argc, argv);
    if (nResult == 0)
      nResult = Session.run();
  }
  // Failures the hook could only record (worker threads, unwinding) count too.
  nResult = std::min(nResult + UnitTestGetLateAssertionCount(), 255);

  // Keeps the console open for whoever started us under a debugger.
  if (IsDebuggerAttached())
    PlatformPause();
  return nResult;
}
