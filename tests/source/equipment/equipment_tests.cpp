#include "equipment/equipment.h"

#include "equipment/equipmentmodule.h"

#include "modifier.h"
#include "units/unit_stats.h"

#include "qor_parser/tokennames.h"
#include "support/assert_capture.h"

#include "equipment_fixture.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace NEquipmentTest;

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
  CAssertCapture Capture;
  CHECK_FALSE(First.IsAir());
  CHECK(Capture.Count("Cyclic equipment hierarchy") == 1);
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

namespace
{
std::vector<std::string> Names(const std::vector<const CEquipmentType*>& Types)
{
  std::vector<std::string> Texts;
  for (const CEquipmentType* pType : Types)
    Texts.push_back(pType != nullptr ? pType->GetName().GetStdString() : "null");
  return Texts;
}
} // namespace

TEST_CASE("Equipment types sort in hierarchy, origin and archetype group order", "[equipment][equipmentorders]")
{
  BuildStaticTokenTable();
  CEquipmentType Root("order_root", 1);
  Root.SetArchetype(&Root);
  Root.SetArchetypeIndex(2);
  CEquipmentType Child("order_child", 2);
  Child.SetArchetype(&Root);
  CEquipmentType Grandchild("order_grandchild", 3);
  Grandchild.SetArchetype(&Root);
  Grandchild.SetParent(&Child);
  CEquipmentType Sibling("order_sibling", 4);
  Sibling.SetArchetype(&Root);
  Sibling.SetParent(&Child);
  CEquipmentType Copy("order_copy", 5);
  Copy.SetDuplicateIdentity(nullptr, nullptr, &Child);
  CEquipmentType Copy2("order_copy_2", 6);
  Copy2.SetDuplicateIdentity(nullptr, nullptr, &Child);

  SECTION("hierarchy: ancestors first, equals keep their order, duplicates last")
  {
    std::vector<const CEquipmentType*> Types = {&Copy, &Grandchild, &Sibling, &Copy2, &Child, &Root};
    std::stable_sort(Types.begin(), Types.end(), SEquipmentHierarchyLess(&Root));
    CHECK(Names(Types) == std::vector<std::string>{"order_root", "order_child", "order_grandchild", "order_sibling",
                                                   "order_copy", "order_copy_2"});
  }
  SECTION("origin: each duplicate right behind its source")
  {
    std::vector<const CEquipmentType*> Types = {&Copy2, &Sibling, &Copy, &Grandchild, &Child, &Root};
    std::stable_sort(Types.begin(), Types.end(), EquipmentOriginLess);
    CHECK(Names(Types) == std::vector<std::string>{"order_root", "order_child", "order_copy", "order_copy_2",
                                                   "order_grandchild", "order_sibling"});
  }
  SECTION("archetype group: null first, then by group, the archetype first")
  {
    CEquipmentType Loose("order_loose", 7);
    std::vector<const CEquipmentType*> Types = {&Sibling, nullptr, &Child, &Root, &Loose, &Child};
    std::stable_sort(Types.begin(), Types.end(), EquipmentArchetypeGroupLess);
    Types.erase(std::unique(Types.begin(), Types.end(), IsSameArchetypeGroupPlace), Types.end());
    CHECK(Names(Types) ==
          std::vector<std::string>{"null", "order_loose", "order_root", "order_child", "order_sibling"});
  }
}

TEST_CASE("A hierarchy deeper than the bound counts as equal and is reported", "[equipment][equipmentorders]")
{
  BuildStaticTokenTable();
  constexpr int32_t DEPTH = 70;
  CEquipmentType Root("deep_root", 1);
  Root.SetArchetype(&Root);
  std::vector<std::unique_ptr<CEquipmentType>> Left;
  std::vector<std::unique_ptr<CEquipmentType>> Right;
  for (int32_t i = 0; i < DEPTH; ++i)
    for (auto* pChain : {&Left, &Right})
    {
      auto pType = std::make_unique<CEquipmentType>(CString(("deep_" + std::to_string(i) + (pChain == &Left ? "_l" : "_r")).c_str()), i + 2);
      pType->SetArchetype(&Root);
      pType->SetParent(pChain->empty() ? nullptr : pChain->back().get());
      pChain->push_back(std::move(pType));
    }
  const SEquipmentHierarchyLess Less(&Root);
  CAssertCapture Capture;
  CHECK_FALSE(Less(Left.back().get(), Right.back().get()));
  CHECK(Capture.Count("Cyclic equipment hierarchy") == 1);
  Capture.Clear();
  CHECK(Less(&Root, Left.back().get()));
  CHECK_FALSE(Less(Left.back().get(), &Root));
  CHECK(Capture.Count() == 0);
}

TEST_CASE("Modules sort by category token, gathered order within", "[equipment][equipmentorders]")
{
  SEquipmentWorld World;
  World.ReadFile("equipment_modules = { m1 = { category = cat_b } m2 = { category = cat_a } m3 = { category = cat_b } "
                 "m4 = { category = cat_a } }");
  std::vector<const CEquipmentModule*> Modules;
  for (const char* pszName : {"m1", "m2", "m3", "m4"})
    Modules.push_back(&World.Module(pszName));
  std::stable_sort(Modules.begin(), Modules.end(), EquipmentModuleCategoryLess);
  const bool bAFirst = CTokenNames::GetTokenId("cat_a") < CTokenNames::GetTokenId("cat_b");
  std::vector<std::string> Expected = bAFirst ? std::vector<std::string>{"m2", "m4", "m1", "m3"}
                                              : std::vector<std::string>{"m1", "m3", "m2", "m4"};
  std::vector<std::string> Sorted;
  for (const CEquipmentModule* pModule : Modules)
    Sorted.push_back(pModule->GetName().GetStdString());
  CHECK(Sorted == Expected);
}
