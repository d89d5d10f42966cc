#pragma once
// CEquipmentUpgrade: a named, levelled improvement (levels 0 to max_level)
// that a country buys with land, naval or air experience for one of its
// designs. The equipment database (equipmentdatabase.h) reads one per
// definition and keeps them in an array whose entry 0 is the null upgrade
// (THasNullObject); the levels a design holds are a
// CEquipmentUpgradesInstance (equipment_upgrade_instance.h).
//
// Script form, under the upgrade's name in an "upgrades" block:
//
//   tank_gun_upgrade = {
//     abbreviation = "GUN"
//     cost = land                            # land, naval or air experience
//     max_level = 5
//     linear_cost = { cost_by_level = 7.5 cost_by_level_for_licensed_equipment = 10 }
//     level_requirements = { 3 = { <conditions> } }
//     resource_cost_thresholds = { 2 = { steel = 1 } 4 = { steel = 2 tungsten = 1 } }
//     add_stats = { soft_attack = 0.5 }      # and multiply_stats, add_average_stats
//     reliability = -0.02                    # a bare stat is a factor
//     attrition = { forest = 0.01 }
//   }
//
// Level gates and thresholds are kept sorted by level, each level once (a
// later block for a level replaces the earlier, reported as a duplicate; an
// empty condition block stores nothing). A gate holds for its level and
// every level above it; a threshold's resources are paid per unit produced
// from its level up until the next threshold. Levels of both must lie in 1
// to 255 when read; gates and thresholds above max_level are logged after
// reading and kept (no query reaches them).
//
// The level a country may use (GetAllowedLevel): the asked level, at most
// max_level, and below the first gate up to the asked level whose condition
// fails for the country. With a tooltip the gates up to the asked level are
// explained: mode 0 every gate (fulfilled or not, "EQUIPMENT_UPGRADE_LEVEL_AND_UP"
// with LEVEL, then the condition's lines), mode 1 only the first failing
// gate's condition, any other mode nothing.
//
// A linear cost (any key of "linear_cost") makes every level cost the same
// experience; otherwise a level's cost follows the currency's defines
// (equipment_upgrade_instance.h).
//
// Reading problems are reader errors and reading goes on: "Invalid currency,
// expected land, naval or air", "Expected start of block", "Expected left
// hand side to be a number", "Cannot restrict level 0", "Expected left hand
// side to be a level between 1 and max_level", "Duplicate entry for level
// <n>. The last occurrence will be used.". Definitions are never written.
//
// Definitions are read on the loading thread before the game runs and only
// queried afterwards; the queries evaluate conditions and may run wherever
// conditions may be evaluated.

#include "countryspecificnameditem.h"
#include "countrytag.h"
#include "equipment/equipmentbonus.h"
#include "gameitemdatabase.h"
#include "strategicresource.h"
#include "triggers/logicaltriggers.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CReader;

enum EUpgradeCurrency : int32_t
{
  UPGRADE_CURRENCY_LAND = 0,
  UPGRADE_CURRENCY_NAVAL = 1,
  UPGRADE_CURRENCY_AIR = 2,
};

enum EUpgradeCostKind : int32_t
{
  UPGRADE_COST_PER_LEVEL = 0,
  UPGRADE_COST_LINEAR = 1,
};

// The tooltip modes of GetAllowedLevel.
enum EUpgradeLevelTooltip : int32_t
{
  UPGRADE_TOOLTIP_ALL_REQUIREMENTS = 0,
  UPGRADE_TOOLTIP_FIRST_FAILURE = 1,
};

struct SUpgradeLevelRequirement
{
  uint8_t _nLevel = 0;
  TScopedPtr<CAndTrigger> _pCondition;
};

struct SUpgradeResourceCostThreshold
{
  uint8_t _nLevel = 0;
  CStrategicResourcePool _Cost;
};

class CEquipmentUpgrade : public THasNullObject<CEquipmentUpgrade>, public CCountrySpecificNamedItem
{
public:
  class CUpgradeCost : public CPersistent
  {
  public:
    CUpgradeCost() = default;
    ~CUpgradeCost() override;

    EUpgradeCostKind GetKind() const { return _eKind; }
    CFixedPoint GetCostByLevel() const { return _CostByLevel; }
    CFixedPoint GetCostByLevelForLicensedEquipment() const { return _CostByLevelForLicensedEquipment; }

    // Every key makes the cost linear, known or not.
    void ReadMember(CReader& Reader, int32_t nToken) override;

  private:
    EUpgradeCostKind _eKind = UPGRADE_COST_PER_LEVEL;
    CFixedPoint _CostByLevel;
    CFixedPoint _CostByLevelForLicensedEquipment;
  };

  // The null upgrade.
  CEquipmentUpgrade();
  // A definition of the name at the database index; its key token is the
  // name's, made when new.
  CEquipmentUpgrade(const CString& sName, int32_t nIndex);
  CEquipmentUpgrade(const CEquipmentUpgrade&) = delete;
  CEquipmentUpgrade& operator=(const CEquipmentUpgrade&) = delete;
  ~CEquipmentUpgrade() override;

  // Before a definition of a known name is read into it again: max level 0,
  // land currency, a new cost, no stats, gates or thresholds. The name,
  // index, abbreviation and bonus stay until the new block sets them.
  void Reset();

  void ReadMember(CReader& Reader, int32_t nToken) override;
  void PostReadValidate(const CString& sFileName, int32_t nFirstLine, int32_t nLastLine) override;

  // Levels ------------------------------------------------------------------------

  // The level the country may use of the asked one (see the file comment);
  // pTooltip may be null.
  uint8_t GetAllowedLevel(CCountryTag Country, uint8_t nLevel, CString* pTooltip, int32_t nMode) const;
  // GetAllowedLevel gives the level itself: level 0 always, a level above
  // max_level never.
  bool IsLevelAllowed(CCountryTag Country, uint8_t nLevel, CString* pTooltip, int32_t nMode) const;
  // The highest level the country may use; every gate explained (mode 0).
  uint8_t GetMaxAllowedLevel(CCountryTag Country, CString* pTooltip) const;
  // The resources per unit at the level: the last threshold at or below it,
  // or null.
  const CStrategicResourcePool* GetResourceCostForLevel(uint8_t nLevel) const;

  // Members -------------------------------------------------------------------------

  int32_t GetIndex() const { return _nIndex; }
  uint8_t GetMaxLevel() const { return _nMaxLevel; }
  EUpgradeCurrency GetCurrency() const { return _eCurrency; }
  const CUpgradeCost& GetCost() const { return _Cost; }
  const CString& GetAbbreviation() const { return _sAbbreviation; }
  const CEquipmentStatsGroup& GetStats() const { return _Stats; }
  const CEquipmentBonus& GetBonus() const { return _Bonus; }
  const CQorArray<SUpgradeLevelRequirement>& GetLevelRequirements() const { return _LevelRequirements; }
  const CQorArray<SUpgradeResourceCostThreshold>& GetResourceCostThresholds() const
  {
    return _ResourceCostThresholds;
  }

private:
  // The steps of ReadMember.
  void ReadCurrency(CReader& Reader);
  void ReadLevelRequirements(CReader& Reader);
  void ReadResourceCostThresholds(CReader& Reader);
  void ReadStatsOrBonus(CReader& Reader, int32_t nToken);
  // The level a gate or threshold statement names; false (reported, value
  // skipped) when it names none. bLevelZeroMessage: level 0 has a message of
  // its own.
  static bool ReadLevelKey(CReader& Reader, bool bLevelZeroMessage, uint8_t& nLevel);
  // The position of the level in a sorted array, or where it would go.
  template <typename TEntry>
  static int32_t FindLevel(const CQorArray<TEntry>& Entries, uint8_t nLevel);
  // One gate's tooltip; false when the walk stops here.
  bool DescribeRequirement(const SUpgradeLevelRequirement& Requirement, bool bHolds, const CEventScope& Scope,
                           CString& sTooltip, int32_t nMode) const;

  CEquipmentStatsGroup _Stats;
  CEquipmentBonus _Bonus;
  EUpgradeCurrency _eCurrency = UPGRADE_CURRENCY_LAND;
  CUpgradeCost _Cost;
  int32_t _nIndex = 0;
  uint8_t _nMaxLevel = 0;
  CQorArray<SUpgradeLevelRequirement> _LevelRequirements;
  CQorArray<SUpgradeResourceCostThreshold> _ResourceCostThresholds;
  CString _sAbbreviation;
};
