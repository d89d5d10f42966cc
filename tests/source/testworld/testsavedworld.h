#pragma once
// CTestSavedWorld: the default test world (testworld.h) set up as a new game
// with something in every part of the game state's save block that exists:
//
//   speed 3, a fixed game id, tutorial chapter 4, difficulty 4 with ironman,
//   the difficulty item "diff_weak" at 1.5 ("diff_strong" at 0), a global
//   event target "save_target" on FRA, two fired events (save_test.2 and the
//   plain 17), a pending event save_test.5 asking ENG, the faction "Allies"
//   of ENG and FRA, control groups 7 of GER and 0 of ITA (a province and a
//   navy), a threat source of GER at FRA, the global variable "saved_number",
//   convoys GER sank of ENG, the average major industry, ITA as the tension
//   base, the sharing group "share_east" of GER and ITA, a navy and two land
//   combats counted, a unit queued for deletion, the engine's random position
//   and the front counter.
//
// SaveGameState and LoadGameState take the game state through CGameState's
// own Save and Load over memory files named "test.tavo":
//
//   const std::string sSave = SaveGameState(Saved.GameState(), EForm::Binary);
//   LoadGameState(Saved.GameState(), sSave, EForm::Binary);
//
// It owns the world, the two item databases the block names (difficulty
// settings "diff_strong" and "diff_weak", sharing groups "share_west" and
// "share_east"), the events and the event namespace "save_test", and
// localisation tables with a current language (difficulty items localise
// their keys). One at a time, like the world; the namespaces are emptied
// when it goes.

#include "difficulty_settings.h"
#include "event.h"
#include "source/testworld/testworld.h"
#include "technology/technologysharinggroup.h"

#include "qor_parser/script_roundtrip.h"

#include <string>

class CTestSavedWorld
{
public:
  CTestSavedWorld();
  ~CTestSavedWorld();
  CTestSavedWorld(const CTestSavedWorld&) = delete;
  CTestSavedWorld& operator=(const CTestSavedWorld&) = delete;

  CTestWorld& World() { return _World; }
  CGameState& GameState() { return _World.GameState(); }

  const CEvent& FiredFirst() const { return _FiredFirst; }
  const CEvent& FiredSecond() const { return _FiredSecond; }
  const CEvent& Asked() const { return _Asked; }

private:
  struct SLanguage
  {
    SLanguage();
    ~SLanguage();
  };

  void Fill();

  SLanguage _Language;
  CTestWorld _World;
  CDifficultySettingDatabase _Difficulties;
  CTechnologySharingGroupDatabase _SharingGroups;
  CEvent _FiredFirst{1000002};
  CEvent _FiredSecond{17};
  CEvent _Asked{1000005};
};

// The bytes CGameState::Save writes; *pWritten (when given) takes its result.
std::string SaveGameState(CGameState& GameState, NScriptRoundTrip::EForm eForm, bool* pWritten = nullptr);
// CGameState::Load over the bytes, held in an exact-size block so that the
// address sanitizer sees a read past them.
bool LoadGameState(CGameState& GameState, const std::string& sBytes, NScriptRoundTrip::EForm eForm,
                   CCountryTag Player = CCountryTag());
