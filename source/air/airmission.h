#pragma once
// The air mission types, one bit each in a 32-bit mask, and their script
// keywords. Equipment types and modules say which missions their designs may
// fly ("allow_mission_type", "forbid_mission_type"), and module stats can be
// limited to some missions ("mission_type_stats"):
//
//   allow_mission_type = { cas naval_bomber }
//
//   uint32_t nMask = 0;
//   ReadAirMissionMask(Reader, nMask);      // ORs the bits in, never clears
//
// A word that names no mission is the reader error "Unrecognized mission
// type"; its value is skipped and the mask keeps what it had. A mission's
// number (0 to 15) is the position of its bit; per-mission define arrays are
// indexed by it.
//
// So far the bits and their reader; the missions themselves join them with
// the air warfare subsystem. Pure functions of the keyword table, callable
// from any thread.

#include <cstdint>

class CReader;

enum EAirMissionType : uint32_t
{
  AIR_MISSION_AIR_SUPERIORITY = 0x1,
  AIR_MISSION_CAS = 0x2,
  AIR_MISSION_INTERCEPTION = 0x4,
  AIR_MISSION_STRATEGIC_BOMBER = 0x8,
  AIR_MISSION_NAVAL_BOMBER = 0x10,
  AIR_MISSION_DROP_NUKE = 0x20,
  AIR_MISSION_PARADROP = 0x40,
  AIR_MISSION_NAVAL_KAMIKAZE = 0x80,
  AIR_MISSION_PORT_STRIKE = 0x100,
  AIR_MISSION_ATTACK_LOGISTICS = 0x200,
  AIR_MISSION_AIR_SUPPLY = 0x400,
  AIR_MISSION_TRAINING = 0x800,
  AIR_MISSION_NAVAL_MINES_PLANTING = 0x1000,
  AIR_MISSION_NAVAL_MINES_SWEEPING = 0x2000,
  AIR_MISSION_RECON = 0x4000,
  AIR_MISSION_NAVAL_PATROL = 0x8000,
};

constexpr int32_t AIR_MISSION_TYPE_COUNT = 16;

// The bit of a mission keyword token; 0 for any other token.
uint32_t GetAirMissionFromToken(int32_t nToken);
// ORs the bit of the value at hand (one keyword) into the mask; true when it
// named a mission, else the reader error (see the file comment).
bool AddAirMissionBit(CReader& Reader, uint32_t& nMask);
// One keyword, or a block of keywords up to its "}", each through
// AddAirMissionBit.
void ReadAirMissionMask(CReader& Reader, uint32_t& nMask);
