#include "qor_core/qorstopwatch.h"

#include "platform/platform_sysinfo.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

namespace
{
// A performance counter that moves only when told to (nanoseconds; it never
// reads 0, which a stopwatch takes for "stopped").
int64_t s_nFakeCounter = 0;
int64_t ReadFakeCounter()
{
  return s_nFakeCounter;
}

class CFakeClock
{
public:
  CFakeClock() : _pPrevious(PlatformSetPerformanceCounterSource(&ReadFakeCounter)) { s_nFakeCounter = 1000000000; }
  ~CFakeClock() { PlatformSetPerformanceCounterSource(_pPrevious); }
  void AdvanceMs(int64_t nMs) { s_nFakeCounter += nMs * 1000000; }

private:
  PlatformPerformanceCounterSource _pPrevious;
};

// Counters that only a faulty caller could produce.
class CRawStopwatch : public CStopwatch
{
public:
  CRawStopwatch(int64_t nStart, int64_t nElapsed, int32_t nIterations)
  {
    _nStart = nStart;
    _nElapsed = nElapsed;
    _nIterations = nIterations;
  }
};
} // namespace

TEST_CASE("CStopwatch accumulates intervals and averages per iteration", "[stopwatch]")
{
  CFakeClock Clock;
  CStopwatch Watch;
  CHECK(Watch.GetAverageSeconds() == 0.0);

  Watch.Start();
  Clock.AdvanceMs(2);
  Watch.Stop();
  Clock.AdvanceMs(100); // Time while stopped does not count.
  Watch.Start();
  Clock.AdvanceMs(4);
  Watch.Stop();
  CHECK(Watch.GetIterations() == 2);
  CHECK(Watch.GetElapsedNanoseconds() == 6000000);
  CHECK(Watch.GetAverageSeconds() == Approx(0.003));

  // A running interval counts towards the average without stopping the watch.
  Watch.Start();
  Clock.AdvanceMs(3);
  CHECK(Watch.GetAverageSeconds() == Approx(0.003));
  CHECK(Watch.IsRunning());
  CHECK(Watch.GetElapsedNanoseconds() == 6000000);

  Watch.Reset();
  CHECK_FALSE(Watch.IsRunning());
  CHECK(Watch.GetIterations() == 0);
  CHECK(Watch.GetAverageSeconds() == 0.0);
}

TEST_CASE("CStopwatch started twice measures from the first start", "[stopwatch]")
{
  CFakeClock Clock;
  for (bool bCount : {false, true})
  {
    CStopwatch Watch;
    Watch.Start();
    Clock.AdvanceMs(5);
    Watch.Start(bCount);
    Clock.AdvanceMs(5);
    Watch.Stop();
    CHECK(Watch.GetIterations() == (bCount ? 2 : 1));
    CHECK(Watch.GetElapsedNanoseconds() == 10000000);
    // A second stop changes nothing.
    Clock.AdvanceMs(5);
    Watch.Stop();
    CHECK(Watch.GetElapsedNanoseconds() == 10000000);
  }
}

TEST_CASE("CStopwatch Restart discards what was measured", "[stopwatch]")
{
  CFakeClock Clock;
  CStopwatch Watch;
  Watch.Start();
  Clock.AdvanceMs(50);
  Watch.Stop();
  Watch.Start();
  Clock.AdvanceMs(50);
  Watch.Restart();
  Clock.AdvanceMs(7);
  CHECK(Watch.GetIterations() == 1);
  CHECK(Watch.GetElapsedNanoseconds() == 0);
  CHECK(Watch.GetAverageSeconds() == Approx(0.007));
}

TEST_CASE("CStopwatch with time but no iterations reports and gives NaN", "[stopwatch]")
{
  struct SCase
  {
    int64_t nStart;
    int64_t nElapsed;
    int32_t nIterations;
  };
  const SCase Case = GENERATE(SCase{0, 5, 0}, SCase{1, 0, 0}, SCase{0, 5, -1});
  CAssertCapture capture;
  const CRawStopwatch Watch(Case.nStart, Case.nElapsed, Case.nIterations);
  CHECK(std::isnan(Watch.GetAverageSeconds()));
  REQUIRE(capture.Count("Stopwatch recorded zero iterations but is running or measured non-zero time.") == 1);
  CHECK(capture.All()[0].bImportant);
}

TEST_CASE("CStopwatch measures real time on the monotonic clock", "[stopwatch]")
{
  CStopwatch Watch;
  Watch.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Watch.Stop();
  Watch.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(4));
  Watch.Stop();
  const double fAverage = Watch.GetAverageSeconds();
  CHECK(fAverage >= 0.003);
  CHECK(fAverage < 1.0);
}

TEST_CASE("SeedFromPerformanceCounter keeps the counter's low 32 bits", "[stopwatch]")
{
  CFakeClock Clock;
  s_nFakeCounter = 0x123456789ABCDEF0;
  int32_t nSeed = 0;
  SeedFromPerformanceCounter(&nSeed);
  CHECK(static_cast<uint32_t>(nSeed) == 0x9ABCDEF0u);
}
