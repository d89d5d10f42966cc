#include "equipment/equipment.h"

#include "modifier.h"
#include "units/unit_stats.h"

#include "qor_parser/lexer.h"

namespace
{
// Archetype chains are short; a longer walk means a cycle.
constexpr int32_t MAX_ARCHETYPE_CHAIN = 64;
} // namespace

CEquipmentType::CEquipmentType() : _pArchetype(this) {}

CEquipmentType::CEquipmentType(const CString& sName, int32_t nIndex)
    : CCountrySpecificNamedItem(sName), _nIndex(nIndex), _pArchetype(&GetNullObject())
{
  SetToken(CLexer::FindOrAddDynamicToken(sName));
}

CEquipmentType::~CEquipmentType() = default;

void CEquipmentType::SetArchetype(const CEquipmentType* pArchetype)
{
  _pArchetype = pArchetype != nullptr ? pArchetype : &GetNullObject();
}

uint32_t CEquipmentType::GetOwnTypeFlags() const
{
  return _nTypeFlags != 0 ? _nTypeFlags : _pArchetype->_nTypeFlags;
}

uint32_t CEquipmentType::GetTypeFlags() const
{
  return NormalizeNavalTypeFlags(_nModuleTypeFlags | GetOwnTypeFlags());
}

bool CEquipmentType::IsInChain(uint32_t nMask) const
{
  const CEquipmentType* pType = this;
  for (int32_t i = 0; i < MAX_ARCHETYPE_CHAIN; ++i)
  {
    if ((pType->GetTypeFlags() & nMask) != 0)
      return true;
    if (pType->_pArchetype == pType)
      return false;
    pType = pType->_pArchetype;
  }
  return false;
}

bool CEquipmentType::IsAir() const
{
  return IsInChain(EQUIPMENT_AIR);
}

bool CEquipmentType::IsNaval() const
{
  return IsInChain(EQUIPMENT_NAVAL);
}

bool CEquipmentType::IsLand() const
{
  return IsInChain(EQUIPMENT_LAND);
}

bool CEquipmentType::IsTrain() const
{
  return (GetTypeFlags() & EQUIPMENT_TRAIN) != 0;
}

void CEquipmentType::RegisterCostModifiers()
{
  const bool bNaval = (!IsArchetype() && _pArchetype->IsNaval()) || (GetTypeFlags() & EQUIPMENT_NAVAL) != 0;
  if (bNaval && _nProductionCostMaxModifier == 0)
  {
    const CString sWord = "production_cost_max_" + GetName();
    _nProductionCostMaxModifier = FindOrAddModifierDefinitionByName(
        sWord, "modifier_" + sWord, MODIFIER_FLAG_NEUTRAL | MODIFIER_FLAG_NO_PLUS_SIGN, 0, MODIFIER_CATEGORY_NAVAL, 0);
  }
  const CString sWord = GetName() + "_design_cost_factor";
  _nDesignCostFactorModifier =
      FindOrAddModifierDefinitionByName(sWord, sWord, MODIFIER_FLAG_PERCENTAGE, 0, MODIFIER_CATEGORY_COUNTRY, 0);
}
