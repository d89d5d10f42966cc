#pragma once
// CInGameIdler: the object that runs a loaded game on the main thread, and
// AccessCurrentIdler, through which game code reaches it. The game
// application makes the idler, gives it the session, the lobby of a
// multiplayer game and the application, and makes it current
// (SetCurrentIdler) while the game runs. Game code copes with no idler (this
// program never makes one outside tests) and with an idler missing any of
// those (a game being set up, a single-player game without a lobby).
//
// The game state's hourly tick tells the idler of every boundary it crosses,
// after the phases of the hour have run (gamestate.h):
//
//   OnHourTick     every hour
//   OnDayTick      the first hour of a day
//   OnWeekTick     the first hour of a week
//   OnMonthTick    the first hour of a month
//   OnMidYearTick  the first hour of June
//   OnYearTick     the first hour of a year
//
// The hooks and IsPaused are virtual: the game's idler refreshes its windows
// there. The base keeps the pause flag and does nothing on the hooks.
//
// So far the idler also holds the message pop-ups raised for the local
// player, in the order they were raised, and the events waiting to be shown
// to the local player in their windows (by pending-event id, eventmanager.h);
// the selection, the interface handler and the rest join it with their
// subsystems.
//
// Main thread only.

class CApplication;
class CGameLobby;

#include "countrytag.h"
#include "messagepopup.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CEvent;
class CSession;

// An event to show to the local player: the pending event it answers, the
// event and the country that sent it.
struct SEventWindowRequest
{
  int32_t nPendingEventId = 0;
  const CEvent* pEvent = nullptr;
  CCountryTag Sender;
};

class CInGameIdler
{
public:
  CInGameIdler() = default;
  virtual ~CInGameIdler();
  CInGameIdler(const CInGameIdler&) = delete;
  CInGameIdler& operator=(const CInGameIdler&) = delete;

  // The session of the game (not owned), or null.
  CSession* GetSession() const { return _pSession; }
  void SetSession(CSession* pSession) { _pSession = pSession; }

  // The pop-ups waiting for the local player, oldest first.
  const CQorArray<SMessagePopUp>& GetPopUps() const { return _PopUps; }
  void AddPopUp(const SMessagePopUp& PopUp) { _PopUps.PushBack(PopUp); }
  void ClearPopUps() { _PopUps.Clear(); }

  // The events shown to the local player, oldest first; a pending event is
  // shown once.
  const CQorArray<SEventWindowRequest>& GetEventWindows() const { return _EventWindows; }
  bool IsShowingEvent(int32_t nPendingEventId) const;
  void ShowEvent(const SEventWindowRequest& Request);
  void ClearEventWindows() { _EventWindows.Clear(); }

  // The lobby of a multiplayer game (not owned), or null.
  CGameLobby* GetLobby() const { return _pLobby; }
  void SetLobby(CGameLobby* pLobby) { _pLobby = pLobby; }
  // The application that draws the frames (not owned), or null.
  CApplication* GetApplication() const { return _pApplication; }
  void SetApplication(CApplication* pApplication) { _pApplication = pApplication; }

  // Whether the game runs with the graphical front end (a loaded save then
  // makes the chosen country the player's); false for a server or a tool.
  bool IsGraphical() const { return _bGraphical; }
  void SetGraphical(bool bGraphical) { _bGraphical = bGraphical; }

  virtual bool IsPaused() const { return _bPaused; }
  void SetPaused(bool bPaused) { _bPaused = bPaused; }
  // Pauses the game (the game state's automatic pause asks it).
  virtual void PauseGame() { _bPaused = true; }

  virtual void OnHourTick() {}
  virtual void OnDayTick() {}
  virtual void OnWeekTick() {}
  virtual void OnMonthTick() {}
  virtual void OnMidYearTick() {}
  virtual void OnYearTick() {}

private:
  CSession* _pSession = nullptr;
  CGameLobby* _pLobby = nullptr;
  CApplication* _pApplication = nullptr;
  bool _bGraphical = false;
  bool _bPaused = false;
  CQorArray<SMessagePopUp> _PopUps;
  CQorArray<SEventWindowRequest> _EventWindows;
};

// The current idler, or null.
CInGameIdler* AccessCurrentIdler();
// Null ends the current idler's turn.
void SetCurrentIdler(CInGameIdler* pIdler);
// The current idler's session, or null without an idler or session.
CSession* GetCurrentSession();
