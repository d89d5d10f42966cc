#include "equipment/equipmentvariant.h"

#include "equipment/equipment.h"
#include "equipment/equipmentgraphicpool.h"
#include "gameitemdatabase.h"
#include "terraintype.h"

#include "qor_core/assert.h"

namespace
{
int32_t s_nNextVariantNumber = 1;
} // namespace

int32_t GetNextEquipmentVariantNumber()
{
  return s_nNextVariantNumber;
}

void SetNextEquipmentVariantNumber(int32_t nNumber)
{
  s_nNextVariantNumber = nNumber;
}

CEquipmentVariant::CEquipmentVariant(const CEquipmentType* pType) : CEquipmentVariant(pType, CCountryTag()) {}

CEquipmentVariant::CEquipmentVariant(const CEquipmentType* pType, CCountryTag Creator)
    : _Creator(Creator), _pType(pType != nullptr ? pType : &CEquipmentType::GetNullObject())
{
  QOR_ASSERT(pType != nullptr);
  Construct();
}

CEquipmentVariant::CEquipmentVariant(const CEquipmentVariant& Other) : CReferenceObject(), _pType(Other._pType)
{
  CopyDesignFrom(Other);
}

CEquipmentVariant& CEquipmentVariant::operator=(const CEquipmentVariant& Other)
{
  if (this != &Other)
    CopyDesignFrom(Other);
  return *this;
}

CEquipmentVariant::~CEquipmentVariant() = default;

void CEquipmentVariant::Construct()
{
  if (TNullObject<CIconEntry>::HasInstance())
    _OverrideSprite = TNullObject<CIconEntry>::GetInstance();
  const int32_t nTerrains = CTerrainDatabase::HasInstance() ? CTerrainDatabase::GetInstance().GetNumTerrainTypes() : 0;
  _TerrainValues.Resize(nTerrains);
  for (CFixedPoint& Value : _TerrainValues)
    Value = CFixedPoint();
  SetToken(_pType->GetToken());
  const CEquipmentUpgradesInstance NoUpgrades;
  const SModuleDesign NoModules;
  const bool bSuccess = ChangeType(*_pType, true, NoUpgrades, NoModules);
  QOR_ASSERT_MSG(bSuccess, "Success");
}

void CEquipmentVariant::CopyDesignFrom(const CEquipmentVariant& Other)
{
  _Creator = Other._Creator;
  _Origin = Other._Origin;
  _sName = Other._sName;
  _Upgrades = Other._Upgrades;
  _Modules = Other._Modules;
  _IdeaBonuses = Other._IdeaBonuses;
  _IdeaNames = Other._IdeaNames;
  _sDivisionNamesGroup = Other._sDivisionNamesGroup;
  _ForbiddenModuleCategories = Other._ForbiddenModuleCategories;
  _Stats = Other._Stats;
  _MissionStats = Other._MissionStats;
  _LeftOutModules = Other._LeftOutModules;
  _TerrainValues = Other._TerrainValues;
  _AIRoles = Other._AIRoles;
  _ProductionCost = Other._ProductionCost;
  _pType = Other._pType;
  _pParent = Other._pParent;
  _nCategory = Other._nCategory;
  _nAllowedMissions = Other._nAllowedMissions;
  _nUpgradeLevelSum = Other._nUpgradeLevelSum;
  _nModuleRankSum = Other._nModuleRankSum;
  _nVersion = Other._nVersion;
  _nMaxVersion = Other._nMaxVersion;
  _nManpower = Other._nManpower;
  _bObsolete = Other._bObsolete;
  _bAutoUpgraded = Other._bAutoUpgraded;
  _bHighlight = Other._bHighlight;
  _bCanUpgradeType = Other._bCanUpgradeType;
  _bCanUpgradeVariant = Other._bCanUpgradeVariant;
  _bCanUpgradeModules = Other._bCanUpgradeModules;
  _nParentKey = Other._nParentKey;
  _sOverrideModel = Other._sOverrideModel;
  _OverrideSprite = Other._OverrideSprite;
  _nRoleIconIndex = Other._nRoleIconIndex;
  SetToken(_pType->GetToken());
}

bool CEquipmentVariant::CreateWithNewId()
{
  const CID Id(EQUIPMENT_VARIANT_ID_TYPE, s_nNextVariantNumber++);
  return Create(Id, false);
}

void CEquipmentVariant::InitPostRead()
{
  if (_ID == NOID)
    CreateWithNewId();
  else
    Create(_ID, false);
  FinalizeVariant(*this);
}

bool CEquipmentVariant::AddIdeaBonus(const CEquipmentBonus& Bonus, bool bRecalculate)
{
  for (const CEquipmentBonus* pHeld : _IdeaBonuses)
  {
    if (pHeld == &Bonus)
    {
      QOR_ASSERT_FAIL("Trying to add dupe idea bonus to equipment variant.");
      return false;
    }
  }
  _IdeaBonuses.PushBack(&Bonus);
  if (bRecalculate)
    RecalculateStats(false);
  return true;
}

// Lineage --------------------------------------------------------------------------

const CEquipmentVariant* CEquipmentVariant::GetBaseVariant(const CEquipmentVariant& Variant)
{
  const CEquipmentVariant* pBase = nullptr;
  if (!Variant._Origin.IsValid())
  {
    pBase = &Variant.GetRoot();
  }
  else
  {
    // The first licensed copy of the receiver's lineage; a chain of copies
    // ends in the licensor's own design, which is not part of it.
    pBase = &Variant;
    int32_t nSteps = 0;
    for (const CEquipmentVariant* pStep = Variant._pParent;
         pStep != nullptr && pStep->_Origin.IsValid() && nSteps < MAX_VARIANT_LINEAGE_STEPS;
         pStep = pStep->_pParent, ++nSteps)
      pBase = pStep;
  }
  QOR_ASSERT_MSG(pBase != nullptr, "pBaseVariant && \"Unexpected null base variant\"");
  return pBase;
}

uint8_t CEquipmentVariant::GetNextVersionNumber(const CEquipmentVariant& Variant)
{
  const CEquipmentVariant* pBase = GetBaseVariant(Variant);
  if (pBase == nullptr)
    return 0;
  return static_cast<uint8_t>(pBase->_nMaxVersion + 1);
}

void CEquipmentVariant::FinalizeVariant(CEquipmentVariant& Variant)
{
  Variant.RefreshCategory();
  Variant.RecalculateStats(true);
  const CEquipmentType& Type = *Variant._pType;
  if (Variant._sName.IsEmpty() && (Variant._nVersion != 0 || !Type.GetVariantName().GetText().IsEmpty()))
    Variant._sName = Variant.MakeVersionName(Variant._nVersion);
  const CEquipmentVariant* pBase = GetBaseVariant(Variant);
  if (pBase == nullptr)
    return;
  // The base is the lineage's counter; the variant may be the base itself.
  CEquipmentVariant& Base = const_cast<CEquipmentVariant&>(*pBase);
  if (Base._nMaxVersion < Variant._nVersion)
    Base._nMaxVersion = Variant._nVersion;
}

CEquipmentVariant* CEquipmentVariant::CreateLicensedCopy(const CEquipmentVariant& Source, CCountryTag Receiver)
{
  QOR_ASSERT_MSG(Receiver != Source._Creator,
                 "ReceiverTag != _Creator && \"Equipment license variant is created with the same sender and "
                 "receiver country tag.\"");
  auto* pCopy = new CEquipmentVariant(Source._pType, Receiver);
  pCopy->SetUpgrades(Source._Upgrades, false, false);
  for (const SModuleDesign::SSlotModule& Pair : Source._Modules._Modules)
    pCopy->SetModule(Pair._nSlot, Pair._pModule);
  pCopy->_pParent = &Source;
  pCopy->_nVersion = Source._nVersion;
  pCopy->_sName = Source._sName;
  if (!Source._OverrideSprite.IsSet() && Source._OverrideSprite.GetPathOrName().IsEmpty())
    pCopy->_OverrideSprite = GetPoolIconOrDefault(*Source._pType, Source._Creator);
  else
    pCopy->_OverrideSprite = Source._OverrideSprite;
  pCopy->_sOverrideModel = Source._sOverrideModel;
  pCopy->_nRoleIconIndex = Source._nRoleIconIndex;
  pCopy->_Origin = Source._Creator;
  // Every bonus of the source was taken for this type already.
  pCopy->_IdeaBonuses = Source._IdeaBonuses;
  pCopy->_IdeaNames = Source._IdeaNames;
  FinalizeVariant(*pCopy);
  return pCopy;
}

CEquipmentVariant* CEquipmentVariant::CreateNewVersion(const CEquipmentVariant& Base,
                                                       const CEquipmentUpgradesInstance& Upgrades,
                                                       const SModuleDesign& Modules)
{
  auto* pVersion = new CEquipmentVariant(Base._pType, Base._Creator);
  pVersion->SetUpgrades(Upgrades, false, false);
  for (const SModuleDesign::SSlotModule& Pair : Modules._Modules)
    pVersion->SetModule(Pair._nSlot, Pair._pModule);
  pVersion->_pParent = &Base;
  pVersion->_nVersion = GetNextVersionNumber(Base);
  pVersion->_nRoleIconIndex = Base._nRoleIconIndex;
  pVersion->_Origin = Base._Origin;
  // The creator's current idea bonuses join with the ideas' owner.
  pVersion->_IdeaBonuses = Base._IdeaBonuses;
  pVersion->_IdeaNames = Base._IdeaNames;
  FinalizeVariant(*pVersion);
  return pVersion;
}

bool CEquipmentVariant::IsSameDesign(const CEquipmentVariant& Other) const
{
  return _pType == Other._pType && _nVersion == Other._nVersion && _Creator == Other._Creator &&
         _Origin == Other._Origin;
}

CCountryTag CEquipmentVariant::GetCreatorForDisplay() const
{
  return _Origin.IsValid() ? _Origin : _Creator;
}
