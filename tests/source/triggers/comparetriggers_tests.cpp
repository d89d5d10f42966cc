#include "triggers/comparetriggers.h"

#include "dynamicvariables.h"
#include "eventscope.h"
#include "source/testworld/testworld.h"
#include "triggers/logicaltriggers.h"
#include "triggers/triggerthreadstate.h"
#include "variables.h"

#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include "triggertestsupport.h"

#include <catch2/catch.hpp>

#include <string>

using NScriptTest::CScript;

namespace
{
// Actual values set by the test.
class CTestIntTrigger : public CIntTrigger
{
public:
  int32_t GetValue(const CEventScope& /*Scope*/) const override { return s_nActual; }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }
  static inline int32_t s_nActual = 0;
};

class CTestValueTrigger : public CValueTrigger
{
public:
  CFixedPoint GetValue(const CEventScope& /*Scope*/) const override { return s_Actual; }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ANY; }
  static inline CFixedPoint s_Actual;
};

class CTestValue64Trigger : public CValue64Trigger
{
public:
  CPreciseFixedPoint GetValue(const CEventScope& /*Scope*/) const override
  {
    return CPreciseFixedPoint::FromFixedPoint(CFixedPoint::FromRaw(2500));
  }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }
};

class CTestDateTrigger : public CDateTrigger
{
public:
  bool EvaluateActual(const CEventScope& /*Scope*/) const override { return false; }
  CString GetOwnDesc(const CEventScope&, bool, int32_t) const override { return CString(); }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ANY; }
};

// "value" of the test variable "tv" in the country.
class CTestGameVariableTrigger : public CGameVariableTrigger
{
public:
  CTestGameVariableTrigger() : CGameVariableTrigger("tv", "TRIGGER_TV") {}
};

// The target country's index as the value.
class CTestTargetedTrigger : public CCountryTargetedValueTrigger
{
public:
  CFixedPoint GetValueForTarget(const CEventScope& /*Scope*/, CCountryTag Target) const override
  {
    return CFixedPoint::FromInt(Target.GetIndex());
  }
  CString GetOwnDescForTarget(const CEventScope&, CCountryTag Target, bool, int32_t) const override
  {
    return Target.GetLinkTagText() + "\n";
  }
  int32_t GetSupportedScopes() const override { return SCOPE_TYPE_COUNTRY; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }
};

template <typename TTrigger>
bool ReadCompare(TTrigger& Trigger, const std::string& sStatement)
{
  CScript Script(sStatement);
  Script.Reader().ReadStatement(false);
  return Trigger.Read(Script.Reader(), 0);
}

bool EvaluateInt(const std::string& sStatement, int32_t nActual, const CEventScope& Scope)
{
  CTestIntTrigger::s_nActual = nActual;
  CTestIntTrigger Trigger;
  REQUIRE(ReadCompare(Trigger, sStatement));
  return Trigger.Evaluate(Scope);
}
} // namespace

TEST_CASE("An int trigger reads numbers as C does and compares strictly", "[comparetriggers]")
{
  CTestWorld World;
  CEventScope Scope;
  struct SCase
  {
    const char* pszStatement;
    int32_t nActual;
    bool bResult;
  };
  const SCase Cases[] = {
      {"key > 5", 5, false},     {"key < 5", 5, false},  {"key > 5", 6, true},    {"key < 5", 4, true},
      {"key > 0x10", 16, false}, {"key > 0x10", 17, true}, {"key > 010", 8, false}, {"key > 010", 9, true},
      {"key > -3", -2, true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszStatement << " with " << Case.nActual);
    CHECK(EvaluateInt(Case.pszStatement, Case.nActual, Scope) == Case.bResult);
  }
}

TEST_CASE("An int trigger truncates a compared variable toward zero", "[comparetriggers]")
{
  CTestWorld World;
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  struct SCase
  {
    int32_t nRaw;
    int32_t nCompared;
  };
  for (const SCase& Case : {SCase{2500, 2}, SCase{-2500, -2}, SCase{2999, 2}})
  {
    INFO(Case.nRaw);
    World.Country("GER").AccessVariables().Set("x", Case.nRaw);
    CTestIntTrigger Trigger;
    REQUIRE(ReadCompare(Trigger, "key > var:x"));
    CHECK(Trigger.GetComparedValue(Scope) == Case.nCompared);
    CTestIntTrigger::s_nActual = Case.nCompared;
    CHECK_FALSE(Trigger.Evaluate(Scope));
    CTestIntTrigger::s_nActual = Case.nCompared + 1;
    CHECK(Trigger.Evaluate(Scope));
  }
}

TEST_CASE("A value trigger compares fractions of variables and constants strictly", "[comparetriggers]")
{
  CTestWorld World;
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  World.Country("GER").AccessVariables().Set("ratio", 1500);
  struct SCase
  {
    const char* pszStatement;
    int32_t nActualRaw;
    bool bResult;
  };
  const SCase Cases[] = {
      {"key > var:ratio", 1500, false}, {"key > var:ratio", 1501, true}, {"key < var:ratio", 1499, true},
      {"key < 0.25", 250, false},       {"key < 0.25", 249, true},       {"key > -0.5", -499, true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszStatement << " with raw " << Case.nActualRaw);
    CTestValueTrigger::s_Actual = CFixedPoint::FromRaw(Case.nActualRaw);
    CTestValueTrigger Trigger;
    REQUIRE(ReadCompare(Trigger, Case.pszStatement));
    CHECK(Trigger.Evaluate(Scope) == Case.bResult);
  }
}

TEST_CASE("A compare trigger written with = is reported once and compares as its kind says", "[comparetriggers]")
{
  CTestWorld World;
  CEventScope Scope;
  CAssertCapture Capture;
  CTestValueTrigger::s_Actual = CFixedPoint::FromInt(3);
  CTestValueTrigger Value;
  REQUIRE(ReadCompare(Value, "key = 2"));
  CHECK(Capture.Count("Not a valid compare token in trigger") == 1);
  CHECK(Value.GetOperator() == _eq_);
  // As ">" and without further reports.
  CHECK(Value.Evaluate(Scope));
  CHECK(Capture.Count() == 1);

  // Int and 64-bit triggers report at each evaluation and test equality.
  CTestIntTrigger::s_nActual = 2;
  CTestIntTrigger Int;
  REQUIRE(ReadCompare(Int, "key = 2"));
  CHECK(Int.Evaluate(Scope));
  CTestValue64Trigger Value64;
  REQUIRE(ReadCompare(Value64, "key = 2.5"));
  CHECK(Value64.Evaluate(Scope));
  CHECK(Capture.Count("false") == 2);
}

TEST_CASE("A compare trigger refuses a block without reading its members", "[comparetriggers]")
{
  CScript Script("key > { other = 1 } after = 2");
  Script.Reader().ReadStatement(false);
  CTestIntTrigger Trigger;
  CHECK_FALSE(Trigger.Read(Script.Reader(), 0));
  CHECK(Script.Errors() == std::vector<std::string>{"Not a valid value: key, near line: 1"});
  REQUIRE(Script.Reader().ReadStatement(false));
  CHECK(std::string(Script.Reader().GetLeft().GetString()) == "after");
  Script.Reader().ClearErrors();
}

TEST_CASE("IsLessThan tells the comparison as shown, negated or not", "[comparetriggers]")
{
  CTestIntTrigger Greater;
  REQUIRE(ReadCompare(Greater, "key > 1"));
  CTestIntTrigger Less;
  REQUIRE(ReadCompare(Less, "key < 1"));
  CHECK(Less.IsLessThan(false));
  CHECK_FALSE(Less.IsLessThan(true));
  CHECK(Greater.IsLessThan(true));
  CHECK_FALSE(Greater.IsLessThan(false));
}

TEST_CASE("A date trigger reads year, month and day at hour 1 and refuses other texts", "[comparetriggers]")
{
  struct SCase
  {
    const char* pszStatement;
    bool bRead;
    const char* pszDate; // what GetDate gives after reading
  };
  const SCase Cases[] = {
      {"key > 1936.5.17", true, "1936.5.17.1"},   {"key > 1936.5.17.12", true, "1936.5.17.12"},
      {"key > 1936.5", false, "-1.1.1.1"},        {"key > 1936.2.30", false, "-1.1.1.1"},
      {"key > ROOT", false, "-1.1.1.1"},          {"key > 99999.1.1", false, "-1.1.1.1"},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszStatement);
    CTestDateTrigger Trigger;
    CHECK(ReadCompare(Trigger, Case.pszStatement) == Case.bRead);
    CHECK(Trigger.GetDate().ToString().GetStdString() == Case.pszDate);
  }
  CTestDateTrigger After;
  REQUIRE(ReadCompare(After, "key > 1936.1.1"));
  CTestDateTrigger Before;
  REQUIRE(ReadCompare(Before, "key < 1936.1.1"));
  const CGameDate Day(CString("1936.1.1"));
  const CGameDate Later(CString("1936.1.1.2"));
  CHECK_FALSE(After.CompareDate(Day));
  CHECK(After.CompareDate(Later));
  CHECK_FALSE(Before.CompareDate(Day));
  CHECK(Before.CompareDate(CGameDate(CString("1935.12.31.24"))));
}

TEST_CASE("A game-variable trigger reads its variable and picks its tooltip key by the shown comparison",
          "[comparetriggers]")
{
  CTestWorld World;
  NTriggerTest::SLocalisation Localisation(
      {{"TRIGGER_TV_MORE_THAN", "more than $VALUE$"}, {"TRIGGER_TV_LESS_THAN", "less than $VALUE$"}});
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  World.Country("GER").AccessVariables().Set("tv", 4000);
  CTestGameVariableTrigger Trigger;
  REQUIRE(ReadCompare(Trigger, "key > 3"));
  CHECK(Trigger.GetValue(Scope) == CFixedPoint::FromInt(4));
  CHECK(Trigger.Evaluate(Scope));
  CHECK(Trigger.GetOwnDesc(Scope, false, 0).GetStdString().rfind("more than", 0) == 0);
  CHECK(Trigger.GetOwnDesc(Scope, true, 0).GetStdString().rfind("less than", 0) == 0);
}

TEST_CASE("A targeted value trigger reads its block and measures against the target", "[comparetriggers]")
{
  CTestWorld World;
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  struct SCase
  {
    const char* pszBlock;
    bool bResult;
    std::vector<std::string> Errors;
  };
  const SCase Cases[] = {
      // FRA is country 3.
      {"key = { target = FRA value > 2 }", true, {}},
      {"key = { target = FRA value > 3 }", false, {}},
      {"key = { target = THIS value < 2 }", true, {}},
      // No target: value 0.
      {"key = { value < 1 }", true, {}},
      {"key = { target = FRA value > 2 color = 5 }", true, {"Unexpected token: color, near line: 1"}},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszBlock);
    CAssertCapture Capture;
    CScript Script(Case.pszBlock);
    Script.Reader().ReadStatement(false);
    CTestTargetedTrigger Trigger;
    Trigger.Read(Script.Reader(), 0);
    CHECK(Trigger.Evaluate(Scope) == Case.bResult);
    CHECK((Capture.Count() > 0) == !Case.Errors.empty());
  }
  CScript Script("key = { value > 1 }");
  Script.Reader().ReadStatement(false);
  CTestTargetedTrigger Untargeted;
  Untargeted.Read(Script.Reader(), 0);
  CHECK(Untargeted.GetOwnDesc(Scope, false, 0).IsEmpty());
}

TEST_CASE("A value trigger offers its keyword as a built-in variable of its scope kinds", "[comparetriggers]")
{
  CTestWorld World;
  const int32_t nToken = CLexer::FindOrAddDynamicToken("test_compare_game_variable");
  // Kept for the process: the tables keep the getter.
  static CTestTargetedTrigger s_Targeted;
  s_Targeted.RegisterGameVariable(nToken, "help");
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  CScopedVariable Variable;
  Variable.Parse("test_compare_game_variable@ITA");
  CHECK(Variable.GetValue(Scope) == CFixedPoint::FromInt(4));
  CScopedVariable Untargeted;
  Untargeted.Parse("test_compare_game_variable");
  CHECK(Untargeted.GetValue(Scope) == CFixedPoint());
}

namespace
{
// Country keywords for the game-variable pass: a whole count of 7 and a
// strength of 7.5.
class CCountryCountTrigger : public CIntTrigger
{
public:
  int32_t GetValue(const CEventScope& /*Scope*/) const override { return 7; }
  int32_t GetSupportedScopes() const override { return SCOPE_TYPE_COUNTRY; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }
};

class CCountryStrengthTrigger : public CValueTrigger
{
public:
  CFixedPoint GetValue(const CEventScope& /*Scope*/) const override { return CFixedPoint::FromRaw(7500); }
  int32_t GetSupportedScopes() const override { return SCOPE_TYPE_COUNTRY; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }
};
} // namespace

TEST_CASE("The game-variable pass makes value keywords built-in variables that script compares against",
          "[comparetriggers]")
{
  CTestWorld World;
  NTriggerTest::RegisterTestKeywords();
  const int32_t nCount = CLexer::FindOrAddDynamicToken("cmp_gv_count");
  const int32_t nStrength = CLexer::FindOrAddDynamicToken("cmp_gv_strength");
  const int32_t nHidden = CLexer::FindOrAddDynamicToken("cmp_gv_hidden");
  RegisterTrigger<CCountryCountTrigger>(nCount, "count help");
  RegisterTrigger<CCountryStrengthTrigger>(nStrength, "strength help");
  RegisterTrigger<CCountryCountTrigger>(nHidden, "needs arguments", false);
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  CScopedVariable Count;
  Count.Parse("var:cmp_gv_count");
  CHECK(Count.GetValue(Scope) == CFixedPoint());

  CTriggerDataBase& DataBase = CTriggerDataBase::GetInstance();
  const int32_t nListed = DataBase.GetNumListedObjects();
  CHECK(DataBase.RegisterGameVariables() >= 2);
  // The triggers behind the variables are no script objects to validate.
  CHECK(DataBase.GetNumListedObjects() == nListed);
  CHECK(DataBase.RegisterGameVariables() == 0);

  const DynamicVariableMap& Country = CountryDynamicVariables();
  REQUIRE(Country.find("cmp_gv_count") != Country.end());
  CHECK(Country.at("cmp_gv_count").sDescription == "count help");
  CHECK(Country.at("cmp_gv_count").nIsTrigger == 1);
  CHECK(Country.find("cmp_gv_hidden") == Country.end());
  CHECK(StateDynamicVariables().find("cmp_gv_count") == StateDynamicVariables().end());
  CHECK(Count.GetValue(Scope) == CFixedPoint::FromInt(7));

  struct SCase
  {
    const char* pszMembers;
    bool bResult;
  };
  const SCase Cases[] = {
      {"cmp_gv_strength > var:cmp_gv_count", true},
      {"cmp_gv_strength < var:cmp_gv_count", false},
      // 7.5 compared as a whole number is 7, which 7 does not exceed.
      {"cmp_gv_count > var:cmp_gv_strength", false},
      {"cmp_gv_count < var:cmp_gv_strength", false},
      // Not offered: the variable does not exist and reads 0.
      {"cmp_gv_count > var:cmp_gv_hidden", true},
      {"cmp_gv_strength < cmp_gv_hidden", false},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    CAndTrigger Root;
    NTriggerTest::ReadBlock(Root, Case.pszMembers);
    CHECK(Root.Evaluate(Scope) == Case.bResult);
  }
}
