#pragma once
// CGameState: the one object that holds a running game; CCurrentGameState:
// the static access point to it, through which game code reads the game
// state.
//
// Creating and destroying the game state belongs to the game application;
// the game state registers itself as the current one while it lives. Every
// accessor below works (or reports, as stated) while none exists, as in this
// program, which never creates one outside tests.
//
// Countries. The game state owns one CCountry per country index (entry 0 is
// the null country, a real object). SetupCountries makes them from the
// country database, one per tag, each linked as itself.
//
// Country links. A CCountryTag holds a link index (countrytag.h); the link
// table turns it into a country index (_CountryLinkIndices) and into the tag
// text (_CountryLinkTags). Both arrays always have the same size and only
// grow while a game runs; link 0 is the empty tag. Before the first link
// exists, tag values are country-database indices and texts come from the
// database. A slot can carry several links (CreateCountryLink hands a free
// dynamic slot a new one); lookups by text or by country index find the
// lowest. Every lookup reports a value outside the table and answers a
// fallback (0, link 0's entry or an empty text); none stops the game.
//
// Countries by original tag: entry i of _CountriesForOriginalTags lists the
// countries whose original tag is country i, in the order they were made
// so; SetOriginalTag and RemoveTagFromOriginalTagLists keep it.
//
// The map (gamestatemap.cpp). The game state owns the provinces, states and
// strategic regions, each at the index of its id (entry 0 is never one).
// SetupMap makes them from the loaded map and its template databases;
// AddState and AddStrategicRegion take over one made elsewhere.
//
// The date: SetCurrentDate (and the hourly tick) keep five calendar values
// of the current date cached beside it.
//
// Humans and controllers (gamestatecontrollers.cpp). The humans are the
// players, in joining order. Per country index the game state keeps whether
// the country has a controller at all (a human or the AI; without one nobody
// runs it) and how many humans control it: a country whose controller is
// enabled and whose count is 0 is played by the AI. SetupCountries sizes both
// tables, enabling every controller. In a local game a country has at most
// one human controller; in a network game (the session has a server) each
// player counts. Every machine changes them at the same tick through the
// controller commands (controlcommands.h); the synchronisation check compares
// GetControllersChecksum.
//
// Settings and groups (gamestategroups.cpp): the game-play settings, the
// custom difficulty items, the technology sharing groups, ten control groups
// per country, the custom province selection groups (sets of province ids by
// colour index), the referenced division templates and the factions. The
// game state owns the items, groups, templates and factions.
//
// Records (gamestaterecords.cpp): sunk convoys by month, naval battle
// results by province, unit leaders by leader index (entry 0 is the null id)
// and the local player's units, each once.
//
// Event targets and events (gamestateeventtargets.cpp): targets saved under a
// name for the whole game ("global event targets") and the temporary ones
// saved while effects are described, at most one entry per name in each;
// events waiting for an answer, each with its own self-contained copy of the
// scope it fired in and an id from a counter that only a reset sets back; and
// the events that fired, in a hash set of event pointers by event id.
//
// The hourly tick (gamestatetick.cpp). Game time advances only through
// HandleHourlyTick, one hour per call, which the host's hourly tick command
// runs on every machine with the host's section checksums of the hour before.
// In order:
//
//   1. ping the host (the date before the hour advances), advance the date
//      one hour, let the game state timer measure the boundaries crossed;
//   2. in a multiplayer game or with a multiplayer debug switch on, compare
//      the checksums with the host's and compute this hour's
//      (gamesynchronizationmanager.h); move the career profile's windows on;
//   3. the phases, each framed by SyncCheckpoints:
//        UpdateHourly       every hour
//        UpdateDaily        the first hour of a day
//        UpdateWeekly       the first hour of a day whose count from
//                           1 January of year 0 is a multiple of 7
//        UpdateMonthly      the first hour of a month (one checkpoint more
//                           in June)
//        yearly update      the first hour of a year
//   4. the idler's notifications in the same order, June's included
//      (ingameidler.h);
//   5. the units queued for deletion during the hour (DeleteQueuedUnits);
//   6. the peace conferences' hourly step and the career profile's hour at
//      war.
//
// Weeks do not follow the calendar: every year has 365 days, so a year whose
// 1 January is not a week start runs no weekly update on its first hour.
// IsInHourlyTick is true from the start of the tick to its end.
//
// The hourly update (gamestatehourly.cpp), in order:
//   1. the hour's countries: every country index from 1 that exists or is a
//      government in exile, in index order (GetActiveCountryIndices); the AI
//      of each is activated on its first hour (its strategy layer then set up
//      with random draws allowed); the active AIs of existing countries not
//      set aside make the AI list;
//   2. the countries' parallel passes (UpdateHourlyParallel): UpdateHourly-
//      Parallel of every country (one task each, most divisions first), the
//      deferred targeted decisions (ProcessDeferredTargetedDecisions),
//      UpdateHourlyTerritory, the delivery routes (UpdateDeliveryRoutes),
//      UpdateHourlyCaches;
//   3. the serial passes over the existing countries in index order:
//      UpdateTheatresAndLeaders, UpdateUnits, UpdatePostHourly, then the
//      player's UpdatePlayerCareerHourly;
//   4. on the host of a running multiplayer game, the AI pass (UpdateAI);
//   5. the ranking of the majors by industry (RankMajorCountries).
// The hour's countries are passed on ordered by their update timers, longest
// first, so that the longest work starts first; measured times differ
// between machines, so only passes whose result does not depend on the
// order receive that list: everything order-sensitive walks country indices.
//
// The daily update (gamestatedaily.cpp), in order: the states' parallel
// pass; the existing countries' intel (UpdateCountryIntel,
// gamestateintel.cpp); every country's UpdateOccupationDaily (index 0 too);
// the states' DailyUpdate; the technology sharing groups; the existing
// countries' UpdateDailyParallel (a parallel pass); the expiry of pending
// events whose timeout day has passed; every country's UpdateDaily from
// index 1; the existing countries' UpdatePostDailyParallel (a parallel pass,
// with the AI's threaded-access checks on); the strategy layers' daily
// countdown; the world threat.
//
// Parallel passes. Each runs inside its phase on oneTBB worker threads and
// ends before the phase goes on. Before it the main thread draws one seed,
// the pass's only randomness; random draws from the game's generator are
// forbidden until it ends (CRandomForbiddenGuard). Each task changes only its
// own country (or state, or AI) and what it owns; work that reaches other
// countries is collected per country and joined in country-index order on
// the main thread, so every machine ends the hour in the same state whatever
// the number of threads and the timing. SyncCheckpoint runs only between
// passes. The AI pass runs on a thread of its own (the main thread keeps
// drawing frames meanwhile), so it also runs where oneTBB has no worker.
//
// SyncCheckpoint, called between the phases and inside them (never from a
// parallel pass), lets the application draw a frame when the frame budget of
// the game speed is used up, so that a long tick does not freeze the screen:
// budget = 1/60 s paused and at speeds 0 and 1, 1/30 s at 2 and 3, 1/20 s at
// 4; a last frame that took longer than the budget raises the limit up to 4
// budgets. It draws only inside the tick (unless forced), only with frame
// smoothing on, and the frame runs with random draws forbidden.
//
// Unit deletion (gamestateunitdeletion.cpp). DeleteUnit destroys a unit at
// once on the main thread. Code that may still hold the unit (the hourly unit
// updates, combat, worker threads) queues it with DeleteUnitNext instead; the
// tick deletes the queued units at its end. The queue is a sorted list of
// ids under the deletion mutex, which guards nothing else: queueing is safe
// from any thread, and the mutex is never held while a unit is deleted, so a
// deletion may queue further units (deleted in the same pass) or ask what is
// queued.
//
// Reset, new game, load and save (gamestatereset.cpp, gamestateloading.cpp).
// Reset brings the game state back to an empty game: its countries, states
// and provinces blank, its records, groups, events and targets gone, the
// date at the default, a new game id. SetupNewGame resets and sets the world
// up for a game from its start. Load and Save run on the main thread and
// block until they end: the worker (reading or writing the game state) runs
// on the calling thread while CSessionUpdateThreaded keeps the network
// session alive on a task of its own (sessionupdatethreaded.h), so neither
// waits for the other, whatever the number of threads. Load sets up a new
// game, reads the save over it and runs PostLoad, which rebuilds what saves
// do not hold. A save that cannot be read is reported, both tasks end and
// the loading flag is cleared; the game state stays as far as it was read.
//
// The save block (gamestatesave.cpp writes it, gamestateread.cpp reads it),
// in this order of keys: "speed", "game_unique_seed", "game_unique_id",
// "multiplayer_random_seed", "multiplayer_random_count",
// "debug_current_ref_id", "order_index", "front_index", "theatre_index",
// "navy_id", "land_combat_id", a "saved_event_target" block per global
// target, "gameplaysettings", "start_date", "to_be_deleted" (only when units
// are queued), "tutorial_chapter" (only in a tutorial), "difficulty_settings"
// (the items above 0), an "id" line per generated id type in use (the
// highest id of each), "fired_event_names", "pending_events", a "faction"
// block per faction, a "selection_groups" block per country with control
// groups, "unit_leader", "threat", "variables", "sunk_convoys_history" (only
// with records), "average_major_ic", "tension_scaling_base_country" and a
// "tech_sharing_group" block per group. The blocks of the objects that are
// not built yet join the block in their places as they land: the unit,
// theatre-group, deployment, equipment-variant, country-leader and
// railway-gun counters, the flags, the game rules, the provinces, states and
// countries, the equipment variants, the division templates, the strategic
// operatives, the characters, the railways, the balance of power, the
// scripted map entities, strategic air, combat, the peace conferences, the
// weather, the supply system, the sunk ships and the naval combat results.
// Fired events are written in ascending id order, so that a save read and
// written again gives the same bytes. Reading takes the same keys; a value of
// the wrong form is a reader error and reading goes on.
//
// The game state is changed on the main thread only. The parallel passes of
// the tick read it from worker threads without locks; the link lookups only
// read. GetAIRandom is drawn on the host only.

#include "careerstatistics.h"
#include "controlgroupdata.h"
#include "countrycolors.h"
#include "countrytag.h"
#include "eventscope.h"
#include "gamedate.h"
#include "gameplaysettings.h"
#include "gamestatetimer.h"
#include "human.h"
#include "peaceconference/peaceconferencemanager.h"
#include "savedeventtarget.h"
#include "savegamemeta.h"

#include "karvanelib/id.h"
#include "karvanelib/random.h"
#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <unordered_set>

class CCountry;
class CCountryAI;
class CCountryTrade;
class CDifficultySettingItem;
class CFile;
class CEvent;
class CEquipmentType;
class CEquipmentVariant;
class CFaction;
class CModifier;
class CNavalCombatResults;
class CProvince;
class CReferencedDivisionTemplate;
class CResourceDeliveryRoute;
class CState;
class CStrategicRegion;
class CSunkConvoyInfo;
class CTechnologySharingGroup;
class CThreatSource;
class CUnit;
class CUnitLeader;
class CVariables;
class CWorldThreat;

// What a save is written with besides the game state: the save's name (empty
// for a local save; a named save also updates the continue-game record) and
// whether it is kept remotely.
struct SSaveGameSettings
{
  CString _sName;
  bool _bRemote = false;
};

// An event that waits for a country's answer.
struct SPendingEvent
{
  SPendingEvent() = default;
  SPendingEvent(SPendingEvent&&) = default;
  SPendingEvent& operator=(SPendingEvent&&) = default;

  int32_t _nId = 0;
  const CEvent* _pEvent = nullptr;
  TScopedPtr<CEventScope> _pScope; // self-contained
  CCountryTag _Tag;
  CGameDate _Timeout;
};

class CGameState : public CPersistent
{
public:
  // The fastest game speed; speeds run from 0 to it.
  static constexpr int32_t MAX_GAME_SPEED = 4;

  // Becomes the current game state; a second one while one exists is reported
  // ("_pInstance == nullptr") and does not replace it.
  CGameState();
  ~CGameState() override;
  CGameState(const CGameState&) = delete;
  CGameState& operator=(const CGameState&) = delete;

  // The number of country indices (the size of the country array).
  virtual int32_t GetNumberOfCountries() const { return _Countries.GetSize(); }

  // Lifecycle ---------------------------------------------------------------

  // False until the game application starts play.
  bool HasGameStarted() const { return _bHasGameStarted; }
  void SetGameStarted(bool bStarted) { _bHasGameStarted = bStarted; }
  bool IsLoadingSavegame() const { return _bIsLoading; }
  bool IsLoadedGame() const { return _bIsLoadedGame; }
  bool IsTutorial() const { return _bTutorial; }
  // Destructors of game objects skip their bookkeeping while this is set.
  bool IsClearing() const { return _bIsClearing; }
  // A tutorial keeps its chapter; leaving tutorial mode keeps the chapter
  // number and saves no chapter.
  void SetTutorial(bool bTutorial, int32_t nChapter);
  int32_t GetTutorialChapter() const { return _nTutorialChapter; }

  // Back to an empty game (see the top of this file). The new game id comes
  // from the system's random source; when that fails CEntropyError is thrown
  // before anything has changed.
  void Reset();
  // Reset, then the set-up of states, difficulty items and countries for a
  // game from its start.
  void SetupNewGame();
  // Sets up a new game and reads the save over it (File at its start), then
  // PostLoad. A valid Player becomes the local player's country when the
  // current idler runs with the graphical front end. False, after the error
  // line "Failed to load save file <name>", when the save cannot be read to
  // its end (or setting up threw); the game state stays as far as it was
  // read. Main thread only.
  bool Load(CFile& File, CCountryTag Player);
  // Writes the save (File open for writing at its start). Unless the save
  // meta's player list is fixed, the humans are added to it first. False,
  // after an error line, when the file could not be written.
  bool Save(CFile& File, const SSaveGameSettings& Settings);
  // After a save was read: the lists by original tag, and each technology
  // sharing group in its members' research state.
  void PostLoad();
  // Whether the loaded map is fit to play. Records "IsMapInGoodState" = "no"
  // with the crash reporter first; a broken map (or none) shows the map
  // loading error box and gives false: the caller decides what follows.
  bool CheckMapInGoodState();

  // The save block (gamestatesave.cpp, gamestateread.cpp).
  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

  // Countries -----------------------------------------------------------------

  // Makes one country per tag of the country database, in its order, and
  // links each as itself (link i leads to country i, with the database's
  // text). Only on a game state without countries (reported otherwise, and
  // nothing changes); without a database there is nothing to make.
  void SetupCountries();
  // Null for an index without a country.
  const CCountry* GetCountryByIndex(int32_t nIndex) const;
  CCountry* AccessCountryByIndex(int32_t nIndex);

  // The countries of the game, kept in country-index order.
  const CQorArray<CCountry*>& GetMajors() const { return _MajorCountries; }
  // A country already listed is reported ("Contains == false") and stays
  // once.
  void AddMajorCountry(CCountry* pCountry);
  // Keeps the order of the rest; a country not listed is reported
  // ("Removed").
  void RemoveMajorCountry(CCountry* pCountry);

  // _PlayerTag when it is valid, else _ObservedTag.
  CCountryTag GetPlayer() const { return _PlayerTag.IsValid() ? _PlayerTag : _ObservedTag; }
  // The local player's country; a valid one ends observing.
  void SetPlayer(CCountryTag Tag);
  // What GetPlayer answers while the player has no country.
  void SetObservedTag(CCountryTag Tag) { _ObservedTag = Tag; }
  CCountryTag GetTensionScalingBaseCountry() const { return _TensionScalingBaseCountry; }
  void SetTensionScalingBaseCountry(CCountryTag Tag) { _TensionScalingBaseCountry = Tag; }
  CFixedPoint GetAverageMajorIC() const { return _AverageMajorIC; }
  void SetAverageMajorIC(CFixedPoint Value) { _AverageMajorIC = Value; }

  // Country links -------------------------------------------------------------

  // The country index of a link. No links: reported ("Attempting to get a
  // country link when no country links exist, this is very serious") and 0.
  // Outside the table: reported ("Attempting to get a country link from
  // outside of array, this is pretty serious") and link 0's entry.
  int32_t GetCountryLinkIndexValue(int32_t nLinkIndex) const;
  // The tag text of a link, with the same reports; an empty text without
  // links, link 0's text outside the table.
  const CString& GetCountryLinkTagValue(int32_t nLinkIndex) const;
  // The first link leading to the country index (reported and 0 when none
  // does). Without links, the index itself, reported once the game has
  // started.
  int32_t FindCountryLinkIndexFromCountryIndex(int32_t nCountryIndex) const;
  // The first link carrying the text, compared byte for byte (reported and 0
  // when none does). Without links, the country database's index of the
  // text (-1 when it is none).
  int32_t FindCountryLinkIndexFromTag(const CString& sTag) const;
  // Links the first free dynamic slot to a new link and gives the slot's tag.
  // A slot is in use while it owns states, is a government in exile or is
  // reserved. The empty tag when every slot is in use.
  CCountryTag CreateCountryLink();

  // The country that now carries an original tag: of the countries made from
  // it, the first that exists, else the first; the empty tag for none.
  CCountryTag GetCurrentCountryOfOriginalTag(CCountryTag OriginalTag) const;
  // The countries whose original tag is the tag's country (empty outside
  // the table).
  const CQorArray<CCountryTag>& GetOriginalTagList(CCountryTag Tag) const;
  // Sets the country's original tag and moves it between the lists. The same
  // original tag again changes nothing (a list that lost the country is
  // reported); the empty country tag is ignored.
  void SetOriginalTag(CCountryTag CountryTag, CCountryTag NewOriginalTag);
  // Removes the tag's first entry (same link or same country) from every
  // list.
  void RemoveTagFromOriginalTagLists(CCountryTag Tag);

  // Dates and speed -----------------------------------------------------------

  const CGameDate& GetCurrentDate() const { return _CurrentDate; }
  // A new date empties the per-date random caches, opens the date's slot and
  // refreshes the cached calendar values; the same date changes nothing.
  void SetCurrentDate(const CGameDate& Date);
  int32_t GetCurrentYear() const { return _nCurrentYear; }
  // 0 is January.
  int32_t GetCurrentMonth() const { return _nCurrentMonth; }
  int32_t GetCurrentMonthLength() const { return _nCurrentMonthLength; }
  // 0 is the first day.
  int32_t GetCurrentDayOfMonth() const { return _nCurrentDayOfMonth; }
  // 0..364.
  int32_t GetDayOfYear() const { return _nCurrentDayOfYear; }
  const CGameDate& GetStartDate() const { return _StartDate; }
  void SetStartDate(const CGameDate& Date) { _StartDate = Date; }

  int32_t GetGameSpeed() const { return _nGameSpeed; }
  // Clamped to 0..MAX_GAME_SPEED.
  void SetGameSpeed(int32_t nSpeed);
  // The real seconds one game hour lasts at a speed: the entry of
  // NGame::GAME_SPEED_SECONDS, or while that is empty of the built-in table
  // 2, 0.5, 0.2, 0.1, 0; a negative speed takes the first entry, one past the
  // table the last.
  static float GetGameSpeedSeconds(int32_t nSpeed);

  // Map -----------------------------------------------------------------------

  // 1 <= index < count: the region. Index 0 (never a region) is reported
  // ("nRegion") and gives null; any other index gives null silently.
  CStrategicRegion* GetStrategicRegion(int32_t nRegion) const;
  // Takes the region over at its index; an index below 1 or taken already is
  // reported and the region deleted.
  void AddStrategicRegion(CStrategicRegion* pRegion);

  // The state of an id from 1 to GetNumberOfStates() - 1, else null.
  const CState* GetState(int32_t nState) const;
  CState* AccessState(int32_t nState);
  // One more than the highest id a state may have (entry 0 is never one).
  int32_t GetNumberOfStates() const { return _States.GetSize(); }
  // Takes the state over at its id; an id below 1 or taken already is
  // reported and the state deleted.
  void AddState(CState* pState);

  // 1 <= id < GetNumberOfProvinces(): the province (id 0 is never one); any
  // other id gives null.
  int32_t GetNumberOfProvinces() const { return _Provinces.GetSize(); }
  CProvince* GetProvince(int32_t nId) const;
  int32_t GetNumberOfStrategicRegions() const { return _StrategicRegions.GetSize(); }

  // Makes the provinces, states and strategic regions of the loaded map
  // (gamestatemap.cpp), all owned by the game state: one province per
  // province template of the map, one state per state template, one region
  // per region template, each with its template's index as id (slot 0
  // empty); each province lies in the last region that lists it. Then every
  // state, in id order, is reset and takes its provinces. Only on a game
  // state without provinces (reported otherwise, and nothing changes);
  // without the map nothing is made, without a state or region template
  // database no states or regions.
  void SetupMap();

  // Humans and controllers ----------------------------------------------------

  const CQorArray<CHuman>& GetHumans() const { return _Humans; }
  // -2: the reserved human; -1: the null human; else the first human with
  // the machine id, or the null human.
  const CHuman& GetHuman(int32_t nMachineId) const;
  // The first human of the local machine (the current session's), or the
  // null human.
  const CHuman& GetLocalHuman() const;
  // The first human playing the tag (same link or same country), or null.
  const CHuman* FindHumanByCountry(CCountryTag Tag) const;
  bool IsHumanCountry(CCountryTag Tag) const { return FindHumanByCountry(Tag) != nullptr; }
  // Some human plays on the local machine.
  bool IsLocalPlayerHuman() const;
  // Every human is ready and in sync (flags 4 and 8), or is the host while
  // bHostCounts; true without humans.
  bool AreAllHumansReady(bool bHostCounts) const;
  // Appends a copy; on the host the session is told who joined.
  void AddHuman(const CHuman& Human);
  // Removes the first human with the same machine id; on the host the
  // session is told who left.
  void RemoveHuman(const CHuman& Human);

  // The controller enabled and no human controller; outside the tables: no
  // human plays the tag.
  bool IsAIControlled(CCountryTag Tag) const;
  // False outside the table.
  bool IsCountryControllerEnabled(CCountryTag Tag) const;
  // 0 outside the table.
  int32_t GetHumanControllersCount(CCountryTag Tag) const;
  // One more human controller (in a local game at most one). An empty tag
  // or one outside the table is reported and changes nothing.
  void AddHumanController(CCountryTag Tag);
  // One human controller less. A count that is not positive is reported and
  // still decremented (reported again when it falls below 0).
  void RemoveHumanController(CCountryTag Tag);
  // No human controller; an empty tag or one outside the table is reported.
  void ClearHumanController(CCountryTag Tag);
  void ClearAllHumanControllers();
  // An empty tag or one outside the table is reported and changes nothing.
  // (A country that loses its controller is to leave a running peace
  // conference; that step comes with the conferences.)
  void SetCountryControllerEnabled(CCountryTag Tag, bool bEnabled);
  // Puts every country with a controller but no human under the AI, repairs
  // counts that name humans who do not exist (reported), and posts through
  // the current session a no-controller command for each country whose
  // controller is disabled (none without a session).
  void SyncControllers();
  // The humans take over the pinned strategic regions the save meta holds
  // for their user names.
  void RestoreHumansPinnedRegions();
  // Over the countries with a controller: the sum of human count * index.
  int32_t GetControllersChecksum() const;
  // One line per country with human controllers or a disabled controller:
  // "<index>. <tag>: <count> (disabled)".
  CString GetControllersReport() const;

  const SSaveGameMeta& GetSaveMeta() const { return _SaveMeta; }
  SSaveGameMeta& AccessSaveMeta() { return _SaveMeta; }

  // World threat --------------------------------------------------------------

  // Adds (or updates) a threat source of the tag's country dated today; the
  // world-threat log, while on, gets a line for each, written before the
  // amount is held to -100..100.
  void AddWorldThreat(CCountryTag Tag, CFixedPoint Amount, const CString& sReason, int32_t nDays, CCountryTag Target);
  void UpdateWorldThreat(CCountryTag Tag, CFixedPoint Amount, const CString& sReason, CCountryTag Target);
  // 0 to 1.
  CFixedPoint GetWorldTension() const;
  // 0 to 100; 0 for the empty tag and outside the table.
  CFixedPoint GetThreatGeneratedBy(CCountryTag Tag) const;
  const CQorArray<CThreatSource*>& GetWorldThreatSources() const;
  const CWorldThreat& GetWorldThreat() const;
  CWorldThreat& AccessWorldThreat();
  // The process-wide world-threat log switch; off at start.
  static void SetWorldThreatLogEnabled(bool bEnabled);
  static bool IsWorldThreatLogEnabled();

  // Settings and groups -------------------------------------------------------

  static constexpr int32_t NUM_CONTROL_GROUPS = CONTROL_GROUP_COUNT;

  const CGamePlaySettings& GetGamePlaySettings() const { return _GamePlaySettings; }
  CGamePlaySettings& AccessGamePlaySettings() { return _GamePlaySettings; }

  // One item per setting of the difficulty-setting database from index 1.
  // Items already there are reported and kept; a second set is appended.
  void InitDifficultySettings();
  // Destroys the items, then InitDifficultySettings.
  void ReinitDifficultySettings();
  const CQorArray<CDifficultySettingItem*>& GetDifficultySettingItems() const { return _DifficultySettingItems; }
  // The first item whose key has the same length and bytes, or null.
  CDifficultySettingItem* FindDifficultySettingItem(const CString& sKey) const;
  // Adds, in order, the modifier of every item that applies to the tag.
  void ApplyDifficultyModifiers(CModifier& Modifier, CCountryTag Tag) const;
  // Some item above 0 lists the original tag of the tag's country.
  bool HasCustomDifficultyFor(CCountryTag Tag) const;
  // Some item is above 0.
  bool HasAnyCustomDifficulty() const;

  const CQorArray<CTechnologySharingGroup*>& GetTechnologySharingGroups() const { return _TechnologySharingGroups; }
  // The first group whose template's id has the same length and bytes.
  CTechnologySharingGroup* FindTechnologySharingGroup(const CString& sId) const;
  // Makes the group from its template on first use (an id the database does
  // not know is reported, "Unknown technology sharing group id: <id>", and
  // adds nothing), then adds the country to it and to its research state.
  void AddToTechnologySharingGroup(CCountryTag Tag, const CString& sId);
  // Nothing when there is no group of the id.
  void RemoveFromTechnologySharingGroup(CCountryTag Tag, const CString& sId);

  // Group 0..9 of the tag's country; outside either range reported and a
  // shared empty group.
  const CQorArray<SControlGroupData>& GetControlGroup(int32_t nGroup, CCountryTag Tag) const;
  // Replaces the group; outside either range reported and nothing changes.
  void SetControlGroup(int32_t nGroup, CCountryTag Tag, const CQorArray<SControlGroupData>& Entries);
  // Whether nGroup is 0..9; a tag outside the table is reported.
  bool IsValidControlGroupIndex(int32_t nGroup, CCountryTag Tag) const;

  // The number of colours is fixed by the game's set-up; growing keeps the
  // sets, shrinking drops the last ones.
  void SetNumberOfCustomProvinceSelectionGroups(int32_t nCount);
  int32_t GetNumberOfCustomProvinceSelectionGroups() const { return _CustomProvinceSelectionGroups.GetSize(); }
  // The set of a colour; outside the groups an empty set.
  const CQorRobinHoodTable<int32_t>& GetCustomProvinceSelectionGroup(int32_t nColor) const;
  // A colour outside the groups changes nothing; an id is held once.
  void AddToCustomProvinceSelectionGroup(int32_t nProvinceId, int32_t nColor);
  void RemoveFromCustomProvinceSelectionGroup(int32_t nProvinceId, int32_t nColor);
  // A colour outside the groups is reported.
  void ClearCustomProvinceSelectionGroup(int32_t nColor);

  // A new template registered under a new id and listed.
  CReferencedDivisionTemplate* CreateReferencedDivisionTemplate();
  const CQorArray<CReferencedDivisionTemplate*>& GetReferencedDivisionTemplates() const
  {
    return _ReferencedDivisionTemplates;
  }
  // Unlists and destroys the template, which its countries must have
  // dropped (reported otherwise).
  void RemoveReferencedDivisionTemplate(CReferencedDivisionTemplate* pTemplate);

  const CQorArray<CFaction*>& GetFactions() const { return _Factions; }
  // A faction led by the tag's country, registered under a new id; the
  // leader's subjects join it (each, when it is the local player's, told by
  // a pop-up). Null for the empty tag and a tag without a country.
  CFaction* CreateFaction(CCountryTag Leader, const CString& sName);
  // The tag's subjects in the faction leave it, then the tag's country; a
  // faction left without members is removed. True.
  bool RemoveFactionMember(CCountryTag Tag, CFaction& Faction);
  // Unlists the faction, detaches its members and destroys it; a faction
  // the game state does not hold is reported and left alone.
  void RemoveFaction(CFaction* pFaction);
  // Only when the member is the local player's country.
  void SendFactionCreatedMessage(CCountryTag Member, CCountryTag Leader, const CString& sFactionName) const;
  // The faction of the tag's country, or null.
  CFaction* GetFactionOfMemberTag(CCountryTag Tag) const;

  // Records --------------------------------------------------------------------

  // Adds the count to this month's record of the pair (same links or same
  // countries), or starts one.
  void AddSunkConvoy(int32_t nCount, CCountryTag First, CCountryTag Second);
  const CQorArray<CSunkConvoyInfo*>& GetSunkConvoys() const { return _SunkConvoys; }
  // Takes the result over; listed in order and by its province.
  void AddNavalCombatResult(CNavalCombatResults* pResult);
  const CQorArray<CNavalCombatResults*>& GetNavalCombatResults() const { return _NavalCombatResults; }
  // The results of the province's battles; one shared empty array for none.
  const CQorArray<CNavalCombatResults*>& GetNavalCombatResultsFor(int32_t nProvinceId) const;

  // Lists a registered leader once and gives it its index; a leader that is
  // not registered is reported (its id is still taken); null adds nothing.
  void AddUnitLeader(CUnitLeader* pLeader);
  // The leader listed at the index, null for the null id or a leader that is
  // gone; an index outside the list is reported and gives null.
  CUnitLeader* GetUnitLeader(int32_t nIndex) const;
  const CQorArray<CID>& GetUnitLeaders() const { return _UnitLeaders; }

  const CQorArray<CUnit*>& GetPlayerUnits() const { return _PlayerUnits; }
  // Appends unless listed.
  void AddPlayerUnit(CUnit* pUnit);
  // Removes the first occurrence; the order of the rest is kept.
  void RemovePlayerUnit(CUnit* pUnit);

  // Equipment designs (gamestatevariants.cpp): every design of every
  // country, owned here, in registration order.
  // The type's default design for the owner, registered.
  CEquipmentVariant* CreateEquipmentVariant(const CEquipmentType& Type, CCountryTag Owner);
  // Takes the variant over: it gets the owner as creator, its values
  // recomputed, the flags; it joins the owner's designs and, unless
  // bAutoUpgraded, every design of the owner is checked against it for the
  // upgrade hint; unless bNotNew it is new to a human owner once the game has
  // started.
  CEquipmentVariant* RegisterEquipmentVariant(CEquipmentVariant* pVariant, CCountryTag Owner, bool bAutoUpgraded,
                                              bool bHighlight, bool bNotNew);
  // The first registered design of the type and owner (same link or same
  // country) of the version, or of the name.
  CEquipmentVariant* FindEquipmentVariant(const CEquipmentType& Type, CCountryTag Owner, uint8_t nVersion) const;
  CEquipmentVariant* FindEquipmentVariant(const CEquipmentType& Type, CCountryTag Owner, const CString& sName) const;
  const CQorArray<CEquipmentVariant*>& GetEquipmentVariants() const { return _EquipmentVariants; }
  // Destroys every design and starts the id numbers at 1 again.
  void DestroyEquipmentVariants();
  // The save's "equipments" block: every design under its type's key, in
  // registration order (a parent always before the designs derived from it).
  // Reading makes a design per statement and registers it with its creator;
  // a key that names no type is reported and skipped. The counter of design
  // numbers is the save's "equipment_variant_index"
  // (Get/SetNextEquipmentVariantNumber).
  void WriteEquipmentVariants(CWriter& Writer);
  void ReadEquipmentVariants(CReader& Reader);
  // Keeps, in order, the units of other kinds (selectable.h).
  void RemovePlayerUnitsOf(int32_t nKind);

  // Counters --------------------------------------------------------------------

  // The next id of a land combat (type 62) and of a navy (type 61); safe
  // from worker threads.
  CID NewLandCombatId();
  CID NewNavyId();

  // The hourly tick -------------------------------------------------------------

  // One game hour (the order above). Received: the host's section checksums
  // of the hour before. Main thread only; re-entering is reported
  // ("!_bIsInHandleDailyUpdate") and runs the tick again.
  void HandleHourlyTick(const CQorArray<int32_t>& Received);
  bool IsInHourlyTick() const { return _bIsInHandleDailyUpdate; }
  // Lets the application draw a frame when the budget is used up (above).
  // File and line name the call site and change nothing.
  void SyncCheckpoint(bool bForce, const char* pszFile, int32_t nLine);

  // The phases. The console's combat simulation runs UpdateHourly alone too.
  // Virtual so that a derived game state can stand in for them.
  virtual void UpdateHourly();
  virtual void UpdateDaily();
  // Every state's weekly step, then every country's (index 1 to the last),
  // checkpoints after every fifth country.
  void UpdateWeekly();
  // Every country's (index 1 to the last) monthly step, checkpoints after
  // every fifth country.
  void UpdateMonthly();

  // The hourly and daily passes (above) -------------------------------------

  // The country indices of this hour's countries, in index order.
  const CQorArray<int32_t>& GetActiveCountryIndices() const { return _ActiveCountryIndices; }
  // The countries' parallel and serial hourly passes over the hour's
  // countries. Main thread.
  void UpdateHourlyParallel(const CQorArray<CCountry*>& Countries);

  // A route to refresh, with its country's trade record and its partner's.
  struct SDeliveryRouteRecord
  {
    CResourceDeliveryRoute* _pRoute;
    CCountryTrade* _pSupplier;
    CCountryTrade* _pPartner;
  };
  // The routes of the countries to refresh this hour: those marked dirty,
  // every route at midnight; only toward a partner the country may trade
  // with, and that has a trade record (the dirty mark of a route toward one
  // without is cleared). A government in exile without a record of its own
  // is reached through its host's and has no routes to walk. Collected per
  // country in parallel, joined in country index order whatever the order of
  // Countries.
  CQorArray<SDeliveryRouteRecord> CollectDeliveryRoutes(const CQorArray<CCountry*>& Countries);
  // Recomputes the collected routes in parallel.
  void UpdateDeliveryRoutes(const CQorArray<CCountry*>& Countries);

  // The N = max(NCountry::MIN_MAJOR_COUNTRIES, 2) existing countries with
  // the most factories (ties: the lower index first) may become majors
  // (CCountry::SetMayBecomeMajor; every other country from index 1 may not);
  // their average factories become GetAverageMajorIC (raw -1 when none is
  // ranked) and the one at NCountry::BASE_TENSION_MAJOR_COUNTRY_INDEX
  // (held within the ranking) the tension scaling base country.
  void RankMajorCountries();

  // The automatic pause: after nHours more hours a single-player game
  // pauses, and the time it took is logged ("time taken: %s").
  void SetPauseInHours(int32_t nHours);

  // The AI pass (gamestateai.cpp). With the AI enabled and the game
  // started, runs update_parallel of every AI of the list, then
  // UpdateAIRoles of every one, on worker threads of a thread of its own,
  // with random draws forbidden; the main thread lets frames through until
  // it ends. With the AI off, every AI-controlled country runs
  // UpdateWithoutAI instead. Main thread; the host only.
  void UpdateAI(const CQorArray<CCountryAI*>& AIs);
  bool IsAIEnabled() const { return _bAIEnabled; }
  void SetAIEnabled(bool bEnabled) { _bAIEnabled = bEnabled; }
  // True while the pass runs.
  bool IsAIUpdating() const { return _bIsAIUpdating; }
  // The size of the last pass's list.
  int32_t GetAICountriesUpdated() const { return _nAICountriesUpdated; }

  // Deferred targeted decisions (gamestatedecisions.cpp): the targeted
  // decision candidates the countries of the list gathered in their parallel
  // hourly step are tested together (in parallel, keeping their order),
  // grouped by owner in country-index order, and every owner of the list
  // (and of a kept candidate) resolves its own in parallel
  // (CDecisionStatus::ResolveDeferredTargets), which empties its candidate
  // lists. Main thread.
  void ProcessDeferredTargetedDecisions(const CQorArray<CCountry*>& Countries);

  // The country indices 1 to the last, partitioned so that the existing
  // countries come first (a country that does not exist swaps with the last
  // unexamined entry), cut to the existing ones.
  CQorArray<int32_t> BuildExistingCountryList() const;
  // Every existing country's intel on every country (gamestateintel.cpp).
  void UpdateCountryIntel(const CQorArray<int32_t>& Existing);
  // Removes the pending events whose timeout fell on an earlier day.
  void ExpirePendingEvents();

  const CGameStateTimer& GetGameStateTimer() const { return _GameStateTimer; }
  CGameStateTimer& AccessGameStateTimer() { return _GameStateTimer; }
  const CCareerStatistics& GetCareerStatistics() const { return *_pCareerStatistics; }

  // Unit deletion -----------------------------------------------------------------

  // Destroys the unit now: with bReturnResources a disbanded division gives
  // its men back to the countries that supplied them (all of them in supply,
  // less when encircled or at sea), a task force or railway gun its men to
  // its owner; without, nothing comes back. While the game state is being
  // cleared nothing comes back and no bookkeeping runs. Main thread only
  // (elsewhere reported and refused); a unit whose deletion is running
  // already is reported and left to it.
  void DeleteUnit(CUnit* pUnit, bool bReturnResources);
  // Queues the unit for deletion at the end of the tick; a unit queued twice
  // is queued once, one without an id (never registered) is reported and not
  // queued. Any thread.
  void DeleteUnitNext(const CUnit* pUnit);
  // Deletes the queued units in id order, returning nothing, and those they
  // queue while being deleted; ids whose object is gone or is no unit are
  // skipped. The queue is empty afterwards. Main thread only (elsewhere
  // reported and refused, the queue kept).
  void DeleteQueuedUnits();
  bool IsUnitQueuedForDeletion(const CUnit* pUnit) const;
  const CQorArray<CID>& GetQueuedUnitDeletions() const { return _ToBeDeleted; }
  // The units whose DeleteUnit is running.
  const CQorArray<CUnit*>& GetUnitsBeingDeleted() const { return _UnitsBeingDeleted; }

  // Country colours ---------------------------------------------------------

  // The colours kept for a name (a tag text), read from the colour file;
  // a name given again replaces its record.
  void SetCountryColors(const CString& sName, const CCountryColors& Colors);
  // Copies the record kept for the name, or Default when there is none, into
  // Out; false, copying nothing, when Out holds those colours already. A
  // country refreshes its map colours when this gives true.
  bool LookupCountryColors(const char* pszName, CCountryColors& Out, const CCountryColors& Default) const;

  // Script variables and event targets -------------------------------------

  // The global variables.
  const CVariables& GetVariables() const;
  CVariables& AccessVariables();

  // Saves the first object of the scope, of: a state, a country, the unit
  // leader of its character (its character), the character, a strategic
  // region, an ace, a unit, under the name index; a name saved already takes
  // the new object. A scope of none of them reports "Invalid scope in saved
  // event target" and changes nothing.
  void SetSavedEventTarget(uint16_t nName, const CEventScope& Scope);
  void SetTemporaryEventTarget(uint16_t nName, const CEventScope& Scope);
  // The entry of the name index, or the shared null target.
  const CSavedEventTarget& FindSavedEventTarget(uint16_t nName) const;
  const CSavedEventTarget& FindTemporaryEventTarget(uint16_t nName) const;
  // The last entry takes the removed one's place. A name not saved logs
  // "Trying to remove undefined event target: <name>".
  void RemoveSavedEventTarget(uint16_t nName);
  void ClearSavedEventTargets() { _SavedEventTargets.Clear(); }
  void ClearTemporaryEventTargets() { _TemporaryEventTargets.Clear(); }
  const CQorArray<CSavedEventTarget>& GetSavedEventTargets() const { return _SavedEventTargets; }

  // Keeps a self-contained copy of the scope and gives the event the next id.
  int32_t AddPendingEvent(const CEvent* pEvent, CCountryTag Tag, const CEventScope& Scope, const CGameDate& Timeout);
  // Null when none has the id.
  const SPendingEvent* FindPendingEvent(int32_t nId) const;
  // The first entry of the event whose scope equals the scope; null for none.
  const SPendingEvent* FindPendingEvent(const CEvent* pEvent, const CEventScope& Scope) const;
  // The last entry takes the removed one's place. An unknown id logs "Failed
  // to remove event :: <id>".
  void RemovePendingEvent(int32_t nId);
  const CQorArray<SPendingEvent>& GetPendingEvents() const { return _PendingEvents; }
  // Destroys every pending event and starts the ids again from 1 (a reset).
  void ClearPendingEvents();

  void AddFiredEvent(const CEvent* pEvent);
  // Whether this very event fired (an entry under the same id that is
  // another event object does not count); false for null.
  bool HasEventFired(const CEvent* pEvent) const;
  int32_t GetNumFiredEvents() const { return static_cast<int32_t>(_FiredEvents.size()); }
  void ClearFiredEvents() { _FiredEvents.clear(); }

  // Other game-wide values ------------------------------------------------------

  // The next AI random number, 0 .. 2^31 - 1.
  int32_t GetAIRandom();
  uint32_t GetGameUniqueSeed() const { return _nGameUniqueSeed; }
  const CString& GetGameUniqueId() const { return _GameUniqueId; }
  void SetGameUniqueId(const CString& sId) { _GameUniqueId = sId; }

protected:
  // Makes the country of a slot for SetupCountries; a derived game state may
  // make a derived country.
  virtual CCountry* CreateCountry(CCountryTag Tag, const CString& sTagText);

private:
  // Events are kept by pointer and found by their id: CID::GetHash.
  struct SEventIdHash
  {
    size_t operator()(const CEvent* pEvent) const;
  };

  struct SHourBoundaries
  {
    bool _bNewDay = false;
    bool _bNewWeek = false;
    bool _bNewMonth = false;
    bool _bNewYear = false;
  };

  void UpdateDateCache();
  // The tick's steps (gamestatetick.cpp).
  SHourBoundaries AdvanceHour();
  void CompareChecksums(const CQorArray<int32_t>& Received, const SHourBoundaries& Boundaries);
  void ReportOutOfSync(const CQorArray<int32_t>& Received, const CQorArray<int32_t>& Differing);
  void RunPhases(const SHourBoundaries& Boundaries);
  void RunYearlyUpdate();
  void NotifyIdler(const SHourBoundaries& Boundaries);
  void FinishHour();
  // The hourly and daily updates' steps (gamestatehourly.cpp,
  // gamestatedaily.cpp, gamestateai.cpp).
  void CollectHourCountries(CQorArray<CCountry*>& Countries, CQorArray<CCountryAI*>& AIs);
  void ActivateAI(CCountry& Country);
  void CountDownPause();
  void UpdateHourlySerial();
  void UpdateStatesDailyParallel();
  void UpdateCountriesDailyParallel(const CQorArray<int32_t>& Existing);
  void UpdateCountriesDaily();
  void UpdateCountriesPostDailyParallel(const CQorArray<int32_t>& Existing);
  void RunAIPassAndWait(const CQorArray<CCountryAI*>& AIs);
  void UpdateWithoutAI();
  // DeleteUnit's steps (gamestateunitdeletion.cpp).
  void ReturnUnitResources(CUnit& Unit);
  // Deletes the provinces, states and regions (gamestatemap.cpp).
  void DestroyMap();
  // The ids read from a save take the queue's place, sorted, each once.
  void SetQueuedUnitDeletions(const CQorArray<CID>& Ids);

  // Reset's steps (gamestatereset.cpp), in order.
  void ResetBookkeeping();
  void ResetEventsAndGroups();
  void ResetCountriesAndMap();
  void ResetRecordsAndManagers();
  void ResetGameIdentity(const CString& sGameUniqueId);
  // SetupNewGame's steps.
  void SetupStates();
  void InitCountries();

  // The save block's parts (gamestatesave.cpp), in order.
  void WriteCounters(CWriter& Writer);
  void WriteSettings(CWriter& Writer);
  void WriteIdCounters(CWriter& Writer);
  void WriteEvents(CWriter& Writer);
  void WriteGroupsAndThreat(CWriter& Writer);
  void WriteRecords(CWriter& Writer);
  // Readers of the block's values (gamestateread.cpp); false when the key
  // is none of theirs.
  bool ReadCounter(CReader& Reader, int32_t nToken);
  bool ReadSetting(CReader& Reader, int32_t nToken);
  bool ReadEventsOrGroups(CReader& Reader, int32_t nToken);
  bool ReadRecord(CReader& Reader, int32_t nToken);
  void ReadSavedEventTarget(CReader& Reader);
  void ReadDifficultySettings(CReader& Reader);
  void ReadFiredEvents(CReader& Reader);
  void ReadPendingEvents(CReader& Reader);
  void ReadFaction(CReader& Reader);
  void ReadSelectionGroups(CReader& Reader);
  void ReadUnitLeaders(CReader& Reader);
  void ReadSunkConvoys(CReader& Reader);
  void ReadTechnologySharingGroup(CReader& Reader);

  CSimpleRandom _AIRand;
  CQorArray<CStrategicRegion*> _StrategicRegions; // owned; entry 0 never a region
  CQorArray<CState*> _States;                     // owned, by id; entry 0 never a state
  CQorArray<CProvince*> _Provinces;               // owned, by id; entry 0 never a province
  CQorArray<CCountry*> _Countries;                // owned
  CQorArray<CCountry*> _MajorCountries;
  CQorArray<int32_t> _CountryLinkIndices;
  CQorArray<CString> _CountryLinkTags;
  CGameDate _CurrentDate;
  int32_t _nCurrentYear = 0;
  int32_t _nCurrentMonthLength = 0;
  int32_t _nCurrentDayOfMonth = 0;
  int32_t _nCurrentDayOfYear = 0;
  int32_t _nCurrentMonth = 0;
  CGameDate _StartDate;
  int32_t _nGameSpeed = 0;
  CCountryTag _PlayerTag;
  CCountryTag _ObservedTag;
  CCountryTag _TensionScalingBaseCountry;
  uint32_t _nGameUniqueSeed = 0;
  CString _GameUniqueId;
  CFixedPoint _AverageMajorIC;
  CQorRobinHoodTable<CString, CCountryColors> _CountryColorsByName; // FNV-1 of the name
  CQorArray<CQorArray<CCountryTag>> _CountriesForOriginalTags; // by country index

  struct SCountryControlGroups
  {
    CQorArray<SControlGroupData> _Groups[NUM_CONTROL_GROUPS];
  };

  SSaveGameMeta _SaveMeta;
  CQorArray<CHuman> _Humans;
  CHuman _NullHuman;
  CHuman _ReservedHuman;
  CQorArray<bool> _CountryControllersEnable;  // by country index
  CQorArray<int8_t> _HumanControllersCount;   // by country index, never negative
  TScopedPtr<CWorldThreat> _pWorldThreat;
  CGamePlaySettings _GamePlaySettings;
  CQorArray<CDifficultySettingItem*> _DifficultySettingItems;       // owned
  CQorArray<CTechnologySharingGroup*> _TechnologySharingGroups;     // owned
  CQorArray<SCountryControlGroups> _GroupsInCountries;              // by country index
  CQorArray<CQorRobinHoodTable<int32_t>> _CustomProvinceSelectionGroups; // by colour index
  CQorArray<CReferencedDivisionTemplate*> _ReferencedDivisionTemplates; // owned
  CQorArray<CFaction*> _Factions;                                   // owned
  CQorArray<CSunkConvoyInfo*> _SunkConvoys;                         // owned
  CQorArray<CNavalCombatResults*> _NavalCombatResults;              // owned
  CQorRobinHoodTable<int32_t, CQorArray<CNavalCombatResults*>> _NavalCombatResultsByKey; // by province
  CQorArray<CID> _UnitLeaders;                                      // entry 0 the null id
  CQorArray<CUnit*> _PlayerUnits;
  CQorArray<CEquipmentVariant*> _EquipmentVariants;                // owned
  int32_t _nLandCombatId = 0;
  int32_t _nNavyId = 0;
  TScopedPtr<CVariables> _pVariables;
  CQorArray<CSavedEventTarget> _SavedEventTargets;
  CQorArray<CSavedEventTarget> _TemporaryEventTargets;
  CQorArray<SPendingEvent> _PendingEvents;
  int32_t _nPendingEventCounter = 0;
  std::unordered_set<const CEvent*, SEventIdHash> _FiredEvents;
  // The tick.
  CGameStateTimer _GameStateTimer;
  TScopedPtr<CCareerStatistics> _pCareerStatistics;
  CPeaceConferenceManager _PeaceConferenceManager;
  float _fLastYieldTime = 0.0f; // application clock, seconds
  bool _bIsInHandleDailyUpdate = false;
  // The hourly and daily updates.
  CQorArray<int32_t> _ActiveCountryIndices;
  int32_t _nDeliveryRouteReserve = 0;
  int32_t _nPauseInHours = 0;
  int64_t _nPauseStart = 0; // monotonic clock, nanoseconds
  bool _bAIEnabled = true;
  bool _bIsAIUpdating = false;
  int32_t _nAICountriesUpdated = 0;
  // Unit deletion.
  CQorArray<CID> _ToBeDeleted; // sorted by type, then id; under the deletion mutex
  CQorArray<CUnit*> _UnitsBeingDeleted;
  int32_t _nTutorialChapter = 0;
  bool _bIsLoadedGame = false;
  bool _bIsLoading = false;
  bool _bTutorial = false;
  bool _bHasGameStarted = false;
  bool _bIsClearing = false;
};

// The AI random number of the current game state; without one reported
// ("Tried to access AIRand without a gamestate") and 0.
int32_t AIRand();

class CCurrentGameState
{
public:
  CCurrentGameState() = delete;

  // The current game state; without one both report
  // "_pInstance && \"gamestate unitilialized\"" (sic) and give null.
  static const CGameState* GetInstance();
  static CGameState* AccessInstance();
  // Whether a game state exists, without a report.
  static bool HasInstance() { return _pInstance != nullptr; }
  // Makes another game state current (null: none), for whoever keeps
  // several in one process. A game state made while none is current becomes
  // current by itself.
  static void SetInstance(CGameState* pGameState) { _pInstance = pGameState; }
  // False without a game state, silently.
  static bool HasGameStarted() { return _pInstance != nullptr && _pInstance->HasGameStarted(); }

private:
  friend class CGameState;
  inline static CGameState* _pInstance = nullptr;
};
