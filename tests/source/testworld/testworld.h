#pragma once
// CTestWorld: the small game world the game's tests share. It is built only
// through the game's own operations (the country database's filling, the game
// state's set-up and setters), never by writing members, so a test sees the
// world the game itself would make.
//
//   CTestWorld World;                            // the default world
//   const CCountryTag Germany = World.Tag("GER");
//   World.Country("D01").SetReservedDynamic(true);
//
//   CTestWorld Mapped(CTestWorld::WithTestMap()); // the same, on the test map
//   Mapped.State(1).SetController(Mapped.Tag("FRA"), true, true);
//
// The default world (DefaultLayout):
//
//   index  tag   kind
//   0      ---   the null country (the database's entry 0)
//   1..4   GER ENG FRA ITA   tag-file countries
//   5..7   D01 D02 D03       slots for countries made during play
//
// with one country per entry, each linked as itself (link i leads to country
// i), the game not started and the date at the game state's default.
//
// With the test map (WithTestMap, testmap.h) the game state also holds the
// map's provinces, states and strategic regions (CGameState::SetupMap), and
// the territory is handed out through the states' own setters:
//
//   state  name key  provinces            owner, controller, core, capital of
//   1      STATE_1   WEST, EAST           GER
//   2      STATE_2   FAR_EAST, FAR_WEST   FRA
//   3      STATE_3   ODD                  ENG
//
// and every country's neighbour sets are built. Region 1's range 1 holds
// region 2 and region 2's holds region 1. Without the test map the world has
// no provinces, states or regions: a test may set up a map of its own
// (testgraphmap.h) and call GameState().SetupMap().
//
// The world owns the country database, the game state and the test map, and
// makes them the current instances: one world at a time, and no other
// database, game state or map beside it, except a second machine's game
// state of a CTestNetwork (testnetwork.h), which switches between the two.
// It also makes this thread the main thread and starts the reference tables
// afresh (a new game: generated ids are forgotten), so that tests can make
// characters, units and other reference objects.
// A test may hand the world a game state of a derived class (one that
// records its phases and makes recording countries, testtick.h); the world
// sets it up like its own.

#include "country.h"
#include "countrydatabase.h"
#include "countrytag.h"
#include "gamestate.h"
#include "state.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CProvince;
class CStrategicRegion;
class CTestMap;

class CTestWorld
{
public:
  struct SLayout
  {
    std::vector<std::string> Tags;        // entry 0 first
    std::vector<std::string> DynamicTags; // after the tags
    bool bTestMap = false;
  };

  CTestWorld();
  explicit CTestWorld(const SLayout& Layout);
  // pGameState: made by the test, no other game state beside it.
  CTestWorld(const SLayout& Layout, std::unique_ptr<CGameState> pGameState);
  ~CTestWorld();
  CTestWorld(const CTestWorld&) = delete;
  CTestWorld& operator=(const CTestWorld&) = delete;

  static const SLayout& DefaultLayout();
  // The default countries on the test map.
  static SLayout WithTestMap();

  CCountryDataBase& Database() { return _Database; }
  CGameState& GameState() { return *_pGameState; }
  // Only in a world with the test map.
  CTestMap& TestMap() { return *_pTestMap; }

  // The tag of a text, as the game reads one (CCountryTag::FromString).
  CCountryTag Tag(const char* pszTag) const;
  // The country of a tag text; the text must name one.
  CCountry& Country(const char* pszTag);
  // The game state's province, state and region; each must exist.
  CProvince& Province(int32_t nId);
  CState& State(int32_t nId);
  CStrategicRegion& Region(int32_t nIndex);

private:
  void HandOutTestMapTerritory();

  // Declared in this order: the game state goes first, then the map it was
  // made from, then the database it reads.
  CCountryDataBase _Database;
  std::unique_ptr<CTestMap> _pTestMap;
  std::unique_ptr<CGameState> _pGameState;
};
