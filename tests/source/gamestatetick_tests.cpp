#include "gamestate.h"

#include "consoleswitches.h"
#include "gamelobby.h"
#include "gamesynchronizationmanager.h"
#include "source/testworld/testtick.h"
#include "support/assert_capture.h"
#include "timing.h"

#include "karvanelib/oos_checks.h"
#include "karvanelib/random.h"
#include "qor_localize/qor_localize.h"

#include "qor_core/log.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
using Ops = std::vector<std::string>;

// The operations but the countries' steps of the hourly and daily passes.
Ops WithoutPassSteps(const CTickRecorder& Recorder)
{
  Ops Kept;
  for (const std::string& sOperation : Recorder.Operations())
  {
    if (!CTickRecorder::IsPassStep(sOperation))
      Kept.push_back(sOperation);
  }
  return Kept;
}

// The phases and the idler's notifications, with only the first country's
// steps (every country runs them alike).
Ops PhaseOperations(const CTickRecorder& Recorder)
{
  Ops Kept;
  for (const std::string& sOperation : WithoutPassSteps(Recorder))
  {
    const bool bOtherCountry = sOperation.find(':') != std::string::npos && sOperation.find(":GER") == std::string::npos;
    if (sOperation != "Frame" && !bOtherCountry)
      Kept.push_back(sOperation);
  }
  return Kept;
}

CQorArray<int32_t> SectionsWith(int32_t nValue)
{
  CQorArray<int32_t> Sections;
  Sections.Resize(CGameSynchronizationManager::SECTION_COUNT, nValue);
  return Sections;
}

// Localisation of the section names the out-of-sync report prints; the other
// sections have none and print their key.
struct SSectionNames
{
  SSectionNames()
  {
    LocalizeDestroyTables();
    LocalizeCreateTables();
    LocalizeSetCurrentLanguage("l_english");
    LocalizeGetData()->GetCurrentLanguage()->AddEntry("OOS_3", "Countries", -1, -1, false);
    LocalizeGetData()->GetCurrentLanguage()->AddEntry("OOS_84", "Units", -1, -1, false);
    LocalizeSortAll();
  }
  ~SSectionNames() { LocalizeDestroyTables(); }
};

// A multiplayer game around the rig: a session with a server, and a lobby.
struct SNetworkGame
{
  explicit SNetworkGame(CTickRig& Rig) : _Rig(Rig)
  {
    Session.SetServer(new CSilentServer);
    Session.SetLocalMachineId(3);
    Rig.Idler.SetSession(&Session);
    Rig.Idler.SetLobby(&Lobby);
  }
  ~SNetworkGame()
  {
    _Rig.Idler.SetSession(nullptr);
    _Rig.Idler.SetLobby(nullptr);
  }

  CSession Session;
  CGameLobby Lobby;

private:
  CTickRig& _Rig;
};
} // namespace

TEST_CASE("HandleHourlyTick runs the phases of the boundaries the hour crosses, then the idler's in the same order",
          "[gamestate][tick]")
{
  struct SCase
  {
    const char* pszLastHour;
    Ops Expected;
  };
  // 1936.3.15 and 1939.1.1 begin weeks (their day counts from 1 January of
  // year 0 are multiples of 7); 1936.3.11 and 1937.1.1 do not.
  const SCase Case = GENERATE(values<SCase>({
      {"1936.3.10.5", {"UpdateHourly", "OnHourTick"}},
      {"1936.3.10.24", {"UpdateHourly", "UpdateDaily", "OnHourTick", "OnDayTick"}},
      {"1936.3.14.24",
       {"UpdateHourly", "UpdateDaily", "UpdateWeekly:GER", "OnHourTick", "OnDayTick", "OnWeekTick"}},
      {"1936.5.31.24",
       {"UpdateHourly", "UpdateDaily", "UpdateMonthly:GER", "OnHourTick", "OnDayTick", "OnMonthTick",
        "OnMidYearTick"}},
      {"1936.6.30.24",
       {"UpdateHourly", "UpdateDaily", "UpdateMonthly:GER", "OnHourTick", "OnDayTick", "OnMonthTick"}},
      {"1936.12.31.24",
       {"UpdateHourly", "UpdateDaily", "UpdateMonthly:GER", "UpdateYearly:GER", "OnHourTick", "OnDayTick",
        "OnMonthTick", "OnYearTick"}},
      {"1938.12.31.24",
       {"UpdateHourly", "UpdateDaily", "UpdateWeekly:GER", "UpdateMonthly:GER", "UpdateYearly:GER", "OnHourTick",
        "OnDayTick", "OnWeekTick", "OnMonthTick", "OnYearTick"}},
  }));
  CAPTURE(Case.pszLastHour);

  CTickRig Rig;
  CGameDate LastHour;
  REQUIRE(LastHour.SetFromString(CString(Case.pszLastHour)));
  Rig.GameState().SetCurrentDate(LastHour);
  Rig.Tick();

  CHECK(PhaseOperations(Rig.Recorder) == Case.Expected);
  CGameDate Next = LastHour;
  Next.AddHours(1);
  CHECK(Rig.GameState().GetCurrentDate() == Next);
  CHECK_FALSE(Rig.GameState().IsInHourlyTick());
}

TEST_CASE("HandleHourlyTick keeps the cached calendar values with the date", "[gamestate][tick]")
{
  CTickRig Rig;
  CGameState& GameState = Rig.GameState();
  GameState.SetCurrentDate(CGameDate(CString("1936.12.31.23")));
  for (int32_t i = 0; i < 3; ++i)
    Rig.Tick();
  // 1937.1.1.2
  CHECK(GameState.GetCurrentYear() == 1937);
  CHECK(GameState.GetCurrentMonth() == 0);
  CHECK(GameState.GetCurrentDayOfMonth() == 0);
  CHECK(GameState.GetDayOfYear() == 0);
  CHECK(GameState.GetCurrentMonthLength() == 31);
  CHECK(Rig.Recorder.Count("UpdateDaily") == 1);
  CHECK(Rig.Recorder.Count("UpdateHourly") == 3);
}

TEST_CASE("The weekly, monthly and yearly steps reach every country from index 1 in index order on the main thread",
          "[gamestate][tick]")
{
  CTickRig Rig;
  Rig.GameState().SetCurrentDate(CGameDate(CString("1938.12.31.24")));
  Rig.Tick();

  const Ops Countries = {"GER", "ENG", "FRA", "ITA", "D01", "D02", "D03"};
  for (const char* pszStep : {"UpdateWeekly", "UpdateMonthly", "UpdateYearly"})
  {
    Ops Expected;
    for (const std::string& sTag : Countries)
      Expected.push_back(std::string(pszStep) + ":" + sTag);
    Ops Ran;
    for (const std::string& sOperation : Rig.Recorder.Operations())
    {
      if (sOperation.rfind(pszStep, 0) == 0)
        Ran.push_back(sOperation);
    }
    // Countries that own no state take part too; the null country does not.
    CHECK(Ran == Expected);
  }
  for (const CTickRecorder::SEvent& Event : Rig.Recorder.Events())
  {
    if (!CTickRecorder::IsPassStep(Event.sOperation))
      CHECK(Event.Thread == std::this_thread::get_id());
  }
}

TEST_CASE("A long hour lets frames through between its phases and after every fifth country", "[gamestate][tick]")
{
  CTickRig Rig;
  // Every country's step takes a second: far beyond any frame budget.
  for (const char* pszTag : {"GER", "ENG", "FRA", "ITA", "D01", "D02", "D03"})
    Rig.Country(pszTag).OnStep = [&Rig] { Rig.Clock.AdvanceSeconds(1.0); };
  Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.14.24")));
  Rig.Tick();

  CHECK(WithoutPassSteps(Rig.Recorder) == Ops{"UpdateHourly", "UpdateDaily", "UpdateWeekly:GER", "UpdateWeekly:ENG",
                                         "UpdateWeekly:FRA", "UpdateWeekly:ITA", "UpdateWeekly:D01", "Frame",
                                         "UpdateWeekly:D02", "UpdateWeekly:D03", "Frame", "OnHourTick", "OnDayTick",
                                         "OnWeekTick"});
  CHECK(Rig.Application.GetFramesWithRandomAllowed() == 0);
}

TEST_CASE("SyncCheckpoint draws once the game speed's frame budget, raised by a slow last frame, is used up",
          "[gamestate][tick][checkpoint]")
{
  struct SCase
  {
    int32_t nSpeed;
    bool bPaused;
    double fLastFrame; // seconds the frame before took
    double fElapsed;   // seconds since that frame began
    bool bDraws;
  };
  // limit = budget x factor - 0.001; budgets 0.0166 (paused, speeds 0 and 1),
  // 0.0333 (speeds 2 and 3), 0.05 (speed 4); factor 1, 1.5 above half the
  // budget, 2 above three quarters, 2 x frame / budget (at most 4) above it.
  const SCase Case = GENERATE(values<SCase>({
      {0, false, 0.0, 0.0150, false},
      {0, false, 0.0, 0.0160, true},
      {1, false, 0.0, 0.0160, true},
      {2, false, 0.0, 0.0320, false},
      {3, false, 0.0, 0.0326, true},
      {4, false, 0.0, 0.0485, false},
      {4, false, 0.0, 0.0495, true},
      {4, true, 0.0, 0.0160, true},
      {4, false, 0.030, 0.073, false},
      {4, false, 0.030, 0.075, true},
      {4, false, 0.040, 0.098, false},
      {4, false, 0.040, 0.100, true},
      {4, false, 0.075, 0.148, false},
      {4, false, 0.075, 0.150, true},
      {4, false, 0.120, 0.198, false},
      {4, false, 0.120, 0.200, true},
  }));
  CAPTURE(Case.nSpeed, Case.bPaused, Case.fLastFrame, Case.fElapsed);

  CTickRig Rig;
  CGameState& GameState = Rig.GameState();
  GameState.SetGameSpeed(Case.nSpeed);
  Rig.Idler.SetPaused(Case.bPaused);

  // The frame before: begins a second into the game and lasts fLastFrame.
  Rig.Clock.AdvanceSeconds(1.0);
  Rig.Application.OnDraw = [&Rig, &Case] { Rig.Clock.AdvanceSeconds(Case.fLastFrame); };
  GameState.SyncCheckpoint(true, __FILE__, __LINE__);
  REQUIRE(Rig.Recorder.Count("Frame") == 1);
  Rig.Application.OnDraw = nullptr;

  if (Case.fElapsed > Case.fLastFrame)
    Rig.Clock.AdvanceSeconds(Case.fElapsed - Case.fLastFrame);
  GameState.SyncCheckpoint(true, __FILE__, __LINE__);
  CHECK(Rig.Recorder.Count("Frame") == (Case.bDraws ? 2u : 1u));
}

TEST_CASE("SyncCheckpoint draws only inside the tick or when forced, with frame smoothing on and an idler",
          "[gamestate][tick][checkpoint]")
{
  CTickRig Rig;
  CRecordingGameState& GameState = Rig.GameState();
  Rig.Clock.AdvanceSeconds(1.0);

  SECTION("outside the tick only a forced call draws, and the frame sees itself inside")
  {
    GameState.SyncCheckpoint(false, __FILE__, __LINE__);
    CHECK(Rig.Recorder.Count("Frame") == 0);
    bool bInsideDuringFrame = false;
    Rig.Application.OnDraw = [&] { bInsideDuringFrame = GameState.IsInHourlyTick(); };
    GameState.SyncCheckpoint(true, __FILE__, __LINE__);
    CHECK(Rig.Recorder.Count("Frame") == 1);
    CHECK(bInsideDuringFrame);
    CHECK_FALSE(GameState.IsInHourlyTick());
  }
  SECTION("with frame smoothing off no frame is drawn however long the tick")
  {
    CConsoleSwitches::SetFrameSmoothing(false);
    GameState.OnHourly = [&Rig] { Rig.Clock.AdvanceSeconds(10.0); };
    GameState.SetCurrentDate(CGameDate(CString("1938.12.31.24")));
    Rig.Tick();
    GameState.SyncCheckpoint(true, __FILE__, __LINE__);
    CHECK(Rig.Recorder.Count("Frame") == 0);
  }
  SECTION("without a current idler nothing is drawn")
  {
    SetCurrentIdler(nullptr);
    GameState.SyncCheckpoint(true, __FILE__, __LINE__);
    CHECK(Rig.Recorder.Count("Frame") == 0);
  }
}

TEST_CASE("Frames drawn at a checkpoint run with random draws forbidden and leave the flag as they found it",
          "[gamestate][tick][checkpoint]")
{
  CTickRig Rig;
  CRecordingGameState& GameState = Rig.GameState();
  bool bForbiddenAfterFrameInPass = false;
  bool bForbiddenAfterPlainFrame = true;
  GameState.OnHourly = [&]
  {
    {
      // A checkpoint inside a parallel pass's forbidden area.
      CRandomForbiddenGuard Pass;
      Rig.Clock.AdvanceSeconds(1.0);
      GameState.SyncCheckpoint(false, __FILE__, __LINE__);
      bForbiddenAfterFrameInPass = IsRandomForbidden();
    }
    Rig.Clock.AdvanceSeconds(1.0);
    GameState.SyncCheckpoint(false, __FILE__, __LINE__);
    bForbiddenAfterPlainFrame = IsRandomForbidden();
  };
  Rig.Tick();

  CHECK(Rig.Recorder.Count("Frame") == 2);
  CHECK(Rig.Application.GetFramesWithRandomAllowed() == 0);
  CHECK(bForbiddenAfterFrameInPass);
  CHECK_FALSE(bForbiddenAfterPlainFrame);
  CHECK_FALSE(IsRandomForbidden());
}

TEST_CASE("Re-entering the tick is reported and runs the hour again", "[gamestate][tick]")
{
  CTickRig Rig;
  CRecordingGameState& GameState = Rig.GameState();
  GameState.SetCurrentDate(CGameDate(CString("1936.3.10.5")));
  bool bEntered = false;
  GameState.OnHourly = [&]
  {
    if (bEntered)
      return;
    bEntered = true;
    GameState.HandleHourlyTick(CQorArray<int32_t>());
  };
  CAssertCapture Capture;
  Rig.Tick();
  CHECK(Capture.Count("!_bIsInHandleDailyUpdate") == 1);
  CHECK(GameState.GetCurrentDate() == CGameDate(CString("1936.3.10.7")));
  CHECK(Rig.Recorder.Count("UpdateHourly") == 2);
}

TEST_CASE("A single-player hour without debug switches neither pings, compares nor computes checksums",
          "[gamestate][tick][sync]")
{
  CTickRig Rig;
  CRecordingSync Sync(Rig.Recorder);
  CGameLobby Lobby;
  Rig.Idler.SetLobby(&Lobby);
  Rig.GameState().SetCurrentDate(CGameDate(CString("1938.12.31.24")));
  Rig.Tick(SectionsWith(7));
  CHECK(Rig.Recorder.Count("CompareChecksums") == 0);
  CHECK(Rig.Recorder.Count("CalcSectionChecksums") + Rig.Recorder.Count("CalcSectionChecksums(full)") == 0);
  CHECK(Rig.Recorder.Count("PostClientPing") == 0);
  Rig.Idler.SetLobby(nullptr);
}

TEST_CASE("In a network game every hour pings with the old date, compares, then computes, the full state weekly",
          "[gamestate][tick][sync]")
{
  CTickRig Rig;
  CRecordingSync Sync(Rig.Recorder);
  SNetworkGame Game(Rig);
  Sync.Reset();

  SECTION("an hour inside a day")
  {
    Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.10.5")));
    Rig.Tick(SectionsWith(0));
    CHECK(PhaseOperations(Rig.Recorder) ==
          Ops{"PostClientPing", "CompareChecksums", "CalcSectionChecksums", "UpdateHourly", "OnHourTick"});
    CHECK(Sync.LastPingDate == CGameDate(CString("1936.3.10.5")));
    CHECK(Sync.nLastPingMachine == 3);
  }
  SECTION("the first hour of a week includes the full state")
  {
    Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.14.24")));
    Rig.Tick(SectionsWith(0));
    CHECK(Rig.Recorder.Count("CalcSectionChecksums(full)") == 1);
  }
  SECTION("the first hour of another day includes it only with hard out-of-sync on")
  {
    Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.10.24")));
    Rig.Tick(SectionsWith(0));
    CHECK(Rig.Recorder.Count("CalcSectionChecksums") == 1);
    SetHardOutOfSync(true);
    Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.11.24")));
    Rig.Tick(SectionsWith(0));
    CHECK(Rig.Recorder.Count("CalcSectionChecksums(full)") == 1);
  }
  CHECK_FALSE(Sync.IsOutOfSync());
  CHECK(Rig.Recorder.Count("PostClientOutOfSync") == 0);
}

TEST_CASE("A desync is reported once, with the differing sections, until the game is found in sync again",
          "[gamestate][tick][sync]")
{
  SSectionNames Names;
  CTickRig Rig;
  CRecordingSync Sync(Rig.Recorder);
  SNetworkGame Game(Rig);
  CTickLogRecorder& Log = CTickLogRecorder::Install();
  Game.Lobby.SetGameRunning(true);
  Rig.World.GameState().SetPlayer(Rig.World.Tag("FRA"));
  Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.10.5")));
  Sync.Reset();

  CQorArray<int32_t> Host = SectionsWith(0);
  Host[3] = 11;
  Host[84] = 12;
  Rig.Tick(Host);
  CHECK(Sync.IsOutOfSync());
  CHECK(Rig.Recorder.Count("PostClientOutOfSync") == 1);
  REQUIRE(Sync.LastOutOfSyncSections.GetSize() == 2);
  CHECK(Sync.LastOutOfSyncSections[0] == 3);
  CHECK(Sync.LastOutOfSyncSections[1] == 84);
  CHECK(Sync.LastOutOfSyncPlayer == Rig.World.Tag("FRA"));

  const std::vector<std::string> Errors = Log.Lines(LOG_KARVANE_ERROR);
  REQUIRE(Errors.size() == 2 + CGameSynchronizationManager::SECTION_COUNT);
  CHECK(Errors[0] == "_______OUT_OF_SYNCH_______\n");
  CHECK(Errors[1] == "Hourly tick on 1936.3.10.6\n");
  CHECK(Errors[2] == "Checksum 0 (OOS_0): 0 Host: 0\n");
  CHECK(Errors[5] == "* Checksum 3 (Countries): 0 Host: 11\n");
  CHECK(Errors[86] == "* Checksum 84 (Units): 0 Host: 12\n");

  // Still out of sync: nothing more is said.
  Rig.Tick(Host);
  CHECK(Rig.Recorder.Count("PostClientOutOfSync") == 1);
  // In sync in between, then out again: reported again.
  Rig.Tick(SectionsWith(0));
  CHECK_FALSE(Sync.IsOutOfSync());
  Rig.Tick(Host);
  CHECK(Rig.Recorder.Count("PostClientOutOfSync") == 2);
}

TEST_CASE("A mismatch before the game runs is not reported but still marks the game out of sync",
          "[gamestate][tick][sync]")
{
  CTickRig Rig;
  CRecordingSync Sync(Rig.Recorder);
  SNetworkGame Game(Rig);
  Sync.Reset();
  Rig.Tick(SectionsWith(5));
  CHECK(Sync.IsOutOfSync());
  CHECK(Rig.Recorder.Count("PostClientOutOfSync") == 0);
  // Once the game runs, the desync is old news.
  Game.Lobby.SetGameRunning(true);
  Rig.Tick(SectionsWith(5));
  CHECK(Rig.Recorder.Count("PostClientOutOfSync") == 0);
}

TEST_CASE("Debug switches compare checksums outside a network game, and the random log computes and logs them",
          "[gamestate][tick][sync]")
{
  CTickRig Rig;
  CRecordingSync Sync(Rig.Recorder);
  CGameLobby Lobby;
  Rig.Idler.SetLobby(&Lobby);
  CTickLogRecorder& Log = CTickLogRecorder::Install();
  Sync.Reset();
  Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.10.5")));

  SECTION("hard out-of-sync alone compares without computing")
  {
    SetHardOutOfSync(true);
    Rig.Tick(SectionsWith(0));
    CHECK(Rig.Recorder.Count("CompareChecksums") == 1);
    CHECK(Rig.Recorder.Count("CalcSectionChecksums") == 0);
  }
  SECTION("the human AI switch alone compares without computing")
  {
    CConsoleSwitches::SetHumanAI(true);
    Rig.Tick(SectionsWith(0));
    CHECK(Rig.Recorder.Count("CompareChecksums") == 1);
    CHECK(Rig.Recorder.Count("CalcSectionChecksums") == 0);
  }
  SECTION("the random log computes and logs every section against the host's")
  {
    SetRandomLog(true);
    CQorArray<int32_t> Host = SectionsWith(0);
    Host[1] = 4;
    Rig.Tick(Host);
    CHECK(Rig.Recorder.Count("CompareChecksums") == 1);
    CHECK(Rig.Recorder.Count("CalcSectionChecksums") == 1);
    const std::vector<std::string> Random = Log.Lines(LOG_RANDOM);
    REQUIRE(Random.size() >= 3);
    CHECK(Random[0] == "Hourly tick on 1936.3.10.6\n");
    CHECK(Random[1] == "Checksum: 0 0 Prev: 0\n");
    CHECK(Random[2] == "Checksum: 1 0 Prev: 4 *\n");
  }
  SECTION("without a lobby nothing is compared")
  {
    SetHardOutOfSync(true);
    Rig.Idler.SetLobby(nullptr);
    Rig.Tick(SectionsWith(0));
    CHECK(Rig.Recorder.Count("CompareChecksums") == 0);
  }
  Rig.Idler.SetLobby(nullptr);
}

TEST_CASE("Timing and the game state timer measure the hour and the phases it runs", "[gamestate][tick]")
{
  CTickRig Rig;
  CTickTiming Timing;
  Timing.SetEnabled(true);
  Rig.GameState().AccessGameStateTimer().SetEnabled(true);
  Rig.GameState().OnHourly = [&Rig] { Rig.Clock.AdvanceSeconds(0.5); };
  Rig.GameState().SetCurrentDate(CGameDate(CString("1938.12.31.23")));
  Rig.Tick();
  Rig.Tick(); // into 1939.1.1.1: a day, a week, a month and a year begin

  REQUIRE(Timing.GetHourRows().GetSize() == 2);
  CHECK(Timing.GetHourRows()[1]._Date == CGameDate(CString("1939.1.1.1")));
  CHECK(Timing.GetHourRows()[1]._nNanoseconds == 500000000);
  CHECK(Timing.GetDayRows().GetSize() == 1);
  CHECK(Timing.GetWeekRows().GetSize() == 1);
  CHECK(Timing.GetMonthRows().GetSize() == 1);
  CHECK(Timing.GetYearRows().GetSize() == 1);
  CHECK(Timing.GetYearRows()[0]._Date == CGameDate(CString("1939.1.1.1")));

  // The timer's first boundary of a unit only starts its clock.
  const CGameStateTimer& Timer = Rig.GameState().GetGameStateTimer();
  CHECK(Timer.GetCount(CGameStateTimer::UNIT_HOUR) == 1);
  CHECK(Timer.GetTotalSeconds(CGameStateTimer::UNIT_HOUR) == Approx(0.5));
  CHECK(Timer.GetCount(CGameStateTimer::UNIT_DAY) == 0);
  CHECK(Timer.GetSummary(CGameStateTimer::UNIT_HOUR) == CString("Hour avg. duration = 0.500 seconds in 1 passes."));
  CHECK(Timer.GetSummary(CGameStateTimer::UNIT_YEAR) == CString("Year avg. duration = 0.000 seconds in 0 passes."));
}

TEST_CASE("The career profile's windows move every hour and every month, and war hours count for the player",
          "[gamestate][tick]")
{
  CTickRig Rig;
  Rig.World.GameState().SetPlayer(Rig.World.Tag("GER"));
  Rig.GameState().SetCurrentDate(CGameDate(CString("1936.1.31.23")));
  Rig.Tick();
  Rig.Tick();
  const CCareerStatistics& Career = Rig.GameState().GetCareerStatistics();
  CHECK(Career.GetHours() == 2);
  CHECK(Career.GetMonths() == 1);
  // No relations yet, so no war.
  CHECK(Career.GetHoursAtWar() == 0);
}
