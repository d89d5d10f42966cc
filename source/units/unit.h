#pragma once
// CUnit: the base of every military unit that stands on the map: the land
// division (kind 0), the naval task force (kind 1) and the railway gun (kind
// 13), the kind being the selectable kind (selectable.h). So far a unit knows
// its kind and its owner; position, movement, combat and the rest join it
// with the units subsystem. Units are made by their derived classes and
// destroyed only through the game state's unit deletion.

#include "countrytag.h"
#include "selectable.h"

#include <cstdint>

class CUnit : public CSelectable
{
public:
  CUnit(int32_t nKind, CCountryTag Owner);
  ~CUnit() override;

  // The country the unit belongs to.
  CCountryTag GetOwner() const { return _Owner; }

private:
  CCountryTag _Owner;
};
