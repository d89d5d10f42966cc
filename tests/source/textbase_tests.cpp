#include "textbase.h"

#include "contextlocalizationtext.h"
#include "defines_game.h"
#include "eventscope.h"
#include "gamedate.h"
#include "gamelogcategories.h"
#include "scoppedvariable.h"
#include "scriptedlocalization.h"
#include "source/testlocalisation.h"
#include "source/testworld/testtick.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"
#include "support/define_override.h"
#include "variables.h"

#include "qor_parser/lexer.h"

#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
std::string Expand(const CEventScope& Scope, const char* pszText)
{
  return LocalizeInScope(Scope, CString(pszText)).GetStdString();
}

// The depth every test but the cap's own expands with.
struct SExpansionDepth
{
  CDefineOverride<int32_t> Depth{NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 8};
};

// A scripted text that always yields the key.
void AddScriptedText(CScriptedLocalisationDatabase& Database, const char* pszName, const char* pszKey)
{
  auto* pKeys = new SScriptedLocalizationKeyList();
  auto* pEntry = new SScriptedLocalizationKey();
  pEntry->Key = pszKey;
  pKeys->Entries.PushBack(TScopedPtr<SScriptedLocalizationKey>(pEntry));
  auto* pText = new CScriptedLocalization();
  pText->SetName(pszName);
  pText->AddText(pKeys, nullptr);
  Database.Add(pText);
}
} // namespace

TEST_CASE_METHOD(SExpansionDepth, "Texts expand links and commands bracket by bracket from the recorded scope",
                 "[textbase]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope Root;
  Root.SetCountry(World.Tag("GER"), true);
  CEventScope From;
  From.SetCountry(World.Tag("FRA"), true);
  CEventScope Scope;
  Scope.SetState(3, true);
  Scope.SetRoot(&Root);
  Scope.SetFrom(&From);

  struct SCase
  {
    const char* pszText;
    const char* pszExpected;
  };
  const SCase aCases[] = {
      {"no brackets at all", "no brackets at all"},
      {"[This.GetID] and [Root.GetTag]", "3 and GER"},
      {"[GetID]", ""},
      {"[ROOT.gettag]", "GER"},
      {"[Root.Capital.GetID]", "1"},
      {"[This.Owner.GetTag]", "ENG"},
      {"[Owner.GetTag]", ""},
      {"[FRA.Capital.Owner.GetTag]", "FRA"},
      {"[2.GetID]/[3.Controller.GetTag]", "2/ENG"},
      {"[From.GetTag] [This.GetTag]", "FRA FRA"},
      {"[From.From.GetTag]", "FRA"},
      {"[GER.GetFlag]", "\x12GER"},
      {"[]", ""},
      {"a]b", "a]b"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    CHECK(Expand(Scope, Case.pszText) == Case.pszExpected);
  }
}

TEST_CASE_METHOD(SExpansionDepth, "Malformed brackets are reported and never read past the text", "[textbase]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  struct SCase
  {
    const char* pszText;
    const char* pszExpected;
    const char* pszReport;
  };
  const SCase aCases[] = {
      {"abc[This.GetTag", "abc", "!\"Unterminated '[' or '{' when generating property\""},
      {"x[This.GetTag][", "xGER", "!\"Unterminated '[' or '{' when generating property\""},
      {"[[GetTag]]", "]", nullptr},
      {"[This...]", "", "!\"Unknown promotion\""},
      {"[0.GetID]", "", "!\"Unknown state\""},
      {"[-5.GetID]", "", "!\"Unknown state\""},
      {"[99999999999999999999.GetID]", "", "!\"Unknown state\""},
      {"[This.Overlord.GetTag]", "GER", "false && \"No valid overlord to promote scope to\""},
      {"[?]", "0", nullptr},
      {"[?x|", "", "!\"Unterminated '[' or '{' when generating property\""},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    CAssertCapture Capture;
    CHECK(Expand(Scope, Case.pszText) == Case.pszExpected);
    if (Case.pszReport != nullptr)
      CHECK(Capture.Count(Case.pszReport) >= 1);
  }
}

TEST_CASE_METHOD(SExpansionDepth, "A long text with many brackets expands without growing the stack",
                 "[textbase]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope Scope;
  Scope.SetCountry(World.Tag("ITA"), true);
  std::string sText;
  std::string sExpected;
  for (int32_t i = 0; i < MAX_TEXT_EXPANSION_BRACKETS; ++i)
  {
    sText += "[This.GetTag]-";
    sExpected += "ITA-";
  }
  sText += std::string(200000, 'x');
  sExpected += std::string(200000, 'x');
  CHECK(Expand(Scope, sText.c_str()) == sExpected);
}

TEST_CASE("Expansion stops at the define's depth, and at the hard cap whatever the define says", "[textbase]")
{
  CTestWorld World;
  CScriptedLocalisationDatabase Database;
  // Two scripted texts naming each other: a cycle.
  AddScriptedText(Database, "ping", "[pong]");
  AddScriptedText(Database, "pong", "[ping]");
  CTestLocalisation Loc({{"WORD", "word"}});
  CEventScope Scope;
  CTickLogRecorder& Log = CTickLogRecorder::Install();

  SECTION("depth 0 expands nothing")
  {
    const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 0);
    CHECK(Expand(Scope, "[ping]") == "[ping]");
    CHECK(Log.Lines(LOG_ERROR_CATEGORY) == std::vector<std::string>{"Too deep recursion in ProcessString. Key [ping]"});
  }
  SECTION("a cycle ends at the define's depth")
  {
    const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 3);
    CHECK(Expand(Scope, "[ping]") == "[pong]");
    CHECK(Log.Lines(LOG_ERROR_CATEGORY).size() == 1);
  }
  SECTION("a text naming itself twice ends at the bracket budget")
  {
    const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 1000000000);
    AddScriptedText(Database, "twice", "[twice][twice]");
    const std::string sOut = Expand(Scope, "[twice]");
    CHECK(sOut.size() < 16 * 1024 * 1024);
    CHECK(Log.Lines(LOG_ERROR_CATEGORY).size() >= 1);
    CHECK(Log.Lines(LOG_ERROR_CATEGORY).back() == "Too many brackets in ProcessString. Key [twice][twice]");
  }
  SECTION("a huge define still ends at the cap")
  {
    const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 1000000000);
    const std::string sOut = Expand(Scope, "[ping]");
    CHECK((sOut == "[ping]" || sOut == "[pong]"));
    CHECK(Log.Lines(LOG_ERROR_CATEGORY).size() == 1);
  }
  SetLogger(nullptr);
}

TEST_CASE_METHOD(SExpansionDepth, "Variable brackets show values, formats, commands of the scope they name and "
                                  "value formatters",
                 "[textbase]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCountry& Germany = World.Country("GER");
  Germany.AccessVariables().Set("half", 1500);
  Germany.AccessVariables().Set("three", 3000);
  Germany.AccessVariables().Set("where", ScopeValueFromStateId(2).GetRaw());
  Germany.AccessVariables().Set("date", 60759371);
  Germany.AccessVariables().Set("token", (_select_event_option_)*1000);
  CTestLocalisation Loc({{"January", "January"}});
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  CTickLogRecorder& Log = CTickLogRecorder::Install();

  struct SCase
  {
    const char* pszText;
    const char* pszExpected;
  };
  const SCase aCases[] = {
      {"[?half] [?three]", "1.5 3"},
      {"[?half|1]", "1.5"},
      {"[?half|%0]", "150%"},
      {"[?missing]", "0"},
      {"[?where.GetID] [?where.GetName]", "2 STATE_2"},
      {"[?where.getid]", "0"},
      {"[?date.GetDateStringNoHour]", "1936.1.1"},
      {"[?date.GetDateString]", " 12:00, 1 January, 1936"},
      {"[?token.GetTokenKey]", "select_event_option"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    CHECK(Expand(Scope, Case.pszText) == Case.pszExpected);
  }
  CHECK(Log.Lines(LOG_ERROR_CATEGORY).empty());
  CHECK(Expand(Scope, "[?half.GetID]").empty());
  CHECK(Log.Lines(LOG_ERROR_CATEGORY) == std::vector<std::string>{"invalid scope for var. Key half.GetID"});
  SetLogger(nullptr);
}

TEST_CASE("Token formatters give the empty text outside the token table", "[textbase]")
{
  const ScopeValueFormatter* pTokenKey = FindScopeValueFormatter("GetTokenKey");
  REQUIRE(pTokenKey != nullptr);
  CHECK(FindScopeValueFormatter("gettokenkey") == nullptr);
  CHECK(GetScopeValueFormatters().size() == 6);
  const CEventScope Scope;
  struct SCase
  {
    int32_t nRaw;
    const char* pszExpected;
  };
  const SCase aCases[] = {
      {-1500, ""}, {2147483000, ""}, {(_select_event_option_)*1000 - 500, "select_event_option"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nRaw);
    CHECK((*pTokenKey)(Scope, CFixedPoint::FromRaw(Case.nRaw)).GetStdString() == Case.pszExpected);
  }
}
