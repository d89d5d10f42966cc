#include "province.h"

#include "characters/occupierchoice.h"
#include "country.h"
#include "defines_diplomacy.h"
#include "gamestate.h"
#include "map.h"
#include "provincetemplate.h"
#include "state.h"
#include "terraintype.h"

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"

#include "qor_core/assert.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace
{
CProvince* FindProvince(int32_t nProvince)
{
  if (!CCurrentGameState::HasInstance())
    return nullptr;
  return CCurrentGameState::GetInstance()->GetProvince(nProvince);
}

int32_t GetTerrainWorth(const CProvinceTemplate& Template)
{
  const CTerrainType* pTerrain = Template.GetTerrain();
  return pTerrain != nullptr ? pTerrain->GetWorthValue() : 0;
}
} // namespace

const CVector2i& CProvince::GetMapPoint() const { return _pTemplate->GetMapPoint(); }

// Ownership and control ---------------------------------------------------------------

CCountryTag CProvince::GetOwner() const { return _pState != nullptr ? _pState->GetOwner() : CCountryTag(); }

bool CProvince::IsImpassable() const { return _pState != nullptr && _pState->IsImpassable(); }

bool CProvince::IsCoreOf(CCountryTag Tag) const { return _pState != nullptr && _pState->IsCore(Tag); }

void CProvince::SetController(CCountryTag NewController, bool bUpdateState, bool bFull)
{
  if (RefusesController(NewController))
    return;
  if (NewController == _Controller)
    return;

  const CCountryTag OldController = _Controller;
  MoveBetweenControllers(OldController, NewController);
  if (bFull)
  {
    RecalculateNeighboursAround(OldController, NewController);
    NotifyListeners(OldController);
  }
  else
  {
    for (const CCountryTag Tag : {OldController, NewController})
      if (CCountry* pCountry = Tag.FindCountryToAccess())
        pCountry->AddPendingRecalculation(CCountry::RECALCULATE_NEIGHBOURS);
  }
  if (bUpdateState)
    UpdateStateController();
  if (bFull)
    UpdateAutoControlledNeighbours(bUpdateState);
}

bool CProvince::RefusesController(CCountryTag NewController) const
{
  if (GetOwner().IsValid() || !NewController.IsValid() || !CCurrentGameState::HasGameStarted())
    return false;
  if (CCurrentGameState::GetInstance()->IsLoadingSavegame())
    return false;
  QOR_ASSERT_MSG(false, "false");
  return true;
}

void CProvince::MoveBetweenControllers(CCountryTag OldController, CCountryTag NewController)
{
  if (CCountry* pOld = OldController.FindCountryToAccess())
    pOld->RemoveControlledProvince(*this);
  _Controller = NewController;
  if (CCountry* pNew = NewController.FindCountryToAccess())
    pNew->AddControlledProvince(*this);
}

void CProvince::RecalculateNeighboursAround(CCountryTag OldController, CCountryTag NewController)
{
  CQorArray<CCountryTag> Affected;
  const auto AddAffected = [&Affected](CCountryTag Tag)
  {
    if (Tag.IsValid() && !Affected.Contains(Tag))
      Affected.PushBack(Tag);
  };
  AddAffected(OldController);
  AddAffected(NewController);
  for (int32_t i = 0; i < GetNumOfNeighbours(); ++i)
    if (const CProvince* pNeighbour = GetNeighbour(i))
      AddAffected(pNeighbour->GetController());
  for (const CCountryTag Tag : Affected)
    if (CCountry* pCountry = Tag.FindCountryToAccess())
      pCountry->RecalculateNeighbours();
}

void CProvince::NotifyListeners(CCountryTag OldController)
{
  // A listener may unregister itself while it is told: walk a copy.
  const CQorArray<CProvinceListener*> Listeners = _Listeners;
  for (CProvinceListener* pListener : Listeners)
    pListener->OnControllerChanged(*this, OldController);
}

void CProvince::UpdateStateController()
{
  if (_pState != nullptr)
    _pState->UpdateController();
}

void CProvince::UpdateAutoControlledNeighbours(bool bUpdateState)
{
  if (_pState == nullptr)
    return;
  for (int32_t i = 0; i < GetNumOfNeighbours(); ++i)
  {
    CProvince* pNeighbour = GetNeighbour(i);
    const CState* pNeighbourState = pNeighbour != nullptr ? pNeighbour->GetState() : nullptr;
    if (pNeighbourState == nullptr || !pNeighbourState->GetOwner().IsValid())
      continue;
    if (pNeighbour->GetTemplate().IsLake())
      pNeighbour->UpdateAutoController(false);
    else if (!_pState->IsImpassable() && bUpdateState && pNeighbourState->IsImpassable())
      pNeighbour->UpdateAutoController(true);
  }
}

void CProvince::UpdateAutoController(bool bHostileOnly)
{
  const int32_t nNeighbours = GetNumOfNeighbours();
  QOR_ASSERT_IMPORTANT_MSG(nNeighbours < UCHAR_MAX,
                           "Adjs.GetSize() < UCHAR_MAX && \"How comes that province has over 256 neighbors?\"");
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  if (pGameState == nullptr)
    return;

  // Whole counters: scores of bytes wrapped past 255 and crowned the wrong
  // country around a province with many neighbours.
  CQorArray<int32_t> Scores;
  Scores.Resize(pGameState->GetNumberOfCountries(), 0);
  const CCountry* pCurrent = _Controller.FindCountry();
  const CCountryTag Owner = GetOwner();
  CCountryTag Best = Owner;
  int32_t nBestScore = 0;
  for (int32_t i = 0; i < nNeighbours; ++i)
  {
    const CProvince* pNeighbour = GetNeighbour(i);
    const CCountryTag Controller = pNeighbour != nullptr ? pNeighbour->GetController() : CCountryTag();
    if (!Controller.IsValid())
      continue;
    if (bHostileOnly && (pCurrent == nullptr || !pCurrent->IsHostileTo(Controller)))
      continue;
    const int32_t nIndex = Controller.GetCountryIndex();
    if (nIndex < 0 || nIndex >= Scores.GetSize())
      continue;
    int32_t& nScore = Scores[nIndex];
    nScore += pNeighbour->IsImpassable() ? 1 : 5;
    if (nScore > nBestScore || (Controller == Owner && nScore >= nBestScore))
    {
      Best = Controller;
      nBestScore = nScore;
    }
  }

  QOR_ASSERT_IMPORTANT_MSG(Best.IsValid(), "BestTag.IsValid() && \"Attempt to set the auto-controller of the lake "
                                           "as the invalid tag. Should be impossible.\"");
  // Nobody to hand the province to: it keeps its controller rather than
  // losing it.
  if (!Best.IsValid() || Best == _Controller)
    return;
  SetController(ChooseOccupier(Best, *this), bHostileOnly, true);
}

void CProvince::AddListener(CProvinceListener& Listener)
{
  const bool bListed = _Listeners.Contains(&Listener);
  QOR_ASSERT_MSG(!bListed, "!_Listeners.Contains( &Listener )");
  if (!bListed)
    _Listeners.PushBack(&Listener);
}

void CProvince::RemoveListener(CProvinceListener& Listener)
{
  const int32_t nIndex = _Listeners.FindIndex(&Listener);
  if (nIndex >= 0)
    _Listeners.RemoveRange(nIndex, nIndex + 1);
}

// Neighbours ----------------------------------------------------------------------------

int32_t CProvince::GetNumOfNeighbours() const { return _pTemplate->GetNumOfNeighbours(); }

CProvince* CProvince::GetNeighbour(int32_t nIndex) const
{
  const bool bInside = nIndex >= 0 && nIndex < GetNumOfNeighbours();
  QOR_ASSERT_MSG(bInside, "nIndex >= 0 && nIndex < GetNumOfNeighbours()");
  if (!bInside)
    return nullptr;
  return FindProvince(_pTemplate->GetNeighbour(nIndex)._nProvince);
}

bool CProvince::IsNeighbourId(int32_t nProvince) const { return _pTemplate->IsAdjacent(nProvince); }

bool CProvince::IsPassableNeighbour(int32_t nProvince) const { return _pTemplate->IsPassableNeighbour(nProvince); }

bool CProvince::IsPassableNeighbourProvince(const CProvince* pProvince) const
{
  return pProvince != nullptr && IsPassableNeighbour(pProvince->_nId);
}

// Distances ----------------------------------------------------------------------------

CFixedPoint CProvince::GetDistanceToId(int32_t nProvince) const
{
  return CMap::GetInstance().GetDistance(_nId, nProvince);
}

int64_t CProvince::GetSquaredDistanceToId(int32_t nProvince) const
{
  return CMap::GetInstance().GetSquaredDistance(_nId, nProvince);
}

CFixedPoint CProvince::GetNavalDistanceTo(int32_t nProvince) const
{
  return CMap::GetInstance().GetNavalDistance(_nId, nProvince);
}

// Victory points, worth and names --------------------------------------------------------

void CProvince::SetVictoryPoints(int32_t nVictoryPoints)
{
  _nVictoryPoints = nVictoryPoints;
  QOR_ASSERT_IMPORTANT_MSG(_pState != nullptr, "_pState");
  if (_pState != nullptr)
    _pState->UpdateBestVPProvince();
}

int32_t CProvince::GetWorth() const
{
  const int64_t nFromPoints =
      int64_t{_nVictoryPoints} * NDefines::NDiplomacy::VICTORY_POINT_WORTH_FACTOR.GetRaw() / 1000;
  const int64_t nWorth = int64_t{GetTerrainWorth(*_pTemplate)} + nFromPoints + 1;
  return static_cast<int32_t>(
      std::clamp<int64_t>(nWorth, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

CFixedPoint CProvince::GetWarScoreWorth() const
{
  const CFixedPoint Points =
      CFixedPoint::SafeFromInt(_nVictoryPoints) * NDefines::NDiplomacy::VICTORY_POINT_WORTH_FACTOR_WARSCORE;
  return CFixedPoint::VONE + Points + CFixedPoint::SafeFromInt(GetTerrainWorth(*_pTemplate));
}

CString CProvince::GetVictoryPointsName() const
{
  CString sKey("VICTORY_POINTS_");
  sKey += CString::FromInt(_nId);
  CString sName;
  // Without a language loaded there is no key to have.
  if (LocalizeGetCurrentLanguageName() != nullptr && HasLocalizationStr(sKey))
    Localize(sName, sKey.c_str());
  return sName;
}

CString CProvince::GetName(bool* pIsVictoryPointName) const
{
  CString sName;
  if (!_sCustomNameKey.IsEmpty())
    return Localize(sName, _sCustomNameKey.c_str());
  sName = GetVictoryPointsName();
  const bool bVictoryPointName = !sName.IsEmpty();
  if (pIsVictoryPointName != nullptr)
    *pIsVictoryPointName = bVictoryPointName;
  if (bVictoryPointName)
    return sName;
  if (_pState != nullptr)
    return _pState->GetName();
  return CString::FromInt(_nId);
}

// Life cycle -------------------------------------------------------------------------------

void CProvince::Reset()
{
  _Listeners.Clear();
  _pControllerArea = nullptr;
  _pOwnerArea = nullptr;
  _Controller = CCountryTag();
  _nVictoryPoints = 0;
  _sCustomNameKey.Clear();
}
