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
// The default world (DefaultSpec):
//
//   index  tag   kind
//   0      ---   the null country (the database's entry 0)
//   1..4   GER ENG FRA ITA   tag-file countries
//   5..7   D01 D02 D03       slots for countries made during play
//
// with one country per entry, each linked as itself (link i leads to country
// i), the game not started and the date at the game state's default, and
//
//   state  name key  owner
//   1      STATE_1   GER
//   2      STATE_2   GER
//   3      STATE_3   ENG
//
// and the strategic regions 1 and 2. So far states hold their id, owner and
// name key, and regions their index; provinces, templates and the links
// between states and regions join the world with the map.
//
// The world owns the country database and the game state, and makes both the
// current instances: one world at a time, and no other database or game state
// beside it, except a second machine's game state of a CTestNetwork
// (testnetwork.h), which switches between the two. It also makes this
// thread the main thread and starts the reference tables afresh (a new game:
// generated ids are forgotten), so that tests can make characters, units
// and other reference objects.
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

class CTestWorld
{
public:
  struct SState
  {
    std::string sName;
    std::string sOwner; // a tag text, or empty for no owner
  };

  struct SSpec
  {
    std::vector<std::string> Tags;        // entry 0 first
    std::vector<std::string> DynamicTags; // after the tags
    std::vector<SState> States;           // ids from 1
    int32_t nStrategicRegions = 0;        // indices from 1
  };

  CTestWorld();
  explicit CTestWorld(const SSpec& Spec);
  // pGameState: made by the test, no other game state beside it.
  CTestWorld(const SSpec& Spec, std::unique_ptr<CGameState> pGameState);
  CTestWorld(const CTestWorld&) = delete;
  CTestWorld& operator=(const CTestWorld&) = delete;

  static const SSpec& DefaultSpec();

  CCountryDataBase& Database() { return _Database; }
  CGameState& GameState() { return *_pGameState; }

  // The tag of a text, as the game reads one (CCountryTag::FromString).
  CCountryTag Tag(const char* pszTag) const;
  // The country of a tag text; the text must name one.
  CCountry& Country(const char* pszTag);
  // The state of an id; the world must have it.
  CState& State(int32_t nId);

private:
  // Declared first: the game state is destroyed before the database it reads.
  CCountryDataBase _Database;
  std::unique_ptr<CGameState> _pGameState;
};
