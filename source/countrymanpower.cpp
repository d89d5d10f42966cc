#include "countrymanpower.h"

#include "country.h"
#include "defines_game.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate.h"
#include "modifier.h"
#include "production/statemanpowerpool.h"
#include "state.h"

#include "karvanelib/localize.h"
#include "qor_core/assert.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "tavo_tokens.h"

#include <algorithm>
#include <limits>

namespace
{
int32_t SaturateToInt32(int64_t n)
{
  return static_cast<int32_t>(
      std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The integer part of a precise value (toward minus infinity).
int64_t PreciseFloor(CPreciseFixedPoint Value) { return Value.GetRaw() >> 15; }

// Nearest integer, halves away from zero.
int32_t RoundedModifier(CFixedPoint Value) { return Value.ToIntRounded(); }

// Fills one state of the kind from nAmount, at most nLimit.
void FillState(CState& State, int32_t& nAmount, int32_t nLimit, bool bReserve)
{
  CStateManpowerPool& Pool = State.AccessManpowerPool();
  if (bReserve)
    Pool.FillNonRecruitableUpTo(nAmount, nLimit);
  else
    Pool.FillRecruitable(nAmount, nLimit);
}
} // namespace

const CCountry* CCountryManpower::FindCountry() const
{
  return CCurrentGameState::HasInstance() ? _Tag.GetCountry() : nullptr;
}

bool CCountryManpower::IsInExile() const
{
  const CCountry* pCountry = FindCountry();
  return pCountry != nullptr && pCountry->GetDiplomacyStatus().IsInExile();
}

int32_t CCountryManpower::SpreadManpowerOverStates(const CQorArray<CState*>& States, int32_t nAmount, bool bReserve)
{
  if (nAmount <= 0)
    return nAmount;
  const int32_t nStates = States.GetSize();
  const int32_t nShare = nStates > 0 ? nAmount / nStates : 0;
  if (nShare > 0)
    for (CState* pState : States)
      FillState(*pState, nAmount, nShare, bReserve);
  if (nAmount == 0)
    return 0;
  for (CState* pState : States)
  {
    if (nAmount <= 0)
      break;
    FillState(*pState, nAmount, nAmount, bReserve);
  }
  // The reserve kind's leftovers may still fit the available parts.
  for (CState* pState : States)
  {
    if (nAmount <= 0)
      break;
    pState->AccessManpowerPool().FillRecruitable(nAmount, nAmount);
  }
  return nAmount;
}

int32_t CCountryManpower::DrawFromStates(const CQorArray<CState*>& States, int32_t nAmount)
{
  const int32_t nStates = States.GetSize();
  if (nStates == 0 || nAmount <= 0)
    return nAmount;
  const int32_t nShare = nAmount / nStates;
  if (nShare > 0)
    for (CState* pState : States)
      nAmount -= pState->AccessManpowerPool().TakeManpower(nShare);
  for (CState* pState : States)
  {
    if (nAmount <= 0)
      break;
    nAmount -= pState->AccessManpowerPool().TakeManpower(nAmount);
  }
  return nAmount;
}

void CCountryManpower::ClampManpowerPool()
{
  QOR_ASSERT_MSG(_nManpower >= 0, "_nManpower >= 0");
  _nManpower = std::max(_nManpower, 0);
}

void CCountryManpower::AddManpower(int32_t nAmount, bool bReserve, bool bExile)
{
  if (nAmount < 0)
  {
    QOR_ASSERT_FAIL("Amount >= 0");
    return;
  }
  if (bExile)
  {
    QOR_ASSERT_MSG(IsInExile(), "Giving exile manpower to a nation not in exile.");
    _ExileManpower = SaturateToInt32(int64_t{_ExileManpower} + nAmount);
    return;
  }
  const CCountry* pCountry = FindCountry();
  const int32_t nRest =
      pCountry != nullptr ? SpreadManpowerOverStates(pCountry->GetControlledStates(), nAmount, bReserve) : nAmount;
  _nManpower = SaturateToInt32(int64_t{_nManpower} + nRest);
  ClampManpowerPool();
}

int32_t CCountryManpower::RemoveManpower(int32_t nAmount, bool bExile)
{
  if (nAmount < 0)
  {
    QOR_ASSERT_FAIL("nValue >= 0");
    return 0;
  }
  if (bExile)
  {
    QOR_ASSERT_MSG(_ExileManpower >= nAmount, "_ExileManpower >= Amount");
    const int32_t nTaken = std::clamp(nAmount, 0, std::max(_ExileManpower, 0));
    _ExileManpower -= nTaken;
    return nAmount - nTaken;
  }
  const int32_t nFromPool = std::clamp(nAmount, 0, std::max(_nManpower, 0));
  _nManpower -= nFromPool;
  ClampManpowerPool();
  const CCountry* pCountry = FindCountry();
  const int32_t nLeft = nAmount - nFromPool;
  return pCountry != nullptr ? DrawFromStates(pCountry->GetControlledStates(), nLeft) : nLeft;
}

void CCountryManpower::ChangeManpower(int32_t nAmount, bool bExile)
{
  if (bExile)
  {
    if (nAmount < 0)
      RemoveManpower(nAmount == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -nAmount,
                     true);
    else
      AddManpower(nAmount, false, true);
    return;
  }
  const int64_t nSum = int64_t{nAmount} + _nManpower;
  _nManpower = 0;
  if (nSum >= 0)
  {
    AddManpower(SaturateToInt32(nSum), false, false);
    return;
  }
  const CCountry* pCountry = FindCountry();
  if (pCountry != nullptr)
    DrawFromStates(pCountry->GetControlledStates(), SaturateToInt32(-nSum));
}

void CCountryManpower::TransferManpowerToCoreStates(int32_t nAmount, bool bReserve)
{
  if (nAmount < 0)
  {
    QOR_ASSERT_FAIL("Amount >= 0");
    return;
  }
  const CCountry* pCountry = FindCountry();
  if (pCountry == nullptr)
    return;
  // Only what the core states took leaves the pool.
  const int32_t nRest = SpreadManpowerOverStates(pCountry->GetCoreStates(), nAmount, bReserve);
  _nManpower -= nAmount - nRest;
  ClampManpowerPool();
}

int32_t CCountryManpower::GetTotalManpower() const
{
  int64_t nTotal = _nManpower;
  if (const CCountry* pCountry = FindCountry())
    for (const CState* pState : pCountry->GetControlledStates())
      nTotal += pState->GetManpowerPool().GetAvailable();
  return SaturateToInt32(nTotal);
}

int32_t CCountryManpower::GetMaxManpower() const
{
  int64_t nTotal = _nManpower;
  if (const CCountry* pCountry = FindCountry())
    for (const CState* pState : pCountry->GetControlledStates())
      nTotal += pState->GetManpowerPool().GetAccessibleMaximum();
  return SaturateToInt32(nTotal);
}

int32_t CCountryManpower::GetControlledPopulation() const
{
  int64_t nTotal = 0;
  if (const CCountry* pCountry = FindCountry())
    for (const CState* pState : pCountry->GetControlledStates())
      nTotal += pState->GetManpowerPool().GetTotal();
  return SaturateToInt32(nTotal);
}

int32_t CCountryManpower::GetControlledCorePopulation() const
{
  int64_t nTotal = 0;
  if (const CCountry* pCountry = FindCountry())
    for (const CState* pState : pCountry->GetControlledStates())
      if (pState->IsCore(_Tag))
        nTotal += pState->GetManpowerPool().GetTotal();
  return SaturateToInt32(nTotal);
}

int32_t CCountryManpower::GetManpowerForRecruitChange(CFixedPoint Current, CFixedPoint New) const
{
  CPreciseFixedPoint Result(GetControlledPopulation());
  Result *= CPreciseFixedPoint(New - Current);
  return SaturateToInt32(PreciseFloor(Result));
}

void CCountryManpower::SetConscriptionRatio(CFixedPoint Ratio)
{
  const int64_t nRatio = int64_t{Ratio.GetRaw()} * 100;
  _nConscriptionRatio = SaturateToInt32(nRatio);
  QOR_ASSERT_MSG(GetConscriptionRatio() == Ratio, "GetConscriptionRatio() == vConscriptionRatio");
}

CFixedPoint CCountryManpower::GetTargetConscriptionRatio() const
{
  const CCountry* pCountry = FindCountry();
  if (pCountry == nullptr)
    return CFixedPoint();
  const CModifier& Modifiers = pCountry->GetModifiers();
  const CFixedPoint Target = Modifiers.GetValue(_MODIFIER_CONSCRIPTION_FACTOR_) *
                             (CFixedPoint::VONE + Modifiers.GetValue(_MODIFIER_CONSCRIPTION_TOTAL_FACTOR_));
  return std::max(Target, CFixedPoint());
}

int32_t CCountryManpower::CalcConscriptionStep() const
{
  const int64_t nTarget = int64_t{GetTargetConscriptionRatio().GetRaw()} * 100;
  if (_nConscriptionRatio == nTarget)
    return 0;
  const CCountry* pCountry = FindCountry();
  const CFixedPoint Speed =
      NDefines::NCountry::BASE_MOBILIZATION_SPEED *
      (CFixedPoint::VONE +
       (pCountry != nullptr ? pCountry->GetModifiers().GetValue(_MODIFIER_MOBILIZATION_SPEED_) : CFixedPoint()));
  const int64_t nDistance = nTarget > _nConscriptionRatio ? nTarget - _nConscriptionRatio : _nConscriptionRatio - nTarget;
  const int32_t nStep = SaturateToInt32(std::max<int64_t>(std::min<int64_t>(nDistance, Speed.GetRaw()), 0));
  return _nConscriptionRatio < nTarget ? nStep : -nStep;
}

CPreciseFixedPoint CCountryManpower::GetMonthlyPopulationGrowth(CString* pTooltip) const
{
  const CCountry* pCountry = FindCountry();
  if (pCountry == nullptr)
    return CPreciseFixedPoint();
  CPreciseFixedPoint Base = CPreciseFixedPoint::FromFixedPoint(NDefines::NCountry::POPULATION_YEARLY_GROWTH_BASE);
  Base = CPreciseFixedPoint::FromRaw(Base.GetRaw() / 12);
  const CFixedPoint Modifier = pCountry->GetModifiers().GetValue(_MODIFIER_GLOBAL_MONTHLY_POPULATION_);
  if (pTooltip != nullptr)
  {
    SLocalizeArg Argument;
    Argument.SetPrecise("VALUE", Base);
    CString sLine;
    *pTooltip += Localize(sLine, "MONTHLY_BASE_GROWTH", &Argument, 1);
    *pTooltip += "\n";
    GetModifierValueWithTooltip(pCountry->GetModifiers(), _MODIFIER_GLOBAL_MONTHLY_POPULATION_, pTooltip);
  }
  return CPreciseFixedPoint::FromFixedPoint(CFixedPoint::VONE + Modifier) * Base;
}

void CCountryManpower::ApplyMonthlyPopulationGrowth()
{
  if (const CCountry* pCountry = FindCountry())
    for (CState* pState : pCountry->GetControlledStates())
      pState->AccessManpowerPool().GrowMonthly();
}

void CCountryManpower::RebalanceStatePools()
{
  if (const CCountry* pCountry = FindCountry())
    for (CState* pState : pCountry->GetControlledStates())
      pState->AccessManpowerPool().Rebalance();
}

CCountryManpower::SOccupiedHomeland CCountryManpower::GetOccupiedHomeland() const
{
  SOccupiedHomeland Homeland;
  const CCountry* pCountry = FindCountry();
  if (pCountry == nullptr)
    return Homeland;
  for (const CState* pState : pCountry->GetOwnedStates())
  {
    if (!pCountry->IsAtWarWith(pState->GetController()))
      continue;
    const int32_t nThousands = pState->GetManpowerPool().GetTotal() / 1000;
    (pState->IsCore(_Tag) ? Homeland.nCoreSum : Homeland.nNonCoreSum) += nThousands;
  }
  Homeland.Legitimacy = CPreciseFixedPoint::FromFixedPoint(pCountry->GetDiplomacyStatus().GetLegitimacyRatio());
  return Homeland;
}

int32_t CCountryManpower::PairedGrowth(const SOccupiedHomeland& Homeland, CPreciseFixedPoint CoreDefine,
                                       CPreciseFixedPoint NonCoreDefine)
{
  // The non-core sum takes the core define and the core sum the non-core
  // one: the growth has always been paired so.
  const CPreciseFixedPoint NonCorePart =
      CPreciseFixedPoint(SaturateToInt32(Homeland.nNonCoreSum)) * (CoreDefine * Homeland.Legitimacy);
  const CPreciseFixedPoint CorePart =
      CPreciseFixedPoint(SaturateToInt32(Homeland.nCoreSum)) * (NonCoreDefine * Homeland.Legitimacy);
  return SaturateToInt32(PreciseFloor(NonCorePart) + PreciseFloor(CorePart));
}

int32_t CCountryManpower::CalcExileNormalManpowerGrowth(CString* pTooltip) const
{
  const int32_t nGrowth = PairedGrowth(GetOccupiedHomeland(), NDefines::NCountry::COUNTRY_MANPOWER_CAPITULATED_CORE_GAIN_FACTOR,
                                       NDefines::NCountry::COUNTRY_MANPOWER_CAPITULATED_NON_CORE_GAIN_FACTOR);
  if (pTooltip != nullptr)
  {
    CString sLine;
    *pTooltip += LocalizeWithInt(sLine, "EXILE_COUNTRY_NORMAL_MANPOWER_DAILY_GROWTH", "AMOUNT", nGrowth);
    *pTooltip += "\n";
  }
  return nGrowth;
}

CPreciseFixedPoint CCountryManpower::GetExileSaturationFactor() const
{
  const CPreciseFixedPoint One(1);
  const CPreciseFixedPoint Maximum = CPreciseFixedPoint::FromFixedPoint(NDefines::NCountry::GIE_MANPOWER_GAIN_PENALTY_MAX);
  if (_MaxExileManpower <= 0 || _ExileManpower >= _MaxExileManpower)
    return Maximum;
  const CPreciseFixedPoint Ratio =
      CPreciseFixedPoint(std::max(_ExileManpower, 0)) / CPreciseFixedPoint(_MaxExileManpower);
  const CPreciseFixedPoint Start =
      CPreciseFixedPoint::FromFixedPoint(NDefines::NCountry::GIE_MANPOWER_RATO_OF_MAX_START_PENALTY);
  if (Ratio <= Start || Start >= One)
    return One;
  // Linear from 1 at the start of the penalty to the maximum at a full pool.
  const CPreciseFixedPoint Position = (Ratio - Start) / (One - Start);
  return One - Position * (One - Maximum);
}

int32_t CCountryManpower::CalcExileManpowerGrowth(CString* pTooltip) const
{
  const int32_t nBase = PairedGrowth(GetOccupiedHomeland(), NDefines::NCountry::GIE_VETERAN_MANPOWER_CORE_GAIN_FACTOR,
                                     NDefines::NCountry::GIE_VETERAN_MANPOWER_NON_CORE_GAIN_FACTOR);
  const int32_t nSaturated = SaturateToInt32(PreciseFloor(CPreciseFixedPoint(nBase) * GetExileSaturationFactor()));
  CFixedPoint Factor = CFixedPoint::VONE;
  if (const CCountry* pCountry = FindCountry())
    Factor += pCountry->GetModifiers().GetValue(_MODIFIER_EXILED_MAPOWER_GAIN_FACTOR_);
  // The host's relation modifier toward this country joins the factor with
  // the relations' modifier blocks.
  const int32_t nGrowth = std::max((CFixedPoint::SafeFromInt(nSaturated) * Factor).ToIntRounded(), 1);
  if (pTooltip != nullptr)
  {
    CString sLine;
    *pTooltip += LocalizeWithInt(sLine, "EXILE_MANPOWER_DAILY_GROWTH", "AMOUNT", nGrowth);
    *pTooltip += "\n";
  }
  return nGrowth;
}

void CCountryManpower::InitMaxExileManpower()
{
  const CCountry* pCountry = FindCountry();
  if (pCountry == nullptr)
    return;
  int64_t nSum = _MaxExileManpower;
  for (const CState* pState : pCountry->GetOwnedStates())
    nSum += pState->GetManpowerPool().GetTotal() / 100;
  const CPreciseFixedPoint Scaled =
      CPreciseFixedPoint(SaturateToInt32(nSum)) * NDefines::NCountry::GIE_MANPOWER_TOTAL_MAX_FACTOR;
  _MaxExileManpower = SaturateToInt32(PreciseFloor(Scaled));
}

void CCountryManpower::DailyUpdate()
{
  const int32_t nStep = CalcConscriptionStep();
  if (nStep != 0)
  {
    _nConscriptionRatio = SaturateToInt32(int64_t{_nConscriptionRatio} + nStep);
    RebalanceStatePools();
  }
  if (!IsInExile())
    return;
  _nManpower = SaturateToInt32(int64_t{_nManpower} + CalcExileNormalManpowerGrowth());
  _ExileManpower = SaturateToInt32(int64_t{_ExileManpower} + CalcExileManpowerGrowth());
}

void CCountryManpower::WeeklyUpdate()
{
  const CCountry* pCountry = FindCountry();
  if (pCountry == nullptr)
    return;
  const CModifier& Modifiers = pCountry->GetModifiers();
  const int32_t nWeekly = RoundedModifier(Modifiers.GetValue(_MODIFIER_WEEKLY_MANPOWER_));
  if (!IsInExile())
  {
    ChangeManpower(nWeekly, false);
    return;
  }
  ChangeManpower(nWeekly, true);
  ChangeManpower(RoundedModifier(Modifiers.GetValue(_MODIFIER_EXILED_GOVERNMENT_WEEKLY_MANPOWER_)), false);
}

void CCountryManpower::WriteMembers(CWriter& Writer)
{
  if (_nManpower != 0)
    Writer.WriteInt(_current_, _nManpower);
  if (_nConscriptionRatio != 0)
    Writer.WriteInt(_ratio_, _nConscriptionRatio);
  if (_ExileManpower > 0)
    Writer.WriteInt(_exile_manpower_, _ExileManpower);
  if (_MaxExileManpower > 0)
    Writer.WriteInt(_max_exile_manpower_, _MaxExileManpower);
}

void CCountryManpower::ReadMember(CReader& Reader, int32_t nToken)
{
  int32_t* pTarget = nullptr;
  switch (nToken)
  {
  case _current_:
    pTarget = &_nManpower;
    break;
  case _ratio_:
    pTarget = &_nConscriptionRatio;
    break;
  case _exile_manpower_:
    pTarget = &_ExileManpower;
    break;
  case _max_exile_manpower_:
    pTarget = &_MaxExileManpower;
    break;
  case _max_:
  case _modifier_:
    // Keys of older saves, ignored.
    Reader.SkipValue();
    return;
  default:
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
  int32_t nValue = 0;
  if (Reader.RefuseBlockValue() || !Reader.ReadInt(nValue))
    return;
  // No pool is ever below 0; a save that says so is read as empty.
  *pTarget = pTarget == &_nConscriptionRatio ? nValue : std::max(nValue, 0);
}
