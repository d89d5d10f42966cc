#include "production/productionstatus.h"

#include "equipment/equipmentvariant.h"

CProductionStatus::CProductionStatus(CCountry& Country) : _Country(Country) {}

CProductionStatus::~CProductionStatus() = default;

void CProductionStatus::AddEquipmentVariant(CEquipmentVariant* pVariant)
{
  if (pVariant != nullptr && _EquipmentVariants.FindIndex(pVariant) < 0)
    _EquipmentVariants.PushBack(pVariant);
}

void CProductionStatus::RemoveEquipmentVariant(const CEquipmentVariant* pVariant)
{
  for (int32_t nIndex = 0; nIndex < _EquipmentVariants.GetSize(); ++nIndex)
    if (_EquipmentVariants[nIndex] == pVariant)
    {
      _EquipmentVariants.RemoveRange(nIndex, nIndex + 1);
      return;
    }
}

CEquipmentVariant* CProductionStatus::FindEquipmentVariant(const CEquipmentType& Type, CCountryTag Creator,
                                                           uint8_t nVersion, bool bLatest) const
{
  CEquipmentVariant* pFound = nullptr;
  for (CEquipmentVariant* pVariant : _EquipmentVariants)
  {
    if (&pVariant->GetType() != &Type || !(pVariant->GetCreator() == Creator))
      continue;
    if (!bLatest && pVariant->GetVersion() == nVersion)
      return pVariant;
    if (bLatest && (pFound == nullptr || pVariant->GetVersion() > pFound->GetVersion()))
      pFound = pVariant;
  }
  return pFound;
}

CEquipmentVariant* CProductionStatus::FindEquipmentVariantByName(const CEquipmentType& Type, CCountryTag Creator,
                                                                 const CString& sName) const
{
  for (CEquipmentVariant* pVariant : _EquipmentVariants)
    if (&pVariant->GetType() == &Type && pVariant->GetCreator() == Creator && pVariant->GetCustomName() == sName)
      return pVariant;
  return nullptr;
}

void CProductionStatus::MarkVariantNew(const CEquipmentVariant* pVariant)
{
  if (_NewVariants.FindIndex(pVariant) < 0)
    _NewVariants.PushBack(pVariant);
}

bool CProductionStatus::IsVariantNew(const CEquipmentVariant* pVariant) const
{
  return _NewVariants.FindIndex(pVariant) >= 0;
}

void CProductionStatus::AddAvailableModule(const CEquipmentModule* pModule)
{
  if (pModule != nullptr && _AvailableModules.FindIndex(pModule) < 0)
    _AvailableModules.PushBack(pModule);
}

void CProductionStatus::Reset()
{
  _EquipmentVariants.Clear();
  _NewVariants.Clear();
}
