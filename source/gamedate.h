#pragma once
// CGameDate: the date of everything in the game (the current date, start and
// end dates, history entries, expiries), a CGregorianDate (see
// karvanelib/gregoriandate.h for the hour count and the calendar) that reads
// and writes itself as a value of script and save files:
//   text   "1936.1.1.12" (year.month.day.hour, the hour 1..24 and optional
//          when read), written quoted;
//   binary the raw hour count as a 32-bit integer.
// A date is a small value, copied freely on every thread.

#include "karvanelib/gregoriandate.h"
#include "qor_parser/persistent.h"

#include "qor_core/text.h"

#include <cstdint>

class CReader;
class CWriter;

class CGameDate : public CGregorianDate, public CPersistent
{
public:
  // 1.1.1.1; owners compare with it to mean "no date set".
  CGameDate();
  constexpr explicit CGameDate(int32_t nValue) : CGregorianDate(nValue) {}
  // SetFromString; a text that is no date reports "IsValid" and leaves the
  // value at 43800000 (0.1.1.1).
  explicit CGameDate(const CString& sText);
  CGameDate(const CGameDate&) = default;
  CGameDate& operator=(const CGameDate&) = default;
  ~CGameDate() override;

  // Binary: the bare hour count. Text: the quoted ToString text and a line break.
  void Write(CWriter& Writer) override;
  // Dates have no members.
  void WriteMembers(CWriter& Writer) override;
  // The reader's current value. A text that is no date records "Invalid date:
  // <text>. Expected date in format "YYYY.MM.DD.HH"" and keeps the old value.
  void Read(CReader& Reader) override;
  void PostReadValidate(const CString& sFileName, int32_t nFirstLine, int32_t nLastLine) override;
  void InitPostRead() override;

  // -1.1.1.1: the earliest bound (date triggers, records, history start).
  static const CGameDate BeginningOfTime;
  // 2.1.1.1: a date never set; writers skip dates equal to it.
  static const CGameDate UnsetDate;
  // 99999.1.2.1: a date that never comes.
  static const CGameDate EndOfTime;
};
