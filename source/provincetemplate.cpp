#include "provincetemplate.h"

#include "qor_core/qor_fallback.h"

namespace
{
void ExtendAxis(int32_t& nStart, int32_t& nSize, int32_t nOtherStart, int32_t nOtherSize)
{
  if (nOtherStart < nStart)
  {
    nSize += nStart - nOtherStart;
    nStart = nOtherStart;
  }
  if (nOtherStart + nOtherSize > nStart + nSize)
    nSize = nOtherStart + nOtherSize - nStart;
}
} // namespace

void SMapBox::Extend(const SMapBox& Other)
{
  ExtendAxis(_nX, _nWidth, Other._nX, Other._nWidth);
  ExtendAxis(_nY, _nHeight, Other._nY, Other._nHeight);
}

int64_t CProvinceTemplate::GetPixelCount() const
{
  int64_t nCount = 0;
  for (const SProvincePixelRun& Run : _PixelRuns)
    nCount += Run._nLength;
  return nCount;
}

void CProvinceTemplate::SetBox(int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight)
{
  if (nLeft & 1)
  {
    --nLeft;
    ++nWidth;
  }
  if (nTop & 1)
  {
    --nTop;
    ++nHeight;
  }
  _Box = {nLeft, nTop, nWidth + (nWidth & 1), nHeight + (nHeight & 1)};
}

const SProvinceAdjacency& CProvinceTemplate::GetNeighbour(int32_t nIndex) const
{
  QOR_ASSERT(nIndex >= 0 && nIndex < GetNumOfNeighbours());
  if (nIndex < 0 || nIndex >= GetNumOfNeighbours())
    return NQorFallback::GetSink<SProvinceAdjacency>();
  return _Neighbours[nIndex];
}

void CProvinceTemplate::AddNeighbour(const SProvinceAdjacency& Adjacency)
{
  const bool bKnown = IsAdjacent(Adjacency._nProvince);
  QOR_ASSERT_MSG(!bKnown, "IsAdjacent( Adjacency._nProvince ) == false");
  if (!bKnown)
    _Neighbours.PushBack(Adjacency);
}

const SProvinceAdjacency* CProvinceTemplate::FindNeighbour(int32_t nProvince) const
{
  const int32_t nIndex = FindNeighbourIndex(nProvince);
  return nIndex >= 0 ? &_Neighbours[nIndex] : nullptr;
}

int32_t CProvinceTemplate::FindNeighbourIndex(int32_t nProvince) const
{
  for (int32_t i = 0; i < _Neighbours.GetSize(); ++i)
  {
    if (_Neighbours[i]._nProvince == nProvince)
      return i;
  }
  return -1;
}

bool CProvinceTemplate::IsPassableNeighbour(int32_t nProvince) const
{
  const SProvinceAdjacency* pAdjacency = FindNeighbour(nProvince);
  return pAdjacency != nullptr && pAdjacency->_eType != ADJACENCY_IMPASSABLE;
}

void CProvinceTemplate::SetNeighbourAdjacency(int32_t nIndex, EAdjacencyType eType, int32_t nThroughProvince,
                                              const CVector2i& CrossingPoint, CAdjacencyRule* pRule)
{
  const int32_t n = nIndex;
  QOR_ASSERT(n >= 0 && n < GetNumOfNeighbours());
  if (n < 0 || n >= GetNumOfNeighbours())
    return;
  SProvinceAdjacency& Adjacency = _Neighbours[n];
  Adjacency._eType = eType;
  Adjacency._nThroughProvince = nThroughProvince;
  Adjacency._CrossingPoint = CrossingPoint;
  Adjacency._pAdjacencyRule = pRule;
}
