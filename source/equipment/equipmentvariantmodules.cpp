// Modules, unit-type bits and type changes of a design (equipmentvariant.h).

#include "equipment/equipment.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentvariant.h"

#include "gamelogcategories.h"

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
