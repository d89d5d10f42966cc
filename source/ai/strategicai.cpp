#include "ai/strategicai.h"

#include "country.h"

#include "karvanelib/random.h"

#include "qor_core/assert.h"

#include <atomic>

namespace
{
std::atomic<bool> s_bThreadedAccessChecks{false};
thread_local CCountryTag t_ThreadCountry;

constexpr int32_t FIRST_REBUILD_MIN_DAYS = 2;
constexpr int32_t FIRST_REBUILD_MAX_DAYS = 8;
constexpr int32_t REBUILD_MIN_DAYS = 5;
constexpr int32_t REBUILD_MAX_DAYS = 9;
} // namespace

CStrategicAI::CStrategicAI(int32_t nSeedFactor) : CAICore(nullptr, nSeedFactor) {}

CCountryTag CStrategicAI::GetCountryTag() const
{
  const CCountry* pCountry = GetOwner();
  return pCountry != nullptr ? pCountry->GetTag() : CCountryTag();
}

void CStrategicAI::ResetModules()
{
  const CCountry* pCountry = GetOwner();
  if (pCountry == nullptr || !pCountry->Exists())
    return;
  _LocalRandom = CCrudeRandom(RandomInt(__FILE__, __LINE__) & 0x7fffffff);
  if (!_bAccessListsBuilt)
  {
    RebuildAccessLists();
    _bAccessListsBuilt = true;
    _nDaysUntilNextRebuildAccessList = _LocalRandom.RandomRange(FIRST_REBUILD_MIN_DAYS, FIRST_REBUILD_MAX_DAYS);
  }
  UpdateStrategy();
  TickAccessListCountdown();
  CAICore::ResetModules();
}

// The technology, scripted, leader, build, threat and army strategies, the
// fuel, composition, invasion and expeditionary bookkeeping join this update
// with the AI subsystem; each then runs here in its order.
void CStrategicAI::UpdateStrategy()
{
  QOR_ASSERT(_LocalRandom.GetSeed() != 0);
  _bUpdatedOnce = true;
}

void CStrategicAI::TickAccessListCountdown()
{
  if (--_nDaysUntilNextRebuildAccessList > 0)
    return;
  RebuildAccessLists();
  _nDaysUntilNextRebuildAccessList = _LocalRandom.RandomRange(REBUILD_MIN_DAYS, REBUILD_MAX_DAYS);
}

bool CStrategicAI::IsValidThreadedAccess() const
{
  if (!s_bThreadedAccessChecks.load(std::memory_order_relaxed))
    return true;
  const CCountryTag Country = GetCountryTag();
  return t_ThreadCountry.IsValid() && t_ThreadCountry == Country;
}

CStrategicAI::SThreadedAccessCheck::SThreadedAccessCheck() { s_bThreadedAccessChecks = true; }

CStrategicAI::SThreadedAccessCheck::~SThreadedAccessCheck() { s_bThreadedAccessChecks = false; }

CStrategicAI::SThreadCountry::SThreadCountry(CCountryTag Country) { t_ThreadCountry = Country; }

CStrategicAI::SThreadCountry::~SThreadCountry() { t_ThreadCountry = CCountryTag(); }
