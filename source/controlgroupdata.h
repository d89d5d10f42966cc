#pragma once
// SControlGroupData: one entry of a player's control group, a numbered set
// of selected map objects stored for quick recall. The game state keeps ten
// groups per country (gamestate.h, "Settings and groups"); the
// selection-group command replaces a group's entries. An entry names its
// object by id, or by the province, naval or air value the selection code
// gives it; 0 means "not set" for each.
//
// Save form: only what is set, in this order: "id" (a CID block, when either
// of its words is not 0), "province", "air", "naval" (each when above 0):
//
//   { id={ id=12 type=4713 } }     { province=4 air=2 }
//
// Reading takes these four keys; any other key is skipped without an error
// (entries travel in commands and saves of other versions).

#include "karvanelib/id.h"

#include "qor_parser/persistent.h"

#include <cstdint>

// The numbered control groups every country has, 0 to 9.
constexpr int32_t CONTROL_GROUP_COUNT = 10;

struct SControlGroupData : public CPersistent
{
  void WriteMembers(CWriter& Writer) override;
  void ReadMember(CReader& Reader, int32_t nToken) override;

  CID _Id;
  int32_t _nProvince = 0;
  int32_t _nNaval = 0;
  int32_t _nAir = 0;
};
