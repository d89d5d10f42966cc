#include "qor_core/MurmurHash3.h"

#include <cstring>

using NMurmurHash3::FinalMix;
using NMurmurHash3::MixBlock;
using NMurmurHash3::MixKey;
using NMurmurHash3::ReadBlock;

namespace
{
// Takes nCount bytes into the carry word one at a time, mixing a block into h
// whenever the carry fills. The mixed word stays in the carry; later bytes
// shift it out.
inline void TakeBytes(int32_t nCount, uint32_t& h, uint32_t& nCarryWord, int32_t& nPending, const uint8_t*& p)
{
  while (nCount-- > 0)
  {
    nCarryWord = (nCarryWord >> 8) | (static_cast<uint32_t>(*p++) << 24);
    if (++nPending == 4)
    {
      nCarryWord = MixKey(nCarryWord);
      h ^= nCarryWord;
      h = NMurmurHash3::RotateLeft(h, 13);
      h = h * 5u + 0xe6546b64u;
      nPending = 0;
    }
  }
}
} // namespace

uint32_t MurmurHash3_x86_32(const void* pKey, int32_t nLength, uint32_t nSeed, void* pOut)
{
  const uint8_t* pData = static_cast<const uint8_t*>(pKey);
  const int32_t nBlocks = nLength / 4;
  uint32_t h = nSeed;

  for (int32_t i = 0; i < nBlocks; ++i)
    h = MixBlock(h, ReadBlock(pData + i * 4));

  const uint8_t* pTail = pData + nBlocks * 4;
  uint32_t k = 0;
  switch (nLength & 3)
  {
  case 3:
    k ^= static_cast<uint32_t>(pTail[2]) << 16;
    [[fallthrough]];
  case 2:
    k ^= static_cast<uint32_t>(pTail[1]) << 8;
    [[fallthrough]];
  case 1:
    k ^= pTail[0];
    h ^= MixKey(k);
  }

  h ^= static_cast<uint32_t>(nLength);
  h = FinalMix(h);
  if (pOut)
    std::memcpy(pOut, &h, sizeof(h));
  return h;
}

void MurmurHash3Process(uint32_t& h, uint32_t& nCarry, const void* pData, int32_t nLength)
{
  const uint8_t* p = static_cast<const uint8_t*>(pData);
  uint32_t nHash = h;
  uint32_t nCarryWord = nCarry;
  int32_t nPending = static_cast<int32_t>(nCarry & 3u);

  // Complete a block begun by an earlier call first.
  const int32_t nMissing = (4 - nPending) & 3;
  if (nMissing != 0 && nMissing <= nLength)
  {
    TakeBytes(nMissing, nHash, nCarryWord, nPending, p);
    nLength -= nMissing;
  }

  const int32_t nBlocks = nLength / 4;
  for (int32_t i = 0; i < nBlocks; ++i, p += 4)
    nHash = MixBlock(nHash, ReadBlock(p));
  nLength -= nBlocks * 4;

  TakeBytes(nLength, nHash, nCarryWord, nPending, p);

  h = nHash;
  nCarry = (nCarryWord & ~0xffu) | static_cast<uint32_t>(nPending);
}

uint32_t MurmurHash3Finalize(uint32_t h, uint32_t nCarry, uint32_t nTotalLength)
{
  const uint32_t nPending = nCarry & 3u;
  if (nPending != 0)
    h ^= MixKey(nCarry >> ((4 - nPending) * 8));
  h ^= nTotalLength;
  return FinalMix(h);
}
