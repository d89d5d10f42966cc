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
#include "dynamicmodifiercontainer.h"
#include "gamedate.h"
#include "listenertrait.h"
#include "modifier.h"
#include "modifier_types.h"
#include "production/building.h"
#include "production/statemanpowerpool.h"
#include "resistance.h"
#include "strategicresource.h"

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_core/vector.h"

#include <cstdint>

class CEvent;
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

class CState : public CPersistent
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
  ~CState() override;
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

  // Buildings and shared slots (statebuildings.cpp) -------------------------------------------
  //
  // The state's container holds one building per state-level type. Shared
  // slots: the slot-sharing types together hold at most GetMaxSharedSlots
  // levels (built + pending); an owner change cuts them down to the new
  // owner's limit (OnOwnerChangedSharedSlots, from SetOwner).

  const CBuildingContainer& GetBuildings() const { return _Buildings; }
  CBuildingContainer& AccessBuildings() { return _Buildings; }
  // The state's building of a type; null without one.
  CBuilding* GetBuilding(const CBuildingTemplate& Type) const { return _Buildings.GetBuilding(Type); }
  // ("local_building_slots" for the owner + the owner's "global_building_slots")
  // scaled by 1 + both slot factors when positive, plus the extra slots; a
  // negative total is reported and read as 0; at most
  // NBuildings::MAX_SHARED_SLOTS. The tooltip, when given, gains the lines.
  int32_t GetMaxSharedSlots(CString* pTooltip = nullptr) const;
  // Levels + pending levels of the slot-sharing buildings.
  int32_t GetUsedSharedSlots() const;
  int32_t GetFreeSharedSlots() const;
  int32_t GetExtraSharedSlots() const { return _nExtraSharedSlots; }
  // Below 0 is reported and set to 0.
  void AddExtraSharedSlots(int32_t nSlots);
  // With bApplyFactor the extra slots shrink by
  // NBuildings::OWNER_CHANGE_EXTRA_SHARED_SLOTS_FACTOR; slot-sharing levels
  // above the maximum are scaled down by max / used (no building below 1),
  // then the highest building loses levels until they fit.
  void OnOwnerChangedSharedSlots(bool bApplyFactor);
  // In war a state building may lose a level only
  // NBuildings::DESTRUCTION_COOLDOWN_IN_WAR days after the last removal.
  bool CanRemoveBuildingLevel(const CBuilding& Building, CString* pTooltip = nullptr) const;
  void SetLastBuildingRemovalDate(const CGameDate& Date) { _LastBuildingRemovalDate = Date; }

  // (maximum - functioning level) x NMilitary::INFRASTRUCTURE_MOVEMENT_SPEED_IMPACT,
  // not below -0.95 (also without infrastructure, which is reported).
  CFixedPoint GetInfrastructureMovementPenalty() const;
  // Functioning / maximum level; 0 without infrastructure (reported).
  CFixedPoint GetInfrastructureRatio() const;
  // Level / the type's maximum x NBuildings::INFRASTRUCTURE_MUD_EFFECT; 0
  // without infrastructure or with a maximum of 0.
  CFixedPoint GetInfrastructureMudFactor() const;
  int32_t GetAntiAirLevel() const;
  CFixedPoint GetAverageBuildingLevelRatio() const;
  // Factory conversions, asked by the controller only (any other tag: false).
  bool CanConvertCivilianToMilitary(CCountryTag Tag) const;
  bool CanConvertMilitaryToCivilian(CCountryTag Tag) const;
  bool HasQueuedFactoryConversion(CCountryTag Tag) const;
  bool HasResourceBuilding() const;
  // Called when a building's level is set: its modifiers reach the state's
  // once the game has started.
  void OnBuildingChanged(const CBuilding& Building);
  // Weekly: with "local_factory_sabotage" (for the controller) at or above a
  // main-thread draw, one healthy building takes
  // (1 + resistance / 100,000) x NBuildings::SABOTAGE_FACTORY_DAMAGE (0 .. 100).
  void UpdateSabotage();
  // The draw-free part of UpdateSabotage: Draw is the fixed-point draw,
  // nPick the integer one.
  void ApplySabotage(CFixedPoint Draw, int32_t nPick);
  void ClearBuildings();
  void ResetBuildings();

  // Resources (stateresources.cpp) ---------------------------------------------------------------
  //
  // A state yields the template's base resources, the resource grants of
  // script (permanent or for some days) and what its buildings produce.
  // Before the buildings are added the amounts are scaled by
  // max(0, 1 + "state_resources_factor"), cut at 0 and less the resource
  // costs (which may leave them negative); building output is neither
  // scaled nor reduced.

  // One grant lasting some days; its save form is "days" = n, then the
  // resource key = amount.
  struct STemporaryResourceData : public CPersistent
  {
    STemporaryResourceData() = default;
    STemporaryResourceData(int32_t nDays, const SResourcePoolEntry& Entry) : _nDaysLeft(nDays), _Entry(Entry) {}
    void WriteMembers(CWriter& Writer) override;
    void ReadMember(CReader& Reader, int32_t nToken) override;

    int32_t _nDaysLeft = 0;
    SResourcePoolEntry _Entry;
  };

  void GetResources(CStrategicResourcePool& Pool) const;
  void GetResourcesBeforeBuildings(CStrategicResourcePool& Pool) const;
  void GetBaseResources(CStrategicResourcePool& Pool) const;
  // The template's base list. So far templates carry none: empty.
  const CQorArray<SResourcePoolEntry>& GetTemplateResources() const { return _TemplateResources; }
  void SetTemplateResources(const CQorArray<SResourcePoolEntry>& Resources) { _TemplateResources = Resources; }
  // Adds what the buildings produce for the controller.
  void GetBuildingResources(CStrategicResourcePool& Pool) const;
  // The grants in force, one entry per resource, in the order first granted.
  const CQorArray<SResourcePoolEntry>& GetExtraResources() const { return _ExtraResources; }
  const CQorArray<STemporaryResourceData>& GetTemporaryResources() const { return _TemporaryResources; }
  // Added at once; with nDays > 0 taken back when the days have passed.
  void AddResourceGrant(const SResourcePoolEntry& Entry, int32_t nDays);
  // Daily, from the parallel pass.
  void ExpireTemporaryResources();

  // Modifiers (statemodifiers.cpp) --------------------------------------------------------------
  //
  // _Modifiers = the base block (the category's, script's, the non-core
  // modifiers, the buildings' and the timed dynamic modifiers) plus the
  // occupation modifiers. A country with extra modifiers reads its own block:
  // _Modifiers plus its extras. Extras added today (AddModifierForCountry)
  // are in force from the next daily pass until the one after, so their
  // producer adds them again each day to keep them.

  void RecalculateModifiers();
  void RebuildModifierBlocks();
  CFixedPoint GetModifierValueForCountry(CCountryTag Tag, ModifierType eType) const;
  const CModifier& GetModifiersForCountry(CCountryTag Tag) const;
  const CModifier& GetModifiers() const { return _Modifiers; }
  CModifier& AccessScriptModifiers() { return _ScriptModifiers; }
  CDynamicModifierContainer& AccessDynamicModifiers() { return _DynamicModifiers; }
  // The category's modifier block ("local_building_slots" ...), and its name.
  void SetCategory(const CString& sName, const CModifier& Modifier);
  const CString& GetCategoryName() const { return _sCategoryName; }
  // Not during the parallel daily pass.
  void AddModifierForCountry(CCountryTag Tag, const CModifier& Modifier, CFixedPoint Scale);
  // Daily, from the parallel pass.
  void ApplyPendingCountryModifiers();
  // Four-byte values: the own block's (type, value) pairs, then for the
  // pending sources and the country blocks their count and per entry the
  // country index and its pairs.
  void AddToChecksum(CQorArray<int32_t>& Values) const;

  const CStateManpowerPool& GetManpowerPool() const { return _ManpowerPool; }
  CStateManpowerPool& AccessManpowerPool() { return _ManpowerPool; }

  // Border conflicts (stateticks.cpp) -----------------------------------------------------------

  bool HasBorderConflict() const { return _bBorderConflict; }
  void SetBorderConflict(bool bConflict) { _bBorderConflict = bConflict; }
  // The chance that the tag loses the state's border conflict: 0 without
  // one; 1 - ours / (ours + theirs) of the armies' strength in this state and
  // its neighbours in conflict, 0.5 when no army stands there.
  CFixedPoint GetBorderConflictChance(CCountryTag Tag) const;

  // Values (statevalues.cpp) ----------------------------------------------------------------------

  // The price of the state: NCountry::STATE_VALUE_BASE + the buildings'
  // peace value (+ the category's slots x STATE_VALUE_BUILDING_SLOTS_MULT)
  // + the base and granted resources x RESOURCE_IMPORTANCE_FACTOR + the
  // population / 10,000 x STATE_VALUE_MANPOWER_FACTOR.
  CFixedPoint GetBaseValue() const;
  // The whole parts of victory points, production buildings' levels and
  // resources (base and granted) each times its importance factor. Armies
  // and terrain join with the units and the terrains' weights.
  int32_t GetStrategicValue(bool bIncludeUnits, bool bIncludeTerrain) const;

  // The straight distance between the two centres in pixels, without the
  // east-west wrap (GetDistanceTo takes the shorter way round); -1 when
  // either state is missing.
  static CFixedPoint GetUnwrappedDistance(const CState* pFrom, const CState* pTo);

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
  // The game state's daily update runs UpdateDailyParallel for every state
  // in a parallel pass (the state's own data only; no random draws but from
  // the pass's seed), then UpdateDaily for every state on the main thread;
  // its weekly update runs WeeklyUpdate.
  //
  // UpdateDailyParallel: once the game has started, the state rolls its
  // events on its own day of each NCountry::EVENT_PROCESS_OFFSET-day cycle
  // (day of the year modulo the cycle == the event slot; the count restarts
  // with the year), seeded from its id + the day's seed; then the temporary
  // resources expire and the per-country modifiers renew. UpdateDaily fires
  // the events chosen whose triggers still hold, then puts provinces held by
  // a non-enemy of the owner back to the owner, and hands an impassable
  // state of a country at war to the neighbouring enemies.

  void UpdateDailyParallel(int32_t nRandomSeed);
  void UpdateDaily();
  void WeeklyUpdate();
  // The day of the cycle the state rolls its events on: its id modulo the
  // cycle length (0 while the cycle is 0).
  int32_t GetEventSlot() const;
  // Whether the state rolls its events on that day of the year (0 .. 364);
  // never while the cycle is 0.
  bool RollsEventsOn(int32_t nDayOfYear) const;
  const CQorArray<const CEvent*>& GetPendingEvents() const { return _PendingEvents; }

  // Saving (statesave.cpp) ----------------------------------------------------------------------
  //
  // The state's block in the game state's "states" block, under its id:
  //   buildings = { <type name> = { <building> } ... }   the built ones
  //   extra_shared_slots = n                           when not 0
  //   resources = { <resource> = amount ... }          the grants in force
  //   temporary_resource = { days = n <resource> = amount }, once per grant
  //   is_border_conflict = yes                         when set
  // A building type or resource the game does not know is reported and
  // skipped; so is a grant of no days; a building read above its type's
  // maximum is reported and cut to it. The other parts of the state (owner, controller, cores ...)
  // are still to join it.

  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

  // Script variables ----------------------------------------------------------------------------

  const CVariables& GetVariables() const;
  CVariables& AccessVariables();

private:
  // Parts of ReadMember.
  void ReadBuildings(CReader& Reader);
  void ReadExtraResources(CReader& Reader);
  void ReadTemporaryResource(CReader& Reader);
  // Steps of OnOwnerChangedSharedSlots.
  void ScaleSharedSlotBuildings(int32_t nMax, int32_t nUsed);
  void TrimSharedSlotBuildings();
  // Steps of UpdateDaily.
  void FirePendingEvents();
  void RepairProvinceControllers();
  void UpdateImpassableController();
  // The armies' strength of the tag's side and the others' in a state's
  // provinces; joins the provinces' controllers to the participants.
  void AddBorderConflictPower(CCountryTag Tag, CFixedPoint& Ours, CFixedPoint& Theirs,
                              CQorArray<CCountryTag>& Participants) const;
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
  CBuildingContainer _Buildings;
  int32_t _nExtraSharedSlots = 0;
  CGameDate _LastBuildingRemovalDate;
  CQorArray<SResourcePoolEntry> _TemplateResources;
  // Kept as a list so that a state needs no resource database until it is
  // granted something.
  CQorArray<SResourcePoolEntry> _ExtraResources;
  CQorArray<STemporaryResourceData> _TemporaryResources;
  bool _bHasResourceModifiers = false;
  bool _bHasTemporaryResourceModifiers = false;
  CModifier _Modifiers;
  CModifier _BaseModifiers;
  CModifier _ScriptModifiers;
  CDynamicModifierContainer _DynamicModifiers;
  CString _sCategoryName;
  CModifier _CategoryModifier;
  // Keyed by country index.
  CQorRobinHoodTable<int32_t, CModifier> _CountryModifiers;
  CQorRobinHoodTable<int32_t, CModifier> _CountryModifierSources;
  CQorRobinHoodTable<int32_t, CModifier> _PendingCountryModifierSources;
  CQorArray<const CEvent*> _PendingEvents;
  bool _bBorderConflict = false;
  int32_t _BestVPIndex = -2; // -2 not computed, -1 no province with points
  uint32_t _nTerrainFlags = 0;
  bool _bDemilitarized = false;
  TScopedPtr<CVariables> _pVariables;
};
