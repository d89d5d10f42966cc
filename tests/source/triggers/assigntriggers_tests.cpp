#include "triggers/assigntriggers.h"

#include "eventscope.h"
#include "source/testworld/testworld.h"
#include "variables.h"

#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include "triggertestsupport.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NScriptTest::CScript;

namespace
{
class CTestBoolTrigger : public CBoolTrigger
{
public:
  bool EvaluateActual(const CEventScope& /*Scope*/) const override { return GetValue(); }
  CString GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const override
  {
    return CString();
  }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ALL_BUT_RANDOM; }
};
} // namespace

TEST_CASE("A yes/no trigger reads yes and no in any case, or a target", "[assigntriggers]")
{
  struct SCase
  {
    const char* pszStatement;
    bool bValue;
    uint16_t nFlags;
    std::vector<std::string> Errors;
  };
  const SCase Cases[] = {
      {"key = yes", true, 0, {}},
      {"key = Yes", true, 0, {}},
      {"key = NO", false, 0, {}},
      {"key = ROOT", false, 0x402, {}},
      {"key = event_target:somebody", false, 0x600, {}},
      {"key = true", false, 0, {"Not a valid value: true, near line: 1"}},
      {"key = 1", false, 0, {"Not a valid value: 1, near line: 1"}},
      // A block is refused whole, so that its members never reach the block
      // around it.
      {"key = { yes = yes } after = yes", false, 0, {"Not a valid value: key, near line: 1"}},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszStatement);
    CScript Script(Case.pszStatement);
    Script.Reader().ReadStatement(false);
    CTestBoolTrigger Trigger;
    CHECK(Trigger.Read(Script.Reader(), 0) == Case.Errors.empty());
    CHECK(Trigger.GetValue() == Case.bValue);
    CHECK(Trigger.GetFlags() == Case.nFlags);
    CHECK(Script.Errors() == Case.Errors);
    Script.Reader().ClearErrors();
    if (std::string(Case.pszStatement).find("after") != std::string::npos)
    {
      REQUIRE(Script.Reader().ReadStatement(false));
      CHECK(std::string(Script.Reader().GetLeft().GetString()) == "after");
    }
  }
}

TEST_CASE("An assignment trigger written with a compare operator is reported and still read", "[assigntriggers]")
{
  CAssertCapture Capture;
  CScript Script("key > yes");
  Script.Reader().ReadStatement(false);
  CTestBoolTrigger Trigger;
  CHECK(Trigger.Read(Script.Reader(), 0));
  CHECK(Trigger.GetValue());
  CHECK(Capture.Count("Reader.GetMiddle().GetType() == _eq_ && \"did you mean to use a compare trigger?\"") == 1);
}

namespace
{
class CTestCountryTrigger : public CCountryTrigger
{
public:
  bool EvaluateActual(const CEventScope& /*Scope*/) const override { return true; }
  CString GetOwnDesc(const CEventScope&, bool, int32_t) const override { return CString(); }
  int32_t GetSupportedScopes() const override { return 0; }
};

class CTestStateTrigger : public CStateTrigger
{
public:
  bool EvaluateActual(const CEventScope& /*Scope*/) const override { return true; }
  CString GetOwnDesc(const CEventScope&, bool, int32_t) const override { return CString(); }
  int32_t GetSupportedScopes() const override { return 0; }
};

class CTestStringTrigger : public CStringTrigger
{
public:
  bool EvaluateActual(const CEventScope& /*Scope*/) const override { return true; }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ANY; }
};

class CTestRegionTrigger : public CStrategicRegionTrigger
{
public:
  bool EvaluateActual(const CEventScope& /*Scope*/) const override { return true; }
  CString GetOwnDesc(const CEventScope&, bool, int32_t) const override { return CString(); }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ANY; }
};

template <typename TTrigger>
bool ReadAssign(TTrigger& Trigger, const std::string& sStatement, std::vector<std::string>* pErrors = nullptr)
{
  CScript Script(sStatement);
  Script.Reader().ReadStatement(false);
  const bool bRead = Trigger.Read(Script.Reader(), 0);
  if (pErrors != nullptr)
    *pErrors = Script.Errors();
  Script.Reader().ClearErrors();
  return bRead;
}
} // namespace

TEST_CASE("A country trigger resolves its value only after the validation pass", "[assigntriggers]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope Root;
  Root.SetCountry(World.Tag("ITA"), true);
  CEventScope Scope;
  Scope.SetRoot(&Root);
  Scope.SetCountry(World.Tag("GER"), true);
  World.Country("GER").AccessVariables().Set("ally", ScopeValueFromTag(World.Tag("ENG")).GetRaw());
  struct SCase
  {
    const char* pszStatement;
    const char* pszTag;
  };
  const SCase Cases[] = {
      {"key = FRA", "FRA"},
      {"key = ROOT", "ITA"},
      {"key = THIS", "GER"},
      {"key = var:ally", "ENG"},
      // Neither a tag nor a target: a variable that names nothing, the null
      // country.
      {"key = nobody", "---"},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszStatement);
    CTestCountryTrigger Trigger;
    REQUIRE(ReadAssign(Trigger, Case.pszStatement));
    // Before the pass only the (unset) target flags answer: the tag of
    // country index 0.
    CHECK(Trigger.GetCountry(Scope).GetLinkIndex() == 0);
    CHECK(Trigger.ValidatePostLoad());
    CHECK(Trigger.GetCountry(Scope).GetTagText().GetStdString() == Case.pszTag);
  }
}

TEST_CASE("A state trigger resolves a state value, a target or falls back to the targets", "[assigntriggers]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope Scope;
  Scope.SetCountry(World.Tag("FRA"), true);
  World.Country("FRA").AccessVariables().Set("zero", 0);
  World.Country("FRA").AccessVariables().Set("third", 3000);
  struct SCase
  {
    const char* pszStatement;
    int32_t nState; // 0: null
  };
  // FRA's capital is state 2.
  const SCase Cases[] = {
      {"key = 1", 1}, {"key = capital", 2}, {"key = var:third", 3}, {"key = var:zero", 0}, {"key = 99", 0},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszStatement);
    CTestStateTrigger Trigger;
    REQUIRE(ReadAssign(Trigger, Case.pszStatement));
    const CState* pState = Trigger.GetState(Scope);
    CHECK((pState != nullptr ? pState->GetId() : 0) == Case.nState);
  }
}

TEST_CASE("Text and region triggers read their values and refuse what is none", "[assigntriggers]")
{
  CTestStringTrigger Text;
  REQUIRE(ReadAssign(Text, "key = some_idea"));
  CHECK(Text.GetText().GetStdString() == "some_idea");
  REQUIRE(ReadAssign(Text, "key = FROM"));
  CHECK(Text.GetText().IsEmpty());

  struct SCase
  {
    const char* pszStatement;
    int32_t nRegion;
    bool bRead;
  };
  const SCase Cases[] = {
      {"key = 4", 4, true}, {"key = 0x10", 16, true}, {"key = 0", 0, false}, {"key = abc", 0, false},
      {"key = ROOT", 0, true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszStatement);
    CTestRegionTrigger Region;
    std::vector<std::string> Errors;
    CHECK(ReadAssign(Region, Case.pszStatement, &Errors) == Case.bRead);
    CHECK(Region.GetRegionId() == Case.nRegion);
    CHECK(Errors.empty() == Case.bRead);
  }
}
