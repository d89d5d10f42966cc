#pragma once
// CGameStateTimer: how much real time passes per game hour, day, week,
// month and year while a game runs. A member of the game state; the hourly
// tick calls OnTick once per game hour, before the hour's updates, with a
// flag for each larger unit whose boundary the hour crosses.
//
// Each unit's first boundary after switching on only starts its clock; every
// later boundary measures the time since the previous one and adds it to the
// unit's sum and count. Off at start; while off OnTick is not called.
//
// Still to join: the tab-separated log file of every measurement, which the
// console command that switches the timer names to the user.
//
// Main thread only.

#include "qor_core/text.h"

#include <cstdint>

class CGameDate;

class CGameStateTimer
{
public:
  enum EUnit : int32_t
  {
    UNIT_HOUR = 0,
    UNIT_DAY,
    UNIT_WEEK,
    UNIT_MONTH,
    UNIT_YEAR,
    UNIT_COUNT
  };

  bool IsEnabled() const { return _bEnabled; }
  // Switching on clears every boundary, sum and count; switching off keeps
  // the sums and counts for the summaries. The same state again changes
  // nothing.
  void SetEnabled(bool bEnabled);

  void OnTick(const CGameDate& Date, bool bNewDay, bool bNewWeek, bool bNewMonth, bool bNewYear);

  int32_t GetCount(EUnit eUnit) const { return _aUnits[eUnit]._nCount; }
  double GetTotalSeconds(EUnit eUnit) const { return _aUnits[eUnit]._fTotalSeconds; }
  // "<Unit> avg. duration = <average, 3 decimals> seconds in <count> passes."
  // (average 0 without measurements).
  CString GetSummary(EUnit eUnit) const;

private:
  struct SUnit
  {
    int64_t _nLastBoundary = 0; // nanoseconds; 0 until the first boundary
    double _fTotalSeconds = 0.0;
    int32_t _nCount = 0;
  };

  void RecordUnit(EUnit eUnit, int64_t nNow);

  SUnit _aUnits[UNIT_COUNT];
  bool _bEnabled = false;
};
