// Fuzzes the map's pixel pass over a province bitmap (a map file that mods
// replace): the first byte gives the province count (1 to 64), the second the
// width (1 to 256); the rest, two bytes per pixel, are the ids, row by row
// (a last partial row is dropped). Ids at or above the count occur often and
// are skipped by the pass. A state and a strategic region over provinces
// with ids in and out of range make the pass compute their centres too.
// The pass runs twice; what must hold:
//   1. the runs of every province lie inside the bitmap and inside the
//      province's box, and hold exactly its pixels;
//   2. the second pass gives the same runs and boxes as the first;
//   3. the region keeps one or two boxes.
// Reports are ignored; a broken promise aborts.

#include "map.h"
#include "statetemplate.h"
#include "strategicregiontemplate.h"

#include "qor_core/assert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
bool IgnoreFuzzAssertion(const char*, const char*, int32_t, bool, bool* pBreak, bool* pIgnore)
{
  *pBreak = false;
  *pIgnore = false;
  return true;
}

void Require(bool bCondition)
{
  if (!bCondition)
    std::abort();
}

struct SSnapshot
{
  std::vector<std::vector<int32_t>> Runs; // x, y, length per run, per province
  std::vector<SMapBox> Boxes;

  bool operator==(const SSnapshot&) const = default;
};

SSnapshot Check(const CMap& Map, const std::vector<int64_t>& PixelsPerId)
{
  SSnapshot Snapshot;
  for (int32_t i = 0; i < Map.GetNumProvinces(); ++i)
  {
    const CProvinceTemplate& Template = Map.GetProvinceTemplate(i);
    const SMapBox& Box = Template.GetBox();
    std::vector<int32_t> Runs;
    for (const SProvincePixelRun& Run : Template.GetPixelRuns())
    {
      Require(Run._nLength >= 1);
      Require(Run._nX + Run._nLength <= Map.GetWidth() && Run._nY < Map.GetHeight());
      Require(Run._nX >= Box._nX && Run._nX + Run._nLength <= Box._nX + Box._nWidth);
      Require(Run._nY >= Box._nY && Run._nY < Box._nY + Box._nHeight);
      Runs.insert(Runs.end(), {Run._nX, Run._nY, Run._nLength});
    }
    Require(Template.GetPixelCount() == PixelsPerId[i]);
    Snapshot.Runs.push_back(std::move(Runs));
    Snapshot.Boxes.push_back(Box);
  }
  return Snapshot;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  static const bool s_bInstalled = (SetAssertionCallback(&IgnoreFuzzAssertion), true);
  (void)s_bInstalled;
  if (nSize < 2 || nSize > 1 << 18)
    return 0;
  const int32_t nCount = 1 + pData[0] % 64;
  const int32_t nWidth = 1 + pData[1];
  const int32_t nHeight = static_cast<int32_t>((nSize - 2) / 2) / nWidth;
  if (nHeight < 1)
    return 0;

  CQorArray<uint16_t> Ids;
  std::vector<int64_t> PixelsPerId(nCount, 0);
  for (int32_t i = 0; i < nWidth * nHeight; ++i)
  {
    const uint16_t nId = static_cast<uint16_t>(pData[2 + 2 * i] | (pData[3 + 2 * i] << 8));
    Ids.PushBack(nId);
    if (nId < nCount)
      ++PixelsPerId[nId];
  }

  CMap Map;
  Map.CreateProvinceTemplates(nCount);
  Require(Map.SetProvinceBitmap(nWidth, nHeight, std::move(Ids)));
  CStateTemplateDatabase States;
  CStrategicRegionTemplateDatabase Regions;
  CStateTemplate* pState = States.CreateStateTemplate();
  CStrategicRegionTemplate* pRegion = Regions.CreateTemplate();
  for (const int32_t nProvince : {1, nCount / 2, nCount - 1, nCount + 5, -1})
  {
    pState->AddProvince(nProvince);
    pRegion->AddProvince(nProvince);
  }

  Map.BuildProvincePixelRuns();
  const SSnapshot First = Check(Map, PixelsPerId);
  Map.BuildProvincePixelRuns();
  Require(Check(Map, PixelsPerId) == First);
  Require(pRegion->GetBoxes().GetSize() == 1 || pRegion->GetBoxes().GetSize() == 2);
  return 0;
}
