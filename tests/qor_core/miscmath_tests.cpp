#include "qor_core/miscmath.h"

#include "qor_core/fixed.h"
#include "qor_core/vector.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <cstdint>
#include <random>

namespace
{
const char* const CLAMP_REVERSED = "LowerBound <= UpperBound && \"Clamp bounds are reversed!\"";
const float PI = 3.14159265358979f;

CFixedPoint Raw(int32_t n)
{
  return CFixedPoint::FromRaw(n);
}

// A matrix whose every float is the given value, to see which ones an
// operation leaves alone.
SMatrix4x4 Filled(float f)
{
  SMatrix4x4 M;
  for (auto& Row : M._m)
    for (float& x : Row)
      x = f;
  return M;
}

void CheckUpper3x3(const SMatrix4x4& M, const SMatrix3x3& Expected)
{
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
    {
      CAPTURE(r, c);
      CHECK(M._m[r][c] == Approx(Expected._m[r][c]).margin(1e-6));
    }
}

void CheckOutsideUpper3x3(const SMatrix4x4& M, float fSentinel)
{
  for (int i = 0; i < 4; ++i)
  {
    CHECK(M._m[i][3] == fSentinel);
    CHECK(M._m[3][i] == fSentinel);
  }
}

void CheckNear(const SMatrix4x4& A, const SMatrix4x4& B)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
    {
      CAPTURE(r, c);
      CHECK(A._m[r][c] == Approx(B._m[r][c]).margin(1e-5));
    }
}

void CheckNear(const CVector3f& a, const CVector3f& b)
{
  for (int i = 0; i < 3; ++i)
    CHECK(a[i] == Approx(b[i]).margin(1e-5));
}

void CheckNear(const CQuaternion& a, const CQuaternion& b)
{
  for (int i = 0; i < 4; ++i)
    CHECK(a[i] == Approx(b[i]).margin(1e-5));
}
} // namespace

TEST_CASE("IntVector2Length is the floor of the square root of the 64-bit sum", "[miscmath]")
{
  const struct
  {
    int32_t x;
    int32_t y;
    int32_t nLength;
    int64_t nSquared;
  } aCases[] = {
      {3, 4, 5, 25},
      {-3, -4, 5, 25},
      {1, 1, 1, 2},
      {0, 1, 1, 1},
      {2, 2, 2, 8},
      {0, 0, 0, 0},
      {65535, 65535, 92680, 8589672450},
      {INT32_MAX, 0, INT32_MAX, int64_t{INT32_MAX} * INT32_MAX},
      // Longer than 2^31 - 1: the root 3037000499 is cut to 32 bits, and the
      // squared sum 2^63 wraps.
      {INT32_MIN, INT32_MIN, -1257966797, INT64_MIN},
  };
  for (const auto& Case : aCases)
  {
    CAPTURE(Case.x, Case.y);
    CHECK(IntVector2Length(Case.x, Case.y) == Case.nLength);
    CHECK(IntVector2Length(CVector2i(Case.x, Case.y)) == Case.nLength);
    CHECK(IntVector2LengthSquared(Case.x, Case.y) == Case.nSquared);
  }

  std::mt19937 Random(7);
  for (int i = 0; i < 2000; ++i)
  {
    const int32_t x = static_cast<int32_t>(Random()) >> (Random() % 31);
    const int32_t y = static_cast<int32_t>(Random()) >> (Random() % 31);
    const uint64_t n = static_cast<uint64_t>(IntVector2LengthSquared(x, y));
    const unsigned __int128 g = static_cast<uint32_t>(IntVector2Length(x, y));
    CAPTURE(x, y);
    if (n < (uint64_t{1} << 62))
    {
      CHECK(g * g <= n);
      CHECK((g + 1) * (g + 1) > n);
    }
  }
}

TEST_CASE("Fixed-point vectors normalise to raw length 1000", "[miscmath]")
{
  const struct
  {
    int32_t x, y;
    int32_t nX, nY;
  } a2[] = {
      {3000, 4000, 600, 800},  {-3000, 4000, -600, 800}, {1, 0, 1000, 0}, {0, -7, 0, -1000},
      {0, 0, 0, 0},            {1, 1, 1000, 1000}, // length 1: the integer root
      {INT32_MIN, INT32_MIN, -707, -707},
  };
  for (const auto& Case : a2)
  {
    CAPTURE(Case.x, Case.y);
    CVector2fp v(Raw(Case.x), Raw(Case.y));
    v.Normalize();
    CHECK(v.x.GetRaw() == Case.nX);
    CHECK(v.y.GetRaw() == Case.nY);
  }

  CVector3fp v(Raw(1000), Raw(2000), Raw(-2000));
  v.Normalize();
  CHECK(v == CVector3fp(Raw(333), Raw(666), Raw(-666)));

  // The length of this one does not fit 32 bits; it is kept whole rather than
  // cut, which would flip the signs.
  CVector3fp Huge(Raw(INT32_MIN), Raw(INT32_MIN), Raw(INT32_MIN));
  Huge.Normalize();
  CHECK(Huge == CVector3fp(Raw(-577), Raw(-577), Raw(-577)));
}

TEST_CASE("Float vectors normalise, and a zero vector stays zero", "[miscmath]")
{
  CVector3f v(3.0f, 0.0f, -4.0f);
  CHECK(v.GetLength() == 5.0f);
  CHECK(v.GetNormalized() == CVector3f(0.6f, 0.0f, -0.8f));
  v.Normalize();
  CHECK(v == CVector3f(0.6f, 0.0f, -0.8f));

  CVector2f v2(0.0f, -2.0f);
  v2.Normalize();
  CHECK(v2 == CVector2f(0.0f, -1.0f));

  CVector3f Zero;
  CHECK(Zero.GetNormalized() == CVector3f());
  Zero.Normalize();
  CHECK(Zero == CVector3f());
  CHECK(CVector4f().GetNormalized() == CVector4f());
  CHECK(CVector4f(0.0f, 0.0f, 2.0f, 0.0f).GetNormalized() == CVector4f(0.0f, 0.0f, 1.0f, 0.0f));

  const CVector3f x(1.0f, 0.0f, 0.0f);
  const CVector3f y(0.0f, 1.0f, 0.0f);
  CHECK(x.Cross(y) == CVector3f(0.0f, 0.0f, 1.0f));
  CHECK(x.Dot(y) == 0.0f);
  CHECK(-x == CVector3f(-1.0f, 0.0f, 0.0f));
}

TEST_CASE("Int vector arithmetic wraps in 32 bits", "[miscmath]")
{
  const CVector2i a(INT32_MAX, INT32_MIN);
  CHECK(a + CVector2i(1, -1) == CVector2i(INT32_MIN, INT32_MAX));
  CHECK(-a == CVector2i(-INT32_MAX, INT32_MIN));
  CHECK(a * 2 == CVector2i(-2, 0));
  CHECK(CVector2i(3, 4).Dot(CVector2i(5, 6)) == 39);
}

TEST_CASE("Rotation matrices from an axis, Euler angles and quaternions agree", "[miscmath]")
{
  CHECK(MatrixRotationAxis(0.0f, CVector3f(0.3f, 0.5f, 0.7f)) == SMatrix3x3::Identity());
  CHECK(MatrixFromQuaternion(CQuaternion(0.0f, 0.0f, 0.0f, 1.0f)) == SMatrix3x3::Identity());

  // A quarter turn about z takes x to y in the row-vector convention.
  const SMatrix3x3 Quarter = MatrixRotationAxis(PI / 2, CVector3f(0.0f, 0.0f, 1.0f));
  CHECK(Quarter._m[0][0] == Approx(0.0f).margin(1e-6));
  CHECK(Quarter._m[0][1] == Approx(1.0f));
  CHECK(Quarter._m[1][0] == Approx(-1.0f));
  const float h = std::sqrt(0.5f);
  const SMatrix3x3 FromQuaternion = MatrixFromQuaternion(CQuaternion(0.0f, 0.0f, h, h));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      CHECK(FromQuaternion._m[r][c] == Approx(Quarter._m[r][c]).margin(1e-6));

  SMatrix4x4 M = Filled(9.0f);
  MatrixFromEulerAngles(M, 0.0f, 0.0f, 0.0f);
  CheckUpper3x3(M, SMatrix3x3::Identity());
  CheckOutsideUpper3x3(M, 9.0f);

  const float fAngle = 0.7f;
  const struct
  {
    float a, b, c;
    CVector3f Axis;
  } aSingles[] = {{fAngle, 0.0f, 0.0f, CVector3f(0.0f, 1.0f, 0.0f)},
                  {0.0f, fAngle, 0.0f, CVector3f(1.0f, 0.0f, 0.0f)},
                  {0.0f, 0.0f, fAngle, CVector3f(0.0f, 0.0f, 1.0f)}};
  for (const auto& Case : aSingles)
  {
    M = Filled(9.0f);
    MatrixFromEulerAngles(M, Case.a, Case.b, Case.c);
    CheckUpper3x3(M, MatrixRotationAxis(-fAngle, Case.Axis));
    CheckOutsideUpper3x3(M, 9.0f);
  }

  M = Filled(9.0f);
  MatrixRotationY(M, fAngle);
  CheckUpper3x3(M, MatrixRotationAxis(-fAngle, CVector3f(0.0f, 1.0f, 0.0f)));
  CheckOutsideUpper3x3(M, 9.0f);
  M = Filled(9.0f);
  MatrixRotationZ(M, fAngle);
  CheckUpper3x3(M, MatrixRotationAxis(-fAngle, CVector3f(0.0f, 0.0f, 1.0f)));
  CheckOutsideUpper3x3(M, 9.0f);
}

TEST_CASE("Scaling rows and reading the scale back", "[miscmath]")
{
  SMatrix4x4 M = Filled(1.0f);
  M._m[3][0] = 5.0f;
  ScaleMatrixRows(M, 2.0f, -3.0f, 0.5f);
  const float afRow[4] = {2.0f, -3.0f, 0.5f, 1.0f};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      CHECK(M._m[r][c] == afRow[r]);
  CHECK(M._m[3][0] == 5.0f);
  CHECK(M._m[3][3] == 1.0f);

  SMatrix4x4 S = SMatrix4x4::Identity();
  ScaleMatrix(S, 2.0f, 3.0f, 4.0f);
  S._m[3][0] = 100.0f; // translation does not count
  CHECK(MatrixGetScale(S) == CVector3f(2.0f, 3.0f, 4.0f));
  CHECK(MatrixGetMaxScale(S) == 4.0f);
  CHECK(MatrixGetMaxScale(SMatrix4x4()) == 0.0f);
}

TEST_CASE("Camera matrices: look-at, orientation and projection", "[miscmath]")
{
  const CVector3f Eye(1.0f, 2.0f, -5.0f);
  const CVector3f Target(1.0f, 2.0f, 3.0f);
  const CVector3f Up(0.0f, 1.0f, 0.0f);

  const SMatrix4x4 View = MatrixLookAtView(Eye, Target, Up);
  CheckNear(TransformPoint(Eye, View), CVector3f());
  CheckNear(TransformPoint(Target, View), CVector3f(0.0f, 0.0f, 8.0f));
  CheckNear(TransformPoint(CVector3f(2.0f, 2.0f, -5.0f), View), CVector3f(1.0f, 0.0f, 0.0f));

  // Placing an object at the eye and then viewing from the eye cancel out.
  CheckNear(MatrixLookAtWorld(Eye, Target, Up) * View, SMatrix4x4::Identity());

  SMatrix4x4 O = Filled(9.0f);
  MatrixOrientation(O, CVector3f(0.0f, 0.0f, 3.0f), Up);
  CheckUpper3x3(O, SMatrix3x3::Identity());
  CheckOutsideUpper3x3(O, 9.0f);

  // Looking at the eye itself has no direction: the axes stay zero, no NaN.
  const SMatrix4x4 Degenerate = MatrixLookAtWorld(Eye, Eye, Up);
  for (auto& Row : Degenerate._m)
    for (float f : Row)
      CHECK(std::isfinite(f));
  CHECK(Degenerate._m[3][1] == 2.0f);

  const float fNear = 1.0f;
  const float fFar = 11.0f;
  const SMatrix4x4 P = MatrixPerspective(PI / 2, 2.0f, fNear, fFar);
  CHECK(P._m[0][0] == Approx(0.5f));
  CHECK(P._m[1][1] == Approx(1.0f));
  CHECK(P._m[2][2] == Approx(1.1f));
  CHECK(P._m[2][3] == 1.0f);
  CHECK(P._m[3][2] == Approx(-1.1f));
  CHECK(P._m[3][3] == 0.0f);
  CHECK(P._m[0][1] == 0.0f);
  CheckNear(P * MatrixPerspectiveInverse(PI / 2, 2.0f, fNear, fFar), SMatrix4x4::Identity());
}

TEST_CASE("QuaternionSlerp takes the shorter arc", "[miscmath]")
{
  const float h = std::sqrt(0.5f);
  const CQuaternion Identity(0.0f, 0.0f, 0.0f, 1.0f);
  const CQuaternion Quarter(0.0f, 0.0f, h, h); // a quarter turn about z

  CQuaternion q1 = Quarter;
  CheckNear(QuaternionSlerp(Identity, q1, 0.0f), Identity);
  CheckNear(QuaternionSlerp(Identity, q1, 1.0f), Quarter);
  CheckNear(QuaternionSlerp(Identity, q1, 0.5f),
            CQuaternion(0.0f, 0.0f, std::sin(PI / 8), std::cos(PI / 8)));

  // The same rotation written negated: q1 is turned round in place.
  CQuaternion Negated = -Identity;
  CheckNear(QuaternionSlerp(Identity, Negated, 0.5f), Identity);
  CHECK(Negated == Identity);

  // Nearly equal quaternions interpolate linearly and come back normalised.
  CQuaternion Close(0.0f, 0.0f, 0.01f, 1.0f);
  const CQuaternion Mid = QuaternionSlerp(Identity, Close, 0.5f);
  CHECK(Mid.GetLength() == Approx(1.0f));
  CHECK(Mid.z == Approx(0.005f).epsilon(0.01));
}

TEST_CASE("RayIntersectsBox, including rays along the axes", "[miscmath]")
{
  const CVector3f BoxMin(-1.0f, -1.0f, -1.0f);
  const CVector3f BoxMax(1.0f, 1.0f, 1.0f);
  const struct
  {
    const char* pszName;
    CVector3f Origin;
    CVector3f Direction;
    float tMin, tMax;
    bool bHit;
    float fOut;
  } aCases[] = {
      {"along z into the box", {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 100.0f, true, 4.0f},
      {"the same, stopping short", {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 3.0f, false, 0.0f},
      {"along -z from the far side", {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f}, 0.0f, 100.0f, true, 4.0f},
      {"along x beside the box", {-5.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 100.0f, false, 0.0f},
      {"pointing away", {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, -1.0f}, 0.0f, 100.0f, false, 0.0f},
      {"from inside: entry behind the origin", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 100.0f, true, -1.0f},
      {"diagonal", {-3.0f, -3.0f, -3.0f}, {1.0f, 1.0f, 1.0f}, 0.0f, 100.0f, true, 2.0f},
  };
  for (const auto& Case : aCases)
  {
    CAPTURE(Case.pszName);
    float fOut = 123.0f;
    CHECK(RayIntersectsBox(Case.Origin, Case.Direction, Case.tMin, Case.tMax, BoxMin, BoxMax, fOut) == Case.bHit);
    CHECK(fOut == (Case.bHit ? Case.fOut : 123.0f));
  }
}

TEST_CASE("NextPowerOfTwo", "[miscmath]")
{
  const struct
  {
    uint32_t i;
    uint32_t nResult;
    bool bReported;
  } aCases[] = {
      {0, 1, false},
      {1, 1, false},
      {2, 2, false},
      {5, 8, false},
      {8, 8, false},
      {1000, 1024, false},
      {2147483646u, 2147483648u, false},
      {2147483647u, 2147483648u, true},
      {2147483648u, 2147483648u, true},
      {2147483649u, 0, true},
      {UINT32_MAX, 0, true},
  };
  for (const auto& Case : aCases)
  {
    CAPTURE(Case.i);
    CAssertCapture Capture;
    CHECK(NextPowerOfTwo(Case.i) == Case.nResult);
    CHECK(Capture.Count("i < UINT32_MAX / 2") == (Case.bReported ? 1u : 0u));
  }
}

TEST_CASE("Clamp, and reversed bounds where the lower one wins", "[miscmath]")
{
  CHECK(Clamp(5, 0, 3) == 3);
  CHECK(Clamp(-1, 0, 3) == 0);
  CHECK(Clamp(2, 0, 3) == 2);
  CHECK(Clamp(2.5f, 0.0f, 1.0f) == 1.0f);
  CHECK(Clamp(Raw(-5), Raw(0), Raw(1000)) == Raw(0));

  CAssertCapture Capture;
  CHECK(Clamp(-1, 3, 0) == 3);
  CHECK(Clamp(5, 3, 0) == 0);
  CHECK(Clamp(1, 3, 0) == 3);
  CHECK(Clamp(0.5f, 1.0f, 0.0f) == 1.0f);
  CHECK(Capture.Count(CLAMP_REVERSED) == 4);
  for (const SCapturedAssertion& Report : Capture.All())
    CHECK(Report.bImportant);

  // An important check is made with the ordinary checks switched off.
  const bool bWasEnabled = g_bAssertsEnabled;
  g_bAssertsEnabled = false;
  Clamp(0, 1, 0);
  g_bAssertsEnabled = bWasEnabled;
  CHECK(Capture.Count(CLAMP_REVERSED) == 5);
}
