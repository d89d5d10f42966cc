// The country's territory: owned and controlled states and provinces, cores
// and claims, worth, terrain mask, scorched earth, capital and neighbours
// (country.h describes the picture and who keeps it).
#include "country.h"

#include "gamelogcategories.h"
#include "gamestate.h"
#include "province.h"
#include "provincetemplate.h"
#include "state.h"
#include "statetemplate.h"
#include "terraintype.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr uint32_t FULL_TERRAIN_MASK = 0x1ffff;

bool IsClearing() { return CCurrentGameState::HasInstance() && CCurrentGameState::GetInstance()->IsClearing(); }

const CProvince* FindProvince(int32_t nProvince)
{
  if (!CCurrentGameState::HasInstance())
    return nullptr;
  return CCurrentGameState::GetInstance()->GetProvince(nProvince);
}

uint32_t GetTerrainMaskBit(const CProvince& Province)
{
  const CTerrainType* pTerrain = Province.GetTemplate().GetTerrain();
  return pTerrain != nullptr ? pTerrain->GetMaskBit() : 0u;
}

// Removes the value, the last entry filling its place; whether it was there.
template <typename T>
bool RemoveSwap(CQorArray<T>& Array, const T& Value)
{
  const int32_t nIndex = Array.FindIndex(Value);
  if (nIndex < 0)
    return false;
  Array.RemoveAtSwap(nIndex);
  return true;
}

// Removes the value keeping the order of the rest; whether it was there.
template <typename T>
bool RemoveOrdered(CQorArray<T>& Array, const T& Value)
{
  const int32_t nIndex = Array.FindIndex(Value);
  if (nIndex < 0)
    return false;
  Array.RemoveRange(nIndex, nIndex + 1);
  return true;
}

CCountryTag GetProvinceController(const CProvince& Province) { return Province.GetController(); }
CCountryTag GetProvinceOwner(const CProvince& Province) { return Province.GetOwner(); }
} // namespace

// Owned states -------------------------------------------------------------------------------

void CCountry::AddOwnedState(CState& State, bool /*bFull*/)
{
  if (_OwnedStates.Contains(&State))
    return;
  QOR_ASSERT_MSG(!(State.GetOwner() == _Tag), "State.GetOwner() != _Tag");
  QOR_ASSERT_MSG(!State.GetProvinces().IsEmpty(), "!State.GetProvinces().IsEmpty()");
  if (State.GetProvinces().IsEmpty())
    return;
  _OwnedStates.PushBack(&State);
  // The production status recounts its factories here once it exists.
  for (CProvince* pProvince : State.GetProvinces())
  {
    const int32_t nId = pProvince->GetProvinceID();
    QOR_ASSERT_MSG(nId != 0, "Prov.GetProvinceID() != 0");
    if (_OwnedProvinceIds.Contains(nId))
      continue;
    _OwnedProvinceIds.PushBack(nId);
    _nOwnedWorth += pProvince->GetWorth();
    _nTerrainMask |= GetTerrainMaskBit(*pProvince);
  }
}

void CCountry::RemoveOwnedState(CState& State)
{
  if (!RemoveSwap(_OwnedStates, &State))
    return;
  for (CProvince* pProvince : State.GetProvinces())
  {
    QOR_ASSERT_MSG(pProvince->GetProvinceID() != 0, "Prov.GetProvinceID() != 0");
    // Only what was counted goes: an id never listed took no worth with it.
    if (RemoveOrdered(_OwnedProvinceIds, pProvince->GetProvinceID()))
      _nOwnedWorth -= pProvince->GetWorth();
  }
  _bTerrainMaskDirty = true;
}

// Controlled states and provinces ----------------------------------------------------------

void CCountry::AddControlledState(CState& State)
{
  if (_ControlledStates.Contains(&State))
    return;
  QOR_ASSERT_MSG(!State.GetProvinces().IsEmpty(), "!State.GetProvinces().IsEmpty()");
  if (!State.GetProvinces().IsEmpty())
  {
    _ControlledStates.PushBack(&State);
    // The occupation data, the trade routes and the production status
    // follow here once they exist.
    if (!IsClearing())
      _bTerritoryChanged = true;
  }
  _nTerrainMask |= State.GetTerrainMask();
}

void CCountry::RemoveControlledState(CState& State)
{
  const bool bListed = RemoveSwap(_ControlledStates, &State);
  QOR_ASSERT_MSG(bListed, "_ControlledStates.Contains( &State )");
  if (!bListed)
    return;
  if (!IsClearing())
  {
    _bTerritoryChanged = true;
    _bTerrainMaskDirty = true;
  }
  SetScorchedState(State, false);
}

void CCountry::AddControlledProvince(CProvince& Province)
{
  const int32_t nId = Province.GetProvinceID();
  QOR_ASSERT_MSG(nId != 0, "Prov.GetProvinceID() != 0");
  if (_ControlledProvinceIds.Contains(nId))
    return;
  _ControlledProvinceIds.PushBack(nId);
  const CState* pState = Province.GetState();
  if (pState != nullptr && pState->GetOwner() == _Tag)
  {
    _nControlledOwnedWorth += Province.GetWorth();
    if (pState->IsCore(_Tag))
      _nControlledCoreWorth += Province.GetWorth();
    // A capitulated country that holds its capital again recovers here once
    // it can capitulate.
  }
  // Ports with trade buildings mark the trade routes here once buildings
  // exist.
}

void CCountry::RemoveControlledProvince(CProvince& Province)
{
  const int32_t nId = Province.GetProvinceID();
  QOR_ASSERT_MSG(nId != 0, "Prov.GetProvinceID() != 0");
  // Only what was counted goes: a province never listed took no worth with
  // it.
  if (RemoveOrdered(_ControlledProvinceIds, nId))
  {
    const CState* pState = Province.GetState();
    if (pState != nullptr && pState->GetOwner() == _Tag)
    {
      _nControlledOwnedWorth -= Province.GetWorth();
      if (pState->IsCore(_Tag))
        _nControlledCoreWorth -= Province.GetWorth();
    }
  }
  // The deployment conveyors and trade routes follow here once they exist.
  _bTerrainMaskDirty = true;
}

// Cores and claims --------------------------------------------------------------------------------

void CCountry::AddCoreState(CState& State)
{
  if (!_CoreStates.Contains(&State))
  {
    _CoreStates.PushBack(&State);
    if (!IsClearing())
      RecalculateWorth();
  }
  if (!State.IsCore(_Tag))
    State.AddCore(_Tag);
}

void CCountry::RemoveCoreState(CState& State)
{
  if (RemoveSwap(_CoreStates, &State) && !IsClearing())
    RecalculateWorth();
  if (State.IsCore(_Tag))
    State.RemoveCore(_Tag);
}

void CCountry::RemoveAllCores()
{
  const CQorArray<CState*> Cores = _CoreStates;
  for (CState* pState : Cores)
    pState->RemoveCore(_Tag);
  QOR_ASSERT(_CoreStates.IsEmpty());
}

void CCountry::AddClaimedState(CState& State)
{
  if (!_ClaimedStates.Contains(&State))
    _ClaimedStates.PushBack(&State);
  if (!State.IsClaim(_Tag))
    State.AddClaim(_Tag);
}

void CCountry::RemoveClaimedState(CState& State)
{
  RemoveSwap(_ClaimedStates, &State);
  if (State.IsClaim(_Tag))
    State.RemoveClaim(_Tag);
}

void CCountry::CopyCoresFrom(CCountryTag Tag)
{
  // No other country to copy from: the country keeps the cores it has
  // rather than ending with none.
  CCountry* pOther = Tag.IsValid() ? Tag.AccessCountry() : nullptr;
  if (pOther == nullptr || pOther == this)
    return;
  RemoveAllCores();
  const CQorArray<CState*> Cores = pOther->_CoreStates;
  for (CState* pState : Cores)
    pState->AddCore(_Tag);
  RecalculateWorth();
  pOther->RecalculateWorth();
}

// Worth ---------------------------------------------------------------------------------------------

void CCountry::RecalculateWorth()
{
  _nOwnedCoreWorth = 0;
  for (const CState* pState : _CoreStates)
    if (pState->GetOwner() == _Tag)
      _nOwnedCoreWorth += pState->GetTotalProvinceWorth();

  _nControlledOwnedWorth = 0;
  _nControlledCoreWorth = 0;
  for (const int32_t nId : _ControlledProvinceIds)
  {
    const CProvince* pProvince = FindProvince(nId);
    const CState* pState = pProvince != nullptr ? pProvince->GetState() : nullptr;
    if (pState == nullptr || !(pState->GetOwner() == _Tag))
      continue;
    _nControlledOwnedWorth += pProvince->GetWorth();
    if (pState->IsCore(_Tag))
      _nControlledCoreWorth += pProvince->GetWorth();
  }

  _nOwnedWorth = 0;
  for (const CState* pState : _OwnedStates)
    _nOwnedWorth += pState->GetTotalProvinceWorth();
}

// Terrain and scorched earth ----------------------------------------------------------------------

void CCountry::UpdateHourlyTerritory()
{
  if (_bTerrainMaskDirty)
    RebuildTerrainMask();
}

void CCountry::RebuildTerrainMask()
{
  _nTerrainMask = 0;
  for (const CState* pState : _ControlledStates)
  {
    _nTerrainMask |= pState->GetTerrainMask();
    if (_nTerrainMask == FULL_TERRAIN_MASK)
      break;
  }
  _bTerrainMaskDirty = false;
}

void CCountry::SetScorchedState(CState& State, bool bOn)
{
  if (!bOn)
    RemoveOrdered(_ScorchedStates, &State);
  else if (!_ScorchedStates.Contains(&State))
    _ScorchedStates.PushBack(&State);
}

// Capital ---------------------------------------------------------------------------------------------

int32_t CCountry::GetEffectiveCapitalStateId() const
{
  return _OriginalCapitalState != 0 ? _OriginalCapitalState : _CapitalState;
}

CState* CCountry::GetCapitalState() const
{
  CGameState* pGameState = CCurrentGameState::AccessInstance();
  return pGameState != nullptr ? pGameState->AccessState(_CapitalState) : nullptr;
}

void CCountry::SetCapital(int32_t nStateId, bool bKeepOriginal)
{
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  const CState* pState = pGameState != nullptr ? pGameState->GetState(nStateId) : nullptr;
  if (pState == nullptr)
  {
    // The log texts are the game's own, spelling included.
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Attempting to set captial state #" << nStateId << " for " << GetName() << ", it is not a valid state!";
    return;
  }
  _CapitalState = nStateId;
  if (!(pState->GetController() == _Tag) && !_ControlledStates.IsEmpty())
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Attempting to set captial state #" << nStateId << " for " << GetName() << ", they dont own it!";
  if (CStateTemplateDatabase::HasInstance() &&
      nStateId > CStateTemplateDatabase::GetInstance().GetNumStateTemplates() - 1)
    _CapitalState = 0;
  if (_OriginalCapitalState == 0 || !bKeepOriginal)
    _OriginalCapitalState = _CapitalState;
  // A moved capital marks the trade routes here once trade exists.
}

bool CCountry::CheckCapital()
{
  if (_CapitalState == 0 && !_OwnedStates.IsEmpty())
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY) << GetTagText() << " has NO capital defined.";
  const CState* pCapital = _CapitalState != 0 ? GetCapitalState() : nullptr;
  if (pCapital != nullptr && pCapital->GetController() == _Tag)
    return false;
  if (_ControlledProvinceIds.IsEmpty())
    return false;
  const int32_t nCandidate = FindCapitalStateCandidate(false);
  if (nCandidate == 0)
    return false;
  SetCapital(nCandidate, true);
  return true;
}

int32_t CCountry::FindCapitalStateCandidate(bool bExcludeCurrent) const
{
  const CQorArray<CState*>& Candidates = !_ControlledStates.IsEmpty() ? _ControlledStates : _OwnedStates;
  int32_t nAnswer = bExcludeCurrent ? _CapitalState : 0;
  int64_t nBest = std::numeric_limits<int32_t>::min() + 1;
  for (const CState* pState : Candidates)
  {
    if (bExcludeCurrent && pState->GetId() == _CapitalState)
      continue;
    const int64_t nScore = ScoreCapitalCandidate(*pState);
    if (nScore > nBest)
    {
      nBest = nScore;
      nAnswer = pState->GetId();
    }
  }
  return nAnswer;
}

int64_t CCountry::ScoreCapitalCandidate(const CState& State) const
{
  int64_t nScore = 0;
  if (State.GetController() == _Tag)
  {
    const bool bPrime = State.GetModifierValueForCountry(_Tag, _MODIFIER_LOCAL_BUILDING_SLOTS_) > CFixedPoint::VONE &&
                        State.IsCore(_Tag);
    const int64_t nWeight = bPrime ? 100 : 1;
    for (const CProvince* pProvince : State.GetProvinces())
    {
      if (pProvince->GetController() == _Tag)
        nScore += 1 + nWeight * pProvince->GetVictoryPoints();
      else
        nScore -= 1;
    }
  }
  if (_CapitalState != 0 && State.GetTemplate().GetNeighbours().Contains(_CapitalState))
    nScore /= 2;
  return nScore;
}

// Neighbours ---------------------------------------------------------------------------------------------

void CCountry::RecalculateNeighbours()
{
  RebuildNeighbourSet(_ControlledProvinceIds, &GetProvinceController, _IsNeighbour, _NeighbourTags,
                      "_IsNeighbour.GetSize() == nMaxCountries");
  RebuildNeighbourSet(_OwnedProvinceIds, &GetProvinceOwner, _IsOwnerNeighbour, _OwnerNeighbourTags,
                      "_IsOwnerNeighbour.GetSize() == nMaxCountries");
}

void CCountry::RebuildNeighbourSet(const CQorArray<int32_t>& Ids, CCountryTag (*pTag)(const CProvince&),
                                   CQorArray<uint8_t>& IsNeighbour, CQorArray<CCountryTag>& Tags,
                                   const char* pszSizeCheck) const
{
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  const int32_t nCountries = pGameState != nullptr ? pGameState->GetNumberOfCountries() : 0;
  QOR_ASSERT_MSG(IsNeighbour.IsEmpty() || IsNeighbour.GetSize() == nCountries, pszSizeCheck);
  IsNeighbour.Resize(nCountries, 0);
  std::fill(IsNeighbour.begin(), IsNeighbour.end(), uint8_t{0});
  Tags.Clear();
  for (const int32_t nId : Ids)
  {
    const CProvince* pProvince = FindProvince(nId);
    if (pProvince == nullptr)
      continue;
    for (int32_t i = 0; i < pProvince->GetNumOfNeighbours(); ++i)
    {
      const CProvince* pNeighbour = pProvince->GetNeighbour(i);
      const CCountryTag Tag = pNeighbour != nullptr ? pTag(*pNeighbour) : CCountryTag();
      if (!Tag.IsValid() || Tag == _Tag)
        continue;
      const int32_t nIndex = Tag.GetCountryIndex();
      if (nIndex < 0 || nIndex >= IsNeighbour.GetSize() || IsNeighbour[nIndex] == 1)
        continue;
      IsNeighbour[nIndex] = 1;
      Tags.PushBack(Tag);
    }
  }
}

bool CCountry::IsNeighbour(CCountryTag Other) const
{
  if (_IsNeighbour.IsEmpty())
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Asking if " << Other.GetLinkTagText() << " is a neighbor of " << _Tag.GetLinkTagText()
        << " before the latter country is initialized (or otherwise has no neighbors).";
    QOR_ASSERT_FAIL("Referring to neighbors before it is initialized");
    return false;
  }
  const int32_t nIndex = Other.GetCountryIndex();
  return nIndex >= 0 && nIndex < _IsNeighbour.GetSize() && _IsNeighbour[nIndex] != 0;
}

// Recalculation ----------------------------------------------------------------------------------------

void CCountry::Recalculate(uint32_t nMask)
{
  if ((nMask & RECALCULATE_NEIGHBOURS) != 0)
    RecalculateNeighbours();
  if ((nMask & RECALCULATE_WORTH) != 0)
    RecalculateWorth();
}
