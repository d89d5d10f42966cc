// Entry of every test executable under tests/.
#define CATCH_CONFIG_RUNNER
#include <catch2/catch.hpp>

#include "support/assert_capture.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<int> s_nLateFailures{0};

// Engine checks that failed off the main thread are reported when the test
// case that caused them ends.
class CLateAssertionListener : public Catch::TestEventListenerBase
{
public:
  using Catch::TestEventListenerBase::TestEventListenerBase;
  void testCaseEnded(const Catch::TestCaseStats& stats) override
  {
    for (const std::string& sFailure : TakeLateAssertionFailures())
    {
      std::fprintf(stderr, "%s: engine check failed on another thread: %s\n", stats.testInfo.name.c_str(),
                   sFailure.c_str());
      ++s_nLateFailures;
    }
  }
};
CATCH_REGISTER_LISTENER(CLateAssertionListener)
} // namespace

int main(int argc, char* argv[])
{
  // The main thread is not registered here: the thread tests check the state
  // before registration. Tests that need it call ThreadSetMainThread().
  InstallTestAssertionCallback();
  // A name or tag that matches no test case fails the run: ctest hands each
  // case to its executable by name, and a name the command line splits must
  // not pass by running nothing.
  Catch::Session Session;
  Session.configData().warnings = static_cast<Catch::WarnAbout::What>(Session.configData().warnings | Catch::WarnAbout::NoTests);
  int nResult = Session.run(argc, argv);
  return nResult != 0 ? nResult : (s_nLateFailures > 0 ? 1 : 0);
}
