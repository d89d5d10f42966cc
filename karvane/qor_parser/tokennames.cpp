#include "qor_parser/tokennames.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_parser/lexertoken.h"
#include "tavo_tokens.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
// Texts by id live in chunks of this many ids. A chunk, once made, never
// moves and is never freed, so GetTokenText hands out references freely and
// reads without a lock.
constexpr int32_t TOKEN_TEXT_CHUNK_SIZE = 4096;
// Room for 16 million ids; the directory itself is a fixed array so that it
// never moves either.
constexpr int32_t TOKEN_TEXT_MAX_CHUNKS = 4096;
// The name index is sized for the keywords and this many dynamic tokens
// before it first grows.
constexpr int32_t DYNAMIC_TOKENS_EXPECTED = 4000;

struct SBuiltInTokenText
{
  int32_t nId;
  const char* pszText;
};

// Written over the keyword texts: 467 and 468 read as the characters.
constexpr SBuiltInTokenText s_aBuiltInTexts[] = {
    {1, "="},  {2, "\""}, {3, "{"},  {4, "}"},  {5, "("},   {6, ")"},   {8, ","},
    {9, "#"},  {16, "\n"}, {17, "\t"}, {18, " "}, {467, ">"}, {468, "<"},
};

// Never destroyed: texts are asked for from late static destructors too.
const CString& EmptyTokenText()
{
  static const CString* s_pEmpty = new CString();
  return *s_pEmpty;
}

// A name as the index compares it: ASCII letters lowered (the C library's
// tolower in the default locale, which changes nothing else), in 8-byte
// chunks whose last one is padded with zero bytes. Every lexer looks up every
// word it reads, so the bytes are taken eight at a time and folded on the
// fly, without a copy, and the hash is made of the first and the last chunk
// and the length only; a comparison folds the chunks between them. A name is
// read beyond its last byte only when it is padded (TOKEN_TEXT_PADDING).
class CFoldedName
{
public:
  CFoldedName(const char* pName, int32_t nLength, bool bPadded = false)
      : _pName(pName), _nLength(nLength), _nLastIndex(nLength > 0 ? (nLength - 1) / 8 : 0)
  {
    if (nLength == 0)
      return;
    _nFirst = FoldChunk(_nLastIndex == 0 ? LoadLast(bPadded) : Load8(pName));
    _nLast = _nLastIndex == 0 ? _nFirst : FoldChunk(LoadLast(bPadded));
    uint64_t nHash = (_nFirst ^ static_cast<uint64_t>(nLength)) * 0x9E3779B97F4A7C15ull;
    nHash = (nHash ^ (nHash >> 29) ^ _nLast) * 0xBF58476D1CE4E5B9ull;
    _nHash = nHash ^ (nHash >> 32);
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

  // The chunks of a name of the same length.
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
  uint64_t _nHash = 0x9E3779B97F4A7C15ull;
};

// Name to id, case ignored: open addressing with linear probing over a
// power-of-two number of slots, never more than half of them used.
//
// Lookups take no lock. A slot, once it holds an entry, holds it for good,
// and entries never change, so a lookup sees either an entry whole or an
// empty slot. Inserts are serialised by the owner's mutex. A full table is
// replaced by one twice its size, filled before it is published; lookups
// still probing the old one find every name that was there, and the old
// table is kept for them.
class CTokenNameIndex
{
public:
  explicit CTokenNameIndex(int32_t nExpected) { Publish(MakeTable(SlotCountFor(nExpected))); }

  CTokenNameIndex(const CTokenNameIndex&) = delete;
  CTokenNameIndex& operator=(const CTokenNameIndex&) = delete;

  // The id of the name, or nDefault.
  int32_t Find(const CFoldedName& Name, int32_t nDefault) const
  {
    const STable* pTable = _pTable.load(std::memory_order_acquire);
    const SEntry* pEntry = Probe(*pTable, Name);
    return pEntry != nullptr ? pEntry->nId : nDefault;
  }

  // Under the owner's mutex. False, leaving the first id, when the name is
  // in the index already.
  bool Insert(const CFoldedName& Name, int32_t nId)
  {
    STable* pTable = _Tables.back().get();
    if (Probe(*pTable, Name) != nullptr)
      return false;
    if (2 * (_nCount + 1) > static_cast<int64_t>(pTable->nMask) + 1)
    {
      pTable = Grow(*pTable);
    }
    const int32_t nChunks = Name.GetChunkCount();
    uint64_t* pChunks = AllocateChunks(nChunks);
    for (int32_t i = 0; i < nChunks; ++i)
      pChunks[i] = Name.GetChunk(i);
    _Entries.push_back(SEntry{Name.GetHash(), nId, Name.GetLength(), pChunks});
    PlaceEntry(*pTable, &_Entries.back());
    ++_nCount;
    return true;
  }

  // Gives a name another id. Only while nothing looks names up yet: entries
  // are otherwise never changed.
  void ReplaceWhileBuilding(const CFoldedName& Name, int32_t nId)
  {
    if (SEntry* pEntry = const_cast<SEntry*>(Probe(*_Tables.back(), Name)))
      pEntry->nId = nId;
  }

private:
  struct SEntry
  {
    uint64_t nHash;
    int32_t nId;
    int32_t nLength;
    const uint64_t* pChunks;
  };

  struct STable
  {
    uint64_t nMask;
    std::unique_ptr<std::atomic<const SEntry*>[]> pSlots;
  };

  static uint64_t SlotCountFor(int64_t nNames)
  {
    uint64_t nSlots = 1024;
    while (nSlots < 2 * static_cast<uint64_t>(nNames))
      nSlots *= 2;
    return nSlots;
  }

  static std::unique_ptr<STable> MakeTable(uint64_t nSlots)
  {
    auto pTable = std::make_unique<STable>();
    pTable->nMask = nSlots - 1;
    pTable->pSlots = std::make_unique<std::atomic<const SEntry*>[]>(nSlots);
    for (uint64_t i = 0; i < nSlots; ++i)
      pTable->pSlots[i].store(nullptr, std::memory_order_relaxed);
    return pTable;
  }

  static const SEntry* Probe(const STable& Table, const CFoldedName& Name)
  {
    const uint64_t nHash = Name.GetHash();
    for (uint64_t i = nHash & Table.nMask;; i = (i + 1) & Table.nMask)
    {
      const SEntry* pEntry = Table.pSlots[i].load(std::memory_order_acquire);
      if (pEntry == nullptr)
        return nullptr;
      if (pEntry->nHash == nHash && pEntry->nLength == Name.GetLength() && Name.Equals(pEntry->pChunks))
        return pEntry;
    }
  }

  static void PlaceEntry(STable& Table, const SEntry* pEntry)
  {
    uint64_t i = pEntry->nHash & Table.nMask;
    while (Table.pSlots[i].load(std::memory_order_relaxed) != nullptr)
      i = (i + 1) & Table.nMask;
    // The entry is complete before a lookup can see it.
    Table.pSlots[i].store(pEntry, std::memory_order_release);
  }

  STable* Grow(const STable& Old)
  {
    std::unique_ptr<STable> pNew = MakeTable(2 * (Old.nMask + 1));
    for (const SEntry& Entry : _Entries)
      PlaceEntry(*pNew, &Entry);
    return Publish(std::move(pNew));
  }

  STable* Publish(std::unique_ptr<STable> pTable)
  {
    STable* pLive = pTable.get();
    _Tables.push_back(std::move(pTable));
    _pTable.store(pLive, std::memory_order_release);
    return pLive;
  }

  // From blocks that never move.
  uint64_t* AllocateChunks(int32_t nChunks)
  {
    constexpr int32_t BLOCK_CHUNKS = 16384;
    if (nChunks > BLOCK_CHUNKS)
    {
      _ChunkBlocks.push_back(std::make_unique<uint64_t[]>(static_cast<size_t>(nChunks)));
      return _ChunkBlocks.back().get();
    }
    if (_nBlockUsed + nChunks > BLOCK_CHUNKS || _pBlock == nullptr)
    {
      _ChunkBlocks.push_back(std::make_unique<uint64_t[]>(BLOCK_CHUNKS));
      _pBlock = _ChunkBlocks.back().get();
      _nBlockUsed = 0;
    }
    uint64_t* pChunks = _pBlock + _nBlockUsed;
    _nBlockUsed += nChunks;
    return pChunks;
  }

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

class CTokenTables
{
public:
  CTokenTables() : _Names(GetStaticTokenCount() + DYNAMIC_TOKENS_EXPECTED)
  {
    for (auto& pChunk : _apTextChunks)
      pChunk.store(nullptr, std::memory_order_relaxed);

    const int32_t nCount = GetStaticTokenCount();
    for (int32_t i = 0; i < nCount; ++i)
    {
      const LexerToken* pToken = GetTokenType(i);
      const CFoldedName Name(pToken->GetString(), pToken->GetLength());
      const bool bNew = _Names.Insert(Name, pToken->GetType());
      QOR_ASSERT_MSG(bNew, "!_TokenTree.Contains( Key ) && \"Duplicate token found in static tokens\"");
      // A name met again takes the later id (its earlier text stays).
      if (!bNew)
        _Names.ReplaceWhileBuilding(Name, pToken->GetType());
      if (pToken->GetType() > _nHighestKeywordId)
        _nHighestKeywordId = pToken->GetType();
    }
    for (int32_t i = 0; i < nCount; ++i)
    {
      const LexerToken* pToken = GetTokenType(i);
      WriteText(pToken->GetType(), pToken->GetString());
    }
    for (const SBuiltInTokenText& Text : s_aBuiltInTexts)
      WriteText(Text.nId, Text.pszText);
    _nUsedLookupIndices.store(_nHighestKeywordId, std::memory_order_release);
  }

  int32_t FindTokenByName(const char* pName, int32_t nLength, bool bPadded, int32_t nDefault) const
  {
    return _Names.Find(CFoldedName(pName, nLength, bPadded), nDefault);
  }

  int32_t FindOrAdd(const CString& sName)
  {
    // The name as a C string, up to a zero byte inside it, as its text is kept.
    const CFoldedName Name(sName.c_str(), static_cast<int32_t>(std::strlen(sName.c_str())));
    std::lock_guard Lock(_Mutex);
    const int32_t nKnown = _Names.Find(Name, 0);
    if (nKnown != 0)
      return nKnown;

    const int32_t nIndex = _nHighestKeywordId + _nDynamicCount + 1;
    QOR_ASSERT(nIndex == _nUsedLookupIndices.load(std::memory_order_relaxed) + 1);
    const bool bFits = nIndex / TOKEN_TEXT_CHUNK_SIZE < TOKEN_TEXT_MAX_CHUNKS;
    QOR_ASSERT_IMPORTANT_MSG(bFits, "Out of room for dynamic tokens");
    if (!bFits)
      return 0;
    // The text first, then the name and the published count: a reader that
    // finds the name or sees the id below the count sees its text.
    WriteText(nIndex, sName.c_str());
    _Names.Insert(Name, nIndex);
    ++_nDynamicCount;
    _nUsedLookupIndices.store(nIndex, std::memory_order_release);
    return nIndex;
  }

  const CString& GetText(int32_t nToken) const
  {
    const int32_t nUsed = _nUsedLookupIndices.load(std::memory_order_acquire);
    if (nToken < 0 || nToken > nUsed)
    {
      QOR_ASSERT_FAIL("Getting Lexer string of token that is not in the lookup table - This is very serious");
      return EmptyTokenText();
    }
    const CString* pChunk = _apTextChunks[nToken / TOKEN_TEXT_CHUNK_SIZE].load(std::memory_order_acquire);
    return pChunk != nullptr ? pChunk[nToken % TOKEN_TEXT_CHUNK_SIZE] : EmptyTokenText();
  }

  int32_t GetHighestKeywordId() const { return _nHighestKeywordId; }
  int32_t GetUsedLookupIndices() const { return _nUsedLookupIndices.load(std::memory_order_acquire); }

private:
  // Under the mutex, or during construction.
  void WriteText(int32_t nId, const char* pszText)
  {
    std::atomic<CString*>& Slot = _apTextChunks[nId / TOKEN_TEXT_CHUNK_SIZE];
    CString* pChunk = Slot.load(std::memory_order_relaxed);
    if (pChunk == nullptr)
    {
      pChunk = new CString[TOKEN_TEXT_CHUNK_SIZE];
      Slot.store(pChunk, std::memory_order_release);
    }
    pChunk[nId % TOKEN_TEXT_CHUNK_SIZE] = pszText;
  }

  // Serialises the additions of dynamic tokens.
  std::mutex _Mutex;
  CTokenNameIndex _Names;
  std::atomic<CString*> _apTextChunks[TOKEN_TEXT_MAX_CHUNKS];
  int32_t _nHighestKeywordId = 0;
  int32_t _nDynamicCount = 0;
  std::atomic<int32_t> _nUsedLookupIndices{0};
};

// Made on first use, by whichever thread asks first, and kept to the end of
// the process: lexers in late static destructors still find it.
CTokenTables& TokenTables()
{
  static CTokenTables* s_pTables = new CTokenTables();
  return *s_pTables;
}
} // namespace

void BuildStaticTokenTable()
{
  TokenTables();
}

bool IsDynamicToken(int32_t nToken)
{
  const CTokenTables& T = TokenTables();
  return nToken > T.GetHighestKeywordId() && nToken <= T.GetUsedLookupIndices();
}

int32_t CTokenNames::FindTokenByName(const char* pszName, int32_t nDefault)
{
  if (pszName == nullptr)
    return nDefault;
  return TokenTables().FindTokenByName(pszName, static_cast<int32_t>(std::strlen(pszName)), false, nDefault);
}

int32_t CTokenNames::FindTokenByName(const char* pName, int32_t nLength, int32_t nDefault)
{
  if (pName == nullptr || nLength < 0)
    return nDefault;
  return TokenTables().FindTokenByName(pName, nLength, false, nDefault);
}

int32_t CTokenNames::FindTokenByPaddedName(const char* pName, int32_t nLength, int32_t nDefault)
{
  if (pName == nullptr || nLength < 0)
    return nDefault;
  return TokenTables().FindTokenByName(pName, nLength, true, nDefault);
}

int32_t CTokenNames::GetTokenId(const CString& sName)
{
  return FindTokenByName(sName.c_str(), 0);
}

int32_t CTokenNames::GetDynamicToken(const CString& sName)
{
  const int32_t nId = FindTokenByName(sName.c_str(), 0);
  if (nId == 0)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Tried to get dynamic token that does not exist: %s",
                 sName.c_str());
  return nId;
}

int32_t CTokenNames::FindOrAddDynamicToken(const CString& sName)
{
  if (sName.IsEmpty())
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Trying to add empty dynamic token.");
    QOR_ASSERT_FAIL("Trying to add empty dynamic token.");
    return 0;
  }
  const char cFirst = sName.c_str()[0];
  if (std::isdigit(static_cast<unsigned char>(cFirst)) || cFirst == '-')
  {
    const CString sMessage = CString("Creation of dynamic token \"") + sName +
                             "\" failed, keywords may not start with a digit or '-'.";
    QOR_ASSERT_FAIL(sMessage.c_str());
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "%s", sMessage.c_str());
    return 0;
  }
  return TokenTables().FindOrAdd(sName);
}

const CString& CTokenNames::GetTokenText(int32_t nToken)
{
  return TokenTables().GetText(nToken);
}

int32_t CTokenNames::GetHighestKeywordId()
{
  return TokenTables().GetHighestKeywordId();
}

int32_t CTokenNames::GetUsedLookupIndices()
{
  return TokenTables().GetUsedLookupIndices();
}
