#include "karvanelib/textutil.h"

#include "karvanelib/localize.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
std::string Green(const std::string& s) { return "\x11G" + s + "\x11!"; }
std::string Red(const std::string& s) { return "\x11R" + s + "\x11!"; }
std::string Yellow(const std::string& s) { return "\x11Y" + s + "\x11!"; }
} // namespace

TEST_CASE("Thousands suffixes cut digits and never round", "[textutil]")
{
  struct SCase
  {
    int64_t nValue; // int32, or uint32 when bUnsigned
    bool bUnsigned;
    bool bBillions;
    int32_t nDecimals;
    const char* pszExpected;
  };
  const SCase aCases[] = {
      {999, false, false, 2, "999"},
      {-999, false, false, 2, "-999"},
      {1500, false, false, 1, "1.5K"},
      {1999, false, false, 1, "1.9K"},
      {1234567, false, false, 2, "1.23M"},
      {1050000, false, false, 2, "1.05M"},
      {-2500, false, false, 0, "-2K"},
      {999999, false, false, 2, "999.99K"},
      {-1000, false, false, 1, "-1.0K"},
      {-1000, false, false, 0, "-1K"},
      {INT32_MIN, false, false, 3, "-2.147G"},
      {INT32_MIN, false, true, 4, "-2.1474B"},
      {1234567, false, false, 4, "1.2345M"},
      {3000000000ll, true, false, 1, "3.0G"},
      {3000000000ll, true, true, 1, "3.0B"},
      {4294967295ll, true, false, 3, "4.294G"},
      {12, true, false, 2, "12"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nValue << " d=" << Case.nDecimals);
    char szText[64];
    const char* const* pTable = Case.bBillions ? g_aThousandsSuffixesB : g_aThousandsSuffixesG;
    if (Case.bUnsigned)
      FormatUnsignedWithThousandsSuffix(static_cast<uint32_t>(Case.nValue), szText, sizeof(szText), pTable,
                                        Case.nDecimals);
    else
      FormatWithThousandsSuffix(static_cast<int32_t>(Case.nValue), szText, sizeof(szText), pTable, Case.nDecimals);
    CHECK(std::string(szText) == Case.pszExpected);
  }
}

TEST_CASE("Abbreviations of fixed and precise values, bounds and decimals", "[textutil]")
{
  char szText[64];
  FormatAbbreviatedFixed(CFixedPoint::FromRaw(999500), szText, sizeof(szText), 1);
  CHECK(std::string(szText) == "999.5");
  FormatAbbreviatedFixed(CFixedPoint::FromInt(1000), szText, sizeof(szText), 0);
  CHECK(std::string(szText) == "1K");
  FormatAbbreviatedFixed(CFixedPoint::FromInt(1000), szText, sizeof(szText), 1);
  CHECK(std::string(szText) == "1.0K");
  FormatAbbreviatedFixedBillions(CFixedPoint::FromInt(-2000000), szText, sizeof(szText), 2);
  CHECK(std::string(szText) == "-2.00M");
  FormatAbbreviatedPrecise(CPreciseFixedPoint::FromRaw(3 * 32768 / 2), szText, sizeof(szText), 2);
  CHECK(std::string(szText) == "1.50");
  FormatAbbreviatedPreciseBillions(CPreciseFixedPoint(2500000), szText, sizeof(szText), 1);
  CHECK(std::string(szText) == "2.5M");
  CHECK(FormatAbbreviatedIntString(12345, 1).GetStdString() == "12.3K");
  CHECK(FormatAbbreviatedFixedString(CFixedPoint::FromRaw(12345), 2).GetStdString() == "12.34");

  CAssertCapture capture;
  FormatAbbreviatedInt(123456, szText, sizeof(szText), 7);
  CHECK(std::string(szText) == "123.456K"); // only three digits per step exist
  CHECK(capture.Count("nDecimals < 5") == 1);
  // Output is bounded by the caller's buffer.
  FormatAbbreviatedInt(1234567, szText, 4, 2);
  CHECK(std::string(szText) == "1.2");
  FormatAbbreviatedFixed(CFixedPoint::FromRaw(123456), szText, 4, 2);
  CHECK(std::string(szText) == "123");
  CHECK(capture.Count("nBufferSize >= 6") == 1);
}

TEST_CASE("Coloured values pick their colour by side of the reference", "[textutil]")
{
  CString s;
  CHECK(FormatColoredValue(s, CFixedPoint::FromInt(0), 2, true).GetStdString() == Yellow("0.00"));
  CHECK(FormatColoredValue(s, CFixedPoint::FromRaw(-1500), 2, true).GetStdString() == Red("-1.50"));
  CHECK(FormatColoredValue(s, CFixedPoint::FromRaw(-1500), 2, false).GetStdString() == Green("-1.50"));
  CHECK(FormatColoredSignedInt(s, 0, true).GetStdString() == Yellow("+0"));
  CHECK(FormatColoredSignedInt(s, 3, true).GetStdString() == Green("+3"));
  CHECK(FormatColoredSignedInt(s, -3, true).GetStdString() == Red("-3"));
  CHECK(FormatColoredFactor(s, CFixedPoint::FromInt(1), 0, true, true).GetStdString() == Yellow("100%"));
  CHECK(FormatColoredFactor(s, CFixedPoint::FromRaw(1150), 0, true, true).GetStdString() == Green("115%"));
  CHECK(FormatColoredFactor(s, CFixedPoint::FromRaw(900), 1, true, false).GetStdString() == Red("0.9%"));
  CHECK(FormatColoredFactorPrecise(s, CPreciseFixedPoint(1), 0, false, true).GetStdString() == Yellow("100%"));
  CHECK(FormatColoredPercent(s, CFixedPoint::FromRaw(250), 1, false).GetStdString() == Red("25.0%"));
  CHECK(FormatColoredPercentPrecise(s, CPreciseFixedPoint::FromRaw(-16384), 0, true, true).GetStdString() ==
        Red("-50%"));
  CHECK(FormatColoredSignedPercent(s, CFixedPoint::FromRaw(0), 1, true, true).GetStdString() == Yellow("+0.0%"));
  CHECK(FormatColoredSignedPercent(s, CFixedPoint::FromRaw(125), 1, true, true).GetStdString() == Green("+12.5%"));
  CHECK(FormatColoredSignedPercentPrecise(s, CPreciseFixedPoint(2), 0, true, false).GetStdString() == Green("+2%"));
  CHECK(FormatColoredValuePrecise(s, CPreciseFixedPoint(-1), 1, false).GetStdString() == Green("-1.0"));
  CHECK(FormatColoredSignedValue(s, CFixedPoint::FromInt(2), 1, false).GetStdString() == Red("+2.0"));
  // Comparison has no yellow: equal is red when higher is better.
  CHECK(FormatColoredComparison(s, CFixedPoint::FromInt(5), CFixedPoint::FromInt(5), 0, true, CString("<"),
                                CString(">"))
            .GetStdString() == Red("<5>"));
  CHECK(FormatColoredComparison(s, CFixedPoint::FromInt(5), CFixedPoint::FromInt(5), 0, false, CString(""),
                                CString(""))
            .GetStdString() == Green("5"));
  CHECK(FormatPercent(s, CFixedPoint::FromRaw(333), 1, true).GetStdString() == "33.3%");
  CHECK(FormatPercent(s, CFixedPoint::FromRaw(333), 2, false).GetStdString() == "0.33%");
}

TEST_CASE("Graphical object label names its type or UNKNOWN_TYPE", "[textutil]")
{
  CObjectType Type(CString("GFX_button"));
  CGraphicalObject Typed(&Type);
  CString s;
  CHECK(FormatGraphicalObjectLabel(s, Typed, 42).GetStdString() == Green("GFX_button") + " :: " + Yellow("42"));
  CGraphicalObject Untyped;
  CAssertCapture capture;
  CHECK(FormatGraphicalObjectLabel(s, Untyped, -1).GetStdString() == Green("UNKNOWN_TYPE") + " :: " + Yellow("-1"));
  CHECK(capture.Count("_pObjectType") == 1);
}

TEST_CASE("The last list separator becomes the joining word", "[textutil]")
{
  struct SCase
  {
    const char* pszList;
    const char* pszExpected;
  };
  const SCase aCases[] = {
      {"a, b, c", "a, b and c"},
      {"a, b", "a and b"},
      {"abc", "abc"},
      {", a", ", a"}, // a comma at index 0 does not count
      {"", ""},
      {"a,b", "a,b"},
  };
  for (const SCase& Case : aCases)
  {
    CString s;
    CHECK(ReplaceLastListSeparator(s, CString(Case.pszList), CString("and ")).GetStdString() == Case.pszExpected);
  }
}
