#include "country.h"

#include "ai/countryai.h"
#include "ai/strategicai.h"
#include "countrymanpower.h"
#include "politics/decisionstatus.h"

// What these steps still lack joins them with the sub-objects that do the
// work: in the hourly parallel step the combat tactic check, the scores, the
// name trackers and the theatres' refresh; in the territory and cache steps
// the area lists, terrain and manpower caches; in the serial hourly steps
// the theatres, unit leaders, decisions' daily pass, delayed events, units,
// recalculations and career statistics; in the daily steps radar, operations
// and cryptology, occupation, relations, event selection, the daily
// sub-object steps and statistics; in the weekly, monthly and yearly steps
// diplomacy, statistics and production. Each step here already runs at its
// place in the tick.

void CCountry::UpdateHourlyParallel(int32_t /*nRandomSeed*/)
{
  _UpdateTimer.Start();
  _pDecisionStatus->UpdateTargetedDecisionsIfDue(false);
  _UpdateTimer.Stop();
}

void CCountry::UpdateHourlyTerritory(int32_t /*nRandomSeed*/) {}

void CCountry::UpdateHourlyCaches(int32_t /*nRandomSeed*/) {}

void CCountry::UpdateTheatresAndLeaders() {}

void CCountry::UpdateUnits() {}

void CCountry::UpdatePostHourly() {}

void CCountry::UpdatePlayerCareerHourly() {}

void CCountry::UpdateRadarIntel() {}

void CCountry::DailyOperationsStep() {}

void CCountry::DailyDecryptionStep() {}

void CCountry::UpdateOccupationDaily() {}

void CCountry::UpdateDailyParallel(int32_t /*nRandomSeed*/) { RecalculateRules(); }

void CCountry::UpdateDaily() { _pManpower->DailyUpdate(); }

void CCountry::UpdatePostDailyParallel()
{
  // The AI's threaded-access checks let this thread reach this country's
  // strategy layer, and no other.
  const CStrategicAI::SThreadCountry ThreadCountry(_Tag);
  CCountryAI* pAI = GetAI();
  CStrategicAI* pStrategy = pAI != nullptr && pAI->IsActive() ? pAI->GetStrategy() : nullptr;
  if (pStrategy != nullptr && pStrategy->IsInitialized())
    pStrategy->UpdateStrategy();
}

void CCountry::UpdateWeekly()
{
  UpdateStabilityWeekly();
  _pManpower->WeeklyUpdate();
}

void CCountry::UpdateMonthly() { _pManpower->ApplyMonthlyPopulationGrowth(); }

void CCountry::UpdateYearly() {}

void CCountry::UpdateWithoutAI() {}
