#include "automatedstatisticsmetrics.h"

#include "automatedstatisticsrecord.h"
#include "autoteststatistics.h"
#include "country.h"
#include "gamestate.h"
#include "state.h"

#include "platform/platform_sysinfo.h"
#include "qor_core/log.h"

#include <cmath>
#include <cstdint>

namespace
{
// Sources still to come. Each stands for its owner's operation and answers 0
// until the owner is part of the game; the metrics above them need no change
// when they arrive.
int32_t GetNumberOfCapitalShips(const CCountry&) { return 0; }        // the country's fleets
int32_t GetNumberOfScreenShips(const CCountry&) { return 0; }         // the country's fleets
int32_t GetNumberOfSubmarines(const CCountry&) { return 0; }          // the country's fleets
int32_t GetNumberOfDivisionsOnFront(const CCountry&) { return 0; }    // the country's fronts
int32_t GetNumberOfDivisionsAssignedToFront(const CCountry&) { return 0; }
int32_t GetNumberOfIntelNetworkStates(const CCountry&) { return 0; }  // the country's intel networks
int32_t GetNumberOfOperatives(const CCountry&) { return 0; }          // the country's operatives
int32_t GetNumberOfAgencyUpgrades(const CCountry&) { return 0; }      // the intelligence agency
int32_t GetNumberOfUnitsInNavalTransfer(const CCountry&) { return 0; } // naval transfers
int32_t GetEquipmentBalance(const CCountry&, const char* /*pszEquipmentType*/) { return 0; } // the stockpile
int32_t GetGarrisonEquipmentInUse(const CCountry&) { return 0; }      // garrisons of occupation
int32_t GetGarrisonManpowerInUse(const CCountry&) { return 0; }
int32_t GetGarrisonEquipmentLost(const CCountry&) { return 0; }
int32_t GetGarrisonManpowerLost(const CCountry&) { return 0; }
int32_t GetNumberOfArmiesWithLongPaths(const CCountry&) { return 0; } // the armies' paths
int32_t GetAverageArmyPathLength(const CCountry&) { return 0; }
int32_t GetNumberOfActiveCombats(const CGameState&) { return 0; }     // the combat manager
int32_t GetResistancePercent(const CState&) { return 0; }             // occupation
int32_t GetCompliancePercent(const CState&) { return 0; }             // occupation

// nNumerator * nScale / nDenominator, 0 for a zero denominator.
int32_t ScaledRatio(int64_t nNumerator, int64_t nDenominator, int64_t nScale)
{
  if (nDenominator == 0)
    return 0;
  return static_cast<int32_t>(nNumerator * nScale / nDenominator);
}

CString CountryLabel(const char* pszLabel, const CCountry& Country)
{
  CString sLabel(pszLabel);
  sLabel += Country.GetTag().GetLinkTagText();
  sLabel += ")";
  return sLabel;
}

// A metric of one country entry: the label (up to the tag) and unit, and the
// value.
template <typename TValue>
CountryMetric CountryCount(const char* pszLabel, const char* pszUnit, TValue Value)
{
  return [pszLabel, pszUnit, Value](CAutomatedStatisticsRecord& Record, const CCountry& Country) {
    Record.AddEntry(CountryLabel(pszLabel, Country), CString(pszUnit), Value(Country));
  };
}

void RecordNavySizes(CAutomatedStatisticsRecord& Record, const CCountry& Country)
{
  const int32_t nCapitals = GetNumberOfCapitalShips(Country);
  const int32_t nScreens = GetNumberOfScreenShips(Country);
  Record.AddEntry(CountryLabel("Capital Ships (", Country), CString("ship count"), nCapitals);
  Record.AddEntry(CountryLabel("Screen Ships (", Country), CString("ship count"), nScreens);
  Record.AddEntry(CountryLabel("Submarines (", Country), CString("ship count"), GetNumberOfSubmarines(Country));
  Record.AddEntry(CountryLabel("Screen to Capital Ratio (", Country), CString("ratio * 10"),
                  ScaledRatio(nScreens, nCapitals, 10));
}

CountryMetricTable BuildCountryMetrics()
{
  CountryMetricTable Table;
  Table.emplace("province_count", CountryCount("Control (", "province count", [](const CCountry& Country) {
                  return Country.GetControlledProvinceIds().GetSize();
                }));
  Table.emplace("navy_sizes", &RecordNavySizes);
  Table.emplace("division_front_ratio",
                CountryCount("Divisions on front vs assigned to front (", "ratio * 1000", [](const CCountry& Country) {
                  return ScaledRatio(GetNumberOfDivisionsOnFront(Country), GetNumberOfDivisionsAssignedToFront(Country),
                                     1000);
                }));
  Table.emplace("intel_network_size",
                CountryCount("Intel Network (", "state count", &GetNumberOfIntelNetworkStates));
  Table.emplace("operative_count", CountryCount("Operatives (", "count", &GetNumberOfOperatives));
  Table.emplace("intel_agency_upgrades", CountryCount("Intel Agency Upgrades (", "count", &GetNumberOfAgencyUpgrades));
  Table.emplace("units_in_naval_Transfer", CountryCount("Units at Sea (", "count", &GetNumberOfUnitsInNavalTransfer));
  Table.emplace("infantry_equipment_balance",
                CountryCount("Infantry Equipment Balance (", "amount", [](const CCountry& Country) {
                  return GetEquipmentBalance(Country, "infantry_equipment");
                }));
  Table.emplace("garrison_equipment_in_use",
                CountryCount("Garrison Equipment In Use (", "amount", &GetGarrisonEquipmentInUse));
  Table.emplace("garrison_manpower_in_use",
                CountryCount("Garrison Manpower In Use (", "amount", &GetGarrisonManpowerInUse));
  Table.emplace("garrison_equipment_lost", CountryCount("Garrison Equipment Lost (", "amount", &GetGarrisonEquipmentLost));
  Table.emplace("garrison_manpower_lost", CountryCount("Garrison Manpower Lost (", "amount", &GetGarrisonManpowerLost));
  Table.emplace("num_armies_with_long_paths",
                CountryCount("Armies with long paths (", "amount", &GetNumberOfArmiesWithLongPaths));
  Table.emplace("avg_army_path", CountryCount("Average Army Path (", "amount", &GetAverageArmyPathLength));
  return Table;
}

// Pairs of countries at war with each other, each pair once.
int32_t CountWarRelations(const CGameState& GameState)
{
  int32_t nCount = 0;
  const int32_t nCountries = GameState.GetNumberOfCountries();
  for (int32_t i = 1; i < nCountries; ++i)
  {
    const CCountry* pCountry = GameState.GetCountryByIndex(i);
    if (pCountry == nullptr || !pCountry->Exists())
      continue;
    for (int32_t j = i + 1; j < nCountries; ++j)
    {
      const CCountry* pOther = GameState.GetCountryByIndex(j);
      if (pOther != nullptr && pOther->Exists() && pCountry->IsAtWarWith(pOther->GetTag()))
        ++nCount;
    }
  }
  return nCount;
}

// The sum of a country source over the countries that exist.
int32_t SumOverCountries(const CGameState& GameState, int32_t (*pSource)(const CCountry&))
{
  int64_t nSum = 0;
  for (int32_t i = 1; i < GameState.GetNumberOfCountries(); ++i)
  {
    const CCountry* pCountry = GameState.GetCountryByIndex(i);
    if (pCountry != nullptr && pCountry->Exists())
      nSum += pSource(*pCountry);
  }
  return static_cast<int32_t>(nSum);
}

// The mean of a state source over the states, 0 without states.
int32_t AverageOverStates(const CGameState& GameState, int32_t (*pSource)(const CState&))
{
  int64_t nSum = 0;
  int64_t nStates = 0;
  for (int32_t i = 1; i < GameState.GetNumberOfStates(); ++i)
  {
    if (const CState* pState = GameState.GetState(i))
    {
      nSum += pSource(*pState);
      ++nStates;
    }
  }
  return ScaledRatio(nSum, nStates, 1);
}

int32_t CountResistingStates(const CGameState& GameState)
{
  int32_t nCount = 0;
  for (int32_t i = 1; i < GameState.GetNumberOfStates(); ++i)
  {
    const CState* pState = GameState.GetState(i);
    if (pState != nullptr && GetResistancePercent(*pState) > 0)
      ++nCount;
  }
  return nCount;
}

template <typename TValue>
GameMetric GameCount(const char* pszLabel, const char* pszUnit, TValue Value)
{
  return [pszLabel, pszUnit, Value](CAutomatedStatisticsRecord& Record, const CGameState& GameState) {
    Record.AddEntry(CString(pszLabel), CString(pszUnit), Value(GameState));
  };
}

GameMetricTable BuildGameMetrics()
{
  GameMetricTable Table;
  Table.emplace("active_combats", GameCount("Active Combats", "count", &GetNumberOfActiveCombats));
  // Raw fixed point is thousandths: a tenth of it is hundredths.
  Table.emplace("world_tension", GameCount("World Tension", "percent", [](const CGameState& GameState) {
                  return GameState.GetWorldTension().GetRaw() / 10;
                }));
  Table.emplace("war_relations", GameCount("War Relations", "count", &CountWarRelations));
  Table.emplace("global_intel_network_size", GameCount("Global Intel Network", "state count", [](const CGameState& G) {
                  return SumOverCountries(G, &GetNumberOfIntelNetworkStates);
                }));
  Table.emplace("global_operative_count", GameCount("Global Operatives", "count", [](const CGameState& G) {
                  return SumOverCountries(G, &GetNumberOfOperatives);
                }));
  Table.emplace("global_intel_agency_upgrades",
                GameCount("Global Intel Agency Upgrades", "count",
                          [](const CGameState& G) { return SumOverCountries(G, &GetNumberOfAgencyUpgrades); }));
  Table.emplace("global_average_resistance",
                GameCount("Global Average State Resistance", "percent",
                          [](const CGameState& G) { return AverageOverStates(G, &GetResistancePercent); }));
  Table.emplace("global_average_compliance",
                GameCount("Global Average State Compliance", "percent",
                          [](const CGameState& G) { return AverageOverStates(G, &GetCompliancePercent); }));
  Table.emplace("global_resisting_states", GameCount("Global Resisting States", "count", &CountResistingStates));
  return Table;
}

// The stopwatch's average duration in whole milliseconds; restarts it. A
// stopwatch that measured without counting gives 0.
int32_t TakeAverageMilliseconds(CStopwatch& Stopwatch)
{
  const double fMilliseconds = Stopwatch.GetAverageSeconds() * 1000.0;
  Stopwatch.Restart();
  if (!std::isfinite(fMilliseconds) || fMilliseconds >= 2147483647.0)
    return 0;
  return static_cast<int32_t>(std::lround(fMilliseconds));
}

int32_t GetWorkingSetMebibytes()
{
  uint64_t nBytes = 0;
  if (!PlatformGetWorkingSetSize(&nBytes))
    return 0;
  return static_cast<int32_t>(nBytes / 1024 / 1024);
}

ProgramMetric DurationMetric(const char* pszLabel, CStopwatch& (CAutotestStatistics::*pAccess)())
{
  return [pszLabel, pAccess](CAutomatedStatisticsRecord& Record) {
    Record.AddEntry(CString(pszLabel), CString("milliseconds"),
                    TakeAverageMilliseconds((CAutotestStatistics::GetInstance().*pAccess)()));
  };
}

ProgramMetricTable BuildProgramMetrics()
{
  ProgramMetricTable Table;
  Table.emplace("error_count", [](CAutomatedStatisticsRecord& Record) {
    Record.AddEntry(CString("Errors"), CString("log count"), GetLogger()->GetErrorCount());
  });
  Table.emplace("memory_usage", [](CAutomatedStatisticsRecord& Record) {
    Record.AddEntry(CString("Memory Usage"), CString("MiB"), GetWorkingSetMebibytes());
  });
  Table.emplace("average_hourly_update_duration",
                DurationMetric("Average Hourly Update Duration", &CAutotestStatistics::AccessHourlyStopwatch));
  Table.emplace("average_daily_update_duration",
                DurationMetric("Average Daily Update Duration", &CAutotestStatistics::AccessDailyStopwatch));
  Table.emplace("average_render_duration",
                DurationMetric("Average Render Duration", &CAutotestStatistics::AccessRenderStopwatch));
  Table.emplace("average_full_daily_duration",
                DurationMetric("Average Full Daily Duration", &CAutotestStatistics::AccessFullDailyStopwatch));
  return Table;
}

template <typename TTable>
const typename TTable::mapped_type* FindMetric(const TTable& Table, const CString& sName)
{
  const auto It = Table.find(sName);
  return It != Table.end() ? &It->second : nullptr;
}

// Filled before the program's entry, so that no thread builds them later.
[[maybe_unused]] const CountryMetricTable& s_CountryMetrics = GetCountryMetrics();
[[maybe_unused]] const GameMetricTable& s_GameMetrics = GetGameMetrics();
[[maybe_unused]] const ProgramMetricTable& s_ProgramMetrics = GetProgramMetrics();
} // namespace

const CountryMetricTable& GetCountryMetrics()
{
  static const CountryMetricTable s_Table = BuildCountryMetrics();
  return s_Table;
}

const GameMetricTable& GetGameMetrics()
{
  static const GameMetricTable s_Table = BuildGameMetrics();
  return s_Table;
}

const ProgramMetricTable& GetProgramMetrics()
{
  static const ProgramMetricTable s_Table = BuildProgramMetrics();
  return s_Table;
}

const CountryMetric* FindCountryMetric(const CString& sName) { return FindMetric(GetCountryMetrics(), sName); }
const GameMetric* FindGameMetric(const CString& sName) { return FindMetric(GetGameMetrics(), sName); }
const ProgramMetric* FindProgramMetric(const CString& sName) { return FindMetric(GetProgramMetrics(), sName); }
