#include "dynamicvariables.h"

#include "characters/character.h"
#include "characters/unitleader.h"
#include "eventscope.h"
#include "gamedate.h"
#include "province.h"
#include "testworld/testworld.h"
#include "variables.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <string>

namespace
{
// The built-in value of a table by name, as a reference reads it.
int32_t Builtin(const DynamicVariableMap& Table, const char* pszName, int32_t nIndex = -1,
                const CEventScope& Scope = CEventScope(), const CScopedVariable* pTarget = nullptr)
{
  const auto Found = Table.find(CString(pszName));
  REQUIRE(Found != Table.end());
  return Found->second.Getter(Scope, nIndex, pTarget).GetRaw();
}

int32_t Global(const char* pszName, int32_t nIndex = -1)
{
  return Builtin(GlobalDynamicVariables(), pszName, nIndex);
}

constexpr int32_t YEAR_ZERO = 43800000;
} // namespace

TEST_CASE("Global built-in variables read the dates of the game state", "[dynamicvariables]")
{
  CTestWorld World;
  struct SCase
  {
    int32_t nDate;
    int32_t nYear;
    int32_t nDays;
  };
  const SCase aCases[] = {
      {YEAR_ZERO, 0, 0},
      {YEAR_ZERO + 23, 0, 0},   // the last hour of the first day
      {YEAR_ZERO + 24, 0, 1},
      {YEAR_ZERO + 1936 * 8760, 1936, 1936 * 365},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nDate);
    World.GameState().SetCurrentDate(CGameDate(Case.nDate));
    CHECK(Global("year") == Case.nYear * 1000);
    CHECK(Global("num_days") == Case.nDays * 1000);
    CHECK(Global("date") == Case.nDate);
  }
  // Read through a reference, as script does.
  CScopedVariable Year;
  Year.Parse("global.year");
  CHECK(Year.GetValue(CEventScope()).GetRaw() == 1936 * 1000);
}

TEST_CASE("Global built-in arrays answer their size, their elements and 0 beyond them", "[dynamicvariables]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  World.GameState().AddMajorCountry(&World.Country("ENG"));
  const int32_t nCountries = World.GameState().GetNumberOfCountries() - 1;
  const int32_t nStates = World.GameState().GetNumberOfStates() - 1;
  const int32_t nProvinces = World.GameState().GetNumberOfProvinces();
  REQUIRE(nStates == 3);
  int32_t nControlled = 1;
  while (!World.GameState().GetProvince(nControlled)->GetController().IsValid())
    ++nControlled;

  struct SCase
  {
    const char* pszName;
    int32_t nIndex;
    int32_t nRaw;
  };
  const SCase aCases[] = {
      {"countries", -1, nCountries * 1000},
      {"countries", 0, ScopeValueFromCountry(World.Country("GER")).GetRaw()},
      {"countries", nCountries - 1, ScopeValueFromCountry(*World.GameState().GetCountryByIndex(nCountries)).GetRaw()},
      {"countries", nCountries, 0},
      {"countries", -2, 0},
      {"states", -1, 3000},
      {"states", 0, ScopeValueFromStateId(1).GetRaw()},
      {"states", 2, ScopeValueFromStateId(3).GetRaw()},
      {"states", 3, 0},
      {"majors", -1, 1000},
      {"majors", 0, ScopeValueFromCountry(World.Country("ENG")).GetRaw()},
      {"majors", 1, 0},
      {"province_controllers", -1, nProvinces * 1000},
      {"province_controllers", 0, 0},
      {"province_controllers", nControlled,
       ScopeValueFromTag(World.GameState().GetProvince(nControlled)->GetController()).GetRaw()},
      {"province_controllers", nProvinces, 0},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName << "^" << Case.nIndex);
    CHECK(Global(Case.pszName, Case.nIndex) == Case.nRaw);
  }
}

TEST_CASE("Global built-in variables without a game state report and read 0", "[dynamicvariables]")
{
  CAssertCapture Capture;
  for (const char* pszName : {"year", "num_days", "date", "countries", "states", "majors", "province_controllers"})
    CHECK(Global(pszName) == 0);
  CHECK(Capture.Count("_pInstance && \"gamestate unitilialized\"") == 7);
}

TEST_CASE("Value triggers join the tables of their scopes and never replace a built-in", "[dynamicvariables]")
{
  const DynamicVariableGetter Seven = [](const CEventScope&, int32_t, const CScopedVariable*) {
    return CFixedPoint::FromInt(7);
  };
  CHECK_FALSE(AddTriggerDynamicVariable(GlobalDynamicVariables(), "year", Seven, "a trigger"));
  CHECK(GlobalDynamicVariables().at("year").nIsTrigger == 0);

  struct SCase
  {
    int32_t nScopes;
    bool bCountryTargeted;
    bool bGlobal, bCountry, bState, bLeader;
  };
  const SCase aCases[] = {
      {0, false, true, false, false, false},
      {0, true, false, false, false, false},
      {SCOPE_TYPE_COUNTRY, true, false, true, false, false},
      {SCOPE_TYPE_STATE | SCOPE_TYPE_CHARACTER, false, false, false, true, true},
  };
  int32_t nCase = 0;
  for (const SCase& Case : aCases)
  {
    const CString sName(("test_value_trigger_" + std::to_string(nCase++)).c_str());
    INFO(sName.GetStdString());
    AddTriggerDynamicVariableForScopes(Case.nScopes, Case.bCountryTargeted, sName, Seven, "a trigger");
    CHECK(GlobalDynamicVariables().count(sName) == (Case.bGlobal ? 1u : 0u));
    CHECK(CountryDynamicVariables().count(sName) == (Case.bCountry ? 1u : 0u));
    CHECK(StateDynamicVariables().count(sName) == (Case.bState ? 1u : 0u));
    CHECK(UnitLeaderDynamicVariables().count(sName) == (Case.bLeader ? 1u : 0u));
    for (DynamicVariableMap* pTable : {&GlobalDynamicVariables(), &CountryDynamicVariables(), &StateDynamicVariables(),
                                       &UnitLeaderDynamicVariables()})
    {
      const auto Found = pTable->find(sName);
      if (Found == pTable->end())
        continue;
      CHECK(Found->second.nIsTrigger == 1);
      CHECK(Found->second.Getter(CEventScope(), -1, nullptr).GetRaw() == 7000);
      pTable->erase(Found);
    }
  }
}

TEST_CASE("A country-targeted value reads the country its target names, else 0", "[dynamicvariables]")
{
  CTestWorld World;
  const DynamicVariableGetter Getter = MakeCountryTargetedGetter(
      [](const CEventScope&, const CCountryTag& Tag) { return CFixedPoint::FromInt(Tag.GetIndex()); });
  CScopedVariable France;
  France.Parse("FRA");
  CScopedVariable Number;
  Number.Parse("0");
  const CEventScope Scope;
  CHECK(Getter(Scope, -1, &France).GetRaw() == World.Tag("FRA").GetIndex() * 1000);
  CHECK(Getter(Scope, -1, nullptr).GetRaw() == 0);
  CHECK(Getter(Scope, -1, &Number).GetRaw() == 0);
}

TEST_CASE("The unit-leader table names every value, and operatives read their factors", "[dynamicvariables]")
{
  const DynamicVariableMap& Table = UnitLeaderDynamicVariables();
  int32_t nBuiltins = 0;
  for (const auto& Entry : Table)
    nBuiltins += Entry.second.nIsTrigger == 0 ? 1 : 0;
  CHECK(nBuiltins == 60);
  CHECK(Table.at("attack_level").sDescription == Table.at("army_attack_level").sDescription);
  CHECK(Table.at("own_harmed_time_factor").sDescription ==
        "The time factor applied to the status \"harmed\". Takes int accountthe country it is operating for and the "
        "country it is operating against.");

  CTestWorld World;
  CCharacter Character(CID(31, 5));
  CUnitLeader Operative(CID(32, 6), EUnitLeaderType::Operative, &Character);
  Character.SetUnitLeaderRole(&Operative);
  CEventScope OperativeScope;
  OperativeScope.SetCharacterFromUnitLeader(&Operative, true);
  for (const char* pszName : {"own_capture_chance_factor", "own_forced_into_hiding_time_factor", "own_harmed_time_factor"})
  {
    INFO(pszName);
    CHECK(Builtin(Table, pszName, -1, OperativeScope) == 1000);
    CHECK(Builtin(Table, pszName, -1, CEventScope()) == 0);
  }
  CHECK(Builtin(Table, "num_units", -1, CEventScope()) == 0);
}

TEST_CASE("The documentation lists built-ins before trigger entries, each sorted by name", "[dynamicvariables]")
{
  const DynamicVariableGetter Zero = [](const CEventScope&, int32_t, const CScopedVariable*) {
    return CFixedPoint::VZERO;
  };
  REQUIRE(AddTriggerDynamicVariable(GlobalDynamicVariables(), "aaa_test_trigger", Zero, "help"));
  const std::string sText = DescribeAllDynamicVariables().GetStdString();
  GlobalDynamicVariables().erase("aaa_test_trigger");

  CHECK(sText.rfind("\n== DYNAMIC VARIABLE DOCUMENTATION ==\n \n== Global Dynamic Variables ==\n", 0) == 0);
  const size_t nCountries = sText.find("countries : get array of all countries (including non existing\n\n");
  const size_t nYear = sText.find("year : current year\n\n");
  const size_t nTrigger = sText.find("(Trigger) aaa_test_trigger : help\n\n");
  const size_t nCountryHeading = sText.find("\n=================\n== Country Dynamic Variables ==\n");
  CHECK(nCountries < nYear);
  CHECK(nYear < nTrigger);
  CHECK(nTrigger < nCountryHeading);
  CHECK(sText.find("\n== Unit Leader Dynamic Variables ==\n") != std::string::npos);
  CHECK(sText.size() >= 17);
  CHECK(sText.substr(sText.size() - 18) == "\n=================");
}
