// The game state's reset, new game, load and save around the save block, and
// the map check.

#include "gamestate.h"

#include "country.h"
#include "diplomacy/diplomacystatus.h"
#include "ingameidler.h"
#include "map.h"
#include "source/testworld/testsavedworld.h"
#include "state.h"
#include "support/assert_capture.h"
#include "technology/countrytechnology.h"
#include "variables.h"

#include "karvanelib/qor_program.h"
#include "platform/platform_messagebox.h"
#include "platform/platform_random.h"
#include "qor_crashreport2/qor_crashreporter.h"
#include "qor_localize/qor_localize.h"
#include "qor_parser/script_fixture.h"

#include "qor_core/uuid.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NScriptRoundTrip::EForm;

namespace
{
bool FailingRandomSource(void* /*pBuffer*/, size_t /*nSize*/) { return false; }

// The system's random source fails while one lives.
struct SFailingRandomSource
{
  PlatformRandomBytesSource pPrevious = PlatformSetRandomBytesSource(&FailingRandomSource);
  ~SFailingRandomSource() { PlatformSetRandomBytesSource(pPrevious); }
};

bool Logged(NScriptTest::SLogRecorder& Log, const std::string& sText)
{
  for (const std::string& sLine : Log.Lines())
    if (sLine.find(sText) != std::string::npos)
      return true;
  return false;
}

// A current idler for one test.
struct SCurrentIdler
{
  CInGameIdler Idler;
  SCurrentIdler() { SetCurrentIdler(&Idler); }
  ~SCurrentIdler() { SetCurrentIdler(nullptr); }
};

// What the map check shows instead of a message box.
std::vector<std::string> g_Boxes;
void RecordBox(const char* pszText, const char* pszCaption, bool /*bError*/)
{
  g_Boxes.push_back(std::string(pszCaption) + ": " + pszText);
}
} // namespace

TEST_CASE("Reset leaves an empty game: no events, targets, groups, records or threat, the default date, a new id",
          "[gamestate][reset]")
{
  CTestSavedWorld Saved;
  CTestWorld& World = Saved.World();
  CGameState& GameState = Saved.GameState();
  const CString sOldId = GameState.GetGameUniqueId();
  GameState.SetOriginalTag(World.Tag("D01"), World.Tag("GER"));
  World.Country("ENG").SetMajor(true);
  GameState.Reset();

  CHECK_FALSE(GameState.IsClearing());
  CHECK_FALSE(GameState.IsLoadedGame());
  CHECK_FALSE(GameState.IsTutorial());
  CHECK(GameState.GetGameSpeed() == 0);
  CHECK(GameState.GetNumFiredEvents() == 0);
  CHECK(GameState.GetPendingEvents().IsEmpty());
  CHECK(GameState.GetSavedEventTargets().IsEmpty());
  CHECK(GameState.GetFactions().IsEmpty());
  CHECK_FALSE(World.Country("FRA").GetDiplomacyStatus().HasFaction());
  CHECK(GameState.GetDifficultySettingItems().IsEmpty());
  CHECK(GameState.GetTechnologySharingGroups().IsEmpty());
  CHECK(World.Country("GER").GetTechnology().GetSharingGroups().IsEmpty());
  CHECK(GameState.GetControlGroup(7, World.Tag("GER")).IsEmpty());
  CHECK(GameState.IsValidControlGroupIndex(0, World.Tag("D03")));
  CHECK(GameState.GetWorldThreatSources().IsEmpty());
  CHECK(GameState.GetVariables().IsEmpty());
  CHECK(GameState.GetSunkConvoys().IsEmpty());
  CHECK(GameState.GetQueuedUnitDeletions().IsEmpty());
  CHECK(GameState.GetMajors().IsEmpty());
  CHECK(GameState.GetOriginalTagList(World.Tag("GER")).IsEmpty());
  CHECK(GameState.GetCurrentDate().GetRawValue() == CGameDate().GetRawValue());
  CHECK(GameState.GetCurrentYear() == 0);
  REQUIRE(GameState.GetUnitLeaders().GetSize() == 1);
  CHECK(GameState.GetUnitLeaders()[0] == NOID);
  CHECK(GameState.GetUnitLeader(0) == nullptr);
  CHECK(GameState.GetGameUniqueSeed() == 0);
  CHECK(GameState.GetAverageMajorIC().GetRaw() == 0);
  CHECK_FALSE(GameState.GetTensionScalingBaseCountry().IsValid());
  CHECK(GameState.NewNavyId() == CID(61, 1));
  CHECK(GameState.NewLandCombatId() == CID(62, 1));
  // The next pending event counts from 1 again.
  CHECK(GameState.AddPendingEvent(&Saved.Asked(), World.Tag("ENG"), CEventScope(), CGameDate()) == 1);

  const CString& sNewId = GameState.GetGameUniqueId();
  CHECK(sNewId.GetLength() == 36);
  CHECK(sNewId != sOldId);
}

TEST_CASE("The game id is a random version-4 UUID, and a failing random source leaves the game state untouched",
          "[gamestate][reset]")
{
  for (int32_t i = 0; i < 64; ++i)
  {
    const std::string sId = GenerateRandomUuidText().GetStdString();
    REQUIRE(sId.size() == 36);
    CHECK(sId.find_first_not_of("0123456789abcdef-") == std::string::npos);
    CHECK((sId[8] == '-' && sId[13] == '-' && sId[18] == '-' && sId[23] == '-'));
    CHECK(sId[14] == '4');
    CHECK(std::string("89ab").find(sId[19]) != std::string::npos);
  }
  CHECK(GenerateRandomUuidText() != GenerateRandomUuidText());

  CTestSavedWorld Saved;
  CGameState& GameState = Saved.GameState();
  SFailingRandomSource Failing;
  CHECK_THROWS_AS(GameState.Reset(), CEntropyError);
  CHECK(GameState.GetGameSpeed() == 3);
  CHECK(GameState.GetFactions().GetSize() == 1);
  CHECK_FALSE(GameState.IsClearing());

  // A load that cannot set up its new game fails, reported, and ends.
  const std::string sSave = SaveGameState(GameState, EForm::Text);
  NScriptTest::SLogRecorder Log;
  CHECK_FALSE(LoadGameState(GameState, sSave, EForm::Text));
  CHECK_FALSE(GameState.IsLoadingSavegame());
  CHECK(Logged(Log, "Failed to load save file test.tavo"));
}

TEST_CASE("A load keeps the save meta and the loaded mark through its reset, a plain reset clears both",
          "[gamestate][reset]")
{
  CTestSavedWorld Saved;
  CGameState& GameState = Saved.GameState();
  GameState.AccessSaveMeta().AddHuman(CHuman("first", "First", 1, false));
  const std::string sSave = SaveGameState(GameState, EForm::Text);
  REQUIRE(LoadGameState(GameState, sSave, EForm::Text));
  CHECK(GameState.IsLoadedGame());
  CHECK(GameState.GetSaveMeta().FindHuman("first") != nullptr);
  GameState.Reset();
  CHECK_FALSE(GameState.IsLoadedGame());
  CHECK(GameState.GetSaveMeta().GetHumans().IsEmpty());
}

TEST_CASE("Saving adds the humans to the save meta unless its player list is fixed", "[gamestate][reset]")
{
  const bool bFixed = GENERATE(false, true);
  CAPTURE(bFixed);
  CTestWorld World;
  CGameState& GameState = World.GameState();
  GameState.AddHuman(CHuman("player", "Player", 2, false));
  GameState.AccessSaveMeta().SetPlayerListFixed(bFixed);
  bool bWritten = false;
  SaveGameState(GameState, EForm::Binary, &bWritten);
  CHECK(bWritten);
  CHECK((GameState.GetSaveMeta().FindHuman("player") != nullptr) == !bFixed);
}

TEST_CASE("A loaded save makes the chosen country the player's only with a graphical front end and a valid tag",
          "[gamestate][reset]")
{
  struct SCase
  {
    bool bGraphical;
    const char* pszPlayer;
    const char* pszExpected;
  };
  const SCase Cases[] = {{true, "ENG", "ENG"}, {true, nullptr, "ITA"}, {false, "ENG", "ITA"}};
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.bGraphical, Case.pszPlayer);
    CTestSavedWorld Saved;
    CTestWorld& World = Saved.World();
    CGameState& GameState = Saved.GameState();
    const std::string sSave = SaveGameState(GameState, EForm::Text);
    GameState.SetPlayer(World.Tag("ITA"));
    SCurrentIdler Current;
    Current.Idler.SetGraphical(Case.bGraphical);
    const CCountryTag Player = Case.pszPlayer != nullptr ? World.Tag(Case.pszPlayer) : CCountryTag();
    REQUIRE(LoadGameState(GameState, sSave, EForm::Text, Player));
    CHECK(GameState.GetPlayer() == World.Tag(Case.pszExpected));
  }
}

TEST_CASE("A load runs in the program's loading mode and puts the mode back", "[gamestate][reset]")
{
  CTestSavedWorld Saved;
  const std::string sSave = SaveGameState(Saved.GameState(), EForm::Binary);
  CProgram Program;
  Program.SetMode(3);
  REQUIRE(LoadGameState(Saved.GameState(), sSave, EForm::Binary));
  CHECK(Program.GetMode() == 3);
}

TEST_CASE("A new game on the test map: states take their provinces, countries get their AI, one item per setting",
          "[gamestate][reset]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CGameState& GameState = World.GameState();
  CDifficultySettingDatabase Difficulties;
  Difficulties.AddSetting(new CDifficultySetting("diff_only", nullptr, CQorArray<CCountryTag>()));
  LocalizeCreateTables();
  LocalizeSetCurrentLanguage("l_english");
  for (int32_t nRound = 0; nRound < 2; ++nRound)
  {
    CAPTURE(nRound);
    GameState.SetupNewGame();
    CHECK(World.State(1).GetProvinces().GetSize() == 2);
    CHECK_FALSE(World.State(1).GetOwner().IsValid());
    CHECK(World.Country("GER").GetAI() != nullptr);
    CHECK(World.Country("D03").GetAI() != nullptr);
    CHECK(GameState.GetDifficultySettingItems().GetSize() == 1);
  }
  LocalizeDestroyTables();
}

TEST_CASE("The map check records that the map is not yet known good, and a broken map or none is reported, not fatal",
          "[gamestate][reset]")
{
  CTestWorld World;
  CQorCrashReporter::Clear();
  g_Boxes.clear();
  const PlatformMessageBoxSink pPrevious = PlatformSetMessageBoxSink(&RecordBox);
  CAssertCapture Capture; // the texts are not localised here
  CHECK_FALSE(World.GameState().CheckMapInGoodState());
  {
    CMap Map;
    CHECK_FALSE(World.GameState().CheckMapInGoodState());
    Map.SetInGoodState(true);
    CHECK(World.GameState().CheckMapInGoodState());
  }
  PlatformSetMessageBoxSink(pPrevious);
  CHECK(CQorCrashReporter::GetValue("IsMapInGoodState") == "no");
  REQUIRE(g_Boxes.size() == 2);
  CHECK(g_Boxes[0] == "MAP_LOADING_ERROR_TITLE: MAP_LOADING_ERROR_INTROMAP_LOADING_ERROR_GENERAL_MITIGATION_PRELUDE"
                      "MAP_LOADING_ERROR_MITIGATION_STEAMMAP_LOADING_ERROR_GENERAL_MITIGATION_EPILOG");
}
