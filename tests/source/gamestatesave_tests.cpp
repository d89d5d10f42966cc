// The game state's block of a save: the round trip through Save and Load in
// both forms, the order of its keys, malformed saves, and a sweep of damaged
// saves.

#include "gamestate.h"

#include "country.h"
#include "difficulty_settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/faction.h"
#include "graphics/eventtargetnames.h"
#include "gameplaysettings.h"
#include "militaryidcounters.h"
#include "source/testworld/testsavedworld.h"
#include "sessionupdatethreaded.h"
#include "support/assert_capture.h"
#include "technology/countrytechnology.h"
#include "technology/technologysharinggroup.h"
#include "variables.h"

#include "karvanelib/id.h"
#include "karvanelib/sysconfig.h"
#include "qor_parser/script_fixture.h"

#include "qor_core/thread/qor_atomic_tbb.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using NScriptRoundTrip::EForm;
using NScriptRoundTrip::FormName;

std::string SaveBytes(CGameState& GameState, EForm eForm)
{
  bool bWritten = false;
  const std::string sBytes = SaveGameState(GameState, eForm, &bWritten);
  REQUIRE(bWritten);
  return sBytes;
}

bool LoadBytes(CGameState& GameState, const std::string& sBytes, EForm eForm)
{
  return LoadGameState(GameState, sBytes, eForm);
}

// The keys at the left margin of a text save, in order.
std::vector<std::string> TopLevelKeys(const std::string& sText)
{
  std::vector<std::string> Keys;
  size_t nStart = sText.find('\n') + 1; // past the header
  while (nStart < sText.size())
  {
    size_t nEnd = sText.find('\n', nStart);
    if (nEnd == std::string::npos)
      nEnd = sText.size();
    const std::string sLine = sText.substr(nStart, nEnd - nStart);
    const size_t nEquals = sLine.find('=');
    if (!sLine.empty() && sLine[0] != '\t' && sLine[0] != '}' && nEquals != std::string::npos)
    {
      const std::string sKey = sLine.substr(0, nEquals);
      if (Keys.empty() || Keys.back() != sKey)
        Keys.push_back(sKey);
    }
    nStart = nEnd + 1;
  }
  return Keys;
}
} // namespace

TEST_CASE("A game state saved, loaded and saved again gives the same bytes, in text and in binary",
          "[gamestate][save]")
{
  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  CAPTURE(FormName(eForm));
  CTestSavedWorld Saved;
  CGameState& GameState = Saved.GameState();
  const std::string sFirst = SaveBytes(GameState, eForm);

  REQUIRE(LoadBytes(GameState, sFirst, eForm));
  CHECK_FALSE(GameState.IsLoadingSavegame());
  CHECK(GameState.IsLoadedGame());
  CHECK(SaveBytes(GameState, eForm) == sFirst);

  // What came back, part by part.
  CTestWorld& World = Saved.World();
  CHECK(GameState.GetGameSpeed() == 3);
  CHECK(GameState.GetGameUniqueId() == "4b1d8b8e-1c39-4c6a-9b2e-3f3f3f3f3f3f");
  CHECK(GameState.IsTutorial());
  CHECK(GameState.GetTutorialChapter() == 4);
  CHECK(GameState.GetGamePlaySettings()._nDifficulty == 4);
  CHECK(GameState.FindDifficultySettingItem("diff_weak")->GetMultiplier().GetRaw() == 1500);
  CHECK(GameState.FindDifficultySettingItem("diff_strong")->GetMultiplier().GetRaw() == 0);
  CHECK(GameState.FindSavedEventTarget(GetEventTargetNameIndex("save_target")).GetCountryTag() == World.Tag("FRA"));
  CHECK(GameState.HasEventFired(&Saved.FiredFirst()));
  CHECK(GameState.HasEventFired(&Saved.FiredSecond()));
  REQUIRE(GameState.GetPendingEvents().GetSize() == 1);
  CHECK(GameState.GetPendingEvents()[0]._pEvent == &Saved.Asked());
  CHECK(GameState.GetPendingEvents()[0]._Tag == World.Tag("ENG"));
  REQUIRE(GameState.GetFactions().GetSize() == 1);
  const CFaction& Allies = *GameState.GetFactions()[0];
  CHECK(Allies.GetName() == "Allies");
  CHECK(Allies.GetLeader() == &World.Country("ENG"));
  CHECK(World.Country("FRA").GetDiplomacyStatus().GetFaction() == &Allies);
  CHECK(CReferenceObject::GetById(Allies.GetId()) == &Allies);
  CHECK(GameState.GetControlGroup(7, World.Tag("GER")).GetSize() == 2);
  CHECK(GameState.GetControlGroup(7, World.Tag("GER"))[1]._Id == CID(61, 2));
  CHECK(GameState.GetWorldThreatSources().GetSize() == 1);
  CHECK(GameState.GetVariables().Get("saved_number", 0) == 4500);
  CHECK(GameState.GetSunkConvoys().GetSize() == 1);
  CHECK(GameState.GetAverageMajorIC().GetRaw() == 43250);
  CHECK(GameState.GetTensionScalingBaseCountry() == World.Tag("ITA"));
  const CTechnologySharingGroup* pEast = GameState.FindTechnologySharingGroup("share_east");
  REQUIRE(pEast != nullptr);
  CHECK(pEast->GetMembers().GetSize() == 2);
  CHECK(World.Country("ITA").GetTechnology().GetSharingGroups().Contains(
      const_cast<CTechnologySharingGroup*>(pEast)));
  CHECK(GameState.GetQueuedUnitDeletions().GetSize() == 1);
  CHECK(AtomicGet(GetFrontIndexCounter()) == 12);
  CHECK(CSysConfig::GetRandomSeed() == 77);
}

TEST_CASE("The keys of the game state's block come in their order, the optional ones only when they hold something",
          "[gamestate][save]")
{
  CTestSavedWorld Saved;
  const std::vector<std::string> Expected = {
      "speed", "game_unique_seed", "game_unique_id", "multiplayer_random_seed", "multiplayer_random_count",
      "debug_current_ref_id", "order_index", "front_index", "theatre_index", "navy_id", "land_combat_id",
      "saved_event_target", "gameplaysettings", "start_date", "to_be_deleted", "tutorial_chapter",
      "difficulty_settings", "id", "fired_event_names", "pending_events", "faction", "selection_groups",
      "unit_leader", "threat", "variables", "sunk_convoys_history", "average_major_ic",
      "tension_scaling_base_country", "tech_sharing_group"};
  CHECK(TopLevelKeys(SaveBytes(Saved.GameState(), EForm::Text)) == Expected);

  // After a reset: no queued units, no tutorial, no records; the unit
  // leaders hold the null id alone.
  Saved.GameState().Reset();
  const std::string sEmpty = SaveBytes(Saved.GameState(), EForm::Text);
  const std::vector<std::string> Keys = TopLevelKeys(sEmpty);
  for (const char* pszAbsent : {"to_be_deleted", "tutorial_chapter", "sunk_convoys_history", "faction",
                                "selection_groups", "saved_event_target", "tech_sharing_group"})
  {
    CAPTURE(pszAbsent);
    CHECK(std::find(Keys.begin(), Keys.end(), pszAbsent) == Keys.end());
  }
  CHECK(sEmpty.find("unit_leader={\n\t{ id=0 type=0 }\n}") != std::string::npos);
  CHECK(sEmpty.find("gameplaysettings={\n\tdifficulty=\"very_hard\"") != std::string::npos);
}

TEST_CASE("Only countries with a filled control group get selection groups, each filled group under its number",
          "[gamestate][save]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CQorArray<SControlGroupData> Entries;
  Entries.PushBack(SControlGroupData())->_nAir = 2;
  GameState.SetControlGroup(7, World.Tag("GER"), Entries);
  const std::string sText = SaveBytes(GameState, EForm::Text);
  CHECK(sText.find("selection_groups={\n\ttag=\"GER\"\n\t7={\n\t\t{\n\t\t\tair=2\n\t\t}\n\t}\n}") !=
        std::string::npos);
  CHECK(sText.find("tag=\"ENG\"") == std::string::npos);
}

namespace
{
struct SMalformedSave
{
  const char* pszName;
  const char* pszBody; // after the header
  bool bLoads;
  void (*pCheck)(CTestSavedWorld& Saved);
};

int32_t RawOf(CFixedPoint Value) { return Value.GetRaw(); }

const SMalformedSave MALFORMED_SAVES[] = {
    {"a speed above the fastest is held to it", "speed=9\n", true,
     [](CTestSavedWorld& S) { CHECK(S.GameState().GetGameSpeed() == CGameState::MAX_GAME_SPEED); }},
    {"a block where a number belongs is refused and the next key read", "speed={ 1 2 }\nnavy_id=5\n", true,
     [](CTestSavedWorld& S) {
       CHECK(S.GameState().GetGameSpeed() == 0);
       CHECK(S.GameState().NewNavyId() == CID(61, 6));
     }},
    {"a value where a block belongs is refused and the next key read", "gameplaysettings=5\nvariables=3\nnavy_id=5\n",
     true, [](CTestSavedWorld& S) { CHECK(S.GameState().NewNavyId() == CID(61, 6)); }},
    {"a key that is no keyword is refused", "no_such_key_of_saves=4\nnavy_id=5\n", true,
     [](CTestSavedWorld& S) { CHECK(S.GameState().NewNavyId() == CID(61, 6)); }},
    {"a difficulty out of range keeps the level (the world's 4, which a reset keeps), the other options are taken",
     "gameplaysettings={ setgameplayoptions={ 7 0 } }\n", true,
     [](CTestSavedWorld& S) {
       CHECK(S.GameState().GetGamePlaySettings()._nDifficulty == 4);
       CHECK(S.GameState().GetGamePlaySettings()._nIronman == 0);
     }},
    {"an unknown difficulty name reads as normal", "gameplaysettings={ difficulty=\"impossible\" }\n", true,
     [](CTestSavedWorld& S) {
       CHECK(S.GameState().GetGamePlaySettings()._nDifficulty == CGamePlaySettings::DIFFICULTY_NORMAL);
     }},
    {"fired events this game does not have are dropped",
     "fired_event_names={ id=save_test.99 id=12345678 id=nothing.1 id={ id=17 type=51 } id=17 }\n", true,
     [](CTestSavedWorld& S) {
       CHECK(S.GameState().GetNumFiredEvents() == 1);
       CHECK(S.GameState().HasEventFired(&S.FiredSecond()));
     }},
    {"a pending event without a scope or with an unknown event is dropped",
     "pending_events={ event={ id=save_test.5 } event={ id=save_test.404 scope={ country=\"GER\" } } "
     "event={ id=save_test.5 scope=3 timeout=\"1936.1.1.1\" } event=4 }\n",
     true, [](CTestSavedWorld& S) { CHECK(S.GameState().GetPendingEvents().IsEmpty()); }},
    {"a country already in a faction is refused by the next faction",
     "faction={ members={ \"ENG\" } }\nfaction={ members={ \"ENG\" \"FRA\" \"ENG\" } }\n", true,
     [](CTestSavedWorld& S) {
       REQUIRE(S.GameState().GetFactions().GetSize() == 2);
       CHECK(S.GameState().GetFactions()[0]->GetMembers().GetSize() == 1);
       REQUIRE(S.GameState().GetFactions()[1]->GetMembers().GetSize() == 1);
       CHECK(S.GameState().GetFactions()[1]->GetLeader() == &S.World().Country("FRA"));
       CHECK(S.World().Country("ENG").GetDiplomacyStatus().GetFaction() == S.GameState().GetFactions()[0]);
     }},
    {"a faction without a member of this game is dropped",
     "faction={ name=\"Nobody\" members={ \"XXX\" } }\nfaction={ name=\"None\" }\n", true,
     [](CTestSavedWorld& S) { CHECK(S.GameState().GetFactions().IsEmpty()); }},
    {"a faction id held already gets a new id",
     "faction={ id={ id=5 type=4713 } members={ \"ENG\" } }\nfaction={ id={ id=5 type=4713 } members={ \"FRA\" } }\n",
     true,
     [](CTestSavedWorld& S) {
       REQUIRE(S.GameState().GetFactions().GetSize() == 2);
       const CFaction& First = *S.GameState().GetFactions()[0];
       const CFaction& Second = *S.GameState().GetFactions()[1];
       CHECK(First.GetId() == CID(4713, 5));
       CHECK(Second.GetId() != First.GetId());
       CHECK(CReferenceObject::GetById(Second.GetId()) == &Second);
     }},
    {"selection groups outside 0..9, of an unknown country or with stray values keep what is sound",
     "selection_groups={ tag=\"GER\" 10={ { province=1 } } -1={ { province=1 } } 3={ 5 { province=2 } } }\n"
     "selection_groups={ tag=\"XYZ\" 1={ { province=1 } } }\nselection_groups={ tag=\"ENG\" 2=4 }\n",
     true,
     [](CTestSavedWorld& S) {
       CHECK(S.GameState().GetControlGroup(3, S.World().Tag("GER")).GetSize() == 1);
       CHECK(S.GameState().GetControlGroup(2, S.World().Tag("ENG")).IsEmpty());
     }},
    {"unit leaders always start with the null id", "unit_leader={ { id=4 type=32 } 7 }\n", true,
     [](CTestSavedWorld& S) {
       REQUIRE(S.GameState().GetUnitLeaders().GetSize() == 2);
       CHECK(S.GameState().GetUnitLeaders()[0] == NOID);
       CHECK(S.GameState().GetUnitLeaders()[1] == CID(32, 4));
     }},
    {"sharing groups: a bonus list of the wrong length, an unknown id and a second group of an id",
     "tech_sharing_group={ id=\"share_east\" countries={ GER ITA } bonuses={ 1.000 } }\n"
     "tech_sharing_group={ id=\"nope\" countries={ ENG } }\ntech_sharing_group={ id=\"share_east\" }\n",
     true,
     [](CTestSavedWorld& S) {
       REQUIRE(S.GameState().GetTechnologySharingGroups().GetSize() == 1);
       const CTechnologySharingGroup& Group = *S.GameState().GetTechnologySharingGroups()[0];
       CHECK(Group.GetMembers().GetSize() == 2);
       CHECK(RawOf(Group.GetBonuses()[0]) == 0);
     }},
    {"a threat source at 0 is dropped after reading",
     "threat={ threat={ threat=0.000 final_threat=0.000 tag=\"GER\" } threat={ threat=5.000 final_threat=5.000 "
     "tag=\"GER\" } threat=3 }\n",
     true,
     [](CTestSavedWorld& S) {
       CHECK(S.GameState().GetWorldThreatSources().GetSize() == 1);
       CHECK(RawOf(S.GameState().GetThreatGeneratedBy(S.World().Tag("GER"))) == 5000);
     }},
    {"a difficulty item of a setting this game lacks is dropped",
     "difficulty_settings={ difficulty={ difficulty_setting=\"gone\" multiplier=2.000 } difficulty={ "
     "difficulty_setting=\"diff_strong\" multiplier=0.500 } difficulty=1 }\n",
     true,
     [](CTestSavedWorld& S) {
       CHECK(S.GameState().GetDifficultySettingItems().GetSize() == 2);
       CHECK(RawOf(S.GameState().FindDifficultySettingItem("diff_strong")->GetMultiplier()) == 500);
     }},
    {"queued deletions are sorted and kept once", "to_be_deleted={ { id=3 type=9 } { id=1 type=9 } { id=3 type=9 } 7 }\n",
     true,
     [](CTestSavedWorld& S) {
       REQUIRE(S.GameState().GetQueuedUnitDeletions().GetSize() == 2);
       CHECK(S.GameState().GetQueuedUnitDeletions()[0] == CID(9, 1));
       CHECK(S.GameState().GetQueuedUnitDeletions()[1] == CID(9, 3));
     }},
    {"a tutorial chapter makes the game a tutorial", "tutorial_chapter=2\n", true,
     [](CTestSavedWorld& S) {
       CHECK(S.GameState().IsTutorial());
       CHECK(S.GameState().GetTutorialChapter() == 2);
     }},
    {"an unknown tension base reads as no country", "tension_scaling_base_country=\"QQQ\"\n", true,
     [](CTestSavedWorld& S) { CHECK_FALSE(S.GameState().GetTensionScalingBaseCountry().IsValid()); }},
    {"a global target without a name is refused", "saved_event_target={ country=\"GER\" }\n", true,
     [](CTestSavedWorld& S) { CHECK(S.GameState().GetSavedEventTargets().IsEmpty()); }},
    {"the highest generated id raises the reference counter", "debug_current_ref_id=3\nid={ id=900 type=4713 }\n",
     true, [](CTestSavedWorld&) { CHECK(GetCurrentReferenceCounter() == 900); }},
    {"a reference counter below a faction read after it never hands the faction's id out again",
     "debug_current_ref_id=1\nfaction={ id={ id=40 type=4713 } members={ \"ENG\" } }\n", true,
     [](CTestSavedWorld&) { CHECK(GetCurrentReferenceCounter() >= 40); }},
    {"a reference counter below a faction read before it never hands the faction's id out again",
     "faction={ id={ id=60 type=4713 } members={ \"ENG\" } }\ndebug_current_ref_id=1\n", true,
     [](CTestSavedWorld&) { CHECK(GetCurrentReferenceCounter() >= 60); }},
    {"a stray closing brace ends the save: the load fails", "navy_id=5\n}\nspeed=2\n", false,
     [](CTestSavedWorld& S) {
       CHECK(S.GameState().NewNavyId() == CID(61, 6));
       CHECK(S.GameState().GetGameSpeed() == 0);
     }},
    {"a block that never closes", "faction={ members={ \"ENG\" ", true,
     [](CTestSavedWorld& S) { CHECK(S.GameState().GetFactions().GetSize() == 1); }},
};
} // namespace

TEST_CASE("Malformed saves are reported and load as far as they are sound", "[gamestate][save]")
{
  for (const SMalformedSave& Case : MALFORMED_SAVES)
  {
    CAPTURE(Case.pszName);
    CTestSavedWorld Saved;
    CAssertCapture Capture;
    NScriptTest::SLogRecorder Log;
    CHECK(LoadBytes(Saved.GameState(), std::string("txt\n") + Case.pszBody, EForm::Text) == Case.bLoads);
    CHECK_FALSE(Saved.GameState().IsLoadingSavegame());
    Case.pCheck(Saved);
  }
}

TEST_CASE("A save that cannot be read is reported, both tasks end and the loading flag is cleared",
          "[gamestate][save]")
{
  CTestSavedWorld Saved;
  CGameState& GameState = Saved.GameState();
  const std::string sBinary = SaveBytes(GameState, EForm::Binary);
  NScriptTest::SLogRecorder Log;
  CAssertCapture Capture;
  // Cut inside a string record: the binary lexer cannot read to the end.
  REQUIRE_FALSE(LoadBytes(GameState, sBinary.substr(0, 40), EForm::Binary));
  CHECK_FALSE(GameState.IsLoadingSavegame());
  CHECK(IsLoadOrSaveDone());
  bool bReported = false;
  for (const std::string& sLine : Log.Lines())
    bReported = bReported || sLine.find("Failed to load save file test.tavo") != std::string::npos;
  CHECK(bReported);
  // As far as it was read: the speed came before the cut, the rest of the
  // world is the new game's.
  CHECK(GameState.GetGameSpeed() == 3);
  CHECK(GameState.GetFactions().IsEmpty());
}

TEST_CASE("Every byte of a small save flipped, or the save cut anywhere, never crashes the load",
          "[gamestate][save]")
{
  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  CAPTURE(FormName(eForm));
  CTestSavedWorld Saved;
  const std::string sSave = SaveBytes(Saved.GameState(), eForm);
  CAssertCapture Capture;
  NScriptTest::SLogRecorder Log;
  for (size_t i = 0; i < sSave.size(); ++i)
  {
    std::string sFlipped = sSave;
    sFlipped[i] = static_cast<char>(sFlipped[i] ^ 0xFF);
    LoadBytes(Saved.GameState(), sFlipped, eForm);
    sFlipped[i] = static_cast<char>(sSave[i] ^ 0x01);
    LoadBytes(Saved.GameState(), sFlipped, eForm);
    LoadBytes(Saved.GameState(), sSave.substr(0, i), eForm);
    Capture.Clear();
  }
  CHECK_FALSE(Saved.GameState().IsLoadingSavegame());
  // Whole again, the save still reads back to the same bytes.
  REQUIRE(LoadBytes(Saved.GameState(), sSave, eForm));
  CHECK(SaveBytes(Saved.GameState(), eForm) == sSave);
}
