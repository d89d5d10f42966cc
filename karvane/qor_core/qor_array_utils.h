#pragma once
// Binary searches over sorted ranges, operations on CQorArrays kept sorted,
// and CSortedAssociativeArray, a map held as one sorted array of pairs.
//
// Everything here orders by a strict-weak "less" predicate, passed by value
// and allowed to carry state; two values are equivalent when neither is less
// than the other, and operator== is never consulted (SortedRemoveDuplicates
// alone takes an equality of its own). The searched value need not be of the
// element type: LowerBound asks Less(element, value), UpperBound asks
// Less(value, element), so a search for a key among records uses a predicate
// that reads the key out of the record.
//
// Nothing records that an array is sorted; the Sorted* operations assume it
// and keep it. Callers put arrays in order with std::sort or std::stable_sort
// over GetIterStart()..GetIterEnd() under their own comparator, and state the
// order they rely on in a check of the form
//   std::is_sorted( Entries.GetIterStart(), Entries.GetIterEnd(), SOrderer() )
//
// A search that finds nothing gives the end address, or -1 for an index.

#include "qor_core/qorarray.h"
#include "qor_core/assert.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>

// First position whose element is not less than Value (End when all are).
// The loop makes floor(log2 n) + 1 predicate calls for any data and advances
// by a select, so its cost does not depend on where the value lies.
template <typename TIter, typename TValue, typename TLess = std::less<>>
TIter LowerBound(TIter Begin, TIter End, const TValue& Value, TLess Less = TLess())
{
  QOR_ASSERT(End >= Begin);
  std::ptrdiff_t n = End - Begin;
  while (n > 0)
  {
    const std::ptrdiff_t nHalf = n / 2;
    Begin += Less(Begin[nHalf], Value) ? n - nHalf : 0;
    n = nHalf;
  }
  return Begin;
}

// First position whose element is greater than Value (End when none is).
template <typename TIter, typename TValue, typename TLess = std::less<>>
TIter UpperBound(TIter Begin, TIter End, const TValue& Value, TLess Less = TLess())
{
  QOR_ASSERT(End >= Begin);
  std::ptrdiff_t n = End - Begin;
  while (n > 0)
  {
    const std::ptrdiff_t nHalf = n / 2;
    Begin += Less(Value, Begin[nHalf]) ? 0 : n - nHalf;
    n = nHalf;
  }
  return Begin;
}

// The half-open run of elements equivalent to Value.
template <typename TIter, typename TValue, typename TLess = std::less<>>
std::pair<TIter, TIter> EqualRange(TIter Begin, TIter End, const TValue& Value, TLess Less = TLess())
{
  TIter First = LowerBound(Begin, End, Value, std::ref(Less));
  return {First, UpperBound(First, End, Value, std::ref(Less))};
}

template <typename TArray, typename TValue, typename TLess = std::less<>>
auto SortedFind(TArray& Array, const TValue& Value, TLess Less = TLess())
{
  auto pEnd = Array.GetIterEnd();
  auto pFound = LowerBound(Array.GetIterStart(), pEnd, Value, std::ref(Less));
  return pFound != pEnd && !Less(Value, *pFound) ? pFound : pEnd;
}

template <typename TArray, typename TValue, typename TLess = std::less<>>
int SortedFindIndex(const TArray& Array, const TValue& Value, TLess Less = TLess())
{
  auto pFound = SortedFind(Array, Value, std::ref(Less));
  return pFound != Array.GetIterEnd() ? static_cast<int>(pFound - Array.GetIterStart()) : -1;
}

template <typename TArray, typename TValue, typename TLess = std::less<>>
bool SortedContains(const TArray& Array, const TValue& Value, TLess Less = TLess())
{
  return SortedFind(Array, Value, std::ref(Less)) != Array.GetIterEnd();
}

// Inserts a copy of Value at its sorted place unless an equivalent element is
// there; gives that element (or the new one) and whether it was inserted.
template <typename T, typename SizeT, typename TLess = std::less<>>
std::pair<T*, bool> SortedInsertUnique(CQorArray<T, SizeT>& Array, const T& Value, TLess Less = TLess())
{
  T* pFound = LowerBound(Array.GetIterStart(), Array.GetIterEnd(), Value, std::ref(Less));
  if (pFound != Array.GetIterEnd() && !Less(Value, *pFound))
    return {pFound, false};
  return {Array.Insert(static_cast<SizeT>(pFound - Array.GetIterStart()), Value), true};
}

// Inserts a copy of Value after every element equivalent to it, so equivalent
// elements stay in order of insertion; gives the new element's index.
template <typename T, typename SizeT, typename TLess = std::less<>>
int SortedInsert(CQorArray<T, SizeT>& Array, const T& Value, TLess Less = TLess())
{
  const SizeT nIndex =
      static_cast<SizeT>(UpperBound(Array.GetIterStart(), Array.GetIterEnd(), Value, std::ref(Less)) - Array.GetIterStart());
  Array.Insert(nIndex, Value);
  return static_cast<int>(nIndex);
}

// Drops every element equal to the last one kept before it (only adjacent
// duplicates go). The capacity stays.
template <typename T, typename SizeT, typename TEqual = std::equal_to<>>
void SortedRemoveDuplicates(CQorArray<T, SizeT>& Array, TEqual Equal = TEqual())
{
  T* pKeptEnd = std::unique(Array.GetIterStart(), Array.GetIterEnd(), std::ref(Equal));
  Array.RemoveRange(static_cast<SizeT>(pKeptEnd - Array.GetIterStart()), Array.GetSize());
}

// Stable-sorts, then keeps the first of every run of equivalent elements.
// Pass the array with std::move to leave the source empty.
template <typename T, typename SizeT, typename TLess = std::less<>>
CQorArray<T, SizeT> SortedUnique(CQorArray<T, SizeT> Array, TLess Less = TLess())
{
  std::stable_sort(Array.GetIterStart(), Array.GetIterEnd(), std::ref(Less));
  SortedRemoveDuplicates(Array, [&Less](const T& Kept, const T& Next) { return !Less(Kept, Next) && !Less(Next, Kept); });
  return Array;
}

// A map held as one CQorArray of (key, value) pairs in ascending key order, no
// two keys equivalent. Lookups are binary searches; insertions shift the tail
// as CQorArray::Insert does, which suits maps that are built once and read
// often. Element addresses stay valid until the next insertion or removal.
template <typename K, typename V, typename Less = std::less<K>, typename Storage = CQorArray<std::pair<K, V>, int>>
class CSortedAssociativeArray
{
public:
  using Pair = std::pair<K, V>;
  using ValueResolver = std::function<void(V&, const V&)>;

  // Applies a value resolver to the values of two pairs with equivalent keys.
  class CConflictResolverWrapper
  {
  public:
    explicit CConflictResolverWrapper(ValueResolver Resolver) : _Resolver(std::move(Resolver)) {}
    void operator()(Pair& Mine, const Pair& Other) const { _Resolver(Mine.second, Other.second); }

  private:
    ValueResolver _Resolver;
  };

  CSortedAssociativeArray() = default;
  explicit CSortedAssociativeArray(Less KeyLess) : _KeyLess(std::move(KeyLess)) {}

  // Pairs in any order; equivalent keys are neither merged nor removed, so
  // the source must not hold two.
  explicit CSortedAssociativeArray(const Storage& Pairs, Less KeyLess = Less()) : _KeyLess(std::move(KeyLess))
  {
    _Pairs.InsertRange(0, Pairs.GetIterStart(), Pairs.GetSize());
    std::stable_sort(_Pairs.GetIterStart(), _Pairs.GetIterEnd(),
                     [this](const Pair& A, const Pair& B) { return _KeyLess(A.first, B.first); });
  }

  int GetSize() const { return static_cast<int>(_Pairs.GetSize()); }
  bool IsEmpty() const { return _Pairs.IsEmpty(); }
  const Storage& GetStorage() const { return _Pairs; }
  void Clear() { _Pairs.Clear(); }

  Pair* GetIterStart() { return _Pairs.GetIterStart(); }
  const Pair* GetIterStart() const { return _Pairs.GetIterStart(); }
  Pair* GetIterEnd() { return _Pairs.GetIterEnd(); }
  const Pair* GetIterEnd() const { return _Pairs.GetIterEnd(); }
  Pair* begin() { return GetIterStart(); }
  const Pair* begin() const { return GetIterStart(); }
  Pair* end() { return GetIterEnd(); }
  const Pair* end() const { return GetIterEnd(); }

  Pair* Find(const K& Key) { return SortedFind(_Pairs, Key, PairKeyLess()); }
  const Pair* Find(const K& Key) const { return SortedFind(_Pairs, Key, PairKeyLess()); }
  bool Contains(const K& Key) const { return Find(Key) != GetIterEnd(); }

  // Removes the pair of Key; false when there was none.
  bool Remove(const K& Key)
  {
    Pair* pFound = Find(Key);
    if (pFound == GetIterEnd())
      return false;
    const auto nIndex = pFound - GetIterStart();
    _Pairs.RemoveRange(static_cast<SizeT>(nIndex), static_cast<SizeT>(nIndex + 1));
    return true;
  }

  V* FindOrInsert(const K& Key, const V& Default)
  {
    Pair* pFound = LowerBoundOf(Key);
    if (pFound != GetIterEnd() && !_KeyLess(Key, pFound->first))
      return &pFound->second;
    return &InsertHint(pFound, Pair(Key, Default)).first->second;
  }

  // The given pair is consumed even when its key is already present.
  std::pair<Pair*, bool> Insert(Pair&& NewPair)
  {
    _Pairs.PushBack(std::move(NewPair));
    return PlaceLast();
  }

  std::pair<Pair*, bool> InsertHint(const Pair* pHint, Pair&& NewPair) { return InsertAt(pHint, std::move(NewPair)); }
  std::pair<Pair*, bool> InsertHint(const Pair* pHint, const K& Key, const V& Value)
  {
    return InsertAt(pHint, Key, Value);
  }

  std::pair<Pair*, bool> InsertOrAssign(const K& Key, const V& Value)
  {
    Pair* pFound = LowerBoundOf(Key);
    if (pFound != GetIterEnd() && !_KeyLess(Key, pFound->first))
    {
      pFound->second = Value;
      return {pFound, false};
    }
    return InsertHint(pFound, Key, Value);
  }

  // Merges every pair of Other in; on an equivalent key calls
  // Resolver(our value, Other's value). Other is not changed. An empty
  // resolver throws std::bad_function_call at the first equivalent key.
  void Merge(const CSortedAssociativeArray& Other, ValueResolver Resolver)
  {
    const std::function<void(Pair&, const Pair&)> Resolve = CConflictResolverWrapper(std::move(Resolver));
    const SizeT nOtherSize = Other._Pairs.GetSize();
    SizeT t = 0;
    SizeT o = 0;
    while (t < _Pairs.GetSize() && o < nOtherSize)
    {
      const Pair& OtherPair = Other._Pairs[o];
      if (_KeyLess(_Pairs[t].first, OtherPair.first))
        ++t;
      else if (_KeyLess(OtherPair.first, _Pairs[t].first))
      {
        InsertHint(_Pairs.GetIterStart() + t, Pair(OtherPair));
        ++t;
        ++o;
      }
      else
      {
        Resolve(_Pairs[t], OtherPair);
        ++t;
        ++o;
      }
    }
    if (o < nOtherSize)
      _Pairs.InsertRange(_Pairs.GetSize(), Other._Pairs.GetIterStart() + o, nOtherSize - o);
  }

private:
  using SizeT = typename Storage::size_type;

  struct SPairKeyLess
  {
    const Less* pKeyLess;
    bool operator()(const Pair& Element, const K& Key) const { return (*pKeyLess)(Element.first, Key); }
    bool operator()(const K& Key, const Pair& Element) const { return (*pKeyLess)(Key, Element.first); }
  };
  SPairKeyLess PairKeyLess() const { return SPairKeyLess{&_KeyLess}; }

  Pair* LowerBoundOf(const K& Key) { return LowerBound(GetIterStart(), GetIterEnd(), Key, PairKeyLess()); }

  bool Equivalent(const K& A, const K& B) const { return !_KeyLess(A, B) && !_KeyLess(B, A); }

  // Sorts the pair just appended at the end into place, or takes it out again
  // when its key is present.
  std::pair<Pair*, bool> PlaceLast()
  {
    const SizeT nOld = _Pairs.GetSize() - 1;
    Pair* pNew = GetIterStart() + nOld;
    Pair* pFound = LowerBound(GetIterStart(), pNew, pNew->first, PairKeyLess());
    if (pFound == pNew)
      return {pFound, true};
    if (_KeyLess(pNew->first, pFound->first))
    {
      std::rotate(pFound, pNew, pNew + 1);
      return {pFound, true};
    }
    _Pairs.RemoveRange(nOld, nOld + 1);
    return {pFound, false};
  }

  template <typename... TArgs>
  std::pair<Pair*, bool> InsertAt(const Pair* pHint, TArgs&&... Args)
  {
    const bool bHintIsPair = std::less_equal<const Pair*>()(GetIterStart(), pHint) &&
                             std::less<const Pair*>()(pHint, GetIterEnd());
    if (!bHintIsPair)
    {
      _Pairs.EmplaceAt(_Pairs.GetSize(), std::forward<TArgs>(Args)...);
      return PlaceLast();
    }
    const SizeT i = static_cast<SizeT>(pHint - GetIterStart());
    _Pairs.EmplaceAt(i, std::forward<TArgs>(Args)...);
    return PlaceFromHint(i);
  }

  // The pair just inserted at index i, where the caller believed it belongs.
  std::pair<Pair*, bool> PlaceFromHint(SizeT i)
  {
    Pair* pNew = GetIterStart() + i;
    Pair* pPrev = i > 0 ? pNew - 1 : nullptr;
    Pair* pNext = i + 1 < _Pairs.GetSize() ? pNew + 1 : nullptr;
    const K& Key = pNew->first;
    const bool bPrevFits = !pPrev || _KeyLess(pPrev->first, Key);
    const bool bNextFits = !pNext || _KeyLess(Key, pNext->first);
    if (bPrevFits && bNextFits)
      return {pNew, true};
    if (pPrev && Equivalent(pPrev->first, Key))
    {
      _Pairs.RemoveRange(i, i + 1);
      return {GetIterStart() + (i - 1), false};
    }
    if (pNext && Equivalent(pNext->first, Key))
    {
      _Pairs.RemoveRange(i, i + 1);
      return {GetIterStart() + i, false};
    }
    if (!bPrevFits)
    {
      Pair* pFound = LowerBound(GetIterStart(), pNew, Key, PairKeyLess());
      if (!_KeyLess(Key, pFound->first))
      {
        const auto nFound = pFound - GetIterStart();
        _Pairs.RemoveRange(i, i + 1);
        return {GetIterStart() + nFound, false};
      }
      std::rotate(pFound, pNew, pNew + 1);
      return {pFound, true};
    }
    Pair* pFound = LowerBound(pNext, GetIterEnd(), Key, PairKeyLess());
    if (pFound != GetIterEnd() && !_KeyLess(Key, pFound->first))
    {
      const auto nFound = pFound - GetIterStart();
      _Pairs.RemoveRange(i, i + 1);
      return {GetIterStart() + (nFound - 1), false};
    }
    std::rotate(pNew, pNew + 1, pFound);
    return {pFound - 1, true};
  }

  Storage _Pairs;
  [[no_unique_address]] Less _KeyLess;
};
