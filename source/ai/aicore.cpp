#include "ai/aicore.h"

#include "qor_core/qorstopwatch.h"

#include <cstdlib>

CAICore::CAICore(CCountry* pOwner, int32_t nSeedFactor) : _pOwner(pOwner)
{
  const uint32_t nSeconds = static_cast<uint32_t>(CStopwatch::GetNowNanoseconds() / 1000000000);
  const uint32_t nFactor = static_cast<uint32_t>(nSeedFactor);
  _Random.Seed(std::abs(static_cast<int32_t>(nSeconds * nFactor * nFactor)));
}

CAICore::~CAICore() = default;

// The modules' Update and their countdown-driven hourly to yearly updates
// join here with the AI modules.
void CAICore::update_parallel() {}

// The modules' role pass joins here with the AI modules.
void CAICore::UpdateAIRoles() {}

void CAICore::ResetModules() { _bModulesReset = true; }
