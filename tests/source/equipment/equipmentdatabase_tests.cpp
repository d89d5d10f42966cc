#include "equipment/equipmentdatabase.h"

#include "air/airmission.h"
#include "equipment/equipment.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentupgrade.h"
#include "units/unit_stats.h"

#include "qor_console/console/consolecmdmanager.h"
#include "qor_core/vfs_fixture.h"
#include "qor_parser/tokennames.h"

#include "equipment_fixture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using namespace NEquipmentTest;

namespace
{
const char* const UPGRADES = R"(
upgrades = {
  gun_up = { max_level = 3 }
  armor_up = { max_level = 2 }
  engine_up = { max_level = 1 }
})";

const char* const MODULES = R"(
equipment_modules = {
  gun_small = { category = tank_gun add_equipment_type = armor add_stats = { build_cost_ic = 2 } }
  radio = { category = tank_radio }
  turret_big = { category = tank_turret allowed_module_categories = { side_slot = { tank_radio } } }
})";

const char* const TYPES = R"(
equipments = {
  tank_chassis = {
    is_archetype = yes
    interface_category = land
    type = armor
    upgrades = { gun_up armor_up }
    build_cost_ic = 4
    allow_mission_type = cas
    module_count_limit = { category = tank_gun count < 2 }
    module_slots = {
      main_slot = { allowed_module_categories = { tank_gun } }
      turret_slot = { allowed_module_categories = { tank_turret } }
      side_slot = { allowed_module_categories = { tank_gun } }
    }
    default_modules = { main_slot = gun_small }
  }
  tank_chassis_1 = {
    archetype = tank_chassis
    visual_tech_level_addition = 2
    module_slots = inherit
    upgrades = { engine_up armor_up }
  }
  tank_chassis_2 = { archetype = tank_chassis parent = tank_chassis_1 module_slots = inherit substitute = tank_chassis_1 }
  cheap = { is_archetype = yes interface_category = land }
  lonely = { is_archetype = yes }
})";

std::vector<std::string> UpgradeNames(const CEquipmentType& Type)
{
  std::vector<std::string> Names;
  for (const CEquipmentUpgrade* pUpgrade : Type.GetUpgrades())
    Names.push_back(pUpgrade->GetName().GetStdString());
  return Names;
}

std::vector<std::string> TypeNames(CEquipmentDatabase::CTypeRange Types)
{
  std::vector<std::string> Names;
  for (const CEquipmentType* pType : Types)
    Names.push_back(pType->GetName().GetStdString());
  return Names;
}
} // namespace

TEST_CASE("An equipment file's upgrades, modules and types load and complete", "[equipment][equipmentdatabase]")
{
  SEquipmentWorld World;
  CHECK_FALSE(Mentions(World.ReadFile(UPGRADES), "Error"));
  CHECK_FALSE(Mentions(World.ReadFile(MODULES), "Error"));
  const std::vector<std::string> Reports = World.ReadFile(TYPES);
  CHECK(Mentions(Reports, "Equipment(s) loaded 'test.txt' #5"));
  CHECK(Mentions(Reports, "Warning: Equipment archetype \"lonely\" doesn't have its interface category scripted."));
  CHECK_FALSE(Mentions(Reports, "Malformed"));
  CHECK(World.Complete().empty());
  const CEquipmentDatabase& Database = *World.pEquipment;

  const CEquipmentType& Chassis = World.Type("tank_chassis");
  const CEquipmentType& First = World.Type("tank_chassis_1");
  const CEquipmentType& Second = World.Type("tank_chassis_2");
  REQUIRE(Database.GetNumTypes() == 5);
  CHECK(&Database.GetType(1) == &Chassis);
  CHECK_FALSE(Database.GetType(0).IsValid());
  CHECK_FALSE(Database.GetType(6).IsValid());
  CHECK(&Database.GetEntry(Token("tank_chassis_2")) == &Second);
  CHECK(&Database.FindArchetype(Token("tank_chassis")) == &Chassis);
  CHECK(Chassis.GetArchetypeIndex() == 1);
  CHECK(Database.GetArchetypes().GetSize() == 4);

  SECTION("the hierarchy: links, depth and visual tech level")
  {
    CHECK(&Second.GetArchetype() == &Chassis);
    CHECK(&Second.GetParent() == &First);
    CHECK(Second.IsDescendantOf(Chassis));
    CHECK_FALSE(Chassis.IsDescendantOf(Second));
    CHECK(Second.GetHierarchyDepth() == 1);
    CHECK(Second.GetVisualTechLevel() == 3);
    CHECK(First.GetHierarchyDepth() == 0);
    CHECK(Second.GetSubstitute() == &First);
    CHECK(TypeNames(Database.GetArchetypeGroup(Second)) ==
          std::vector<std::string>{"tank_chassis", "tank_chassis_1", "tank_chassis_2"});
    CHECK(TypeNames(Database.GetArchetypeGroup(World.Type("cheap"))) == std::vector<std::string>{"cheap"});
  }
  SECTION("inherited upgrades, missions and limits")
  {
    // Each upgrade once, at its highest owner's place.
    CHECK(UpgradeNames(First) == std::vector<std::string>{"gun_up", "armor_up", "engine_up"});
    CHECK(UpgradeNames(Second) == std::vector<std::string>{"gun_up", "armor_up", "engine_up"});
    CHECK(Second.GetAllowedMissions() == AIR_MISSION_CAS);
    CHECK(Second.GetModuleRequirements().GetCategoryLimits().Contains(Token("tank_gun")));
  }
  SECTION("modules: default modules, their type bits, categories added to slots")
  {
    const CEquipmentModule& Gun = World.Module("gun_small");
    CHECK(Database.GetNumModules() == 3);
    CHECK(&Database.FindModule(Token("gun_small")) == &Gun);
    CHECK(Gun.GetBuildCost()._Cost == Fixed(2000));
    CHECK(Gun.GetGfx() == "gun_small");
    CHECK(Chassis.GetModuleTypeFlags() == EQUIPMENT_ARMOR);
    CHECK(Chassis.GetAIUnitType() == 1);
    const CEquipmentModuleSlot* pMain = Second.FindModuleSlot(Token("main_slot"));
    REQUIRE(pMain != nullptr);
    CHECK(&Second.GetDefaultModule(*pMain) == &Gun);
    CHECK(Database.GetModuleCategory("tank_radio") == Token("tank_radio"));
    CHECK(Database.GetModuleCategory("tank_nothing") == -1);

    // The big turret opens the side slot to radios, for every type with both
    // slots.
    for (const CEquipmentType* pType : {&Chassis, &First, &Second})
    {
      REQUIRE(pType->GetSlotCategoryAdditions().GetSize() == 1);
      const SSlotCategoryAddition& Addition = pType->GetSlotCategoryAdditions()[0];
      CHECK(Addition._nSlot == Token("side_slot"));
      CHECK(Addition._Categories.Contains(Token("tank_radio")));
      CHECK(Addition._Categories.Contains(Token("tank_gun")));
      REQUIRE(pType->GetModuleRequirements().GetDependencyGraph().GetSize() == 2);
    }
  }
  SECTION("a build cost under 0.1 is raised to it")
  {
    CHECK(World.Type("cheap").GetStat(STAT_COMMON_BUILD_COST_IC) == Fixed(100));
    CHECK(Chassis.GetStat(STAT_COMMON_BUILD_COST_IC) == Fixed(4000));
  }
}

TEST_CASE("A redefinition resets a type over its object and index", "[equipment][equipmentdatabase]")
{
  SEquipmentWorld World;
  World.ReadFile(R"(equipments = {
    rifle = { is_archetype = yes interface_category = infantry }
    gun = { is_archetype = yes interface_category = infantry reliability = 0.5 model = "gun_model"
            resources = { steel = 1 } alias = { rifle } }
  })");
  const CEquipmentType& Gun = World.Type("gun");
  // An alias names its type over another type's name.
  CHECK(&World.Type("rifle") == &Gun);

  const std::vector<std::string> Reports =
      World.ReadFile("equipments = { gun = { is_archetype = yes interface_category = infantry } }");
  CHECK(Mentions(Reports, "Warning: Found duplicate equipment \"gun\" in file \"test.txt\" line: 1. Overriding old."));
  CHECK(&World.Type("gun") == &Gun);
  CHECK(Gun.GetIndex() == 2);
  CHECK(Gun.GetArchetypeIndex() == 2);
  CHECK(Gun.GetStat(STAT_COMMON_RELIABILITY) == Fixed(500));
  CHECK(Gun.GetModel() == "gun_model");
  CHECK(Gun.GetResources().IsEmpty());
  // The dropped alias gives the name back to its own type.
  CHECK(World.Type("rifle").GetIndex() == 1);
}

TEST_CASE("Duplicating an archetype copies its line under new names", "[equipment][equipmentdatabase]")
{
  SEquipmentWorld World;
  CHECK_FALSE(Mentions(World.ReadFile(R"(equipments = {
    x_chassis = { is_archetype = yes interface_category = land type = armor build_cost_ic = 3 }
    x_chassis_1 = { archetype = x_chassis }
    other = { is_archetype = yes interface_category = land }
    x_chassis_2 = { archetype = x_chassis parent = x_chassis_1 }
    x_odd = { archetype = x_chassis parent = other }
  }
  duplicate_archetypes = {
    y_chassis = {
      archetype = x_chassis
      type = { motorized }
      for_each = {
        build_cost_ic = { multiply = 0.5 }
        variant_name = { find_and_replace = { "chassis" "CH" } }
      }
    }
  })"),
                       "Error"));
  World.Complete();

  const CEquipmentType& Source = World.Type("x_chassis");
  const CEquipmentType& Copy = World.Type("y_chassis");
  const CEquipmentType& Copy1 = World.Type("y_chassis_1");
  const CEquipmentType& Copy2 = World.Type("y_chassis_2");
  const CEquipmentType& Odd = World.Type("y_chassisodd");
  REQUIRE(Copy.IsValid());
  REQUIRE(Copy1.IsValid());
  REQUIRE(Copy2.IsValid());
  REQUIRE(Odd.IsValid());
  CHECK(World.pEquipment->GetNumTypes() == 9);

  CHECK(Copy.IsArchetype());
  CHECK(Copy.IsDuplicate());
  CHECK(&Copy.GetFamily() == &Source);
  CHECK(Copy.GetArchetypeIndex() == 3);
  CHECK(&Copy1.GetArchetype() == &Copy);
  CHECK(&Copy2.GetParent() == &Copy1);
  // A parent outside the line is not copied: the copy has none.
  CHECK(&Odd.GetParent() == &Odd);
  CHECK(Copy2.GetTypeFlags() == EQUIPMENT_MOTORIZED);
  CHECK(Copy.GetStat(STAT_COMMON_BUILD_COST_IC) == Fixed(1500));
  CHECK(Copy1.GetVariantName().GetText() == "y_CH_1");
  CHECK(Copy.GetVariantName().GetText().IsEmpty());

  // Origin order: every copy right behind its source.
  CHECK(TypeNames(World.pEquipment->GetSameOriginTypes(Copy1)) ==
        std::vector<std::string>{"x_chassis_1", "y_chassis_1"});
  CHECK(Copy1.GetConvertibleFrom().Contains(&World.Type("x_chassis_1")));
  CHECK(World.Type("x_chassis_1").GetConvertibleFrom().Contains(&Copy1));

  SECTION("a second duplication into the same name is refused, copies are never copied")
  {
    const std::vector<std::string> Reports =
        World.ReadFile("duplicate_archetypes = { y_chassis = { archetype = x_chassis } z = { archetype = y_chassis } }");
    CHECK(World.pEquipment->GetNumTypes() == 9);
    CHECK_FALSE(World.Type("z").IsValid());
    CHECK(Mentions(Reports, "Asked to duplicate x_chassis into y_chassis which is already defined"));
  }
  SECTION("a source that is no archetype is skipped")
  {
    const std::vector<std::string> Reports =
        World.ReadFile("duplicate_archetypes = { w = { archetype = x_chassis_1 } v = { archetype = nothing } }");
    CHECK(World.pEquipment->GetNumTypes() == 9);
    CHECK(Mentions(Reports, "Asked to duplicate x_chassis_1 which is not an archetype into w"));
    CHECK(Mentions(Reports, "Asked to duplicate nothing which is not a known archetype into v"));
  }
}

TEST_CASE("Reloading the equipment folder keeps every object", "[equipment][equipmentdatabase]")
{
  CVfsFixture Vfs;
  SEquipmentWorld World;
  Vfs.MakeDataFile("equipment/upgrades/u.txt", UPGRADES);
  Vfs.MakeDataFile("equipment/modules/m.txt", MODULES);
  Vfs.MakeDataFile("equipment/types.txt",
                   std::string(TYPES) + "\nduplicate_archetypes = { big_chassis = { archetype = tank_chassis } }");
  NScriptTest::SLogRecorder Log;
  CEquipmentDatabase& Database = *World.pEquipment;
  Database.LoadFolder("equipment");
  World.Complete();
  REQUIRE(Database.GetNumTypes() == 8);
  const CEquipmentType* pSecond = &World.Type("tank_chassis_2");
  const CEquipmentType* pCopy = &World.Type("big_chassis_2");
  const CEquipmentModule* pGun = &World.Module("gun_small");
  CHECK(UpgradeNames(*pSecond).size() == 3);
  std::vector<std::string> Loaded;
  for (const std::string& sLine : Log.Lines())
    if (sLine.find("loaded '") != std::string::npos)
      Loaded.push_back(sLine);
  CHECK(Loaded.size() == 3);

  const size_t nLinesBefore = Log.Lines().size();
  SECTION("directly") { Database.Reload(); }
  SECTION("from the developer console")
  {
    CConsoleCmdManager& Console = CConsoleCmdManager::Get();
    const auto IsRestricted = Console._IsRestricted;
    Console._IsRestricted = [] { return false; };
    CQorArray<CString> Words;
    Words.PushBack(CString("UpdateEquipments"));
    const SConsoleCommandResult Result = Console.Execute(Words);
    Console._IsRestricted = IsRestricted;
    CHECK(Result._bSuccess);
    CHECK(Result._Message.GetStdString() == "Equipment database updated.");
  }
  CHECK(Database.GetNumTypes() == 8);
  CHECK(Database.GetNumModules() == 3);
  CHECK(Database.GetNumUpgrades() == 3);
  CHECK(&World.Type("tank_chassis_2") == pSecond);
  CHECK(&World.Type("big_chassis_2") == pCopy);
  CHECK(&World.Module("gun_small") == pGun);
  CHECK(pCopy->IsDuplicate());
  CHECK(UpgradeNames(*pSecond).size() == 3);
  // Nothing was new, so nothing is reported as loaded, duplicate or refused.
  const std::vector<std::string> Lines = Log.Lines();
  for (size_t i = nLinesBefore; i < Lines.size(); ++i)
  {
    CHECK(Lines[i].find("duplicate") == std::string::npos);
    CHECK(Lines[i].find("loaded '") == std::string::npos);
  }
}

TEST_CASE("Cycles in the hierarchy and among module parents end every walk", "[equipment][equipmentdatabase]")
{
  SEquipmentWorld World;

  SECTION("a parent cycle made by a redefinition is reported")
  {
    CAssertCapture Capture;
    World.ReadFile(R"(equipments = {
      a = { is_archetype = yes interface_category = land upgrades = { } }
      b = { archetype = a }
      c = { archetype = a parent = b }
    })");
    World.ReadFile("equipments = { b = { archetype = a parent = c } }");
    const std::vector<std::string> Reports = World.Complete();
    CHECK(Mentions(Reports, "Cyclic equipment hierarchy"));
    CHECK(World.Type("b").GetHierarchyDepth() == MAX_EQUIPMENT_HIERARCHY_DEPTH);
    CHECK_FALSE(World.Type("c").IsDescendantOf(World.Type("x")));

    // Duplicating the cyclic line ends as well.
    World.ReadFile("duplicate_archetypes = { d = { archetype = a } }");
    CHECK(World.Type("d").IsValid());
  }
  SECTION("a module parent cycle is cut once, chains into it keep their parent")
  {
    World.ReadFile(R"(equipment_modules = {
      m1 = { category = x parent = m2 }
      m2 = { category = x parent = m1 }
      m3 = { category = x parent = m1 }
      m4 = { category = x parent = m4 }
    })");
    const std::vector<std::string> Reports = World.Complete();
    const CEquipmentModule& M1 = World.Module("m1");
    const CEquipmentModule& M2 = World.Module("m2");
    const CEquipmentModule& M3 = World.Module("m3");
    CHECK(M1.GetParent() == nullptr);
    CHECK(M2.GetParent() == &M1);
    CHECK(M2.GetAncestorCount() == 1);
    CHECK(M3.GetParent() == &M1);
    CHECK(M3.HasAncestor(M1));
    CHECK_FALSE(M1.HasAncestor(M2));
    CHECK(World.Module("m4").GetParent() == nullptr);
    int32_t nCut = 0;
    for (const std::string& sLine : Reports)
      nCut += sLine.find("Cyclic parent chain of module") != std::string::npos;
    CHECK(nCut == 2);
  }
}

TEST_CASE("Malformed equipment files are reported and read on", "[equipment][equipmentdatabase]")
{
  struct SCase
  {
    const char* pszScript;
    const char* pszReport;
  };
  const SCase aCases[] = {
      {"weapons = { }", "Unexpected token"},
      {"equipments = 3", "Expected opening brace"},
      {"equipments = { \"two words\" = { } }", "Invalid equipment name"},
      {"equipments = { 12abc = { } }", "Invalid equipment name"},
      {"equipments = { gun = yes }", "Expected opening brace"},
      {"equipments = { gun = { archetype = nothing } }", "Malformed token"},
      {"equipments = { gun = { parent = { } } }", ""},
      {"equipments = { gun = { type = { armor boat } } }", "incorrect type category"},
      {"equipments = { gun = { upgrades = { nothing } } }", "Malformed token"},
      {"equipments = { gun = { attrition = { swamp = 1 } } }", "unknown terrain type swamp"},
      {"equipments = { gun = { is_archetype = yes module_slots = inherit } }", "tried to inherit all module slots"},
      {"equipments = { gun = { module_slots = { a = { } a = { } } } }", "Module slot name alreadly defined"},
      {"equipments = { gun = { module_slots = { a = inherit } } }", "does not have a module slot with the same name"},
      {"equipments = { gun = { module_slots = { a = b } } }", "attempted to copy details from other undefined"},
      {"equipments = { gun = { default_modules = { a = m a = n } } }", "Duplicate default module assignment to slot"},
      {"equipments = { gun = { module_count_limit = { category = c count ! 2 } } }", ""},
      {"equipments = { gun = { year = many } }", "Malformed token"},
      {"equipments = { gun = { can_convert_from = nothing } }", "Expected start of list"},
      {"equipments = { gun = {", ""},
      {"equipment_modules = { m = { category = { a } } }", ""},
      {"equipment_modules = { m = { allow_mission_type = flying } }", "Unrecognized mission type"},
      {"equipment_modules = { m = { allowed_module_categories = x } }", "Expected start of list of module slots"},
      {"equipment_modules = { m = { allowed_module_categories = { s = x } } }",
       "Expected start of list of module categories"},
      {"equipment_modules = { m = { forbid_equipment_type_exact_match_for_category = { c = armor c = infantry } } }",
       "Module category appears more than once in the list"},
      {"equipment_modules = { m = { mission_type_stats = { add_stats = { soft_attack = 1 } } } }",
       "Equipment module mission type stats does not define a limit"},
      {"equipment_modules = { m = { mission_type_stats = { limit = cas add_stats = { maximum_speed = 1 } "
       "multiply_stats = { fuel_consumption = 1 } } } }",
       "Equipment module mission type stats does not support maximum_speed, fuel_consumption"},
      {"equipment_modules = { m = { parent = nothing } }", "Declared parent \"nothing\" of module \"m\""},
      {"equipment_modules = { m = { can_convert_from = { module = nothing } } }", "Invalid source module \"nothing\""},
      {"equipment_modules = { \"a b\" = { } }", "Invalid module name"},
      {"duplicate_archetypes = 1", "Expected start of block"},
      {"duplicate_archetypes = { d = { archetype = x for_each = { soft_attack = { set = 1 add = 2 } } } }",
       "Expected no more than one statement in block"},
      {"duplicate_archetypes = { d = { for_each = { variant_name = { find_and_replace = { \"\" \"b\" } } } } }",
       "First string in find_and_replace must be non-empty"},
      {"duplicate_archetypes = { d = { for_each = { variant_name = { find_and_replace = { \"a\" } } } } }",
       "Encountered less than two elements while reading pair"},
      {"duplicate_archetypes = { d = { for_each = { variant_name = { find_and_replace = { a b c } } } } }",
       "Encountered a third element while reading pair"},
      {"duplicate_archetypes = { d = { for_each = { speed = { set = 1 } } } }", "Unexpected token"},
      {"duplicate_archetypes = { d = { } d = { } }", "Duplicate entry for d, overriding the previous definition"},
  };
  for (const SCase& Case : aCases)
  {
    CAPTURE(Case.pszScript);
    SEquipmentWorld World;
    std::vector<std::string> Reports = World.ReadFile(Case.pszScript);
    const std::vector<std::string> Completion = World.Complete();
    Reports.insert(Reports.end(), Completion.begin(), Completion.end());
    CHECK(Mentions(Reports, Case.pszReport));
    // The null objects stay in place whatever was read.
    CHECK_FALSE(World.pEquipment->GetType(0).IsValid());
    CHECK_FALSE(World.pEquipment->GetModule(0).IsValid());
  }
}
