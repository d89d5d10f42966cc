#pragma once
// CQorHybridArray: a growable array whose first N elements live inside the
// object.
//
// Meant for short arrays, mostly locals (index lists, small sets, scratch
// results), that should not touch the heap: up to N elements it allocates
// nothing. The first growth past N moves every element to one heap block of
// twice the capacity, and insertions keep doubling it from there; Resize
// takes exactly the count asked for. Removals never move the elements back
// inside the object; only Reset and the destructor do.
//
// Elements are contiguous at every moment, but their addresses change when
// the array grows or is moved: never keep an element's address across an
// insertion.
//
// Copying copies the elements (a copy with more than N of them takes a heap
// block of its own). Moving takes the source's heap block over when it has
// one, else moves the elements one by one; the source is left empty and
// inline.
//
// Caller errors are reported and then made harmless: an out-of-range index
// reads a stand-in (qor_fallback.h), an insertion position past the end is
// clamped to the end, a removal from an empty array or outside the elements
// is clamped to the live elements.
//
// Not synchronised: owners lock.

#include "qor_core/assert.h"
#include "qor_core/qor_fallback.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

template <typename T, int N>
class CQorHybridArray
{
  static_assert(N > 0, "a hybrid array needs room for at least one element inside the object");

public:
  using value_type = T;

  CQorHybridArray() = default;

  CQorHybridArray(const CQorHybridArray& Other) { InsertRange(0, Other.GetData(), Other._nSize); }

  CQorHybridArray(CQorHybridArray&& Other) noexcept(std::is_nothrow_move_constructible_v<T>) { TakeOver(Other); }

  ~CQorHybridArray() { Reset(); }

  // Keeps our own storage when it is large enough.
  CQorHybridArray& operator=(const CQorHybridArray& Other)
  {
    if (this != &Other)
    {
      DestroyElements();
      InsertRange(0, Other.GetData(), Other._nSize);
    }
    return *this;
  }

  CQorHybridArray& operator=(CQorHybridArray&& Other) noexcept(std::is_nothrow_move_constructible_v<T>)
  {
    if (this != &Other)
    {
      Reset();
      TakeOver(Other);
    }
    return *this;
  }

  // The range test runs once on the way in; the check site is only reached
  // when it fails, which keeps indexing as cheap as a plain bounds test.
  T& operator[](int nIndex)
  {
    if (nIndex < 0 || nIndex >= _nSize) [[unlikely]]
    {
      QOR_ASSERT_IMPORTANT(nIndex >= 0 && nIndex < _nSize);
      return NQorFallback::GetSink<T>();
    }
    return GetData()[nIndex];
  }

  const T& operator[](int nIndex) const
  {
    if (nIndex < 0 || nIndex >= _nSize) [[unlikely]]
    {
      QOR_ASSERT_IMPORTANT(nIndex >= 0 && nIndex < _nSize);
      return NQorFallback::GetSink<T>();
    }
    return GetData()[nIndex];
  }

  int GetSize() const { return _nSize; }
  int GetCapacity() const { return _nCapacity; }
  bool IsEmpty() const { return _nSize == 0; }

  T* GetData() { return _pHeap != nullptr ? _pHeap : InlineData(); }
  const T* GetData() const { return _pHeap != nullptr ? _pHeap : InlineData(); }

  T* begin() { return GetData(); }
  const T* begin() const { return GetData(); }
  T* end() { return GetData() + _nSize; }
  const T* end() const { return GetData() + _nSize; }

  // Inserts before the element at nWhere (nWhere == size appends) and returns
  // the new element's address. The value may be one of our own elements.
  T* InsertAt(int nWhere, const T& Value) { return EmplaceAt(nWhere, Value); }
  T* InsertAt(int nWhere, T&& Value) { return EmplaceAt(nWhere, std::move(Value)); }
  // The same with a value-initialised element.
  T* InsertAt(int nWhere) { return EmplaceAt(nWhere); }

  // Appending with room to spare needs neither the position check nor the
  // rotation of an insertion.
  T* Add(const T& Value) { return Append(Value); }
  T* Add(T&& Value) { return Append(std::move(Value)); }

  template <typename... TArgs>
  T* EmplaceAt(int nWhere, TArgs&&... Args)
  {
    nWhere = ClampInsertPosition(nWhere);
    if (_nSize < _nCapacity)
    {
      // Built at the end before anything moves, so the arguments may name one
      // of our elements; then rotated into place.
      T* pData = GetData();
      ::new (static_cast<void*>(pData + _nSize)) T(std::forward<TArgs>(Args)...);
      ++_nSize;
      std::rotate(pData + nWhere, pData + _nSize - 1, pData + _nSize);
      return pData + nWhere;
    }
    const int nNewCapacity = GrownCapacity(static_cast<int64_t>(_nSize) + 1);
    T* pNewData = AllocateBlock(nNewCapacity);
    try
    {
      ::new (static_cast<void*>(pNewData + nWhere)) T(std::forward<TArgs>(Args)...);
    }
    catch (...)
    {
      ReleaseBlock(pNewData);
      throw;
    }
    InstallGrown(pNewData, nNewCapacity, nWhere, 1);
    return pNewData + nWhere;
  }

  // Inserts copies of nCount elements read from pSource before nWhere. The
  // source may lie inside this array.
  void InsertRange(int nWhere, const T* pSource, int nCount)
  {
    QOR_ASSERT(nCount >= 0);
    if (nCount <= 0 || pSource == nullptr)
      return;
    if (Owns(pSource))
    {
      // Growth or the shift below would move the source under our feet.
      CQorHybridArray Copy;
      Copy.InsertRange(0, pSource, nCount);
      InsertRange(nWhere, Copy.GetData(), nCount);
      return;
    }
    nWhere = ClampInsertPosition(nWhere);
    const int64_t nNeeded = static_cast<int64_t>(_nSize) + nCount;
    if (nNeeded > _nCapacity)
    {
      const int nNewCapacity = GrownCapacity(nNeeded);
      T* pNewData = AllocateBlock(nNewCapacity);
      int nBuilt = 0;
      try
      {
        for (; nBuilt < nCount; ++nBuilt)
          ::new (static_cast<void*>(pNewData + nWhere + nBuilt)) T(pSource[nBuilt]);
      }
      catch (...)
      {
        DestroyRange(pNewData + nWhere, pNewData + nWhere + nBuilt);
        ReleaseBlock(pNewData);
        throw;
      }
      InstallGrown(pNewData, nNewCapacity, nWhere, nCount);
      return;
    }
    T* pData = GetData();
    const int nOldSize = _nSize;
    try
    {
      for (int i = 0; i < nCount; ++i, ++_nSize)
        ::new (static_cast<void*>(pData + _nSize)) T(pSource[i]);
    }
    catch (...)
    {
      DestroyRange(pData + nOldSize, pData + _nSize);
      _nSize = nOldSize;
      throw;
    }
    std::rotate(pData + nWhere, pData + nOldSize, pData + _nSize);
  }

  // Growing past the capacity takes a heap block of exactly n elements (no
  // doubling); a smaller n destroys the elements from n on.
  void Resize(int n, const T& Fill)
  {
    QOR_ASSERT(n >= 0);
    if (n < 0)
      return;
    if (n <= _nSize)
    {
      DestroyRange(GetData() + n, GetData() + _nSize);
      _nSize = n;
      return;
    }
    if (n > _nCapacity)
    {
      if (Owns(&Fill))
      {
        T Copy(Fill);
        Resize(n, Copy);
        return;
      }
      MoveToBlock(AllocateBlock(n), n);
    }
    T* pData = GetData();
    for (; _nSize < n; ++_nSize)
      ::new (static_cast<void*>(pData + _nSize)) T(Fill);
  }

  void Resize(int n)
  {
    QOR_ASSERT(n >= 0);
    if (n < 0)
      return;
    if (n <= _nSize)
    {
      DestroyRange(GetData() + n, GetData() + _nSize);
      _nSize = n;
      return;
    }
    if (n > _nCapacity)
      MoveToBlock(AllocateBlock(n), n);
    T* pData = GetData();
    for (; _nSize < n; ++_nSize)
      ::new (static_cast<void*>(pData + _nSize)) T();
  }

  void RemoveLast()
  {
    QOR_ASSERT(_nSize > 0);
    if (_nSize <= 0)
      return;
    --_nSize;
    DestroyRange(GetData() + _nSize, GetData() + _nSize + 1);
  }

  // Removes nStartIndex .. nEndIndex - 1, keeping the order of the rest. A
  // range reaching outside the elements is reported and clamped to them.
  void RemoveRange(int nStartIndex, int nEndIndex)
  {
    QOR_ASSERT(nStartIndex >= 0);
    QOR_ASSERT(nEndIndex <= _nSize);
    nStartIndex = std::clamp(nStartIndex, 0, _nSize);
    nEndIndex = std::clamp(nEndIndex, 0, _nSize);
    if (nStartIndex >= nEndIndex)
      return;
    T* pData = GetData();
    std::move(pData + nEndIndex, pData + _nSize, pData + nStartIndex);
    const int nNewSize = _nSize - (nEndIndex - nStartIndex);
    DestroyRange(pData + nNewSize, pData + _nSize);
    _nSize = nNewSize;
  }

  // Destroys the elements and frees the heap block: the array is inline again.
  void Reset()
  {
    DestroyElements();
    ReleaseBlock(_pHeap);
    _pHeap = nullptr;
    _nCapacity = N;
  }

private:
  T* InlineData() { return reinterpret_cast<T*>(_aInline); }
  const T* InlineData() const { return reinterpret_cast<const T*>(_aInline); }

  // Callers never pass a position past the end; one that does would write
  // beyond the elements, so it is reported and clamped.
  int ClampInsertPosition(int nWhere) const
  {
    const int nChunkSize = _nSize;
    if (nWhere < 0 || nWhere > nChunkSize) [[unlikely]]
    {
      QOR_ASSERT_IMPORTANT(nWhere <= nChunkSize);
      QOR_ASSERT_IMPORTANT(nWhere >= 0);
      return std::clamp(nWhere, 0, nChunkSize);
    }
    return nWhere;
  }

  template <typename TValue>
  T* Append(TValue&& Value)
  {
    if (_nSize < _nCapacity) [[likely]]
    {
      T* pSlot = GetData() + _nSize;
      ::new (static_cast<void*>(pSlot)) T(std::forward<TValue>(Value));
      ++_nSize;
      return pSlot;
    }
    return EmplaceAt(_nSize, std::forward<TValue>(Value));
  }

  // Doubles the capacity until nNeeded fits. At most 2^30 elements are in the
  // design; a count that cannot be held is the standard allocation failure.
  int GrownCapacity(int64_t nNeeded) const
  {
    int64_t nCapacity = _nCapacity;
    while (nCapacity < nNeeded)
      nCapacity *= 2;
    if (nCapacity > std::numeric_limits<int>::max())
      throw std::bad_alloc();
    return static_cast<int>(nCapacity);
  }

  bool Owns(const T* p) const
  {
    const T* pData = GetData();
    return std::less_equal<const T*>()(pData, p) && std::less<const T*>()(p, pData + _nSize);
  }

  static T* AllocateBlock(int nCapacity)
  {
    const std::size_t nBytes = static_cast<std::size_t>(nCapacity) * sizeof(T);
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      return static_cast<T*>(::operator new(nBytes, std::align_val_t(alignof(T))));
    else
      return static_cast<T*>(::operator new(nBytes));
  }

  static void ReleaseBlock(T* pBlock)
  {
    if (pBlock == nullptr)
      return;
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      ::operator delete(static_cast<void*>(pBlock), std::align_val_t(alignof(T)));
    else
      ::operator delete(static_cast<void*>(pBlock));
  }

  static void DestroyRange(T* pFirst, T* pLast)
  {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (; pFirst != pLast; ++pFirst)
        pFirst->~T();
  }

  // Moves nCount elements into raw slots of other storage and ends the
  // sources' lifetimes.
  static void Relocate(T* pDest, T* pSource, int nCount)
  {
    for (int i = 0; i < nCount; ++i)
    {
      ::new (static_cast<void*>(pDest + i)) T(std::move(pSource[i]));
      pSource[i].~T();
    }
  }

  void DestroyElements()
  {
    DestroyRange(GetData(), GetData() + _nSize);
    _nSize = 0;
  }

  void MoveToBlock(T* pNewData, int nNewCapacity)
  {
    Relocate(pNewData, GetData(), _nSize);
    ReleaseBlock(_pHeap);
    _pHeap = pNewData;
    _nCapacity = nNewCapacity;
  }

  // pNewData already holds the nCount new elements at nWhere; ours go around
  // them.
  void InstallGrown(T* pNewData, int nNewCapacity, int nWhere, int nCount)
  {
    T* pData = GetData();
    Relocate(pNewData, pData, nWhere);
    Relocate(pNewData + nWhere + nCount, pData + nWhere, _nSize - nWhere);
    ReleaseBlock(_pHeap);
    _pHeap = pNewData;
    _nCapacity = nNewCapacity;
    _nSize += nCount;
  }

  void TakeOver(CQorHybridArray& Other)
  {
    if (Other._pHeap != nullptr)
    {
      _pHeap = Other._pHeap;
      _nCapacity = Other._nCapacity;
      _nSize = Other._nSize;
      Other._pHeap = nullptr;
      Other._nCapacity = N;
      Other._nSize = 0;
      return;
    }
    Relocate(InlineData(), Other.InlineData(), Other._nSize);
    _nSize = Other._nSize;
    Other._nSize = 0;
  }

  int _nCapacity = N;
  int _nSize = 0;
  alignas(T) unsigned char _aInline[N * sizeof(T)];
  T* _pHeap = nullptr;
};
