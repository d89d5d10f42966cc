#include "gamestate.h"

#include "countrymanpower.h"
#include "defines_military.h"
#include "source/testworld/testtick.h"
#include "support/assert_capture.h"
#include "support/define_override.h"
#include "units/unit.h"

#include "karvanelib/random.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Ops = std::vector<std::string>;

// A registered unit of the rig's recorder; the game state deletes it.
CRecordingUnit* MakeUnit(CTickRig& Rig, const char* pszName, int32_t nKind = SELECTABLE_ARMY,
                         const char* pszOwner = "ITA")
{
  CRecordingUnit* pUnit = new CRecordingUnit(Rig.Recorder, nKind, Rig.World.Tag(pszOwner), pszName);
  pUnit->CreateWithNewId();
  return pUnit;
}

int64_t Manpower(CTickRig& Rig, const char* pszTag) { return Rig.World.Country(pszTag).GetManpower().GetManpower(); }

// The disband defines of one test, put back afterwards.
struct SDisbandDefines
{
  using CFixedOverride = CDefineOverride<CFixedPoint>;
  CFixedOverride NavyLoss{NDefines::NNavy::DISBAND_MANPOWER_LOSS, CFixedPoint::FromRaw(100)}; // keep 0.9
  CFixedOverride NavalTransfer{NDefines::NMilitary::NAVAL_TRANSFER_DISBAND_MANPOWER_FACTOR,
                               CFixedPoint::FromRaw(500)}; // 0.5
  CFixedOverride Encircled{NDefines::NMilitary::ENCIRCLED_DISBAND_MANPOWER_FACTOR, CFixedPoint::FromRaw(250)}; // 0.25
  CFixedOverride RailwayGunLoss{NDefines::NRailwayGun::DISBAND_MANPOWER_LOSS, CFixedPoint::FromRaw(200)}; // keep 0.8
  CFixedOverride RailwayGunEncircled{NDefines::NRailwayGun::ENCIRCLED_DISBAND_MANPOWER_FACTOR,
                                     CFixedPoint::FromRaw(500)}; // 0.5
};
} // namespace

TEST_CASE("Queued units are kept once each, sorted by type then id, and deleted in that order",
          "[gamestate][deletion]")
{
  CTickRig Rig;
  CGameState& GameState = Rig.GameState();
  CRecordingUnit* pFirst = MakeUnit(Rig, "first");
  CRecordingUnit* pSecond = MakeUnit(Rig, "second");
  CRecordingUnit* pFixed = new CRecordingUnit(Rig.Recorder, SELECTABLE_ARMY, Rig.World.Tag("ITA"), "fixed");
  REQUIRE(pFixed->Create(CID(100, 5), true));
  CRecordingUnit* pKept = MakeUnit(Rig, "kept");

  GameState.DeleteUnitNext(pSecond);
  GameState.DeleteUnitNext(pFirst);
  GameState.DeleteUnitNext(pSecond);
  GameState.DeleteUnitNext(pFixed);
  CHECK(GameState.IsUnitQueuedForDeletion(pFirst));
  CHECK(GameState.IsUnitQueuedForDeletion(pFixed));
  CHECK_FALSE(GameState.IsUnitQueuedForDeletion(pKept));

  GameState.DeleteQueuedUnits();
  CHECK(Rig.Recorder.Operations() == Ops{"Detach:fixed", "~Unit:fixed", "Detach:first", "~Unit:first",
                                         "Detach:second", "~Unit:second"});
  CHECK_FALSE(GameState.IsUnitQueuedForDeletion(pKept));
  GameState.DeleteQueuedUnits();
  CHECK(Rig.Recorder.Count("~Unit:first") == 1);
  CHECK(GameState.GetUnitsBeingDeleted().IsEmpty());
  GameState.DeleteUnit(pKept, false);
}

TEST_CASE("A queued unit whose object is gone by the end of the hour is skipped", "[gamestate][deletion]")
{
  CTickRig Rig;
  CGameState& GameState = Rig.GameState();
  CRecordingUnit* pUnit = MakeUnit(Rig, "gone");
  GameState.DeleteUnitNext(pUnit);
  GameState.DeleteUnit(pUnit, false);
  GameState.DeleteQueuedUnits();
  CHECK(Rig.Recorder.Count("~Unit:gone") == 1);
}

TEST_CASE("A deletion may queue further units and ask the queue: they go in the same pass, without deadlock",
          "[gamestate][deletion]")
{
  CTickRig Rig;
  CGameState& GameState = Rig.GameState();
  CRecordingUnit* pFirst = MakeUnit(Rig, "first");
  CRecordingUnit* pSecond = MakeUnit(Rig, "second");
  bool bSecondQueued = false;
  bool bFirstStillQueued = true;
  pFirst->OnDetach = [&]
  {
    GameState.DeleteUnitNext(pSecond);
    bSecondQueued = GameState.IsUnitQueuedForDeletion(pSecond);
    bFirstStillQueued = GameState.IsUnitQueuedForDeletion(pFirst);
  };
  GameState.DeleteUnitNext(pFirst);
  GameState.DeleteQueuedUnits();

  CHECK(bSecondQueued);
  CHECK_FALSE(bFirstStillQueued);
  CHECK(Rig.Recorder.Operations() == Ops{"Detach:first", "~Unit:first", "Detach:second", "~Unit:second"});
}

TEST_CASE("Units queued from worker threads are each deleted once, on the main thread", "[gamestate][deletion]")
{
  CTickRig Rig;
  CGameState& GameState = Rig.GameState();
  std::vector<CRecordingUnit*> Units;
  for (int32_t i = 0; i < 64; ++i)
    Units.push_back(MakeUnit(Rig, ("unit" + std::to_string(i)).c_str()));

  // Eight workers queue every unit, from opposite ends, while the main thread
  // queues them too.
  std::vector<std::thread> Workers;
  for (int32_t w = 0; w < 8; ++w)
  {
    Workers.emplace_back(
        [&GameState, &Units, w]
        {
          for (size_t i = 0; i < Units.size(); ++i)
            GameState.DeleteUnitNext(Units[w % 2 == 0 ? i : Units.size() - 1 - i]);
        });
  }
  for (CRecordingUnit* pUnit : Units)
    GameState.DeleteUnitNext(pUnit);
  for (std::thread& Worker : Workers)
    Worker.join();

  GameState.DeleteQueuedUnits();
  const std::vector<CTickRecorder::SEvent> Events = Rig.Recorder.Events();
  REQUIRE(Events.size() == 2 * Units.size());
  for (size_t i = 0; i < Units.size(); ++i)
  {
    // Made in this order, so their ids rise in it.
    CHECK(Events[2 * i + 1].sOperation == "~Unit:unit" + std::to_string(i));
    CHECK(Events[2 * i + 1].Thread == std::this_thread::get_id());
  }
}

TEST_CASE("Deleting off the main thread is refused, and the queue is kept", "[gamestate][deletion]")
{
  CTickRig Rig;
  CGameState& GameState = Rig.GameState();
  CRecordingUnit* pUnit = MakeUnit(Rig, "unit");
  GameState.DeleteUnitNext(pUnit);
  {
    CAssertCapture Capture;
    std::thread Worker(
        [&GameState, pUnit]
        {
          GameState.DeleteQueuedUnits();
          GameState.DeleteUnit(pUnit, true);
        });
    Worker.join();
    CHECK(Capture.Count("ThreadIsMainThread()") == 2);
  }
  CHECK(Rig.Recorder.Count("~Unit:unit") == 0);
  CHECK(GameState.IsUnitQueuedForDeletion(pUnit));
  GameState.DeleteQueuedUnits();
  CHECK(Rig.Recorder.Count("~Unit:unit") == 1);
}

TEST_CASE("A unit that reaches its own deletion again is reported and destroyed once", "[gamestate][deletion]")
{
  CTickRig Rig;
  CGameState& GameState = Rig.GameState();
  CRecordingUnit* pUnit = MakeUnit(Rig, "unit");
  pUnit->OnDetach = [&GameState, pUnit] { GameState.DeleteUnit(pUnit, true); };
  CAssertCapture Capture;
  GameState.DeleteUnit(pUnit, true);
  CHECK(Capture.Count("Deleting a unit whose deletion is running") == 1);
  CHECK(Rig.Recorder.Operations() == Ops{"Detach:unit", "~Unit:unit"});
  CHECK(GameState.GetUnitsBeingDeleted().IsEmpty());
}

TEST_CASE("The units queued during an hour are deleted after its phases and notifications", "[gamestate][deletion]")
{
  CTickRig Rig;
  CRecordingGameState& GameState = Rig.GameState();
  CRecordingUnit* pUnit = MakeUnit(Rig, "unit");
  bool bQueuedDuringHour = false;
  GameState.OnHourly = [&]
  {
    std::thread Worker([&GameState, pUnit] { GameState.DeleteUnitNext(pUnit); });
    Worker.join();
    bQueuedDuringHour = GameState.IsUnitQueuedForDeletion(pUnit);
  };
  GameState.SetCurrentDate(CGameDate(CString("1936.3.10.24")));
  Rig.Tick();
  CHECK(bQueuedDuringHour);
  Ops Operations = Rig.Recorder.Operations();
  Operations.erase(std::remove_if(Operations.begin(), Operations.end(), CTickRecorder::IsPassStep), Operations.end());
  CHECK(Operations == Ops{"UpdateHourly", "UpdateDaily", "OnHourTick", "OnDayTick", "Detach:unit", "~Unit:unit"});
}

TEST_CASE("A disbanded unit gives its men back by kind, place and supply", "[gamestate][deletion]")
{
  struct SCase
  {
    int32_t nKind;
    bool bInNavalTransfer;
    bool bConnected;
    int64_t nToGermany;
    int64_t nToFrance;
    int64_t nToOwner;
  };
  // Division: 1000 men of Germany and 333 of France, owned by Italy; keep
  // 0.9, x 0.5 at sea, x 0.25 encircled, truncated per supplier. Task force:
  // 1001 men, keep 0.9 rounded, wherever it is. Railway gun: 500 men, keep
  // 0.8, x 0.5 at sea or encircled, rounded.
  const SCase Case = GENERATE(values<SCase>({
      {SELECTABLE_ARMY, false, true, 900, 299, 0},
      {SELECTABLE_ARMY, false, false, 225, 74, 0},
      {SELECTABLE_ARMY, true, true, 450, 149, 0},
      {SELECTABLE_TASK_FORCE, false, true, 0, 0, 901},
      {SELECTABLE_TASK_FORCE, true, false, 0, 0, 901},
      {SELECTABLE_RAILWAY_GUN, false, true, 0, 0, 400},
      {SELECTABLE_RAILWAY_GUN, false, false, 0, 0, 200},
      {SELECTABLE_RAILWAY_GUN, true, true, 0, 0, 200},
  }));
  CAPTURE(Case.nKind, Case.bInNavalTransfer, Case.bConnected);

  SDisbandDefines Defines;
  CTickRig Rig;
  CRecordingUnit* pUnit = MakeUnit(Rig, "unit", Case.nKind, "ITA");
  pUnit->AccessManpowerValues().Add(Rig.World.Tag("GER"), 1000);
  pUnit->AccessManpowerValues().Add(Rig.World.Tag("FRA"), 333);
  pUnit->SetManpower(Case.nKind == SELECTABLE_TASK_FORCE ? 1001 : 500);
  pUnit->SetInNavalTransfer(Case.bInNavalTransfer);
  pUnit->SetConnectedToCapital(Case.bConnected);

  Rig.GameState().DeleteUnit(pUnit, true);
  CHECK(Manpower(Rig, "GER") == Case.nToGermany);
  CHECK(Manpower(Rig, "FRA") == Case.nToFrance);
  CHECK(Manpower(Rig, "ITA") == Case.nToOwner);
  CHECK(Rig.Recorder.Count("~Unit:unit") == 1);
}

TEST_CASE("Small returns round to the nearest man: halves up, and a railway gun adds nothing when that is 0",
          "[gamestate][deletion]")
{
  SDisbandDefines Defines;
  CTickRig Rig;
  CRecordingUnit* pTaskForce = MakeUnit(Rig, "ships", SELECTABLE_TASK_FORCE, "ENG");
  pTaskForce->SetManpower(5); // 4.5 men
  Rig.GameState().DeleteUnit(pTaskForce, true);
  CHECK(Manpower(Rig, "ENG") == 5);

  CRecordingUnit* pGun = MakeUnit(Rig, "gun", SELECTABLE_RAILWAY_GUN, "FRA");
  pGun->SetManpower(1); // 0.4 men when encircled
  pGun->SetConnectedToCapital(false);
  Rig.GameState().DeleteUnit(pGun, true);
  CHECK(Manpower(Rig, "FRA") == 0);
}

TEST_CASE("Units deleted without return, or worked off the queue, give nothing back", "[gamestate][deletion]")
{
  SDisbandDefines Defines;
  CTickRig Rig;
  CGameState& GameState = Rig.GameState();
  CRecordingUnit* pDivision = MakeUnit(Rig, "division");
  pDivision->AccessManpowerValues().Add(Rig.World.Tag("GER"), 1000);
  CRecordingUnit* pTaskForce = MakeUnit(Rig, "ships", SELECTABLE_TASK_FORCE, "GER");
  pTaskForce->SetManpower(1000);

  GameState.DeleteUnit(pDivision, false);
  GameState.DeleteUnitNext(pTaskForce);
  GameState.DeleteQueuedUnits();
  CHECK(Manpower(Rig, "GER") == 0);
  CHECK(Rig.Recorder.Count("~Unit:division") == 1);
  CHECK(Rig.Recorder.Count("~Unit:ships") == 1);
}

TEST_CASE("The random log names the units queued and deleted", "[gamestate][deletion]")
{
  CTickRig Rig;
  CRecordingUnit* pUnit = MakeUnit(Rig, "unit");
  const CID Id = pUnit->GetId();
  CTickLogRecorder& Log = CTickLogRecorder::Install();
  SetRandomLog(true);
  Rig.GameState().DeleteUnitNext(pUnit);
  Rig.GameState().DeleteQueuedUnits();

  const std::string sId = std::to_string(Id.GetID()) + " " + std::to_string(Id.GetType());
  CHECK(Log.Lines(LOG_RANDOM) ==
        std::vector<std::string>{"Delete unit next " + sId + "\n", "Deleting unit " + sId + "\n",
                                 "Deleting unit " + sId + " unit\n"});
}
