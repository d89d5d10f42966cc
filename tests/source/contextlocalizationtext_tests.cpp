#include "contextlocalizationtext.h"

#include "defines_game.h"
#include "eventscope.h"
#include "graphics/eventtargetnames.h"
#include "scriptedlocalization.h"
#include "source/testlocalisation.h"
#include "source/testworld/testworld.h"
#include "state.h"
#include "support/assert_capture.h"
#include "support/define_override.h"
#include "source/triggers/triggertestsupport.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
std::string Run(CContextLocalizationText& Text, const char* pszText)
{
  CString sOut;
  return Text.ProcessString(sOut, CString(pszText), 0, false).GetStdString();
}
} // namespace

TEST_CASE("A text used before any setter reports and reads nothing", "[contextlocalizationtext]")
{
  const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 4);
  CContextLocalizationText Text(true);
  CAssertCapture Capture;
  CHECK(Run(Text, "a[GetName]b[Root.Capital.GetName]c") == "abc");
  CHECK(Capture.Count("_CurrentPointer != NO_POINTER") == 4);
  CHECK(Capture.Count() == 4);
}

TEST_CASE("Setters given null report, and a command on the empty slot writes NULL", "[contextlocalizationtext]")
{
  const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 4);
  CTestWorld World(CTestWorld::WithTestMap());
  CContextLocalizationText Text(true);
  CAssertCapture Capture;
  Text.SetState(nullptr);
  CHECK(Capture.Count("pState") == 1);
  CHECK(Run(Text, "[GetID]") == "NULL");
  CHECK(Capture.Count("_Pointers[ _CurrentPointer ]") == 1);
  Text.SetCountry(nullptr);
  CHECK(Run(Text, "[Capital.GetID]").empty());
  CHECK(Capture.Count("_Pointers[ _CurrentPointer ]") == 2);
}

TEST_CASE("A text pointed at a state starts every bracket from it", "[contextlocalizationtext]")
{
  const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 4);
  CTestWorld World(CTestWorld::WithTestMap());
  CContextLocalizationText Text(true);
  Text.SetState(&World.State(2));
  CHECK(Run(Text, "[GetID] [Owner.GetTag] [getid] [Controller.Capital.GetID]") == "2 FRA 2 2");
  CAssertCapture Capture;
  CHECK(Run(Text, "[Nowhere.GetID]") == "2");
  CHECK(Capture.Count("!\"Unknown promotion\"") == 1);
  CHECK(Run(Text, "[Frobnicate]").empty());
  CHECK(Capture.Count() == 1);
}

TEST_CASE("Saved event targets are links while the text is on the event scope", "[contextlocalizationtext]")
{
  const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 4);
  CTestWorld World(CTestWorld::WithTestMap());
  const uint16_t nTarget = GetEventTargetNameIndex("text_target");
  const uint16_t nGlobal = GetEventTargetNameIndex("text_global_target");
  CEventScope Target;
  Target.SetState(3, true);
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  Scope.SaveEventTarget(nTarget, Target);
  CEventScope GlobalTarget;
  GlobalTarget.SetCountry(World.Tag("ITA"), true);
  World.GameState().SetSavedEventTarget(nGlobal, GlobalTarget);

  CHECK(LocalizeInScope(Scope, "[text_target.GetID] [text_global_target.GetTag] [This.GetTag]").GetStdString() ==
        "3 ITA GER");
  // Unknown names on the event scope are passed over without a report; the
  // command is then a scripted text that does not exist.
  CAssertCapture Capture;
  CHECK(LocalizeInScope(Scope, "[never_saved_name.GetID]").IsEmpty());
  CHECK(Capture.Count() == 0);
}

TEST_CASE("A command no kind lists is a scripted text chosen in a scope of the pointed object",
          "[contextlocalizationtext]")
{
  const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 4);
  const NTriggerTest::STokens& Tokens = NTriggerTest::RegisterTestKeywords();
  CTestWorld World(CTestWorld::WithTestMap());
  CScriptedLocalisationDatabase Database;
  NScriptTest::CScript Script("defined_text = { name = state_word text = { trigger = { test_country_yes = yes } "
                               "localization_key = COUNTRY_WORD } text = { localization_key = OTHER_WORD } }");
  Database.Load(Script.Reader());
  (void)Tokens;
  CTestLocalisation Loc({{"COUNTRY_WORD", "country [This.GetTag]"}, {"OTHER_WORD", "other"}});

  CEventScope Scope;
  Scope.SetCountry(World.Tag("ENG"), true);
  struct SCase
  {
    const char* pszText;
    const char* pszExpected;
  };
  const SCase aCases[] = {
      {"[state_word]", "country ENG"},
      {"[3.state_word]", "other"},
      // The chosen text expands in the same text, from its recorded scope.
      {"[FRA.state_word]", "country ENG"},
      {"[STATE_WORD]", ""},
  };
  // The country trigger reports the state scope it is evaluated in.
  CAssertCapture Capture;
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    CHECK(LocalizeInScope(Scope, Case.pszText).GetStdString() == Case.pszExpected);
  }
  // Without localising, the key is the text.
  CContextLocalizationText Raw(false);
  Raw.SetScope(&Scope);
  CHECK(Run(Raw, "[state_word]") == "COUNTRY_WORD");
}
