// The game state's event targets, pending events and fired events
// (gamestate.h).

#include "gamestate.h"

#include "characters/character.h"
#include "event.h"
#include "gamelogcategories.h"
#include "graphics/eventtargetnames.h"
#include "units/unit.h"
#include "characters/unitleader.h"
#include "variables.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

namespace
{
// Gives the target the first object of the scope of the kinds the game
// state keeps; false for a scope of none of them.
bool TakeGameStateKind(CSavedEventTarget& Target, const CEventScope& Scope)
{
  if (Scope.GetStateId() != 0)
    Target.SetState(Scope.GetStateId());
  else if (Scope.GetCountryTag().IsValid())
    Target.SetCountry(Scope.GetCountryTag());
  else if (CUnitLeader* pLeader = Scope.GetUnitLeaderOfCharacter())
    Target.SetCharacterFromUnitLeader(pLeader);
  else if (CCharacter* pCharacter = Scope.GetCharacter())
    Target.SetCharacter(pCharacter);
  else if (Scope.GetStrategicRegion() != nullptr)
    Target.SetStrategicRegion(Scope.GetStrategicRegion());
  else if (CAce* pAce = Scope.GetAce())
    Target.SetAce(pAce);
  else if (CUnit* pUnit = Scope.GetUnit())
    Target.SetUnit(pUnit);
  else
    return false;
  return true;
}

int32_t FindByName(const CQorArray<CSavedEventTarget>& Targets, uint16_t nName)
{
  for (int32_t i = 0; i < Targets.GetSize(); ++i)
    if (Targets[i].GetFlag() == nName)
      return i;
  return -1;
}

void SetTarget(CQorArray<CSavedEventTarget>& Targets, uint16_t nName, const CEventScope& Scope)
{
  CSavedEventTarget Target(nName);
  if (!TakeGameStateKind(Target, Scope))
  {
    QOR_ASSERT_FAIL("Invalid scope in saved event target");
    return;
  }
  const int32_t nFound = FindByName(Targets, nName);
  if (nFound >= 0)
    Targets[nFound] = Target;
  else
    Targets.PushBack(Target);
}

const CSavedEventTarget& FindTarget(const CQorArray<CSavedEventTarget>& Targets, uint16_t nName)
{
  const int32_t nFound = FindByName(Targets, nName);
  return nFound >= 0 ? Targets[nFound] : GetNullSavedEventTarget();
}

int32_t FindPendingIndex(const CQorArray<SPendingEvent>& Events, int32_t nId)
{
  for (int32_t i = 0; i < Events.GetSize(); ++i)
    if (Events[i]._nId == nId)
      return i;
  return -1;
}
} // namespace

size_t CGameState::SEventIdHash::operator()(const CEvent* pEvent) const
{
  return pEvent != nullptr ? pEvent->GetId().GetHash() : 0;
}

void CGameState::SetSavedEventTarget(uint16_t nName, const CEventScope& Scope)
{
  SetTarget(_SavedEventTargets, nName, Scope);
}

void CGameState::SetTemporaryEventTarget(uint16_t nName, const CEventScope& Scope)
{
  SetTarget(_TemporaryEventTargets, nName, Scope);
}

const CSavedEventTarget& CGameState::FindSavedEventTarget(uint16_t nName) const
{
  return FindTarget(_SavedEventTargets, nName);
}

const CSavedEventTarget& CGameState::FindTemporaryEventTarget(uint16_t nName) const
{
  return FindTarget(_TemporaryEventTargets, nName);
}

void CGameState::RemoveSavedEventTarget(uint16_t nName)
{
  const int32_t nFound = FindByName(_SavedEventTargets, nName);
  if (nFound < 0)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Trying to remove undefined event target: " << GetEventTargetName(nName);
    return;
  }
  _SavedEventTargets.RemoveAtSwap(nFound);
}

int32_t CGameState::AddPendingEvent(const CEvent* pEvent, CCountryTag Tag, const CEventScope& Scope,
                                    const CGameDate& Timeout)
{
  TScopedPtr<CEventScope> pCopy(new CEventScope(Scope));
  pCopy->MakeSelfContained(Scope, 0);
  ++_nPendingEventCounter;
  SPendingEvent* pEntry = _PendingEvents.PushBack(SPendingEvent());
  pEntry->_nId = _nPendingEventCounter;
  pEntry->_pEvent = pEvent;
  pEntry->_pScope = std::move(pCopy);
  pEntry->_Tag = Tag;
  pEntry->_Timeout = Timeout;
  return _nPendingEventCounter;
}

const SPendingEvent* CGameState::FindPendingEvent(int32_t nId) const
{
  const int32_t nFound = FindPendingIndex(_PendingEvents, nId);
  return nFound >= 0 ? &_PendingEvents[nFound] : nullptr;
}

const SPendingEvent* CGameState::FindPendingEvent(const CEvent* pEvent, const CEventScope& Scope) const
{
  for (const SPendingEvent& Entry : _PendingEvents)
    if (Entry._pEvent == pEvent && *Entry._pScope == Scope)
      return &Entry;
  return nullptr;
}

void CGameState::RemovePendingEvent(int32_t nId)
{
  const int32_t nFound = FindPendingIndex(_PendingEvents, nId);
  if (nFound < 0)
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY), "Failed to remove event :: %d", nId);
    return;
  }
  _PendingEvents.RemoveAtSwap(nFound);
}

void CGameState::ClearPendingEvents()
{
  _PendingEvents.Clear();
  _nPendingEventCounter = 0;
}

void CGameState::AddFiredEvent(const CEvent* pEvent)
{
  if (pEvent != nullptr)
    _FiredEvents.insert(pEvent);
}

bool CGameState::HasEventFired(const CEvent* pEvent) const
{
  // The set hashes by id and compares the objects themselves.
  return pEvent != nullptr && _FiredEvents.find(pEvent) != _FiredEvents.end();
}

const CVariables& CGameState::GetVariables() const { return *_pVariables; }

CVariables& CGameState::AccessVariables() { return *_pVariables; }
