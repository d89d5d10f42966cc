#pragma once
// CUnit: the base of every unit of the game (divisions, ships, air wings), a
// reference object named by its CID. Scopes and saved event targets hold
// units by that id.
//
// A land division is a CArmy, which answers GetArmy with itself; every other
// unit answers null. So far only the base exists: owner, location, equipment
// and combat join it with the units subsystem.

#include "karvanelib/id.h"

class CArmy;

class CUnit : public CReferenceObject
{
public:
  // Registers the unit under Id.
  explicit CUnit(const CID& Id) : CReferenceObject(Id) {}

  virtual CArmy* GetArmy() { return nullptr; }
  virtual const CArmy* GetArmy() const { return nullptr; }
};
