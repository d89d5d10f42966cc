#pragma once
// CTokenNameIndex: the lookup of a token id by name, case ignored, behind
// CTokenNames::FindTokenByName (tokennames.h), and CFoldedName, a name as the
// index compares it. Every lexer looks up every word it reads, so a lookup
// is inline, takes no lock and copies nothing.
//
// Names. ASCII letters compare lowered (the C library's tolower in the
// default locale, which changes nothing else); a name is taken in 8-byte
// chunks, folded on the fly, the last one padded with zero bytes. The hash
// takes every chunk: many keywords share their first and last eight bytes
// and their length ("unused_token_16212"). A name is read beyond its last
// byte only when it is padded (TOKEN_TEXT_PADDING, lexertoken.h).
//
// The index. Open addressing with linear probing over a power-of-two number
// of slots, never more than half of them used. Each slot has a tag, 32 bits
// of the name's hash (never 0, which marks an empty slot), beside the entry,
// so that a probe looks at an entry only when the tags agree: most words a
// lexer meets are no keyword at all.
//
// Threads. Lookups take no lock. A slot, once it holds an entry, holds it
// for good, and entries never change; the entry is stored before the tag, so
// a lookup that sees the tag sees the entry whole, and one that does not sees
// an empty slot. Inserts are serialised by the owner (the token mutex). A
// full table is replaced by one twice its size, filled before it is
// published; lookups still probing the old one find every name that was
// there, and the old table is kept for them.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

class CFoldedName
{
public:
  CFoldedName(const char* pName, int32_t nLength, bool bPadded)
      : _pName(pName), _nLength(nLength), _nLastIndex(nLength > 0 ? (nLength - 1) / 8 : 0)
  {
    if (bPadded && nLength > 0 && nLength <= 8) [[likely]]
    {
      // A padded name of one chunk, most of the words a lexer meets.
      _nFirst = FoldChunk(Load8(pName) & (~uint64_t{0} >> (8 * (8 - nLength))));
      _nLast = _nFirst;
      _nHash = Finish(Mix(SEED ^ static_cast<uint64_t>(nLength), _nFirst));
      return;
    }
    if (nLength > 0)
      FoldAll(bPadded);
  }

  int32_t GetLength() const { return _nLength; }
  int32_t GetChunkCount() const { return _nLength > 0 ? _nLastIndex + 1 : 0; }
  uint64_t GetHash() const { return _nHash; }

  // The folded chunk at nIndex (0 to GetChunkCount() - 1).
  uint64_t GetChunk(int32_t nIndex) const
  {
    if (nIndex == _nLastIndex)
      return _nLast;
    return nIndex == 0 ? _nFirst : FoldChunk(Load8(_pName + 8 * nIndex));
  }

  // The folded chunks of a name of the same length.
  bool Equals(const uint64_t* pChunks) const
  {
    if (_nLength == 0)
      return true;
    if (pChunks[0] != _nFirst || pChunks[_nLastIndex] != _nLast)
      return false;
    for (int32_t i = 1; i < _nLastIndex; ++i)
      if (FoldChunk(Load8(_pName + 8 * i)) != pChunks[i])
        return false;
    return true;
  }

private:
  static uint64_t Load8(const char* p)
  {
    uint64_t n = 0;
    std::memcpy(&n, p, 8);
    return n;
  }

  static uint32_t Load4(const char* p)
  {
    uint32_t n = 0;
    std::memcpy(&n, p, 4);
    return n;
  }

  static constexpr uint64_t SEED = 0x9E3779B97F4A7C15ull;

  static uint64_t Mix(uint64_t nHash, uint64_t nChunk)
  {
    nHash = (nHash ^ nChunk) * 0xBF58476D1CE4E5B9ull;
    return nHash ^ (nHash >> 31);
  }

  // The index takes the low bits: every bit of the state goes into them.
  static uint64_t Finish(uint64_t nHash)
  {
    nHash ^= nHash >> 33;
    nHash *= 0xFF51AFD7ED558CCDull;
    return nHash ^ (nHash >> 33);
  }

  // Any other name (not inline: rare in a lexer, and it keeps the common
  // way short).
  void FoldAll(bool bPadded);

  // The last chunk: the 1 to 8 bytes after the whole chunks, in its low
  // bytes. Without padding, loads that overlap bytes already taken stay
  // inside the name.
  uint64_t LoadLast(bool bPadded) const
  {
    const int32_t nCount = _nLength - 8 * _nLastIndex;
    if (bPadded)
      return Load8(_pName + 8 * _nLastIndex) & (~uint64_t{0} >> (8 * (8 - nCount)));
    if (_nLength >= 8)
      return Load8(_pName + _nLength - 8) >> (8 * (8 - nCount));
    if (nCount >= 4)
      return Load4(_pName) | (uint64_t{Load4(_pName + nCount - 4)} << (8 * (nCount - 4)));
    const auto Byte = [&](int32_t i) { return uint64_t{static_cast<uint8_t>(_pName[i])} << (8 * i); };
    return Byte(0) | Byte(nCount / 2) | Byte(nCount - 1);
  }

  // Eight bytes at once: a byte from 'A' to 'Z' gains 0x20, every other
  // byte (those from 128 up included) stays.
  static uint64_t FoldChunk(uint64_t nChunk)
  {
    constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;
    const uint64_t nLow7 = nChunk & ~HIGH_BITS;
    const uint64_t nFromA = nLow7 + 0x3F3F3F3F3F3F3F3Full; // high bit: at least 'A'
    const uint64_t nPastZ = nLow7 + 0x2525252525252525ull; // high bit: beyond 'Z'
    const uint64_t nUpper = nFromA & ~nPastZ & ~nChunk & HIGH_BITS;
    return nChunk | (nUpper >> 2);
  }

  const char* _pName;
  int32_t _nLength;
  int32_t _nLastIndex;
  uint64_t _nFirst = 0;
  uint64_t _nLast = 0;
  uint64_t _nHash = SEED;
};

class CTokenNameIndex
{
public:
  // Room for nExpected names before the first growth.
  explicit CTokenNameIndex(int32_t nExpected);
  ~CTokenNameIndex();

  CTokenNameIndex(const CTokenNameIndex&) = delete;
  CTokenNameIndex& operator=(const CTokenNameIndex&) = delete;

  // The id of the name, or nDefault. Any thread.
  int32_t Find(const CFoldedName& Name, int32_t nDefault) const
  {
    const SEntry* pEntry = Probe(*_pTable.load(std::memory_order_acquire), Name);
    return pEntry != nullptr ? pEntry->nId : nDefault;
  }

  // Under the owner's lock. False, leaving the first id, when the name is in
  // the index already.
  bool Insert(const CFoldedName& Name, int32_t nId);
  // Gives a name another id. Only while nothing looks names up yet: entries
  // are otherwise never changed.
  void ReplaceWhileBuilding(const CFoldedName& Name, int32_t nId);

private:
  struct SEntry
  {
    uint64_t nHash;
    int32_t nId;
    int32_t nLength;
    // The folded chunks.
    const uint64_t* pChunks;
  };

  struct STable
  {
    uint64_t nMask;
    std::unique_ptr<std::atomic<uint32_t>[]> pTags;
    std::unique_ptr<std::atomic<const SEntry*>[]> pSlots;
  };

  static uint32_t TagOf(uint64_t nHash) { return static_cast<uint32_t>(nHash >> 32) | 1u; }

  static const SEntry* Probe(const STable& Table, const CFoldedName& Name)
  {
    const uint64_t nHash = Name.GetHash();
    const uint32_t nTag = TagOf(nHash);
    for (uint64_t i = nHash & Table.nMask;; i = (i + 1) & Table.nMask)
    {
      const uint32_t nSlotTag = Table.pTags[i].load(std::memory_order_acquire);
      if (nSlotTag == 0)
        return nullptr;
      if (nSlotTag != nTag)
        continue;
      const SEntry* pEntry = Table.pSlots[i].load(std::memory_order_relaxed);
      if (pEntry->nHash == nHash && pEntry->nLength == Name.GetLength() && Name.Equals(pEntry->pChunks))
        return pEntry;
    }
  }

  static std::unique_ptr<STable> MakeTable(uint64_t nSlots);
  static void PlaceEntry(STable& Table, const SEntry* pEntry);
  STable* Grow(const STable& Old);
  STable* Publish(std::unique_ptr<STable> pTable);
  // From blocks that never move.
  uint64_t* AllocateChunks(int32_t nChunks);

  std::atomic<const STable*> _pTable{nullptr};
  // Every table made, the live one last; the older ones stay for lookups
  // that started on them.
  std::vector<std::unique_ptr<STable>> _Tables;
  std::deque<SEntry> _Entries;
  std::vector<std::unique_ptr<uint64_t[]>> _ChunkBlocks;
  uint64_t* _pBlock = nullptr;
  int32_t _nBlockUsed = 0;
  int64_t _nCount = 0;
};
