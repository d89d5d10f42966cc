#include "qor_core/miscmath.h"

#include "qor_core/assert.h"

#include <algorithm>
#include <cmath>

namespace
{
void CopyUpper3x3(SMatrix4x4& Target, const SMatrix3x3& Source)
{
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      Target._m[r][c] = Source._m[r][c];
}

float RowLengthSquared(const SMatrix4x4& M, int r)
{
  return M._m[r][0] * M._m[r][0] + M._m[r][1] * M._m[r][1] + M._m[r][2] * M._m[r][2];
}

struct SAxes
{
  CVector3f X;
  CVector3f Y;
  CVector3f Z;
};

SAxes MakeAxes(const CVector3f& Forward, const CVector3f& Up)
{
  SAxes Axes;
  Axes.Z = Forward.GetNormalized();
  Axes.X = Up.Cross(Axes.Z).GetNormalized();
  Axes.Y = Axes.Z.Cross(Axes.X).GetNormalized();
  return Axes;
}
} // namespace

SMatrix3x3 SMatrix3x3::Identity()
{
  SMatrix3x3 M;
  M._m[0][0] = M._m[1][1] = M._m[2][2] = 1.0f;
  return M;
}

SMatrix4x4 SMatrix4x4::Identity()
{
  SMatrix4x4 M;
  M._m[0][0] = M._m[1][1] = M._m[2][2] = M._m[3][3] = 1.0f;
  return M;
}

SMatrix4x4 SMatrix4x4::operator*(const SMatrix4x4& Other) const
{
  SMatrix4x4 R;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      float fSum = 0.0f;
      for (int k = 0; k < 4; ++k)
        fSum += _m[r][k] * Other._m[k][c];
      R._m[r][c] = fSum;
    }
  return R;
}

int32_t IntVector2Length(int32_t x, int32_t y)
{
  const uint64_t n = static_cast<uint64_t>(IntVector2LengthSquared(x, y));
  return static_cast<int32_t>(static_cast<uint32_t>(NVectorDetail::IntegerSquareRoot(n)));
}

int64_t IntVector2LengthSquared(int32_t x, int32_t y)
{
  // Each square fits; their sum may need the 64th bit.
  const uint64_t nSum = static_cast<uint64_t>(int64_t{x} * x) + static_cast<uint64_t>(int64_t{y} * y);
  return static_cast<int64_t>(nSum);
}

void ScaleMatrixRows(SMatrix4x4& M, float sx, float sy, float sz)
{
  const float afScale[3] = {sx, sy, sz};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      M._m[r][c] *= afScale[r];
}

SMatrix3x3 MatrixRotationAxis(float fAngle, const CVector3f& Axis)
{
  const float c = std::cos(fAngle);
  const float s = std::sin(fAngle);
  const float t = 1.0f - c;
  const float x = Axis.x;
  const float y = Axis.y;
  const float z = Axis.z;
  SMatrix3x3 M;
  M._m[0][0] = x * x * t + c;
  M._m[0][1] = x * y * t + z * s;
  M._m[0][2] = x * z * t - y * s;
  M._m[1][0] = x * y * t - z * s;
  M._m[1][1] = y * y * t + c;
  M._m[1][2] = y * z * t + x * s;
  M._m[2][0] = x * z * t + y * s;
  M._m[2][1] = y * z * t - x * s;
  M._m[2][2] = z * z * t + c;
  return M;
}

void MatrixRotationY(SMatrix4x4& M, float fAngle)
{
  CopyUpper3x3(M, MatrixRotationAxis(-fAngle, CVector3f(0.0f, 1.0f, 0.0f)));
}

void MatrixRotationZ(SMatrix4x4& M, float fAngle)
{
  CopyUpper3x3(M, MatrixRotationAxis(-fAngle, CVector3f(0.0f, 0.0f, 1.0f)));
}

SMatrix3x3 MatrixFromQuaternion(const CQuaternion& q)
{
  const float x = q.x;
  const float y = q.y;
  const float z = q.z;
  const float w = q.w;
  SMatrix3x3 M;
  M._m[0][0] = 1.0f - 2.0f * (y * y + z * z);
  M._m[0][1] = 2.0f * (x * y + w * z);
  M._m[0][2] = 2.0f * (x * z - w * y);
  M._m[1][0] = 2.0f * (x * y - w * z);
  M._m[1][1] = 1.0f - 2.0f * (x * x + z * z);
  M._m[1][2] = 2.0f * (y * z + w * x);
  M._m[2][0] = 2.0f * (x * z + w * y);
  M._m[2][1] = 2.0f * (y * z - w * x);
  M._m[2][2] = 1.0f - 2.0f * (x * x + y * y);
  return M;
}

void MatrixFromEulerAngles(SMatrix4x4& M, float a, float b, float c)
{
  const float ha = -a / 2.0f;
  const float hb = -b / 2.0f;
  const float hc = -c / 2.0f;
  const float ca = std::cos(ha);
  const float sa = std::sin(ha);
  const float cb = std::cos(hb);
  const float sb = std::sin(hb);
  const float cc = std::cos(hc);
  const float sc = std::sin(hc);
  const CQuaternion q(sb * ca * cc - cb * sa * sc, cb * sa * cc + sb * ca * sc, cb * ca * sc - sb * sa * cc,
                      cb * ca * cc + sb * sa * sc);
  CopyUpper3x3(M, MatrixFromQuaternion(q));
}

void MatrixOrientation(SMatrix4x4& M, const CVector3f& Direction, const CVector3f& Up)
{
  const SAxes Axes = MakeAxes(Direction, Up);
  const CVector3f* apRows[3] = {&Axes.X, &Axes.Y, &Axes.Z};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      M._m[r][c] = (*apRows[r])[c];
}

SMatrix4x4 MatrixLookAtWorld(const CVector3f& Eye, const CVector3f& Target, const CVector3f& Up)
{
  const SAxes Axes = MakeAxes(Target - Eye, Up);
  const CVector3f* apRows[4] = {&Axes.X, &Axes.Y, &Axes.Z, &Eye};
  SMatrix4x4 M;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      M._m[r][c] = (*apRows[r])[c];
  M._m[3][3] = 1.0f;
  return M;
}

SMatrix4x4 MatrixLookAtView(const CVector3f& Eye, const CVector3f& Target, const CVector3f& Up)
{
  const SAxes Axes = MakeAxes(Target - Eye, Up);
  const CVector3f* apColumns[3] = {&Axes.X, &Axes.Y, &Axes.Z};
  SMatrix4x4 M;
  for (int c = 0; c < 3; ++c)
  {
    for (int r = 0; r < 3; ++r)
      M._m[r][c] = (*apColumns[c])[r];
    M._m[3][c] = -apColumns[c]->Dot(Eye);
  }
  M._m[3][3] = 1.0f;
  return M;
}

SMatrix4x4 MatrixPerspective(float fFieldOfView, float fAspect, float fNear, float fFar)
{
  const float ys = 1.0f / std::tan(fFieldOfView / 2.0f);
  const float xs = ys / fAspect;
  SMatrix4x4 M;
  M._m[0][0] = xs;
  M._m[1][1] = ys;
  M._m[2][2] = fFar / (fFar - fNear);
  M._m[2][3] = 1.0f;
  M._m[3][2] = -fNear * fFar / (fFar - fNear);
  return M;
}

SMatrix4x4 MatrixPerspectiveInverse(float fFieldOfView, float fAspect, float fNear, float fFar)
{
  const float t = std::tan(fFieldOfView / 2.0f);
  SMatrix4x4 M;
  M._m[0][0] = t * fAspect;
  M._m[1][1] = t;
  M._m[2][3] = -1.0f / (fNear * fFar / (fFar - fNear));
  M._m[3][2] = 1.0f;
  M._m[3][3] = 1.0f / fNear;
  return M;
}

CVector3f MatrixGetScale(const SMatrix4x4& M)
{
  return CVector3f(std::sqrt(RowLengthSquared(M, 0)), std::sqrt(RowLengthSquared(M, 1)),
                   std::sqrt(RowLengthSquared(M, 2)));
}

float MatrixGetMaxScale(const SMatrix4x4& M)
{
  return std::sqrt(std::max({RowLengthSquared(M, 0), RowLengthSquared(M, 1), RowLengthSquared(M, 2)}));
}

CVector3f TransformPoint(const CVector3f& p, const SMatrix4x4& M)
{
  CVector3f r;
  for (int c = 0; c < 3; ++c)
    r[c] = p.x * M._m[0][c] + p.y * M._m[1][c] + p.z * M._m[2][c] + M._m[3][c];
  return r;
}

CQuaternion QuaternionSlerp(const CQuaternion& q0, CQuaternion& q1, float t)
{
  float d = q1.Dot(q0);
  if (d < 0.0f)
  {
    q1 = -q1;
    d = -d;
  }
  if (d > 0.9995f)
    return (q0 + (q1 - q0) * t).GetNormalized();
  const float fTheta = std::acos(d);
  const float s1 = std::sin(fTheta * t) / std::sin(fTheta);
  const float s0 = std::cos(fTheta * t) - s1 * d;
  return q0 * s0 + q1 * s1;
}

bool RayIntersectsBox(const CVector3f& Origin, const CVector3f& Direction, float tMin, float tMax,
                      const CVector3f& BoxMin, const CVector3f& BoxMax, float& fOut)
{
  float afNear[3];
  float afFar[3];
  for (int i = 0; i < 3; ++i)
  {
    const float fInverse = 1.0f / Direction[i];
    const bool bForward = fInverse >= 0.0f;
    afNear[i] = ((bForward ? BoxMin[i] : BoxMax[i]) - Origin[i]) * fInverse;
    afFar[i] = ((bForward ? BoxMax[i] : BoxMin[i]) - Origin[i]) * fInverse;
  }
  if (afNear[0] > afFar[1] || afFar[0] < afNear[1])
    return false;
  float t0 = std::max(afNear[1], afNear[0]);
  if (t0 > afFar[2])
    return false;
  float t1 = std::min(afFar[1], afFar[0]);
  if (afNear[2] > t1)
    return false;
  t0 = std::max(afNear[2], t0);
  t1 = std::min(afFar[2], t1);
  if (t0 < tMax && t1 > tMin)
  {
    fOut = t0;
    return true;
  }
  return false;
}

uint32_t NextPowerOfTwo(uint32_t i)
{
  QOR_ASSERT(i < UINT32_MAX / 2);
  uint32_t r = 1;
  if (i > 1)
  {
    while (r < i && r != 0)
      r <<= 1;
  }
  return r;
}
