#include "triggers/logscripttrigger.h"

#include "eventscope.h"
#include "graphics/consolecmdimpl.h"

#include "qor_console/console/developerconsole.h"
#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"
#include "support/define_override.h"
#include "defines_game.h"

#include "triggertestsupport.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <string>
#include <vector>

using namespace NTriggerTest;
using NScriptTest::CScript;
using NScriptTest::SLogRecorder;

TEST_CASE("log writes its localised text and never changes the block's result", "[logscripttrigger]")
{
  SLocalisation Localisation({{"LOG_KEY", "Checked"}, {"LOG_INDIRECT", "LOG_KEY"}});
  // Texts are expanded in the scope (at depth 0 they are only logged).
  const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 4);
  struct SCase
  {
    const char* pszMembers;
    bool bResult;
    const char* pszLine;
  };
  const SCase Cases[] = {
      {"log = \"plain text\" test_yes = yes", true, "plain text\n"},
      {"log = LOG_KEY test_no = yes", false, "Checked\n"},
      // The text is localised twice: a key may name another key.
      {"test_yes = yes log = LOG_INDIRECT", true, "Checked\n"},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszMembers);
    CAndTrigger Root;
    ReadBlock(Root, Case.pszMembers);
    // AND stops at a false member, so the log line of a block comes first.
    SLogRecorder Log;
    CHECK(Root.Evaluate(CEventScope()) == Case.bResult);
    CHECK(Log.Lines() == std::vector<std::string>{Case.pszLine});
  }
}

TEST_CASE("log without a text is refused", "[logscripttrigger]")
{
  CAssertCapture Capture;
  CScript Script("test = { log = \"\" }");
  CAndTrigger Root;
  ReadBlock(Script, Root);
  CHECK(Capture.Count("Not a valid value: , near line: 1") == 1);
}

TEST_CASE("In debug mode log also writes to the shown developer console and flushes the game log",
          "[logscripttrigger]")
{
  SLocalisation Localisation({});
  const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 4);
  CAndTrigger Root;
  ReadBlock(Root, "log = \"to the console\"");
  g_bDebugMode = true;
  {
    SLogRecorder Log;
    CHECK(Root.Evaluate(CEventScope())); // no console: only the log
    CHECK(Log.Lines() == std::vector<std::string>{"to the console\n", ""});
  }
  CDeveloperConsole Console;
  Root.Evaluate(CEventScope());
  CHECK(Console.GetLines().IsEmpty());
  Console.SetShown(true);
  Root.Evaluate(CEventScope());
  REQUIRE(Console.GetLines().GetSize() == 1);
  CHECK(Console.GetLines()[0] == "to the console");
  g_bDebugMode = false;
  Root.Evaluate(CEventScope());
  CHECK(Console.GetLines().GetSize() == 1);
}
