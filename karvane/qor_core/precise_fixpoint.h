#pragma once
// CPreciseFixedPoint: the binary fixed point for quantities that need a finer
// step or a larger range than CFixedPoint.
//
// A signed 64-bit raw value equal to the value times 32,768: 48 integer bits
// and 15 fraction bits. It is an instance of the template fpml::fixed_point
// over a base integer B, I integer bits and F fraction bits; the template
// holds the raw value and the checked multiplication and division, and the
// messages of its checks name those parameters.
//
// Arithmetic is 64-bit on the raw values: a product is shifted back (toward
// minus infinity), a quotient is truncated toward zero. Nothing is widened
// beyond 64 bits, so a product or a shifted dividend can wrap; the ordinary
// checks report when that shows.
//
// Two conversions from CFixedPoint are in use and they differ:
//   CPreciseFixedPoint(a)                 exact, A * 32768 / 1000 truncated;
//   CPreciseFixedPoint::FromFixedPoint(a) through a float, halves away from
//                                         zero; large values lose low digits.
// The way back is always ToFixedPoint (halves toward plus infinity).

#include "qor_core/assert.h"
#include "qor_core/fixed.h"

#include <cmath>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <type_traits>

class CString;

namespace fpml
{
// 2 to the power P, as the widest integer.
template <int P>
struct power2
{
  static constexpr int64_t value = int64_t(1) << P;
};

namespace detail
{
// The type a product or shifted dividend is formed in. There is none wider
// than 64 bits here, so a 64-bit base stays 64-bit and can wrap.
template <typename T> struct promote { using type = T; };
template <> struct promote<int8_t> { using type = int16_t; };
template <> struct promote<int16_t> { using type = int32_t; };
template <> struct promote<int32_t> { using type = int64_t; };
} // namespace detail

template <typename B, unsigned char I, unsigned char F>
class fixed_point
{
  static_assert(std::is_signed_v<B> && std::is_integral_v<B>, "the base of a fixed point is a signed integer");
  static_assert(I + F + 1 == sizeof(B) * 8, "integer and fraction bits fill the base but for its sign");

public:
  template <typename T>
  struct promote_type
  {
    using type = typename detail::promote<T>::type;
  };

  static constexpr int INTEGER_BITS = I;
  static constexpr int FRACTION_BITS = F;

  constexpr fixed_point() = default;
  // A whole number.
  explicit constexpr fixed_point(int32_t n) : value_(Wrap(static_cast<Unsigned>(static_cast<B>(n)) << F)) {}
  // Exact: the raw value A of the decimal fixed point becomes A * 2^F / 1000,
  // truncated toward zero, through the checked division.
  explicit fixed_point(const CFixedPoint& value)
  {
    // Cannot fail for a 32-bit input; kept for wider decimal types.
    QOR_ASSERT(static_cast<float>( power2<I>::value ) + 1 > std::abs( value.Get() ));
    value_ = fixed_point(value.GetRaw()).value_;
    *this /= fixed_point(1000);
  }

  static constexpr fixed_point FromRaw(B nRaw)
  {
    fixed_point v;
    v.value_ = nRaw;
    return v;
  }
  constexpr B GetRaw() const { return value_; }

  // The product of the raw values shifted back by F bits (arithmetic shift,
  // toward minus infinity), reported when its sign contradicts the factors'.
  fixed_point& operator*=(const fixed_point& factor)
  {
    QOR_ASSERT(SafeMultiplication( factor ));
    value_ = Product(value_, factor.value_);
    return *this;
  }

  // (P * 2^F) / Q, truncated toward zero. The shifted dividend is reported
  // when it no longer holds P, and then used wrapped.
  fixed_point& operator/=(const fixed_point& divisor)
  {
    // The condition as the message states it; computed on unsigned bits so
    // the shift itself cannot overflow.
    QOR_ASSERT_MSG(Wrap(static_cast<Unsigned>(value_) << F) >> F == value_,
                   "( ( static_cast<typename fpml::fixed_point<B, I, F>::template promote_type<B>::type>( value_ ) "
                   "<< F ) >> F ) == value_");
    const B nDividend = Wrap(static_cast<Unsigned>(value_) << F);
    const B nDivisor = divisor.value_;
    if (nDivisor == 0)
      value_ = -1; // Mirrors CFixedPoint: no trap, a tiny negative value.
    else if (nDivisor == -1)
      value_ = Wrap(Unsigned(0) - static_cast<Unsigned>(nDividend)); // The most negative dividend has no quotient.
    else
      value_ = nDividend / nDivisor;
    return *this;
  }

  // False when the product of this and factor is not zero and its sign is not
  // the one the factors' signs give.
  bool SafeMultiplication(const fixed_point& factor) const
  {
    const B r = Product(value_, factor.value_);
    const bool bNegativeExpected = (value_ < 0) != (factor.value_ < 0);
    return r == 0 || (r < 0) == bNegativeExpected;
  }

protected:
  using Unsigned = std::make_unsigned_t<B>;

  static constexpr B Wrap(Unsigned n) { return static_cast<B>(n); }
  static constexpr B Product(B a, B b)
  {
    return Wrap(static_cast<Unsigned>(a) * static_cast<Unsigned>(b)) >> F;
  }

  B value_ = 0;
};
} // namespace fpml

class CPreciseFixedPoint final : public fpml::fixed_point<int64_t, 48, 15>
{
public:
  using Base = fpml::fixed_point<int64_t, 48, 15>;

  constexpr CPreciseFixedPoint() = default;
  constexpr CPreciseFixedPoint(const Base& value) : Base(value) {}
  // raw = n * 32768.
  explicit constexpr CPreciseFixedPoint(int32_t n) : Base(n) {}
  // Exact: A * 32768 / 1000 truncated toward zero (raw 1 gives 32).
  explicit CPreciseFixedPoint(const CFixedPoint& value) : Base(value) {}

  static constexpr CPreciseFixedPoint FromRaw(int64_t nRaw) { return Base::FromRaw(nRaw); }
  // Through a float, halves away from zero (raw 1 gives 33).
  static CPreciseFixedPoint FromFixedPoint(CFixedPoint value);
  // P * 1000 rounded with halves toward plus infinity; reports a result
  // beyond +-INT_MAX and keeps its low 32 bits.
  CFixedPoint ToFixedPoint() const;

  explicit operator float() const { return static_cast<float>(value_) * (1.0f / 32768.0f); }
  explicit operator double() const { return static_cast<double>(value_) * (1.0 / 32768.0); }

  // Text (with the number text routines): "%.3f", or 0 to 6 decimals.
  CString ToString() const;
  CString ToStringWithDecimals(int32_t nDecimals) const;

  CPreciseFixedPoint operator+(CPreciseFixedPoint b) const { return FromRaw(Wrap(U(value_) + U(b.value_))); }
  CPreciseFixedPoint operator-(CPreciseFixedPoint b) const { return FromRaw(Wrap(U(value_) - U(b.value_))); }
  CPreciseFixedPoint operator-() const { return FromRaw(Wrap(U(0) - U(value_))); }
  CPreciseFixedPoint operator*(CPreciseFixedPoint b) const { return CPreciseFixedPoint(*this) *= b; }
  CPreciseFixedPoint operator/(CPreciseFixedPoint b) const { return CPreciseFixedPoint(*this) /= b; }
  CPreciseFixedPoint& operator+=(CPreciseFixedPoint b) { return *this = *this + b; }
  CPreciseFixedPoint& operator-=(CPreciseFixedPoint b) { return *this = *this - b; }
  // (P * Q) >> 15 with an arithmetic shift (toward minus infinity).
  CPreciseFixedPoint& MultiplyAssign(CPreciseFixedPoint b)
  {
    Base::operator*=(b);
    return *this;
  }
  // (P * 32768) / Q truncated toward zero.
  CPreciseFixedPoint& DivideAssign(CPreciseFixedPoint b)
  {
    Base::operator/=(b);
    return *this;
  }
  CPreciseFixedPoint& operator*=(CPreciseFixedPoint b) { return MultiplyAssign(b); }
  CPreciseFixedPoint& operator/=(CPreciseFixedPoint b) { return DivideAssign(b); }

  bool operator==(const CPreciseFixedPoint& b) const { return value_ == b.value_; }
  std::strong_ordering operator<=>(const CPreciseFixedPoint& b) const { return value_ <=> b.value_; }

private:
  static constexpr Unsigned U(int64_t n) { return static_cast<Unsigned>(n); }
};

// The double value with "%.5f".
std::ostream& operator<<(std::ostream& stream, const CPreciseFixedPoint& value);
