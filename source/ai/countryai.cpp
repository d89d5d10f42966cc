#include "ai/countryai.h"

#include "ai/strategicai.h"
#include "country.h"
#include "triggers/triggerthreadstate.h"

#include "qor_core/assert.h"

#include <cstdlib>

CCountryAI::CCountryAI(int32_t nCountryIndex)
    : CAICore(nullptr, nCountryIndex), _nCountryIndex(nCountryIndex),
      _pStrategy(new CStrategicAI(std::abs(nCountryIndex * nCountryIndex))),
      _UpdateTimer([this] { return EstimateUpdateTime(); })
{
}

CCountryAI::~CCountryAI() = default;

void CCountryAI::SetOwner(CCountry* pOwner)
{
  _pStrategy->SetOwner(pOwner);
  CAICore::SetOwner(pOwner);
}

CStrategicAI* CCountryAI::GetStrategy() const
{
  CStrategicAI* pStrategy = _pStrategy.GetRaw();
  QOR_ASSERT_MSG(!pStrategy || pStrategy->IsValidThreadedAccess(),
                 "!_pStrategy || _pStrategy->IsValidThreadedAccess()");
  return pStrategy;
}

void CCountryAI::update_parallel()
{
  _UpdateTimer.Start();
  if (!ShouldUpdate())
    return;
  // Script values that draw AI-random numbers meanwhile draw from this AI.
  SetThreadRandom(&GetRandom());
  CAICore::update_parallel();
  SetThreadRandom(nullptr);
  _UpdateTimer.Stop();
}

bool CCountryAI::ShouldUpdate() const
{
  const CCountry* pCountry = GetOwner();
  return pCountry != nullptr && IsActive() && pCountry->Exists() && pCountry->IsAIControlledOrForced();
}

double CCountryAI::EstimateUpdateTime() const
{
  const CCountry* pCountry = GetOwner();
  if (pCountry == nullptr)
    return 0.0;
  return static_cast<double>(pCountry->GetArmies().GetSize()) * (pCountry->IsAtWar(0) ? 5.0 : 1.0);
}
