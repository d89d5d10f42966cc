#include "equipment/equipmentvariant.h"

#include "equipment/equipment.h"

#include "qor_core/assert.h"

CEquipmentVariant::CEquipmentVariant(const CEquipmentType* pType, CCountryTag Creator)
    : _Creator(Creator), _pType(pType != nullptr ? pType : &CEquipmentType::GetNullObject())
{
  QOR_ASSERT(pType != nullptr);
}

CEquipmentVariant::~CEquipmentVariant() = default;
