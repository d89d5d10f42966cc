#include "qor_parser/tokennameindex.h"

namespace
{
uint64_t SlotCountFor(int64_t nNames)
{
  uint64_t nSlots = 1024;
  while (nSlots < 2 * static_cast<uint64_t>(nNames))
    nSlots *= 2;
  return nSlots;
}
} // namespace

void CFoldedName::FoldAll(bool bPadded)
{
  _nFirst = FoldChunk(_nLastIndex == 0 ? LoadLast(bPadded) : Load8(_pName));
  _nLast = _nLastIndex == 0 ? _nFirst : FoldChunk(LoadLast(bPadded));
  uint64_t nHash = Mix(SEED ^ static_cast<uint64_t>(_nLength), _nFirst);
  for (int32_t i = 1; i < _nLastIndex; ++i)
    nHash = Mix(nHash, FoldChunk(Load8(_pName + 8 * i)));
  if (_nLastIndex > 0)
    nHash = Mix(nHash, _nLast);
  _nHash = Finish(nHash);
}

CTokenNameIndex::CTokenNameIndex(int32_t nExpected)
{
  Publish(MakeTable(SlotCountFor(nExpected)));
}

CTokenNameIndex::~CTokenNameIndex() = default;

bool CTokenNameIndex::Insert(const CFoldedName& Name, int32_t nId)
{
  STable* pTable = _Tables.back().get();
  if (Probe(*pTable, Name) != nullptr)
    return false;
  if (2 * (_nCount + 1) > static_cast<int64_t>(pTable->nMask) + 1)
    pTable = Grow(*pTable);
  const int32_t nChunks = Name.GetChunkCount();
  uint64_t* pChunks = AllocateChunks(nChunks);
  for (int32_t i = 0; i < nChunks; ++i)
    pChunks[i] = Name.GetChunk(i);
  _Entries.push_back(SEntry{Name.GetHash(), nId, Name.GetLength(), pChunks});
  PlaceEntry(*pTable, &_Entries.back());
  ++_nCount;
  return true;
}

void CTokenNameIndex::ReplaceWhileBuilding(const CFoldedName& Name, int32_t nId)
{
  if (SEntry* pEntry = const_cast<SEntry*>(Probe(*_Tables.back(), Name)))
    pEntry->nId = nId;
}

std::unique_ptr<CTokenNameIndex::STable> CTokenNameIndex::MakeTable(uint64_t nSlots)
{
  auto pTable = std::make_unique<STable>();
  pTable->nMask = nSlots - 1;
  pTable->pTags = std::make_unique<std::atomic<uint32_t>[]>(nSlots);
  pTable->pSlots = std::make_unique<std::atomic<const SEntry*>[]>(nSlots);
  for (uint64_t i = 0; i < nSlots; ++i)
  {
    pTable->pTags[i].store(0, std::memory_order_relaxed);
    pTable->pSlots[i].store(nullptr, std::memory_order_relaxed);
  }
  return pTable;
}

void CTokenNameIndex::PlaceEntry(STable& Table, const SEntry* pEntry)
{
  uint64_t i = pEntry->nHash & Table.nMask;
  while (Table.pTags[i].load(std::memory_order_relaxed) != 0)
    i = (i + 1) & Table.nMask;
  // The entry, complete, before the tag that lets a lookup see it.
  Table.pSlots[i].store(pEntry, std::memory_order_relaxed);
  Table.pTags[i].store(TagOf(pEntry->nHash), std::memory_order_release);
}

CTokenNameIndex::STable* CTokenNameIndex::Grow(const STable& Old)
{
  std::unique_ptr<STable> pNew = MakeTable(2 * (Old.nMask + 1));
  for (const SEntry& Entry : _Entries)
    PlaceEntry(*pNew, &Entry);
  return Publish(std::move(pNew));
}

CTokenNameIndex::STable* CTokenNameIndex::Publish(std::unique_ptr<STable> pTable)
{
  STable* pLive = pTable.get();
  _Tables.push_back(std::move(pTable));
  _pTable.store(pLive, std::memory_order_release);
  return pLive;
}

uint64_t* CTokenNameIndex::AllocateChunks(int32_t nChunks)
{
  constexpr int32_t BLOCK_CHUNKS = 16384;
  if (nChunks > BLOCK_CHUNKS)
  {
    _ChunkBlocks.push_back(std::make_unique<uint64_t[]>(static_cast<size_t>(nChunks)));
    return _ChunkBlocks.back().get();
  }
  if (_pBlock == nullptr || _nBlockUsed + nChunks > BLOCK_CHUNKS)
  {
    _ChunkBlocks.push_back(std::make_unique<uint64_t[]>(BLOCK_CHUNKS));
    _pBlock = _ChunkBlocks.back().get();
    _nBlockUsed = 0;
  }
  uint64_t* pChunks = _pBlock + _nBlockUsed;
  _nBlockUsed += nChunks;
  return pChunks;
}
