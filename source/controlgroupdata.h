#pragma once
// SControlGroupData: one entry of a player's control group, a numbered set
// of selected map objects stored for quick recall. The game state keeps ten
// groups per country (gamestate.h, "Settings and groups"); the
// selection-group command replaces a group's entries. An entry names its
// object by id, or by the province, naval or air value the selection code
// gives it; 0 means "not set" for each.

#include "karvanelib/id.h"

#include "qor_parser/persistent.h"

#include <cstdint>

struct SControlGroupData : public CPersistent
{
  CID _Id;
  int32_t _nProvince = 0;
  int32_t _nNaval = 0;
  int32_t _nAir = 0;
};
