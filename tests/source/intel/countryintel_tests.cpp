#include "intel/countryintel.h"

#include "country.h"
#include "defines_intel.h"
#include "gamelogcategories.h"
#include "support/define_override.h"
#include "source/testworld/testtick.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
CFixedPoint Fixed(int32_t nRaw) { return CFixedPoint::FromRaw(nRaw); }

SCountryIntelInstance Intel(int32_t nCivilian, int32_t nArmy, int32_t nNavy, int32_t nAir)
{
  return {Fixed(nCivilian), Fixed(nArmy), Fixed(nNavy), Fixed(nAir)};
}

CQorArray<CFixedPoint> FixedArray(const std::vector<int32_t>& RawValues)
{
  CQorArray<CFixedPoint> Result;
  for (int32_t nRaw : RawValues)
    Result.PushBack(Fixed(nRaw));
  return Result;
}

struct SLoggedRun
{
  SLoggedRun() : Log(CTickLogRecorder::Install()) {}
  ~SLoggedRun() { SetLogger(nullptr); }
  CTickLogRecorder& Log;
};
} // namespace

TEST_CASE("The caps of the intel computation come from the defines, the country level where a define is empty or "
          "short",
          "[intel][defines]")
{
  SLoggedRun Run;
  const CDefineOverride<CQorArray<CFixedPoint>> ShortCountryLevel(NDefines::NIntel::COUNTRY_LEVEL_INTEL_MAXIMUMS,
                                                                  FixedArray({50000, 60000, 70000}));
  const CDefineOverride<CQorArray<CFixedPoint>> Radar(NDefines::NIntel::STATIC_INTEL_SOURCE_RADAR_MAXIMUMS,
                                                      FixedArray({1000, 2000}));
  const CDefineOverride<CQorArray<CFixedPoint>> Event(NDefines::NIntel::DYNAMIC_INTEL_SOURCE_EVENT_MAXIMUMS,
                                                      FixedArray({1000, 2000, 3000, 4000, 5000}));
  const CDefineOverride<CQorArray<CFixedPoint>> EventCap(
      NDefines::NIntel::DYNAMIC_INTEL_SOURCE_EVENT_ABSOLUTE_MAXIMUMS, FixedArray({9000}));

  const CQorArray<SCountryIntelInstance> Maximums = CCountryIntel::GetComputationParameters();
  REQUIRE(Maximums.GetSize() == CCountryIntel::MAXIMUMS_ROWS);
  // A missing fourth country-level value is 1.0, kept in the define.
  const SCountryIntelInstance CountryLevel = Intel(50000, 60000, 70000, 1000);
  CHECK(Maximums[CCountryIntel::COUNTRY_LEVEL_ROW] == CountryLevel);
  CHECK(NDefines::NIntel::COUNTRY_LEVEL_INTEL_MAXIMUMS.GetSize() == 4);
  CHECK(Maximums[CCountryIntel::FIRST_STATIC_ROW + STATIC_INTEL_SOURCE_NONE] == SCountryIntelInstance());
  CHECK(Maximums[CCountryIntel::FIRST_STATIC_ROW + STATIC_INTEL_SOURCE_RADAR] == CountryLevel);
  CHECK(Maximums[CCountryIntel::FIRST_STATIC_ROW + STATIC_INTEL_SOURCE_OPERATION_TOKENS] == CountryLevel);
  CHECK(Maximums[CCountryIntel::FIRST_STATIC_ROW + STATIC_INTEL_SOURCE_CHEAT] == CountryLevel);
  CHECK(Maximums[CCountryIntel::FIRST_DYNAMIC_ROW + DYNAMIC_INTEL_SOURCE_NONE] == SCountryIntelInstance());
  CHECK(Maximums[CCountryIntel::FIRST_DYNAMIC_ROW + DYNAMIC_INTEL_SOURCE_EVENT] == Intel(1000, 2000, 3000, 4000));

  const CQorArray<SDynamicIntelKindParameters> Kinds = CCountryIntel::GetDynamicKindParameters();
  REQUIRE(Kinds.GetSize() == DYNAMIC_INTEL_SOURCE_COUNT);
  const SCountryIntelInstance Uncapped = Intel(2147483000, 2147483000, 2147483000, 2147483000);
  CHECK(Kinds[DYNAMIC_INTEL_SOURCE_EVENT]._AbsoluteMaximums == Uncapped);
  CHECK(Kinds[DYNAMIC_INTEL_SOURCE_AIR_RECON]._AbsoluteMaximums == Uncapped);

  CHECK(Run.Log.Lines(LOG_ERROR_CATEGORY) ==
        std::vector<std::string>{"Expected INTEL_COUNTRY_LEVEL_MAXIMUMS to contain 4 values\n",
                                 "Expected STATIC_INTEL_SOURCE_RADAR_MAXIMUMS to contain 0 or 4 values\n",
                                 "Expected DYNAMIC_INTEL_SOURCE_EVENT_ABSOLUTE_MAXIMUMS to contain 0 or 4 values\n"});
}

TEST_CASE("The raw intel caps each pool by its kind and the sum by the country level", "[intel]")
{
  const CDefineOverride<CQorArray<CFixedPoint>> CountryLevel(NDefines::NIntel::COUNTRY_LEVEL_INTEL_MAXIMUMS,
                                                             FixedArray({5000, 5000, 5000, 5000}));
  const CDefineOverride<CQorArray<CFixedPoint>> Event(NDefines::NIntel::DYNAMIC_INTEL_SOURCE_EVENT_MAXIMUMS,
                                                      FixedArray({3000, 3000, 3000, 3000}));
  CTestWorld World;
  CCountryIntel& Intelligence = World.Country("GER").AccessCountryIntel();
  const CCountryTag England = World.Tag("ENG");
  Intelligence.AddDynamicIntel(DYNAMIC_INTEL_SOURCE_EVENT, England, Intel(4000, 1000, 0, 0));
  Intelligence.AddDynamicIntel(DYNAMIC_INTEL_SOURCE_LAND_COMBAT, England, Intel(4000, 1000, 0, 0));
  // Kinds 0 and 7 and the empty tag take nothing.
  Intelligence.AddDynamicIntel(DYNAMIC_INTEL_SOURCE_NONE, England, Intel(1000, 0, 0, 0));
  Intelligence.AddDynamicIntel(DYNAMIC_INTEL_SOURCE_COUNT, England, Intel(1000, 0, 0, 0));
  Intelligence.AddDynamicIntel(DYNAMIC_INTEL_SOURCE_EVENT, CCountryTag(), Intel(1000, 0, 0, 0));
  CQorArray<SDynamicIntelKindParameters> Kinds = CCountryIntel::GetDynamicKindParameters();
  for (SDynamicIntelKindParameters& Kind : Kinds)
    Kind._Divisor = Fixed(1000);
  Intelligence.AggregateDynamicPools(Kinds);

  const CQorArray<SCountryIntelInstance> Raw =
      Intelligence.CombineSources(CCountryIntel::GetComputationParameters(), World.GameState().GetNumberOfCountries());
  // Events 4 capped at 3, land combat 4 (its cap is the country level's 5):
  // 7, capped at 5 in all.
  CHECK(Raw[England.GetCountryIndex()] == Intel(5000, 2000, 0, 0));
  CHECK(Raw[World.Tag("FRA").GetCountryIndex()] == SCountryIntelInstance());
}

TEST_CASE("Intel on a country outside the last computation or an empty tag is none", "[intel]")
{
  CTestWorld World;
  CCountryIntel& Intelligence = World.Country("GER").AccessCountryIntel();
  CQorArray<SCountryIntelInstance> Known;
  Known.Resize(3, Intel(1000, 0, 0, 0));
  Intelligence.SetIntel(Known);
  CHECK(Intelligence.GetIntelOn(World.Tag("ENG")) == Intel(1000, 0, 0, 0));
  CHECK(Intelligence.GetIntelOn(World.Tag("FRA")) == SCountryIntelInstance());
  CHECK(Intelligence.GetIntelOn(CCountryTag()) == SCountryIntelInstance());
  Intelligence.Reset();
  CHECK(Intelligence.GetIntelOn(World.Tag("ENG")) == SCountryIntelInstance());
}
