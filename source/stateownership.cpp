// The state's owner and controller: their changes, the controller shares,
// the automatic owner of impassable states and the withdrawal of a country.
// state.h gives the order of every change.
#include "state.h"

#include "country.h"
#include "diplomacy/idiplomacystatus.h"
#include "gamestate.h"
#include "province.h"
#include "statetemplate.h"

#include "qor_core/assert.h"

#include <climits>

namespace
{
bool IsLoadingSavegame()
{
  return CCurrentGameState::HasInstance() && CCurrentGameState::GetInstance()->IsLoadingSavegame();
}

// Whether both tags are valid and their countries share a faction.
bool AreInOneFaction(CCountryTag First, CCountryTag Other)
{
  const CCountry* pFirst = First.FindCountry();
  return pFirst != nullptr && Other.IsValid() && pFirst->IsInSameFactionAs(Other);
}

// How a country ranks as the occupier of a state next door: 1, and 1000 more
// for a faction leader, on top of its factory score. The factory score is
// the production status's; a country without one (none has one yet) has
// none.
int32_t GetOccupierScore(const CCountry& Country)
{
  return 1 + (Country.GetDiplomacy().IsFactionLeader() ? 1000 : 0);
}
} // namespace

// Owner --------------------------------------------------------------------------------------

void CState::SetOwner(CCountryTag Owner, bool bFull, bool bPenalize)
{
  if (Owner == _Owner)
    return;
  const CCountryTag OldOwner = _Owner;
  if (CCountry* pOld = OldOwner.FindCountryToAccess())
    pOld->RemoveOwnedState(*this);
  // The modifiers and the resistance flag are refreshed here once the state
  // has them.
  if (!IsLoadingSavegame())
    _ManpowerPool.Rebalance();
  if (CCountry* pNew = Owner.FindCountryToAccess())
    pNew->AddOwnedState(*this, bFull);
  _Owner = Owner;
  if (!bFull)
    return;
  if (OldOwner.IsValid() && !bPenalize && !_PreviousOwners.Contains(OldOwner))
    _PreviousOwners.PushBack(OldOwner);
  NotifyOwnerChanged(OldOwner);
}

// Controller ---------------------------------------------------------------------------------

void CState::SetController(CCountryTag Controller, bool bSetProvinces, bool bNotify)
{
  if (Controller == _Controller)
  {
    if (bSetProvinces)
      SetProvincesController(bNotify);
    return;
  }
  ChangeController(Controller, bNotify);
  if (bSetProvinces || IsImpassable())
    SetProvincesController(bNotify);
}

void CState::ChangeController(CCountryTag NewController, bool bNotify)
{
  const CCountryTag OldController = _Controller;
  _Controller = NewController;
  if (CCountry* pOld = OldController.FindCountryToAccess())
    pOld->RemoveControlledState(*this);
  // Resistance follows the new occupier here once it exists (after the game
  // started).
  if (CCountry* pNew = NewController.FindCountryToAccess())
    pNew->AddControlledState(*this);
  if (!IsLoadingSavegame())
    _ManpowerPool.Rebalance();
  if (bNotify)
    NotifyControllerChanged(OldController);
  RecoverCapital();
  // The on-action "on_state_control_changed" fires here once on-actions
  // exist (after the game started).
}

void CState::RecoverCapital()
{
  CCountry* pController = _Controller.FindCountryToAccess();
  if (pController == nullptr || pController->GetEffectiveCapitalStateId() != _nId)
    return;
  if (pController->GetCapitalStateId() != _nId)
    pController->SetCapital(_nId, true);
  // The controller's diplomacy leaves capitulation here once it can
  // capitulate.
}

void CState::SetProvincesController(bool bNotify)
{
  for (CProvince* pProvince : _Provinces)
    pProvince->SetController(_Controller, false, bNotify);
}

// Controller shares --------------------------------------------------------------------------

bool CState::BuildControllerShares()
{
  _ControllerShares.Clear();
  _nControllerShareTotal = 0;
  RebuildTerrainMask();

  // Weights in the order the controllers are met.
  CQorArray<SControllerShare> Met;
  for (const CProvince* pProvince : _Provinces)
  {
    const CCountryTag Controller = pProvince->GetController();
    SControllerShare* pShare = nullptr;
    for (SControllerShare& Share : Met)
      if (Share._Tag == Controller)
        pShare = &Share;
    if (pShare == nullptr)
      pShare = Met.PushBack(SControllerShare{Controller, 0});
    pShare->_nWeight += pProvince->GetWorth();
  }

  bool bOneSide = true;
  while (true)
  {
    int32_t nHeaviest = -1;
    for (int32_t i = 0; i < Met.GetSize(); ++i)
      if (Met[i]._nWeight > 0 && (nHeaviest < 0 || Met[i]._nWeight > Met[nHeaviest]._nWeight))
        nHeaviest = i;
    if (nHeaviest < 0)
      break;
    const SControllerShare Share = Met[nHeaviest];
    Met[nHeaviest]._nWeight = 0;
    if (!_ControllerShares.IsEmpty() && !AreInOneFaction(_ControllerShares[0]._Tag, Share._Tag))
      bOneSide = false;
    _ControllerShares.PushBack(Share);
    _nControllerShareTotal += Share._nWeight;
  }

  if (bOneSide && !_ControllerShares.IsEmpty())
  {
    const CCountryTag First = _ControllerShares[0]._Tag;
    _ControllerShares.Clear();
    _ControllerShares.PushBack(SControllerShare{First, 10});
    _nControllerShareTotal = 10;
  }
  return bOneSide;
}

CFixedPoint CState::GetControllerShare(CCountryTag Tag) const
{
  if (_ControllerShares.IsEmpty() || _nControllerShareTotal == 0)
    return CFixedPoint::VONE;
  for (const SControllerShare& Share : _ControllerShares)
    if (Share._Tag == Tag)
      return CFixedPoint::SafeFromInt(Share._nWeight) / CFixedPoint::SafeFromInt(_nControllerShareTotal);
  return CFixedPoint::VZERO;
}

bool CState::HasControllerShare(CCountryTag Tag) const
{
  for (const SControllerShare& Share : _ControllerShares)
    if (Share._Tag == Tag)
      return true;
  return false;
}

bool CState::IsControllerAtWarWithShareHolder() const
{
  const CCountry* pController = _Controller.FindCountry();
  if (pController == nullptr)
    return false;
  for (const SControllerShare& Share : _ControllerShares)
    if (pController->IsAtWarWith(Share._Tag))
      return true;
  return false;
}

void CState::UpdateController()
{
  const bool bOneSide = BuildControllerShares();
  if (_ControllerShares.IsEmpty())
    return;
  const CCountryTag Candidate = FindOccupier(_ControllerShares[0]._Tag);
  QOR_ASSERT_MSG(Candidate.IsValid(), "BestOccupier.IsValid()");
  // Provinces held by nobody outweigh the rest: the state keeps its
  // controller rather than losing it.
  if (!Candidate.IsValid())
    return;
  SetController(Candidate, bOneSide, true);
  // The state's modifiers are recalculated here once the state has them.
}

CCountryTag CState::FindOccupier(CCountryTag Candidate) const
{
  if (Candidate == _Owner)
    return Candidate;
  for (int32_t i = 0; i < GetNeighbourCount(); ++i)
  {
    const CState* pNeighbour = GetNeighbour(i);
    if (pNeighbour != nullptr && Candidate.IsValid() && pNeighbour->_Controller == Candidate)
      return Candidate;
  }
  // Not at the border: the faction mate next door that fights this state's
  // owner takes it, the strongest first.
  CCountryTag Best = Candidate;
  int32_t nBestScore = 0;
  for (int32_t i = 0; i < GetNeighbourCount(); ++i)
  {
    const CState* pNeighbour = GetNeighbour(i);
    const CCountry* pCountry = pNeighbour != nullptr ? pNeighbour->_Controller.FindCountry() : nullptr;
    if (pCountry == nullptr || !pCountry->GetDiplomacy().GetEnemiesAtWar().Contains(_Owner))
      continue;
    if (!AreInOneFaction(Candidate, pCountry->GetTag()))
      continue;
    const int32_t nScore = GetOccupierScore(*pCountry);
    if (nScore > nBestScore)
    {
      Best = pNeighbour->_Controller;
      nBestScore = nScore;
    }
  }
  return Best;
}

// Impassable states -----------------------------------------------------------------------------

CCountryTag CState::GetBestNeighbourTag(bool bControllersAtWar) const
{
  QOR_ASSERT_IMPORTANT_MSG(IsImpassable(), "State.IsImpassable()");
  const int32_t nNeighbours = GetNeighbourCount();
  QOR_ASSERT_IMPORTANT_MSG(nNeighbours < UCHAR_MAX,
                           "NeighboursCount < UCHAR_MAX && \"How comes that province has over 256 neighbors?\"");
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  if (pGameState == nullptr)
    return _Owner;

  // Whole counters, as for the automatic controller of provinces: bytes
  // wrapped past 255.
  CQorArray<int32_t> Counts;
  Counts.Resize(pGameState->GetNumberOfCountries(), 0);
  const CCountry* pController = _Controller.FindCountry();
  CCountryTag Best = _Owner;
  int32_t nBestCount = 0;
  for (int32_t i = 0; i < nNeighbours; ++i)
  {
    const CState* pNeighbour = GetNeighbour(i);
    if (pNeighbour == nullptr)
      continue;
    const CCountryTag Tag = bControllersAtWar ? pNeighbour->_Controller : pNeighbour->_Owner;
    if (!Tag.IsValid())
      continue;
    if (bControllersAtWar && (pController == nullptr || !pController->IsHostileTo(Tag)))
      continue;
    const int32_t nIndex = Tag.GetCountryIndex();
    if (nIndex < 0 || nIndex >= Counts.GetSize())
      continue;
    int32_t& nCount = Counts[nIndex];
    nCount += pNeighbour->IsImpassable() ? 1 : 5;
    if (nCount > nBestCount || (Tag == _Owner && nCount >= nBestCount))
    {
      Best = Tag;
      nBestCount = nCount;
    }
  }
  return Best;
}

void CState::SetBestOwnerForImpassable()
{
  const CCountryTag Best = GetBestNeighbourTag(false);
  QOR_ASSERT_IMPORTANT_MSG(Best.IsValid(), "BestTag.IsValid() && \"Best Owner for impassible state is not valid\"");
  // Nobody to hand the state to: it stays with its owner rather than being
  // left without one.
  if (!Best.IsValid() || Best == _Owner)
    return;
  SetOwner(Best, true, true);
  SetController(Best, true, true);
}

// Withdrawal ----------------------------------------------------------------------------------------

void CState::RemoveCountryPresence(CCountryTag Tag, bool /*bRemoveUnits*/)
{
  for (CProvince* pProvince : _Provinces)
    if (Tag.IsValid() && pProvince->GetController() == Tag)
      pProvince->SetController(_Owner, false, true);
  // With bRemoveUnits the tag's armies and railway guns in the state are
  // queued for deletion here once provinces hold units.
  UpdateController();
  // The tag's war goals on the state are dropped here once war goals exist.
}
