#pragma once
// CEquipmentVariant: one country's design of an equipment type: the type,
// the modules slotted into the type's module slots, the levels of the type's
// upgrades (equipment_upgrade_instance.h), a name, a version within its
// lineage, the country that created it and, for a licensed copy, the country
// it came from. Production lines build variants, equipment pools hold them,
// the AI designs them; designs are reference objects (id type 70), named by
// their id in commands and saves.
//
// A variant caches everything that depends on its design: the 70 equipment
// stats (unit_stats.h), per-mission stat overrides, per-terrain values, the
// production cost, the allowed missions, its unit-type bits (_Category) and
// its manpower. Every design change that asks for it recomputes them
// (RecalculateStats, equipmentvariantstats.cpp).
//
// Lineages. A redesign (CreateNewVersion) is a child of the design it
// changes and takes the next version number of its lineage; the numbers are
// counted on the lineage's base variant (GetBaseVariant): the end of the
// parent chain for a country's own designs, the first licensed copy for a
// licensed lineage, so a licensee numbers its redesigns in its own lineage:
//
//   root v0 (max 2) <- v1 <- v2            the licensor's lineage
//         licensed copy of v2: v2 (max 2)  the licensee's base
//         <- redesign v3                   whatever the licensor's max is
//
// Files:
//   equipmentvariant.cpp          identity, ids, versions, licensed copies
//   equipmentvariantstats.cpp     stats, mission stats, clamps, missions
//   equipmentvariantmodules.cpp   modules, unit-type bits, type changes
//   equipmentvariantcost.cpp      production cost, factories per line
//   equipmentvariantnames.cpp     names, orderings, lineage tests
//   equipmentvariantsave.cpp      the save block
//   equipmentvariantreference.h   how script names a design, and resolving it
//   equipmentgraphicpool.h        the icons of designs without a sprite
//
// Save form (WriteMembers; keys after the id only when they hold something):
//
//   id={ id=12 type=70 }
//   name="Panzer II Ausf. B"   version=2 (else max_version=N)
//   parent_id={ id=11 type=70 }   obsolete=yes  auto_upgraded=yes
//   highlight=yes   creator="GER"   origin="---"   ...
//   upgrades={ { tank_gun_upgrade 2 } }
//   modules={
//   	main_armament_slot=tank_gun_37mm
//   }
//
// Saves and scripts are outside input: a bad slot or module is reported
// ("Malformed token", with a log line) and skipped, a parent that is not a
// variant leaves the parent null, every read variant is finalised.
//
// Main thread only (reference objects); the id counter is not locked.

#include "air/airmission.h"
#include "countrytag.h"
#include "equipment/equipment_upgrade_instance.h"
#include "equipment/moduledesign.h"
#include "icon_entry.h"
#include "production/productioncost.h"
#include "units/unit_stats.h"

#include "karvanelib/id.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <array>
#include <cstdint>
#include <optional>

class CEquipmentBonus;
class CEquipmentModule;
class CEquipmentType;
struct SMissionStatCollector;
struct SNavalStrikeCategory;

// The longest parent chain a lineage walk follows.
constexpr int32_t MAX_VARIANT_LINEAGE_STEPS = 1024;

// The id type of every variant.
constexpr int32_t EQUIPMENT_VARIANT_ID_TYPE = 70;

// Unit-type bits of the designs that fly missions (their stats are kept per
// mission too).
constexpr uint32_t EQUIPMENT_MISSION_PLANES = 0x26FC00;

// The next free variant number (starts at 1; a new game resets it). The game
// state stores it in saves under "equipment_variant_index".
int32_t GetNextEquipmentVariantNumber();
void SetNextEquipmentVariantNumber(int32_t nNumber);

// One stat split into the parts its sources give (GetStatBreakdown).
struct SStatBreakdown
{
  CFixedPoint _Base;
  CFixedPoint _AverageSum;
  int32_t _nAverageCount = 0;
  CFixedPoint _Multiplier;
};

// The final value of a breakdown: base plus the average, times (1 +
// multiplier); carrier_size adds its (whole) multiplier instead.
CFixedPoint CombineStat(int32_t nStat, const SStatBreakdown& Breakdown);

// Stat overrides of one air mission (a single mission bit).
struct SMissionStats
{
  uint32_t _nMission = 0;
  CEquipmentStats _Stats;
};

// A module whose naval-strike blocks were left out (flags 0x10, 0x100).
struct SLeftOutModule
{
  const CEquipmentModule* _pModule = nullptr;
  uint32_t _nFlags = 0;
};

class CEquipmentVariant : public CReferenceObject
{
public:
  // An empty design of the type (the type must not be null): converted to
  // its own type, so that its unit-type bits and stats are computed.
  explicit CEquipmentVariant(const CEquipmentType* pType);
  CEquipmentVariant(const CEquipmentType* pType, CCountryTag Creator);
  // A copy of the design without id (not registered).
  CEquipmentVariant(const CEquipmentVariant& Other);
  // Takes the other's design; the id stays.
  CEquipmentVariant& operator=(const CEquipmentVariant& Other);
  ~CEquipmentVariant() override;

  // Identity and lineage (equipmentvariant.cpp) ------------------------------

  // Takes the id (70, next number), advances the counter and registers.
  bool CreateWithNewId() override;
  // After reading: an id if none was read, registration, FinalizeVariant.
  void InitPostRead() override;

  // A licensed copy of Source for the receiver (see the file comment).
  static CEquipmentVariant* CreateLicensedCopy(const CEquipmentVariant& Source, CCountryTag Receiver);
  // A redesign of Base with the given upgrades and modules.
  static CEquipmentVariant* CreateNewVersion(const CEquipmentVariant& Base, const CEquipmentUpgradesInstance& Upgrades,
                                             const SModuleDesign& Modules);
  // Category and stats from the design, the generated name when due, and
  // (unless the game state is being set up) the lineage's max version.
  static void FinalizeVariant(CEquipmentVariant& Variant);
  // The base variant's max version plus 1.
  static uint8_t GetNextVersionNumber(const CEquipmentVariant& Variant);
  // The variant whose max version counts the lineage; null asserts.
  static const CEquipmentVariant* GetBaseVariant(const CEquipmentVariant& Variant);
  // Same type, version, creator and origin.
  bool IsSameDesign(const CEquipmentVariant& Other) const;
  // The origin when licensed, else the creator.
  CCountryTag GetCreatorForDisplay() const;

  const CEquipmentType& GetType() const { return *_pType; }
  CCountryTag GetCreator() const { return _Creator; }
  void SetCreator(CCountryTag Creator) { _Creator = Creator; }
  // The licensor of a licensed copy; invalid for the creator's own design.
  CCountryTag GetOrigin() const { return _Origin; }
  void SetOrigin(CCountryTag Origin) { _Origin = Origin; }
  bool IsLicensed() const { return _Origin.IsValid(); }
  const CEquipmentVariant* GetParent() const { return _pParent; }
  void SetParent(const CEquipmentVariant* pParent) { _pParent = pParent; }
  uint8_t GetVersion() const { return _nVersion; }
  void SetVersion(uint8_t nVersion) { _nVersion = nVersion; }
  uint8_t GetMaxVersion() const { return _nMaxVersion; }
  void SetMaxVersion(uint8_t nVersion) { _nMaxVersion = nVersion; }
  const CString& GetCustomName() const { return _sName; }
  void SetCustomName(const CString& sName) { _sName = sName; }
  bool IsObsolete() const { return _bObsolete; }
  void SetObsolete(bool bObsolete) { _bObsolete = bObsolete; }
  bool IsAutoUpgraded() const { return _bAutoUpgraded; }
  void SetAutoUpgraded(bool bAutoUpgraded) { _bAutoUpgraded = bAutoUpgraded; }
  bool IsHighlighted() const { return _bHighlight; }
  void SetHighlight(bool bHighlight) { _bHighlight = bHighlight; }
  bool CanUpgradeType() const { return _bCanUpgradeType; }
  bool CanUpgradeVariant() const { return _bCanUpgradeVariant; }
  bool CanUpgradeModules() const { return _bCanUpgradeModules; }
  const CString& GetOverrideModel() const { return _sOverrideModel; }
  void SetOverrideModel(const CString& sModel) { _sOverrideModel = sModel; }
  const CIconEntry& GetOverrideSprite() const { return _OverrideSprite; }
  void SetOverrideSprite(const CIconEntry& Sprite) { _OverrideSprite = Sprite; }
  int32_t GetRoleIconIndex() const { return _nRoleIconIndex; }
  void SetRoleIconIndex(int32_t nIndex) { _nRoleIconIndex = nIndex; }

  const CEquipmentUpgradesInstance& GetUpgrades() const { return _Upgrades; }
  CEquipmentUpgradesInstance& AccessUpgrades() { return _Upgrades; }
  const CQorArray<const CEquipmentBonus*>& GetIdeaBonuses() const { return _IdeaBonuses; }
  const CQorArray<CString>& GetIdeaNames() const { return _IdeaNames; }
  // False (and asserted) for a bonus the variant holds already.
  bool AddIdeaBonus(const CEquipmentBonus& Bonus, bool bRecalculate);

  // Stats (equipmentvariantstats.cpp) ----------------------------------------

  void RecalculateStats(bool bClampReliability);
  SStatBreakdown GetStatBreakdown(int32_t nStat) const;
  // CombineStat of the breakdown; the cache is not touched.
  CFixedPoint ComputeStat(int32_t nStat) const;
  CFixedPoint GetStatBonusFactor(int32_t nStat) const;
  // Also every mission entry holding the stat; reversed bounds assert.
  void ClampStat(int32_t nStat, CFixedPoint Lower, CFixedPoint Upper);
  void RaiseStatToMinimum(int32_t nStat, CFixedPoint Minimum);
  void RecalculateAllowedMissions();

  CFixedPoint GetStat(int32_t nStat) const { return _Stats[nStat]; }
  const std::array<CFixedPoint, UNIT_STAT_COUNT>& GetStats() const { return _Stats; }
  const CQorArray<SMissionStats>& GetMissionStats() const { return _MissionStats; }
  // The mission's entry, or null.
  const CEquipmentStats* FindMissionStats(uint32_t nMission) const;
  const CQorArray<SLeftOutModule>& GetLeftOutModules() const { return _LeftOutModules; }
  const CQorArray<CFixedPoint>& GetTerrainValues() const { return _TerrainValues; }
  uint32_t GetAllowedMissions() const { return _nAllowedMissions; }
  int32_t GetUpgradeLevelSum() const { return _nUpgradeLevelSum; }
  int32_t GetModuleRankSum() const { return _nModuleRankSum; }
  int32_t GetManpower() const { return _nManpower; }

  // Modules and unit-type bits (equipmentvariantmodules.cpp) -------------------

  // Refuses (false, asserted) a slot the type lacks; null or the null module
  // empties the slot. True when the map changed.
  bool SetModule(int32_t nSlot, const CEquipmentModule* pModule);
  void SetModuleAndRefresh(int32_t nSlot, const CEquipmentModule* pModule, bool bRecalculate, bool bClamp);
  void SetModules(const SModuleDesign& Modules, bool bRecalculate, bool bClamp);
  const CEquipmentModule* GetModuleInSlot(int32_t nSlot) const;
  const SModuleDesign& GetModules() const { return _Modules; }
  int32_t GetModuleCount() const { return _Modules._Modules.GetSize(); }
  const CQorArray<int32_t>& GetForbiddenModuleCategories() const { return _ForbiddenModuleCategories; }

  // Whether the module may go into the slot: the type's slot check (its
  // explanation only with bExplain), then the module categories the slotted
  // modules forbid ("EQUIPMENT_MODULE_CATEGORY_BLOCKED_BY") and those the
  // module would forbid ("EQUIPMENT_MODULE_CATEGORY_WOULD_BLOCK"); pText may
  // be null.
  bool CanSlotModule(int32_t nSlot, const CEquipmentModule& Module, bool bExplain, CString* pText) const;
  // Every slotted module may stay, no required slot is empty (listed under
  // "REQUIRED_MODULE_EMPTY"), the count limits hold. Without a text the
  // first failure answers.
  bool IsModuleSetupValid(CString* pText) const;
  // The design carried to another type: the modules the new type takes in
  // slots of the same name, and with bFillDefaults its default modules in
  // slots this design's type lacks.
  static SModuleDesign GetModulesForType(const CEquipmentVariant& Variant, const CEquipmentType& NewType,
                                         bool bFillDefaults);
  // Same number of modules and, by slot, the same module in each slot both
  // hold; otherwise every module matched by one of the other map's.
  bool HasSameModules(const SModuleDesign& Modules, bool bBySlot) const;
  uint32_t GetAllowedCategories() const;
  // Not exactly forbidden, and within the allowed categories.
  bool IsCategoryConsistent() const;

  // The unit-type bits of a design of the type with the modules.
  static uint32_t ComputeCategory(uint32_t nBits, const CEquipmentType* pType, const SModuleDesign& Modules);
  void RefreshCategory();
  uint32_t GetCategory() const { return _nCategory; }
  bool IsCategoryExactlyForbidden(uint32_t nBits, const SModuleDesign& Modules) const;

  // Converts the design to another type; false leaves it untouched.
  bool ChangeType(const CEquipmentType& NewType, bool bForce, const CEquipmentUpgradesInstance& Upgrades,
                  const SModuleDesign& Modules);
  bool ChangeTypeKeepingDesign(const CEquipmentType& NewType, bool bForce);
  // For the own type: the upgrades and modules replaced, always true; for
  // another type ChangeType.
  bool ApplyDesign(const CEquipmentType& NewType, bool bForce, const CEquipmentUpgradesInstance& Upgrades,
                   const SModuleDesign& Modules);
  // Each slotted module gives way to the first available module descending
  // from it (the creator's available modules, production status); a slot
  // that cannot take it is logged.
  void ReplaceAncestorModules(const CQorArray<const CEquipmentModule*>& Available, bool bRecalculate, bool bClamp);
  // Some upgrade can still be raised a level by the creator.
  bool CanImproveUpgrades() const;
  bool CanBeProducedFor(CCountryTag Country) const;
  // Same object, or the same upgrades and levels in order.
  bool HasSameUpgrades(const CEquipmentUpgradesInstance& Upgrades) const;
  // Takes the levels of the upgrades the variant holds; "Unable to set all
  // upgrades on variant <name>" is logged for those it cannot take.
  void SetUpgrades(const CEquipmentUpgradesInstance& Upgrades, bool bRecalculate, bool bClamp);
  bool SetUpgradeLevel(const CEquipmentUpgrade& Upgrade, uint8_t nLevel, bool bRecalculate, bool bClamp);

  // Costs (equipmentvariantcost.cpp) -----------------------------------------

  void RecalculateProductionCost();
  const SProductionCost& GetProductionCost() const { return _ProductionCost; }
  int32_t GetMaxFactoriesPerLine() const;

  // Names and orderings (equipmentvariantnames.cpp) ------------------------------

  // The custom name, else the type's name for the display tag.
  CString GetName() const;
  // The custom name, else the type's short name for the display tag.
  CString GetShortName() const;
  // The short name, and the type's short name in brackets when they differ.
  CString GetNameWithType() const;
  // The override sprite; with bUsePool and no sprite of its own, the graphic
  // pool's icon for the type and creator, else the default icon entry.
  CIconEntry GetIcon(bool bUsePool) const;
  // The name of version nVersion of this design's type.
  CString MakeVersionName(uint8_t nVersion) const;
  // The first variant before the second in the country's lists.
  static bool VariantDisplayOrder(CCountryTag Country, const CEquipmentVariant& A, const CEquipmentVariant& B);
  // Either may be null: a null B is worse than anything.
  static bool IsVariantBetter(const CEquipmentVariant* pA, const CEquipmentVariant* pB);
  static bool IsEquallyAdvanced(const CEquipmentVariant* pA, const CEquipmentVariant* pB);
  bool IsSameLineage(const CEquipmentVariant& Other) const;
  // Against a list: whether a better design of the lineage exists.
  void UpdateCanUpgradeVariant(const CQorArray<const CEquipmentVariant*>& Variants);
  // Whether a newer type of the design's line is among the list's types.
  void UpdateCanUpgradeType(const CQorArray<const CEquipmentVariant*>& Variants);
  // Whether a module of the list descends from a slotted one.
  void UpdateCanUpgradeModules(const CQorArray<const CEquipmentModule*>& Modules);

  // Save form (equipmentvariantsave.cpp) --------------------------------------

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  void Construct();
  void CopyDesignFrom(const CEquipmentVariant& Other);
  // The steps of RecalculateStats.
  void ComputePlainStats();
  void ComputeMissionStats();
  // With NAir::USE_SINGLE_NAVAL_ARMAMENT_CATEGORY: of the module categories
  // whose blocks give naval strike, only the best scoring one counts; the
  // others' modules are listed as left out.
  void CollectMissionBlocksChoosingNavalStrike(SMissionStatCollector& Collector);
  void ChooseNavalStrikeCategory(SMissionStatCollector& Collector, const CQorArray<SNavalStrikeCategory>& Categories,
                                 uint32_t nMission);
  void ApplyThrustToWeight();
  void ComputeTerrainValues();
  void ComputeSums();
  void ApplyClamps(bool bClampReliability);
  // The steps of reading; ReadBlockMember takes the keys whose value is a
  // block.
  bool ReadBlockMember(CReader& Reader, int32_t nToken);
  void ReadModules(CReader& Reader);
  void ReadParent(CReader& Reader);
  void ReadIdeas(CReader& Reader);
  void WriteModules(CWriter& Writer) const;
  // The root of the parent chain (itself without a parent).
  const CEquipmentVariant& GetRoot() const;
  int32_t GetAdvancement() const;

  CCountryTag _Creator;
  CCountryTag _Origin;
  CString _sName;
  CEquipmentUpgradesInstance _Upgrades;
  SModuleDesign _Modules;
  CQorArray<const CEquipmentBonus*> _IdeaBonuses;
  // The ideas the bonuses came from, by name, each once, in first-seen order.
  CQorArray<CString> _IdeaNames;
  CQorArray<int32_t> _ForbiddenModuleCategories;
  std::array<CFixedPoint, UNIT_STAT_COUNT> _Stats{};
  CQorArray<SMissionStats> _MissionStats;
  CQorArray<SLeftOutModule> _LeftOutModules;
  CQorArray<CFixedPoint> _TerrainValues;
  CQorArray<int32_t> _AIRoles;
  SProductionCost _ProductionCost;
  const CEquipmentType* _pType;
  const CEquipmentVariant* _pParent = nullptr;
  uint32_t _nCategory = 0;
  uint32_t _nAllowedMissions = 0;
  int32_t _nUpgradeLevelSum = 0;
  int32_t _nModuleRankSum = 0;
  uint8_t _nVersion = 0;
  uint8_t _nMaxVersion = 0;
  int32_t _nManpower = 0;
  bool _bObsolete = false;
  bool _bAutoUpgraded = false;
  bool _bHighlight = false;
  bool _bCanUpgradeType = false;
  bool _bCanUpgradeVariant = false;
  bool _bCanUpgradeModules = false;
  int16_t _nParentKey = -1;
  CString _sOverrideModel;
  CIconEntry _OverrideSprite;
  int32_t _nRoleIconIndex = 0;
  // Kept by name until the division names groups are loaded.
  CString _sDivisionNamesGroup;
};
