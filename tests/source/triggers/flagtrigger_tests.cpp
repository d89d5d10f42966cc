#include "triggers/flagtrigger.h"

#include "eventscope.h"
#include "flagmanager.h"
#include "source/testworld/testworld.h"

#include "qor_parser/lexer.h"
#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include "triggertestsupport.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NScriptTest::CScript;

namespace
{
// A flag holder of the test's own, as the keyword classes use a country's or
// the game's flags.
CFlagManager& TestFlags()
{
  static CFlagManager s_Flags;
  return s_Flags;
}

class CTestFlagTrigger : public CFlagTrigger
{
public:
  bool EvaluateActual(const CEventScope& Scope) const override
  {
    return CheckFlag(TestFlags().FindFlag(GetFlagToken(Scope)));
  }
  CString GetFlagKindText(const CEventScope& /*Scope*/, bool bNegated) const override
  {
    return bNegated ? "not set: " : "set: ";
  }
};

struct SReadFlag
{
  CTestFlagTrigger Trigger;
  std::vector<std::string> Errors;
  size_t nReports = 0;

  explicit SReadFlag(const std::string& sStatement)
  {
    CAssertCapture Capture;
    CScript Script(sStatement);
    Script.Reader().ReadStatement(false);
    Trigger.Read(Script.Reader(), 0);
    Errors = Script.Errors();
    nReports = Capture.Count();
  }
};

int32_t Token(const char* pszName) { return CLexer::FindOrAddDynamicToken(pszName); }
} // namespace

TEST_CASE("A flag trigger tests the value, the set date and the age", "[flagtrigger]")
{
  CTestWorld World;
  World.GameState().SetCurrentDate(CGameDate(CString("1936.1.10.12")));
  CEventScope Scope;
  struct SCase
  {
    const char* pszStatement;
    int32_t nValue;    // of the flag
    const char* pszSet; // when it was set
    bool bResult;
  };
  const SCase Cases[] = {
      {"key = ftest_a", 1, "1936.1.10", true},
      {"key = ftest_a", 0, "1936.1.10", false},
      {"key = ftest_a", -1, "1936.1.10", false},
      {"key = { flag = ftest_a value = 0 }", 0, "1936.1.10", true},
      {"key = { flag = ftest_a value < 3 }", 2, "1936.1.10", true},
      {"key = { flag = ftest_a value > 40000 }", 32767, "1936.1.10", false},
      {"key = { flag = ftest_a days > 0 }", 1, "1936.1.10.20", false},
      {"key = { flag = ftest_a days > 0 }", 1, "1936.1.9.24", true},
      {"key = { flag = ftest_a days < 5 }", 1, "1936.1.6", true},
      {"key = { flag = ftest_a days < 5 }", 1, "1936.1.5", false},
      {"key = { flag = ftest_a date > 1936.1.5 }", 1, "1936.1.5.2", true},
      {"key = { flag = ftest_a date > 1936.1.5 }", 1, "1936.1.5", false},
      {"key = { flag = ftest_a date < 1936.1.5 }", 1, "1936.1.4.24", true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszStatement << " value " << Case.nValue << " set " << Case.pszSet);
    TestFlags().Clear();
    TestFlags().SetFlag(Token("ftest_a"), Case.nValue, 0).Date = CGameDate(CString(Case.pszSet));
    SReadFlag Read(Case.pszStatement);
    CHECK(Read.Errors.empty());
    CHECK(Read.Trigger.Evaluate(Scope) == Case.bResult);
  }
  TestFlags().Clear();
  SReadFlag Missing("key = ftest_a");
  CHECK_FALSE(Missing.Trigger.Evaluate(Scope));
}

TEST_CASE("A flag block reports wrong operators and dates and keeps reading", "[flagtrigger]")
{
  CTestWorld World;
  CEventScope Scope;
  struct SCase
  {
    const char* pszStatement;
    bool bResult; // with ftest_b set to 5 on the current day
  };
  const SCase Cases[] = {
      // A wrong date or days operator drops the test.
      {"key = { flag = ftest_b date = 1936.1.1 }", true},
      {"key = { flag = ftest_b days = 3 }", true},
      {"key = { flag = ftest_b date > 1936.1 }", true},
      {"key = { flag = ftest_b date > 1936.13.40 }", true},
      {"key = { flag = ftest_b colour = 1 }", true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszStatement);
    TestFlags().Clear();
    TestFlags().SetFlag(Token("ftest_b"), 5, 0);
    SReadFlag Read(Case.pszStatement);
    // The block's errors are reported at its end.
    CHECK(Read.nReports == 1);
    CHECK(Read.Trigger.Evaluate(Scope) == Case.bResult);
  }
}

TEST_CASE("A dynamic flag name takes the tag or the state id its target names", "[flagtrigger]")
{
  CTestWorld World;
  CEventScope CountryRoot;
  CountryRoot.SetCountry(World.Tag("ITA"), true);
  CEventScope StateRoot;
  StateRoot.SetState(42, true);
  CEventScope InCountry;
  InCountry.SetRoot(&CountryRoot);
  CEventScope InState;
  InState.SetRoot(&StateRoot);

  SReadFlag Dynamic("key = ftest_c@root");
  CHECK(Dynamic.Trigger.GetDynamicPrefix().GetStdString() == "ftest_c");
  CHECK(Dynamic.Trigger.GetDynamicFlagName(InCountry).GetStdString() == "ftest_cITA");
  CHECK(Dynamic.Trigger.GetDynamicFlagName(InState).GetStdString() == "ftest_c42");
  // A name no flag ever made finds no flag.
  CHECK(Dynamic.Trigger.GetFlagToken(InState) == LEXER_TOKEN_NUMBER);

  TestFlags().Clear();
  TestFlags().SetFlag(Token("ftest_cITA"), 1, 0);
  CHECK(Dynamic.Trigger.Evaluate(InCountry));
  CHECK_FALSE(Dynamic.Trigger.Evaluate(InState));

  // Plain names: a leading "@", a target that is none, two "@" (logged).
  for (const char* pszName : {"@ftest_c", "ftest_c@nothing", "ftest_c@root@root"})
  {
    INFO(pszName);
    SReadFlag Plain(std::string("key = ") + pszName);
    CHECK(Plain.Trigger.GetDynamicPrefix().IsEmpty());
    CHECK(Plain.Trigger.GetFlag() == Token(pszName));
    CHECK(Plain.Trigger.GetFlagToken(InCountry) == Token(pszName));
  }
}

TEST_CASE("A flag trigger's line shows the header, the name and each test given", "[flagtrigger]")
{
  CTestWorld World;
  NTriggerTest::SLocalisation Localisation({{"TRIGGER_FLAG_LIST_ENTRY", "flag $FLAG$"},
                                            {"TRIGGER_FLAG_SET_MORE_THAN_DAYS", "more than $DAYS$ days"},
                                            {"TRIGGER_FLAG_SET_DATE_BEFORE", "before $DATE$"},
                                            {"TRIGGER_FLAG_SET_VALUE_EQUALS", "value $VALUE$"}});
  CEventScope Scope;
  SReadFlag Read("key = { flag = ftest_d days > 3 date < 1936.2.3 value = 2 }");
  REQUIRE(Read.Errors.empty());
  CHECK(Read.Trigger.GetOwnDesc(Scope, false, 0).GetStdString() ==
        "set: flag ftest_d\n    more than 3 days\n    before 1936.2.3\n    value 2\n");
  CHECK(Read.Trigger.GetOwnDesc(Scope, true, 0).GetStdString() ==
        "not set: flag ftest_d\n    more than 3 days\n    before 1936.2.3\n    value 2\n");
  SReadFlag Plain("key = ftest_d");
  CHECK(Plain.Trigger.GetOwnDesc(Scope, false, 0).GetStdString() == "set: flag ftest_d\n");
}
