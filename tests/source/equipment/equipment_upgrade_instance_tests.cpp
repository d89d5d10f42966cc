#include "equipment/equipment_upgrade_instance.h"

#include "country.h"
#include "defines_game.h"
#include "defines_military.h"
#include "equipment/equipment.h"
#include "equipment/equipmentvariant.h"
#include "modifier.h"
#include "source/equipment/equipment_fixture.h"
#include "source/persistent_block.h"
#include "source/testlocalisation.h"
#include "source/testworld/testworld.h"

#include "qor_parser/script_fixture.h"

#include <catch2/catch.hpp>

#include <string>
#include <utility>
#include <vector>

using NEquipmentTest::CDefineOverride;
using NEquipmentTest::Fixed;
using NEquipmentTest::Mentions;
using NEquipmentTest::SEquipmentWorld;
using NPersistentBlock::EForm;
using NPersistentBlock::ReadBlock;
using NPersistentBlock::WriteBlock;

namespace
{
// Three upgrades, in this order of their tokens:
//   gun     max 5, land, per level; steel 1 from level 1, steel 2 and
//           tungsten 1 from level 3; levels 4 and up for England only
//   armor   max 3, land, linear: 7.5 a level, 10 licensed
//   engine  max 2, naval, per level; oil 3 from level 2
struct SUpgradeDefinitions : SEquipmentWorld
{
  SUpgradeDefinitions()
  {
    REQUIRE(ReadUpgrades("upgrades = {"
                         " instance_test_gun = { max_level = 5 resource_cost_thresholds = { 1 = { steel = 1 } "
                         "3 = { steel = 2 tungsten = 1 } } level_requirements = { 4 = { equipment_test_country_is = "
                         "ENG } } }"
                         " instance_test_armor = { max_level = 3 linear_cost = { cost_by_level = 7.5 "
                         "cost_by_level_for_licensed_equipment = 10 } }"
                         " instance_test_engine = { max_level = 2 cost = naval resource_cost_thresholds = { 2 = { "
                         "oil = 3 } } } }")
                .empty());
  }
};

// The definitions are read before the members below refer to them.
struct SUpgrades : SUpgradeDefinitions
{
  SUpgrades()
  {
    REQUIRE(Gun.GetToken() < Armor.GetToken());
    REQUIRE(Armor.GetToken() < Engine.GetToken());
  }

  // Levels of the upgrades given, in any order.
  CEquipmentUpgradesInstance Levels(const std::vector<std::pair<const CEquipmentUpgrade*, int32_t>>& Pairs) const
  {
    CQorArray<SUpgradeLevel> List;
    for (const auto& [pUpgrade, nLevel] : Pairs)
      List.PushBack({pUpgrade, static_cast<uint8_t>(nLevel)});
    return CEquipmentUpgradesInstance(List);
  }

  const CEquipmentUpgrade& Gun = Upgrade("instance_test_gun");
  const CEquipmentUpgrade& Armor = Upgrade("instance_test_armor");
  const CEquipmentUpgrade& Engine = Upgrade("instance_test_engine");
};

using CPairs = std::vector<std::pair<std::string, int32_t>>;

CPairs PairsOf(const CEquipmentUpgradesInstance& Instance)
{
  CPairs Pairs;
  for (const SUpgradeLevel& Entry : Instance.GetUpgrades())
    Pairs.emplace_back(Entry._pUpgrade != nullptr ? Entry._pUpgrade->GetName().GetStdString() : "(none)",
                       Entry._nLevel);
  return Pairs;
}

std::vector<int32_t> AmountsOf(const CStrategicResourcePool& Pool)
{
  std::vector<int32_t> Raw;
  for (int32_t i = 1; i < Pool.GetNumEntries(); ++i)
    Raw.push_back(Pool.GetEntry(i)._Amount.GetRaw());
  return Raw;
}

bool HasLine(const std::vector<std::string>& Lines, const std::string& sText)
{
  for (const std::string& sLine : Lines)
    if (sLine.find(sText) != std::string::npos)
      return true;
  return false;
}
} // namespace

TEST_CASE("Upgrade levels are read sorted, the first pair of an upgrade kept, and written back", "[equipment_upgrade_instance]")
{
  SUpgrades World;
  NScriptTest::SLogRecorder Log;
  CEquipmentUpgradesInstance Instance;
  const std::vector<std::string> Reports = ReadBlock(
      EForm::Text,
      "test_block = { upgrades = { { instance_test_engine 1 } { instance_test_gun 2 } { instance_test_engine 2 } "
      "{ no_such_upgrade 1 } { instance_test_armor 300 } } }",
      Instance);
  CHECK(PairsOf(Instance) == CPairs{{"instance_test_gun", 2}, {"instance_test_armor", 44}, {"instance_test_engine", 1}});
  // Each pair's end logs the errors gathered so far; the last pair's are
  // reported with the member.
  CHECK(HasLine(Log.Lines(), "Invalid upgrade name 'no_such_upgrade"));
  CHECK(Mentions(Reports, "Invalid level 44"));

  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    INFO(NScriptRoundTrip::FormName(eForm));
    CEquipmentUpgradesInstance Copy;
    CHECK(ReadBlock(eForm, WriteBlock(eForm, Instance), Copy).empty());
    CHECK(PairsOf(Copy) == PairsOf(Instance));
    CHECK_FALSE(Copy != Instance);
  }
  CHECK(WriteBlock(EForm::Text, Instance) == "test_block={\n\tupgrades={\n\t\t{ instance_test_gun 2 }\n"
                                             "\t\t{ instance_test_armor 44 }\n\t\t{ instance_test_engine 1 }\n\t}\n}\n");

  // No entries: not even the key.
  CEquipmentUpgradesInstance Empty;
  CHECK(WriteBlock(EForm::Text, Empty) == "test_block={\n}\n");
  CEquipmentUpgradesInstance EmptyCopy;
  CHECK(ReadBlock(EForm::Text, WriteBlock(EForm::Text, Empty), EmptyCopy).empty());
  CHECK(EmptyCopy.IsEmpty());
}

TEST_CASE("Malformed upgrade pairs are reported and contribute nothing", "[equipment_upgrade_instance]")
{
  SUpgrades World;
  struct SCase
  {
    const char* pszPairs;
    CPairs Expected;
    const char* pszLogged; // a reader error logged at the pair's end, or null
    const char* pszReported; // a reader error reported after the member, or null
  };
  const SCase aCases[] = {
      {"{ instance_test_gun 9 }", {{"instance_test_gun", 9}}, nullptr, "Invalid level 9"},
      {"instance_test_gun { instance_test_armor 1 }", {{"instance_test_armor", 1}}, nullptr,
       "Expected start of list for pair of element"},
      {"{ instance_test_gun 1 2 } { instance_test_armor 1 }", {{"instance_test_armor", 1}},
       "Encountered a third element while reading pair", nullptr},
      {"{ instance_test_gun 1 { 2 3 } } { instance_test_armor 1 }", {{"instance_test_armor", 1}},
       "Encountered a third element while reading pair", nullptr},
      {"{ instance_test_gun } { instance_test_armor 1 }", {{"instance_test_armor", 1}},
       "Encountered less than two elements while reading pair", nullptr},
      {"{ } { instance_test_armor 1 }", {{"instance_test_armor", 1}},
       "Encountered less than two elements while reading pair", nullptr},
      {"{ instance_test_gun high }", {}, "Malformed token", nullptr},
      {"{ { x } 1 }", {}, "Malformed token", nullptr},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszPairs);
    NScriptTest::SLogRecorder Log;
    CEquipmentUpgradesInstance Instance;
    const std::vector<std::string> Reports =
        ReadBlock(EForm::Text, std::string("test_block = { upgrades = { ") + Case.pszPairs + " } }", Instance);
    CHECK(PairsOf(Instance) == Case.Expected);
    if (Case.pszLogged != nullptr)
      CHECK(HasLine(Log.Lines(), Case.pszLogged));
    if (Case.pszReported != nullptr)
      CHECK((Mentions(Reports, Case.pszReported) || HasLine(Log.Lines(), Case.pszReported)));
  }
  CEquipmentUpgradesInstance Instance;
  CHECK(Mentions(ReadBlock(EForm::Text, "test_block = { upgrades = 3 other = 1 }", Instance), "Unexpected token: other"));
}

TEST_CASE("Levels are set freely, or within the country's gates", "[equipment_upgrade_instance]")
{
  CTestWorld Countries;
  SUpgrades World;
  const CCountryTag Germany = Countries.Tag("GER");
  const CCountryTag England = Countries.Tag("ENG");

  CQorArray<const CEquipmentUpgrade*> Offered;
  for (const CEquipmentUpgrade* pUpgrade : {&World.Engine, &World.Gun, &World.Engine})
    Offered.PushBack(pUpgrade);
  CEquipmentUpgradesInstance Instance;
  Instance.InitUpgrades(Offered);
  CHECK(PairsOf(Instance) == CPairs{{"instance_test_gun", 0}, {"instance_test_engine", 0}});
  CHECK_FALSE(Instance.GetLevel(World.Armor).has_value());
  CHECK(Instance.GetLevel(World.Gun) == std::optional<uint8_t>(0));

  CHECK_FALSE(Instance.SetLevel(World.Armor, 1));
  CHECK(Instance.SetLevel(World.Gun, 9)); // unchecked
  CHECK(Instance.GetLevel(World.Gun) == std::optional<uint8_t>(9));

  CHECK(Instance.TrySetLevel(Germany, World.Gun, 3));
  CHECK_FALSE(Instance.TrySetLevel(Germany, World.Gun, 4));
  CHECK_FALSE(Instance.TrySetLevel(Germany, World.Gun, 6));
  CHECK_FALSE(Instance.TrySetLevel(Germany, World.Armor, 1));
  CHECK(Instance.GetLevel(World.Gun) == std::optional<uint8_t>(3));

  CHECK_FALSE(Instance.TryIncreaseLevel(Germany, World.Gun)); // 4 is England's
  CHECK(Instance.TryIncreaseLevel(England, World.Gun));
  CHECK(Instance.TryIncreaseLevel(England, World.Gun));
  CHECK(Instance.GetLevel(World.Gun) == std::optional<uint8_t>(5));
  CHECK_FALSE(Instance.TryIncreaseLevel(England, World.Gun)); // at max_level
  CHECK(Instance.GetLevel(World.Gun) == std::optional<uint8_t>(5));
  CHECK_FALSE(Instance.TryIncreaseLevel(England, World.Armor));

  CHECK(Instance.CanIncreaseAny(Germany)); // the engine
  CHECK(Instance.TryIncreaseLevel(Germany, World.Engine));
  CHECK(Instance.TryIncreaseLevel(Germany, World.Engine));
  CHECK_FALSE(Instance.CanIncreaseAny(Germany));
  CEquipmentUpgradesInstance GermanGun = World.Levels({{&World.Gun, 3}});
  CHECK_FALSE(GermanGun.CanIncreaseAny(Germany));
  CHECK(GermanGun.CanIncreaseAny(England));
}

TEST_CASE("Comparing levels walks both lists to the end, a missing upgrade counting 0", "[equipment_upgrade_instance]")
{
  SUpgrades World;
  const CEquipmentUpgrade* pGun = &World.Gun;
  const CEquipmentUpgrade* pArmor = &World.Armor;
  const CEquipmentUpgrade* pEngine = &World.Engine;
  using CLevels = std::vector<std::pair<const CEquipmentUpgrade*, int32_t>>;
  struct SCase
  {
    CLevels This;
    CLevels Other;
    int32_t nResult;
  };
  const SCase aCases[] = {
      {{{pGun, 1}, {pArmor, 2}}, {{pGun, 1}, {pArmor, 3}}, UPGRADE_LEVELS_UPGRADE},
      {{{pGun, 1}, {pArmor, 3}}, {{pGun, 1}, {pArmor, 2}}, UPGRADE_LEVELS_NOT_AN_UPGRADE},
      {{{pGun, 1}, {pArmor, 2}}, {{pGun, 1}, {pArmor, 2}}, UPGRADE_LEVELS_SAME},
      {{{pGun, 2}, {pArmor, 1}}, {{pGun, 3}, {pArmor, 0}}, UPGRADE_LEVELS_NOT_AN_UPGRADE},
      {{}, {{pGun, 3}}, UPGRADE_LEVELS_SAME},
      // Upgrades beyond the end of the shorter list still count.
      {{{pGun, 1}}, {{pGun, 1}, {pEngine, 1}}, UPGRADE_LEVELS_UPGRADE},
      {{{pGun, 1}, {pEngine, 1}}, {{pGun, 1}}, UPGRADE_LEVELS_NOT_AN_UPGRADE},
      {{{pGun, 1}}, {{pGun, 1}, {pEngine, 0}}, UPGRADE_LEVELS_SAME},
      {{{pEngine, 1}}, {{pGun, 2}, {pArmor, 1}, {pEngine, 1}}, UPGRADE_LEVELS_UPGRADE},
  };
  for (size_t i = 0; i < std::size(aCases); ++i)
  {
    INFO("case " << i);
    CHECK(World.Levels(aCases[i].This).CompareLevels(World.Levels(aCases[i].Other)) == aCases[i].nResult);
  }

  const CEquipmentUpgradesInstance A = World.Levels({{pGun, 1}, {pArmor, 2}});
  CHECK_FALSE(A != A);
  CHECK_FALSE(A != World.Levels({{pArmor, 2}, {pGun, 1}}));
  CHECK(A != World.Levels({{pGun, 1}, {pArmor, 3}}));
  CHECK(A != World.Levels({{pGun, 1}, {pEngine, 2}}));
  CHECK(A != World.Levels({{pGun, 1}}));
}

TEST_CASE("Applying levels takes what the country may use and lists what it rejects", "[equipment_upgrade_instance]")
{
  CTestWorld Countries;
  SUpgrades World;
  const CCountryTag Germany = Countries.Tag("GER");
  const CEquipmentUpgrade* pGun = &World.Gun;
  const CEquipmentUpgrade* pArmor = &World.Armor;
  const CEquipmentUpgrade* pEngine = &World.Engine;

  CEquipmentUpgradesInstance Checked = World.Levels({{pGun, 1}, {pArmor, 0}});
  CQorArray<const CEquipmentUpgrade*> Rejected;
  CHECK_FALSE(Checked.ApplyLevels(Germany, World.Levels({{pGun, 4}, {pArmor, 2}}), APPLY_UPGRADE_LEVELS_CHECKED,
                                  &Rejected));
  CHECK(PairsOf(Checked) == CPairs{{"instance_test_gun", 1}, {"instance_test_armor", 2}});
  REQUIRE(Rejected.GetSize() == 1);
  CHECK(Rejected[0] == pGun);

  CEquipmentUpgradesInstance Unchecked = World.Levels({{pGun, 1}, {pArmor, 0}});
  CHECK(Unchecked.ApplyLevels(Germany, World.Levels({{pGun, 4}, {pArmor, 2}}), APPLY_UPGRADE_LEVELS_UNCHECKED,
                              nullptr));
  CHECK(PairsOf(Unchecked) == CPairs{{"instance_test_gun", 4}, {"instance_test_armor", 2}});

  CEquipmentUpgradesInstance Untouched = World.Levels({{pGun, 1}});
  CHECK(Untouched.ApplyLevels(Germany, World.Levels({{pGun, 4}}), 5, nullptr));
  CHECK(PairsOf(Untouched) == CPairs{{"instance_test_gun", 1}});

  // An upgrade this instance lacks is rejected, also past the end of its list.
  CEquipmentUpgradesInstance Short = World.Levels({{pGun, 0}});
  Rejected.Clear();
  CHECK_FALSE(Short.ApplyLevels(Germany, World.Levels({{pGun, 2}, {pArmor, 1}, {pEngine, 1}}),
                                APPLY_UPGRADE_LEVELS_UNCHECKED, &Rejected));
  CHECK(PairsOf(Short) == CPairs{{"instance_test_gun", 2}});
  REQUIRE(Rejected.GetSize() == 2);
  CHECK(Rejected[0] == pArmor);
  CHECK(Rejected[1] == pEngine);

  CEquipmentUpgradesInstance Empty;
  CHECK(Empty.ApplyLevels(Germany, World.Levels({{pGun, 2}}), APPLY_UPGRADE_LEVELS_CHECKED, &Rejected));
  CHECK(Empty.IsEmpty());
}

TEST_CASE("Upgrade levels cost the resources of their thresholds, and differences cost the change", "[equipment_upgrade_instance]")
{
  SUpgrades World;
  const CEquipmentUpgrade* pGun = &World.Gun;
  const CEquipmentUpgrade* pArmor = &World.Armor;
  const CEquipmentUpgrade* pEngine = &World.Engine;
  // Pools list steel, tungsten, oil, rubber.
  CHECK(AmountsOf(World.Levels({{pGun, 0}, {pEngine, 1}}).GetResourceCost()) == std::vector<int32_t>{0, 0, 0, 0});
  CHECK(AmountsOf(World.Levels({{pGun, 2}, {pEngine, 2}}).GetResourceCost()) ==
        std::vector<int32_t>{1000, 0, 3000, 0});
  CHECK(AmountsOf(World.Levels({{pGun, 4}, {pArmor, 3}}).GetResourceCost()) == std::vector<int32_t>{2000, 1000, 0, 0});

  using CLevels = std::vector<std::pair<const CEquipmentUpgrade*, int32_t>>;
  struct SCase
  {
    CLevels This;
    CLevels Other;
    std::vector<int32_t> Difference;
  };
  const SCase aCases[] = {
      {{{pGun, 3}, {pEngine, 2}}, {{pGun, 1}, {pEngine, 2}}, {1000, 1000, 0, 0}},
      {{{pGun, 1}}, {{pGun, 3}}, {-1000, -1000, 0, 0}},
      // Upgrades only one side has, at the end of either list.
      {{{pGun, 1}, {pEngine, 2}}, {{pGun, 1}}, {0, 0, 3000, 0}},
      {{{pGun, 1}}, {{pGun, 1}, {pEngine, 2}}, {0, 0, -3000, 0}},
      {{}, {{pGun, 3}}, {-2000, -1000, 0, 0}},
  };
  for (size_t i = 0; i < std::size(aCases); ++i)
  {
    INFO("case " << i);
    CHECK(AmountsOf(World.Levels(aCases[i].This).GetResourceCostDifference(World.Levels(aCases[i].Other))) ==
          aCases[i].Difference);
  }
}

TEST_CASE("An upgrade's experience cost follows its currency's defines or its linear cost", "[equipment_upgrade_instance]")
{
  SUpgrades World;
  CDefineOverride Base(NDefines::NMilitary::LAND_EQUIPMENT_BASE_COST, 10);
  CDefineOverride Ramp(NDefines::NMilitary::LAND_EQUIPMENT_RAMP_COST, 5);
  CDefineOverride NavalBase(NDefines::NMilitary::NAVAL_EQUIPMENT_BASE_COST, 100);
  CDefineOverride NavalRamp(NDefines::NMilitary::NAVAL_EQUIPMENT_RAMP_COST, 1);
  const CEquipmentUpgradesInstance Instance =
      World.Levels({{&World.Gun, 0}, {&World.Armor, 0}, {&World.Engine, 0}});

  struct SCase
  {
    const CEquipmentUpgrade* pUpgrade;
    int32_t nFrom;
    int32_t nTo;
    bool bLicensed;
    int32_t nRaw;
  };
  const SCase aCases[] = {
      {&World.Gun, 0, 3, false, 45000},    // 10 + 15 + 20
      {&World.Gun, 3, 1, false, 45000},    // 25 + 20: lowering costs as raising
      {&World.Gun, 2, 2, false, 0},
      {&World.Engine, 0, 2, false, 201000}, // 100 + 101
      {&World.Armor, 1, 3, false, 15000},
      {&World.Armor, 3, 1, true, 20000},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pUpgrade->GetName().GetStdString() << " " << Case.nFrom << " to " << Case.nTo);
    CHECK(Instance
              .GetUpgradeExperienceCost(*Case.pUpgrade, static_cast<uint8_t>(Case.nFrom),
                                        static_cast<uint8_t>(Case.nTo), Case.bLicensed)
              .GetRaw() == Case.nRaw);
  }
  // An upgrade the instance does not hold costs nothing.
  CHECK(World.Levels({{&World.Gun, 0}}).GetUpgradeExperienceCost(World.Armor, 0, 3, false).GetRaw() == 0);
}

TEST_CASE("A change of upgrade levels costs the sum of its changes, scaled by the country's modifiers", "[equipment_upgrade_instance]")
{
  CTestWorld Countries;
  SUpgrades World;
  RegisterModifierDefinitions();
  CTestLocalisation Loc({{"MODIFIER_EQUIPMENT_UPGRADE_XP_COST", "Upgrade cost"},
                         {"MODIFIER_LAND_EQUIPMENT_UPGRADE_XP_COST", "Land upgrade cost"},
                         {"LICENSED_EQUIPMENT_UPGRADE_XP_COST_MODIFIER", "Licence $VAL$"}});
  CDefineOverride Base(NDefines::NMilitary::LAND_EQUIPMENT_BASE_COST, 10);
  CDefineOverride Ramp(NDefines::NMilitary::LAND_EQUIPMENT_RAMP_COST, 5);
  CDefineOverride Licence(NDefines::NProduction::LICENSE_EQUIPMENT_UPGRADE_XP_FACTOR, Fixed(1000));
  const CCountryTag Germany = Countries.Tag("GER");
  CModifier& Modifiers = Countries.Country("GER").AccessModifiers();

  const CEquipmentUpgrade* pGun = &World.Gun;
  const CEquipmentUpgrade* pArmor = &World.Armor;
  const CEquipmentUpgradesInstance Old = World.Levels({{pGun, 0}, {pArmor, 1}});
  const CEquipmentUpgradesInstance New = World.Levels({{pGun, 3}, {pArmor, 3}});

  // 45 for the gun, 15 for the armour.
  CHECK(New.GetUpgradeChangeCost(Germany, nullptr, Old, false, nullptr).GetRaw() == 60000);
  CHECK(Old.GetUpgradeChangeCost(Germany, nullptr, Old, false, nullptr).GetRaw() == 0);
  CHECK(CEquipmentUpgradesInstance().GetUpgradeChangeCost(Germany, nullptr, Old, false, nullptr).GetRaw() == 0);
  // An upgrade the old levels lack costs its whole way up, wherever it stands.
  CHECK(New.GetUpgradeChangeCost(Germany, nullptr, World.Levels({{pGun, 0}}), false, nullptr).GetRaw() == 67500);
  CHECK(New.GetUpgradeChangeCost(Germany, nullptr, CEquipmentUpgradesInstance(), false, nullptr).GetRaw() == 67500);

  Modifiers.SetValue(_MODIFIER_EQUIPMENT_UPGRADE_XP_COST_, Fixed(-200));
  Modifiers.SetValue(_MODIFIER_LAND_EQUIPMENT_UPGRADE_XP_COST_, Fixed(-300));
  CString sTooltip;
  CHECK(New.GetUpgradeChangeCost(Germany, nullptr, Old, false, &sTooltip).GetRaw() == 30000);
  CHECK(sTooltip.GetStdString() == "Upgrade cost: \x11G-20%\x11!\nLand upgrade cost: \x11G-30%\x11!\n");

  // The same levels cost nothing whatever the modifiers; a negative factor
  // costs nothing either.
  CHECK(Old.GetUpgradeChangeCost(Germany, nullptr, Old, false, nullptr).GetRaw() == 0);
  Modifiers.SetValue(_MODIFIER_LAND_EQUIPMENT_UPGRADE_XP_COST_, Fixed(-900));
  CHECK(New.GetUpgradeChangeCost(Germany, nullptr, Old, false, nullptr).GetRaw() == 0);
  Modifiers.SetValue(_MODIFIER_LAND_EQUIPMENT_UPGRADE_XP_COST_, Fixed(0));

  // Licensed: the linear part at its licence rate; a licence factor of 1 adds
  // no line.
  CString sLicensed;
  CHECK(New.GetUpgradeChangeCost(Germany, nullptr, Old, true, &sLicensed).GetRaw() == 52000); // (45 + 20) x 0.8
  CHECK(sLicensed.GetStdString() == "Upgrade cost: \x11G-20%\x11!\n");
  NDefines::NProduction::LICENSE_EQUIPMENT_UPGRADE_XP_FACTOR = Fixed(1500);
  CString sFactor;
  CHECK(New.GetUpgradeChangeCost(Germany, nullptr, Old, true, &sFactor).GetRaw() == 78000); // 65 x 1.2
  CHECK(sFactor.GetStdString() == "Upgrade cost: \x11G-20%\x11!\nLicence \x11Rx1.50\x11!");
}

TEST_CASE("A design's archetype scales its upgrade costs by the country's design cost factor", "[equipment_upgrade_instance]")
{
  CTestWorld Countries;
  SUpgrades World;
  RegisterModifierDefinitions();
  CTestLocalisation Loc({{"tank_chassis_design_cost_factor", "Tank design cost"}});
  CDefineOverride Base(NDefines::NMilitary::LAND_EQUIPMENT_BASE_COST, 10);

  CEquipmentType Chassis("tank_chassis", 1);
  Chassis.AddTypeFlags(EQUIPMENT_ARMOR);
  Chassis.SetArchetype(&Chassis);
  Chassis.RegisterCostModifiers();
  CEquipmentType Medium("medium_tank_chassis", 2);
  Medium.SetArchetype(&Chassis);
  Medium.RegisterCostModifiers();
  REQUIRE(Chassis.GetDesignCostFactorModifier() > 0);
  CHECK(Medium.GetDesignCostFactorModifier() != Chassis.GetDesignCostFactorModifier());

  CEquipmentVariant Design(&Medium, Countries.Tag("GER"));
  const CCountryTag Germany = Countries.Tag("GER");
  CModifier& Modifiers = Countries.Country("GER").AccessModifiers();
  Modifiers.SetValue(static_cast<ModifierType>(Chassis.GetDesignCostFactorModifier()), Fixed(500));
  Modifiers.SetValue(static_cast<ModifierType>(Medium.GetDesignCostFactorModifier()), Fixed(-1000));

  const CEquipmentUpgradesInstance Old = World.Levels({{&World.Gun, 0}});
  const CEquipmentUpgradesInstance New = World.Levels({{&World.Gun, 1}});
  CString sTooltip;
  CHECK(New.GetUpgradeChangeCost(Germany, &Design, Old, false, &sTooltip).GetRaw() == 15000);
  CHECK(sTooltip.GetStdString() == "Tank design cost: \x11R+50%\x11!");
  CHECK(New.GetUpgradeChangeCost(Germany, nullptr, Old, false, nullptr).GetRaw() == 10000);

  CAssertCapture Capture;
  CHECK(CEquipmentUpgradesInstance::ApplyUpgradeCostModifiers(Fixed(10000), Germany, nullptr,
                                                              static_cast<EUpgradeCurrency>(7), false, nullptr)
            .GetRaw() == 10000);
  CHECK(Capture.Count("Invalid enum value") == 1);
}
