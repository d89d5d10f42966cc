#pragma once
// CGamePlaySettings: the game-play settings of a running game, which the
// lobby chooses and the set-up commands change: the difficulty (0 very easy
// to 4 very hard), the ironman switch and the historical switch.
//
// Save form, under the game state's "gameplaysettings" key:
//
//   gameplaysettings={
//       difficulty="normal"        <- the level's name (GetDifficultyName)
//       ironman=0
//       historical=1
//   }
//
// Reading also takes "setgameplayoptions={ 3 1 }": up to three integers,
// difficulty, ironman and historical in that order; the ones the list leaves
// out keep their value. A difficulty outside 0..4 from either key is
// refused (a reader error) and the level stays as it was.

#include "qor_parser/persistent.h"

#include "qor_core/text.h"

#include <cstdint>

class CGamePlaySettings : public CPersistent
{
public:
  static constexpr int32_t DIFFICULTY_VERY_EASY = 0;
  static constexpr int32_t DIFFICULTY_NORMAL = 2;
  static constexpr int32_t DIFFICULTY_VERY_HARD = 4;

  // "very_easy", "easy", "normal", "hard", "very_hard" for 0..4; any other
  // level reports "invalid difficulty" and gives "normal".
  static const char* GetDifficultyName(int32_t nLevel);
  // The level of one of the five names; any other text reports "invalid
  // difficulty" and gives DIFFICULTY_NORMAL.
  static int32_t GetDifficultyLevel(const CString& sName);

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

  int32_t _nDifficulty = DIFFICULTY_NORMAL;
  int32_t _nIronman = 0;
  int32_t _nHistorical = 1;

private:
  void ReadOptions(CReader& Reader);
};
