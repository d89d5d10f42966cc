#pragma once
// CQorRobinHoodTable: the engine's general hash table.
//
// A map from keys to values, or a set when the value type is empty (the
// default, SQorRobinHoodNoValue). All entries live in one flat slot array:
//
//   slots 0 .. 2^p - 1          home slots; an entry's home is hash & _TableMod
//   the next p + 2 slots        overflow: probes run on past the last home slot
//                               and never wrap to slot 0
//   the last slot               the end slot (_DistancePlus1 == 255); iteration
//                               stops there and failed lookups return it
//
// _DistancePlus1 is 0 for an empty slot and k + 1 for an entry k slots past its
// home. No entry may sit further than p + 2 - 1 slots from home; an insertion
// that would needs a bigger table. Insertion keeps the robin-hood order (an
// entry never passes one that is further from its own home), so a failed
// lookup stops at the first slot whose entry is closer to home than the probe.
// Erasure shifts the following entries back instead of leaving tombstones.
//
// The table grows (doubling, at least to 8 buckets) when an insertion would
// exceed the distance limit or when (size + 1) / _TableMod would exceed the
// maximum load (0.9 by default). The divisor is the mask, not the bucket count:
// 8 buckets hold 6 entries, 16 hold 13, 1,024 hold 920.
//
// Iteration runs in slot order, which depends on the hashes and on the history
// of operations but not on the machine: tables fed the same operations iterate
// the same way, and the game's checksums rely on that.
//
// Empty tables allocate nothing: they point at their type's shared two-slot
// array (one empty home slot, one end slot), which is never written.
//
// The probe index: tables of middling size keep, after the slots in the same
// allocation, one index byte per slot: 0 when the slot is empty, else the
// entry's distance + 1 (15 for 15 and more) in the low 4 bits and the top 4
// bits of its hash in the high 4. Their lookups and insertions read eight index
// bytes from the home slot on as one 64-bit word, which gives the slots whose
// entries share the probe's home and hash bits (the only keys compared) and the
// slot where the probe ends. A failed lookup mostly reads one index line and no
// slot, and the probe's branches do not depend on how far along its run the
// key sits, so that consecutive lookups overlap their cache misses instead of
// waiting for a mispredicted loop exit. The other tables probe their slots
// directly, which costs fewer instructions and reads one line where the index
// adds a second:
//
//   - small tables, whose slots stay near the first-level cache: a
//     mispredicted loop exit costs little there;
//   - with keys of at most 8 plain bytes (not C strings) hashed and compared
//     by the rules below, also tables whose slots outgrow 8 MiB, more pages
//     than the processor keeps translations for: there a lookup that hits
//     waits on the index line, then on the slot's line and page, where
//     without the index it waits once. Failed lookups in those tables pay the
//     mispredicted loop exit again; lookups are mostly hits. Tables whose keys
//     cost more to compare (strings), or that bring a hasher of their own (and
//     may be probed with a caller's match test), keep the index however large.
//
// Measured on 32-bit keys: the index divides the time of lookups in tables of
// 10^5 keys by two to three; in tables of 10^6 keys it would halve the time of
// failed lookups and add a third to that of hits. Erase probes the slots too:
// its key is normally present and most present keys sit in their home slot.
// The slots' distances stay authoritative: iteration, growth, rehash and the
// displacements read them, and every change of a distance updates the index.
//
// Hash rules (TQorRobinHoodHash): 4- and 8-byte scalar keys (integers,
// enumerations, pointers) hash with MurmurHash3 x86 32 over their bytes with
// seed 0; strings with 32-bit FNV-1 up to their first zero byte, each byte
// sign-extended. Other key types specialise TQorRobinHoodHash or pass a hasher.
// Tables whose key or value owns memory or is wider than 8 bytes cache each
// entry's hash in its slot, so that moving entries to a bigger array does not
// recompute it; lookups never compare cached hashes.
//
// No locks: owners of shared tables guard them.

#include "qor_core/MurmurHash3.h"
#include "qor_core/assert.h"
#include "qor_core/log.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

class CString;

// 32-bit FNV-1 (multiply, then exclusive-or) over the bytes before the first
// zero. Bytes are sign-extended first, so a byte of 0x80 or more also flips the
// upper 24 bits; stored tables and checksums depend on that.
inline uint32_t QorHashFnv1(const char* pszText)
{
  uint32_t h = 2166136261u;
  for (; *pszText; ++pszText)
  {
    h *= 16777619u;
    h ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*pszText)));
  }
  return h;
}

// MurmurHash3 x86 32 of the key's bytes as stored, seed 0.
template <typename TKey>
inline uint32_t QorHashKeyBytes(const TKey& Key)
{
  static_assert(sizeof(TKey) == 4 || sizeof(TKey) == 8, "byte hashing is for 4- and 8-byte keys");
  return NMurmurHash3::HashWholeBlocks(Key);
}

template <typename TKey>
struct TQorRobinHoodHash
{
  static_assert(std::is_scalar_v<TKey> && (sizeof(TKey) == 4 || sizeof(TKey) == 8),
                "this key type needs its own TQorRobinHoodHash specialisation or hasher");
  uint32_t operator()(const TKey& Key) const { return QorHashKeyBytes(Key); }
};

template <>
struct TQorRobinHoodHash<std::string>
{
  uint32_t operator()(const std::string& s) const { return QorHashFnv1(s.c_str()); }
};

template <>
struct TQorRobinHoodHash<const char*>
{
  uint32_t operator()(const char* psz) const { return QorHashFnv1(psz); }
};

template <>
struct TQorRobinHoodHash<CString>
{
  // A template so that this header does not need the string's definition.
  template <typename TString>
  uint32_t operator()(const TString& s) const
  {
    return QorHashFnv1(s.c_str());
  }
};

// Key equality; C strings compare by their text, not their address.
template <typename TKey>
struct TQorRobinHoodEqual
{
  bool operator()(const TKey& a, const TKey& b) const { return a == b; }
};

template <>
struct TQorRobinHoodEqual<const char*>
{
  bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) == 0; }
};

// The value type of sets.
struct SQorRobinHoodNoValue
{
};

namespace NQorRobinHood
{
template <typename T>
constexpr bool IsPlainSmall = std::is_trivially_copyable_v<T> && sizeof(T) <= 8;

// Which slots cache the hash: any whose key or value is a string, owns memory
// or is wider than 8 bytes.
template <typename TKey, typename TValue>
constexpr bool CachesHash = !(IsPlainSmall<TKey> && (std::is_empty_v<TValue> || IsPlainSmall<TValue>));

// Where slot arrays come from: the global operator new and delete, aligned
// when a slot needs more than their default alignment. A table type may name
// another source with the same two functions; a failing one lets a test see
// what a table does when its array cannot be allocated.
struct SHeap
{
  static void* Allocate(std::size_t nBytes, std::size_t nAlignment)
  {
    if (nAlignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      return ::operator new(nBytes, std::align_val_t{nAlignment});
    return ::operator new(nBytes);
  }

  static void Free(void* pMemory, std::size_t nAlignment)
  {
    if (nAlignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      ::operator delete(pMemory, std::align_val_t{nAlignment});
    else
      ::operator delete(pMemory);
  }
};

// Uninitialised room for one object; the table constructs and destroys it.
template <typename T>
struct TStorage
{
  alignas(T) unsigned char _Bytes[sizeof(T)];

  T& Get() { return *std::launder(reinterpret_cast<T*>(_Bytes)); }
  const T& Get() const { return *std::launder(reinterpret_cast<const T*>(_Bytes)); }
};

template <bool bCacheHash>
struct TSlotHash
{
  uint32_t _Hash;
};

template <>
struct TSlotHash<false>
{
};

struct SNoStorage
{
};
} // namespace NQorRobinHood

// One slot: [cached hash], distance + 1, key, [value]. An aggregate without a
// constructor, so that a freshly allocated array of them needs no construction
// step besides the distances.
template <typename TKey, typename TValue, bool bCacheHash>
struct SQorRobinHoodSlot : NQorRobinHood::TSlotHash<bCacheHash>
{
  static constexpr bool IsSet = std::is_empty_v<TValue>;

  uint8_t _DistancePlus1;
  NQorRobinHood::TStorage<TKey> _KeyStorage;
  [[no_unique_address]] std::conditional_t<IsSet, NQorRobinHood::SNoStorage, NQorRobinHood::TStorage<TValue>>
      _ValueStorage;

  const TKey& GetKey() const { return _KeyStorage.Get(); }

  TValue& GetValue()
    requires(!IsSet)
  {
    return _ValueStorage.Get();
  }
  const TValue& GetValue() const
    requires(!IsSet)
  {
    return _ValueStorage.Get();
  }
};

template <typename TKey, typename TValue = SQorRobinHoodNoValue, typename THash = TQorRobinHoodHash<TKey>,
          bool bCacheHash = NQorRobinHood::CachesHash<TKey, TValue>, typename TEqual = TQorRobinHoodEqual<TKey>,
          typename THeap = NQorRobinHood::SHeap>
class CQorRobinHoodTable
{
public:
  using TSlot = SQorRobinHoodSlot<TKey, TValue, bCacheHash>;
  static constexpr bool IsSet = TSlot::IsSet;
  static constexpr bool CachesHash = bCacheHash;
  static constexpr uint8_t nIteratorSentinelDistance = 255;
  static constexpr float DefaultMaxLoad = 0.9f;

  template <typename TSlotType>
  class TIterator
  {
  public:
    TIterator() : _pEntry(nullptr) {}
    explicit TIterator(TSlotType* pEntry) : _pEntry(pEntry) {}
    // A mutable iterator converts to a read-only one.
    operator TIterator<const TSlotType>() const
      requires(!std::is_const_v<TSlotType>)
    {
      return TIterator<const TSlotType>(_pEntry);
    }

    TSlotType& operator*() const { return *_pEntry; }
    TSlotType* operator->() const { return _pEntry; }
    TSlotType* GetSlot() const { return _pEntry; }

    // Advancing from the end slot is reported and leaves the iterator there:
    // stepping on would run past the slot array.
    TIterator& operator++()
    {
      QOR_ASSERT_IMPORTANT(_pEntry->_DistancePlus1 != nIteratorSentinelDistance);
      if (_pEntry->_DistancePlus1 == nIteratorSentinelDistance)
        return *this;
      do
        ++_pEntry;
      while (_pEntry->_DistancePlus1 == 0);
      return *this;
    }

    bool operator==(const TIterator& Other) const { return _pEntry == Other._pEntry; }

  private:
    TSlotType* _pEntry;
  };

  using CIterator = TIterator<TSlot>;
  using CConstIterator = TIterator<const TSlot>;

  CQorRobinHoodTable() : _pEntries(EmptyEntries()), _Size(0), _TableMod(0), _MaxDistance(0), _MaxLoad(DefaultMaxLoad) {}

  explicit CQorRobinHoodTable(float fMaxLoad)
      : _pEntries(EmptyEntries()), _Size(0), _TableMod(0), _MaxDistance(0), _MaxLoad(fMaxLoad)
  {
  }

  CQorRobinHoodTable(const CQorRobinHoodTable& Other)
      : _pEntries(EmptyEntries()), _Size(0), _TableMod(0), _MaxDistance(0), _MaxLoad(Other._MaxLoad)
  {
    CopyEntriesFrom(Other);
  }

  CQorRobinHoodTable(CQorRobinHoodTable&& Other) noexcept
      : _pEntries(Other._pEntries), _Size(Other._Size), _TableMod(Other._TableMod), _MaxDistance(Other._MaxDistance),
        _MaxLoad(Other._MaxLoad)
  {
    Other.BecomeEmptyShared();
  }

  CQorRobinHoodTable& operator=(const CQorRobinHoodTable& Other)
  {
    if (this == &Other)
      return *this;
    Clear();
    _MaxLoad = Other._MaxLoad;
    CopyEntriesFrom(Other);
    return *this;
  }

  CQorRobinHoodTable& operator=(CQorRobinHoodTable&& Other) noexcept
  {
    if (this == &Other)
      return *this;
    DestroyEntries();
    FreeEntries(_pEntries);
    _pEntries = Other._pEntries;
    _Size = Other._Size;
    _TableMod = Other._TableMod;
    _MaxDistance = Other._MaxDistance;
    _MaxLoad = Other._MaxLoad;
    Other.BecomeEmptyShared();
    return *this;
  }

  ~CQorRobinHoodTable()
  {
    DestroyEntries();
    FreeEntries(_pEntries);
  }

  // Size and shape.
  int32_t GetSize() const { return _Size; }
  bool IsEmpty() const { return _Size == 0; }
  // 0 while the table owns no storage.
  int32_t GetBucketCount() const { return _TableMod == 0 ? 0 : _TableMod + 1; }
  int32_t GetTableMod() const { return _TableMod; }
  int32_t GetMaxDistance() const { return _MaxDistance; }
  float GetMaxLoad() const { return _MaxLoad; }
  void SetMaxLoad(float fMaxLoad) { _MaxLoad = fMaxLoad; }
  bool OwnsStorage() const { return _pEntries != EmptyEntries(); }

  // Iteration in slot order.
  CIterator begin() { return CIterator(FirstOccupied()); }
  CIterator end() { return CIterator(EndSlot()); }
  CConstIterator begin() const { return CConstIterator(FirstOccupied()); }
  CConstIterator end() const { return CConstIterator(EndSlot()); }

  // Lookup: the key's slot, or end().
  [[gnu::always_inline]] CIterator Find(const TKey& Key) { return FindWithHash(THash()(Key), Key); }
  [[gnu::always_inline]] CConstIterator Find(const TKey& Key) const { return FindWithHash(THash()(Key), Key); }
  [[gnu::always_inline]] CIterator FindWithHash(uint32_t nHash, const TKey& Key)
  {
    return SlotOrEnd(ProbeFor(nHash, Key));
  }
  [[gnu::always_inline]] CConstIterator FindWithHash(uint32_t nHash, const TKey& Key) const
  {
    return SlotOrEnd(ProbeFor(nHash, Key));
  }
  // Probes from nHash's home slot with a caller's match test instead of key
  // equality (a set of handles looked up by the text they stand for).
  template <typename TMatch>
  CIterator FindIf(uint32_t nHash, TMatch&& Match)
  {
    return SlotOrEnd(Probe(nHash, Match));
  }

  [[gnu::always_inline]] bool Contains(const TKey& Key) const { return ProbeFor(THash()(Key), Key)._bFound; }

  // The value's address, or null when the key is absent.
  [[gnu::always_inline]] TValue* FindValue(const TKey& Key)
    requires(!IsSet)
  {
    const SProbe Found = ProbeFor(THash()(Key), Key);
    return Found._bFound ? &Found._pSlot->GetValue() : nullptr;
  }
  [[gnu::always_inline]] const TValue* FindValue(const TKey& Key) const
    requires(!IsSet)
  {
    const SProbe Found = ProbeFor(THash()(Key), Key);
    return Found._bFound ? &Found._pSlot->GetValue() : nullptr;
  }

  // The existing entry with false (its value untouched), or the new entry, its
  // value built from Args, with true. Insert-or-assign: assign through the
  // result when the flag is false.
  template <typename TKeyArg, typename... TArgs>
  std::pair<CIterator, bool> FindOrInsert(TKeyArg&& Key, TArgs&&... Args)
  {
    if constexpr (std::is_same_v<std::remove_cvref_t<TKeyArg>, TKey>)
    {
      const uint32_t nHash = THash()(Key);
      return FindOrInsertWithHash(nHash, std::forward<TKeyArg>(Key), std::forward<TArgs>(Args)...);
    }
    else
      return FindOrInsert(TKey(std::forward<TKeyArg>(Key)), std::forward<TArgs>(Args)...);
  }

  // As FindOrInsert, with the hash computed by the caller; it must be the hash
  // the table's rule gives for the key.
  template <typename TKeyArg, typename... TArgs>
  std::pair<CIterator, bool> FindOrInsertWithHash(uint32_t nHash, TKeyArg&& Key, TArgs&&... Args)
  {
    if constexpr (std::is_same_v<std::remove_cvref_t<TKeyArg>, TKey>)
    {
      const auto Result = InsertImpl<false>(nHash, std::forward<TKeyArg>(Key), std::forward<TArgs>(Args)...);
      return {CIterator(Result.first), Result.second};
    }
    else
      return FindOrInsertWithHash(nHash, TKey(std::forward<TKeyArg>(Key)), std::forward<TArgs>(Args)...);
  }

  // Removes the key's entry, shifting the entries behind it back by one.
  void Erase(const TKey& Key)
  {
    // The key is normally present, and most present keys sit in their home
    // slot: the slots alone find it with one line read, where the index would
    // add another.
    auto Match = [&Key](const TKey& Candidate) { return TEqual()(Candidate, Key); };
    const SProbe Found = ProbeSlots(_pEntries + (THash()(Key) & static_cast<uint32_t>(_TableMod)), 1, Match);
    if (!Found._bFound)
      return;
    if (HasIndex())
      EraseAt<true>(Found._pSlot);
    else
      EraseAt<false>(Found._pSlot);
    --_Size;
  }

  // Destroys every entry; the slot array stays.
  void Clear()
  {
    if (HasIndex())
      std::memset(Index(), 0, static_cast<std::size_t>(_TableMod) + _MaxDistance + 2);
    for (TSlot* pSlot = _pEntries; _Size > 0; ++pSlot)
    {
      if (pSlot->_DistancePlus1 != 0)
      {
        DestroyEntry(*pSlot);
        pSlot->_DistancePlus1 = 0;
        --_Size;
      }
    }
  }

  // Clear followed by ShrinkToFit: gives the storage back.
  void Reset()
  {
    Clear();
    ShrinkToFit();
  }

  void ShrinkToFit()
  {
    if (_Size == 0)
    {
      FreeEntries(_pEntries);
      BecomeEmptyShared();
      return;
    }
    const int32_t nPower = FitPower(_Size);
    if (nPower < 31 && (int64_t{1} << nPower) < int64_t{_TableMod} + 1)
      Rehash(nPower);
  }

  // Makes room for nCount entries; never shrinks.
  void Reserve(int32_t nCount)
  {
    if (nCount <= 0)
      return;
    const int32_t nPower = FitPower(nCount);
    if (nPower > 30 || (int64_t{1} << nPower) > BucketCountOrOne())
      Rehash(nPower);
  }

  // Moves every entry into a new array of 2^nPower buckets (1 <= nPower <= 30).
  void Rehash(int32_t nPower)
  {
    if (nPower < 1 || nPower > 30)
    {
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                   "Invalid rehash requested for CQorRobinHoodTable (2^%d).", nPower);
      return;
    }

    // Allocated first: when the allocation fails, the table stays as it was.
    const int32_t nTableMod = static_cast<int32_t>((uint32_t{1} << nPower) - 1);
    TSlot* pNew = AllocateEntries((std::size_t{1} << nPower) + static_cast<std::size_t>(nPower) + 3,
                                  IsIndexed(nTableMod));
    TSlot* pOld = _pEntries;
    int32_t nLeft = _Size;
    _pEntries = pNew;
    _Size = 0;
    _TableMod = nTableMod;
    _MaxDistance = static_cast<uint8_t>(nPower + 2);

    if (pOld == EmptyEntries())
      return;
    for (TSlot* pSlot = pOld; nLeft > 0; ++pSlot)
    {
      if (pSlot->_DistancePlus1 == 0)
        continue;
      InsertMoved(HashOfSlot(*pSlot), std::move(KeyOf(*pSlot)), *pSlot);
      DestroyEntry(*pSlot);
      --nLeft;
    }
    FreeEntries(pOld);
  }

  // The power of two of the bucket count that holds nCount entries comfortably:
  // ceil(log2(floor(nCount * max(1.9, 1 / max load) + 1))), the product and sum
  // in single precision, the logarithm in double.
  int32_t FitPower(int32_t nCount) const
  {
    const float fFactor = std::max(1.9f, 1.0f / _MaxLoad);
    const float fSlots = static_cast<float>(nCount) * fFactor + 1.0f;
    const int64_t nSlots = static_cast<int64_t>(fSlots);
    return static_cast<int32_t>(std::ceil(std::log2(static_cast<double>(nSlots))));
  }

private:
  // Index windows are eight bytes wide. Which tables keep an index (see the
  // top of this header) is a matter of their slots' size: from 32 KiB on, from
  // 128 KiB on and under 8 MiB when keys are plain. The shared empty array (a
  // mask of 0) never has one. A window from any home slot meets the probe's
  // end by the last overflow slot, which is always empty; the padding after the
  // index covers the bytes a window reads beyond.
  static constexpr uint32_t nIndexWindow = 8;
  static constexpr bool bPlainProbe = NQorRobinHood::IsPlainSmall<TKey> && !std::is_same_v<TKey, const char*> &&
                                      std::is_same_v<THash, TQorRobinHoodHash<TKey>> &&
                                      std::is_same_v<TEqual, TQorRobinHoodEqual<TKey>>;
  static constexpr int32_t nIndexFirstTableMod =
      std::max<int32_t>((bPlainProbe ? 128 : 32) * 1024 / static_cast<int32_t>(sizeof(TSlot)), 1);
  static constexpr int32_t nIndexEndTableMod =
      bPlainProbe ? std::max<int32_t>(8 * 1024 * 1024 / static_cast<int32_t>(sizeof(TSlot)), nIndexFirstTableMod)
                  : std::numeric_limits<int32_t>::max();
  static constexpr uint32_t nIndexDistanceBits = 0x0f;
  static constexpr uint8_t nIndexHashBits = 0xf0;
  static constexpr uint64_t nEachByte = 0x0101010101010101ull;
  static constexpr uint64_t nHighBits = 0x8080808080808080ull;
  static constexpr uint64_t nIndexSequence = 0x0807060504030201ull; // i + 1 in byte i

  struct SProbe
  {
    TSlot* _pSlot;
    uint32_t _nDistancePlus1;
    bool _bFound;
  };

  static TSlot* EmptyEntries()
  {
    // Never written: every write path first checks the size or the distances.
    return const_cast<TSlot*>(s_EmptyEntries);
  }

  static const TSlot s_EmptyEntries[2];

  static TKey& KeyOf(TSlot& Slot) { return Slot._KeyStorage.Get(); }

  static void DestroyEntry(TSlot& Slot)
  {
    KeyOf(Slot).~TKey();
    if constexpr (!IsSet)
      Slot._ValueStorage.Get().~TValue();
  }

  static void MoveAssignEntry(TSlot& To, TSlot& From)
  {
    KeyOf(To) = std::move(KeyOf(From));
    if constexpr (!IsSet)
      To._ValueStorage.Get() = std::move(From._ValueStorage.Get());
  }

  // Moves the entry of From into the empty slot To; From keeps a moved-from
  // entry that the caller destroys or overwrites.
  static void MoveConstructEntry(TSlot& To, TSlot& From)
  {
    if constexpr (bCacheHash)
      To._Hash = From._Hash;
    ::new (static_cast<void*>(To._KeyStorage._Bytes)) TKey(std::move(KeyOf(From)));
    if constexpr (!IsSet)
      ::new (static_cast<void*>(To._ValueStorage._Bytes)) TValue(std::move(From._ValueStorage.Get()));
  }

  static void SwapEntries(TSlot& a, TSlot& b)
  {
    using std::swap;
    if constexpr (bCacheHash)
      swap(a._Hash, b._Hash);
    swap(KeyOf(a), KeyOf(b));
    if constexpr (!IsSet)
      swap(a._ValueStorage.Get(), b._ValueStorage.Get());
  }

  uint32_t HashOfSlot(const TSlot& Slot) const
  {
    if constexpr (bCacheHash)
      return Slot._Hash;
    else
      return THash()(Slot.GetKey());
  }

  TSlot* EndSlot() const { return _pEntries + _TableMod + _MaxDistance + 1; }

  TSlot* FirstOccupied() const
  {
    TSlot* pSlot = _pEntries;
    while (pSlot->_DistancePlus1 == 0)
      ++pSlot;
    return pSlot;
  }

  int64_t BucketCountOrOne() const { return int64_t{_TableMod} + 1; }

  void BecomeEmptyShared()
  {
    _pEntries = EmptyEntries();
    _Size = 0;
    _TableMod = 0;
    _MaxDistance = 0;
  }

  void DestroyEntries()
  {
    int32_t nLeft = _Size;
    for (TSlot* pSlot = _pEntries; nLeft > 0; ++pSlot)
    {
      if (pSlot->_DistancePlus1 != 0)
      {
        DestroyEntry(*pSlot);
        --nLeft;
      }
    }
  }

  // nCount slots; with bIndexed, followed by their index bytes and the padding
  // that lets the probe read a whole window from any home slot.
  static TSlot* AllocateEntries(std::size_t nCount, bool bIndexed)
  {
    // A count whose byte size overflows asks for the largest size, which fails
    // with the standard out-of-memory exception.
    const std::size_t nMax = std::numeric_limits<std::size_t>::max();
    const std::size_t nPerSlot = sizeof(TSlot) + (bIndexed ? 1 : 0);
    const std::size_t nPadding = bIndexed ? nIndexWindow : 0;
    const std::size_t nBytes = nCount > (nMax - nPadding) / nPerSlot ? nMax : nCount * nPerSlot + nPadding;
    TSlot* pEntries = static_cast<TSlot*>(THeap::Allocate(nBytes, alignof(TSlot)));
    for (std::size_t i = 0; i + 1 < nCount; ++i)
      pEntries[i]._DistancePlus1 = 0;
    pEntries[nCount - 1]._DistancePlus1 = nIteratorSentinelDistance;
    if (bIndexed)
      std::memset(pEntries + nCount, 0, nCount + nIndexWindow);
    return pEntries;
  }

  static bool IsIndexed(int32_t nTableMod)
  {
    return static_cast<uint32_t>(nTableMod - nIndexFirstTableMod) <
           static_cast<uint32_t>(nIndexEndTableMod - nIndexFirstTableMod);
  }

  bool HasIndex() const { return IsIndexed(_TableMod); }

  // The index bytes follow the slot array; slot n has index byte n.
  uint8_t* Index() const { return reinterpret_cast<uint8_t*>(_pEntries + _TableMod + _MaxDistance + 2); }

  static uint8_t HashBits(uint32_t nHash) { return static_cast<uint8_t>((nHash >> 28) << 4); }

  // The writers below take bIndexed = HasIndex(), decided once per operation,
  // and walk the index byte of the slot they write along with the slot: index
  // bytes may alias the table's own fields, so that an address recomputed from
  // them after each write would read them again. Without an index the byte
  // pointer is null and never used.
  template <bool bIndexed>
  uint8_t* IndexByteOf(const TSlot* pSlot) const
  {
    if constexpr (bIndexed)
      return Index() + (pSlot - _pEntries);
    else
      return nullptr;
  }

  template <bool bIndexed>
  static uint8_t* NextIndexByte(uint8_t* pIndexByte)
  {
    if constexpr (bIndexed)
      return pIndexByte + 1;
    else
      return pIndexByte;
  }

  // The hash bits of an entry, as its index byte keeps them.
  template <bool bIndexed>
  static uint8_t HashBitsAt(const uint8_t* pIndexByte)
  {
    if constexpr (bIndexed)
      return *pIndexByte & nIndexHashBits;
    else
      return 0;
  }

  // Sets the distance + 1 of an occupied slot, in the slot and in the index.
  template <bool bIndexed>
  static void SetDistance(TSlot* pSlot, uint8_t* pIndexByte, uint32_t nDistancePlus1, uint8_t nHashBits)
  {
    pSlot->_DistancePlus1 = static_cast<uint8_t>(nDistancePlus1);
    if constexpr (bIndexed)
      *pIndexByte = static_cast<uint8_t>(std::min(nDistancePlus1, nIndexDistanceBits) | nHashBits);
  }

  // Removes the entry in pSlot, shifting the entries behind it back by one.
  template <bool bIndexed>
  void EraseAt(TSlot* pSlot)
  {
    uint8_t* pIndexByte = IndexByteOf<bIndexed>(pSlot);
    for (TSlot* pNext = pSlot + 1; pNext->_DistancePlus1 >= 2 && pNext->_DistancePlus1 != nIteratorSentinelDistance;
         pSlot = pNext++)
    {
      if constexpr (bCacheHash)
        pSlot->_Hash = pNext->_Hash;
      MoveAssignEntry(*pSlot, *pNext);
      uint8_t* const pNextIndexByte = NextIndexByte<bIndexed>(pIndexByte);
      SetDistance<bIndexed>(pSlot, pIndexByte, pNext->_DistancePlus1 - 1u, HashBitsAt<bIndexed>(pNextIndexByte));
      pIndexByte = pNextIndexByte;
    }
    DestroyEntry(*pSlot);
    pSlot->_DistancePlus1 = 0;
    if constexpr (bIndexed)
      *pIndexByte = 0;
  }

  static void FreeEntries(TSlot* pEntries)
  {
    if (pEntries == EmptyEntries())
      return;
    THeap::Free(pEntries, alignof(TSlot));
  }

  // The probe: runs from the home slot while the entries are at least as far
  // from their homes as the probe is from its own. Found: the first slot whose
  // key Match accepts. Not found: the slot where the key would go, with the
  // distance + 1 it would have there. A null Match compares nothing: the
  // re-insertions of a rehash or a copy know their keys are absent.
  // The probe and its parts are inlined by force: left to its size limits, the
  // compiler calls them from its callers' loops, and the call costs a lookup in
  // a small table a tenth of its time.
  template <typename TMatch>
  [[gnu::always_inline]] SProbe Probe(uint32_t nHash, TMatch&& Match) const
  {
    const uint32_t nHome = nHash & static_cast<uint32_t>(_TableMod);
    // Hinted as the rarer path: small tables are the many, and the large ones
    // wait on memory rather than on instructions.
    if (HasIndex()) [[unlikely]]
      return ProbeIndex(nHome, nHash, Match);
    return ProbeSlots(_pEntries + nHome, 1, Match);
  }

  // The probe over the slots, from the one at distance + 1 = d on.
  template <typename TMatch>
  [[gnu::always_inline]] SProbe ProbeSlots(TSlot* pSlot, uint32_t d, TMatch& Match) const
  {
    for (; pSlot->_DistancePlus1 >= d; ++pSlot, ++d)
    {
      if constexpr (!std::is_null_pointer_v<TMatch>)
      {
        if (Match(pSlot->GetKey()))
          return {pSlot, d, true};
      }
    }
    return {pSlot, d, false};
  }

  // The probe over the index window, then over the slots beyond it.
  template <typename TMatch>
  [[gnu::always_inline]] SProbe ProbeIndex(uint32_t nHome, uint32_t nHash, TMatch& Match) const
  {
    TSlot* const pHome = _pEntries + nHome;
    // Most keys sit in their home slot: its line loads while the index does.
    __builtin_prefetch(pHome);
    const uint64_t nWindow = ReadIndexWindow(Index() + nHome);
    if constexpr (!std::is_null_pointer_v<TMatch>)
    {
      // Byte i matches when it holds distance + 1 = i + 1 and the probe's hash
      // bits. Subtracting 1 from each byte flags the zero bytes of the
      // difference; a borrow may also flag the byte after one when that byte
      // differs in its lowest bit only: its distance + 1 is (i + 1) XOR 1,
      // never 0, so it is an occupied slot with another key, which the
      // comparison rejects.
      // i + 1 in the low half of byte i, the hash bits (HashBits) in the high.
      const uint64_t nExpected = nIndexSequence | (nEachByte << 4) * (nHash >> 28);
      const uint64_t nDifference = nWindow ^ nExpected;
      for (uint64_t nCandidates = (nDifference - nEachByte) & ~nDifference & nHighBits; nCandidates != 0;
           nCandidates &= nCandidates - 1)
      {
        const std::size_t i = static_cast<std::size_t>(std::countr_zero(nCandidates)) >> 3;
        if (Match(pHome[i].GetKey()))
          return {pHome + i, static_cast<uint32_t>(i) + 1, true};
      }
    }
    // The probe ends at the first byte whose distance + 1 is below i + 1.
    const uint64_t nAtLeast = ((nWindow & (nEachByte * nIndexDistanceBits)) | nHighBits) - nIndexSequence;
    const uint64_t nEnds = ~nAtLeast & nHighBits;
    if (nEnds != 0)
    {
      const uint32_t i = static_cast<uint32_t>(std::countr_zero(nEnds) >> 3);
      return {pHome + i, i + 1, false};
    }
    return ProbeSlots(pHome + nIndexWindow, nIndexWindow + 1, Match);
  }

  // Eight index bytes, the first in the lowest bits.
  static uint64_t ReadIndexWindow(const uint8_t* pBytes)
  {
    uint64_t nWindow;
    std::memcpy(&nWindow, pBytes, sizeof(nWindow));
    if constexpr (std::endian::native == std::endian::big)
      nWindow = __builtin_bswap64(nWindow);
    return nWindow;
  }

  [[gnu::always_inline]] SProbe ProbeFor(uint32_t nHash, const TKey& Key) const
  {
    return Probe(nHash, [&Key](const TKey& Candidate) { return TEqual()(Candidate, Key); });
  }

  // Re-insertions compare no keys.
  SProbe ProbeForAbsent(uint32_t nHash) const { return Probe(nHash, nullptr); }

  CIterator SlotOrEnd(const SProbe& Found) const { return CIterator(Found._bFound ? Found._pSlot : EndSlot()); }

  void Grow()
  {
    int32_t nPower;
    if (_TableMod == 0 || _TableMod == 1 || _TableMod == 3)
      nPower = 3;
    else
    {
      nPower = 0;
      for (int32_t k = 3; k <= 29; ++k)
      {
        if (_TableMod == static_cast<int32_t>((uint32_t{1} << k) - 1))
          nPower = k + 1;
      }
      if (nPower == 0)
      {
        // The doubled "from" is the message as logs have always shown it.
        LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                     "CQorRobinHoodTable can't grow from from %d buckets.", _TableMod + 1);
        std::abort();
      }
    }
    if (_TableMod >= 1023)
    {
      // Growing while at most a tenth full means the distance limit was hit,
      // which only a weak hash does.
      QOR_ASSERT_IMPORTANT_MSG(_Size / (float)_TableMod > 0.1f,
                               "_Size / ( float ) _TableMod > 0.1f && \"Warning: Probably _very_ bad hash function used.\"");
    }
    Rehash(nPower);
  }

  // Builds a new entry in the empty storage of pSlot; the caller sets the
  // distance.
  template <typename TKeyArg, typename... TArgs>
  static void ConstructEntry(TSlot* pSlot, uint32_t nHash, TKeyArg&& Key, TArgs&&... Args)
  {
    static_assert(!IsSet || sizeof...(TArgs) == 0, "a set takes no value");
    if constexpr (bCacheHash)
      pSlot->_Hash = nHash;
    (void)nHash;
    ::new (static_cast<void*>(pSlot->_KeyStorage._Bytes)) TKey(std::forward<TKeyArg>(Key));
    if constexpr (!IsSet)
      ::new (static_cast<void*>(pSlot->_ValueStorage._Bytes)) TValue(std::forward<TArgs>(Args)...);
  }

  bool LoadExceeded() const
  {
    return static_cast<float>(_Size + 1) / static_cast<float>(_TableMod) > _MaxLoad;
  }

  // Probe, then insert with robin-hood displacement. Public insertions look for
  // the key and check the load. Re-insertions into an array the caller sized
  // (bReinsert: rehash, copy) carry keys known to be absent, so they compare
  // none, and check only the distance limit, so that a copy of one entry keeps
  // its 2 buckets.
  template <bool bReinsert, typename TKeyArg, typename... TArgs>
  std::pair<TSlot*, bool> InsertImpl(uint32_t nHash, TKeyArg&& Key, TArgs&&... Args)
  {
    const SProbe Found = bReinsert ? ProbeForAbsent(nHash) : ProbeFor(nHash, Key);
    if (Found._bFound)
      return {Found._pSlot, false};
    // The distance test comes first: an empty table has no distance to give
    // and a mask of 0.
    if (Found._nDistancePlus1 > _MaxDistance || (!bReinsert && LoadExceeded()))
      return GrowThenInsert<bReinsert>(nHash, std::forward<TKeyArg>(Key), std::forward<TArgs>(Args)...);
    if (HasIndex()) [[unlikely]]
      return PlaceIndexed<bReinsert>(Found, nHash, std::forward<TKeyArg>(Key), std::forward<TArgs>(Args)...);
    return Place<bReinsert, false>(Found, nHash, std::forward<TKeyArg>(Key), std::forward<TArgs>(Args)...);
  }

  // Out of line, so that the insertion into the many small tables stays small.
  template <bool bReinsert, typename TKeyArg, typename... TArgs>
  [[gnu::noinline]] std::pair<TSlot*, bool> PlaceIndexed(const SProbe& Found, uint32_t nHash, TKeyArg&& Key,
                                                         TArgs&&... Args)
  {
    return Place<bReinsert, true>(Found, nHash, std::forward<TKeyArg>(Key), std::forward<TArgs>(Args)...);
  }

  // Puts the new entry where the probe ended, displacing richer entries.
  template <bool bReinsert, bool bIndexed, typename TKeyArg, typename... TArgs>
  std::pair<TSlot*, bool> Place(const SProbe& Found, uint32_t nHash, TKeyArg&& Key, TArgs&&... Args)
  {
    TSlot* const s = Found._pSlot;
    uint8_t* const pIndexOfS = IndexByteOf<bIndexed>(s);
    const uint32_t d = Found._nDistancePlus1;
    const uint8_t nHashBits = HashBits(nHash);
    if (s->_DistancePlus1 == 0)
    {
      ConstructEntry(s, nHash, std::forward<TKeyArg>(Key), std::forward<TArgs>(Args)...);
      SetDistance<bIndexed>(s, pIndexOfS, d, nHashBits);
      ++_Size;
      return {s, true};
    }

    // s holds a richer entry E: it moves on and the new entry takes s. The new
    // entry is built aside first, as its key or value may be copied from E.
    TSlot NewEntry; // storage only, as Carried below
    ConstructEntry(&NewEntry, nHash, std::forward<TKeyArg>(Key), std::forward<TArgs>(Args)...);
    if (s[1]._DistancePlus1 == 0)
    {
      MoveConstructEntry(s[1], *s);
      SetDistance<bIndexed>(s + 1, NextIndexByte<bIndexed>(pIndexOfS), s->_DistancePlus1 + 1u,
                            HashBitsAt<bIndexed>(pIndexOfS));
      DestroyEntry(*s);
      MoveNewEntryInto<bIndexed>(s, pIndexOfS, d, nHashBits, NewEntry);
      ++_Size;
      return {s, true};
    }

    TSlot Carried;
    MoveConstructEntry(Carried, *s);
    uint32_t nCarried = s->_DistancePlus1 + 1u;
    uint8_t nCarriedHashBits = HashBitsAt<bIndexed>(pIndexOfS);
    DestroyEntry(*s);
    MoveNewEntryInto<bIndexed>(s, pIndexOfS, d, nHashBits, NewEntry);
    uint8_t* pIndexOfT = pIndexOfS;
    for (TSlot* t = s + 1;; ++t)
    {
      pIndexOfT = NextIndexByte<bIndexed>(pIndexOfT);
      if (t->_DistancePlus1 == 0)
      {
        MoveConstructEntry(*t, Carried);
        DestroyEntry(Carried);
        SetDistance<bIndexed>(t, pIndexOfT, nCarried, nCarriedHashBits);
        break;
      }
      if (t->_DistancePlus1 < nCarried)
      {
        SwapEntries(*t, Carried);
        const uint32_t nTaken = t->_DistancePlus1 + 1u;
        const uint8_t nTakenHashBits = HashBitsAt<bIndexed>(pIndexOfT);
        SetDistance<bIndexed>(t, pIndexOfT, nCarried, nCarriedHashBits);
        nCarried = nTaken;
        nCarriedHashBits = nTakenHashBits;
        continue;
      }
      if (++nCarried > _MaxDistance)
      {
        // The carried entry cannot land. It goes back into s and the new
        // entry comes out again; the distance stored with it (and the index)
        // is stale, but only marks the slot as used for the rehash that
        // follows at once.
        MoveConstructEntry(NewEntry, *s);
        DestroyEntry(*s);
        MoveConstructEntry(*s, Carried);
        DestroyEntry(Carried);
        s->_DistancePlus1 = static_cast<uint8_t>(nCarried);
        Grow();
        std::pair<TSlot*, bool> Result;
        if constexpr (IsSet)
          Result = InsertImpl<bReinsert>(nHash, std::move(KeyOf(NewEntry)));
        else
          Result = InsertImpl<bReinsert>(nHash, std::move(KeyOf(NewEntry)), std::move(NewEntry._ValueStorage.Get()));
        DestroyEntry(NewEntry);
        return Result;
      }
    }
    ++_Size;
    return {s, true};
  }

  // Moves the entry built aside in From into the empty slot pTo.
  template <bool bIndexed>
  static void MoveNewEntryInto(TSlot* pTo, uint8_t* pIndexByte, uint32_t nDistancePlus1, uint8_t nHashBits,
                               TSlot& From)
  {
    MoveConstructEntry(*pTo, From);
    DestroyEntry(From);
    SetDistance<bIndexed>(pTo, pIndexByte, nDistancePlus1, nHashBits);
  }

  // Grows, then inserts. The key and the value's arguments may refer to entries
  // of this table (a value copied from another entry), which growing moves and
  // frees: the entry is built before the table grows.
  template <bool bReinsert, typename TKeyArg, typename... TArgs>
  std::pair<TSlot*, bool> GrowThenInsert(uint32_t nHash, TKeyArg&& Key, TArgs&&... Args)
  {
    TKey NewKey(std::forward<TKeyArg>(Key));
    if constexpr (IsSet)
    {
      Grow();
      return InsertImpl<bReinsert>(nHash, std::move(NewKey));
    }
    else
    {
      TValue NewValue(std::forward<TArgs>(Args)...);
      Grow();
      return InsertImpl<bReinsert>(nHash, std::move(NewKey), std::move(NewValue));
    }
  }

  // Re-inserts an entry of another array (moved, rehash) or table (copied).
  template <typename TKeyArg, typename TSource>
  void InsertMoved(uint32_t nHash, TKeyArg&& Key, TSource& Source)
  {
    if constexpr (IsSet)
      InsertImpl<true>(nHash, std::forward<TKeyArg>(Key));
    else if constexpr (std::is_const_v<TSource>)
      InsertImpl<true>(nHash, std::forward<TKeyArg>(Key), Source._ValueStorage.Get());
    else
      InsertImpl<true>(nHash, std::forward<TKeyArg>(Key), std::move(Source._ValueStorage.Get()));
  }

  void CopyEntriesFrom(const CQorRobinHoodTable& Other)
  {
    if (Other._Size == 0)
      return;
    Rehash(FitPower(Other._Size));
    int32_t nLeft = Other._Size;
    for (const TSlot* pSlot = Other._pEntries; nLeft > 0; ++pSlot)
    {
      if (pSlot->_DistancePlus1 == 0)
        continue;
      InsertMoved(Other.HashOfSlot(*pSlot), pSlot->GetKey(), *pSlot);
      --nLeft;
    }
  }

  TSlot* _pEntries;
  int32_t _Size;
  int32_t _TableMod;
  uint8_t _MaxDistance;
  float _MaxLoad;
};

template <typename TKey, typename TValue, typename THash, bool bCacheHash, typename TEqual, typename THeap>
const typename CQorRobinHoodTable<TKey, TValue, THash, bCacheHash, TEqual, THeap>::TSlot
    CQorRobinHoodTable<TKey, TValue, THash, bCacheHash, TEqual, THeap>::s_EmptyEntries[2] = {TSlot{{}, 0, {}, {}},
                                                                                    TSlot{{}, 255, {}, {}}};
