#include "triggers/customtriggertooltiptrigger.h"

#include "eventscope.h"

#include "support/assert_capture.h"

#include "triggertestsupport.h"

#include <catch2/catch.hpp>

#include <string>

using namespace NTriggerTest;

namespace
{
std::string Text(const CString& s)
{
  return s.GetStdString();
}
} // namespace

TEST_CASE("A custom tooltip shows one line for its members, its _NOT form inside a NOT",
          "[customtriggertooltiptrigger]")
{
  auto Keys = TooltipKeys();
  Keys.push_back({"MY_TT", "My condition"});
  Keys.push_back({"MY_TT_NOT", "Not my condition"});
  Keys.push_back({"PLAIN_TT", "Plain\n"});
  SLocalisation Localisation(Keys);
  const CEventScope Scope;
  struct SCase
  {
    const char* pszMembers;
    const char* pszText;
  };
  const SCase Cases[] = {
      {"custom_trigger_tooltip = { tooltip = MY_TT test_yes = yes test_no = yes }", "(-)My condition\n"},
      {"not = { custom_trigger_tooltip = { tooltip = MY_TT test_no = yes } }", "(+)Not my condition\n"},
      // Without a _NOT form the plain line; a line's own newline stays single.
      {"not = { custom_trigger_tooltip = { tooltip = PLAIN_TT test_no = yes } }", "(+)Plain\n"},
      // Without a tooltip the block shows nothing.
      {"custom_trigger_tooltip = { test_no = yes }", ""},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    CAndTrigger Root;
    ReadBlock(Root, Case.pszMembers);
    CHECK(Text(Root.GetDesc(Scope, false, 0, TRIGGER_DESC_NORMAL)) == Case.pszText);
  }
}

TEST_CASE("A custom tooltip decides as the AND of its members", "[customtriggertooltiptrigger]")
{
  // A block where the key belongs is malformed.
  CAssertCapture Capture;
  struct SCase
  {
    const char* pszMembers;
    bool bResult;
  };
  const SCase Cases[] = {
      {"custom_trigger_tooltip = { tooltip = X test_yes = yes }", true},
      {"custom_trigger_tooltip = { tooltip = X test_yes = yes test_no = yes }", false},
      {"custom_trigger_tooltip = { tooltip = { ignored = yes } test_yes = yes }", true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    CAndTrigger Root;
    ReadBlock(Root, Case.pszMembers);
    REQUIRE(Root.GetSize() == 1);
    CHECK(Root[0]->GetSize() == 1 + (Case.bResult ? 0 : 1));
    CHECK(Root.Evaluate(CEventScope()) == Case.bResult);
  }
}
