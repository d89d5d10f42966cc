#include "gamestate.h"

#include "qor_core/profile.h"

// The day's simulation: the world managers, the states and countries in
// parallel and serially, intel, technology sharing, flags, pending events,
// the AI strategies, the history, the seasons and the world threat join here
// with the daily update.
void CGameState::UpdateDaily() { CProfileScope Scope(nullptr, "gamestate.daily", 1); }
