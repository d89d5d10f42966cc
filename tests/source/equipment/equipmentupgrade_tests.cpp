#include "equipment/equipmentupgrade.h"

#include "equipment/equipmentdatabase.h"
#include "source/equipment/equipment_fixture.h"
#include "source/testlocalisation.h"
#include "source/testworld/testworld.h"

#include "qor_parser/script_fixture.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <string>
#include <vector>

using NEquipmentTest::Fixed;
using NEquipmentTest::Mentions;
using NEquipmentTest::SEquipmentWorld;

namespace
{
std::vector<int32_t> LevelsOf(const CQorArray<SUpgradeLevelRequirement>& Requirements)
{
  std::vector<int32_t> Levels;
  for (const SUpgradeLevelRequirement& Requirement : Requirements)
    Levels.push_back(Requirement._nLevel);
  return Levels;
}

std::vector<int32_t> LevelsOf(const CQorArray<SUpgradeResourceCostThreshold>& Thresholds)
{
  std::vector<int32_t> Levels;
  for (const SUpgradeResourceCostThreshold& Threshold : Thresholds)
    Levels.push_back(Threshold._nLevel);
  return Levels;
}

// The tag each gate's single condition asks for, by level.
std::vector<std::string> TagsOf(const CEquipmentUpgrade& Upgrade)
{
  std::vector<std::string> Tags;
  for (const SUpgradeLevelRequirement& Requirement : Upgrade.GetLevelRequirements())
  {
    CEventScope Scope;
    Tags.push_back(Requirement._pCondition->GetDesc(Scope, false, 0, TRIGGER_DESC_NO_PREFIX).GetStdString());
  }
  return Tags;
}

bool Contains(const std::vector<std::string>& Lines, const std::string& sLine)
{
  return std::find(Lines.begin(), Lines.end(), sLine) != Lines.end();
}
} // namespace

TEST_CASE("An upgrade definition reads its currency, levels, costs and stats", "[equipmentupgrade]")
{
  SEquipmentWorld World;
  const std::vector<std::string> Reports = World.ReadUpgrades(
      "upgrades = { gun = { cost = naval abbreviation = \"GUN\" max_level = 5 "
      "linear_cost = { cost_by_level = 7.5 cost_by_level_for_licensed_equipment = 10 } "
      "add_stats = { soft_attack = 0.5 } reliability = -0.02 multiply_stats = { weight = 0.1 } "
      "attrition = { forest = 0.01 } } "
      "plain = { cost = air linear_cost = { } } "
      "odd = { cost = sea max_level = many colour = red } }");

  const CEquipmentUpgrade& Gun = World.Upgrade("gun");
  REQUIRE(Gun.IsValid());
  CHECK(Gun.GetIndex() == 1);
  CHECK(Gun.GetCurrency() == UPGRADE_CURRENCY_NAVAL);
  CHECK(Gun.GetAbbreviation() == "GUN");
  CHECK(Gun.GetMaxLevel() == 5);
  CHECK(Gun.GetCost().GetKind() == UPGRADE_COST_LINEAR);
  CHECK(Gun.GetCost().GetCostByLevel().GetRaw() == 7500);
  CHECK(Gun.GetCost().GetCostByLevelForLicensedEquipment().GetRaw() == 10000);
  REQUIRE(Gun.GetStats().GetAddStats().Find(STAT_ARMY_SOFT_ATTACK) != nullptr);
  CHECK(Gun.GetStats().GetAddStats().Find(STAT_ARMY_SOFT_ATTACK)->_Value.GetRaw() == 500);
  // A bare stat is a factor, next to the multiply block's.
  REQUIRE(Gun.GetStats().GetMultiplyStats().GetStats().GetSize() == 2);
  CHECK(Gun.GetStats().GetMultiplyStats().Find(STAT_COMMON_RELIABILITY)->_Value.GetRaw() == -20);
  CHECK(Gun.GetStats().GetMultiplyStats().Find(STAT_COMMON_WEIGHT)->_Value.GetRaw() == 100);
  CHECK(Gun.GetBonus().GetAttrition()[2].GetRaw() == 10);

  const CEquipmentUpgrade& Plain = World.Upgrade("plain");
  CHECK(Plain.GetCurrency() == UPGRADE_CURRENCY_AIR);
  CHECK(Plain.GetCost().GetKind() == UPGRADE_COST_PER_LEVEL);

  const CEquipmentUpgrade& Odd = World.Upgrade("odd");
  CHECK(Odd.GetCurrency() == UPGRADE_CURRENCY_LAND);
  CHECK(Odd.GetMaxLevel() == 0);
  CHECK(Reports.size() == 3);
  CHECK(Mentions(Reports, "Invalid currency, expected land, naval or air"));
  CHECK(Mentions(Reports, "Malformed token: many"));
  CHECK(Mentions(Reports, "Unexpected token: colour"));
}

TEST_CASE("Level gates are read in level order, each level once, bad levels reported", "[equipmentupgrade]")
{
  struct SCase
  {
    const char* pszRequirements;
    std::vector<int32_t> Levels;
    std::vector<std::string> Tags; // the condition kept per level
    std::vector<std::string> Reports; // each mentioned; none at all when empty
    bool bOtherReports = false;        // reports of the trigger reader may come too
  };
  const SCase aCases[] = {
      {"{ 4 = { equipment_test_country_is = GER } 2 = { equipment_test_country_is = ENG } }",
       {2, 4},
       {"country is ENG\n", "country is GER\n"},
       {}},
      {"{ 0 = { equipment_test_country_is = GER } }", {}, {}, {"Cannot restrict level 0"}},
      {"{ -1 = { equipment_test_country_is = GER } 256 = { equipment_test_country_is = GER } }",
       {},
       {},
       {"Expected left hand side to be a level between 1 and max_level"}},
      {"{ first = { equipment_test_country_is = GER } 2.5 = { } }",
       {},
       {},
       {"Expected left hand side to be a number"}},
      // A second block for a level replaces the first unless it is empty.
      {"{ 3 = { equipment_test_country_is = GER } 3 = { equipment_test_country_is = ENG } }",
       {3},
       {"country is ENG\n"},
       {"Duplicate entry for level 3. The last occurrence will be used."}},
      {"{ 3 = { equipment_test_country_is = GER } 3 = { } }",
       {3},
       {"country is GER\n"},
       {"Duplicate entry for level 3. The last occurrence will be used."}},
      {"{ 2 = { } }", {}, {}, {}},
      // An unknown condition is the trigger reader's to report.
      {"{ 2 = { no_such_condition = yes } }", {}, {}, {}, true},
      {"GER", {}, {}, {"Expected start of block"}},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszRequirements);
    SEquipmentWorld Fresh;
    const std::vector<std::string> Reports = Fresh.ReadUpgrades(
        std::string("upgrades = { gun = { max_level = 9 level_requirements = ") + Case.pszRequirements + " } }");
    const CEquipmentUpgrade& Gun = Fresh.Upgrade("gun");
    CHECK(LevelsOf(Gun.GetLevelRequirements()) == Case.Levels);
    CHECK(TagsOf(Gun) == Case.Tags);
    for (const std::string& sReport : Case.Reports)
      CHECK(Mentions(Reports, sReport));
    if (Case.Reports.empty() && !Case.bOtherReports)
      CHECK(Reports.empty());
  }
}

TEST_CASE("Resource cost thresholds are read in level order, level 0 out of range", "[equipmentupgrade]")
{
  SEquipmentWorld World;
  const std::vector<std::string> Reports =
      World.ReadUpgrades("upgrades = { gun = { max_level = 2 resource_cost_thresholds = { 3 = { tungsten = 2 } "
                         "1 = { steel = 1 } 1 = { oil = 4 } 0 = { steel = 9 } 2 = 5 } } }");
  const CEquipmentUpgrade& Gun = World.Upgrade("gun");
  CHECK(LevelsOf(Gun.GetResourceCostThresholds()) == std::vector<int32_t>{1, 3});
  CHECK(Mentions(Reports, "Duplicate entry for level 1. The last occurrence will be used."));
  CHECK(Mentions(Reports, "Expected left hand side to be a level between 1 and max_level"));
  CHECK(Mentions(Reports, "Expected start of block"));

  struct SCase
  {
    int32_t nLevel;
    int32_t nThreshold; // 0: none
  };
  const SCase aCases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {200, 3}};
  for (const SCase& Case : aCases)
  {
    INFO(Case.nLevel);
    const CStrategicResourcePool* pPool = Gun.GetResourceCostForLevel(static_cast<uint8_t>(Case.nLevel));
    if (Case.nThreshold == 0)
    {
      CHECK(pPool == nullptr);
      continue;
    }
    REQUIRE(pPool != nullptr);
    CHECK(pPool == &Gun.GetResourceCostThresholds()[Case.nThreshold == 1 ? 0 : 1]._Cost);
  }
  // The later block for level 1 replaced the earlier whole.
  const CStrategicResourcePool& LevelOne = Gun.GetResourceCostThresholds()[0]._Cost;
  CHECK(LevelOne.GetAmount(World.Resource("steel")).GetRaw() == 0);
  CHECK(LevelOne.GetAmount(World.Resource("oil")).GetRaw() == 4000);
}

TEST_CASE("Gates and thresholds above the maximum level are logged after reading and kept", "[equipmentupgrade]")
{
  SEquipmentWorld World;
  NScriptTest::SLogRecorder Log;
  World.ReadUpgrades("upgrades = { gun = { max_level = 2 level_requirements = { 4 = { equipment_test_country_is = "
                     "GER } } resource_cost_thresholds = { 3 = { steel = 1 } } } "
                     "fine = { max_level = 4 level_requirements = { 4 = { equipment_test_country_is = GER } } } }");
  const std::vector<std::string> Lines = Log.Lines();
  CHECK(Contains(Lines, "test.txt:1 The last level requirement (4) exceed the maximum level (2) of the upgrade\n"));
  CHECK(Contains(Lines, "test.txt:1 The last resource cost threshold (3) exceed the maximum level (2) of the upgrade\n"));
  CHECK(std::count_if(Lines.begin(), Lines.end(),
                      [](const std::string& s) { return s.find("exceed the maximum level") != std::string::npos; }) == 2);
  CHECK(World.Upgrade("gun").GetLevelRequirements().GetSize() == 1);
}

TEST_CASE("The level a country may use stops below the first gate it fails", "[equipmentupgrade]")
{
  CTestWorld Countries;
  SEquipmentWorld World;
  CTestLocalisation Loc({{"TRIGGER_FULLFILLED_PREFIX", "[+]"},
                         {"TRIGGER_UNFULLFILLED_PREFIX", "[-]"},
                         {"EQUIPMENT_UPGRADE_LEVEL_AND_UP", "level $LEVEL$ and up:"}});
  World.ReadUpgrades("upgrades = { gun = { max_level = 5 level_requirements = { "
                     "2 = { equipment_test_country_is = GER } 4 = { equipment_test_country_is = ENG } } } }");
  const CEquipmentUpgrade& Gun = World.Upgrade("gun");
  const CCountryTag Germany = Countries.Tag("GER");
  const CCountryTag England = Countries.Tag("ENG");

  struct SCase
  {
    CCountryTag Country;
    int32_t nAsked;
    int32_t nAllowed;
  };
  const SCase aCases[] = {
      {Germany, 5, 3}, {Germany, 4, 3}, {Germany, 3, 3}, {Germany, 0, 0}, {Germany, 9, 3},
      {England, 5, 1}, {England, 1, 1}, {England, 0, 0},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.Country.GetTagText().GetStdString() << " " << Case.nAsked);
    const uint8_t nAsked = static_cast<uint8_t>(Case.nAsked);
    CHECK(Gun.GetAllowedLevel(Case.Country, nAsked, nullptr, UPGRADE_TOOLTIP_ALL_REQUIREMENTS) == Case.nAllowed);
    CHECK(Gun.IsLevelAllowed(Case.Country, nAsked, nullptr, UPGRADE_TOOLTIP_ALL_REQUIREMENTS) ==
          (Case.nAllowed == Case.nAsked));
  }
  CHECK(Gun.GetMaxAllowedLevel(Germany, nullptr) == 3);
  CHECK(Gun.IsLevelAllowed(Germany, 3, nullptr, UPGRADE_TOOLTIP_ALL_REQUIREMENTS));
  CHECK_FALSE(Gun.IsLevelAllowed(Germany, 4, nullptr, UPGRADE_TOOLTIP_ALL_REQUIREMENTS));

  // Mode 0 explains every gate up to the asked level; mode 1 the first that
  // fails; other modes nothing, with the same answer.
  CString sAll;
  CHECK(Gun.GetAllowedLevel(Germany, 5, &sAll, UPGRADE_TOOLTIP_ALL_REQUIREMENTS) == 3);
  CHECK(sAll.GetStdString() == "[+] level 2 and up:\n[+]country is GER\n"
                               "[-] level 4 and up:\n[-]country is ENG\n");
  CString sUpToThree;
  Gun.GetAllowedLevel(Germany, 3, &sUpToThree, UPGRADE_TOOLTIP_ALL_REQUIREMENTS);
  CHECK(sUpToThree.GetStdString() == "[+] level 2 and up:\n[+]country is GER\n");
  CString sFirstFailure;
  CHECK(Gun.GetAllowedLevel(England, 5, &sFirstFailure, UPGRADE_TOOLTIP_FIRST_FAILURE) == 1);
  CHECK(sFirstFailure.GetStdString() == "[-][-]country is GER\n");
  CString sNone;
  CHECK(Gun.GetAllowedLevel(England, 5, &sNone, 7) == 1);
  CHECK(sNone.IsEmpty());
  CString sMax;
  CHECK(Gun.GetMaxAllowedLevel(England, &sMax) == 1);
  CHECK(sMax.GetStdString() == "[-] level 2 and up:\n[-]country is GER\n"
                               "[+] level 4 and up:\n[+]country is ENG\n");
}

TEST_CASE("A definition read again is reset and keeps its index, name and unset members", "[equipmentupgrade]")
{
  SEquipmentWorld World;
  NScriptTest::SLogRecorder Log;
  World.ReadUpgrades("upgrades = { gun = { abbreviation = \"G\" max_level = 4 cost = air reliability = 0.1 "
                     "linear_cost = { cost_by_level = 2 } level_requirements = { 2 = { equipment_test_country_is = "
                     "GER } } resource_cost_thresholds = { 1 = { steel = 1 } } } armor = { max_level = 1 } }");
  World.ReadUpgrades("upgrades = { GUN = { max_level = 2 } }");
  const CEquipmentUpgrade& Gun = World.Upgrade("gun");
  CHECK(&Gun == &World.pEquipment->GetUpgrade(1));
  CHECK(World.pEquipment->GetNumUpgrades() == 2);
  CHECK(Gun.GetName() == "gun");
  CHECK(Gun.GetAbbreviation() == "G");
  CHECK(Gun.GetMaxLevel() == 2);
  CHECK(Gun.GetCurrency() == UPGRADE_CURRENCY_LAND);
  CHECK(Gun.GetCost().GetKind() == UPGRADE_COST_PER_LEVEL);
  CHECK(Gun.GetCost().GetCostByLevel().GetRaw() == 0);
  CHECK(Gun.GetStats().GetMultiplyStats().IsEmpty());
  CHECK(Gun.GetLevelRequirements().IsEmpty());
  CHECK(Gun.GetResourceCostThresholds().IsEmpty());
  CHECK(Contains(Log.Lines(), "Warning: Found duplicate upgrade \"GUN\" in file \"test.txt\" line: 1. Overriding old.\n"));

  World.pEquipment->SetReloading(true);
  NScriptTest::SLogRecorder Quiet;
  World.ReadUpgrades("upgrades = { gun = { max_level = 3 } }");
  CHECK(Quiet.Lines().empty());
  CHECK(Gun.GetMaxLevel() == 3);
}

TEST_CASE("Upgrade lookups give the null upgrade for what they do not find", "[equipmentupgrade]")
{
  SEquipmentWorld World;
  NScriptTest::SLogRecorder Log;
  // Refused statements are reported on their own: the gun after them is
  // complete (its gate above max_level is logged).
  CHECK(World.ReadUpgrades("upgrades = { 12 = { max_level = 1 } -x = { } armor = 3 \"big gun\" = { } "
                           "\"@gun\" = { } gun = { level_requirements = { 1 = { equipment_test_country_is = GER } } } }")
            .empty());
  CHECK(World.pEquipment->GetNumUpgrades() == 1);
  const std::vector<std::string> Lines = Log.Lines();
  const auto Mentioned = [&](const char* pszText) {
    return std::count_if(Lines.begin(), Lines.end(),
                         [&](const std::string& s) { return s.find(pszText) != std::string::npos; });
  };
  CHECK(Mentioned("Invalid upgrade name: 12") == 1);
  CHECK(Mentioned("Invalid upgrade name: -x") == 1);
  CHECK(Mentioned("Invalid upgrade name: big gun") == 1);
  CHECK(Mentioned("Invalid upgrade name: @gun") == 1);
  CHECK(Mentioned("Expected opening brace: armor") == 1);
  CHECK(Mentioned("The last level requirement (1) exceed the maximum level (0)") == 1);

  const CEquipmentDatabase& Database = *World.pEquipment;
  const CEquipmentUpgrade& Null = Database.GetNullUpgrade();
  CHECK_FALSE(Null.IsValid());
  CHECK(&Database.GetUpgrade(0) == &Null);
  CHECK(&Database.GetUpgrade(2) == &Null);
  CHECK(&Database.GetUpgrade(-1) == &Null);
  CHECK(&Database.GetUpgrade(1) == &World.Upgrade("gun"));
  CHECK(&Database.FindUpgrade(CTokenNames::GetTokenId("gun")) == &World.Upgrade("gun"));
  CHECK(&Database.FindUpgrade(0) == &Null);
  CHECK(&Database.FindUpgradeByName("nothing") == &Null);
  // The null upgrade allows level 0 only and costs nothing.
  CHECK(Null.GetAllowedLevel(CCountryTag(), 3, nullptr, UPGRADE_TOOLTIP_ALL_REQUIREMENTS) == 0);
  CHECK(Null.GetResourceCostForLevel(3) == nullptr);
}
