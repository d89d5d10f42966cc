#pragma once
// CDynamicIntelSourcePool: the dynamic intel of one kind (combats, air
// reconnaissance, events, captured operatives) that one country holds on
// the others, per target country index.
//
// Intel arrives in the accumulator (Add) whenever something reveals it;
// once a day the country's intel computation folds the accumulator into the
// values (Aggregate), reads the values, and lets them fade (Decay):
//
//   aggregate  every component v of the accumulator becomes
//              log factor x ln(1 + v) + v / divisor (the second term only
//              with a divisor), is added to the values and capped at the
//              kind's absolute maximum; the accumulator empties
//   decay      every value v becomes max(0, (v - flat) x multiplier);
//              entries that reach 0 stay
//
// Lists are sorted by country index, one entry per index; a missing index
// reads as zero. Owned by the country's intel (countryintel.h); main thread.

#include "intel/countryintelinstance.h"

#include "qor_core/qor_array_utils.h"

#include <cstdint>

using CCountryIntelList = CSortedAssociativeArray<int32_t, SCountryIntelInstance>;

// How a dynamic kind aggregates: the log factor and divisor of its
// accumulated intel, and the cap of its values.
struct SDynamicIntelKindParameters
{
  CFixedPoint _LogFactor;
  CFixedPoint _Divisor;
  SCountryIntelInstance _AbsoluteMaximums;
};

class CDynamicIntelSourcePool
{
public:
  // Adds the positive part of each component to the target's accumulator
  // entry; a value with no positive component changes nothing.
  void Add(int32_t nCountryIndex, const SCountryIntelInstance& Value);
  void Aggregate(const SDynamicIntelKindParameters& Parameters);
  void Decay(CFixedPoint Flat, CFixedPoint Multiplier);

  const CCountryIntelList& GetAccumulator() const { return _Accumulator; }
  const CCountryIntelList& GetValues() const { return _Values; }

private:
  CCountryIntelList _Accumulator;
  CCountryIntelList _Values;
};
