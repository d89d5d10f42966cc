#include "gamestate.h"

#include "qor_core/profile.h"

// The hour's simulation: the countries taking part, the world managers, the
// countries' parallel and serial passes, combat, the AI and the ranking of
// the majors join here with the hourly update.
void CGameState::UpdateHourly() { CProfileScope Scope(nullptr, "gamestate.hourly", 1); }
