#pragma once
// The engine's small geometric toolkit and two integer helpers.
//
// Float geometry conventions: matrices are row-major and multiply row vectors
// from the left (a point p is transformed as p x M, the translation lives in
// the fourth row); the coordinate system is left-handed with z pointing
// forward from the viewer; angles are radians. Every normalisation inside is
// CVector::GetNormalized, so a zero vector stays zero and no input divides by
// zero in integer arithmetic; degenerate float input (a zero aspect, near ==
// far, a zero axis) gives infinities or NaNs in the result, never a trap.
//
// The game logic uses the integer forms (IntVector2Length on raw fixed-point
// differences gives a raw fixed-point length), the renderer the float forms.

#include "qor_core/assert.h"
#include "qor_core/vector.h"

#include <cstdint>

struct SMatrix3x3
{
  float _m[3][3] = {};

  static SMatrix3x3 Identity();
  bool operator==(const SMatrix3x3& Other) const = default;
};

struct SMatrix4x4
{
  float _m[4][4] = {};

  static SMatrix4x4 Identity();
  // Row-vector product: p x (A x B) is (p x A) x B.
  SMatrix4x4 operator*(const SMatrix4x4& Other) const;
  bool operator==(const SMatrix4x4& Other) const = default;
};

// x, y, z, w; the identity rotation is (0, 0, 0, 1).
using CQuaternion = CVector<float, 4>;

// The floor of the square root of x^2 + y^2 (summed in 64 bits), cut to 32
// bits: vectors longer than 2^31 - 1 wrap, as they always have.
int32_t IntVector2Length(int32_t x, int32_t y);
inline int32_t IntVector2Length(const CVector2i& v) { return IntVector2Length(v.x, v.y); }
// x^2 + y^2 in 64 bits; (INT32_MIN, INT32_MIN), the one sum that does not
// fit, wraps to INT64_MIN.
int64_t IntVector2LengthSquared(int32_t x, int32_t y);
inline int64_t IntVector2LengthSquared(const CVector2i& v) { return IntVector2LengthSquared(v.x, v.y); }

// Multiplies all four floats of rows 0, 1 and 2 by sx, sy and sz.
void ScaleMatrixRows(SMatrix4x4& M, float sx, float sy, float sz);
// The name the model code uses; the same scaling.
inline void ScaleMatrix(SMatrix4x4& M, float sx, float sy, float sz) { ScaleMatrixRows(M, sx, sy, sz); }

// The rotation by fAngle about the axis, which is used as given (not
// normalised).
SMatrix3x3 MatrixRotationAxis(float fAngle, const CVector3f& Axis);
// Write the upper 3x3 only: the rotation by -fAngle about y or z.
void MatrixRotationY(SMatrix4x4& M, float fAngle);
void MatrixRotationZ(SMatrix4x4& M, float fAngle);
// Writes the upper 3x3 only: rotation by -a about y, -b about x and -c about
// z, composed through a quaternion.
void MatrixFromEulerAngles(SMatrix4x4& M, float a, float b, float c);
SMatrix3x3 MatrixFromQuaternion(const CQuaternion& q);
// Writes the upper 3x3 only: rows x, y, z of an orientation whose z points
// along the direction.
void MatrixOrientation(SMatrix4x4& M, const CVector3f& Direction, const CVector3f& Up);
// Places an object at the eye looking at the target.
SMatrix4x4 MatrixLookAtWorld(const CVector3f& Eye, const CVector3f& Target, const CVector3f& Up);
// The left-handed view matrix.
SMatrix4x4 MatrixLookAtView(const CVector3f& Eye, const CVector3f& Target, const CVector3f& Up);
// Left-handed projection with a vertical field of view.
SMatrix4x4 MatrixPerspective(float fFieldOfView, float fAspect, float fNear, float fFar);
SMatrix4x4 MatrixPerspectiveInverse(float fFieldOfView, float fAspect, float fNear, float fFar);
// The lengths of the first three floats of rows 0, 1 and 2.
CVector3f MatrixGetScale(const SMatrix4x4& M);
float MatrixGetMaxScale(const SMatrix4x4& M);
// p x M with w = 1, without the division by w.
CVector3f TransformPoint(const CVector3f& p, const SMatrix4x4& M);

// Between q0 (t = 0) and q1 (t = 1) along the shorter arc: when the two point
// apart, q1 is negated in place, so the caller's q1 changes.
CQuaternion QuaternionSlerp(const CQuaternion& q0, CQuaternion& q1, float t);

// The slab test of a ray against an axis-aligned box. On a hit within
// (tMin, tMax) gives the entry distance in fOut, which lies before tMin (or is
// negative) when the origin is inside the box. A zero direction component
// gives infinite reciprocals, which the comparisons handle.
bool RayIntersectsBox(const CVector3f& Origin, const CVector3f& Direction, float tMin, float tMax,
                      const CVector3f& BoxMin, const CVector3f& BoxMax, float& fOut);

// Reversed bounds are reported (an important check, one site per value type)
// and the comparisons still run in order, so the lower bound wins.
template <typename T>
T Clamp(T Value, T LowerBound, T UpperBound)
{
  QOR_ASSERT_IMPORTANT(LowerBound <= UpperBound && "Clamp bounds are reversed!");
  if (Value < LowerBound)
    return LowerBound;
  if (Value > UpperBound)
    return UpperBound;
  return Value;
}

// The smallest power of two not below i (1 for 0 and 1); 0 above 2^31, after
// the report.
uint32_t NextPowerOfTwo(uint32_t i);
