#include "gamestate.h"

#include "ai/countryai.h"
#include "ai/strategicai.h"
#include "country.h"
#include "defines_game.h"
#include "diplomacy/diplomacystatus.h"
#include "gamelobby.h"
#include "ingameidler.h"
#include "supply/countrytrade.h"
#include "supply/resourcedeliveryroute.h"

#include "karvanelib/gregoriandate.h"
#include "karvanelib/oos_checks.h"
#include "karvanelib/random.h"
#include "karvanelib/session.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/profile.h"
#include "qor_core/qorstopwatch.h"
#include "qor_core/thread/qor_thread.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_for_each.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstdio>
#include <exception>

// Still to join the hour with their subsystems, at the places their
// checkpoints already hold: the automated statistics' hourly stopwatch, the
// unit metrics collector, the supply system, weather, strategic air and navy
// and operative managers, the theatre manager's bundle around the units'
// pass with the supply statistics' hourly step, the combat manager, the
// strategic navy's post-hourly step, the diplomacy caches a new strategy
// layer refreshes, the achievements' and career profile's hourly records and
// the timed scopes of tick timing.

namespace
{
// The one-tick profiling capture the console asks for (request 2) covers
// this hourly update.
class CHourlyProfileCapture
{
public:
  CHourlyProfileCapture() : _bCapturing(GetProfileRequest() == 2 && !IsProfiling())
  {
    if (_bCapturing)
      StartProfiling(1);
  }
  ~CHourlyProfileCapture()
  {
    if (!_bCapturing)
      return;
    SetProfileRequest(0);
    try
    {
      StopProfiling();
    }
    catch (const std::exception& Error)
    {
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << "Profile capture not written: "
                                                                       << Error.what() << "\n";
    }
  }
  CHourlyProfileCapture(const CHourlyProfileCapture&) = delete;
  CHourlyProfileCapture& operator=(const CHourlyProfileCapture&) = delete;

private:
  bool _bCapturing;
};

bool TakesPartInHour(const CCountry& Country)
{
  return Country.Exists() || Country.GetDiplomacyStatus().IsInExile();
}

// The host of a multiplayer game whose lobby runs it.
bool IsHostOfRunningGame()
{
  const CInGameIdler* pIdler = AccessCurrentIdler();
  const CGameLobby* pLobby = pIdler != nullptr ? pIdler->GetLobby() : nullptr;
  const CSession* pSession = pIdler != nullptr ? pIdler->GetSession() : nullptr;
  return pLobby != nullptr && pLobby->IsGameRunning() && pSession != nullptr && pSession->IsHost();
}

bool IsMultiplayerGame()
{
  const CSession* pSession = GetCurrentSession();
  return pSession != nullptr && pSession->GetServer() != nullptr;
}
} // namespace

void CGameState::UpdateHourly()
{
  const CHourlyProfileCapture Capture;
  CProfileScope Scope(nullptr, "gamestate.hourly", 1);

  CQorArray<CCountry*> Countries;
  CQorArray<CCountryAI*> AIs;
  CollectHourCountries(Countries, AIs);

  // The supply system, weather, strategic air, strategic navy and operative
  // managers' hourly steps.
  for (int32_t i = 0; i < 5; ++i)
    SyncCheckpoint(false, __FILE__, __LINE__);

  CountDownPause();
  if (IsHotJoinLogEnabled())
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_RANDOM) << "DoCountryHourlyUpdates\n";

  // Longest measured work first; equal times keep the index order.
  std::stable_sort(Countries.begin(), Countries.end(), [](const CCountry* pA, const CCountry* pB) {
    return pA->GetUpdateTimer().GetMean() > pB->GetUpdateTimer().GetMean();
  });
  UpdateHourlyParallel(Countries);
  SyncCheckpoint(false, __FILE__, __LINE__);

  // Combat and the strategic navy's post-hourly step.
  SyncCheckpoint(false, __FILE__, __LINE__);
  SyncCheckpoint(false, __FILE__, __LINE__);

  // Clients never run the AI: the host's AI acts through commands.
  if (IsHostOfRunningGame())
  {
    UpdateAI(AIs);
    SyncCheckpoint(false, __FILE__, __LINE__);
  }
  RankMajorCountries();

  if (IsLogChecksumMembersEnabled())
    WriteChecksumMemberLog(*this, CString(), CString());
}

void CGameState::CollectHourCountries(CQorArray<CCountry*>& Countries, CQorArray<CCountryAI*>& AIs)
{
  Countries.Reserve(_Countries.GetSize());
  AIs.Reserve(_Countries.GetSize());
  _ActiveCountryIndices.Clear();
  _ActiveCountryIndices.Reserve(_Countries.GetSize());

  const CRandomForbiddenGuard Forbidden;
  for (int32_t i = 1; i < _Countries.GetSize(); ++i)
  {
    CCountry& Country = *_Countries[i];
    if (!TakesPartInHour(Country))
      continue;
    ActivateAI(Country);
    CCountryAI* pAI = Country.GetAI();
    if (pAI != nullptr && pAI->IsActive() && Country.Exists() && !pAI->IsSetAside())
      AIs.PushBack(pAI);
    Countries.PushBack(&Country);
    _ActiveCountryIndices.PushBack(i);
  }
}

void CGameState::ActivateAI(CCountry& Country)
{
  CCountryAI* pAI = Country.GetAI();
  if (pAI == nullptr)
    return;
  if (!pAI->IsActive())
  {
    pAI->SetOwner(&Country);
    pAI->SetActive();
  }
  CStrategicAI* pStrategy = pAI->GetStrategy();
  if (pStrategy == nullptr || pStrategy->IsInitialized())
    return;
  // The strategy layer seeds its own generator from the game's.
  SetRandomForbidden(false);
  pStrategy->ResetModules();
  SetRandomForbidden(true);
}

void CGameState::SetPauseInHours(int32_t nHours)
{
  _nPauseInHours = nHours;
  _nPauseStart = CStopwatch::GetNowNanoseconds();
}

void CGameState::CountDownPause()
{
  if (_nPauseInHours <= 0 || --_nPauseInHours > 0)
    return;
  char szSeconds[32];
  std::snprintf(szSeconds, sizeof(szSeconds), "%.3f",
                static_cast<double>(CStopwatch::GetNowNanoseconds() - _nPauseStart) * 1e-9);
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "time taken: %s", szSeconds);
  CInGameIdler* pIdler = AccessCurrentIdler();
  if (pIdler != nullptr && !pIdler->IsPaused() && !IsMultiplayerGame())
    pIdler->PauseGame();
}

void CGameState::UpdateHourlyParallel(const CQorArray<CCountry*>& Countries)
{
  const int32_t nSeed = RandomInt(__FILE__, __LINE__);
  QOR_ASSERT_MSG(ThreadIsMainThread(), "ThreadIsMainThread() && \"Should not be called in a thread\"");
  {
    const CRandomForbiddenGuard Forbidden;
    CProfileScope Parallel(nullptr, "hourly_parallel", 1);
    {
      CProfileScope Scope(nullptr, "countryHourlyUpdateOnlyChangeSafePrivateAndCache", 1);
      // One task per country, the most divisions first.
      CQorArray<CCountry*> ByDivisions = Countries;
      std::sort(ByDivisions.begin(), ByDivisions.end(), [](const CCountry* pA, const CCountry* pB) {
        return pA->GetArmies().GetSize() > pB->GetArmies().GetSize();
      });
      tbb::parallel_for(
          tbb::blocked_range<int32_t>(0, ByDivisions.GetSize(), 1),
          [&ByDivisions, nSeed](const tbb::blocked_range<int32_t>& Range) {
            for (int32_t i = Range.begin(); i != Range.end(); ++i)
              ByDivisions[i]->UpdateHourlyParallel(nSeed);
          },
          tbb::simple_partitioner());
    }
    ProcessDeferredTargetedDecisions(Countries);
    SyncCheckpoint(false, __FILE__, __LINE__);

    tbb::this_task_arena::isolate([&Countries, nSeed] {
      tbb::parallel_for_each(Countries.begin(), Countries.end(),
                             [nSeed](CCountry* pCountry) { pCountry->UpdateHourlyTerritory(nSeed); });
    });
    UpdateDeliveryRoutes(Countries);
    tbb::this_task_arena::isolate([&Countries, nSeed] {
      tbb::parallel_for_each(Countries.begin(), Countries.end(),
                             [nSeed](CCountry* pCountry) { pCountry->UpdateHourlyCaches(nSeed); });
    });
  }
  SyncCheckpoint(false, __FILE__, __LINE__);
  UpdateHourlySerial();
}

void CGameState::UpdateHourlySerial()
{
  {
    CProfileScope Scope(nullptr, "HourlyUpdateSerial", 1);
    for (int32_t i = 1; i < _Countries.GetSize(); ++i)
    {
      if (!_Countries[i]->Exists())
        continue;
      _Countries[i]->UpdateTheatresAndLeaders();
      SyncCheckpoint(false, __FILE__, __LINE__);
    }
  }
  {
    CProfileScope Scope(nullptr, "hourlyUpdateUnits", 1);
    for (int32_t i = 1; i < _Countries.GetSize(); ++i)
    {
      if (!_Countries[i]->Exists())
        continue;
      _Countries[i]->UpdateUnits();
      SyncCheckpoint(false, __FILE__, __LINE__);
    }
  }
  SyncCheckpoint(false, __FILE__, __LINE__);
  {
    CProfileScope Scope(nullptr, "postHourlyUpdate", 1);
    for (int32_t i = 1; i < _Countries.GetSize(); ++i)
    {
      if (_Countries[i]->Exists())
        _Countries[i]->UpdatePostHourly();
    }
    if (CCountry* pPlayer = _PlayerTag.IsValid() ? _PlayerTag.AccessCountry() : nullptr)
      pPlayer->UpdatePlayerCareerHourly();
  }
  SyncCheckpoint(false, __FILE__, __LINE__);
}

// Delivery routes -----------------------------------------------------------------------

CQorArray<CGameState::SDeliveryRouteRecord> CGameState::CollectDeliveryRoutes(const CQorArray<CCountry*>& Countries)
{
  const int32_t nCountries = _Countries.GetSize();
  CQorArray<CCountryTrade*> Trades;
  Trades.Resize(nCountries, nullptr);
  for (int32_t i = 0; i < nCountries; ++i)
  {
    Trades[i] = _Countries[i]->GetTrade();
    const CDiplomacyStatus& Diplomacy = _Countries[i]->GetDiplomacyStatus();
    if (Trades[i] == nullptr && Diplomacy.IsInExile())
    {
      const CCountry* pHost = Diplomacy.GetHostingUs().GetCountry();
      Trades[i] = pHost != nullptr ? pHost->GetTrade() : nullptr;
    }
  }
  const bool bMidnight = _CurrentDate.GetRawValue() % CGregorianDate::HOURS_PER_DAY == 0;

  // Each task fills its own country's slot; the slots are joined in index
  // order afterwards, so the records come out alike on every machine. A
  // government in exile walks no routes of its host's record: the host's
  // task does, and two tasks on one route would race.
  CQorArray<CQorArray<SDeliveryRouteRecord>> ByCountry;
  ByCountry.Resize(nCountries);
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for_each(Countries.begin(), Countries.end(), [&](const CCountry* pCountry) {
      const int32_t nIndex = pCountry->GetTag().GetCountryIndex();
      CCountryTrade* pTrade = nIndex > 0 && nIndex < nCountries ? Trades[nIndex] : nullptr;
      if (pTrade == nullptr || pTrade != pCountry->GetTrade())
        return;
      const CQorArray<CResourceDeliveryRoute*>& Routes = pTrade->GetDeliveryRoutes();
      for (int32_t nPartner = 0; nPartner < Routes.GetSize() && nPartner < nCountries; ++nPartner)
      {
        CResourceDeliveryRoute* pRoute = Routes[nPartner];
        if (pRoute == nullptr || (!pRoute->IsDirty() && !bMidnight) ||
            !pCountry->CanImportFrom(CCountryTag::FromCountryIndex(nPartner)))
          continue;
        if (Trades[nPartner] != nullptr)
          ByCountry[nIndex].PushBack({pRoute, pTrade, Trades[nPartner]});
        else
          pRoute->ClearDirty();
      }
    });
  });

  CQorArray<SDeliveryRouteRecord> Records;
  Records.Reserve(_nDeliveryRouteReserve);
  for (const CQorArray<SDeliveryRouteRecord>& Collected : ByCountry)
    Records.InsertRange(Records.GetSize(), Collected.GetIterStart(), Collected.GetSize());
  return Records;
}

void CGameState::UpdateDeliveryRoutes(const CQorArray<CCountry*>& Countries)
{
  const CQorArray<SDeliveryRouteRecord> Records = CollectDeliveryRoutes(Countries);
  _nDeliveryRouteReserve = Records.GetSize();
  tbb::this_task_arena::isolate([&Records] {
    tbb::parallel_for_each(Records.begin(), Records.end(), [](const SDeliveryRouteRecord& Record) {
      Record._pSupplier->UpdateDeliveryRoute(*Record._pRoute, *Record._pPartner);
    });
  });
}

// The majors -----------------------------------------------------------------------------

void CGameState::RankMajorCountries()
{
  struct SRanked
  {
    int32_t nFactories;
    int32_t nIndex;
  };
  const int32_t nMaxRanked = std::max(NDefines::NCountry::MIN_MAJOR_COUNTRIES, 2);
  CQorArray<SRanked> Ranked;
  Ranked.Reserve(nMaxRanked);
  for (int32_t i = 1; i < _Countries.GetSize(); ++i)
  {
    CCountry& Country = *_Countries[i];
    Country.SetMayBecomeMajor(false);
    if (!Country.GetTag().IsValid() || !Country.Exists())
      continue;
    const int32_t nFactories = Country.GetFactoryTotal();
    if (Ranked.GetSize() < nMaxRanked)
      Ranked.PushBack({nFactories, i});
    else if (Ranked.GetTailData().nFactories < nFactories)
      Ranked.GetTailData() = {nFactories, i};
    else
      continue;
    // Ties keep the lower index ahead.
    for (int32_t j = Ranked.GetSize() - 1; j > 0 && Ranked[j - 1].nFactories < Ranked[j].nFactories; --j)
      std::swap(Ranked[j - 1], Ranked[j]);
  }

  CFixedPoint Sum;
  for (const SRanked& Entry : Ranked)
  {
    _Countries[Entry.nIndex]->SetMayBecomeMajor(true);
    Sum = CFixedPoint::SafeAdd(Sum, CFixedPoint::SafeFromInt(Entry.nFactories));
  }
  const int32_t nRanked = Ranked.GetSize();
  if (nRanked > 0)
  {
    // A negative define would point before the ranking: it takes the first.
    const int32_t nBase = std::clamp(NDefines::NCountry::BASE_TENSION_MAJOR_COUNTRY_INDEX, 0, nRanked - 1);
    _TensionScalingBaseCountry = _Countries[Ranked[nBase].nIndex]->GetTag();
  }
  // A division by no country gives raw -1.
  _AverageMajorIC = Sum / CFixedPoint::SafeFromInt(nRanked);
}
