// Number/text conversions of the string routines: integer, float and
// fixed-point text, and the parsers of untrusted text.
#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/text.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
const char* const kDecimalsCheck = "nDecimals >= 0 && nDecimals < 7";
const char* const kFixedDecimalsCheck = "nDesiredDecimals > 0 && nDesiredDecimals <= 3";

CString Raw(const std::string& s) { return CString(s.data(), static_cast<int32_t>(s.size())); }
} // namespace

TEST_CASE("integers are written without grouping, padding or plus sign", "[numbertext]")
{
  struct SIntCase
  {
    int32_t n;
    const char* pszText;
  };
  const SIntCase cases[] = {
      {0, "0"},           {7, "7"},
      {-1, "-1"},         {10, "10"},
      {1000000, "1000000"}, {-999, "-999"},
      {std::numeric_limits<int32_t>::max(), "2147483647"},
      {std::numeric_limits<int32_t>::min(), "-2147483648"},
  };
  for (const SIntCase& c : cases)
  {
    INFO(c.n);
    CHECK(CString::FromInt(c.n).GetStdString() == c.pszText);

    char szBuffer[16];
    std::memset(szBuffer, 'x', sizeof(szBuffer));
    char* pEnd = WriteIntText(szBuffer, c.n);
    CHECK(std::string(szBuffer) == c.pszText);
    CHECK(pEnd == szBuffer + std::strlen(c.pszText) + 1);
    CHECK(*pEnd == 'x'); // nothing written past the terminating zero

    CHECK(IntToText(c.n, szBuffer) == szBuffer);
    CHECK(std::string(szBuffer) == c.pszText);
  }

  char szBuffer[16];
  CHECK(WriteIntText(szBuffer, std::numeric_limits<int32_t>::min()) == szBuffer + 12);

  CHECK(CString::FromUnsignedInt(static_cast<uint32_t>(-1)).GetStdString() == "4294967295");
  CHECK(CString::FromUnsignedInt(0).GetStdString() == "0");
  CHECK(CString::FromUnsignedInt(2147483648u).GetStdString() == "2147483648");
  char* pEnd = WriteUnsignedIntText(szBuffer, 4294967295u);
  CHECK(std::string(szBuffer) == "4294967295");
  CHECK(pEnd == szBuffer + 11);
}

TEST_CASE("floating-point text uses the C fixed formats", "[numbertext]")
{
  struct SFloatCase
  {
    double d;
    int32_t nDecimals;
    const char* pszText;
  };
  const SFloatCase cases[] = {
      {2.5, 3, "2.500"},   {2.5, 0, "2"},        {3.5, 0, "4"},         {0.125, 2, "0.12"},
      {-0.0, 3, "-0.000"}, {-1.25, 1, "-1.2"},   {1234567.0, 1, "1234567.0"},
      {0.1, 6, "0.100000"}, {-0.0004, 3, "-0.000"}, {1e21, 0, "1000000000000000000000"},
      {std::numeric_limits<double>::infinity(), 2, "inf"},
      {-std::numeric_limits<double>::infinity(), 2, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
  };
  for (const SFloatCase& c : cases)
  {
    INFO(c.d << " with " << c.nDecimals);
    CHECK(CString::FromDouble(c.d, c.nDecimals).GetStdString() == c.pszText);
    char szBuffer[64];
    char* pEnd = WriteDoubleText(szBuffer, c.d, c.nDecimals);
    CHECK(std::string(szBuffer) == c.pszText);
    CHECK(pEnd == szBuffer + std::strlen(c.pszText) + 1);
  }

  CHECK(CString::FromFloat(2.5f).GetStdString() == "2.500");
  CHECK(CString::FromFloat(0.0005f).GetStdString() == "0.001"); // the float is just above the half
  CHECK(CString::FromFloat(0.1f, 6).GetStdString() == "0.100000");

  char szBuffer[64];
  CHECK(WriteDoubleText(szBuffer, 1.5, -1) == szBuffer + 6);
  CHECK(std::string(szBuffer) == "1.500");
  WriteFloatText(szBuffer, -2.75f, 1);
  CHECK(std::string(szBuffer) == "-2.8"); // -2.75 is exact: the tie goes to even

  SECTION("texts longer than 31 bytes are complete")
  {
    const CString s = CString::FromDouble(1e300, 6);
    CHECK(s.GetLength() == 308);
    CHECK(s.StartsWith("1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"));
    CHECK(s.EndsWith(CString(".000000")));
    const double dMax = std::numeric_limits<double>::max();
    CHECK(CString::FromDouble(-dMax, 6).GetLength() == 1 + 309 + 7);
  }
  SECTION("decimals outside 0 to 6 are reported and clamped")
  {
    CAssertCapture capture;
    CHECK(CString::FromFloat(1.0f, 7).GetStdString() == "1.000000");
    CHECK(CString::FromFloat(1.0f, -1).GetStdString() == "1");
    CHECK(CString::FromDouble(1.0, 100).GetStdString() == "1.000000");
    CHECK(WriteDoubleText(szBuffer, 1.0, -2) == szBuffer + 2);
    CHECK(std::string(szBuffer) == "1");
    CHECK(capture.Count(kDecimalsCheck) == 4);
  }
}

TEST_CASE("fixed-point text cuts the raw thousandths", "[numbertext]")
{
  struct SFixedCase
  {
    int32_t nRaw;
    const char* pszText;
  };
  const SFixedCase cases[] = {
      {0, "0"},        {1, "0.001"},        {-1, "-0.001"},     {100, "0.1"},
      {1000, "1"},     {-1000, "-1"},       {1010, "1.01"},     {1500, "1.5"},
      {-250, "-0.25"}, {3000, "3"},         {-999, "-0.999"},   {123456789, "123456.789"},
      {std::numeric_limits<int32_t>::max(), "2147483.647"},
      {std::numeric_limits<int32_t>::min(), "-2147483.648"},
  };
  for (const SFixedCase& c : cases)
  {
    INFO(c.nRaw);
    CHECK(CFixedPoint::FromRaw(c.nRaw).ToString().GetStdString() == c.pszText);
    char szBuffer[24];
    char* pEnd = WriteFixedPointText(szBuffer, CFixedPoint::FromRaw(c.nRaw), -1);
    CHECK(std::string(szBuffer) == c.pszText);
    CHECK(pEnd == szBuffer + std::strlen(c.pszText) + 1);
  }
}

TEST_CASE("fixed-point text with a number of decimals", "[numbertext]")
{
  struct SDecimalsCase
  {
    int32_t nRaw;
    int32_t nDecimals;
    const char* pszText;
  };
  const SDecimalsCase cases[] = {
      {1234, 1, "1.2"}, {1234, 2, "1.23"}, {1234, 3, "1.234"}, {1234, 0, "1"},   {1234, -1, "1.234"},
      {1999, 1, "1.9"}, {-5, 1, "-0.0"},   {1999, 0, "1"},     {-500, 0, "-0"},  {1000, 3, "1.000"},
      {1050, 2, "1.05"}, {-1, 3, "-0.001"}, {1999, -7, "1"},
  };
  for (const SDecimalsCase& c : cases)
  {
    INFO(c.nRaw << " with " << c.nDecimals);
    char szBuffer[24];
    char* pEnd = WriteFixedPointText(szBuffer, CFixedPoint::FromRaw(c.nRaw), c.nDecimals);
    CHECK(std::string(szBuffer) == c.pszText);
    CHECK(pEnd == szBuffer + std::strlen(c.pszText) + 1);
    if (c.nDecimals >= 1)
      CHECK(CFixedPoint::FromRaw(c.nRaw).ToStringWithDecimals(c.nDecimals).GetStdString() == c.pszText);
  }

  SECTION("decimals beyond three are reported and cut to three")
  {
    CAssertCapture capture;
    char szBuffer[24];
    WriteFixedPointText(szBuffer, CFixedPoint::FromRaw(1234), 4);
    CHECK(std::string(szBuffer) == "1.234");
    CHECK(capture.Count(kFixedDecimalsCheck) == 1);
    // The string form checks on its own and again in the writer.
    CHECK(CFixedPoint::FromRaw(1234).ToStringWithDecimals(9).GetStdString() == "1.234");
    CHECK(capture.Count(kFixedDecimalsCheck) == 3);
    CHECK(CFixedPoint::FromRaw(1234).ToStringWithDecimals(0).GetStdString() == "1");
    CHECK(capture.Count(kFixedDecimalsCheck) == 4);
  }
}

TEST_CASE("precise fixed-point text is the float text of raw / 32768", "[numbertext]")
{
  struct SPreciseCase
  {
    int64_t nRaw;
    int32_t nDecimals;
    const char* pszText;
  };
  const SPreciseCase cases[] = {
      {0, 3, "0.000"},       {32768, 3, "1.000"},    {16384, 1, "0.5"},       {-16384, 0, "-0"},
      {49152, 0, "2"},       {1, 6, "0.000031"},     {-32, 5, "-0.00098"},    {int64_t{1} << 62, 0, "140737488355328"},
      {std::numeric_limits<int64_t>::min(), 1, "-281474976710656.0"},
  };
  for (const SPreciseCase& c : cases)
  {
    INFO(c.nRaw << " with " << c.nDecimals);
    const CPreciseFixedPoint value = CPreciseFixedPoint::FromRaw(c.nRaw);
    CHECK(value.ToStringWithDecimals(c.nDecimals).GetStdString() == c.pszText);
    char szBuffer[64];
    char* pEnd = WritePreciseFixedPointText(szBuffer, value, c.nDecimals);
    CHECK(std::string(szBuffer) == c.pszText);
    CHECK(pEnd == szBuffer + std::strlen(c.pszText) + 1);
  }
  CHECK(CPreciseFixedPoint::FromRaw(16384).ToString().GetStdString() == "0.500");
  char szBuffer[64];
  WritePreciseFixedPointText(szBuffer, CPreciseFixedPoint::FromRaw(-16384), -1);
  CHECK(std::string(szBuffer) == "-0.500");

  CAssertCapture capture;
  CHECK(CPreciseFixedPoint::FromRaw(32768).ToStringWithDecimals(8).GetStdString() == "1.000000");
  CHECK(capture.Count(kDecimalsCheck) == 1);
}

TEST_CASE("ToInt parses like atoi and never overflows", "[numbertext]")
{
  struct SToIntCase
  {
    std::string sText;
    int32_t nValue;
  };
  const SToIntCase cases[] = {
      {"", 0},
      {"abc", 0},
      {"42", 42},
      {"  42x", 42},
      {"\t\n\v\f\r-17", -17},
      {"+8", 8},
      {"-", 0},
      {"+", 0},
      {"--1", 0},
      {"- 1", 0},
      {"1 2", 1},
      {"0x1A", 0},
      {"007", 7},
      {"3.9", 3},
      {std::string("1\0" "2", 3), 1},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"-2147483649", std::numeric_limits<int32_t>::min()},
      {"999999999999999999999999999999999999", 2147483647},
      {"\xD9\xA3", 0},
  };
  for (const SToIntCase& c : cases)
  {
    INFO('"' << c.sText << '"');
    CHECK(Raw(c.sText).ToInt() == c.nValue);
  }
}

TEST_CASE("ToInt64 extracts a 64-bit integer and gives 0 for no number", "[numbertext]")
{
  struct SToInt64Case
  {
    const char* pszText;
    int64_t nValue;
  };
  const SToInt64Case cases[] = {
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {" 42", 42},
      {"+5", 5},
      {"12abc", 12},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"9223372036854775808", std::numeric_limits<int64_t>::max()},
      {"-99999999999999999999", std::numeric_limits<int64_t>::min()},
      {"1,000", 1},
  };
  for (const SToInt64Case& c : cases)
  {
    INFO('"' << c.pszText << '"');
    CHECK(CString(c.pszText).ToInt64() == c.nValue);
  }
}

TEST_CASE("ToFloat parses like atof, and out-of-range values become infinities", "[numbertext]")
{
  struct SToFloatCase
  {
    const char* pszText;
    float fValue;
  };
  const float fInf = std::numeric_limits<float>::infinity();
  const SToFloatCase cases[] = {
      {"", 0.0f},      {"abc", 0.0f},      {"1.5", 1.5f},   {" -2.25x", -2.25f}, {"1e3", 1000.0f},
      {".5", 0.5f},    {"1,5", 1.0f},      {"1e39", fInf},  {"-1e39", -fInf},    {"1e400", fInf},
      {"1e-50", 0.0f}, {"0x10", 16.0f},    {"inf", fInf},   {"+3", 3.0f},
  };
  for (const SToFloatCase& c : cases)
  {
    INFO('"' << c.pszText << '"');
    CHECK(CString(c.pszText).ToFloat() == c.fValue);
  }
  CHECK(std::isnan(CString("nan").ToFloat()));
}

TEST_CASE("FromString reads whole part and thousandths", "[numbertext]")
{
  struct SFromStringCase
  {
    const char* pszText;
    int32_t nRaw;
  };
  const SFromStringCase cases[] = {
      {"-0.5", -500},   {"0.5", 500},      {"-2.25", -2250},     {"7", 7000},        {"1.5", 1500},
      {"-1.25", -1250}, {"3", 3000},       {"2.", 2000},         {".75", 750},       {".05", 50},
      {"-.5", -500},    {"0", 0},          {"-0", 0},            {"1.2345", 1234},   {"1.9999", 1999},
      {"0.0001", 0},    {"-0.001", -1},    {"2147483", 2147483000}, {"-2147483.648", std::numeric_limits<int32_t>::min()},
      {"2147483.647", 2147483647},
  };
  for (const SFromStringCase& c : cases)
  {
    INFO('"' << c.pszText << '"');
    CHECK(CFixedPoint::FromString(c.pszText).GetRaw() == c.nRaw);
    CHECK(CString(c.pszText).ToFixedPoint().GetRaw() == c.nRaw);
  }
}

TEST_CASE("FromString gives defined values for malformed text", "[numbertext]")
{
  struct SMalformedCase
  {
    const char* pszText;
    int32_t nRaw;
  };
  const SMalformedCase cases[] = {
      {"", 0},          {"abc", 0},         {"-", 0},           {".", 0},          {"-.", 0},
      {"1.x", 1000},    {"1.5x", 1500},     {"12abc", 12000},   {"  3.5", 3500},   {"-1.5.3", -1500},
      {"1..5", 1000},   {"x.5", 500},       {"1.-5", 1000},     {"+2.5", 2500},
      // The sign test looks at the first byte only: leading space loses it.
      {" -0.5", 500},
      {"1.000000000000000000000000000000000000000000005", 1000},
      {"0.99999999999999999999999999999999999999999999999", 999},
  };
  for (const SMalformedCase& c : cases)
  {
    INFO('"' << c.pszText << '"');
    CHECK(CFixedPoint::FromString(c.pszText).GetRaw() == c.nRaw);
  }
  CHECK(CFixedPoint::FromString(nullptr).GetRaw() == 0);

  SECTION("a very long text is read without running past it")
  {
    std::string sLong(100000, '9');
    sLong += ".";
    sLong += std::string(100000, '9');
    CAssertCapture capture;
    CFixedPoint::FromString(sLong.c_str());
    CHECK(capture.Count("fixed - OVERFLOW!") == 1);
  }
  SECTION("whole parts beyond the range report the overflow and wrap")
  {
    CAssertCapture capture;
    CHECK(CFixedPoint::FromString("2147484").GetRaw() == -2147483296);
    CHECK(CFixedPoint::FromString("99999999999999999").GetRaw() == -1000);
    CHECK(capture.Count("fixed - OVERFLOW!") == 2);
    CHECK(capture.All()[0].bImportant);
  }
}

TEST_CASE("number texts round-trip through the parsers", "[numbertext]")
{
  const int32_t raws[] = {0, 1, -1, 999, -999, 1000, 1500, -250, 123456789, -123456789, 2147483647};
  for (int32_t nRaw : raws)
  {
    INFO(nRaw);
    const CString s = CFixedPoint::FromRaw(nRaw).ToString();
    CHECK(CFixedPoint::FromString(s.c_str()).GetRaw() == nRaw);
  }
  const int32_t ints[] = {0, -1, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  for (int32_t n : ints)
  {
    CHECK(CString::FromInt(n).ToInt() == n);
    CHECK(CString::FromInt(n).ToInt64() == n);
  }
}
