// The scope's side of saved event targets: the store at the end of the FROM
// chain and its two lists (eventscope.h, savedeventtarget.h).

#include "eventscope.h"

#include "gamestate.h"

#include "karvanelib/savegamehelper.h"

#include "qor_core/assert.h"

SSavedEventTargets* CEventScope::AccessEventTargetStore()
{
  CEventScope* pEnd = AccessFromChainEnd();
  if (pEnd == nullptr)
    return nullptr;
  if (pEnd->_pSavedEventTargets.IsNull())
    pEnd->_pSavedEventTargets.Reset(new SSavedEventTargets());
  return pEnd->_pSavedEventTargets.GetRaw();
}

const SSavedEventTargets* CEventScope::GetEventTargetStore() const
{
  const CEventScope* pEnd = GetFromChainEnd();
  return pEnd != nullptr ? pEnd->_pSavedEventTargets.GetRaw() : nullptr;
}

void CEventScope::SaveEventTarget(uint16_t nFlag, const CEventScope& Source)
{
  SSavedEventTargets* pStore = AccessEventTargetStore();
  if (pStore == nullptr)
    return;
  const int32_t nFound = FindSavedEventTargetIndex(pStore->_SavedTargets, nFlag);
  if (nFound >= 0)
  {
    CSavedEventTarget& Entry = pStore->_SavedTargets[nFound];
    Entry.SetFromScope(Source);
    QOR_ASSERT_MSG(Entry.IsValid(), "It->IsValid() && \"Invalid scope in SaveEventTarget\"");
    return;
  }
  CSavedEventTarget Target(nFlag);
  Target.SetFromScope(Source);
  AddSavedEventTarget(Target);
}

void CEventScope::SaveEventTargetTooltip(uint16_t nFlag, const CEventScope& Source)
{
  // Tooltip targets live where lookups and clearing find them: at the end of
  // the FROM chain, as the saved targets do.
  SSavedEventTargets* pStore = AccessEventTargetStore();
  if (pStore == nullptr)
    return;
  SavedEventTargetList& List = pStore->_TooltipTargets;
  const int32_t nFound = FindSavedEventTargetIndex(List, nFlag);
  if (nFound >= 0)
  {
    List[nFound].SetFromScope(Source);
    QOR_ASSERT_MSG(List[nFound].IsValid(), "It->IsValid() && \"Invalid scope in SaveEventTargetTooltip\"");
    return;
  }
  CSavedEventTarget Target(nFlag);
  Target.SetFromScope(Source);
  const std::pair<int32_t, bool> Inserted = InsertSavedEventTarget(List, Target);
  QOR_ASSERT_MSG(List[Inserted.first].IsValid(),
                 "Inserted.first->IsValid() && \"Invalid scope in SaveEventTargetTooltip\"");
  QOR_ASSERT_MSG(Inserted.second, "Inserted.second && \"Not inserted\"");
}

void CEventScope::AddSavedEventTarget(const CSavedEventTarget& Target)
{
  SSavedEventTargets* pStore = AccessEventTargetStore();
  if (pStore == nullptr)
    return;
  const std::pair<int32_t, bool> Inserted = InsertSavedEventTarget(pStore->_SavedTargets, Target);
  CSavedEventTarget& Entry = pStore->_SavedTargets[Inserted.first];
  if (!Inserted.second)
    AssignSavedEventTarget(Entry, Target);
  QOR_ASSERT_MSG(CRefUtils::IsDereferenceLock() || Entry.IsValid(),
                 "CRefUtils::IsDereferenceLock() || ( IteratorAndInserted.first->IsValid() && \"Invalid "
                 "SavedEventTarget to add\" )");
}

const CSavedEventTarget& CEventScope::GetSavedEventTarget(uint16_t nFlag) const
{
  const SSavedEventTargets* pStore = GetEventTargetStore();
  if (pStore == nullptr)
    return GetNullSavedEventTarget();
  const int32_t nFound = FindSavedEventTargetIndex(pStore->_SavedTargets, nFlag);
  return nFound >= 0 ? pStore->_SavedTargets[nFound] : GetNullSavedEventTarget();
}

const CSavedEventTarget& CEventScope::GetTooltipEventTarget(uint16_t nFlag) const
{
  const SSavedEventTargets* pStore = GetEventTargetStore();
  if (pStore == nullptr)
    return GetNullSavedEventTarget();
  const int32_t nFound = FindSavedEventTargetIndex(pStore->_TooltipTargets, nFlag);
  return nFound >= 0 ? pStore->_TooltipTargets[nFound] : GetNullSavedEventTarget();
}

void CEventScope::CopySavedEventTargets(const CEventScope& Source)
{
  const SSavedEventTargets* pSource = Source.GetEventTargetStore();
  if (pSource == nullptr)
    return;
  SSavedEventTargets* pStore = AccessEventTargetStore();
  if (pStore == nullptr || pStore == pSource)
    return;
  MergeSavedEventTargets(pStore->_SavedTargets, pSource->_SavedTargets, AssignSavedEventTarget);
  MergeSavedEventTargets(pStore->_TooltipTargets, pSource->_TooltipTargets, AssignSavedEventTarget);
}

void CEventScope::ClearTooltipEventTargets(int32_t nSteps)
{
  const CEventScope* pEnd = FindChainEnd(this, &CEventScope::_pFrom, MAX_SCOPES_IN_LOOP - nSteps);
  if (pEnd == nullptr)
    return;
  if (!pEnd->_pSavedEventTargets.IsNull())
    const_cast<CEventScope*>(pEnd)->_pSavedEventTargets->_TooltipTargets.Clear();
  if (CCurrentGameState::HasInstance())
    CCurrentGameState::AccessInstance()->ClearTemporaryEventTargets();
}
