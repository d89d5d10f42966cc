// A state's base value (the peace price) and strategic value; on the test
// world's state 3 (one province, 1,000 people) with the shared building types.
#include "state.h"

#include "defines_game.h"
#include "source/testworld/testbuildings.h"
#include "source/testworld/testworld.h"
#include "strategicresource.h"

#include "support/define_override.h"

#include <catch2/catch.hpp>

TEST_CASE("A state's base and strategic values add its buildings, slots and resources", "[state][values]")
{
  const CDefineOverride<CFixedPoint> Base{NDefines::NCountry::STATE_VALUE_BASE, CFixedPoint::FromInt(5)};
  const CDefineOverride<CFixedPoint> Manpower{NDefines::NCountry::STATE_VALUE_MANPOWER_FACTOR, CFixedPoint::FromInt(2)};
  const CDefineOverride<CFixedPoint> SlotsMult{NDefines::NCountry::STATE_VALUE_BUILDING_SLOTS_MULT,
                                               CFixedPoint::FromRaw(500)};
  const CDefineOverride<CFixedPoint> ResourceFactor{NDefines::NCountry::RESOURCE_IMPORTANCE_FACTOR,
                                                    CFixedPoint::FromRaw(500)};
  const CDefineOverride<CFixedPoint> BuildingFactor{NDefines::NCountry::BUILDING_IMPORTANCE_FACTOR,
                                                    CFixedPoint::FromInt(2)};
  CStrategicResourceDatabase Resources;
  const CStrategicResource& Steel = Resources.AddResource("steel", 0, 1);
  CTestWorld World(CTestWorld::WithTestMap());
  CTestBuildings Buildings(World.GameState());
  CState& State = World.State(3);

  // 1,000 people are less than one 10,000th step: no manpower part.
  CHECK(State.GetBaseValue() == CFixedPoint::FromInt(5));
  CHECK(State.GetStrategicValue(false, false) == 0);

  Buildings.Military().SetPeaceValuePerLevel(2);
  Buildings.Military().SetProductionCapacities(0, 1, 0, 0);
  CTestBuildings::Level(State, Buildings.Military(), 3);
  CTestBuildings::Level(State, Buildings.Infrastructure(), 2);
  CModifier Category;
  Category.SetValue(_MODIFIER_LOCAL_BUILDING_SLOTS_, CFixedPoint::FromInt(4));
  State.SetCategory("town", Category);
  State.AddResourceGrant(SResourcePoolEntry(Steel, CFixedPoint::FromInt(9)), 0);
  CQorArray<SResourcePoolEntry> TemplateResources;
  TemplateResources.PushBack(SResourcePoolEntry(Steel, CFixedPoint::FromInt(1)));
  State.SetTemplateResources(TemplateResources);

  // 5 + 3 x 2 + 4 x 0.5 + 10 x 0.5
  CHECK(State.GetBaseValue() == CFixedPoint::FromInt(18));
  // Only the production building counts: 3 x 2, then 10 x 0.5.
  CHECK(State.GetStrategicValue(false, false) == 11);
}
