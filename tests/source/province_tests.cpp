// Provinces: controller changes and who hears of them, the automatic
// controller of lakes and impassable provinces, neighbours, worth, names and
// the reset; over the shared test world and small graph maps.

#include "province.h"

#include "country.h"
#include "defines_diplomacy.h"
#include "gamestate.h"
#include "provincetemplate.h"
#include "source/testworld/testgraphmap.h"
#include "source/testworld/testmap.h"
#include "source/testworld/testworld.h"
#include "state.h"
#include "terraintype.h"

#include "qor_localize/qor_localize.h"
#include "support/assert_capture.h"
#include "support/define_override.h"
#include "unittests/unittests_mockgameenvironment.h"

#include <catch2/catch.hpp>

#include <functional>
#include <string>
#include <vector>

namespace
{
using G = CTestGraphMap;

// Records what it hears, and runs a check of the world at that moment.
class CRecordingListener : public CProvinceListener
{
public:
  struct SHeard
  {
    int32_t nProvince;
    CCountryTag Old;
    CCountryTag New;
  };

  CRecordingListener(std::vector<std::string>& Order, const char* pszName) : _Order(Order), _pszName(pszName) {}

  void OnControllerChanged(CProvince& Province, CCountryTag OldController) override
  {
    _Order.push_back(_pszName);
    Heard.push_back({Province.GetProvinceID(), OldController, Province.GetController()});
    if (Check)
      Check(Province);
  }

  std::vector<SHeard> Heard;
  std::function<void(const CProvince&)> Check;

private:
  std::vector<std::string>& _Order;
  const char* _pszName;
};

// The default world's four tag-file countries read their diplomacy from
// mocks of the same indices, for tests that need wars.
struct SMockedDiplomacy
{
  CTestWorld& World;
  CMockGameEnvironment Environment;
  CMockCountry Ger{Environment, "GER", 1};
  CMockCountry Eng{Environment, "ENG", 2};
  CMockCountry Fra{Environment, "FRA", 3};
  CMockCountry Ita{Environment, "ITA", 4};

  explicit SMockedDiplomacy(CTestWorld& InWorld) : World(InWorld)
  {
    World.Country("GER").SetDiplomacyStandIn(&Ger._Diplomacy);
    World.Country("ENG").SetDiplomacyStandIn(&Eng._Diplomacy);
    World.Country("FRA").SetDiplomacyStandIn(&Fra._Diplomacy);
    World.Country("ITA").SetDiplomacyStandIn(&Ita._Diplomacy);
  }
  ~SMockedDiplomacy()
  {
    for (const char* pszTag : {"GER", "ENG", "FRA", "ITA"})
      World.Country(pszTag).SetDiplomacyStandIn(nullptr);
  }
};

bool Controls(const CCountry& Country, int32_t nProvince)
{
  return Country.GetControlledProvinceIds().Contains(nProvince);
}
} // namespace

// Controller changes ----------------------------------------------------------------------------

TEST_CASE("CProvince::SetController moves the province between the countries before its listeners hear of it",
          "[province][controller]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCountry& Germany = World.Country("GER");
  CCountry& France = World.Country("FRA");
  CProvince& West = World.Province(CTestMap::WEST);
  std::vector<std::string> Order;
  CRecordingListener First(Order, "first");
  CRecordingListener Second(Order, "second");
  West.AddListener(First);
  West.AddListener(Second);
  bool bChecked = false;
  First.Check = [&](const CProvince& Province)
  {
    bChecked = true;
    CHECK(Province.GetController() == World.Tag("FRA"));
    CHECK_FALSE(Controls(Germany, CTestMap::WEST));
    CHECK(Controls(France, CTestMap::WEST));
    // The neighbour sets were rebuilt before anyone was told: WEST borders
    // Germany's EAST.
    CHECK(France.IsNeighbour(World.Tag("GER")));
    CHECK(Germany.IsNeighbour(World.Tag("FRA")));
  };

  West.SetController(World.Tag("FRA"), false, true);
  CHECK(bChecked);
  CHECK(Order == std::vector<std::string>{"first", "second"});
  REQUIRE(First.Heard.size() == 1);
  CHECK(First.Heard[0].Old == World.Tag("GER"));
  // The owner keeps the state and its worth; the controlled worth follows.
  CHECK(West.GetOwner() == World.Tag("GER"));
  CHECK(Germany.GetControlledOwnedWorth() == World.Province(CTestMap::EAST).GetWorth());

  SECTION("the same controller again changes nothing and tells nobody")
  {
    West.SetController(World.Tag("FRA"), true, true);
    CHECK(Order.size() == 2);
  }
  SECTION("a second link of the controller's country is the same controller")
  {
    CProvince& Small = World.Province(CTestMap::SMALL);
    Small.SetController(World.Tag("D01"), false, true);
    Small.AddListener(First);
    const CCountryTag SecondLink = World.GameState().CreateCountryLink();
    REQUIRE(SecondLink.GetCountryIndex() == World.Tag("D01").GetCountryIndex());
    Small.SetController(SecondLink, false, true);
    CHECK(Small.GetController().GetLinkIndex() == World.Tag("D01").GetLinkIndex());
    CHECK(Order.size() == 2);
  }
  SECTION("a listener that left hears nothing")
  {
    West.RemoveListener(First);
    West.SetController(World.Tag("GER"), false, true);
    CHECK(Order == std::vector<std::string>{"first", "second", "second"});
  }
}

TEST_CASE("CProvince::SetController without the full flag tells nobody and marks both countries",
          "[province][controller]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CProvince& West = World.Province(CTestMap::WEST);
  std::vector<std::string> Order;
  CRecordingListener Listener(Order, "listener");
  West.AddListener(Listener);
  const CCountryTag England = World.Tag("ENG");

  West.SetController(England, false, false);
  CHECK(Order.empty());
  CHECK(Controls(World.Country("ENG"), CTestMap::WEST));
  CHECK(World.Country("GER").GetPendingRecalculation() == CCountry::RECALCULATE_NEIGHBOURS);
  CHECK(World.Country("ENG").GetPendingRecalculation() == CCountry::RECALCULATE_NEIGHBOURS);
  // Until the recalculation runs, England's neighbours are those of before.
  CHECK_FALSE(World.Country("ENG").IsNeighbour(World.Tag("GER")));
  World.Country("ENG").Recalculate(World.Country("ENG").GetPendingRecalculation());
  CHECK(World.Country("ENG").IsNeighbour(World.Tag("GER")));
}

TEST_CASE("CProvince::SetController: a province without owner takes a controller only before the game starts",
          "[province][controller]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CProvince& Small = World.Province(CTestMap::SMALL); // in no state
  Small.SetController(World.Tag("ITA"), false, true);
  CHECK(Small.GetController() == World.Tag("ITA"));

  World.GameState().SetGameStarted(true);
  {
    CAssertCapture Capture;
    Small.SetController(World.Tag("GER"), false, true);
    CHECK(Capture.Count("false") == 1);
  }
  CHECK(Small.GetController() == World.Tag("ITA"));
  CHECK(Controls(World.Country("ITA"), CTestMap::SMALL));
  // Clearing is never refused; an owned province takes any controller.
  Small.SetController(CCountryTag(), false, true);
  CHECK_FALSE(Small.GetController().IsValid());
  CHECK_FALSE(Controls(World.Country("ITA"), CTestMap::SMALL));
  World.Province(CTestMap::WEST).SetController(World.Tag("ITA"), false, true);
  CHECK(World.Province(CTestMap::WEST).GetController() == World.Tag("ITA"));
}

TEST_CASE("CProvince::SetController with bUpdateState lets the state follow its provinces", "[province][controller]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CState& State = World.State(1); // WEST and EAST, Germany's
  World.Province(CTestMap::WEST).SetController(World.Tag("FRA"), false, true);
  CHECK(State.GetController() == World.Tag("GER"));
  // Both provinces French: the state is France's, and in France's list.
  World.Province(CTestMap::EAST).SetController(World.Tag("FRA"), true, true);
  CHECK(State.GetController() == World.Tag("FRA"));
  CHECK(World.Country("FRA").GetControlledStates().Contains(&State));
  CHECK_FALSE(World.Country("GER").GetControlledStates().Contains(&State));
}

// The automatic controller ------------------------------------------------------------------------

TEST_CASE("CProvince::UpdateAutoController: the best score takes the lake, the owner wins ties",
          "[province][autocontroller]")
{
  struct SNeighbour
  {
    const char* pszController;
    bool bImpassable;
  };
  struct SCase
  {
    const char* pszName;
    const char* pszOwner;
    std::vector<SNeighbour> Neighbours;
    const char* pszExpected;
  };
  // France 50 x 5, Germany 51 x 5 = 255, France 2 more: 260 beats 255, but
  // a byte wraps to 4 and left Germany in front.
  std::vector<SNeighbour> Wrapping(50, SNeighbour{"FRA", false});
  Wrapping.insert(Wrapping.end(), 51, SNeighbour{"GER", false});
  Wrapping.insert(Wrapping.end(), 2, SNeighbour{"FRA", false});
  const std::vector<SCase> Cases = {
      {"two against one", "ITA", {{"GER", false}, {"FRA", false}, {"GER", false}}, "GER"},
      {"equal scores: the owner", "FRA", {{"GER", false}, {"FRA", false}}, "FRA"},
      {"equal scores without the owner: the first to reach it", "ITA", {{"GER", false}, {"FRA", false}}, "GER"},
      {"an impassable neighbour counts 1", "ITA",
       {{"FRA", true}, {"FRA", true}, {"FRA", true}, {"FRA", true}, {"GER", false}}, "GER"},
      {"five impassable ones outweigh nothing more than one passable", "FRA",
       {{"GER", false}, {"FRA", true}, {"FRA", true}, {"FRA", true}, {"FRA", true}, {"FRA", true}}, "FRA"},
      {"neighbours without controller count for nobody", "ITA", {{"", false}, {"", false}}, "ITA"},
      {"counts do not wrap past 255", "ITA", Wrapping, "FRA"},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszName);
    // The lake is province 1, its neighbours 2 .., each in a state of its own.
    std::vector<G::SProvinceShape> Provinces{{G::LAKE, {}}};
    std::vector<G::SStateShape> States{{{1}}};
    for (size_t i = 0; i < Case.Neighbours.size(); ++i)
    {
      const int32_t nId = static_cast<int32_t>(i) + 2;
      Provinces[0].Neighbours.push_back(nId);
      Provinces.push_back({});
      States.push_back({{nId}, Case.Neighbours[i].bImpassable});
    }
    CTestGraphWorld W(Provinces, States);
    CTestWorld& World = W.World;
    World.State(1).SetOwner(World.Tag(Case.pszOwner), true, true);
    World.State(1).SetController(World.Tag(Case.pszOwner), true, false);
    for (size_t i = 0; i < Case.Neighbours.size(); ++i)
    {
      const SNeighbour& Neighbour = Case.Neighbours[i];
      if (*Neighbour.pszController != '\0')
        World.State(static_cast<int32_t>(i) + 2).SetController(World.Tag(Neighbour.pszController), true, false);
    }

    World.Province(1).UpdateAutoController(false);
    CHECK(World.Province(1).GetController() == World.Tag(Case.pszExpected));
    CHECK(Controls(World.Country(Case.pszExpected), 1));
  }
}

TEST_CASE("CProvince::UpdateAutoController hostile-only counts only the controller's enemies",
          "[province][autocontroller]")
{
  // An impassable province 1 between England (at war with Germany, its
  // controller) and two French provinces (at peace with Germany).
  CTestGraphWorld W({{G::LAND, {2, 3, 4}}, {}, {}, {}}, {{{1}, true}, {{2}}, {{3, 4}}});
  CTestWorld& World = W.World;
  World.State(1).SetOwner(World.Tag("GER"), true, true);
  World.State(1).SetController(World.Tag("GER"), false, false);
  World.State(2).SetController(World.Tag("ENG"), true, false);
  World.State(3).SetController(World.Tag("FRA"), true, false);
  SMockedDiplomacy M(World);
  M.Ger.MakeMockWar(M.Eng);
  M.Ger.MakeMockRelation(M.Fra);

  SECTION("hostile only: the enemy")
  {
    World.Province(1).UpdateAutoController(true);
    CHECK(World.Province(1).GetController() == World.Tag("ENG"));
  }
  SECTION("everyone: the larger score")
  {
    World.Province(1).UpdateAutoController(false);
    CHECK(World.Province(1).GetController() == World.Tag("FRA"));
  }
}

TEST_CASE("CProvince::UpdateAutoController without any best controller keeps the controller",
          "[province][autocontroller]")
{
  // A lake in a state nobody owns, held by Germany, with an unheld neighbour.
  CTestGraphWorld W({{G::LAKE, {2}}, {}}, {{{1}}});
  CTestWorld& World = W.World;
  World.Province(1).SetController(World.Tag("GER"), false, true);
  {
    CAssertCapture Capture;
    World.Province(1).UpdateAutoController(false);
    CHECK(Capture.Count("BestTag.IsValid() && \"Attempt to set the auto-controller of the lake as the invalid tag. "
                        "Should be impossible.\"") == 1);
  }
  CHECK(World.Province(1).GetController() == World.Tag("GER"));
  CHECK(Controls(World.Country("GER"), 1));
}

TEST_CASE("CProvince::SetController hands owned lakes and impassable provinces next door their controller",
          "[province][autocontroller]")
{
  // Province 1 (Germany's state 1) borders a lake (2, state 2) and an
  // impassable province (3, state 3), both Germany's; France is at war with
  // Germany.
  CTestGraphWorld W({{G::LAND, {2, 3}}, {G::LAKE}, {}}, {{{1}}, {{2}}, {{3}, true}});
  CTestWorld& World = W.World;
  for (int32_t nState = 1; nState <= 3; ++nState)
  {
    World.State(nState).SetOwner(World.Tag("GER"), true, true);
    World.State(nState).SetController(World.Tag("GER"), true, true);
  }
  SMockedDiplomacy M(World);
  M.Fra.MakeMockWar(M.Ger);

  SECTION("with bUpdateState both follow")
  {
    World.Province(1).SetController(World.Tag("FRA"), true, true);
    CHECK(World.Province(2).GetController() == World.Tag("FRA"));
    CHECK(World.Province(3).GetController() == World.Tag("FRA"));
    CHECK(World.State(3).GetController() == World.Tag("FRA"));
  }
  SECTION("without it the impassable one waits")
  {
    World.Province(1).SetController(World.Tag("FRA"), false, true);
    CHECK(World.Province(2).GetController() == World.Tag("FRA"));
    CHECK(World.Province(3).GetController() == World.Tag("GER"));
  }
  SECTION("without the full flag neither does")
  {
    World.Province(1).SetController(World.Tag("FRA"), true, false);
    CHECK(World.Province(2).GetController() == World.Tag("GER"));
    CHECK(World.Province(3).GetController() == World.Tag("GER"));
  }
}

// Neighbours ------------------------------------------------------------------------------------------

TEST_CASE("CProvince: neighbours by index, id and kind", "[province][neighbours]")
{
  CTestGraphWorld W({{G::LAND, {2, 3}}, {}, {}}, {});
  CTestWorld& World = W.World;
  W.Graph.Map().AccessProvinceTemplate(1).SetNeighbourAdjacency(1, ADJACENCY_IMPASSABLE, 0, {0, 0}, nullptr);
  const CProvince& Province = World.Province(1);

  REQUIRE(Province.GetNumOfNeighbours() == 2);
  CHECK(Province.GetNeighbour(0) == &World.Province(2));
  CHECK(Province.GetNeighbour(1) == &World.Province(3));
  for (const int32_t nIndex : {-1, 2, 1000})
  {
    CAssertCapture Capture;
    CHECK(Province.GetNeighbour(nIndex) == nullptr);
    CHECK(Capture.Count("nIndex >= 0 && nIndex < GetNumOfNeighbours()") == 1);
  }
  CHECK(Province.IsNeighbourId(3));
  CHECK_FALSE(Province.IsPassableNeighbour(3));
  CHECK(Province.IsPassableNeighbour(2));
  CHECK(Province.IsPassableNeighbourProvince(&World.Province(2)));
  CHECK_FALSE(Province.IsPassableNeighbourProvince(&World.Province(3)));
  CHECK_FALSE(Province.IsPassableNeighbourProvince(nullptr));
  CHECK_FALSE(Province.IsNeighbourId(1));
}

// Worth, victory points and names -----------------------------------------------------------------------

TEST_CASE("CProvince worth: terrain, victory points and the defines' factors", "[province][worth]")
{
  CTestGraphWorld W({{}}, {{{1}}});
  CTestWorld& World = W.World;
  W.Graph.Plains().SetWorthValue(3);
  CProvince& Province = World.Province(1);
  const CDefineOverride<CFixedPoint> Factor(NDefines::NDiplomacy::VICTORY_POINT_WORTH_FACTOR,
                                            CFixedPoint::FromRaw(1500));
  const CDefineOverride<CFixedPoint> WarScore(NDefines::NDiplomacy::VICTORY_POINT_WORTH_FACTOR_WARSCORE,
                                              CFixedPoint::FromRaw(250));
  struct SCase
  {
    int32_t nVictoryPoints;
    int32_t nWorth;
    int32_t nWarScoreRaw;
  };
  const SCase aCases[] = {
      {0, 4, 4000},  // 3 + 0 + 1
      {1, 5, 4250},  // 1.5 truncated to 1
      {3, 8, 4750},  // 4.5 truncated to 4
      {-3, 0, 3250}, // -4.5 truncated toward zero
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nVictoryPoints);
    Province.SetVictoryPoints(Case.nVictoryPoints);
    CHECK(Province.GetWorth() == Case.nWorth);
    CHECK(Province.GetWarScoreWorth().GetRaw() == Case.nWarScoreRaw);
  }
  // Defines at 0 (most tests): 1 per province.
  const CDefineOverride<CFixedPoint> NoFactor(NDefines::NDiplomacy::VICTORY_POINT_WORTH_FACTOR, CFixedPoint());
  W.Graph.Plains().SetWorthValue(0);
  CHECK(Province.GetWorth() == 1);
}

TEST_CASE("CProvince::SetVictoryPoints has the state find its best province again", "[province][victorypoints]")
{
  CTestGraphWorld W({{}, {}, {}}, {{{1, 2}}});
  CTestWorld& World = W.World;
  CHECK(World.State(1).GetBestVPProvince() == &World.Province(1));
  World.Province(2).SetVictoryPoints(5);
  CHECK(World.State(1).GetBestVPProvince() == &World.Province(2));

  CAssertCapture Capture;
  World.Province(3).SetVictoryPoints(7);
  CHECK(Capture.Count("_pState") == 1);
  CHECK(World.Province(3).GetVictoryPoints() == 7);
}

TEST_CASE("CProvince::GetName: custom name, victory-point name, state name, id", "[province][names]")
{
  LocalizeDestroyTables();
  LocalizeCreateTables();
  LocalizeSetCurrentLanguage("l_english");
  LocalizeGetData()->GetCurrentLanguage()->AddEntry("VICTORY_POINTS_1", "Berlin", -1, -1, false);
  LocalizeGetData()->GetCurrentLanguage()->AddEntry("CUSTOM_NAME", "Germania", -1, -1, false);
  LocalizeSortAll();
  {
    CTestWorld World(CTestWorld::WithTestMap());
    CProvince& West = World.Province(CTestMap::WEST);
    bool bVictoryPoints = true;
    CHECK(West.GetVictoryPointsName().IsEmpty());
    CHECK(West.GetName(&bVictoryPoints) == CString("STATE_1"));
    CHECK_FALSE(bVictoryPoints);
    CHECK(World.Province(CTestMap::SMALL).GetName(&bVictoryPoints) == CString("7"));
    CHECK(World.Province(CTestMap::SMALL).GetName(nullptr) == CString("7"));

    CProvince& Edge = World.Province(CTestMap::EDGE); // id 1
    CHECK(Edge.GetName(&bVictoryPoints) == CString("Berlin"));
    CHECK(bVictoryPoints);

    Edge.SetCustomNameKey(CString("CUSTOM_NAME"));
    bVictoryPoints = false;
    CHECK(Edge.GetName(&bVictoryPoints) == CString("Germania"));
    CHECK_FALSE(bVictoryPoints); // left alone
  }
  LocalizeDestroyTables();
}

TEST_CASE("CProvince::Reset empties the province but keeps its place", "[province]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CProvince& West = World.Province(CTestMap::WEST);
  std::vector<std::string> Order;
  CRecordingListener Listener(Order, "listener");
  West.AddListener(Listener);
  West.SetVictoryPoints(4);
  West.SetCustomNameKey(CString("X"));

  West.Reset();
  CHECK_FALSE(West.GetController().IsValid());
  CHECK(West.GetVictoryPoints() == 0);
  CHECK(West.GetCustomNameKey().IsEmpty());
  CHECK(West.GetState() == &World.State(1));
  CHECK(West.GetStrategicRegion() == &World.Region(1));
  West.SetController(World.Tag("GER"), false, true);
  CHECK(Order.empty());
}
