#include "triggers/scriptedtrigger.h"

#include "eventscope.h"
#include "scriptedtriggerdatabase.h"

#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include "triggertestsupport.h"

#include <catch2/catch.hpp>

#include <string>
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

// Enters the definition and reads its body.
CScriptedTriggerDefinition& Define(CScriptedTriggerDatabase& Database, const char* pszName,
                                   const std::string& sBody)
{
  CScriptedTriggerDefinition& Definition = *Database.AddDefinition(pszName);
  ReadBlock(Definition, sBody);
  return Definition;
}
} // namespace

TEST_CASE("A scripted trigger holds as its definition under yes and the other way under no", "[scriptedtrigger]")
{
  CScriptedTriggerDatabase Database;
  Define(Database, "is_fine", "test_yes = yes");
  Define(Database, "is_bad", "test_yes = yes test_no = yes");
  struct SCase
  {
    const char* pszMembers;
    bool bResult;
  };
  const SCase Cases[] = {
      {"is_fine = yes", true}, {"is_fine = no", false},        {"IS_BAD = yes", false},
      {"is_bad = no", true},   {"not = { is_bad = no }", false}, {"or = { is_bad = yes is_fine = yes }", true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    CAndTrigger Root;
    ReadBlock(Root, Case.pszMembers);
    REQUIRE(Root.GetSize() == 1);
    CHECK(Root.Evaluate(CEventScope()) == Case.bResult);
  }

  CAndTrigger Root;
  ReadBlock(Root, "is_fine = yes");
  const CScriptedTrigger* pReference = dynamic_cast<const CScriptedTrigger*>(Root[0]);
  REQUIRE(pReference != nullptr);
  CHECK(std::string(pReference->GetName()) == "is_fine");
  CHECK(pReference->GetDefinition() == Database.GetItemByName("IS_FINE"));
  CHECK(std::string(CScriptedTrigger(nullptr).GetName()) == "null_trigger");
}

TEST_CASE("A scripted trigger's tooltip is its definition's, negated under no", "[scriptedtrigger][desc]")
{
  SLocalisation Localisation(TooltipKeys());
  CScriptedTriggerDatabase Database;
  Define(Database, "is_fine", "test_yes = yes");
  const CEventScope Scope;
  struct SCase
  {
    const char* pszMembers;
    const char* pszText;
  };
  const SCase Cases[] = {
      {"is_fine = yes", "(+)yes\n"},
      {"is_fine = no", "(-)NOT yes\n"},
      // "no" inside a NOT reads as the definition itself.
      {"not = { is_fine = no }", "(+)yes\n"},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    CAndTrigger Root;
    ReadBlock(Root, Case.pszMembers);
    CHECK(Text(Root.GetDesc(Scope, false, 0, TRIGGER_DESC_NORMAL)) == Case.pszText);
  }
}

TEST_CASE("A scripted trigger is visited through its definition", "[scriptedtrigger]")
{
  CScriptedTriggerDatabase Database;
  Define(Database, "is_fine", "test_yes = yes test_no = yes");
  CAndTrigger Root;
  ReadBlock(Root, "is_fine = yes");
  std::vector<std::string> Visited;
  Root.Visit(
      [&](const CTrigger& Trigger)
      {
        Visited.push_back(Trigger.GetName());
        return true;
      });
  CHECK(Visited == std::vector<std::string>{"and", "is_fine", "test_yes", "test_no"});
  CHECK(CScriptedTrigger(nullptr).Visit([](const CTrigger&) { return false; }));
}

TEST_CASE("A block names only scripted triggers whose bodies were read before it", "[scriptedtrigger]")
{
  SLogRecorder Log;
  CAssertCapture Capture;
  CScriptedTriggerDatabase Database;
  // Entered, no body yet: not a trigger.
  Database.AddDefinition("later");
  CScriptedTriggerDefinition& Loop = Define(Database, "loop", "loop = yes later = yes test_yes = yes");
  CHECK(Loop.HasBody());
  REQUIRE(Loop.GetSize() == 1);
  CHECK(Loop.Evaluate(CEventScope()));
  CHECK(Capture.Count("Unknown trigger-type: loop, near line: 1\nUnknown trigger-type: later, near line: 1") == 1);
  CHECK(Database.GetNumDefinitions() == 2);
  CHECK(Database.AddDefinition("LOOP") == &Loop);
  CHECK(Database.GetItemByName("nothing") == nullptr);
}
