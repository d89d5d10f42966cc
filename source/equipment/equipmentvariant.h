#pragma once
// CEquipmentVariant: one country's design of an equipment type: the type,
// the levels of the type's upgrades (equipment_upgrade_instance.h), the
// country that created it and, for a licensed copy, the country it came
// from. Production lines build variants, equipment pools hold them, the AI
// designs them; designs are reference objects, named by their id in
// commands and saves.
//
// So far a variant holds its type, creator, origin and upgrade levels; its
// modules, stats, costs, names and save form join it with the equipment
// subsystem. Variants are changed by commands on the main thread.

#include "countrytag.h"
#include "equipment/equipment_upgrade_instance.h"

#include "karvanelib/id.h"

class CEquipmentType;

class CEquipmentVariant : public CReferenceObject
{
public:
  // A design of the type by the creator; the type must not be null.
  CEquipmentVariant(const CEquipmentType* pType, CCountryTag Creator);
  ~CEquipmentVariant() override;

  const CEquipmentType& GetType() const { return *_pType; }
  CCountryTag GetCreator() const { return _Creator; }
  // The licensor of a licensed copy; invalid for the creator's own design.
  CCountryTag GetOrigin() const { return _Origin; }
  void SetOrigin(CCountryTag Origin) { _Origin = Origin; }
  bool IsLicensed() const { return _Origin.IsValid(); }

  const CEquipmentUpgradesInstance& GetUpgrades() const { return _Upgrades; }
  CEquipmentUpgradesInstance& AccessUpgrades() { return _Upgrades; }

private:
  CCountryTag _Creator;
  CCountryTag _Origin;
  CEquipmentUpgradesInstance _Upgrades;
  const CEquipmentType* _pType;
};
