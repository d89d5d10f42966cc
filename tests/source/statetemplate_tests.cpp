#include "statetemplate.h"

#include "map.h"

#include "karvanelib/color.h"

#include "source/testworld/testmap.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <vector>

namespace
{
constexpr int32_t WIDE_MAP = 5632;

// A map 5632 pixels wide whose provinces 1 .. n have the given boxes (even,
// as the pixel pass stores them).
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
} // namespace

TEST_CASE("A state's centre is that of the narrower of its plain and wrapped boxes", "[statetemplate]")
{
  struct SCase
  {
    const char* pszName;
    std::vector<SMapBox> Boxes;
    std::vector<int32_t> Provinces;
    int32_t nCentreX;
    int32_t nCentreY;
    int32_t nExtent;
  };
  const SCase aCases[] = {
      // A spans 10 .. 5630; B (the first box moved to 5642) 5600 .. 5662.
      {"across the wrap", {{10, 0, 20, 10}, {5600, 0, 30, 10}}, {1, 2}, 5631, 5, 62},
      // B spans 5620 .. 5662: its centre 5641 wraps to 9.
      {"centre wrapped back", {{10, 0, 20, 10}, {5620, 0, 30, 10}}, {1, 2}, 9, 5, 42},
      {"all in the right half", {{3000, 100, 20, 10}, {4000, 120, 40, 30}}, {1, 2}, 3520, 125, 1040},
      {"all in the left half", {{10, 0, 20, 10}, {100, 40, 40, 10}}, {1, 2}, 75, 25, 130},
      {"one province", {{100, 10, 20, 30}}, {1}, 110, 25, 30},
      {"no province", {{100, 10, 20, 30}}, {}, 0, 0, 0},
      // An id the map lacks stands for the null province, whose (empty) box
      // at the origin joins the union.
      {"an unknown province", {{100, 10, 20, 30}}, {1, 99}, 60, 20, 120},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CMap Map;
    MakeWideMap(Map, Case.Boxes);
    CStateTemplateDatabase Database;
    CStateTemplate* pState = Database.CreateStateTemplate();
    for (const int32_t nProvince : Case.Provinces)
      pState->AddProvince(nProvince);
    Database.CalculateStateCentres();
    CHECK(pState->GetCentreX() == CFixedPoint::FromInt(Case.nCentreX));
    CHECK(pState->GetCentreY() == CFixedPoint::FromInt(Case.nCentreY));
    CHECK(pState->GetExtent() == Case.nExtent);
  }
}

TEST_CASE("The pixel pass recomputes the state centres", "[statetemplate]")
{
  CTestMap TestMap;
  const CStateTemplateDatabase& States = TestMap.StateTemplates();
  // WEST and EAST: boxes 20 .. 28 and rows 10 .. 14.
  CHECK(States.GetStateTemplate(1).GetCentreX() == CFixedPoint::FromInt(24));
  CHECK(States.GetStateTemplate(1).GetCentreY() == CFixedPoint::FromInt(12));
  // FAR_EAST (60 .. 64) and FAR_WEST (0 .. 4) meet at the wrap: centre 64, so 0.
  CHECK(States.GetStateTemplate(2).GetCentreX() == CFixedPoint::VZERO);
  CHECK(States.GetStateTemplate(2).GetExtent() == 8);
  CHECK(States.GetStateTemplate(1).GetId() == 1);
  CHECK(&States.GetStateTemplate(77) == &States.GetStateTemplate(0));
}

TEST_CASE("State colours are looked up with the index wrapped around the table", "[statetemplate]")
{
  CStateTemplateDatabase Database;
  {
    CAssertCapture Capture;
    const CColor* pWhite = Database.GetColor(3);
    REQUIRE(pWhite != nullptr);
    CHECK(pWhite->GetRed() == 1.0f);
    CHECK(Capture.Count("The state colour table is empty") == 1);
  }
  for (int32_t i = 0; i < 4; ++i)
    Database.AddColor(CColor(0.1f * static_cast<float>(i), 0.0f, 0.0f, 1.0f));
  struct SCase
  {
    int32_t nIndex;
    int32_t nEntry;
  };
  const SCase aCases[] = {{-1, 0}, {-100, 0}, {0, 0}, {3, 3}, {4, 0}, {6, 2}, {INT32_MAX, 3}};
  for (const SCase& Case : aCases)
  {
    INFO(Case.nIndex);
    CHECK(Database.GetColor(Case.nIndex) == Database.GetColor(Case.nEntry));
    CHECK(Database.GetColor(Case.nIndex)->GetRed() == Approx(0.1f * static_cast<float>(Case.nEntry)));
  }
}
