#pragma once
// CTickTiming: how long the game's ticks take. The game state's hourly tick
// (gamestate.h) brackets its hourly update with BeginTick and EndTick and
// records the length of each daily, weekly, monthly and yearly update; every
// measurement is kept in memory as a row of (game date, nanoseconds), one
// array per unit, in the order of the hours.
//
// One instance for the process, made by the game application; this program
// makes none outside tests. Timing is off until switched on, and then costs
// one clock read per bracket. Main thread only.
//
// Still to join: the timed scopes of the simulation's areas with their
// per-tick split, the tick rate and the dump file.

#include "gamedate.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CTickTiming
{
public:
  struct SRow
  {
    CGameDate _Date;
    int64_t _nNanoseconds = 0;
  };

  // Becomes the instance; a second one while one exists is reported
  // ("_pInstance == nullptr") and not installed.
  CTickTiming();
  ~CTickTiming();
  CTickTiming(const CTickTiming&) = delete;
  CTickTiming& operator=(const CTickTiming&) = delete;

  // Reports "timing not initialized" and gives null without an instance.
  static CTickTiming* GetInstance();
  // Whether an instance exists and is on; silent, for callers that run with
  // or without the game application.
  static bool IsTimingEnabled() { return _pInstance != nullptr && _pInstance->_bEnabled; }

  bool IsEnabled() const { return _bEnabled; }
  // Switching on reserves room for nine game years of rows; the rows already
  // kept stay either way.
  void SetEnabled(bool bEnabled);
  // Empties every row array.
  void Reset();

  // The hour: from BeginTick to EndTick, recorded under the date EndTick is
  // given.
  void BeginTick();
  void EndTick(const CGameDate& Date);
  void RecordDaily(const CGameDate& Date, int64_t nNanoseconds) { _DayRows.PushBack({Date, nNanoseconds}); }
  void RecordWeekly(const CGameDate& Date, int64_t nNanoseconds) { _WeekRows.PushBack({Date, nNanoseconds}); }
  void RecordMonthly(const CGameDate& Date, int64_t nNanoseconds) { _MonthRows.PushBack({Date, nNanoseconds}); }
  void RecordYearly(const CGameDate& Date, int64_t nNanoseconds) { _YearRows.PushBack({Date, nNanoseconds}); }

  const CQorArray<SRow>& GetHourRows() const { return _HourRows; }
  const CQorArray<SRow>& GetDayRows() const { return _DayRows; }
  const CQorArray<SRow>& GetWeekRows() const { return _WeekRows; }
  const CQorArray<SRow>& GetMonthRows() const { return _MonthRows; }
  const CQorArray<SRow>& GetYearRows() const { return _YearRows; }

private:
  inline static CTickTiming* _pInstance = nullptr;

  CQorArray<SRow> _HourRows;
  CQorArray<SRow> _DayRows;
  CQorArray<SRow> _WeekRows;
  CQorArray<SRow> _MonthRows;
  CQorArray<SRow> _YearRows;
  int64_t _nTickStart = 0;
  bool _bEnabled = false;
};
