// A country's territory: its state and province lists, worth, terrain mask,
// scorched earth, capital and neighbours, kept by the state and province
// setters; and a property test that the province, state and country views
// agree after any mix of changes.
#include "country.h"

#include "defines_diplomacy.h"
#include "gamestate.h"
#include "province.h"
#include "source/testworld/testgraphmap.h"
#include "source/testworld/testmap.h"
#include "source/testworld/testworld.h"
#include "state.h"
#include "terraintype.h"

#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"
#include "support/define_override.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
using G = CTestGraphMap;

void Hold(CTestWorld& World, int32_t nState, const char* pszTag)
{
  World.State(nState).SetOwner(World.Tag(pszTag), true, true);
  World.State(nState).SetController(World.Tag(pszTag), true, true);
}

std::vector<int32_t> StateIds(const CQorArray<CState*>& States)
{
  std::vector<int32_t> Ids;
  for (const CState* pState : States)
    Ids.push_back(pState->GetId());
  return Ids;
}
} // namespace

// States and provinces ------------------------------------------------------------------------------

TEST_CASE("CCountry state lists hold each state once and ignore what they do not hold", "[country][territory]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCountry& Germany = World.Country("GER");
  CState& Own = World.State(1);
  CState& Other = World.State(2);

  Germany.AddOwnedState(Own, true);
  Germany.AddControlledState(Own);
  Germany.AddCoreState(Own);
  CHECK(Germany.GetOwnedStates().GetSize() == 1);
  CHECK(Germany.GetControlledStates().GetSize() == 1);
  CHECK(Germany.GetCoreStates().GetSize() == 1);
  CHECK(Germany.GetOwnedProvinceIds().GetSize() == 2);

  Germany.RemoveOwnedState(Other);
  CHECK(Germany.GetOwnedProvinceIds().GetSize() == 2);
  CHECK(Germany.GetOwnedWorth() == 2);
  CAssertCapture Capture;
  Germany.RemoveControlledState(Other);
  CHECK(Capture.Count("_ControlledStates.Contains( &State )") == 1);
  CHECK(Germany.GetControlledStates().GetSize() == 1);
}

TEST_CASE("CCountry: a state without provinces is neither owned nor controlled", "[country][territory]")
{
  CAssertCapture SetUpCapture; // the empty state is reported when it is set up
  CTestGraphWorld W({{}}, {{{1}}, {{}}});
  CTestWorld& World = W.World;
  CAssertCapture Capture;
  Hold(World, 2, "GER");
  CHECK(World.Country("GER").GetOwnedStates().IsEmpty());
  CHECK(World.Country("GER").GetControlledStates().IsEmpty());
  CHECK_FALSE(World.Country("GER").Exists());
  CHECK(Capture.Count("!State.GetProvinces().IsEmpty()") == 2);
}

TEST_CASE("CCountry: losing control of a state ends scorched earth there", "[country][territory]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCountry& Germany = World.Country("GER");
  CState& State = World.State(1);
  Germany.SetScorchedState(World.State(3), true);
  Germany.SetScorchedState(State, true);
  Germany.SetScorchedState(State, true);
  Germany.SetScorchedState(World.State(2), true);
  CHECK(StateIds(Germany.GetScorchedStates()) == std::vector<int32_t>{3, 1, 2});
  State.SetController(World.Tag("FRA"), true, true);
  // The rest keep their order.
  CHECK(StateIds(Germany.GetScorchedStates()) == std::vector<int32_t>{3, 2});
}

// Worth --------------------------------------------------------------------------------------------------

TEST_CASE("CCountry worth sums follow control, and owner changes wait for the recount", "[country][worth]")
{
  const CDefineOverride<CFixedPoint> Factor(NDefines::NDiplomacy::VICTORY_POINT_WORTH_FACTOR, CFixedPoint::VONE);
  CTestWorld World(CTestWorld::WithTestMap());
  CCountry& Germany = World.Country("GER");
  CCountry& Italy = World.Country("ITA");
  World.Province(CTestMap::WEST).SetVictoryPoints(2); // worth 3; EAST 1
  Germany.Recalculate(CCountry::RECALCULATE_WORTH);
  CHECK(Germany.GetOwnedWorth() == 4);
  CHECK(Germany.GetControlledOwnedWorth() == 4);
  CHECK(Germany.GetControlledCoreWorth() == 4);
  CHECK(Germany.GetOwnedCoreWorth() == 4);

  World.Province(CTestMap::WEST).SetController(World.Tag("ITA"), false, true);
  CHECK(Germany.GetControlledOwnedWorth() == 1);
  CHECK(Germany.GetControlledCoreWorth() == 1);
  CHECK(Germany.GetOwnedWorth() == 4);
  CHECK(Italy.GetControlledOwnedWorth() == 0); // Italy does not own the state

  // A province the country never counted takes nothing away.
  Germany.RemoveControlledProvince(World.Province(CTestMap::WEST));
  CHECK(Germany.GetControlledOwnedWorth() == 1);

  World.State(1).SetOwner(World.Tag("ITA"), true, true);
  CHECK(Italy.GetOwnedWorth() == 4);
  CHECK(Germany.GetOwnedWorth() == 0);
  // Italy's controlled sums follow the owner change at the next recount.
  CHECK(Italy.GetControlledOwnedWorth() == 0);
  Italy.RecalculateWorth();
  CHECK(Italy.GetControlledOwnedWorth() == 3);
  CHECK(Italy.GetControlledCoreWorth() == 0);
  CHECK(Italy.GetOwnedCoreWorth() == 0);
  // A core recounts at once.
  World.State(1).AddCore(World.Tag("ITA"));
  CHECK(Italy.GetControlledCoreWorth() == 3);
  CHECK(Italy.GetOwnedCoreWorth() == 4);
}

// Terrain ---------------------------------------------------------------------------------------------------

TEST_CASE("CCountry terrain mask: gains at once, losses at the hourly rebuild", "[country][terrain]")
{
  CTestGraphWorld W({{}, {G::LAKE}}, {{{1}}, {{2}}});
  CTestWorld& World = W.World;
  CCountry& Germany = World.Country("GER");
  const uint32_t nPlains = W.Graph.Plains().GetMaskBit();
  const uint32_t nLakes = W.Graph.Lakes().GetMaskBit();
  REQUIRE(nPlains == 1u);
  REQUIRE(nLakes == 2u);

  Hold(World, 1, "GER");
  CHECK(Germany.GetTerrainMask() == nPlains);
  World.State(2).SetController(World.Tag("GER"), true, true);
  CHECK(Germany.GetTerrainMask() == (nPlains | nLakes));
  World.State(2).SetController(World.Tag("FRA"), true, true);
  CHECK(Germany.GetTerrainMask() == (nPlains | nLakes));
  CHECK(Germany.IsTerrainMaskDirty());
  Germany.UpdateHourlyTerritory();
  CHECK(Germany.GetTerrainMask() == nPlains);
  CHECK_FALSE(Germany.IsTerrainMaskDirty());
  CHECK(World.State(2).GetTerrainMask() == nLakes);
}

// Cores and claims --------------------------------------------------------------------------------------------

TEST_CASE("CCountry::RemoveAllCores and CopyCoresFrom go through the states", "[country][cores]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCountry& Germany = World.Country("GER");
  CCountry& Rebels = World.Country("D01");
  World.State(2).AddCore(World.Tag("GER"));
  World.State(3).AddCore(World.Tag("D01"));

  // From nobody, or from itself: the cores it has stay.
  Rebels.CopyCoresFrom(CCountryTag());
  Rebels.CopyCoresFrom(World.Tag("D01"));
  CHECK(StateIds(Rebels.GetCoreStates()) == std::vector<int32_t>{3});

  Rebels.CopyCoresFrom(World.Tag("GER"));
  CHECK(StateIds(Rebels.GetCoreStates()) == std::vector<int32_t>{1, 2});
  CHECK_FALSE(World.State(3).IsCore(World.Tag("D01")));
  CHECK(World.State(1).IsCore(World.Tag("D01")));
  CHECK(Germany.GetCoreStates().GetSize() == 2);

  Germany.RemoveAllCores();
  CHECK(Germany.GetCoreStates().IsEmpty());
  CHECK_FALSE(World.State(1).IsCore(World.Tag("GER")));
  CHECK_FALSE(World.State(2).IsCore(World.Tag("GER")));
  CHECK(World.State(2).IsCore(World.Tag("FRA")));
}

TEST_CASE("CCountry::RemoveClaimedState drops the state's claim also for a state it does not list",
          "[country][cores]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCountry& Germany = World.Country("GER");
  World.State(2).AddClaim(World.Tag("GER"));
  // The reset forgets the claimed states; the state still names Germany.
  Germany.Reset();
  CHECK(Germany.GetClaimedStates().IsEmpty());
  REQUIRE(World.State(2).IsClaim(World.Tag("GER")));
  Germany.RemoveClaimedState(World.State(2));
  CHECK_FALSE(World.State(2).IsClaim(World.Tag("GER")));
  // The reset dropped Germany's cores through their states.
  CHECK_FALSE(World.State(1).IsCore(World.Tag("GER")));
}

// Capital --------------------------------------------------------------------------------------------------------

TEST_CASE("CCountry::SetCapital: temporary moves keep the original", "[country][capital]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCountry& Germany = World.Country("GER");
  World.State(2).SetController(World.Tag("GER"), true, true);
  REQUIRE(Germany.GetCapitalStateId() == 1);

  Germany.SetCapital(2, true);
  CHECK(Germany.GetCapitalStateId() == 2);
  CHECK(Germany.GetOriginalCapitalStateId() == 1);
  CHECK(Germany.GetEffectiveCapitalStateId() == 1);
  Germany.SetCapital(2, false);
  CHECK(Germany.GetOriginalCapitalStateId() == 2);
  CHECK(Germany.GetCapitalState() == &World.State(2));

  CScopedCapturingLogger Logger;
  for (const int32_t nBad : {0, -1, 99})
    Germany.SetCapital(nBad, false);
  CHECK(Logger->Count(", it is not a valid state!") == 3);
  CHECK(Logger->Count("Attempting to set captial state #99 for ") == 1);
  CHECK(Germany.GetCapitalStateId() == 2);

  // A state Germany does not control: logged, and taken all the same.
  Germany.SetCapital(3, false);
  CHECK(Logger->Count(", they dont own it!") == 1);
  CHECK(Germany.GetCapitalStateId() == 3);
}

TEST_CASE("CCountry::CheckCapital moves a lost capital, keeping the original", "[country][capital]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCountry& France = World.Country("FRA");
  CHECK_FALSE(France.CheckCapital());

  World.State(3).SetController(World.Tag("FRA"), true, true);
  World.State(2).SetController(World.Tag("GER"), true, true);
  CHECK(France.CheckCapital());
  CHECK(France.GetCapitalStateId() == 3);
  CHECK(France.GetOriginalCapitalStateId() == 2);

  // Nothing controlled: nowhere to go.
  World.State(3).SetController(World.Tag("ENG"), true, true);
  CHECK_FALSE(France.CheckCapital());
  CHECK(France.GetCapitalStateId() == 3);

  CScopedCapturingLogger Logger;
  CCountry& Italy = World.Country("ITA");
  World.State(3).SetOwner(World.Tag("ITA"), true, true);
  World.State(3).SetController(World.Tag("ITA"), true, true);
  CHECK(Italy.CheckCapital());
  CHECK(Logger->Count("ITA has NO capital defined.") == 1);
  CHECK(Italy.GetCapitalStateId() == 3);
}

TEST_CASE("CCountry::FindCapitalStateCandidate scores states by their held victory points", "[country][capital]")
{
  // States 1 .. 4: state 2 holds provinces 2 and 5 and lies next to state 1,
  // the capital; state 3 holds provinces 3 and 6.
  CTestGraphWorld W({{}, {}, {}, {}, {}, {}}, {{{1}}, {{2, 5}, false, {1}}, {{3, 6}}, {{4}}});
  CTestWorld& World = W.World;
  CCountry& Germany = World.Country("GER");
  for (int32_t nState = 1; nState <= 4; ++nState)
    Hold(World, nState, "GER");
  Germany.SetCapital(1, false);
  // Losing the capital moves the last state into its place: 4, 2, 3.
  World.State(1).SetController(World.Tag("FRA"), true, true);
  REQUIRE(StateIds(Germany.GetControlledStates()) == std::vector<int32_t>{4, 2, 3});

  SECTION("equal scores: the earlier state")
  {
    World.Province(4).SetVictoryPoints(1); // state 4: 2, state 2: 2 halved 1, state 3: 2
    CHECK(Germany.FindCapitalStateCandidate(false) == 4);
  }
  SECTION("next to the capital a score is halved toward zero")
  {
    World.Province(2).SetVictoryPoints(5); // state 2: 6 + 1 = 7, halved 3
    World.Province(3).SetVictoryPoints(3); // state 3: 4 + 1 = 5
    CHECK(Germany.FindCapitalStateCandidate(false) == 3);
    World.Province(3).SetVictoryPoints(0); // state 3: 2
    CHECK(Germany.FindCapitalStateCandidate(false) == 2);
  }
  SECTION("negative scores halve toward zero too")
  {
    // Every province of states 2 and 3 held by France: -2 halved -1 beats -2.
    World.State(4).SetController(World.Tag("FRA"), true, true);
    for (const int32_t nProvince : {2, 5, 3, 6})
      World.Province(nProvince).SetController(World.Tag("FRA"), false, true);
    CHECK(Germany.FindCapitalStateCandidate(false) == 2);
  }
  SECTION("excluding the current capital")
  {
    World.State(1).SetController(World.Tag("GER"), true, true);
    for (const int32_t nState : {2, 3, 4})
      World.State(nState).SetController(World.Tag("FRA"), true, true);
    CHECK(Germany.FindCapitalStateCandidate(false) == 1);
    CHECK(Germany.FindCapitalStateCandidate(true) == 1); // the capital when there is no other
    // Nothing owned or controlled: no candidate.
    for (int32_t nState = 1; nState <= 4; ++nState)
      Hold(World, nState, "FRA");
    CHECK(Germany.FindCapitalStateCandidate(false) == 0);
  }
  SECTION("without controlled states the owned ones compete, each scoring 0")
  {
    for (const int32_t nState : {2, 3, 4})
      World.State(nState).SetController(World.Tag("FRA"), true, true);
    CHECK(Germany.GetControlledStates().IsEmpty());
    CHECK(Germany.FindCapitalStateCandidate(false) == StateIds(Germany.GetOwnedStates()).at(0));
    CHECK(Germany.FindCapitalStateCandidate(true) == 2);
  }
}

// Neighbours ----------------------------------------------------------------------------------------------------

TEST_CASE("CCountry neighbours across the map's wrap", "[country][neighbours]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCountry& Germany = World.Country("GER");
  CCountry& France = World.Country("FRA");
  // FAR_EAST and FAR_WEST meet across the wrap; both French so far.
  CHECK_FALSE(France.IsNeighbour(World.Tag("GER")));
  World.Province(CTestMap::FAR_WEST).SetController(World.Tag("GER"), false, true);
  CHECK(France.IsNeighbour(World.Tag("GER")));
  CHECK(Germany.IsNeighbour(World.Tag("FRA")));
  CHECK(France.GetNeighbourTags().GetSize() == 1);
  // The owner sets only look at owners.
  CHECK(France.GetOwnerNeighbourTags().IsEmpty());
  CHECK_FALSE(Germany.IsNeighbour(World.Tag("ENG")));
}

TEST_CASE("CCountry owner and controller neighbours", "[country][neighbours]")
{
  // 1 - 2 - 3 in a row, each its own state.
  CTestGraphWorld W({{G::LAND, {2}}, {G::LAND, {3}}, {}}, {{{1}}, {{2}}, {{3}}});
  CTestWorld& World = W.World;
  Hold(World, 1, "GER");
  Hold(World, 2, "FRA");
  Hold(World, 3, "ITA");
  World.Province(2).SetController(World.Tag("ITA"), false, true);
  CCountry& Germany = World.Country("GER");
  Germany.RecalculateNeighbours();
  CHECK(Germany.GetNeighbourTags().GetSize() == 1);
  CHECK(Germany.GetNeighbourTags()[0] == World.Tag("ITA"));
  CHECK(Germany.GetOwnerNeighbourTags().GetSize() == 1);
  CHECK(Germany.GetOwnerNeighbourTags()[0] == World.Tag("FRA"));
  CHECK(Germany.IsNeighbour(World.Tag("ITA")));
  CHECK_FALSE(Germany.IsNeighbour(World.Tag("FRA")));
}

TEST_CASE("CCountry::IsNeighbour before the neighbours are built is logged, reported and false",
          "[country][neighbours]")
{
  CTestWorld World;
  CScopedCapturingLogger Logger;
  CAssertCapture Capture;
  CHECK_FALSE(World.Country("GER").IsNeighbour(World.Tag("FRA")));
  CHECK(Capture.Count("Referring to neighbors before it is initialized") == 1);
  CHECK(Logger->Count("Asking if FRA is a neighbor of GER before the latter country is initialized (or otherwise "
                      "has no neighbors).") == 1);
}

// The three views agree --------------------------------------------------------------------------------------------

namespace
{
// Every country's lists against what the states and provinces say.
void CheckViewsAgree(CTestWorld& World, const std::string& sStep)
{
  INFO(sStep);
  CGameState& GameState = World.GameState();
  for (int32_t nProvince = 1; nProvince < GameState.GetNumberOfProvinces(); ++nProvince)
  {
    const CProvince& Province = *GameState.GetProvince(nProvince);
    if (Province.GetState() != nullptr)
      REQUIRE(Province.GetState()->GetProvinces().Contains(const_cast<CProvince*>(&Province)));
  }
  for (int32_t nCountry = 1; nCountry < GameState.GetNumberOfCountries(); ++nCountry)
  {
    CCountry& Country = *GameState.AccessCountryByIndex(nCountry);
    const CCountryTag Tag = Country.GetTag();
    INFO(Country.GetTagText().GetStdString());
    std::set<const CState*> Owned;
    std::set<const CState*> Controlled;
    std::set<const CState*> Cores;
    std::set<const CState*> Claims;
    std::set<int32_t> OwnedIds;
    std::set<int32_t> ControlledIds;
    int32_t nOwnedWorth = 0;
    for (int32_t nState = 1; nState < GameState.GetNumberOfStates(); ++nState)
    {
      const CState* pState = GameState.GetState(nState);
      if (pState->GetOwner() == Tag)
      {
        Owned.insert(pState);
        for (const CProvince* pProvince : pState->GetProvinces())
        {
          OwnedIds.insert(pProvince->GetProvinceID());
          nOwnedWorth += pProvince->GetWorth();
        }
      }
      if (pState->GetController() == Tag)
        Controlled.insert(pState);
      if (pState->IsCore(Tag))
        Cores.insert(pState);
      if (pState->IsClaim(Tag))
        Claims.insert(pState);
    }
    for (int32_t nProvince = 1; nProvince < GameState.GetNumberOfProvinces(); ++nProvince)
      if (GameState.GetProvince(nProvince)->GetController() == Tag)
        ControlledIds.insert(nProvince);

    const auto AsSet = [](const CQorArray<CState*>& States)
    {
      std::set<const CState*> Set(States.begin(), States.end());
      REQUIRE(Set.size() == static_cast<size_t>(States.GetSize())); // each once
      return Set;
    };
    const auto IdSet = [](const CQorArray<int32_t>& Ids)
    {
      std::set<int32_t> Set(Ids.begin(), Ids.end());
      REQUIRE(Set.size() == static_cast<size_t>(Ids.GetSize()));
      return Set;
    };
    CHECK(AsSet(Country.GetOwnedStates()) == Owned);
    CHECK(AsSet(Country.GetControlledStates()) == Controlled);
    CHECK(AsSet(Country.GetCoreStates()) == Cores);
    CHECK(AsSet(Country.GetClaimedStates()) == Claims);
    CHECK(IdSet(Country.GetOwnedProvinceIds()) == OwnedIds);
    CHECK(IdSet(Country.GetControlledProvinceIds()) == ControlledIds);
    CHECK(Country.GetOwnedWorth() == nOwnedWorth);

    // The recount agrees with the states and provinces, and the neighbour
    // sets with a scan of the map.
    Country.Recalculate(CCountry::RECALCULATE_WORTH | CCountry::RECALCULATE_NEIGHBOURS);
    CHECK(Country.GetOwnedWorth() == nOwnedWorth);
    std::set<int32_t> Neighbours;
    for (const int32_t nProvince : ControlledIds)
    {
      const CProvince& Province = *GameState.GetProvince(nProvince);
      for (int32_t i = 0; i < Province.GetNumOfNeighbours(); ++i)
      {
        const CCountryTag Other = Province.GetNeighbour(i)->GetController();
        if (Other.IsValid() && !(Other == Tag))
          Neighbours.insert(Other.GetCountryIndex());
      }
    }
    std::set<int32_t> Listed;
    for (const CCountryTag Other : Country.GetNeighbourTags())
      Listed.insert(Other.GetCountryIndex());
    CHECK(Listed == Neighbours);
    CHECK(Listed.size() == static_cast<size_t>(Country.GetNeighbourTags().GetSize()));
  }
}
} // namespace

TEST_CASE("Territory: after any mix of owner, controller, core and claim changes the province, state and country "
          "views agree",
          "[country][territory][property]")
{
  const uint32_t nSeed = GENERATE(range(1u, 13u));
  CAPTURE(nSeed);
  std::mt19937 Random(nSeed);
  // Two states side by side (1, 2), an impassable one (3) and a lake state
  // (4) between them, a state across (5); province 9 in no state.
  CTestGraphWorld W({{G::LAND, {2, 3}},
                     {G::LAND, {4, 5}},
                     {G::LAND, {4, 6}},
                     {G::LAND, {7}},
                     {G::LAND, {7, 8}},
                     {G::LAND, {8, 9}},
                     {G::LAKE, {8}},
                     {G::LAKE, {9}},
                     {G::SEA, {}}},
                    {{{1, 2}, false, {2, 3}},
                     {{3, 4}, false, {1, 3}},
                     {{5}, true, {1, 2, 4}},
                     {{7, 8}, false, {3}},
                     {{6}, false, {}}});
  CTestWorld& World = W.World;
  CGameState& GameState = World.GameState();
  const CCountryTag SecondLink = GameState.CreateCountryLink(); // a second tag of D01
  std::vector<CCountryTag> Tags{CCountryTag(), SecondLink};
  for (const char* pszTag : {"GER", "ENG", "FRA", "ITA", "D01"})
    Tags.push_back(World.Tag(pszTag));
  const auto AnyTag = [&] { return Tags[Random() % Tags.size()]; };
  const auto AnyState = [&]() -> CState& { return World.State(1 + static_cast<int32_t>(Random() % 5)); };
  const auto AnyProvince = [&]() -> CProvince& { return World.Province(1 + static_cast<int32_t>(Random() % 9)); };
  const auto AnyCountry = [&]() -> CCountry& { return *Tags[2 + Random() % (Tags.size() - 2)].AccessCountry(); };
  const auto Coin = [&] { return (Random() & 1) != 0; };
  // Random changes meet the reports of data that has nobody to hand a state
  // to; any other report means the views went apart.
  const std::set<std::string> Expected{
      "BestOccupier.IsValid()",
      "BestTag.IsValid() && \"Best Owner for impassible state is not valid\""};
  CAssertCapture Capture;

  for (int32_t nStep = 0; nStep < 150; ++nStep)
  {
    std::string sStep = std::to_string(nStep) + ": ";
    switch (Random() % 12)
    {
    case 0:
      sStep += "SetOwner";
      AnyState().SetOwner(AnyTag(), Coin(), Coin());
      break;
    case 1:
      sStep += "SetController";
      AnyState().SetController(AnyTag(), Coin(), Coin());
      break;
    case 2:
    case 3:
      sStep += "CProvince::SetController";
      AnyProvince().SetController(AnyTag(), Coin(), Coin());
      break;
    case 4:
      sStep += "AddCore";
      AnyState().AddCore(AnyTag());
      break;
    case 5:
      sStep += "RemoveCore";
      if (Coin())
        AnyState().RemoveCore(AnyTag());
      else
        AnyCountry().RemoveCoreState(AnyState());
      break;
    case 6:
      sStep += "AddClaim";
      if (Coin())
        AnyState().AddClaim(AnyTag());
      else
        AnyCountry().AddClaimedState(AnyState());
      break;
    case 7:
      sStep += "RemoveClaim";
      if (Coin())
        AnyState().RemoveClaim(AnyTag());
      else
        AnyCountry().RemoveClaimedState(AnyState());
      break;
    case 8:
      sStep += "UpdateController";
      AnyState().UpdateController();
      break;
    case 9:
      sStep += "RemoveCountryPresence";
      AnyState().RemoveCountryPresence(AnyTag(), false);
      break;
    case 10:
      sStep += "CopyCoresFrom or RemoveAllCores";
      if (Coin())
        AnyCountry().CopyCoresFrom(AnyTag());
      else
        AnyCountry().RemoveAllCores();
      break;
    default:
      sStep += "SetBestOwnerForImpassable";
      World.State(3).SetBestOwnerForImpassable();
      break;
    }
    for (const SCapturedAssertion& Report : Capture.All())
    {
      INFO(sStep);
      CHECK(Expected.count(Report.sText) == 1);
    }
    Capture.Clear();
    CheckViewsAgree(World, sStep);
  }
}
