#pragma once
// CQorTriangularMatrix: a symmetric n x n matrix that stores one triangle.
//
// (a, b) and (b, a) name the same element. Without the diagonal (the default)
// the matrix holds n(n - 1)/2 elements and reads 0 on the diagonal, which
// cannot be written; with it, n(n + 1)/2. The pairs are stored row after row
// of the upper triangle: for c < r without the diagonal at
//     c(n - 1) - c(c + 1)/2 + (r - 1),
// and for m <= M with it at
//     m(n - 1) - m(m - 1)/2 + M.
// The world map's naval distances use the diagonal form over 16-bit distances;
// the intel-network source distances the plain form over signed distances.
//
// An index outside the order is reported; reading it gives 0 and writing it
// stores nothing.

#include "qor_core/assert.h"
#include "qor_core/qorarray.h"

#include <cstdint>
#include <new>
#include <utility>

template <typename T, bool bWithDiagonal = false>
class CQorTriangularMatrix
{
public:
  explicit CQorTriangularMatrix(int nOrder = 0) { Init(nOrder); }

  // From a square of values read row by row: the order is the integer square
  // root of the count, and only the cells below the diagonal (and the
  // diagonal itself, when stored) are taken over.
  explicit CQorTriangularMatrix(const CQorArray<T>& Square)
  {
    int nOrder = 0;
    while (static_cast<int64_t>(nOrder + 1) * (nOrder + 1) <= Square.GetSize())
      ++nOrder;
    Init(nOrder);
    for (int i = 0; i < nOrder; ++i)
      for (int j = 0; j < i + (bWithDiagonal ? 1 : 0); ++j)
        _Data[GetIndex(i, j)] = Square[i * nOrder + j];
  }

  int GetOrder() const { return _Order; }
  // Elements stored: the triangle, not the square.
  int GetStoredCount() const { return _Data.GetSize(); }

  // The storage index of (a, b), or -1 after reporting an index outside the
  // order.
  int GetIndex(int a, int b) const
  {
    if (a < b)
      std::swap(a, b);
    const int Row = a;
    const int Col = b;
    QOR_ASSERT_MSG(Row < _Order && Col >= 0, "Row < _Order && \"Matrix index out of bound\"");
    if (Row >= _Order || Col < 0)
      return -1;
    const int64_t n = _Order;
    const int64_t c = Col;
    if constexpr (bWithDiagonal)
      return static_cast<int>(c * (n - 1) - c * (c - 1) / 2 + Row);
    else
    {
      // Without the diagonal Row > Col; (c, c) has no slot.
      if (Row == Col)
        return -1;
      return static_cast<int>(c * (n - 1) - c * (c + 1) / 2 + (Row - 1));
    }
  }

  T Get(int a, int b) const
  {
    if constexpr (!bWithDiagonal)
      if (a == b)
        return T{};
    const int nIndex = GetIndex(a, b);
    if (nIndex < 0)
      return T{};
    return _Data[nIndex];
  }

  void Set(int a, int b, const T& Value)
  {
    if constexpr (!bWithDiagonal)
      if (a == b)
      {
        QOR_ASSERT_FAIL("!\"Cannot set the value at the diagonal of a triangular matrix without a diagonal!\"");
        return;
      }
    const int nIndex = GetIndex(a, b);
    if (nIndex < 0)
      return;
    _Data[nIndex] = Value;
  }

private:
  void Init(int nOrder)
  {
    QOR_ASSERT(nOrder >= 0);
    _Order = nOrder > 0 ? nOrder : 0;
    const int64_t n = _Order;
    const int64_t nCount = bWithDiagonal ? n * (n + 1) / 2 : n * (n - 1) / 2;
    if (nCount > INT32_MAX)
      throw std::bad_alloc();
    // Value-initialised: zero for the arithmetic types the game stores.
    _Data.Resize(static_cast<int>(nCount));
  }

  int _Order = 0;
  CQorArray<T> _Data;
};
