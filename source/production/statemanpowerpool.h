#pragma once
// CStateManpowerPool: the population of one state and how much of it the
// state's controller may recruit. Embedded in every CState
// (CState::GetManpowerPool).
//
//   total            the state's population
//   available        manpower the controller may draw now (recruitable)
//   non-recruitable  the rest of the population
//
// The accessible factor f (0 .. 1) is what share of the population may be
// recruited; the accessible maximum, or recruitable cap, is
// floor(total x f). The pool enforces no split on every change: Rebalance
// restores it as far as the other part has room, so afterwards available
// exceeds the cap only by what non-recruitable had no room for, and
// non-recruitable exceeds total - cap only by what available had no room
// for. Each part's room: cap - available for available, total - cap -
// non-recruitable for non-recruitable, never below 0.
//
// The country's manpower hands manpower to its states through the fills:
// each takes at most the part's room, at most the limit it is given, and at
// most what the source holds, and lowers the source by what it moved. So no
// fill makes manpower out of nothing.
//
// Amounts are whole people, signed 32-bit; no part goes below 0 or past the
// 32-bit range through an addition.
//
// The pool belongs to its state and is changed by the country and state
// updates that own them, on one thread at a time; it has no lock.

#include "qor_core/precise_fixpoint.h"

#include <cstdint>

class CState;

class CStateManpowerPool
{
public:
  // The state must outlive the pool. Empty until Reset.
  explicit CStateManpowerPool(CState& State) : _pState(&State) {}
  CStateManpowerPool(const CStateManpowerPool&) = delete;
  CStateManpowerPool& operator=(const CStateManpowerPool&) = delete;

  int32_t GetAvailable() const { return _nAvailable; }
  int32_t GetNonRecruitable() const { return _nNonRecruitable; }
  int32_t GetTotal() const { return _nTotal; }

  // total = the state template's manpower, available 0, non-recruitable the
  // whole population.
  void Reset();

  // f: with the state's modifiers read for its controller and the
  // controller's country,
  //   f = (1 + "local_manpower") x (conscription ratio +
  //       "recruitable_population") x (1 + "recruitable_population_factor"),
  // times min(NCountry::LOCAL_MANPOWER_ACCESSIBLE_NON_CORE_FACTOR +
  // "local_non_core_manpower" + the country's "non_core_manpower",
  // NCountry::MAX_NON_CORE_MANPOWER_FACTOR) when the state is no core of its
  // controller, clamped to 0 .. 1. Computed afresh at each call; 0 for a
  // state whose controller is no country.
  CPreciseFixedPoint GetAccessibleFactor() const;
  // floor(total x f).
  int32_t GetAccessibleMaximum() const;

  // Effects add people: e = max(1, floor(n x f)) joins available and
  // max(1, n - e) non-recruitable, n the total (each at least 0 after), then
  // Rebalance. Both shares are at least 1, also for n of 0 or below.
  void AddManpower(int32_t nAmount);
  // Takes min(n, available) out of available and gives it; a negative n
  // takes nothing.
  int32_t TakeManpower(int32_t nAmount);

  // Moves min(room, limit, source) from the source into available; nothing
  // for a negative limit or an empty source. Gives the room found before
  // the move.
  int32_t FillRecruitable(int32_t& nSource, int32_t nLimit);
  // Moves min(room, source) into non-recruitable.
  void FillNonRecruitable(int32_t& nSource);
  // Moves min(room, limit, source) into non-recruitable; nothing for a
  // negative limit.
  void FillNonRecruitableUpTo(int32_t& nSource, int32_t nLimit);

  // Once a month for every state a country controls: growth = total x the
  // controller's monthly growth rate, rounded half up, added as by
  // AddManpower.
  void GrowMonthly();

  // 1. Available above the cap moves to non-recruitable as far as it has
  //    room.
  // 2. surplus = cap + non-recruitable - total; when it is above 0 it moves
  //    from non-recruitable to available through FillRecruitable.
  // Gives the surplus when it is 0 or less, else the room FillRecruitable
  // found.
  int32_t Rebalance();

private:
  CState* _pState;
  int32_t _nAvailable = 0;
  int32_t _nNonRecruitable = 0;
  int32_t _nTotal = 0;
};
