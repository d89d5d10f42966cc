#include "militaryidcounters.h"

namespace
{
constexpr int32_t FIRST_INDEX = 1;

// Made on first use, so that a static initialiser may already draw.
SAtomicInt* MakeCounter() { return AtomicCreate(FIRST_INDEX); }

// Made at start-up all the same, before any thread but the main one runs.
[[maybe_unused]] SAtomicInt* const s_aMadeAtStartUp[] = {GetOrderIndexCounter(), GetFrontIndexCounter(),
                                                         GetTheatreIndexCounter()};
} // namespace

SAtomicInt* GetOrderIndexCounter()
{
  static SAtomicInt* const s_pCounter = MakeCounter();
  return s_pCounter;
}

SAtomicInt* GetFrontIndexCounter()
{
  static SAtomicInt* const s_pCounter = MakeCounter();
  return s_pCounter;
}

SAtomicInt* GetTheatreIndexCounter()
{
  static SAtomicInt* const s_pCounter = MakeCounter();
  return s_pCounter;
}
