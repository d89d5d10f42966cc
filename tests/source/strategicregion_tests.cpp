#include "strategicregion.h"

#include "province.h"
#include "state.h"
#include "strategicregiontemplate.h"

#include "source/testworld/testmap.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <memory>
#include <vector>

namespace
{
CQorArray<int32_t> List(std::initializer_list<int32_t> Values)
{
  CQorArray<int32_t> Result;
  for (const int32_t n : Values)
    Result.PushBack(n);
  return Result;
}

// Regions of the given indices over one template, and the first of them
// with range lists 1: {5, 3}, 2: {7}, 3: {9, 4} (given unsorted).
struct SRangedRegions
{
  CStrategicRegionTemplate Template;
  std::vector<std::unique_ptr<CStrategicRegion>> Regions;

  SRangedRegions()
  {
    for (const int32_t nIndex : {1, 3, 4, 5, 7, 8, 9})
      Regions.push_back(std::make_unique<CStrategicRegion>(nIndex, Template));
    First().SetRange(0, List({5, 3}));
    First().SetRange(1, List({7}));
    First().SetRange(2, List({9, 4}));
  }
  CStrategicRegion& First() { return *Regions[0]; }
  CStrategicRegion& Index(int32_t nIndex)
  {
    for (auto& pRegion : Regions)
      if (pRegion->GetIndex() == nIndex)
        return *pRegion;
    FAIL("no region " << nIndex);
    return *Regions[0];
  }
};
} // namespace

TEST_CASE("Range lookups give the first range list that holds the other region", "[strategicregion]")
{
  SRangedRegions Set;
  CStrategicRegion& Region = Set.First();
  CHECK(std::vector<int32_t>(Region.GetRange(0).begin(), Region.GetRange(0).end()) == std::vector<int32_t>{3, 5});

  struct SCase
  {
    int32_t nOther;
    int32_t nMaxRange;
    int32_t nDistance;
  };
  const SCase aCases[] = {
      {1, 0, 0}, {1, -5, 0}, {3, 3, 1}, {5, 1, 1}, {7, 3, 2}, {7, 1, -1},
      {4, 3, 3}, {4, 2, -1}, {8, 3, -1}, {3, 0, -1}, {9, 3, 3},
  };
  for (const SCase& Case : aCases)
  {
    INFO("region " << Case.nOther << " within " << Case.nMaxRange);
    const CStrategicRegion& Other = Set.Index(Case.nOther);
    CHECK(Region.GetRangeDistance(Other, Case.nMaxRange) == Case.nDistance);
    CHECK(Region.IsInRange(Other, Case.nMaxRange) == (Case.nDistance >= 0));
  }

  // Beyond the three lists: reported, and answered from them.
  CAssertCapture Capture;
  CHECK(Region.GetRangeDistance(Set.Index(4), 4) == 3);
  CHECK(Region.IsInRange(Set.Index(4), 10));
  CHECK(Region.GetRangeDistance(Set.Index(8), 4) == -1);
  CHECK(Capture.Count("MaxRange <= MAX_SEA_REGION_RANGE") == 3);
}

TEST_CASE("Range numbers outside 0 to 2 are reported and give an empty list", "[strategicregion]")
{
  SRangedRegions Set;
  CAssertCapture Capture;
  CHECK(Set.First().GetRange(3).IsEmpty());
  CHECK(Set.First().GetRange(-1).IsEmpty());
  CHECK(&Set.First().GetRange(3) == &Set.Regions[1]->GetRange(7));
  Set.First().SetRange(3, List({8}));
  CHECK(Capture.Count("!\"Invalid range\"") == 5);
  CHECK_FALSE(Set.First().IsInRange(Set.Index(8), 3));
}

TEST_CASE("FindConnection gives the first neighbour's connection with the region's index", "[strategicregion]")
{
  SRangedRegions Set;
  SStrategicRegionConnection Naval;
  Naval._nFlags = SStrategicRegionConnection::FLAG_NAVAL;
  SStrategicRegionConnection Land;
  Land._bAlwaysOpen = true;
  Set.First().AddNeighbour(&Set.Index(3), Naval);
  Set.First().AddNeighbour(&Set.Index(5), Land);
  Set.First().AddNeighbour(&Set.Index(3), Land);

  const SStrategicRegionConnection* pToThree = Set.First().FindConnection(Set.Index(3));
  REQUIRE(pToThree != nullptr);
  CHECK(pToThree->_nFlags == SStrategicRegionConnection::FLAG_NAVAL);
  const SStrategicRegionConnection* pToFive = Set.First().FindConnection(Set.Index(5));
  REQUIRE(pToFive != nullptr);
  CHECK(pToFive->_bAlwaysOpen);
  CHECK(Set.First().FindConnection(Set.Index(7)) == nullptr);
  CHECK(Set.First().GetNeighbours().GetSize() == 3);
}

TEST_CASE("Distances from a region's centre are measured across the wrap", "[strategicregion]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  // Region 2 lies across the wrap; its centre is x 0, y 21.
  const CStrategicRegion& Wrapped = World.Region(2);
  // FAR_EAST's map point (61, 21) is 3 to the left of the centre.
  CHECK(Wrapped.GetSquaredDistanceToProvince(World.Province(CTestMap::FAR_EAST)) == CPreciseFixedPoint(9));
  CHECK(Wrapped.GetDistanceToProvince(World.Province(CTestMap::FAR_EAST)) == CFixedPoint::FromInt(3));
  CHECK(Wrapped.GetDistanceToProvince(World.Province(CTestMap::FAR_WEST)) == CFixedPoint::FromInt(2));
  // The ODD province's map point (6, 6): 6 right and 15 up.
  CHECK(Wrapped.GetSquaredDistanceToProvince(World.Province(CTestMap::ODD)) == CPreciseFixedPoint(36 + 225));
  CHECK(Wrapped.GetDistanceToProvince(World.Province(CTestMap::ODD)) == CFixedPoint::FromRaw(16155));

  // Region 1's centre (32, 12) to state 1's centre (24, 12), and to state
  // 2's (0, 21) the short way round.
  const CStrategicRegion& Land = World.Region(1);
  CHECK(Land.GetSquaredDistanceToState(World.State(1)) == CPreciseFixedPoint(64));
  CHECK(Land.GetDistanceToState(World.State(1)) == CFixedPoint::FromInt(8));
  CHECK(Land.GetSquaredDistanceToState(World.State(2)) == CPreciseFixedPoint(32 * 32 + 81));
  CHECK(Land.GetDistanceToState(World.State(2)) == CFixedPoint::FromRaw(33241));
  CHECK(Land.GetRangeDistance(Wrapped, 1) == 1);
  CHECK(Land.GetProvinces().GetSize() == 3);
}

TEST_CASE("CStrategicRegion::GetControlledLandShare counts the region's land provinces", "[strategicregion]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  // Region 1: WEST and EAST (Germany's) and ISLAND (nobody's).
  const CStrategicRegion& Land = World.Region(1);
  CHECK(Land.GetControlledLandShare(World.Tag("GER")) == CFixedPoint::FromRaw(666));
  World.Province(CTestMap::ISLAND).SetController(World.Tag("GER"), false, true);
  CHECK(Land.GetControlledLandShare(World.Tag("GER")) == CFixedPoint::VONE);
  CHECK(Land.GetControlledLandShare(World.Tag("FRA")) == CFixedPoint::VZERO);
  CHECK(Land.GetControlledLandShare(CCountryTag()) == CFixedPoint::VZERO);
  CHECK(World.Region(2).GetControlledLandShare(World.Tag("FRA")) == CFixedPoint::VONE);

  // A region of sea alone has no land to share out.
  CStrategicRegionTemplate* pTemplate = World.TestMap().RegionTemplates().CreateTemplate();
  CStrategicRegion Sea(3, *pTemplate);
  Sea.AddProvince(&World.Province(CTestMap::SEA));
  World.Province(CTestMap::SEA).SetController(World.Tag("GER"), false, true);
  CHECK(Sea.GetControlledLandShare(World.Tag("GER")) == CFixedPoint::VZERO);
}
