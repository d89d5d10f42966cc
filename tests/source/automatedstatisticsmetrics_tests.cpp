#include "automatedstatisticsmetrics.h"

#include "automatedstatisticsrecord.h"
#include "autoteststatistics.h"
#include "source/testworld/testtick.h"
#include "source/testworld/testworld.h"

#include "qor_core/log.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
struct SEntry
{
  std::string sLabel;
  std::string sUnit;
  int32_t nValue;
  bool operator==(const SEntry& Other) const = default;
};

std::vector<SEntry> EntriesOf(const CAutomatedStatisticsRecord& Record)
{
  std::vector<SEntry> Entries;
  for (const CAutomatedStatisticsRecord::SEntry& Entry : Record.GetEntries())
    Entries.push_back({Entry.sLabel.GetStdString(), Entry.sUnit.GetStdString(), Entry.nValue});
  return Entries;
}

// Counts only the lines handed to it; writes nothing.
class CCountingLogger : public CLogger
{
public:
  void Log(int32_t, const CString&, int32_t, const CString&) override {}
  int32_t GetLoggerKind() const override { return 0; }
};
} // namespace

TEST_CASE("Each country metric adds its labelled entries, the country's tag inside the label", "[statistics]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  struct SCase
  {
    const char* pszName;
    std::vector<SEntry> Expected;
  };
  const std::vector<SCase> Cases = {
      {"province_count", {{"Control (GER)", "province count", 2}}},
      {"navy_sizes",
       {{"Capital Ships (GER)", "ship count", 0},
        {"Screen Ships (GER)", "ship count", 0},
        {"Submarines (GER)", "ship count", 0},
        {"Screen to Capital Ratio (GER)", "ratio * 10", 0}}},
      {"division_front_ratio", {{"Divisions on front vs assigned to front (GER)", "ratio * 1000", 0}}},
      {"intel_network_size", {{"Intel Network (GER)", "state count", 0}}},
      {"operative_count", {{"Operatives (GER)", "count", 0}}},
      {"intel_agency_upgrades", {{"Intel Agency Upgrades (GER)", "count", 0}}},
      {"units_in_naval_Transfer", {{"Units at Sea (GER)", "count", 0}}},
      {"infantry_equipment_balance", {{"Infantry Equipment Balance (GER)", "amount", 0}}},
      {"garrison_equipment_in_use", {{"Garrison Equipment In Use (GER)", "amount", 0}}},
      {"garrison_manpower_in_use", {{"Garrison Manpower In Use (GER)", "amount", 0}}},
      {"garrison_equipment_lost", {{"Garrison Equipment Lost (GER)", "amount", 0}}},
      {"garrison_manpower_lost", {{"Garrison Manpower Lost (GER)", "amount", 0}}},
      {"num_armies_with_long_paths", {{"Armies with long paths (GER)", "amount", 0}}},
      {"avg_army_path", {{"Average Army Path (GER)", "amount", 0}}},
  };
  CHECK(GetCountryMetrics().size() == Cases.size());
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszName);
    const CountryMetric* pMetric = FindCountryMetric(Case.pszName);
    REQUIRE(pMetric != nullptr);
    CAutomatedStatisticsRecord Record;
    (*pMetric)(Record, World.Country("GER"));
    CHECK(EntriesOf(Record) == Case.Expected);
  }

  // Control follows the provinces: ENG holds one, ITA none.
  CAutomatedStatisticsRecord Record;
  (*FindCountryMetric("province_count"))(Record, World.Country("ENG"));
  (*FindCountryMetric("province_count"))(Record, World.Country("ITA"));
  CHECK(EntriesOf(Record) ==
        std::vector<SEntry>{{"Control (ENG)", "province count", 1}, {"Control (ITA)", "province count", 0}});
}

TEST_CASE("Metric names are exact: another case or an unknown name finds nothing", "[statistics]")
{
  for (const char* pszName : {"Province_count", "units_in_naval_transfer", "", "world_tension "})
  {
    INFO(pszName);
    CHECK(FindCountryMetric(pszName) == nullptr);
    CHECK(FindGameMetric(pszName) == nullptr);
    CHECK(FindProgramMetric(pszName) == nullptr);
  }
  // Each name lives in one table only.
  CHECK(FindGameMetric("province_count") == nullptr);
  CHECK(FindCountryMetric("error_count") == nullptr);
}

TEST_CASE("The game metrics measure the whole game", "[statistics]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CGameState& GameState = World.GameState();
  // Tension 0.975 (as the world threat sums these sources) is 97 percent.
  GameState.AddWorldThreat(World.Tag("GER"), CFixedPoint::FromRaw(150000), "THREAT_FROM_EFFECT", 0, CCountryTag());
  GameState.AddWorldThreat(World.Tag("ENG"), CFixedPoint::FromRaw(-2500), "THREAT_FROM_EFFECT", 0, CCountryTag());
  REQUIRE(GameState.GetWorldTension() == CFixedPoint::FromRaw(975));

  const std::vector<std::pair<const char*, SEntry>> Cases = {
      {"active_combats", {"Active Combats", "count", 0}},
      {"world_tension", {"World Tension", "percent", 97}},
      {"war_relations", {"War Relations", "count", 0}},
      {"global_intel_network_size", {"Global Intel Network", "state count", 0}},
      {"global_operative_count", {"Global Operatives", "count", 0}},
      {"global_intel_agency_upgrades", {"Global Intel Agency Upgrades", "count", 0}},
      {"global_average_resistance", {"Global Average State Resistance", "percent", 0}},
      {"global_average_compliance", {"Global Average State Compliance", "percent", 0}},
      {"global_resisting_states", {"Global Resisting States", "count", 0}},
  };
  CHECK(GetGameMetrics().size() == Cases.size());
  for (const auto& [pszName, Expected] : Cases)
  {
    INFO(pszName);
    const GameMetric* pMetric = FindGameMetric(pszName);
    REQUIRE(pMetric != nullptr);
    CAutomatedStatisticsRecord Record;
    (*pMetric)(Record, GameState);
    CHECK(EntriesOf(Record) == std::vector<SEntry>{Expected});
  }
}

TEST_CASE("The program metrics count engine errors and read the resident memory", "[statistics]")
{
  SetLogger(new CCountingLogger);
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << "one";
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR + 1) << "other category";
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "two");

  CAutomatedStatisticsRecord Record;
  (*FindProgramMetric("error_count"))(Record);
  (*FindProgramMetric("memory_usage"))(Record);
  SetLogger(nullptr);

  const std::vector<SEntry> Entries = EntriesOf(Record);
  REQUIRE(Entries.size() == 2);
  CHECK(Entries[0] == SEntry{"Errors", "log count", 2});
  CHECK(Entries[1].sLabel == "Memory Usage");
  CHECK(Entries[1].sUnit == "MiB");
  // A test process holds at least a mebibyte and far less than a terabyte.
  CHECK(Entries[1].nValue > 0);
  CHECK(Entries[1].nValue < 1024 * 1024);
}

TEST_CASE("The duration metrics give a stopwatch's mean in milliseconds and start it afresh", "[statistics]")
{
  CAutotestStatistics& Statistics = CAutotestStatistics::GetInstance();
  const std::vector<std::pair<const char*, CStopwatch*>> Cases = {
      {"average_hourly_update_duration", &Statistics.AccessHourlyStopwatch()},
      {"average_daily_update_duration", &Statistics.AccessDailyStopwatch()},
      {"average_render_duration", &Statistics.AccessRenderStopwatch()},
      {"average_full_daily_duration", &Statistics.AccessFullDailyStopwatch()},
  };
  CHECK(GetProgramMetrics().size() == 2 + Cases.size());
  for (const auto& [pszName, pStopwatch] : Cases)
  {
    INFO(pszName);
    const ProgramMetric* pMetric = FindProgramMetric(pszName);
    REQUIRE(pMetric != nullptr);

    // Never run: 0.
    pStopwatch->Reset();
    CAutomatedStatisticsRecord Record;
    (*pMetric)(Record);
    REQUIRE(Record.GetEntries().GetSize() == 1);
    CHECK(Record.GetEntries()[0].sUnit == "milliseconds");
    CHECK(Record.GetEntries()[0].nValue == 0);
    // Read once, the stopwatch runs again from nothing.
    CHECK(pStopwatch->IsRunning());
    CHECK(pStopwatch->GetIterations() == 1);
    CHECK(pStopwatch->GetElapsedNanoseconds() == 0);

    pStopwatch->Reset();
  }
}

TEST_CASE("An hour and a day each run their statistics stopwatch once", "[statistics][gamestate]")
{
  CTickRig Rig;
  CAutotestStatistics& Statistics = CAutotestStatistics::GetInstance();
  Statistics.AccessHourlyStopwatch().Reset();
  Statistics.AccessDailyStopwatch().Reset();
  Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.10.5")));
  Rig.Tick();
  CHECK(Statistics.AccessHourlyStopwatch().GetIterations() == 1);
  CHECK_FALSE(Statistics.AccessHourlyStopwatch().IsRunning());
  CHECK(Statistics.AccessDailyStopwatch().GetIterations() == 0);

  Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.10.24")));
  Rig.Tick();
  CHECK(Statistics.AccessHourlyStopwatch().GetIterations() == 2);
  CHECK(Statistics.AccessDailyStopwatch().GetIterations() == 1);
  CHECK_FALSE(Statistics.AccessDailyStopwatch().IsRunning());
  Statistics.AccessHourlyStopwatch().Reset();
  Statistics.AccessDailyStopwatch().Reset();
}
