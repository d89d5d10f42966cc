#include "gamestate.h"

#include "careerstatistics.h"
#include "consoleswitches.h"
#include "country.h"
#include "gamelobby.h"
#include "gamesynchronizationmanager.h"
#include "ingameidler.h"
#include "timing.h"

#include "karvanelib/application.h"
#include "karvanelib/oos_checks.h"
#include "karvanelib/random.h"
#include "karvanelib/session.h"
#include "karvanelib/sysconfig.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/profile.h"
#include "qor_core/qorstopwatch.h"

#include <algorithm>

namespace
{
// Seconds a frame may take before the tick lets the application draw: entry
// 0 while paused, entry speed + 1 at game speeds 0 to 4.
constexpr float FRAME_BUDGET_SECONDS[] = {0.0166f, 0.0166f, 0.0166f, 0.0333f, 0.0333f, 0.05f};
constexpr int32_t DAYS_PER_WEEK = 7;
constexpr int32_t JUNE = 5;

// How many budgets the tick may use before the next frame: more the longer
// the last frame took, so that drawing does not eat the tick.
float FrameBudgetFactor(float fLastFrame, float fBudget)
{
  if (fLastFrame > fBudget)
    return std::min(2.0f * fLastFrame / fBudget, 4.0f);
  if (fLastFrame > 0.75f * fBudget)
    return 2.0f;
  if (fLastFrame > 0.5f * fBudget)
    return 1.5f;
  return 1.0f;
}

CSession* GetIdlerSession()
{
  const CInGameIdler* pIdler = AccessCurrentIdler();
  return pIdler != nullptr ? pIdler->GetSession() : nullptr;
}

// Hosting a network game or a client of one.
bool IsMultiplayerGame(const CSession* pSession) { return pSession != nullptr && pSession->GetServer() != nullptr; }

// Runs a phase and, while timing is on, records its length under the date.
template <typename TPhase>
void RunTimedPhase(const CGameDate& Date, TPhase&& Phase, void (CTickTiming::*pRecord)(const CGameDate&, int64_t))
{
  const int64_t nStart = CStopwatch::GetNowNanoseconds();
  Phase();
  if (CTickTiming::IsTimingEnabled())
    (CTickTiming::GetInstance()->*pRecord)(Date, CStopwatch::GetNowNanoseconds() - nStart);
}
} // namespace

void CGameState::HandleHourlyTick(const CQorArray<int32_t>& Received)
{
  // The host learns where this machine stood before the hour advanced.
  if (CSession* pSession = GetIdlerSession())
    CGameSynchronizationManager::AccessInstance().PostClientPing(*pSession, _CurrentDate,
                                                                 pSession->GetLocalMachineId());

  QOR_ASSERT(!_bIsInHandleDailyUpdate);
  _bIsInHandleDailyUpdate = true;

  const SHourBoundaries Boundaries = AdvanceHour();
  CompareChecksums(Received, Boundaries);
  if (Boundaries._bNewMonth)
    _pCareerStatistics->AdvanceMonthlyWindows();
  _pCareerStatistics->AdvanceHourlyWindows();
  RunPhases(Boundaries);
  NotifyIdler(Boundaries);
  FinishHour();

  _bIsInHandleDailyUpdate = false;
}

CGameState::SHourBoundaries CGameState::AdvanceHour()
{
  const int32_t nOldDayOfMonth = _nCurrentDayOfMonth;
  const int32_t nOldMonth = _nCurrentMonth;
  const int32_t nOldYear = _nCurrentYear;

  _CurrentDate.AddHours(1);
  AdvanceRandomCache(_CurrentDate);
  UpdateDateCache();

  // Weeks count days from 1 January of year 0, whatever the calendar says.
  const int32_t nDays = (_CurrentDate.GetRawValue() - CGregorianDate::YEAR_ZERO) / CGregorianDate::HOURS_PER_DAY;
  SHourBoundaries Boundaries;
  Boundaries._bNewDay = _nCurrentDayOfMonth != nOldDayOfMonth;
  Boundaries._bNewWeek = Boundaries._bNewDay && nDays % DAYS_PER_WEEK == 0;
  Boundaries._bNewMonth = _nCurrentMonth != nOldMonth;
  Boundaries._bNewYear = _nCurrentYear != nOldYear;

  if (_GameStateTimer.IsEnabled())
    _GameStateTimer.OnTick(_CurrentDate, Boundaries._bNewDay, Boundaries._bNewWeek, Boundaries._bNewMonth,
                           Boundaries._bNewYear);
  return Boundaries;
}

void CGameState::CompareChecksums(const CQorArray<int32_t>& Received, const SHourBoundaries& Boundaries)
{
  const CInGameIdler* pIdler = AccessCurrentIdler();
  const CGameLobby* pLobby = pIdler != nullptr ? pIdler->GetLobby() : nullptr;
  const bool bMultiplayer = IsMultiplayerGame(pIdler != nullptr ? pIdler->GetSession() : nullptr);
  const bool bDebugging =
      IsHardOutOfSyncEnabled() || IsRandomLogEnabled() || IsCacheRandomEnabled() || CConsoleSwitches::IsHumanAI();
  if (pLobby == nullptr || !(bMultiplayer || bDebugging))
    return;

  CGameSynchronizationManager& Sync = CGameSynchronizationManager::AccessInstance();
  const bool bWasOutOfSync = Sync.IsOutOfSync();
  CQorArray<int32_t> Differing;
  const bool bMismatch = !Sync.CompareChecksums(Received, Differing);
  // Once per desync: while the game stays out of sync, nothing more is said.
  if (pLobby->IsGameRunning() && !bWasOutOfSync && bMismatch)
    ReportOutOfSync(Received, Differing);

  if (!IsRandomLogEnabled() && !IsCacheRandomEnabled() && !bMultiplayer)
    return;
  // The full-state section is dear: weekly, or daily while hunting a desync.
  Sync.CalcSectionChecksums(Boundaries._bNewWeek || (Boundaries._bNewDay && IsHardOutOfSyncEnabled()));

  if (!IsRandomLogEnabled())
    return;
  const CQorArray<int32_t>& Local = Sync.GetChecksums();
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_RANDOM) << "Hourly tick on " << _CurrentDate.ToString() << "\n";
  const int32_t nCount = std::min(Local.GetSize(), Received.GetSize());
  for (int32_t i = 0; i < nCount; ++i)
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_RANDOM) << "Checksum: " << i << " " << Local[i] << " Prev: "
                                                              << Received[i] << (Local[i] != Received[i] ? " *" : "")
                                                              << "\n";
}

void CGameState::ReportOutOfSync(const CQorArray<int32_t>& Received, const CQorArray<int32_t>& Differing)
{
  CGameSynchronizationManager& Sync = CGameSynchronizationManager::AccessInstance();
  // The players' names join the game state with its humans; until then the
  // report names none.
  if (CSession* pSession = GetIdlerSession())
    Sync.PostClientOutOfSync(*pSession, GetPlayer(), CString(), Differing);

  const CQorArray<int32_t>& Local = Sync.GetChecksums();
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << "_______OUT_OF_SYNCH_______\n";
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << "Hourly tick on " << _CurrentDate.ToString()
                                                                   << "\n";
  const int32_t nCount = std::min(Local.GetSize(), Received.GetSize());
  for (int32_t i = 0; i < nCount; ++i)
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
        << (Local[i] != Received[i] ? "* " : "") << "Checksum " << i << " ("
        << CGameSynchronizationManager::GetSectionName(i).c_str() << "): " << Local[i] << " Host: " << Received[i]
        << "\n";
}

void CGameState::RunPhases(const SHourBoundaries& Boundaries)
{
  SyncCheckpoint(false, __FILE__, __LINE__);
  if (CTickTiming::IsTimingEnabled())
    CTickTiming::GetInstance()->BeginTick();
  UpdateHourly();
  if (CTickTiming::IsTimingEnabled())
    CTickTiming::GetInstance()->EndTick(_CurrentDate);

  if (Boundaries._bNewDay)
  {
    SyncCheckpoint(false, __FILE__, __LINE__);
    RunTimedPhase(_CurrentDate, [this] { UpdateDaily(); }, &CTickTiming::RecordDaily);
    if (Boundaries._bNewWeek)
    {
      SyncCheckpoint(false, __FILE__, __LINE__);
      RunTimedPhase(_CurrentDate, [this] { UpdateWeekly(); }, &CTickTiming::RecordWeekly);
    }
    SyncCheckpoint(false, __FILE__, __LINE__);
  }

  if (Boundaries._bNewMonth)
  {
    SyncCheckpoint(false, __FILE__, __LINE__);
    RunTimedPhase(_CurrentDate, [this] { UpdateMonthly(); }, &CTickTiming::RecordMonthly);
    if (_nCurrentMonth == JUNE)
      SyncCheckpoint(false, __FILE__, __LINE__);
    SyncCheckpoint(false, __FILE__, __LINE__);
  }

  if (Boundaries._bNewYear)
  {
    SyncCheckpoint(false, __FILE__, __LINE__);
    RunTimedPhase(_CurrentDate, [this] { RunYearlyUpdate(); }, &CTickTiming::RecordYearly);
    SyncCheckpoint(false, __FILE__, __LINE__);
  }
}

void CGameState::NotifyIdler(const SHourBoundaries& Boundaries)
{
  CInGameIdler* pIdler = AccessCurrentIdler();
  if (pIdler == nullptr)
    return;
  SyncCheckpoint(false, __FILE__, __LINE__);
  pIdler->OnHourTick();
  SyncCheckpoint(false, __FILE__, __LINE__);
  if (Boundaries._bNewDay)
  {
    pIdler->OnDayTick();
    SyncCheckpoint(false, __FILE__, __LINE__);
    if (Boundaries._bNewWeek)
    {
      pIdler->OnWeekTick();
      SyncCheckpoint(false, __FILE__, __LINE__);
    }
  }
  if (Boundaries._bNewMonth)
  {
    pIdler->OnMonthTick();
    SyncCheckpoint(false, __FILE__, __LINE__);
    if (_nCurrentMonth == JUNE)
    {
      pIdler->OnMidYearTick();
      SyncCheckpoint(false, __FILE__, __LINE__);
    }
  }
  if (Boundaries._bNewYear)
  {
    pIdler->OnYearTick();
    SyncCheckpoint(false, __FILE__, __LINE__);
  }
}

void CGameState::FinishHour()
{
  SyncCheckpoint(false, __FILE__, __LINE__);
  DeleteQueuedUnits();
  SyncCheckpoint(false, __FILE__, __LINE__);

  _PeaceConferenceManager.HourlyUpdate();

  const CCountryTag Player = GetPlayer();
  const CCountry* pPlayer = Player.IsValid() ? Player.GetCountry() : nullptr;
  if (pPlayer != nullptr && pPlayer->IsAtWar(0))
    _pCareerStatistics->RecordHourAtWar();
}

void CGameState::SyncCheckpoint(bool bForce, const char* /*pszFile*/, int32_t /*nLine*/)
{
  const CInGameIdler* pIdler = AccessCurrentIdler();
  if (pIdler == nullptr || !CConsoleSwitches::IsFrameSmoothing() || (!_bIsInHandleDailyUpdate && !bForce))
    return;
  CApplication* pApplication = pIdler->GetApplication();
  CSysConfig* pConfig = CSysConfig::AccessInstance();
  if (pApplication == nullptr || pConfig == nullptr)
    return;

  const int32_t nEntry = pIdler->IsPaused() ? 0 : std::clamp(_nGameSpeed, 0, MAX_GAME_SPEED) + 1;
  const float fBudget = FRAME_BUDGET_SECONDS[nEntry];
  const float fLimit = fBudget * FrameBudgetFactor(pApplication->GetLastFrameDuration(), fBudget) - 0.001f;
  const float fNow = static_cast<float>(pConfig->GetElapsedTime());
  if (fNow - _fLastYieldTime <= fLimit)
    return;

  _fLastYieldTime = fNow;
  // A forced call may come from outside the tick; the frame sees one either
  // way.
  const bool bWasInTick = _bIsInHandleDailyUpdate;
  _bIsInHandleDailyUpdate = true;
  pApplication->RunFrame();
  _bIsInHandleDailyUpdate = bWasInTick;
}
