#include "meantimetohappen.h"

#include "eventscope.h"

CMeanTimeToHappen::CMeanTimeToHappen(int32_t nScopeType) : _nScopeType(nScopeType), _Base(CFixedPoint::FromRaw(1000))
{
}

CFixedPoint CMeanTimeToHappen::Calculate(const CEventScope& /*Scope*/) const { return _Base; }

CMeanTimeToHappenDatabase::CMeanTimeToHappenDatabase() = default;

CMeanTimeToHappenDatabase::~CMeanTimeToHappenDatabase() = default;

void CMeanTimeToHappenDatabase::Add(int32_t nToken, CMeanTimeToHappen* pMeanTimeToHappen)
{
  _Definitions.FindOrInsert(nToken).first->GetValue() = TScopedPtr<CMeanTimeToHappen>(pMeanTimeToHappen);
}

const CMeanTimeToHappen* CMeanTimeToHappenDatabase::Find(int32_t nToken) const
{
  const TScopedPtr<CMeanTimeToHappen>* pFound = _Definitions.FindValue(nToken);
  return pFound != nullptr ? pFound->GetRaw() : nullptr;
}
