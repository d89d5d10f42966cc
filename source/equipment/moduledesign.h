#pragma once
// SModuleDesign: which module a design holds in each slot of its type, the
// map that design commands carry and the module requirement checks read
// (equipment_module_requirements.h).
//
// Pairs of (slot name token, module), kept in ascending slot-token order, one
// pair per slot; a slot without a pair, or whose module is null or the null
// module, is empty:
//
//   SModuleDesign Design;
//   Design.SetModule(nTurretSlot, &Gun);
//   const CEquipmentModule* pGun = Design.FindModuleInSlot(nTurretSlot);
//
// A value type; its owner uses it on one thread.

#include "qor_core/qorarray.h"

#include <cstdint>

class CEquipmentModule;

struct SModuleDesign
{
  struct SSlotModule
  {
    int32_t _nSlot;
    const CEquipmentModule* _pModule;
  };

  // The slot's pair gets the module (inserted in slot order when new).
  void SetModule(int32_t nSlot, const CEquipmentModule* pModule);
  // Drops the slot's pair; false when there is none.
  bool RemoveModule(int32_t nSlot);
  // The module in the slot; null for an empty slot.
  const CEquipmentModule* FindModuleInSlot(int32_t nSlot) const;

  CQorArray<SSlotModule> _Modules;
};
