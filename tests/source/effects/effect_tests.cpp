#include "effects/effect.h"

#include "characters/character.h"
#include "eventscope.h"
#include "graphics/eventtargetnames.h"
#include "source/testworld/testworld.h"

#include "karvanelib/id.h"
#include "qor_json/qor_json.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include "tavo_tokens.h"
#include "source/triggers/triggertestsupport.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <string>
#include <thread>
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

// An effect whose scopes, targets, own line and completion the test chooses.
class CChosenEffect : public CEffect
{
public:
  explicit CChosenEffect(int32_t nScopes = 0, int32_t nTargets = SUPPORTED_TARGET_NONE, const char* pszOwn = "")
      : _nScopes(nScopes), _nTargets(nTargets), _sOwn(pszOwn)
  {
  }
  int32_t GetSupportedScopes() const override { return _nScopes; }
  int32_t GetSupportedTargets() const override { return _nTargets; }
  CString GetOwnDesc(CEventScope& /*Scope*/) const override { return _sOwn; }
  CString GetOwnRandomDesc(CEventScope& Scope) const override
  {
    // Draws, as a random effect's line does.
    return _sOwn + CString::FromInt(static_cast<int32_t>(Scope.AccessRandom().Next() % 10));
  }
  void ExecuteActual(CEventScope& Scope) const override
  {
    ++nExecuted;
    CEffect::ExecuteActual(Scope);
  }
  bool InitPostRead() override { return bInitResult; }

  mutable int32_t nExecuted = 0;
  bool bInitResult = true;

private:
  int32_t _nScopes;
  int32_t _nTargets;
  CString _sOwn;
};

uint16_t FlagsOf(CEffect& Effect, const char* pszValue, bool* pResult = nullptr)
{
  CScript Script(std::string("key = ") + pszValue);
  Script.Reader().ReadStatement(false);
  const bool bResult = Effect.ReadValue(Script.Reader().GetRight());
  if (pResult != nullptr)
    *pResult = bResult;
  return Effect.GetFlags();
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

TEST_CASE("An effect block's members run in order", "[effect]")
{
  ThreadSetMainThread();
  CEffect Root;
  ReadBlock(Root, "test_effect = first test_effect = { ignored = yes } test_effect = third");
  REQUIRE(Root.GetSize() == 3);
  CHECK(Root[0]->GetToken() == RegisterTestKeywords().nEffect);
  CHECK(Text(Root[2]->GetDescription()) == "test.txt:1: test_effect");
  SEffectLog::Get().Take();
  CEventScope Scope;
  Root.Execute(Scope);
  CHECK(SEffectLog::Get().Take() == std::vector<std::string>{"first", "effect", "third"});
}

TEST_CASE("Malformed effect blocks are reported with the effect texts", "[effect]")
{
  RegisterTestKeywords();
  struct SCase
  {
    const char* pszText;
    int32_t nChildren;
    const char* pszLog;
    const char* pszReport;
  };
  const SCase Cases[] = {
      {"test = { bogus = 1 test_effect = a }", 1, "Invalid effect 'bogus' in test.txt line : 1\n",
       "Unknown effect-type: bogus, near line: 1"},
      {"test = { bogus = { test_effect = b } test_effect = a }", 1, "Invalid effect 'bogus' in test.txt line : 1\n",
       "Unknown effect-type: bogus, near line: 1"},
      {"test = { else = { test_effect = b } test_effect = a }", 1,
       "Else/else if not following an if or else if in test.txt: 1\n", ""},
      {"test = { if = yes test_effect = a }", 2, "", "Non assign effect is not enclosed in {}: if, near line: 1"},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszText);
    SLogRecorder Log;
    CAssertCapture Capture;
    CScript Script(Case.pszText);
    CEffect Root;
    ReadBlock(Script, Root);
    CHECK(Root.GetSize() == Case.nChildren);
    if (*Case.pszLog != '\0')
      CHECK(HasLine(Log.Lines(), Case.pszLog));
    if (*Case.pszReport != '\0')
      CHECK(Capture.Count(Case.pszReport) == 1);
    CHECK(Script.Reader().HasNoErrors());
  }
}

TEST_CASE("An effect that fails to complete is logged and reported", "[effect]")
{
  SLogRecorder Log;
  CAssertCapture Capture;
  CChosenEffect Effect;
  Effect.bInitResult = false;
  ReadBlock(Effect, "test_effect = a");
  CHECK(Capture.Count("error reading file. check log") == 1);
  CHECK(HasLine(Log.Lines(), "Error: InitPostRead failed in file: \"test.txt\" in object(s) between line(s): 1 and "
                             "1. Check previous errors for more information. \n"));
}

TEST_CASE("Target keywords set the effect's flag bits, without a check", "[effect][targets]")
{
  struct SCase
  {
    const char* pszValue;
    uint16_t nFlags;
    bool bResult;
  };
  const SCase Cases[] = {
      {"this", 0x401, true},       {"root", 0x402, true},     {"prev", 0x404, true},
      {"from", 0x408, true},       {"owner", 0x410, true},    {"controller", 0x420, true},
      {"occupied", 0x440, true},   {"capital", 0x480, true},  {"random", 0x500, true},
      {"event_target:", 0x600, true}, {"yes", 0x000, false},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszValue);
    SLogRecorder Log;
    CChosenEffect Effect;
    bool bResult = false;
    CHECK(FlagsOf(Effect, Case.pszValue, &bResult) == Case.nFlags);
    CHECK(bResult == Case.bResult);
    // No target is allowed by the mask of 2, and nothing is logged for it.
    CHECK(Effect.IsValidTarget() == !Case.bResult);
    CHECK(Log.Lines().empty());
  }
  CChosenEffect Effect;
  FlagsOf(Effect, "event_target:");
  CHECK(Effect.GetEventTargetName() == GetEventTargetNameIndex(""));
  // Bits already set stay; any other token only drops the has-target bit.
  FlagsOf(Effect, "root");
  CHECK(Effect.GetFlags() == 0x602);
  FlagsOf(Effect, "yes");
  CHECK(Effect.GetFlags() == 0x202);

  CChosenEffect Owner(0, SUPPORTED_TARGET_OWNER);
  FlagsOf(Owner, "owner");
  CHECK(Owner.IsValidTarget());
  FlagsOf(Owner, "controller");
  CHECK_FALSE(Owner.IsValidTarget());
}

TEST_CASE("An effect runs only in scopes it supports, never on a combatant or ace, nor a character that is gone",
          "[effect][scope]")
{
  CTestWorld World;
  struct SCase
  {
    int32_t nScopes;
    const char* pszScope;
    bool bRuns;
  };
  CCharacter Created(CID(31, 7));
  CCharacter Gone(CID(31, 8));
  const SCase Cases[] = {
      {0, "empty", true},
      {SCOPE_TYPE_COUNTRY, "country", true},
      {SCOPE_TYPE_STATE, "country", false},
      {SCOPE_TYPE_STATE, "state", true},
      {SCOPE_TYPE_COMBATANT, "empty", false},
      {SCOPE_TYPE_COMBATANT | SCOPE_TYPE_ACE, "country", false},
      {SCOPE_TYPE_CHARACTER, "created character", true},
      {SCOPE_TYPE_CHARACTER, "character gone", false},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.nScopes << " in a scope: " << Case.pszScope);
    CEventScope Scope;
    const std::string sScope = Case.pszScope;
    if (sScope == "country")
      Scope.SetCountry(World.Tag("GER"), true);
    else if (sScope == "state")
      Scope.SetState(2, true);
    else if (sScope == "created character")
      Scope.SetCharacter(&Created, true);
    else if (sScope == "character gone")
    {
      Scope.SetCharacter(&Gone, true);
      Gone.Destroy();
    }
    CChosenEffect Effect(Case.nScopes);
    SLogRecorder Log;
    CAssertCapture Capture;
    Effect.Execute(Scope);
    CHECK(Effect.nExecuted == (Case.bRuns ? 1 : 0));
    CHECK(Effect.CheckScope(Scope) == Case.bRuns);
    if (!Case.bRuns)
    {
      const std::string sText = Text(Effect.GetDescription()) + ": Invalid Scope, supported: " +
                                Text(GetScopeTypeNames(Case.nScopes)) + ", provided: " +
                                Text(GetScopeTypeNames(Scope.GetScopeType()));
      CHECK(Capture.Count(sText) == 1);
      CHECK(Capture.Count("invalid trigger scope") == 2);
      CHECK(HasLine(Log.Lines(), sText + "\n"));
    }
  }
}

TEST_CASE("An effect tooltip joins the lines of its tree by single newlines", "[effect][desc]")
{
  CEventScope Scope;
  CChosenEffect Root(0, SUPPORTED_TARGET_NONE, "root");
  Root.PushBack(new CChosenEffect(0, SUPPORTED_TARGET_NONE, "first\n"));
  Root.PushBack(new CChosenEffect(0, SUPPORTED_TARGET_NONE, "x")); // one character: left out
  Root.PushBack(new CChosenEffect(0, SUPPORTED_TARGET_NONE, "second"));
  CChosenEffect* pParent = new CChosenEffect();
  pParent->PushBack(new CChosenEffect(0, SUPPORTED_TARGET_NONE, "third"));
  Root.PushBack(pParent);
  CHECK(Text(Root.GetDesc(Scope, 0)) == "root\nfirst\nsecond\nthird");
  CHECK(Text(Root.GetDesc(Scope, 1)) == "   root\n   first\n   second\n   third");

  CEffect Empty;
  CHECK(Text(Empty.GetDesc(Scope, 0)).empty());
}

TEST_CASE("A random tooltip draws its outcomes and leaves the scope's random state for the execution",
          "[effect][desc]")
{
  CTestWorld World; // this thread is the main thread
  CEventScope Scope(1234);
  Scope.AccessRandom().Next();
  const int32_t nState = Scope.GetRandom().GetState();
  CChosenEffect Root(0, SUPPORTED_TARGET_NONE, "roll ");
  Root.PushBack(new CChosenEffect(0, SUPPORTED_TARGET_NONE, "inner "));
  const std::string sFirst = Text(Root.GetRandomDesc(Scope, 0));
  CHECK(Scope.GetRandom().GetState() == nState);
  CHECK(Scope.GetRandom().GetSeed() == nState);
  CHECK(Text(Root.GetRandomDesc(Scope, 0)) == sFirst);
  CHECK_FALSE(IsRandomForbidden());
}

TEST_CASE("Whether a tree gives more than one tooltip line", "[effect][desc]")
{
  CEventScope Scope;
  CChosenEffect None;
  CHECK_FALSE(None.HasMultipleDescLines(Scope));

  CChosenEffect OneLine;
  OneLine.PushBack(new CChosenEffect(0, SUPPORTED_TARGET_NONE, "line"));
  CHECK_FALSE(OneLine.HasMultipleDescLines(Scope));

  CChosenEffect TwoLines;
  TwoLines.PushBack(new CChosenEffect(0, SUPPORTED_TARGET_NONE, "line"));
  TwoLines.PushBack(new CChosenEffect(0, SUPPORTED_TARGET_NONE, "line"));
  CHECK(TwoLines.HasMultipleDescLines(Scope));

  // One child without a line of its own answers for its children.
  CChosenEffect Wrapped;
  CChosenEffect* pInner = new CChosenEffect();
  pInner->PushBack(new CChosenEffect(0, SUPPORTED_TARGET_NONE, "line"));
  pInner->PushBack(new CChosenEffect(0, SUPPORTED_TARGET_NONE, "line"));
  Wrapped.PushBack(pInner);
  CHECK(Wrapped.HasMultipleDescLines(Scope));
}

TEST_CASE("An effect's name is its keyword, else its location, else empty", "[effect][name]")
{
  CChosenEffect Effect;
  CHECK(std::string(Effect.GetName()).empty());
  CScript Script("\nkey = yes");
  Script.Reader().ReadStatement(false);
  Effect.SetLocation(Script.Reader().GetLocation());
  CHECK(std::string(Effect.GetName()) == "test.txt:2");
  Effect.SetToken(_if_);
  CHECK(std::string(Effect.GetName()) == "if");
  CHECK(Text(Effect.GetDescription()) == "test.txt:2: if");
}

TEST_CASE("Effect targets resolve in the scope, tooltip targets first", "[effect][targets]")
{
  // States 1 to 3 of GER, FRA and ENG, each its owner's capital.
  CTestWorld World(CTestWorld::WithTestMap());
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag England = World.Tag("ENG");
  World.State(1).AccessResistance().SetOccupiedCountryTag(World.Tag("ITA"));

  const auto Target = [](const char* pszValue)
  {
    auto pEffect = std::make_unique<CChosenEffect>();
    FlagsOf(*pEffect, pszValue);
    return pEffect;
  };
  SCountryScope Root(England);
  SStateScope Scope(1);
  Scope.SetRoot(&Root);

  CHECK(Target("this")->GetTargetCountry(Scope) == Germany);
  CHECK(Target("root")->GetTargetCountry(Scope) == England);
  CHECK(Target("owner")->GetTargetCountry(Scope) == Germany);
  CHECK(Target("controller")->GetTargetCountry(Scope) == Germany);
  CHECK(Target("occupied")->GetTargetCountry(Scope) == World.Tag("ITA"));
  CHECK_FALSE(Target("capital")->GetTargetCountry(Scope).IsValid());
  CHECK(Target("this")->GetTargetState(Scope) == 1);
  CHECK(Target("capital")->GetTargetState(SStateScope(42)) == 0);
  CHECK(Target("capital")->GetTargetState(SStateScope(2)) == 2);
  CHECK(Target("capital")->GetTargetState(Root) == 3);
  CHECK(Target("this")->GetTargetScope(Scope) == nullptr);
  World.State(1).SetController(World.Tag("FRA"), true, true);
  CHECK(Target("controller")->GetTargetCountry(Scope) == World.Tag("FRA"));
  CHECK(Target("owner")->GetTargetCountry(Scope) == Germany);

  {
    CAssertCapture Capture;
    CHECK_FALSE(Target("controller")->GetTargetCountry(Root).IsValid());
    CHECK(Capture.Count(
              "pState != nullptr && \"Effect checking state controller needs a scope with state assigned.\"") == 1);
  }

  const uint16_t nName = GetEventTargetNameIndex("effect_test_target");
  World.GameState().SetSavedEventTarget(nName, SCountryScope(England));
  CHECK(Target("event_target:effect_test_target")->GetTargetCountry(Scope) == England);
  World.GameState().SetTemporaryEventTarget(nName, SStateScope(3));
  CHECK(Target("event_target:effect_test_target")->GetTargetState(Scope) == 3);
  Scope.SaveEventTarget(nName, SStateScope(2));
  CHECK(Target("event_target:effect_test_target")->GetTargetState(Scope) == 2);
  Scope.SaveEventTargetTooltip(nName, SCountryScope(World.Tag("FRA")));
  CHECK(Target("event_target:effect_test_target")->GetTargetCountry(Scope) == World.Tag("FRA"));
  // The first valid target answers, whatever it holds.
  CHECK(Target("event_target:effect_test_target")->GetTargetState(Scope) == 0);
}

TEST_CASE("Describing clears the tooltip targets once the outermost description ends", "[effect][desc]")
{
  class CSavingEffect : public CEffect
  {
  public:
    CString GetOwnDesc(CEventScope& Scope) const override
    {
      Scope.SaveEventTargetTooltip(GetEventTargetNameIndex("described"), Scope);
      bSeen = Scope.GetTooltipEventTarget(GetEventTargetNameIndex("described")).IsValid();
      return "saved";
    }
    mutable bool bSeen = false;
  };
  CTestWorld World;
  SCountryScope Scope(World.Tag("GER"));
  CEffect Root;
  CSavingEffect* pSaving = new CSavingEffect();
  Root.PushBack(pSaving);
  CHECK(Text(Root.GetDesc(Scope, 0)) == "saved");
  CHECK(pSaving->bSeen);
  CHECK_FALSE(Scope.GetTooltipEventTarget(GetEventTargetNameIndex("described")).IsValid());
}

TEST_CASE("Effect validation runs once per effect and the dumps name any scope", "[effect][registry]")
{
  RegisterTestKeywords();
  CEffectDataBase& DataBase = CEffectDataBase::GetInstance();
  DataBase.ValidateAll();
  {
    CChosenEffect Effect;
    CHECK(DataBase.IsListed(&Effect));
    DataBase.ValidateAll();
    CHECK_FALSE(DataBase.IsListed(&Effect));
    DataBase.ValidateAll();
  }
  CHECK(DataBase.GetNumListedObjects() == 0);

  const std::string sText = Text(DataBase.DumpText());
  CHECK(sText.find("test_effect - logs its line\nSupported scopes: any\n\nSupported targets: none\n\n") !=
        std::string::npos);
  CHECK(sText.find("if - a conditional effect\nSupported scopes: any\n") != std::string::npos);
  HJSONObject hJson = DataBase.DumpJson();
  const std::string sJson = Text(JSONToString(hJson));
  JSONFree(hJson);
  CHECK(sJson.find("\"test_effect\":\t{\n\t\t\"supported_scope\":\t[\"any\"]") != std::string::npos);
  CHECK(DataBase.GetNumListedObjects() == 0);

  CAssertCapture Capture;
  RegisterEffect<CTestEffect>(RegisterTestKeywords().nEffect, "again");
  CHECK(Capture.Count("_EffectEntries.find( Token ) == _EffectEntries.end()") == 1);
}

TEST_CASE("The name of an effect without a keyword is built once, whichever thread asks first", "[effect][name]")
{
  CChosenEffect Effect;
  CScript Script("\n\n\nkey = yes");
  Script.Reader().ReadStatement(false);
  Effect.SetLocation(Script.Reader().GetLocation());
  std::vector<const char*> Names(8, nullptr);
  std::vector<std::thread> Threads;
  for (size_t t = 0; t < Names.size(); ++t)
    Threads.emplace_back([&, t] { Names[t] = Effect.GetName(); });
  for (std::thread& Thread : Threads)
    Thread.join();
  for (const char* pszName : Names)
  {
    CHECK(pszName == Names[0]);
    CHECK(std::string(pszName) == "test.txt:4");
  }
}
