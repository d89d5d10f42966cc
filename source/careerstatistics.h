#pragma once
// CCareerStatistics: the career profile's statistics of the local player's
// game, kept by the game state. The hourly tick moves its rolling windows on:
// the per-hour windows every hour, the per-month windows on the first hour of
// a month; and it counts the hours the player's country spends at war.
//
// So far the statistics count the windows' steps and the hours at war; the
// values each window holds join with the career profile, which feeds them.
//
// Main thread only.

#include <cstdint>

class CCareerStatistics
{
public:
  static constexpr int32_t HOURLY_WINDOWS = 6;
  static constexpr int32_t MONTHLY_WINDOWS = 2;

  void AdvanceHourlyWindows() { ++_nHours; }
  void AdvanceMonthlyWindows() { ++_nMonths; }
  void RecordHourAtWar() { ++_nHoursAtWar; }

  int32_t GetHours() const { return _nHours; }
  int32_t GetMonths() const { return _nMonths; }
  int32_t GetHoursAtWar() const { return _nHoursAtWar; }

private:
  int32_t _nHours = 0;
  int32_t _nMonths = 0;
  int32_t _nHoursAtWar = 0;
};
