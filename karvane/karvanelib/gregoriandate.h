#pragma once
// Dates with an hour, on the game's calendar: 365-day years with fixed month
// lengths (no leap years).
//
// A date is one signed 32-bit count of hours:
//   _nDate = 43800000 + 8760 * year + 24 * day_of_year + (hour - 1)
// with the day of year 0..364 and the hour 1..24; 43800000 (5000 years of
// hours) is 1 January of year 0, hour 1, and is also the value of a date that
// was never given one (the random cache's empty entries). Years before 0 are
// stored as the mirror image of the positive ones, so their month is always
// January and their day index is negative or 0; the calendar getters are only
// meaningful for years >= 0.
//
// Nothing checks for overflow: arithmetic wraps in 32 bits (dates from about
// year -250000 to 240000 fit). Only text input is checked (SetFromString).
//
// Divisions truncate toward zero and remainders keep the dividend's sign,
// which the negative-year formulas depend on.
//
// The game's persistent date (CGameDate, source/gamedate.h) builds on this;
// the engine itself keeps these in the random cache (random.h).

#include "qor_core/text.h"

#include <cstdint>

class CWriter;

class CDate
{
public:
  CDate() = default;
  CDate(const CDate&) = default;
  CDate& operator=(const CDate&) = default;
  virtual ~CDate();

  virtual void AddHours(int32_t nHours) = 0;
  virtual void AddDays(int32_t nDays) = 0;
  virtual void AddMonths(int32_t nMonths) = 0;
  virtual void AddYears(int32_t nYears) = 0;
};

class CGregorianDate : public CDate
{
public:
  static constexpr int32_t HOURS_PER_DAY = 24;
  static constexpr int32_t DAYS_PER_YEAR = 365;
  static constexpr int32_t HOURS_PER_YEAR = HOURS_PER_DAY * DAYS_PER_YEAR;
  // 1 January of year 0, hour 1; also "no date" in the random cache.
  static constexpr int32_t YEAR_ZERO = 5000 * HOURS_PER_YEAR;

  constexpr CGregorianDate() = default;
  constexpr explicit CGregorianDate(int32_t nValue) : _nDate(nValue) {}
  CGregorianDate(const CGregorianDate&) = default;
  CGregorianDate& operator=(const CGregorianDate&) = default;
  ~CGregorianDate() override;

  // All in place; the count wraps in 32 bits.
  void AddHours(int32_t nHours) override;
  void AddDays(int32_t nDays) override;
  // Keeps the day-of-month index and the hour; a day index the target month
  // does not have runs on into the next month (31 January + 1 month is
  // 3 March).
  void AddMonths(int32_t nMonths) override;
  void AddYears(int32_t nYears) override;

  int32_t GetYear() const;
  // 0 is January. Always 0 before year 0.
  int32_t GetMonthOfYear() const;
  int32_t GetMonth() const { return GetMonthOfYear(); }
  // 0 is the first day of the month.
  int32_t GetDayOfMonth() const;
  // Days since 1 January of year 0.
  int32_t GetTotalDays() const;
  int32_t GetHoursSinceYearZero() const;
  // 1..24 for years >= 0.
  int32_t GetHour() const;
  // Whole months from Other to this date; days and hours do not count.
  int32_t GetMonthsSince(const CGregorianDate& Other) const;

  // Days of month 0..11 of the calendar (February has 28); 0 for any other
  // index.
  static int32_t GetDaysInMonth(int32_t nMonth);

  int32_t GetRawValue() const { return _nDate; }
  void SetRawValue(int32_t nValue) { _nDate = nValue; }

  // Keep the day of year and the hour.
  void SetYear(int32_t nYear);
  // Month index 0..11 (below 0 counts as 0); keeps year, day index and hour.
  void SetMonth(int32_t nMonth);
  // Day-of-month index, 0-based and not checked against the month's length.
  void SetDay(int32_t nDay);
  // "year.month.day[.hour]" read with the C library's "%d.%d.%d.%d" rules:
  // leading blanks before each number are skipped, trailing text is ignored,
  // a missing hour is 1. False, with the date unchanged, when fewer than three
  // numbers were read, the year is 99998 or more, or the month (1..12), day
  // (1..length of the month; February has 28) or hour (1..24) is out of range.
  // The result depends on the text only, never on the old value. Before year
  // 0 only hour 1 comes back as written (the hour is not mirrored).
  bool SetFromString(const CString& sText);

  // "%d.%d.%d.%d": year, month 1..12, day 1..31, hour 1..24 (1936.1.1.12).
  CString ToString() const;
  // "%d_%02d_%02d_%02d", for file names (1936_01_01_01).
  CString ToFileNameString() const;
  // " %d:00, %d %s, %d": hour, day, month name, year; note the leading blank.
  CString ToStringWithHour(bool bShort) const;
  // "%d %s %d": day, month name, year.
  CString ToDayMonthYearString(bool bShort) const;
  // "%d %s, %d": day, full month name, year.
  CString ToLongString() const;
  // Full month name, a blank, the year ("January 1936").
  CString ToMonthYearString() const;
  // Year, month 1..12 and day 1..31 with the separator between them.
  CString ToNumericString(char cSeparator) const;
  // The localised month name ("January" or "Jan" as the key); empty when the
  // month is outside 0..11.
  CString GetMonthName(bool bShort) const;

  // As a value after a key and "=": the bare hour count in binary form; in
  // text the quoted ToString text and a blank.
  void WriteValue(CWriter& Writer) const;

  bool operator==(const CGregorianDate& Other) const { return _nDate == Other._nDate; }
  bool operator!=(const CGregorianDate& Other) const { return _nDate != Other._nDate; }
  bool operator<(const CGregorianDate& Other) const { return _nDate < Other._nDate; }
  bool operator>(const CGregorianDate& Other) const { return _nDate > Other._nDate; }
  bool operator<=(const CGregorianDate& Other) const { return _nDate <= Other._nDate; }
  bool operator>=(const CGregorianDate& Other) const { return _nDate >= Other._nDate; }

protected:
  int32_t _nDate = YEAR_ZERO;
};

// Month names are localised by a service above the engine library; until the
// localiser installs its lookup, a month name is its key ("January", "Jan").
using FMonthNameLookup = CString (*)(const char* pszKey);
// Null restores the key-as-name default.
void SetMonthNameLookup(FMonthNameLookup pLookup);
