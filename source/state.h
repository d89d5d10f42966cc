#pragma once
// CState: a state of the running game, the grouping of provinces that is
// owned, controlled, cored, claimed and fought over. Every state is made
// from one state template (statetemplate.h) and lives in the game state's
// state array, indexed by its id (CGameState::GetState); CGameState::SetupMap
// makes one per template, then resets each and sets up its provinces.
//
// Ownership and control change only through SetOwner and SetController
// (and CProvince::SetController for single provinces). They keep the
// states, provinces and countries in step in this order:
//
//   SetOwner(Tag, bFull, bPenalize), when Tag names another country:
//     1. the old owner's country drops the state (CCountry::RemoveOwnedState)
//     2. the manpower pool rebalances (not while a save is loaded)
//     3. the new owner's country adds it (CCountry::AddOwnedState)
//     4. the owner tag changes
//     5. only with bFull: an old owner given the state without bPenalize is
//        remembered among the previous owners; listeners hear OnOwnerChanged.
//   SetController(Tag, bSetProvinces, bNotify), when Tag names another
//   country:
//     1. the controller tag changes
//     2. the old controller's country drops the state
//     3. the new controller's country adds it
//     4. the manpower pool rebalances (not while a save is loaded)
//     5. with bNotify, listeners hear OnControllerChanged
//     6. when the new controller's effective capital is this state, its
//        capital comes back here (CCountry::SetCapital, keeping the original)
//     7. with bSetProvinces, or always for an impassable state, every
//        province takes the controller (CProvince::SetController without
//        letting the province ask the state back, bFull = bNotify).
//   The same controller again runs step 7 only, as bSetProvinces says.
//
// Controller shares (BuildControllerShares) weigh the provinces' controllers
// by province worth, heaviest first. When every controller is in the
// heaviest one's faction they collapse to that one controller with weight
// 10. UpdateController, run when province controllers change, gives the
// state to the heaviest controller (or, when that one borders none of the
// neighbouring states, to its strongest faction mate at war with the owner
// next door), and passes the provinces on when all controllers are on one
// side.
//
// Cores and claims: AddCore, RemoveCore, AddClaim and RemoveClaim keep the
// state's tag lists and the country's state lists in step; the country's
// side (CCountry::AddCoreState ...) may start a change as well, and the
// mutual calls stop after one round.
//
// A province belongs to one state at most: setting up a state that lists a
// province already in another state logs it and moves the province over.
//
// A state also keeps its name key (the template's unless set), its resistance
// record (resistance.h) and the store of its script variables, bound to the
// state table of built-in variables.
//
// Changes run on the main thread; the read-only queries (owner, cores,
// distances, controller shares) are also used from the parallel passes.

#include "countrytag.h"
#include "listenertrait.h"
#include "modifier_types.h"
#include "production/statemanpowerpool.h"
#include "resistance.h"

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_core/vector.h"

#include <cstdint>

class CProvince;
class CState;
class CStateTemplate;
class CVariables;

// Told of owner and controller changes of the states it listens to.
class CStateListener : public TListenerTrait<CState>
{
public:
  // After the change: the state holds the new tag.
  virtual void OnControllerChanged(CState& State, CCountryTag OldController) = 0;
  virtual void OnOwnerChanged(CState& State, CCountryTag OldOwner) = 0;
};

class CState
{
public:
  // One entry of the controller shares.
  struct SControllerShare
  {
    CCountryTag _Tag;
    int32_t _nWeight = 0;
  };

  // The template must outlive the state. Empty until Reset and
  // SetUpProvinces.
  CState(int32_t nId, const CStateTemplate& Template);
  ~CState();
  CState(const CState&) = delete;
  CState& operator=(const CState&) = delete;

  // Identity and provinces ------------------------------------------------------

  int32_t GetId() const { return _nId; }
  const CStateTemplate& GetTemplate() const { return *_pTemplate; }
  // The localisation key of the state's name: the override when set, else
  // the template's name key.
  const CString& GetName() const;
  void SetName(const CString& sName) { _sName = sName; }
  // In template order.
  const CQorArray<CProvince*>& GetProvinces() const { return _Provinces; }
  bool IsImpassable() const;
  bool IsDemilitarized() const { return _bDemilitarized; }
  void SetDemilitarized(bool bDemilitarized) { _bDemilitarized = bDemilitarized; }
  // The OR of the terrain mask bits of the provinces' terrains.
  uint32_t GetTerrainMask() const { return _nTerrainFlags; }

  // Ownership, control, cores and claims -------------------------------------------

  CCountryTag GetOwner() const { return _Owner; }
  CCountryTag GetController() const { return _Controller; }
  // Under any of the country's tags.
  bool IsCore(CCountryTag Tag) const { return Tag.IsValid() && _Cores.Contains(Tag); }
  bool IsClaim(CCountryTag Tag) const { return Tag.IsValid() && _Claims.Contains(Tag); }
  const CQorArray<CCountryTag>& GetCores() const { return _Cores; }
  const CQorArray<CCountryTag>& GetClaims() const { return _Claims; }
  // Former owners that gave the state up without a penalty.
  const CQorArray<CCountryTag>& GetPreviousOwners() const { return _PreviousOwners; }

  const CResistance& GetResistance() const { return _Resistance; }
  CResistance& AccessResistance() { return _Resistance; }

  // See the header comment.
  void SetOwner(CCountryTag Owner, bool bFull, bool bPenalize);
  void SetController(CCountryTag Controller, bool bSetProvinces, bool bNotify);
  void UpdateController();

  // An invalid tag changes nothing. The country side follows when its list
  // disagrees.
  void AddCore(CCountryTag Tag);
  void RemoveCore(CCountryTag Tag);
  void AddClaim(CCountryTag Tag);
  void RemoveClaim(CCountryTag Tag);

  // The peace conference's withdrawal: every province the tag controls goes
  // back to the owner, then the state recomputes its controller.
  void RemoveCountryPresence(CCountryTag Tag, bool bRemoveUnits);

  // Impassable states ---------------------------------------------------------------

  // The neighbouring state's owner (with bControllersAtWar: its controller,
  // when hostile to this state's controller) that borders it most: 5 per
  // passable state, 1 per impassable one; on a tie this state's owner wins.
  // Meant for impassable states (reported "State.IsImpassable()" for
  // another). The owner when nobody counts.
  CCountryTag GetBestNeighbourTag(bool bControllersAtWar) const;
  // Hands an impassable state to its best neighbouring owner, owner and
  // controller at once. No best owner at all is reported and changes
  // nothing.
  void SetBestOwnerForImpassable();

  // Controller shares ------------------------------------------------------------------

  // Rebuilds the shares and the terrain mask; true when every controller is
  // in the heaviest controller's faction (then the shares are that one with
  // weight 10).
  bool BuildControllerShares();
  const CQorArray<SControllerShare>& GetControllerShares() const { return _ControllerShares; }
  // 1 with no shares; the tag's weight / the total when it holds one; else
  // 0.
  CFixedPoint GetControllerShare(CCountryTag Tag) const;
  bool HasControllerShare(CCountryTag Tag) const;
  // The controller is at war with some holder of a share.
  bool IsControllerAtWarWithShareHolder() const;

  // Provinces' figures ------------------------------------------------------------------

  // The first province with the most victory points (more than 0); the
  // first province when none has any; null without provinces. Reported
  // (important) before UpdateBestVPProvince first ran.
  CProvince* GetBestVPProvince() const;
  void UpdateBestVPProvince();
  int32_t GetTotalVictoryPoints() const;
  // 0 without provinces.
  int32_t GetMaxVictoryPoints() const;
  // The sum of the provinces' CProvince::GetWorth.
  int32_t GetTotalProvinceWorth() const;
  // The share of provinces the tag's country controls; 0 for a state without
  // provinces.
  CFixedPoint GetControlledProvinceRatio(CCountryTag Tag) const;

  // Geometry -------------------------------------------------------------------------------

  int32_t GetNeighbourCount() const;
  // The state of neighbour entry n; null for an index outside the list and
  // for an id that names no state.
  CState* GetNeighbour(int32_t nIndex) const;
  // The template centre in whole pixels (truncated).
  CVector2i GetCentre() const;
  // From this state's centre to the other state's centre or the province's
  // map point, across the map's wrap when that is shorter, in pixels. A null
  // state is reported (important) and is 0 away.
  CFixedPoint GetDistanceTo(const CState* pOther) const;
  CFixedPoint GetDistanceTo(const CProvince& Province) const;
  CPreciseFixedPoint GetDistanceSquaredTo(const CState* pOther) const;
  CPreciseFixedPoint GetDistanceSquaredTo(const CProvince& Province) const;

  // Modifiers and manpower -------------------------------------------------------------------

  // The state's value of a modifier for a country. The state's modifier
  // blocks join it with its modifiers; until then every value is 0.
  CFixedPoint GetModifierValueForCountry(CCountryTag Tag, ModifierType eType) const;
  const CStateManpowerPool& GetManpowerPool() const { return _ManpowerPool; }
  CStateManpowerPool& AccessManpowerPool() { return _ManpowerPool; }

  // Listeners ----------------------------------------------------------------------------------

  // A listener registered twice is reported ("!_Listeners.Contains(
  // &Listener )") and kept once. Not owned.
  void AddListener(CStateListener& Listener);
  void RemoveListener(CStateListener& Listener);

  // Life cycle -----------------------------------------------------------------------------------

  // Back to an empty state before a game is set up or when the game state
  // is cleared: no listeners, owner, controller, claims or provinces (each
  // unlinked from the state); every core removed (its country drops the
  // state); the manpower pool reset; the best victory-point province not
  // computed.
  void Reset();
  // Once after Reset: takes the template's provinces from the game state
  // (ids it has none for are skipped) and finds the best victory-point
  // province. Nothing when the state has provinces. No province ids,
  // duplicates and provinces of another state are logged.
  void SetUpProvinces();

  // Ticks (stateticks.cpp) --------------------------------------------------------------------
  //
  // The game state's daily update runs DailyUpdateThreaded for every state
  // in a parallel pass (the state's own data only; no random draws but from
  // the pass's seed), then DailyUpdate for every state on the main thread;
  // its weekly update runs WeeklyUpdate.

  void DailyUpdateThreaded(int32_t nRandomSeed);
  void DailyUpdate();
  void WeeklyUpdate();

  // Script variables ----------------------------------------------------------------------------

  const CVariables& GetVariables() const;
  CVariables& AccessVariables();

private:
  // Steps of SetController.
  void ChangeController(CCountryTag NewController, bool bNotify);
  void RecoverCapital();
  void SetProvincesController(bool bNotify);
  // Steps of UpdateController.
  CCountryTag FindOccupier(CCountryTag Candidate) const;
  // Steps of SetUpProvinces.
  void TakeProvince(CProvince& Province);
  void RemoveProvince(CProvince& Province);
  void RebuildTerrainMask();

  void NotifyControllerChanged(CCountryTag OldController);
  void NotifyOwnerChanged(CCountryTag OldOwner);
  // From the centre to a point, x across the wrap when that is shorter.
  void GetWrappedDelta(CFixedPoint X, CFixedPoint Y, CFixedPoint& Dx, CFixedPoint& Dy) const;

  CQorArray<CProvince*> _Provinces; // not owned
  const CStateTemplate* _pTemplate;
  CString _sName;
  int32_t _nId;
  CQorArray<CStateListener*> _Listeners; // not owned
  CQorArray<CCountryTag> _Claims;
  CQorArray<CCountryTag> _Cores;
  CCountryTag _Owner;
  CResistance _Resistance;
  CCountryTag _Controller;
  CQorArray<CCountryTag> _PreviousOwners;
  CQorArray<SControllerShare> _ControllerShares; // heaviest first
  int32_t _nControllerShareTotal = 0;
  CStateManpowerPool _ManpowerPool;
  int32_t _BestVPIndex = -2; // -2 not computed, -1 no province with points
  uint32_t _nTerrainFlags = 0;
  bool _bDemilitarized = false;
  TScopedPtr<CVariables> _pVariables;
};
