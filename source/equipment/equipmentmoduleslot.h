#pragma once
// CEquipmentModuleSlot: one named slot of a designable equipment type (a
// tank's turret, a ship's fore battery): whether a design must fill it and
// which module categories it accepts. The type reads its slots from its
// "module_slots" block, each under the slot's name:
//
//   main_armament_slot = {
//     required = yes
//     allowed_module_categories = { tank_main_armament tank_flame }
//     gfx = turret_slot
//   }
//
// "allowed_module_categories" is one word or a block of words, appended in
// the order read (the same category may appear twice, and a second statement
// adds to the first); each word becomes a token, made when new. "gfx"
// defaults to the slot's name. A slot can take over another's requirements
// (required flag and categories) while keeping its own name and gfx, as a
// slot that copies its parent type's slot does.
//
// The designer and the module requirements name a slot by its title: the
// localisation of "EQ_MOD_SLOT_<name>_TITLE", else (when gfx differs from the
// name) of "EQ_MOD_SLOT_<gfx>_TITLE", else the name itself.
//
// Slots are read while the equipment types load and not changed afterwards.

#include "qor_parser/persistent.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CReader;

class CEquipmentModuleSlot : public CPersistent
{
public:
  // Not required, no categories, gfx the name token's text.
  explicit CEquipmentModuleSlot(int32_t nNameToken);
  ~CEquipmentModuleSlot() override;

  int32_t GetNameToken() const { return _nNameToken; }
  bool IsRequired() const { return _bRequired; }
  const CQorArray<int32_t>& GetAllowedCategories() const { return _AllowedCategories; }
  const CString& GetGfx() const { return _sGfx; }

  // The required flag and a copy of the categories of Other.
  void AssignRequirements(const CEquipmentModuleSlot& Other);
  CString GetTitle() const;

  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  void ReadCategory(CReader& Reader);

  int32_t _nNameToken;
  bool _bRequired = false;
  CQorArray<int32_t> _AllowedCategories;
  CString _sGfx;
};
