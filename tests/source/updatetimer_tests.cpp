#include "updatetimer.h"

#include "source/testworld/testtick.h"

#include <catch2/catch.hpp>

TEST_CASE("An update timer keeps the last week of durations, the first after its estimate", "[updatetimer]")
{
  CUpdateTimer Timer([] { return 3.0; });
  CHECK(Timer.GetMean() == 0.0);
  Timer.AddSample(1.0);
  CHECK(Timer.GetSum() == 4.0);
  CHECK(Timer.GetSampleCount() == 1);

  // 170 samples in all: the estimate and the first two are gone.
  for (int32_t i = 2; i <= 170; ++i)
    Timer.AddSample(static_cast<double>(i));
  double fLast168 = 0.0;
  for (int32_t i = 3; i <= 170; ++i)
    fLast168 += static_cast<double>(i);
  CHECK(Timer.GetSum() == Approx(fLast168));
  CHECK(Timer.GetMean() == Approx(fLast168 / CUpdateTimer::SAMPLES));
}

TEST_CASE("An update timer measures from Start to Stop on the monotonic clock", "[updatetimer]")
{
  CFakeTickClock Clock;
  CUpdateTimer Timer;
  Timer.Start();
  Clock.AdvanceSeconds(0.5);
  Timer.Stop();
  CHECK(Timer.GetSum() == Approx(0.5));
  CHECK(Timer.GetSampleCount() == 1);
}
