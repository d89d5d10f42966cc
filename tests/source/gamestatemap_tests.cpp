// The game state's provinces, states and strategic regions, made from the
// map and its template databases.
#include "gamestate.h"

#include "province.h"
#include "source/testworld/testmap.h"
#include "source/testworld/testworld.h"
#include "state.h"
#include "strategicregion.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

TEST_CASE("CGameState::SetupMap makes one province, state and region per template", "[gamestate][map]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const CGameState& GameState = World.GameState();
  REQUIRE(GameState.GetNumberOfProvinces() == CTestMap::PROVINCE_COUNT);
  REQUIRE(GameState.GetNumberOfStates() == 4);
  REQUIRE(GameState.GetNumberOfStrategicRegions() == 3);
  for (int32_t nId = 1; nId < CTestMap::PROVINCE_COUNT; ++nId)
  {
    INFO(nId);
    const CProvince* pProvince = GameState.GetProvince(nId);
    REQUIRE(pProvince != nullptr);
    CHECK(pProvince->GetProvinceID() == nId);
    CHECK(&pProvince->GetTemplate() == &World.TestMap().Map().GetProvinceTemplate(nId));
  }
  for (const int32_t nId : {0, -1, static_cast<int32_t>(CTestMap::PROVINCE_COUNT)})
    CHECK(GameState.GetProvince(nId) == nullptr);
  CHECK(GameState.GetState(0) == nullptr);
  CHECK(GameState.GetState(4) == nullptr);

  // Provinces know their state and region, in template order.
  CHECK(GameState.GetState(1)->GetProvinces().GetSize() == 2);
  CHECK(GameState.GetProvince(CTestMap::EAST)->GetState() == GameState.GetState(1));
  CHECK(GameState.GetProvince(CTestMap::SEA)->GetState() == nullptr);
  CHECK(GameState.GetProvince(CTestMap::ISLAND)->GetStrategicRegion() == GameState.GetStrategicRegion(1));
  CHECK(GameState.GetProvince(CTestMap::ODD)->GetStrategicRegion() == nullptr);
  CHECK(GameState.GetStrategicRegion(2)->GetProvinces().GetSize() == 2);
  CHECK(GameState.GetState(3)->GetBestVPProvince() == GameState.GetProvince(CTestMap::ODD));
}

TEST_CASE("CGameState::SetupMap runs once, and needs a map", "[gamestate][map]")
{
  SECTION("a second run is reported and changes nothing")
  {
    CTestWorld World(CTestWorld::WithTestMap());
    const CProvince* pWest = World.GameState().GetProvince(CTestMap::WEST);
    CAssertCapture Capture;
    World.GameState().SetupMap();
    CHECK(Capture.Count("_Provinces.IsEmpty()") == 1);
    CHECK(World.GameState().GetProvince(CTestMap::WEST) == pWest);
    CHECK(World.GameState().GetNumberOfStates() == 4);
  }
  SECTION("without a map nothing is made")
  {
    CTestWorld World;
    World.GameState().SetupMap();
    CHECK(World.GameState().GetNumberOfProvinces() == 0);
    // Entry 0 of the states and of the regions is never one.
    CHECK(World.GameState().GetNumberOfStates() == 1);
    CHECK(World.GameState().GetNumberOfStrategicRegions() == 1);
  }
}
