// The production cost of a design and the factories a naval line takes
// (equipmentvariant.h).

#include "defines_game.h"
#include "equipment/equipment.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentvariant.h"

void CEquipmentVariant::RecalculateProductionCost()
{
  SProductionCost Cost;
  Cost._Cost = _pType->GetStat(STAT_COMMON_BUILD_COST_IC);
  Cost.AddResources(_pType->GetResources());
  // Entry 0 of a pool is the null resource's.
  const CStrategicResourcePool UpgradeNeed = _Upgrades.GetResourceCost();
  for (int32_t nEntry = 1; nEntry < UpgradeNeed.GetNumEntries(); ++nEntry)
    if (UpgradeNeed.GetEntry(nEntry)._Amount.GetRaw() != 0)
      Cost.AddResource(UpgradeNeed.GetEntry(nEntry));
  for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
    AddModuleBuildCost(*Pair._pModule, Cost);
  const int64_t nFactor = 1000 + static_cast<int64_t>(GetStatBonusFactor(STAT_COMMON_BUILD_COST_IC).GetRaw());
  Cost._Cost = CFixedPoint::FromRaw(static_cast<int32_t>(nFactor * Cost._Cost.GetRaw() / 1000));
  Cost.TrimResources(NDefines::NProduction::MAX_EQUIPMENT_RESOURCES_NEED, true);
  _ProductionCost = std::move(Cost);
}

int32_t CEquipmentVariant::GetMaxFactoriesPerLine() const
{
  if ((_nCategory & EQUIPMENT_CONVOY) != 0)
    return NDefines::NProduction::CONVOY_MAX_NAV_FACTORIES_PER_LINE;
  if ((_nCategory & EQUIPMENT_FLOATING_HARBOR) != 0)
    return NDefines::NProduction::FLOATING_HARBOR_MAX_NAV_FACTORIES_PER_LINE;
  if ((_nCategory & EQUIPMENT_CAPITAL_SHIP) != 0)
    return NDefines::NProduction::CAPITAL_SHIP_MAX_NAV_FACTORIES_PER_LINE;
  return NDefines::NProduction::DEFAULT_MAX_NAV_FACTORIES_PER_LINE;
}
