#include "gamestate.h"

#include "characters/character.h"
#include "event.h"
#include "eventscope.h"
#include "graphics/eventtargetnames.h"
#include "source/testworld/testworld.h"
#include "characters/unitleader.h"

#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

using NScriptTest::SLogRecorder;

namespace
{
// A scope holding one country. Scopes are not returned by value: a copy of a
// scope that links to itself links to the source.
struct SCountryScope : CEventScope
{
  explicit SCountryScope(CCountryTag Tag) { SetCountry(Tag, true); }
};
} // namespace

TEST_CASE("Global event targets: one entry per name, the state before the country, the leader's character",
          "[gamestate][eventtargets]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CGameState& GameState = World.GameState();
  const uint16_t nName = GetEventTargetNameIndex("global_target");
  CHECK(&GameState.FindSavedEventTarget(nName) == &GetNullSavedEventTarget());

  GameState.SetSavedEventTarget(nName, SCountryScope(World.Tag("GER")));
  GameState.SetSavedEventTarget(nName, SCountryScope(World.Tag("ENG")));
  CHECK(GameState.GetSavedEventTargets().GetSize() == 1);
  CHECK(GameState.FindSavedEventTarget(nName).GetCountryTag() == World.Tag("ENG"));

  SCountryScope Both(World.Tag("FRA"));
  Both.SetState(2, false);
  GameState.SetSavedEventTarget(nName, Both);
  CHECK(GameState.FindSavedEventTarget(nName).GetState() == 2);
  CHECK_FALSE(GameState.FindSavedEventTarget(nName).GetCountryTag().IsValid());

  CCharacter Character(CID(31, 1));
  CUnitLeader Leader(CID(32, 1), EUnitLeaderType::Navy, &Character);
  Character.SetUnitLeaderRole(&Leader);
  CEventScope LeaderScope;
  LeaderScope.SetCharacter(&Character, true);
  GameState.SetTemporaryEventTarget(nName, LeaderScope);
  CHECK(GameState.FindTemporaryEventTarget(nName).GetUnitLeaderOfCharacter() == &Leader);
  CHECK(GameState.FindSavedEventTarget(nName).GetState() == 2);

  // An operation alone is no kind the game state keeps.
  CAssertCapture Capture;
  GameState.SetSavedEventTarget(GetEventTargetNameIndex("global_nothing"), CEventScope());
  CHECK(Capture.Count("Invalid scope in saved event target") == 1);
  CHECK(GameState.GetSavedEventTargets().GetSize() == 1);

  GameState.ClearTemporaryEventTargets();
  CHECK_FALSE(GameState.FindTemporaryEventTarget(nName).IsValid());
}

TEST_CASE("Removing a global target moves the last one into its place, an unknown name is logged",
          "[gamestate][eventtargets]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  const uint16_t aNames[] = {GetEventTargetNameIndex("remove_a"), GetEventTargetNameIndex("remove_b"),
                             GetEventTargetNameIndex("remove_c")};
  for (const uint16_t nName : aNames)
    GameState.SetSavedEventTarget(nName, SCountryScope(World.Tag("GER")));
  GameState.RemoveSavedEventTarget(aNames[0]);
  REQUIRE(GameState.GetSavedEventTargets().GetSize() == 2);
  CHECK(GameState.GetSavedEventTargets()[0].GetFlag() == aNames[2]);
  CHECK(GameState.GetSavedEventTargets()[1].GetFlag() == aNames[1]);

  SLogRecorder Log;
  GameState.RemoveSavedEventTarget(aNames[0]);
  CHECK(Log.Lines() == std::vector<std::string>{"Trying to remove undefined event target: remove_a"});
  CHECK(GameState.GetSavedEventTargets().GetSize() == 2);
  GameState.ClearSavedEventTargets();
  CHECK(GameState.GetSavedEventTargets().IsEmpty());
}

TEST_CASE("Pending events keep their own copy of the scope and ids that only a reset starts again",
          "[gamestate][pendingevents]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CEvent First(1);
  CEvent Second(2);

  auto pRoot = std::make_unique<SCountryScope>(World.Tag("GER"));
  SCountryScope Scope(World.Tag("ENG"));
  Scope.SetRoot(pRoot.get());
  const int32_t nFirst = GameState.AddPendingEvent(&First, World.Tag("ENG"), Scope, CGameDate());
  const int32_t nSecond = GameState.AddPendingEvent(&Second, World.Tag("ENG"), Scope, CGameDate());
  const int32_t nThird =
      GameState.AddPendingEvent(&First, World.Tag("FRA"), SCountryScope(World.Tag("FRA")), CGameDate());
  CHECK(nFirst == 1);
  CHECK(nSecond == 2);
  CHECK(nThird == 3);

  // The stored copy does not point into the caller's scopes.
  pRoot.reset();
  Scope.SetRoot(nullptr);
  const SPendingEvent* pEntry = GameState.FindPendingEvent(nFirst);
  REQUIRE(pEntry != nullptr);
  CHECK(pEntry->_pEvent == &First);
  CHECK(pEntry->_pScope->GetRoot()->GetCountryTag() == World.Tag("GER"));

  CHECK(GameState.FindPendingEvent(&First, SCountryScope(World.Tag("FRA"))) == GameState.FindPendingEvent(nThird));
  CHECK(GameState.FindPendingEvent(&Second, SCountryScope(World.Tag("FRA"))) == nullptr);

  GameState.RemovePendingEvent(nFirst);
  CHECK(GameState.FindPendingEvent(nFirst) == nullptr);
  CHECK(GameState.GetPendingEvents()[0]._nId == nThird);
  CHECK(GameState.GetPendingEvents()[0]._pScope->GetCountryTag() == World.Tag("FRA"));
  SLogRecorder Log;
  GameState.RemovePendingEvent(nFirst);
  REQUIRE(Log.Lines().size() == 1);
  CHECK(Log.Lines()[0].rfind("Failed to remove event :: 1", 0) == 0);
  CHECK(GameState.GetPendingEvents().GetSize() == 2);

  CHECK(GameState.AddPendingEvent(&First, World.Tag("ENG"), Scope, CGameDate()) == 4);
  GameState.ClearPendingEvents();
  CHECK(GameState.GetPendingEvents().IsEmpty());
  CHECK(GameState.AddPendingEvent(&First, World.Tag("ENG"), CEventScope(), CGameDate()) == 1);
}

TEST_CASE("Fired events are kept once each", "[gamestate][pendingevents]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CEvent First(1);
  CEvent Second(2);
  GameState.AddFiredEvent(&First);
  GameState.AddFiredEvent(&First);
  CHECK_FALSE(GameState.HasEventFired(&Second));
  GameState.AddFiredEvent(&Second);
  CHECK(GameState.GetNumFiredEvents() == 2);
  CHECK(GameState.HasEventFired(&First));
  CHECK(GameState.HasEventFired(&Second));
  CHECK_FALSE(GameState.HasEventFired(nullptr));
  GameState.ClearFiredEvents();
  CHECK(GameState.GetNumFiredEvents() == 0);
  CHECK_FALSE(GameState.HasEventFired(&First));
}
