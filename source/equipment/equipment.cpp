#include "equipment/equipment.h"

#include "ai/aiunittype.h"
#include "defines_game.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentmodule.h"
#include "eventscope.h"
#include "gamelogcategories.h"
#include "gamestate.h"
#include "modifier.h"
#include "terraintype.h"
#include "triggers/logicaltriggers.h"

#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "tavo_tokens.h"

namespace
{
// Hours from year 0 to the game's epoch, and per year: a date's raw value
// counts hours.
constexpr int32_t DATE_EPOCH_HOURS = 43800000;
constexpr int32_t HOURS_PER_YEAR = 8760;

int32_t GetStartYear()
{
  if (!CCurrentGameState::HasInstance())
    return 0;
  return (CCurrentGameState::GetInstance()->GetStartDate().GetRawValue() - DATE_EPOCH_HOURS) / HOURS_PER_YEAR;
}

int32_t GetNumTerrainTypes()
{
  return CTerrainDatabase::HasInstance() ? CTerrainDatabase::GetInstance().GetNumTerrainTypes() : 0;
}

const CEquipmentModule& GetNullModule()
{
  return CEquipmentDatabase::HasInstance() ? CEquipmentDatabase::GetInstance().GetNullModule()
                                           : CEquipmentModule::GetNullObject();
}
} // namespace

void ReportCyclicEquipmentHierarchy(const CString& sTypeName)
{
  QOR_ASSERT_FAIL("Cyclic equipment hierarchy");
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
               "Cyclic equipment hierarchy above equipment type %s: parent or archetype links lead back to a "
               "type already passed, or more than %i levels up.",
               sTypeName.c_str(), MAX_EQUIPMENT_HIERARCHY_DEPTH);
}

// CEquipmentTypeCopyableMembers ---------------------------------------------------------------

CEquipmentTypeCopyableMembers::CEquipmentTypeCopyableMembers()
    : _pModuleRequirements(new CEquipmentModuleRequirements()),
      _LendLeaseCost(NDefines::NProduction::EQUIPMENT_BASE_LEND_LEASE_WEIGHT), _nGroupBy(_none_),
      _nInterfaceCategory(_none_), _NavalSupremacyFactor(1), _nTypeOverride(_none_)
{
}

CEquipmentTypeCopyableMembers& CEquipmentTypeCopyableMembers::operator=(const CEquipmentTypeCopyableMembers& Other)
{
  if (this == &Other)
    return *this;
  _Resources = Other._Resources;
  _Upgrades = Other._Upgrades;
  _ModuleSlots = Other._ModuleSlots;
  _DefaultModules = Other._DefaultModules;
  _pModuleRequirements->Assign(*Other._pModuleRequirements);
  _SlotCategoryAdditions = Other._SlotCategoryAdditions;
  _Attrition = Other._Attrition;
  _sSprite = Other._sSprite;
  _sPicture = Other._sPicture;
  _sModel = Other._sModel;
  _nPrimaryTypeFlags = Other._nPrimaryTypeFlags;
  _nInterfaceOverviewCategoryIndex = Other._nInterfaceOverviewCategoryIndex;
  _Stats = Other._Stats;
  _LendLeaseCost = Other._LendLeaseCost;
  _nAirMapIconFrame = Other._nAirMapIconFrame;
  _nHierarchyDepth = Other._nHierarchyDepth;
  _nVisualTechLevel = Other._nVisualTechLevel;
  _nVisualTechLevelAddition = Other._nVisualTechLevelAddition;
  _nPriority = Other._nPriority;
  _nVisualLevel = Other._nVisualLevel;
  _nYear = Other._nYear;
  _nGroupBy = Other._nGroupBy;
  _nInterfaceCategory = Other._nInterfaceCategory;
  _bOffensiveWeapons = Other._bOffensiveWeapons;
  _bIsBuildable = Other._bIsBuildable;
  _bCanLicense = Other._bCanLicense;
  _bLocked = Other._bLocked;
  _bCarrierCapable = Other._bCarrierCapable;
  _bOneUseOnly = Other._bOneUseOnly;
  _bIsConvertable = Other._bIsConvertable;
  _bSupplyTruck = Other._bSupplyTruck;
  _nManpower = Other._nManpower;
  _NavalSupremacyFactor = Other._NavalSupremacyFactor;
  _nTypeOverride = Other._nTypeOverride;
  _nAllowedTypes = Other._nAllowedTypes;
  _nAllowedMissions = Other._nAllowedMissions;
  _nForbiddenMissions = Other._nForbiddenMissions;
  return *this;
}

CEquipmentTypeCopyableMembers::~CEquipmentTypeCopyableMembers() = default;

// CEquipmentType ----------------------------------------------------------------------------

CEquipmentType::CEquipmentType() : _pArchetype(this), _pParent(this), _pFamily(this), _bIsArchetype(true) {}

CEquipmentType::CEquipmentType(const CString& sName, int32_t nIndex)
    : CCountrySpecificNamedItem(sName), _nIndex(nIndex), _pArchetype(&GetNullObject()), _pParent(this),
      _pFamily(this)
{
  SetToken(CLexer::FindOrAddDynamicToken(sName));
  _Attrition.Resize(GetNumTerrainTypes(), CFixedPoint());
  _nYear = GetStartYear();
}

CEquipmentType::~CEquipmentType() = default;

void CEquipmentType::ResetForRedefinition()
{
  _pArchetype = &GetNullObject();
  _nSubstituteName = 0;
  _pSubstitute = nullptr;
  _nTypeFlags = 0;
  _nModuleTypeFlags = 0;
  _nPrimaryTypeFlags = 0;
  _nAIUnitType = 0;
  _nInterfaceOverviewCategoryIndex = -1;
  _pParent = this;
  _pFamily = this;
  _LendLeaseCost = NDefines::NProduction::EQUIPMENT_BASE_LEND_LEASE_WEIGHT;
  _nGroupBy = _none_;
  _nInterfaceCategory = _none_;
  _bOffensiveWeapons = true;
  _bIsBuildable = true;
  _bCanLicense = true;
  _bLocked = true;
  _bCarrierCapable = false;
  _bOneUseOnly = false;
  _bIsConvertable = false;
  _bIsArchetype = false;
  _bIsDuplicate = false;
  _nVisualTechLevelAddition = 1;
  _nProductionCostMaxModifier = 0;
  _ConvertibleFromNames.Clear();
  _ConvertibleFrom.Clear();
  _Resources.Clear();
  _Upgrades.Clear();
  _ModuleSlots.Clear();
  _DefaultModules.Clear();
  _Aliases.Clear();
  _TypeTokens.Clear();
  for (CFixedPoint& Value : _Attrition)
    Value = CFixedPoint();
  _sSprite.Clear();
  _sPicture.Clear();
  _nAirMapIconFrame = 0;
  _nArchetypeIndex = -1;
  _nYear = 0;
  _nManpower = 0;
  _nTypeOverride = _none_;
  _nAllowedTypes = 0;
  _nAllowedMissions = 0;
  _nForbiddenMissions = 0;
  _pCanBeProduced.reset();
  _pCanBeLendLeased.reset();
}

void CEquipmentType::CopyMembersFrom(const CEquipmentType& Source)
{
  CEquipmentTypeCopyableMembers::operator=(Source);
  _ConvertibleFromNames.Clear();
  _Aliases.Clear();
  _TypeTokens.Clear();
  _nArchetypeIndex = -1;
  _pCanBeProduced = Source._pCanBeProduced;
  _pCanBeLendLeased = Source._pCanBeLendLeased;
}

void CEquipmentType::SetDuplicateIdentity(const CEquipmentType* pArchetype, const CEquipmentType* pParent,
                                          const CEquipmentType* pFamily)
{
  _pArchetype = pArchetype != nullptr ? pArchetype : this;
  _bIsArchetype = _pArchetype == this;
  SetParent(pParent);
  SetFamily(pFamily);
  _bIsDuplicate = true;
}

// The hierarchy -------------------------------------------------------------------------------

void CEquipmentType::SetArchetype(const CEquipmentType* pArchetype)
{
  _pArchetype = pArchetype != nullptr ? pArchetype : &GetNullObject();
  _bIsArchetype = _pArchetype == this;
}

const CEquipmentType* CEquipmentType::NextUp() const
{
  if (_pParent != this)
    return _pParent;
  if (_pArchetype != this)
    return _pArchetype;
  return nullptr;
}

bool CEquipmentType::IsDescendantOf(const CEquipmentType& Other) const
{
  bool bFound = false;
  ForEachUp([&](const CEquipmentType& Type) {
    bFound = &Type != this && &Type == &Other;
    return bFound;
  });
  return bFound;
}

// Unit-type bits ------------------------------------------------------------------------------

uint32_t CEquipmentType::GetOwnTypeFlags() const
{
  return _nTypeFlags != 0 ? _nTypeFlags : _pArchetype->_nTypeFlags;
}

uint32_t CEquipmentType::GetTypeFlags() const
{
  return NormalizeNavalTypeFlags(_nModuleTypeFlags | GetOwnTypeFlags());
}

namespace
{
bool IsInArchetypeChain(const CEquipmentType& Type, uint32_t nMask)
{
  bool bFound = false;
  Type.ForEachInArchetypeChain([&](const CEquipmentType& Member) {
    bFound = (Member.GetTypeFlags() & nMask) != 0;
    return bFound;
  });
  return bFound;
}
} // namespace

bool CEquipmentType::IsAir() const
{
  return IsInArchetypeChain(*this, EQUIPMENT_AIR);
}

bool CEquipmentType::IsNaval() const
{
  return IsInArchetypeChain(*this, EQUIPMENT_NAVAL);
}

bool CEquipmentType::IsLand() const
{
  return IsInArchetypeChain(*this, EQUIPMENT_LAND);
}

bool CEquipmentType::IsArmor() const
{
  return IsInArchetypeChain(*this, EQUIPMENT_ARMOR);
}

bool CEquipmentType::IsCarrier() const
{
  return IsInArchetypeChain(*this, EQUIPMENT_CARRIER);
}

bool CEquipmentType::IsFloatingHarbor() const
{
  return (GetTypeFlags() & EQUIPMENT_FLOATING_HARBOR) != 0;
}

bool CEquipmentType::IsRailwayGun() const
{
  return (GetTypeFlags() & EQUIPMENT_RAILWAY_GUN) != 0;
}

bool CEquipmentType::IsTrain() const
{
  return (GetTypeFlags() & EQUIPMENT_TRAIN) != 0;
}

bool CEquipmentType::IsDesignable() const
{
  return !_ModuleSlots.IsEmpty() && (GetTypeFlags() & GetDesignableEquipmentCategories()) != 0;
}

int32_t CEquipmentType::GetRootAIUnitType() const
{
  int32_t nType = _nAIUnitType;
  ForEachInArchetypeChain([&](const CEquipmentType& Member) {
    nType = Member._nAIUnitType;
    return false;
  });
  return nType;
}

// Inherited values ----------------------------------------------------------------------------

int32_t CEquipmentType::GetManpower() const
{
  int32_t nManpower = _nManpower;
  ForEachInArchetypeChain([&](const CEquipmentType& Member) {
    nManpower = Member._nManpower;
    return nManpower > 0 || Member._bIsArchetype;
  });
  return nManpower;
}

int32_t CEquipmentType::GetInterfaceOverviewCategoryIndex() const
{
  int32_t nIndex = _nInterfaceOverviewCategoryIndex;
  ForEachInArchetypeChain([&](const CEquipmentType& Member) {
    nIndex = Member._nInterfaceOverviewCategoryIndex;
    return nIndex >= 0 || Member._bIsArchetype;
  });
  return nIndex;
}

CFixedPoint CEquipmentType::GetLendLeaseCost() const
{
  const CFixedPoint Inherit = NDefines::NProduction::EQUIPMENT_BASE_LEND_LEASE_WEIGHT;
  CFixedPoint Cost = _LendLeaseCost;
  ForEachInArchetypeChain([&](const CEquipmentType& Member) {
    Cost = Member._LendLeaseCost;
    return Cost != Inherit;
  });
  return Cost * NDefines::NProduction::EQUIPMENT_LEND_LEASE_WEIGHT_FACTOR;
}

// Modules ---------------------------------------------------------------------------------------

const CEquipmentModuleSlot* CEquipmentType::FindModuleSlot(int32_t nNameToken) const
{
  if (nNameToken < 0)
    return nullptr;
  for (const CEquipmentModuleSlot& Slot : _ModuleSlots)
    if (Slot.GetNameToken() == nNameToken)
      return &Slot;
  return nullptr;
}

const CEquipmentModuleSlot* CEquipmentType::GetTypeOverrideSlot() const
{
  if (_nTypeOverride == _none_)
    return nullptr;
  return FindModuleSlot(_nTypeOverride);
}

const CEquipmentModule& CEquipmentType::GetDefaultModule(const CEquipmentModuleSlot& Slot) const
{
  int32_t nModule = -1;
  ForEachUp([&](const CEquipmentType& Type) {
    for (const std::pair<int32_t, int32_t>& Entry : Type._DefaultModules)
      if (Entry.first == Slot.GetNameToken())
        nModule = Entry.second;
    return nModule != -1;
  });
  if (nModule == -1 || nModule == _empty_ || !CEquipmentDatabase::HasInstance())
    return GetNullModule();
  return CEquipmentDatabase::GetInstance().FindModule(nModule);
}

bool CEquipmentType::AddSlotCategory(const CEquipmentModuleSlot& Slot, int32_t nCategory)
{
  const int32_t nSlot = Slot.GetNameToken();
  SSlotCategoryAddition* pEntry = LowerBound(
      _SlotCategoryAdditions.GetIterStart(), _SlotCategoryAdditions.GetIterEnd(), nSlot,
      [](const SSlotCategoryAddition& Entry, int32_t nKey) { return Entry._nSlot < nKey; });
  if (pEntry == _SlotCategoryAdditions.GetIterEnd() || pEntry->_nSlot != nSlot)
  {
    SSlotCategoryAddition New{nSlot, SortedUnique(Slot.GetAllowedCategories())};
    pEntry = _SlotCategoryAdditions.Insert(static_cast<int32_t>(pEntry - _SlotCategoryAdditions.GetIterStart()),
                                           std::move(New));
  }
  return SortedInsertUnique(pEntry->_Categories, nCategory).second;
}

bool CEquipmentType::CheckModuleRequirements(const SModuleDesign& Design, const CEquipmentModuleSlot& Slot,
                                             const CEquipmentModule& Module, EModuleRequirementDepth eDepth,
                                             CString* pText) const
{
  return _pModuleRequirements->CheckCategoryInSlot(*this, Design, Slot, Module.GetCategory(), eDepth, pText);
}

bool CEquipmentType::CheckDesignLimits(const SModuleDesign& Design, CString* pText) const
{
  return _pModuleRequirements->CheckDesignLimits(Design, pText);
}

bool CEquipmentType::IsDesignCompatible(const CEquipmentType& Other) const
{
  if (_nHierarchyDepth != Other._nHierarchyDepth || Other._bIsArchetype || _bIsBuildable != Other._bIsBuildable ||
      _ModuleSlots.GetSize() != Other._ModuleSlots.GetSize() || _Upgrades.GetSize() != Other._Upgrades.GetSize())
    return false;
  for (int32_t i = 0; i < _ModuleSlots.GetSize(); ++i)
    if (_ModuleSlots[i].GetNameToken() != Other._ModuleSlots[i].GetNameToken())
      return false;
  for (int32_t i = 0; i < _Upgrades.GetSize(); ++i)
    if (_Upgrades[i] != Other._Upgrades[i])
      return false;
  return true;
}

// Conditions ----------------------------------------------------------------------------------------

namespace
{
bool HoldsOrIsEmpty(const CAndTrigger* pCondition, const CEventScope& Scope)
{
  return pCondition == nullptr || pCondition->IsEmpty() || pCondition->Evaluate(Scope);
}
} // namespace

bool CEquipmentType::CanBeProduced(CCountryTag Country) const
{
  CEventScope Scope;
  Scope.SetCountry(Country, true);
  bool bHolds = true;
  ForEachUp([&](const CEquipmentType& Type) {
    bHolds = HoldsOrIsEmpty(Type._pCanBeProduced.get(), Scope);
    return !bHolds;
  });
  return bHolds;
}

bool CEquipmentType::CanBeLendLeased(CCountryTag Sender, CCountryTag Receiver) const
{
  CEventScope From;
  From.SetCountry(Receiver, true);
  CEventScope Scope;
  Scope.SetCountry(Sender, true);
  Scope.SetFrom(&From);
  bool bHolds = true;
  ForEachUp([&](const CEquipmentType& Type) {
    bHolds = HoldsOrIsEmpty(Type._pCanBeLendLeased.get(), Scope);
    return !bHolds;
  });
  return bHolds;
}

// Cost modifiers ----------------------------------------------------------------------------------------

void CEquipmentType::RegisterCostModifiers()
{
  const bool bNaval = (_pArchetype != this && _pArchetype->IsNaval()) || (GetTypeFlags() & EQUIPMENT_NAVAL) != 0;
  if (bNaval && _nProductionCostMaxModifier == 0)
  {
    const CString sWord = "production_cost_max_" + GetName();
    _nProductionCostMaxModifier = FindOrAddModifierDefinitionByName(
        sWord, "modifier_" + sWord, MODIFIER_FLAG_NEUTRAL | MODIFIER_FLAG_NO_PLUS_SIGN, 0, MODIFIER_CATEGORY_NAVAL, 0);
  }
  const CString sWord = GetName() + "_design_cost_factor";
  _nDesignCostFactorModifier =
      FindOrAddModifierDefinitionByName(sWord, sWord, MODIFIER_FLAG_PERCENTAGE, 0, MODIFIER_CATEGORY_COUNTRY, 0);
}

void CEquipmentType::ClampBuildCost()
{
  const CFixedPoint Minimum = CFixedPoint::FromRaw(100);
  if (_Stats[STAT_COMMON_BUILD_COST_IC] < Minimum)
    _Stats[STAT_COMMON_BUILD_COST_IC] = Minimum;
}

// Orders ----------------------------------------------------------------------------------------------

bool SEquipmentHierarchyLess::operator()(const CEquipmentType* pA, const CEquipmentType* pB) const
{
  if (pA->IsDuplicate())
    return false;
  if (pB->IsDuplicate())
    return true;
  const CEquipmentType* pStepA = pA;
  const CEquipmentType* pStepB = pB;
  for (int32_t nRound = 0; nRound < MAX_EQUIPMENT_HIERARCHY_DEPTH; ++nRound)
  {
    if (pStepA == pStepB)
      return false;
    if (pStepA == nullptr)
      return true;
    if (pStepB == nullptr)
      return false;
    if (pStepA == _pRoot)
      return true;
    if (pStepB == _pRoot)
      return false;
    pStepA = pStepA->NextUp();
    pStepB = pStepB->NextUp();
  }
  ReportCyclicEquipmentHierarchy(pA->GetName());
  return false;
}

int32_t CEquipmentType::GetOriginIndex() const
{
  return _bIsDuplicate ? _pFamily->GetIndex() : _nIndex;
}

bool EquipmentOriginLess(const CEquipmentType* pA, const CEquipmentType* pB)
{
  const bool bDuplicateA = pA->IsDuplicate();
  const bool bDuplicateB = pB->IsDuplicate();
  if (bDuplicateA == bDuplicateB)
  {
    if (bDuplicateA && &pA->GetFamily() != &pB->GetFamily())
      return pA->GetFamily().GetIndex() < pB->GetFamily().GetIndex();
    return pA->GetIndex() < pB->GetIndex();
  }
  const int32_t nKeyA = pA->GetOriginIndex();
  const int32_t nKeyB = pB->GetOriginIndex();
  if (nKeyA != nKeyB)
    return nKeyA < nKeyB;
  return bDuplicateB;
}

bool EquipmentArchetypeGroupLess(const CEquipmentType* pA, const CEquipmentType* pB)
{
  if (pA == pB)
    return false;
  if (pA == nullptr)
    return true;
  if (pB == nullptr)
    return false;
  const int32_t nGroupA = pA->GetArchetype().GetArchetypeIndex();
  const int32_t nGroupB = pB->GetArchetype().GetArchetypeIndex();
  if (nGroupA != nGroupB)
    return nGroupA < nGroupB;
  if (pA->IsArchetype() != pB->IsArchetype())
    return pA->IsArchetype();
  return pA->GetIndex() < pB->GetIndex();
}

bool IsSameArchetypeGroupPlace(const CEquipmentType* pA, const CEquipmentType* pB)
{
  return !EquipmentArchetypeGroupLess(pA, pB) && !EquipmentArchetypeGroupLess(pB, pA);
}

bool EquipmentModuleCategoryLess(const CEquipmentModule* pA, const CEquipmentModule* pB)
{
  return pA->GetCategory() < pB->GetCategory();
}
