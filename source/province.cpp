#include "province.h"

#include "map.h"
#include "provincetemplate.h"

const CVector2i& CProvince::GetMapPoint() const { return _pTemplate->GetMapPoint(); }

CFixedPoint CProvince::GetNavalDistanceTo(int32_t nProvince) const
{
  return CMap::GetInstance().GetNavalDistance(_nId, nProvince);
}
