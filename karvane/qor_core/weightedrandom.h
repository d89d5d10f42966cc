#pragma once
// Weighted choice: the index of one entry of a weight table, chosen by a
// random number that the caller has drawn (so the caller decides which
// generator, and peers that drew the same number choose the same index).
//
// Only positive weights can be chosen: the walk adds them in order and picks
// the first index at which the running sum passes the random value reduced
// into the total.

#include "qor_core/qorarray.h"

#include <cstdint>

// The total weight is trusted as passed (callers keep it with the table):
// r = nRandom mod nTotalWeight (signed). -1 for an empty array; -1 with the
// report "nTotalWeight != 0" for a total of 0; -1 with the report "false" when
// the total exceeds what the positive weights add up to and the walk ends
// without a choice. The running sum wraps in 32 bits, as the total would.
int32_t PickWeightedIndexInArray(int32_t nTotalWeight, const CQorArray<int32_t>& Weights, int32_t nRandom);

// Sums the positive weights itself (in 64 bits). nDefault for no weights or a
// zero sum, without a report. A sum within 31 bits reduces the random value
// (sign-extended, then unsigned) mod the sum; a larger sum scales the random
// value's thousandths of 2,147,483,647 onto it. When the walk ends without a
// choice (on a large sum, a random value at the top of its range or a negative
// one scales past it) the report "false" and nDefault.
int32_t PickWeightedIndexOr(int32_t nCount, const int32_t* pWeights, int32_t nRandom, int32_t nDefault);

inline int32_t PickWeightedIndex(int32_t nCount, const int32_t* pWeights, int32_t nRandom)
{
  return PickWeightedIndexOr(nCount, pWeights, nRandom, -1);
}
