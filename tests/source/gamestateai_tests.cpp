// The hourly AI pass: who is updated, where it runs, and the hours the
// country AI is switched off.

#include "gamestate.h"

#include "ai/countryai.h"
#include "country.h"
#include "gamelobby.h"
#include "source/testworld/testtick.h"

#include "karvanelib/session.h"

#include "qor_core/thread/test_watchdog.h"

#include <catch2/catch.hpp>

#include <tbb/global_control.h>

#include <chrono>
#include <string>

namespace
{
// The host of a running multiplayer game: the only machine that runs the AI.
struct SHostedGame
{
  explicit SHostedGame(CTickRig& Rig) : _Rig(Rig), Sync(Rig.Recorder)
  {
    Session.SetHost(true);
    Lobby.SetGameRunning(true);
    Rig.Idler.SetSession(&Session);
    Rig.Idler.SetLobby(&Lobby);
  }
  ~SHostedGame()
  {
    _Rig.Idler.SetSession(nullptr);
    _Rig.Idler.SetLobby(nullptr);
  }

  CTickRig& _Rig;
  CRecordingSync Sync;
  CSession Session;
  CGameLobby Lobby;
};

int64_t AIUpdates(CTickRig& Rig, const char* pszTag)
{
  return Rig.Country(pszTag).GetAI()->GetUpdateTimer().GetSampleCount();
}
} // namespace

TEST_CASE("The host's AI pass updates the AI of every existing AI-controlled country once an hour",
          "[gamestate][ai]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTickRig& Rig = Owned.Rig;
  SHostedGame Game(Rig);
  CGameState& GameState = Rig.GameState();
  GameState.SetGameStarted(true);

  SECTION("every active AI of an existing country")
  {
    Rig.Tick();
    Rig.Tick();
    CHECK(AIUpdates(Rig, "GER") == 2);
    CHECK(AIUpdates(Rig, "ENG") == 2);
    CHECK(AIUpdates(Rig, "FRA") == 0);
    CHECK(GameState.GetAICountriesUpdated() == 2);
  }
  SECTION("an AI set aside is left out of the pass")
  {
    Rig.Country("ENG").GetAI()->SetAside(true);
    Rig.Tick();
    CHECK(AIUpdates(Rig, "GER") == 1);
    CHECK(AIUpdates(Rig, "ENG") == 0);
    CHECK(GameState.GetAICountriesUpdated() == 1);
  }
  SECTION("the AI of a human country is in the pass but does nothing")
  {
    GameState.AddHumanController(Rig.World.Tag("ENG"));
    Rig.Tick();
    CHECK(AIUpdates(Rig, "GER") == 1);
    CHECK(AIUpdates(Rig, "ENG") == 0);
    CHECK(GameState.GetAICountriesUpdated() == 2);
  }
  CHECK_FALSE(GameState.IsAIUpdating());
  // Afterwards the session takes commands as the local player's country
  // says: none here.
  CHECK_FALSE(Game.Session.IsAcceptingCommands());
}

TEST_CASE("No AI pass runs on a client, before the game has started or without AIs", "[gamestate][ai]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTickRig& Rig = Owned.Rig;
  SHostedGame Game(Rig);
  CGameState& GameState = Rig.GameState();
  GameState.SetPlayer(Rig.World.Tag("GER"));

  SECTION("a client")
  {
    GameState.SetGameStarted(true);
    Game.Session.SetHost(false);
    Game.Session.SetAcceptCommands(false);
    Rig.Tick();
    CHECK_FALSE(Game.Session.IsAcceptingCommands());
  }
  SECTION("before the game has started")
  {
    Rig.Tick();
    CHECK(Game.Session.IsAcceptingCommands());
  }
  SECTION("without an AI")
  {
    GameState.SetGameStarted(true);
    GameState.UpdateAI(CQorArray<CCountryAI*>());
    CHECK(Game.Session.IsAcceptingCommands());
  }
  CHECK(AIUpdates(Rig, "GER") == 0);
  CHECK(GameState.GetAICountriesUpdated() == 0);
}

TEST_CASE("With the AI switched off, the AI-controlled countries run without it", "[gamestate][ai]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTickRig& Rig = Owned.Rig;
  SHostedGame Game(Rig);
  CGameState& GameState = Rig.GameState();
  GameState.SetGameStarted(true);
  GameState.SetAIEnabled(false);
  GameState.AddHumanController(Rig.World.Tag("ENG"));
  GameState.SetCountryControllerEnabled(Rig.World.Tag("FRA"), false);
  Rig.Tick();

  for (const char* pszTag : {"GER", "ITA", "D01"})
    CHECK(Rig.Country(pszTag).GetSteps().back() == "UpdateWithoutAI");
  // Played by a human, or by nobody.
  for (const char* pszTag : {"ENG", "FRA"})
    CHECK(Rig.Recorder.Count(std::string("UpdateWithoutAI:") + pszTag) == 0);
  CHECK(AIUpdates(Rig, "GER") == 0);
}

TEST_CASE("The AI pass runs and ends where oneTBB may use a single thread", "[gamestate][ai][threads]")
{
  CTestWatchdog Watchdog("the AI pass at a concurrency of 1", std::chrono::seconds(60));
  const tbb::global_control Concurrency(tbb::global_control::max_allowed_parallelism, 1);
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTickRig& Rig = Owned.Rig;
  SHostedGame Game(Rig);
  Rig.GameState().SetGameStarted(true);
  Rig.Tick();
  CHECK(AIUpdates(Rig, "GER") == 1);
  CHECK(AIUpdates(Rig, "ENG") == 1);
}
