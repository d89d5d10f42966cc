#include "state.h"

// The state's daily and weekly work (resistance and compliance, the
// manpower pool's growth, buildings under construction, supply) joins these
// steps with the subsystems that keep it.

void CState::DailyUpdateThreaded(int32_t /*nRandomSeed*/) {}

void CState::DailyUpdate() {}

void CState::WeeklyUpdate() {}
