#include "qor_core/qorstopwatch.h"

#include "qor_core/assert.h"
#include "platform/platform_sysinfo.h"

#include <limits>

int64_t CStopwatch::GetNowNanoseconds()
{
  constexpr int64_t NANOSECONDS_PER_SECOND = 1000000000;
  const int64_t nCounter = PlatformQueryPerformanceCounter();
  const int64_t nFrequency = PlatformQueryPerformanceFrequency();
  return nCounter / nFrequency * NANOSECONDS_PER_SECOND + nCounter % nFrequency * NANOSECONDS_PER_SECOND / nFrequency;
}

void CStopwatch::Reset()
{
  _nStart = 0;
  _nElapsed = 0;
  _nIterations = 0;
}

void CStopwatch::Start(bool bCountIfRunning)
{
  if (!IsRunning())
  {
    ++_nIterations;
    _nStart = GetNowNanoseconds();
  }
  else if (bCountIfRunning)
  {
    ++_nIterations;
  }
}

void CStopwatch::Restart()
{
  _nElapsed = 0;
  _nIterations = 1;
  _nStart = GetNowNanoseconds();
}

void CStopwatch::Stop()
{
  if (!IsRunning())
    return;
  _nElapsed += GetNowNanoseconds() - _nStart;
  _nStart = 0;
}

double CStopwatch::GetAverageSeconds() const
{
  if (_nIterations <= 0)
  {
    if (_nStart == 0 && _nElapsed == 0)
      return 0.0;
    QOR_ASSERT_IMPORTANT_FAIL("Stopwatch recorded zero iterations but is running or measured non-zero time.");
    return std::numeric_limits<double>::quiet_NaN();
  }
  int64_t nTotal = _nElapsed;
  if (IsRunning())
    nTotal += GetNowNanoseconds() - _nStart;
  return static_cast<double>(nTotal) / 1000000000.0 / _nIterations;
}

void SeedFromPerformanceCounter(int32_t* pSeed)
{
  const uint64_t nCounter = static_cast<uint64_t>(PlatformQueryPerformanceCounter());
  *pSeed = static_cast<int32_t>(static_cast<uint32_t>(nCounter));
}
