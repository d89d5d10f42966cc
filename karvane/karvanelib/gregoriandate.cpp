#include "karvanelib/gregoriandate.h"

#include "qor_parser/writer.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
const int32_t s_aMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char* const s_aMonthKeys[12] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
const char* const s_aShortMonthKeys[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

FMonthNameLookup s_pMonthNameLookup = nullptr;

// The hour count is meant to wrap: every sum goes through 64 bits and is cut
// back to 32 (modular since C++20), never through signed 32-bit overflow.
int32_t Wrap(int64_t n)
{
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(n)));
}

// Days of the months before nMonth; 0 for nMonth <= 0. Indices past
// December count the whole year, so a caller's bad index never reads past
// the table.
int64_t DaysBefore(int32_t nMonth)
{
  int64_t nDays = 0;
  for (int32_t i = 0; i < nMonth && i < 12; ++i)
    nDays += s_aMonthLengths[i];
  return nDays;
}

int64_t Abs64(int64_t n) { return n < 0 ? -n : n; }

// One "%d" of scanf: blanks, an optional sign, at least one digit. Values
// beyond int32 saturate, as glibc's scanf does, instead of overflowing.
bool ScanInt(const char*& p, int32_t& nOut)
{
  const char* q = p;
  while (std::isspace(static_cast<unsigned char>(*q)))
    ++q;
  bool bNegative = false;
  if (*q == '+' || *q == '-')
  {
    bNegative = *q == '-';
    ++q;
  }
  if (!std::isdigit(static_cast<unsigned char>(*q)))
    return false;
  int64_t nValue = 0;
  while (std::isdigit(static_cast<unsigned char>(*q)))
  {
    if (nValue <= INT32_MAX)
      nValue = nValue * 10 + (*q - '0');
    ++q;
  }
  if (bNegative)
    nValue = -nValue;
  if (nValue > INT32_MAX)
    nValue = INT32_MAX;
  if (nValue < INT32_MIN)
    nValue = INT32_MIN;
  nOut = static_cast<int32_t>(nValue);
  p = q;
  return true;
}

CString FormatText(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
CString FormatText(const char* pszFormat, ...)
{
  char aBuffer[128];
  va_list Args;
  va_start(Args, pszFormat);
  const int nLength = std::vsnprintf(aBuffer, sizeof(aBuffer), pszFormat, Args);
  va_end(Args);
  if (nLength < 0)
    return CString();
  return CString(aBuffer, nLength < static_cast<int>(sizeof(aBuffer)) ? nLength : static_cast<int>(sizeof(aBuffer)) - 1);
}
} // namespace

CDate::~CDate() = default;

CGregorianDate::~CGregorianDate() = default;

void SetMonthNameLookup(FMonthNameLookup pLookup) { s_pMonthNameLookup = pLookup; }

int32_t CGregorianDate::GetDaysInMonth(int32_t nMonth)
{
  if (nMonth < 0 || nMonth >= 12)
    return 0;
  return s_aMonthLengths[nMonth];
}

void CGregorianDate::AddHours(int32_t nHours) { _nDate = Wrap(int64_t{_nDate} + nHours); }

void CGregorianDate::AddDays(int32_t nDays) { _nDate = Wrap(int64_t{_nDate} + int64_t{HOURS_PER_DAY} * nDays); }

void CGregorianDate::AddYears(int32_t nYears) { _nDate = Wrap(int64_t{_nDate} + int64_t{HOURS_PER_YEAR} * nYears); }

void CGregorianDate::AddMonths(int32_t nMonths)
{
  const int64_t t = int64_t{GetMonthOfYear()} + nMonths;
  int64_t nNewMonth = t;
  if (t >= 12 || t <= -12)
  {
    // Floor division, so that the month index lands in 0..11.
    int64_t nYears = t / 12;
    if (t % 12 != 0 && t < 0)
      --nYears;
    SetYear(Wrap(int64_t{GetYear()} + nYears));
    nNewMonth = t - 12 * nYears;
  }
  else if (t < 0)
  {
    AddYears(-1);
    nNewMonth = t + 12;
  }
  SetMonth(static_cast<int32_t>(nNewMonth));
}

int32_t CGregorianDate::GetYear() const { return Wrap(int64_t{_nDate} - YEAR_ZERO) / HOURS_PER_YEAR; }

int32_t CGregorianDate::GetTotalDays() const { return Wrap(int64_t{_nDate} - YEAR_ZERO) / HOURS_PER_DAY; }

int32_t CGregorianDate::GetHoursSinceYearZero() const { return Wrap(int64_t{_nDate} - YEAR_ZERO); }

int32_t CGregorianDate::GetHour() const
{
  const int32_t d = GetHoursSinceYearZero();
  return d - HOURS_PER_DAY * (d / HOURS_PER_DAY) + 1;
}

int32_t CGregorianDate::GetMonthOfYear() const
{
  const int32_t nDays = GetTotalDays();
  const int32_t nDayOfYear = nDays - DAYS_PER_YEAR * (nDays / DAYS_PER_YEAR);
  int32_t b = nDayOfYear - s_aMonthLengths[0];
  int32_t m = 0;
  while (b >= 0 && m < 11)
  {
    ++m;
    b -= s_aMonthLengths[m];
  }
  return m;
}

int32_t CGregorianDate::GetDayOfMonth() const
{
  const int32_t nDays = GetTotalDays();
  const int32_t nDayOfYear = nDays - DAYS_PER_YEAR * (nDays / DAYS_PER_YEAR);
  return nDayOfYear - static_cast<int32_t>(DaysBefore(GetMonthOfYear()));
}

int32_t CGregorianDate::GetMonthsSince(const CGregorianDate& Other) const
{
  return Wrap((int64_t{GetYear()} - Other.GetYear()) * 12 + GetMonthOfYear() - Other.GetMonthOfYear());
}

void CGregorianDate::SetYear(int32_t nYear)
{
  const int64_t d = GetHoursSinceYearZero();
  const int64_t nDays = d / HOURS_PER_DAY;
  const int64_t h = d - HOURS_PER_DAY * nDays;
  const int64_t nCurrentYear = nDays / DAYS_PER_YEAR;
  const int64_t s = nYear >= 0 ? 1 : -1;
  _nDate = Wrap(YEAR_ZERO + HOURS_PER_DAY * s * ((Abs64(nYear) - nCurrentYear) * DAYS_PER_YEAR + nDays) + h);
}

void CGregorianDate::SetMonth(int32_t nMonth)
{
  const int64_t d = GetHoursSinceYearZero();
  const int64_t nYear = d / HOURS_PER_YEAR;
  const int64_t nDays = d / HOURS_PER_DAY;
  const int64_t h = d - HOURS_PER_DAY * nDays;
  const int32_t nCurrentMonth = GetMonthOfYear();
  const int64_t s = nYear >= 0 ? 1 : -1;
  _nDate = Wrap(YEAR_ZERO +
                HOURS_PER_DAY * s *
                    ((Abs64(nYear) - nYear) * DAYS_PER_YEAR - DaysBefore(nCurrentMonth) + nDays + DaysBefore(nMonth)) +
                h);
}

void CGregorianDate::SetDay(int32_t nDay)
{
  const int64_t d = GetHoursSinceYearZero();
  const int64_t nYear = d / HOURS_PER_YEAR;
  const int64_t nDays = d / HOURS_PER_DAY;
  const int64_t h = d - HOURS_PER_DAY * nDays;
  const int32_t nCurrentMonth = GetMonthOfYear();
  const int64_t s = nYear >= 0 ? 1 : -1;
  // Unlike SetYear and SetMonth this mirrors the hour too for negative years;
  // SetFromString puts the hour right afterwards.
  _nDate = Wrap(YEAR_ZERO +
                s * (HOURS_PER_DAY * (Abs64(nYear) * DAYS_PER_YEAR + DaysBefore(nCurrentMonth) + nDay) + h));
}

bool CGregorianDate::SetFromString(const CString& sText)
{
  int32_t aFields[4] = {1, 1, 1, 1};
  int32_t nRead = 0;
  const char* p = sText.c_str();
  while (nRead < 4)
  {
    if (nRead > 0)
    {
      if (*p != '.')
        break;
      ++p;
    }
    if (!ScanInt(p, aFields[nRead]))
      break;
    ++nRead;
  }
  if (nRead < 3)
    return false;

  const int32_t nYear = aFields[0];
  const int32_t nMonth = aFields[1];
  const int32_t nDay = aFields[2];
  const int32_t nHour = aFields[3];
  if (nYear >= 99998)
    return false;
  if (nMonth < 1 || nMonth > 12)
    return false;
  if (nDay < 1 || nDay > s_aMonthLengths[nMonth - 1])
    return false;
  if (nHour < 1 || nHour > 24)
    return false;

  // From year 0 rather than from the old value: the setters keep fields of
  // the date they start from, and from a date before year 0 that is not at
  // the start of a year they would carry its mirrored day into the result.
  CGregorianDate Parsed(YEAR_ZERO);
  Parsed.SetYear(nYear);
  Parsed.SetMonth(nMonth - 1);
  Parsed.SetDay(nDay - 1);
  const int32_t d = Parsed.GetHoursSinceYearZero();
  _nDate = Wrap(int64_t{Parsed._nDate} - d % HOURS_PER_DAY + (nHour - 1));
  return true;
}

CString CGregorianDate::ToString() const
{
  return FormatText("%d.%d.%d.%d", GetYear(), GetMonthOfYear() + 1, GetDayOfMonth() + 1, GetHour());
}

CString CGregorianDate::ToFileNameString() const
{
  return FormatText("%d_%02d_%02d_%02d", GetYear(), GetMonthOfYear() + 1, GetDayOfMonth() + 1, GetHour());
}

CString CGregorianDate::ToStringWithHour(bool bShort) const
{
  return FormatText(" %d:00, %d %s, %d", GetHour(), GetDayOfMonth() + 1, GetMonthName(bShort).c_str(), GetYear());
}

CString CGregorianDate::ToDayMonthYearString(bool bShort) const
{
  return FormatText("%d %s %d", GetDayOfMonth() + 1, GetMonthName(bShort).c_str(), GetYear());
}

CString CGregorianDate::ToLongString() const
{
  return FormatText("%d %s, %d", GetDayOfMonth() + 1, GetMonthName(false).c_str(), GetYear());
}

CString CGregorianDate::ToMonthYearString() const
{
  return GetMonthName(false) + CString(" ") + CString::FromInt(GetYear());
}

CString CGregorianDate::ToNumericString(char cSeparator) const
{
  return FormatText("%d%c%d%c%d", GetYear(), cSeparator, GetMonthOfYear() + 1, cSeparator, GetDayOfMonth() + 1);
}

CString CGregorianDate::GetMonthName(bool bShort) const
{
  const int32_t nMonth = GetMonthOfYear();
  if (nMonth < 0 || nMonth > 11)
    return CString();
  const char* pszKey = bShort ? s_aShortMonthKeys[nMonth] : s_aMonthKeys[nMonth];
  return s_pMonthNameLookup ? s_pMonthNameLookup(pszKey) : CString(pszKey);
}

void CGregorianDate::WriteValue(CWriter& Writer) const
{
  if (Writer.IsBinary())
  {
    Writer.WriteBareInt(_nDate);
    return;
  }
  Writer.WriteBareString(ToString(), true, false);
  Writer.WriteRawText(" ");
}
