#pragma once
// CEquipmentUpgradesInstance: the level a design holds of each upgrade its
// equipment type offers (0 = not upgraded), and the same for temporary level
// sets: the designer's working copy, the levels a design command or script
// asks for, the AI's candidate designs.
//
// Order. Entries are kept sorted by the upgrade's key token, ascending (a
// null upgrade, left only while reading, before all), each upgrade once; so
// are the two cost-kind sets derived from them (per-level and linear cost,
// RebuildCostSets). Every comparison of two instances is one merge walk over
// both lists in this order, and it runs to the end of the longer list: an
// upgrade one side lacks counts there as level 0. Instances of designs of one
// type list the same upgrades (InitUpgrades) and differ only in levels.
//
// Save form, inside the design's block (nothing at all when empty):
//
//   upgrades={
//   	{ tank_gun_upgrade 2 }
//   	{ tank_armor_upgrade 1 }
//   }
//
// each pair the upgrade's name (a raw string) and its level. Reading keeps
// the first pair of an upgrade; levels are 8-bit (300 reads as 44); a level
// above the upgrade's max_level is reported ("Invalid level <n>") and kept;
// an unknown name is reported ("Invalid upgrade name '<name>") and its pair
// dropped; a pair that is no block, or has fewer or more than two elements,
// is reported and contributes nothing.
//
// Levels and countries. TrySetLevel, TryIncreaseLevel and CanIncreaseAny
// respect the country's level gates (CEquipmentUpgrade::IsLevelAllowed);
// SetLevel does not. ApplyLevels copies another instance's levels, checking
// the gates (mode 0) or not (mode 1); an upgrade it cannot take is rejected
// and listed, the others are still taken.
//
// Costs. GetResourceCost is the resources per unit produced at these levels;
// GetUpgradeChangeCost the experience of going from another instance's levels
// to these: per upgrade either the currency's per-level defines (step d costs
// d x RAMP + BASE, taken before the step, so lowering costs as much as
// raising over the same levels) or the upgrade's linear cost, then scaled by
// the country's modifiers "equipment_upgrade_xp_cost" and the currency's
// ("land_...", "naval_...", "air_equipment_upgrade_xp_cost"), the design's
// archetype's "<archetype>_design_cost_factor" and, for a licensed design,
// NProduction::LICENSE_EQUIPMENT_UPGRADE_XP_FACTOR; a negative factor costs
// nothing. With a tooltip each factor that applies adds its line.
//
// An instance is a value member of its design; temporary instances live on
// their caller's stack. Not shared between threads.

#include "countrytag.h"
#include "equipment/equipmentupgrade.h"
#include "strategicresource.h"

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <optional>

class CEquipmentVariant;
class CReader;
class CWriter;

struct SUpgradeLevel
{
  const CEquipmentUpgrade* _pUpgrade = nullptr; // not owned
  uint8_t _nLevel = 0;
};

// The modes of ApplyLevels.
enum EApplyUpgradeLevels : int32_t
{
  APPLY_UPGRADE_LEVELS_CHECKED = 0,
  APPLY_UPGRADE_LEVELS_UNCHECKED = 1,
};

// The answers of CompareLevels.
enum EUpgradeLevelComparison : int32_t
{
  UPGRADE_LEVELS_NOT_AN_UPGRADE = 0, // the other has some level below this one's
  UPGRADE_LEVELS_SAME = 1,
  UPGRADE_LEVELS_UPGRADE = 2, // the other is an upgrade of this one
};

class CEquipmentUpgradesInstance : public CPersistent
{
public:
  CEquipmentUpgradesInstance() = default;
  // The pairs sorted, the first of each upgrade kept.
  explicit CEquipmentUpgradesInstance(const CQorArray<SUpgradeLevel>& Levels);
  CEquipmentUpgradesInstance(const CEquipmentUpgradesInstance&) = default;
  CEquipmentUpgradesInstance& operator=(const CEquipmentUpgradesInstance&) = default;
  ~CEquipmentUpgradesInstance() override;

  // Every upgrade of the list once, at level 0.
  void InitUpgrades(const CQorArray<const CEquipmentUpgrade*>& Upgrades);
  void RebuildCostSets();

  bool IsEmpty() const { return _Upgrades.IsEmpty(); }
  const CQorArray<SUpgradeLevel>& GetUpgrades() const { return _Upgrades; }
  // Unset when the instance lacks the upgrade.
  std::optional<uint8_t> GetLevel(const CEquipmentUpgrade& Upgrade) const;

  // Levels ---------------------------------------------------------------------

  // False when the upgrade is absent; the level unchecked otherwise.
  bool SetLevel(const CEquipmentUpgrade& Upgrade, uint8_t nLevel);
  // False when the upgrade is absent or the country may not use the level.
  bool TrySetLevel(CCountryTag Country, const CEquipmentUpgrade& Upgrade, uint8_t nLevel);
  // False when the upgrade is absent, at max_level, or the next level is not
  // allowed for the country.
  bool TryIncreaseLevel(CCountryTag Country, const CEquipmentUpgrade& Upgrade);
  bool CanIncreaseAny(CCountryTag Country) const;
  // EUpgradeLevelComparison; an empty instance gives "same".
  int32_t CompareLevels(const CEquipmentUpgradesInstance& Other) const;
  // Takes Source's levels of the upgrades both hold (EApplyUpgradeLevels;
  // another mode changes nothing). Source upgrades this instance lacks, and
  // levels the gates refuse, are rejected: appended to pRejected when given,
  // and the answer is false. An empty instance takes nothing and answers
  // true.
  bool ApplyLevels(CCountryTag Country, const CEquipmentUpgradesInstance& Source, int32_t nMode,
                   CQorArray<const CEquipmentUpgrade*>* pRejected);
  // False for the same object; else whether the entries differ in number, or
  // in upgrade or level position by position.
  bool operator!=(const CEquipmentUpgradesInstance& Other) const;

  // Resources -----------------------------------------------------------------

  // The thresholds' resources at every entry's level, summed.
  CStrategicResourcePool GetResourceCost() const;
  // Per upgrade, the resources at this instance's level less those at
  // Other's.
  CStrategicResourcePool GetResourceCostDifference(const CEquipmentUpgradesInstance& Other) const;

  // Experience ------------------------------------------------------------------

  // From Old's levels to these, for the design's owner (see the file
  // comment); pDesign may be null (no archetype factor), pTooltip too.
  CFixedPoint GetUpgradeChangeCost(CCountryTag Country, const CEquipmentVariant* pDesign,
                                   const CEquipmentUpgradesInstance& Old, bool bLicensed, CString* pTooltip) const;
  // One upgrade's change before modifiers, by the cost-kind set it is in
  // here; 0 when it is in neither.
  CFixedPoint GetUpgradeExperienceCost(const CEquipmentUpgrade& Upgrade, uint8_t nFrom, uint8_t nTo,
                                       bool bLicensed) const;
  static CFixedPoint ApplyUpgradeCostModifiers(CFixedPoint Cost, CCountryTag Country, const CEquipmentVariant* pDesign,
                                               EUpgradeCurrency eCurrency, bool bLicensed, CString* pTooltip);

  // Save form -------------------------------------------------------------------

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;
  // Drops the entry of an unknown name and rebuilds the cost sets.
  void InitPostRead() override;

private:
  // The steps of reading.
  void ReadUpgradeList(CReader& Reader);
  static void ReadPair(CReader& Reader, SUpgradeLevel& Entry);
  // Sorts stably, keeps the first of equal entries.
  static void SortAndDeduplicate(CQorArray<SUpgradeLevel>& Levels);
  void DropUnknownEntry();

  SUpgradeLevel* FindEntry(const CEquipmentUpgrade& Upgrade);
  const SUpgradeLevel* FindEntry(const CEquipmentUpgrade& Upgrade) const;

  CQorArray<SUpgradeLevel> _Upgrades;
  CQorArray<const CEquipmentUpgrade*> _PerLevelCostUpgrades;
  CQorArray<const CEquipmentUpgrade*> _LinearCostUpgrades;
};
