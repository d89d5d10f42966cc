#include "qor_core/qor_triangular_matrix.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <set>

TEST_CASE("CQorTriangularMatrix without the diagonal maps each pair to one slot", "[qor_triangular_matrix]")
{
  CQorTriangularMatrix<int> m3(3);
  CHECK(m3.GetStoredCount() == 3);
  CHECK(m3.GetIndex(1, 0) == 0);
  CHECK(m3.GetIndex(2, 0) == 1);
  CHECK(m3.GetIndex(2, 1) == 2);
  CHECK(m3.GetIndex(0, 2) == 1);

  // Every order up to 7: the pairs fill 0 .. n(n-1)/2 - 1 row after row of
  // the upper triangle, and both the closed and the size-based form agree.
  for (int n = 1; n <= 7; ++n)
  {
    CAPTURE(n);
    CQorTriangularMatrix<int> m(n);
    const int nSize = n * (n - 1) / 2;
    REQUIRE(m.GetStoredCount() == nSize);
    int nExpected = 0;
    for (int c = 0; c < n; ++c)
      for (int r = c + 1; r < n; ++r)
      {
        CHECK(m.GetIndex(r, c) == nExpected);
        CHECK(m.GetIndex(r, c) == nSize - (n - c) * (n - c - 1) / 2 + (r - c - 1));
        ++nExpected;
      }
    CHECK(nExpected == nSize);
  }
}

TEST_CASE("CQorTriangularMatrix with the diagonal maps each pair to one slot", "[qor_triangular_matrix]")
{
  CQorTriangularMatrix<uint16_t, true> m3(3);
  CHECK(m3.GetStoredCount() == 6);
  const int aExpected[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      CHECK(m3.GetIndex(a, b) == aExpected[a][b]);

  for (int n = 1; n <= 7; ++n)
  {
    CAPTURE(n);
    CQorTriangularMatrix<uint16_t, true> m(n);
    std::set<int> slots;
    for (int a = 0; a < n; ++a)
      for (int b = a; b < n; ++b)
        slots.insert(m.GetIndex(a, b));
    CHECK(static_cast<int>(slots.size()) == n * (n + 1) / 2);
    CHECK(*slots.begin() == 0);
    CHECK(*slots.rbegin() == n * (n + 1) / 2 - 1);
  }
}

TEST_CASE("CQorTriangularMatrix is symmetric and stores values", "[qor_triangular_matrix]")
{
  CQorTriangularMatrix<int> m(4);
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      CHECK(m.Get(a, b) == 0);
  m.Set(0, 3, -1);
  m.Set(2, 1, 17);
  CHECK(m.Get(3, 0) == -1);
  CHECK(m.Get(1, 2) == 17);
  CHECK(m.Get(2, 2) == 0);

  CQorTriangularMatrix<uint16_t, true> d(3);
  d.Set(1, 1, 5);
  d.Set(2, 0, 9);
  CHECK(d.Get(1, 1) == 5);
  CHECK(d.Get(0, 2) == 9);
}

TEST_CASE("CQorTriangularMatrix built from a square keeps the cells below the diagonal", "[qor_triangular_matrix]")
{
  CQorArray<int> square;
  for (int i = 0; i < 16; ++i)
    square.PushBack(i); // row i, column j holds 4i + j
  CQorTriangularMatrix<int> m(square);
  CHECK(m.GetOrder() == 4);
  CHECK(m.GetStoredCount() == 6);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < r; ++c)
    {
      CHECK(m.Get(r, c) == 4 * r + c);
      CHECK(m.Get(c, r) == 4 * r + c);
    }

  // A count that is no square takes the largest square inside it.
  square.PushBack(99);
  CHECK(CQorTriangularMatrix<int>(square).GetOrder() == 4);

  CQorTriangularMatrix<int, true> d(square);
  CHECK(d.Get(2, 2) == 10);
  CHECK(d.Get(1, 3) == 13);
}

TEST_CASE("CQorTriangularMatrix reports indices outside the order and diagonal writes", "[qor_triangular_matrix]")
{
  CAssertCapture capture;
  CQorTriangularMatrix<int> m(3);
  m.Set(0, 1, 4);

  CHECK(m.Get(3, 0) == 0);
  m.Set(0, 5, 8);
  m.Set(-1, 1, 8);
  CHECK(capture.Count("Row < _Order && \"Matrix index out of bound\"") == 3);

  m.Set(1, 1, 8);
  CHECK(capture.Count("!\"Cannot set the value at the diagonal of a triangular matrix without a diagonal!\"") == 1);
  CHECK(m.Get(1, 1) == 0);

  // Nothing stored went astray.
  CHECK(m.Get(1, 0) == 4);
  CHECK(m.Get(2, 0) == 0);
  CHECK(m.Get(2, 1) == 0);

  CQorTriangularMatrix<int> empty(-2);
  CHECK(capture.Count("nOrder >= 0") == 1);
  CHECK(empty.GetOrder() == 0);
}
