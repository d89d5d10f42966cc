#pragma once
// CEquipmentType: one kind of equipment defined in script (a rifle
// generation, a tank chassis, a destroyer hull, a fighter airframe).
//
// Types form lines. An archetype heads a line ("is_archetype = yes", its
// archetype is itself); every type belongs to an archetype, may name a
// parent (the type it improves on) and a family (the type whose line it
// continues; for a type made by archetype duplication, the type it was
// copied from). Countries design variants of types (equipmentvariant.h);
// variants, production, units and the AI read a type for its unit-type bits
// (EUnitTypeFlags, unit_stats.h), stats, module slots, costs and conditions.
//
// Two walks up the hierarchy:
//   the archetype chain   the type, its archetype, that one's archetype ...
//                         until a type is its own archetype; the unit-type
//                         queries (IsAir, IsNaval, IsLand, IsArmor,
//                         IsCarrier), the manpower, the lend-lease cost and
//                         the root AI unit type follow it;
//   the up walk           from a type to its parent when it has one, else to
//                         its archetype when that is another type, else
//                         nowhere (NextUp); descent, default modules, the
//                         production and lend-lease conditions and every
//                         inheritance after loading follow it.
// Script can make either walk come back to where it started (a parent or an
// archetype named in a later redefinition). Every walk stops after
// MAX_EQUIPMENT_HIERARCHY_DEPTH steps and reports "Cyclic equipment
// hierarchy" (ReportCyclicEquipmentHierarchy); a query then answers from the
// types it met.
//
// Unit-type bits: the type's own (the OR of every "type" read), else its
// archetype's (GetOwnTypeFlags); GetTypeFlags adds the bits the default
// modules add and keeps one naval role (NormalizeNavalTypeFlags).
//
// The data of a type that an archetype duplicate takes over from its source
// is CEquipmentTypeCopyableMembers, assigned as one block; the type itself is
// not copied. The type reader (equipmenttypereader.cpp) fills both, the
// database (equipmentdatabase.h) owns the types: index 0 of its type array is
// the shared null type (THasNullObject), every new type's archetype until its
// reader names one and the answer of every failed lookup. After loading the
// database completes every type (hierarchy depth, visual tech level, module
// type bits, substitute, inherited upgrades, limits and missions, convertible
// types, slot category additions) and registers its cost modifiers:
// "<name>_design_cost_factor" for every archetype and duplicate, and
// "production_cost_max_<name>" for naval ones.
//
// Types are made, read and completed on the main thread while the game's
// data is read and only read afterwards, from any thread; the condition
// queries evaluate script wherever script may be evaluated.

#include "countryspecificnameditem.h"
#include "countrytag.h"
#include "equipment/equipment_module_requirements.h"
#include "equipment/equipmentmoduleslot.h"
#include "gameitemdatabase.h"
#include "strategicresource.h"
#include "units/unit_stats.h"

#include "qor_parser/hashedstring.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <array>
#include <cstdint>
#include <memory>

class CAndTrigger;
class CEquipmentModule;
class CEquipmentUpgrade;
class CReader;
struct SModuleDesign;

// The longest walk up the hierarchy; a longer one has met a cycle.
constexpr int32_t MAX_EQUIPMENT_HIERARCHY_DEPTH = 64;

// The one report of a walk that met a cycle (or a hierarchy deeper than the
// bound): the check "Cyclic equipment hierarchy" and a log line naming the
// type the walk started from.
void ReportCyclicEquipmentHierarchy(const CString& sTypeName);

// For a slot that modules widen: every category it accepts (its own and the
// added ones), sorted, each once.
struct SSlotCategoryAddition
{
  int32_t _nSlot;
  CQorArray<int32_t> _Categories;
};

// The data a duplicate takes over from its source in one assignment.
class CEquipmentTypeCopyableMembers
{
public:
  CEquipmentTypeCopyableMembers();
  CEquipmentTypeCopyableMembers(const CEquipmentTypeCopyableMembers&) = delete;
  CEquipmentTypeCopyableMembers& operator=(const CEquipmentTypeCopyableMembers& Other);
  ~CEquipmentTypeCopyableMembers();

protected:
  CQorArray<SResourcePoolEntry> _Resources;
  CQorArray<const CEquipmentUpgrade*> _Upgrades;
  CQorArray<CEquipmentModuleSlot> _ModuleSlots;
  // (slot name token, module token); the token of "empty" empties the slot.
  CQorArray<std::pair<int32_t, int32_t>> _DefaultModules;
  TScopedPtr<CEquipmentModuleRequirements> _pModuleRequirements;
  // Ordered by slot token.
  CQorArray<SSlotCategoryAddition> _SlotCategoryAdditions;
  // Indexed by terrain index.
  CQorArray<CFixedPoint> _Attrition;
  CString _sSprite;
  CString _sPicture;
  CString _sModel;
  uint32_t _nPrimaryTypeFlags = 0;
  int32_t _nInterfaceOverviewCategoryIndex = -1;
  std::array<CFixedPoint, UNIT_STAT_COUNT> _Stats{};
  CFixedPoint _LendLeaseCost;
  int32_t _nAirMapIconFrame = 0;
  int32_t _nHierarchyDepth = 0;
  int32_t _nVisualTechLevel = 0;
  int32_t _nVisualTechLevelAddition = 1;
  int32_t _nPriority = 0;
  int32_t _nVisualLevel = 0;
  int32_t _nYear = 0;
  int32_t _nGroupBy;
  int32_t _nInterfaceCategory;
  bool _bOffensiveWeapons = true;
  bool _bIsBuildable = true;
  bool _bCanLicense = true;
  bool _bLocked = true;
  bool _bCarrierCapable = false;
  bool _bOneUseOnly = false;
  bool _bIsConvertable = false;
  bool _bSupplyTruck = false;
  int32_t _nManpower = 0;
  CFixedPoint _NavalSupremacyFactor;
  int32_t _nTypeOverride;
  uint32_t _nAllowedTypes = 0;
  uint32_t _nAllowedMissions = 0;
  uint32_t _nForbiddenMissions = 0;
};

class CEquipmentType : public THasNullObject<CEquipmentType>,
                       public CCountrySpecificNamedItem,
                       public CEquipmentTypeCopyableMembers
{
public:
  // The null type: no name, index 0, its own archetype and parent.
  CEquipmentType();
  // A type of the name at the database index: the defaults of a type not yet
  // read, one attrition value per terrain type, the year of the game's start
  // date, the name's token as its id (made when new).
  CEquipmentType(const CString& sName, int32_t nIndex);
  CEquipmentType(const CEquipmentType&) = delete;
  CEquipmentType& operator=(const CEquipmentType&) = delete;
  ~CEquipmentType() override;

  // One key of the type's block (equipmenttypereader.cpp).
  void ReadMember(CReader& Reader, int32_t nToken) override;

  // Before a redefinition is read into the type: the members a definition
  // sets go back to their defaults (the year to 0); the stats, model,
  // abbreviation, variant names, priority, visual level, naval supremacy
  // factor, supply truck flag, module limits, slot category additions, the
  // computed depth and visual tech level and the design cost modifier stay.
  void ResetForRedefinition();
  // Takes Source's copyable members; then the duplicate's own identity
  // (archetype, parent, family, ...) is the database's to set.
  void CopyMembersFrom(const CEquipmentType& Source);

  int32_t GetIndex() const { return _nIndex; }

  // The hierarchy ---------------------------------------------------------------------

  const CEquipmentType& GetArchetype() const { return *_pArchetype; }
  // The "is_archetype" flag.
  bool IsArchetype() const { return _bIsArchetype; }
  // Makes the type the archetype of its line (pArchetype == this) or puts it
  // in pArchetype's line (null: the null type's).
  void SetArchetype(const CEquipmentType* pArchetype);
  // The type itself when it has no parent.
  const CEquipmentType& GetParent() const { return *_pParent; }
  void SetParent(const CEquipmentType* pParent) { _pParent = pParent != nullptr ? pParent : this; }
  const CEquipmentType& GetFamily() const { return *_pFamily; }
  void SetFamily(const CEquipmentType* pFamily) { _pFamily = pFamily != nullptr ? pFamily : this; }
  bool IsDuplicate() const { return _bIsDuplicate; }
  // The index of the type's source: the family's for a duplicate, else the
  // type's own.
  int32_t GetOriginIndex() const;
  void SetIsDuplicate(bool bDuplicate) { _bIsDuplicate = bDuplicate; }
  // -1 unless the type is registered as an archetype.
  int32_t GetArchetypeIndex() const { return _nArchetypeIndex; }
  void SetArchetypeIndex(int32_t nIndex) { _nArchetypeIndex = nIndex; }
  // One step of the up walk (see the file comment); null at its end.
  const CEquipmentType* NextUp() const;
  // Visit(type) for the type and each type of the up walk, until Visit gives
  // true or the walk ends; a walk that comes back to the type or goes on
  // past the bound is reported and stopped.
  template <typename TVisit>
  void ForEachUp(TVisit&& Visit) const;
  // The same along the archetype chain.
  template <typename TVisit>
  void ForEachInArchetypeChain(TVisit&& Visit) const;
  // Whether Other is met on the up walk; the type is not its own descendant.
  bool IsDescendantOf(const CEquipmentType& Other) const;

  // Unit-type bits -------------------------------------------------------------------

  // ORs bits into the type bits, as a "type" read does.
  void AddTypeFlags(uint32_t nFlags) { _nTypeFlags |= nFlags; }
  void SetTypeFlags(uint32_t nFlags) { _nTypeFlags = nFlags; }
  // The bits the type's default modules add.
  void SetModuleTypeFlags(uint32_t nFlags) { _nModuleTypeFlags = nFlags; }
  uint32_t GetModuleTypeFlags() const { return _nModuleTypeFlags; }
  uint32_t GetPrimaryTypeFlags() const { return _nPrimaryTypeFlags; }
  uint32_t GetAllowedTypes() const { return _nAllowedTypes; }
  // Every unit-type token read under "type", in order.
  const CQorArray<int32_t>& GetTypeTokens() const { return _TypeTokens; }

  uint32_t GetOwnTypeFlags() const;
  uint32_t GetTypeFlags() const;
  bool IsAir() const;
  bool IsNaval() const;
  bool IsLand() const;
  bool IsArmor() const;
  bool IsCarrier() const;
  // This type's own GetTypeFlags only.
  bool IsFloatingHarbor() const;
  bool IsRailwayGun() const;
  bool IsTrain() const;
  bool IsSupplyTruck() const { return _bSupplyTruck; }
  // Has a module slot and a designable category (GetDesignableEquipmentCategories).
  bool IsDesignable() const;
  // The AI unit type of the first unit type read (ai/aiunittype.h).
  int32_t GetAIUnitType() const { return _nAIUnitType; }
  // That of the last type of the archetype chain.
  int32_t GetRootAIUnitType() const;

  // Inherited values -------------------------------------------------------------------

  // The first manpower above 0 along the archetype chain, stopping at the
  // first archetype, whose value it gives otherwise.
  int32_t GetManpower() const;
  // The same walk for the first index of 0 or more.
  int32_t GetInterfaceOverviewCategoryIndex() const;
  // The own cost unless it is NProduction::EQUIPMENT_BASE_LEND_LEASE_WEIGHT
  // (which means "inherit": the archetype chain's first other value, else the
  // define's), times NProduction::EQUIPMENT_LEND_LEASE_WEIGHT_FACTOR.
  CFixedPoint GetLendLeaseCost() const;
  CFixedPoint GetNavalSupremacyFactor() const { return _NavalSupremacyFactor; }

  // Modules ----------------------------------------------------------------------------

  const CQorArray<CEquipmentModuleSlot>& GetModuleSlots() const { return _ModuleSlots; }
  // Null for a name no slot has.
  const CEquipmentModuleSlot* FindModuleSlot(int32_t nNameToken) const;
  // The slot the type override names; null when it names none.
  const CEquipmentModuleSlot* GetTypeOverrideSlot() const;
  int32_t GetTypeOverride() const { return _nTypeOverride; }
  const CQorArray<std::pair<int32_t, int32_t>>& GetDefaultModules() const { return _DefaultModules; }
  // The first default-module entry for the slot's name on the up walk from
  // the type: its module, the null module for "empty", for an unknown module
  // or without an entry.
  const CEquipmentModule& GetDefaultModule(const CEquipmentModuleSlot& Slot) const;
  const CEquipmentModuleRequirements& GetModuleRequirements() const { return *_pModuleRequirements; }
  CEquipmentModuleRequirements& AccessModuleRequirements() { return *_pModuleRequirements; }
  const CQorArray<SSlotCategoryAddition>& GetSlotCategoryAdditions() const { return _SlotCategoryAdditions; }
  // Adds the category to the slot's entry, made from the slot's own
  // categories on first use; false when the entry had it already.
  bool AddSlotCategory(const CEquipmentModuleSlot& Slot, int32_t nCategory);
  // Whether the module may go into the slot of the design, through the
  // module requirements (Direct or Unlimited depth); pText may be null.
  bool CheckModuleRequirements(const SModuleDesign& Design, const CEquipmentModuleSlot& Slot,
                               const CEquipmentModule& Module, EModuleRequirementDepth eDepth, CString* pText) const;
  bool CheckDesignLimits(const SModuleDesign& Design, CString* pText) const;
  // Same depth, buildable flag, archetype-ness of Other (it must not be one),
  // slot names and upgrades.
  bool IsDesignCompatible(const CEquipmentType& Other) const;

  // Conditions -------------------------------------------------------------------------

  // Every "can_be_produced" on the up walk holds for the country.
  bool CanBeProduced(CCountryTag Country) const;
  // Every "can_be_lend_leased" on the up walk holds for the sender, with the
  // receiver as FROM.
  bool CanBeLendLeased(CCountryTag Sender, CCountryTag Receiver) const;
  const CAndTrigger* GetCanBeProduced() const { return _pCanBeProduced.get(); }
  const CAndTrigger* GetCanBeLendLeased() const { return _pCanBeLendLeased.get(); }

  // Plain members ----------------------------------------------------------------------

  const CQorArray<SResourcePoolEntry>& GetResources() const { return _Resources; }
  const CQorArray<const CEquipmentUpgrade*>& GetUpgrades() const { return _Upgrades; }
  const CQorArray<CFixedPoint>& GetAttrition() const { return _Attrition; }
  const std::array<CFixedPoint, UNIT_STAT_COUNT>& GetStats() const { return _Stats; }
  CFixedPoint GetStat(EUnitStat eStat) const { return _Stats[eStat]; }
  const CString& GetSprite() const { return _sSprite; }
  const CString& GetPicture() const { return _sPicture; }
  const CString& GetModel() const { return _sModel; }
  const CString& GetAbbreviation() const { return _sAbbreviation; }
  const CHashedString& GetVariantName() const { return _VariantName; }
  void SetVariantName(const CString& sName) { _VariantName.Set(sName); }
  const CHashedString& GetDerivedVariantName() const { return _DerivedVariantName; }
  int32_t GetAirMapIconFrame() const { return _nAirMapIconFrame; }
  int32_t GetHierarchyDepth() const { return _nHierarchyDepth; }
  int32_t GetVisualTechLevel() const { return _nVisualTechLevel; }
  int32_t GetPriority() const { return _nPriority; }
  int32_t GetVisualLevel() const { return _nVisualLevel; }
  int32_t GetYear() const { return _nYear; }
  int32_t GetGroupBy() const { return _nGroupBy; }
  int32_t GetInterfaceCategory() const { return _nInterfaceCategory; }
  bool HasOffensiveWeapons() const { return _bOffensiveWeapons; }
  bool IsBuildable() const { return _bIsBuildable; }
  bool CanLicense() const { return _bCanLicense; }
  bool IsLocked() const { return _bLocked; }
  bool IsCarrierCapable() const { return _bCarrierCapable; }
  bool IsOneUseOnly() const { return _bOneUseOnly; }
  bool IsConvertable() const { return _bIsConvertable; }
  uint32_t GetAllowedMissions() const { return _nAllowedMissions; }
  uint32_t GetForbiddenMissions() const { return _nForbiddenMissions; }
  const CQorArray<const CEquipmentType*>& GetConvertibleFrom() const { return _ConvertibleFrom; }
  const CQorArray<CString>& GetConvertibleFromNames() const { return _ConvertibleFromNames; }
  int32_t GetSubstituteName() const { return _nSubstituteName; }
  // Null until resolved, and when the name is unknown.
  const CEquipmentType* GetSubstitute() const { return _pSubstitute; }
  const CQorArray<int32_t>& GetAliases() const { return _Aliases; }

  // Cost modifiers ------------------------------------------------------------------------

  // See the file comment; a naval type keeps the production cost modifier it
  // has.
  void RegisterCostModifiers();
  // Modifier types; 0 before RegisterCostModifiers (and for the null type).
  int32_t GetDesignCostFactorModifier() const { return _nDesignCostFactorModifier; }
  int32_t GetProductionCostMaxModifier() const { return _nProductionCostMaxModifier; }

  // Completion after loading (equipmentpostload.cpp) -------------------------------------

  // Depth, visual tech level, module type bits, substitute, inherited
  // upgrades, limits and missions, convertible types; logs what it cannot
  // resolve.
  void Complete();
  // Rebuilds the upgrade list from the up walk, top first, each upgrade once
  // at its highest owner's place.
  void InheritUpgrades();
  // The same-origin types, then the types named under "can_convert_from".
  void ResolveConvertibleFrom();

  // The database's reading and duplication set these.
  void SetDuplicateIdentity(const CEquipmentType* pArchetype, const CEquipmentType* pParent,
                            const CEquipmentType* pFamily);
  void SetSubstituteName(int32_t nToken) { _nSubstituteName = nToken; }
  void SetAIUnitType(int32_t nType) { _nAIUnitType = nType; }
  void SetSprite(const CString& sSprite) { _sSprite = sSprite; }
  void SetPicture(const CString& sPicture) { _sPicture = sPicture; }
  void SetAirMapIconFrame(int32_t nFrame) { _nAirMapIconFrame = nFrame; }
  void SetInterfaceOverviewCategoryIndex(int32_t nIndex) { _nInterfaceOverviewCategoryIndex = nIndex; }
  void AddForbiddenMissions(uint32_t nMissions) { _nForbiddenMissions |= nMissions; }
  void SetStat(EUnitStat eStat, CFixedPoint Value) { _Stats[eStat] = Value; }
  // Raises a build cost below 0.1 to 0.1.
  void ClampBuildCost();

private:
  // The steps of ReadMember.
  void ReadArchetype(CReader& Reader);
  void TakeFromArchetype();
  void ReadHierarchyLink(CReader& Reader, int32_t nToken);
  void ReadTypes(CReader& Reader);
  void ReadOneType(CReader& Reader);
  void ReadUpgrades(CReader& Reader);
  void ReadAttrition(CReader& Reader);
  void ReadModuleSlots(CReader& Reader);
  void ReadModuleSlot(CReader& Reader);
  void InheritAllModuleSlots();
  void ReadDefaultModules(CReader& Reader);
  void ReadModuleCountLimit(CReader& Reader);
  void ReadAliases(CReader& Reader);
  void ReadConvertibleFromNames(CReader& Reader);
  void ReadCondition(CReader& Reader, std::shared_ptr<const CAndTrigger>& pCondition);
  bool ReadIntMember(CReader& Reader, int32_t nToken);
  bool ReadFlagMember(CReader& Reader, int32_t nToken);
  bool ReadTextMember(CReader& Reader, int32_t nToken);
  bool ReadFixedMember(CReader& Reader, int32_t nToken);
  bool ReadWordMember(CReader& Reader, int32_t nToken);
  // The source of "inherit": the parent, else another archetype; null when
  // neither.
  const CEquipmentType* GetInheritSource() const;
  // The steps of Complete.
  void ComputeHierarchyDepth();
  void ComputeModuleTypeFlags();
  void ResolveSubstitute();
  void InheritLimitsAndMissions();
  void CheckTypeOverride() const;

  int32_t _nIndex = 0;
  CString _sAbbreviation;
  CHashedString _VariantName;
  CHashedString _DerivedVariantName;
  CQorArray<const CEquipmentType*> _ConvertibleFrom;
  CQorArray<CString> _ConvertibleFromNames;
  const CEquipmentType* _pArchetype;
  const CEquipmentType* _pParent;
  const CEquipmentType* _pFamily;
  int32_t _nSubstituteName = 0;
  const CEquipmentType* _pSubstitute = nullptr;
  CQorArray<int32_t> _Aliases;
  int32_t _nArchetypeIndex = -1;
  uint32_t _nTypeFlags = 0;
  uint32_t _nModuleTypeFlags = 0;
  int32_t _nAIUnitType = 0;
  bool _bIsArchetype = false;
  bool _bIsDuplicate = false;
  int32_t _nProductionCostMaxModifier = 0;
  int32_t _nDesignCostFactorModifier = 0;
  CQorArray<int32_t> _TypeTokens;
  std::shared_ptr<const CAndTrigger> _pCanBeProduced;
  std::shared_ptr<const CAndTrigger> _pCanBeLendLeased;
};

// Orders of equipment types and modules --------------------------------------------------------
//
// The database keeps sorted lists of its types and modules; each is sorted
// with a stable sort (std::stable_sort), equal elements keeping their order.
//
//   hierarchy order        the types of one line before duplication, rooted
//                          at the line's archetype R: by the number of up
//                          steps (NextUp) a type needs to reach R or the end
//                          of its chain, R first, an ending chain nearer
//                          than one reaching R at the same count;
//                          duplicates last. So every type comes after its
//                          parent. Two chains still apart after
//                          MAX_EQUIPMENT_HIERARCHY_DEPTH steps (a cycle, or
//                          a line that deep) are reported and count as equal.
//   origin order           non-duplicates by index, each duplicate right
//                          behind the type it was made from (its family),
//                          duplicates of one type by index.
//   archetype group order  null pointers first, then by the archetype index
//                          of the type's archetype (types without one, -1,
//                          before every real group), the archetype first in
//                          its group, the others by index.
//   module category order  by category token (signed), the modules of one
//                          category kept together in gathered order.
struct SEquipmentHierarchyLess
{
  explicit SEquipmentHierarchyLess(const CEquipmentType* pRoot) : _pRoot(pRoot) {}
  bool operator()(const CEquipmentType* pA, const CEquipmentType* pB) const;

  const CEquipmentType* _pRoot;
};
bool EquipmentOriginLess(const CEquipmentType* pA, const CEquipmentType* pB);
bool EquipmentArchetypeGroupLess(const CEquipmentType* pA, const CEquipmentType* pB);
// Neither comes before the other in the archetype group order.
bool IsSameArchetypeGroupPlace(const CEquipmentType* pA, const CEquipmentType* pB);
bool EquipmentModuleCategoryLess(const CEquipmentModule* pA, const CEquipmentModule* pB);

template <typename TVisit>
void CEquipmentType::ForEachUp(TVisit&& Visit) const
{
  const CEquipmentType* pType = this;
  for (int32_t nStep = 0; nStep <= MAX_EQUIPMENT_HIERARCHY_DEPTH; ++nStep)
  {
    if (Visit(*pType))
      return;
    pType = pType->NextUp();
    if (pType == nullptr)
      return;
    if (pType == this)
      break;
  }
  ReportCyclicEquipmentHierarchy(GetName());
}

template <typename TVisit>
void CEquipmentType::ForEachInArchetypeChain(TVisit&& Visit) const
{
  const CEquipmentType* pType = this;
  for (int32_t nStep = 0; nStep <= MAX_EQUIPMENT_HIERARCHY_DEPTH; ++nStep)
  {
    if (Visit(*pType) || pType->_pArchetype == pType)
      return;
    pType = pType->_pArchetype;
    if (pType == this)
      break;
  }
  ReportCyclicEquipmentHierarchy(GetName());
}
