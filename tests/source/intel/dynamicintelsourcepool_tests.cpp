#include "intel/dynamicintelsourcepool.h"

#include <catch2/catch.hpp>

namespace
{
CFixedPoint Fixed(int32_t nRaw) { return CFixedPoint::FromRaw(nRaw); }

SCountryIntelInstance Intel(int32_t nCivilian, int32_t nArmy, int32_t nNavy, int32_t nAir)
{
  return {Fixed(nCivilian), Fixed(nArmy), Fixed(nNavy), Fixed(nAir)};
}

SCountryIntelInstance ValueOf(const CCountryIntelList& List, int32_t nIndex)
{
  const CCountryIntelList::Pair* pEntry = List.Find(nIndex);
  return pEntry != List.end() ? pEntry->second : SCountryIntelInstance();
}

const SCountryIntelInstance UNCAPPED = Intel(2147483000, 2147483000, 2147483000, 2147483000);
} // namespace

TEST_CASE("A dynamic pool accumulates the positive parts of what arrives", "[intel][dynamic]")
{
  CDynamicIntelSourcePool Pool;
  Pool.Add(3, Intel(-1000, 0, 0, 0));
  CHECK(Pool.GetAccumulator().IsEmpty());
  Pool.Add(3, Intel(-1000, 2000, 0, 0));
  Pool.Add(3, Intel(500, 1000, -300, 0));
  Pool.Add(1, Intel(0, 0, 0, 7000));
  CHECK(ValueOf(Pool.GetAccumulator(), 3) == Intel(500, 3000, 0, 0));
  CHECK(ValueOf(Pool.GetAccumulator(), 1) == Intel(0, 0, 0, 7000));
  CHECK(Pool.GetAccumulator().GetSize() == 2);
}

TEST_CASE("Aggregation adds log factor x ln(1 + v) + v / divisor to the values, capped, and empties the accumulator",
          "[intel][dynamic]")
{
  struct SCase
  {
    const char* pszName;
    SDynamicIntelKindParameters Parameters;
    int32_t nExpectedRaw; // from 5.000 accumulated on top of 1.000 held
  };
  const SCase Case = GENERATE_COPY(values<SCase>({
      {"divisor 1 adds the intel", {Fixed(0), Fixed(1000), UNCAPPED}, 6000},
      {"divisor 2 adds half", {Fixed(0), Fixed(2000), UNCAPPED}, 3500},
      {"without divisor nor log factor nothing", {Fixed(0), Fixed(0), UNCAPPED}, 1000},
      {"a log factor adds its logarithm", {Fixed(1000), Fixed(0), UNCAPPED},
       1000 + (Fixed(1000) * CFixedPoint::Ln(Fixed(6000))).GetRaw()},
      {"the absolute maximum caps the total", {Fixed(0), Fixed(1000), Intel(4000, 4000, 4000, 4000)}, 4000},
  }));
  CAPTURE(Case.pszName);
  CDynamicIntelSourcePool Pool;
  Pool.Add(2, Intel(1000, 0, 0, 0));
  Pool.Aggregate({Fixed(0), Fixed(1000), UNCAPPED});
  Pool.Add(2, Intel(5000, 0, 0, 0));
  Pool.Aggregate(Case.Parameters);
  CHECK(Pool.GetAccumulator().IsEmpty());
  CHECK(ValueOf(Pool.GetValues(), 2)._Civilian.GetRaw() == Case.nExpectedRaw);
}

TEST_CASE("Decay takes the flat part off, then multiplies, never below zero, and keeps the entries", "[intel][dynamic]")
{
  CDynamicIntelSourcePool Pool;
  Pool.Add(2, Intel(10000, 3000, 1000, 0));
  Pool.Aggregate({Fixed(0), Fixed(1000), UNCAPPED});
  Pool.Decay(Fixed(2000), Fixed(500));
  CHECK(ValueOf(Pool.GetValues(), 2) == Intel(4000, 500, 0, 0));
  Pool.Decay(Fixed(0), Fixed(0));
  CHECK(Pool.GetValues().GetSize() == 1);
  CHECK(ValueOf(Pool.GetValues(), 2) == SCountryIntelInstance());
}
