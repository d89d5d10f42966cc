#include "qor_core/weightedrandom.h"

#include "qor_core/assert.h"

#include <cstdint>

int32_t PickWeightedIndexInArray(int32_t nTotalWeight, const CQorArray<int32_t>& Weights, int32_t nRandom)
{
  if (Weights.GetSize() == 0)
    return -1;
  if (nTotalWeight == 0)
  {
    QOR_ASSERT(nTotalWeight != 0);
    return -1;
  }
  // x mod -1 is 0; taken apart because INT32_MIN % -1 overflows.
  const int32_t r = nTotalWeight == -1 ? 0 : nRandom % nTotalWeight;
  uint32_t nSum = 0;
  for (int32_t i = 0; i < Weights.GetSize(); ++i)
  {
    if (Weights[i] <= 0)
      continue;
    nSum += static_cast<uint32_t>(Weights[i]);
    if (static_cast<int32_t>(nSum) > r)
      return i;
  }
  QOR_ASSERT(false);
  return -1;
}

int32_t PickWeightedIndexOr(int32_t nCount, const int32_t* pWeights, int32_t nRandom, int32_t nDefault)
{
  if (nCount <= 0)
    return nDefault;
  int64_t nSum = 0;
  for (int32_t i = 0; i < nCount; ++i)
    if (pWeights[i] > 0)
      nSum += pWeights[i];
  if (nSum == 0)
    return nDefault;

  const uint64_t nUnsignedSum = static_cast<uint64_t>(nSum);
  const uint64_t nUnsignedRandom = static_cast<uint64_t>(static_cast<int64_t>(nRandom));
  uint64_t r;
  if (nSum <= INT32_MAX)
    r = nUnsignedRandom % nUnsignedSum;
  else
    r = nUnsignedSum * (nUnsignedRandom * 1000u / 2147483647u) / 1000u;

  uint64_t nRunning = 0;
  for (int32_t i = 0; i < nCount; ++i)
  {
    if (pWeights[i] <= 0)
      continue;
    nRunning += static_cast<uint64_t>(pWeights[i]);
    if (nRunning > r)
      return i;
  }
  QOR_ASSERT(false);
  return nDefault;
}
