#pragma once
// CDecisionStatus: what one country may do and has done with the game's
// decisions (politics/decision.h). Every country owns one (made with the
// country, reset with it, CCountry::GetDecisionStatus).
//
// Targeted decisions exist once per (decision, target): a record for each,
// in _TargetedDecisions (decisions) or _TargetedMissions (missions). Once a
// day per country, at the hour of the day given by its country index
// (IsUpdateHour), the country's parallel hourly step runs
// UpdateTargetedDecisions: the records whose target is no longer valid go,
// and the open search over all countries and states collects new candidates
// in the two candidate lists without testing their targets, which would mean
// evaluating conditions on other countries from a worker thread. Right after
// that pass the game state tests every country's candidates in one parallel
// batch and hands each owner its valid ones (ResolveDeferredTargets, which
// adds those without a record yet and empties both lists);
// CGameState::ProcessDeferredTargetedDecisions describes the batch.
// Candidates of a decision that names its targets are tested and added at
// once.
//
// Threads: UpdateTargetedDecisions runs on a worker thread and writes only
// this status; ResolveDeferredTargets runs on a worker thread, one owner per
// task. Everything else runs on the main thread.
//
// So far the status keeps the allowed decision lists and the targeted
// records with their candidates; untargeted decisions, missions and their
// timers, cooldowns, costs and effects, the war declarations a decision
// registers and the map highlights join it with the rest of the decisions.

#include "countrytag.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CCountry;
class CDecision;

// A target: the country when the tag is valid, else the state.
struct STargetedDecisionTarget
{
  CCountryTag _Tag;
  int32_t _nStateId = 0;

  // The state id for a state, the country index for a country.
  int32_t GetTargetIndex() const;
  bool operator==(const STargetedDecisionTarget& Other) const
  {
    return _Tag == Other._Tag && _nStateId == Other._nStateId;
  }
};

// A candidate of the open search, waiting for its target test.
struct SCountryTargetCandidate
{
  CCountryTag _Owner;
  const CDecision* _pDecision = nullptr;
  CCountryTag _Target;
};

struct SStateTargetCandidate
{
  CCountryTag _Owner;
  const CDecision* _pDecision = nullptr;
  int32_t _nStateId = 0;
};

enum ETargetedDecisionState : int32_t
{
  TARGETED_DECISION_AVAILABLE = 0,
  TARGETED_DECISION_COMPLETED = 1,
  TARGETED_DECISION_RE_ENABLE_COOLDOWN = 2,
  TARGETED_DECISION_FAILED = 3,
  TARGETED_DECISION_ABORTED = 4,
};

class CTargetedDecision
{
public:
  CTargetedDecision(const CDecision& Decision, const STargetedDecisionTarget& Target, int32_t nDays)
      : _pDecision(&Decision), _Target(Target), _nDays(nDays)
  {
  }

  const CDecision& GetDecision() const { return *_pDecision; }
  const STargetedDecisionTarget& GetTarget() const { return _Target; }
  ETargetedDecisionState GetState() const { return _eState; }
  int32_t GetDays() const { return _nDays; }
  bool IsRemoveRequested() const { return _bRemoveRequested; }
  // The script effect that removes a targeted decision asks it.
  void RequestRemove() { _bRemoveRequested = true; }

private:
  const CDecision* _pDecision;
  STargetedDecisionTarget _Target;
  ETargetedDecisionState _eState = TARGETED_DECISION_AVAILABLE;
  bool _bRemoveRequested = false;
  int32_t _nDays = 0;
};

class CDecisionStatus
{
public:
  explicit CDecisionStatus(CCountry& Country) : _pCountry(&Country) {}
  ~CDecisionStatus();
  CDecisionStatus(const CDecisionStatus&) = delete;
  CDecisionStatus& operator=(const CDecisionStatus&) = delete;

  // Empties the allowed lists; with bFull also deletes every record. The
  // candidate lists stay.
  void Reset(bool bFull);
  // Fills the allowed lists from the category database: every valid
  // decision of every valid category whose conditions allow it, targeted
  // ones (decisions and missions), missions and the rest apart.
  void RefreshAllowedDecisions();
  const CQorArray<const CDecision*>& GetAllowedDecisions() const { return _AllowedDecisions; }
  const CQorArray<const CDecision*>& GetAllowedMissions() const { return _AllowedMissions; }
  const CQorArray<const CDecision*>& GetAllowedTargetedDecisions() const { return _AllowedTargetedDecisions; }

  // With bForce, or at the country's hour of the day: the hour of the day
  // (counted from 0) equals the country index modulo 24.
  bool IsUpdateHour(bool bForce) const;
  // UpdateTargetedDecisions when IsUpdateHour.
  void UpdateTargetedDecisionsIfDue(bool bForce);
  // Drops the records of decisions whose target is no longer valid (or
  // whose removal was asked), then gathers candidates for every allowed
  // targeted decision whose category is allowed, available and visible.
  // Both candidate lists are emptied first.
  void UpdateTargetedDecisions();

  const CQorArray<SCountryTargetCandidate>& GetCountryTargetCandidates() const { return _CountryTargetCandidates; }
  const CQorArray<SStateTargetCandidate>& GetStateTargetCandidates() const { return _StateTargetCandidates; }
  // The game state's batch: adds the valid country candidates, then the
  // valid state candidates, and empties both candidate lists.
  void ResolveDeferredTargets(const CQorArray<SCountryTargetCandidate>& Countries,
                              const CQorArray<SStateTargetCandidate>& States);
  // The same without the batch: tests the candidates itself.
  void ResolveDeferredTargetsNow();

  // For each candidate without a record of its decision and target (in
  // either list for a mission, in the decisions' list otherwise): a new
  // record.
  void AddCountryTargetedDecisions(const CQorArray<SCountryTargetCandidate>& Candidates);
  void AddStateTargetedDecisions(const CQorArray<SStateTargetCandidate>& Candidates);
  // A new record, available: a mission's runs for its mission days.
  void CreateTargetedDecision(const CDecision& Decision, const STargetedDecisionTarget& Target);

  const CQorArray<CTargetedDecision*>& GetTargetedDecisions() const { return _TargetedDecisions; }
  const CQorArray<CTargetedDecision*>& GetTargetedMissions() const { return _TargetedMissions; }
  CTargetedDecision* FindTargetedDecision(const CDecision& Decision, const STargetedDecisionTarget& Target) const;
  CTargetedDecision* FindTargetedMission(const CDecision& Decision, const STargetedDecisionTarget& Target) const;

  // Set by every change that can alter the map highlights.
  bool AreHighlightsDirty() const { return _bHighlightsDirty; }

private:
  CCountryTag GetOwnerTag() const;
  // Steps of UpdateTargetedDecisions.
  void RemoveInvalidTargetedDecisions();
  void GatherCountryTargets(const CDecision& Decision);
  void GatherStateTargets(const CDecision& Decision);
  void AddTargetedDecision(const CDecision& Decision, const STargetedDecisionTarget& Target);

  CCountry* _pCountry; // the owner
  CQorArray<const CDecision*> _AllowedDecisions;
  CQorArray<const CDecision*> _AllowedMissions;
  CQorArray<const CDecision*> _AllowedTargetedDecisions;
  CQorArray<CTargetedDecision*> _TargetedDecisions; // owned
  CQorArray<CTargetedDecision*> _TargetedMissions;  // owned
  CQorArray<SCountryTargetCandidate> _CountryTargetCandidates;
  CQorArray<SStateTargetCandidate> _StateTargetCandidates;
  bool _bHighlightsDirty = false;
};
