// Modules, unit-type bits and type changes of a design (equipmentvariant.h).

#include "equipment/equipment.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentvariant.h"

#include "gamelogcategories.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

namespace
{
bool IsSlottable(const CEquipmentModule* pModule)
{
  return pModule != nullptr && pModule->IsValid();
}
} // namespace

bool CEquipmentVariant::SetModule(int32_t nSlot, const CEquipmentModule* pModule)
{
  // A slot of another type would break the map's invariant: refused.
  if (_pType->FindModuleSlot(nSlot) == nullptr)
  {
    QOR_ASSERT_FAIL("_pType->GetModuleSlot( ModuleSlotToken ) != nullptr && \"Cannot attach a module to a module "
                    "slot that is not part of the variant's equipment type.\"");
    return false;
  }
  const CEquipmentModule* pHeld = _Modules.FindModuleInSlot(nSlot);
  if (!IsSlottable(pModule))
    return _Modules.RemoveModule(nSlot);
  if (pHeld == pModule)
    return false;
  _Modules.SetModule(nSlot, pModule);
  return true;
}

void CEquipmentVariant::SetModuleAndRefresh(int32_t nSlot, const CEquipmentModule* pModule, bool bRecalculate,
                                            bool bClamp)
{
  if (SetModule(nSlot, pModule) && bRecalculate)
  {
    RefreshCategory();
    RecalculateStats(bClamp);
  }
}

void CEquipmentVariant::SetModules(const SModuleDesign& Modules, bool bRecalculate, bool bClamp)
{
  bool bChanged = !_Modules._Modules.IsEmpty();
  _Modules._Modules.Clear();
  for (const SModuleDesign::SSlotModule& Pair : Modules._Modules)
    bChanged |= SetModule(Pair._nSlot, Pair._pModule);
  if (bChanged && bRecalculate)
  {
    RefreshCategory();
    RecalculateStats(bClamp);
  }
}

const CEquipmentModule* CEquipmentVariant::GetModuleInSlot(int32_t nSlot) const
{
  return _Modules.FindModuleInSlot(nSlot);
}

uint32_t CEquipmentVariant::ComputeCategory(uint32_t nBits, const CEquipmentType* pType, const SModuleDesign& Modules)
{
  uint32_t nRemoved = 0;
  if (pType != nullptr)
  {
    const CEquipmentType& Archetype = pType->GetArchetype();
    if (Archetype.GetAllowedTypes() != 0)
      nRemoved = ~Archetype.GetAllowedTypes();
    if (const CEquipmentModuleSlot* pOverride = Archetype.GetTypeOverrideSlot())
    {
      // Only the module in the override slot decides.
      const CEquipmentModule* pModule = Modules.FindModuleInSlot(pOverride->GetNameToken());
      if (pModule == nullptr)
        return NormalizeNavalTypeFlags(nBits & ~nRemoved);
      nRemoved |= ~pModule->GetAddedEquipmentTypes();
      return NormalizeNavalTypeFlags((nBits | pModule->GetAddedEquipmentTypes()) &
                                     ~(nRemoved | pModule->GetForbiddenEquipmentTypes()));
    }
  }
  for (const SModuleDesign::SSlotModule& Pair : Modules._Modules)
  {
    if (!IsSlottable(Pair._pModule))
      continue;
    nRemoved |= Pair._pModule->GetForbiddenEquipmentTypes();
    nBits |= Pair._pModule->GetAddedEquipmentTypes();
  }
  return NormalizeNavalTypeFlags(nBits & ~nRemoved);
}

void CEquipmentVariant::RefreshCategory()
{
  _nCategory = ComputeCategory(_pType->GetOwnTypeFlags(), _pType, _Modules);
  QOR_ASSERT_MSG(_nCategory != EQUIPMENT_UNKNOWN, "_Category != EQUIPMENT_UNKNOWN");
  _ForbiddenModuleCategories.Clear();
  for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
    for (int32_t nCategory : Pair._pModule->GetForbiddenModuleCategories())
      _ForbiddenModuleCategories.PushBack(nCategory);
}

bool CEquipmentVariant::IsCategoryExactlyForbidden(uint32_t nBits, const SModuleDesign& Modules) const
{
  if (nBits == 0)
    return false;
  for (const SModuleDesign::SSlotModule& Pair : Modules._Modules)
  {
    if (!IsSlottable(Pair._pModule))
      continue;
    if (Pair._pModule->GetForbiddenExactEquipmentTypes() == nBits)
      return true;
    for (const SModuleDesign::SSlotModule& Other : Modules._Modules)
    {
      if (!IsSlottable(Other._pModule))
        continue;
      for (const std::pair<int32_t, uint32_t>& Entry : Pair._pModule->GetForbiddenExactTypesPerCategory())
        if (Entry.first == Other._pModule->GetCategory() && Entry.second == nBits)
          return true;
    }
  }
  return false;
}

bool CEquipmentVariant::ChangeType(const CEquipmentType& NewType, bool bForce,
                                   const CEquipmentUpgradesInstance& Upgrades, const SModuleDesign& Modules)
{
  CEquipmentUpgradesInstance NewUpgrades;
  NewUpgrades.InitUpgrades(NewType.GetUpgrades());
  if (!Upgrades.IsEmpty() && !NewUpgrades.ApplyLevels(_Creator, Upgrades, APPLY_UPGRADE_LEVELS_UNCHECKED, nullptr) &&
      !bForce)
    return false;

  SModuleDesign NewModules;
  if (!Modules._Modules.IsEmpty())
  {
    for (const CEquipmentModuleSlot& Slot : NewType.GetModuleSlots())
    {
      const CEquipmentModule* pModule = Modules.FindModuleInSlot(Slot.GetNameToken());
      if (pModule == nullptr && Slot.IsRequired())
      {
        if (!bForce)
          return false;
        pModule = &NewType.GetDefaultModule(Slot);
      }
      if (IsSlottable(pModule) && NewModules.FindModuleInSlot(Slot.GetNameToken()) == nullptr)
        NewModules.SetModule(Slot.GetNameToken(), pModule);
    }
  }

  uint32_t nCategory = ComputeCategory(NewType.GetOwnTypeFlags(), &NewType, NewModules);
  if (nCategory == 0 || IsCategoryExactlyForbidden(nCategory, NewModules))
  {
    if (!bForce)
      return false;
    nCategory = 0;
  }

  _pType = &NewType;
  SetToken(NewType.GetToken());
  _Upgrades = NewUpgrades;
  _Modules = NewModules;
  _nCategory = nCategory;
  _ForbiddenModuleCategories.Clear();
  for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
    for (int32_t nForbidden : Pair._pModule->GetForbiddenModuleCategories())
      _ForbiddenModuleCategories.PushBack(nForbidden);
  RecalculateStats(true);
  return true;
}

bool CEquipmentVariant::ChangeTypeKeepingDesign(const CEquipmentType& NewType, bool bForce)
{
  if (&NewType == _pType)
    return true;
  // Copies: ChangeType replaces both while it reads them.
  const CEquipmentUpgradesInstance Upgrades = _Upgrades;
  const SModuleDesign Modules = _Modules;
  return ChangeType(NewType, bForce, Upgrades, Modules);
}

bool CEquipmentVariant::HasSameUpgrades(const CEquipmentUpgradesInstance& Upgrades) const
{
  return &Upgrades == &_Upgrades || !(_Upgrades != Upgrades);
}

void CEquipmentVariant::SetUpgrades(const CEquipmentUpgradesInstance& Upgrades, bool bRecalculate, bool bClamp)
{
  if (&Upgrades == &_Upgrades)
    return;
  if (!_Upgrades.ApplyLevels(_Creator, Upgrades, APPLY_UPGRADE_LEVELS_UNCHECKED, nullptr))
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY), "Unable to set all upgrades on variant %s",
                 GetName().c_str());
  if (bRecalculate)
    RecalculateStats(bClamp);
}

bool CEquipmentVariant::SetUpgradeLevel(const CEquipmentUpgrade& Upgrade, uint8_t nLevel, bool bRecalculate,
                                        bool bClamp)
{
  if (!_Upgrades.TrySetLevel(_Creator, Upgrade, nLevel))
    return false;
  if (bRecalculate)
    RecalculateStats(bClamp);
  return true;
}

// The designer's checks -------------------------------------------------------------

namespace
{
void EndWithBlankLine(CString& sText)
{
  if (sText.IsEmpty())
    return;
  while (!sText.EndsWith("\n\n"))
    sText += "\n";
}

CString LocalizedText(const CString& sKey)
{
  CString sText;
  return Localize(sText, sKey.c_str());
}
} // namespace

bool CEquipmentVariant::CanSlotModule(int32_t nSlot, const CEquipmentModule& Module, bool bExplain,
                                      CString* pText) const
{
  const CEquipmentModuleSlot* pSlot = _pType->FindModuleSlot(nSlot);
  if (pSlot == nullptr)
    return false;
  CString* pExplain = bExplain ? pText : nullptr;
  bool bAllowed =
      _pType->CheckModuleRequirements(_Modules, *pSlot, Module, MODULE_REQUIREMENT_DEPTH_DIRECT, pExplain);
  if (_ForbiddenModuleCategories.FindIndex(Module.GetCategory()) >= 0)
  {
    bAllowed = false;
    if (pText != nullptr)
    {
      for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
      {
        if (Pair._pModule->GetForbiddenModuleCategories().FindIndex(Module.GetCategory()) < 0)
          continue;
        CString sLine;
        SLocalizeArg Args[2];
        SLocalizeArg::SetText(Args[0], "CATEGORY", LocalizedText(CLexer::GetTokenText(Module.GetCategory())));
        SLocalizeArg::SetText(Args[1], "BLOCKING", LocalizedText(Pair._pModule->GetName()));
        EndWithBlankLine(*pText);
        *pText += Localize(sLine, "EQUIPMENT_MODULE_CATEGORY_BLOCKED_BY", Args, 2);
        break;
      }
    }
  }
  if (!bAllowed)
    return false;
  for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
  {
    if (Module.GetForbiddenModuleCategories().FindIndex(Pair._pModule->GetCategory()) < 0)
      continue;
    if (pText != nullptr)
    {
      CString sLine;
      EndWithBlankLine(*pText);
      *pText += LocalizeWithStringArgument(sLine, "EQUIPMENT_MODULE_CATEGORY_WOULD_BLOCK", "BLOCK",
                                           LocalizedText(Pair._pModule->GetName()));
    }
    return false;
  }
  return true;
}

bool CEquipmentVariant::IsModuleSetupValid(CString* pText) const
{
  bool bValid = true;
  CQorArray<const CEquipmentModuleSlot*> EmptyRequired;
  for (const CEquipmentModuleSlot& Slot : _pType->GetModuleSlots())
  {
    const CEquipmentModule* pModule = _Modules.FindModuleInSlot(Slot.GetNameToken());
    if (pModule != nullptr)
    {
      if (!CanSlotModule(Slot.GetNameToken(), *pModule, true, pText))
      {
        if (pText == nullptr)
          return false;
        bValid = false;
      }
      continue;
    }
    if (!Slot.IsRequired())
      continue;
    if (pText == nullptr)
      return false;
    EmptyRequired.PushBack(&Slot);
    bValid = false;
  }
  if (!EmptyRequired.IsEmpty())
  {
    EndWithBlankLine(*pText);
    *pText += LocalizedText("REQUIRED_MODULE_EMPTY");
    if (!pText->EndsWith("\n"))
      *pText += "\n";
    for (const CEquipmentModuleSlot* pSlot : EmptyRequired)
      *pText += CString("   \x11H") + pSlot->GetTitle() + "\x11!\n";
  }
  if (!_pType->CheckDesignLimits(_Modules, pText))
    bValid = false;
  return bValid;
}

uint32_t CEquipmentVariant::GetAllowedCategories() const
{
  if (_pType->GetModuleSlots().IsEmpty())
    return _pType->GetTypeFlags();
  uint32_t nBits = _pType->GetFamily().GetTypeFlags();
  for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
    nBits |= Pair._pModule->GetAllowedEquipmentTypes();
  return ComputeCategory(nBits, _pType, _Modules);
}

bool CEquipmentVariant::IsCategoryConsistent() const
{
  if (IsCategoryExactlyForbidden(_nCategory, _Modules))
    return false;
  return (_nCategory & ~GetAllowedCategories()) == 0;
}

SModuleDesign CEquipmentVariant::GetModulesForType(const CEquipmentVariant& Variant, const CEquipmentType& NewType,
                                                   bool bFillDefaults)
{
  SModuleDesign Modules;
  for (const CEquipmentModuleSlot& Slot : NewType.GetModuleSlots())
  {
    const int32_t nSlot = Slot.GetNameToken();
    const CEquipmentModule* pModule = Variant._Modules.FindModuleInSlot(nSlot);
    if (pModule != nullptr)
    {
      if (NewType.CheckModuleRequirements(Variant._Modules, Slot, *pModule, MODULE_REQUIREMENT_DEPTH_DIRECT, nullptr))
        Modules.SetModule(nSlot, pModule);
      continue;
    }
    if (!bFillDefaults || Variant._pType->FindModuleSlot(nSlot) != nullptr)
      continue;
    const CEquipmentModule& Default = NewType.GetDefaultModule(Slot);
    if (Default.IsValid())
      Modules.SetModule(nSlot, &Default);
  }
  return Modules;
}

bool CEquipmentVariant::HasSameModules(const SModuleDesign& Modules, bool bBySlot) const
{
  const auto& Own = _Modules._Modules;
  const auto& Other = Modules._Modules;
  if (Own.GetSize() != Other.GetSize())
    return false;
  if (bBySlot)
  {
    int32_t nOwn = 0;
    int32_t nOther = 0;
    while (nOwn < Own.GetSize() && nOther < Other.GetSize())
    {
      if (Own[nOwn]._nSlot == Other[nOther]._nSlot)
      {
        if (Own[nOwn]._pModule != Other[nOther]._pModule)
          return false;
        ++nOwn;
        ++nOther;
      }
      else if (Own[nOwn]._nSlot < Other[nOther]._nSlot)
      {
        return false;
      }
      else
      {
        ++nOther;
      }
    }
    return true;
  }
  CQorArray<bool> Used;
  Used.Resize(Other.GetSize());
  for (bool& bUsed : Used)
    bUsed = false;
  for (const SModuleDesign::SSlotModule& Pair : Own)
  {
    bool bMatched = false;
    for (int32_t i = 0; i < Other.GetSize() && !bMatched; ++i)
      if (!Used[i] && Other[i]._pModule == Pair._pModule)
        Used[i] = bMatched = true;
    if (!bMatched)
      return false;
  }
  return true;
}

bool CEquipmentVariant::ApplyDesign(const CEquipmentType& NewType, bool bForce,
                                    const CEquipmentUpgradesInstance& Upgrades, const SModuleDesign& Modules)
{
  if (&NewType != _pType)
    return ChangeType(NewType, bForce, Upgrades, Modules);
  SetUpgrades(Upgrades, false, false);
  _Modules._Modules.Clear();
  for (const SModuleDesign::SSlotModule& Pair : Modules._Modules)
    SetModule(Pair._nSlot, Pair._pModule);
  RefreshCategory();
  RecalculateStats(true);
  return true;
}

void CEquipmentVariant::ReplaceAncestorModules(const CQorArray<const CEquipmentModule*>& Available, bool bRecalculate,
                                               bool bClamp)
{
  bool bChanged = false;
  // A copy: replacing edits the map being walked.
  const SModuleDesign Slotted = _Modules;
  for (const SModuleDesign::SSlotModule& Pair : Slotted._Modules)
  {
    const CEquipmentModule* pReplacement = nullptr;
    for (const CEquipmentModule* pCandidate : Available)
      if (pReplacement == nullptr && pCandidate != nullptr && pCandidate->HasAncestor(*Pair._pModule))
        pReplacement = pCandidate;
    if (pReplacement == nullptr)
      continue;
    const CEquipmentModuleSlot* pSlot = _pType->FindModuleSlot(Pair._nSlot);
    if (pSlot != nullptr &&
        _pType->CheckModuleRequirements(_Modules, *pSlot, *Pair._pModule, MODULE_REQUIREMENT_DEPTH_DIRECT, nullptr) &&
        SetModule(Pair._nSlot, pReplacement))
    {
      bChanged = true;
      continue;
    }
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY), "%s",
                 ("Failed to replace slotted ancestor module \"" + LocalizedText(Pair._pModule->GetName()) +
                  "\" with descendant \"" + LocalizedText(pReplacement->GetName()) + "\" on \"" + GetName() +
                  "\" (" + _pType->GetName() + ", version " + CString::FromInt(_nVersion) + ", creator " +
                  (_Creator.IsValid() ? _Creator.GetTagText() : CString()) +
                  "). All modules of a lineage is assumed to be able to use the same slot.")
                     .c_str());
  }
  if (bChanged && bRecalculate)
  {
    RefreshCategory();
    RecalculateStats(bClamp);
  }
}

bool CEquipmentVariant::CanImproveUpgrades() const
{
  return _Upgrades.CanIncreaseAny(_Creator);
}

bool CEquipmentVariant::CanBeProducedFor(CCountryTag Country) const
{
  return _pType->IsValid() && _pType->CanBeProduced(Country);
}
