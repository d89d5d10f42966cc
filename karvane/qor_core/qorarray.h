#pragma once
// CQorArray: the engine's general-purpose sequence container.
//
// A contiguous, heap-allocated array that keeps its elements in index order,
// grows geometrically and never gives storage back by itself: only
// ClearAndFree, a move assignment or the destructor release it. An empty,
// never-used array is all zero and owns no memory.
//
// Growth rule: when an insertion needs more slots than the capacity, the new
// capacity is the larger of twice the capacity and the size needed. Filling an
// empty array one element at a time therefore gives capacities 1, 2, 4, 8 ...;
// Reserve(n) on an empty array gives exactly n.
//
// Elements are relocated, never copied, when the storage moves: trivially
// copyable types as raw bytes, others by move construction and destruction of
// the source. Insertion in the middle constructs the new element at the end
// and rotates it into place (by swaps, or one raw shift for plain types), so
// no element of the tail is ever copied. Insertions that grow construct the
// new elements in the new storage before anything moves, so the value
// inserted may itself be an element of the same array.
//
// Indices are the caller's business: operator[] reads unchecked. Operations
// that would write outside the live elements (an insertion past the end, a
// removal from an empty array or past its end, a negative count) report an
// ordinary check and then clamp or skip, so a caller's slip never corrupts the
// heap.
//
// Not synchronised: owners lock.

#include "qor_core/assert.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

template <typename T, typename SizeT = int>
class CQorArray
{
  static_assert(std::is_integral_v<SizeT> && std::is_signed_v<SizeT>, "CQorArray sizes are signed integers");

public:
  using value_type = T;
  using size_type = SizeT;

  CQorArray() = default;

  explicit CQorArray(SizeT n) { Reserve(n); }

  CQorArray(const CQorArray& Other) { InsertRange(0, Other._pData, Other._nSize); }

  CQorArray(CQorArray&& Other) noexcept : _pData(Other._pData), _nCapacity(Other._nCapacity), _nSize(Other._nSize)
  {
    Other._pData = nullptr;
    Other._nCapacity = 0;
    Other._nSize = 0;
  }

  ~CQorArray()
  {
    DestroyRange(_pData, _pData + _nSize);
    _nSize = 0;
    ReleaseStorage(_pData);
    _pData = nullptr;
  }

  CQorArray& operator=(const CQorArray& Other)
  {
    if (this != &Other)
      Assign(Other._pData, Other._nSize);
    return *this;
  }

  // No self-assignment test: a self-move leaves the array empty, which is safe.
  CQorArray& operator=(CQorArray&& Other) noexcept
  {
    ClearAndFree();
    std::swap(_pData, Other._pData);
    std::swap(_nCapacity, Other._nCapacity);
    std::swap(_nSize, Other._nSize);
    return *this;
  }

  // Copy-assigns over the live elements, then appends the rest or destroys
  // the surplus; the storage is never reduced.
  void Assign(const T* pSource, SizeT nCount)
  {
    QOR_ASSERT(nCount >= 0);
    if (nCount < 0)
      return;
    if (_nSize < nCount)
    {
      for (SizeT i = 0; i < _nSize; ++i)
        _pData[i] = pSource[i];
      InsertRange(_nSize, pSource + _nSize, nCount - _nSize);
    }
    else
    {
      for (SizeT i = 0; i < nCount; ++i)
        _pData[i] = pSource[i];
      DestroyRange(_pData + nCount, _pData + _nSize);
      _nSize = nCount;
    }
  }

  T& operator[](SizeT nIndex) { return _pData[nIndex]; }
  const T& operator[](SizeT nIndex) const { return _pData[nIndex]; }

  SizeT GetSize() const { return _nSize; }
  SizeT GetCapacity() const { return _nCapacity; }
  bool IsEmpty() const { return _nSize == 0; }

  // The array must not be empty; an empty one reports and hands out a
  // value-initialised scratch element instead of reading unowned memory.
  T& GetHeadData()
  {
    QOR_ASSERT(!IsEmpty());
    if constexpr (s_bHasScratch)
      if (IsEmpty())
        return Scratch();
    return _pData[0];
  }
  const T& GetHeadData() const
  {
    QOR_ASSERT(!IsEmpty());
    if constexpr (s_bHasScratch)
      if (IsEmpty())
        return Scratch();
    return _pData[0];
  }
  T& GetTailData()
  {
    QOR_ASSERT(!IsEmpty());
    if constexpr (s_bHasScratch)
      if (IsEmpty())
        return Scratch();
    return _pData[_nSize - 1];
  }
  const T& GetTailData() const
  {
    QOR_ASSERT(!IsEmpty());
    if constexpr (s_bHasScratch)
      if (IsEmpty())
        return Scratch();
    return _pData[_nSize - 1];
  }

  T* GetIterStart() { return _pData; }
  const T* GetIterStart() const { return _pData; }
  T* GetIterEnd() { return _pData + _nSize; }
  const T* GetIterEnd() const { return _pData + _nSize; }

  // Range-for support.
  T* begin() { return GetIterStart(); }
  const T* begin() const { return GetIterStart(); }
  T* end() { return GetIterEnd(); }
  const T* end() const { return GetIterEnd(); }

  // Raw slots for SetCapacity, from the allocator the array releases with.
  // Throws std::bad_alloc when the byte count does not fit.
  static T* AllocateStorage(SizeT nCapacity)
  {
    if (nCapacity <= 0)
      return nullptr;
    const uint64_t nSlots = static_cast<uint64_t>(nCapacity);
    if (nSlots > std::numeric_limits<std::ptrdiff_t>::max() / sizeof(T))
      throw std::bad_alloc();
    const std::size_t nBytes = static_cast<std::size_t>(nSlots * sizeof(T));
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      return static_cast<T*>(::operator new[](nBytes, std::align_val_t(alignof(T))));
    else
      return static_cast<T*>(::operator new[](nBytes));
  }

  // Moves the live elements into pNewData (raw slots for nNewCapacity
  // elements, or null with 0) and releases the old storage. Storage too small
  // for every element is reported; the elements that fit are kept and the
  // rest destroyed.
  void SetCapacity(T* pNewData, SizeT nNewCapacity)
  {
    QOR_ASSERT(nNewCapacity >= _nSize);
    if (nNewCapacity < _nSize)
    {
      // A negative capacity (an overflowed request) is taken as none at all.
      nNewCapacity = std::max<SizeT>(nNewCapacity, 0);
      DestroyRange(_pData + nNewCapacity, _pData + _nSize);
      _nSize = nNewCapacity;
    }
    if (pNewData == nullptr)
    {
      DestroyRange(_pData, _pData + _nSize);
      _nSize = 0;
      nNewCapacity = 0;
    }
    Relocate(pNewData, _pData, _nSize);
    ReleaseStorage(_pData);
    _pData = pNewData;
    _nCapacity = nNewCapacity;
  }

  void Reserve(SizeT nCapacity)
  {
    if (_nCapacity >= nCapacity)
      return;
    const SizeT nNewCapacity = GrownCapacity(nCapacity);
    SetCapacity(AllocateStorage(nNewCapacity), nNewCapacity);
    QOR_ASSERT(nCapacity <= _nCapacity);
  }

  void Resize(SizeT n)
  {
    QOR_ASSERT(n >= 0);
    if (n < 0)
      return;
    if (_nSize < n)
    {
      Reserve(n);
      if constexpr (std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T> &&
                    !std::is_member_pointer_v<T>)
        std::memset(static_cast<void*>(_pData + _nSize), 0, static_cast<std::size_t>(n - _nSize) * sizeof(T));
      else
        for (; _nSize < n; ++_nSize)
          ::new (static_cast<void*>(_pData + _nSize)) T();
    }
    else
      DestroyRange(_pData + n, _pData + _nSize);
    _nSize = n;
  }

  void Resize(SizeT n, const T& Fill)
  {
    QOR_ASSERT(n >= 0);
    if (n < 0)
      return;
    if (_nSize < n)
    {
      // The fill value may be one of our own elements, which growth would move.
      if (_nCapacity < n && Owns(&Fill))
      {
        T Copy(Fill);
        Resize(n, Copy);
        return;
      }
      Reserve(n);
      for (; _nSize < n; ++_nSize)
        ::new (static_cast<void*>(_pData + _nSize)) T(Fill);
    }
    else
      DestroyRange(_pData + n, _pData + _nSize);
    _nSize = n;
  }

  T* PushBack(const T& Value) { return EmplaceBack(Value); }
  T* PushBack(T&& Value) { return EmplaceBack(std::move(Value)); }

  T* Insert(SizeT nIndex, const T& Value) { return EmplaceAt(nIndex, Value); }
  T* Insert(SizeT nIndex, T&& Value) { return EmplaceAt(nIndex, std::move(Value)); }

  // An index outside 0..size is reported and clamped into it.
  template <typename... TArgs>
  T* EmplaceAt(SizeT nIndex, TArgs&&... Args)
  {
    QOR_ASSERT(nIndex >= 0 && nIndex <= _nSize);
    nIndex = std::clamp<SizeT>(nIndex, 0, _nSize);
    if (_nSize == _nCapacity)
    {
      const SizeT nNewCapacity = GrownCapacity(NeededCapacity(1));
      T* pNewData = AllocateStorage(nNewCapacity);
      try
      {
        ::new (static_cast<void*>(pNewData + nIndex)) T(std::forward<TArgs>(Args)...);
      }
      catch (...)
      {
        ReleaseStorage(pNewData);
        throw;
      }
      InstallGrown(pNewData, nNewCapacity, nIndex, 1);
    }
    else
    {
      // Locals, not members: a store through T* may alias _nSize when T is
      // the size type, and the append path should not reload it.
      T* pData = _pData;
      const SizeT nOldSize = _nSize;
      ::new (static_cast<void*>(pData + nOldSize)) T(std::forward<TArgs>(Args)...);
      _nSize = nOldSize + 1;
      if (nIndex < nOldSize)
        RotateLastInto(pData, nIndex, nOldSize);
    }
    return _pData + nIndex;
  }

  // An index outside 0..size is reported and clamped; a negative count or a
  // null source with a count is reported and ignored.
  void InsertRange(SizeT nIndex, const T* pSource, SizeT nCount)
  {
    QOR_ASSERT(nCount >= 0);
    if (nCount <= 0)
      return;
    QOR_ASSERT(pSource != nullptr);
    if (pSource == nullptr)
      return;
    QOR_ASSERT(nIndex >= 0 && nIndex <= _nSize);
    nIndex = std::clamp<SizeT>(nIndex, 0, _nSize);
    if (_nCapacity < NeededCapacity(nCount))
    {
      const SizeT nNewCapacity = GrownCapacity(NeededCapacity(nCount));
      T* pNewData = AllocateStorage(nNewCapacity);
      SizeT nBuilt = 0;
      try
      {
        for (; nBuilt < nCount; ++nBuilt)
          ::new (static_cast<void*>(pNewData + nIndex + nBuilt)) T(pSource[nBuilt]);
      }
      catch (...)
      {
        DestroyRange(pNewData + nIndex, pNewData + nIndex + nBuilt);
        ReleaseStorage(pNewData);
        throw;
      }
      InstallGrown(pNewData, nNewCapacity, nIndex, nCount);
    }
    else
    {
      const SizeT nOldSize = _nSize;
      try
      {
        for (SizeT i = 0; i < nCount; ++i, ++_nSize)
          ::new (static_cast<void*>(_pData + _nSize)) T(pSource[i]);
      }
      catch (...)
      {
        DestroyRange(_pData + nOldSize, _pData + _nSize);
        _nSize = nOldSize;
        throw;
      }
      RotateTail(nIndex, nOldSize);
    }
  }

  // Removes [nFirst, nLast) and returns the address of slot nFirst. A range
  // reaching outside the live elements is reported and clamped to them.
  T* RemoveRange(SizeT nFirst, SizeT nLast)
  {
    QOR_ASSERT(nFirst >= 0 && nLast <= _nSize);
    nFirst = std::clamp<SizeT>(nFirst, 0, _nSize);
    nLast = std::clamp<SizeT>(nLast, 0, _nSize);
    if (nFirst >= nLast)
      return _pData + nFirst;
    const SizeT nRemoved = nLast - nFirst;
    std::move(_pData + nLast, _pData + _nSize, _pData + nFirst);
    DestroyRange(_pData + _nSize - nRemoved, _pData + _nSize);
    _nSize -= nRemoved;
    return _pData + nFirst;
  }

  // Fills the hole with the last element; the order of the others is lost.
  void RemoveAtSwap(SizeT nIndex)
  {
    QOR_ASSERT(nIndex >= 0 && nIndex < _nSize);
    if (nIndex < 0 || nIndex >= _nSize)
      return;
    if (nIndex != _nSize - 1)
      _pData[nIndex] = std::move(_pData[_nSize - 1]);
    --_nSize;
    DestroyRange(_pData + _nSize, _pData + _nSize + 1);
  }

  void Clear()
  {
    DestroyRange(_pData, _pData + _nSize);
    _nSize = 0;
  }

  void ClearAndFree()
  {
    Clear();
    if (_nCapacity != 0)
      SetCapacity(nullptr, 0);
  }

  // For arrays of pointers to owned objects; owners call it from their
  // destructors. The slots keep their (now dangling) values.
  void DeleteAll()
  {
    static_assert(std::is_pointer_v<T>, "DeleteAll needs an array of owned pointers");
    for (SizeT i = 0; i < _nSize; ++i)
      if (_pData[i] != nullptr)
        delete _pData[i];
    _nSize = 0;
  }

  // The first element equal to Value at or after nStart, or -1.
  SizeT FindIndex(const T& Value, SizeT nStart = 0) const
  {
    QOR_ASSERT(nStart >= 0);
    for (SizeT i = std::max<SizeT>(nStart, 0); i < _nSize; ++i)
      if (_pData[i] == Value)
        return i;
    return -1;
  }

  bool Contains(const T& Value) const { return FindIndex(Value) != -1; }

  // Appends each element of Other not yet present; duplicates inside Other
  // are added once because the test runs against the growing array.
  template <typename TOther, typename SizeTOther>
  void AppendUnique(const CQorArray<TOther, SizeTOther>& Other)
  {
    Reserve(NeededCapacity(static_cast<SizeT>(Other.GetSize())));
    for (SizeTOther i = 0; i < Other.GetSize(); ++i)
    {
      T Value(Other[i]);
      if (!Contains(Value))
        PushBack(std::move(Value));
    }
  }

private:
  using USizeT = std::make_unsigned_t<SizeT>;

  static constexpr bool s_bHasScratch = std::is_default_constructible_v<T> && std::is_move_assignable_v<T>;

  static void ReleaseStorage(T* pData)
  {
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      ::operator delete[](static_cast<void*>(pData), std::align_val_t(alignof(T)));
    else
      ::operator delete[](static_cast<void*>(pData));
  }

  static void DestroyRange(T* pFirst, T* pLast)
  {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (; pFirst != pLast; ++pFirst)
        pFirst->~T();
  }

  // Moves nCount elements from pSource to the raw slots at pDest (distinct
  // storage) and ends the sources' lifetimes.
  static void Relocate(T* pDest, T* pSource, SizeT nCount)
  {
    // Freeing storage relocates nothing to no storage; saying so here also
    // keeps the compiler from seeing a null memcpy destination.
    if (nCount <= 0 || pDest == nullptr)
      return;
    if constexpr (std::is_trivially_copyable_v<T>)
      std::memcpy(static_cast<void*>(pDest), static_cast<const void*>(pSource),
                  static_cast<std::size_t>(nCount) * sizeof(T));
    else
      for (SizeT i = 0; i < nCount; ++i)
      {
        ::new (static_cast<void*>(pDest + i)) T(std::move(pSource[i]));
        pSource[i].~T();
      }
  }

  // Stands in for the head or tail of an empty array. Reset on every use so a
  // caller that wrote to it earlier leaks nothing into the next report.
  static T& Scratch()
  {
    static T s_Scratch{};
    s_Scratch = T{};
    return s_Scratch;
  }

  bool Owns(const T* p) const
  {
    return _pData != nullptr && std::less_equal<const T*>()(_pData, p) && std::less<const T*>()(p, _pData + _nSize);
  }

  // Size plus nExtra; a total beyond the size type is an impossible
  // allocation, reported as the standard out-of-memory exception before
  // anything changes.
  SizeT NeededCapacity(SizeT nExtra) const
  {
    const USizeT nNeeded = static_cast<USizeT>(_nSize) + static_cast<USizeT>(nExtra);
    if (nNeeded > static_cast<USizeT>(std::numeric_limits<SizeT>::max()))
      throw std::bad_alloc();
    return static_cast<SizeT>(nNeeded);
  }

  // The growth rule, compared as signed values: a doubled capacity that wraps
  // negative loses to the size needed.
  SizeT GrownCapacity(SizeT nNeeded) const
  {
    const SizeT nDoubled = static_cast<SizeT>(static_cast<USizeT>(static_cast<USizeT>(_nCapacity) * 2u));
    return std::max(nDoubled, nNeeded);
  }

  // Second half of a growing insertion: pNewData already holds the nCount new
  // elements at nIndex. Relocates ours around them and installs the storage.
  void InstallGrown(T* pNewData, SizeT nNewCapacity, SizeT nIndex, SizeT nCount)
  {
    const SizeT nOldSize = _nSize;
    Relocate(pNewData, _pData, nIndex);
    Relocate(pNewData + nIndex + nCount, _pData + nIndex, nOldSize - nIndex);
    _nSize = 0;
    SetCapacity(pNewData, nNewCapacity);
    _nSize = nOldSize + nCount;
  }

  // EmplaceAt at the end, without the index check and the rotation.
  template <typename... TArgs>
  T* EmplaceBack(TArgs&&... Args)
  {
    const SizeT nOldSize = _nSize;
    if (nOldSize == _nCapacity)
      return EmplaceAt(nOldSize, std::forward<TArgs>(Args)...);
    T* pNew = _pData + nOldSize;
    ::new (static_cast<void*>(pNew)) T(std::forward<TArgs>(Args)...);
    _nSize = nOldSize + 1;
    return pNew;
  }

  // Moves the element in slot nLast to nIndex, shifting the run between up by
  // one. Plain types shift as raw bytes; others rotate by swaps.
  static void RotateLastInto(T* pData, SizeT nIndex, SizeT nLast)
  {
    if constexpr (std::is_trivially_copyable_v<T>)
    {
      alignas(T) unsigned char Saved[sizeof(T)];
      std::memcpy(Saved, static_cast<const void*>(pData + nLast), sizeof(T));
      std::memmove(static_cast<void*>(pData + nIndex + 1), static_cast<const void*>(pData + nIndex),
                   static_cast<std::size_t>(nLast - nIndex) * sizeof(T));
      std::memcpy(static_cast<void*>(pData + nIndex), Saved, sizeof(T));
    }
    else
    {
      std::reverse(pData + nIndex, pData + nLast);
      std::reverse(pData + nIndex, pData + nLast + 1);
    }
  }

  // Brings the run [nMid, size) in front of [nIndex, nMid) by three reversals
  // (swaps only, nothing copied).
  void RotateTail(SizeT nIndex, SizeT nMid)
  {
    if (nIndex >= nMid)
      return;
    std::reverse(_pData + nIndex, _pData + nMid);
    std::reverse(_pData + nMid, _pData + _nSize);
    std::reverse(_pData + nIndex, _pData + _nSize);
  }

  T* _pData = nullptr;
  SizeT _nCapacity = 0;
  SizeT _nSize = 0;
};

// Same size and equal elements at every position, by the elements' own
// operator== (arrays of arrays compare their inner arrays the same way).
// Capacity plays no part.
template <typename T, typename SizeT>
bool operator==(const CQorArray<T, SizeT>& Left, const CQorArray<T, SizeT>& Right)
{
  if (Left.GetSize() != Right.GetSize())
    return false;
  for (SizeT i = 0; i < Left.GetSize(); ++i)
    if (!(Left[i] == Right[i]))
      return false;
  return true;
}
