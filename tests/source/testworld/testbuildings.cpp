#include "testbuildings.h"

#include "gamestate.h"
#include "modifier.h"
#include "state.h"

#include <catch2/catch.hpp>

CTestBuildings::CTestBuildings(CGameState& GameState)
    : _GameState(GameState), _pInfrastructure(&_Database.AddTemplate("infrastructure")),
      _pCivilian(&_Database.AddTemplate("industrial_complex")), _pMilitary(&_Database.AddTemplate("arms_factory")),
      _pAntiAir(&_Database.AddTemplate("anti_air_building"))
{
  // Building and state modifiers read the definition table.
  RegisterModifierDefinitions();
  _pInfrastructure->SetMaxLevel(5);
  _pInfrastructure->SetInfrastructure(true);
  for (CBuildingTemplate* pFactory : {_pCivilian, _pMilitary})
  {
    pFactory->SetMaxLevel(20);
    pFactory->SetSharesSlots(true);
    _Database.AddSabotageTargetType(*pFactory);
  }
  _pAntiAir->SetMaxLevel(5);
  _pAntiAir->SetAntiAir(2);
  CBuildingTemplate& NavalBase = _Database.AddTemplate("naval_base");
  NavalBase.SetMaxLevel(10);
  NavalBase.SetProvinceLevel(true);
  _Database.RebuildRoleLists();
  for (int32_t nId = 1; nId < GameState.GetNumberOfStates(); ++nId)
  {
    if (CState* pState = GameState.AccessState(nId))
      pState->ResetBuildings();
  }
}

CTestBuildings::~CTestBuildings()
{
  for (int32_t nId = 1; nId < _GameState.GetNumberOfStates(); ++nId)
  {
    if (CState* pState = _GameState.AccessState(nId))
      pState->ClearBuildings();
  }
}

CBuilding& CTestBuildings::Level(CState& State, const CBuildingTemplate& Type, int32_t nLevel)
{
  CBuilding* pBuilding = State.GetBuilding(Type);
  REQUIRE(pBuilding != nullptr);
  REQUIRE(pBuilding->SetLevel(nLevel, true));
  return *pBuilding;
}
