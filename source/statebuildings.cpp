// The state's buildings: shared building slots, the removal cool-down,
// infrastructure figures, factory conversions and sabotage (state.h).

#include "state.h"

#include "country.h"
#include "defines_game.h"
#include "defines_military.h"
#include "gamestate.h"
#include "production/buildingtemplate.h"

#include "karvanelib/localize.h"
#include "karvanelib/random.h"

#include "qor_core/assert.h"

#include <algorithm>

namespace
{
// The movement penalty never goes below -0.95.
constexpr CFixedPoint MIN_INFRASTRUCTURE_PENALTY = CFixedPoint::FromRaw(-950);

const CBuildingTemplateDatabase* BuildingDatabase()
{
  return CBuildingTemplateDatabase::HasInstance() ? &CBuildingTemplateDatabase::GetInstance() : nullptr;
}

bool SharesSlots(const CBuilding& Building) { return Building.GetType().SharesSlots(); }

void AppendRedZeroLine(CString& sTooltip)
{
  CString sName;
  Localize(sName, "wasteland");
  sTooltip += sName;
  sTooltip += ": \x11R0\x11!\n";
}
} // namespace

// Shared slots ------------------------------------------------------------------------------------

int32_t CState::GetMaxSharedSlots(CString* pTooltip) const
{
  if (pTooltip != nullptr && _sCategoryName == "wasteland")
    AppendRedZeroLine(*pTooltip);
  const CCountry* pOwner = _Owner.FindCountry();
  const auto Global = [&](ModifierType eType)
  { return pOwner != nullptr ? pOwner->GetModifiers().GetValue(eType) : CFixedPoint::VZERO; };
  CFixedPoint Base = GetModifierValueForCountry(_Owner, _MODIFIER_LOCAL_BUILDING_SLOTS_) +
                     Global(_MODIFIER_GLOBAL_BUILDING_SLOTS_);
  if (Base > CFixedPoint::VZERO)
    Base = Base * (CFixedPoint::VONE + GetModifierValueForCountry(_Owner, _MODIFIER_LOCAL_BUILDING_SLOTS_FACTOR_) +
                   Global(_MODIFIER_GLOBAL_BUILDING_SLOTS_FACTOR_));
  if (pTooltip != nullptr && _nExtraSharedSlots > 0)
  {
    CString sLine;
    *pTooltip += "\n";
    *pTooltip += LocalizeWithInt(sLine, "UNLOCKED_SLOTS_STATE_EXTRA", "NUM", _nExtraSharedSlots);
  }
  int32_t nSlots = _nExtraSharedSlots + Base.ToInt();
  if (nSlots < 0)
  {
    QOR_ASSERT_IMPORTANT_MSG(false, "This shouldn't be possible? Maybe?");
    nSlots = 0;
  }
  return std::min(nSlots, static_cast<int32_t>(NDefines::NBuildings::MAX_SHARED_SLOTS));
}

int32_t CState::GetUsedSharedSlots() const
{
  int32_t nUsed = 0;
  for (const CBuilding* pBuilding : _Buildings.GetBuildings())
  {
    if (SharesSlots(*pBuilding))
      nUsed += pBuilding->GetCurrentLevel() + pBuilding->GetMaxPendingLevel();
  }
  return nUsed;
}

int32_t CState::GetFreeSharedSlots() const { return std::max(0, GetMaxSharedSlots() - GetUsedSharedSlots()); }

void CState::AddExtraSharedSlots(int32_t nSlots)
{
  _nExtraSharedSlots += nSlots;
  if (_nExtraSharedSlots < 0)
  {
    QOR_ASSERT_IMPORTANT_MSG(false, "removing too many extra shared building slots");
    _nExtraSharedSlots = 0;
  }
}

void CState::OnOwnerChangedSharedSlots(bool bApplyFactor)
{
  const int32_t nUsed = GetUsedSharedSlots();
  if (bApplyFactor)
    _nExtraSharedSlots =
        (CFixedPoint::SafeFromInt(_nExtraSharedSlots) * NDefines::NBuildings::OWNER_CHANGE_EXTRA_SHARED_SLOTS_FACTOR)
            .ToInt();
  const int32_t nMax = GetMaxSharedSlots();
  if (nUsed <= nMax)
    return;
  ScaleSharedSlotBuildings(nMax, nUsed);
  TrimSharedSlotBuildings();
}

void CState::ScaleSharedSlotBuildings(int32_t nMax, int32_t nUsed)
{
  const CFixedPoint Ratio = CFixedPoint::SafeFromInt(nMax) / CFixedPoint::SafeFromInt(nUsed);
  for (CBuilding* pBuilding : _Buildings.GetBuildings())
  {
    const int32_t nLevel = pBuilding->GetCurrentLevel();
    if (SharesSlots(*pBuilding) && nLevel != 0)
      pBuilding->SetLevel(std::max(1, (CFixedPoint::SafeFromInt(nLevel) * Ratio).ToInt()), true);
  }
}

void CState::TrimSharedSlotBuildings()
{
  const int32_t nExcess = GetUsedSharedSlots() - GetMaxSharedSlots();
  for (int32_t i = 0; i < nExcess; ++i)
  {
    CBuilding* pHighest = nullptr;
    for (CBuilding* pBuilding : _Buildings.GetBuildings())
    {
      const int32_t nLevel = pBuilding->GetCurrentLevel();
      if (SharesSlots(*pBuilding) && nLevel > 0 && (pHighest == nullptr || nLevel > pHighest->GetCurrentLevel()))
        pHighest = pBuilding;
    }
    QOR_ASSERT_MSG(pHighest != nullptr, "pBuilding");
    if (pHighest != nullptr)
      pHighest->SetLevel(pHighest->GetCurrentLevel() - 1, true);
  }
}

bool CState::CanRemoveBuildingLevel(const CBuilding& Building, CString* pTooltip) const
{
  const CCountry* pOwner = _Owner.FindCountry();
  if (!Building.IsStateBuilding() || pOwner == nullptr || !pOwner->IsAtWar(0) || !CCurrentGameState::HasInstance())
    return true;
  const int32_t nDays = NDefines::NBuildings::DESTRUCTION_COOLDOWN_IN_WAR;
  const CGameDate Limit(_LastBuildingRemovalDate.GetRawValue() + nDays * CGregorianDate::HOURS_PER_DAY);
  if (!(CCurrentGameState::GetInstance()->GetCurrentDate().GetRawValue() < Limit.GetRawValue()))
    return true;
  if (pTooltip != nullptr)
  {
    SLocalizeArg Args[2];
    Args[0].SetInt("DAYS", nDays);
    Args[1].SetText("DATE", Limit.ToString());
    CString sLine;
    *pTooltip += Localize(sLine, "BUILDING_SLOT_REMOVE_COOLDOWN", Args, 2);
  }
  return false;
}

// Infrastructure ----------------------------------------------------------------------------------

namespace
{
const CBuilding* FirstInfrastructure(const CBuildingContainer& Buildings)
{
  for (const CBuilding* pBuilding : Buildings.GetBuildings())
  {
    if (pBuilding->GetType().IsInfrastructure())
      return pBuilding;
  }
  return nullptr;
}
} // namespace

CFixedPoint CState::GetInfrastructureMovementPenalty() const
{
  const CBuilding* pInfra = FirstInfrastructure(_Buildings);
  if (pInfra == nullptr)
  {
    QOR_ASSERT_IMPORTANT_MSG(false, "Could not fint Infra building");
    return MIN_INFRASTRUCTURE_PENALTY;
  }
  const int32_t nMissing = pInfra->GetMaxLevel() - pInfra->GetFunctioningLevel();
  const CFixedPoint Penalty = NDefines::NMilitary::INFRASTRUCTURE_MOVEMENT_SPEED_IMPACT * nMissing;
  return std::max(Penalty, MIN_INFRASTRUCTURE_PENALTY);
}

CFixedPoint CState::GetInfrastructureRatio() const
{
  const CBuilding* pInfra = FirstInfrastructure(_Buildings);
  if (pInfra == nullptr)
  {
    QOR_ASSERT_IMPORTANT_MSG(false, "Could not fint Infra building");
    return CFixedPoint::VZERO;
  }
  return CFixedPoint::SafeFromInt(pInfra->GetFunctioningLevel()) / CFixedPoint::SafeFromInt(pInfra->GetMaxLevel());
}

CFixedPoint CState::GetInfrastructureMudFactor() const
{
  const CBuildingTemplateDatabase* pDatabase = BuildingDatabase();
  const CBuilding* pInfra = pDatabase != nullptr ? GetBuilding(pDatabase->GetInfrastructureBuildingType()) : nullptr;
  // A state without infrastructure, or a type whose maximum is 0, has no
  // ratio to scale: no mud effect.
  if (pInfra == nullptr || pInfra->GetType().GetMaxLevel() == 0)
    return CFixedPoint::VZERO;
  const CFixedPoint Ratio =
      CFixedPoint::SafeFromInt(pInfra->GetCurrentLevel()) / CFixedPoint::SafeFromInt(pInfra->GetType().GetMaxLevel());
  return Ratio * NDefines::NBuildings::INFRASTRUCTURE_MUD_EFFECT;
}

int32_t CState::GetAntiAirLevel() const
{
  const CBuildingTemplateDatabase* pDatabase = BuildingDatabase();
  if (pDatabase == nullptr)
    return 0;
  int32_t nLevel = 0;
  for (const CBuildingTemplate* pType : pDatabase->GetStateBuildingTypes())
  {
    const CBuilding* pBuilding = GetBuilding(*pType);
    const int32_t nFunctioning = pBuilding != nullptr ? pBuilding->GetFunctioningLevel() : 0;
    if (nFunctioning > 0)
      nLevel += nFunctioning * pType->GetAntiAir();
  }
  return nLevel;
}

CFixedPoint CState::GetAverageBuildingLevelRatio() const
{
  const CBuildingTemplateDatabase* pDatabase = BuildingDatabase();
  if (pDatabase == nullptr || pDatabase->GetStateBuildingTypes().IsEmpty())
    return CFixedPoint::VZERO;
  CFixedPoint Sum;
  for (const CBuildingTemplate* pType : pDatabase->GetStateBuildingTypes())
  {
    if (const CBuilding* pBuilding = GetBuilding(*pType))
      Sum = Sum + CFixedPoint::SafeFromInt(pBuilding->GetFunctioningLevel()) /
                      CFixedPoint::SafeFromInt(pBuilding->GetMaxLevel());
  }
  return Sum / CFixedPoint::SafeFromInt(pDatabase->GetStateBuildingTypes().GetSize());
}

// Factory conversions ---------------------------------------------------------------------------------

namespace
{
// From a factory of one kind into the other: the target must have room and
// the source levels, counting the conversions queued both ways.
bool CanConvert(const CBuilding* pFrom, const CBuilding* pTo)
{
  if (pFrom == nullptr || pTo == nullptr || pTo->IsAtMaxLevel())
    return false;
  return pFrom->GetCurrentLevel() + pFrom->GetMaxQueuedLevel() - pTo->GetMaxQueuedLevel() > 0;
}
} // namespace

bool CState::CanConvertCivilianToMilitary(CCountryTag Tag) const
{
  const CBuildingTemplateDatabase* pDatabase = BuildingDatabase();
  if (pDatabase == nullptr || !(Tag == _Controller))
    return false;
  return CanConvert(GetBuilding(pDatabase->GetIndustrialComplexBuildingType()),
                    GetBuilding(pDatabase->GetArmsFactoryBuildingType()));
}

bool CState::CanConvertMilitaryToCivilian(CCountryTag Tag) const
{
  const CBuildingTemplateDatabase* pDatabase = BuildingDatabase();
  if (pDatabase == nullptr || !(Tag == _Controller))
    return false;
  return CanConvert(GetBuilding(pDatabase->GetArmsFactoryBuildingType()),
                    GetBuilding(pDatabase->GetIndustrialComplexBuildingType()));
}

bool CState::HasQueuedFactoryConversion(CCountryTag Tag) const
{
  const CBuildingTemplateDatabase* pDatabase = BuildingDatabase();
  if (pDatabase == nullptr || !(Tag == _Controller))
    return false;
  for (const CBuilding* pBuilding : {GetBuilding(pDatabase->GetIndustrialComplexBuildingType()),
                                     GetBuilding(pDatabase->GetArmsFactoryBuildingType())})
  {
    if (pBuilding != nullptr && pBuilding->GetMaxQueuedLevel() > 0)
      return true;
  }
  return false;
}

bool CState::HasResourceBuilding() const
{
  // The controller's trade marks of building types join this once trade
  // keeps them.
  for (const CBuilding* pBuilding : _Buildings.GetBuildings())
  {
    if (pBuilding->GetFunctioningLevel() > 0 && pBuilding->GetType().GetResourceProduction() != 0)
      return true;
  }
  return false;
}

void CState::OnBuildingChanged(const CBuilding& Building)
{
  if (CCurrentGameState::HasGameStarted() && !Building.GetType().GetModifier().IsEmpty())
    RecalculateModifiers();
}

// Sabotage ----------------------------------------------------------------------------------------------

void CState::UpdateSabotage()
{
  if (GetModifierValueForCountry(_Controller, _MODIFIER_LOCAL_FACTORY_SABOTAGE_) <= CFixedPoint::VZERO)
    return;
  const CFixedPoint Draw = RandomFixed(__FILE__, __LINE__);
  const int32_t nPick = RandomInt(__FILE__, __LINE__);
  ApplySabotage(Draw, nPick);
}

void CState::ApplySabotage(CFixedPoint Draw, int32_t nPick)
{
  const CFixedPoint Chance = GetModifierValueForCountry(_Controller, _MODIFIER_LOCAL_FACTORY_SABOTAGE_);
  if (Chance <= CFixedPoint::VZERO || Chance < Draw)
    return;
  CQorArray<CBuilding*> Candidates;
  if (const CBuildingTemplateDatabase* pDatabase = BuildingDatabase())
  {
    for (const CBuildingTemplate* pType : pDatabase->GetSabotageTargetTypes())
    {
      CBuilding* pBuilding = GetBuilding(*pType);
      if (pBuilding != nullptr && pBuilding->GetHealthFraction() > CFixedPoint::VZERO)
        Candidates.PushBack(pBuilding);
    }
  }
  if (Candidates.IsEmpty())
  {
    for (CBuilding* pBuilding : _Buildings.GetBuildings())
    {
      if (pBuilding->GetHealthFraction() > CFixedPoint::VZERO)
        Candidates.PushBack(pBuilding);
    }
  }
  if (Candidates.IsEmpty())
    return;
  CBuilding* pTarget = Candidates[(nPick & 0x7FFFFFFF) % Candidates.GetSize()];
  // The resistance value in thousandths of a percent: 100,000 is 100 %.
  const CFixedPoint Resistance = CFixedPoint::FromRaw(_Resistance.GetValue().GetRaw() / 100);
  const CFixedPoint Damage = std::clamp((CFixedPoint::VONE + Resistance) * NDefines::NBuildings::SABOTAGE_FACTORY_DAMAGE,
                                        CFixedPoint::VZERO, CFixedPoint::VHUNDRED);
  if (Damage.ToInt() > 0)
    pTarget->ApplyDamage(Damage.ToInt(), true, SBuildingChangeReason{});
}

void CState::ClearBuildings() { _Buildings.Clear(); }

void CState::ResetBuildings() { _Buildings.Initialise(CBuildingContainer::KIND_STATE, _nId, CCountryTag()); }
