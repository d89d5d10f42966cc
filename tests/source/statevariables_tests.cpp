// The state table of built-in script variables, read of the test world's
// states: owner and controller, cores, building levels and the unwrapped
// distance between states.
#include "dynamicvariables.h"

#include "eventscope.h"
#include "scoppedvariable.h"
#include "source/testworld/testbuildings.h"
#include "source/testworld/testworld.h"
#include "state.h"
#include "statetemplate.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <string>

namespace
{
CFixedPoint Read(const char* pszName, int32_t nStateId, int32_t nIndex = 0, const char* pszTarget = nullptr)
{
  const DynamicVariableMap& Table = StateDynamicVariables();
  const auto Found = Table.find(CString(pszName));
  REQUIRE(Found != Table.end());
  CEventScope Scope;
  if (nStateId > 0)
    Scope.SetState(nStateId, true);
  CScopedVariable Target;
  if (pszTarget != nullptr)
    Target.Parse(CString(pszTarget));
  return Found->second.Getter(Scope, nIndex, pszTarget != nullptr ? &Target : nullptr);
}
} // namespace

TEST_CASE("State variables: owner, controller and cores of the test world", "[state][variables]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const CFixedPoint Germany = ScopeValueFromTag(World.Tag("GER"));
  CHECK(Read("owner", 1) == Germany);
  CHECK(Read("controller", 1) == Germany);
  CHECK(Read("core_countries", 1, -1) == CFixedPoint::FromInt(1));
  CHECK(Read("core_countries", 1, 0) == Germany);
  CHECK(Read("core_countries", 1, 1) == CFixedPoint::VZERO);
  // Outside a state every value but the distance is 0.
  CHECK(Read("owner", 0) == CFixedPoint::VZERO);
  CHECK(Read("core_countries", 0, -1) == CFixedPoint::VZERO);
}

TEST_CASE("State variables: building levels by type name, damaged and not", "[state][variables]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CTestBuildings Buildings(World.GameState());
  CBuilding& Military = CTestBuildings::Level(World.State(1), Buildings.Military(), 3);
  CTestBuildings::Level(World.State(1), Buildings.Infrastructure(), 4);
  Military.RemoveHealth(3, 10, false, SBuildingChangeReason{});

  CHECK(Read("arms_factory_level", 1) == CFixedPoint::FromInt(3));
  CHECK(Read("industrial_complex_level", 1) == CFixedPoint::VZERO);
  CHECK(Read("infrastructure_level", 1) == CFixedPoint::FromInt(4));
  CHECK(Read("building_level", 1, 0, "arms_factory") == CFixedPoint::FromInt(3));
  CHECK(Read("non_damaged_building_level", 1, 0, "arms_factory") == CFixedPoint::FromInt(2));
  CHECK(Read("damaged_building_level", 1, 0, "arms_factory") == CFixedPoint::FromInt(1));
  CHECK(Read("building_level", 1, 0, "no_such_building") == CFixedPoint::VZERO);
}

TEST_CASE("State variables: distance_to is the straight distance of the centres, -1 for a missing state",
          "[state][variables]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const CState& Across = World.State(2);
  const CState& West = World.State(3);
  const double fDx = Across.GetTemplate().GetCentreX().Get() - West.GetTemplate().GetCentreX().Get();
  const double fDy = Across.GetTemplate().GetCentreY().Get() - West.GetTemplate().GetCentreY().Get();
  const CFixedPoint Straight = Read("distance_to", 2, 0, "3");
  CHECK(std::abs(Straight.Get() - std::sqrt(fDx * fDx + fDy * fDy)) < 0.01);
  CHECK(Read("distance_to", 3, 0, "2") == Straight);

  CHECK(Read("distance_to", 2, 0, "99") == CFixedPoint::FromInt(-1));
  CHECK(Read("distance_to", 0, 0, "3") == CFixedPoint::FromInt(-1));
  CHECK(Read("distance_to", 2) == CFixedPoint::FromInt(-1));
}
