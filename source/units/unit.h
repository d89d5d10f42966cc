#pragma once
// CUnit: the base of every military unit that stands on the map: the land
// division (kind 0), the naval task force (kind 1) and the railway gun (kind
// 13), the kind being the selectable kind (selectable.h). A unit is a
// reference object named by its CID: others name it by its id (scopes and
// saved event targets hold units by it), and the game state's deletion queue
// finds it again by that id (gamestate.h).
//
// A land division is a CArmy, which answers GetArmy with itself; every other
// unit answers null. So far a unit knows its kind, owner and controller, its
// name, the manpower it holds (for a division, per supplying country),
// whether it can reach its capital and whether it travels in a naval
// transfer; position, movement, combat, equipment and the rest join it with
// the units subsystem, which keeps these values. Units are made by their
// derived classes and destroyed only through the game state
// (CGameState::DeleteUnit), which runs Detach first.
//
// Main thread only, but for reading.

#include "countrytag.h"
#include "equipment/armymanpowervalues.h"
#include "selectable.h"

#include "karvanelib/id.h"

#include "qor_core/text.h"

#include <cstdint>

class CArmy;

class CUnit : public CReferenceObject, public CSelectable
{
public:
  // Not registered: the unit gets its id later.
  CUnit(int32_t nKind, CCountryTag Owner);
  // Registered under Id.
  CUnit(int32_t nKind, CCountryTag Owner, const CID& Id);
  ~CUnit() override;

  virtual CArmy* GetArmy() { return nullptr; }
  virtual const CArmy* GetArmy() const { return nullptr; }

  bool IsDivision() const { return GetKind() == SELECTABLE_ARMY; }
  bool IsTaskForce() const { return GetKind() == SELECTABLE_TASK_FORCE; }
  bool IsRailwayGun() const { return GetKind() == SELECTABLE_RAILWAY_GUN; }

  // The country the unit belongs to.
  CCountryTag GetOwner() const { return _Owner; }
  // The country whose orders it follows: its owner unless another country
  // was given control.
  CCountryTag GetController() const { return _Controller.IsValid() ? _Controller : _Owner; }
  void SetController(CCountryTag Controller) { _Controller = Controller; }
  // Controlled by another country than its owner.
  bool IsForeignControlled() const { return _Controller.IsValid() && !(_Controller == _Owner); }

  const CString& GetName() const { return _Name; }
  void SetName(const CString& sName) { _Name = sName; }

  // The men of a task force or railway gun.
  int32_t GetManpower() const { return _nManpower; }
  void SetManpower(int32_t nManpower) { _nManpower = nManpower; }
  // The men of a division, by the country that supplied them.
  const CArmyManpowerValues& GetManpowerValues() const { return _ManpowerValues; }
  CArmyManpowerValues& AccessManpowerValues() { return _ManpowerValues; }

  // In supply reach of its capital (not encircled).
  bool IsConnectedToCapital() const { return _bConnectedToCapital; }
  void SetConnectedToCapital(bool bConnected) { _bConnectedToCapital = bConnected; }
  bool IsInNavalTransfer() const { return _bInNavalTransfer; }
  void SetInNavalTransfer(bool bInTransfer) { _bInNavalTransfer = bInTransfer; }

  // The unit's own step before it is destroyed: it lets go of whatever it
  // still holds. The base holds nothing.
  virtual void Detach() {}

private:
  CArmyManpowerValues _ManpowerValues;
  CString _Name;
  CCountryTag _Owner;
  CCountryTag _Controller;
  int32_t _nManpower = 0;
  bool _bConnectedToCapital = true;
  bool _bInNavalTransfer = false;
};
