#include "updatetimer.h"

#include "qor_core/qorstopwatch.h"

#include <utility>

CUpdateTimer::CUpdateTimer(std::function<double()> Estimate) : _Estimate(std::move(Estimate))
{
  _Ring.Resize(SAMPLES, 0.0);
}

void CUpdateTimer::Start() { _nStart = CStopwatch::GetNowNanoseconds(); }

void CUpdateTimer::Stop() { AddSample(static_cast<double>(CStopwatch::GetNowNanoseconds() - _nStart) * 1e-9); }

void CUpdateTimer::AddSample(double fSeconds)
{
  ++_nSampleCount;
  if (_nIndex < 0)
  {
    _Ring[0] = _Estimate ? _Estimate() : 0.0;
    _Ring[1] = fSeconds;
    _fSum = _Ring[0] + _Ring[1];
    _nIndex = 2;
    return;
  }
  _fSum += fSeconds - _Ring[_nIndex];
  _Ring[_nIndex] = fSeconds;
  _nIndex = (_nIndex + 1) % SAMPLES;
}
