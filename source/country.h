#pragma once
// CCountry: the record of one country of the running game. The game state
// owns one per country slot, indexed by country index; entry 0 is a real
// object (the null country) that loops from index 0 visit like any other.
// Everything else names a country by its CCountryTag.
//
// A country is a hub: most of its state lives in sub-objects it owns through
// TScopedPtr (so far its diplomacy status, its research state, its AI, its
// manpower, its character roster, its decision status, its intel, its trade
// record and the store of its script variables, bound to the country table
// of built-in variables; politics, production and the rest join it with
// their subsystems), and in arrays of
// pointers to objects owned elsewhere (states, units, division templates).
//
//   _Tag          the country's own tag: a link index, given by the game state
//                 when it links the slot (SetTag)
//   _OriginalTag  the country this one was made from (dynamic countries);
//                 the game state keeps its lists of countries by original tag
//                 in step with it, and is the only writer (SetOriginalTag)
//                 besides the reset, which empties it
//   _OwnedStates  the states it owns: a country exists exactly while it owns
//                 one
//
// Lifecycle. Slots are never made or destroyed during a game: Reset brings a
// slot back to a blank country (owning nothing, no AI, no capital, the
// defaults of the defines), Initialize sizes its per-country arrays and makes
// its AI, and ResetForReuse takes a slot out of the running game and brings
// it up again for a new or re-created country (countryreset.cpp). A country
// that was reset and not initialised has no AI and an empty trade factor
// cache.
//
// Queries (countryqueries.cpp). The war, faction and access queries read the
// country's diplomacy through IDiplomacyStatus (GetDiplomacy): its own
// CDiplomacyStatus, or a stand-in that the self-checks and tests install in
// its place (SetDiplomacyStandIn). "The relation toward T" is the relation
// status the diplomacy holds for T's country; an invalid T has none.
//
// Ticks (countryticks.cpp). The game state's tick calls the country's steps
// (gamestate.h holds the order of a whole hour):
//
//   every hour      UpdateHourlyParallel, UpdateHourlyTerritory and
//                   UpdateHourlyCaches for every country taking part in the
//                   hour (it exists, or is a government in exile), each a
//                   parallel pass of its own; then, on the main thread in
//                   index order for every existing country,
//                   UpdateTheatresAndLeaders, UpdateUnits and UpdatePostHourly;
//                   UpdatePlayerCareerHourly for the local player's country
//   every day       UpdateRadarIntel, DailyOperationsStep and
//                   DailyDecryptionStep (main thread, existing countries);
//                   UpdateOccupationDaily for every country, index 0 too;
//                   UpdateDailyParallel for the existing countries (a
//                   parallel pass); UpdateDaily for every index from 1 (main
//                   thread); UpdatePostDailyParallel for the existing
//                   countries (a parallel pass)
//   week, month, year  UpdateWeekly, UpdateMonthly, UpdateYearly for every
//                   index from 1, main thread
//
// A parallel step changes only its own country, what it owns and caches of
// its own, reads the rest of the game without locks, and never draws from
// the game's random generator: its randomness comes from the seed the game
// state drew for the pass. They are virtual so that a derived country can
// stand in for the game's. UpdateWithoutAI runs for the AI-controlled
// countries in the hours the country AI is switched off.
//
// Changed on the main thread; the parallel passes of the tick read every
// country and write only their own. The read-only queries may be called from
// those passes; SetMajor, SpendCommandPower, AddResearchSlots,
// SetResearchSlots and AddAccidents change state and run on the main thread.

#include "countrycolors.h"
#include "countrytag.h"
#include "gamedate.h"
#include "modifier.h"
#include "updatetimer.h"

#include "karvanelib/id.h"

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CArmy;
class CCountryAI;
class CDecisionStatus;
class CDeploymentStatus;
class CCountryTechnology;
class CCountryCharacters;
class CCountryIntel;
class CCountryTrade;
class CCountryManpower;
class CDiplomacyStatus;
class CDynamicModifierContainer;
class CRule;
class CDiplomaticAction;
class CGameState;
class CIdeology;
class CIncomingDiplomaticAction;
class CIntelligenceAgency;
class CCountryCollaborationData;
class CCountryOccupationData;
class CLogisticsStatus;
class CNationalFocusStatus;
class CPoliticalStatus;
class CProductionStatus;
class CProvince;
class CRailwayGun;
class CReferencedDivisionTemplate;
class CState;
class IDiplomacyStatus;
class IRelationStatus;
class CVariables;

class CCountry
{
public:
  // The map point of the centre of the capital area; both -1 when unset.
  struct SCapitalPosition
  {
    int32_t _nX = -1;
    int32_t _nY = -1;

    bool IsSet() const { return _nX != -1 || _nY != -1; }
  };

  // A slot linked as Tag, whose tag text is sTagText; in its reset state.
  CCountry(CCountryTag Tag, const CString& sTagText);
  virtual ~CCountry();
  CCountry(const CCountry&) = delete;
  CCountry& operator=(const CCountry&) = delete;

  // Identity -----------------------------------------------------------------

  CCountryTag GetTag() const { return _Tag; }
  // The game state gives the slot a new link.
  void SetTag(int32_t nLinkIndex) { _Tag = CCountryTag(nLinkIndex); }
  // _OriginalTag when it is valid, else the country's own tag.
  CCountryTag GetOriginalTag() const { return _OriginalTag.IsValid() ? _OriginalTag : _Tag; }
  const CString& GetTagText() const { return _TagText; }
  const CString& GetCosmeticTag() const { return _CosmeticTag; }

  // The name with the definite article, as stored; GetNameCapitalized a copy
  // with its first letter upper-cased. The names are built from localisation
  // keys by the country's naming (not there yet): until then they are empty.
  const CString& GetName() const { return _NameDef; }
  CString GetNameCapitalized() const;
  const CString& GetDisplayName() const { return _Name; }
  const CString& GetAdjective() const { return _Adjective; }

  // Colours: the colours in use, and the colours the reset goes back to.
  // A subject whose autonomy shows its overlord's colours will show those
  // (autonomy joins the country with the relations code); until then the
  // colours in use.
  const CCountryColors& GetMapColors() const { return _CurrentColors; }
  const CCountryColors& GetOriginalColors() const { return _OriginalColors; }
  void SetColors(const CCountryColors& Colors) { _CurrentColors = Colors; }

  // Keeps a dynamic slot out of the game state's CreateCountryLink even while
  // it owns nothing.
  bool IsReservedDynamic() const { return _bReservedDynamic; }
  void SetReservedDynamic(bool bReserved) { _bReservedDynamic = bReserved; }

  // Territory and capital (countryterritory.cpp) --------------------------------
  //
  // The country keeps its own picture of the map: the states it owns,
  // controls, holds cores on and claims, the provinces it owns and controls,
  // what they are worth, which terrain it holds and which countries border
  // it. States and provinces are the authority: their setters
  // (CState::SetOwner, SetController, AddCore ..., CProvince::SetController)
  // call the operations below on the old and the new country, so the picture
  // follows. The owned and controlled state operations rely on their order:
  // a state calls AddOwnedState before its owner tag changes, and the
  // province calls RemoveControlledProvince before its controller changes
  // and AddControlledProvince after.
  //
  // Worth sums: province worth is CProvince::GetWorth, state worth
  // CState::GetTotalProvinceWorth. _nOwnedWorth follows every owned province;
  // the controlled sums follow control changes and are recounted by
  // RecalculateWorth (on core changes and with RECALCULATE_WORTH), so an
  // owner change in between leaves them as they were until then. Removals
  // subtract only what the country counted.
  //
  // Lists hold each state or id once; removing from a state list moves the
  // last entry into the gap, so their order is not kept.

  bool Exists() const { return !_OwnedStates.IsEmpty(); }
  const CQorArray<CState*>& GetOwnedStates() const { return _OwnedStates; }
  const CQorArray<CState*>& GetControlledStates() const { return _ControlledStates; }
  const CQorArray<CState*>& GetCoreStates() const { return _CoreStates; }
  const CQorArray<CState*>& GetClaimedStates() const { return _ClaimedStates; }
  const CQorArray<CState*>& GetScorchedStates() const { return _ScorchedStates; }
  const CQorArray<int32_t>& GetOwnedProvinceIds() const { return _OwnedProvinceIds; }
  const CQorArray<int32_t>& GetControlledProvinceIds() const { return _ControlledProvinceIds; }
  bool HasNoOwnedProvinces() const { return _OwnedProvinceIds.IsEmpty(); }

  // States. A state without provinces is reported
  // ("!State.GetProvinces().IsEmpty()") and neither owned nor controlled;
  // its terrain still joins the mask on AddControlledState.
  // bFull is the owner change's, which the country does not need.
  void AddOwnedState(CState& State, bool bFull);
  void RemoveOwnedState(CState& State);
  void AddControlledState(CState& State);
  // Also ends scorched earth in the state. An absent state is reported.
  void RemoveControlledState(CState& State);
  // Provinces; id 0 is reported.
  void AddControlledProvince(CProvince& Province);
  void RemoveControlledProvince(CProvince& Province);

  // Cores and claims: the state's list follows (CState::AddCore ...).
  void AddCoreState(CState& State);
  void RemoveCoreState(CState& State);
  // Every core goes, each through its state.
  void RemoveAllCores();
  void AddClaimedState(CState& State);
  void RemoveClaimedState(CState& State);
  // For a country made from another during play: this country's cores
  // become exactly those of the tag's country; both recount their worth. An
  // invalid tag, or the country's own, changes nothing.
  void CopyCoresFrom(CCountryTag Tag);

  // Worth of owned provinces; of controlled provinces in owned states; of
  // those of them in core states; of owned core states.
  int32_t GetOwnedWorth() const { return _nOwnedWorth; }
  int32_t GetControlledOwnedWorth() const { return _nControlledOwnedWorth; }
  int32_t GetControlledCoreWorth() const { return _nControlledCoreWorth; }
  int32_t GetOwnedCoreWorth() const { return _nOwnedCoreWorth; }
  // The four sums from scratch.
  void RecalculateWorth();

  // The OR of the terrain mask bits (CTerrainType::GetMaskBit) of the
  // territory. Additions OR bits in at once; losses only mark it, and the
  // hourly territory step rebuilds it from the controlled states, so it may
  // hold bits of territory just lost until then.
  uint32_t GetTerrainMask() const { return _nTerrainMask; }
  bool IsTerrainMaskDirty() const { return _bTerrainMaskDirty; }
  // Controlled territory changed since the hourly step last looked.
  bool HasTerritoryChanged() const { return _bTerritoryChanged; }
  // The hourly parallel step over the country's territory: so far the
  // terrain mask's rebuild; the region list and the manpower rebalance join
  // it with the region records and the country's manpower steps.
  void UpdateHourlyTerritory();

  // Scorched earth: on adds the state once, off removes it keeping the
  // order of the rest.
  void SetScorchedState(CState& State, bool bOn);

  int32_t GetCapitalStateId() const { return _CapitalState; }
  int32_t GetOriginalCapitalStateId() const { return _OriginalCapitalState; }
  // _OriginalCapitalState when it is not 0, else _CapitalState.
  int32_t GetEffectiveCapitalStateId() const;
  // The game state's state of _CapitalState; null for 0 and for an id at or
  // past the number of states.
  CState* GetCapitalState() const;
  // Makes the state the capital. An id that names no state is logged and
  // changes nothing; a state the country does not control is logged and
  // taken all the same (unless the country controls nothing). With
  // bKeepOriginal a remembered original capital stays remembered (a
  // temporary move); without, the new capital becomes the original too.
  void SetCapital(int32_t nStateId, bool bKeepOriginal);
  // The hourly test: when the country lost control of its capital and
  // still controls a province, the capital moves to the best candidate,
  // keeping the original. Whether it moved.
  bool CheckCapital();
  // The state the capital would move to: among the controlled states (the
  // owned ones when it controls none), the highest score, the earlier on a
  // tie. Score: for a state this country controls, per province +1 +
  // weight x victory points when it controls the province, else -1 (weight
  // 100 for a core state with more than 1 "local_building_slots", else 1);
  // 0 for a state another country controls; halved (toward 0) next to the
  // current capital. With bExcludeCurrent the capital itself is passed over
  // and the capital is the answer when there is no other; without, 0.
  int32_t FindCapitalStateCandidate(bool bExcludeCurrent) const;
  const SCapitalPosition& GetCapitalPosition() const { return _CapitalPosition; }
  // -1.0 when this country's or Other's capital position is unset (or Other
  // is no country); otherwise GetCapitalPositionDistance on the map's width.
  CFixedPoint GetCapitalDistance(CCountryTag Other) const;
  // The distance between two map points on a map that wraps east to west
  // after nMapWidth pixels: the x difference d becomes nMapWidth - |d| when
  // |d| is more than half the width; the result is the fixed-point square
  // root of the sum of the squared differences (1.0 per pixel). A width of
  // 0 wraps nothing.
  static CFixedPoint GetCapitalPositionDistance(const SCapitalPosition& From, const SCapitalPosition& To,
                                                int32_t nMapWidth);

  // Neighbours: the countries that control a province next to one this
  // country controls (owner neighbours: own one next to one it owns), in
  // the order found. Rebuilt by RecalculateNeighbours, after control
  // changes and with RECALCULATE_NEIGHBOURS.
  const CQorArray<CCountryTag>& GetNeighbourTags() const { return _NeighbourTags; }
  const CQorArray<CCountryTag>& GetOwnerNeighbourTags() const { return _OwnerNeighbourTags; }
  void RecalculateNeighbours();
  // Before the first RecalculateNeighbours: logged, reported ("Referring to
  // neighbors before it is initialized") and false.
  bool IsNeighbour(CCountryTag Other) const;

  // Recalculation of derived data. Code that changes what the data depend on
  // marks the bits; the hourly step runs what is pending. So far the bits of
  // the territory: the others join with their data.
  static constexpr uint32_t RECALCULATE_NEIGHBOURS = 0x40;
  static constexpr uint32_t RECALCULATE_WORTH = 0x100;
  uint32_t GetPendingRecalculation() const { return _nPendingRecalculation; }
  void AddPendingRecalculation(uint32_t nMask) { _nPendingRecalculation |= nMask; }
  // Runs the recalculation of every bit of the mask.
  void Recalculate(uint32_t nMask);

  // Control --------------------------------------------------------------------

  // The game state's answer for the tag (CGameState::IsAIControlled).
  bool IsAIControlled() const;
  // IsAIControlled, or the developer console's "human_ai" switch (AI for
  // human countries too), which is off until the console commands exist.
  bool IsAIControlledOrForced() const;
  // A human player of the game state controls the tag (CGameState::IsHumanCountry).
  bool IsHumanControlled() const;

  // Diplomacy --------------------------------------------------------------------

  const CDiplomacyStatus& GetDiplomacyStatus() const;
  CDiplomacyStatus& AccessDiplomacyStatus();
  // What the queries read: the stand-in when one is installed, else the
  // country's own diplomacy status.
  const IDiplomacyStatus& GetDiplomacy() const;
  // Reads relations through pStandIn (null: the country's own status again).
  // The stand-in is not owned and must outlive its installation.
  void SetDiplomacyStandIn(const IDiplomacyStatus* pStandIn) { _pDiplomacyStandIn = pStandIn; }

  // The diplomacy's IsAtWar: mode 0 any war, mode 1 wars that mode 1 counts.
  bool IsAtWar(int32_t nMode) const;
  // False toward the country itself (under any of its tags) and for a
  // country whose own tag is invalid; otherwise whether the relation toward
  // Other holds an active war relation.
  bool IsAtWarWith(CCountryTag Other) const;
  // IsAtWarWith; beyond that, while the rule switch that makes enemies of a
  // shared enemy hostile is on, whether both countries fight a common enemy.
  // The switch is one of the country's rules, which join it with its
  // modifiers: until then it is off.
  bool IsHostileTo(CCountryTag Other) const;
  // This country has a faction and Other is in it too.
  bool IsInSameFactionAs(CCountryTag Other) const;
  // Either country started the other's civil war or lists the other among
  // its civil-war countries. An invalid Other is in no civil war.
  bool IsInCivilWarWith(CCountryTag Other) const;
  // Other is in this country's faction, either is the other's subject, or
  // the pair holds a friendly relation.
  bool IsAlliedWith(CCountryTag Other) const;
  // Whether the relation toward Other allows this country to trade with it
  // (IRelationStatus::CanImportFrom); false without one.
  bool CanImportFrom(CCountryTag Other) const;

  // Access -------------------------------------------------------------------------

  // Whether this country may move through Other's territory: always its own;
  // never during an active war with Other (whatever access it holds);
  // with bMilitaryAccess when it holds military access, or also the second
  // kind of access when bSecondAccess is set too; when both are in one
  // faction; otherwise exactly when either is the other's subject.
  bool HasAccessTo(CCountryTag Other, bool bMilitaryAccess, bool bSecondAccess) const;
  // Whether this country may enter a province: never an impassable one;
  // always one without owner, or owned or controlled by this country; one
  // whose controller it fights or gives it military access (or the second
  // kind, with bSecondAccess); a land province of a faction member, a
  // subject or the overlord; no other land province; any other province
  // exactly when bSecondAccess.
  bool HasAccessToProvince(const CProvince& Province, bool bSecondAccess) const;
  // Both answers at once. Impassable: both false. Open (no owner, owned or
  // controlled by this country, its controller fought or giving military
  // access, or a land province tied by faction or overlordship): both true.
  // Other land: bAccess false, bSecond whether the second kind of access is
  // held. Any other province: bAccess false, bSecond true.
  void GetProvinceAccess(const CProvince& Province, bool& bAccess, bool& bSecond) const;

  // Majors ---------------------------------------------------------------------------

  bool IsMajor() const { return _bIsMajor; }
  // Always when _bAlwaysMajor; otherwise, when the game state lets the
  // country become a major, whether its factory total reaches
  // NCountry::MAJOR_MIN_FACTORIES.
  bool QualifiesAsMajor() const;
  // q = QualifiesAsMajor or the country leads its faction. At peace (mode 0)
  // SetMajor(q); at war only SetMajor(true) when q: a major is never demoted
  // during a war.
  void RefreshMajorStatus();
  // Nothing when the flag already says b; otherwise sets it and adds the
  // country to the game state's majors, or removes it.
  void SetMajor(bool bMajor);
  void SetAlwaysMajor(bool bAlways) { _bAlwaysMajor = bAlways; }
  // The game state's ranking by industry sets it for the countries it ranks
  // highest (CGameState::RankMajorCountries) and clears it for the rest.
  bool MayBecomeMajor() const { return _bMayBecomeMajor; }
  void SetMayBecomeMajor(bool bMay) { _bMayBecomeMajor = bMay; }
  // The factory figure that the major test and the ranking compare: the
  // production status's civilian, military and naval factories less what it
  // gives away. The production status joins the country with production;
  // until then a country has none. Virtual so that a derived country can
  // stand in.
  virtual int32_t GetFactoryTotal() const;

  // Command power ------------------------------------------------------------------

  CFixedPoint GetCommandPower() const { return _CommandPower; }
  CFixedPoint GetAllocatedCommandPower() const { return _AllocatedCommandPower; }
  // (1 + max_command_power_mult) x (NCountry::BASE_MAX_COMMAND_POWER +
  // max_command_power), in fixed point.
  CFixedPoint GetMaxCommandPower() const;
  // (NCountry::BASE_COMMAND_POWER_GAIN + command_power_gain) x (1 +
  // command_power_gain_mult): what the daily step adds.
  CFixedPoint GetDailyCommandPowerGain() const;
  bool HasCommandPower(CFixedPoint Cost) const { return _CommandPower >= Cost; }
  // Pays Cost and gives true; false, paying nothing, when there is too little.
  bool SpendCommandPower(CFixedPoint Cost);
  // Whether Amount still fits below the maximum beside what is allocated
  // and, with bAlsoSpend, whether the country holds Amount too.
  bool CanAllocateCommandPower(CFixedPoint Amount, bool bAlsoSpend) const;

  // Research slots and accidents ------------------------------------------------------

  int32_t GetResearchSlots() const { return _ResearchSlots; }
  // A negative result is reported ("Negative number of slots.") and stored
  // as 0; a result past the 32-bit range is stored as its largest value.
  void AddResearchSlots(int32_t nSlots);
  void SetResearchSlots(int32_t nSlots);
  // Adds Amount x NAir::ACCIDENT_EFFECT_MULT to the fraction carried from
  // earlier calls and gives the whole accidents now due; the rest (always
  // less than one accident either way) is carried to the next call.
  int32_t AddAccidents(CFixedPoint Amount);

  // Civil wars and revolutions ------------------------------------------------------

  CCountryTag GetCivilWarInitiator() const { return _CivilWarInitiator; }
  void SetCivilWarInitiator(CCountryTag Initiator) { _CivilWarInitiator = Initiator; }
  // Sorted by country index, each country once.
  const CQorArray<CCountryTag>& GetCivilWarCountries() const { return _CivilWarCountries; }
  // Inserts Other at its place; a country already listed (under any of its
  // tags) and invalid tags are not inserted.
  void AddCivilWarCountry(CCountryTag Other);
  // Removes Other's entry (under any of its tags), keeping the order.
  void RemoveCivilWarCountry(CCountryTag Other);
  // Whether Other's country is listed (binary search on the country index).
  bool HasCivilWarTarget(CCountryTag Other) const;

  // The tag a revolution of the ideology makes: the one history set for it,
  // else the one script set, else the empty tag.
  CCountryTag GetRevolutionaryTag(const CIdeology* pIdeology) const;
  // History's form: sets the ideology's tag, or adds the pair.
  void SetRevolutionaryTag(const CIdeology* pIdeology, CCountryTag Tag);
  // Script's form: nothing when history set a tag for the ideology; else
  // sets the ideology's script-set tag, or adds the pair.
  void AddRevolutionaryTag(const CIdeology* pIdeology, CCountryTag Tag);

  // Other countries ---------------------------------------------------------------------

  // The cached trade factor toward the tag's country; 0 for a country the
  // cache does not reach (before Initialize, or an invalid tag).
  int32_t GetTradeFactor(CCountryTag Other) const;
  CCountryTag GetSurrenderRecipient() const { return _SurrenderRecipient; }

  // Incoming diplomatic actions: actions of other countries awaiting this
  // country's answer, owned, in arrival order.
  const CQorArray<TScopedPtr<CIncomingDiplomaticAction>>& GetIncomingDiplomaticActions() const
  {
    return _IncomingDiplomaticActions;
  }
  // Wraps the action (owned from here on) in a new incoming action and
  // appends it. A null action is reported ("pAction") and not appended: an
  // empty incoming action could never be answered.
  void AddIncomingDiplomaticAction(CDiplomaticAction* pAction);
  // Deletes every incoming action with its action.
  void ClearIncomingDiplomaticActions();

  // Stability, war support, scores (countrystability.cpp) ---------------------
  //
  // Both moods are fractions (1.0 = raw 1000). The stored bases drift once a
  // week and are changed by script; the current values are computed on
  // demand: the base plus the war, popularity, tension, war-event and
  // propaganda terms and the "stability_factor" ("war_support_factor")
  // modifier, clamped to [NCountry::MIN_STABILITY, MAX_STABILITY]
  // ([MIN_WAR_SUPPORT, MAX_WAR_SUPPORT]). With a tooltip the computation
  // also writes its explanation, one localised line per term, under a
  // "HEADER" line; asking for one never changes the value.
  //
  // The war-event accumulators (bombing, losses, convoys raided, and
  // propaganda for both moods) are kept in [their impact define, 0]: the
  // weekly step adds their weekly change and clamps them.

  CFixedPoint GetBaseStability() const { return _Stability; }
  CFixedPoint GetBaseWarSupport() const { return _WarSupport; }
  CFixedPoint GetStability(CString* pTooltip = nullptr) const;
  CFixedPoint GetWarSupport(CString* pTooltip = nullptr) const;
  // The change the next weekly step applies to the base: (gain define +
  // weekly modifier) x (1 + weekly factor modifier).
  CFixedPoint GetWeeklyStabilityChange(CString* pTooltip = nullptr) const;
  CFixedPoint GetWeeklyWarSupportChange(CString* pTooltip = nullptr) const;
  // max(events x scale / 1000, floor define) + decay define + modifier.
  CPreciseFixedPoint GetWeeklyBombingWarSupportChange() const;
  CPreciseFixedPoint GetWeeklyHeroesKilledWarSupportChange() const;
  CPreciseFixedPoint GetWeeklyConvoysRaidedWarSupportChange() const;
  // Store (add to) the base, clamped to its defines at once.
  void SetStability(CFixedPoint Value);
  void SetWarSupport(CFixedPoint Value);
  void AddStability(CFixedPoint Delta);
  void AddWarSupport(CFixedPoint Delta);
  // The weekly stability step (propaganda, then the base), then
  // UpdateWarSupportWeekly; part of UpdateWeekly.
  void UpdateStabilityWeekly();
  void UpdateWarSupportWeekly();
  // Offensive and defensive war: the country is at war (IsAtWar(1)) and
  // holds such a war relation.
  bool IsInOffensiveWar() const;
  bool IsInDefensiveWar() const;

  int32_t GetMilitaryScore() const { return _nScoreArmy + _nScoreNavy + _nScoreAir; }
  int32_t GetArmyScore() const { return _nScoreArmy; }
  int32_t GetNavyScore() const { return _nScoreNavy; }
  int32_t GetAirScore() const { return _nScoreAir; }
  CFixedPoint GetBombingWarSupportImpact() const { return _WarSupportFromBombing.ToFixedPoint(); }
  CFixedPoint GetHeroesKilledWarSupportImpact() const { return _WarSupportFromHeroesKilled.ToFixedPoint(); }
  CFixedPoint GetConvoysRaidedWarSupportImpact() const { return _WarSupportFromConvoysRaided.ToFixedPoint(); }
  CFixedPoint GetPropagandaWarSupportImpact() const { return _WarSupportFromPropaganda.ToFixedPoint(); }
  CFixedPoint GetPropagandaStabilityImpact() const { return _StabilityFromPropaganda.ToFixedPoint(); }

  // Modifier and rule rebuild (countrymodifiers.cpp) ------------------------------
  //
  // CalculateModifiers rebuilds _Modifiers from scratch: it is cleared and
  // every source is added again, in this order (each addition is recorded
  // as a child of the block, so the tooltips list the sources):
  //    political status, difficulty settings, balances of power, advisors,
  //    active decisions, completed timed and targeted decisions, completed
  //    missions, operations, attache sender, consumer goods shortfall,
  //    national focus (_BaseModifier), faction, autonomy, buildings of the
  //    controlled states and of the country, technologies, intelligence
  //    agency, pride of the fleet, at war / at peace, pride of the fleet
  //    lost, difficulty level, abilities, hosted exiles, dynamic modifiers,
  //    stability (scaled), war support (scaled, and at war).
  // Sources whose subsystems are not there yet add nothing. The stability
  // and war-support entries are scaled by |value - default| / default; a
  // default define of 0 scales them by 0.
  //
  // RecalculateRules rebuilds _Rules: ruling party's ideology and party,
  // faction, autonomy, ideas, balances of power, then _ExtraRules.
  void CalculateModifiers();
  void RecalculateRules();
  // Merges Rules into _ExtraRules (CRule::AddRule: Rules must outlive the
  // country's next reset), then RecalculateRules.
  void AddScriptedRules(const CRule& Rules);
  const CRule& GetRules() const;
  const CRule& GetExtraRules() const;
  // Adds a copy of the static modifier with every value x nFactor / 1000
  // (64-bit, truncated toward zero), without its children, to Target.
  static void AddScaledStaticModifier(CModifier& Target, int32_t nFactor, const CModifier& Static);
  // The value in _Modifiers, plus the same value of the relation modifier
  // toward Target when Target is another valid country (relation modifiers
  // join with the relations code: until then nothing is added).
  CFixedPoint GetModifierValueAgainst(ModifierType Type, CCountryTag Target) const;
  bool HasPrideOfTheFleetLostModifier() const { return _bPrideOfTheFleetLostModifier; }
  void SetPrideOfTheFleetLostDate(const CGameDate& Date) { _PrideOfTheFleetLostDate = Date; }
  // Scripted dynamic modifiers, applied by CalculateModifiers.
  const CDynamicModifierContainer& GetDynamicModifiers() const;
  CDynamicModifierContainer& AccessDynamicModifiers();

  // Modifiers: the calculated one, and the base the calculation starts from,
  // whose name is the text of the focus picked last.
  const CModifier& GetModifiers() const { return _Modifiers; }
  // The calculated modifiers to fill, for the modifier calculation (and the
  // tests that stand in for it until it comes).
  CModifier& AccessModifiers() { return _Modifiers; }
  const CString& GetCurrentFocusName() const { return _BaseModifier.GetName(); }

  // Units and fleet ---------------------------------------------------------------------

  // The country's divisions and railway guns (the units belong to the game
  // state).
  const CQorArray<CArmy*>& GetArmies() const { return _Armies; }
  const CQorArray<CRailwayGun*>& GetRailwayGuns() const { return _RailwayGuns; }
  const CQorArray<CID>& GetSentExpeditionaryForces() const { return _SentExpeditionaryForces; }
  const CQorArray<CID>& GetSentVolunteers() const { return _SentVolunteers; }
  // NOID when the country has none.
  const CID& GetPrideOfTheFleet() const { return _PrideOfTheFleet; }
  const CGameDate& GetPrideOfTheFleetLostDate() const { return _PrideOfTheFleetLostDate; }

  // The focus tree's layout revision: a changed number tells a reader to
  // build the layout again.
  int32_t GetFocusTreeLayoutVersion() const { return _nFocusTreeLayoutVersion; }
  void MarkFocusTreeLayoutDirty() { ++_nFocusTreeLayoutVersion; }

  // Sub-objects ---------------------------------------------------------------------------

  // The research state, made with the country.
  const CCountryTechnology& GetTechnology() const;
  CCountryTechnology& AccessTechnology();

  // The division templates the country may build and use, in order of
  // addition (owned by the game state).
  const CQorArray<CReferencedDivisionTemplate*>& GetDivisionTemplates() const { return _DivisionTemplates; }

  // Null before Initialize and after Reset.
  const CCountryAI* GetAI() const { return _pAI.GetRaw(); }
  CCountryAI* GetAI() { return _pAI.GetRaw(); }
  // The decision status, made with the country.
  CDecisionStatus* GetDecisionStatus() const { return _pDecisionStatus.GetRaw(); }
  // The production status (its designs and modules so far), made with the
  // country.
  CProductionStatus* GetProductionStatus() const { return _pProductionStatus.GetRaw(); }
  // The status objects of subsystems still to come: null until each
  // subsystem makes its object with the country (the country then owns it).
  CDeploymentStatus* GetDeploymentStatus() const { return _pDeploymentStatus; }
  CPoliticalStatus* GetPoliticalStatus() const { return _pPoliticalStatus; }
  CLogisticsStatus* GetLogisticsStatus() const { return _pLogisticsStatus; }
  CIntelligenceAgency* GetIntelligenceAgency() const { return _pIntelligenceAgency; }
  CCountryOccupationData* GetOccupationData() const { return _pOccupationData; }
  CCountryCollaborationData* GetCollaborationData() const { return _pCollaborationData; }
  CNationalFocusStatus* GetNationalFocusStatus() const { return _pNationalFocusStatus; }

  // Lifecycle (countryreset.cpp) ----------------------------------------------------------

  // Back to a blank country: the AI and every owned object go, the country
  // leaves the majors, its relations, exile links, civil-war lists,
  // territory, capital and names are dropped, and every value returns to its
  // default (command power, stability, war support and research slots to
  // their defines).
  void Reset();
  // Grows the trade factor cache to the game state's country count (existing
  // entries stay), makes the AI for the country index and the trade record
  // with a delivery route to every other country. Runs after Reset: an AI
  // that exists already is reported ("_pAI.IsNull()") and kept.
  void Initialize();
  // Takes the slot out of the running game for a new or re-created country:
  // the game state forgets its original tag, the slot is reset, records
  // OriginalTag (when valid) and is initialised, and no other country keeps
  // it in its civil-war list or as its civil-war initiator.
  void ResetForReuse(CCountryTag OriginalTag);

  const CCountryCharacters& GetCountryCharacters() const;
  CCountryCharacters& AccessCountryCharacters();

  const CVariables& GetVariables() const;
  CVariables& AccessVariables();

  const CCountryManpower& GetManpower() const;
  CCountryManpower& AccessManpower();

  // The intel the country holds on every country, made with the country.
  const CCountryIntel& GetCountryIntel() const;
  CCountryIntel& AccessCountryIntel();

  // The resources and trade record: made by Initialize, dropped by Reset
  // (null in between).
  CCountryTrade* GetTrade() const { return _pTrade.GetRaw(); }

  // How long the country's parallel hourly step takes (updatetimer.h).
  const CUpdateTimer& GetUpdateTimer() const { return _UpdateTimer; }
  CUpdateTimer& AccessUpdateTimer() { return _UpdateTimer; }

  // Ticks (countryticks.cpp) ---------------------------------------------------

  // Hourly. nRandomSeed: the seed the game state drew for the pass.
  virtual void UpdateHourlyParallel(int32_t nRandomSeed);
  virtual void UpdateHourlyTerritory(int32_t nRandomSeed);
  virtual void UpdateHourlyCaches(int32_t nRandomSeed);
  virtual void UpdateTheatresAndLeaders();
  virtual void UpdateUnits();
  virtual void UpdatePostHourly();
  virtual void UpdatePlayerCareerHourly();

  // Daily.
  virtual void UpdateRadarIntel();
  virtual void DailyOperationsStep();
  virtual void DailyDecryptionStep();
  virtual void UpdateOccupationDaily();
  virtual void UpdateDailyParallel(int32_t nRandomSeed);
  virtual void UpdateDaily();
  virtual void UpdatePostDailyParallel();

  virtual void UpdateWeekly();
  virtual void UpdateMonthly();
  virtual void UpdateYearly();

  virtual void UpdateWithoutAI();

private:
  friend class CGameState; // writes _OriginalTag together with its lists

  // The relation status toward Other's country; null for an invalid tag or
  // a tag of no country, and when the diplomacy keeps nothing for the pair.
  const IRelationStatus* FindRelationStatus(CCountryTag Other) const;
  // Whether the enemies at war of both countries share a country.
  bool SharesEnemyAtWarWith(CCountryTag Other) const;
  // The province has no owner, or this country owns or controls it.
  bool IsHomeOrUnowned(const CProvince& Province) const;
  // Whether this country and the controller share a faction or one is the
  // other's overlord.
  bool IsTiedToController(const CProvince& Province, const IRelationStatus* pRelation) const;
  // Steps of the territory operations.
  void RebuildTerrainMask();
  // The score FindCapitalStateCandidate gives the state.
  int64_t ScoreCapitalCandidate(const CState& State) const;
  // Rebuilds one neighbour set from the provinces of Ids: each neighbour
  // province's tag (as pTag gives it) of another country is flagged once. A
  // flag array of another size than the country count is reported with
  // pszSizeCheck.
  void RebuildNeighbourSet(const CQorArray<int32_t>& Ids, CCountryTag (*pTag)(const CProvince&),
                           CQorArray<uint8_t>& IsNeighbour, CQorArray<CCountryTag>& Tags,
                           const char* pszSizeCheck) const;
  // Terms of the moods (countrystability.cpp).
  void AddStabilityWarTerm(CFixedPoint& Value, CString* pBody) const;
  void AddStabilityPopularityTerm(CFixedPoint& Value, CString* pBody) const;
  void AddWarSupportWarTerms(CFixedPoint& Value, CString* pBody) const;
  void AddWarSupportTensionTerm(CFixedPoint& Value, CString* pBody) const;
  void AddWarSupportInterceptionTerm(CFixedPoint& Value, CString* pBody) const;
  CPreciseFixedPoint GetWeeklyWarEventChange(int32_t nCounter, CPreciseFixedPoint Scale, CPreciseFixedPoint Floor,
                                             CPreciseFixedPoint Decay, ModifierType Type) const;
  // Seams of subsystems still to come, named after their owners'
  // operations; each gives what an absent owner gives.
  // CLoopHistory::Sum of a war-event counter over the kept periods: 0.
  int32_t SumWarEventHistory(int32_t nCounter) const;
  // The strategic operative's weekly propaganda changes: 0 without entry.
  CPreciseFixedPoint GetStrategicOperativeWeeklyStabilityChange() const;
  CPreciseFixedPoint GetStrategicOperativeWeeklyWarSupportChange() const;
  // The ruling party's popularity in percent (political status): 0.
  CFixedPoint GetRulingPartyPopularity() const;
  // Steps of CalculateModifiers (countrymodifiers.cpp).
  void AddDecisionModifiers();
  void AddFocusModifier();
  void AddWarPeaceModifier();
  void AddPrideOfTheFleetLostModifier();
  void AddDifficultyLevelModifier();
  void AddStabilityModifier();
  void AddWarSupportModifiers();
  // Adds the static modifier of a well-known slot (nothing while unset).
  void AddStaticModifierSlot(int32_t nSlot);
  // Stores the slot count, reporting and flooring a negative one.
  void StoreResearchSlots(int64_t nSlots);

  // Steps of Reset: the ones that touch other objects run in Reset's order.
  void LeaveMajors();
  void ResetIdentity();
  // Civil wars, revolutionary tags, trade factors, incoming actions.
  void ResetTies();
  void ResetValues();
  void ResetTerritory();
  // Step of ResetForReuse: no other country keeps this one in its civil-war
  // list or as its initiator.
  void DropFromOtherCivilWars();

  // Identity.
  CCountryTag _Tag;
  CString _Name;
  CString _Adjective;
  CString _NameDef;
  CString _TagText;
  CString _CosmeticTag;
  CCountryTag _OriginalTag;
  CCountryColors _CurrentColors;
  CCountryColors _OriginalColors;

  // Other countries.
  CCountryTag _SurrenderRecipient;
  CQorArray<int32_t> _TradeFactorCache; // by country index
  CCountryTag _CivilWarInitiator;
  CQorArray<CCountryTag> _CivilWarCountries; // sorted by country index
  struct SRevolutionaryTag
  {
    const CIdeology* _pIdeology;
    CCountryTag _Tag;
  };
  CQorArray<SRevolutionaryTag> _HistoryRevolutionaryTags;
  CQorArray<SRevolutionaryTag> _ScriptRevolutionaryTags;
  CQorArray<TScopedPtr<CIncomingDiplomaticAction>> _IncomingDiplomaticActions;

  // Territory and capital. The states and provinces belong to the game state.
  CQorArray<CState*> _ControlledStates;
  CQorArray<CState*> _OwnedStates;
  CQorArray<CState*> _CoreStates;
  CQorArray<CState*> _ClaimedStates;
  CQorArray<CState*> _ScorchedStates;
  CQorArray<int32_t> _OwnedProvinceIds;
  CQorArray<int32_t> _ControlledProvinceIds;
  CQorArray<uint8_t> _IsNeighbour; // by country index
  CQorArray<CCountryTag> _NeighbourTags;
  CQorArray<uint8_t> _IsOwnerNeighbour; // by country index
  CQorArray<CCountryTag> _OwnerNeighbourTags;
  int32_t _nControlledCoreWorth = 0;
  int32_t _nControlledOwnedWorth = 0;
  int32_t _nOwnedCoreWorth = 0;
  int32_t _nOwnedWorth = 0;
  uint32_t _nTerrainMask = 0;
  bool _bTerrainMaskDirty = false;
  bool _bTerritoryChanged = false;
  int32_t _CapitalState = 0;
  int32_t _OriginalCapitalState = 0;
  SCapitalPosition _CapitalPosition;

  // Units, owned by the game state.
  CQorArray<CArmy*> _Armies;
  CQorArray<CRailwayGun*> _RailwayGuns;
  CQorArray<CID> _SentExpeditionaryForces;
  CQorArray<CID> _SentVolunteers;
  CID _PrideOfTheFleet = NOID;
  CGameDate _PrideOfTheFleetLostDate;
  bool _bPrideOfTheFleetLostModifier = false;

  // Values.
  CFixedPoint _CommandPower;
  CFixedPoint _AllocatedCommandPower;
  CFixedPoint _Stability;
  CFixedPoint _WarSupport;
  CPreciseFixedPoint _StabilityFromPropaganda;
  CPreciseFixedPoint _WarSupportFromBombing;
  CPreciseFixedPoint _WarSupportFromHeroesKilled;
  CPreciseFixedPoint _WarSupportFromConvoysRaided;
  CPreciseFixedPoint _WarSupportFromPropaganda;
  int32_t _ResearchSlots = 0;
  int32_t _nAccidentRemainder = 0; // raw thousandths of an accident
  int32_t _nScoreArmy = 0;
  int32_t _nScoreNavy = 0;
  int32_t _nScoreAir = 0;
  uint32_t _nPendingRecalculation = 0;
  int32_t _nFocusTreeLayoutVersion = 0;
  CModifier _Modifiers;
  CModifier _BaseModifier; // its name: the current focus name

  // Flags.
  bool _bInPeaceConference = false;
  bool _bAlwaysMajor = false;
  bool _bIsMajor = false;
  bool _bMayBecomeMajor = false;
  bool _bReservedDynamic = false;

  // Sub-objects.
  TScopedPtr<CDiplomacyStatus> _pDiplomacyStatus;
  const IDiplomacyStatus* _pDiplomacyStandIn = nullptr; // not owned
  TScopedPtr<CCountryAI> _pAI;
  TScopedPtr<CCountryTechnology> _pTechnology;
  CQorArray<CReferencedDivisionTemplate*> _DivisionTemplates;
  TScopedPtr<CProductionStatus> _pProductionStatus;
  // Not made yet (see the accessors); never deleted while they stay null.
  CDeploymentStatus* _pDeploymentStatus = nullptr;
  CPoliticalStatus* _pPoliticalStatus = nullptr;
  CLogisticsStatus* _pLogisticsStatus = nullptr;
  CIntelligenceAgency* _pIntelligenceAgency = nullptr;
  CCountryOccupationData* _pOccupationData = nullptr;
  CCountryCollaborationData* _pCollaborationData = nullptr;
  CNationalFocusStatus* _pNationalFocusStatus = nullptr;
  TScopedPtr<CCountryCharacters> _pCountryCharacters;
  TScopedPtr<CVariables> _pVariables;
  TScopedPtr<CCountryManpower> _pManpower;
  TScopedPtr<CRule> _pRules;
  TScopedPtr<CRule> _pExtraRules;
  TScopedPtr<CDynamicModifierContainer> _pDynamicModifiers;
  TScopedPtr<CDecisionStatus> _pDecisionStatus;
  TScopedPtr<CCountryIntel> _pIntel;
  TScopedPtr<CCountryTrade> _pTrade;
  CUpdateTimer _UpdateTimer;
};
