// The state: identity, provinces, cores and claims, geometry, listeners and
// its life cycle. Owner and controller changes are in stateownership.cpp.
#include "state.h"

#include "country.h"
#include "dynamicvariables.h"
#include "gamelogcategories.h"
#include "gamestate.h"
#include "map.h"
#include "province.h"
#include "statetemplate.h"
#include "terraintype.h"
#include "variables.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/miscmath.h"

#include <algorithm>

namespace
{
uint32_t GetTerrainMaskBit(const CProvince& Province)
{
  const CTerrainType* pTerrain = Province.GetTemplate().GetTerrain();
  return pTerrain != nullptr ? pTerrain->GetMaskBit() : 0u;
}

// Removes the first entry equal to the tag (same country), the last entry
// filling its place; whether there was one.
bool RemoveTagSwap(CQorArray<CCountryTag>& Tags, CCountryTag Tag)
{
  const int32_t nIndex = Tags.FindIndex(Tag);
  if (nIndex < 0)
    return false;
  Tags.RemoveAtSwap(nIndex);
  return true;
}
} // namespace

CState::CState(int32_t nId, const CStateTemplate& Template)
    : _pTemplate(&Template), _nId(nId), _ManpowerPool(*this), _pVariables(new CVariables(&StateDynamicVariables()))
{
}

CState::~CState() = default;

const CString& CState::GetName() const { return _sName.IsEmpty() ? _pTemplate->GetName() : _sName; }

bool CState::IsImpassable() const { return _pTemplate->IsImpassable(); }

const CVariables& CState::GetVariables() const { return *_pVariables; }

CVariables& CState::AccessVariables() { return *_pVariables; }

// Cores and claims -------------------------------------------------------------------------

void CState::AddCore(CCountryTag Tag)
{
  if (!Tag.IsValid())
    return;
  if (!_Cores.Contains(Tag))
    _Cores.PushBack(Tag);
  CCountry* pCountry = Tag.FindCountryToAccess();
  if (pCountry != nullptr && !pCountry->GetCoreStates().Contains(this))
    pCountry->AddCoreState(*this);
  // The state's modifiers are recalculated here once the state has them.
}

void CState::RemoveCore(CCountryTag Tag)
{
  if (!Tag.IsValid())
    return;
  RemoveTagSwap(_Cores, Tag);
  CCountry* pCountry = Tag.FindCountryToAccess();
  if (pCountry != nullptr && pCountry->GetCoreStates().Contains(this))
    pCountry->RemoveCoreState(*this);
}

void CState::AddClaim(CCountryTag Tag)
{
  if (!Tag.IsValid())
    return;
  if (!_Claims.Contains(Tag))
    _Claims.PushBack(Tag);
  CCountry* pCountry = Tag.FindCountryToAccess();
  if (pCountry != nullptr && !pCountry->GetClaimedStates().Contains(this))
    pCountry->AddClaimedState(*this);
}

void CState::RemoveClaim(CCountryTag Tag)
{
  if (!Tag.IsValid())
    return;
  RemoveTagSwap(_Claims, Tag);
  CCountry* pCountry = Tag.FindCountryToAccess();
  if (pCountry != nullptr && pCountry->GetClaimedStates().Contains(this))
    pCountry->RemoveClaimedState(*this);
}

// Provinces' figures -------------------------------------------------------------------------

CProvince* CState::GetBestVPProvince() const
{
  QOR_ASSERT_IMPORTANT_MSG(_BestVPIndex != -2, "_BestVPIndex != -2 && \"should have been calculated by now\"");
  if (_BestVPIndex >= 0 && _BestVPIndex < _Provinces.GetSize())
    return _Provinces[_BestVPIndex];
  return _Provinces.IsEmpty() ? nullptr : _Provinces[0];
}

void CState::UpdateBestVPProvince()
{
  _BestVPIndex = -1;
  int32_t nBest = 0;
  for (int32_t i = 0; i < _Provinces.GetSize(); ++i)
  {
    if (_Provinces[i]->GetVictoryPoints() > nBest)
    {
      nBest = _Provinces[i]->GetVictoryPoints();
      _BestVPIndex = i;
    }
  }
}

int32_t CState::GetTotalVictoryPoints() const
{
  int64_t nTotal = 0;
  for (const CProvince* pProvince : _Provinces)
    nTotal += pProvince->GetVictoryPoints();
  return static_cast<int32_t>(std::clamp<int64_t>(nTotal, INT32_MIN, INT32_MAX));
}

int32_t CState::GetMaxVictoryPoints() const
{
  int32_t nMax = 0;
  for (int32_t i = 0; i < _Provinces.GetSize(); ++i)
    nMax = i == 0 ? _Provinces[i]->GetVictoryPoints() : std::max(nMax, _Provinces[i]->GetVictoryPoints());
  return nMax;
}

int32_t CState::GetTotalProvinceWorth() const
{
  int64_t nTotal = 0;
  for (const CProvince* pProvince : _Provinces)
    nTotal += pProvince->GetWorth();
  return static_cast<int32_t>(std::clamp<int64_t>(nTotal, INT32_MIN, INT32_MAX));
}

CFixedPoint CState::GetControlledProvinceRatio(CCountryTag Tag) const
{
  // Without provinces the division would give the zero divisor's -0.001, a
  // share below nothing: nobody controls any of it.
  if (_Provinces.IsEmpty())
    return CFixedPoint::VZERO;
  int32_t nControlled = 0;
  for (const CProvince* pProvince : _Provinces)
    if (Tag.IsValid() && pProvince->GetController() == Tag)
      ++nControlled;
  return CFixedPoint::FromInt(nControlled) / CFixedPoint::FromInt(_Provinces.GetSize());
}

// Geometry ---------------------------------------------------------------------------------

int32_t CState::GetNeighbourCount() const { return _pTemplate->GetNeighbours().GetSize(); }

CState* CState::GetNeighbour(int32_t nIndex) const
{
  const CQorArray<int32_t>& Neighbours = _pTemplate->GetNeighbours();
  if (nIndex < 0 || nIndex >= Neighbours.GetSize() || !CCurrentGameState::HasInstance())
    return nullptr;
  return CCurrentGameState::AccessInstance()->AccessState(Neighbours[nIndex]);
}

CVector2i CState::GetCentre() const
{
  return {_pTemplate->GetCentreX().ToInt(), _pTemplate->GetCentreY().ToInt()};
}

void CState::GetWrappedDelta(CFixedPoint X, CFixedPoint Y, CFixedPoint& Dx, CFixedPoint& Dy) const
{
  Dx = CMap::GetInstance().WrapDeltaX(X - _pTemplate->GetCentreX());
  Dy = Y - _pTemplate->GetCentreY();
}

namespace
{
CFixedPoint PointX(const CProvince& Province) { return CFixedPoint::FromInt(Province.GetMapPoint().x); }
CFixedPoint PointY(const CProvince& Province) { return CFixedPoint::FromInt(Province.GetMapPoint().y); }

CPreciseFixedPoint SquaredLength(CFixedPoint Dx, CFixedPoint Dy)
{
  const CPreciseFixedPoint X = CPreciseFixedPoint::FromFixedPoint(Dx);
  const CPreciseFixedPoint Y = CPreciseFixedPoint::FromFixedPoint(Dy);
  return X * X + Y * Y;
}
} // namespace

CFixedPoint CState::GetDistanceTo(const CState* pOther) const
{
  QOR_ASSERT_IMPORTANT_MSG(pOther != nullptr, "null state distance check");
  if (pOther == nullptr)
    return CFixedPoint::VZERO;
  CFixedPoint Dx;
  CFixedPoint Dy;
  GetWrappedDelta(pOther->_pTemplate->GetCentreX(), pOther->_pTemplate->GetCentreY(), Dx, Dy);
  return CFixedPoint::FromRaw(IntVector2Length(Dx.GetRaw(), Dy.GetRaw()));
}

CFixedPoint CState::GetDistanceTo(const CProvince& Province) const
{
  CFixedPoint Dx;
  CFixedPoint Dy;
  GetWrappedDelta(PointX(Province), PointY(Province), Dx, Dy);
  return CFixedPoint::FromRaw(IntVector2Length(Dx.GetRaw(), Dy.GetRaw()));
}

CPreciseFixedPoint CState::GetDistanceSquaredTo(const CState* pOther) const
{
  QOR_ASSERT_IMPORTANT_MSG(pOther != nullptr, "null state distance check");
  if (pOther == nullptr)
    return CPreciseFixedPoint();
  CFixedPoint Dx;
  CFixedPoint Dy;
  GetWrappedDelta(pOther->_pTemplate->GetCentreX(), pOther->_pTemplate->GetCentreY(), Dx, Dy);
  return SquaredLength(Dx, Dy);
}

CPreciseFixedPoint CState::GetDistanceSquaredTo(const CProvince& Province) const
{
  CFixedPoint Dx;
  CFixedPoint Dy;
  GetWrappedDelta(PointX(Province), PointY(Province), Dx, Dy);
  return SquaredLength(Dx, Dy);
}

// Modifiers ------------------------------------------------------------------------------------

CFixedPoint CState::GetModifierValueForCountry(CCountryTag /*Tag*/, ModifierType /*eType*/) const
{
  return CFixedPoint::VZERO;
}

// Listeners ---------------------------------------------------------------------------------------

void CState::AddListener(CStateListener& Listener)
{
  const bool bListed = _Listeners.Contains(&Listener);
  QOR_ASSERT_MSG(!bListed, "!_Listeners.Contains( &Listener )");
  if (!bListed)
    _Listeners.PushBack(&Listener);
}

void CState::RemoveListener(CStateListener& Listener)
{
  const int32_t nIndex = _Listeners.FindIndex(&Listener);
  if (nIndex >= 0)
    _Listeners.RemoveRange(nIndex, nIndex + 1);
}

void CState::NotifyControllerChanged(CCountryTag OldController)
{
  // A listener may unregister itself while it is told: walk a copy.
  const CQorArray<CStateListener*> Listeners = _Listeners;
  for (CStateListener* pListener : Listeners)
    pListener->OnControllerChanged(*this, OldController);
}

void CState::NotifyOwnerChanged(CCountryTag OldOwner)
{
  const CQorArray<CStateListener*> Listeners = _Listeners;
  for (CStateListener* pListener : Listeners)
    pListener->OnOwnerChanged(*this, OldOwner);
}

// Life cycle -------------------------------------------------------------------------------------

void CState::Reset()
{
  _Listeners.Clear();
  _Owner = CCountryTag();
  _Controller = CCountryTag();
  for (CProvince* pProvince : _Provinces)
    pProvince->SetState(nullptr);
  _Provinces.Clear();
  _sName.Clear();
  _Claims.Clear();
  // Copied: each removal comes back through the country and changes _Cores.
  const CQorArray<CCountryTag> Cores = _Cores;
  for (const CCountryTag Core : Cores)
    RemoveCore(Core);
  _Cores.Clear();
  _ManpowerPool.Reset();
  _PreviousOwners.Clear();
  _ControllerShares.Clear();
  _nControllerShareTotal = 0;
  _BestVPIndex = -2;
  _nTerrainFlags = 0;
  _bDemilitarized = false;
}

void CState::SetUpProvinces()
{
  if (!_Provinces.IsEmpty())
    return;
  const CQorArray<int32_t>& Ids = _pTemplate->GetProvinces();
  if (Ids.IsEmpty())
  {
    QOR_ASSERT_MSG(false, "empty state might crash the game later");
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "no provinces in state \"" << _pTemplate->GetName() << "\" with id: " << _pTemplate->GetId() << ".";
  }
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  for (const int32_t nId : Ids)
  {
    CProvince* pProvince = pGameState != nullptr ? pGameState->GetProvince(nId) : nullptr;
    if (pProvince != nullptr)
      TakeProvince(*pProvince);
  }
  UpdateBestVPProvince();
}

void CState::TakeProvince(CProvince& Province)
{
  const int32_t nId = Province.GetProvinceID();
  if (_Provinces.Contains(&Province))
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Error: Duplicate province with id: " << nId << " for state \"" << _pTemplate->GetName()
        << "\" with id: " << _pTemplate->GetId() << ".";
    return;
  }
  _Provinces.PushBack(&Province);
  _nTerrainFlags |= GetTerrainMaskBit(Province);
  CState* pOther = Province.GetState();
  if (pOther != nullptr && pOther != this)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Error: Province with id: " << nId << " is already added to state \"" << pOther->GetName()
        << "\" ( with id: " << pOther->_nId << " ), adding it to state \"" << _pTemplate->GetName()
        << "\" ( with id: " << _pTemplate->GetId() << ") and thus overriding first state.";
    // One state per province: the first state lets it go as well, or both
    // would count it.
    pOther->RemoveProvince(Province);
  }
  Province.SetState(this);
}

void CState::RemoveProvince(CProvince& Province)
{
  const int32_t nIndex = _Provinces.FindIndex(&Province);
  if (nIndex < 0)
    return;
  _Provinces.RemoveRange(nIndex, nIndex + 1);
  RebuildTerrainMask();
  if (_BestVPIndex != -2)
    UpdateBestVPProvince();
}

void CState::RebuildTerrainMask()
{
  _nTerrainFlags = 0;
  for (const CProvince* pProvince : _Provinces)
    _nTerrainFlags |= GetTerrainMaskBit(*pProvince);
}
