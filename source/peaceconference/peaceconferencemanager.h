#pragma once
// CPeaceConferenceManager: the peace conferences of the running game, kept by
// the game state. Its hourly step, run by the game state's hourly tick after
// the hour's deletions, ends and removes the conferences that are due to end
// and advances the first remaining one when it waits for its next round.
//
// The conferences join the manager with the peace conference; until then it
// holds none, and the hourly step has nothing to end or advance.
//
// Main thread only.

class CPeaceConferenceManager
{
public:
  void HourlyUpdate() {}
};
