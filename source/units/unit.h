#pragma once
// CUnit: the base of every military unit that stands on the map: the land
// division (kind 0), the naval task force (kind 1) and the railway gun (kind
// 13), the kind being the selectable kind (selectable.h). A unit is a
// reference object named by its CID: scopes and saved event targets hold
// units by that id.
//
// A land division is a CArmy, which answers GetArmy with itself; every other
// unit answers null. So far a unit knows its kind, its owner and its id;
// position, movement, equipment, combat and the rest join it with the units
// subsystem. Units are made by their derived classes and destroyed only
// through the game state's unit deletion.

#include "countrytag.h"
#include "selectable.h"

#include "karvanelib/id.h"

#include <cstdint>

class CArmy;

class CUnit : public CSelectable, public CReferenceObject
{
public:
  // Not registered: the unit gets its id later.
  CUnit(int32_t nKind, CCountryTag Owner);
  // Registered under Id.
  CUnit(int32_t nKind, CCountryTag Owner, const CID& Id);
  ~CUnit() override;

  // The country the unit belongs to.
  CCountryTag GetOwner() const { return _Owner; }

  virtual CArmy* GetArmy() { return nullptr; }
  virtual const CArmy* GetArmy() const { return nullptr; }

private:
  CCountryTag _Owner;
};
