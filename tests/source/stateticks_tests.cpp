// A state's daily passes: event days through the year, the parallel pass's
// work alike at 1 and 8 threads, the serial repair of province controllers,
// and border-conflict chances.
#include "state.h"

#include "defines_game.h"
#include "province.h"
#include "source/testworld/testbuildings.h"
#include "source/testworld/testmap.h"
#include "source/testworld/testworld.h"
#include "strategicresource.h"

#include "support/assert_capture.h"
#include "support/define_override.h"

#include <catch2/catch.hpp>
#include <tbb/global_control.h>

#include <vector>

TEST_CASE("A state rolls its events on its own day of each cycle, the count restarting with the year",
          "[state][daily]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const CDefineOverride<int32_t> Cycle{NDefines::NCountry::EVENT_PROCESS_OFFSET, 20};
  const CState& State = World.State(3);
  REQUIRE(State.GetEventSlot() == 3);
  std::vector<int32_t> Days;
  for (int32_t nDay = 0; nDay < 365; ++nDay)
  {
    if (State.RollsEventsOn(nDay))
      Days.push_back(nDay);
  }
  REQUIRE(Days.size() == 19);
  CHECK(Days.front() == 3);
  CHECK(Days[1] == 23);
  CHECK(Days.back() == 363);
  // From day 363 the next roll is day 3 of the next year: a cycle of 5 days.
  CHECK(365 - Days.back() + Days.front() == 5);

  const CDefineOverride<int32_t> NoCycle{NDefines::NCountry::EVENT_PROCESS_OFFSET, 0};
  CHECK_FALSE(State.RollsEventsOn(0));
}

namespace
{
// One day of the game state for a world with grants and per-country
// modifiers on every state, run at the given thread count; the states'
// checksums and grants afterwards.
std::vector<int32_t> RunDay(int32_t nThreads)
{
  const tbb::global_control Concurrency(tbb::global_control::max_allowed_parallelism, nThreads);
  const CDefineOverride<int32_t> Cycle{NDefines::NCountry::EVENT_PROCESS_OFFSET, 1};
  CStrategicResourceDatabase Resources;
  const CStrategicResource& Steel = Resources.AddResource("steel", 0, 1);
  CTestWorld World(CTestWorld::WithTestMap());
  CTestBuildings Buildings(World.GameState());
  World.GameState().SetGameStarted(true);
  CModifier Extra;
  Extra.SetValue(_MODIFIER_LOCAL_FACTORIES_, CFixedPoint::FromInt(2));
  for (int32_t nId = 1; nId <= 3; ++nId)
  {
    CState& State = World.State(nId);
    State.AddResourceGrant(SResourcePoolEntry(Steel, CFixedPoint::FromInt(nId)), nId);
    State.AddResourceGrant(SResourcePoolEntry(Steel, CFixedPoint::FromInt(10)), 2);
    State.AddModifierForCountry(World.Tag(nId == 1 ? "FRA" : "GER"), Extra, CFixedPoint::FromInt(nId));
  }
  World.GameState().UpdateDaily();

  std::vector<int32_t> Out;
  for (int32_t nId = 1; nId <= 3; ++nId)
  {
    const CState& State = World.State(nId);
    CQorArray<int32_t> Values;
    State.AddToChecksum(Values);
    Out.insert(Out.end(), Values.begin(), Values.end());
    Out.push_back(State.GetTemporaryResources().GetSize());
    for (const SResourcePoolEntry& Entry : State.GetExtraResources())
      Out.push_back(Entry._Amount.GetRaw());
    Out.push_back(State.GetPendingEvents().GetSize());
  }
  World.GameState().SetGameStarted(false);
  return Out;
}
} // namespace

TEST_CASE("The states' daily pass leaves the same state at 1 and 8 threads", "[state][daily]")
{
  const std::vector<int32_t> Serial = RunDay(1);
  const std::vector<int32_t> Parallel = RunDay(8);
  CHECK(Serial == Parallel);
  // State 1's one-day grant expired, its two-day grant is left.
  REQUIRE(Serial.size() > 8);
}

TEST_CASE("The serial pass gives a province held by a friendly country back to the owner", "[state][daily]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CProvince& East = World.Province(CTestMap::EAST);
  East.SetController(World.Tag("FRA"), false, true);
  REQUIRE(East.GetController() == World.Tag("FRA"));

  CAssertCapture Capture;
  World.State(1).UpdateDaily();
  CHECK(East.GetController() == World.Tag("GER"));
  CHECK(Capture.Count("!\"Please investigate. chances are this can be very odd (was totally invalid but now \" "
                      "\"can maybe happen during wars)\"") == 1);
}

TEST_CASE("Border conflicts: no chance without one, even odds without armies", "[state][border]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CState& State = World.State(1);
  const CCountryTag Germany = World.Tag("GER");
  CHECK(State.GetBorderConflictChance(Germany) == CFixedPoint::VZERO);
  State.SetBorderConflict(true);
  CHECK(State.HasBorderConflict());
  CHECK(State.GetBorderConflictChance(Germany).GetRaw() == 500);
  CHECK(State.GetBorderConflictChance(World.Tag("FRA")).GetRaw() == 500);
  State.Reset();
  CHECK_FALSE(State.HasBorderConflict());
}
