#include "strategicregion.h"

#include "map.h"
#include "province.h"
#include "state.h"
#include "statetemplate.h"
#include "strategicregiontemplate.h"

#include "qor_core/assert.h"
#include "qor_core/miscmath.h"

#include <algorithm>
#include <utility>

void CStrategicRegion::AddNeighbour(CStrategicRegion* pRegion, const SStrategicRegionConnection& Connection)
{
  _Neighbours.PushBack(pRegion);
  _Connections.PushBack(Connection);
}

void CStrategicRegion::SetRange(int32_t nRange, CQorArray<int32_t> Regions)
{
  const bool bValid = nRange >= 0 && nRange < MAX_SEA_REGION_RANGE;
  QOR_ASSERT_MSG(bValid, "!\"Invalid range\"");
  if (!bValid)
    return;
  std::sort(Regions.begin(), Regions.end());
  _Ranges[nRange] = std::move(Regions);
}

const CQorArray<int32_t>& CStrategicRegion::GetRange(int32_t nRange) const
{
  if (nRange >= 0 && nRange < MAX_SEA_REGION_RANGE)
    return _Ranges[nRange];
  QOR_ASSERT_MSG(false, "!\"Invalid range\"");
  static const CQorArray<int32_t> s_Empty;
  return s_Empty;
}

int32_t CStrategicRegion::FindRange(int32_t nRegion, int32_t nMaxRange) const
{
  const int32_t MaxRange = nMaxRange;
  QOR_ASSERT(MaxRange <= MAX_SEA_REGION_RANGE);
  const int32_t nLast = std::min(nMaxRange, MAX_SEA_REGION_RANGE);
  for (int32_t i = 1; i <= nLast; ++i)
  {
    const CQorArray<int32_t>& List = _Ranges[i - 1];
    const int32_t* pFound = std::lower_bound(List.begin(), List.end(), nRegion);
    if (pFound != List.end() && *pFound == nRegion)
      return i;
  }
  return 0;
}

int32_t CStrategicRegion::GetRangeDistance(const CStrategicRegion& Other, int32_t nMaxRange) const
{
  if (Other._nIndex == _nIndex)
    return 0;
  const int32_t nRange = FindRange(Other._nIndex, nMaxRange);
  return nRange > 0 ? nRange : -1;
}

bool CStrategicRegion::IsInRange(const CStrategicRegion& Other, int32_t nMaxRange) const
{
  return Other._nIndex == _nIndex || FindRange(Other._nIndex, nMaxRange) > 0;
}

const SStrategicRegionConnection* CStrategicRegion::FindConnection(const CStrategicRegion& Other) const
{
  for (int32_t i = 0; i < _Neighbours.GetSize(); ++i)
  {
    if (_Neighbours[i]->_nIndex == Other._nIndex)
      return &_Connections[i];
  }
  return nullptr;
}

// Distances ------------------------------------------------------------------------

void CStrategicRegion::GetWrappedDelta(CFixedPoint X, CFixedPoint Y, CFixedPoint& Dx, CFixedPoint& Dy) const
{
  Dx = CMap::GetInstance().WrapDeltaX(X - _pTemplate->GetCentreX());
  Dy = Y - _pTemplate->GetCentreY();
}

CPreciseFixedPoint CStrategicRegion::GetSquaredDistanceTo(CFixedPoint X, CFixedPoint Y) const
{
  CFixedPoint Dx;
  CFixedPoint Dy;
  GetWrappedDelta(X, Y, Dx, Dy);
  const CPreciseFixedPoint PreciseX = CPreciseFixedPoint::FromFixedPoint(Dx);
  const CPreciseFixedPoint PreciseY = CPreciseFixedPoint::FromFixedPoint(Dy);
  return PreciseX * PreciseX + PreciseY * PreciseY;
}

CFixedPoint CStrategicRegion::GetDistanceTo(CFixedPoint X, CFixedPoint Y) const
{
  CFixedPoint Dx;
  CFixedPoint Dy;
  GetWrappedDelta(X, Y, Dx, Dy);
  return CFixedPoint::FromRaw(IntVector2Length(Dx.GetRaw(), Dy.GetRaw()));
}

CPreciseFixedPoint CStrategicRegion::GetSquaredDistanceToProvince(const CProvince& Province) const
{
  const CVector2i& Point = Province.GetMapPoint();
  return GetSquaredDistanceTo(CFixedPoint::FromInt(Point.x), CFixedPoint::FromInt(Point.y));
}

CPreciseFixedPoint CStrategicRegion::GetSquaredDistanceToState(const CState& State) const
{
  const CStateTemplate& Template = State.GetTemplate();
  return GetSquaredDistanceTo(Template.GetCentreX(), Template.GetCentreY());
}

CFixedPoint CStrategicRegion::GetDistanceToProvince(const CProvince& Province) const
{
  const CVector2i& Point = Province.GetMapPoint();
  return GetDistanceTo(CFixedPoint::FromInt(Point.x), CFixedPoint::FromInt(Point.y));
}

CFixedPoint CStrategicRegion::GetDistanceToState(const CState& State) const
{
  const CStateTemplate& Template = State.GetTemplate();
  return GetDistanceTo(Template.GetCentreX(), Template.GetCentreY());
}

// Control ----------------------------------------------------------------------------

CFixedPoint CStrategicRegion::GetControlledLandShare(CCountryTag Tag) const
{
  int32_t nLand = 0;
  int32_t nControlled = 0;
  for (const CProvince* pProvince : _Provinces)
  {
    if (!pProvince->GetTemplate().IsLand())
      continue;
    ++nLand;
    if (Tag.IsValid() && pProvince->GetController() == Tag)
      ++nControlled;
  }
  if (nLand == 0)
    return CFixedPoint::VZERO;
  return CFixedPoint::FromInt(nControlled) / CFixedPoint::FromInt(nLand);
}
