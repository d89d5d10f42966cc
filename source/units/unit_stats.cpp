#include "units/unit_stats.h"

#include "defines_game.h"
#include "equipment/equipment.h"

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "tavo_tokens.h"

#include <array>
#include <bit>

namespace
{
struct SUnitStatRow
{
  const char* pszKey;
  int32_t nToken;
  bool bHigherIsBetter;
};

// Indexed by EUnitStat.
constexpr std::array<SUnitStatRow, UNIT_STAT_COUNT> STATS = {{
    {"STAT_ARMY_DEFAULT_MORALE", _default_morale_, true},
    {"STAT_ARMY_DEFENSE", _defense_, true},
    {"STAT_ARMY_BREAKTHROUGH", _breakthrough_, true},
    {"STAT_ARMY_HARDNESS", _hardness_, true},
    {"STAT_ARMY_SOFT_ATTACK", _soft_attack_, true},
    {"STAT_ARMY_HARD_ATTACK", _hard_attack_, true},
    {"STAT_ARMY_RECON", _recon_, true},
    {"STAT_ARMY_ENTRENCHMENT", _entrenchment_, true},
    {"STAT_ARMY_INITIATIVE", _initiative_, true},
    {"STAT_ARMY_CASUALTY_TRICKLEBACK", _casualty_trickleback_, true},
    {"STAT_ARMY_SUPPLY_CONSUMPTION_FACTOR", _supply_consumption_factor_, true},
    {"STAT_ARMY_SUPPLY_CONSUMPTION", _supply_consumption_, true},
    {"STAT_ARMY_SUPRESSION", _suppression_, true},
    {"STAT_ARMY_SUPRESSION_FACTOR", _suppression_factor_, true},
    {"STAT_ARMY_EXPERIENCE_LOSS_FACTOR", _experience_loss_factor_, true},
    {"STAT_ARMY_EQUIPMENT_CAPTURE_FACTOR", _equipment_capture_factor_, true},
    {"STAT_ARMY_FUEL_CAPACITY", _fuel_capacity_, true},
    {"STAT_NAVY_SURFACE_DETECTION", _surface_detection_, true},
    {"STAT_NAVY_SUB_DETECTION", _sub_detection_, true},
    {"STAT_NAVY_SURFACE_VISIBILITY", _surface_visibility_, false},
    {"STAT_NAVY_SUB_VISIBILITY", _sub_visibility_, false},
    {"STAT_NAVY_LG_ATTACK", _lg_attack_, true},
    {"STAT_NAVY_LG_ARMOR_PIERCING", _lg_armor_piercing_, true},
    {"STAT_NAVY_HG_ATTACK", _hg_attack_, true},
    {"STAT_NAVY_HG_ARMOR_PIERCING", _hg_armor_piercing_, true},
    {"STAT_NAVY_TORPEDO_ATTACK", _torpedo_attack_, true},
    {"STAT_NAVY_SUB_ATTACK", _sub_attack_, true},
    {"STAT_NAVY_ANTI_AIR_ATTACK", _anti_air_attack_, true},
    {"STAT_NAVY_AMPHIBIOUS_DEFENSE", _amphibious_defense_, true},
    {"STAT_NAVY_MAXIMUM_SPEED", _naval_speed_, true},
    {"STAT_NAVY_RANGE", _naval_range_, true},
    {"STAT_NAVY_MINES_PLANTING", _mines_planting_, true},
    {"STAT_NAVY_MINES_SWEEPING", _mines_sweeping_, true},
    {"STAT_NAVY_LIGHT_GUN_HIT_CHANCE", _naval_light_gun_hit_chance_factor_, true},
    {"STAT_NAVY_HEAVY_GUN_HIT_CHANCE", _naval_heavy_gun_hit_chance_factor_, true},
    {"STAT_NAVY_TORPEDO_HIT_CHANCE", _naval_torpedo_hit_chance_factor_, true},
    {"STAT_NAVY_TORPEDO_DAMAGE_REDUCTION", _naval_torpedo_damage_reduction_factor_, true},
    {"STAT_NAVY_TORPEDO_ENEMY_CRIT_CHANCE", _naval_torpedo_enemy_critical_chance_factor_, false},
    {"STAT_NAVY_RAIDING_COORDINATION", _convoy_raiding_coordination_, true},
    {"STAT_NAVY_PATROL_COORDINATION", _patrol_coordination_, true},
    {"STAT_NAVY_SEARCH_AND_DESTROY_COORDINATION", _search_and_destroy_coordination_, true},
    {"STAT_AIR_RANGE", _air_range_, true},
    {"STAT_AIR_DEFENCE", _air_defence_, true},
    {"STAT_AIR_ATTACK", _air_attack_, true},
    {"STAT_AIR_AGILITY", _air_agility_, true},
    {"STAT_AIR_BOMBING", _air_bombing_, true},
    {"STAT_AIR_SUPERIORITY", _air_superiority_, true},
    {"STAT_AIR_NAVAL_STRIKE_ATTACK", _naval_strike_attack_, true},
    {"STAT_AIR_NAVAL_STRIKE_TARGETTING", _naval_strike_targetting_, true},
    {"STAT_AIR_GROUND_ATTACK", _air_ground_attack_, true},
    {"STAT_AIR_VISIBILITY_FACTOR", _air_visibility_factor_, true},
    {"STAT_RAILWAY_GUN_ATTACK", _railway_gun_attack_, true},
    {"STAT_RAILWAY_GUN_ATTACK_RANGE", _railway_gun_attack_range_, true},
    {"STAT_COMMON_MAX_ORG", _max_organisation_, true},
    {"STAT_COMMON_MAX_STRENGTH", _max_strength_, true},
    {"STAT_COMMON_MAXIMUM_SPEED", _maximum_speed_, true},
    {"STAT_COMMON_ARMOR", _armor_value_, true},
    {"STAT_COMMON_PIERCING", _ap_attack_, true},
    {"STAT_COMMON_RELIABILITY", _reliability_, true},
    {"STAT_COMMON_RELIABILITY_FACTOR", _reliability_factor_, true},
    {"STAT_COMMON_WEIGHT", _weight_, false},
    {"STAT_COMMON_THRUST", _thrust_, true},
    {"STAT_COMMON_FUEL_CONSUMPTION", _fuel_consumption_, false},
    {"STAT_COMMON_FUEL_CONSUMPTION_FACTOR", _fuel_consumption_factor_, true},
    {"STAT_STRATEGIC_ATTACK", _strategic_attack_, true},
    {"STAT_CARRIER_SIZE", _carrier_size_, true},
    {"STAT_COMMON_ACCLIMATIZATION_HOT_GAIN", _acclimatization_hot_climate_gain_factor_, true},
    {"STAT_COMMON_ACCLIMATIZATION_COLD_GAIN", _acclimatization_cold_climate_gain_factor_, true},
    {"STAT_COMMON_NIGHT_PENALTY", _night_penalty_, false},
    {"STAT_COMMON_BUILD_COST_IC", _build_cost_ic_, true},
}};

bool IsStatInTable(int32_t nStat)
{
  return nStat >= 0 && nStat < UNIT_STAT_COUNT;
}

// One bit of the category mask.
struct SCategoryRow
{
  uint32_t nBit;
  int32_t nToken; // 0: the null token (parachute) or none
  const char* pszKey;
  const char* pszDesignerRole; // null: no designer of its own
};

// In bit order; bit 1 has no row.
constexpr std::array<SCategoryRow, 31> CATEGORIES = {{
    {EQUIPMENT_CONVOY, _convoy_, "EQUIPMENT_CONVOY", nullptr},
    {EQUIPMENT_ARMOR, _armor_, "EQUIPMENT_ARMOR", nullptr}, // by archetype, see GetDesignerRoleKey
    {EQUIPMENT_MOTORIZED, _motorized_, "EQUIPMENT_MOTORIZED", nullptr},
    {EQUIPMENT_MECHANIZED, _mechanized_, "EQUIPMENT_MECHANIZED", nullptr},
    {EQUIPMENT_INFANTRY, _infantry_, "EQUIPMENT_INFANTRY", nullptr},
    {EQUIPMENT_CAPITAL_SHIP, _capital_ship_, "EQUIPMENT_CAPITAL_SHIP", nullptr},
    {EQUIPMENT_SUBMARINE, _submarine_, "EQUIPMENT_SUBMARINE", nullptr},
    {EQUIPMENT_SCREEN, _screen_ship_, "EQUIPMENT_SCREEN", nullptr},
    {EQUIPMENT_FLOATING_HARBOR, _floating_harbor_, "EQUIPMENT_FLOATING_HARBOR", nullptr},
    {EQUIPMENT_AIR_FIGHTER, _fighter_, "EQUIPMENT_AIR_FIGHTER", "plane_designer_fighter"},
    {EQUIPMENT_INTERCEPTOR, _interceptor_, "EQUIPMENT_INTERCEPTOR", "plane_designer_interceptor"},
    {EQUIPMENT_TACTICAL_BOMBER, _tactical_bomber_, "EQUIPMENT_TACTICAL_BOMBER", "plane_designer_tactical_bomber"},
    {EQUIPMENT_STRATEGIC_BOMBER, _strategic_bomber_, "EQUIPMENT_STRATEGIC_BOMBER",
     "plane_designer_strategic_bomber"},
    {EQUIPMENT_AIR_CAS, _cas_, "EQUIPMENT_AIR_CAS", "plane_designer_cas"},
    {EQUIPMENT_NAVAL_BOMBER, _naval_bomber_, "EQUIPMENT_NAVAL_BOMBER", "plane_designer_naval_bomber"},
    {EQUIPMENT_MISSILE, _missile_, "EQUIPMENT_MISSILE", nullptr},
    {EQUIPMENT_SUICIDE, _suicide_, "EQUIPMENT_SUICIDE", "plane_designer_suicide"},
    {EQUIPMENT_SCOUT_PLANE, _scout_plane_, "EQUIPMENT_SCOUT_PLANE", "plane_designer_scout_plane"},
    {EQUIPMENT_RAILWAY_GUN, _railway_gun_, "EQUIPMENT_RAILWAY_GUN", nullptr},
    {EQUIPMENT_AIR_TRANSPORT, _air_transport_, "EQUIPMENT_AIR_TRANSPORT", nullptr},
    {EQUIPMENT_MARITIME_PATROL_PLANE, _maritime_patrol_plane_, "EQUIPMENT_MARITIME_PATROL_PLANE",
     "plane_designer_maritime_patrol_plane"},
    {EQUIPMENT_CARRIER, _carrier_, "EQUIPMENT_CARRIER", nullptr},
    {EQUIPMENT_PARACHUTE, 0, "EQUIPMENT_PARACHUTE", nullptr},
    {EQUIPMENT_SUPPORT, _support_, "EQUIPMENT_SUPPORT", nullptr},
    // The weapon categories name a tank designer role together with armor.
    {EQUIPMENT_FLAME, _flame_, "EQUIPMENT_FLAME", "tank_designer_flame"},
    {EQUIPMENT_AMPHIBIOUS, _amphibious_, "EQUIPMENT_AMPHIBIOUS", "tank_designer_amphibious"},
    {EQUIPMENT_ANTI_AIR, _anti_air_, "EQUIPMENT_ANTI_AIR", "tank_designer_anti_air"},
    {EQUIPMENT_ARTILLERY, _artillery_, "EQUIPMENT_ARTILLERY", "tank_designer_artillery"},
    {EQUIPMENT_ANTI_TANK, _anti_tank_, "EQUIPMENT_ANTI_TANK", "tank_designer_anti_tank"},
    {EQUIPMENT_ROCKET, _rocket_, "EQUIPMENT_ROCKET", "tank_designer_rocket"},
    {EQUIPMENT_TRAIN, _train_, "EQUIPMENT_TRAIN", nullptr},
}};

struct SCategoryGroup
{
  uint32_t nMask;
  const char* pszKey;
};

// 0 counts as a group: it has a key and no keyword.
constexpr std::array<SCategoryGroup, 8> CATEGORY_GROUPS = {{
    {EQUIPMENT_UNKNOWN, "EQUIPMENT_UNKNOWN"},
    {EQUIPMENT_NON_TASKFORCE_NAVAL, "EQUIPMENT_NON_TASKFORCE_NAVAL"},
    {EQUIPMENT_BOMBER, "EQUIPMENT_BOMBER"},
    {EQUIPMENT_AIR, "EQUIPMENT_AIR"},
    {EQUIPMENT_NAVAL, "EQUIPMENT_NAVAL"},
    {EQUIPMENT_SPECIAL, "EQUIPMENT_SPECIAL"},
    {EQUIPMENT_WEAPONS, "EQUIPMENT_WEAPONS"},
    {EQUIPMENT_LAND, "EQUIPMENT_LAND"},
}};

constexpr uint32_t DESIGNABLE_CATEGORIES = EQUIPMENT_ARMOR | EQUIPMENT_CAPITAL_SHIP | EQUIPMENT_SUBMARINE |
                                           EQUIPMENT_SCREEN | EQUIPMENT_AIR_FIGHTER | EQUIPMENT_INTERCEPTOR |
                                           EQUIPMENT_TACTICAL_BOMBER | EQUIPMENT_STRATEGIC_BOMBER |
                                           EQUIPMENT_AIR_CAS | EQUIPMENT_NAVAL_BOMBER | EQUIPMENT_SUICIDE |
                                           EQUIPMENT_SCOUT_PLANE | EQUIPMENT_MARITIME_PATROL_PLANE |
                                           EQUIPMENT_CARRIER;
constexpr uint32_t MAIN_CATEGORIES = 0x8077FFFDu;

const SCategoryRow* FindCategoryRow(uint32_t nCategory)
{
  for (const SCategoryRow& Row : CATEGORIES)
    if (Row.nBit == nCategory)
      return &Row;
  return nullptr;
}

const SCategoryGroup* FindCategoryGroup(uint32_t nCategory)
{
  for (const SCategoryGroup& Group : CATEGORY_GROUPS)
    if (Group.nMask == nCategory)
      return &Group;
  return nullptr;
}

CString LocalizeKey(const CString& sKey)
{
  CString sText;
  return Localize(sText, sKey.c_str());
}

// The key with the value as the fixed-point argument VALUE.
CString LocalizeWithValue(const CString& sKey, CFixedPoint Value)
{
  SLocalizeArg Argument;
  Argument.SetFixed("VALUE", Value);
  CString sText;
  return Localize(sText, sKey.c_str(), &Argument, 1);
}

CString StatKey(EUnitStat eStat)
{
  return CString(GetUnitStatKey(eStat));
}

CString GetYellowTitle(EUnitStat eStat)
{
  CString sTitle = CString("\x11Y") + GetUnitStatName(eStat) + "\x11!";
  const int32_t nColon = sTitle.FindChar(':');
  if (nColon >= 0)
    sTitle.RemoveAt(nColon);
  return sTitle;
}

CString GetBuildCostDescription(const CEquipmentType* pType)
{
  const bool bNaval = pType != nullptr && pType->IsNaval();
  SLocalizeArg Speed;
  Speed.SetFixed("SPEED", bNaval ? NDefines::NProduction::BASE_FACTORY_SPEED_NAV
                                 : NDefines::NProduction::BASE_FACTORY_SPEED_MIL);
  CString sText;
  return Localize(sText, (StatKey(STAT_COMMON_BUILD_COST_IC) + "_DESC").c_str(), &Speed, 1);
}
} // namespace

// Stats ------------------------------------------------------------------------------

const char* GetUnitStatKey(int32_t nStat)
{
  if (!IsStatInTable(nStat))
  {
    QOR_ASSERT_FAIL("WTF!!!");
    return "";
  }
  return STATS[nStat].pszKey;
}

int32_t GetUnitStatToken(int32_t nStat)
{
  if (!IsStatInTable(nStat))
  {
    QOR_ASSERT_FAIL("WTF!!!");
    return _none_;
  }
  return STATS[nStat].nToken;
}

EUnitStat GetEquipmentStatIndex(int32_t nToken)
{
  for (int32_t i = 0; i < UNIT_STAT_COUNT; ++i)
    if (STATS[i].nToken == nToken)
      return static_cast<EUnitStat>(i);
  return UNIT_STAT_COUNT;
}

bool IsEquipmentStatHigherBetter(int32_t nStat)
{
  return IsStatInTable(nStat) && STATS[nStat].bHigherIsBetter;
}

bool ReadEquipmentStat(CReader& Reader, int32_t nToken, std::span<CFixedPoint> Stats)
{
  const EUnitStat eStat = GetEquipmentStatIndex(nToken);
  if (eStat == UNIT_STAT_COUNT)
    return false;
  if (Reader.RefuseBlockValue())
    return true;
  QOR_ASSERT(static_cast<size_t>(eStat) < Stats.size());
  CFixedPoint Value;
  if (Reader.ReadFixedPoint(Value) && static_cast<size_t>(eStat) < Stats.size())
    Stats[eStat] = Value;
  return true;
}

CString GetUnitStatName(EUnitStat eStat)
{
  return LocalizeKey(StatKey(eStat));
}

CString GetUnitStatValueText(EUnitStat eStat, CFixedPoint Value)
{
  return LocalizeWithValue(StatKey(eStat) + "_VALUE", Value);
}

CString GetUnitStatDiffText(EUnitStat eStat, CFixedPoint Value)
{
  return LocalizeWithValue(StatKey(eStat) + "_DIFF", Value);
}

CString GetUnitStatModifierDiffText(EUnitStat eStat, CFixedPoint Value)
{
  const CString sKey = StatKey(eStat) + "_MOD_DIFF";
  return LocalizeWithValue(HasLocalizationStr(sKey) ? sKey : CString("STAT_MODIFIER_DIFF"), Value);
}

CString GetUnitStatModifierValueText(EUnitStat eStat, CFixedPoint Value)
{
  const CString sKey = StatKey(eStat) + "_MOD_VALUE";
  if (HasLocalizationStr(sKey))
    return LocalizeWithValue(sKey, Value);
  return LocalizeWithValue(
      IsEquipmentStatHigherBetter(eStat) ? "STAT_VALUE_CHANGE_PERC" : "STAT_VALUE_CHANGE_PERC_NEG", Value);
}

CString GetUnitStatAverageName(EUnitStat eStat)
{
  return LocalizeKey(StatKey(eStat) + "_AVERAGE");
}

CString GetUnitStatDescription(EUnitStat eStat, const CEquipmentType* pType)
{
  if (eStat == STAT_COMMON_MAXIMUM_SPEED && pType != nullptr && pType->IsAir())
    return LocalizeKey(StatKey(eStat) + "_AIR_DESC");
  if (eStat == STAT_COMMON_ARMOR && pType != nullptr && pType->IsTrain())
    return LocalizeKey(StatKey(eStat) + "_TRAIN_DESC");
  if (eStat == STAT_COMMON_BUILD_COST_IC)
    return GetBuildCostDescription(pType);
  return GetYellowTitle(eStat) + "\n" + LocalizeKey(StatKey(eStat) + "_DESC");
}

void SUnitStatText::Set(EUnitStat eStat, CFixedPoint Value)
{
  _Name = GetUnitStatName(eStat);
  _Value = GetUnitStatValueText(eStat, Value);
}

// Equipment categories -------------------------------------------------------------------

uint32_t GetEquipmentCategoryFromToken(int32_t nToken)
{
  for (const SCategoryRow& Row : CATEGORIES)
    if (Row.nToken == nToken)
      return Row.nBit;
  return 0;
}

int32_t GetEquipmentCategoryToken(uint32_t nCategory)
{
  QOR_ASSERT_MSG(std::popcount(nCategory) <= 1, "std::bitset<32>( Category ).count() <= 1");
  if (FindCategoryGroup(nCategory) != nullptr)
    return 0;
  const SCategoryRow* pRow = FindCategoryRow(nCategory);
  return pRow != nullptr ? pRow->nToken : _unknown_;
}

const char* GetEquipmentCategoryKey(uint32_t nCategory)
{
  if (const SCategoryRow* pRow = FindCategoryRow(nCategory))
    return pRow->pszKey;
  if (const SCategoryGroup* pGroup = FindCategoryGroup(nCategory))
    return pGroup->pszKey;
  QOR_ASSERT_FAIL("Unhandled equipment category combination in loc key lookup");
  return "EQUIPMENT_UNKNOWN";
}

CString GetEquipmentCategoryName(uint32_t nCategory)
{
  return LocalizeKey(GetEquipmentCategoryKey(nCategory));
}

CString GetDesignerRoleKey(uint32_t nCategory, int32_t nArchetypeToken)
{
  if ((nCategory & EQUIPMENT_ARMOR) != 0)
  {
    for (const SCategoryRow& Row : CATEGORIES)
      if ((Row.nBit & EQUIPMENT_WEAPONS) != 0 && (nCategory & Row.nBit) != 0)
        return CString(Row.pszDesignerRole);
    if (nCategory == EQUIPMENT_ARMOR)
      return CString("tank_designer_") + CLexer::GetTokenText(nArchetypeToken);
  }
  const SCategoryRow* pRow = FindCategoryRow(nCategory);
  if (pRow != nullptr && pRow->pszDesignerRole != nullptr && (pRow->nBit & EQUIPMENT_WEAPONS) == 0)
    return CString(pRow->pszDesignerRole);
  QOR_ASSERT_FAIL("Unhandled equipment category in role key lookup");
  return CString("unknown");
}

uint32_t GetDesignableEquipmentCategories()
{
  return DESIGNABLE_CATEGORIES;
}

uint32_t GetNonDesignableEquipmentCategories()
{
  return MAIN_CATEGORIES & ~DESIGNABLE_CATEGORIES;
}

// Reading categories -------------------------------------------------------------------

uint32_t GetUnitTypeCategory(CReader& Reader, int32_t nToken)
{
  const uint32_t nCategory = GetEquipmentCategoryFromToken(nToken);
  if (nCategory == 0)
    Reader.AddError("incorrect type category");
  return nCategory;
}

void ReadUnitTypeCategories(CReader& Reader, uint32_t& nMask)
{
  nMask = 0;
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    nMask = GetUnitTypeCategory(Reader, Reader.GetRight().GetType());
    return;
  }
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (Reader.RefuseBlockValue())
      continue;
    nMask |= GetUnitTypeCategory(Reader, Reader.GetRight().GetType());
  }
}

uint32_t NormalizeNavalTypeFlags(uint32_t nMask)
{
  if ((nMask & EQUIPMENT_CAPITAL_SHIP) != 0)
    return nMask & ~(EQUIPMENT_SUBMARINE | EQUIPMENT_SCREEN | EQUIPMENT_CONVOY);
  if ((nMask & EQUIPMENT_SUBMARINE) != 0)
    return nMask & ~(EQUIPMENT_SCREEN | EQUIPMENT_CONVOY);
  if ((nMask & EQUIPMENT_SCREEN) != 0)
    return nMask & ~EQUIPMENT_CONVOY;
  return nMask;
}
