#include "units/unit_stats.h"

#include "defines_game.h"
#include "equipment/equipment.h"
#include "source/testlocalisation.h"

#include "qor_parser/script_fixture.h"
#include "qor_parser/tokennames.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <array>
#include <string>
#include <vector>

namespace
{
std::string Text(const CString& s)
{
  return s.GetStdString();
}

int32_t Token(const char* pszName)
{
  BuildStaticTokenTable();
  return CTokenNames::GetTokenId(pszName);
}

template <typename T>
class CDefineOverride
{
public:
  CDefineOverride(T& Define, T Value) : _Define(Define), _Old(Define) { _Define = Value; }
  ~CDefineOverride() { _Define = _Old; }

private:
  T& _Define;
  T _Old;
};

struct SStatRow
{
  int32_t nIndex;
  const char* pszKeyword;
  const char* pszKey;
  bool bHigherIsBetter;
};

// The stat table as saves, scripts and the localisation know it.
const SStatRow STAT_ROWS[] = {
    {0, "default_morale", "STAT_ARMY_DEFAULT_MORALE", true},
    {1, "defense", "STAT_ARMY_DEFENSE", true},
    {2, "breakthrough", "STAT_ARMY_BREAKTHROUGH", true},
    {3, "hardness", "STAT_ARMY_HARDNESS", true},
    {4, "soft_attack", "STAT_ARMY_SOFT_ATTACK", true},
    {5, "hard_attack", "STAT_ARMY_HARD_ATTACK", true},
    {6, "recon", "STAT_ARMY_RECON", true},
    {7, "entrenchment", "STAT_ARMY_ENTRENCHMENT", true},
    {8, "initiative", "STAT_ARMY_INITIATIVE", true},
    {9, "casualty_trickleback", "STAT_ARMY_CASUALTY_TRICKLEBACK", true},
    {10, "supply_consumption_factor", "STAT_ARMY_SUPPLY_CONSUMPTION_FACTOR", true},
    {11, "supply_consumption", "STAT_ARMY_SUPPLY_CONSUMPTION", true},
    {12, "suppression", "STAT_ARMY_SUPRESSION", true},
    {13, "suppression_factor", "STAT_ARMY_SUPRESSION_FACTOR", true},
    {14, "experience_loss_factor", "STAT_ARMY_EXPERIENCE_LOSS_FACTOR", true},
    {15, "equipment_capture_factor", "STAT_ARMY_EQUIPMENT_CAPTURE_FACTOR", true},
    {16, "fuel_capacity", "STAT_ARMY_FUEL_CAPACITY", true},
    {17, "surface_detection", "STAT_NAVY_SURFACE_DETECTION", true},
    {18, "sub_detection", "STAT_NAVY_SUB_DETECTION", true},
    {19, "surface_visibility", "STAT_NAVY_SURFACE_VISIBILITY", false},
    {20, "sub_visibility", "STAT_NAVY_SUB_VISIBILITY", false},
    {21, "lg_attack", "STAT_NAVY_LG_ATTACK", true},
    {22, "lg_armor_piercing", "STAT_NAVY_LG_ARMOR_PIERCING", true},
    {23, "hg_attack", "STAT_NAVY_HG_ATTACK", true},
    {24, "hg_armor_piercing", "STAT_NAVY_HG_ARMOR_PIERCING", true},
    {25, "torpedo_attack", "STAT_NAVY_TORPEDO_ATTACK", true},
    {26, "sub_attack", "STAT_NAVY_SUB_ATTACK", true},
    {27, "anti_air_attack", "STAT_NAVY_ANTI_AIR_ATTACK", true},
    {28, "amphibious_defense", "STAT_NAVY_AMPHIBIOUS_DEFENSE", true},
    {29, "naval_speed", "STAT_NAVY_MAXIMUM_SPEED", true},
    {30, "naval_range", "STAT_NAVY_RANGE", true},
    {31, "mines_planting", "STAT_NAVY_MINES_PLANTING", true},
    {32, "mines_sweeping", "STAT_NAVY_MINES_SWEEPING", true},
    {33, "naval_light_gun_hit_chance_factor", "STAT_NAVY_LIGHT_GUN_HIT_CHANCE", true},
    {34, "naval_heavy_gun_hit_chance_factor", "STAT_NAVY_HEAVY_GUN_HIT_CHANCE", true},
    {35, "naval_torpedo_hit_chance_factor", "STAT_NAVY_TORPEDO_HIT_CHANCE", true},
    {36, "naval_torpedo_damage_reduction_factor", "STAT_NAVY_TORPEDO_DAMAGE_REDUCTION", true},
    {37, "naval_torpedo_enemy_critical_chance_factor", "STAT_NAVY_TORPEDO_ENEMY_CRIT_CHANCE", false},
    {38, "convoy_raiding_coordination", "STAT_NAVY_RAIDING_COORDINATION", true},
    {39, "patrol_coordination", "STAT_NAVY_PATROL_COORDINATION", true},
    {40, "search_and_destroy_coordination", "STAT_NAVY_SEARCH_AND_DESTROY_COORDINATION", true},
    {41, "air_range", "STAT_AIR_RANGE", true},
    {42, "air_defence", "STAT_AIR_DEFENCE", true},
    {43, "air_attack", "STAT_AIR_ATTACK", true},
    {44, "air_agility", "STAT_AIR_AGILITY", true},
    {45, "air_bombing", "STAT_AIR_BOMBING", true},
    {46, "air_superiority", "STAT_AIR_SUPERIORITY", true},
    {47, "naval_strike_attack", "STAT_AIR_NAVAL_STRIKE_ATTACK", true},
    {48, "naval_strike_targetting", "STAT_AIR_NAVAL_STRIKE_TARGETTING", true},
    {49, "air_ground_attack", "STAT_AIR_GROUND_ATTACK", true},
    {50, "air_visibility_factor", "STAT_AIR_VISIBILITY_FACTOR", true},
    {51, "railway_gun_attack", "STAT_RAILWAY_GUN_ATTACK", true},
    {52, "railway_gun_attack_range", "STAT_RAILWAY_GUN_ATTACK_RANGE", true},
    {53, "max_organisation", "STAT_COMMON_MAX_ORG", true},
    {54, "max_strength", "STAT_COMMON_MAX_STRENGTH", true},
    {55, "maximum_speed", "STAT_COMMON_MAXIMUM_SPEED", true},
    {56, "armor_value", "STAT_COMMON_ARMOR", true},
    {57, "ap_attack", "STAT_COMMON_PIERCING", true},
    {58, "reliability", "STAT_COMMON_RELIABILITY", true},
    {59, "reliability_factor", "STAT_COMMON_RELIABILITY_FACTOR", true},
    {60, "weight", "STAT_COMMON_WEIGHT", false},
    {61, "thrust", "STAT_COMMON_THRUST", true},
    {62, "fuel_consumption", "STAT_COMMON_FUEL_CONSUMPTION", false},
    {63, "fuel_consumption_factor", "STAT_COMMON_FUEL_CONSUMPTION_FACTOR", true},
    {64, "strategic_attack", "STAT_STRATEGIC_ATTACK", true},
    {65, "carrier_size", "STAT_CARRIER_SIZE", true},
    {66, "acclimatization_hot_climate_gain_factor", "STAT_COMMON_ACCLIMATIZATION_HOT_GAIN", true},
    {67, "acclimatization_cold_climate_gain_factor", "STAT_COMMON_ACCLIMATIZATION_COLD_GAIN", true},
    {68, "night_penalty", "STAT_COMMON_NIGHT_PENALTY", false},
    {69, "build_cost_ic", "STAT_COMMON_BUILD_COST_IC", true},
};
static_assert(std::size(STAT_ROWS) == UNIT_STAT_COUNT);
} // namespace

TEST_CASE("Every unit stat goes from its keyword to its index, key and polarity and back", "[unit_stats]")
{
  for (const SStatRow& Row : STAT_ROWS)
  {
    INFO(Row.pszKeyword);
    const int32_t nToken = Token(Row.pszKeyword);
    REQUIRE(nToken > 0);
    CHECK(GetEquipmentStatIndex(nToken) == Row.nIndex);
    CHECK(GetUnitStatToken(Row.nIndex) == nToken);
    CHECK(std::string(GetUnitStatKey(Row.nIndex)) == Row.pszKey);
    CHECK(IsEquipmentStatHigherBetter(Row.nIndex) == Row.bHigherIsBetter);
  }
  CHECK(GetEquipmentStatIndex(Token("weight")) == STAT_COMMON_WEIGHT);
  CHECK(GetEquipmentStatIndex(Token("infantry")) == UNIT_STAT_COUNT);
  CHECK(GetEquipmentStatIndex(0) == UNIT_STAT_COUNT);
  CHECK_FALSE(IsEquipmentStatHigherBetter(UNIT_STAT_COUNT));
}

TEST_CASE("A stat outside the table reports and gives the token none and an empty key", "[unit_stats]")
{
  for (const int32_t nStat : {static_cast<int32_t>(UNIT_STAT_COUNT), -1, 1000})
  {
    CAssertCapture Capture;
    CHECK(GetUnitStatToken(nStat) == Token("none"));
    CHECK(std::string(GetUnitStatKey(nStat)).empty());
    CHECK(Capture.Count("WTF!!!") == 2);
  }
}

TEST_CASE("Reading a stat statement stores its fixed-point value at the stat's index", "[unit_stats]")
{
  struct SCase
  {
    const char* pszScript;
    bool bIsStat;
    int32_t nIndex;
    int32_t nRaw;   // stored at nIndex
    bool bErrors;   // the reader recorded an error
  };
  const SCase aCases[] = {
      {"soft_attack = 12.5", true, STAT_ARMY_SOFT_ATTACK, 12500, false},
      {"weight = -0.001", true, STAT_COMMON_WEIGHT, -1, false},
      {"build_cost_ic = 3", true, STAT_COMMON_BUILD_COST_IC, 3000, false},
      // Not a number, or a block: reported, the stat keeps its value.
      {"soft_attack = strong", true, STAT_ARMY_SOFT_ATTACK, 777, true},
      {"soft_attack = { 1 }", true, STAT_ARMY_SOFT_ATTACK, 777, true},
      // No stat: nothing read.
      {"infantry = 5", false, STAT_ARMY_SOFT_ATTACK, 777, false},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszScript);
    std::array<CFixedPoint, UNIT_STAT_COUNT + 10> Stats{};
    Stats[STAT_ARMY_SOFT_ATTACK] = CFixedPoint::FromRaw(777);
    NScriptTest::CScript Script(Case.pszScript);
    CReader& Reader = Script.Reader();
    REQUIRE(Reader.ReadStatement(false));
    CHECK(ReadEquipmentStat(Reader, Reader.GetLeft().GetType(), Stats) == Case.bIsStat);
    CHECK(Stats[Case.nIndex].GetRaw() == Case.nRaw);
    CHECK(Reader.HasNoErrors() != Case.bErrors);
    Reader.ClearErrors();
  }
}

TEST_CASE("Stat texts are the stat's key with a suffix, the value given as VALUE", "[unit_stats]")
{
  CTestLocalisation Loc({
      {"STAT_ARMY_SOFT_ATTACK", "Soft attack"},
      {"STAT_ARMY_SOFT_ATTACK_VALUE", "v=$VALUE|3$"},
      {"STAT_ARMY_SOFT_ATTACK_DIFF", "d=$VALUE|3$"},
      {"STAT_ARMY_SOFT_ATTACK_AVERAGE", "Average soft attack"},
      {"STAT_ARMY_SOFT_ATTACK_MOD_DIFF", "own mod diff=$VALUE|3$"},
      {"STAT_COMMON_RELIABILITY_MOD_VALUE", "own mod value=$VALUE|3$"},
      {"STAT_MODIFIER_DIFF", "generic diff=$VALUE|3$"},
      {"STAT_VALUE_CHANGE_PERC", "better=$VALUE|3$"},
      {"STAT_VALUE_CHANGE_PERC_NEG", "worse=$VALUE|3$"},
  });
  const CFixedPoint Value = CFixedPoint::FromRaw(1250);

  CHECK(Text(GetUnitStatName(STAT_ARMY_SOFT_ATTACK)) == "Soft attack");
  CHECK(Text(GetUnitStatValueText(STAT_ARMY_SOFT_ATTACK, Value)) == "v=1.250");
  CHECK(Text(GetUnitStatDiffText(STAT_ARMY_SOFT_ATTACK, Value)) == "d=1.250");
  CHECK(Text(GetUnitStatAverageName(STAT_ARMY_SOFT_ATTACK)) == "Average soft attack");

  // A stat's own modifier texts win; without them the shared ones stand in,
  // chosen by polarity for the value text.
  CHECK(Text(GetUnitStatModifierDiffText(STAT_ARMY_SOFT_ATTACK, Value)) == "own mod diff=1.250");
  CHECK(Text(GetUnitStatModifierDiffText(STAT_COMMON_WEIGHT, Value)) == "generic diff=1.250");
  CHECK(Text(GetUnitStatModifierValueText(STAT_COMMON_RELIABILITY, Value)) == "own mod value=1.250");
  CHECK(Text(GetUnitStatModifierValueText(STAT_COMMON_WEIGHT, Value)) == "worse=1.250");
  CHECK(Text(GetUnitStatModifierValueText(STAT_COMMON_MAX_ORG, Value)) == "better=1.250");

  SUnitStatText Pair;
  Pair.Set(STAT_ARMY_SOFT_ATTACK, Value);
  CHECK(Text(Pair._Name) == "Soft attack");
  CHECK(Text(Pair._Value) == "v=1.250");
}

TEST_CASE("A stat's description depends on the stat and the kind of equipment", "[unit_stats]")
{
  CTestLocalisation Loc({
      {"STAT_COMMON_MAXIMUM_SPEED", "Speed:"},
      {"STAT_COMMON_MAXIMUM_SPEED_DESC", "How fast"},
      {"STAT_COMMON_MAXIMUM_SPEED_AIR_DESC", "How fast it flies"},
      {"STAT_COMMON_ARMOR", "Armor: thick: very"},
      {"STAT_COMMON_ARMOR_DESC", "How hard"},
      {"STAT_COMMON_ARMOR_TRAIN_DESC", "How hard a train is"},
      {"STAT_COMMON_BUILD_COST_IC_DESC", "At speed $SPEED|1$"},
  });
  CDefineOverride Military(NDefines::NProduction::BASE_FACTORY_SPEED_MIL, CFixedPoint::FromRaw(4500));
  CDefineOverride Naval(NDefines::NProduction::BASE_FACTORY_SPEED_NAV, CFixedPoint::FromRaw(2500));

  CEquipmentType Fighter("desc_fighter", 1);
  Fighter.AddTypeFlags(EQUIPMENT_AIR_FIGHTER);
  CEquipmentType Tank("desc_tank", 2);
  Tank.AddTypeFlags(EQUIPMENT_ARMOR);
  CEquipmentType Train("desc_train", 3);
  Train.AddTypeFlags(EQUIPMENT_TRAIN);
  CEquipmentType Destroyer("desc_destroyer", 4);
  Destroyer.AddTypeFlags(EQUIPMENT_SCREEN);

  struct SCase
  {
    EUnitStat eStat;
    const CEquipmentType* pType;
    const char* pszDescription;
  };
  const SCase aCases[] = {
      // The title is yellow and loses its first colon only.
      {STAT_COMMON_MAXIMUM_SPEED, nullptr, "\x11YSpeed\x11!\nHow fast"},
      {STAT_COMMON_MAXIMUM_SPEED, &Tank, "\x11YSpeed\x11!\nHow fast"},
      {STAT_COMMON_MAXIMUM_SPEED, &Fighter, "How fast it flies"},
      {STAT_COMMON_ARMOR, &Tank, "\x11YArmor thick: very\x11!\nHow hard"},
      {STAT_COMMON_ARMOR, &Train, "How hard a train is"},
      {STAT_COMMON_BUILD_COST_IC, nullptr, "At speed 4.5"},
      {STAT_COMMON_BUILD_COST_IC, &Tank, "At speed 4.5"},
      {STAT_COMMON_BUILD_COST_IC, &Destroyer, "At speed 2.5"},
      // Without localisation the keys stand in.
      {STAT_ARMY_RECON, nullptr, "\x11YSTAT_ARMY_RECON\x11!\nSTAT_ARMY_RECON_DESC"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(GetUnitStatKey(Case.eStat));
    CHECK(Text(GetUnitStatDescription(Case.eStat, Case.pType)) == Case.pszDescription);
  }
}

TEST_CASE("Equipment categories go from keywords to bits and back, groups and the parachute having none",
          "[unit_stats]")
{
  struct SCase
  {
    const char* pszKeyword;
    uint32_t nBit;
  };
  const SCase aCases[] = {
      {"convoy", 0x1},          {"armor", 0x4},        {"motorized", 0x8},
      {"mechanized", 0x10},     {"infantry", 0x20},    {"capital_ship", 0x40},
      {"submarine", 0x80},      {"screen_ship", 0x100}, {"floating_harbor", 0x200},
      {"fighter", 0x400},       {"interceptor", 0x800}, {"tactical_bomber", 0x1000},
      {"strategic_bomber", 0x2000}, {"cas", 0x4000},   {"naval_bomber", 0x8000},
      {"missile", 0x10000},     {"suicide", 0x20000},  {"scout_plane", 0x40000},
      {"railway_gun", 0x80000}, {"air_transport", 0x100000}, {"maritime_patrol_plane", 0x200000},
      {"carrier", 0x400000},    {"support", 0x1000000}, {"flame", 0x2000000},
      {"amphibious", 0x4000000}, {"anti_air", 0x8000000}, {"artillery", 0x10000000},
      {"anti_tank", 0x20000000}, {"rocket", 0x40000000}, {"train", 0x80000000},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszKeyword);
    CHECK(GetEquipmentCategoryFromToken(Token(Case.pszKeyword)) == Case.nBit);
    CAssertCapture Capture;
    CHECK(GetEquipmentCategoryToken(Case.nBit) == Token(Case.pszKeyword));
    CHECK(Capture.Count() == 0);
  }
  CHECK(GetEquipmentCategoryFromToken(0) == EQUIPMENT_PARACHUTE);
  CHECK(GetEquipmentCategoryFromToken(Token("unknown")) == 0);
  CHECK(GetEquipmentCategoryFromToken(Token("soft_attack")) == 0);

  const char* const BITSET = "std::bitset<32>( Category ).count() <= 1";
  struct STokenCase
  {
    uint32_t nMask;
    int32_t nToken;
    int32_t nReports;
  };
  const STokenCase aTokens[] = {
      {EQUIPMENT_PARACHUTE, 0, 0},
      {EQUIPMENT_UNKNOWN, 0, 0},
      {EQUIPMENT_NAVAL, 0, 1},
      {EQUIPMENT_AIR, 0, 1},
      {EQUIPMENT_LAND, 0, 1},
      {0x2, Token("unknown"), 0},
      {0x3, Token("unknown"), 1},
  };
  for (const STokenCase& Case : aTokens)
  {
    INFO(Case.nMask);
    CAssertCapture Capture;
    CHECK(GetEquipmentCategoryToken(Case.nMask) == Case.nToken);
    CHECK(Capture.Count(BITSET) == Case.nReports);
  }
}

TEST_CASE("Category keys name bits and groups, and anything else is unknown with a report", "[unit_stats]")
{
  struct SCase
  {
    uint32_t nMask;
    const char* pszKey;
    int32_t nReports;
  };
  const SCase aCases[] = {
      {EQUIPMENT_UNKNOWN, "EQUIPMENT_UNKNOWN", 0},
      {EQUIPMENT_SCREEN, "EQUIPMENT_SCREEN", 0},
      {EQUIPMENT_AIR_FIGHTER, "EQUIPMENT_AIR_FIGHTER", 0},
      {EQUIPMENT_PARACHUTE, "EQUIPMENT_PARACHUTE", 0},
      {0x201, "EQUIPMENT_NON_TASKFORCE_NAVAL", 0},
      {0xB000, "EQUIPMENT_BOMBER", 0},
      {0x37FC00, "EQUIPMENT_AIR", 0},
      {0x4003C1, "EQUIPMENT_NAVAL", 0},
      {0x1D00000, "EQUIPMENT_SPECIAL", 0},
      {0x7E000000, "EQUIPMENT_WEAPONS", 0},
      {0x8000003C, "EQUIPMENT_LAND", 0},
      {0x2, "EQUIPMENT_UNKNOWN", 1},
      {0x24, "EQUIPMENT_UNKNOWN", 1},
  };
  CTestLocalisation Loc({{"EQUIPMENT_SCREEN", "Screens"}});
  for (const SCase& Case : aCases)
  {
    INFO(Case.nMask);
    CAssertCapture Capture;
    CHECK(std::string(GetEquipmentCategoryKey(Case.nMask)) == Case.pszKey);
    CHECK(Capture.Count("Unhandled equipment category combination in loc key lookup") == Case.nReports);
  }
  CHECK(Text(GetEquipmentCategoryName(EQUIPMENT_SCREEN)) == "Screens");
}

TEST_CASE("Designer role keys of designable categories, tanks by archetype or weapon", "[unit_stats]")
{
  const int32_t nArchetype = CTokenNames::FindOrAddDynamicToken("heavy_tank_chassis");
  struct SCase
  {
    uint32_t nCategory;
    const char* pszKey;
    int32_t nReports;
  };
  const SCase aCases[] = {
      {EQUIPMENT_ARMOR, "tank_designer_heavy_tank_chassis", 0},
      {EQUIPMENT_ARMOR | EQUIPMENT_FLAME, "tank_designer_flame", 0},
      {EQUIPMENT_ARMOR | EQUIPMENT_ROCKET, "tank_designer_rocket", 0},
      {EQUIPMENT_AIR_FIGHTER, "plane_designer_fighter", 0},
      {EQUIPMENT_MARITIME_PATROL_PLANE, "plane_designer_maritime_patrol_plane", 0},
      {EQUIPMENT_SUICIDE, "plane_designer_suicide", 0},
      {EQUIPMENT_CAPITAL_SHIP, "unknown", 1},
      {EQUIPMENT_FLAME, "unknown", 1},
      {EQUIPMENT_INFANTRY, "unknown", 1},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nCategory);
    CAssertCapture Capture;
    CHECK(Text(GetDesignerRoleKey(Case.nCategory, nArchetype)) == Case.pszKey);
    CHECK(Capture.Count("Unhandled equipment category in role key lookup") == Case.nReports);
  }

  CHECK(GetDesignableEquipmentCategories() == 0x66FDC4u);
  CHECK(GetNonDesignableEquipmentCategories() == (EQUIPMENT_CONVOY | EQUIPMENT_MOTORIZED | EQUIPMENT_MECHANIZED |
                                                   EQUIPMENT_INFANTRY | EQUIPMENT_FLOATING_HARBOR | EQUIPMENT_MISSILE |
                                                   EQUIPMENT_AIR_TRANSPORT | EQUIPMENT_TRAIN));
}

TEST_CASE("Unit type categories are read from a keyword or a block, unknown ones reported", "[unit_stats]")
{
  struct SCase
  {
    const char* pszScript;
    uint32_t nMask;
    std::vector<std::string> Errors; // the start of each error text
    const char* pszAfter;            // the key of the statement that follows, when any
  };
  const SCase aCases[] = {
      {"type = infantry", 0x20, {}, nullptr},
      {"type = { infantry artillery }", 0x10000020, {}, nullptr},
      {"@kind = artillery type = { @kind infantry }", 0x10000020, {}, nullptr},
      {"type = unknown", 0, {"incorrect type category: unknown"}, nullptr},
      {"type = { infantry unknown tanks }", 0x20,
       {"incorrect type category: unknown", "incorrect type category: tanks"}, nullptr},
      {"type = { }", 0, {}, nullptr},
      // A nested block is refused whole; the statement after the list stays.
      {"type = { infantry { armor } } next = 1", 0x20, {"Malformed token"}, "next"},
      {"type = { infantry", 0x20, {"Expected closing brace"}, nullptr},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszScript);
    NScriptTest::CScript Script(Case.pszScript);
    CReader& Reader = Script.Reader();
    REQUIRE(Reader.ReadStatement(false));
    uint32_t nMask = 0xDEAD;
    ReadUnitTypeCategories(Reader, nMask);
    CHECK(nMask == Case.nMask);
    const std::vector<std::string> Errors = Script.Errors();
    REQUIRE(Errors.size() == Case.Errors.size());
    for (size_t i = 0; i < Errors.size(); ++i)
      CHECK(Errors[i].rfind(Case.Errors[i], 0) == 0);
    if (Case.pszAfter != nullptr)
    {
      REQUIRE(Reader.ReadStatement(false));
      CHECK(std::string(Reader.GetLeft().GetString()) == Case.pszAfter);
    }
    Reader.ClearErrors();
  }
}

TEST_CASE("Naval type flags keep one ship role, carriers and harbours untouched", "[unit_stats]")
{
  struct SCase
  {
    uint32_t nIn;
    uint32_t nOut;
  };
  const SCase aCases[] = {
      {EQUIPMENT_CAPITAL_SHIP | EQUIPMENT_SUBMARINE | EQUIPMENT_CONVOY, EQUIPMENT_CAPITAL_SHIP},
      {EQUIPMENT_CAPITAL_SHIP | EQUIPMENT_SCREEN | EQUIPMENT_CARRIER, EQUIPMENT_CAPITAL_SHIP | EQUIPMENT_CARRIER},
      {EQUIPMENT_SUBMARINE | EQUIPMENT_CARRIER, EQUIPMENT_SUBMARINE | EQUIPMENT_CARRIER},
      {EQUIPMENT_SUBMARINE | EQUIPMENT_SCREEN | EQUIPMENT_CONVOY, EQUIPMENT_SUBMARINE},
      {EQUIPMENT_SCREEN | EQUIPMENT_CONVOY | EQUIPMENT_FLOATING_HARBOR, EQUIPMENT_SCREEN | EQUIPMENT_FLOATING_HARBOR},
      {EQUIPMENT_CONVOY | EQUIPMENT_FLOATING_HARBOR, EQUIPMENT_CONVOY | EQUIPMENT_FLOATING_HARBOR},
      {EQUIPMENT_ARMOR | EQUIPMENT_FLAME, EQUIPMENT_ARMOR | EQUIPMENT_FLAME},
      {0, 0},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nIn);
    CHECK(NormalizeNavalTypeFlags(Case.nIn) == Case.nOut);
  }
}
