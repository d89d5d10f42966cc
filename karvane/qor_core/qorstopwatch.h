#pragma once
// CStopwatch: accumulated time over repeated intervals.
//
// Each Start/Stop pair adds one interval to the elapsed time and (normally)
// one to the iteration count, so GetAverageSeconds is the mean duration of
// one iteration. The game times its hourly and daily updates and its
// rendering this way; the test statistics read the averages in milliseconds
// (GetAverageSeconds() * 1000, rounded) and then Reset or Restart.
//
// Times are nanoseconds of the monotonic performance counter. A stopwatch
// belongs to one thread at a time and takes no lock.

#include <cstdint>

class CStopwatch
{
public:
  CStopwatch() = default;

  void Reset();
  // Stopped: counts one iteration and starts measuring. Running: counts one
  // more iteration only when bCountIfRunning; the running interval goes on
  // from its first start either way.
  void Start(bool bCountIfRunning = false);
  // Discards everything measured and starts one fresh iteration now.
  void Restart();
  // Running: adds the interval to the elapsed time and stops.
  void Stop();

  // Seconds per iteration, the running interval included so far. 0.0 for a
  // stopwatch that never ran; a NaN (after an important report) for one that
  // measured time without counting any iteration.
  double GetAverageSeconds() const;

  bool IsRunning() const { return _nStart != 0; }
  int64_t GetElapsedNanoseconds() const { return _nElapsed; }
  int32_t GetIterations() const { return _nIterations; }

  // The monotonic clock in nanoseconds: the performance counter scaled by its
  // frequency in integers, whole seconds and remainder apart so that the
  // product cannot overflow.
  static int64_t GetNowNanoseconds();

protected:
  // Start of the running interval; 0 while stopped.
  int64_t _nStart = 0;
  // Finished intervals.
  int64_t _nElapsed = 0;
  int32_t _nIterations = 0;
};

// Stores the low 32 bits of the performance counter into the word; callers
// pass the state word of a CCrudeRandom to seed it with a varying value.
void SeedFromPerformanceCounter(int32_t* pSeed);
