#pragma once
// SSaveGameMeta: the description of a game as saved, which the game state
// keeps and the lobby reads when a saved game is taken over. So far it holds
// the players: every human who took part, kept sorted by machine id, so that
// per-user data (the pinned strategic regions) survives a save and a reload
// even when the players come back on other machines. Humans who left stay.

#include "human.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

struct SSaveGameMeta
{
  // Replaces every record of the human's user name with a copy of the human,
  // placed before the first record whose machine id is not lower.
  void AddHuman(const CHuman& Human);
  // The first record of that user name (compared byte for byte), or null.
  const CHuman* FindHuman(const CString& sUser) const;

  const CQorArray<CHuman>& GetHumans() const { return _Humans; }

  // Fixed (an ironman game): saving the game does not add the current humans.
  bool IsPlayerListFixed() const { return _bPlayerListFixed; }
  void SetPlayerListFixed(bool bFixed) { _bPlayerListFixed = bFixed; }

private:
  CQorArray<CHuman> _Humans;
  bool _bPlayerListFixed = false;
};
