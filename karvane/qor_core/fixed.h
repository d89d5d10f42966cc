#pragma once
// CFixedPoint: the decimal fixed-point number of the game state.
//
// The value is held as a signed 32-bit raw integer equal to the value times
// 1000, so the step is 0.001. Every operation except the explicit float
// conversions works on the raw integers alone, which is what lets every
// machine of a lock-step game compute the same bits. The rounding of each
// step is part of the contract:
//   - from float: halves away from zero (computed in single precision);
//   - products and quotients: truncated toward zero, 64-bit intermediates,
//     low 32 bits kept; a zero divisor gives raw -1 without a report;
//   - +, -, * int: wrap in 32 bits without a report.
// Only the integer and float conversions check for overflow ("fixed -
// OVERFLOW!", an important check) and only when the sign flips.
//
// The light operations live here, inline. The heavier ones (rounding to
// decimals, floor and ceiling, square roots, sine, cosine, exp, ln, pow,
// atan2, the capped int conversion) are in fixedpoint.cpp; the conversions
// to and from CPreciseFixedPoint are in precise_fixpoint.h and
// fixedpoint.cpp. The text forms (ToString, FromString) live with the other
// number text in text.cpp.

#include "qor_core/assert.h"

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <type_traits>

class CString;

class CFixedPoint
{
public:
  constexpr CFixedPoint() = default;
  // A whole number: CFixedPoint( 28 ) is 28.000, as FromInt gives it. Only
  // int32 converts this way; a float or a wider integer must say which
  // conversion it means (FromFloat, FromRaw, SafeFromInt).
  explicit CFixedPoint(int32_t nWhole);
  template <typename T>
  CFixedPoint(T) = delete;

  // Raw access: the file readers fill values this way, unchanged.
  static constexpr CFixedPoint FromRaw(int32_t nRaw)
  {
    CFixedPoint v;
    v._nRaw = nRaw;
    return v;
  }
  constexpr int32_t GetRaw() const { return _nRaw; }
  constexpr void SetRaw(int32_t nRaw) { _nRaw = nRaw; }

  // Conversions in.
  static CFixedPoint FromInt(int32_t n);
  static CFixedPoint FromFloat(float x);
  // FromInt below 2,147,483; from there up GetMaxInteger with an ordinary
  // report. Negative values are not capped.
  static CFixedPoint SafeFromInt(int32_t n);
  // 2,147,483.000: the bound of the saturating operations.
  static constexpr CFixedPoint GetMaxInteger() { return FromRaw(MAX_INTEGER_RAW); }

  // Conversions out.
  float Get() const { return static_cast<float>(_nRaw) / 1000.0f; }
  constexpr int32_t ToInt() const { return _nRaw / 1000; }
  // Halves away from zero.
  constexpr int32_t ToIntRounded() const
  {
    // 64 bits so that values within half a unit of the raw limits still round.
    const int64_t n = _nRaw;
    return static_cast<int32_t>(n >= 0 ? (n + 500) / 1000 : (n - 500) / 1000);
  }
  // The Int forms give the whole number even where it does not fit a
  // CFixedPoint (beyond raw +-2,147,483,000), and FromInt reports that case;
  // Floor and Ceil then saturate at +-GetMaxInteger (a large value never
  // comes back with the other sign).
  int32_t FloorInt() const;
  CFixedPoint Floor() const;
  int32_t CeilInt() const;
  CFixedPoint Ceil() const;
  // 0 to 3 decimals, halves away from zero. A result beyond the raw range
  // saturates at the outermost multiple of the step that fits.
  CFixedPoint RoundToDecimals(int32_t nDecimals) const;

  // Text (with the number text routines).
  // Trailing zeros dropped: 1.5, -0.25, 3.
  CString ToString() const;
  // Exactly nDesiredDecimals (1 to 3) digits, cut, never rounded.
  CString ToStringWithDecimals(int32_t nDesiredDecimals) const;
  static CFixedPoint FromString(const char* pszText);

  // Arithmetic on the raw values.
  constexpr CFixedPoint operator+(CFixedPoint b) const { return FromRaw(WrapAdd(_nRaw, b._nRaw)); }
  constexpr CFixedPoint operator-(CFixedPoint b) const { return FromRaw(WrapSub(_nRaw, b._nRaw)); }
  constexpr CFixedPoint operator-() const { return Negate(); }
  constexpr CFixedPoint Negate() const { return FromRaw(WrapSub(0, _nRaw)); }
  // The most negative raw value comes back unchanged.
  constexpr CFixedPoint Abs() const { return _nRaw < 0 ? Negate() : *this; }
  constexpr CFixedPoint operator*(CFixedPoint b) const
  {
    return FromRaw(Low32(static_cast<int64_t>(_nRaw) * b._nRaw / 1000));
  }
  constexpr CFixedPoint operator/(CFixedPoint b) const;
  constexpr CFixedPoint operator*(int32_t n) const { return FromRaw(WrapMul(_nRaw, n)); }
  friend constexpr CFixedPoint operator*(int32_t n, CFixedPoint a) { return a * n; }

  constexpr CFixedPoint& operator+=(CFixedPoint b) { return *this = *this + b; }
  constexpr CFixedPoint& operator-=(CFixedPoint b) { return *this = *this - b; }
  constexpr CFixedPoint& operator*=(CFixedPoint b) { return *this = *this * b; }
  constexpr CFixedPoint& operator/=(CFixedPoint b) { return *this = *this / b; }
  constexpr CFixedPoint& operator*=(int32_t n) { return *this = *this * n; }

  constexpr bool operator==(const CFixedPoint&) const = default;
  constexpr auto operator<=>(const CFixedPoint&) const = default;

  // Saturating forms: clamp to +-2,147,483.000 instead of wrapping.
  static constexpr CFixedPoint SafeAdd(CFixedPoint a, CFixedPoint b);
  // Judged on the whole parts only: a product that leaves the range through
  // the fractions alone is not clamped.
  static constexpr CFixedPoint SafeMultiply(CFixedPoint a, CFixedPoint b);

  // Functions of fixedpoint.cpp. All work on the raw values.
  // Newton's method; 0 for a <= 0. Defined up to raw 2,899,999 only.
  static CFixedPoint Sqrt(CFixedPoint a);
  // Any input, by scaling into the range of Sqrt.
  static CFixedPoint SafeSqrt(CFixedPoint a);
  static CFixedPoint SqrtOfInt(int32_t n);
  static CFixedPoint Sin(CFixedPoint a);
  static CFixedPoint Cos(CFixedPoint a);
  // Saturates above raw 14,583 (GetMaxInteger) and gives 0 below -16,919.
  static CFixedPoint Exp(const CFixedPoint& a);
  // For a > 0; zero and negative values give -2,147,483.000.
  static CFixedPoint Ln(const CFixedPoint& a);
  // exp(exponent * ln |base|), negated for a negative base and an odd whole
  // exponent. A zero base gives 0, 1 or GetMaxInteger by the exponent's sign.
  static CFixedPoint Pow(CFixedPoint base, CFixedPoint exponent);
  // The angle of the point (x, y), in radians.
  static CFixedPoint Atan2(CFixedPoint y, CFixedPoint x);

  static const CFixedPoint VZERO;
  static const CFixedPoint VONE;
  static const CFixedPoint VHUNDRED;
  // Constants of the mathematical functions. 2 pi is rounded on its own, so
  // it is not twice VPI.
  static const CFixedPoint VPI;
  static const CFixedPoint VHALF_PI;
  static const CFixedPoint VTWO_PI;
  static const CFixedPoint VQUARTER_PI;
  static const CFixedPoint VTHREE_QUARTER_PI;
  static const CFixedPoint VE;

  static constexpr int32_t MAX_INTEGER_RAW = 2147483000;

private:
  // The widest arguments whose exp series stays within 32 bits; beyond them
  // Exp gives GetMaxInteger and 0.
  static constexpr int32_t EXP_ARGUMENT_MAX_RAW = 14583;
  static constexpr int32_t EXP_ARGUMENT_MIN_RAW = -16919;

  // Taylor series of the three functions; the public ones reduce the argument.
  static CFixedPoint SinSeries(CFixedPoint x);
  static CFixedPoint ExpSeries(CFixedPoint x);
  static CFixedPoint LnSeries(CFixedPoint x);
  // The whole numbers not above and not below the value, as plain ints.
  int32_t FloorWhole() const;
  int32_t CeilWhole() const;
  // FromInt within +-GetMaxInteger, the bound beyond it.
  static CFixedPoint SaturatedFromWhole(int32_t nWhole);

  // 32-bit wrapping without signed overflow.
  static constexpr int32_t Low32(int64_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n)); }
  static constexpr int32_t WrapAdd(int32_t a, int32_t b)
  {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  }
  static constexpr int32_t WrapSub(int32_t a, int32_t b)
  {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
  }
  static constexpr int32_t WrapMul(int32_t a, int32_t b)
  {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  }

  int32_t _nRaw = 0;
};

inline constexpr CFixedPoint CFixedPoint::VZERO = CFixedPoint::FromRaw(0);
inline constexpr CFixedPoint CFixedPoint::VONE = CFixedPoint::FromRaw(1000);
inline constexpr CFixedPoint CFixedPoint::VHUNDRED = CFixedPoint::FromRaw(100000);
inline constexpr CFixedPoint CFixedPoint::VPI = CFixedPoint::FromRaw(3142);
inline constexpr CFixedPoint CFixedPoint::VHALF_PI = CFixedPoint::FromRaw(1571);
inline constexpr CFixedPoint CFixedPoint::VTWO_PI = CFixedPoint::FromRaw(6283);
inline constexpr CFixedPoint CFixedPoint::VQUARTER_PI = CFixedPoint::FromRaw(785);
inline constexpr CFixedPoint CFixedPoint::VTHREE_QUARTER_PI = CFixedPoint::FromRaw(2355);
inline constexpr CFixedPoint CFixedPoint::VE = CFixedPoint::FromRaw(2718);

inline CFixedPoint::CFixedPoint(int32_t nWhole) : _nRaw(FromInt(nWhole)._nRaw) {}

inline CFixedPoint CFixedPoint::FromInt(int32_t n)
{
  const int32_t nRaw = WrapMul(n, 1000);
  // Only a change of sign is caught; a product that wraps onto the same sign
  // passes unreported.
  QOR_ASSERT_IMPORTANT_MSG(!((n > 0 && nRaw < 0) || (n < 0 && nRaw > 0)), "fixed - OVERFLOW!");
  return FromRaw(nRaw);
}

inline CFixedPoint CFixedPoint::FromFloat(float x)
{
  // Each step rounds in single precision; adding 1 and taking 0.5 off (rather
  // than adding 0.5) is part of the bits every machine must reproduce.
  float t = x * 1000.0f;
  t = t + (x >= 0.0f ? 1.0f : 0.0f);
  t = t - 0.5f;
  // Out of range and NaN give the most negative raw value, as the processor's
  // truncating conversion does; checked first because the cast itself would
  // be undefined.
  const int32_t nRaw = (t >= -2147483648.0f && t < 2147483648.0f) ? static_cast<int32_t>(t) : INT32_MIN;
  // An overflow of a negative input and a NaN therefore pass unreported.
  QOR_ASSERT_IMPORTANT_MSG(!((x > 0.0f && nRaw < 0) || (x < 0.0f && nRaw > 0)), "fixed - OVERFLOW!");
  return FromRaw(nRaw);
}

constexpr CFixedPoint CFixedPoint::operator/(CFixedPoint b) const
{
  if (b._nRaw == 0)
    return FromRaw(-1);
  // The scaled dividend fits 32 bits in this window; both paths agree.
  if (_nRaw >= -1610611 && _nRaw <= 2147482)
    return FromRaw(_nRaw * 1000 / b._nRaw);
  return FromRaw(Low32(static_cast<int64_t>(_nRaw) * 1000 / b._nRaw));
}

constexpr CFixedPoint CFixedPoint::SafeAdd(CFixedPoint a, CFixedPoint b)
{
  const int64_t s = static_cast<int64_t>(a._nRaw) + b._nRaw;
  if (s > MAX_INTEGER_RAW)
    return FromRaw(MAX_INTEGER_RAW);
  if (s < -MAX_INTEGER_RAW)
    return FromRaw(-MAX_INTEGER_RAW);
  return FromRaw(static_cast<int32_t>(s));
}

constexpr CFixedPoint CFixedPoint::SafeMultiply(CFixedPoint a, CFixedPoint b)
{
  const int32_t wa = a._nRaw / 1000;
  const int32_t wb = b._nRaw / 1000;
  const int64_t e = static_cast<int64_t>(wa) * wb;
  const int64_t nMaxWhole = MAX_INTEGER_RAW / 1000;
  // Zero counts as positive.
  if ((wa < 0) != (wb < 0))
  {
    if (e > 0 || e < -nMaxWhole)
      return FromRaw(-MAX_INTEGER_RAW);
  }
  else if (e < 0 || e > nMaxWhole)
  {
    return FromRaw(MAX_INTEGER_RAW);
  }
  return a * b;
}

// Exactly three decimals: 1.500.
std::ostream& operator<<(std::ostream& stream, CFixedPoint value);

// Passed by value everywhere and filled from files as a raw int.
static_assert(sizeof(CFixedPoint) == sizeof(int32_t) && std::is_trivially_copyable_v<CFixedPoint>);
