#include "units/divisiontemplate.h"

#include "subunitdefinition.h"

#include "qor_core/assert.h"

CDivisionTemplateData::~CDivisionTemplateData() = default;

void CDivisionTemplateData::SetRegiment(const CSubUnitDefinition* pDefinition, int32_t nX, int32_t nY)
{
  SetSlot(_Regiments, pDefinition, nX, nY);
}

void CDivisionTemplateData::SetSupport(const CSubUnitDefinition* pDefinition, int32_t nX, int32_t nY)
{
  SetSlot(_Support, pDefinition, nX, nY);
}

void CDivisionTemplateData::SetSlot(CGrid& Grid, const CSubUnitDefinition* pDefinition, int32_t nX, int32_t nY)
{
  QOR_ASSERT(pDefinition != nullptr && nX >= 0 && nY >= 0);
  if (pDefinition == nullptr || nX < 0 || nY < 0)
    return;
  if (nX >= Grid.GetSize())
    Grid.Resize(nX + 1);
  CQorArray<const CSubUnitDefinition*>& Column = Grid[nX];
  if (nY >= Column.GetSize())
    Column.Resize(nY + 1, &CSubUnitDefinition::GetNullObject());
  Column[nY] = pDefinition;
}

CReferencedDivisionTemplate::~CReferencedDivisionTemplate() = default;
