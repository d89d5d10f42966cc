#pragma once
// The two vocabularies every unit, sub-unit, equipment type, module and
// upgrade is described in, and their texts:
//
//   EUnitStat        the 70 unit stats (0 to 69); UNIT_STAT_COUNT (70) stands
//                    for "no stat". Each stat has a localisation key (its
//                    enumerator's name), a script keyword and a polarity
//                    (whether a larger value is better for the unit). Arrays
//                    of stat values hold one CFixedPoint per stat in this
//                    order.
//   EUnitTypeFlags   the equipment categories, one bit each in a 32-bit
//                    mask (bit 1 names none); a mask of several bits is a
//                    group. Each single bit has a script keyword (bit 23,
//                    parachute, has the null token, id 0), every bit and the
//                    eight groups a localisation key, and the designable
//                    categories a designer role key.
//
// Everything here is a pure function of its arguments, the keyword table and
// the localisation tables, and may be called from any thread.
//
// Reading from script:
//
//   uint32_t nMask = 0;
//   ReadUnitTypeCategories(Reader, nMask);        // "type = infantry" or
//                                                 // "type = { infantry artillery }"
//   ReadEquipmentStat(Reader, nKey, Stats);       // "soft_attack = 12.5"
//
// An unknown category keyword is the reader error "incorrect type category"
// and adds nothing. A stat keyword's value is read as a fixed-point number.
//
// Texts are built from a stat's key, with a suffix, through Localize; a value
// is passed as the fixed-point argument VALUE, so the localisation decides its
// format:
//
//   GetUnitStatName                 KEY
//   GetUnitStatValueText            KEY_VALUE
//   GetUnitStatDiffText             KEY_DIFF
//   GetUnitStatModifierDiffText     KEY_MOD_DIFF, else STAT_MODIFIER_DIFF
//   GetUnitStatModifierValueText    KEY_MOD_VALUE, else STAT_VALUE_CHANGE_PERC
//                                   (higher is better) or
//                                   STAT_VALUE_CHANGE_PERC_NEG
//   GetUnitStatAverageName          KEY_AVERAGE
//
// Failures are checks that let execution go on with a neutral answer: a stat
// outside 0 to 69 ("WTF!!!", the token "none", an empty key), a category mask
// that is neither a bit nor a group ("Unhandled equipment category
// combination in loc key lookup", "EQUIPMENT_UNKNOWN"), a category without a
// designer ("Unhandled equipment category in role key lookup", "unknown").

#include "qor_core/fixed.h"
#include "qor_core/text.h"

#include <cstdint>
#include <span>

class CEquipmentType;
class CReader;

enum EUnitStat : int32_t
{
  STAT_ARMY_DEFAULT_MORALE = 0,
  STAT_ARMY_DEFENSE = 1,
  STAT_ARMY_BREAKTHROUGH = 2,
  STAT_ARMY_HARDNESS = 3,
  STAT_ARMY_SOFT_ATTACK = 4,
  STAT_ARMY_HARD_ATTACK = 5,
  STAT_ARMY_RECON = 6,
  STAT_ARMY_ENTRENCHMENT = 7,
  STAT_ARMY_INITIATIVE = 8,
  STAT_ARMY_CASUALTY_TRICKLEBACK = 9,
  STAT_ARMY_SUPPLY_CONSUMPTION_FACTOR = 10,
  STAT_ARMY_SUPPLY_CONSUMPTION = 11,
  STAT_ARMY_SUPRESSION = 12, // the key's spelling is the localisation's
  STAT_ARMY_SUPRESSION_FACTOR = 13,
  STAT_ARMY_EXPERIENCE_LOSS_FACTOR = 14,
  STAT_ARMY_EQUIPMENT_CAPTURE_FACTOR = 15,
  STAT_ARMY_FUEL_CAPACITY = 16,
  STAT_NAVY_SURFACE_DETECTION = 17,
  STAT_NAVY_SUB_DETECTION = 18,
  STAT_NAVY_SURFACE_VISIBILITY = 19,
  STAT_NAVY_SUB_VISIBILITY = 20,
  STAT_NAVY_LG_ATTACK = 21,
  STAT_NAVY_LG_ARMOR_PIERCING = 22,
  STAT_NAVY_HG_ATTACK = 23,
  STAT_NAVY_HG_ARMOR_PIERCING = 24,
  STAT_NAVY_TORPEDO_ATTACK = 25,
  STAT_NAVY_SUB_ATTACK = 26,
  STAT_NAVY_ANTI_AIR_ATTACK = 27,
  STAT_NAVY_AMPHIBIOUS_DEFENSE = 28,
  STAT_NAVY_MAXIMUM_SPEED = 29,
  STAT_NAVY_RANGE = 30,
  STAT_NAVY_MINES_PLANTING = 31,
  STAT_NAVY_MINES_SWEEPING = 32,
  STAT_NAVY_LIGHT_GUN_HIT_CHANCE = 33,
  STAT_NAVY_HEAVY_GUN_HIT_CHANCE = 34,
  STAT_NAVY_TORPEDO_HIT_CHANCE = 35,
  STAT_NAVY_TORPEDO_DAMAGE_REDUCTION = 36,
  STAT_NAVY_TORPEDO_ENEMY_CRIT_CHANCE = 37,
  STAT_NAVY_RAIDING_COORDINATION = 38,
  STAT_NAVY_PATROL_COORDINATION = 39,
  STAT_NAVY_SEARCH_AND_DESTROY_COORDINATION = 40,
  STAT_AIR_RANGE = 41,
  STAT_AIR_DEFENCE = 42,
  STAT_AIR_ATTACK = 43,
  STAT_AIR_AGILITY = 44,
  STAT_AIR_BOMBING = 45,
  STAT_AIR_SUPERIORITY = 46,
  STAT_AIR_NAVAL_STRIKE_ATTACK = 47,
  STAT_AIR_NAVAL_STRIKE_TARGETTING = 48,
  STAT_AIR_GROUND_ATTACK = 49,
  STAT_AIR_VISIBILITY_FACTOR = 50,
  STAT_RAILWAY_GUN_ATTACK = 51,
  STAT_RAILWAY_GUN_ATTACK_RANGE = 52,
  STAT_COMMON_MAX_ORG = 53,
  STAT_COMMON_MAX_STRENGTH = 54,
  STAT_COMMON_MAXIMUM_SPEED = 55,
  STAT_COMMON_ARMOR = 56,
  STAT_COMMON_PIERCING = 57,
  STAT_COMMON_RELIABILITY = 58,
  STAT_COMMON_RELIABILITY_FACTOR = 59,
  STAT_COMMON_WEIGHT = 60,
  STAT_COMMON_THRUST = 61,
  STAT_COMMON_FUEL_CONSUMPTION = 62,
  STAT_COMMON_FUEL_CONSUMPTION_FACTOR = 63,
  STAT_STRATEGIC_ATTACK = 64,
  STAT_CARRIER_SIZE = 65,
  STAT_COMMON_ACCLIMATIZATION_HOT_GAIN = 66,
  STAT_COMMON_ACCLIMATIZATION_COLD_GAIN = 67,
  STAT_COMMON_NIGHT_PENALTY = 68,
  STAT_COMMON_BUILD_COST_IC = 69,
  // The number of stats, and "no stat".
  UNIT_STAT_COUNT = 70,
};

enum EUnitTypeFlags : uint32_t
{
  EQUIPMENT_UNKNOWN = 0,
  EQUIPMENT_CONVOY = 0x1,
  EQUIPMENT_ARMOR = 0x4,
  EQUIPMENT_MOTORIZED = 0x8,
  EQUIPMENT_MECHANIZED = 0x10,
  EQUIPMENT_INFANTRY = 0x20,
  EQUIPMENT_CAPITAL_SHIP = 0x40,
  EQUIPMENT_SUBMARINE = 0x80,
  EQUIPMENT_SCREEN = 0x100,
  EQUIPMENT_FLOATING_HARBOR = 0x200,
  EQUIPMENT_AIR_FIGHTER = 0x400,
  EQUIPMENT_INTERCEPTOR = 0x800,
  EQUIPMENT_TACTICAL_BOMBER = 0x1000,
  EQUIPMENT_STRATEGIC_BOMBER = 0x2000,
  EQUIPMENT_AIR_CAS = 0x4000,
  EQUIPMENT_NAVAL_BOMBER = 0x8000,
  EQUIPMENT_MISSILE = 0x10000,
  EQUIPMENT_SUICIDE = 0x20000,
  EQUIPMENT_SCOUT_PLANE = 0x40000,
  EQUIPMENT_RAILWAY_GUN = 0x80000,
  EQUIPMENT_AIR_TRANSPORT = 0x100000,
  EQUIPMENT_MARITIME_PATROL_PLANE = 0x200000,
  EQUIPMENT_CARRIER = 0x400000,
  EQUIPMENT_PARACHUTE = 0x800000,
  EQUIPMENT_SUPPORT = 0x1000000,
  EQUIPMENT_FLAME = 0x2000000,
  EQUIPMENT_AMPHIBIOUS = 0x4000000,
  EQUIPMENT_ANTI_AIR = 0x8000000,
  EQUIPMENT_ARTILLERY = 0x10000000,
  EQUIPMENT_ANTI_TANK = 0x20000000,
  EQUIPMENT_ROCKET = 0x40000000,
  EQUIPMENT_TRAIN = 0x80000000,

  // The groups with a key of their own.
  EQUIPMENT_NON_TASKFORCE_NAVAL = 0x201,
  EQUIPMENT_BOMBER = 0xB000,
  EQUIPMENT_AIR = 0x37FC00,
  EQUIPMENT_NAVAL = 0x4003C1,
  EQUIPMENT_SPECIAL = 0x1D00000,
  EQUIPMENT_WEAPONS = 0x7E000000,
  EQUIPMENT_LAND = 0x8000003C,
};

// Stats --------------------------------------------------------------------------

// The localisation key; "" (after "WTF!!!") for a stat outside 0 to 69.
const char* GetUnitStatKey(int32_t nStat);
// The script keyword's token; "none" (after "WTF!!!") outside 0 to 69.
int32_t GetUnitStatToken(int32_t nStat);
// The stat a keyword token names; UNIT_STAT_COUNT for any other token.
EUnitStat GetEquipmentStatIndex(int32_t nToken);
// Whether a larger value is better: data of the table, not derived from the
// name. False for UNIT_STAT_COUNT and anything outside the table. A change of
// a stat counts as an improvement when its sign (positive or not) matches.
bool IsEquipmentStatHigherBetter(int32_t nStat);

// For a stat keyword: the reader's value as a fixed-point number into
// Stats[stat] (which must reach that far), true. False, reading nothing, for
// any other key. A block value is malformed and skipped.
bool ReadEquipmentStat(CReader& Reader, int32_t nToken, std::span<CFixedPoint> Stats);

CString GetUnitStatName(EUnitStat eStat);
CString GetUnitStatValueText(EUnitStat eStat, CFixedPoint Value);
CString GetUnitStatDiffText(EUnitStat eStat, CFixedPoint Value);
CString GetUnitStatModifierDiffText(EUnitStat eStat, CFixedPoint Value);
CString GetUnitStatModifierValueText(EUnitStat eStat, CFixedPoint Value);
CString GetUnitStatAverageName(EUnitStat eStat);
// The stat's tooltip; pType may be null. Speed of air equipment and armour of
// trains have texts of their own (KEY_AIR_DESC, KEY_TRAIN_DESC); the build
// cost text gets the factory speed as SPEED (naval or military); every other
// stat is a yellow title line (its name without its first colon) and
// KEY_DESC.
CString GetUnitStatDescription(EUnitStat eStat, const CEquipmentType* pType);

// A stat's name and value text side by side, for lists of stats.
struct SUnitStatText
{
  void Set(EUnitStat eStat, CFixedPoint Value);

  CString _Name;
  CString _Value;
};

// Equipment categories ---------------------------------------------------------------

// The single bit of a category keyword; the null token (0) gives the
// parachute bit; any other token 0, silently.
uint32_t GetEquipmentCategoryFromToken(int32_t nToken);
// The keyword token of a single category; 0 for the parachute bit and the
// eight groups (0, the unknown category, among them); "unknown" for any other
// mask. More than one bit is reported
// ("std::bitset<32>( Category ).count() <= 1"), groups included, and looked
// up all the same.
int32_t GetEquipmentCategoryToken(uint32_t nCategory);
// The localisation key of a bit or a group ("EQUIPMENT_UNKNOWN" for 0).
const char* GetEquipmentCategoryKey(uint32_t nCategory);
CString GetEquipmentCategoryName(uint32_t nCategory);
// The designer role key (a localisation key) of a designable category; for
// armor alone "tank_designer_" and the text of the archetype's keyword.
CString GetDesignerRoleKey(uint32_t nCategory, int32_t nArchetypeToken);
// The categories that have a designer.
uint32_t GetDesignableEquipmentCategories();
// The main categories that have none: convoy, motorized, mechanized,
// infantry, floating harbour, missile, air transport, train.
uint32_t GetNonDesignableEquipmentCategories();

// Reading categories (the "type" of equipment, sub-units and modules) ---------------

// GetEquipmentCategoryFromToken, recording the reader error "incorrect type
// category" when it gives 0 (the keyword "unknown" among them).
uint32_t GetUnitTypeCategory(CReader& Reader, int32_t nToken);
// The mask of the value at hand: one keyword, or a block of keywords (script
// constants resolved) up to its "}". A nested block is malformed and skipped.
void ReadUnitTypeCategories(CReader& Reader, uint32_t& nMask);
// Keeps one naval role: capital ship clears submarine, screen and convoy;
// else submarine clears screen and convoy; else screen clears convoy. Carrier
// and floating harbour stay; masks without a naval bit are unchanged.
uint32_t NormalizeNavalTypeFlags(uint32_t nMask);
