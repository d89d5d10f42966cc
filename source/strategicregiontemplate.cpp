#include "strategicregiontemplate.h"

#include "map.h"
#include "terraintype.h"

#include "qor_core/assert.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

const CTerrainType& CStrategicRegionTemplate::GetTerrainType() const
{
  QOR_ASSERT(_pTerrainType);
  if (_pTerrainType == nullptr)
    return CTerrainDatabase::GetInstance().GetNullTerrain();
  return *_pTerrainType;
}

CStrategicRegionTemplateDatabase::CStrategicRegionTemplateDatabase()
{
  _Templates.PushBack(new CStrategicRegionTemplate());
}

CStrategicRegionTemplateDatabase::~CStrategicRegionTemplateDatabase() { _Templates.DeleteAll(); }

CStrategicRegionTemplate* CStrategicRegionTemplateDatabase::CreateTemplate()
{
  return *_Templates.PushBack(new CStrategicRegionTemplate());
}

const CStrategicRegionTemplate& CStrategicRegionTemplateDatabase::GetTemplate(int32_t nIndex) const
{
  if (nIndex < 0 || nIndex >= _Templates.GetSize())
    return *_Templates[0];
  return *_Templates[nIndex];
}

void CStrategicRegionTemplateDatabase::CalculateBoxes()
{
  const CMap& Map = CMap::GetInstance();
  for (CStrategicRegionTemplate* pTemplate : _Templates)
    CalculateBoxes(*pTemplate, Map);
}

void CStrategicRegionTemplateDatabase::CalculateBoxes(CStrategicRegionTemplate& Template, const CMap& Map)
{
  const int32_t nHalf = Map.GetWidth() / 2;
  SMapBox A;
  SMapBox B;
  int32_t nReferenceX = 0;
  for (const int32_t nProvince : Template._Provinces)
  {
    const CProvinceTemplate& Province = Map.GetProvinceTemplate(nProvince);
    if (!Province.IsValid())
      continue;
    const SMapBox& P = Province.GetBox();
    if (A._nWidth == 0)
    {
      A = P;
      nReferenceX = P._nX;
    }
    else if (B._nWidth == 0)
    {
      if (std::abs(P._nX - nReferenceX) <= nHalf)
        A.Extend(P);
      else
        B = P;
    }
    else if ((P._nX > nHalf) == (nReferenceX > nHalf))
      A.Extend(P);
    else
      B.Extend(P);
  }

  // A recalculation replaces the boxes of the last one.
  Template._Boxes.Clear();
  Template._Boxes.PushBack(A);
  Template._CentreX = CFixedPoint::FromInt(A._nX + A._nWidth / 2);
  Template._CentreY = CFixedPoint::FromInt(A._nY + A._nHeight / 2);
  Template._nSize = std::max(A._nWidth, A._nHeight);
  if (B._nWidth <= 0)
    return;

  Template._Boxes.PushBack(B);
  // B stands for the group right of half the map, A for the left one.
  if (nReferenceX > nHalf)
    std::swap(A, B);
  Template._CentreX = CFixedPoint::FromInt(B._nX + (A._nWidth + B._nWidth) / 2 - Map.GetWidth());
}
