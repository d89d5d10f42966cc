#include "eventmanager.h"

#include "characters/unitleader.h"
#include "country.h"
#include "event.h"
#include "eventscope.h"
#include "gamelogcategories.h"
#include "gamestate.h"
#include "human.h"
#include "ingameidler.h"
#include "selecteventoptioncommand.h"

#include "karvanelib/random.h"
#include "karvanelib/session.h"

#include "qor_core/assert.h"
#include "qor_core/cruderandom.h"
#include "qor_core/log.h"

namespace
{
// The human flag that lets every event be shown.
constexpr uint8_t HUMAN_FLAG_SHOW_EVENTS = 1;

void SetScopeRandom(CEventScope& Scope, uint32_t nDraw)
{
  Scope.AccessRandom() = CCrudeRandom(static_cast<int32_t>(nDraw));
}

uint32_t GetChoiceSeed(const CEventScope& Scope, const CGameState& GameState)
{
  uint32_t nSeed = static_cast<uint32_t>(GameState.GetCurrentDate().GetHoursSinceYearZero());
  if (Scope.GetCountryTag().IsValid())
    nSeed += static_cast<uint32_t>(Scope.GetCountryTag().GetCountryIndex());
  nSeed += GameState.GetGameUniqueSeed();
  nSeed += static_cast<uint32_t>(Scope.GetStateId());
  if (const CUnitLeader* pLeader = Scope.GetUnitLeaderOfCharacter())
    nSeed += pLeader->GetId().GetHash();
  return nSeed;
}

bool IsOptionOpen(const CEventOption& Option, const CEventScope& Scope, bool bFirst)
{
  return Option.IsOpenToFiring(bFirst) && Option.GetCondition().Evaluate(Scope);
}

bool HasSuppressedOption(const CEvent& Event)
{
  for (const TScopedPtr<CEventOption>& pOption : Event.GetOptions())
    if (pOption->GetDisplaySuppression() != 0)
      return true;
  return false;
}
} // namespace

CEventManager& CEventManager::GetInstance()
{
  static CEventManager s_Instance;
  return s_Instance;
}

void CEventManager::AddEventsToFire(const CQorArray<const CEvent*>& Candidates, CEventScope& Scope,
                                    int32_t nIntervalDays, CCrudeRandom& Random, bool bForce,
                                    CQorArray<const CEvent*>& Out) const
{
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  SetScopeRandom(Scope, Random.Next());
  bool bExclusiveFired = false;
  for (const CEvent* pEvent : Candidates)
  {
    if (pEvent->IsTriggeredOnly() || (bExclusiveFired && pEvent->IsExclusive()))
      continue;
    if (pEvent->IsFireOnlyOnce() && pGameState != nullptr && pGameState->HasEventFired(pEvent))
      continue;
    if (!pEvent->IsTriggered(Scope))
      continue;
    const int32_t nChance = pEvent->GetMTTHChance(Scope, nIntervalDays);
    const int32_t nRoll = static_cast<int32_t>(Random.Next() % EVENT_ROLL_RANGE);
    if (nRoll >= nChance && !bForce)
      continue;
    Out.PushBack(pEvent);
    SetScopeRandom(Scope, Random.Next());
    bExclusiveFired = bExclusiveFired || pEvent->IsExclusive();
  }
}

void CEventManager::FireEventInScope(const CEvent* pEvent, CEventScope& Scope, bool bFirst)
{
  FireEvent(pEvent, Scope.GetRootCountryTagOrStateOwner(), Scope.GetCountryTagOrStateOwner(), Scope, bFirst);
}

void CEventManager::FireEvent(const CEvent* pEvent, CCountryTag Sender, CCountryTag Recipient, CEventScope& Scope,
                              bool bFirst)
{
  // Nothing can be fired at a country that does not exist.
  if (!Recipient.IsValid())
  {
    QOR_ASSERT_FAIL("Recipient.IsValid()");
    return;
  }
  CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::AccessInstance() : nullptr;
  if (pEvent == nullptr || pGameState == nullptr || !pGameState->HasGameStarted())
    return;
  if (pEvent->IsFireOnlyOnce() && pGameState->HasEventFired(pEvent))
    return;
  CountFiring(*pEvent);
  if (bFirst)
    pEvent->ExecuteImmediate(Scope);
  bool bNew = true;
  const int32_t nPendingId = RegisterPending(*pEvent, Sender, Scope, bNew);
  if (pGameState->IsAIControlled(Recipient) || pEvent->IsHidden())
    ResolveForAI(*pEvent, nPendingId, Sender, Scope, bFirst);
  else if (Recipient == pGameState->GetPlayer() && (Sender != Recipient || pEvent->IsFireForSender()))
    ShowToLocalPlayer(*pEvent, nPendingId, bNew, Sender);
  if (pEvent->IsFireOnlyOnce())
    pGameState->AddFiredEvent(pEvent);
  if (pEvent->IsMajor() && bFirst)
    SendMajorEvent(*pEvent, Sender, Recipient, Scope);
}

int32_t CEventManager::RegisterPending(const CEvent& Event, CCountryTag Sender, const CEventScope& Scope,
                                       bool& bNew) const
{
  CGameState& GameState = *CCurrentGameState::AccessInstance();
  if (const SPendingEvent* pPending = GameState.FindPendingEvent(&Event, Scope))
  {
    bNew = false;
    return pPending->_nId;
  }
  bNew = true;
  if (Event.GetOptions().IsEmpty())
    return 0;
  CGameDate Timeout = GameState.GetCurrentDate();
  Timeout.AddHours(Event.GetTimeoutDays() * 24);
  return GameState.AddPendingEvent(&Event, Sender, Scope, Timeout);
}

int32_t CEventManager::ChooseAIOption(const CEvent& Event, const CEventScope& Scope, bool bFirst) const
{
  const CQorArray<TScopedPtr<CEventOption>>& Options = Event.GetOptions();
  CQorArray<int32_t> Open;
  CQorArray<int32_t> Weights;
  int64_t nSum = 0;
  for (int32_t i = 0; i < Options.GetSize(); ++i)
  {
    if (!IsOptionOpen(*Options[i], Scope, bFirst))
      continue;
    Open.PushBack(i);
    Weights.PushBack(CalculateWeight(Options[i]->GetWeight(), Scope).GetRaw());
    nSum += Weights.GetTailData();
  }
  if (Open.IsEmpty())
    return -1;
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  if (nSum > 0 && pGameState != nullptr)
  {
    // One percent of the sum, a fixed-point value.
    const int64_t nPercent = nSum / 100;
    CSimpleRandom Random;
    Random.Seed(static_cast<int32_t>(GetChoiceSeed(Scope, *pGameState)));
    const int64_t nRoll = Random.RandomInt() % 100;
    int64_t nTotal = 0;
    for (int32_t i = 0; i < Open.GetSize(); ++i)
    {
      if (Weights[i] <= 0)
        continue;
      nTotal += nPercent != 0 ? (static_cast<int64_t>(Weights[i]) * 1000 / nPercent) / 1000 : 0;
      if (nRoll <= nTotal)
        return Open[i];
    }
  }
  return Open[0];
}

void CEventManager::ResolveForAI(const CEvent& Event, int32_t nPendingId, CCountryTag Sender, const CEventScope& Scope,
                                 bool bFirst) const
{
  CSession* pSession = GetCurrentSession();
  if (pSession == nullptr || !pSession->IsHost())
    return;
  const int32_t nOption = ChooseAIOption(Event, Scope, bFirst);
  if (nOption < 0)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << Event.GetDebugName() << ": No valid option for event. This might be a script bug";
    return;
  }
  CSelectEventOptionCommand* pCommand =
      new CSelectEventOptionCommand(static_cast<uint32_t>(nPendingId), &Event, Sender, Scope, nOption);
  pSession->SetAcceptCommands(true);
  pSession->PostCommand(pCommand, false);
  pSession->SetAcceptCommands(CCurrentGameState::GetInstance()->GetPlayer().IsValid());
}

void CEventManager::ShowToLocalPlayer(const CEvent& Event, int32_t nPendingId, bool bNew, CCountryTag Sender) const
{
  const CGameState& GameState = *CCurrentGameState::GetInstance();
  // Without the flag only major events are shown, and not those an option
  // keeps out of sight.
  if (!GameState.GetLocalHuman().HasFlags(HUMAN_FLAG_SHOW_EVENTS) && (!Event.IsMajor() || HasSuppressedOption(Event)))
    return;
  CInGameIdler* pIdler = AccessCurrentIdler();
  if (!bNew || pIdler == nullptr || pIdler->IsShowingEvent(nPendingId))
    return;
  pIdler->ShowEvent(SEventWindowRequest{nPendingId, &Event, Sender});
}

void CEventManager::SendMajorEvent(const CEvent& Event, CCountryTag Sender, CCountryTag Recipient,
                                   const CEventScope& Scope)
{
  CGameState& GameState = *CCurrentGameState::AccessInstance();
  for (int32_t i = 0; i < GameState.GetNumberOfCountries(); ++i)
  {
    const CCountry* pCountry = GameState.GetCountryByIndex(i);
    if (pCountry == nullptr || !pCountry->GetTag().IsValid() || pCountry->GetTag() == Recipient || !pCountry->Exists())
      continue;
    CEventScope Copy(Scope);
    Copy.SetCountry(pCountry->GetTag(), true);
    if (Event.IsMajorTriggered(Copy))
      FireEvent(&Event, Sender, pCountry->GetTag(), Copy, false);
  }
}

void CEventManager::CountFiring(const CEvent& Event)
{
  const int32_t nNumber = Event.GetNumber();
  // Event numbers come from script; counting is for debugging and stops at
  // numbers that would make the table large.
  if (!_bCountFired || nNumber < 0 || nNumber >= 10 * EVENT_ROLL_RANGE)
    return;
  while (_FiredCounts.GetSize() <= nNumber)
    _FiredCounts.PushBack(0);
  ++_FiredCounts[nNumber];
}

int32_t CEventManager::GetFiredCount(int32_t nEventNumber) const
{
  return nEventNumber >= 0 && nEventNumber < _FiredCounts.GetSize() ? _FiredCounts[nEventNumber] : 0;
}
