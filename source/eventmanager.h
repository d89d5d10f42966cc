#pragma once
// CEventManager: decides which events happen, and fires them.
//
// Candidates. Countries and states ask, on their day of a rotation, which
// of their candidate events fire by mean time to happen
// (AddEventsToFire), with a random state the caller seeds from synchronised
// data (day and country), so every machine picks the same events. Events
// that fire only when triggered never come out, an exclusive event that
// fired keeps the later exclusive ones of the same check out, an event
// that fires once and fired is skipped; the others must hold their
// condition and win a roll (draw mod 1,000,000 below the chance per
// check), or be forced.
//
// Firing (FireEvent), on the main thread:
//   1. a recipient that is no valid country is reported
//      ("Recipient.IsValid()") and nothing happens;
//   2. nothing before the game has started, nor for a fire-once event that
//      fired;
//   3. the first firing runs the immediate effect;
//   4. the event waits as a pending event of the game state (an equivalent
//      one already waiting is reused; an event without options waits as
//      id 0);
//   5. for an AI recipient or a hidden event, the machine that decides
//      (the host's session) chooses an option (ChooseAIOption) and posts a
//      CSelectEventOptionCommand, which every machine executes; "No valid
//      option for event" is logged when none is open;
//   6. for the local player's country, the event is shown in its window
//      (CInGameIdler::ShowEvent) unless the local human's first flag is
//      clear and the event is not major (or major with an option that
//      suppresses its display);
//   7. a fire-once event is recorded as fired;
//   8. a major event fired first goes on to every other existing country
//      whose major condition holds, in the game state's order, as a firing
//      that is not first (no immediate effect, no further broadcast).
//
// The AI's choice: the options open to the firing whose conditions hold,
// each with its share of the weights in whole percent; a roll of 0 to 99
// from a generator seeded with the date, the country, the game's seed, the
// state and the leader picks the first option whose running share reaches
// it; else the first open option.
//
// One instance for the process, made on first use. Candidate lists are
// filled while events load and only read afterwards: AddEventsToFire may
// run in parallel passes (it draws only from the caller's random state).

#include "countrytag.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CCrudeRandom;
class CEvent;
class CEventScope;

// The chance per check is a number of millionths.
constexpr int32_t EVENT_ROLL_RANGE = 1000000;

class CEventManager
{
public:
  static CEventManager& GetInstance();

  // The events tested by mean time to happen for countries and for states,
  // in load order.
  const CQorArray<const CEvent*>& GetCountryEvents() const { return _CountryEvents; }
  CQorArray<const CEvent*>& AccessCountryEvents() { return _CountryEvents; }
  const CQorArray<const CEvent*>& GetStateEvents() const { return _StateEvents; }
  CQorArray<const CEvent*>& AccessStateEvents() { return _StateEvents; }

  // Appends the candidates that fire at this check (see the file comment).
  // The scope's random record is set to a draw before the walk and after
  // each event appended.
  void AddEventsToFire(const CQorArray<const CEvent*>& Candidates, CEventScope& Scope, int32_t nIntervalDays,
                       CCrudeRandom& Random, bool bForce, CQorArray<const CEvent*>& Out) const;
  // Fires at the scope's country (or its state's owner), from ROOT's
  // country (or ROOT's state's owner, else the scope's own country).
  void FireEventInScope(const CEvent* pEvent, CEventScope& Scope, bool bFirst);
  void FireEvent(const CEvent* pEvent, CCountryTag Sender, CCountryTag Recipient, CEventScope& Scope, bool bFirst);

  // The option the AI chooses in the scope, or -1 when none is open.
  int32_t ChooseAIOption(const CEvent& Event, const CEventScope& Scope, bool bFirst) const;

  // Counting of firings by event number, for debugging.
  void SetCountFiredEvents(bool bOn) { _bCountFired = bOn; }
  int32_t GetFiredCount(int32_t nEventNumber) const;
  void ClearFiredCounts() { _FiredCounts.Clear(); }

private:
  CEventManager() = default;

  int32_t RegisterPending(const CEvent& Event, CCountryTag Sender, const CEventScope& Scope, bool& bNew) const;
  void ResolveForAI(const CEvent& Event, int32_t nPendingId, CCountryTag Sender, const CEventScope& Scope,
                    bool bFirst) const;
  void ShowToLocalPlayer(const CEvent& Event, int32_t nPendingId, bool bNew, CCountryTag Sender) const;
  void SendMajorEvent(const CEvent& Event, CCountryTag Sender, CCountryTag Recipient, const CEventScope& Scope);
  void CountFiring(const CEvent& Event);

  CQorArray<const CEvent*> _CountryEvents;
  CQorArray<const CEvent*> _StateEvents;
  CQorArray<int32_t> _FiredCounts;
  bool _bCountFired = false;
};
