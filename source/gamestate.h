#pragma once
// CGameState: the one object that holds a running game; CCurrentGameState:
// the static access point to it, through which game code reads the game
// state.
//
// Creating and destroying the game state belongs to the game application;
// the game state registers itself as the current one while it lives. Every
// accessor below works (or reports, as stated) while none exists, as in this
// program, which never creates one outside tests.
//
// So far this holds what icon entries ask of the game state: whether one
// exists and whether its game has started.
//
// The game state is changed on the main thread only.

#include "qor_parser/persistent.h"

class CGameState : public CPersistent
{
public:
  // Becomes the current game state; a second one while one exists is reported
  // ("_pInstance == nullptr") and does not replace it.
  CGameState();
  ~CGameState() override;
  CGameState(const CGameState&) = delete;
  CGameState& operator=(const CGameState&) = delete;

  // False until the game application starts play, and during start-up,
  // loading and deletion.
  bool HasGameStarted() const { return _bHasGameStarted; }
  void SetGameStarted(bool bStarted) { _bHasGameStarted = bStarted; }

private:
  bool _bHasGameStarted = false;
};

class CCurrentGameState
{
public:
  CCurrentGameState() = delete;

  // The current game state; without one both report
  // "_pInstance && \"gamestate unitilialized\"" (sic) and give null.
  static const CGameState* GetInstance();
  static CGameState* AccessInstance();
  // Whether a game state exists, without a report.
  static bool HasInstance() { return _pInstance != nullptr; }
  // False without a game state, silently.
  static bool HasGameStarted() { return _pInstance != nullptr && _pInstance->HasGameStarted(); }

private:
  friend class CGameState;
  inline static CGameState* _pInstance = nullptr;
};
