#include "qor_core/fixedpoint.h"

#include "qor_core/assert.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace
{
const char* const OVERFLOW_TEXT = "fixed - OVERFLOW!";
const char* const CAPPING_TEXT =
    "Overflow when converting a int32 to a CFixedPoint!, capping the value to max CFixedPoint!";
const char* const SQRT_RANGE_TEXT = "FixedPoint value too big for square root computation";
const char* const PRECISE_CONVERSION_TEXT = "( tmp <= INT_MAX ) && ( tmp >= -INT_MAX ) && \"Overflow in conversion\"";
const char* const PRECISE_PRODUCT_TEXT = "SafeMultiplication( factor )";
const char* const PRECISE_DIVIDEND_TEXT =
    "( ( static_cast<typename fpml::fixed_point<B, I, F>::template promote_type<B>::type>( value_ ) << F ) >> F ) "
    "== value_";

CFixedPoint Raw(int32_t n)
{
  return CFixedPoint::FromRaw(n);
}

CPreciseFixedPoint PreciseRaw(int64_t n)
{
  return CPreciseFixedPoint::FromRaw(n);
}

// Restores the process-wide switch of the ordinary checks.
struct SAssertsOff
{
  SAssertsOff() { g_bAssertsEnabled = false; }
  ~SAssertsOff() { g_bAssertsEnabled = true; }
};
} // namespace

// Conversions in and out.

TEST_CASE("FromInt wraps in 32 bits and reports only a change of sign", "[fixed]")
{
  struct SCase
  {
    int32_t n;
    int32_t nRaw;
    bool bReported;
  };
  const SCase cases[] = {
      {0, 0, false},
      {1, 1000, false},
      {-1, -1000, false},
      {2147483, 2147483000, false},
      {-2147483, -2147483000, false},
      {2147484, -2147483296, true},
      {-2147484, 2147483296, true},
      {5000000, 705032704, false}, // wraps onto the same sign: not caught
      {INT32_MIN, 0, false},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.n);
    CAssertCapture capture;
    CHECK(CFixedPoint::FromInt(c.n).GetRaw() == c.nRaw);
    CHECK(capture.Count(OVERFLOW_TEXT) == (c.bReported ? 1u : 0u));
    CHECK(capture.Count() == capture.Count(OVERFLOW_TEXT));
  }
}

TEST_CASE("the overflow check is important and made while ordinary checks are off", "[fixed]")
{
  CAssertCapture capture;
  SAssertsOff off;
  CFixedPoint::FromInt(2147484);
  CFixedPoint::FromFloat(3e9f);
  const auto all = capture.All();
  REQUIRE(all.size() == 2);
  for (const SCapturedAssertion& a : all)
  {
    CHECK(a.sText == OVERFLOW_TEXT);
    CHECK(a.bImportant);
    CHECK(a.sFile.find("qor_core/fixed") != std::string::npos);
  }
}

TEST_CASE("FromFloat rounds halves away from zero in single precision", "[fixed]")
{
  struct SCase
  {
    float x;
    int32_t nRaw;
    bool bReported;
  };
  const SCase cases[] = {
      {0.0005f, 1, false},
      {-0.0005f, -1, false},
      {0.0015f, 2, false},
      {-0.0015f, -2, false},
      // Just below 2.5 thousandths, but x * 1000 rounds up to the half.
      {0.0025f, 3, false},
      {-0.0025f, -3, false},
      {0.1f, 100, false},
      {0.0001f, 0, false},
      {-0.0001f, 0, false},
      {1.5f, 1500, false},
      {-1.5f, -1500, false},
      {0.0f, 0, false},
      {-0.0f, 0, false},
      {1.0005f, 1000, false}, // the float lies below the half
      {4.9995f, 5000, false},
      // Large values keep only what a float holds.
      {16777.215f, 16777216, false},
      {2147483.0f, 2147483008, false},
      {2147483.5f, 2147483520, false},
      {-2147483.5f, -2147483520, false},
      // Beyond the raw range: the most negative raw value; reported only for
      // positive inputs, whose sign it contradicts.
      {2147484.0f, INT32_MIN, true},
      {3e9f, INT32_MIN, true},
      {std::numeric_limits<float>::infinity(), INT32_MIN, true},
      {-2147484.0f, INT32_MIN, false},
      {-3e9f, INT32_MIN, false},
      {-std::numeric_limits<float>::infinity(), INT32_MIN, false},
      {std::numeric_limits<float>::quiet_NaN(), INT32_MIN, false},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.x);
    CAssertCapture capture;
    CHECK(CFixedPoint::FromFloat(c.x).GetRaw() == c.nRaw);
    CHECK(capture.Count(OVERFLOW_TEXT) == (c.bReported ? 1u : 0u));
  }
}

TEST_CASE("Get divides once in single precision and FromFloat takes it back exactly up to 8,192,020", "[fixed]")
{
  CHECK(Raw(1500).Get() == 1.5f);
  CHECK(Raw(1).Get() == 0.001f);
  CHECK(Raw(-1).Get() == -0.001f);
  CHECK(Raw(INT32_MAX).Get() == 2147483.75f);
  CHECK(Raw(INT32_MIN).Get() == -2147483.648f);

  int32_t nFirstMismatch = 0;
  for (int32_t nRaw = -8192020; nRaw <= 8192020 && nFirstMismatch == 0; ++nRaw)
    if (CFixedPoint::FromFloat(Raw(nRaw).Get()).GetRaw() != nRaw)
      nFirstMismatch = nRaw;
  CHECK(nFirstMismatch == 0);
  // The first magnitude a float no longer tells apart.
  CHECK(CFixedPoint::FromFloat(Raw(8192021).Get()).GetRaw() == 8192022);
  CHECK(CFixedPoint::FromFloat(Raw(-8192021).Get()).GetRaw() == -8192022);
}

TEST_CASE("SafeFromInt caps from 2,147,483 up and leaves negatives alone", "[fixed]")
{
  struct SCase
  {
    int32_t n;
    int32_t nRaw;
    const char* pszReport;
  };
  const SCase cases[] = {
      {2147482, 2147482000, nullptr},
      {2147483, 2147483000, CAPPING_TEXT},
      {INT32_MAX, 2147483000, CAPPING_TEXT},
      {-2147483, -2147483000, nullptr},
      {-5000000, -705032704, nullptr}, // not capped; wraps without a change of sign
      {-3000000, 1294967296, OVERFLOW_TEXT},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.n);
    CAssertCapture capture;
    CHECK(CFixedPoint::SafeFromInt(c.n).GetRaw() == c.nRaw);
    CHECK(capture.Count() == (c.pszReport ? 1u : 0u));
    if (c.pszReport)
      CHECK(capture.Count(c.pszReport) == 1);
  }

  // The cap holds whether or not the ordinary check is made.
  CAssertCapture capture;
  SAssertsOff off;
  CHECK(CFixedPoint::SafeFromInt(INT32_MAX) == CFixedPoint::GetMaxInteger());
  CHECK(capture.Count() == 0);
}

TEST_CASE("whole numbers: truncation, rounding, floor and ceiling", "[fixed]")
{
  struct SCase
  {
    int32_t nRaw;
    int32_t nToInt;
    int32_t nRounded;
    int32_t nFloor;
    int32_t nCeil;
  };
  const SCase cases[] = {
      {0, 0, 0, 0, 0},
      {1000, 1, 1, 1, 1},
      {-1000, -1, -1, -1, -1},
      {1001, 1, 1, 1, 2},
      {-1001, -1, -1, -2, -1},
      {1499, 1, 1, 1, 2},
      {1500, 1, 2, 1, 2},
      {-1500, -1, -2, -2, -1},
      {-1999, -1, -2, -2, -1},
      {500, 0, 1, 0, 1},
      {-500, 0, -1, -1, 0},
      {499, 0, 0, 0, 1},
      {-1, 0, 0, -1, 0},
      // Rounding works in 64 bits, so the limits round as any other value.
      {INT32_MAX, 2147483, 2147484, 2147483, 2147484},
      {INT32_MIN, -2147483, -2147484, -2147484, -2147483},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.nRaw);
    CAssertCapture capture; // the limits' floor and ceiling do not fit a CFixedPoint
    const CFixedPoint v = Raw(c.nRaw);
    CHECK(v.ToInt() == c.nToInt);
    CHECK(v.ToIntRounded() == c.nRounded);
    CHECK(v.FloorInt() == c.nFloor);
    CHECK(v.CeilInt() == c.nCeil);
    if (c.nRaw != INT32_MAX && c.nRaw != INT32_MIN)
    {
      CHECK(v.Floor().GetRaw() == c.nFloor * 1000);
      CHECK(v.Ceil().GetRaw() == c.nCeil * 1000);
      CHECK(capture.Count() == 0);
    }
  }
}

TEST_CASE("floor and ceiling beyond the whole range report the overflow", "[fixed]")
{
  CAssertCapture capture;
  CHECK(Raw(-2147483001).FloorInt() == -2147484);
  CHECK(Raw(2147483001).CeilInt() == 2147484);
  CHECK(capture.Count(OVERFLOW_TEXT) == 2);
  CHECK(Raw(-2147483000).FloorInt() == -2147483);
  CHECK(capture.Count() == 2);
}

TEST_CASE("RoundToDecimals rounds halves away from zero", "[fixed]")
{
  struct SCase
  {
    int32_t nRaw;
    int32_t nDecimals;
    int32_t nResult;
  };
  const SCase cases[] = {
      {1235, 2, 1240},  {-1235, 2, -1240}, {1234, 2, 1230}, {-1234, 2, -1230}, {500, 0, 1000},
      {-500, 0, -1000}, {499, 0, 0},       {-499, 0, 0},    {0, 0, 0},         {0, 2, 0},
      {1250, 1, 1300},  {-1250, 1, -1300}, {1249, 1, 1200}, {1234, 3, 1234},   {-1, 3, -1},
      {5, 2, 10},       {-5, 2, -10},      {4, 2, 0},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.nRaw, c.nDecimals);
    CHECK(Raw(c.nRaw).RoundToDecimals(c.nDecimals).GetRaw() == c.nResult);
  }
}

TEST_CASE("floor, ceiling and rounding saturate at the limits instead of changing sign", "[fixed]")
{
  struct SCase
  {
    int32_t nRaw;
    int32_t nFloor;
    int32_t nCeil;
    int32_t aRounded[4]; // to 0, 1, 2 and 3 decimals
  };
  const SCase cases[] = {
      {INT32_MAX, 2147483000, 2147483000, {2147483000, 2147483600, 2147483640, INT32_MAX}},
      {2147483500, 2147483000, 2147483000, {2147483000, 2147483500, 2147483500, 2147483500}},
      {2147483001, 2147483000, 2147483000, {2147483000, 2147483000, 2147483000, 2147483001}},
      {2147483000, 2147483000, 2147483000, {2147483000, 2147483000, 2147483000, 2147483000}},
      {2147482999, 2147482000, 2147483000, {2147483000, 2147483000, 2147483000, 2147482999}},
      {2147483645, 2147483000, 2147483000, {2147483000, 2147483600, 2147483640, 2147483645}},
      {-2147482999, -2147483000, -2147482000, {-2147483000, -2147483000, -2147483000, -2147482999}},
      {-2147483000, -2147483000, -2147483000, {-2147483000, -2147483000, -2147483000, -2147483000}},
      {-2147483001, -2147483000, -2147483000, {-2147483000, -2147483000, -2147483000, -2147483001}},
      {-2147483645, -2147483000, -2147483000, {-2147483000, -2147483600, -2147483640, -2147483645}},
      {INT32_MIN, -2147483000, -2147483000, {-2147483000, -2147483600, -2147483640, INT32_MIN}},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.nRaw);
    const CFixedPoint v = Raw(c.nRaw);
    CAssertCapture capture;
    CHECK(v.Floor().GetRaw() == c.nFloor);
    CHECK(v.Ceil().GetRaw() == c.nCeil);
    for (int32_t nDecimals = 0; nDecimals <= 3; ++nDecimals)
    {
      CAPTURE(nDecimals);
      const int32_t nRounded = v.RoundToDecimals(nDecimals).GetRaw();
      CHECK(nRounded == c.aRounded[nDecimals]);
      CHECK((nRounded < 0) == (c.nRaw < 0));
    }
    CHECK(capture.Count() == 0);
  }
}

TEST_CASE("RoundToDecimals reports a count outside 0 to 3 and keeps the value", "[fixed]")
{
  const int32_t nDecimals = GENERATE(4, 5, -1, INT32_MIN);
  CAPTURE(nDecimals);
  {
    CAssertCapture capture;
    CHECK(Raw(1234).RoundToDecimals(nDecimals).GetRaw() == 1234);
    CHECK(capture.Count("nDecimals <= 3") == 1);
  }
  {
    CAssertCapture capture;
    SAssertsOff off;
    CHECK(Raw(1234).RoundToDecimals(nDecimals).GetRaw() == 1234);
    CHECK(capture.Count() == 0);
  }
}

// Arithmetic.

TEST_CASE("addition, subtraction, negation and Abs wrap in 32 bits", "[fixed]")
{
  CAssertCapture capture;
  CHECK((Raw(1500) + Raw(-2250)).GetRaw() == -750);
  CHECK((Raw(1500) - Raw(-2250)).GetRaw() == 3750);
  CHECK((Raw(INT32_MAX) + Raw(1)).GetRaw() == INT32_MIN);
  CHECK((Raw(INT32_MIN) - Raw(1)).GetRaw() == INT32_MAX);
  CHECK((-Raw(1500)).GetRaw() == -1500);
  CHECK(Raw(-1500).Abs().GetRaw() == 1500);
  CHECK(Raw(1500).Abs().GetRaw() == 1500);
  CHECK(Raw(INT32_MIN).Negate().GetRaw() == INT32_MIN);
  CHECK(Raw(INT32_MIN).Abs().GetRaw() == INT32_MIN);

  CFixedPoint v = Raw(1000);
  v += Raw(500);
  v -= Raw(250);
  CHECK(v.GetRaw() == 1250);
  CHECK(capture.Count() == 0);
}

TEST_CASE("products truncate toward zero on every sign combination", "[fixed]")
{
  struct SCase
  {
    int32_t a;
    int32_t b;
    int32_t nProduct;
  };
  const SCase cases[] = {
      {2500, 1500, 3750},
      {2500, -1500, -3750},
      {-2500, 1500, -3750},
      {-2500, -1500, 3750},
      {1, 1, 0},
      {-1, 500, 0},
      {1999, 1, 1},
      {-1999, 1, -1},
      {1999, -1, -1},
      {-1999, -1, 1},
      {333, 3000, 999},
      {-333, -3000, 999},
      // 64-bit product, low 32 bits kept, no report.
      {2000000, 2000000, -294967296},
      {INT32_MIN, INT32_MIN, -755914245},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.a, c.b);
    CAssertCapture capture;
    CHECK((Raw(c.a) * Raw(c.b)).GetRaw() == c.nProduct);
    CHECK((Raw(c.b) * Raw(c.a)).GetRaw() == c.nProduct);
    CFixedPoint v = Raw(c.a);
    v *= Raw(c.b);
    CHECK(v.GetRaw() == c.nProduct);
    CHECK(capture.Count() == 0);
  }
}

TEST_CASE("quotients truncate toward zero and a zero divisor gives raw -1", "[fixed]")
{
  struct SCase
  {
    int32_t a;
    int32_t b;
    int32_t nQuotient;
  };
  const SCase cases[] = {
      {1000, 3000, 333},
      {-1000, 3000, -333},
      {1000, -3000, -333},
      {-1000, -3000, 333},
      {2000, 3000, 666},
      {1, 3, 333},
      {5000, 0, -1},
      {-5000, 0, -1},
      {0, 0, -1},
      {0, 7, 0},
      // Either side of the window where the scaled dividend fits 32 bits.
      {2147482, 7, 306783142},
      {2147483, 7, 306783285},
      {-1610611, 3, -536870333},
      {-1610612, 3, -536870666},
      {-1610612, -3, 536870666},
      // 64-bit dividend, low 32 bits kept.
      {3000000, 1, -1294967296},
      {INT32_MIN, 1, 0},
      {INT32_MIN, -1, 0},
      {INT32_MAX, INT32_MAX, 1000},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.a, c.b);
    CAssertCapture capture;
    CHECK((Raw(c.a) / Raw(c.b)).GetRaw() == c.nQuotient);
    CFixedPoint v = Raw(c.a);
    v /= Raw(c.b);
    CHECK(v.GetRaw() == c.nQuotient);
    CHECK(capture.Count() == 0);
  }
}

TEST_CASE("the 32-bit and 64-bit division paths agree at the window's edges", "[fixed]")
{
  const int32_t divisors[] = {1, -1, 3, -7, 1000, -1000, 2718, 65537, INT32_MAX, INT32_MIN};
  for (const int32_t nEdge : {-1610611, 2147482})
    for (int32_t a = nEdge - 3; a <= nEdge + 3; ++a)
      for (const int32_t b : divisors)
      {
        CAPTURE(a, b);
        const int64_t nExpected = static_cast<int64_t>(a) * 1000 / b;
        CHECK((Raw(a) / Raw(b)).GetRaw() == static_cast<int32_t>(static_cast<uint32_t>(nExpected)));
      }
}

TEST_CASE("multiplying by an int wraps in 32 bits", "[fixed]")
{
  CHECK((Raw(1500) * 3).GetRaw() == 4500);
  CHECK((3 * Raw(1500)).GetRaw() == 4500);
  CHECK((Raw(-1500) * -2).GetRaw() == 3000);
  CHECK((Raw(INT32_MAX) * 2).GetRaw() == -2);
  CFixedPoint v = Raw(250);
  v *= 4;
  CHECK(v == CFixedPoint::VONE);
}

TEST_CASE("comparisons order the raw values", "[fixed]")
{
  const CFixedPoint ordered[] = {Raw(INT32_MIN), Raw(-1000), Raw(-1), Raw(0), Raw(1), Raw(999), Raw(INT32_MAX)};
  for (size_t i = 0; i < std::size(ordered); ++i)
    for (size_t j = 0; j < std::size(ordered); ++j)
    {
      CAPTURE(i, j);
      CHECK((ordered[i] == ordered[j]) == (i == j));
      CHECK((ordered[i] != ordered[j]) == (i != j));
      CHECK((ordered[i] < ordered[j]) == (i < j));
      CHECK((ordered[i] <= ordered[j]) == (i <= j));
      CHECK((ordered[i] > ordered[j]) == (i > j));
      CHECK((ordered[i] >= ordered[j]) == (i >= j));
    }
}

TEST_CASE("constants hold their raw values", "[fixed]")
{
  CHECK(CFixedPoint().GetRaw() == 0);
  CHECK(CFixedPoint::VZERO.GetRaw() == 0);
  CHECK(CFixedPoint::VONE.GetRaw() == 1000);
  CHECK(CFixedPoint::VHUNDRED.GetRaw() == 100000);
  CHECK(CFixedPoint::GetMaxInteger().GetRaw() == 2147483000);
  CHECK(CFixedPoint::VPI.GetRaw() == 3142);
  CHECK(CFixedPoint::VHALF_PI.GetRaw() == 1571);
  CHECK(CFixedPoint::VTWO_PI.GetRaw() == 6283);
  CHECK(CFixedPoint::VQUARTER_PI.GetRaw() == 785);
  CHECK(CFixedPoint::VTHREE_QUARTER_PI.GetRaw() == 2355);
  CHECK(CFixedPoint::VE.GetRaw() == 2718);
}

TEST_CASE("SafeAdd clamps the 64-bit sum to the whole range", "[fixed]")
{
  struct SCase
  {
    int32_t a;
    int32_t b;
    int32_t nSum;
  };
  const SCase cases[] = {
      {1000, 2000, 3000},
      {2147482999, 1, 2147483000},
      {2147483000, 1, 2147483000},
      {INT32_MAX, INT32_MAX, 2147483000},
      {-2147483000, -1, -2147483000},
      {INT32_MIN, INT32_MIN, -2147483000},
      {INT32_MIN, 0, -2147483000}, // a value already outside is pulled in
      {INT32_MAX, INT32_MIN, -1},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.a, c.b);
    CHECK(CFixedPoint::SafeAdd(Raw(c.a), Raw(c.b)).GetRaw() == c.nSum);
  }
}

TEST_CASE("SafeMultiply judges the whole parts only", "[fixed]")
{
  struct SCase
  {
    int32_t a;
    int32_t b;
    int32_t nProduct;
  };
  const SCase cases[] = {
      {1500, 2500, 3750},
      {-1500, 2500, -3750},
      {2000000, 2000000, 2147483000},
      {-2000000, 2000000, -2147483000},
      {2000000, -2000000, -2147483000},
      {-2000000, -2000000, 2147483000},
      {0, -5000, 0},
      {-500, -500, 250}, // whole parts 0 and 0
      {2147483000, 1000, 2147483000},
      {INT32_MAX, 1000, INT32_MAX}, // whole part 2147483: not clamped
      // Leaves the range through the fraction alone: not clamped, wraps.
      {2147483000, 1999, -2148779},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.a, c.b);
    CHECK(CFixedPoint::SafeMultiply(Raw(c.a), Raw(c.b)).GetRaw() == c.nProduct);
  }
}

// Functions.

TEST_CASE("Sqrt follows Newton's steps on the raw values", "[fixed]")
{
  struct SCase
  {
    int32_t nRaw;
    int32_t nRoot;
  };
  const SCase cases[] = {
      {4000, 2000}, {2000, 1415}, {9000, 3001}, {1000, 1001}, {100, 317}, {2899999, 53852},
      {0, 0},       {-1000, 0},   {INT32_MIN, 0},
      {1, 43}, // the first guess is 0, so the first step divides by zero
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.nRaw);
    CAssertCapture capture;
    CHECK(CFixedPoint::Sqrt(Raw(c.nRaw)).GetRaw() == c.nRoot);
    CHECK(capture.Count() == 0);
  }
}

TEST_CASE("Sqrt reports an input beyond its range and still returns", "[fixed]")
{
  const int32_t nRaw = GENERATE(2900000, 100000000, INT32_MAX);
  CAPTURE(nRaw);
  CAssertCapture capture;
  CFixedPoint::Sqrt(Raw(nRaw));
  CHECK(capture.Count(SQRT_RANGE_TEXT) == 1);
}

TEST_CASE("SafeSqrt and SqrtOfInt scale into the range of Sqrt", "[fixed]")
{
  struct SCase
  {
    int32_t nRaw;
    int32_t nRoot;
  };
  const SCase safe[] = {
      {100, 316},      {50, 223},        {1, 31},       {0, 0},           {-5, 0},
      {INT32_MIN, 0},  {4000, 2000},     {2900000, 53860}, {1000000000, 1000100}, {INT32_MAX, 1465500},
  };
  for (const SCase& c : safe)
  {
    CAPTURE(c.nRaw);
    CAssertCapture capture;
    CHECK(CFixedPoint::SafeSqrt(Raw(c.nRaw)).GetRaw() == c.nRoot);
    CHECK(capture.Count() == 0);
  }

  const SCase ints[] = {
      {1, 1001}, {100, 10001}, {2097151, 1448200}, {2097152, 1448160}, {INT32_MAX, 46342400}, {0, 0}, {-4, 0},
  };
  for (const SCase& c : ints)
  {
    CAPTURE(c.nRaw);
    CAssertCapture capture;
    CHECK(CFixedPoint::SqrtOfInt(c.nRaw).GetRaw() == c.nRoot);
    CHECK(capture.Count() == 0);
  }
}

TEST_CASE("Sin and Cos reduce the angle and sum three terms", "[fixed]")
{
  struct SCase
  {
    int32_t nAngle;
    int32_t nSin;
  };
  const SCase sines[] = {
      {0, 0},        {500, 480},   {1000, 842}, {1571, 1004},      {3142, 0},
      {4712, -1005}, {-500, -481}, {6283, 0},   {6283 + 500, 480}, {-6283 - 500, -481},
  };
  for (const SCase& c : sines)
  {
    CAPTURE(c.nAngle);
    CHECK(CFixedPoint::Sin(Raw(c.nAngle)).GetRaw() == c.nSin);
  }
  const SCase cosines[] = {{0, 1004}, {1571, 0}, {3142, -1004}, {-1571, 0}};
  for (const SCase& c : cosines)
  {
    CAPTURE(c.nAngle);
    CHECK(CFixedPoint::Cos(Raw(c.nAngle)).GetRaw() == c.nSin);
  }
  // The shift by pi/2 wraps in 32 bits without a report.
  CAssertCapture capture;
  CFixedPoint::Cos(Raw(INT32_MAX));
  CFixedPoint::Sin(Raw(INT32_MIN));
  CHECK(capture.Count() == 0);
}

TEST_CASE("Exp and Ln sum their series until a term vanishes", "[fixed]")
{
  struct SCase
  {
    int32_t nRaw;
    int32_t nResult;
  };
  const SCase exps[] = {
      {0, 1000}, {1000, 2716}, {2000, 7384}, {-1000, 368}, {5000, 148295}, {14583, 2145685821},
  };
  for (const SCase& c : exps)
  {
    CAPTURE(c.nRaw);
    CHECK(CFixedPoint::Exp(Raw(c.nRaw)).GetRaw() == c.nResult);
  }
  const SCase lns[] = {
      {1000, 0}, {2000, 693}, {2718, 1000}, {500, -690}, {10000, 2303}, {1000000, 6909},
  };
  for (const SCase& c : lns)
  {
    CAPTURE(c.nRaw);
    CHECK(CFixedPoint::Ln(Raw(c.nRaw)).GetRaw() == c.nResult);
  }
}

TEST_CASE("Exp saturates and Ln has a floor where the series would not end", "[fixed]")
{
  CAssertCapture capture;
  CHECK(CFixedPoint::Exp(Raw(14584)) == CFixedPoint::GetMaxInteger());
  CHECK(CFixedPoint::Exp(Raw(INT32_MAX)) == CFixedPoint::GetMaxInteger());
  CHECK(CFixedPoint::Exp(Raw(-16920)) == CFixedPoint::VZERO);
  CHECK(CFixedPoint::Exp(Raw(INT32_MIN)) == CFixedPoint::VZERO);
  CHECK(CFixedPoint::Ln(Raw(0)).GetRaw() == -2147483000);
  CHECK(CFixedPoint::Ln(Raw(-1000)).GetRaw() == -2147483000);
  CHECK(CFixedPoint::Ln(Raw(INT32_MIN)).GetRaw() == -2147483000);
  // The smallest positive value and the largest both end.
  CHECK(CFixedPoint::Ln(Raw(1)).GetRaw() < -6000);
  CHECK(CFixedPoint::Ln(Raw(INT32_MAX)).GetRaw() > 14000);
  CHECK(capture.Count() == 0);
}

TEST_CASE("Pow goes through Exp and Ln and keeps the sign of odd whole powers", "[fixed]")
{
  struct SCase
  {
    int32_t nBase;
    int32_t nExponent;
    int32_t nResult;
  };
  const SCase cases[] = {
      {2000, 3000, 7985},  {2000, 500, 1411}, {-2000, 3000, -7985}, {-2000, 2000, 3994},
      {-2000, 2500, 5645}, {0, 2000, 0},      {0, 0, 1000},        {0, -1000, 2147483000},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.nBase, c.nExponent);
    CHECK(CFixedPoint::Pow(Raw(c.nBase), Raw(c.nExponent)).GetRaw() == c.nResult);
  }
}

TEST_CASE("Atan2 gives the angle of the point, y at least raw 1 in magnitude", "[fixed]")
{
  struct SCase
  {
    int32_t y;
    int32_t x;
    int32_t nAngle;
  };
  const SCase cases[] = {
      {0, 1000, 2},      {1000, 0, 1570},    {1000, 1000, 785}, {-1000, -1000, -2355},
      {0, -1000, 3138},  {0, 0, 1570},       {-1000, 0, -1570}, {1000, -1000, 2355},
      {-1000, 1000, -785},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.y, c.x);
    CHECK(CFixedPoint::Atan2(Raw(c.y), Raw(c.x)).GetRaw() == c.nAngle);
  }
}

TEST_CASE("stream output writes exactly three decimals", "[fixed]")
{
  struct SCase
  {
    int32_t nRaw;
    const char* pszText;
  };
  const SCase cases[] = {
      {1500, "1.500"},    {-250, "-0.250"}, {0, "0.000"}, {-1, "-0.001"}, {3000, "3.000"},
      {INT32_MIN, "-2147483.648"}, {INT32_MAX, "2147483.647"},
  };
  for (const SCase& c : cases)
  {
    std::ostringstream stream;
    stream << Raw(c.nRaw);
    CHECK(stream.str() == c.pszText);
  }
}

// The precise type.

TEST_CASE("precise values from an int and the exact conversion from CFixedPoint", "[fixed][precise]")
{
  CHECK(CPreciseFixedPoint(3).GetRaw() == 98304);
  CHECK(CPreciseFixedPoint(-1).GetRaw() == -32768);
  CHECK(CPreciseFixedPoint(INT32_MIN).GetRaw() == -70368744177664);

  struct SCase
  {
    int32_t nRaw;
    int64_t nExact;
    int64_t nThroughFloat;
  };
  const SCase cases[] = {
      {1, 32, 33},
      {-1, -32, -33},
      {1000, 32768, 32768},
      {-1000, -32768, -32768},
      {1500, 49152, 49152},
      {0, 0, 0},
      {999, 32735, 32735},
      // A float keeps about seven digits: the conversion through it drifts.
      {INT32_MAX, 70368744144, 70368747520},
      {INT32_MIN, -70368744177, -70368747520},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.nRaw);
    CAssertCapture capture;
    CHECK(CPreciseFixedPoint(Raw(c.nRaw)).GetRaw() == c.nExact);
    CHECK(CPreciseFixedPoint::FromFixedPoint(Raw(c.nRaw)).GetRaw() == c.nThroughFloat);
    CHECK(capture.Count() == 0);
  }
}

TEST_CASE("ToFixedPoint rounds halves toward plus infinity", "[fixed][precise]")
{
  struct SCase
  {
    int64_t nPrecise;
    int32_t nRaw;
  };
  const SCase cases[] = {
      {16384, 500}, {-16384, -500}, {1, 0},       {-1, 0},          {17, 1},          {-17, -1},
      {2048, 63},   {-2048, -62},   {32768, 1000}, {0, 0},
      {70368744144, 2147483647}, // the exact conversion of the largest raw value comes back
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.nPrecise);
    CAssertCapture capture;
    CHECK(PreciseRaw(c.nPrecise).ToFixedPoint().GetRaw() == c.nRaw);
    CHECK(capture.Count() == 0);
  }

  // The exact conversion goes back to the same raw value.
  for (int32_t nRaw = -3000; nRaw <= 3000; ++nRaw)
  {
    CAPTURE(nRaw);
    REQUIRE(CPreciseFixedPoint(Raw(nRaw)).ToFixedPoint().GetRaw() == nRaw);
  }
}

TEST_CASE("ToFixedPoint reports results beyond the raw range and keeps the low bits", "[fixed][precise]")
{
  {
    CAssertCapture capture;
    CHECK(CPreciseFixedPoint(3000000).ToFixedPoint().GetRaw() == -1294967296);
    CHECK(capture.Count(PRECISE_CONVERSION_TEXT) == 1);
    CHECK(capture.All().at(0).bImportant);
  }
  {
    // -2,147,483.648 is outside +-INT_MAX even though it fits 32 bits.
    CAssertCapture capture;
    CHECK(CPreciseFixedPoint(Raw(INT32_MIN)).ToFixedPoint().GetRaw() == INT32_MIN);
    CHECK(capture.Count(PRECISE_CONVERSION_TEXT) == 1);
  }
  {
    // P * 32,768,000 leaves 64 bits: the product's sign flips.
    CAssertCapture capture;
    PreciseRaw(INT64_MAX / 32768000 + 1).ToFixedPoint();
    CHECK(capture.Count(PRECISE_PRODUCT_TEXT) == 1);
    CHECK(capture.Count(PRECISE_CONVERSION_TEXT) == 1);
  }
}

TEST_CASE("precise products shift toward minus infinity, quotients truncate", "[fixed][precise]")
{
  struct SCase
  {
    int64_t p;
    int64_t q;
    int64_t nProduct;
    int64_t nQuotient;
  };
  const SCase cases[] = {
      {49152, 65536, 98304, 24576},      // 1.5 and 2
      {-49152, 65536, -98304, -24576},
      {49152, -65536, -98304, -24576},
      {-49152, -65536, 98304, 24576},
      {32768, 98304, 98304, 10922},      // 1 and 3
      {-32768, 98304, -98304, -10922},
      {1, 1, 0, 32768},
      {-1, 1, -1, -32768},               // the shift rounds toward minus infinity
      {1, -1, -1, -32768},
      {-1, -1, 0, 32768},
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.p, c.q);
    CAssertCapture capture;
    CHECK((PreciseRaw(c.p) * PreciseRaw(c.q)).GetRaw() == c.nProduct);
    CHECK((PreciseRaw(c.p) / PreciseRaw(c.q)).GetRaw() == c.nQuotient);
    CPreciseFixedPoint v = PreciseRaw(c.p);
    v *= PreciseRaw(c.q);
    CHECK(v.GetRaw() == c.nProduct);
    v = PreciseRaw(c.p);
    v /= PreciseRaw(c.q);
    CHECK(v.GetRaw() == c.nQuotient);
    // The named forms are the same operations and chain like the operators.
    v = PreciseRaw(c.p);
    CHECK(v.MultiplyAssign(PreciseRaw(c.q)).GetRaw() == c.nProduct);
    v = PreciseRaw(c.p);
    CHECK(v.DivideAssign(PreciseRaw(c.q)).GetRaw() == c.nQuotient);
    CHECK(capture.Count() == 0);
  }
}

TEST_CASE("precise products and dividends that overflow 64 bits are reported", "[fixed][precise]")
{
  {
    // 3 * 2^62 wraps to -2^62.
    CAssertCapture capture;
    CHECK((PreciseRaw(int64_t(3) << 40) * PreciseRaw(int64_t(1) << 22)).GetRaw() == -(int64_t(1) << 47));
    CHECK(capture.Count(PRECISE_PRODUCT_TEXT) == 1);
    CHECK_FALSE(capture.All().at(0).bImportant);
  }
  {
    // 2^48 shifted by 15 bits reaches the sign bit.
    CAssertCapture capture;
    CHECK((PreciseRaw((int64_t(1) << 48) - 1) / PreciseRaw(32768)).GetRaw() == (int64_t(1) << 48) - 1);
    CHECK(capture.Count() == 0);
    CHECK((PreciseRaw(int64_t(1) << 48) / PreciseRaw(32768)).GetRaw() == -(int64_t(1) << 48));
    CHECK(capture.Count(PRECISE_DIVIDEND_TEXT) == 1);
  }
  {
    CAssertCapture capture;
    SAssertsOff off;
    PreciseRaw(int64_t(3) << 40) * PreciseRaw(int64_t(1) << 22);
    PreciseRaw(int64_t(1) << 48) / PreciseRaw(32768);
    CHECK(capture.Count() == 0);
  }
}

TEST_CASE("precise division by zero and of the most negative dividend by -1 do not trap", "[fixed][precise]")
{
  CAssertCapture capture;
  CHECK((PreciseRaw(98304) / PreciseRaw(0)).GetRaw() == -1);
  CHECK((PreciseRaw(0) / PreciseRaw(0)).GetRaw() == -1);
  // 2^48 << 15 is the most negative 64-bit value.
  CHECK((PreciseRaw(int64_t(1) << 48) / PreciseRaw(-1)).GetRaw() == INT64_MIN);
  CHECK(capture.Count(PRECISE_DIVIDEND_TEXT) == 1);
}

TEST_CASE("precise sums, comparisons and floating-point views", "[fixed][precise]")
{
  CHECK((PreciseRaw(49152) + PreciseRaw(-16384)).GetRaw() == 32768);
  CHECK((PreciseRaw(49152) - PreciseRaw(65536)).GetRaw() == -16384);
  CHECK((-PreciseRaw(49152)).GetRaw() == -49152);
  CHECK((PreciseRaw(INT64_MAX) + PreciseRaw(1)).GetRaw() == INT64_MIN);
  CPreciseFixedPoint v = PreciseRaw(1);
  v += PreciseRaw(2);
  v -= PreciseRaw(4);
  CHECK(v.GetRaw() == -1);

  CHECK(PreciseRaw(-1) < PreciseRaw(0));
  CHECK(PreciseRaw(INT64_MIN) < PreciseRaw(INT64_MAX));
  CHECK(PreciseRaw(5) == PreciseRaw(5));
  CHECK(PreciseRaw(5) != PreciseRaw(6));
  CHECK(PreciseRaw(6) >= PreciseRaw(6));

  CHECK(static_cast<float>(PreciseRaw(49152)) == 1.5f);
  CHECK(static_cast<double>(PreciseRaw(1)) == 1.0 / 32768.0);
  CHECK(static_cast<double>(PreciseRaw(-3)) == -3.0 / 32768.0);
  // The raw value is rounded to the type's mantissa first.
  CHECK(static_cast<float>(PreciseRaw(16777217)) == 512.0f);
  CHECK(static_cast<double>(PreciseRaw((int64_t(1) << 53) + 1)) == 274877906944.0);
}

TEST_CASE("precise stream output uses five decimals", "[fixed][precise]")
{
  struct SCase
  {
    int64_t nRaw;
    const char* pszText;
  };
  const SCase cases[] = {
      {49152, "1.50000"}, {-1, "-0.00003"}, {0, "0.00000"}, {-32768 * 7, "-7.00000"}, {1, "0.00003"},
  };
  for (const SCase& c : cases)
  {
    std::ostringstream stream;
    stream << PreciseRaw(c.nRaw);
    CHECK(stream.str() == c.pszText);
  }
}
