#include "gamestate.h"

#include "controlcommands.h"
#include "country.h"
#include "ingameidler.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"

#include "karvanelib/random.h"
#include "karvanelib/session.h"
#include "qor_parser/script_fixture.h"

#include "qor_core/thread/qor_thread.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A server that keeps what is posted, so that a game with it is a network
// game.
class CRecordingServer : public CServer
{
public:
  ~CRecordingServer() override
  {
    for (CCommand* pCommand : Posted)
      delete pCommand;
  }
  void PostCommand(CCommand* pCommand) override { Posted.push_back(pCommand); }
  void Update(bool) override {}
  void ThreadedUpdate() override {}
  void ForwardCommand(CCommand*) override {}
  bool Connect() override { return true; }
  int32_t GetConnectionAddress(int32_t) override { return -1; }
  uint16_t GetConnectionPort(int32_t) override { return 65535; }
  void KickMachine(int32_t) override {}
  void BanMachine(int32_t) override {}
  void SendRaw(int32_t, const void*, int32_t) override {}
  CString GetAddressText(int32_t) override { return CString(); }
  int32_t GetNumConnections() override { return 1; }

  std::vector<CCommand*> Posted;
};

// The local machine's idler and session, current while the game lives.
struct SGame
{
  enum EKind
  {
    LOCAL,   // no server
    HOST,    // machine 1 with a server
    CLIENT,  // machine 2 with a server
  };

  explicit SGame(EKind eKind = LOCAL)
  {
    if (eKind != LOCAL)
    {
      pServer = new CRecordingServer();
      Session.SetServer(pServer);
    }
    Session.SetHost(eKind != CLIENT);
    Session.SetLocalMachineId(eKind == CLIENT ? 2 : 1);
    Session.SetState(SESSION_CONNECTED);
    Idler.SetSession(&Session);
    SetCurrentIdler(&Idler);
  }
  ~SGame() { SetCurrentIdler(nullptr); }

  CSession Session;
  CInGameIdler Idler;
  CRecordingServer* pServer = nullptr;
};

// Verbose (random) logging on, and every line recorded, for one scope.
struct SVerboseLog
{
  SVerboseLog() { SetRandomLog(true); }
  ~SVerboseLog() { SetRandomLog(false); }

  bool Has(const std::string& sLine)
  {
    const std::vector<std::string> Lines = Log.Lines();
    return std::find(Lines.begin(), Lines.end(), sLine) != Lines.end();
  }

  NScriptTest::SLogRecorder Log;
};

CHuman Human(const char* pszName, int32_t nMachineId, CCountryTag Country = CCountryTag())
{
  CHuman Result{CString(pszName), CString(pszName), nMachineId, false};
  Result.SetCountry(Country);
  return Result;
}
} // namespace

TEST_CASE("A country has one human controller in a local game and one per player in a network game",
          "[gamestate][controllers]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  const CCountryTag Germany = World.Tag("GER");

  SECTION("local")
  {
    SGame Game(SGame::LOCAL);
    GameState.AddHumanController(Germany);
    GameState.AddHumanController(Germany);
    CHECK(GameState.GetHumanControllersCount(Germany) == 1);
  }
  SECTION("network")
  {
    SGame Game(SGame::HOST);
    GameState.AddHumanController(Germany);
    GameState.AddHumanController(Germany);
    CHECK(GameState.GetHumanControllersCount(Germany) == 2);
    // However many players a peer claims, the count never turns negative.
    for (int32_t i = 0; i < 300; ++i)
      GameState.AddHumanController(Germany);
    CHECK(GameState.GetHumanControllersCount(Germany) == 127);
  }
  SECTION("no idler: a local game")
  {
    GameState.AddHumanController(Germany);
    GameState.AddHumanController(Germany);
    CHECK(GameState.GetHumanControllersCount(Germany) == 1);
  }
  CHECK(GameState.GetHumanControllersCount(World.Tag("ENG")) == 0);
}

TEST_CASE("Removing the last human controller hands the country to the AI, and removing more is reported",
          "[gamestate][controllers]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  const CCountryTag Germany = World.Tag("GER");
  GameState.AddHumanController(Germany);
  CHECK_FALSE(GameState.IsAIControlled(Germany));

  SVerboseLog Log;
  GameState.RemoveHumanController(Germany);
  CHECK(GameState.GetHumanControllersCount(Germany) == 0);
  CHECK(GameState.IsAIControlled(Germany));
  CHECK(Log.Has("Removing human controller from GER\n"));
  CHECK(Log.Has("AI will control GER\n"));

  CAssertCapture Capture;
  GameState.RemoveHumanController(Germany);
  CHECK(Capture.Count("_HumanControllersCount[ TagIndex ] > 0") == 1);
  CHECK(Capture.Count("_HumanControllersCount[ TagIndex ] >= 0") == 1);
  CHECK(GameState.GetHumanControllersCount(Germany) == -1);

  // The empty tag names no country: reported, nothing written.
  Capture.Clear();
  GameState.AddHumanController(CCountryTag());
  GameState.RemoveHumanController(CCountryTag());
  GameState.SetCountryControllerEnabled(CCountryTag(), false);
  CHECK(Capture.Count("Tag.IsValid()") == 1);
  CHECK(Capture.Count("Tag.IsValid() && _HumanControllersCount.GetSize() > Tag.GetIndex()") == 1);
  CHECK(Capture.Count("Tag.IsValid() && TagIndex < _CountryControllersEnable.GetSize()") == 1);
  CHECK(GameState.GetHumanControllersCount(CCountryTag()) == 0);
  CHECK(GameState.IsCountryControllerEnabled(CCountryTag()));
}

TEST_CASE("A country is run by the AI while its controller is enabled and no human controls it",
          "[gamestate][controllers]")
{
  struct SCase
  {
    bool bEnabled;
    bool bHumanController;
    bool bAI;
  };
  const SCase aCases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
  for (const SCase& Case : aCases)
  {
    INFO("enabled " << Case.bEnabled << ", human " << Case.bHumanController);
    CTestWorld World;
    CGameState& GameState = World.GameState();
    const CCountryTag France = World.Tag("FRA");
    GameState.SetCountryControllerEnabled(France, Case.bEnabled);
    if (Case.bHumanController)
      GameState.AddHumanController(France);
    CHECK(GameState.IsCountryControllerEnabled(France) == Case.bEnabled);
    CHECK(GameState.IsAIControlled(France) == Case.bAI);
    // A new game starts with every country under the AI.
    CHECK(GameState.IsAIControlled(World.Tag("ITA")));
  }
}

TEST_CASE("The controllers checksum weighs each enabled country's human count by its index",
          "[gamestate][controllers]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  SGame Game(SGame::HOST);
  CHECK(GameState.GetControllersChecksum() == 0);

  GameState.AddHumanController(World.Tag("ENG")); // index 2
  GameState.AddHumanController(World.Tag("ENG"));
  GameState.AddHumanController(World.Tag("FRA")); // index 3
  GameState.AddHumanController(World.Tag("ITA")); // index 4
  CHECK(GameState.GetControllersChecksum() == 2 * 2 + 3 + 4);

  // A disabled controller does not count, whatever its human count.
  GameState.SetCountryControllerEnabled(World.Tag("ITA"), false);
  CHECK(GameState.GetControllersChecksum() == 2 * 2 + 3);
  GameState.ClearAllHumanControllers();
  CHECK(GameState.GetControllersChecksum() == 0);
}

TEST_CASE("Humans are found by machine id, by country and on the local machine", "[gamestate][controllers]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();

  // The reserved human answers for machine -2 even without humans.
  CHECK(&GameState.GetHuman(-2) == &GameState.GetHuman(-2));
  CHECK(GameState.GetHuman(-2).GetMachineId() == -2);
  CHECK(GameState.GetHuman(-1).GetMachineId() == CHuman::NO_MACHINE);
  CHECK(&GameState.GetHuman(3) == &GameState.GetHuman(-1));
  CHECK_FALSE(GameState.IsLocalPlayerHuman());

  GameState.AddHuman(Human("anna", 1, World.Tag("GER")));
  GameState.AddHuman(Human("bert", 2, World.Tag("FRA")));
  GameState.AddHuman(Human("carl", 2, World.Tag("ITA")));

  CHECK(GameState.GetHuman(2).GetName() == "bert");
  CHECK(GameState.GetHuman(-2).GetMachineId() == -2);
  REQUIRE(GameState.FindHumanByCountry(World.Tag("ITA")) != nullptr);
  CHECK(GameState.FindHumanByCountry(World.Tag("ITA"))->GetName() == "carl");
  CHECK(GameState.IsHumanCountry(World.Tag("GER")));
  CHECK_FALSE(GameState.IsHumanCountry(World.Tag("ENG")));

  // No session: nobody plays here.
  CHECK(GameState.GetLocalHuman().GetMachineId() == CHuman::NO_MACHINE);
  SGame Game(SGame::CLIENT);
  CHECK(GameState.GetLocalHuman().GetName() == "bert");
  CHECK(GameState.IsLocalPlayerHuman());

  GameState.RemoveHuman(Human("x", 2));
  CHECK(GameState.GetLocalHuman().GetName() == "carl");
  GameState.RemoveHuman(Human("x", 7)); // no such machine
  CHECK(GameState.GetHumans().GetSize() == 2);
}

TEST_CASE("All humans are ready when each is ready and in sync, or is the host while it counts",
          "[gamestate][controllers]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CHECK(GameState.AreAllHumansReady(false));

  CHuman Host = Human("host", 1);
  CHuman Guest = Human("guest", 2);
  Guest.SetFlags(CHuman::FLAG_READY);
  GameState.AddHuman(Host);
  GameState.AddHuman(Guest);
  // A new human is in sync; the host is not ready, the guest is.
  CHECK_FALSE(GameState.AreAllHumansReady(false));
  CHECK(GameState.AreAllHumansReady(true));

  CHuman Late = Human("late", 3);
  Late.SetFlags(CHuman::FLAG_READY);
  Late.ClearFlags(CHuman::FLAG_IN_SYNC);
  GameState.AddHuman(Late);
  CHECK_FALSE(GameState.AreAllHumansReady(true));
}

TEST_CASE("The host's session hears of humans joining and leaving, a client's does not", "[gamestate][controllers]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  const bool bHost = GENERATE(true, false);
  SGame Game(bHost ? SGame::HOST : SGame::CLIENT);

  GameState.AddHuman(Human("anna", 1));
  GameState.AddHuman(Human("bert", 2));
  GameState.RemoveHuman(Human("anna", 1));
  if (bHost)
  {
    REQUIRE(Game.Session.GetPlayerNames().GetSize() == 1);
    CHECK(Game.Session.GetPlayerNames()[0] == "bert");
    CHECK(Game.Session.GetGameInformation()._nPlayers == 1);
  }
  else
  {
    CHECK(Game.Session.GetPlayerNames().IsEmpty());
  }
}

TEST_CASE("Adding a human logs every human and the country it plays", "[gamestate][controllers]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  SVerboseLog Log;
  GameState.AddHuman(Human("anna", 1, World.Tag("GER")));
  GameState.AddHuman(Human("bert", 2));
  CHECK(Log.Has("Current humans:\n"));
  CHECK(Log.Has("anna as GER\n"));
  CHECK(Log.Has("bert as ---\n"));
}

TEST_CASE("Synching controllers repairs counts without humans and posts a no-controller command for each disabled "
          "country",
          "[gamestate][controllers]")
{
  ThreadSetMainThread();
  CTestWorld World;
  CGameState& GameState = World.GameState();
  SGame Game(SGame::HOST);
  GameState.AddHuman(Human("anna", 1, World.Tag("GER")));
  GameState.AddHumanController(World.Tag("GER"));
  GameState.AddHumanController(World.Tag("ENG")); // nobody plays it
  GameState.SetCountryControllerEnabled(World.Tag("FRA"), false);

  NScriptTest::SLogRecorder Log;
  {
    CAssertCapture Capture;
    GameState.SyncControllers();
    CHECK(Capture.Count("false") == 1);
  }
  const std::vector<std::string> Lines = Log.Lines();
  CHECK(std::count(Lines.begin(), Lines.end(), "Human controller set for ENG, human does not exist. AI takes over\n") ==
        1);
  CHECK(GameState.GetHumanControllersCount(World.Tag("ENG")) == 0);
  CHECK(GameState.IsAIControlled(World.Tag("ENG")));
  CHECK(GameState.GetHumanControllersCount(World.Tag("GER")) == 1);

  REQUIRE(Game.pServer->Posted.size() == 1);
  const auto* pCommand = dynamic_cast<const CSetCountryControllerTypeCommand*>(Game.pServer->Posted[0]);
  REQUIRE(pCommand != nullptr);
  CHECK(pCommand->GetCountry() == World.Tag("FRA"));
  CHECK(pCommand->GetType() == COUNTRY_CONTROLLER_NONE);

  // Nothing executed it: each call posts again.
  GameState.SyncControllers();
  CHECK(Game.pServer->Posted.size() == 2);
}

TEST_CASE("The controllers report lists humans and disabled controllers, however long a tag's text",
          "[gamestate][controllers]")
{
  const std::string sLong(90, 'L');
  CTestWorld World(CTestWorld::SLayout{{"---", "GER", sLong, "FRA"}, {}});
  CGameState& GameState = World.GameState();
  CHECK(GameState.GetControllersReport().IsEmpty());

  GameState.AddHumanController(World.Tag("GER"));
  GameState.AddHumanController(World.Tag(sLong.c_str()));
  GameState.SetCountryControllerEnabled(World.Tag(sLong.c_str()), false);
  GameState.SetCountryControllerEnabled(World.Tag("FRA"), false);
  CHECK(GameState.GetControllersReport().GetStdString() ==
        "1. GER: 1 \n2. " + sLong + ": 1 (disabled)\n3. FRA: 0 (disabled)\n");
}

TEST_CASE("Humans take over the pinned regions the save meta holds for their user names", "[gamestate][controllers]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CHuman Saved = Human("anna", 4);
  CQorArray<int32_t> Regions;
  Regions.PushBack(7);
  Regions.PushBack(3);
  Saved.SetPinnedStrategicRegions(Regions);
  GameState.AccessSaveMeta().AddHuman(Saved);

  CHuman Anna = Human("anna", 1);
  CHuman Bert = Human("bert", 2);
  Bert.SetPinnedStrategicRegions(Regions);
  GameState.AddHuman(Anna);
  GameState.AddHuman(Bert);
  GameState.RestoreHumansPinnedRegions();

  CHECK(GameState.GetHuman(1).GetPinnedStrategicRegions() == Regions);
  CHECK(GameState.GetHuman(2).GetPinnedStrategicRegions().IsEmpty());
}
