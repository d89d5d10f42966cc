#include "karvanelib/gregoriandate.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <string>

namespace
{
constexpr int32_t YEAR_1936 = 43800000 + 8760 * 1936; // 1936.1.1.1

CGregorianDate FromText(const char* pszText)
{
  CGregorianDate Date;
  REQUIRE(Date.SetFromString(CString(pszText)));
  return Date;
}

std::string Text(const CGregorianDate& Date) { return Date.ToString().GetStdString(); }

// Hour counts built without the code under test: wrapping adds in unsigned.
int32_t WrappedAdd(int32_t a, int64_t b)
{
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(static_cast<uint64_t>(b)));
}

CString BracketLookup(const char* pszKey) { return CString("<") + CString(pszKey) + CString(">"); }
} // namespace

TEST_CASE("Dates convert between hour counts, calendar fields and text", "[gregoriandate]")
{
  struct SCase
  {
    const char* pszText;  // as SetFromString reads it
    int32_t nRaw;
    const char* pszShown; // ToString
    int32_t nYear, nMonth, nDay, nHour;
  };
  const SCase aCases[] = {
      {"0.1.1.1", 43800000, "0.1.1.1", 0, 0, 0, 1},
      {"1.1.1", 43808760, "1.1.1.1", 1, 0, 0, 1},
      {"2.1.1.1", 43817520, "2.1.1.1", 2, 0, 0, 1},
      {"1936.1.1", YEAR_1936, "1936.1.1.1", 1936, 0, 0, 1},
      {"1936.1.1.12", YEAR_1936 + 11, "1936.1.1.12", 1936, 0, 0, 12},
      {"1936.1.1.24", YEAR_1936 + 23, "1936.1.1.24", 1936, 0, 0, 24},
      {"1936.1.2.1", YEAR_1936 + 24, "1936.1.2.1", 1936, 0, 1, 1},
      {"1936.1.31.24", YEAR_1936 + 30 * 24 + 23, "1936.1.31.24", 1936, 0, 30, 24},
      {"1936.2.28.5", YEAR_1936 + 58 * 24 + 4, "1936.2.28.5", 1936, 1, 27, 5},
      {"1936.3.1", YEAR_1936 + 59 * 24, "1936.3.1.1", 1936, 2, 0, 1},
      {"1936.12.31.24", YEAR_1936 + 364 * 24 + 23, "1936.12.31.24", 1936, 11, 30, 24},
      {"1937.1.1.1", YEAR_1936 + 8760, "1937.1.1.1", 1937, 0, 0, 1},
      {"99997.12.31.24", 43800000 + 8760 * 99997 + 364 * 24 + 23, "99997.12.31.24", 99997, 11, 30, 24},
      {"-1.1.1.1", 43791240, "-1.1.1.1", -1, 0, 0, 1},
      {"-5.1.1", 43800000 - 5 * 8760, "-5.1.1.1", -5, 0, 0, 1},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    // Start from a count far before year 0: reading must not depend on it.
    CGregorianDate Date(12345);
    REQUIRE(Date.SetFromString(CString(Case.pszText)));
    CHECK(Date.GetRawValue() == Case.nRaw);
    CHECK(Text(Date) == Case.pszShown);
    CHECK(Date.GetYear() == Case.nYear);
    CHECK(Date.GetMonthOfYear() == Case.nMonth);
    CHECK(Date.GetDayOfMonth() == Case.nDay);
    CHECK(Date.GetHour() == Case.nHour);
    CHECK(Date.GetHoursSinceYearZero() == Case.nRaw - 43800000);
    CHECK(Text(CGregorianDate(Case.nRaw)) == Case.pszShown);
  }
  CHECK(Text(CGregorianDate(919791264)) == "99999.1.2.1");
}

TEST_CASE("Every month starts and ends where the fixed month lengths put it", "[gregoriandate]")
{
  const int32_t aLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int32_t aFirstDay[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  for (int32_t m = 0; m < 12; ++m)
  {
    INFO("month index " << m);
    const std::string sMonth = std::to_string(m + 1);
    const CGregorianDate First = FromText(("1936." + sMonth + ".1").c_str());
    CHECK(First.GetRawValue() == YEAR_1936 + 24 * aFirstDay[m]);
    CHECK(First.GetMonthOfYear() == m);
    CHECK(First.GetDayOfMonth() == 0);
    CHECK(First.GetTotalDays() == 1936 * 365 + aFirstDay[m]);

    const std::string sLast = "1936." + sMonth + "." + std::to_string(aLengths[m]) + ".24";
    const CGregorianDate Last = FromText(sLast.c_str());
    CHECK(Text(Last) == sLast);
    CHECK(Last.GetMonthOfYear() == m);
    CHECK(Last.GetDayOfMonth() == aLengths[m] - 1);

    // One hour on is the first hour of the next month (or year).
    CGregorianDate Next = Last;
    Next.AddHours(1);
    CHECK(Next.GetMonthOfYear() == (m + 1) % 12);
    CHECK(Next.GetDayOfMonth() == 0);
    CHECK(Next.GetHour() == 1);

    CGregorianDate Refused(777);
    CHECK_FALSE(Refused.SetFromString(CString(("1936." + sMonth + "." + std::to_string(aLengths[m] + 1)).c_str())));
    CHECK(Refused.GetRawValue() == 777);
  }
}

TEST_CASE("Texts that are no date are refused and leave the date as it was", "[gregoriandate]")
{
  const char* aRefused[] = {
      "",           "abc",         "1936",         "1936.1",     "1936-1-1",      "1936.2.29",
      "1936.13.1",  "1936.0.1",    "1936.1.0",     "1936.1.-1",  "1936.1.1.0",    "1936.1.1.25",
      "99998.1.1",  "100000.1.1",  "1936..1.1",    ".1936.1.1",  "1936.1.32",     "99999999999.1.1",
      "1936.4.31",  "1936 .1.1",   "x1936.1.1",    "1936.1.1.-3",
  };
  for (const char* pszText : aRefused)
  {
    INFO('"' << pszText << '"');
    CGregorianDate Date(YEAR_1936 + 5);
    CHECK_FALSE(Date.SetFromString(CString(pszText)));
    CHECK(Date.GetRawValue() == YEAR_1936 + 5);
  }
}

TEST_CASE("Date texts follow the scanning rules of \"%d.%d.%d.%d\"", "[gregoriandate]")
{
  struct SCase
  {
    const char* pszText;
    const char* pszShown;
  };
  const SCase aCases[] = {
      {" 1936. 2.\t3", "1936.2.3.1"},  // blanks before numbers are skipped
      {"1936.2.3.4 trailing", "1936.2.3.4"},
      {"1936.2.3.4.5", "1936.2.3.4"},  // a fifth number is trailing text
      {"1936.2.3 .4", "1936.2.3.1"},   // no blank before a separator: hour not read
      {"1936.2.3.x", "1936.2.3.1"},
      {"+1936.02.03.04", "1936.2.3.4"},
      {"1936.1.1.", "1936.1.1.1"},
  };
  for (const SCase& Case : aCases)
  {
    INFO('"' << Case.pszText << '"');
    CHECK(Text(FromText(Case.pszText)) == Case.pszShown);
  }
}

TEST_CASE("Adding months keeps the day index and runs over short months", "[gregoriandate]")
{
  struct SCase
  {
    const char* pszFrom;
    int32_t nMonths;
    const char* pszTo;
  };
  const SCase aCases[] = {
      {"1936.1.15.7", 1, "1936.2.15.7"},   {"1936.1.15.7", -1, "1935.12.15.7"},
      {"1936.3.10", -13, "1935.2.10.1"},   {"1936.1.10", -14, "1934.11.10.1"},
      {"1936.12.31", 2, "1937.3.3.1"},     {"1936.1.31", 1, "1936.3.3.1"},
      {"1936.1.5", -12, "1935.1.5.1"},     {"1936.6.5.24", 24, "1938.6.5.24"},
      {"1936.6.5", 0, "1936.6.5.1"},       {"1936.11.5", 1, "1936.12.5.1"},
      {"1936.12.5", 1, "1937.1.5.1"},      {"1936.12.5", 12, "1937.12.5.1"},
      {"1936.1.5", -24, "1934.1.5.1"},     {"1936.5.5", -25, "1934.4.5.1"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszFrom << " + " << Case.nMonths << " months");
    CGregorianDate Date = FromText(Case.pszFrom);
    Date.AddMonths(Case.nMonths);
    CHECK(Text(Date) == Case.pszTo);
  }
}

TEST_CASE("Hours, days and years move the count and wrap in 32 bits", "[gregoriandate]")
{
  CGregorianDate Date = FromText("1936.1.1.24");
  Date.AddHours(1);
  CHECK(Text(Date) == "1936.1.2.1");
  Date.AddDays(-2);
  CHECK(Text(Date) == "1935.12.31.1");
  Date.AddYears(3);
  CHECK(Text(Date) == "1938.12.31.1");
  Date.AddHours(-1);
  CHECK(Text(Date) == "1938.12.30.24");

  // Overflow is not checked: the count wraps instead of being undefined.
  CGregorianDate Far(919791264);
  Far.AddHours(INT32_MAX);
  CHECK(Far.GetRawValue() == WrappedAdd(919791264, INT32_MAX));
  Far.AddYears(INT32_MAX);
  CHECK(Far.GetRawValue() == WrappedAdd(WrappedAdd(919791264, INT32_MAX), int64_t{8760} * INT32_MAX));
  Far.AddDays(INT32_MIN);
  CGregorianDate Low(INT32_MIN);
  Low.AddHours(-1);
  CHECK(Low.GetRawValue() == INT32_MAX);
  // The calendar of any count is computed without overflow as well.
  CHECK(CGregorianDate(INT32_MIN).GetYear() == (int64_t{INT32_MIN} + (int64_t{1} << 32) - 43800000) / 8760);
}

TEST_CASE("Setting year, month and day keeps the other fields", "[gregoriandate]")
{
  CGregorianDate Date = FromText("1936.3.10.6");
  Date.SetYear(1940);
  CHECK(Text(Date) == "1940.3.10.6");
  Date.SetMonth(0);
  CHECK(Text(Date) == "1940.1.10.6");
  Date.SetMonth(-3); // below 0 counts as January
  CHECK(Text(Date) == "1940.1.10.6");
  Date.SetDay(30);
  CHECK(Text(Date) == "1940.1.31.6");
  Date.SetDay(31); // not checked against the month: runs into February
  CHECK(Text(Date) == "1940.2.1.6");
  Date.SetDay(0);
  Date.SetMonth(1);
  CHECK(Text(Date) == "1940.2.1.6");
  // A month index past December never reads past the month table.
  Date.SetMonth(40);
  CHECK(Date.GetYear() == 1941);
}

TEST_CASE("Months since another date count whole calendar months only", "[gregoriandate]")
{
  CHECK(FromText("1937.1.1").GetMonthsSince(FromText("1936.12.31.24")) == 1);
  CHECK(FromText("1936.12.31.24").GetMonthsSince(FromText("1937.1.1")) == -1);
  CHECK(FromText("1936.3.31").GetMonthsSince(FromText("1936.3.1")) == 0);
  CHECK(FromText("1940.6.1").GetMonthsSince(FromText("1936.1.20")) == 53);
}

TEST_CASE("Display texts put the fields in their formats", "[gregoriandate]")
{
  const CGregorianDate Date = FromText("1936.3.5.14");
  CHECK(Date.ToFileNameString() == CString("1936_03_05_14"));
  CHECK(FromText("1936.1.1.1").ToFileNameString() == CString("1936_01_01_01"));
  CHECK(Date.ToNumericString('-') == CString("1936-3-5"));
  CHECK(Date.GetMonthName(false) == CString("March"));
  CHECK(Date.GetMonthName(true) == CString("Mar"));
  CHECK(Date.ToStringWithHour(false) == CString(" 14:00, 5 March, 1936"));
  CHECK(Date.ToStringWithHour(true) == CString(" 14:00, 5 Mar, 1936"));
  CHECK(Date.ToDayMonthYearString(true) == CString("5 Mar 1936"));
  CHECK(Date.ToDayMonthYearString(false) == CString("5 March 1936"));
  CHECK(Date.ToLongString() == CString("5 March, 1936"));
  CHECK(Date.ToMonthYearString() == CString("March 1936"));

  SetMonthNameLookup(&BracketLookup);
  CHECK(FromText("1936.12.25").ToLongString() == CString("25 <December>, 1936"));
  CHECK(FromText("1936.9.1").GetMonthName(true) == CString("<Sep>"));
  SetMonthNameLookup(nullptr);
  CHECK(FromText("1936.9.1").GetMonthName(true) == CString("Sep"));
}

TEST_CASE("Dates compare by their hour counts", "[gregoriandate]")
{
  const CGregorianDate A = FromText("1936.1.1.24");
  const CGregorianDate B = FromText("1936.1.2.1");
  CHECK(A < B);
  CHECK(B > A);
  CHECK(A <= A);
  CHECK(A >= A);
  CHECK(A != B);
  CHECK(A == CGregorianDate(A.GetRawValue()));
}
