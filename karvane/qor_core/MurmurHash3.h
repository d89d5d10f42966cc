#pragma once
// MurmurHash3, x86 32-bit variant.
//
// The hash tables of the core hash their 4- and 8-byte keys with the one-shot
// form (seed 0), and the game-state checksums that multiplayer peers compare are
// accumulated with the incremental form, so both must stay bit-exact with the
// published algorithm on every machine: blocks are read little-endian whatever
// the host, and all arithmetic wraps in unsigned 32 bits.
//
// Incremental use: the caller owns the running hash h (set to the seed), the
// carry word (0 at start) and the total length fed so far:
//
//   uint32_t h = 0, carry = 0, nTotal = 0;
//   MurmurHash3Process(h, carry, pFirst, nFirst);   nTotal += nFirst;
//   MurmurHash3Process(h, carry, pSecond, nSecond); nTotal += nSecond;
//   uint32_t nHash = MurmurHash3Finalize(h, carry, nTotal);
//
// gives the same value as the one-shot hash of the concatenated bytes with the
// initial h as seed. The carry word keeps up to three bytes that did not yet
// fill a block: its low 2 bits count them, and the bytes sit in the top of the
// word, the newest in the highest byte.

#include <cstdint>
#include <cstring>

// The hash of nLength bytes at pKey. Also stored at pOut (4 bytes, may be
// unaligned) unless pOut is null.
uint32_t MurmurHash3_x86_32(const void* pKey, int32_t nLength, uint32_t nSeed, void* pOut = nullptr);

// Mixes nLength bytes into (h, carry); leaves 0 to 3 bytes in carry.
void MurmurHash3Process(uint32_t& h, uint32_t& nCarry, const void* pData, int32_t nLength);

// The hash of everything fed through MurmurHash3Process; nTotalLength counts
// all those bytes.
uint32_t MurmurHash3Finalize(uint32_t h, uint32_t nCarry, uint32_t nTotalLength);

// The steps of the hash, shared with the hash tables, which inline the hash of
// their 4- and 8-byte keys.
namespace NMurmurHash3
{
inline uint32_t RotateLeft(uint32_t x, int r)
{
  return (x << r) | (x >> (32 - r));
}

// Bytes in little-endian order, so hashes do not depend on the host.
inline uint32_t ReadBlock(const uint8_t* p)
{
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

inline uint32_t MixKey(uint32_t k)
{
  k *= 0xcc9e2d51u;
  k = RotateLeft(k, 15);
  k *= 0x1b873593u;
  return k;
}

inline uint32_t MixBlock(uint32_t h, uint32_t k)
{
  h ^= MixKey(k);
  h = RotateLeft(h, 13);
  return h * 5u + 0xe6546b64u;
}

inline uint32_t FinalMix(uint32_t h)
{
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

// MurmurHash3_x86_32 of an object of 4 or 8 bytes, with seed 0.
template <typename T>
inline uint32_t HashWholeBlocks(const T& Object)
{
  static_assert(sizeof(T) % 4 == 0 && sizeof(T) <= 8, "whole blocks of up to 8 bytes only");
  uint8_t Bytes[sizeof(T)];
  std::memcpy(Bytes, &Object, sizeof(T));
  uint32_t h = 0;
  for (size_t i = 0; i < sizeof(T); i += 4)
    h = MixBlock(h, ReadBlock(Bytes + i));
  return FinalMix(h ^ static_cast<uint32_t>(sizeof(T)));
}
} // namespace NMurmurHash3
