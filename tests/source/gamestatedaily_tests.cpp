// The daily update: who runs which step, the existing-country list, pending
// events expiring and the strategy layers' daily countdown.

#include "gamestate.h"

#include "ai/countryai.h"
#include "ai/strategicai.h"
#include "country.h"
#include "event.h"
#include "eventscope.h"
#include "source/testworld/testtick.h"

#include <catch2/catch.hpp>

#include <string>
#include <thread>
#include <vector>

namespace
{
using Steps = std::vector<std::string>;

// The steps after the hour's.
Steps DaySteps(const CRecordingCountry& Country)
{
  Steps Day;
  for (const std::string& sStep : Country.GetSteps())
  {
    if (sStep.rfind("UpdateHourly", 0) != 0 && sStep != "UpdateTheatresAndLeaders" && sStep != "UpdateUnits" &&
        sStep != "UpdatePostHourly")
      Day.push_back(sStep);
  }
  return Day;
}
} // namespace

TEST_CASE("A day runs the intel steps, the parallel and post-daily steps for the existing countries, occupation "
          "for every country and the serial step from index 1",
          "[gamestate][daily]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTickRig& Rig = Owned.Rig;
  Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.10.24")));
  Rig.Tick();

  const std::string sParallel = DaySteps(Rig.Country("GER")).at(4);
  REQUIRE(sParallel.rfind("UpdateDailyParallel(", 0) == 0);
  const std::string sSeed = sParallel.substr(sParallel.find('('));
  for (const char* pszTag : {"GER", "ENG"})
  {
    CAPTURE(pszTag);
    CHECK(DaySteps(Rig.Country(pszTag)) == Steps{"UpdateRadarIntel", "DailyOperationsStep", "DailyDecryptionStep",
                                                   "UpdateOccupationDaily", "UpdateDailyParallel" + sSeed,
                                                   "UpdateDaily", "UpdatePostDailyParallel"});
  }
  for (const char* pszTag : {"FRA", "ITA", "D03"})
    CHECK(DaySteps(Rig.Country(pszTag)) == Steps{"UpdateOccupationDaily", "UpdateDaily"});
  CHECK(DaySteps(Rig.Country("---")) == Steps{"UpdateOccupationDaily"});

  Steps Serial;
  for (const CTickRecorder::SEvent& Event : Rig.Recorder.Events())
  {
    if (Event.sOperation.rfind("UpdateDaily:", 0) == 0)
    {
      Serial.push_back(Event.sOperation);
      CHECK(Event.Thread == std::this_thread::get_id());
    }
  }
  CHECK(Serial == Steps{"UpdateDaily:GER", "UpdateDaily:ENG", "UpdateDaily:FRA", "UpdateDaily:ITA", "UpdateDaily:D01",
                        "UpdateDaily:D02", "UpdateDaily:D03"});
}

TEST_CASE("The existing-country list keeps the existing countries, swapping each other one with the last unexamined",
          "[gamestate][daily]")
{
  struct SCase
  {
    std::vector<std::string> Owners; // of states 1, 2, ...
    std::vector<int32_t> Expected;
  };
  // Countries 1 to 7: GER ENG FRA ITA D01 D02 D03.
  const SCase Case = GENERATE(values<SCase>({
      {{"GER", "ENG"}, {1, 2}},
      {{"ENG", "D01"}, {5, 2}},
      {{"FRA", "ITA", "D03"}, {7, 4, 3}},
      {{}, {}},
  }));
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), Case.Owners);
  CTestWorld& World = Owned.Rig.World;

  CQorArray<int32_t> Expected;
  for (int32_t nIndex : Case.Expected)
    Expected.PushBack(nIndex);
  CHECK(World.GameState().BuildExistingCountryList() == Expected);
}

TEST_CASE("Pending events whose timeout fell on an earlier day expire", "[gamestate][daily][events]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  GameState.SetCurrentDate(CGameDate(CString("1936.3.10.1")));
  const CEvent Event(1);
  const CCountryTag England = World.Tag("ENG");
  const int32_t nYesterday =
      GameState.AddPendingEvent(&Event, England, CEventScope(), CGameDate(CString("1936.3.9.24")));
  const int32_t nToday = GameState.AddPendingEvent(&Event, England, CEventScope(), CGameDate(CString("1936.3.10.1")));
  const int32_t nLaterToday =
      GameState.AddPendingEvent(&Event, England, CEventScope(), CGameDate(CString("1936.3.10.24")));
  const int32_t nLongAgo = GameState.AddPendingEvent(&Event, England, CEventScope(), CGameDate(CString("1935.1.1")));

  GameState.SetCurrentDate(CGameDate(CString("1936.3.10.12")));
  GameState.ExpirePendingEvents();
  CHECK(GameState.FindPendingEvent(nYesterday) == nullptr);
  CHECK(GameState.FindPendingEvent(nLongAgo) == nullptr);
  CHECK(GameState.FindPendingEvent(nToday) != nullptr);
  CHECK(GameState.FindPendingEvent(nLaterToday) != nullptr);
}

TEST_CASE("Each day an initialised strategy layer counts down to its next access-list rebuild",
          "[gamestate][daily][ai]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTickRig& Rig = Owned.Rig;
  Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.10.23")));
  Rig.Tick();
  const CStrategicAI& Strategy = *Rig.Country("GER").GetAI()->GetStrategy();
  const int32_t nBefore = Strategy.GetDaysUntilNextRebuildAccessList();
  REQUIRE(nBefore >= 1);
  Rig.Tick();
  if (nBefore > 1)
    CHECK(Strategy.GetDaysUntilNextRebuildAccessList() == nBefore - 1);
  else
    CHECK((Strategy.GetDaysUntilNextRebuildAccessList() >= 5 && Strategy.GetDaysUntilNextRebuildAccessList() <= 9));
  // The post-daily pass updated the strategy of the existing countries.
  CHECK(Strategy.HasUpdatedOnce());
}
