#pragma once
// EAIUnitType: the small number by which AI strategies name a kind of unit or
// equipment ("build_ship = { id = submarine ... }"). An equipment type takes
// one from its unit-type bits when it is read; sub-units and designs may
// carry their own.
//
// GetAIUnitTypeForCategory maps a category that is exactly one unit-type bit
// (units/unit_stats.h) to its AI unit type; every other mask, and the bits
// missile, support, amphibious and parachute, give AI_UNIT_TYPE_NONE. A pure
// function, callable from any thread.
//
// So far the values and the mapping; the AI's keyword table and strategies
// join them with the AI subsystem.

#include <cstdint>

enum EAIUnitType : int32_t
{
  AI_UNIT_TYPE_NONE = 0,
  AI_UNIT_TYPE_ARMOR = 1,
  AI_UNIT_TYPE_MOTORIZED = 2,
  AI_UNIT_TYPE_MECHANIZED = 3,
  AI_UNIT_TYPE_INFANTRY = 4,
  AI_UNIT_TYPE_CAPITAL_SHIP = 5,
  AI_UNIT_TYPE_SUBMARINE = 6,
  AI_UNIT_TYPE_SCREEN_SHIP = 7,
  AI_UNIT_TYPE_CONVOY = 8,
  AI_UNIT_TYPE_AREA_DEFENSE = 9,
  AI_UNIT_TYPE_GARRISON = 10,
  AI_UNIT_TYPE_FIGHTER = 11,
  AI_UNIT_TYPE_CAS = 12,
  AI_UNIT_TYPE_INTERCEPTOR = 13,
  AI_UNIT_TYPE_TACTICAL_BOMBER = 14,
  AI_UNIT_TYPE_STRATEGIC_BOMBER = 15,
  AI_UNIT_TYPE_NAVAL_BOMBER = 16,
  AI_UNIT_TYPE_MARITIME_PATROL_PLANE = 17,
  AI_UNIT_TYPE_AIR_TRANSPORT = 18,
  AI_UNIT_TYPE_CARRIER = 19,
  AI_UNIT_TYPE_PARATROOPERS = 20,
  AI_UNIT_TYPE_SUPPORT = 21,
  AI_UNIT_TYPE_SUICIDE = 22,
  AI_UNIT_TYPE_SCOUT_PLANE = 23,
  AI_UNIT_TYPE_ANTI_AIR = 24,
  AI_UNIT_TYPE_ARTILLERY = 25,
  AI_UNIT_TYPE_ANTI_TANK = 26,
  AI_UNIT_TYPE_ROCKET = 27,
  AI_UNIT_TYPE_FLAME = 28,
  AI_UNIT_TYPE_MOUNTAINEERS = 29,
  AI_UNIT_TYPE_MARINES = 30,
  AI_UNIT_TYPE_CAVALRY = 31,
  AI_UNIT_TYPE_TRAIN = 32,
  AI_UNIT_TYPE_FLOATING_HARBOR = 33,
  AI_UNIT_TYPE_RAILWAY_GUN = 34,
  AI_UNIT_TYPE_COUNT = 35,
};

EAIUnitType GetAIUnitTypeForCategory(uint32_t nCategory);
