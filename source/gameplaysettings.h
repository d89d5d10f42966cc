#pragma once
// CGamePlaySettings: the game-play settings of a running game, which the
// lobby chooses and the set-up commands change: the difficulty (0 very easy
// to 4 very hard), the ironman switch and the historical switch.

#include "qor_parser/persistent.h"

#include <cstdint>

class CGamePlaySettings : public CPersistent
{
public:
  static constexpr int32_t DIFFICULTY_NORMAL = 2;

  int32_t _nDifficulty = DIFFICULTY_NORMAL;
  int32_t _nIronman = 0;
  int32_t _nHistorical = 1;
};
