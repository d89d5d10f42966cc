#pragma once
// The metrics the automated statistics can record, by name: one table per
// country, one for the whole game, one about the program. Each metric adds
// one or more entries (label, unit, value) to a statistics record
// (automatedstatisticsrecord.h):
//
//   CAutomatedStatisticsRecord Record;
//   if (const CountryMetric* pMetric = FindCountryMetric("province_count"))
//     (*pMetric)(Record, Country);          // "Control (GER)", "province count"
//
// A per-country label is the table's label, the country's link tag text and
// ")": "Capital Ships (GER)". Names are looked up exactly (letter case
// counts); the misspelt "units_in_naval_Transfer" is the name statistics
// configurations use. The tables are filled before the program's entry and
// only read afterwards.
//
// Per country: province_count, navy_sizes (four entries: capital ships,
// screens, submarines and the screen-to-capital ratio times 10),
// division_front_ratio, intel_network_size, operative_count,
// intel_agency_upgrades, units_in_naval_Transfer, infantry_equipment_balance,
// garrison_equipment_in_use, garrison_manpower_in_use,
// garrison_equipment_lost, garrison_manpower_lost,
// num_armies_with_long_paths, avg_army_path.
// Whole game: active_combats, world_tension, war_relations,
// global_intel_network_size, global_operative_count,
// global_intel_agency_upgrades, global_average_resistance,
// global_average_compliance, global_resisting_states.
// Program: error_count, memory_usage, average_hourly_update_duration,
// average_daily_update_duration, average_render_duration,
// average_full_daily_duration (each duration metric restarts its stopwatch).
//
// Ratios whose divisor is 0 record 0. Metrics whose sources (fleets, fronts,
// intel networks, operatives and agencies, garrisons, unit paths, equipment
// stockpiles, combats, resistance) are not part of the game yet record 0
// through their owners' operations in automatedstatisticsmetrics.cpp.

#include "qor_core/text.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

class CAutomatedStatisticsRecord;
class CCountry;
class CGameState;

using CountryMetric = std::function<void(CAutomatedStatisticsRecord&, const CCountry&)>;
using GameMetric = std::function<void(CAutomatedStatisticsRecord&, const CGameState&)>;
using ProgramMetric = std::function<void(CAutomatedStatisticsRecord&)>;

struct SMetricNameHash
{
  size_t operator()(const CString& sName) const { return std::hash<std::string>()(sName.GetStdString()); }
};
using CountryMetricTable = std::unordered_map<CString, CountryMetric, SMetricNameHash>;
using GameMetricTable = std::unordered_map<CString, GameMetric, SMetricNameHash>;
using ProgramMetricTable = std::unordered_map<CString, ProgramMetric, SMetricNameHash>;

const CountryMetricTable& GetCountryMetrics();
const GameMetricTable& GetGameMetrics();
const ProgramMetricTable& GetProgramMetrics();

// The metric of the name, or null.
const CountryMetric* FindCountryMetric(const CString& sName);
const GameMetric* FindGameMetric(const CString& sName);
const ProgramMetric* FindProgramMetric(const CString& sName);
