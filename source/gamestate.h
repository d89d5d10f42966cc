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
// The date: SetCurrentDate (and the hourly tick) keep five calendar values
// of the current date cached beside it.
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
// The game state is changed on the main thread only. The parallel passes of
// the tick read it from worker threads without locks; the link lookups only
// read. GetAIRandom is drawn on the host only.

#include "careerstatistics.h"
#include "countrycolors.h"
#include "countrytag.h"
#include "gamedate.h"
#include "gamestatetimer.h"
#include "peaceconference/peaceconferencemanager.h"

#include "karvanelib/id.h"
#include "karvanelib/random.h"
#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qor_scopedptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CCountry;
class CStrategicRegion;
class CUnit;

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
  CFixedPoint GetAverageMajorIC() const { return _AverageMajorIC; }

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
  // Every country's (index 1 to the last) weekly step, checkpoints after
  // every fifth country.
  void UpdateWeekly();
  // Every country's (index 1 to the last) monthly step, checkpoints after
  // every fifth country.
  void UpdateMonthly();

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
  // DeleteUnit's steps (gamestateunitdeletion.cpp).
  void ReturnUnitResources(CUnit& Unit);

  CSimpleRandom _AIRand;
  CQorArray<CStrategicRegion*> _StrategicRegions; // entry 0 never a region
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
  // The tick.
  CGameStateTimer _GameStateTimer;
  TScopedPtr<CCareerStatistics> _pCareerStatistics;
  CPeaceConferenceManager _PeaceConferenceManager;
  float _fLastYieldTime = 0.0f; // application clock, seconds
  bool _bIsInHandleDailyUpdate = false;
  // Unit deletion.
  CQorArray<CID> _ToBeDeleted; // sorted by type, then id; under the deletion mutex
  CQorArray<CUnit*> _UnitsBeingDeleted;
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
  // False without a game state, silently.
  static bool HasGameStarted() { return _pInstance != nullptr && _pInstance->HasGameStarted(); }

private:
  friend class CGameState;
  inline static CGameState* _pInstance = nullptr;
};
