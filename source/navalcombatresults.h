#pragma once
// CNavalCombatResults: the outcome of one naval battle, kept by the game
// state for the battle's province (gamestate.h, "Records"). So far it knows
// the province; the sides, losses and the rest come with naval combat.

#include <cstdint>

class CNavalCombatResults
{
public:
  explicit CNavalCombatResults(int32_t nProvinceId) : _nProvinceId(nProvinceId) {}
  virtual ~CNavalCombatResults();
  CNavalCombatResults(const CNavalCombatResults&) = delete;
  CNavalCombatResults& operator=(const CNavalCombatResults&) = delete;

  // The province of the battle.
  int32_t GetProvinceId() const { return _nProvinceId; }

private:
  int32_t _nProvinceId;
};
