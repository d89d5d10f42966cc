// The stat computation of a design (equipmentvariant.h).

#include "equipment/equipment.h"
#include "equipment/equipmentbonus.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentupgrade.h"
#include "equipment/equipmentvariant.h"
#include "defines_military.h"

#include "qor_core/assert.h"

#include <algorithm>
#include <cstdint>

namespace
{
CFixedPoint StatIn(const CEquipmentStats& Stats, int32_t nStat)
{
  const SEquipmentStat* pEntry = Stats.Find(static_cast<EUnitStat>(nStat));
  return pEntry != nullptr ? pEntry->_Value : CFixedPoint();
}

CFixedPoint TimesLevel(CFixedPoint Value, uint8_t nLevel)
{
  return CFixedPoint(static_cast<int32_t>(nLevel)) * Value;
}

// The value of (1 + multiplier) x value, in 64 bits, truncated.
CFixedPoint ApplyMultiplier(CFixedPoint Multiplier, CFixedPoint Value)
{
  const int64_t nRaw = (1000 + static_cast<int64_t>(Multiplier.GetRaw())) * Value.GetRaw() / 1000;
  return CFixedPoint::FromRaw(static_cast<int32_t>(nRaw));
}

} // namespace

// One mission's sums of one stat, gathered from the modules' mission blocks.
struct SMissionAccumulator
{
  uint32_t _nMission = 0;
  CFixedPoint _Add;
  CFixedPoint _AverageSum;
  int32_t _nAverageCount = 0;
  CFixedPoint _Multiplier;
};

struct SMissionStatCollector
{
  std::array<CQorArray<SMissionAccumulator>, UNIT_STAT_COUNT> _PerStat;

  SMissionAccumulator& Access(int32_t nStat, uint32_t nMission)
  {
    for (SMissionAccumulator& Entry : _PerStat[nStat])
      if (Entry._nMission == nMission)
        return Entry;
    SMissionAccumulator* pEntry = _PerStat[nStat].PushBack(SMissionAccumulator());
    pEntry->_nMission = nMission;
    return *pEntry;
  }

  // Each set bit, lowest first, gets every stat the group names.
  void AddBlock(const CEquipmentStatsGroup& Group, uint32_t nMask)
  {
    for (uint32_t nBit = 1; nBit != 0 && nBit <= nMask; nBit <<= 1)
    {
      if ((nMask & nBit) == 0)
        continue;
      for (const SEquipmentStat& Stat : Group.GetAddStats().GetStats())
        Access(Stat._Stat, nBit)._Add += Stat._Value;
      for (const SEquipmentStat& Stat : Group.GetAverageStats().GetStats())
      {
        SMissionAccumulator& Entry = Access(Stat._Stat, nBit);
        Entry._AverageSum += Stat._Value;
        ++Entry._nAverageCount;
      }
      for (const SEquipmentStat& Stat : Group.GetMultiplyStats().GetStats())
        Access(Stat._Stat, nBit)._Multiplier += Stat._Value;
    }
  }
};

// The naval-strike blocks of one module category, for one mission bit.
struct SNavalStrikeCategory
{
  int32_t _nCategory = -1;
  CQorArray<std::pair<const CEquipmentModule*, const SMissionTypeStats*>> _Blocks;
};

namespace
{
bool NamesStat(const CEquipmentStatsGroup& Group, EUnitStat eStat)
{
  return Group.GetAddStats().Find(eStat) != nullptr || Group.GetAverageStats().Find(eStat) != nullptr ||
         Group.GetMultiplyStats().Find(eStat) != nullptr;
}

void FileNavalStrikeBlock(CQorArray<SNavalStrikeCategory>& Categories, const CEquipmentModule& Module,
                          const SMissionTypeStats& Block)
{
  SNavalStrikeCategory* pCategory = nullptr;
  for (SNavalStrikeCategory& Category : Categories)
    if (Category._nCategory == Module.GetCategory())
      pCategory = &Category;
  if (pCategory == nullptr)
  {
    pCategory = Categories.PushBack(SNavalStrikeCategory());
    pCategory->_nCategory = Module.GetCategory();
  }
  pCategory->_Blocks.PushBack(std::make_pair(&Module, &Block));
}

// One naval-strike stat of the design with a category's summed blocks.
CFixedPoint ScoreStat(const SStatBreakdown& Breakdown, const CEquipmentStatsGroup& Group, EUnitStat eStat)
{
  CFixedPoint Value = Breakdown._Base + StatIn(Group.GetAddStats(), eStat);
  const SEquipmentStat* pAverage = Group.GetAverageStats().Find(eStat);
  const int32_t nCount = Breakdown._nAverageCount + (pAverage != nullptr ? 1 : 0);
  if (nCount > 0)
    Value += (Breakdown._AverageSum + (pAverage != nullptr ? pAverage->_Value : CFixedPoint())) / CFixedPoint(nCount);
  return ApplyMultiplier(Breakdown._Multiplier + StatIn(Group.GetMultiplyStats(), eStat), Value);
}

void SetMissionStat(CQorArray<SMissionStats>& MissionStats, uint32_t nMission, int32_t nStat, CFixedPoint Value)
{
  SMissionStats* pEntry = nullptr;
  for (SMissionStats& Entry : MissionStats)
    if (Entry._nMission == nMission)
      pEntry = &Entry;
  if (pEntry == nullptr)
  {
    pEntry = MissionStats.PushBack(SMissionStats());
    pEntry->_nMission = nMission;
  }
  const SEquipmentStat* pHeld = pEntry->_Stats.Find(static_cast<EUnitStat>(nStat));
  pEntry->_Stats.AddStat(static_cast<EUnitStat>(nStat), pHeld != nullptr ? Value - pHeld->_Value : Value);
}

// The entry's value of the stat, or null.
const SEquipmentStat* FindIn(const SMissionStats& Entry, int32_t nStat)
{
  return Entry._Stats.Find(static_cast<EUnitStat>(nStat));
}
} // namespace

CFixedPoint CombineStat(int32_t nStat, const SStatBreakdown& Breakdown)
{
  CFixedPoint Value = Breakdown._Base;
  if (Breakdown._nAverageCount > 0)
    Value += Breakdown._AverageSum / CFixedPoint(Breakdown._nAverageCount);
  if (nStat != STAT_CARRIER_SIZE)
    return ApplyMultiplier(Breakdown._Multiplier, Value);
  QOR_ASSERT_MSG(Breakdown._Multiplier.GetRaw() % 1000 == 0,
                 "Components._Multiplicative == Components._Multiplicative.GetFloor()");
  return Value + Breakdown._Multiplier;
}

SStatBreakdown CEquipmentVariant::GetStatBreakdown(int32_t nStat) const
{
  SStatBreakdown Breakdown;
  Breakdown._Base = _pType->GetStats()[nStat];
  const auto AddGroup = [&](const CEquipmentStatsGroup& Group, uint8_t nLevel) {
    Breakdown._Base += TimesLevel(StatIn(Group.GetAddStats(), nStat), nLevel);
    if (const SEquipmentStat* pAverage = Group.GetAverageStats().Find(static_cast<EUnitStat>(nStat)))
    {
      Breakdown._AverageSum += TimesLevel(pAverage->_Value, nLevel);
      ++Breakdown._nAverageCount;
    }
    Breakdown._Multiplier += TimesLevel(StatIn(Group.GetMultiplyStats(), nStat), nLevel);
  };
  for (const SUpgradeLevel& Entry : _Upgrades.GetUpgrades())
    if (Entry._pUpgrade != nullptr)
      AddGroup(Entry._pUpgrade->GetStats(), Entry._nLevel);
  for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
    AddGroup(Pair._pModule->GetStats(), 1);
  for (const CEquipmentBonus* pBonus : _IdeaBonuses)
    Breakdown._Multiplier += StatIn(*pBonus, nStat);
  return Breakdown;
}

CFixedPoint CEquipmentVariant::ComputeStat(int32_t nStat) const
{
  return CombineStat(nStat, GetStatBreakdown(nStat));
}

CFixedPoint CEquipmentVariant::GetStatBonusFactor(int32_t nStat) const
{
  return GetStatBreakdown(nStat)._Multiplier;
}

const CEquipmentStats* CEquipmentVariant::FindMissionStats(uint32_t nMission) const
{
  for (const SMissionStats& Entry : _MissionStats)
    if (Entry._nMission == nMission)
      return &Entry._Stats;
  return nullptr;
}

void CEquipmentVariant::RecalculateStats(bool bClampReliability)
{
  if ((_nCategory & EQUIPMENT_MISSION_PLANES) != 0)
  {
    ComputeMissionStats();
    ApplyThrustToWeight();
  }
  else
  {
    ComputePlainStats();
  }
  ComputeTerrainValues();
  ComputeSums();
  ApplyClamps(bClampReliability);
  RecalculateProductionCost();
  RecalculateAllowedMissions();
}

void CEquipmentVariant::ComputePlainStats()
{
  for (int32_t nStat = 0; nStat < UNIT_STAT_COUNT; ++nStat)
    _Stats[nStat] = ComputeStat(nStat);
}

void CEquipmentVariant::ComputeMissionStats()
{
  SMissionStatCollector Collector;
  if (NDefines::NAir::USE_SINGLE_NAVAL_ARMAMENT_CATEGORY)
  {
    CollectMissionBlocksChoosingNavalStrike(Collector);
  }
  else
  {
    for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
      for (const SMissionTypeStats& Block : Pair._pModule->GetMissionTypeStats())
        Collector.AddBlock(Block._Stats, Block._nMissionMask);
  }

  _MissionStats.Clear();
  for (int32_t nStat = 0; nStat < UNIT_STAT_COUNT; ++nStat)
  {
    const SStatBreakdown Breakdown = GetStatBreakdown(nStat);
    for (const SMissionAccumulator& Entry : Collector._PerStat[nStat])
    {
      if (Entry._Add.GetRaw() == 0 && Entry._nAverageCount == 0 && Entry._Multiplier.GetRaw() == 0)
        continue;
      CFixedPoint Value = Breakdown._Base + Entry._Add;
      const int32_t nCount = Breakdown._nAverageCount + Entry._nAverageCount;
      if (nCount > 0)
        Value += (Breakdown._AverageSum + Entry._AverageSum) / CFixedPoint(nCount);
      Value = ApplyMultiplier(Breakdown._Multiplier + Entry._Multiplier, Value);
      SetMissionStat(_MissionStats, Entry._nMission, nStat, Value);
    }
    _Stats[nStat] = CombineStat(nStat, Breakdown);
  }
}

void CEquipmentVariant::CollectMissionBlocksChoosingNavalStrike(SMissionStatCollector& Collector)
{
  _LeftOutModules.Clear();
  constexpr uint32_t NAVAL_STRIKE_MISSIONS = AIR_MISSION_NAVAL_BOMBER | AIR_MISSION_PORT_STRIKE;
  CQorArray<SNavalStrikeCategory> NavalBomber;
  CQorArray<SNavalStrikeCategory> PortStrike;
  for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
  {
    for (const SMissionTypeStats& Block : Pair._pModule->GetMissionTypeStats())
    {
      const uint32_t nOther = Block._nMissionMask & ~NAVAL_STRIKE_MISSIONS;
      if (nOther != 0)
        Collector.AddBlock(Block._Stats, nOther);
      if ((Block._nMissionMask & NAVAL_STRIKE_MISSIONS) == 0 ||
          !NamesStat(Block._Stats, STAT_AIR_NAVAL_STRIKE_ATTACK) ||
          !NamesStat(Block._Stats, STAT_AIR_NAVAL_STRIKE_TARGETTING))
        continue;
      if ((Block._nMissionMask & AIR_MISSION_NAVAL_BOMBER) != 0)
        FileNavalStrikeBlock(NavalBomber, *Pair._pModule, Block);
      if ((Block._nMissionMask & AIR_MISSION_PORT_STRIKE) != 0)
        FileNavalStrikeBlock(PortStrike, *Pair._pModule, Block);
    }
  }
  ChooseNavalStrikeCategory(Collector, NavalBomber, AIR_MISSION_NAVAL_BOMBER);
  ChooseNavalStrikeCategory(Collector, PortStrike, AIR_MISSION_PORT_STRIKE);
}

void CEquipmentVariant::ChooseNavalStrikeCategory(SMissionStatCollector& Collector,
                                                  const CQorArray<SNavalStrikeCategory>& Categories,
                                                  uint32_t nMission)
{
  if (Categories.IsEmpty())
    return;
  int32_t nChosen = 0;
  if (Categories.GetSize() > 1)
  {
    const SStatBreakdown Attack = GetStatBreakdown(STAT_AIR_NAVAL_STRIKE_ATTACK);
    const SStatBreakdown Targetting = GetStatBreakdown(STAT_AIR_NAVAL_STRIKE_TARGETTING);
    CFixedPoint Best = CFixedPoint::FromRaw(-2147483000);
    for (int32_t nCategory = 0; nCategory < Categories.GetSize(); ++nCategory)
    {
      CEquipmentStatsGroup Sum;
      for (const auto& Pair : Categories[nCategory]._Blocks)
        Sum.Add(Pair.second->_Stats);
      const CFixedPoint Score = ScoreStat(Targetting, Sum, STAT_AIR_NAVAL_STRIKE_TARGETTING) *
                                ScoreStat(Attack, Sum, STAT_AIR_NAVAL_STRIKE_ATTACK);
      if (Score > Best)
      {
        Best = Score;
        nChosen = nCategory;
      }
    }
  }
  for (int32_t nCategory = 0; nCategory < Categories.GetSize(); ++nCategory)
  {
    for (const auto& Pair : Categories[nCategory]._Blocks)
    {
      if (nCategory == nChosen)
      {
        Collector.AddBlock(Pair.second->_Stats, nMission);
        continue;
      }
      SLeftOutModule* pLeftOut = nullptr;
      for (SLeftOutModule& Entry : _LeftOutModules)
        if (Entry._pModule == Pair.first)
          pLeftOut = &Entry;
      if (pLeftOut == nullptr)
        pLeftOut = _LeftOutModules.PushBack(SLeftOutModule{Pair.first, 0});
      pLeftOut->_nFlags |= nMission;
    }
  }
}

void CEquipmentVariant::ApplyThrustToWeight()
{
  const CFixedPoint Factor = NDefines::NAir::THRUST_WEIGHT_SPEED_FACTOR;
  const CFixedPoint Thrust = _Stats[STAT_COMMON_THRUST];
  const CFixedPoint Weight = _Stats[STAT_COMMON_WEIGHT];
  const CFixedPoint Speed = _Stats[STAT_COMMON_MAXIMUM_SPEED];
  if (Thrust > Weight)
    _Stats[STAT_COMMON_MAXIMUM_SPEED] += (Thrust - Weight) * Factor;
  for (SMissionStats& Entry : _MissionStats)
  {
    const SEquipmentStat* pThrust = FindIn(Entry, STAT_COMMON_THRUST);
    const SEquipmentStat* pWeight = FindIn(Entry, STAT_COMMON_WEIGHT);
    const CFixedPoint MissionThrust = pThrust != nullptr ? pThrust->_Value : Thrust;
    const CFixedPoint MissionWeight = pWeight != nullptr ? pWeight->_Value : Weight;
    const SEquipmentStat* pSpeed = FindIn(Entry, STAT_COMMON_MAXIMUM_SPEED);
    if (MissionThrust == Thrust && MissionWeight == Weight && pSpeed == nullptr)
      continue;
    const CFixedPoint MissionSpeed = pSpeed != nullptr ? pSpeed->_Value : Speed;
    SetMissionStat(_MissionStats, Entry._nMission, STAT_COMMON_MAXIMUM_SPEED,
                   MissionSpeed + (MissionThrust - MissionWeight) * Factor);
  }
}

void CEquipmentVariant::ComputeTerrainValues()
{
  const CQorArray<CFixedPoint>& TypeValues = _pType->GetAttrition();
  for (int32_t nTerrain = 0; nTerrain < _TerrainValues.GetSize(); ++nTerrain)
  {
    CFixedPoint Value = nTerrain < TypeValues.GetSize() ? TypeValues[nTerrain] : CFixedPoint();
    for (const CEquipmentBonus* pBonus : _IdeaBonuses)
      if (nTerrain < pBonus->GetAttrition().GetSize())
        Value += pBonus->GetAttrition()[nTerrain];
    for (const SUpgradeLevel& Entry : _Upgrades.GetUpgrades())
    {
      if (Entry._pUpgrade == nullptr || Entry._nLevel == 0)
        continue;
      const CQorArray<CFixedPoint>& Attrition = Entry._pUpgrade->GetBonus().GetAttrition();
      if (nTerrain < Attrition.GetSize())
        Value += TimesLevel(Attrition[nTerrain], Entry._nLevel);
    }
    _TerrainValues[nTerrain] = Value;
  }
}

void CEquipmentVariant::ComputeSums()
{
  _nUpgradeLevelSum = 0;
  for (const SUpgradeLevel& Entry : _Upgrades.GetUpgrades())
    _nUpgradeLevelSum += Entry._nLevel;
  _nModuleRankSum = 0;
  _nManpower = _pType->GetManpower();
  for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
  {
    _nModuleRankSum += Pair._pModule->GetAncestorCount();
    _nManpower += Pair._pModule->GetManpower();
  }
}

void CEquipmentVariant::ApplyClamps(bool bClampReliability)
{
  RaiseStatToMinimum(STAT_AIR_DEFENCE, CFixedPoint(1));
  RaiseStatToMinimum(STAT_AIR_AGILITY, CFixedPoint(1));
  RaiseStatToMinimum(STAT_COMMON_MAXIMUM_SPEED, CFixedPoint());
  if (bClampReliability)
    ClampStat(STAT_COMMON_RELIABILITY, CFixedPoint(), CFixedPoint(1));
  else
    RaiseStatToMinimum(STAT_COMMON_RELIABILITY, CFixedPoint());
}

void CEquipmentVariant::ClampStat(int32_t nStat, CFixedPoint Lower, CFixedPoint Upper)
{
  QOR_ASSERT_MSG(Lower <= Upper, "LowerBound <= UpperBound && \"Clamp bounds are reversed!\"");
  const auto Clamp = [&](CFixedPoint Value) { return std::min(std::max(Value, Lower), Upper); };
  _Stats[nStat] = Clamp(_Stats[nStat]);
  for (SMissionStats& Entry : _MissionStats)
    if (const SEquipmentStat* pStat = FindIn(Entry, nStat))
      SetMissionStat(_MissionStats, Entry._nMission, nStat, Clamp(pStat->_Value));
}

void CEquipmentVariant::RaiseStatToMinimum(int32_t nStat, CFixedPoint Minimum)
{
  _Stats[nStat] = std::max(_Stats[nStat], Minimum);
  for (SMissionStats& Entry : _MissionStats)
    if (const SEquipmentStat* pStat = FindIn(Entry, nStat))
      SetMissionStat(_MissionStats, Entry._nMission, nStat, std::max(pStat->_Value, Minimum));
}

void CEquipmentVariant::RecalculateAllowedMissions()
{
  uint32_t nAllowed = _pType->GetAllowedMissions();
  for (const SModuleDesign::SSlotModule& Pair : _Modules._Modules)
    nAllowed |= Pair._pModule->GetAllowedMissionTypes();
  uint32_t nForbidden = _pType->GetForbiddenMissions();
  const auto MissionValue = [&](uint32_t nMission, int32_t nStat) {
    const CEquipmentStats* pStats = FindMissionStats(nMission);
    const SEquipmentStat* pStat = pStats != nullptr ? pStats->Find(static_cast<EUnitStat>(nStat)) : nullptr;
    return pStat != nullptr ? pStat->_Value : _Stats[nStat];
  };
  if (MissionValue(AIR_MISSION_NAVAL_MINES_PLANTING, STAT_NAVY_MINES_PLANTING) <= CFixedPoint())
    nForbidden |= AIR_MISSION_NAVAL_MINES_PLANTING;
  if (MissionValue(AIR_MISSION_NAVAL_MINES_SWEEPING, STAT_NAVY_MINES_SWEEPING) <= CFixedPoint())
    nForbidden |= AIR_MISSION_NAVAL_MINES_SWEEPING;
  _nAllowedMissions = nAllowed & ~nForbidden;
}
