#include "scoppedvariable.h"

#include "characters/character.h"
#include "characters/country_characters.h"
#include "characters/unitleader.h"
#include "country.h"
#include "dynamicvariables.h"
#include "eventscope.h"
#include "gamelogcategories.h"
#include "graphics/eventtargetnames.h"
#include "meantimetohappen.h"
#include "source/testworld/testworld.h"
#include "state.h"
#include "statetemplate.h"
#include "triggers/triggerthreadstate.h"
#include "variables.h"

#include "karvanelib/random.h"
#include "qor_parser/lexer.h"

#include "qor_core/log.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
constexpr int32_t CHARACTER_TYPE = 31;
constexpr int32_t LEADER_TYPE = 32;

CFixedPoint Fixed(double d) { return CFixedPoint::FromRaw(static_cast<int32_t>(d * 1000.0 + (d < 0 ? -0.5 : 0.5))); }

// The test world on the test map, whose three states have templates (targets
// such as "x@3" name a state only when a template has that id), and an MTTH
// database holding "test_mtth" with a base of 30.
class CScriptWorld
{
public:
  CScriptWorld()
  {
    CMeanTimeToHappen* pMtth = new CMeanTimeToHappen(0);
    pMtth->SetBase(CFixedPoint::FromInt(30));
    _Mtth.Add(CLexer::FindOrAddDynamicToken("test_mtth"), pMtth);
    GetCurrentVariables().Clear();
  }

  CTestWorld World{CTestWorld::WithTestMap()};

  CEventScope CountryScope(const char* pszTag)
  {
    CEventScope Scope;
    Scope.SetCountry(World.Tag(pszTag), true);
    return Scope;
  }

private:
  CMeanTimeToHappenDatabase _Mtth;
};

CScopedVariable Parsed(const char* pszText)
{
  CScopedVariable Variable;
  Variable.Parse(pszText);
  return Variable;
}

// A compact picture of what a reference was read as.
std::string Describe(const CScopedVariable& Variable)
{
  std::string sOut;
  const auto Add = [&](const std::string& sPart) {
    sOut += sOut.empty() ? "" : " ";
    sOut += sPart;
  };
  if (Variable.IsConstant())
    Add("const=" + std::to_string(Variable.GetConstant().GetRaw()));
  if (!Variable.GetName().IsEmpty())
    Add("name=" + Variable.GetName().GetStdString());
  if (Variable.IsTemporary())
    Add("temp");
  if (Variable.IsGlobal())
    Add("global");
  if (Variable.IsRandom())
    Add("random");
  if (Variable.IsAIRandom())
    Add("ai");
  if (Variable.IsNum())
    Add("num");
  if (Variable.GetMeanTimeToHappen() != nullptr)
    Add("mtth");
  if (Variable.GetCountry().IsSet())
    Add("country=" + Variable.GetCountry().GetValue().GetLinkTagText().GetStdString());
  if (Variable.GetStateId() != 0)
    Add("state=" + std::to_string(Variable.GetStateId()));
  if (!Variable.GetScopeChain().IsEmpty())
  {
    std::string sChain;
    for (const int32_t nWord : Variable.GetScopeChain())
      sChain += (sChain.empty() ? "" : ",") + CLexer::GetTokenText(nWord).GetStdString();
    Add("chain=" + sChain);
  }
  if (Variable.GetEventTargetKind() != EVENT_TARGET_NONE)
    Add("event=" + std::to_string(Variable.GetEventTargetKind()) + ":" +
        GetEventTargetName(Variable.GetEventTargetName()).GetStdString());
  if (const CScopedVariable* pOperand = Variable.GetScopeOperand())
    Add("operand(" + Describe(*pOperand) + ")");
  if (const CScopedVariable* pDefault = Variable.GetDefault())
    Add("default(" + Describe(*pDefault) + ")");
  if (const CScopedVariable* pIndex = Variable.GetIndex())
    Add("index(" + Describe(*pIndex) + ")");
  if (const CScopedVariable* pTarget = Variable.GetTarget())
    Add("target(" + Describe(*pTarget) + ")");
  return sOut;
}

int32_t Raw(const CScopedVariable& Variable, const CEventScope& Scope) { return Variable.GetValue(Scope).GetRaw(); }
} // namespace

// Syntax ----------------------------------------------------------------------------------

TEST_CASE("Scoped variable syntax: each written form and what it reads as", "[scopedvariable]")
{
  CScriptWorld Script;
  struct SCase
  {
    const char* pszText;
    const char* pszReadsAs;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"1.5", "const=1500"},
      {"-3.25", "const=-3250"},
      {"+7", "const=7000"},
      {"var:", "const=0"},
      {"3a", "name=3a"},
      {"var:Counter", "name=counter"},
      {"temp_var:Ratio", "name=ratio temp"},
      {"ROOT.counter", "name=counter chain=root"},
      {"root.from.counter", "name=counter chain=root,from"},
      {"GER.counter", "name=counter country=GER"},
      {"ger.Counter", "name=counter country=GER"},
      {"2.counter", "name=counter state=2"},
      {"global.counter", "name=counter global"},
      {"My_Target.Var", "name=var event=3:My_Target"},
      {"event_target:My_Target", "event=3:My_Target"},
      {"event_target:My_Target.x", "name=x event=3:My_Target"},
      {"global_event_target:Other.x", "name=x event=1:Other"},
      {"PREV", "chain=prev"},
      {"GER.id", "country=GER"},
      {"var:GER", "country=GER"},
      {"var:ger", "country=GER"},
      {"var:qqq", "name=qqq"},
      {"123.id", "state=123"},
      {"XYZ.id", "chain=this event=3:XYZ"},
      {"counter?5", "name=counter default(const=5000)"},
      {"?5", "name=?5"},
      {"counter?root.x", "name=counter default(name=x chain=root)"},
      {"list^num", "name=list index(num)"},
      {"list^var:i", "name=list index(name=i)"},
      {"list^2", "name=list index(const=2000)"},
      {"x@GER", "name=x target(country=GER)"},
      {"x@ger", "name=x target(country=GER)"},
      {"x@3", "name=x target(state=3)"},
      {"x@12", "name=x target(const=12000)"},
      {"x@1.5", "name=x target(const=1500)"},
      {"x@-1", "name=x target(const=-1000)"},
      {"x@root", "name=x target(chain=root,this)"},
      {"x@infantry", "name=x target(const=10113000)"},
      {"x@var:other", "name=x target(name=other)"},
      {"3.distance_to@2", "name=distance_to state=3 target(state=2)"},
      {"random", "random"},
      {"ai_random", "ai"},
      {"token:infantry", "const=10113000"},
      {"mtth:test_mtth", "mtth"},
      {"country_var:counter", "name=counter operand(name=country_var)"},
  }));
  CAPTURE(Case.pszText);
  const CScopedVariable Variable = Parsed(Case.pszText);
  CHECK(Variable.IsSet());
  CHECK(Describe(Variable) == Case.pszReadsAs);
}

TEST_CASE("Scoped variable syntax: bad text is logged and leaves a usable reference", "[scopedvariable]")
{
  CScriptWorld Script;
  struct SCase
  {
    std::string sText;
    const char* pszReadsAs;
    const char* pszLogged;
    int32_t nCategory;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"", "const=0", "empty variable name", LOG_ERROR_CATEGORY},
      {"x?", "name=x default(const=0)", "empty variable name", LOG_ERROR_CATEGORY},
      {"x@", "name=x target(const=0)", "empty variable name", LOG_ERROR_CATEGORY},
      {"x^", "name=x index(const=0)", "empty variable name", LOG_ERROR_CATEGORY},
      {"token:no_such_word", "const=0", "Tried to get dynamic token that does not exist: no_such_word\n",
       LOG_KARVANE_ERROR},
      {"mtth:no_such_mtth", "const=0", "no_such_mtth is not a valid mtth database object\n", LOG_KARVANE_ERROR},
  }));
  CAPTURE(Case.sText);
  CScopedCapturingLogger Logger;
  const CScopedVariable Variable = Parsed(Case.sText.c_str());
  CHECK(Variable.IsSet() == !Case.sText.empty());
  CHECK(Describe(Variable) == Case.pszReadsAs);
  REQUIRE(Logger->Lines().size() == 1);
  // Formatted lines end with their line break.
  CHECK(Logger->Lines()[0].sText == Case.pszLogged);
  CHECK(Logger->Lines()[0].nCategory == Case.nCategory);
  CHECK(Raw(Variable, CEventScope()) == 0);
}

TEST_CASE("Scoped variable syntax: plain words before the last part are reported on every parse", "[scopedvariable]")
{
  CScriptWorld Script;
  CAssertCapture Asserts;
  CScopedCapturingLogger Logger;
  for (const char* pszText : {"a.b.c", "root.x.y", "a.b.c"})
    Parsed(pszText);
  CHECK(Logger->Count("invalid variable syntax") == 3);
  CHECK(Asserts.Count("nNumTokens == 2") == 3);
  // The reference is still built by the general rule.
  CHECK(Describe(Parsed("root.x.y")) == "name=y chain=root event=3:r");
  Asserts.Clear();
  CHECK(Describe(Parsed("root.from.x")) == "name=x chain=root,from");
  CHECK(Asserts.Count() == 0);
}

TEST_CASE("Scoped variable syntax: nesting deeper than the bound stops with a log line", "[scopedvariable]")
{
  CScriptWorld Script;
  CScopedCapturingLogger Logger;
  // Each "?" nests the rest one level deeper: a text from a file may hold
  // any number of them.
  std::string sText = "x";
  for (int32_t i = 0; i < 10000; ++i)
    sText += "?x";
  const CScopedVariable Variable = Parsed(sText.c_str());
  CHECK(Logger->Count("Variable nested too deep: ") == 1);
  int32_t nDepth = 0;
  for (const CScopedVariable* pLevel = &Variable; pLevel->GetDefault() != nullptr; pLevel = pLevel->GetDefault())
    ++nDepth;
  CHECK(nDepth == MAX_SCOPED_VARIABLE_NESTING + 1);
  CHECK(Raw(Variable, Script.CountryScope("GER")) == 0);
}

TEST_CASE("Scoped variable syntax: words, tokens and readers give the same reference", "[scopedvariable]")
{
  CScriptWorld Script;
  CScopedVariable FromToken;
  FromToken.ReadFromToken(LexerToken("GER.Counter?2"));
  CHECK(Describe(FromToken) == Describe(Parsed("GER.Counter?2")));
  CHECK(FromToken.GetText() == "GER.Counter?2");
  CHECK(IsScopeWord("root"));
  CHECK_FALSE(IsScopeWord("ROOT"));
  CHECK_FALSE(IsScopeWord("global"));
}

// Construction and copies ---------------------------------------------------------------------

TEST_CASE("Scoped variable: constants read the same in any scope and are read-only", "[scopedvariable]")
{
  CScriptWorld Script;
  for (const CScopedVariable& Constant :
       {CScopedVariable(), CScopedVariable::FromIntConstant(4), CScopedVariable::FromRawConstant(1500), Parsed("2.5")})
  {
    CHECK(Constant.IsConstant());
    CHECK(Constant.IsReadOnly());
    CHECK(Constant.GetValue(CEventScope()) == Constant.GetConstant());
    CHECK(Constant.GetValue(Script.CountryScope("GER")) == Constant.GetConstant());
  }
  CHECK_FALSE(CScopedVariable().IsSet());
  CHECK(CScopedVariable::FromIntConstant(4).GetConstant().GetRaw() == 4000);
  CHECK(Parsed("random").IsReadOnly());
  CHECK(Parsed("ai_random").IsReadOnly());
  CHECK_FALSE(Parsed("x").IsReadOnly());
}

TEST_CASE("Scoped variable: copies are deep and evaluate alike", "[scopedvariable]")
{
  CScriptWorld Script;
  CScopedVariable Copy;
  {
    const CScopedVariable Original = Parsed("GER.list^var:i?root.fallback");
    Copy = Original;
    REQUIRE(Copy.GetIndex() != nullptr);
    CHECK(Copy.GetIndex() != Original.GetIndex());
    CHECK(Describe(Copy) == Describe(Original));
  }
  // The original and its sub-references are gone; the copy still works.
  GetCurrentVariables().Set("i", 1000);
  Script.World.Country("GER").AccessVariables().Set("list^1", 7000);
  CHECK(Raw(Copy, CEventScope()) == 7000);
  const CScopedVariable Mtth = Parsed("mtth:test_mtth");
  CHECK(CScopedVariable(Mtth).GetMeanTimeToHappen() == Mtth.GetMeanTimeToHappen());
}

// Keys ----------------------------------------------------------------------------------------

TEST_CASE("Scoped variable keys: targets and indices as the stored name", "[scopedvariable]")
{
  CScriptWorld Script;
  GetCurrentVariables().Set("i", Fixed(2.6).GetRaw());
  GetCurrentVariables().Set("country", ScopeValueFromTag(Script.World.Tag("ITA")).GetRaw());
  struct SCase
  {
    const char* pszText;
    const char* pszKey;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"x", "x"},
      {"x@GER", "xger"},
      {"x@xyz", "x0"}, // no country XYZ: a word, and no token: 0
      {"x@3", "x3"},
      {"x@12", "x12"},
      {"x@1.5", "x1_500"},
      {"x@2.05", "x2_50"},
      {"x@-1", "x4294966_296"},
      {"x@var:country", "xita"},
      {"x^2", "x^2"},
      {"x^num", "x^num"},
      {"x^var:i", "x^3"},
      {"x@GER^num", "xger^num"},
  }));
  CAPTURE(Case.pszText);
  CScopedCapturingLogger Logger; // "x@xyz" logs the missing token
  CHECK(Parsed(Case.pszText).GetFullName(Script.CountryScope("ENG")) == Case.pszKey);
}

TEST_CASE("Scoped variable keys: an index given by the caller stands for the own one", "[scopedvariable]")
{
  CScriptWorld Script;
  const CScopedVariable List = Parsed("list^num");
  const CScopedVariable Step = CScopedVariable::FromIntConstant(4);
  CHECK(List.GetFullName(CEventScope(), &Step) == "list^4");
  Script.World.Country("GER").AccessVariables().Set("list^4", 9000);
  CHECK(List.GetValue(Script.CountryScope("GER"), &Step).GetRaw() == 9000);
}

// Evaluation ----------------------------------------------------------------------------------

TEST_CASE("Scoped variable values: temporary variables shadow stored ones unless a scope chain is given",
          "[scopedvariable]")
{
  CScriptWorld Script;
  CCountry& Germany = Script.World.Country("GER");
  Germany.AccessVariables().Set("x", 1000);
  Script.World.GameState().AccessVariables().Set("x", 3000);
  Script.World.GameState().SetSavedEventTarget(GetEventTargetNameIndex("my_target"), Script.CountryScope("GER"));
  const CEventScope Scope = Script.CountryScope("GER");

  CHECK(Raw(Parsed("var:x"), Scope) == 1000);
  CHECK(Raw(Parsed("global.x"), Scope) == 3000);
  GetCurrentVariables().Set("x", 2000);
  CHECK(Raw(Parsed("var:x"), Scope) == 2000);
  CHECK(Raw(Parsed("temp_var:x"), Scope) == 2000);
  CHECK(Raw(Parsed("global.x"), Scope) == 2000);
  CHECK(Raw(Parsed("GER.x"), Scope) == 2000);
  CHECK(Raw(Parsed("event_target:my_target.x"), Scope) == 2000);
  CHECK(Raw(Parsed("ROOT.x"), Scope) == 1000);
  CHECK(Raw(Parsed("THIS.x"), Scope) == 1000);
}

TEST_CASE("Scoped variable values: defaults of missing variables", "[scopedvariable]")
{
  CScriptWorld Script;
  const CEventScope Scope = Script.CountryScope("GER");
  // The temporary store gives 0 for a missing name: its default is not read.
  CHECK(Raw(Parsed("temp_var:x?5"), Scope) == 0);
  CHECK(Raw(Parsed("var:x?5"), Scope) == 5000);
  CHECK(Raw(Parsed("var:x"), Scope) == 0);
  CHECK(Raw(Parsed("var:x?ITA.y"), Scope) == 0);
  Script.World.Country("ITA").AccessVariables().Set("y", 4500);
  CHECK(Raw(Parsed("var:x?ITA.y"), Scope) == 4500);
  Script.World.Country("GER").AccessVariables().Set("x", 0);
  CHECK(Raw(Parsed("var:x?5"), Scope) == 0);
  // A missing event target or state has no store: the default.
  CHECK(Raw(Parsed("nobody.x?6"), Scope) == 6000);
  CHECK(Raw(Parsed("99.x?7"), Scope) == 7000);
}

TEST_CASE("Scoped variable values: the stores of states, characters, operands and event targets",
          "[scopedvariable]")
{
  CScriptWorld Script;
  CGameState& GameState = Script.World.GameState();
  Script.World.State(2).AccessVariables().Set("x", 2000);
  Script.World.Country("ITA").AccessVariables().Set("x", 4000);
  CCharacter Character(CID(CHARACTER_TYPE, 5));
  Character.AccessVariables().Set("x", 5000);

  CEventScope StateScope;
  StateScope.SetState(2, true);
  CEventScope CharacterScope;
  CharacterScope.SetCharacter(&Character, true);
  CHECK(Raw(Parsed("x"), StateScope) == 2000);
  CHECK(Raw(Parsed("2.x"), CEventScope()) == 2000);
  CHECK(Raw(Parsed("x"), CharacterScope) == 5000);

  // A scope operand: the value of "pointer" names the store.
  GetCurrentVariables().Set("pointer", ScopeValueFromTag(Script.World.Tag("ITA")).GetRaw());
  CHECK(Raw(Parsed("pointer:x"), CEventScope()) == 4000);
  GetCurrentVariables().Set("pointer", ScopeValueFromStateId(2).GetRaw());
  CHECK(Raw(Parsed("pointer:x"), CEventScope()) == 2000);

  // Event targets: the scope's own first, then the game state's.
  const uint16_t nTarget = GetEventTargetNameIndex("Shared_Target");
  GameState.SetSavedEventTarget(nTarget, Script.CountryScope("ITA"));
  CHECK(Raw(Parsed("Shared_Target.x"), CEventScope()) == 4000);
  CEventScope WithOwnTarget;
  WithOwnTarget.SaveEventTarget(nTarget, StateScope);
  CHECK(Raw(Parsed("Shared_Target.x"), WithOwnTarget) == 2000);
  CHECK(Raw(Parsed("global_event_target:Shared_Target.x"), WithOwnTarget) == 4000);
  // The case of an event-target name counts.
  CHECK(Raw(Parsed("shared_target.x?1"), CEventScope()) == 1000);

  // No scope object: the global store.
  GameState.AccessVariables().Set("x", 9000);
  CHECK(Raw(Parsed("x"), CEventScope()) == 9000);
}

TEST_CASE("Scoped variable values: a reference to a scope gives its scope value", "[scopedvariable]")
{
  CScriptWorld Script;
  CCharacter Leader(CID(CHARACTER_TYPE, 7));
  CUnitLeader Role(CID(LEADER_TYPE, 7), EUnitLeaderType::FieldMarshal, &Leader);
  Leader.SetUnitLeaderRole(&Role);
  Script.World.GameState().AddUnitLeader(&Role);
  CCharacter Advisor(CID(CHARACTER_TYPE, 8));

  CEventScope Root = Script.CountryScope("GER");
  CEventScope Scope;
  Scope.SetState(3, true);
  Scope.SetRoot(&Root);
  Scope.SetPrev(&Root);
  const uint32_t nGermany = 0x40000000u | 'G' | ('E' << 8) | ('R' << 16);
  struct SCase
  {
    const char* pszText;
    uint32_t nValue;
  };
  const SCase Case = GENERATE_COPY(values<SCase>({
      {"ROOT", nGermany},
      {"PREV", nGermany},
      {"THIS", 0xC0000003u},
      {"GER.id", nGermany},
      {"var:ger", nGermany},
      {"2.id", 0xC0000002u},
      {"99.id", 0xC0000063u},
  }));
  CAPTURE(Case.pszText);
  CHECK(static_cast<uint32_t>(Raw(Parsed(Case.pszText), Scope)) == Case.nValue);

  // A character: its leader role, else its id as a plain number; a country's
  // character is given only when asked for.
  CEventScope LeaderScope;
  LeaderScope.SetCharacter(&Leader, true);
  CHECK(static_cast<uint32_t>(Raw(Parsed("THIS"), LeaderScope)) == (0x80000000u | Role.GetLeaderIndex()));
  CEventScope AdvisorScope = Script.CountryScope("GER");
  AdvisorScope.SetCharacter(&Advisor, false);
  CHECK(static_cast<uint32_t>(Raw(Parsed("THIS"), AdvisorScope)) == nGermany);
  CHECK(Parsed("THIS").GetValue(AdvisorScope, nullptr, true).GetRaw() == 8000);
  CHECK(Raw(Parsed("THIS"), CEventScope()) == 0);
}

TEST_CASE("Scoped variable values: built-in values get the resolved object, the index and the target",
          "[scopedvariable]")
{
  CScriptWorld Script;
  struct SCall
  {
    int32_t nCountryIndex = -1;
    int32_t nState = -1;
    int32_t nIndex = 0;
    int32_t nTarget = 0;
  };
  SCall Call;
  const auto Getter = [&](const CEventScope& Scope, int32_t nIndex, const CScopedVariable* pTarget) {
    Call.nCountryIndex = Scope.GetCountryTag().GetCountryIndex();
    Call.nState = Scope.GetStateId();
    Call.nIndex = nIndex;
    Call.nTarget = pTarget != nullptr ? pTarget->GetValue(Scope).GetRaw() : 0;
    return CFixedPoint::FromInt(42);
  };
  CountryDynamicVariables()["test_builtin"] = SDynamicVariable{Getter, "a test value", 0};
  StateDynamicVariables()["test_builtin"] = SDynamicVariable{Getter, "a test value", 0};
  Script.World.Country("GER").AccessVariables().Set("test_builtin", 1000);

  CHECK(Raw(Parsed("ITA.test_builtin@7.5^2"), Script.CountryScope("GER")) == 42000);
  CHECK(Call.nCountryIndex == Script.World.Tag("ITA").GetCountryIndex());
  CHECK(Call.nIndex == 2);
  CHECK(Call.nTarget == 7500);
  CHECK(Raw(Parsed("test_builtin^num"), Script.CountryScope("GER")) == 42000);
  CHECK(Call.nIndex == -1);
  CHECK(Call.nCountryIndex == Script.World.Tag("GER").GetCountryIndex());
  // A resolved state is the scope's only object.
  CHECK(Raw(Parsed("3.test_builtin"), Script.CountryScope("GER")) == 42000);
  CHECK(Call.nState == 3);
  CHECK(Call.nCountryIndex == 0);
  // The stored value of the same name is not read, GetValueIn reads it.
  const CScopedVariable Stored = Parsed("test_builtin");
  CHECK(Stored.GetValueIn(&Script.World.Country("GER").GetVariables(), CEventScope()).GetRaw() == 1000);

  CountryDynamicVariables().erase("test_builtin");
  StateDynamicVariables().erase("test_builtin");
}

TEST_CASE("Scoped variable values: named MTTH and AI-random values", "[scopedvariable]")
{
  CScriptWorld Script;
  CHECK(Raw(Parsed("mtth:TEST_MTTH"), CEventScope()) == 30000);

  const CScopedVariable AiRandom = Parsed("ai_random");
  {
    CAssertCapture Asserts;
    CHECK(Raw(AiRandom, CEventScope()) == 0);
    CHECK(Asserts.Count("pRandom") == 1);
  }
  CSimpleRandom Generator;
  Generator.Seed(11);
  CSimpleRandom Twin;
  Twin.Seed(11);
  SetThreadRandom(&Generator);
  for (int32_t i = 0; i < 4; ++i)
    CHECK(AiRandom.GetValue(CEventScope()) == Twin.RandomFixed());
  SetThreadRandom(nullptr);
}

// Writing, testing, clearing ------------------------------------------------------------------

TEST_CASE("Scoped variable slots: created with the default, in the temporary or the resolved store",
          "[scopedvariable]")
{
  CScriptWorld Script;
  const CEventScope Scope = Script.CountryScope("GER");
  const CVariables& Germany = Script.World.Country("GER").GetVariables();

  int32_t& nSlot = Parsed("x?2").AccessValue(Scope);
  CHECK(nSlot == 2000);
  nSlot = 5000;
  CHECK(Germany.Get("x", 0) == 5000);
  Parsed("temp_var:t^3").AccessValue(Scope) = 7000;
  CHECK(GetCurrentVariables().Get("t^3", 0) == 7000);
  CHECK_FALSE(Germany.Has("t^3"));

  CHECK(Parsed("x").Exists(Scope));
  CHECK(Parsed("t^3").Exists(Scope)); // found among the temporary variables
  CHECK_FALSE(Parsed("y").Exists(Scope));
  CHECK(Parsed("7").Exists(Scope));

  Parsed("x").Clear(Scope);
  CHECK_FALSE(Germany.Has("x"));
  // A temporary reference clears from the resolved store; ClearIn empties the
  // temporary one.
  const CScopedVariable Temporary = Parsed("temp_var:t^3");
  Temporary.Clear(Scope);
  CHECK(GetCurrentVariables().Has("t^3"));
  Temporary.ClearIn(&GetCurrentVariables(), Scope);
  CHECK_FALSE(GetCurrentVariables().Has("t^3"));
}

TEST_CASE("Scoped variable slots: constants and references without a store are reported", "[scopedvariable]")
{
  CScriptWorld Script;
  const CEventScope Scope = Script.CountryScope("GER");
  CAssertCapture Asserts;

  const CScopedVariable Constant = Parsed("4");
  Constant.AccessValue(Scope) = 1;
  CHECK(Asserts.Count("IsReadOnly() == false") == 1);
  CHECK(Script.World.Country("GER").GetVariables().Get("", 0) == 1);
  CHECK(Raw(Constant, Scope) == 4000);

  const char* const NO_STORE = "pVariables != nullptr && \"invalid event scope to get variable\"";
  const CScopedVariable Missing = Parsed("nobody.x?3");
  int32_t& nScratch = Missing.AccessValue(Scope);
  CHECK(nScratch == 3000);
  nScratch = 99;
  CHECK(Raw(Missing, Scope) == 3000);
  CHECK_FALSE(Missing.Exists(Scope));
  Missing.Clear(Scope);
  CHECK(Asserts.Count(NO_STORE) == 3);
}

// Conversions --------------------------------------------------------------------------------

TEST_CASE("Scoped variable conversions: values as countries, states and characters", "[scopedvariable]")
{
  CScriptWorld Script;
  CCharacter General(CID(CHARACTER_TYPE, 12));
  General.SetToken(CLexer::FindOrAddDynamicToken("test_general"));
  Script.World.Country("GER").AccessCountryCharacters().AddCharacter(&General);
  CCharacter Own(CID(CHARACTER_TYPE, 13));
  CEventScope Scope = Script.CountryScope("GER");
  GetCurrentVariables().Set("c", ScopeValueFromTag(Script.World.Tag("ITA")).GetRaw());
  GetCurrentVariables().Set("n", Fixed(7.6).GetRaw());
  GetCurrentVariables().Set("s", 2000);

  CHECK(Parsed("temp_var:c").GetAsCountryTag(Scope) == Script.World.Tag("ITA"));
  CHECK(Parsed("temp_var:n").GetAsCountryTag(Scope).GetLinkIndex() == 0);
  CHECK(Parsed("temp_var:n").GetAsStateId(Scope) == 8);
  CHECK(Parsed("temp_var:s").GetAsStateId(Scope) == 2);
  CHECK(Parsed("3.id").GetAsStateId(Scope) == 3);
  // The decoding truncates: 12.9 names the character 12.
  CHECK(Parsed("12.9").GetAsCharacter(Scope) == &General);
  CHECK(Parsed("test_general").GetAsCharacter(Scope) == &General);
  Scope.SetCharacter(&Own, false);
  CHECK(Parsed("nobody_known").GetAsCharacter(Scope) == &Own);
  CHECK(Parsed("var:x").GetErrorText(nullptr) == "Error in variable 'x' ");
  CHECK(Parsed("temp_var:c").GetErrorText(&Scope) == "Error in variable 'c' ITA (ITA) ");
}

// Scope values --------------------------------------------------------------------------------

TEST_CASE("Scope values: countries by their tag text, states by id, plain numbers naming states and characters",
          "[scopevalues]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CHECK(static_cast<uint32_t>(ScopeValueFromTag(World.Tag("GER")).GetRaw()) == (0x40000000u | 0x524547u));
  CHECK(ScopeValueFromCountry(World.Country("GER")) == ScopeValueFromTag(World.Tag("GER")));
  CHECK(static_cast<uint32_t>(ScopeValueFromStateId(3).GetRaw()) == 0xC0000003u);
  CHECK(ScopeValueFromState(World.State(3)) == ScopeValueFromStateId(3));

  CEventScope Scope;
  CHECK_FALSE(SetScopeFromVariableValue(CFixedPoint::FromRaw(0), Scope));
  REQUIRE(SetScopeFromVariableValue(ScopeValueFromTag(World.Tag("ITA")), Scope));
  CHECK(Scope.GetCountryTag() == World.Tag("ITA"));
  REQUIRE(SetScopeFromVariableValue(ScopeValueFromStateId(2), Scope));
  CHECK(Scope.GetScopeType() == SCOPE_TYPE_STATE);
  CHECK(Scope.GetStateId() == 2);
  CHECK_FALSE(SetScopeFromVariableValue(ScopeValueFromStateId(4), Scope));
  REQUIRE(SetScopeFromVariableValue(CFixedPoint::FromInt(3), Scope));
  CHECK(Scope.GetStateId() == 3);
  CHECK_FALSE(SetScopeFromVariableValue(CFixedPoint::FromRaw(3500), Scope));

  // In a scope that holds a country, another number names its character.
  CCharacter Character(CID(CHARACTER_TYPE, 17));
  World.Country("ENG").AccessCountryCharacters().AddCharacter(&Character);
  CEventScope CountryScope;
  CountryScope.SetCountry(World.Tag("ENG"), true);
  REQUIRE(SetScopeFromVariableValue(CFixedPoint::FromInt(17), CountryScope));
  CHECK(CountryScope.GetCharacter() == &Character);
  CHECK(CountryScope.GetCountryTag() == World.Tag("ENG"));
  CHECK_FALSE(SetScopeFromVariableValue(CFixedPoint::FromInt(18), CountryScope));
  // A whole number that is a state id names the state, even where a
  // character was meant.
  CCharacter Clash(CID(CHARACTER_TYPE, 2));
  World.Country("ENG").AccessCountryCharacters().AddCharacter(&Clash);
  REQUIRE(SetScopeFromVariableValue(CFixedPoint::FromInt(2), CountryScope));
  CHECK(CountryScope.GetStateId() == 2);
  CHECK(CountryScope.GetCharacter() == nullptr);

  // A text whose bytes reach the type bits is reported.
  CAssertCapture Capture;
  ScopeValueFromStateId(0x40000001);
  CHECK(Capture.Count("( INVALID_MASK & StateID ) == 0 && \"Tell Engin\"") == 1);
}

TEST_CASE("Scope values: unit leaders by their index in the game state's list", "[scopevalues]")
{
  CTestWorld World;
  CCharacter Character(CID(CHARACTER_TYPE, 21));
  CUnitLeader Leader(CID(LEADER_TYPE, 21), EUnitLeaderType::Navy, &Character);
  World.GameState().AddUnitLeader(&Leader);
  const CFixedPoint Value = ScopeValueFromUnitLeader(Leader);
  CHECK(static_cast<uint32_t>(Value.GetRaw()) == (0x80000000u | static_cast<uint32_t>(Leader.GetLeaderIndex())));

  CEventScope Scope;
  Scope.SetState(1, true);
  REQUIRE(SetScopeFromVariableValue(Value, Scope));
  CHECK(Scope.GetCharacter() == &Character);
  CHECK(Scope.GetStateId() == 0);
  // An index the list does not have names nothing, without a report.
  CEventScope Other;
  CHECK_FALSE(SetScopeFromVariableValue(CFixedPoint::FromRaw(static_cast<int32_t>(0x80000000u | 77u)), Other));
}

TEST_CASE("Scope chains follow FROM, ROOT and PREV and stay on THIS", "[scopevalues]")
{
  CEventScope Root(1);
  CEventScope From(2);
  CEventScope Prev(3);
  CEventScope Scope;
  Scope.SetRoot(&Root);
  Scope.SetPrev(&Prev);
  Scope.SetFrom(&From);
  From.SetRoot(&Prev);
  CHECK(&ApplyScopeChain(Scope, CQorArray<int32_t>()) == &Scope);
  CHECK(&ApplyScopeChain(Scope, Parsed("this.x").GetScopeChain()) == &Scope);
  CHECK(&ApplyScopeChain(Scope, Parsed("root.x").GetScopeChain()) == &Root);
  CHECK(&ApplyScopeChain(Scope, Parsed("prev.x").GetScopeChain()) == &Prev);
  CHECK(&ApplyScopeChain(Scope, Parsed("from.root.x").GetScopeChain()) == &Prev);
}
