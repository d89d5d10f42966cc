#include "map.h"

#include "adjacencyrule.h"

#include "karvanelib/bitmap.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "qor_core/miscmath.h"
#include "qor_core/virtualfilesystem.h"
#include "qor_core/virtualfilesystem_physfs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
// The largest whole number a CFixedPoint holds, squared: lengths from here
// up are given as that number.
constexpr int64_t MAX_FIXED_LENGTH_SQUARED = int64_t{2147483} * 2147483;

int64_t ClampToInt32(int64_t n)
{
  return std::clamp<int64_t>(n, -std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max());
}

// The square root of a sum of two squares as a length in pixels. Sums that
// fit 32 bits take the fixed-point root of a whole number; longer ones (only
// positions far off the map give them) are measured in 64 bits.
CFixedPoint LengthOfSquared(int64_t nDx, int64_t nDy)
{
  const int64_t nSum = nDx * nDx + nDy * nDy;
  if (nSum <= std::numeric_limits<int32_t>::max())
    return CFixedPoint::SqrtOfInt(static_cast<int32_t>(nSum));
  if (nSum >= MAX_FIXED_LENGTH_SQUARED)
    return CFixedPoint::GetMaxInteger();
  return CFixedPoint::FromInt(IntVector2Length(static_cast<int32_t>(nDx), static_cast<int32_t>(nDy)));
}

// A sample coordinate truncated toward zero; NaN and far-off values are kept
// within a range where a neighbouring pixel's index still fits.
int32_t TruncateCoordinate(float f)
{
  constexpr float LIMIT = 1073741824.0f; // 2^30
  if (!(f > -LIMIT))
    return f < 0.0f ? -(1 << 30) : 0;
  if (f >= LIMIT)
    return 1 << 30;
  return static_cast<int32_t>(f);
}

float Raise(float fHeight, bool bRaise)
{
  return bRaise && fHeight <= CMap::RAISED_HEIGHT_MINIMUM ? CMap::RAISED_HEIGHT_MINIMUM : fHeight;
}

float Interpolate(float a, float b, float t) { return a + (b - a) * t; }

// The first byte of the pixel, clamped into the bitmap; 0 for a bitmap
// without pixels.
uint8_t ReadClampedByte(const CBitmap& Bitmap, int32_t x, int32_t y)
{
  const int32_t nX = Clamp(x, 0, Bitmap.GetWidth() - 1);
  const int32_t nY = Clamp(y, 0, Bitmap.GetHeight() - 1);
  const int64_t nOffset = int64_t{nX} * Bitmap.GetBytesPerPixel() + int64_t{nY} * Bitmap.GetPitch();
  const bool bInside = Bitmap.GetPixels() != nullptr && nOffset >= 0 && nOffset < Bitmap.GetPixelBufferSize();
  QOR_ASSERT_MSG(bInside, "_pMemBuffer");
  return bInside ? Bitmap.GetPixels()[nOffset] : 0;
}
} // namespace

CMap::CMap() { CreateProvinceTemplates(1); }

CMap::~CMap()
{
  _AdjacencyRules.DeleteAll();
  _ProvinceTemplates.DeleteAll();
}

// Set-up -------------------------------------------------------------------------

void CMap::CreateProvinceTemplates(int32_t nCount)
{
  _ProvinceTemplates.DeleteAll();
  nCount = std::max(nCount, 1);
  _ProvinceTemplates.Reserve(nCount);
  for (int32_t i = 0; i < nCount; ++i)
  {
    CProvinceTemplate* pTemplate = new CProvinceTemplate();
    pTemplate->SetValid(i > 0);
    _ProvinceTemplates.PushBack(pTemplate);
  }
}

bool CMap::SetProvinceBitmap(int32_t nWidth, int32_t nHeight, CQorArray<uint16_t> Ids)
{
  constexpr int32_t MAX_SIDE = std::numeric_limits<uint16_t>::max();
  const bool bValid = nWidth >= 1 && nWidth <= MAX_SIDE && nHeight >= 1 && nHeight <= MAX_SIDE &&
                      int64_t{Ids.GetSize()} == int64_t{nWidth} * nHeight;
  QOR_ASSERT_MSG(bValid, "Province bitmap size does not match its ids");
  if (!bValid)
    return false;
  _nWidth = nWidth;
  _nHeight = nHeight;
  _ProvinceIds = std::move(Ids);
  return true;
}

void CMap::SetTopologyBitmap(std::unique_ptr<CBitmap> pBitmap) { _pTopologyDefinition = std::move(pBitmap); }

void CMap::SetMaskBitmap(std::unique_ptr<CBitmap> pBitmap) { _pMaskDefinition = std::move(pBitmap); }

bool CMap::SetNavalDistances(int32_t nNodeCount, CQorArray<uint16_t> Distances)
{
  const bool bValid = nNodeCount >= 0 && int64_t{nNodeCount} * (nNodeCount + 1) / 2 == Distances.GetSize();
  QOR_ASSERT_MSG(bValid, "Naval distance matrix size does not match its node count");
  if (!bValid)
    return false;
  _nNavalNodeCount = nNodeCount;
  _NavalDistances = std::move(Distances);
  return true;
}

// Contents -----------------------------------------------------------------------

const CProvinceTemplate& CMap::GetProvinceTemplate(int32_t nProvince) const
{
  if (nProvince < 1 || nProvince >= _ProvinceTemplates.GetSize())
    return *_ProvinceTemplates[0];
  return *_ProvinceTemplates[nProvince];
}

CProvinceTemplate& CMap::AccessProvinceTemplate(int32_t nProvince)
{
  if (nProvince < 1 || nProvince >= _ProvinceTemplates.GetSize())
    return *_ProvinceTemplates[0];
  return *_ProvinceTemplates[nProvince];
}

// Distances ------------------------------------------------------------------------

void CMap::GetWrappedDelta(const CVector2i& A, const CVector2i& B, int64_t& nDx, int64_t& nDy) const
{
  const int64_t nDelta = int64_t{A.x} - B.x;
  const int64_t nAbs = nDelta < 0 ? -nDelta : nDelta;
  nDx = ClampToInt32(nAbs > _nWidth / 2 ? _nWidth - nAbs : nDelta);
  nDy = ClampToInt32(int64_t{A.y} - B.y);
}

CFixedPoint CMap::GetDistance(int32_t nProvinceA, int32_t nProvinceB) const
{
  if (nProvinceA == nProvinceB)
    return CFixedPoint::VZERO;
  return GetPositionDistance(GetProvinceTemplate(nProvinceA).GetPosition(),
                             GetProvinceTemplate(nProvinceB).GetPosition());
}

int64_t CMap::GetSquaredDistance(int32_t nProvinceA, int32_t nProvinceB) const
{
  if (nProvinceA == nProvinceB)
    return 0;
  int64_t nDx = 0;
  int64_t nDy = 0;
  GetWrappedDelta(GetProvinceTemplate(nProvinceA).GetPosition(), GetProvinceTemplate(nProvinceB).GetPosition(), nDx,
                  nDy);
  return nDx * nDx + nDy * nDy;
}

CFixedPoint CMap::GetPositionDistance(const CVector2i& A, const CVector2i& B) const
{
  int64_t nDx = 0;
  int64_t nDy = 0;
  GetWrappedDelta(A, B, nDx, nDy);
  return LengthOfSquared(nDx, nDy);
}

void CMap::WrapXNear(int32_t nReference, int32_t& nX) const
{
  if (_nWidth <= 0)
    return;
  const int64_t nHalf = _nWidth / 2;
  const int64_t nDelta = int64_t{nReference} - nX;
  // As many whole widths as bring the difference within half a width.
  if (nDelta > nHalf)
    nX = static_cast<int32_t>(nX + (nDelta - nHalf + _nWidth - 1) / _nWidth * _nWidth);
  else if (nDelta < -nHalf)
    nX = static_cast<int32_t>(nX - (-nDelta - nHalf + _nWidth - 1) / _nWidth * _nWidth);
}

CFixedPoint CMap::WrapDeltaX(CFixedPoint Dx) const
{
  const CFixedPoint Width = CFixedPoint::FromInt(_nWidth);
  const CFixedPoint Half = Width / CFixedPoint::FromInt(2);
  if (Dx > Half)
    return Dx - Width;
  if (Dx < -Half)
    return Dx + Width;
  return Dx;
}

void CMap::WrapXNearPrecise(CPreciseFixedPoint Reference, CPreciseFixedPoint& X) const
{
  if (_nWidth <= 0)
    return;
  const __int128 nWidth = static_cast<__int128>(_nWidth) << 15;
  const __int128 nHalf = static_cast<__int128>(_nWidth / 2) << 15;
  const __int128 nDelta = static_cast<__int128>(Reference.GetRaw()) - X.GetRaw();
  __int128 nX = X.GetRaw();
  if (nDelta > nHalf)
    nX += (nDelta - nHalf + nWidth - 1) / nWidth * nWidth;
  else if (nDelta < -nHalf)
    nX -= (-nDelta - nHalf + nWidth - 1) / nWidth * nWidth;
  X = CPreciseFixedPoint::FromRaw(static_cast<int64_t>(nX));
}

int32_t CMap::GetNavalNodeOf(int32_t nProvince) const
{
  const CProvinceTemplate& Template = GetProvinceTemplate(nProvince);
  if (Template.GetNavalNode() >= 0)
    return Template.GetNavalNode();
  return GetProvinceTemplate(Template.GetLinkedSeaProvince()).GetNavalNode();
}

CFixedPoint CMap::GetNavalDistance(int32_t nProvinceA, int32_t nProvinceB) const
{
  int64_t i = GetNavalNodeOf(nProvinceA);
  int64_t j = GetNavalNodeOf(nProvinceB);
  const int64_t n = _nNavalNodeCount;
  if (i < 0 || j < 0 || i >= n || j >= n)
    return CFixedPoint::VZERO;
  if (i > j)
    std::swap(i, j);
  return CFixedPoint::FromInt(_NavalDistances[static_cast<int32_t>(i * (n - 1) - i * (i - 1) / 2 + j)]);
}

// Heights and masks ------------------------------------------------------------------

int32_t CMap::GetTopologyByte(int32_t x, int32_t y) const
{
  QOR_ASSERT(_pTopologyDefinition);
  if (!_pTopologyDefinition)
    return 0;
  return ReadClampedByte(*_pTopologyDefinition, x, y);
}

float CMap::GetHeightAtPixel(int32_t x, int32_t y) const { return static_cast<float>(GetTopologyByte(x, y)) * 0.1f; }

float CMap::GetHeight(float x, float y, bool bRaise) const
{
  return Raise(GetHeightAtPixel(TruncateCoordinate(x + 0.5f), TruncateCoordinate(y + 0.5f)), bRaise);
}

float CMap::GetHeightBilinear(float x, float y, bool bRaise) const
{
  QOR_ASSERT(_pTopologyDefinition);
  if (!_pTopologyDefinition)
    return Raise(0.0f, bRaise);
  const int32_t nWidth = _pTopologyDefinition->GetWidth();
  const int32_t nHeight = _pTopologyDefinition->GetHeight();
  // A bitmap one pixel wide or high has no cell of four pixels.
  if (nWidth < 2 || nHeight < 2)
    return GetHeight(x, y, bRaise);
  const float fX = x - 0.5f;
  const float fY = y - 0.5f;
  const int32_t x0 = Clamp(TruncateCoordinate(fX), 0, nWidth - 2);
  const int32_t y0 = Clamp(TruncateCoordinate(fY), 0, nHeight - 2);
  const float fx = fX - static_cast<float>(x0);
  const float fy = fY - static_cast<float>(y0);
  const CBitmap& Topology = *_pTopologyDefinition;
  const float fTop = Interpolate(ReadClampedByte(Topology, x0, y0), ReadClampedByte(Topology, x0 + 1, y0), fx);
  const float fBottom =
      Interpolate(ReadClampedByte(Topology, x0, y0 + 1), ReadClampedByte(Topology, x0 + 1, y0 + 1), fx);
  return Raise(Interpolate(fTop, fBottom, fy) * 0.1f, bRaise);
}

float CMap::GetHeightBilinearShifted(float x, float y, bool bRaise) const
{
  const float fX = x + 0.5f;
  const float fY = y + 0.5f;
  const int32_t x0 = TruncateCoordinate(fX);
  const int32_t y0 = TruncateCoordinate(fY);
  const float fx = fX - static_cast<float>(x0);
  const float fy = fY - static_cast<float>(y0);
  const float fTop = Interpolate(GetHeightAtPixel(x0, y0), GetHeightAtPixel(x0 + 1, y0), fx);
  const float fBottom = Interpolate(GetHeightAtPixel(x0, y0 + 1), GetHeightAtPixel(x0 + 1, y0 + 1), fx);
  return Raise(Interpolate(fTop, fBottom, fy), bRaise);
}

uint8_t CMap::GetMaskValue(int32_t x, int32_t y) const
{
  QOR_ASSERT_MSG(_pMaskDefinition, "_pMemBuffer");
  if (!_pMaskDefinition)
    return 0;
  return ReadClampedByte(*_pMaskDefinition, x, y);
}

// Terrain bitmap and map script ---------------------------------------------------------

void CMap::LoadTerrainBitmap()
{
  _pTerrainDefinition.reset();
  CArchiveFile File(_sTerrainPath, 0, OPEN_READ);
  auto pBitmap = std::make_unique<CBitmap>();
  pBitmap->Load(File, false);
  _pTerrainDefinition = std::move(pBitmap);
  QOR_ASSERT_MSG(_pTerrainDefinition->GetBitsPerPixel() == 8, "_pTerrainDefinition->GetBitDepth() == 8");
}

void CMap::ReadMapScript()
{
  if (!VFSExists(_sMapScriptPath))
    return;
  CArchiveFile File(_sMapScriptPath, 1, OPEN_READ);
  CTextLexer Lexer(&File, false);
  CReader Reader(&Lexer);
  _MapScript.Read(Reader);
}
