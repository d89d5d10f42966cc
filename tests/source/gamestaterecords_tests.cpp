#include "gamestate.h"

#include "characters/unitleader.h"
#include "navalcombatresults.h"
#include "selectable.h"
#include "source/testworld/testworld.h"
#include "sunkconvoyinfo.h"
#include "support/assert_capture.h"
#include "units/unit.h"

#include "karvanelib/id.h"

#include "qor_core/thread/qor_thread.h"

#include <catch2/catch.hpp>

#include <set>
#include <thread>
#include <vector>

namespace
{
struct SConvoys
{
  int32_t nMonthKey;
  const char* pszFirst;
  const char* pszSecond;
  int32_t nCount;
};

std::vector<CUnit*> Units(const CQorArray<CUnit*>& List) { return std::vector<CUnit*>(List.begin(), List.end()); }
} // namespace

TEST_CASE("Sunk convoys of one pair add up within a month and start anew the next", "[gamestate][records]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag England = World.Tag("ENG");

  GameState.SetCurrentDate(CGameDate(CString("1939.12.1")));
  GameState.AddSunkConvoy(3, Germany, England);
  GameState.SetCurrentDate(CGameDate(CString("1939.12.31.23")));
  GameState.AddSunkConvoy(2, Germany, England);
  GameState.AddSunkConvoy(4, England, Germany); // the other way round
  GameState.SetCurrentDate(CGameDate(CString("1940.1.1")));
  GameState.AddSunkConvoy(1, Germany, England);

  const SConvoys aExpected[] = {
      {1939 * 12 + 11, "GER", "ENG", 5},
      {1939 * 12 + 11, "ENG", "GER", 4},
      {1940 * 12 + 0, "GER", "ENG", 1},
  };
  const CQorArray<CSunkConvoyInfo*>& Convoys = GameState.GetSunkConvoys();
  REQUIRE(Convoys.GetSize() == 3);
  for (int32_t i = 0; i < 3; ++i)
  {
    INFO("record " << i);
    CHECK(Convoys[i]->GetMonthKey() == aExpected[i].nMonthKey);
    CHECK(Convoys[i]->GetFirst() == World.Tag(aExpected[i].pszFirst));
    CHECK(Convoys[i]->GetSecond() == World.Tag(aExpected[i].pszSecond));
    CHECK(Convoys[i]->GetCount() == aExpected[i].nCount);
  }
}

TEST_CASE("Naval battle results are kept in order and by province", "[gamestate][records]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  const CQorArray<CNavalCombatResults*>& None = GameState.GetNavalCombatResultsFor(5);
  CHECK(None.IsEmpty());
  CHECK(&None == &GameState.GetNavalCombatResultsFor(6));

  auto* pFirst = new CNavalCombatResults(5);
  auto* pSecond = new CNavalCombatResults(6);
  auto* pThird = new CNavalCombatResults(5);
  for (CNavalCombatResults* pResult : {pFirst, pSecond, pThird})
    GameState.AddNavalCombatResult(pResult);

  CHECK(GameState.GetNavalCombatResults().GetSize() == 3);
  const CQorArray<CNavalCombatResults*>& InFive = GameState.GetNavalCombatResultsFor(5);
  REQUIRE(InFive.GetSize() == 2);
  CHECK(InFive[0] == pFirst);
  CHECK(InFive[1] == pThird);
  CHECK(GameState.GetNavalCombatResultsFor(6).GetSize() == 1);
  CHECK(GameState.GetNavalCombatResultsFor(7).IsEmpty());
}

TEST_CASE("Unit leaders are listed once each, and their index leads back to them while they exist",
          "[gamestate][records]")
{
  ThreadSetMainThread();
  InitReferenceTables(0, 1);
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CHECK(GameState.GetUnitLeader(0) == nullptr);

  CUnitLeader Rommel;
  CUnitLeader Guderian;
  REQUIRE(Rommel.CreateWithNewId());
  REQUIRE(Guderian.CreateWithNewId());
  GameState.AddUnitLeader(&Rommel);
  GameState.AddUnitLeader(&Guderian);
  GameState.AddUnitLeader(&Rommel);
  GameState.AddUnitLeader(nullptr);
  CHECK(GameState.GetUnitLeaders().GetSize() == 3);
  CHECK(Rommel.GetLeaderIndex() == 1);
  CHECK(Guderian.GetLeaderIndex() == 2);
  CHECK(GameState.GetUnitLeader(2) == &Guderian);

  Guderian.Destroy();
  CHECK(GameState.GetUnitLeader(2) == nullptr);

  CAssertCapture Capture;
  CUnitLeader Unregistered;
  GameState.AddUnitLeader(&Unregistered);
  CHECK(Capture.Count("GetPtr() != 0 && \"This Object is not created or a valid CReferenceObject. Probably an "
                      "error.\"") == 1);
  CHECK(GameState.GetUnitLeaders().GetSize() == 3);
  CHECK(GameState.GetUnitLeader(3) == nullptr);
  CHECK(GameState.GetUnitLeader(-1) == nullptr);
  CHECK(Capture.Count("nIndex >= 0 && nIndex < _UnitLeaders.GetSize()") == 2);
}

TEST_CASE("The player's units are listed once each, and removed one by one or by kind", "[gamestate][records]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  const CCountryTag Germany = World.Tag("GER");
  CUnit Division(SELECTABLE_ARMY, Germany);
  CUnit TaskForce(SELECTABLE_TASK_FORCE, Germany);
  CUnit Gun(SELECTABLE_RAILWAY_GUN, Germany);
  CUnit SecondDivision(SELECTABLE_ARMY, Germany);
  CUnit Stray(SELECTABLE_ARMY, Germany);

  for (CUnit* pUnit : {&Division, &TaskForce, &Division, &Gun, &SecondDivision})
    GameState.AddPlayerUnit(pUnit);
  CHECK(Units(GameState.GetPlayerUnits()) == std::vector<CUnit*>{&Division, &TaskForce, &Gun, &SecondDivision});

  GameState.RemovePlayerUnit(&Stray);
  GameState.RemovePlayerUnit(&TaskForce);
  CHECK(Units(GameState.GetPlayerUnits()) == std::vector<CUnit*>{&Division, &Gun, &SecondDivision});

  GameState.RemovePlayerUnitsOf(SELECTABLE_ARMY);
  CHECK(Units(GameState.GetPlayerUnits()) == std::vector<CUnit*>{&Gun});
  GameState.RemovePlayerUnitsOf(SELECTABLE_RAILWAY_GUN);
  CHECK(GameState.GetPlayerUnits().IsEmpty());
}

TEST_CASE("Land combats and navies get ids of their own types, unique across threads", "[gamestate][records]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CHECK(GameState.NewLandCombatId() == CID(62, 1));
  CHECK(GameState.NewNavyId() == CID(61, 1));
  CHECK(GameState.NewLandCombatId() == CID(62, 2));

  constexpr int32_t THREADS = 8;
  constexpr int32_t PER_THREAD = 2000;
  std::vector<std::vector<CID>> Drawn(THREADS);
  std::vector<std::thread> Threads;
  for (int32_t t = 0; t < THREADS; ++t)
    Threads.emplace_back([&GameState, &Drawn, t] {
      for (int32_t i = 0; i < PER_THREAD; ++i)
        Drawn[t].push_back(t % 2 == 0 ? GameState.NewNavyId() : GameState.NewLandCombatId());
    });
  for (std::thread& Thread : Threads)
    Thread.join();

  std::set<int32_t> Navies;
  std::set<int32_t> Combats;
  for (int32_t t = 0; t < THREADS; ++t)
    for (const CID& Id : Drawn[t])
      (Id.GetType() == 61 ? Navies : Combats).insert(Id.GetID());
  CHECK(Navies.size() == THREADS / 2 * PER_THREAD);
  CHECK(Combats.size() == THREADS / 2 * PER_THREAD);
  CHECK(*Navies.rbegin() == THREADS / 2 * PER_THREAD + 1);
  CHECK(*Combats.rbegin() == THREADS / 2 * PER_THREAD + 2);
}
