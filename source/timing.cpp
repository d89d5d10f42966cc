#include "timing.h"

#include "qor_core/assert.h"
#include "qor_core/qorstopwatch.h"

namespace
{
// Nine game years of each unit.
constexpr int32_t TIMING_RESERVED_HOURS = 78840;
constexpr int32_t TIMING_RESERVED_DAYS = 3285;
constexpr int32_t TIMING_RESERVED_WEEKS = 469;
constexpr int32_t TIMING_RESERVED_MONTHS = 109;
constexpr int32_t TIMING_RESERVED_YEARS = 9;
} // namespace

CTickTiming::CTickTiming()
{
  QOR_ASSERT_MSG(_pInstance == nullptr, "_pInstance == nullptr");
  if (_pInstance == nullptr)
    _pInstance = this;
}

CTickTiming::~CTickTiming()
{
  if (_pInstance == this)
    _pInstance = nullptr;
}

CTickTiming* CTickTiming::GetInstance()
{
  QOR_ASSERT_MSG(_pInstance != nullptr, "timing not initialized");
  return _pInstance;
}

void CTickTiming::SetEnabled(bool bEnabled)
{
  _bEnabled = bEnabled;
  if (!bEnabled)
    return;
  _HourRows.Reserve(TIMING_RESERVED_HOURS);
  _DayRows.Reserve(TIMING_RESERVED_DAYS);
  _WeekRows.Reserve(TIMING_RESERVED_WEEKS);
  _MonthRows.Reserve(TIMING_RESERVED_MONTHS);
  _YearRows.Reserve(TIMING_RESERVED_YEARS);
}

void CTickTiming::Reset()
{
  _HourRows.Clear();
  _DayRows.Clear();
  _WeekRows.Clear();
  _MonthRows.Clear();
  _YearRows.Clear();
}

void CTickTiming::BeginTick() { _nTickStart = CStopwatch::GetNowNanoseconds(); }

void CTickTiming::EndTick(const CGameDate& Date)
{
  _HourRows.PushBack({Date, CStopwatch::GetNowNanoseconds() - _nTickStart});
}
