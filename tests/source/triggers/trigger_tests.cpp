#include "triggers/trigger.h"

#include "effects/effect.h"
#include "eventscope.h"
#include "graphics/eventtargetnames.h"
#include "source/testworld/testworld.h"
#include "triggers/customtriggertooltiptrigger.h"
#include "triggers/logicaltriggers.h"
#include "triggers/logscripttrigger.h"

#include "qor_json/qor_json.h"
#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include "qor_core/scriptcontextrecord.h"
#include "tavo_tokens.h"
#include "triggertestsupport.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <typeindex>
#include <typeinfo>
#include <vector>

using namespace NTriggerTest;
using NScriptTest::CScript;
using NScriptTest::SLogRecorder;

namespace
{
std::string Text(const CString& s)
{
  return s.GetStdString();
}

bool HasLine(const std::vector<std::string>& Lines, const std::string& sLine)
{
  return std::find(Lines.begin(), Lines.end(), sLine) != Lines.end();
}

// A trigger whose supported targets and validation the test chooses.
class CTargetTrigger : public CTrigger
{
public:
  explicit CTargetTrigger(int32_t nTargets = SUPPORTED_TARGET_ANY, bool bValid = true)
      : _nTargets(nTargets), _bValid(bValid)
  {
  }
  bool EvaluateActual(const CEventScope& /*Scope*/) const override { return true; }
  CString GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const override
  {
    return CString();
  }
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return _nTargets; }
  bool ValidatePostLoad() override { return _bValid; }

private:
  int32_t _nTargets;
  bool _bValid;
};

// A root block that counts its completions.
class CCountingRoot : public CAndTrigger
{
public:
  bool InitPostRead() override
  {
    ++nInitPostRead;
    return bInitResult;
  }
  int32_t nInitPostRead = 0;
  bool bInitResult = true;
};

// Reads one target value into a fresh trigger and gives its flags.
uint16_t FlagsOf(const char* pszValue, int32_t nTargets, bool* pResult = nullptr)
{
  CTargetTrigger Trigger(nTargets);
  CScript Script(std::string("key = ") + pszValue);
  Script.Reader().ReadStatement(false);
  const bool bResult = Trigger.ReadValue(Script.Reader().GetRight());
  if (pResult != nullptr)
    *pResult = bResult;
  return Trigger.GetFlags();
}

struct SCountryScope : CEventScope
{
  explicit SCountryScope(CCountryTag Tag) { SetCountry(Tag, true); }
};

struct SStateScope : CEventScope
{
  explicit SStateScope(int32_t nState) { SetState(nState, true); }
};
} // namespace

TEST_CASE("The registry makes each keyword's class, and looking a keyword up never adds one", "[trigger][registry]")
{
  const STokens& Tokens = RegisterTestKeywords();
  CTriggerDataBase& DataBase = CTriggerDataBase::GetInstance();
  const size_t nEntries = DataBase.GetEntries().size();

  struct SKeyword
  {
    int32_t nToken;
    const char* pszHelp;
    std::type_index Class;
  };
  const SKeyword Keywords[] = {
      {_and_, "all inside trigger must be true", typeid(CAndTrigger)},
      {_or_, "at least one entry inside trigger must be true", typeid(COrTrigger)},
      {_not_, "negates content of trigger", typeid(CNotTrigger)},
      {_if_, "if_, CIfTrigger, A conditional trigger\nif = { limit = { <triggers> } <trigger> }",
       typeid(CIfTrigger)},
      {_custom_trigger_tooltip_,
       "Works as an and-trigger with a custom tooltip. will check if KEY_NOT first if it is inside NOT = { }",
       typeid(CCustomTriggerTooltipTrigger)},
      {_log_, "Print message to game.log - Can be localized", typeid(CLogScriptTrigger)},
  };
  for (const SKeyword& Keyword : Keywords)
  {
    INFO(Text(CLexer::GetTokenText(Keyword.nToken)));
    const CTriggerEntryBase* pEntry = DataBase.FindEntry(Keyword.nToken);
    REQUIRE(pEntry != nullptr);
    CHECK(std::string(pEntry->GetHelpText()) == Keyword.pszHelp);
    CHECK(pEntry->IsGameVariable());
    CTrigger* pTrigger = pEntry->Create();
    CHECK(std::type_index(typeid(*pTrigger)) == Keyword.Class);
    delete pTrigger;
  }

  const CTriggerEntryBase* pYes = DataBase.FindEntry(Tokens.nYes);
  REQUIRE(pYes != nullptr);
  CTrigger* pTrigger = pYes->Create();
  CHECK(dynamic_cast<CYesTrigger*>(pTrigger) != nullptr);
  delete pTrigger;

  CHECK(DataBase.FindEntry(_limit_) == nullptr);
  CHECK(DataBase.FindEntry(-5) == nullptr);
  CHECK(DataBase.GetEntries().size() == nEntries);
}

TEST_CASE("A second registration of a keyword is reported and replaces the first", "[trigger][registry]")
{
  BuildStaticTokenTable();
  const int32_t nToken = CLexer::FindOrAddDynamicToken("test_registered_twice");
  RegisterTrigger<CYesTrigger>(nToken, "first");
  CAssertCapture Capture;
  RegisterTrigger<CNoTrigger>(nToken, "second", false);
  CHECK(Capture.Count("_TriggerEntries.find( Token ) == _TriggerEntries.end()") == 1);
  const CTriggerEntryBase* pEntry = CTriggerDataBase::GetInstance().FindEntry(nToken);
  REQUIRE(pEntry != nullptr);
  CHECK(std::string(pEntry->GetHelpText()) == "second");
  CHECK_FALSE(pEntry->IsGameVariable());
}

TEST_CASE("A block's members become children in order, each with its token and location", "[trigger][read]")
{
  const STokens& Tokens = RegisterTestKeywords();
  CScript Script("test = {\n  test_yes = yes\n  test_no = yes\n  and = { test_yes = yes }\n}");
  CAndTrigger Root;
  ReadBlock(Script, Root);

  REQUIRE(Root.GetSize() == 3);
  CHECK(Root[0]->GetToken() == Tokens.nYes);
  CHECK(Root[1]->GetToken() == Tokens.nNo);
  CHECK(Root[2]->GetToken() == _and_);
  CHECK(Root[2]->GetSize() == 1);
  CHECK(Text(Root[0]->GetDescription()) == "test.txt:2: test_yes");
  CHECK(Text(Root[1]->GetDescription()) == "test.txt:3: test_no");
  CHECK(Text(Root.GetDescription()) == "test.txt:1: and");
  CHECK(Script.Errors().empty());
}

TEST_CASE("Malformed blocks are reported with the reader's texts and never read as the enclosing block",
          "[trigger][read]")
{
  RegisterTestKeywords();
  struct SCase
  {
    const char* pszText;
    int32_t nChildren;      // of the root
    const char* pszLog;     // a line that must be logged
    const char* pszReport;  // the check text of the block's errors, or ""
  };
  const SCase Cases[] = {
      {"test = { bogus = 1 test_yes = yes }", 1, "Invalid trigger 'bogus' in test.txt line : 1\n",
       "Unknown trigger-type: bogus, near line: 1"},
      {"test = { bogus = { test_no = yes } test_yes = yes }", 1, "Invalid trigger 'bogus' in test.txt line : 1\n",
       "Unknown trigger-type: bogus, near line: 1"},
      {"test = { and = yes test_yes = yes }", 2, "Error: \"Non assign trigger is not enclosed in {}: and, near line: "
                                                 "1\" in file: \"test.txt\" near line: 1\n",
       "Non assign trigger is not enclosed in {}: and, near line: 1"},
      {"test = { test_yes = yes", 1, "", "Expected closing brace: yes, near line: 1"},
      {"test = { else = { test_no = yes } test_yes = yes }", 1,
       "Else/else if not following an if or else if in test.txt:1\n", ""},
      {"test = { log = { text = x } test_yes = yes }", 2, "", "Not a valid value: log, near line: 1"},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszText);
    SLogRecorder Log;
    CAssertCapture Capture;
    CScript Script(Case.pszText);
    CAndTrigger Root;
    ReadBlock(Script, Root);
    CHECK(Root.GetSize() == Case.nChildren);
    if (*Case.pszLog != '\0')
      CHECK(HasLine(Log.Lines(), Case.pszLog));
    if (*Case.pszReport != '\0')
    {
      std::vector<std::string> Reports;
      for (const SCapturedAssertion& Assertion : Capture.All())
        Reports.push_back(Assertion.sText);
      INFO(::Catch::Detail::stringify(Reports));
      CHECK(Capture.Count(Case.pszReport) == 1);
    }
    // Reported once, then cleared.
    CHECK(Script.Reader().HasNoErrors());
  }
}

TEST_CASE("Blocks nested deeper than the reader allows are refused without exhausting the stack", "[trigger][read]")
{
  std::string sText = "test = { ";
  for (int32_t i = 0; i < READER_MAX_NESTING + 50; ++i)
    sText += "and = { ";
  sText += "test_yes = yes";
  for (int32_t i = 0; i < READER_MAX_NESTING + 50; ++i)
    sText += " }";
  sText += " }";
  CAssertCapture Capture;
  SLogRecorder Log;
  CScript Script(sText);
  CAndTrigger Root;
  ReadBlock(Script, Root);
  CHECK(Script.Reader().HasNoErrors());
  CHECK(Capture.Count() >= 1);
  int32_t nDepth = 0;
  for (const CTrigger* pTrigger = &Root; pTrigger->GetSize() > 0; pTrigger = (*pTrigger)[0])
    ++nDepth;
  CHECK(nDepth <= READER_MAX_NESTING);
  CHECK(Root.Evaluate(CEventScope()));
}

TEST_CASE("Reader errors are reported at the end of the next block that ends, once, and the outer block completes",
          "[trigger][read]")
{
  RegisterTestKeywords();
  SLogRecorder Log;
  CAssertCapture Capture;
  CScript Script("test = {\n bogus = 1\n and = {\n test_yes = yes\n }\n}");
  CCountingRoot Root;
  ReadBlock(Script, Root);
  // The inner "and" ended first, on line 5: it carried the report.
  CHECK(Capture.Count("Unknown trigger-type: bogus, near line: 2") == 1);
  CHECK(HasLine(Log.Lines(),
                "Error: \"Unknown trigger-type: bogus, near line: 2\" in file: \"test.txt\" near line: 5\n"));
  CHECK(Root.nInitPostRead == 1);
  CHECK(Root.GetSize() == 1);
}

TEST_CASE("A failed InitPostRead is logged with the block's lines and reading goes on", "[trigger][read]")
{
  RegisterTestKeywords();
  SLogRecorder Log;
  CScript Script("test = {\n test_yes = yes\n}");
  CCountingRoot Root;
  Root.bInitResult = false;
  ReadBlock(Script, Root);
  CHECK(HasLine(Log.Lines(), "Error: InitPostRead failed in file: \"test.txt\" in object(s) between line(s): 1 and "
                             "3. Check previous errors for more information. \n"));
  CHECK(Root.GetSize() == 1);
}

TEST_CASE("The block-syntax flag reads typed members without braces", "[trigger][read]")
{
  RegisterTestKeywords();
  // As the developer console reads a typed line: the reader before its first key.
  CScript Typed("test_yes = yes test_no = yes");
  CAndTrigger Console;
  Console.SetFlag(SCRIPT_FLAG_BLOCK_SYNTAX);
  Console.Read(Typed.Reader(), 0);
  CHECK(Console.GetSize() == 2);
  CHECK(Typed.Errors().empty());
  CHECK_FALSE(Console.Evaluate(CEventScope()));

  CScript Plain("x = test_yes");
  Plain.Reader().ReadStatement(false);
  CAndTrigger NoBlock;
  CAssertCapture Capture;
  NoBlock.Read(Plain.Reader(), 0);
  CHECK(Plain.Errors() == std::vector<std::string>{"Non assign trigger is not enclosed in {}: x, near line: 1"});
  Plain.Reader().ClearErrors();
}

TEST_CASE("Target keywords set the trigger's flag bits", "[trigger][targets]")
{
  struct SCase
  {
    const char* pszValue;
    uint16_t nFlags;
    bool bResult;
  };
  const SCase Cases[] = {
      {"this", 0x401, true},       {"root", 0x402, true},     {"prev", 0x404, true},
      {"from", 0x408, true},       {"owner", 0x410, true},    {"occupied", 0x420, true},
      {"controller", 0x440, true}, {"capital", 0x480, true},  {"random", 0x500, true},
      {"event_target:x", 0x600, true}, {"yes", 0x000, false}, {"Event_target:x", 0x000, false},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszValue);
    bool bResult = false;
    CHECK(FlagsOf(Case.pszValue, SUPPORTED_TARGET_ANY, &bResult) == Case.nFlags);
    CHECK(bResult == Case.bResult);
  }

  CTargetTrigger Trigger;
  CScript Script("a = event_target:my_target b = root c = yes");
  Script.Reader().ReadStatement(false);
  CHECK(Trigger.ReadValue(Script.Reader().GetRight()));
  CHECK(Trigger.GetEventTargetName() == GetEventTargetNameIndex("my_target"));
  Script.Reader().ReadStatement(false);
  CHECK(Trigger.ReadValue(Script.Reader().GetRight()));
  CHECK(Trigger.GetFlags() == 0x602);
  // Bits set before stay; only the has-target bit goes.
  Script.Reader().ReadStatement(false);
  CHECK_FALSE(Trigger.ReadValue(Script.Reader().GetRight()));
  CHECK(Trigger.GetFlags() == 0x202);
}

TEST_CASE("A target the trigger does not take is logged and kept", "[trigger][targets]")
{
  struct SCase
  {
    const char* pszValue;
    int32_t nTargets;
    bool bValid;
  };
  const SCase Cases[] = {
      {"owner", SUPPORTED_TARGET_NONE, false},
      {"owner", SUPPORTED_TARGET_ANY, true},
      {"owner", SUPPORTED_TARGET_OWNER, true},
      {"random", SUPPORTED_TARGET_ALL_BUT_RANDOM, false},
      {"occupied", SUPPORTED_TARGET_OCCUPIED, true},
      {"occupied", SUPPORTED_TARGET_CONTROLLER, false},
      {"controller", SUPPORTED_TARGET_CONTROLLER, true},
      {"event_target:x", SUPPORTED_TARGET_THIS, true},
      {"yes", SUPPORTED_TARGET_NONE, true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszValue << " in mask " << Case.nTargets);
    SLogRecorder Log;
    CTargetTrigger Trigger(Case.nTargets);
    CScript Script(std::string("key = ") + Case.pszValue);
    Script.Reader().ReadStatement(false);
    Trigger.ReadValue(Script.Reader().GetRight());
    CHECK(Trigger.IsValidTarget() == Case.bValid);
    CHECK(HasLine(Log.Lines(), "Invalid scope target assigned: \n") == !Case.bValid);
  }
  // The message comes, the value still names the target.
  bool bResult = false;
  CHECK(FlagsOf("owner", SUPPORTED_TARGET_NONE, &bResult) == 0x410);
  CHECK(bResult);
}

TEST_CASE("A trigger holds only in scopes of the kinds it supports", "[trigger][scope]")
{
  const STokens& Tokens = RegisterTestKeywords();
  CTestWorld World;
  CTrigger* pAny = CTriggerDataBase::GetInstance().FindEntry(Tokens.nYes)->Create();
  CTrigger* pCountry = CTriggerDataBase::GetInstance().FindEntry(Tokens.nCountryYes)->Create();
  CTrigger* pCombatant = CTriggerDataBase::GetInstance().FindEntry(Tokens.nCombatantYes)->Create();

  CHECK(pAny->Evaluate(CEventScope()));
  CHECK(pCountry->Evaluate(SCountryScope(World.Tag("GER"))));
  CHECK(pCountry->CheckScope(SCountryScope(World.Tag("GER"))));
  {
    SLogRecorder Log;
    CAssertCapture Capture;
    CHECK_FALSE(pCombatant->Evaluate(SCountryScope(World.Tag("GER"))));
    const std::string sText = Text(pCombatant->GetDescription()) +
                              ": Invalid Scope, supported: Combatant, provided: Country";
    CHECK(Capture.Count("invalid trigger scope") == 1);
    CHECK(Capture.Count(sText) == 1);
    CHECK(HasLine(Log.Lines(), sText + "\n"));

    CHECK_FALSE(pCountry->CheckScope(SStateScope(1)));
    CHECK(Capture.Count("invalid trigger scope") == 2);
  }
  CHECK(pCountry->IsValidForScope(0));
  CHECK(pCountry->IsValidForScope(SCOPE_TYPE_COUNTRY | SCOPE_TYPE_STATE));
  CHECK_FALSE(pCountry->IsValidForScope(SCOPE_TYPE_STATE));
  CHECK(pAny->IsValidForScope(SCOPE_TYPE_STATE));
  delete pAny;
  delete pCountry;
  delete pCombatant;

  // A child in a block of a kind it does not support is logged and kept.
  SLogRecorder Log;
  CAndTrigger Root;
  ReadBlock(Root, "test_country_yes = yes", SCOPE_TYPE_STATE);
  CHECK(Root.GetSize() == 1);
  CHECK(HasLine(Log.Lines(), "Invalid scope type for trigger test_country_yes in test.txt line : 1\n"));
}

TEST_CASE("Tooltip prefixes follow the indent level and the mode", "[trigger][desc]")
{
  SLocalisation Localisation(TooltipKeys());
  CAndTrigger Root;
  ReadBlock(Root, "test_yes = yes test_no = yes");
  const CEventScope Scope;

  struct SCase
  {
    bool bNegated;
    int32_t nIndent;
    int32_t nMode;
    const char* pszText;
  };
  const SCase Cases[] = {
      {false, 0, TRIGGER_DESC_NORMAL, "(+)yes\n(-)no\n"},
      {false, 1, TRIGGER_DESC_NORMAL, "   yes\n   no\n"},
      {false, 1, TRIGGER_DESC_PREFIX_ALL, "   (+)yes\n   (-)no\n"},
      {false, 0, TRIGGER_DESC_NO_PREFIX, "yes\nno\n"},
      {true, 0, TRIGGER_DESC_NORMAL, "(-)NOT yes\n(+)NOT no\n"},
  };
  for (const SCase& Case : Cases)
  {
    INFO("negated " << Case.bNegated << ", level " << Case.nIndent << ", mode " << Case.nMode);
    CHECK(Text(Root.CTrigger::GetDesc(Scope, Case.bNegated, Case.nIndent, Case.nMode)) == Case.pszText);
  }

  // A child without a line of its own gives only its children's lines.
  CAndTrigger Outer;
  ReadBlock(Outer, "and = { test_no = yes }");
  CHECK(Text(Outer.CTrigger::GetDesc(Scope, false, 0, TRIGGER_DESC_NORMAL)) == "(-)no\n");
}

TEST_CASE("A trigger's name is its keyword, else its location, else a blank", "[trigger][name]")
{
  CTargetTrigger Trigger;
  CHECK(std::string(Trigger.GetName()) == " ");
  CHECK(Text(Trigger.GetDescription()).empty());

  CTargetTrigger Located;
  CScript Script("\n\nkey = yes");
  Script.Reader().ReadStatement(false);
  Located.SetLocation(Script.Reader().GetLocation());
  CHECK(std::string(Located.GetName()) == "test.txt:3");
  CHECK(Text(Located.GetDescription()) == "test.txt:3");

  Located.SetToken(_and_);
  CHECK(std::string(Located.GetName()) == "and");
  CHECK(Text(Located.GetDescription()) == "test.txt:3: and");

  CTargetTrigger Keyword;
  Keyword.SetToken(_or_);
  CHECK(Text(Keyword.GetDescription()) == "or");
}

TEST_CASE("Target flags name countries and states of the scope", "[trigger][targets]")
{
  // States 1 to 3 of GER, FRA and ENG, each its owner's capital.
  CTestWorld World(CTestWorld::WithTestMap());
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag England = World.Tag("ENG");
  const CCountryTag NoCountry = CCountryTag::FromCountryIndex(0);
  World.State(1).AccessResistance().SetOccupiedCountryTag(World.Tag("FRA"));

  const auto Target = [](const char* pszValue)
  {
    auto pTrigger = std::make_unique<CTargetTrigger>();
    CScript Script(std::string("key = ") + pszValue);
    Script.Reader().ReadStatement(false);
    pTrigger->ReadValue(Script.Reader().GetRight());
    return pTrigger;
  };

  // THIS is Germany's state 1; ROOT is England; FROM and PREV England's state 3.
  SCountryScope Root(England);
  SStateScope From(3);
  SStateScope Scope(1);
  Scope.SetRoot(&Root);
  Scope.SetFrom(&From);
  Scope.SetPrev(&From);

  CHECK(Target("this")->GetTargetCountry(Scope) == Germany);
  CHECK(Target("root")->GetTargetCountry(Scope) == England);
  CHECK(Target("from")->GetTargetCountry(Scope) == England);
  CHECK(Target("prev")->GetTargetCountry(Scope) == England);
  CHECK(Target("owner")->GetTargetCountry(Scope) == Germany);
  CHECK(Target("controller")->GetTargetCountry(Scope) == Germany);
  CHECK(Target("occupied")->GetTargetCountry(Scope) == World.Tag("FRA"));
  CHECK(Target("capital")->GetTargetCountry(Scope) == NoCountry);
  CHECK(Target("yes")->GetTargetCountry(Scope) == NoCountry);

  CHECK(Target("this")->GetTargetState(Scope) == 1);
  CHECK(Target("from")->GetTargetState(Scope) == 3);
  CHECK(Target("root")->GetTargetState(Scope) == 0);
  CHECK(Target("owner")->GetTargetState(Scope) == 0);
  CHECK(Target("random")->GetTargetState(Scope) == 0);
  // The capital of the state's owner, else of the country; a state id that
  // names no state gives 0.
  World.Country("GER").SetCapital(2, false);
  CHECK(Target("capital")->GetTargetState(Scope) == 2);
  CHECK(Target("capital")->GetTargetState(Root) == 3);
  CHECK(Target("capital")->GetTargetState(SStateScope(42)) == 0);

  // Control apart from ownership.
  World.State(1).SetController(World.Tag("ITA"), true, true);
  CHECK(Target("controller")->GetTargetCountry(Scope) == World.Tag("ITA"));
  CHECK(Target("owner")->GetTargetCountry(Scope) == Germany);

  SECTION("A state target without a state is reported")
  {
    CAssertCapture Capture;
    CHECK(Target("owner")->GetTargetCountry(Root) == NoCountry);
    CHECK(Target("occupied")->GetTargetCountry(Root) == NoCountry);
    CHECK(Target("controller")->GetTargetCountry(Root) == NoCountry);
    CHECK(Capture.Count("pState != nullptr && \"Trigger checking state owner needs a scope with state assigned.\"") ==
          1);
    CHECK(Capture.Count(
              "pState != nullptr && \"Trigger checking state occupation needs a scope with state assigned.\"") == 1);
    CHECK(Capture.Count(
              "pState != nullptr && \"Trigger checking state controller needs a scope with state assigned.\"") == 1);
  }

  SECTION("Event targets: the scope's saved ones first, then the game's")
  {
    const uint16_t nName = GetEventTargetNameIndex("trigger_test_target");
    World.GameState().SetSavedEventTarget(nName, SCountryScope(England));
    CHECK(Target("event_target:trigger_test_target")->GetTargetCountry(Scope) == England);
    CHECK(Target("event_target:trigger_test_target")->GetTargetState(Scope) == 0);
    Scope.SaveEventTarget(nName, SStateScope(2));
    CHECK(Target("event_target:trigger_test_target")->GetTargetState(Scope) == 2);
    // The scope's target holds no country: no fall-back to the game's.
    CHECK(Target("event_target:trigger_test_target")->GetTargetCountry(Scope) == NoCountry);
    CHECK(Target("event_target:never_saved")->GetTargetCountry(Scope) == NoCountry);
  }
}

TEST_CASE("Visit walks the tree in order and stops at the first refusal", "[trigger][visit]")
{
  CAndTrigger Root;
  ReadBlock(Root, "test_yes = yes and = { test_no = yes test_yes = yes } test_no = yes");
  std::vector<std::string> Visited;
  CHECK(Root.Visit(
      [&](const CTrigger& Trigger)
      {
        Visited.push_back(Trigger.GetName());
        return true;
      }));
  CHECK(Visited == std::vector<std::string>{"and", "test_yes", "and", "test_no", "test_yes", "test_no"});

  Visited.clear();
  CHECK_FALSE(Root.Visit(
      [&](const CTrigger& Trigger)
      {
        Visited.push_back(Trigger.GetName());
        return std::string(Trigger.GetName()) != "test_no";
      }));
  CHECK(Visited == std::vector<std::string>{"and", "test_yes", "and", "test_no"});
}

TEST_CASE("Validation visits every trigger once: a second pass finds nothing", "[trigger][validate]")
{
  CTriggerDataBase& DataBase = CTriggerDataBase::GetInstance();
  DataBase.ValidateAll();
  CHECK(DataBase.GetNumListedObjects() == 0);

  SLogRecorder Log;
  CTargetTrigger Valid;
  CTargetTrigger Invalid(SUPPORTED_TARGET_ANY, false);
  Invalid.SetToken(_or_);
  CHECK(DataBase.GetNumListedObjects() == 2);
  DataBase.ValidateAll();
  DataBase.ValidateAll();
  const std::vector<std::string> Lines = Log.Lines();
  CHECK(std::count(Lines.begin(), Lines.end(), "Trigger failed to validate: or\n") == 1);
  CHECK(Lines.size() == 1);
  CHECK(DataBase.GetNumListedObjects() == 0);

  // Triggers made later are listed until the next pass; destroyed ones leave.
  {
    CTargetTrigger Later;
    CHECK(DataBase.IsListed(&Later));
  }
  CHECK(DataBase.GetNumListedObjects() == 0);
}

TEST_CASE("Moving a trigger keeps every object listed once", "[trigger][move]")
{
  CTriggerDataBase& DataBase = CTriggerDataBase::GetInstance();
  DataBase.ValidateAll();

  SECTION("Move construction lists the destination instead of the source")
  {
    CAndTrigger Listed;
    Listed.PushBack(new CYesTrigger());
    CAndTrigger Moved(std::move(Listed));
    CHECK(DataBase.IsListed(&Moved));
    CHECK_FALSE(DataBase.IsListed(&Listed));
    CHECK(Moved.GetSize() == 1);
    CHECK(Listed.GetSize() == 0);
    CHECK(Moved.GetToken() == _and_);
  }

  SECTION("Move assignment between listed triggers leaves the destination listed once")
  {
    CAndTrigger Source;
    CAndTrigger Destination;
    Source.PushBack(new CNoTrigger());
    Destination.PushBack(new CYesTrigger());
    Destination.PushBack(new CYesTrigger());
    const int32_t nListed = DataBase.GetNumListedObjects();
    Destination = std::move(Source);
    CHECK(DataBase.GetNumListedObjects() == nListed - 1);
    CHECK(DataBase.IsListed(&Destination));
    CHECK_FALSE(DataBase.IsListed(&Source));
    // The arrays were exchanged: each side deletes what it holds now.
    CHECK(Destination.GetSize() == 1);
    CHECK(Source.GetSize() == 2);
  }

  SECTION("A validated source moved into an unlisted destination lists nothing")
  {
    CTargetTrigger Source;
    Source.SetLocation(SScriptLocation());
    DataBase.ValidateAll();
    CTargetTrigger Destination(std::move(Source));
    CHECK(DataBase.GetNumListedObjects() == 0);
    CHECK(Destination.GetLocation().IsSet());
  }
}

TEST_CASE("The documentation dumps list every keyword with its scopes and targets", "[trigger][dump]")
{
  RegisterTestKeywords();
  CTriggerDataBase& DataBase = CTriggerDataBase::GetInstance();
  DataBase.ValidateAll();
  const std::string sText = Text(DataBase.DumpText());
  CHECK(sText.find("and - all inside trigger must be true\nSupported scopes: ???\n\nSupported targets: THIS ROOT "
                   "PREV FROM OWNER CONTROLLER OCCUPIED CAPITAL\n\n") != std::string::npos);
  CHECK(sText.find("test_country_yes - true in a country\nSupported scopes: country\n\nSupported targets: "
                   "none\n\n") != std::string::npos);
  // In token order: the keywords of the table before the dynamic tokens.
  CHECK(sText.find("and - ") < sText.find("test_yes - "));

  HJSONObject hJson = DataBase.DumpJson();
  const std::string sJson = Text(JSONToString(hJson));
  JSONFree(hJson);
  CHECK(sJson.find("\"test_combatant_yes\":\t{\n\t\t\"supported_scope\":\t[\"COMBATANT\"],\n\t\t\"supported_target\":"
                   "\t[\"none\"],\n\t\t\"description\":\t\"true in a combat\"\n\t}") != std::string::npos);
  CHECK(sJson.find("\"if\":") != std::string::npos);
  // The instances made for the dumps are gone again.
  CHECK(DataBase.GetNumListedObjects() == 0);
}

TEST_CASE("The script-context record names the trigger run on the main thread", "[trigger][context]")
{
  class CRecordingTrigger : public CTargetTrigger
  {
  public:
    bool EvaluateActual(const CEventScope& /*Scope*/) const override
    {
      sSeen = Text(CScriptContextRecord::GetCurrentScriptObject());
      return true;
    }
    mutable std::string sSeen;
  };
  CTestWorld World; // this thread is the main thread
  CScriptContextRecord::SetEnabled(true);
  CRecordingTrigger Trigger;
  Trigger.SetToken(_and_);
  Trigger.Evaluate(CEventScope());
  CHECK(Trigger.sSeen == "and");
  CHECK(CScriptContextRecord::GetCurrentScriptObject().IsEmpty());

  std::thread Worker([&] { Trigger.Evaluate(CEventScope()); });
  Worker.join();
  CHECK(Trigger.sSeen.empty());
  CScriptContextRecord::SetEnabled(false);
}

TEST_CASE("One tree is evaluated and described on several threads at once with the same results",
          "[trigger][threads]")
{
  SLocalisation Localisation(TooltipKeys());
  CAndTrigger Root;
  ReadBlock(Root, "or = { test_no = yes test_yes = yes } not = { test_no = yes } "
                  "if = { limit = { test_no = yes } test_no = yes } else = { test_yes = yes }");
  Root.PushBack(new CTargetTrigger());
  const CEventScope Scope;
  const bool bExpected = Root.Evaluate(Scope);
  const std::string sExpected = Text(Root.GetDesc(Scope, false, 0, TRIGGER_DESC_NORMAL));
  CHECK(bExpected);

  std::atomic<int32_t> nMismatches{0};
  std::vector<std::thread> Threads;
  for (int32_t t = 0; t < 8; ++t)
    Threads.emplace_back(
        [&]
        {
          for (int32_t i = 0; i < 200; ++i)
          {
            const CEventScope ThreadScope;
            if (Root.Evaluate(ThreadScope) != bExpected)
              ++nMismatches;
            if (Text(Root.GetDesc(ThreadScope, false, 0, TRIGGER_DESC_NORMAL)) != sExpected)
              ++nMismatches;
            if (std::string(Root[Root.GetSize() - 1]->GetName()) != " ")
              ++nMismatches;
          }
        });
  for (std::thread& Thread : Threads)
    Thread.join();
  CHECK(nMismatches == 0);
}

TEST_CASE("Triggers and effects made and destroyed on several threads at once keep their lists right",
          "[trigger][threads]")
{
  RegisterTestKeywords();
  CTriggerDataBase& Triggers = CTriggerDataBase::GetInstance();
  CEffectDataBase& Effects = CEffectDataBase::GetInstance();
  Triggers.ValidateAll();
  Effects.ValidateAll();
  CAndTrigger Kept;
  ReadBlock(Kept, "test_yes = yes or = { test_no = yes }");
  const int32_t nListed = Triggers.GetNumListedObjects();

  // Loading reads script on several threads before the game has started.
  std::atomic<int32_t> nWrong{0};
  std::vector<std::thread> Threads;
  for (int32_t t = 0; t < 8; ++t)
    Threads.emplace_back(
        [&]
        {
          for (int32_t i = 0; i < 50; ++i)
          {
            CAndTrigger Trigger;
            ReadBlock(Trigger, "test_yes = yes not = { test_no = yes } if = { limit = { test_no = yes } } "
                               "else = { test_yes = yes }");
            CEffect Effect;
            ReadBlock(Effect, "test_effect = a if = { test_effect = b } else = { test_effect = c }");
            if (Trigger.GetSize() != 3 || Effect.GetSize() != 2 || !Triggers.IsListed(&Trigger) ||
                !Effects.IsListed(&Effect))
              ++nWrong;
          }
        });
  for (std::thread& Thread : Threads)
    Thread.join();
  CHECK(nWrong == 0);
  CHECK(Triggers.GetNumListedObjects() == nListed);
  CHECK(Effects.GetNumListedObjects() == 0);
  CHECK(Triggers.IsListed(&Kept));
}
