#include "gamestate.h"

#include "ai/countryai.h"
#include "ai/strategicai.h"
#include "country.h"
#include "diplomacy/worldthreat.h"
#include "state.h"
#include "technology/technologysharinggroup.h"

#include "karvanelib/gregoriandate.h"
#include "karvanelib/random.h"

#include "qor_core/assert.h"
#include "qor_core/profile.h"
#include "qor_core/thread/qor_thread.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <utility>

// Still to join the day with their subsystems, at the places their
// checkpoints already hold: the balance of power, the automated statistics'
// daily stopwatch and counter, the strategic air and navy, operative and
// railway managers, the fleet presence that radar intel reads, the global
// flags, the theatre manager's bundle around the serial country pass, the
// map graphics' refresh, the history logger (under the idler's lock), the
// seasons and the timed scopes of tick timing.

namespace
{
// The serial country loop lets a frame through after every fifth country.
constexpr int32_t COUNTRIES_PER_CHECKPOINT = 5;
// Tasks of the parallel passes: about 32 for the countries, 16 for the
// states.
constexpr int32_t COUNTRY_TASKS = 32;
constexpr int32_t STATE_TASKS = 16;

int32_t DayOf(const CGameDate& Date)
{
  return (Date.GetRawValue() - CGregorianDate::YEAR_ZERO) / CGregorianDate::HOURS_PER_DAY;
}

// The parallel bodies of the day: each handles a range of states or of
// entries of the existing-country list.
class CStateDailyUpdateThreaded
{
public:
  CStateDailyUpdateThreaded(CGameState& GameState, int32_t nSeed) : _GameState(GameState), _nSeed(nSeed) {}
  void operator()(const tbb::blocked_range<int32_t>& Range) const
  {
    for (int32_t i = Range.begin(); i != Range.end(); ++i)
    {
      if (CState* pState = _GameState.AccessState(i))
        pState->DailyUpdateThreaded(_nSeed);
    }
  }

private:
  CGameState& _GameState;
  int32_t _nSeed;
};

class CCountryDailyUpdateOnlyChangeSafePrivateAndCache
{
public:
  CCountryDailyUpdateOnlyChangeSafePrivateAndCache(CGameState& GameState, const CQorArray<int32_t>& Existing,
                                                   int32_t nSeed)
      : _GameState(GameState), _Existing(Existing), _nSeed(nSeed)
  {
  }
  void operator()(const tbb::blocked_range<int32_t>& Range) const
  {
    for (int32_t i = Range.begin(); i != Range.end(); ++i)
      _GameState.AccessCountryByIndex(_Existing[i])->UpdateDailyParallel(_nSeed);
  }

private:
  CGameState& _GameState;
  const CQorArray<int32_t>& _Existing;
  int32_t _nSeed;
};

class CCountryPostDailyUpdateThreaded
{
public:
  CCountryPostDailyUpdateThreaded(CGameState& GameState, const CQorArray<int32_t>& Existing)
      : _GameState(GameState), _Existing(Existing)
  {
  }
  void operator()(const tbb::blocked_range<int32_t>& Range) const
  {
    for (int32_t i = Range.begin(); i != Range.end(); ++i)
      _GameState.AccessCountryByIndex(_Existing[i])->UpdatePostDailyParallel();
  }

private:
  CGameState& _GameState;
  const CQorArray<int32_t>& _Existing;
};

tbb::blocked_range<int32_t> CountryRange(const CQorArray<int32_t>& Existing)
{
  return tbb::blocked_range<int32_t>(0, Existing.GetSize(), std::max(Existing.GetSize() / COUNTRY_TASKS, 1));
}
} // namespace

void CGameState::UpdateDaily()
{
  CProfileScope Scope(nullptr, "gamestate.daily", 1);
  // The balance of power; the statistics' stopwatch.
  SyncCheckpoint(false, __FILE__, __LINE__);
  SyncCheckpoint(false, __FILE__, __LINE__);
  // The strategic air, strategic navy and operative managers.
  for (int32_t i = 0; i < 3; ++i)
    SyncCheckpoint(false, __FILE__, __LINE__);

  UpdateStatesDailyParallel();
  SyncCheckpoint(false, __FILE__, __LINE__);

  const CQorArray<int32_t> Existing = BuildExistingCountryList();
  UpdateCountryIntel(Existing);
  {
    CProfileScope Occupation(nullptr, "daily.occupation_update", 1);
    for (CCountry* pCountry : _Countries)
      pCountry->UpdateOccupationDaily();
  }
  {
    CProfileScope States(nullptr, "states.daily", 1);
    for (int32_t i = 1; i < _States.GetSize(); ++i)
    {
      if (_States[i] != nullptr)
        _States[i]->DailyUpdate();
    }
  }
  SyncCheckpoint(false, __FILE__, __LINE__);
  {
    CProfileScope Sharing(nullptr, "tech_share.daily", 1);
    for (CTechnologySharingGroup* pGroup : _TechnologySharingGroups)
      pGroup->DailyUpdate();
  }
  SyncCheckpoint(false, __FILE__, __LINE__);

  UpdateCountriesDailyParallel(Existing);
  ExpirePendingEvents();
  UpdateCountriesDaily();
  UpdateCountriesPostDailyParallel(Existing);
  for (CCountry* pCountry : _Countries)
  {
    CCountryAI* pAI = pCountry->GetAI();
    CStrategicAI* pStrategy = pAI != nullptr && pAI->IsActive() ? pAI->GetStrategy() : nullptr;
    if (pStrategy != nullptr && pStrategy->IsInitialized())
      pStrategy->TickAccessListCountdown();
  }

  // The map graphics; the theatre manager's bundle.
  SyncCheckpoint(false, __FILE__, __LINE__);
  SyncCheckpoint(false, __FILE__, __LINE__);
  _pWorldThreat->DailyUpdate();
}

void CGameState::UpdateStatesDailyParallel()
{
  CProfileScope Scope(nullptr, "state.daily_parallel", 1);
  const int32_t nSeed = RandomInt(__FILE__, __LINE__);
  const CRandomForbiddenGuard Forbidden;
  const int32_t nStates = _States.GetSize();
  if (nStates <= 1)
    return;
  tbb::parallel_for(tbb::blocked_range<int32_t>(1, nStates, std::max(nStates / STATE_TASKS, 1)),
                    CStateDailyUpdateThreaded(*this, nSeed));
}

CQorArray<int32_t> CGameState::BuildExistingCountryList() const
{
  CQorArray<int32_t> List;
  for (int32_t i = 1; i < _Countries.GetSize(); ++i)
    List.PushBack(i);
  int32_t nFront = 0;
  int32_t nBack = List.GetSize();
  while (nFront < nBack)
  {
    if (_Countries[List[nFront]]->Exists())
      ++nFront;
    else
      std::swap(List[nFront], List[--nBack]);
  }
  List.Resize(nFront);
  return List;
}

void CGameState::UpdateCountriesDailyParallel(const CQorArray<int32_t>& Existing)
{
  CProfileScope Scope(nullptr, "country.daily_parallel", 1);
  const int32_t nSeed = RandomInt(__FILE__, __LINE__);
  QOR_ASSERT_MSG(ThreadIsMainThread(), "ThreadIsMainThread() && \"Should not be called in a thread\"");
  const CRandomForbiddenGuard Forbidden;
  tbb::parallel_for(CountryRange(Existing), CCountryDailyUpdateOnlyChangeSafePrivateAndCache(*this, Existing, nSeed));
  SyncCheckpoint(false, __FILE__, __LINE__);
}

void CGameState::ExpirePendingEvents()
{
  const int32_t nToday = DayOf(_CurrentDate);
  CQorArray<int32_t> Expired;
  for (const SPendingEvent& Event : _PendingEvents)
  {
    if (DayOf(Event._Timeout) < nToday)
      Expired.PushBack(Event._nId);
  }
  for (int32_t nId : Expired)
    RemovePendingEvent(nId);
}

void CGameState::UpdateCountriesDaily()
{
  for (int32_t i = 1; i < _Countries.GetSize(); ++i)
  {
    _Countries[i]->UpdateDaily();
    if (i % COUNTRIES_PER_CHECKPOINT == 0)
      SyncCheckpoint(false, __FILE__, __LINE__);
  }
}

void CGameState::UpdateCountriesPostDailyParallel(const CQorArray<int32_t>& Existing)
{
  CProfileScope Scope(nullptr, "country.post_daily_parallel", 1);
  const CRandomForbiddenGuard Forbidden;
  const CStrategicAI::SThreadedAccessCheck AccessCheck;
  tbb::parallel_for(CountryRange(Existing), CCountryPostDailyUpdateThreaded(*this, Existing));
}
