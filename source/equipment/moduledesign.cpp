#include "equipment/moduledesign.h"

#include "equipment/equipmentmodule.h"

#include "qor_core/qor_array_utils.h"

namespace
{
struct SSlotLess
{
  bool operator()(const SModuleDesign::SSlotModule& Pair, int32_t nSlot) const { return Pair._nSlot < nSlot; }
  bool operator()(int32_t nSlot, const SModuleDesign::SSlotModule& Pair) const { return nSlot < Pair._nSlot; }
};
} // namespace

void SModuleDesign::SetModule(int32_t nSlot, const CEquipmentModule* pModule)
{
  SSlotModule* pFound = LowerBound(_Modules.GetIterStart(), _Modules.GetIterEnd(), nSlot, SSlotLess());
  if (pFound != _Modules.GetIterEnd() && pFound->_nSlot == nSlot)
  {
    pFound->_pModule = pModule;
    return;
  }
  _Modules.Insert(static_cast<int32_t>(pFound - _Modules.GetIterStart()), SSlotModule{nSlot, pModule});
}

bool SModuleDesign::RemoveModule(int32_t nSlot)
{
  SSlotModule* pFound = LowerBound(_Modules.GetIterStart(), _Modules.GetIterEnd(), nSlot, SSlotLess());
  if (pFound == _Modules.GetIterEnd() || pFound->_nSlot != nSlot)
    return false;
  const int32_t nIndex = static_cast<int32_t>(pFound - _Modules.GetIterStart());
  _Modules.RemoveRange(nIndex, nIndex + 1);
  return true;
}

const CEquipmentModule* SModuleDesign::FindModuleInSlot(int32_t nSlot) const
{
  const SSlotModule* pFound = SortedFind(_Modules, nSlot, SSlotLess());
  if (pFound == _Modules.GetIterEnd() || pFound->_pModule == nullptr || !pFound->_pModule->IsValid())
    return nullptr;
  return pFound->_pModule;
}
