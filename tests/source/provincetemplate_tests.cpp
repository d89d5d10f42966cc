#include "provincetemplate.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

namespace
{
SProvinceAdjacency Neighbour(int32_t nProvince, EAdjacencyType eType)
{
  SProvinceAdjacency Adjacency;
  Adjacency._nProvince = nProvince;
  Adjacency._eType = eType;
  return Adjacency;
}
} // namespace

TEST_CASE("SetBox aligns the box to even pixels", "[provincetemplate]")
{
  struct SCase
  {
    SMapBox In;
    SMapBox Stored;
  };
  const SCase aCases[] = {
      {{5, 4, 3, 3}, {4, 4, 4, 4}},
      {{5, 4, 4, 2}, {4, 4, 6, 2}},
      {{4, 7, 2, 1}, {4, 6, 2, 2}},
      {{6, 8, 10, 12}, {6, 8, 10, 12}},
      {{0, 0, 1, 1}, {0, 0, 2, 2}},
      {{63, 31, 1, 1}, {62, 30, 2, 2}},
  };
  for (const SCase& Case : aCases)
  {
    CProvinceTemplate Template;
    Template.SetBox(Case.In._nX, Case.In._nY, Case.In._nWidth, Case.In._nHeight);
    INFO(Case.In._nX << "," << Case.In._nY << " " << Case.In._nWidth << "x" << Case.In._nHeight);
    CHECK(Template.GetBox() == Case.Stored);
  }
}

TEST_CASE("The neighbour list keeps one record per province, in insertion order", "[provincetemplate]")
{
  CProvinceTemplate Template;
  Template.AddNeighbour(Neighbour(7, ADJACENCY_LAND));
  Template.AddNeighbour(Neighbour(3, ADJACENCY_IMPASSABLE));
  {
    CAssertCapture Capture;
    SProvinceAdjacency Second = Neighbour(7, ADJACENCY_SEA);
    Template.AddNeighbour(Second);
    CHECK(Capture.Count("IsAdjacent( Adjacency._nProvince ) == false") == 1);
  }
  REQUIRE(Template.GetNumOfNeighbours() == 2);
  CHECK(Template.GetNeighbour(0)._eType == ADJACENCY_LAND);
  CHECK(Template.FindNeighbourIndex(3) == 1);
  CHECK(Template.FindNeighbour(3) == &Template.GetNeighbour(1));

  // An impassable neighbour is adjacent but not passable; a stranger is
  // neither.
  CHECK(Template.IsAdjacent(3));
  CHECK_FALSE(Template.IsPassableNeighbour(3));
  CHECK(Template.IsPassableNeighbour(7));
  CHECK(Template.FindNeighbourIndex(9) == -1);
  CHECK(Template.FindNeighbour(9) == nullptr);
  CHECK_FALSE(Template.IsPassableNeighbour(9));
}

TEST_CASE("SetNeighbourAdjacency changes one record and refuses an index outside the list", "[provincetemplate]")
{
  CProvinceTemplate Template;
  SProvinceAdjacency Adjacency = Neighbour(4, ADJACENCY_LAND);
  Adjacency._nMovementCost = 2500;
  Template.AddNeighbour(Adjacency);

  Template.SetNeighbourAdjacency(0, ADJACENCY_RIVER, 9, {12, 13}, nullptr);
  const SProvinceAdjacency& Changed = Template.GetNeighbour(0);
  CHECK(Changed._eType == ADJACENCY_RIVER);
  CHECK(Changed._nThroughProvince == 9);
  CHECK(Changed._CrossingPoint == CVector2i(12, 13));
  // Neither the province nor the cost belong to what it sets.
  CHECK(Changed._nProvince == 4);
  CHECK(Changed._nMovementCost == 2500);

  CAssertCapture Capture;
  Template.SetNeighbourAdjacency(1, ADJACENCY_SEA, 0, {0, 0}, nullptr);
  Template.SetNeighbourAdjacency(-1, ADJACENCY_SEA, 0, {0, 0}, nullptr);
  CHECK(Capture.Count("n >= 0 && n < GetNumOfNeighbours()") == 2);
  CHECK(Template.GetNeighbour(0)._eType == ADJACENCY_RIVER);
  CHECK(Template.GetNeighbour(5)._nProvince == 0);
  CHECK(Capture.Count("nIndex >= 0 && nIndex < GetNumOfNeighbours()") == 1);
}
