#pragma once
// CProductionStatus: a country's production state. So far it holds what the
// equipment designs read: the country's designs (registered by the game
// state, CGameState::RegisterEquipmentVariant, which owns them), the ones
// new to its player, and the modules the country may fit. Production lines,
// licences and the equipment bonuses of its ideas join it with production.
//
// The country makes it with itself and owns it. Main thread only.

#include "countrytag.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CCountry;
class CEquipmentModule;
class CEquipmentType;
class CEquipmentVariant;

class CProductionStatus
{
public:
  explicit CProductionStatus(CCountry& Country);
  ~CProductionStatus();
  CProductionStatus(const CProductionStatus&) = delete;
  CProductionStatus& operator=(const CProductionStatus&) = delete;

  CCountry& GetCountry() const { return _Country; }

  // Designs ------------------------------------------------------------------

  // Listed once, in registration order; not owned.
  void AddEquipmentVariant(CEquipmentVariant* pVariant);
  void RemoveEquipmentVariant(const CEquipmentVariant* pVariant);
  const CQorArray<CEquipmentVariant*>& GetEquipmentVariants() const { return _EquipmentVariants; }
  // A design of the type by the creator: of the version, or the newest
  // (highest version) with bLatest; null when none.
  CEquipmentVariant* FindEquipmentVariant(const CEquipmentType& Type, CCountryTag Creator, uint8_t nVersion,
                                          bool bLatest) const;
  // A design of the type by the creator whose name is sName.
  CEquipmentVariant* FindEquipmentVariantByName(const CEquipmentType& Type, CCountryTag Creator,
                                                const CString& sName) const;

  // Designs the player has not looked at yet.
  void MarkVariantNew(const CEquipmentVariant* pVariant);
  bool IsVariantNew(const CEquipmentVariant* pVariant) const;

  // Modules ------------------------------------------------------------------

  void AddAvailableModule(const CEquipmentModule* pModule);
  const CQorArray<const CEquipmentModule*>& GetAvailableModules() const { return _AvailableModules; }

  // Forgets every design (the game state destroys them).
  void Reset();

private:
  CCountry& _Country;
  CQorArray<CEquipmentVariant*> _EquipmentVariants;
  CQorArray<const CEquipmentVariant*> _NewVariants;
  CQorArray<const CEquipmentModule*> _AvailableModules;
};
