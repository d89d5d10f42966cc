#include "gamestatetimer.h"

#include "qor_core/qorstopwatch.h"

#include <cstdio>

namespace
{
const char* const GAME_STATE_TIMER_UNIT_NAMES[CGameStateTimer::UNIT_COUNT] = {"Hour", "Day", "Week", "Month", "Year"};
} // namespace

void CGameStateTimer::SetEnabled(bool bEnabled)
{
  if (bEnabled == _bEnabled)
    return;
  _bEnabled = bEnabled;
  if (bEnabled)
  {
    for (SUnit& Unit : _aUnits)
      Unit = SUnit();
  }
}

void CGameStateTimer::OnTick(const CGameDate& /*Date*/, bool bNewDay, bool bNewWeek, bool bNewMonth, bool bNewYear)
{
  if (!_bEnabled)
    return;
  const int64_t nNow = CStopwatch::GetNowNanoseconds();
  RecordUnit(UNIT_HOUR, nNow);
  if (bNewDay)
    RecordUnit(UNIT_DAY, nNow);
  if (bNewWeek)
    RecordUnit(UNIT_WEEK, nNow);
  if (bNewMonth)
    RecordUnit(UNIT_MONTH, nNow);
  if (bNewYear)
    RecordUnit(UNIT_YEAR, nNow);
}

void CGameStateTimer::RecordUnit(EUnit eUnit, int64_t nNow)
{
  SUnit& Unit = _aUnits[eUnit];
  if (Unit._nLastBoundary != 0)
  {
    Unit._fTotalSeconds += static_cast<double>(nNow - Unit._nLastBoundary) / 1e9;
    ++Unit._nCount;
  }
  Unit._nLastBoundary = nNow;
}

CString CGameStateTimer::GetSummary(EUnit eUnit) const
{
  const SUnit& Unit = _aUnits[eUnit];
  const double fAverage = Unit._nCount > 0 ? Unit._fTotalSeconds / Unit._nCount : 0.0;
  char szText[160];
  std::snprintf(szText, sizeof(szText), "%s avg. duration = %.3f seconds in %d passes.",
                GAME_STATE_TIMER_UNIT_NAMES[eUnit], fAverage, Unit._nCount);
  return CString(szText);
}
