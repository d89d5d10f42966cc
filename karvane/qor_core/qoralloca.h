#pragma once
// CQorStackArray: a fixed number of element slots on the caller's own stack
// frame, for short-lived scratch lists inside one function.
//
//   QOR_STACK_ARRAY(int32_t, aIds, nCount);   // nCount slots, not initialised
//   aIds[0] = nFirst;
//   if (!aIds.Contains(nId, nUsed)) ...
//
// The reservation has to happen in the declaring function's own frame, hence
// the macro: the storage (the count times the element size, rounded up to a
// multiple of 16 bytes) lives until that function returns. There is no heap
// fallback: choose counts the stack can take. Slots are neither constructed
// nor destroyed, so the element type must need neither. The array does not
// know how many slots are filled; the caller passes that count (nMax) to the
// searches.
//
// An index outside [0, count) or an nMax above the count is reported; the
// index then reaches a stand-in (qor_fallback.h) and the searches look at the
// real slots only.

#include "qor_core/assert.h"
#include "qor_core/qor_fallback.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(_MSC_VER)
#include <malloc.h>
#define QOR_ALLOCA_ _alloca
#else
#include <alloca.h>
#define QOR_ALLOCA_ alloca
#endif

template <typename T>
class CQorStackArray
{
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                "stack array slots are neither constructed nor destroyed");
  static_assert(alignof(T) <= 16, "the stack reservation is only 16-byte aligned");

public:
  // pSlots: storage for at least nCount elements that outlives the array.
  CQorStackArray(T* pSlots, int32_t nCount) : _pData(pSlots), _count(nCount < 0 ? 0 : nCount) {}

  // Bytes to reserve for nCount slots. A negative count is reported and
  // treated as none: it would otherwise ask for an enormous stack block.
  static size_t GetStorageSize(int32_t nCount)
  {
    QOR_ASSERT(nCount >= 0);
    if (nCount < 0)
      nCount = 0;
    const size_t nBytes = static_cast<size_t>(nCount) * sizeof(T);
    return (nBytes + 15) & ~static_cast<size_t>(15);
  }

  T& operator[](int32_t index)
  {
    QOR_ASSERT(index >= 0 && index < _count);
    if (index < 0 || index >= _count)
      return NQorFallback::GetSink<T>();
    return _pData[index];
  }

  const T& operator[](int32_t index) const
  {
    QOR_ASSERT(index >= 0 && index < _count);
    if (index < 0 || index >= _count)
      return NQorFallback::GetSink<T>();
    return _pData[index];
  }

  bool Contains(const T& Value, int32_t nMax) const
  {
    QOR_ASSERT_IMPORTANT(nMax <= _count);
    return Find(Value, nMax) >= 0;
  }

  int32_t FindIndex(const T& Value, int32_t nMax) const
  {
    QOR_ASSERT_IMPORTANT(nMax <= _count);
    return Find(Value, nMax);
  }

  int32_t GetCount() const { return _count; }
  T* GetData() const { return _pData; }

private:
  int32_t Find(const T& Value, int32_t nMax) const
  {
    const int32_t nEnd = nMax < _count ? nMax : _count;
    for (int32_t i = 0; i < nEnd; ++i)
    {
      if (_pData[i] == Value)
        return i;
    }
    return -1;
  }

  T* _pData;
  int32_t _count;
};

// Declares NAME as a CQorStackArray of COUNT slots of TYPE in the calling
// function's frame. COUNT is evaluated twice.
#define QOR_STACK_ARRAY(TYPE, NAME, COUNT)                                                                   \
  CQorStackArray<TYPE> NAME(static_cast<TYPE*>(QOR_ALLOCA_(CQorStackArray<TYPE>::GetStorageSize(COUNT))), \
                            static_cast<int32_t>(COUNT))
