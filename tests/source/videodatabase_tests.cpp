#include "videodatabase.h"

#include "eventscope.h"

#include "qor_console/console/consolecmdmanager.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include "testworld/testworld.h"
#include "triggers/triggertestsupport.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> ItemNames(const CVideoDatabase& Videos)
{
  std::vector<std::string> Names;
  for (const CVideoItem& Item : Videos.GetItems())
    Names.push_back(Item.GetName().GetStdString());
  return Names;
}

CEventScope CountryScope(CCountryTag Tag)
{
  CEventScope Scope;
  Scope.SetCountry(Tag, true);
  return Scope;
}

SConsoleCommandResult RunConsoleCommand(const char* pszCommand)
{
  CConsoleCmdManager& Console = CConsoleCmdManager::Get();
  const auto IsRestricted = Console._IsRestricted;
  Console._IsRestricted = [] { return false; };
  CQorArray<CString> Words;
  Words.PushBack(CString(pszCommand));
  const SConsoleCommandResult Result = Console.Execute(Words);
  Console._IsRestricted = IsRestricted;
  return Result;
}
} // namespace

TEST_CASE("The video database reads the folder's files in listing order, every block an item", "[videos]")
{
  NTriggerTest::RegisterTestKeywords();
  CVfsFixture Vfs;
  CTestWorld World;
  Vfs.MakeDataFile("common/videos/b.txt", R"(
intro = { video = "late.webm" }
)");
  Vfs.MakeDataFile("common/videos/a.txt", R"(
intro = {
  custom_icon = "GFX_intro"
  video = "videos/intro.webm"
  title = INTRO_TITLE
  trigger = { test_country_yes = yes }
  alerts = { alert_one "alert two" }
}
closed = { trigger = { test_no = yes } }
bare = { }
intro = { title = SECOND }
)");
  // Only the folder itself is read.
  Vfs.MakeDataFile("common/videos/old/c.txt", "old = { }\n");

  CVideoDatabase Videos;
  Videos.Load("common/videos");
  REQUIRE(ItemNames(Videos) == std::vector<std::string>{"intro", "closed", "bare", "intro", "intro"});

  const CVideoItem& Intro = Videos.GetItems()[0];
  CHECK(Intro.GetCustomIcon() == "GFX_intro");
  CHECK(Intro.GetVideo() == "videos/intro.webm");
  CHECK(Intro.GetTitle() == "INTRO_TITLE");
  CHECK(ToStrings(Intro.GetAlerts()) == std::vector<std::string>{"alert_one", "alert two"});
  CHECK(Videos.GetItems()[3].GetTitle() == "SECOND");
  CHECK(Videos.GetItems()[3].GetVideo().IsEmpty());
  CHECK(Videos.GetItems()[4].GetVideo() == "late.webm");

  // The items' triggers were read for the country scope and survived the
  // array's growth; a block without one holds an empty trigger, true anywhere.
  const CEventScope Germany = CountryScope(World.Tag("GER"));
  CHECK(Intro.GetTrigger().GetSize() == 1);
  CHECK(Intro.GetTrigger().Evaluate(Germany));
  CHECK_FALSE(Videos.GetItems()[1].GetTrigger().Evaluate(Germany));
  const CVideoItem& Bare = Videos.GetItems()[2];
  CHECK(Bare.GetTrigger().IsEmpty());
  CHECK(Bare.GetTrigger().Evaluate(Germany));
  CHECK(Bare.GetTrigger().Evaluate(CEventScope()));
  CHECK(Bare.GetAlerts().IsEmpty());
  CHECK(Bare.GetCustomIcon().IsEmpty());

  SECTION("Clear destroys every item")
  {
    Videos.Clear();
    CHECK(Videos.GetItems().IsEmpty());
  }
  SECTION("an empty or missing folder adds nothing")
  {
    Videos.Load("common/videos/none");
    Videos.Load("common/videos_missing");
    CHECK(Videos.GetItems().GetSize() == 5);
  }
}

TEST_CASE("The video database reports malformed definitions with file and line and reads on", "[videos]")
{
  struct SCase
  {
    const char* pszName;
    const char* pszText;
    std::vector<std::string> Items;
    const char* pszReport; // a part of the logged error, or null for none
  };
  const SCase Case = GENERATE(values<SCase>({
      {"unknown key", "v = {\n colour = red\n video = \"a\" }\nw = { }", {"v", "w"},
       "Invalid token for video item: colour, near line: 2\" in file: \"common/videos/bad.txt\" near line: 2"},
      {"unknown key with a block", "v = { extra = { a = { b } } title = T }", {"v"}, "Invalid token for video item"},
      {"top-level word", "v = word\nw = { }", {"w"}, "Expected opening brace"},
      {"top-level list of words", "v = word w = { }", {"w"}, "Expected opening brace"},
      {"unclosed block", "v = { video = \"a\"", {"v"}, "Expected closing brace"},
      {"alerts not a list", "v = { alerts = single }", {"v"}, "Expected start of list"},
      {"block inside alerts", "v = { alerts = { a { b } c } }", {"v"}, "Malformed token"},
      {"block as a title", "v = { title = { x } }", {"v"}, "Malformed token"},
      {"trigger not a block", "v = { trigger = yes }", {"v"}, "Non assign trigger is not enclosed in {}"},
      {"unknown trigger", "v = { trigger = { no_such_trigger = yes } }", {"v"}, "Unknown trigger-type"},
      {"empty file", "", {}, nullptr},
      {"comment only", "# nothing here\n", {}, nullptr},
      {"key without value", "v", {}, "Expected opening brace: v, near line: 1"},
  }));
  CAPTURE(Case.pszName);
  NTriggerTest::RegisterTestKeywords();
  CVfsFixture Vfs;
  Vfs.MakeDataFile("common/videos/bad.txt", Case.pszText);
  CScopedCapturingLogger Log;
  CAssertCapture Capture;
  CVideoDatabase Videos;
  Videos.Load("common/videos");
  CHECK(ItemNames(Videos) == Case.Items);
  if (Case.pszReport != nullptr)
    CHECK(Log->Count(Case.pszReport) >= 1);
  else
    CHECK(Log->Count("Error") == 0);
}

TEST_CASE("The console's reload_video_player reads the video folder afresh", "[videos][console]")
{
  CVfsFixture Vfs;
  Vfs.MakeDataFile("common/videos/a.txt", "first = { }\nsecond = { }\n");
  CVideoDatabase Videos;
  Videos.Load("common/videos");
  Videos.Load("common/videos");
  REQUIRE(Videos.GetItems().GetSize() == 4);
  Vfs.MakeDataFile("common/videos/a.txt", "third = { }\n");

  const SConsoleCommandResult Result = RunConsoleCommand("reload_video_player");
  CHECK(Result._bSuccess);
  CHECK(Result._Message == "Video database and video player reset");
  CHECK(ItemNames(Videos) == std::vector<std::string>{"third"});
}
