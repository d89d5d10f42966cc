#pragma once
// CTestBuildings: the building types the game's tests share, made current
// as the building type database, and the states of a game state given their
// containers of them (CState::ResetBuildings).
//
//   CTestWorld World(CTestWorld::WithTestMap());
//   CTestBuildings Buildings(World.GameState());
//   Buildings.Level(World.State(1), Buildings.Infrastructure(), 3);
//
//   index  name                max  flags
//   1      infrastructure      5    infrastructure
//   2      industrial_complex  20   shares slots, sabotage target
//   3      arms_factory        20   shares slots, sabotage target
//   4      anti_air_building   5    anti-air 2 per level
//   5      naval_base          10   province level
//
// It also installs the modifier definitions (RegisterModifierDefinitions),
// which building and state modifiers read. One at a time (the database is a
// single instance); make it after the world
// and let it go first.

#include "production/building.h"
#include "production/buildingtemplate.h"

#include <cstdint>

class CGameState;
class CState;

class CTestBuildings
{
public:
  explicit CTestBuildings(CGameState& GameState);
  // Empties the states' containers: their buildings point at the types.
  ~CTestBuildings();
  CTestBuildings(const CTestBuildings&) = delete;
  CTestBuildings& operator=(const CTestBuildings&) = delete;

  CBuildingTemplateDatabase& Database() { return _Database; }
  CBuildingTemplate& Infrastructure() { return *_pInfrastructure; }
  CBuildingTemplate& Civilian() { return *_pCivilian; }
  CBuildingTemplate& Military() { return *_pMilitary; }
  CBuildingTemplate& AntiAir() { return *_pAntiAir; }

  // The state's building of the type (it must hold one), set to the level.
  static CBuilding& Level(CState& State, const CBuildingTemplate& Type, int32_t nLevel);

private:
  CGameState& _GameState;
  CBuildingTemplateDatabase _Database;
  CBuildingTemplate* _pInfrastructure;
  CBuildingTemplate* _pCivilian;
  CBuildingTemplate* _pMilitary;
  CBuildingTemplate* _pAntiAir;
};
