// The completion of the equipment database once its files are read: each
// type's values that depend on its hierarchy and on other definitions
// (CEquipmentType::Complete), the categories that modules add to the slots
// of the types they are mounted in, and the types grouped by archetype.
//
// Every problem is a log line; the reference concerned stays unresolved
// (no substitute, a name dropped from "can_convert_from", a pair dropped).

#include "equipment/equipment.h"

#include "ai/aiunittype.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentmodule.h"
#include "gamelogcategories.h"

#include "qor_parser/lexer.h"

#include "qor_core/log.h"
#include "qor_core/qor_array_utils.h"
#include "tavo_tokens.h"

#include <algorithm>

// One type ---------------------------------------------------------------------------------------

void CEquipmentType::Complete()
{
  ComputeHierarchyDepth();
  ComputeModuleTypeFlags();
  ResolveSubstitute();
  InheritUpgrades();
  InheritLimitsAndMissions();
  ResolveConvertibleFrom();
  CheckTypeOverride();
}

void CEquipmentType::ComputeHierarchyDepth()
{
  int32_t nLevel = _nVisualTechLevelAddition;
  int32_t nDepth = 0;
  for (const CEquipmentType* pType = this; pType->_pParent != pType; pType = pType->_pParent)
  {
    if (nDepth == MAX_EQUIPMENT_HIERARCHY_DEPTH)
    {
      ReportCyclicEquipmentHierarchy(GetName());
      break;
    }
    ++nDepth;
    nLevel += pType->_pParent->_nVisualTechLevelAddition;
  }
  _nHierarchyDepth = nDepth;
  _nVisualTechLevel = nLevel > 0 ? nLevel : 1;
}

void CEquipmentType::ComputeModuleTypeFlags()
{
  _nModuleTypeFlags = 0;
  const CEquipmentDatabase& Database = CEquipmentDatabase::GetInstance();
  for (const std::pair<int32_t, int32_t>& Entry : _DefaultModules)
  {
    const CEquipmentModule& Module = Database.FindModule(Entry.second);
    const uint32_t nAdded = Module.IsValid() ? Module.GetAddedEquipmentTypes() : 0;
    if (nAdded == 0)
      continue;
    _nModuleTypeFlags |= nAdded;
    if (_nPrimaryTypeFlags == 0)
      _nPrimaryTypeFlags = nAdded;
    if (_nAIUnitType == 0)
      _nAIUnitType = GetAIUnitTypeForCategory(nAdded);
  }
}

void CEquipmentType::ResolveSubstitute()
{
  _pSubstitute = nullptr;
  if (_nSubstituteName == 0)
    return;
  const CEquipmentType& Substitute = CEquipmentDatabase::GetInstance().GetEntry(_nSubstituteName);
  if (Substitute.IsValid())
    _pSubstitute = &Substitute;
  else
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                 "Equipment type %s specifies unknown substitute type %s.", GetName().c_str(),
                 CLexer::GetTokenText(_nSubstituteName).c_str());
}

void CEquipmentType::InheritUpgrades()
{
  CQorArray<const CEquipmentType*> Chain;
  int32_t nChainUpgrades = 0;
  ForEachUp([&](const CEquipmentType& Type) {
    Chain.PushBack(&Type);
    nChainUpgrades += Type._Upgrades.GetSize();
    return false;
  });
  if (Chain.GetSize() <= 1 || nChainUpgrades == _Upgrades.GetSize())
    return;
  CQorArray<const CEquipmentUpgrade*> Upgrades;
  for (int32_t i = Chain.GetSize() - 1; i >= 0; --i)
    for (const CEquipmentUpgrade* pUpgrade : Chain[i]->_Upgrades)
      if (!Upgrades.Contains(pUpgrade))
        Upgrades.PushBack(pUpgrade);
  _Upgrades = std::move(Upgrades);
}

void CEquipmentType::InheritLimitsAndMissions()
{
  ForEachUp([&](const CEquipmentType& Type) {
    if (&Type == this)
      return false;
    _pModuleRequirements->MergeLimits(*Type._pModuleRequirements);
    _nAllowedMissions |= Type._nAllowedMissions;
    _nForbiddenMissions |= Type._nForbiddenMissions;
    return false;
  });
}

void CEquipmentType::ResolveConvertibleFrom()
{
  const CEquipmentDatabase& Database = CEquipmentDatabase::GetInstance();
  _ConvertibleFrom.Clear();
  for (const CEquipmentType* pSameOrigin : Database.GetSameOriginTypes(*this))
    if (pSameOrigin != this)
      _ConvertibleFrom.PushBack(pSameOrigin);
  for (const CString& sName : _ConvertibleFromNames)
  {
    const CEquipmentType& Type = Database.FindType(sName);
    if (!Type.IsValid())
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Token " << sName.c_str() << " in can_convert_from list for type " << GetName().c_str()
          << " does not correspond to any valid equipment type.\n";
    else if (_ConvertibleFrom.Contains(&Type))
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Token " << sName.c_str() << " appears multiple times in can_convert_from list for type "
          << GetName().c_str() << ".\n";
    else
      _ConvertibleFrom.PushBack(&Type);
  }
  _ConvertibleFromNames = CQorArray<CString>();
}

void CEquipmentType::CheckTypeOverride() const
{
  if (_nTypeOverride != _none_ && FindModuleSlot(_nTypeOverride) == nullptr)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                 "Equipment type %s sets type_override to %s which does not correspond to any of its module slots.",
                 GetName().c_str(), CLexer::GetTokenText(_nTypeOverride).c_str());
}

// Module categories ----------------------------------------------------------------------------------

void CEquipmentDatabase::ResolveModuleCategories()
{
  CQorArray<const CEquipmentModule*> AddingModules;
  CQorArray<std::pair<int32_t, CQorArray<int32_t>>> CategoriesBySlot;
  const auto SlotLess = [](const std::pair<int32_t, CQorArray<int32_t>>& Entry, int32_t nSlot) {
    return Entry.first < nSlot;
  };
  for (int32_t i = 1; i < _Modules.GetSize(); ++i)
  {
    const CEquipmentModule& Module = *_Modules[i];
    bool bAdds = false;
    for (const CEquipmentModule::SSlotCategory& Pair : Module.GetAllowedSlotCategories())
    {
      if (IsModuleCategory(Pair.second) == -1)
      {
        LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                     "Module %s specify an invalid module category %s as allowed_module_categories",
                     Module.GetName().c_str(), CLexer::GetTokenText(Pair.second).c_str());
        continue;
      }
      auto* pEntry = LowerBound(CategoriesBySlot.GetIterStart(), CategoriesBySlot.GetIterEnd(), Pair.first, SlotLess);
      if (pEntry == CategoriesBySlot.GetIterEnd() || pEntry->first != Pair.first)
        pEntry = CategoriesBySlot.Insert(static_cast<int32_t>(pEntry - CategoriesBySlot.GetIterStart()),
                                         std::pair<int32_t, CQorArray<int32_t>>(Pair.first, {}));
      SortedInsertUnique(pEntry->second, Pair.second);
      bAdds = true;
    }
    if (bAdds)
      AddingModules.PushBack(&Module);
  }
  if (AddingModules.IsEmpty())
    return;
  std::stable_sort(AddingModules.GetIterStart(), AddingModules.GetIterEnd(), EquipmentModuleCategoryLess);
  for (int32_t i = 1; i < _Types.GetSize(); ++i)
    ApplyModuleCategories(*_Types[i], AddingModules, CategoriesBySlot);
}

void CEquipmentDatabase::ApplyModuleCategories(CEquipmentType& Type,
                                               const CQorArray<const CEquipmentModule*>& AddingModules,
                                               const CQorArray<std::pair<int32_t, CQorArray<int32_t>>>& CategoriesBySlot)
{
  const auto ModuleCategoryLess = [](const CEquipmentModule* pModule, int32_t nCategory) {
    return pModule->GetCategory() < nCategory;
  };
  for (const CEquipmentModuleSlot& Slot : Type.GetModuleSlots())
  {
    CQorArray<int32_t> Candidates = Slot.GetAllowedCategories();
    for (const std::pair<int32_t, CQorArray<int32_t>>& Entry : CategoriesBySlot)
      if (Entry.first == Slot.GetNameToken())
        Candidates.InsertRange(Candidates.GetSize(), Entry.second.GetIterStart(), Entry.second.GetSize());
    Candidates = SortedUnique(std::move(Candidates));
    for (const int32_t nCandidate : Candidates)
    {
      for (const CEquipmentModule* const* ppModule =
               LowerBound(AddingModules.GetIterStart(), AddingModules.GetIterEnd(), nCandidate, ModuleCategoryLess);
           ppModule != AddingModules.GetIterEnd() && (*ppModule)->GetCategory() == nCandidate; ++ppModule)
        for (const CEquipmentModule::SSlotCategory& Pair : (*ppModule)->GetAllowedSlotCategories())
          AddModuleCategory(Type, Slot, **ppModule, Pair);
    }
  }
}

void CEquipmentDatabase::AddModuleCategory(CEquipmentType& Type, const CEquipmentModuleSlot& MountSlot,
                                           const CEquipmentModule& Module,
                                           const std::pair<int32_t, int32_t>& Pair)
{
  const auto [nSlot, nCategory] = Pair;
  if (IsModuleCategory(nCategory) == -1)
    return;
  const CEquipmentModuleSlot* pTarget = Type.FindModuleSlot(nSlot);
  if (pTarget == nullptr)
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                 "Module %s cannot add category %s to slot %s of equipment %s as the equipment does not have this slot.",
                 Module.GetName().c_str(), CLexer::GetTokenText(nCategory).c_str(),
                 CLexer::GetTokenText(nSlot).c_str(), Type.GetName().c_str());
    return;
  }
  if (pTarget == &MountSlot || pTarget->GetAllowedCategories().Contains(nCategory))
    return;
  Type.AddSlotCategory(*pTarget, nCategory);
  Type.AccessModuleRequirements().AddDependency(nSlot, nCategory, MountSlot.GetNameToken(), Module);
}

// Archetype groups -------------------------------------------------------------------------------------

void CEquipmentDatabase::BuildArchetypeGroups()
{
  _GroupSortedTypes = _Types;
  std::stable_sort(_GroupSortedTypes.GetIterStart(), _GroupSortedTypes.GetIterEnd(), EquipmentArchetypeGroupLess);
  CEquipmentType** pEnd =
      std::unique(_GroupSortedTypes.GetIterStart(), _GroupSortedTypes.GetIterEnd(), IsSameArchetypeGroupPlace);
  _GroupSortedTypes.RemoveRange(static_cast<int32_t>(pEnd - _GroupSortedTypes.GetIterStart()),
                                _GroupSortedTypes.GetSize());
  // Every range is made anew: a range left from an earlier build would point
  // into the old list.
  _ArchetypeGroups.Clear();
  _ArchetypeGroups.Resize(_Archetypes.GetSize(), SRange());
  int32_t nBegin = 0;
  while (nBegin < _GroupSortedTypes.GetSize())
  {
    const CEquipmentType& First = *_GroupSortedTypes[nBegin];
    const int32_t nGroup = First.GetArchetype().GetArchetypeIndex();
    int32_t nEnd = nBegin + 1;
    while (nEnd < _GroupSortedTypes.GetSize() && _GroupSortedTypes[nEnd]->GetArchetype().GetArchetypeIndex() == nGroup)
      ++nEnd;
    if (First.IsValid() && First.GetArchetype().IsValid() && nGroup >= 0 && nGroup < _ArchetypeGroups.GetSize())
      _ArchetypeGroups[nGroup] = SRange{nBegin, nEnd};
    nBegin = nEnd;
  }
}
