// States: set-up of their provinces, owner and controller changes and who
// hears of them, controller shares and the occupier they choose, impassable
// states, cores and claims, figures and distances; over the shared test
// world and small graph maps.

#include "state.h"

#include "country.h"
#include "defines_diplomacy.h"
#include "gamelogcategories.h"
#include "gamestate.h"
#include "province.h"
#include "source/testworld/testgraphmap.h"
#include "source/testworld/testmap.h"
#include "source/testworld/testworld.h"

#include "qor_core/vfs_fixture.h"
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
class CRecordingStateListener : public CStateListener
{
public:
  void OnControllerChanged(CState& State, CCountryTag OldController) override
  {
    Heard.push_back("controller");
    OldTags.push_back(OldController);
    if (Check)
      Check(State);
  }
  void OnOwnerChanged(CState& State, CCountryTag OldOwner) override
  {
    Heard.push_back("owner");
    OldTags.push_back(OldOwner);
    if (Check)
      Check(State);
  }

  std::vector<std::string> Heard;
  std::vector<CCountryTag> OldTags;
  std::function<void(const CState&)> Check;
};

// The default world's four tag-file countries read their diplomacy from
// mocks of the same indices, for tests that need wars and factions.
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

  // Both answer that they share a faction.
  static void MakeFaction(CMockCountry& A, CMockCountry& B)
  {
    A.Keep(NAMED_ALLOW_CALL(A._Diplomacy, HasSameNonNullFaction(B._TagRef)).RETURN(true));
    B.Keep(NAMED_ALLOW_CALL(B._Diplomacy, HasSameNonNullFaction(A._TagRef)).RETURN(true));
  }
};

void Hold(CTestWorld& World, int32_t nState, const char* pszTag)
{
  World.State(nState).SetOwner(World.Tag(pszTag), true, true);
  World.State(nState).SetController(World.Tag(pszTag), true, true);
}

// n1 times the first tag, then n2 times the second ...
std::vector<const char*> Repeated(std::initializer_list<std::pair<int32_t, const char*>> Runs)
{
  std::vector<const char*> Result;
  for (const auto& [nCount, pszTag] : Runs)
    Result.insert(Result.end(), static_cast<size_t>(nCount), pszTag);
  return Result;
}

std::vector<int32_t> Ids(const CQorArray<CProvince*>& Provinces)
{
  std::vector<int32_t> Result;
  for (const CProvince* pProvince : Provinces)
    Result.push_back(pProvince->GetProvinceID());
  return Result;
}
} // namespace

// Set-up ---------------------------------------------------------------------------------------------

TEST_CASE("CState::SetUpProvinces: duplicates, empty states and a province of two states", "[state][setup]")
{
  CScopedCapturingLogger Logger;
  CAssertCapture Capture;
  // State 1 lists province 2 twice; state 2 none; state 3 takes province 2
  // too, and an id the map lacks.
  CTestGraphWorld W({{}, {}, {}}, {{{1, 2, 2}}, {{}}, {{2, 3, 99}}});
  CTestWorld& World = W.World;

  CHECK(Capture.Count("empty state might crash the game later") == 1);
  CHECK(Logger->Count("no provinces in state \"\" with id: 2.") == 1);
  CHECK(Logger->Count("Error: Duplicate province with id: 2 for state \"\" with id: 1.") == 1);
  CHECK(Logger->Count("Error: Province with id: 2 is already added to state \"\" ( with id: 1 ), adding it to "
                      "state \"\" ( with id: 3) and thus overriding first state.") == 1);
  CHECK(Logger->Lines().at(0).nCategory == LOG_ERROR_CATEGORY);

  // One state per province: the later state has it, the first lets it go.
  CHECK(Ids(World.State(1).GetProvinces()) == std::vector<int32_t>{1});
  CHECK(Ids(World.State(3).GetProvinces()) == std::vector<int32_t>{2, 3});
  CHECK(World.Province(2).GetState() == &World.State(3));
  CHECK(World.State(2).GetProvinces().IsEmpty());

  // So the first state's owner does not own it.
  Hold(World, 1, "GER");
  Hold(World, 3, "FRA");
  CHECK(World.Country("GER").GetOwnedProvinceIds().GetSize() == 1);
  CHECK(World.Province(2).GetOwner() == World.Tag("FRA"));
}

TEST_CASE("CState: the best victory-point province is the first with the most points", "[state][victorypoints]")
{
  struct SCase
  {
    std::vector<int32_t> Points;
    int32_t nBest; // province id
  };
  const SCase Case = GENERATE(values<SCase>({
      {{0, 0, 0}, 1},   // none has any: the first
      {{0, 4, 4}, 2},   // equal maxima: the first of them
      {{1, 0, 6}, 3},
      {{-2, -1, 0}, 1}, // nothing above 0
  }));
  CTestGraphWorld W({{}, {}, {}}, {{{1, 2, 3}}});
  CTestWorld& World = W.World;
  for (int32_t i = 0; i < 3; ++i)
    World.Province(i + 1).SetVictoryPoints(Case.Points[i]);
  CHECK(World.State(1).GetBestVPProvince() == &World.Province(Case.nBest));
  CHECK(World.State(1).GetTotalVictoryPoints() == Case.Points[0] + Case.Points[1] + Case.Points[2]);
}

TEST_CASE("CState: figures of a state without provinces", "[state]")
{
  CAssertCapture SetUpCapture;
  CTestGraphWorld W({{}}, {{{1}}, {{}}});
  CTestWorld& World = W.World;
  CState& Empty = World.State(2);
  // The ratio of nothing is nothing, not the zero divisor's -0.001.
  CHECK(Empty.GetControlledProvinceRatio(World.Tag("GER")) == CFixedPoint::VZERO);
  CHECK(Empty.GetMaxVictoryPoints() == 0);
  CHECK(Empty.GetTotalProvinceWorth() == 0);
  CHECK(Empty.GetBestVPProvince() == nullptr);
  CHECK(Empty.GetControllerShare(World.Tag("GER")) == CFixedPoint::VONE);

  CAssertCapture Capture;
  Empty.Reset();
  CHECK(Empty.GetBestVPProvince() == nullptr);
  CHECK(Capture.Count("_BestVPIndex != -2 && \"should have been calculated by now\"") == 1);
}

TEST_CASE("CState::GetControlledProvinceRatio counts the tag's country", "[state]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CState& State = World.State(1);
  CHECK(State.GetControlledProvinceRatio(World.Tag("GER")) == CFixedPoint::VONE);
  World.Province(CTestMap::EAST).SetController(World.Tag("D01"), false, true);
  CHECK(State.GetControlledProvinceRatio(World.Tag("GER")) == CFixedPoint::FromRaw(500));
  const CCountryTag SecondLink = World.GameState().CreateCountryLink(); // D01's
  CHECK(State.GetControlledProvinceRatio(SecondLink) == CFixedPoint::FromRaw(500));
  CHECK(State.GetControlledProvinceRatio(World.Tag("ITA")) == CFixedPoint::VZERO);
  CHECK(State.GetControlledProvinceRatio(CCountryTag()) == CFixedPoint::VZERO);
}

// Owner -------------------------------------------------------------------------------------------------

TEST_CASE("CState::SetOwner moves the state between the countries before its listeners hear of it",
          "[state][owner]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CState& State = World.State(1);
  CRecordingStateListener Listener;
  State.AddListener(Listener);

  SECTION("a full change tells the listeners; a penalised one records no previous owner")
  {
    bool bChecked = false;
    Listener.Check = [&](const CState& Changed)
    {
      bChecked = true;
      CHECK(Changed.GetOwner() == World.Tag("ITA"));
      CHECK(World.Country("ITA").GetOwnedStates().Contains(&State));
      CHECK_FALSE(World.Country("GER").GetOwnedStates().Contains(&State));
      CHECK(World.Province(CTestMap::WEST).GetOwner() == World.Tag("ITA"));
    };
    CAssertCapture Capture; // AddOwnedState must see the old owner still in place
    State.SetOwner(World.Tag("ITA"), true, true);
    CHECK(Capture.Count() == 0);
    CHECK(bChecked);
    CHECK(Listener.Heard == std::vector<std::string>{"owner"});
    CHECK(Listener.OldTags.at(0) == World.Tag("GER"));
    CHECK(State.GetPreviousOwners().IsEmpty());
    CHECK(World.Country("ITA").GetOwnedProvinceIds().GetSize() == 2);
    CHECK(World.Country("GER").GetOwnedProvinceIds().IsEmpty());
    CHECK_FALSE(World.Country("GER").Exists());
  }
  SECTION("without bPenalize the old owner is remembered, once")
  {
    State.SetOwner(World.Tag("ITA"), true, false);
    State.SetOwner(World.Tag("GER"), true, true);
    State.SetOwner(World.Tag("ITA"), true, false);
    CHECK(State.GetPreviousOwners().GetSize() == 1);
    CHECK(State.GetPreviousOwners()[0] == World.Tag("GER"));
  }
  SECTION("without bFull nobody hears and nothing is remembered")
  {
    State.SetOwner(World.Tag("ITA"), false, false);
    CHECK(Listener.Heard.empty());
    CHECK(State.GetPreviousOwners().IsEmpty());
    CHECK(World.Country("ITA").GetOwnedStates().Contains(&State));
  }
  SECTION("the same country, under another link, changes nothing")
  {
    const CCountryTag SecondLink = World.GameState().CreateCountryLink(); // D01's, free so far
    REQUIRE(SecondLink.GetCountryIndex() == World.Tag("D01").GetCountryIndex());
    State.SetOwner(World.Tag("D01"), true, true);
    Listener.Heard.clear();
    State.SetOwner(SecondLink, true, true);
    CHECK(Listener.Heard.empty());
    CHECK(State.GetOwner().GetLinkIndex() == World.Tag("D01").GetLinkIndex());
  }
}

// Controller ------------------------------------------------------------------------------------------

TEST_CASE("CState::SetController: the countries, then the listeners, then the provinces", "[state][controller]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CState& State = World.State(1);
  CRecordingStateListener Listener;
  State.AddListener(Listener);
  bool bChecked = false;
  Listener.Check = [&](const CState& Changed)
  {
    bChecked = true;
    CHECK(Changed.GetController() == World.Tag("FRA"));
    CHECK(World.Country("FRA").GetControlledStates().Contains(&State));
    CHECK_FALSE(World.Country("GER").GetControlledStates().Contains(&State));
    // The provinces follow after the listeners.
    CHECK(World.Province(CTestMap::WEST).GetController() == World.Tag("GER"));
  };

  State.SetController(World.Tag("FRA"), true, true);
  CHECK(bChecked);
  CHECK(Listener.Heard == std::vector<std::string>{"controller"});
  CHECK(World.Province(CTestMap::WEST).GetController() == World.Tag("FRA"));
  CHECK(World.Province(CTestMap::EAST).GetController() == World.Tag("FRA"));
  CHECK(World.Country("FRA").GetControlledProvinceIds().GetSize() == 4);

  SECTION("the same controller again with bSetProvinces takes the provinces back")
  {
    World.Province(CTestMap::WEST).SetController(World.Tag("ENG"), false, true);
    State.SetController(World.Tag("FRA"), false, true);
    CHECK(World.Province(CTestMap::WEST).GetController() == World.Tag("ENG"));
    State.SetController(World.Tag("FRA"), true, true);
    CHECK(World.Province(CTestMap::WEST).GetController() == World.Tag("FRA"));
    CHECK(Listener.Heard.size() == 1);
  }
  SECTION("without bSetProvinces the provinces stay; without bNotify nobody hears")
  {
    State.SetController(World.Tag("ITA"), false, false);
    CHECK(Listener.Heard.size() == 1);
    CHECK(World.Province(CTestMap::WEST).GetController() == World.Tag("FRA"));
    CHECK(World.Country("ITA").GetControlledStates().Contains(&State));
  }
}

TEST_CASE("CState::SetController: an impassable state always passes control on to its provinces",
          "[state][controller]")
{
  CTestGraphWorld W({{}, {}}, {{{1}, true}, {{2}}});
  CTestWorld& World = W.World;
  World.State(1).SetController(World.Tag("GER"), false, true);
  World.State(2).SetController(World.Tag("GER"), false, true);
  CHECK(World.Province(1).GetController() == World.Tag("GER"));
  CHECK_FALSE(World.Province(2).GetController().IsValid());

  // The same controller again follows bSetProvinces like any other state.
  World.Province(1).SetController(World.Tag("FRA"), false, true);
  World.State(1).SetController(World.Tag("GER"), false, true);
  CHECK(World.Province(1).GetController() == World.Tag("FRA"));
  World.State(1).SetController(World.Tag("GER"), true, true);
  CHECK(World.Province(1).GetController() == World.Tag("GER"));
}

TEST_CASE("CState::SetController brings back a capital that was moved away", "[state][controller][capital]")
{
  CTestGraphWorld W({{}, {}}, {{{1}}, {{2}}});
  CTestWorld& World = W.World;
  CCountry& Germany = World.Country("GER");
  Hold(World, 1, "GER");
  Hold(World, 2, "GER");
  Germany.SetCapital(1, false);

  World.State(1).SetController(World.Tag("FRA"), true, true);
  CHECK(Germany.CheckCapital());
  CHECK(Germany.GetCapitalStateId() == 2);
  CHECK(Germany.GetOriginalCapitalStateId() == 1);

  World.State(1).SetController(World.Tag("GER"), true, true);
  CHECK(Germany.GetCapitalStateId() == 1);
  CHECK(Germany.GetOriginalCapitalStateId() == 1);
}

// Controller shares and the occupier --------------------------------------------------------------------

TEST_CASE("CState controller shares: weighed by worth, one entry of 10 when all are allies",
          "[state][shares]")
{
  // Province 1 has 3 victory points: worth 4 against 1 and 1.
  const CDefineOverride<CFixedPoint> Factor(NDefines::NDiplomacy::VICTORY_POINT_WORTH_FACTOR, CFixedPoint::VONE);
  CTestGraphWorld W({{}, {}, {}}, {{{1, 2, 3}}});
  CTestWorld& World = W.World;
  World.Province(1).SetVictoryPoints(3);
  Hold(World, 1, "ENG");
  World.Province(1).SetController(World.Tag("GER"), false, true);
  World.Province(2).SetController(World.Tag("FRA"), false, true);
  SMockedDiplomacy M(World);
  M.Ger.MakeMockRelation(M.Fra);
  M.Ger.MakeMockRelation(M.Eng);
  CState& State = World.State(1);

  SECTION("rivals: shares by worth, provinces keep their controllers")
  {
    CHECK_FALSE(State.BuildControllerShares());
    REQUIRE(State.GetControllerShares().GetSize() == 3);
    CHECK(State.GetControllerShares()[0]._Tag == World.Tag("GER"));
    CHECK(State.GetControllerShares()[0]._nWeight == 4);
    // FRA and ENG both weigh 1: the one met first goes first.
    CHECK(State.GetControllerShares()[1]._Tag == World.Tag("FRA"));
    CHECK(State.GetControllerShare(World.Tag("GER")) == CFixedPoint::FromRaw(666));
    CHECK(State.GetControllerShare(World.Tag("ENG")) == CFixedPoint::FromRaw(166));
    CHECK(State.GetControllerShare(World.Tag("ITA")) == CFixedPoint::VZERO);
    CHECK(State.HasControllerShare(World.Tag("FRA")));
    CHECK_FALSE(State.HasControllerShare(World.Tag("ITA")));

    State.UpdateController();
    CHECK(State.GetController() == World.Tag("GER"));
    CHECK(World.Province(2).GetController() == World.Tag("FRA"));
    CHECK(World.Province(3).GetController() == World.Tag("ENG"));
    CHECK_FALSE(State.IsControllerAtWarWithShareHolder());
    M.Ger.MakeMockWar(M.Eng);
    CHECK(State.IsControllerAtWarWithShareHolder());
  }
  SECTION("allies: one share, and every province passes to the heaviest")
  {
    SMockedDiplomacy::MakeFaction(M.Ger, M.Fra);
    SMockedDiplomacy::MakeFaction(M.Ger, M.Eng);
    CHECK(State.BuildControllerShares());
    REQUIRE(State.GetControllerShares().GetSize() == 1);
    CHECK(State.GetControllerShares()[0]._nWeight == 10);
    CHECK(State.GetControllerShare(World.Tag("GER")) == CFixedPoint::VONE);

    State.UpdateController();
    CHECK(State.GetController() == World.Tag("GER"));
    for (int32_t nProvince = 1; nProvince <= 3; ++nProvince)
      CHECK(World.Province(nProvince).GetController() == World.Tag("GER"));
  }
}

TEST_CASE("CState::UpdateController: a faction mate next door that fights the owner occupies a state the "
          "heaviest controller does not border",
          "[state][shares]")
{
  // State 1 (England's) is held by France; its neighbours 2 and 3 are held
  // by Germany and Italy, both at war with England and in France's faction.
  CTestGraphWorld W({{}, {}, {}}, {{{1}, false, {2, 3}}, {{2}}, {{3}}});
  CTestWorld& World = W.World;
  Hold(World, 1, "ENG");
  Hold(World, 2, "GER");
  Hold(World, 3, "ITA");
  World.Province(1).SetController(World.Tag("FRA"), false, true);
  SMockedDiplomacy M(World);
  M.Ger.MakeMockWar(M.Eng);
  M.Ita.MakeMockWar(M.Eng);
  SMockedDiplomacy::MakeFaction(M.Fra, M.Ger);
  SMockedDiplomacy::MakeFaction(M.Fra, M.Ita);

  SECTION("the first of equal scores")
  {
    World.State(1).UpdateController();
    CHECK(World.State(1).GetController() == World.Tag("GER"));
    CHECK(World.Province(1).GetController() == World.Tag("GER"));
  }
  SECTION("the faction leader")
  {
    M.Ita.Keep(NAMED_ALLOW_CALL(M.Ita._Diplomacy, IsFactionLeader()).RETURN(true));
    World.State(1).UpdateController();
    CHECK(World.State(1).GetController() == World.Tag("ITA"));
  }
  SECTION("a controller at the border keeps it")
  {
    World.State(2).SetController(World.Tag("FRA"), true, true);
    World.State(1).UpdateController();
    CHECK(World.State(1).GetController() == World.Tag("FRA"));
  }
}

TEST_CASE("CState::UpdateController keeps the controller when provinces without one weigh most", "[state][shares]")
{
  CTestGraphWorld W({{}, {}, {}}, {{{1, 2, 3}}});
  CTestWorld& World = W.World;
  World.State(1).SetController(World.Tag("GER"), false, true);
  World.Province(1).SetController(World.Tag("GER"), false, true);
  CAssertCapture Capture;
  World.State(1).UpdateController();
  CHECK(Capture.Count("BestOccupier.IsValid()") == 1);
  CHECK(World.State(1).GetController() == World.Tag("GER"));
  CHECK(World.Country("GER").GetControlledStates().Contains(&World.State(1)));
}

// Impassable states ---------------------------------------------------------------------------------------

TEST_CASE("CState::GetBestNeighbourTag: 5 per passable neighbour, 1 per impassable one, the owner on a tie",
          "[state][impassable]")
{
  struct SCase
  {
    const char* pszName;
    const char* pszOwner;
    std::vector<const char*> PassableOwners;   // one state each
    std::vector<const char*> ImpassableOwners; // one state each, after them
    const char* pszExpected;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"one country's land against another's lakes", "ITA", {"GER"}, {"FRA", "FRA", "FRA", "FRA"}, "GER"},
      {"equal counts: the owner", "FRA", {"GER"}, {"FRA", "FRA", "FRA", "FRA", "FRA"}, "FRA"},
      {"equal counts without the owner: the first", "ITA", {"GER", "FRA"}, {}, "GER"},
      {"nobody next door: the owner", "ITA", {}, {}, "ITA"},
      // France 50 x 5, Germany 51 x 5 = 255, France 2 more: 260 beats 255,
      // where a byte wrapped to 4 and left Germany in front.
      {"counts do not wrap past 255", "ITA", Repeated({{50, "FRA"}, {51, "GER"}, {2, "FRA"}}), {}, "FRA"},
  }));
  CAPTURE(Case.pszName);
  std::vector<G::SProvinceShape> Provinces{{G::LAKE}};
  std::vector<G::SStateShape> States{{{1}, true}};
  std::vector<std::pair<int32_t, const char*>> Owners;
  for (const bool bImpassable : {false, true})
  {
    for (const char* pszOwner : bImpassable ? Case.ImpassableOwners : Case.PassableOwners)
    {
      const int32_t nId = static_cast<int32_t>(Provinces.size()) + 1;
      Provinces.push_back({});
      States.push_back({{nId}, bImpassable});
      States[0].Neighbours.push_back(nId);
      Owners.push_back({nId, pszOwner});
    }
  }
  CTestGraphWorld W(Provinces, States);
  CTestWorld& World = W.World;
  World.State(1).SetOwner(World.Tag(Case.pszOwner), true, true);
  for (const auto& [nState, pszOwner] : Owners)
    World.State(nState).SetOwner(World.Tag(pszOwner), true, true);

  CHECK(World.State(1).GetBestNeighbourTag(false) == World.Tag(Case.pszExpected));
  World.State(1).SetBestOwnerForImpassable();
  CHECK(World.State(1).GetOwner() == World.Tag(Case.pszExpected));
  CHECK(World.State(1).GetController() ==
        (std::string(Case.pszExpected) == Case.pszOwner ? CCountryTag() : World.Tag(Case.pszExpected)));
}

TEST_CASE("CState::GetBestNeighbourTag by controllers counts the controller's enemies only", "[state][impassable]")
{
  CTestGraphWorld W({{G::LAKE}, {}, {}, {}}, {{{1}, true, {2, 3, 4}}, {{2}}, {{3}}, {{4}}});
  CTestWorld& World = W.World;
  Hold(World, 1, "GER");
  Hold(World, 2, "ENG");
  Hold(World, 3, "FRA");
  Hold(World, 4, "FRA");
  SMockedDiplomacy M(World);
  M.Ger.MakeMockWar(M.Eng);
  M.Ger.MakeMockRelation(M.Fra);
  CHECK(World.State(1).GetBestNeighbourTag(true) == World.Tag("ENG"));
  CHECK(World.State(1).GetBestNeighbourTag(false) == World.Tag("FRA"));
}

TEST_CASE("CState: impassable-state checks", "[state][impassable]")
{
  CTestGraphWorld W({{}, {G::LAKE}}, {{{1}}, {{2}, true}});
  CTestWorld& World = W.World;
  Hold(World, 1, "GER");
  {
    CAssertCapture Capture;
    CHECK(World.State(1).GetBestNeighbourTag(false) == World.Tag("GER"));
    CHECK(Capture.Count("State.IsImpassable()") == 1);
  }
  {
    // A lake nobody owns or borders: no best owner, nothing changes.
    CAssertCapture Capture;
    World.State(2).SetController(World.Tag("ITA"), true, true);
    World.State(2).SetBestOwnerForImpassable();
    CHECK(Capture.Count("BestTag.IsValid() && \"Best Owner for impassible state is not valid\"") == 1);
    CHECK_FALSE(World.State(2).GetOwner().IsValid());
    CHECK(World.State(2).GetController() == World.Tag("ITA"));
  }
}

// Cores, claims, withdrawal --------------------------------------------------------------------------------

TEST_CASE("CState cores and claims: either side starts a change and both follow", "[state][cores]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CState& State = World.State(2);
  CCountry& Germany = World.Country("GER");

  State.AddCore(World.Tag("GER"));
  CHECK(State.IsCore(World.Tag("GER")));
  CHECK(Germany.GetCoreStates().Contains(&State));
  Germany.RemoveCoreState(State);
  CHECK_FALSE(State.IsCore(World.Tag("GER")));
  Germany.AddCoreState(State);
  CHECK(State.IsCore(World.Tag("GER")));
  State.RemoveCore(World.Tag("GER"));
  CHECK_FALSE(Germany.GetCoreStates().Contains(&State));

  State.AddClaim(World.Tag("GER"));
  State.AddClaim(World.Tag("GER"));
  CHECK(State.GetClaims().GetSize() == 1);
  CHECK(Germany.GetClaimedStates().GetSize() == 1);
  State.RemoveClaim(World.Tag("GER"));
  CHECK(Germany.GetClaimedStates().IsEmpty());
  Germany.AddClaimedState(State);
  CHECK(State.IsClaim(World.Tag("GER")));

  // Invalid tags change nothing.
  State.AddCore(CCountryTag());
  State.AddClaim(CCountryTag());
  CHECK(State.GetCores().GetSize() == 1); // France's
  CHECK(State.GetClaims().GetSize() == 1);
}

TEST_CASE("CState::RemoveCountryPresence gives the tag's provinces back to the owner", "[state]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CState& State = World.State(1);
  World.Province(CTestMap::WEST).SetController(World.Tag("FRA"), false, true);
  World.Province(CTestMap::EAST).SetController(World.Tag("ITA"), false, true);
  State.SetController(World.Tag("FRA"), false, true);
  State.RemoveCountryPresence(World.Tag("FRA"), true);
  CHECK(World.Province(CTestMap::WEST).GetController() == World.Tag("GER"));
  CHECK(World.Province(CTestMap::EAST).GetController() == World.Tag("ITA"));
  CHECK_FALSE(World.Country("FRA").GetControlledProvinceIds().Contains(CTestMap::WEST));
  // Equal worth: the first province's controller.
  CHECK(State.GetController() == World.Tag("GER"));
}

TEST_CASE("CState::Reset drops cores through their countries and unlinks the provinces", "[state]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CState& State = World.State(1);
  State.AddClaim(World.Tag("FRA"));
  State.Reset();
  CHECK(State.GetProvinces().IsEmpty());
  CHECK(World.Province(CTestMap::WEST).GetState() == nullptr);
  CHECK_FALSE(World.Province(CTestMap::WEST).GetOwner().IsValid());
  CHECK(State.GetCores().IsEmpty());
  CHECK(World.Country("GER").GetCoreStates().IsEmpty());
  CHECK(State.GetClaims().IsEmpty());
  CHECK_FALSE(State.GetOwner().IsValid());
  CHECK(State.GetManpowerPool().GetTotal() == 1000);
  State.SetUpProvinces();
  CHECK(World.Province(CTestMap::WEST).GetState() == &State);
}

// Geometry --------------------------------------------------------------------------------------------------

TEST_CASE("CState distances are measured across the map's wrap", "[state][distance]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const CState& West = World.State(1);    // centre (24, 12)
  const CState& Wrapped = World.State(2); // centre (0, 21)
  CHECK(West.GetCentre() == CVector2i(24, 12));
  CHECK(West.GetDistanceSquaredTo(&Wrapped) == CPreciseFixedPoint(24 * 24 + 81));
  CHECK(West.GetDistanceTo(&Wrapped) == CFixedPoint::FromRaw(25632));
  // FAR_EAST's map point (61, 21) is 3 west of the centre across the wrap.
  CHECK(Wrapped.GetDistanceTo(World.Province(CTestMap::FAR_EAST)) == CFixedPoint::FromInt(3));
  CHECK(Wrapped.GetDistanceSquaredTo(World.Province(CTestMap::FAR_EAST)) == CPreciseFixedPoint(9));
  // WEST's map point (21, 12).
  CHECK(Wrapped.GetDistanceSquaredTo(World.Province(CTestMap::WEST)) == CPreciseFixedPoint(21 * 21 + 81));

  CAssertCapture Capture;
  CHECK(West.GetDistanceTo(nullptr) == CFixedPoint::VZERO);
  CHECK(West.GetDistanceSquaredTo(nullptr) == CPreciseFixedPoint());
  CHECK(Capture.Count("null state distance check") == 2);
}

TEST_CASE("CState neighbours come from the template through the game state", "[state]")
{
  CTestGraphWorld W({{}, {}}, {{{1}, false, {2, 7}}, {{2}}});
  CTestWorld& World = W.World;
  CHECK(World.State(1).GetNeighbourCount() == 2);
  CHECK(World.State(1).GetNeighbour(0) == &World.State(2));
  CHECK(World.State(1).GetNeighbour(1) == nullptr); // no state 7
  CHECK(World.State(1).GetNeighbour(2) == nullptr);
  CHECK(World.State(1).GetNeighbour(-1) == nullptr);
}
