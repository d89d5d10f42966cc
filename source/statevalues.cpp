// The state's base and strategic values (state.h, "Values").

#include "state.h"

#include "defines_game.h"
#include "production/buildingtemplate.h"
#include "province.h"

namespace
{
// The template's resources and the grants, summed by resource.
CQorArray<SResourcePoolEntry> BaseAndGranted(const CQorArray<SResourcePoolEntry>& Base,
                                             const CQorArray<SResourcePoolEntry>& Granted)
{
  CQorArray<SResourcePoolEntry> Sum = Base;
  for (const SResourcePoolEntry& Entry : Granted)
  {
    bool bFound = false;
    for (SResourcePoolEntry& Listed : Sum)
    {
      if (Listed._Key == Entry._Key)
      {
        Listed._Amount = Listed._Amount + Entry._Amount;
        bFound = true;
      }
    }
    if (!bFound)
      Sum.PushBack(Entry);
  }
  return Sum;
}
} // namespace

CFixedPoint CState::GetBaseValue() const
{
  CFixedPoint Buildings;
  for (const CBuilding* pBuilding : _Buildings.GetBuildings())
    Buildings = Buildings + CFixedPoint::SafeFromInt(pBuilding->GetCurrentLevel() *
                                                     pBuilding->GetType().GetPeaceValuePerLevel());
  Buildings = Buildings + _CategoryModifier.GetValue(_MODIFIER_LOCAL_BUILDING_SLOTS_) *
                              NDefines::NCountry::STATE_VALUE_BUILDING_SLOTS_MULT;
  CFixedPoint Resources;
  for (const SResourcePoolEntry& Entry : BaseAndGranted(_TemplateResources, _ExtraResources))
    Resources = Resources + Entry._Amount * NDefines::NCountry::RESOURCE_IMPORTANCE_FACTOR;
  const CFixedPoint Manpower =
      CFixedPoint::SafeFromInt(_ManpowerPool.GetTotal() / 10000) * NDefines::NCountry::STATE_VALUE_MANPOWER_FACTOR;
  return Manpower + NDefines::NCountry::STATE_VALUE_BASE + Resources + Buildings;
}

int32_t CState::GetStrategicValue(bool /*bIncludeUnits*/, bool /*bIncludeTerrain*/) const
{
  int32_t nValue = 0;
  for (const CProvince* pProvince : _Provinces)
    nValue += (CFixedPoint::SafeFromInt(pProvince->GetVictoryPoints()) *
               NDefines::NCountry::VICTORY_POINTS_IMPORTANCE_FACTOR)
                  .ToInt();
  for (const CBuilding* pBuilding : _Buildings.GetBuildings())
  {
    if (pBuilding->GetType().IsProductionBuilding())
      nValue += (CFixedPoint::SafeFromInt(pBuilding->GetCurrentLevel()) * NDefines::NCountry::BUILDING_IMPORTANCE_FACTOR)
                    .ToInt();
  }
  for (const SResourcePoolEntry& Entry : BaseAndGranted(_TemplateResources, _ExtraResources))
    nValue += (Entry._Amount * NDefines::NCountry::RESOURCE_IMPORTANCE_FACTOR).ToInt();
  return nValue;
}
