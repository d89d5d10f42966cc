#include "politics/decisionstatus.h"

#include "country.h"
#include "gamestate.h"
#include "politics/decision.h"

#include "karvanelib/gregoriandate.h"

#include "qor_core/profile.h"

#include <unordered_map>

int32_t STargetedDecisionTarget::GetTargetIndex() const { return _Tag.IsValid() ? _Tag.GetCountryIndex() : _nStateId; }

CDecisionStatus::~CDecisionStatus() { Reset(true); }

CCountryTag CDecisionStatus::GetOwnerTag() const { return _pCountry->GetTag(); }

void CDecisionStatus::Reset(bool bFull)
{
  _AllowedDecisions.Clear();
  _AllowedMissions.Clear();
  _AllowedTargetedDecisions.Clear();
  if (bFull)
  {
    _TargetedDecisions.DeleteAll();
    _TargetedMissions.DeleteAll();
  }
  _bHighlightsDirty = true;
}

void CDecisionStatus::RefreshAllowedDecisions()
{
  _AllowedDecisions.Clear();
  _AllowedMissions.Clear();
  _AllowedTargetedDecisions.Clear();
  if (!CDecisionCategoryDatabase::HasInstance())
    return;
  const CDecisionCategoryDatabase& Categories = CDecisionCategoryDatabase::GetInstance();
  for (int32_t i = 1; i < Categories.GetCount(); ++i)
  {
    const CDecisionCategory& Category = Categories.GetCategory(i);
    if (!Category.IsValid() || !Category.IsAllowed(*_pCountry))
      continue;
    for (const CDecision* pDecision : Category.GetDecisions())
    {
      if (!pDecision->IsValid())
        continue;
      if (pDecision->GetTargets().IsTargeted())
        _AllowedTargetedDecisions.PushBack(pDecision);
      else if (pDecision->IsMission())
        _AllowedMissions.PushBack(pDecision);
      else
        _AllowedDecisions.PushBack(pDecision);
    }
  }
}

bool CDecisionStatus::IsUpdateHour(bool bForce) const
{
  if (bForce)
    return true;
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (pGameState == nullptr)
    return false;
  const int32_t nHour = (pGameState->GetCurrentDate().GetRawValue() - CGregorianDate::YEAR_ZERO) %
                        CGregorianDate::HOURS_PER_DAY;
  return nHour == GetOwnerTag().GetCountryIndex() % CGregorianDate::HOURS_PER_DAY;
}

void CDecisionStatus::UpdateTargetedDecisionsIfDue(bool bForce)
{
  if (IsUpdateHour(bForce))
    UpdateTargetedDecisions();
}

void CDecisionStatus::UpdateTargetedDecisions()
{
  CProfileScope Scope(nullptr, "Decision.UpdateTargetedDecisions", 1);
  _CountryTargetCandidates.Clear();
  _StateTargetCandidates.Clear();
  RemoveInvalidTargetedDecisions();

  // Category conditions are asked once per category and call.
  std::unordered_map<const CDecisionCategory*, bool> CategoryPasses;
  for (const CDecision* pDecision : _AllowedTargetedDecisions)
  {
    const CDecisionCategory* pCategory = pDecision->GetCategory();
    if (pCategory != nullptr)
    {
      auto It = CategoryPasses.find(pCategory);
      if (It == CategoryPasses.end())
        It = CategoryPasses
                 .emplace(pCategory, pCategory->IsAllowed(*_pCountry) && pCategory->IsAvailable(*_pCountry) &&
                                         pCategory->IsVisible(*_pCountry))
                 .first;
      if (!It->second)
        continue;
    }
    if (pDecision->GetTargets().IsStateTarget())
      GatherStateTargets(*pDecision);
    else
      GatherCountryTargets(*pDecision);
  }
}

void CDecisionStatus::RemoveInvalidTargetedDecisions()
{
  const CCountryTag Owner = GetOwnerTag();
  CQorArray<CTargetedDecision*> Removed;
  for (CTargetedDecision* pRecord : _TargetedDecisions)
  {
    const CDecision& Decision = pRecord->GetDecision();
    const STargetedDecisionTarget& Target = pRecord->GetTarget();
    const bool bValid = Decision.GetTargets().IsStateTarget() ? Decision.IsValidStateTarget(Owner, Target._nStateId)
                                                              : Decision.IsValidCountryTarget(Owner, Target._Tag);
    if (pRecord->IsRemoveRequested() || !bValid)
      Removed.PushBack(pRecord);
  }
  for (CTargetedDecision* pRecord : Removed)
  {
    for (CQorArray<CTargetedDecision*>* pList : {&_TargetedDecisions, &_TargetedMissions})
    {
      const int32_t nIndex = pList->FindIndex(pRecord);
      if (nIndex >= 0)
        pList->RemoveRange(nIndex, nIndex + 1);
    }
    delete pRecord;
    _bHighlightsDirty = true;
  }
}

void CDecisionStatus::GatherCountryTargets(const CDecision& Decision)
{
  const CCountryTag Owner = GetOwnerTag();
  const CDecisionTargets& Targets = Decision.GetTargets();
  if (Targets.HasTargetList())
  {
    CQorArray<SCountryTargetCandidate> Candidates;
    for (const CCountryTag& Target : Targets.CollectCountryTargets(Owner))
    {
      if (!(Target == Owner))
        Candidates.PushBack({Owner, &Decision, Target});
    }
    AddCountryTargetedDecisions(Candidates);
    return;
  }
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (pGameState == nullptr || !Targets.IsValidRoot(Owner))
    return;
  // The targets are tested in the game state's batch, not here.
  for (int32_t i = 1; i < pGameState->GetNumberOfCountries(); ++i)
  {
    const CCountry* pTarget = pGameState->GetCountryByIndex(i);
    if (pTarget == nullptr || pTarget == _pCountry || (!pTarget->Exists() && !Targets.IsTargetNonExisting()))
      continue;
    _CountryTargetCandidates.PushBack({Owner, &Decision, pTarget->GetTag()});
  }
}

void CDecisionStatus::GatherStateTargets(const CDecision& Decision)
{
  const CCountryTag Owner = GetOwnerTag();
  const CDecisionTargets& Targets = Decision.GetTargets();
  if (Targets.HasTargetList())
  {
    CQorArray<SStateTargetCandidate> Candidates;
    for (int32_t nStateId : Targets.CollectStateTargets(Owner))
      Candidates.PushBack({Owner, &Decision, nStateId});
    AddStateTargetedDecisions(Candidates);
    return;
  }
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (pGameState == nullptr || !Targets.IsValidRoot(Owner))
    return;
  for (int32_t nStateId = 1; nStateId < pGameState->GetNumberOfStates(); ++nStateId)
  {
    if (pGameState->GetState(nStateId) != nullptr && Decision.IsValidStateTarget(Owner, nStateId))
      _StateTargetCandidates.PushBack({Owner, &Decision, nStateId});
  }
}

void CDecisionStatus::ResolveDeferredTargets(const CQorArray<SCountryTargetCandidate>& Countries,
                                             const CQorArray<SStateTargetCandidate>& States)
{
  AddCountryTargetedDecisions(Countries);
  AddStateTargetedDecisions(States);
  _CountryTargetCandidates.Clear();
  _StateTargetCandidates.Clear();
}

void CDecisionStatus::ResolveDeferredTargetsNow()
{
  CQorArray<SCountryTargetCandidate> Countries;
  for (const SCountryTargetCandidate& Candidate : _CountryTargetCandidates)
  {
    if (Candidate._pDecision->IsValidCountryTarget(Candidate._Owner, Candidate._Target))
      Countries.PushBack(Candidate);
  }
  CQorArray<SStateTargetCandidate> States;
  for (const SStateTargetCandidate& Candidate : _StateTargetCandidates)
  {
    if (Candidate._pDecision->IsValidStateTarget(Candidate._Owner, Candidate._nStateId))
      States.PushBack(Candidate);
  }
  ResolveDeferredTargets(Countries, States);
}

void CDecisionStatus::AddCountryTargetedDecisions(const CQorArray<SCountryTargetCandidate>& Candidates)
{
  for (const SCountryTargetCandidate& Candidate : Candidates)
    AddTargetedDecision(*Candidate._pDecision, {Candidate._Target, 0});
}

void CDecisionStatus::AddStateTargetedDecisions(const CQorArray<SStateTargetCandidate>& Candidates)
{
  for (const SStateTargetCandidate& Candidate : Candidates)
    AddTargetedDecision(*Candidate._pDecision, {CCountryTag(), Candidate._nStateId});
}

void CDecisionStatus::AddTargetedDecision(const CDecision& Decision, const STargetedDecisionTarget& Target)
{
  CProfileScope Scope(nullptr, "check_target", 1);
  if (Decision.IsMission() && FindTargetedMission(Decision, Target) != nullptr)
    return;
  if (FindTargetedDecision(Decision, Target) != nullptr)
    return;
  CreateTargetedDecision(Decision, Target);
}

void CDecisionStatus::CreateTargetedDecision(const CDecision& Decision, const STargetedDecisionTarget& Target)
{
  if (Decision.IsMission())
    _TargetedMissions.PushBack(new CTargetedDecision(Decision, Target, Decision.GetMissionDays(*_pCountry)));
  else
    _TargetedDecisions.PushBack(new CTargetedDecision(Decision, Target, 0));
  _bHighlightsDirty = true;
}

CTargetedDecision* CDecisionStatus::FindTargetedDecision(const CDecision& Decision,
                                                         const STargetedDecisionTarget& Target) const
{
  for (CTargetedDecision* pRecord : _TargetedDecisions)
  {
    if (&pRecord->GetDecision() == &Decision && pRecord->GetTarget() == Target)
      return pRecord;
  }
  return nullptr;
}

CTargetedDecision* CDecisionStatus::FindTargetedMission(const CDecision& Decision,
                                                        const STargetedDecisionTarget& Target) const
{
  for (CTargetedDecision* pRecord : _TargetedMissions)
  {
    if (&pRecord->GetDecision() == &Decision && pRecord->GetTarget() == Target)
      return pRecord;
  }
  return nullptr;
}
