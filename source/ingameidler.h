#pragma once
// CInGameIdler: the object that runs a loaded game on the main thread, and
// AccessCurrentIdler, through which game code reaches it. The game
// application makes the idler, hands it the session and makes it current
// (SetCurrentIdler) while the game runs; game code must cope with no idler
// (this program never makes one outside tests), and with an idler without a
// session (a game being set up).
//
// So far the idler holds the session and the message pop-ups raised for the
// local player, in the order they were raised; the selection, the interface
// handler, the lobby and the rest join it with their subsystems.
//
// Main thread only.

#include "messagepopup.h"

#include "qor_core/qorarray.h"

class CSession;

class CInGameIdler
{
public:
  CInGameIdler() = default;
  CInGameIdler(const CInGameIdler&) = delete;
  CInGameIdler& operator=(const CInGameIdler&) = delete;

  // The session of the game (not owned), or null.
  CSession* GetSession() const { return _pSession; }
  void SetSession(CSession* pSession) { _pSession = pSession; }

  // The pop-ups waiting for the local player, oldest first.
  const CQorArray<SMessagePopUp>& GetPopUps() const { return _PopUps; }
  void AddPopUp(const SMessagePopUp& PopUp) { _PopUps.PushBack(PopUp); }
  void ClearPopUps() { _PopUps.Clear(); }

private:
  CSession* _pSession = nullptr;
  CQorArray<SMessagePopUp> _PopUps;
};

// The current idler, or null.
CInGameIdler* AccessCurrentIdler();
// Null ends the current idler's turn.
void SetCurrentIdler(CInGameIdler* pIdler);
// The current idler's session, or null without an idler or session.
CSession* GetCurrentSession();
