#include "triggers/contexttrigger.h"

#include "eventscope.h"
#include "source/testworld/testworld.h"

#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include "triggertestsupport.h"

#include <catch2/catch.hpp>

#include <string>

using NScriptTest::CScript;

TEST_CASE("A target key with a block becomes a scope change evaluated in the target's scope", "[contexttrigger]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const NTriggerTest::STokens& Tokens = NTriggerTest::RegisterTestKeywords();
  (void)Tokens;
  CEventScope StateScope;
  StateScope.SetState(1, true);
  struct SCase
  {
    const char* pszMembers;
    bool bResult;
  };
  const SCase Cases[] = {
      // The owner of state 1 is a country: the country-only trigger holds.
      {"owner = { test_country_yes = yes }", true},
      {"GER = { test_country_yes = yes test_no = yes }", false},
      {"owner = { }", true},
      {"2 = { test_country_yes = yes }", false},
      {"2 = { owner = { test_country_yes = yes } }", true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    CAssertCapture Capture;
    CAndTrigger Root;
    NTriggerTest::ReadBlock(Root, Case.pszMembers);
    REQUIRE(Root.GetSize() == 1);
    CHECK(dynamic_cast<const CContextTrigger*>(Root[0]) != nullptr);
    CHECK(Root.Evaluate(StateScope) == Case.bResult);
  }
}

TEST_CASE("A scope change to a saved target nobody saved is false once the game runs", "[contexttrigger]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  World.GameState().SetGameStarted(true);
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  CAndTrigger Root;
  NTriggerTest::ReadBlock(Root, "event_target:ct_nobody = { test_yes = yes }");
  CAssertCapture Capture;
  CHECK_FALSE(Root.Evaluate(Scope));
}

TEST_CASE("A scope change's tooltip puts one member beside its header and several beneath", "[contexttrigger]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  std::vector<std::pair<const char*, const char*>> Keys = NTriggerTest::TooltipKeys();
  Keys.push_back({"TRIGGER_OWNER", "Owner"});
  NTriggerTest::SLocalisation Localisation(Keys);
  CEventScope StateScope;
  StateScope.SetState(1, true);

  CAndTrigger One;
  NTriggerTest::ReadBlock(One, "owner = { test_yes = yes }");
  CHECK(One.GetDesc(StateScope, false, 0, TRIGGER_DESC_NORMAL).GetStdString() == "(+)Owner: yes\n");
  CHECK(One.GetDesc(StateScope, false, 2, TRIGGER_DESC_NORMAL).GetStdString() == "      Owner: yes\n");

  CAndTrigger Two;
  NTriggerTest::ReadBlock(Two, "owner = { test_yes = yes test_no = yes }");
  CHECK(Two.GetDesc(StateScope, false, 0, TRIGGER_DESC_NORMAL).GetStdString() ==
        "(-)Owner:\n   yes\n   no\n");

  CAndTrigger Tag;
  NTriggerTest::ReadBlock(Tag, "FRA = { test_yes = yes }");
  CHECK(Tag.GetDesc(StateScope, false, 0, TRIGGER_DESC_NORMAL).GetStdString() == "(+)\x11YFRA\x11!: yes\n");
}
