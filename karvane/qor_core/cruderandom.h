#pragma once
// CCrudeRandom: a tiny deterministic generator for draws that must follow from
// a stored seed (script values drawn from "random_seed", portraits, unit
// leaders, event scopes, AI choices).
//
// Two steps of the 32-bit linear congruential generator x' = x * 214013 +
// 2531011 make one draw; their 15-bit outputs (bits 16 to 30 of each state)
// form a 30-bit value, the second step in the high half. Everything but
// RandomFloat is integer or CFixedPoint arithmetic, so every machine of a
// lock-step game draws the same numbers: the exact bits of every operation
// here are part of the contract.
//
// The generator is a plain value: copying it copies the sequence position.
// Whoever keeps the seed elsewhere builds a generator from it, draws, and
// stores GetState() back when the next batch should continue the sequence.

#include "qor_core/fixed.h"

#include <cstdint>

class CCrudeRandom
{
public:
  explicit CCrudeRandom(int32_t nSeed) : _nState(nSeed), _nSeed(nSeed) {}

  // 0 to 1,073,741,823; advances the state by two steps.
  uint32_t Next();
  // The value Next will give, without advancing.
  uint32_t Peek() const;

  // Raw 0 to 999: Next mod 1000.
  CFixedPoint RandomFixed();
  // min + Next mod (max - min + 1), the remainder a signed 32-bit one. An
  // important check when max < min; the draw is still made and gives a value
  // in [min, min + |max - min + 1|). A span that wraps to 0 (the full 32-bit
  // range, or max = min - 1) is taken as 2^32: min + Next.
  int32_t RandomRange(int32_t nMin, int32_t nMax);
  // Next * 2^-30 in single precision, in [0, 1]: the top 32 draws round up
  // to exactly 1.0.
  float RandomFloat();
  // A Poisson-distributed count with the given mean (rejection with a
  // logistic envelope, in CFixedPoint), for means 5 to 966. Outside that:
  // 0 for a mean of 0 or less; a multiplication count draw for 1 to 4; a
  // normal approximation from 967 up, after the ordinary square-root report
  // that the envelope would have made there.
  int32_t RandomPoisson(int32_t nMean);
  // ln(n!) from a table up to 254, Stirling's series beyond. n <= 0 makes an
  // ordinary report and gives 0.
  static CFixedPoint LogFactorial(int32_t nValue);

  int32_t GetState() const { return _nState; }
  void SetState(int32_t nState) { _nState = nState; }
  // The word SeedFromPerformanceCounter writes.
  int32_t* GetStateWord() { return &_nState; }
  int32_t GetSeed() const { return _nSeed; }

  // Means RandomPoisson's envelope is made for.
  static constexpr int32_t POISSON_MIN_MEAN = 5;
  static constexpr int32_t POISSON_MAX_MEAN = 966;

private:
  int32_t _nState;
  int32_t _nSeed;
};
