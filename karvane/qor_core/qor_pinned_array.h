#pragma once
// CQorPinnedArray: an append-only array whose elements never move.
//
// The elements live in chunks that are never reallocated, so the address
// Add returns stays valid for the array's whole life and owners hand out raw
// element addresses and indices freely (the string pool, the pool of event
// scopes). There is no removal.
//
// Chunk sizes double: the first holds C elements, the next 2C, then 4C ...
// Without an explicit first capacity, C is chosen so that the first block,
// with its two 32-bit counters, fits in 4,096 bytes. Every chunk but the last
// is full, so the elements before chunk c number capacity(c) - C; indexing
// walks the chunks from the last one back, since the last chunk holds about
// half of all elements.
//
// Caller errors (an index outside the elements, reading or advancing an
// iterator past the end) are reported and then read a stand-in
// (qor_fallback.h) or do nothing.
//
// Not synchronised: owners lock.

#include "qor_core/assert.h"
#include "qor_core/qor_fallback.h"
#include "qor_core/qor_scopedptr.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <list>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class CQorPinnedArray
{
  // One heap block: the two counters, then _Capacity element slots filled
  // from slot 0. Allocated with its slots by the class's own operator new.
  class CChunk
  {
  public:
    explicit CChunk(int nCapacity) : _Capacity(nCapacity), _Size(0) {}
    CChunk(const CChunk&) = delete;
    CChunk& operator=(const CChunk&) = delete;

    ~CChunk()
    {
      if constexpr (!std::is_trivially_destructible_v<T>)
        for (int i = _Size - 1; i >= 0; --i)
          Slots()[i].~T();
    }

    static void* operator new(std::size_t nBytes, int nCapacity)
    {
      const uint64_t nTotal = static_cast<uint64_t>(ElementsOffset(nBytes)) +
                              static_cast<uint64_t>(nCapacity) * static_cast<uint64_t>(sizeof(T));
      if (nTotal > static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
        throw std::bad_alloc();
      return ::operator new(static_cast<std::size_t>(nTotal), std::align_val_t(s_nAlign));
    }
    static void operator delete(void* p) { ::operator delete(p, std::align_val_t(s_nAlign)); }
    // Frees the block when the constructor throws.
    static void operator delete(void* p, int) { ::operator delete(p, std::align_val_t(s_nAlign)); }

    int GetCapacity() const { return _Capacity; }
    int GetSize() const { return _Size; }
    bool IsFull() const { return _Size == _Capacity; }

    // Constructs the next element; a full chunk reports and adds nothing.
    template <typename... TArgs>
    T* Add(TArgs&&... Args)
    {
      if (_Size >= _Capacity) [[unlikely]]
      {
        QOR_ASSERT(_Size < _Capacity);
        return nullptr;
      }
      T* pSlot = Slots() + _Size;
      ::new (static_cast<void*>(pSlot)) T(std::forward<TArgs>(Args)...);
      ++_Size;
      return pSlot;
    }

    const T& operator[](int Index) const
    {
      if (Index < 0 || Index >= _Size) [[unlikely]]
      {
        QOR_ASSERT(Index >= 0 && Index < _Size && "Out of bound access");
        return NQorFallback::GetSink<T>();
      }
      return Slots()[Index];
    }

    T& operator[](int Index)
    {
      if (Index < 0 || Index >= _Size) [[unlikely]]
      {
        QOR_ASSERT(Index >= 0 && Index < _Size && "Out of bound access");
        return NQorFallback::GetSink<T>();
      }
      return Slots()[Index];
    }

  private:
    static constexpr std::size_t s_nAlign = std::max(alignof(T), alignof(std::max_align_t));

    static constexpr std::size_t ElementsOffset(std::size_t nHeader)
    {
      return (nHeader + alignof(T) - 1) / alignof(T) * alignof(T);
    }

    T* Slots() { return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(this) + ElementsOffset(sizeof(CChunk))); }
    const T* Slots() const
    {
      return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(this) + ElementsOffset(sizeof(CChunk)));
    }

    int _Capacity;
    int _Size;
  };

  using CChunkList = std::list<TScopedPtr<CChunk>>;

public:
  using value_type = T;

  // The first chunk's capacity when the owner names none: the whole block,
  // counters included, fits in 4,096 bytes (127 elements of 32 bytes).
  static constexpr int DEFAULT_FIRST_CAPACITY = std::max<int>(1, static_cast<int>((4096 - 8) / sizeof(T)));

  CQorPinnedArray() = default;

  // Starts with one empty chunk of nFirstCapacity elements; later chunks
  // double from it.
  explicit CQorPinnedArray(int nFirstCapacity)
  {
    QOR_ASSERT(nFirstCapacity > 0);
    AppendChunk(nFirstCapacity > 0 ? nFirstCapacity : DEFAULT_FIRST_CAPACITY);
  }

  CQorPinnedArray(const CQorPinnedArray&) = delete;
  CQorPinnedArray& operator=(const CQorPinnedArray&) = delete;

  // The chunks change hands; element addresses stay valid.
  CQorPinnedArray(CQorPinnedArray&& Other) noexcept : _Size(Other._Size), _Chunks(std::move(Other._Chunks))
  {
    Other._Size = 0;
    Other._Chunks.clear();
  }

  // Chunks go in list order, each destroying its elements last to first.
  ~CQorPinnedArray()
  {
    while (!_Chunks.empty())
      _Chunks.pop_front();
  }

  int GetSize() const { return _Size; }
  bool IsEmpty() const { return _Size == 0; }

  // Appends an element built from the arguments (none: value-initialised) and
  // returns its address, valid until the array is destroyed.
  template <typename... TArgs>
  T* Add(TArgs&&... Args)
  {
    if (_Chunks.empty() || _Chunks.back().GetRaw()->IsFull())
    {
      const int nCapacity = _Chunks.empty() ? DEFAULT_FIRST_CAPACITY : DoubledCapacity(_Chunks.back().GetRaw()->GetCapacity());
      AppendChunk(nCapacity);
    }
    T* pElement = _Chunks.back().GetRaw()->Add(std::forward<TArgs>(Args)...);
    ++_Size;
    return pElement;
  }

  T& operator[](int Index) { return const_cast<T&>(std::as_const(*this)[Index]); }

  const T& operator[](int Index) const
  {
    if (Index < 0 || Index >= _Size) [[unlikely]]
    {
      QOR_ASSERT(Index >= 0 && Index < _Size && "Index out of bound");
      return NQorFallback::GetSink<T>();
    }
    const int nFirstCapacity = _Chunks.front().GetRaw()->GetCapacity();
    auto It = std::prev(_Chunks.end());
    while (Index < It->GetRaw()->GetCapacity() - nFirstCapacity)
      --It;
    const CChunk& Chunk = *It->GetRaw();
    return Chunk[Index - (Chunk.GetCapacity() - nFirstCapacity)];
  }

  template <bool bConst>
  class TIterator
  {
    using TListIter = std::conditional_t<bConst, typename CChunkList::const_iterator, typename CChunkList::iterator>;
    using TValue = std::conditional_t<bConst, const T, T>;

  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = TValue*;
    using reference = TValue&;

    TIterator() = default;
    TIterator(int nIndex, TListIter TopLevelIter, TListIter TopLevelEnd)
        : _nIndex(nIndex), _TopLevelIter(TopLevelIter), _TopLevelEnd(TopLevelEnd)
    {
    }

    TValue& operator*() const
    {
      if (_TopLevelIter == _TopLevelEnd) [[unlikely]]
      {
        QOR_ASSERT(_TopLevelIter != _TopLevelEnd && "Trying to dereference end!");
        return NQorFallback::GetSink<T>();
      }
      return (*_TopLevelIter->GetRaw())[_nChunkIndex];
    }
    TValue* operator->() const { return &**this; }

    TIterator& operator++()
    {
      if (_TopLevelIter == _TopLevelEnd) [[unlikely]]
      {
        QOR_ASSERT(_TopLevelIter != _TopLevelEnd && "Trying to increment past the end");
        return *this;
      }
      ++_nIndex;
      if (++_nChunkIndex >= _TopLevelIter->GetRaw()->GetSize())
      {
        ++_TopLevelIter;
        _nChunkIndex = 0;
      }
      return *this;
    }

    TIterator operator++(int)
    {
      TIterator Before = *this;
      ++*this;
      return Before;
    }

    // Iteration ends by the global index.
    bool operator==(const TIterator& Other) const { return _nIndex == Other._nIndex; }
    bool operator!=(const TIterator& Other) const { return _nIndex != Other._nIndex; }

  private:
    int _nIndex = 0;
    TListIter _TopLevelIter{};
    TListIter _TopLevelEnd{};
    int _nChunkIndex = 0;
  };

  using CIterator = TIterator<false>;
  using CConstIterator = TIterator<true>;

  CIterator begin() { return CIterator(0, _Chunks.begin(), _Chunks.end()); }
  CIterator end() { return CIterator(_Size, _Chunks.end(), _Chunks.end()); }
  CConstIterator begin() const { return CConstIterator(0, _Chunks.begin(), _Chunks.end()); }
  CConstIterator end() const { return CConstIterator(_Size, _Chunks.end(), _Chunks.end()); }

private:
  static int DoubledCapacity(int nCapacity)
  {
    if (nCapacity > std::numeric_limits<int>::max() / 2)
      throw std::bad_alloc();
    return nCapacity * 2;
  }

  void AppendChunk(int nCapacity) { _Chunks.emplace_back(new (nCapacity) CChunk(nCapacity)); }

  int _Size = 0;
  CChunkList _Chunks;
};
