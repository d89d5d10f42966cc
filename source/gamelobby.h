#pragma once
// CGameLobby: the lobby of a multiplayer game, held by the in-game idler
// while one exists (ingameidler.h). So far it keeps whether the game it
// gathered is running: set when a hot join completes, cleared when the lobby
// is reopened. The hourly tick reports an out-of-sync only while it is set.
// Main thread only.

class CGameLobby
{
public:
  bool IsGameRunning() const { return _bGameRunning; }
  void SetGameRunning(bool bRunning) { _bGameRunning = bRunning; }

private:
  bool _bGameRunning = false;
};
