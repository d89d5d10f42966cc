#pragma once
// CAutotestStatistics: what the automated statistics measure about the
// program itself between two samples: the stopwatches of the hourly and
// daily updates, of rendering and of the whole day as the player sees it.
//
// The game state's hourly and daily updates run their stopwatch around
// themselves (a CStopwatchScope each); the program metrics
// (automatedstatisticsmetrics.h) read each stopwatch's average duration and
// restart it, so each sample covers the time since the previous one. The
// weekly, monthly and yearly records of the statistics join this class with
// the statistics logger.
//
// One instance per process, used from the main thread only.

#include "qor_core/qorstopwatch.h"

class CAutotestStatistics
{
public:
  static CAutotestStatistics& GetInstance();

  CStopwatch& AccessHourlyStopwatch() { return _HourlyStopwatch; }
  CStopwatch& AccessDailyStopwatch() { return _DailyStopwatch; }
  CStopwatch& AccessRenderStopwatch() { return _RenderStopwatch; }
  CStopwatch& AccessFullDailyStopwatch() { return _FullDailyStopwatch; }

  // Runs a stopwatch for the lifetime of the scope: one iteration.
  class CStopwatchScope
  {
  public:
    explicit CStopwatchScope(CStopwatch& Stopwatch) : _Stopwatch(Stopwatch) { _Stopwatch.Start(); }
    ~CStopwatchScope() { _Stopwatch.Stop(); }
    CStopwatchScope(const CStopwatchScope&) = delete;
    CStopwatchScope& operator=(const CStopwatchScope&) = delete;

  private:
    CStopwatch& _Stopwatch;
  };

private:
  CStopwatch _HourlyStopwatch;
  CStopwatch _DailyStopwatch;
  CStopwatch _RenderStopwatch;
  CStopwatch _FullDailyStopwatch;
};
