#include "strategicregiontemplate.h"

#include "map.h"
#include "terraintype.h"

#include "source/testworld/testmap.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <vector>

namespace
{
constexpr int32_t WIDE_MAP = 5632;

void MakeWideMap(CMap& Map, const std::vector<SMapBox>& Boxes)
{
  Map.CreateProvinceTemplates(static_cast<int32_t>(Boxes.size()) + 1);
  CQorArray<uint16_t> Ids;
  Ids.Resize(WIDE_MAP, 1);
  REQUIRE(Map.SetProvinceBitmap(WIDE_MAP, 1, std::move(Ids)));
  for (size_t i = 0; i < Boxes.size(); ++i)
  {
    const SMapBox& Box = Boxes[i];
    Map.AccessProvinceTemplate(static_cast<int32_t>(i) + 1).SetBox(Box._nX, Box._nY, Box._nWidth, Box._nHeight);
  }
}

std::vector<SMapBox> Boxes(const CStrategicRegionTemplate& Template)
{
  return std::vector<SMapBox>(Template.GetBoxes().begin(), Template.GetBoxes().end());
}
} // namespace

TEST_CASE("A region gets one box, or two across the wrap with its centre between them", "[strategicregion]")
{
  struct SCase
  {
    const char* pszName;
    std::vector<SMapBox> ProvinceBoxes;
    std::vector<int32_t> Provinces;
    std::vector<SMapBox> Boxes;
    int32_t nCentreX;
    int32_t nCentreY;
    int32_t nSize;
  };
  const SCase aCases[] = {
      {"one side", {{100, 50, 20, 10}, {200, 60, 40, 10}}, {1, 2}, {{100, 50, 140, 20}}, 170, 60, 140},
      // The first province on the right: the groups swap roles, and the
      // centre lies left of x = 0.
      {"across the wrap, right first",
       {{5600, 100, 30, 20}, {10, 110, 20, 20}},
       {1, 2},
       {{5600, 100, 30, 20}, {10, 110, 20, 20}},
       5600 + (20 + 30) / 2 - WIDE_MAP,
       110,
       30},
      // A third province joins the group on its side of half the width.
      {"across the wrap, left first",
       {{10, 110, 20, 20}, {5600, 100, 30, 20}, {5500, 100, 20, 40}},
       {1, 2, 3},
       {{10, 110, 20, 20}, {5500, 100, 130, 40}},
       5500 + (20 + 130) / 2 - WIDE_MAP,
       120,
       20},
      {"ids the map lacks are passed over", {{100, 50, 20, 10}}, {0, 99, -3, 1}, {{100, 50, 20, 10}}, 110, 55, 20},
      {"no province", {}, {}, {{0, 0, 0, 0}}, 0, 0, 0},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CMap Map;
    MakeWideMap(Map, Case.ProvinceBoxes);
    CStrategicRegionTemplateDatabase Database;
    CStrategicRegionTemplate* pRegion = Database.CreateTemplate();
    for (const int32_t nProvince : Case.Provinces)
      pRegion->AddProvince(nProvince);
    // A second calculation (the pixel pass runs it on every rebuild) gives
    // the same boxes, not each twice.
    for (int32_t nRun = 0; nRun < 2; ++nRun)
    {
      Database.CalculateBoxes();
      CHECK(Boxes(*pRegion) == Case.Boxes);
      CHECK(pRegion->GetCentreX() == CFixedPoint::FromInt(Case.nCentreX));
      CHECK(pRegion->GetCentreY() == CFixedPoint::FromInt(Case.nCentreY));
      CHECK(pRegion->GetSize() == Case.nSize);
    }
  }
}

TEST_CASE("The pixel pass gives the test map's regions their boxes", "[strategicregion]")
{
  CTestMap TestMap;
  const CStrategicRegionTemplate& Land = TestMap.RegionTemplates().GetTemplate(1);
  CHECK(Boxes(Land) == std::vector<SMapBox>{{20, 10, 24, 4}});
  CHECK(Land.GetCentreX() == CFixedPoint::FromInt(32));
  const CStrategicRegionTemplate& Wrapped = TestMap.RegionTemplates().GetTemplate(2);
  CHECK(Boxes(Wrapped) == std::vector<SMapBox>{{60, 20, 4, 2}, {0, 20, 4, 2}});
  CHECK(Wrapped.GetCentreX() == CFixedPoint::FromInt(60 + 4 - 64));
  CHECK(&TestMap.RegionTemplates().GetTemplate(3) == &TestMap.RegionTemplates().GetTemplate(0));

  TestMap.Map().BuildProvincePixelRuns();
  CHECK(Wrapped.GetBoxes().GetSize() == 2);
}

TEST_CASE("A region template without terrain reports and gives the null terrain", "[strategicregion]")
{
  CTerrainDatabase Terrain;
  const CTerrainType* pOcean = Terrain.AddTerrainType("ocean");
  CStrategicRegionTemplate Template;
  {
    CAssertCapture Capture;
    CHECK(&Template.GetTerrainType() == &Terrain.GetNullTerrain());
    CHECK_FALSE(Template.GetTerrainType().IsValid());
    CHECK(Capture.Count("_pTerrainType") == 2);
  }
  Template.SetTerrainType(pOcean);
  CHECK(&Template.GetTerrainType() == pOcean);
}
