#include "ai/aicore.h"

CAICore::~CAICore() = default;

// The modules' Update and their countdown-driven hourly to yearly updates
// join here with the AI modules.
void CAICore::update_parallel() {}

// The modules' role pass joins here with the AI modules.
void CAICore::UpdateAIRoles() {}

void CAICore::ResetModules() { _bModulesReset = true; }
