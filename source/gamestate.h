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
// The game state is changed on the main thread only. The parallel passes of
// the tick read it from worker threads without locks; the link lookups only
// read. GetAIRandom is drawn on the host only.

#include "countrycolors.h"
#include "countrytag.h"
#include "gamedate.h"

#include "karvanelib/random.h"
#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CCountry;
class CProvince;
class CState;
class CStrategicRegion;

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

  // Controllers -----------------------------------------------------------------

  // Whether the tag's country runs under the AI, and whether a human player
  // controls it. The humans and their controllers join the game state with
  // the controllers; until then nobody plays, and the AI runs every country.
  bool IsAIControlled(CCountryTag Tag) const { return !IsHumanTag(Tag); }
  bool IsHumanTag(CCountryTag Tag) const { return false; }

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

  // 1 <= id < GetNumberOfStates(): the state (entry 0 is never one); any
  // other id gives null.
  int32_t GetNumberOfStates() const { return _States.GetSize(); }
  CState* GetState(int32_t nId) const { return nId >= 1 && nId < _States.GetSize() ? _States[nId] : nullptr; }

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

private:
  void UpdateDateCache();
  // Deletes the provinces, states and regions (gamestatemap.cpp).
  void DestroyMap();

  CSimpleRandom _AIRand;
  CQorArray<CStrategicRegion*> _StrategicRegions; // owned; entry 0 never a region
  CQorArray<CState*> _States;                     // owned; by id, entry 0 never a state
  CQorArray<CProvince*> _Provinces;               // owned; by id, entry 0 never a province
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
