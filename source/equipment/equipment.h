#pragma once
// CEquipmentType: one kind of equipment defined in script (a rifle
// generation, a tank chassis, a destroyer hull, a fighter airframe).
//
// Types form lines: an archetype heads a line (its archetype is itself), and
// every other type points at the archetype of its line. Countries design
// variants of types (equipmentvariant.h); variants, production, units and
// the AI read a type for its unit-type bits (EUnitTypeFlags, unit_stats.h):
//
//   GetOwnTypeFlags   the type's own bits, else its archetype's
//   GetTypeFlags      the own bits with the bits default modules add, with
//                     one naval role kept (NormalizeNavalTypeFlags)
//   IsAir, IsNaval,   some type of the archetype chain (the type, its
//   IsLand            archetype, that one's ...) has such a bit
//   IsTrain           this type's own GetTypeFlags hold the train bit
//
// The database (equipmentdatabase.h) owns the types; index 0 of its type
// array is the null type (THasNullObject), every new type's archetype until
// its reader names one. After loading, RegisterCostModifiers gives every type
// the country modifier "<name>_design_cost_factor", which scales the
// experience cost of designs of its line, and naval types the modifier
// "production_cost_max_<name>".
//
// So far a type holds its name, index, archetype, unit-type bits and cost
// modifiers; the type reader fills the rest with the equipment subsystem.
// Types are made and completed on the main thread while the game's data is
// read, and only read afterwards, from any thread.

#include "countryspecificnameditem.h"
#include "gameitemdatabase.h"

#include <cstdint>

class CEquipmentType : public THasNullObject<CEquipmentType>, public CCountrySpecificNamedItem
{
public:
  // The null type: no name, index 0, its own archetype.
  CEquipmentType();
  // A type of the name at the database index; its archetype is the shared
  // null type, its id the name's token (made when new).
  CEquipmentType(const CString& sName, int32_t nIndex);
  CEquipmentType(const CEquipmentType&) = delete;
  CEquipmentType& operator=(const CEquipmentType&) = delete;
  ~CEquipmentType() override;

  int32_t GetIndex() const { return _nIndex; }

  // The line ---------------------------------------------------------------------

  const CEquipmentType& GetArchetype() const { return *_pArchetype; }
  bool IsArchetype() const { return _pArchetype == this; }
  // Makes the type the archetype of its line (pArchetype == this) or puts it
  // in pArchetype's line.
  void SetArchetype(const CEquipmentType* pArchetype);

  // Unit-type bits ---------------------------------------------------------------

  // The OR of a category the reader read under "type".
  void AddTypeFlags(uint32_t nFlags) { _nTypeFlags |= nFlags; }
  // The bits the type's default modules add.
  void SetModuleTypeFlags(uint32_t nFlags) { _nModuleTypeFlags = nFlags; }

  uint32_t GetOwnTypeFlags() const;
  uint32_t GetTypeFlags() const;
  bool IsAir() const;
  bool IsNaval() const;
  bool IsLand() const;
  bool IsTrain() const;

  // Cost modifiers --------------------------------------------------------------

  void RegisterCostModifiers();
  // Modifier types; 0 before RegisterCostModifiers (and for the null type).
  int32_t GetDesignCostFactorModifier() const { return _nDesignCostFactorModifier; }
  int32_t GetProductionCostMaxModifier() const { return _nProductionCostMaxModifier; }

private:
  // Whether a type of the archetype chain has a bit of the mask.
  bool IsInChain(uint32_t nMask) const;

  int32_t _nIndex = 0;
  const CEquipmentType* _pArchetype;
  uint32_t _nTypeFlags = 0;
  uint32_t _nModuleTypeFlags = 0;
  int32_t _nProductionCostMaxModifier = 0;
  int32_t _nDesignCostFactorModifier = 0;
};
