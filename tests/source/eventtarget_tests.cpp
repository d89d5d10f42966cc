#include "eventtarget.h"

#include "eventscope.h"
#include "graphics/eventtargetnames.h"
#include "variables.h"
#include "source/testworld/testworld.h"

#include "support/assert_capture.h"

#include "qor_core/vfs_fixture.h"
#include "qor_parser/lexer.h"
#include "qor_parser/script_roundtrip.h"
#include "qor_parser/tokennames.h"
#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
// The key of "<text>={ }" as the script lexer gives it.
LexerToken KeyToken(const std::string& sKey)
{
  NScriptRoundTrip::CScriptInput Input(NScriptRoundTrip::EForm::Text, sKey + "={ }", "target.txt");
  REQUIRE(Input.Reader().ReadStatement(false));
  return Input.Reader().GetLeft();
}

// One line per step: what the step holds.
std::vector<std::string> Steps(const CEventTarget& Target)
{
  std::vector<std::string> Steps;
  for (const CEventTarget* pStep = &Target; pStep != nullptr; pStep = pStep->GetNext())
  {
    if (pStep->GetNumber() != 0)
      Steps.push_back("number " + std::to_string(pStep->GetNumber()));
    else if (pStep->GetVariable().IsSet())
      Steps.push_back("var " + pStep->GetVariable().GetText().GetStdString());
    else if (pStep->GetCountry().IsSet())
      Steps.push_back("country " + pStep->GetCountry().GetValue().GetLinkTagText().GetStdString());
    else if (pStep->IsEventTarget())
      Steps.push_back("event_target " + GetEventTargetName(pStep->GetEventTargetName()).GetStdString());
    else
      Steps.push_back(std::to_string(pStep->GetToken().GetType()) + " " + pStep->GetToken().GetString());
  }
  return Steps;
}

std::string Id(int32_t nToken) { return std::to_string(nToken); }

int32_t ChainLength(const CEventTarget& Target)
{
  int32_t nLength = 0;
  for (const CEventTarget* pStep = &Target; pStep != nullptr; pStep = pStep->GetNext())
    ++nLength;
  return nLength;
}
} // namespace

TEST_CASE("The scope keywords are the number code and thirteen keywords", "[eventtarget]")
{
  for (const int32_t nToken : {12, 10302, 10303, 10639, 10691, 10750, 11135, 11412, 11413, 12059, 13588, 15424, 15793,
                               19478})
  {
    INFO(nToken);
    CHECK(IsScopeKeyword(nToken));
  }
  for (const int32_t nToken : {0, 13, 15, 10301, 10304, static_cast<int32_t>(_state_), static_cast<int32_t>(_invalid_),
                               19479, -12})
  {
    INFO(nToken);
    CHECK_FALSE(IsScopeKeyword(nToken));
  }
}

TEST_CASE("A target text is parsed into steps by the first rule that fits", "[eventtarget]")
{
  CTestWorld World;
  CScopedCapturingLogger Logger;
  struct SCase
  {
    const char* pszKey;
    std::vector<std::string> Steps;
    bool bValid;
  };
  const SCase aCases[] = {
      // Numbers: the leading integer, whatever follows it.
      {"123", {"number 123"}, true},
      {"-4", {"number -4"}, true},
      {"12abc.owner", {"number 12"}, true}, // a word that starts with a digit is a number token
      {"0", {"12 0"}, true},
      // Variables: the rest of the text, points included.
      {"var:my_var", {"var my_var"}, true},
      {"var:x.owner", {"var x.owner"}, true},
      {"var:", {"15 var:"}, false},
      // Tags: three letters that name a country, nothing else.
      {"GER", {"country GER"}, true},
      {"XYZ", {"15 XYZ"}, false},
      // Keywords, alone and in chains.
      {"owner", {Id(_owner_) + " owner"}, true},
      {"ROOT", {Id(_root_) + " ROOT"}, true},
      {"root.capital_scope", {Id(_root_) + " root", Id(_capital_scope_) + " capital_scope"}, true},
      {"from.from.root.owner",
       {Id(_from_) + " from", Id(_from_) + " from", Id(_root_) + " root", Id(_owner_) + " owner"},
       true},
      {"root.GER", {Id(_root_) + " root", "country GER"}, true},
      {"root.foo", {Id(_root_) + " root", "15 foo"}, false},
      {"root.", {Id(_root_) + " root", "15 "}, false},
      {"prev.var:v", {Id(_prev_) + " prev", "var v"}, true},
      // Saved targets.
      {"event_target:spy", {"event_target spy"}, true},
      {"event_target:spy.owner", {"event_target spy", Id(_owner_) + " owner"}, true},
      {"event_target:spy.owner.controller",
       {"event_target spy", Id(_owner_) + " owner", Id(_controller_) + " controller"},
       true},
      // A head that is a keyword outside the set drops the rest; one that is
      // no keyword at all keeps it, as the number code.
      {"state.owner", {Id(_state_) + " state"}, false},
      {"no_such_word.owner", {"12 no_such_word", Id(_owner_) + " owner"}, true},
      {"plain_word", {"15 plain_word"}, false},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszKey);
    const CEventTarget Target(KeyToken(Case.pszKey));
    CHECK(Steps(Target) == Case.Steps);
    CHECK(Target.IsValidChain() == Case.bValid);
    CHECK(Target.GetCharacterToken() == _invalid_);
  }
  // "var:" with nothing after it is a variable without a name.
  CHECK(Logger->Count("empty variable name") == 1);
}

TEST_CASE("A target's saved-target step holds the name's index", "[eventtarget]")
{
  const CEventTarget Target(KeyToken("event_target:Target_Name.owner"));
  CHECK(Target.IsEventTarget());
  CHECK(Target.GetEventTargetName() == GetEventTargetNameIndex("Target_Name"));
  CHECK_FALSE(Target.GetNext()->IsEventTarget());
}

TEST_CASE("A chain ends at its step bound: the rest stays one step that no chain accepts", "[eventtarget]")
{
  const auto RootChain = [](int32_t nSteps, const std::string& sEnd)
  {
    std::string sText;
    for (int32_t i = 0; i < nSteps; ++i)
      sText += "root.";
    return sText + sEnd;
  };
  const CEventTarget Longest(LexerToken(LEXER_TOKEN_STRING, RootChain(MAX_EVENT_TARGET_STEPS - 1, "owner").c_str()));
  CHECK(ChainLength(Longest) == MAX_EVENT_TARGET_STEPS);
  CHECK(Longest.IsValidChain());

  const CEventTarget TooLong(LexerToken(LEXER_TOKEN_STRING, RootChain(MAX_EVENT_TARGET_STEPS, "owner").c_str()));
  CHECK(ChainLength(TooLong) == MAX_EVENT_TARGET_STEPS + 1);
  CHECK_FALSE(TooLong.IsValidChain());

  // A key of a hundred thousand points is parsed as far as the bound.
  const CEventTarget Huge(LexerToken(LEXER_TOKEN_STRING, RootChain(100000, "owner").c_str()));
  CHECK(ChainLength(Huge) == MAX_EVENT_TARGET_STEPS + 1);
  CHECK_FALSE(Huge.IsValidChain());
}

namespace
{
// The country tag text, or "state <id>", or "" of a resolved scope, and
// whether it is valid.
std::string Describe(const CEventScope& Scope)
{
  std::string sText = Scope.IsValid() ? "" : "invalid ";
  if (Scope.GetStateId() != 0)
    return sText + "state " + std::to_string(Scope.GetStateId());
  if (Scope.GetCountryTag().GetLinkIndex() >= 1)
    return sText + Scope.GetCountryTag().GetTagText().GetStdString();
  return sText + "nothing";
}

std::string ResolveText(const std::string& sKey, const CEventScope& Source)
{
  CEventTarget Target(KeyToken(sKey));
  return Describe(Target.Resolve(Source));
}
} // namespace

TEST_CASE("A target resolves through keywords, tags, states and chains", "[eventtarget]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope Root;
  Root.SetCountry(World.Tag("ENG"), true);
  CEventScope Source;
  Source.SetRoot(&Root);
  Source.SetPrev(&Root);
  Source.SetState(2, true); // FRA's capital
  World.GameState().AccessVariables().Set("target_state", ScopeValueFromStateId(1).GetRaw());
  struct SCase
  {
    const char* pszKey;
    const char* pszResult;
  };
  const SCase Cases[] = {
      {"owner", "FRA"},
      {"controller", "FRA"},
      {"root", "ENG"},
      {"prev", "ENG"},
      {"this", "state 2"},
      {"GER", "GER"},
      {"3", "state 3"},
      {"owner.capital_scope", "state 2"},
      {"root.capital_scope", "state 3"},
      {"GER.capital_scope.owner", "GER"},
      {"var:global.target_state", "state 1"},
      // ITA owns nothing and has no capital.
      {"ITA.capital_scope", "invalid ITA"},
      {"overlord", "invalid state 2"},
      {"faction_leader", "invalid state 2"},
  };
  CAssertCapture Capture;
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszKey);
    CHECK(ResolveText(Case.pszKey, Source) == Case.pszResult);
  }
}

TEST_CASE("A resolved scope keeps ROOT, has the source as PREV and its own random sequence", "[eventtarget]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope Root;
  Root.SetCountry(World.Tag("ENG"), true);
  CEventScope Source;
  Source.SetRoot(&Root);
  Source.SetCountry(World.Tag("GER"), true);
  CEventTarget Chain(KeyToken("FRA.capital_scope"));
  const CEventScope Resolved = Chain.Resolve(Source);
  CHECK(Resolved.GetStateId() == 2);
  CHECK(Resolved.GetRoot() == &Root);
  CHECK(Resolved.GetPrev() == &Source);

  CEventScope France = CEventTarget(KeyToken("FRA")).Resolve(Source);
  CEventScope Italy = CEventTarget(KeyToken("ITA")).Resolve(Source);
  CHECK(France.AccessRandom().Next() != Italy.AccessRandom().Next());
}

TEST_CASE("A saved target resolves from the scope's store or the game's, and is invalid once the game runs",
          "[eventtarget]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope Source;
  Source.SetCountry(World.Tag("GER"), true);
  CEventScope SavedState;
  SavedState.SetState(3, true);
  Source.SaveEventTarget(GetEventTargetNameIndex("et_test_saved"), SavedState);
  CHECK(ResolveText("event_target:et_test_saved", Source) == "state 3");
  CHECK(ResolveText("event_target:et_test_saved.owner", Source) == "ENG");

  // Before the game starts an unknown target stands for the source's object.
  CHECK(ResolveText("event_target:et_test_unknown", Source) == "GER");
  World.GameState().SetGameStarted(true);
  CAssertCapture Capture;
  CHECK(ResolveText("event_target:et_test_unknown", Source) == "invalid GER");
  CHECK(Capture.Count("false && \"Invalid saved event target!\"") == 1);
}

TEST_CASE("A target's scope kind comes from its last step", "[eventtarget]")
{
  CTestWorld World;
  struct SCase
  {
    const char* pszKey;
    int32_t nScopeType;
  };
  const SCase Cases[] = {
      {"GER", SCOPE_TYPE_COUNTRY},        {"12", SCOPE_TYPE_STATE},           {"capital_scope", SCOPE_TYPE_STATE},
      {"owner", SCOPE_TYPE_COUNTRY},      {"root", SCOPE_TYPE_NONE},          {"var:x", SCOPE_TYPE_NONE},
      {"event_target:x", SCOPE_TYPE_NONE}, {"opponent", SCOPE_TYPE_COMBATANT}, {"operation", SCOPE_TYPE_OPERATION},
      {"character", SCOPE_TYPE_CHARACTER}, {"GER.capital_scope", SCOPE_TYPE_STATE}, {"root.owner", SCOPE_TYPE_COUNTRY},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszKey);
    CHECK(CEventTarget(KeyToken(Case.pszKey)).GetScopeType() == Case.nScopeType);
  }
}
