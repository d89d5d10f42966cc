// CMap::BuildProvincePixelRuns: the pixel runs and boxes of every province
// from the province bitmap, then the centres that depend on the boxes.

#include "map.h"

#include "defines_graphics.h"
#include "gamelogcategories.h"
#include "graphics/consolecmdimpl.h"
#include "statetemplate.h"
#include "strategicregiontemplate.h"

#include "karvanelib/loadingprogress.h"

#include "qor_core/log.h"

void CMap::BuildProvincePixelRuns()
{
  // One flag per province id, set by the first run found in this pass.
  CQorArray<bool> Seen;
  Seen.Resize(GetNumProvinces(), false);
  ClearProvincePixelRuns();
  CollectPixelRuns(Seen);
  CLoadingProgress::Get().SetStageProgress(LOADING_STAGE_PROVINCE_PIXELS, 1, 1);
  CalculateTemplateCentres();
  if (g_bDebugMode)
    LogProvincePixelProblems(Seen);
}

// A rebuilt map starts without runs: appending to the runs of the last pass
// would list every pixel twice.
void CMap::ClearProvincePixelRuns()
{
  for (CProvinceTemplate* pTemplate : _ProvinceTemplates)
    pTemplate->ClearPixelRuns();
}

void CMap::CollectPixelRuns(CQorArray<bool>& Seen)
{
  bool bReportedBadId = false;
  const uint16_t* pRow = _ProvinceIds.GetIterStart();
  for (int32_t y = 0; y < _nHeight; ++y, pRow += _nWidth)
  {
    CLoadingProgress::Get().SetStageProgress(LOADING_STAGE_PROVINCE_PIXELS, y, _nHeight);
    int32_t nStart = 0;
    for (int32_t x = 1; x < _nWidth; ++x)
    {
      if (pRow[x] != pRow[nStart])
      {
        AddPixelRun(pRow[nStart], nStart, x, y, Seen, bReportedBadId);
        nStart = x;
      }
    }
    AddPixelRun(pRow[nStart], nStart, _nWidth, y, Seen, bReportedBadId);
  }
}

void CMap::AddPixelRun(int32_t nProvince, int32_t nStart, int32_t nEnd, int32_t y, CQorArray<bool>& Seen,
                       bool& bReportedBadId)
{
  if (nProvince >= GetNumProvinces())
  {
    // A bitmap id without a template: its pixels belong to no province.
    if (!bReportedBadId)
    {
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Province bitmap holds id " << nProvince << " at (x=" << nStart << ",y=" << y << "), but the map has "
          << GetNumProvinces() << " provinces; such pixels belong to no province\n";
      bReportedBadId = true;
    }
    return;
  }

  CProvinceTemplate& Template = *_ProvinceTemplates[nProvince];
  if (!Seen[nProvince])
  {
    Seen[nProvince] = true;
    Template.SetBox(nStart, y, nEnd - nStart, 1);
  }
  else
  {
    SMapBox Box = Template.GetBox();
    Box.Extend({nStart, y, nEnd - nStart, 1});
    Template.SetBox(Box._nX, Box._nY, Box._nWidth, Box._nHeight);
  }
  SProvincePixelRun Run;
  Run._nX = static_cast<uint16_t>(nStart);
  Run._nY = static_cast<uint16_t>(y);
  Run._nLength = static_cast<uint16_t>(nEnd - nStart);
  Template.AddPixelRun(Run);
}

void CMap::CalculateTemplateCentres()
{
  if (CStateTemplateDatabase::HasInstance())
    CStateTemplateDatabase::AccessInstance().CalculateStateCentres();
  if (CStrategicRegionTemplateDatabase::HasInstance())
    CStrategicRegionTemplateDatabase::AccessInstance().CalculateBoxes();
}

void CMap::LogProvincePixelProblems(const CQorArray<bool>& Seen) const
{
  const int32_t nMinimumPixels = NDefines::NGraphics::MINIMUM_PROVINCE_SIZE_IN_PIXELS;
  for (int32_t i = 1; i < GetNumProvinces(); ++i)
  {
    const CProvinceTemplate& Template = *_ProvinceTemplates[i];
    if (!Seen[i] || Template.GetPixelRuns().IsEmpty())
    {
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Province " << i << " has no pixels in provinces.bmp";
      continue;
    }
    const SMapBox& Box = Template.GetBox();
    if (Box._nWidth >= _nWidth / 8 || Box._nHeight >= _nHeight / 8)
    {
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Province " << i << " has TOO LARGE BOX. Perhaps pixels are spread around the world in provinces.bmp";
    }
    const int64_t nPixels = Template.GetPixelCount();
    if (nPixels < nMinimumPixels && !Template.IsLake())
    {
      const SProvincePixelRun& First = Template.GetPixelRuns()[0];
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Province " << i << " has only " << nPixels << " pixels around (x=" << First._nX
          << ",y=" << _nHeight - First._nY << "). Should have at least " << nMinimumPixels << "\n";
    }
  }
}
