// The state's resources: base amounts, grants and what the buildings
// produce (state.h).

#include "state.h"

#include "production/buildingtemplate.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

#include "qor_core/assert.h"

#include <algorithm>

namespace
{
// The entry of the list with the resource's key; appended at 0 when absent.
SResourcePoolEntry& FindOrAddEntry(CQorArray<SResourcePoolEntry>& Entries, const CHashedString& Key)
{
  for (SResourcePoolEntry& Entry : Entries)
  {
    if (Entry._Key == Key)
      return Entry;
  }
  SResourcePoolEntry Added;
  Added._Key = Key;
  Entries.PushBack(Added);
  return Entries[Entries.GetSize() - 1];
}
} // namespace

// STemporaryResourceData ---------------------------------------------------------------------------

void CState::STemporaryResourceData::WriteMembers(CWriter& Writer)
{
  Writer.WriteInt(_days_, _nDaysLeft);
  WriteResourceEntry(Writer, _Entry);
}

void CState::STemporaryResourceData::ReadMember(CReader& Reader, int32_t nToken)
{
  if (nToken == _days_)
  {
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_nDaysLeft);
    return;
  }
  ReadResourceEntry(Reader, _Entry);
}

// Resources ------------------------------------------------------------------------------------------

void CState::GetBaseResources(CStrategicResourcePool& Pool) const
{
  for (const SResourcePoolEntry& Entry : _TemplateResources)
    Pool.AddEntry(Entry);
}

void CState::GetResourcesBeforeBuildings(CStrategicResourcePool& Pool) const
{
  GetBaseResources(Pool);
  // The per-resource modifiers join here once the resource database makes
  // them.
  for (const SResourcePoolEntry& Entry : _ExtraResources)
    Pool.AddEntry(Entry);
  const CFixedPoint Factor = _Modifiers.GetValue(_MODIFIER_STATE_RESOURCES_FACTOR_);
  if (Factor != CFixedPoint::VZERO)
    Pool.Scale(std::max(CFixedPoint::VZERO, CFixedPoint::VONE + Factor));
}

void CState::GetBuildingResources(CStrategicResourcePool& Pool) const
{
  const CStrategicResourceDatabase& Database = CStrategicResourceDatabase::GetInstance();
  for (const CBuilding* pBuilding : _Buildings.GetBuildings())
  {
    const int32_t nLevel = pBuilding->GetFunctioningLevel();
    if (nLevel == 0)
      continue;
    // The controller's extra output per building type joins this once trade
    // keeps it.
    for (const CBuildingTemplate::SResourceOutput& Output : pBuilding->GetType().GetResourceOutputs())
    {
      QOR_ASSERT_MSG(Output._nResourceIndex != 0, "nResourceIndex != 0");
      const CStrategicResource& Resource = Database.GetResource(Output._nResourceIndex);
      if (Resource.GetIndex() > 0)
        Pool.Add(Resource, Output._AmountPerLevel * nLevel);
    }
  }
}

void CState::GetResources(CStrategicResourcePool& Pool) const
{
  CStrategicResourcePool Yield;
  GetResourcesBeforeBuildings(Yield);
  // The controller's convoy client scales Yield by its infrastructure and
  // supply-route multipliers here once trade keeps convoy clients; without
  // one both are 1.
  Yield.ClampNegativeToZero();
  // The resource costs, subtracted after the cut, join with the per-resource
  // modifiers.
  GetBuildingResources(Pool);
  Pool.AddPool(Yield);
}

void CState::AddResourceGrant(const SResourcePoolEntry& Entry, int32_t nDays)
{
  SResourcePoolEntry& Extra = FindOrAddEntry(_ExtraResources, Entry._Key);
  Extra._Amount = Extra._Amount + Entry._Amount;
  if (nDays > 0)
    _TemporaryResources.PushBack(STemporaryResourceData(nDays, Entry));
}

void CState::ExpireTemporaryResources()
{
  int32_t i = 0;
  while (i < _TemporaryResources.GetSize())
  {
    STemporaryResourceData& Grant = _TemporaryResources[i];
    --Grant._nDaysLeft;
    if (Grant._nDaysLeft > 0)
    {
      ++i;
      continue;
    }
    SResourcePoolEntry& Extra = FindOrAddEntry(_ExtraResources, Grant._Entry._Key);
    Extra._Amount = Extra._Amount - Grant._Entry._Amount;
    // The last grant takes the expired one's place and is examined next.
    const int32_t nLast = _TemporaryResources.GetSize() - 1;
    if (i != nLast)
      _TemporaryResources[i] = _TemporaryResources[nLast];
    _TemporaryResources.RemoveRange(nLast, nLast + 1);
  }
}
