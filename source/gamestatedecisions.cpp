#include "gamestate.h"

#include "country.h"
#include "politics/decision.h"
#include "politics/decisionstatus.h"

#include "qor_core/profile.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_for_each.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <map>

namespace
{
// One owner's kept candidates.
struct SDecisionsPerCountry
{
  CQorArray<SStateTargetCandidate> _States;
  CQorArray<SCountryTargetCandidate> _Countries;
};

// Keeps the items for which IsKept holds, in their order: a parallel pass
// marks them (the tests are the dear part), a running count gives each kept
// item its place, and a parallel pass moves them there. One item or none is
// tested here. The count is a plain loop: n additions cost less than a
// parallel scan's tasks, whose hand-offs the thread sanitizer cannot see in
// the system's oneTBB.
template <typename T, typename TIsKept>
void KeepInOrder(CQorArray<T>& Items, TIsKept IsKept)
{
  const int32_t nItems = Items.GetSize();
  if (nItems <= 1)
  {
    if (nItems == 1 && !IsKept(Items[0]))
      Items.Clear();
    return;
  }
  CQorArray<uint8_t> Kept;
  Kept.Resize(nItems, 0);
  tbb::parallel_for(tbb::blocked_range<int32_t>(0, nItems), [&](const tbb::blocked_range<int32_t>& Range) {
    for (int32_t i = Range.begin(); i != Range.end(); ++i)
      Kept[i] = IsKept(Items[i]) ? 1 : 0;
  });
  CQorArray<int32_t> Places;
  Places.Resize(nItems, 0);
  int32_t nKept = 0;
  for (int32_t i = 0; i < nItems; ++i)
  {
    Places[i] = nKept;
    nKept += Kept[i];
  }
  CQorArray<T> Result;
  Result.Resize(nKept);
  tbb::parallel_for(tbb::blocked_range<int32_t>(0, nItems), [&](const tbb::blocked_range<int32_t>& Range) {
    for (int32_t i = Range.begin(); i != Range.end(); ++i)
    {
      if (Kept[i] != 0)
        Result[Places[i]] = Items[i];
    }
  });
  Items = std::move(Result);
}
} // namespace

void CGameState::ProcessDeferredTargetedDecisions(const CQorArray<CCountry*>& Countries)
{
  CProfileScope Scope(nullptr, "CGameState.ProcessDeferredTargetedDecisions", 1);

  // The list comes ordered by measured time; the candidates are taken in
  // country order, so that each owner's come out alike on every machine.
  CQorArray<CCountry*> ByIndex = Countries;
  std::sort(ByIndex.begin(), ByIndex.end(), [](const CCountry* pA, const CCountry* pB) {
    return pA->GetTag().GetCountryIndex() < pB->GetTag().GetCountryIndex();
  });
  CQorArray<SStateTargetCandidate> States;
  CQorArray<SCountryTargetCandidate> Targets;
  for (const CCountry* pCountry : ByIndex)
  {
    const CDecisionStatus& Status = *pCountry->GetDecisionStatus();
    States.InsertRange(States.GetSize(), Status.GetStateTargetCandidates().GetIterStart(),
                       Status.GetStateTargetCandidates().GetSize());
    Targets.InsertRange(Targets.GetSize(), Status.GetCountryTargetCandidates().GetIterStart(),
                        Status.GetCountryTargetCandidates().GetSize());
  }
  KeepInOrder(States, [](const SStateTargetCandidate& Candidate) {
    return Candidate._pDecision->IsValidStateTarget(Candidate._Owner, Candidate._nStateId);
  });
  KeepInOrder(Targets, [](const SCountryTargetCandidate& Candidate) {
    return Candidate._pDecision->IsValidCountryTarget(Candidate._Owner, Candidate._Target);
  });

  // Every owner of the list resolves, also one without kept candidates: its
  // candidate lists are emptied.
  std::map<int32_t, SDecisionsPerCountry> PerCountry;
  for (const CCountry* pCountry : ByIndex)
    PerCountry[pCountry->GetTag().GetCountryIndex()];
  for (const SStateTargetCandidate& Candidate : States)
    PerCountry[Candidate._Owner.GetCountryIndex()]._States.PushBack(Candidate);
  for (const SCountryTargetCandidate& Candidate : Targets)
    PerCountry[Candidate._Owner.GetCountryIndex()]._Countries.PushBack(Candidate);

  CQorArray<std::pair<CCountry*, const SDecisionsPerCountry*>> Owners;
  for (const auto& [nIndex, Decisions] : PerCountry)
  {
    if (CCountry* pOwner = AccessCountryByIndex(nIndex))
      Owners.PushBack({pOwner, &Decisions});
  }
  tbb::this_task_arena::isolate([&Owners] {
    tbb::parallel_for_each(Owners.begin(), Owners.end(),
                           [](const std::pair<CCountry*, const SDecisionsPerCountry*>& Owner) {
                             Owner.first->GetDecisionStatus()->ResolveDeferredTargets(Owner.second->_Countries,
                                                                                      Owner.second->_States);
                           });
  });
}
