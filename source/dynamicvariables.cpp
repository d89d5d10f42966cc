#include "dynamicvariables.h"

#include "country.h"
#include "eventscope.h"
#include "gamestate.h"
#include "province.h"

#include "qor_core/fixed.h"

#include <initializer_list>
#include <utility>

namespace
{
// The first hour of year 0 of the date count.
constexpr int32_t DATE_YEAR_ZERO = 43800000;

// An array built-in: -1 asks the count, 0 .. count - 1 an element, anything
// else 0.
CFixedPoint ArrayValue(int32_t nIndex, int32_t nCount, const std::function<CFixedPoint(int32_t)>& Element)
{
  if (nIndex == -1)
    return CFixedPoint::FromInt(nCount);
  if (nIndex < 0 || nIndex >= nCount)
    return CFixedPoint::VZERO;
  return Element(nIndex);
}

// Global ------------------------------------------------------------------------

CFixedPoint Year(const CEventScope& /*Scope*/, int32_t /*nIndex*/, const CScopedVariable* /*pTarget*/)
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  return pGameState != nullptr ? CFixedPoint::FromInt(pGameState->GetCurrentYear()) : CFixedPoint::VZERO;
}

CFixedPoint NumDays(const CEventScope& /*Scope*/, int32_t /*nIndex*/, const CScopedVariable* /*pTarget*/)
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (pGameState == nullptr)
    return CFixedPoint::VZERO;
  return CFixedPoint::FromInt((pGameState->GetCurrentDate().GetRawValue() - DATE_YEAR_ZERO) / 24);
}

// The hour count itself in the raw bits, so that dates compare and the date
// texts can read it back.
CFixedPoint Date(const CEventScope& /*Scope*/, int32_t /*nIndex*/, const CScopedVariable* /*pTarget*/)
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  return pGameState != nullptr ? CFixedPoint::FromRaw(pGameState->GetCurrentDate().GetRawValue())
                               : CFixedPoint::VZERO;
}

CFixedPoint CountryValue(const CCountry* pCountry)
{
  return pCountry != nullptr ? ScopeValueFromCountry(*pCountry) : CFixedPoint::VZERO;
}

// Every country index but 0, existing or not.
CFixedPoint Countries(const CEventScope& /*Scope*/, int32_t nIndex, const CScopedVariable* /*pTarget*/)
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (pGameState == nullptr)
    return CFixedPoint::VZERO;
  return ArrayValue(nIndex, pGameState->GetNumberOfCountries() - 1,
                    [&](int32_t i) { return CountryValue(pGameState->GetCountryByIndex(i + 1)); });
}

CFixedPoint States(const CEventScope& /*Scope*/, int32_t nIndex, const CScopedVariable* /*pTarget*/)
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (pGameState == nullptr)
    return CFixedPoint::VZERO;
  return ArrayValue(nIndex, pGameState->GetNumberOfStates() - 1,
                    [](int32_t i) { return ScopeValueFromStateId(i + 1); });
}

CFixedPoint Majors(const CEventScope& /*Scope*/, int32_t nIndex, const CScopedVariable* /*pTarget*/)
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (pGameState == nullptr)
    return CFixedPoint::VZERO;
  const CQorArray<CCountry*>& Majors = pGameState->GetMajors();
  return ArrayValue(nIndex, Majors.GetSize(), [&](int32_t i) { return CountryValue(Majors[i]); });
}

// Indexed by province id; province 0 is none and gives 0.
CFixedPoint ProvinceControllers(const CEventScope& /*Scope*/, int32_t nIndex, const CScopedVariable* /*pTarget*/)
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (pGameState == nullptr)
    return CFixedPoint::VZERO;
  return ArrayValue(nIndex, pGameState->GetNumberOfProvinces(), [&](int32_t nId) {
    const CProvince* pProvince = pGameState->GetProvince(nId);
    if (pProvince == nullptr || !pProvince->GetController().IsValid())
      return CFixedPoint::VZERO;
    return ScopeValueFromTag(pProvince->GetController());
  });
}

// Unit leaders ------------------------------------------------------------------
// A leader keeps its kind and character so far; its divisions, fleet, orders
// groups, skills, traits, modifiers and an operative's mission and captor
// come with the characters, units and operatives subsystems. Until then
// every leader value reads 0 and the operative factors read 1.000 (an
// operative without a mission target adds nothing to 1).

CFixedPoint LeaderValue(const CEventScope& /*Scope*/, int32_t /*nIndex*/, const CScopedVariable* /*pTarget*/)
{
  return CFixedPoint::VZERO;
}

CFixedPoint OperativeValue(const CEventScope& /*Scope*/, int32_t /*nIndex*/, const CScopedVariable* /*pTarget*/)
{
  return CFixedPoint::VZERO;
}

CFixedPoint OperativeFactor(const CEventScope& Scope, int32_t /*nIndex*/, const CScopedVariable* /*pTarget*/)
{
  return Scope.GetOperative() != nullptr ? CFixedPoint::FromInt(1) : CFixedPoint::VZERO;
}

void Register(DynamicVariableMap& Table, std::initializer_list<std::pair<const char*, SDynamicVariable>> Entries)
{
  for (const auto& [pszName, Entry] : Entries)
    Table[CString(pszName)] = Entry;
}

const bool s_bGlobalVariables = (RegisterGlobalVariables(), true);
const bool s_bUnitLeaderVariables = (RegisterUnitLeaderVariables(), true);
} // namespace

DynamicVariableMap& GlobalDynamicVariables()
{
  static DynamicVariableMap s_Table(8);
  return s_Table;
}

DynamicVariableMap& CountryDynamicVariables()
{
  static DynamicVariableMap s_Table(8);
  return s_Table;
}

DynamicVariableMap& StateDynamicVariables()
{
  static DynamicVariableMap s_Table(8);
  return s_Table;
}

DynamicVariableMap& UnitLeaderDynamicVariables()
{
  static DynamicVariableMap s_Table(8);
  return s_Table;
}

void RegisterGlobalVariables()
{
  Register(GlobalDynamicVariables(),
           {
               {"year", {Year, "current year", 0}},
               {"num_days", {NumDays, "current total days", 0}},
               {"date",
                {Date,
                 "get date value that can be comparable to other date values and localized using "
                 "GetDateString/GetDateStringShortMonth/GetDateStringNoHour/GetDateStringNoHourLong scripted locs",
                 0}},
               // The missing ")" of these two texts is the documentation's own.
               {"countries", {Countries, "get array of all countries (including non existing", 0}},
               {"states", {States, "get array of all states", 0}},
               {"majors", {Majors, "get array of all majors (including non existing", 0}},
               {"province_controllers",
                {ProvinceControllers, "get array of all province controllers. Example: province_controllers^4135", 0}},
           });
}

void RegisterUnitLeaderVariables()
{
  // clang-format off
  Register(UnitLeaderDynamicVariables(),
           {
      {"num_units", {LeaderValue, "number of units controlled by leader", 0}},
      {"num_units_in_state", {LeaderValue, "number of units controlled by leader in state, state is in target. example num_units_in_state@123", 0}},
      {"num_equipment", {LeaderValue, "number of equipment in army of a leader, equipment type token is defined in target. example num_equipment@infantry_equipment", 0}},
      {"num_target_equipment", {LeaderValue, "number of equipment required in army of a leader, equipment type token is defined in target. example num_target_equipment@infantry_equipment", 0}},
      {"num_ships_with_type", {LeaderValue, "number of ships controlled by leader, ship type is defined in target. example num_ships_with_type@carrier", 0}},
      {"num_ships", {LeaderValue, "number of ships controlled by leader", 0}},
      {"num_units_with_type", {LeaderValue, "number of units with dominant type controlled by leader, dominant type is defined in target. example: num_units_with_type@light_armor", 0}},
      {"num_cavalry", {LeaderValue, "number of units with cavalry dominant type", 0}},
      {"num_infantry", {LeaderValue, "number of units with infantry dominant type", 0}},
      {"num_armored", {LeaderValue, "number of units with armored dominant type", 0}},
      {"num_artillery", {LeaderValue, "number of units with artillery dominant type", 0}},
      {"num_special", {LeaderValue, "number of units with special dominant type", 0}},
      {"num_mechanized", {LeaderValue, "number of units with mechanized dominant type", 0}},
      {"num_motorized", {LeaderValue, "number of units with motorized dominant type", 0}},
      {"num_rocket", {LeaderValue, "number of units with rocket dominant type", 0}},
      {"num_battalions", {LeaderValue, "number of battalions", 0}},
      {"num_battalions_with_type", {LeaderValue, "number of battalions with sub unit type, sub unit type is defined in target. example: num_battalions_with_type@light_armor", 0}},
      {"has_orders_group", {LeaderValue, "1 if leader has orders group, zero otherwise", 0}},
      {"num_battle_plans", {LeaderValue, "number of battle plans of unit leader", 0}},
      {"num_traits", {LeaderValue, "number of traits a leader has", 0}},
      {"num_personality_traits", {LeaderValue, "number of personality traits a leader has", 0}},
      {"num_status_traits", {LeaderValue, "number of status traits a leader has", 0}},
      {"num_assigned_traits", {LeaderValue, "number of assigned traits the leader has", 0}},
      {"num_terrain_traits", {LeaderValue, "number of terrain traits a leader has", 0}},
      {"num_max_traits", {LeaderValue, "number of maximum assignable traits a leader can have", 0}},
      {"num_basic_traits", {LeaderValue, "number of basic traits a leader has", 0}},
      {"skill_level", {LeaderValue, "skill level of the leader", 0}},
      {"army_attack_level", {LeaderValue, "attack level of the leader", 0}},
      {"attack_level", {LeaderValue, "attack level of the leader", 0}},
      {"army_defense_level", {LeaderValue, "defense level of the leader", 0}},
      {"defense_level", {LeaderValue, "defense level of the leader", 0}},
      {"logistics_level", {LeaderValue, "logistics level of the leader", 0}},
      {"planning_level", {LeaderValue, "planning level of the leader", 0}},
      {"maneuvering_level", {LeaderValue, "maneuvering level of the leader", 0}},
      {"coordination_level", {LeaderValue, "coordination level of the leader", 0}},
      {"average_stats", {LeaderValue, "average stats of unit leader", 0}},
      {"sum_unit_terrain_modifier", {LeaderValue, "sum of terrain modifiers of each army's location, terrain type is defined in target. example: sum_unit_terrain_modifier@sickness_chance ", 0}},
      {"leader_modifier", {LeaderValue, "value of a modifier stored in leader modifier, modifier token is defined in target. example leader_modifier@navy_max_range", 0}},
      {"unit_modifier", {LeaderValue, "value of a modifier stored in unit modifier, modifier token is defined in target. example unit_modifier@army_attack_factor", 0}},
      {"num_units_in_combat", {LeaderValue, "number of units current fighting", 0}},
      {"avg_defensive_combat_status", {LeaderValue, "average progress of defensive combats", 0}},
      {"avg_offensive_combat_status", {LeaderValue, "average progress of offensive combats", 0}},
      {"avg_combat_status", {LeaderValue, "average progress of all combats", 0}},
      {"num_units_defensive_combats", {LeaderValue, "number of units in defensive combats", 0}},
      {"num_units_offensive_combats", {LeaderValue, "number of units in offensive combats", 0}},
      {"unit_ratio_ready_for_plan", {LeaderValue, "ratio of units that are ready for plan", 0}},
      {"avg_unit_planning_ratio", {LeaderValue, "average planning ratio of all units", 0}},
      {"num_units_defensive_combats_on", {LeaderValue, "number of units that are defensively fighting on a terrain, terrain type is defined as target. example: num_units_defensive_combats_on@plains", 0}},
      {"num_units_offensive_combats_against", {LeaderValue, "number of units that are offensively fighting against a terrain, terrain type is defined as target. example: num_units_offensive_combats_against@plains", 0}},
      {"num_units_crossing_river", {LeaderValue, "number of units currently passing through a river", 0}},
      {"num_units_on_climate", {LeaderValue, "number of units that are on an acclimatization required location, acclimatization type is defined in target. example num_units_on_climate@hot_climate", 0}},
      {"avg_units_acclimation", {LeaderValue, "average unit acclimatization for a specific climate, acclimatization type is defined in target. example avg_units_acclimation@cold_climate", 0}},
      {"own_capture_chance_factor", {OperativeFactor, "The chance this operative has to be captured, taking into account the country it is operating for and the country it is operating against.", 0}},
      {"own_forced_into_hiding_time_factor", {OperativeFactor, "The time factor applied to the status \"forced into hiding\". Takes into account the country it is operating for and the country it is operating against.", 0}},
      {"own_harmed_time_factor", {OperativeFactor, "The time factor applied to the status \"harmed\". Takes int accountthe country it is operating for and the country it is operating against.", 0}},
      {"intel_yield_factor_on_capture", {OperativeValue, "Rate at which intel is extracted from this operative by an enemy country.", 0}},
      {"operation_state", {OperativeValue, "the state location the operative is assigned. 0 if it is not assigned to a state", 0}},
      {"operation_country", {OperativeValue, "the country location the operative is assigned. 0 if it is not assigned to a country", 0}},
      {"operation_type", {OperativeValue, "returns the operation token the operative is assigned", 0}},
      {"operative_captor", {OperativeValue, "returns the country tag that captured the operative", 0}},
           });
  // clang-format on
}

bool AddTriggerDynamicVariable(DynamicVariableMap& Table, const CString& sName, DynamicVariableGetter Getter,
                               const CString& sDescription)
{
  return Table.try_emplace(sName, SDynamicVariable{std::move(Getter), sDescription, 1}).second;
}

void AddTriggerDynamicVariableForScopes(int32_t nSupportedScopes, bool bCountryTargeted, const CString& sName,
                                        const DynamicVariableGetter& Getter, const CString& sDescription)
{
  if ((nSupportedScopes & SCOPE_TYPE_COUNTRY) != 0)
    AddTriggerDynamicVariable(CountryDynamicVariables(), sName, Getter, sDescription);
  if ((nSupportedScopes & SCOPE_TYPE_STATE) != 0)
    AddTriggerDynamicVariable(StateDynamicVariables(), sName, Getter, sDescription);
  if ((nSupportedScopes & SCOPE_TYPE_CHARACTER) != 0)
    AddTriggerDynamicVariable(UnitLeaderDynamicVariables(), sName, Getter, sDescription);
  if (nSupportedScopes == 0 && !bCountryTargeted)
    AddTriggerDynamicVariable(GlobalDynamicVariables(), sName, Getter, sDescription);
}

DynamicVariableGetter MakeCountryTargetedGetter(std::function<CFixedPoint(const CEventScope&, const CCountryTag&)> Value)
{
  return [Value = std::move(Value)](const CEventScope& Scope, int32_t /*nIndex*/, const CScopedVariable* pTarget) {
    if (pTarget == nullptr)
      return CFixedPoint::VZERO;
    const CCountryTag Tag = pTarget->GetAsCountryTag(Scope);
    return Tag.IsValid() ? Value(Scope, Tag) : CFixedPoint::VZERO;
  };
}
