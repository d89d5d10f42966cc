#pragma once
// CVector: a small fixed-size vector of 2, 3 or 4 components x, y, z, w.
//
// The game logic uses int and CFixedPoint vectors (map positions, raw
// fixed-point coordinates), the renderer float vectors. Everything here is
// computed on the element type alone: int vectors wrap in 32 bits like the
// fixed-point numbers, so results are the same on every machine.
//
// Normalisation rules:
//   float:       each component divided by the single-precision length; a
//                vector of length 0 stays as it is (Normalize) or gives the
//                zero vector (GetNormalized). A NaN length counts as not 0.
//   CFixedPoint: the length is the integer square root of the sum of the
//                squared raw values (the raw length); each component becomes
//                component / length as a fixed-point division, so a unit
//                vector has raw length 1000. The zero vector stays.
// The integer and matrix functions are in miscmath.h.

#include "qor_core/fixed.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

template <typename T, int N>
struct SVectorComponents;

template <typename T>
struct SVectorComponents<T, 2>
{
  T x{};
  T y{};
};

template <typename T>
struct SVectorComponents<T, 3>
{
  T x{};
  T y{};
  T z{};
};

template <typename T>
struct SVectorComponents<T, 4>
{
  T x{};
  T y{};
  T z{};
  T w{};
};

namespace NVectorDetail
{
template <typename T>
constexpr T Add(T a, T b)
{
  if constexpr (std::is_same_v<T, int32_t>)
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  else
    return a + b;
}

template <typename T>
constexpr T Sub(T a, T b)
{
  if constexpr (std::is_same_v<T, int32_t>)
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
  else
    return a - b;
}

template <typename T>
constexpr T Mul(T a, T b)
{
  if constexpr (std::is_same_v<T, int32_t>)
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  else
    return a * b;
}

// The floor of the square root by Newton's integer iteration from n / 2,
// stopping when the next estimate no longer decreases.
constexpr uint64_t IntegerSquareRoot(uint64_t n)
{
  if (n < 2)
    return n;
  uint64_t g = n / 2;
  for (;;)
  {
    const uint64_t gNext = (g + n / g) / 2;
    if (gNext >= g)
      return g;
    g = gNext;
  }
}
} // namespace NVectorDetail

template <typename T, int N>
class CVector : public SVectorComponents<T, N>
{
  static_assert(N >= 2 && N <= 4, "CVector has 2, 3 or 4 components");
  using Base = SVectorComponents<T, N>;

public:
  static constexpr int COUNT = N;

  constexpr CVector() = default;
  constexpr CVector(T x, T y)
    requires(N == 2)
      : Base{x, y}
  {
  }
  constexpr CVector(T x, T y, T z)
    requires(N == 3)
      : Base{x, y, z}
  {
  }
  constexpr CVector(T x, T y, T z, T w)
    requires(N == 4)
      : Base{x, y, z, w}
  {
  }

  // Components by index 0 to N - 1 (x, y, z, w).
  constexpr T& operator[](int i)
  {
    if constexpr (N > 3)
      if (i == 3)
        return this->w;
    if constexpr (N > 2)
      if (i == 2)
        return this->z;
    return i == 1 ? this->y : this->x;
  }
  constexpr const T& operator[](int i) const { return const_cast<CVector&>(*this)[i]; }

  constexpr bool operator==(const CVector& Other) const
  {
    for (int i = 0; i < N; ++i)
      if (!((*this)[i] == Other[i]))
        return false;
    return true;
  }

  constexpr CVector operator+(const CVector& Other) const
  {
    CVector r;
    for (int i = 0; i < N; ++i)
      r[i] = NVectorDetail::Add((*this)[i], Other[i]);
    return r;
  }
  constexpr CVector operator-(const CVector& Other) const
  {
    CVector r;
    for (int i = 0; i < N; ++i)
      r[i] = NVectorDetail::Sub((*this)[i], Other[i]);
    return r;
  }
  constexpr CVector operator-() const
  {
    CVector r;
    for (int i = 0; i < N; ++i)
    {
      if constexpr (std::is_same_v<T, float>)
        r[i] = -(*this)[i];
      else
        r[i] = NVectorDetail::Sub(T{}, (*this)[i]);
    }
    return r;
  }
  constexpr CVector operator*(T s) const
  {
    CVector r;
    for (int i = 0; i < N; ++i)
      r[i] = NVectorDetail::Mul((*this)[i], s);
    return r;
  }
  constexpr CVector& operator+=(const CVector& Other) { return *this = *this + Other; }
  constexpr CVector& operator-=(const CVector& Other) { return *this = *this - Other; }
  constexpr CVector& operator*=(T s) { return *this = *this * s; }

  constexpr T Dot(const CVector& Other) const
  {
    T r{};
    for (int i = 0; i < N; ++i)
      r = NVectorDetail::Add(r, NVectorDetail::Mul((*this)[i], Other[i]));
    return r;
  }

  constexpr CVector Cross(const CVector& b) const
    requires(N == 3)
  {
    using namespace NVectorDetail;
    return CVector(Sub(Mul(this->y, b.z), Mul(this->z, b.y)), Sub(Mul(this->z, b.x), Mul(this->x, b.z)),
                   Sub(Mul(this->x, b.y), Mul(this->y, b.x)));
  }

  // The single-precision length of a float vector.
  float GetLength() const
    requires std::is_same_v<T, float>
  {
    float fSum = 0.0f;
    for (int i = 0; i < N; ++i)
      fSum += (*this)[i] * (*this)[i];
    return std::sqrt(fSum);
  }

  CVector GetNormalized() const
    requires std::is_same_v<T, float>
  {
    const float fLength = GetLength();
    if (fLength == 0.0f)
      return CVector();
    CVector r;
    for (int i = 0; i < N; ++i)
      r[i] = (*this)[i] / fLength;
    return r;
  }

  CVector& Normalize()
    requires std::is_same_v<T, float>
  {
    const float fLength = GetLength();
    if (fLength != 0.0f)
    {
      for (int i = 0; i < N; ++i)
        (*this)[i] = (*this)[i] / fLength;
    }
    return *this;
  }

  CVector& Normalize()
    requires std::is_same_v<T, CFixedPoint>
  {
    // The squares are summed unsigned: three squares of the most negative raw
    // value need 64 unsigned bits.
    uint64_t nSum = 0;
    bool bZero = true;
    for (int i = 0; i < N; ++i)
    {
      const int64_t nRaw = (*this)[i].GetRaw();
      bZero = bZero && nRaw == 0;
      nSum += static_cast<uint64_t>(nRaw * nRaw);
    }
    if (bZero)
      return *this;
    // The length is kept in 64 bits: it passes 32 bits only for components
    // beyond about 1.5 million, where a cut length would flip signs. Below
    // that this is exactly the fixed-point division component / length.
    const int64_t nLength = static_cast<int64_t>(NVectorDetail::IntegerSquareRoot(nSum));
    for (int i = 0; i < N; ++i)
    {
      if (nLength == 0)
        (*this)[i] = CFixedPoint::FromRaw(-1);
      else
        (*this)[i] = CFixedPoint::FromRaw(static_cast<int32_t>((*this)[i].GetRaw() * int64_t{1000} / nLength));
    }
    return *this;
  }
};

using CVector2i = CVector<int32_t, 2>;
using CVector3i = CVector<int32_t, 3>;
using CVector2f = CVector<float, 2>;
using CVector3f = CVector<float, 3>;
using CVector4f = CVector<float, 4>;
using CVector2fp = CVector<CFixedPoint, 2>;
using CVector3fp = CVector<CFixedPoint, 3>;
