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
  int nResult = Catch::Session().run(argc, argv);
  return nResult != 0 ? nResult : (s_nLateFailures > 0 ? 1 : 0);
}
