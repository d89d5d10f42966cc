#include "production/productioncost.h"

#include "qor_core/assert.h"

#include <utility>

SResourcePoolEntry* SProductionCost::Find(const SResourcePoolEntry& Resource)
{
  for (SResourcePoolEntry& Entry : _Resources)
    if (Entry._Key == Resource._Key)
      return &Entry;
  return nullptr;
}

CFixedPoint& SProductionCost::GetOrAddResource(const SResourcePoolEntry& Resource)
{
  if (SResourcePoolEntry* pEntry = Find(Resource))
    return pEntry->_Amount;
  const CStrategicResource& Known = CStrategicResourceDatabase::GetInstance().GetByName(Resource._Key);
  QOR_ASSERT_MSG(Known.GetIndex() > 0, "Resource.IsValid()");
  // The null resource's entry may be listed already.
  if (SResourcePoolEntry* pEntry = Find(SResourcePoolEntry(Known, CFixedPoint())))
    return pEntry->_Amount;
  return _Resources.PushBack(SResourcePoolEntry(Known, CFixedPoint()))->_Amount;
}

CFixedPoint SProductionCost::GetResource(const SResourcePoolEntry& Resource) const
{
  for (const SResourcePoolEntry& Entry : _Resources)
    if (Entry._Key == Resource._Key)
      return Entry._Amount;
  return CFixedPoint();
}

void SProductionCost::SetResource(const SResourcePoolEntry& Resource, CFixedPoint Amount)
{
  if (Amount.GetRaw() != 0)
  {
    GetOrAddResource(Resource) = Amount;
    return;
  }
  for (int32_t i = _Resources.GetSize() - 1; i >= 0; --i)
    if (_Resources[i]._Key == Resource._Key)
      _Resources.RemoveRange(i, i + 1);
}

void SProductionCost::AddResource(const SResourcePoolEntry& Resource)
{
  GetOrAddResource(Resource) += Resource._Amount;
}

void SProductionCost::AddResources(const CQorArray<SResourcePoolEntry>& Resources)
{
  // Resources may be this record's own list: walk a copy.
  const CQorArray<SResourcePoolEntry> Added = Resources;
  for (const SResourcePoolEntry& Entry : Added)
    AddResource(Entry);
}

void SProductionCost::Add(const SProductionCost& Other)
{
  _Cost += Other._Cost;
  AddResources(Other._Resources);
}

void SProductionCost::TrimResources(int32_t nMaxCount, bool bRound)
{
  const int32_t nKeep = nMaxCount > 0 ? nMaxCount : 0;
  while (_Resources.GetSize() > nKeep)
  {
    int32_t nSmallest = 0;
    for (int32_t i = 1; i < _Resources.GetSize(); ++i)
      if (_Resources[i]._Amount < _Resources[nSmallest]._Amount)
        nSmallest = i;
    _Resources.RemoveRange(nSmallest, nSmallest + 1);
  }
  if (!bRound)
    return;
  for (SResourcePoolEntry& Entry : _Resources)
    Entry._Amount = CFixedPoint::FromRaw(Entry._Amount.GetRaw() / 1000 * 1000);
}
