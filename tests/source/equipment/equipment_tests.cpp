#include "equipment/equipment.h"

#include "modifier.h"
#include "units/unit_stats.h"

#include "qor_parser/tokennames.h"

#include <catch2/catch.hpp>

TEST_CASE("An equipment type's bits come from itself or its archetype, the kinds from the archetype chain",
          "[equipment]")
{
  BuildStaticTokenTable();
  CEquipmentType Ship("type_test_ship_hull", 1);
  Ship.SetArchetype(&Ship);
  Ship.AddTypeFlags(EQUIPMENT_CAPITAL_SHIP | EQUIPMENT_SCREEN);
  CEquipmentType Heavy("type_test_heavy_hull", 2);
  Heavy.SetArchetype(&Ship);
  CEquipmentType Train("type_test_train", 3);
  Train.SetArchetype(&Train);
  Train.AddTypeFlags(EQUIPMENT_TRAIN);
  CEquipmentType Wagon("type_test_wagon", 4);
  Wagon.SetArchetype(&Train);
  Wagon.AddTypeFlags(EQUIPMENT_SUPPORT);

  CHECK(Ship.GetName() == "type_test_ship_hull");
  CHECK(Ship.GetToken() == CTokenNames::GetTokenId("type_test_ship_hull"));
  CHECK(Ship.IsArchetype());
  CHECK_FALSE(Heavy.IsArchetype());
  CHECK(&Heavy.GetArchetype() == &Ship);

  // Own bits, else the archetype's; one naval role kept.
  CHECK(Heavy.GetOwnTypeFlags() == (EQUIPMENT_CAPITAL_SHIP | EQUIPMENT_SCREEN));
  CHECK(Heavy.GetTypeFlags() == EQUIPMENT_CAPITAL_SHIP);
  Heavy.SetModuleTypeFlags(EQUIPMENT_CARRIER);
  CHECK(Heavy.GetTypeFlags() == (EQUIPMENT_CAPITAL_SHIP | EQUIPMENT_CARRIER));
  CHECK(Wagon.GetOwnTypeFlags() == EQUIPMENT_SUPPORT);

  CHECK(Heavy.IsNaval());
  CHECK_FALSE(Heavy.IsAir());
  CHECK_FALSE(Heavy.IsLand());
  // The archetype chain makes the wagon land equipment, but a train only by
  // its own bits.
  CHECK(Wagon.IsLand());
  CHECK_FALSE(Wagon.IsTrain());
  CHECK(Train.IsTrain());

  const CEquipmentType& Null = CEquipmentType::GetNullObject();
  CHECK_FALSE(Null.IsValid());
  CHECK(Null.IsArchetype());
  CHECK_FALSE(Null.IsAir());
  CEquipmentType Orphan("type_test_orphan", 5);
  CHECK(&Orphan.GetArchetype() == &Null);
  CHECK(Orphan.IsValid());
}

TEST_CASE("An archetype cycle ends the chain walk", "[equipment]")
{
  CEquipmentType First("type_test_cycle_a", 1);
  CEquipmentType Second("type_test_cycle_b", 2);
  First.SetArchetype(&Second);
  Second.SetArchetype(&First);
  CHECK_FALSE(First.IsAir());
  Second.AddTypeFlags(EQUIPMENT_AIR_FIGHTER);
  CHECK(First.IsAir());
}

TEST_CASE("Types register their design cost modifier, naval ones their production cost cap", "[equipment]")
{
  RegisterModifierDefinitions();
  CEquipmentType Hull("type_test_destroyer", 1);
  Hull.SetArchetype(&Hull);
  Hull.AddTypeFlags(EQUIPMENT_SCREEN);
  CEquipmentType Rifle("type_test_rifle", 2);
  Rifle.SetArchetype(&Rifle);
  Rifle.AddTypeFlags(EQUIPMENT_INFANTRY);
  CHECK(Hull.GetDesignCostFactorModifier() == 0);

  Hull.RegisterCostModifiers();
  Rifle.RegisterCostModifiers();
  CHECK(Hull.GetDesignCostFactorModifier() ==
        GetModifierDefinitionIndex(CTokenNames::GetTokenId("type_test_destroyer_design_cost_factor")));
  CHECK(Hull.GetDesignCostFactorModifier() > 0);
  CHECK(Hull.GetProductionCostMaxModifier() ==
        GetModifierDefinitionIndex(CTokenNames::GetTokenId("production_cost_max_type_test_destroyer")));
  CHECK(Hull.GetProductionCostMaxModifier() > 0);
  CHECK(Rifle.GetDesignCostFactorModifier() > 0);
  CHECK(Rifle.GetProductionCostMaxModifier() == 0);

  // Registering again finds the same definitions.
  const int32_t nDesign = Hull.GetDesignCostFactorModifier();
  const int32_t nCount = GetModifierDefinitionCount();
  CEquipmentType Again("type_test_destroyer", 3);
  Again.SetArchetype(&Again);
  Again.AddTypeFlags(EQUIPMENT_SCREEN);
  Again.RegisterCostModifiers();
  CHECK(Again.GetDesignCostFactorModifier() == nDesign);
  CHECK(GetModifierDefinitionCount() == nCount);
}
