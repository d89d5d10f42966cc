// Names, orderings, lineage tests and upgrade hints of designs
// (equipmentvariant.h).

#include "countrylocalization.h"
#include "equipment/equipment.h"
#include "equipment/equipmentgraphicpool.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentvariant.h"

#include "karvanelib/localize.h"

#include "qor_localize/qor_localize.h"

namespace
{
bool IsConvertibleFrom(const CEquipmentType& Type, const CEquipmentType& Source)
{
  for (const CEquipmentType* pSource : Type.GetConvertibleFrom())
    if (pSource == &Source)
      return true;
  return false;
}
} // namespace

CString CEquipmentVariant::GetName() const
{
  if (!_sName.IsEmpty())
    return _sName;
  return LocalizeForCountry(GetCreatorForDisplay(), _pType->GetName());
}

CString CEquipmentVariant::GetShortName() const
{
  if (!_sName.IsEmpty())
    return _sName;
  return LocalizeShortForCountry(GetCreatorForDisplay(), _pType->GetName());
}

CString CEquipmentVariant::GetNameWithType() const
{
  const CString sName = GetShortName();
  const CString sType = LocalizeShortForCountry(CCountryTag(), _pType->GetName());
  if (sName == sType)
    return sName;
  return sName + " (" + sType + ")";
}

CIconEntry CEquipmentVariant::GetIcon(bool bUsePool) const
{
  if (bUsePool && !_OverrideSprite.IsSet() && _OverrideSprite.GetPathOrName().IsEmpty())
    return GetPoolIconOrDefault(*_pType, _Creator);
  return _OverrideSprite;
}

CString CEquipmentVariant::MakeVersionName(uint8_t nVersion) const
{
  const CCountryTag Display = GetCreatorForDisplay();
  CString sName;
  if (nVersion != 0 && !_pType->GetDerivedVariantName().GetText().IsEmpty())
  {
    sName = LocalizeShortForCountry(Display, _pType->GetDerivedVariantName().GetText());
    --nVersion;
  }
  else if (!_pType->GetVariantName().GetText().IsEmpty())
  {
    sName = LocalizeShortForCountry(Display, _pType->GetVariantName().GetText());
  }
  else
  {
    sName = LocalizeShortForCountry(Display, _pType->GetName());
  }
  if (nVersion == 0)
    return sName;

  const CString sTag = Display.IsValid() ? Display.GetTagText() : CString();
  const CString sNumberedKey = sTag + "_EQUIPMENT_VERSION_" + CString::FromInt(nVersion);
  const CString sCountryKey = sTag + "_EQUIPMENT_VERSION";
  CString sVersion;
  if (HasLocalizationStr(sNumberedKey))
    Localize(sVersion, sNumberedKey.c_str());
  else if (HasLocalizationStr(sCountryKey))
    LocalizeWithInt(sVersion, sCountryKey.c_str(), "VERSION", nVersion);
  else
    LocalizeWithInt(sVersion, "EQUIPMENT_VERSION", "VERSION", nVersion);
  return sName + " " + sVersion;
}

bool CEquipmentVariant::VariantDisplayOrder(CCountryTag Country, const CEquipmentVariant& A,
                                            const CEquipmentVariant& B)
{
  const int32_t nArchetypeA = A._pType->GetArchetype().GetArchetypeIndex();
  const int32_t nArchetypeB = B._pType->GetArchetype().GetArchetypeIndex();
  if (nArchetypeA != nArchetypeB)
    return nArchetypeA < nArchetypeB;
  const int32_t nDepthA = A._pType->GetHierarchyDepth();
  const int32_t nDepthB = B._pType->GetHierarchyDepth();
  if (nDepthA != nDepthB)
    return nDepthA > nDepthB;
  const int32_t nLevelsA = A._pType->IsDesignable() ? 0 : A._nUpgradeLevelSum;
  const int32_t nLevelsB = B._pType->IsDesignable() ? 0 : B._nUpgradeLevelSum;
  if (nLevelsA != nLevelsB)
    return nLevelsA > nLevelsB;
  const bool bOwnA = A._Creator == Country;
  const bool bOwnB = B._Creator == Country;
  if (bOwnA != bOwnB)
    return bOwnA;
  if (A._Creator == B._Creator)
    return A.GetId().GetID() > B.GetId().GetID();
  return A._Creator.GetCountryIndex() < B._Creator.GetCountryIndex();
}

int32_t CEquipmentVariant::GetAdvancement() const
{
  return _nModuleRankSum + _nUpgradeLevelSum + GetModuleCount();
}

bool CEquipmentVariant::IsVariantBetter(const CEquipmentVariant* pA, const CEquipmentVariant* pB)
{
  if (pB == nullptr)
    return true;
  if (pA == nullptr)
    return false;
  const int32_t nDepthA = pA->_pType->GetHierarchyDepth();
  const int32_t nDepthB = pB->_pType->GetHierarchyDepth();
  if (nDepthA != nDepthB)
    return nDepthA > nDepthB;
  return pA->GetAdvancement() > pB->GetAdvancement();
}

bool CEquipmentVariant::IsEquallyAdvanced(const CEquipmentVariant* pA, const CEquipmentVariant* pB)
{
  return pA != nullptr && pB != nullptr && pA->_pType->GetHierarchyDepth() == pB->_pType->GetHierarchyDepth() &&
         pA->GetAdvancement() == pB->GetAdvancement();
}

const CEquipmentVariant& CEquipmentVariant::GetRoot() const
{
  // Parents are made before their children, so a chain ends; the bound
  // keeps a chain built wrongly from hanging the game.
  const CEquipmentVariant* pRoot = this;
  for (int32_t nSteps = 0; pRoot->_pParent != nullptr && nSteps < MAX_VARIANT_LINEAGE_STEPS; ++nSteps)
    pRoot = pRoot->_pParent;
  return *pRoot;
}

bool CEquipmentVariant::IsSameLineage(const CEquipmentVariant& Other) const
{
  if (&Other == this)
    return false;
  if ((_pType->IsDuplicate() || _pParent != nullptr) && &GetRoot() == &Other.GetRoot())
    return true;
  return IsConvertibleFrom(*_pType, *Other._pType);
}

void CEquipmentVariant::UpdateCanUpgradeVariant(const CQorArray<const CEquipmentVariant*>& Variants)
{
  _bCanUpgradeVariant = false;
  for (const CEquipmentVariant* pCandidate : Variants)
  {
    if (pCandidate == nullptr || pCandidate == this || pCandidate->_bObsolete || pCandidate->IsSameDesign(*this))
      continue;
    const bool bRelated = ((pCandidate->_pType->IsDuplicate() || pCandidate->_pParent != nullptr) &&
                           &pCandidate->GetRoot() == &GetRoot()) ||
                          IsConvertibleFrom(*pCandidate->_pType, *_pType);
    if (!bRelated)
      continue;
    if (pCandidate->_pType->IsDescendantOf(*_pType))
    {
      _bCanUpgradeVariant = true;
      return;
    }
    if (pCandidate->_pType != _pType || pCandidate->GetModuleCount() < GetModuleCount())
      continue;
    const int32_t nUpgrades = _Upgrades.CompareLevels(pCandidate->_Upgrades);
    if (nUpgrades == UPGRADE_LEVELS_NOT_AN_UPGRADE)
      continue;
    bool bBetter = nUpgrades == UPGRADE_LEVELS_UPGRADE;
    bool bWorse = false;
    for (const CEquipmentModuleSlot& Slot : _pType->GetModuleSlots())
    {
      const CEquipmentModule* pOwn = GetModuleInSlot(Slot.GetNameToken());
      const CEquipmentModule* pTheirs = pCandidate->GetModuleInSlot(Slot.GetNameToken());
      if (pOwn == pTheirs)
        continue;
      if (pTheirs == nullptr || (pOwn != nullptr && !pTheirs->HasAncestor(*pOwn)))
      {
        bWorse = true;
        break;
      }
      bBetter = true;
    }
    if (!bWorse && bBetter)
    {
      _bCanUpgradeVariant = true;
      return;
    }
  }
}

void CEquipmentVariant::UpdateCanUpgradeModules(const CQorArray<const CEquipmentModule*>& Modules)
{
  _bCanUpgradeModules = false;
  for (const CEquipmentModule* pModule : Modules)
    for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
      if (pModule != nullptr && pModule->HasAncestor(*Pair._pModule))
      {
        _bCanUpgradeModules = true;
        return;
      }
}

void CEquipmentVariant::UpdateCanUpgradeType(const CQorArray<const CEquipmentVariant*>& Variants)
{
  _bCanUpgradeType = false;
  CQorArray<const CEquipmentType*> Seen;
  for (const CEquipmentVariant* pVariant : Variants)
  {
    if (pVariant == nullptr || Seen.FindIndex(pVariant->_pType) >= 0)
      continue;
    const CEquipmentType& Type = *pVariant->_pType;
    Seen.PushBack(&Type);
    if (&Type == _pType)
      continue;
    if (IsConvertibleFrom(Type, *_pType) ||
        (&Type.GetArchetype() == &_pType->GetArchetype() && Type.IsDescendantOf(*_pType)))
    {
      _bCanUpgradeType = true;
      return;
    }
  }
}
