// Entry of the self-check executable: sets up what game code expects of the
// process, then hands over to the test framework, whose result is the exit
// code (the number of failed checks, at most 255).
#define CATCH_CONFIG_RUNNER
// Long case names stay on one line in listings and reports.
#define CATCH_CONFIG_CONSOLE_WIDTH 200
#include "unittests/unittests_assert_hook.h"

#include "gameitemdatabase.h"
#include "icon_entry.h"
#include "modifier.h"

#include "platform/platform_console.h"
#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"

#include <catch2/catch.hpp>

#include <algorithm>

// Builds the modifier definitions when the run of the selected test cases
// begins, before the first of them: every modifier value, text and script
// read relies on them, and no test case builds them itself. Runs that only
// list tests or print help end before this event and leave the table empty.
// The table's static destructor releases it at exit.
class CatchTestEventListener : public Catch::TestEventListenerBase
{
public:
  using TestEventListenerBase::TestEventListenerBase;

  void testRunStarting(Catch::TestRunInfo const& /*RunInfo*/) override { RegisterModifierDefinitions(); }
};
CATCH_REGISTER_LISTENER(CatchTestEventListener)

int main(int argc, char* argv[])
{
  ThreadSetMainThread();
  SetAssertionCallback(&UnitTestAssertHook);
  // Icon lookups that find nothing answer this empty entry; one already
  // there stays.
  TNullObject<CIconEntry>::CreateInstance();

  int nResult = 0;
  {
    Catch::Session Session;
    // Errors of the static registrations (reported by the session itself) and
    // a bad command line both come back from here as a nonzero result.
    nResult = Session.applyCommandLine(argc, argv);
    // A name or tag filter that matches no case is an error, not an empty pass.
    Session.configData().warnings =
        static_cast<Catch::WarnAbout::What>(Session.configData().warnings | Catch::WarnAbout::NoTests);
    if (nResult == 0)
    {
      nResult = Session.run();
      // The framework answers a listing with the number of entries listed;
      // a listing that worked is a success.
      const Catch::ConfigData& Config = Session.configData();
      if (Config.listTests || Config.listTestNamesOnly || Config.listTags || Config.listReporters)
        nResult = 0;
    }
  }
  // Failures the hook could only record (worker threads, unwinding) count too.
  nResult = std::min(nResult + UnitTestGetLateAssertionCount(), 255);

  // Keeps the console open for whoever started us under a debugger.
  if (IsDebuggerAttached())
    PlatformPause();
  return nResult;
}
