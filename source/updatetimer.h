#pragma once
// CUpdateTimer: how long an object's hourly update takes, over the last week
// of updates. A country times its parallel hourly step with one, a country AI
// its parallel update; the game state orders the hour's countries by the
// countries' means, so that the longest work starts first.
//
//   Timer.Start();
//   ...                  // the update
//   Timer.Stop();        // one sample: the seconds since Start
//
// The timer keeps the last SAMPLES durations (seconds) in a ring with their
// running sum; the mean is the sum over SAMPLES, samples not taken yet
// counting as 0. The first sample goes in with an estimate before it (the
// estimate function's answer, 0 without one), so that a new object does not
// look free. Durations come from the monotonic clock: they differ between
// runs and machines, so nothing the simulation computes may depend on them.
//
// A timer belongs to the thread that runs its object's update; it takes no
// lock.

#include "qor_core/qorarray.h"

#include <cstdint>
#include <functional>

class CUpdateTimer
{
public:
  static constexpr int32_t SAMPLES = 168;

  explicit CUpdateTimer(std::function<double()> Estimate = nullptr);

  void Start();
  // Adds the seconds since Start as a sample.
  void Stop();
  // Adds a measured duration, as Stop does.
  void AddSample(double fSeconds);

  double GetMean() const { return _fSum / SAMPLES; }
  double GetSum() const { return _fSum; }
  // Samples taken since the timer was made (the estimate not counted).
  int64_t GetSampleCount() const { return _nSampleCount; }

private:
  std::function<double()> _Estimate;
  CQorArray<double> _Ring;
  double _fSum = 0.0;
  int32_t _nIndex = -1; // -1 until the first sample
  int64_t _nStart = 0;  // nanoseconds of the running measurement
  int64_t _nSampleCount = 0;
};
