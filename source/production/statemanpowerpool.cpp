#include "production/statemanpowerpool.h"

#include "country.h"
#include "countrymanpower.h"
#include "defines_game.h"
#include "gamestate.h"
#include "modifier.h"
#include "state.h"
#include "statetemplate.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr int64_t PRECISE_ONE = int64_t{1} << 15;

// a + b kept within 0 .. INT32_MAX.
int32_t AddClamped(int32_t a, int64_t b)
{
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, 0, std::numeric_limits<int32_t>::max()));
}

// floor(n x Share) for a share in precise fixed point.
int64_t ScaleFloor(int64_t n, CPreciseFixedPoint Share) { return (n * Share.GetRaw()) >> 15; }

} // namespace

void CStateManpowerPool::Reset()
{
  _nTotal = std::max(0, _pState->GetTemplate().GetManpower());
  _nAvailable = 0;
  _nNonRecruitable = _nTotal;
}

CPreciseFixedPoint CStateManpowerPool::GetAccessibleFactor() const
{
  const CCountryTag Controller = _pState->GetController();
  const CCountry* pController = Controller.FindCountry();
  if (pController == nullptr)
    return CPreciseFixedPoint();
  const auto Local = [&](ModifierType eType) { return _pState->GetModifierValueForCountry(Controller, eType); };

  CPreciseFixedPoint Factor(CFixedPoint::VONE + Local(_MODIFIER_LOCAL_MANPOWER_));
  CPreciseFixedPoint Conscription(pController->GetManpower().GetConscriptionRatio() +
                                  Local(_MODIFIER_RECRUITABLE_POPULATION_));
  Conscription *= CPreciseFixedPoint(CFixedPoint::VONE + Local(_MODIFIER_RECRUITABLE_POPULATION_FACTOR_));
  Factor *= Conscription;
  if (!_pState->IsCore(Controller))
  {
    const CFixedPoint NonCore = NDefines::NCountry::LOCAL_MANPOWER_ACCESSIBLE_NON_CORE_FACTOR +
                                Local(_MODIFIER_LOCAL_NON_CORE_MANPOWER_) +
                                pController->GetModifiers().GetValue(_MODIFIER_GLOBAL_NON_CORE_MANPOWER_);
    Factor *= CPreciseFixedPoint(std::min(NonCore, NDefines::NCountry::MAX_NON_CORE_MANPOWER_FACTOR));
  }
  return CPreciseFixedPoint::FromRaw(std::clamp<int64_t>(Factor.GetRaw(), 0, PRECISE_ONE));
}

int32_t CStateManpowerPool::GetAccessibleMaximum() const
{
  return static_cast<int32_t>(ScaleFloor(_nTotal, GetAccessibleFactor()));
}

void CStateManpowerPool::AddManpower(int32_t nAmount)
{
  const int64_t nRecruitable = std::max<int64_t>(1, ScaleFloor(nAmount, GetAccessibleFactor()));
  _nAvailable = AddClamped(_nAvailable, nRecruitable);
  _nNonRecruitable = AddClamped(_nNonRecruitable, std::max<int64_t>(1, nAmount - nRecruitable));
  _nTotal = AddClamped(_nTotal, nAmount);
  Rebalance();
}

int32_t CStateManpowerPool::TakeManpower(int32_t nAmount)
{
  const int32_t nTaken = std::clamp(nAmount, 0, std::max(0, _nAvailable));
  _nAvailable -= nTaken;
  return nTaken;
}

int32_t CStateManpowerPool::FillRecruitable(int32_t& nSource, int32_t nLimit)
{
  const int32_t nRoom = std::max(0, GetAccessibleMaximum() - _nAvailable);
  const int32_t nMoved = nLimit < 0 ? 0 : std::min({nRoom, nLimit, std::max(0, nSource)});
  nSource -= nMoved;
  _nAvailable += nMoved;
  return nRoom;
}

void CStateManpowerPool::FillNonRecruitable(int32_t& nSource)
{
  FillNonRecruitableUpTo(nSource, std::max(0, nSource));
}

void CStateManpowerPool::FillNonRecruitableUpTo(int32_t& nSource, int32_t nLimit)
{
  const int64_t nRoom = std::max<int64_t>(0, int64_t{_nTotal} - GetAccessibleMaximum() - _nNonRecruitable);
  const int32_t nMoved =
      nLimit < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>({nRoom, nLimit, std::max(0, nSource)}));
  nSource -= nMoved;
  _nNonRecruitable += nMoved;
}

void CStateManpowerPool::GrowMonthly()
{
  const CCountry* pController = _pState->GetController().FindCountry();
  const CPreciseFixedPoint Rate =
      pController != nullptr ? pController->GetManpower().GetMonthlyPopulationGrowth() : CPreciseFixedPoint();
  const int64_t nGrowth = (int64_t{_nTotal} * Rate.GetRaw() + PRECISE_ONE / 2) >> 15;
  AddManpower(static_cast<int32_t>(
      std::clamp<int64_t>(nGrowth, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

int32_t CStateManpowerPool::Rebalance()
{
  const int32_t nCap = GetAccessibleMaximum();
  const int64_t nExcess = int64_t{_nAvailable} - nCap;
  if (nExcess > 0)
  {
    const int64_t nRoom = std::clamp<int64_t>(int64_t{_nTotal} - nCap - _nNonRecruitable, 0, nExcess);
    _nAvailable -= static_cast<int32_t>(nRoom);
    _nNonRecruitable += static_cast<int32_t>(nRoom);
  }
  const int64_t nSurplus = int64_t{nCap} + _nNonRecruitable - _nTotal;
  if (nSurplus <= 0)
    return static_cast<int32_t>(std::max<int64_t>(nSurplus, std::numeric_limits<int32_t>::min()));
  return FillRecruitable(_nNonRecruitable, static_cast<int32_t>(std::min<int64_t>(nSurplus, _nNonRecruitable)));
}
