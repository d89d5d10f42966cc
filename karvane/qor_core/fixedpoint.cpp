#include "qor_core/fixedpoint.h"

#include "qor_core/assert.h"
#include "qor_core/text.h"

#include <climits>
#include <ostream>

// Whole numbers and rounding.

CFixedPoint CFixedPoint::SafeFromInt(int32_t n)
{
  if (n < MAX_INTEGER_RAW / 1000)
    return FromInt(n);
  QOR_ASSERT_FAIL("Overflow when converting a int32 to a CFixedPoint!, capping the value to max CFixedPoint!");
  return GetMaxInteger();
}

int32_t CFixedPoint::FloorWhole() const
{
  const int32_t q = _nRaw / 1000;
  return (_nRaw % 1000 != 0 && _nRaw < 0) ? q - 1 : q;
}

int32_t CFixedPoint::CeilWhole() const
{
  const int32_t q = _nRaw / 1000;
  return (_nRaw % 1000 != 0 && _nRaw > 0) ? q + 1 : q;
}

int32_t CFixedPoint::FloorInt() const
{
  // The whole number is returned as such even when it does not fit a
  // CFixedPoint (below raw -2,147,483,000); FromInt still reports that.
  const int32_t q = FloorWhole();
  FromInt(q);
  return q;
}

CFixedPoint CFixedPoint::Floor() const
{
  return SaturatedFromWhole(FloorWhole());
}

int32_t CFixedPoint::CeilInt() const
{
  const int32_t q = CeilWhole();
  FromInt(q);
  return q;
}

CFixedPoint CFixedPoint::Ceil() const
{
  return SaturatedFromWhole(CeilWhole());
}

CFixedPoint CFixedPoint::SaturatedFromWhole(int32_t nWhole)
{
  constexpr int32_t nMaxWhole = MAX_INTEGER_RAW / 1000;
  if (nWhole > nMaxWhole)
    return FromRaw(MAX_INTEGER_RAW);
  if (nWhole < -nMaxWhole)
    return FromRaw(-MAX_INTEGER_RAW);
  return FromInt(nWhole);
}

CFixedPoint CFixedPoint::RoundToDecimals(int32_t nDecimals) const
{
  if (static_cast<uint32_t>(nDecimals) > 3)
  {
    QOR_ASSERT_FAIL("nDecimals <= 3");
    return *this;
  }
  static constexpr int32_t STEPS[4] = {1000, 100, 10, 1};
  const int64_t d = STEPS[nDecimals];
  const int64_t h = _nRaw > 0 ? d / 2 : -(d / 2);
  // 64 bits: the remainder takes the sign of t, so this rounds halves away
  // from zero. Values within half a step of the raw limits would leave the
  // range: they stay at the outermost multiple of d inside it.
  const int64_t t = _nRaw + h;
  const int64_t nRounded = t - t % d;
  const int64_t nHighest = INT32_MAX - INT32_MAX % d;
  const int64_t nLowest = INT32_MIN - INT32_MIN % d;
  if (nRounded > nHighest)
    return FromRaw(static_cast<int32_t>(nHighest));
  if (nRounded < nLowest)
    return FromRaw(static_cast<int32_t>(nLowest));
  return FromRaw(static_cast<int32_t>(nRounded));
}

// Square roots.

CFixedPoint CFixedPoint::Sqrt(CFixedPoint a)
{
  const int32_t A = a._nRaw;
  if (A <= 0)
    return VZERO;
  // The residual and the divisor are kept in 32 bits, which is what bounds
  // the input. Reported here once for every caller.
  QOR_ASSERT_MSG(A <= 2899999, "FixedPoint value too big for square root computation");

  const int32_t nTolerance = Low32(static_cast<int64_t>(A) * 10 / 1000);
  CFixedPoint g = a / FromRaw(2000);
  // In range Newton settles within 20 steps; the bound only stops inputs
  // beyond the range from cycling for ever.
  for (int32_t nStep = 0; nStep < 64; ++nStep)
  {
    const int32_t c = WrapSub(Low32(static_cast<int64_t>(g._nRaw) * g._nRaw / 1000), A);
    const CFixedPoint k = FromRaw(c) / FromRaw(WrapMul(g._nRaw, 2));
    g = g - k;
    if ((c >= -nTolerance && c <= nTolerance) || k._nRaw == 0)
      break;
  }
  return g;
}

CFixedPoint CFixedPoint::SafeSqrt(CFixedPoint a)
{
  int32_t A = a._nRaw;
  if (A > 100)
  {
    if (A < 2900000)
      return Sqrt(a);
    int32_t nSteps = 0;
    while (A >= 2900000)
    {
      A = Low32(static_cast<int64_t>(A) * 10 / 1000);
      ++nSteps;
    }
    CFixedPoint r = Sqrt(FromRaw(A));
    for (int32_t i = 0; i < nSteps; ++i)
      r._nRaw = WrapMul(r._nRaw, 10);
    return r;
  }
  // Tested here rather than left to Sqrt: A * 100 of a large negative value
  // would wrap to a positive one.
  if (A <= 0)
    return VZERO;
  // Small inputs: the root of 100 times the value, times 0.1, gives them one
  // more digit.
  return Sqrt(FromRaw(A * 100)) * FromRaw(100);
}

CFixedPoint CFixedPoint::SqrtOfInt(int32_t n)
{
  if (n <= 0)
    return VZERO;
  if (n < (1 << 21))
    return SafeSqrt(FromInt(n));
  // n * 1000 would not fit: take the root of n / 1024 and multiply by 32.
  CFixedPoint r = SafeSqrt(FromInt(n >> 10));
  r._nRaw = WrapMul(r._nRaw, 32);
  return r;
}

// Sine and cosine.

CFixedPoint CFixedPoint::SinSeries(CFixedPoint x)
{
  // x - x^3/6 + x^5/120, always three terms; enough for 0 to pi/2.
  CFixedPoint term = x;
  CFixedPoint sum = VZERO;
  sum = sum + term / FromInt(1);
  term = term * x * x;
  sum = sum - term / FromInt(6);
  term = term * x * x;
  sum = sum + term / FromInt(120);
  return sum;
}

CFixedPoint CFixedPoint::Sin(CFixedPoint a)
{
  int32_t r = a._nRaw % VTWO_PI._nRaw;
  if (r < 0)
    r += VTWO_PI._nRaw;
  const bool bLowerHalf = r > VPI._nRaw;
  const int32_t b = bLowerHalf ? r - VPI._nRaw : r;
  const int32_t nArgument = b > VHALF_PI._nRaw ? VPI._nRaw - b : b;
  const CFixedPoint s = SinSeries(FromRaw(nArgument));
  return bLowerHalf ? -s : s;
}

CFixedPoint CFixedPoint::Cos(CFixedPoint a)
{
  return Sin(a + VHALF_PI);
}

// Exponential and logarithm.

CFixedPoint CFixedPoint::ExpSeries(CFixedPoint x)
{
  // Beyond these bounds the terms of the series overflow 32 bits: the sum
  // would be noise and the loop could run for billions of steps. Above, e^x
  // no longer fits the raw range; below, it rounds to 0.
  if (x._nRaw > EXP_ARGUMENT_MAX_RAW)
    return GetMaxInteger();
  if (x._nRaw < EXP_ARGUMENT_MIN_RAW)
    return VZERO;
  CFixedPoint sum = VONE;
  CFixedPoint term = VONE;
  for (int32_t i = 1;; ++i)
  {
    const CFixedPoint q = x / FromInt(i);
    term = q * term;
    sum = sum + term;
    if (term == VZERO)
      break;
  }
  return sum;
}

CFixedPoint CFixedPoint::Exp(const CFixedPoint& a)
{
  return ExpSeries(a);
}

CFixedPoint CFixedPoint::LnSeries(CFixedPoint x)
{
  if (x == VONE)
    return VZERO;
  // Not defined there; the most negative saturated value stands for minus
  // infinity. The series would otherwise diverge and never stop.
  if (x._nRaw <= 0)
    return FromRaw(-MAX_INTEGER_RAW);

  int32_t k = 0;
  while (x.Abs()._nRaw >= 2000)
  {
    x = x / VE;
    ++k;
  }
  const CFixedPoint y = x - VONE;
  CFixedPoint sum = y;
  CFixedPoint term = y;
  for (int32_t i = 2;; ++i)
  {
    // The fixed product with its sign flipped, truncated toward zero.
    term = FromRaw(Low32(static_cast<int64_t>(term._nRaw) * y._nRaw / -1000));
    const CFixedPoint d = term / FromInt(i);
    sum = sum + d;
    if (d == VZERO)
      break;
  }
  return sum + FromInt(k);
}

CFixedPoint CFixedPoint::Ln(const CFixedPoint& a)
{
  return LnSeries(a);
}

CFixedPoint CFixedPoint::Pow(CFixedPoint base, CFixedPoint exponent)
{
  const CFixedPoint m = base.Abs();
  // Ln has no value at zero: 0 to a positive power is 0, to the power 0 is 1,
  // and to a negative power saturates.
  if (m == VZERO)
  {
    if (exponent > VZERO)
      return VZERO;
    return exponent == VZERO ? VONE : GetMaxInteger();
  }
  const CFixedPoint r = Exp(exponent * Ln(m));
  const bool bOddWhole = exponent._nRaw % 1000 == 0 && (exponent._nRaw / 1000) % 2 != 0;
  return (base < VZERO && bOddWhole) ? -r : r;
}

// Angle.

CFixedPoint CFixedPoint::Atan2(CFixedPoint y, CFixedPoint x)
{
  CFixedPoint m = y.Abs();
  if (m._nRaw < 1)
    m = FromRaw(1);
  CFixedPoint angle;
  if (x >= VZERO)
  {
    const CFixedPoint r = (x - m) / (x + m);
    angle = VQUARTER_PI - r * VQUARTER_PI;
  }
  else
  {
    const CFixedPoint r = (x + m) / (m - x);
    angle = VTHREE_QUARTER_PI - r * VQUARTER_PI;
  }
  return y < VZERO ? -angle : angle;
}

// Conversions between the two types.

CPreciseFixedPoint CPreciseFixedPoint::FromFixedPoint(CFixedPoint value)
{
  // Through single precision on purpose: saved values were made this way.
  const float f = value.Get();
  const double d = static_cast<double>(f) * 32768.0 + (f >= 0.0f ? 0.5 : -0.5);
  return FromRaw(static_cast<int64_t>(d));
}

CFixedPoint CPreciseFixedPoint::ToFixedPoint() const
{
  // P * 1000 as a precise product (with its check), then the 15 fraction
  // bits rounded off, halves toward plus infinity.
  const CPreciseFixedPoint t = *this * CPreciseFixedPoint(1000);
  const int64_t tmp = (t.GetRaw() + (int64_t(1) << 14)) >> 15;
  QOR_ASSERT_IMPORTANT(( tmp <= INT_MAX ) && ( tmp >= -INT_MAX ) && "Overflow in conversion");
  return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(tmp)));
}

std::ostream& operator<<(std::ostream& stream, const CPreciseFixedPoint& value)
{
  // "%.5f" of the double; 48 integer bits need at most 22 characters.
  char szText[32];
  WritePreciseFixedPointText(szText, value, 5);
  return stream << szText;
}
