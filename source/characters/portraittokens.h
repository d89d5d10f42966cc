#pragma once
// The two enumerations by which a character's pictures are stored, portrait
// type and portrait size, and their script keywords.
//
// Script and save text write both as keywords of the token table ("civilian",
// "army", "navy", "air", "operative"; "small", "large"). Reading converts a
// key to an optional value (unset for any other token, which the reader
// reports as "Unexpected token"); writing converts back, giving token 0 for a
// value outside the enumeration. An advisor's picture is looked up by the
// portrait type of its intel ledger.
//
// Pure functions of their argument: safe on any thread. The keyword ids live
// in portraittokens.cpp, so users of this header do not pull in the token
// table.

#include "qor_core/qoroptional.h"

#include <cstdint>

enum class EPortraitType : int32_t
{
  Civilian = 0,
  Army = 1,
  Navy = 2,
  Air = 3,
  Operative = 4,
};

enum class EPortraitSize : int32_t
{
  Small = 0,
  Large = 1,
};

// Flags of an advisor's intel ledger; 0 when its definition names none.
constexpr int32_t INTEL_LEDGER_NONE = 0;
constexpr int32_t INTEL_LEDGER_HIDDEN = 1;
constexpr int32_t INTEL_LEDGER_CIVILIAN = 2;
constexpr int32_t INTEL_LEDGER_ARMY = 4;
constexpr int32_t INTEL_LEDGER_NAVY = 8;
constexpr int32_t INTEL_LEDGER_AIR = 16;
constexpr int32_t INTEL_LEDGER_MILITARY = 28;
constexpr int32_t INTEL_LEDGER_ALL = 30;
constexpr int32_t INTEL_LEDGER_INVALID = 65535;

// Keyword to value: unset for any other token.
CQorOptional<EPortraitType> TokenToPortraitType(int32_t nToken);
CQorOptional<EPortraitSize> TokenToPortraitSize(int32_t nToken);
// Value to keyword: 0 for a value outside the enumeration.
int32_t PortraitTypeToToken(EPortraitType eType);
int32_t PortraitSizeToToken(EPortraitSize eSize);

// Compares the whole flag word: only the single civilian, army and navy
// ledgers have a type of their own; everything else, air included, shows the
// army picture. Always set.
inline CQorOptional<EPortraitType> IntelLedgerToPortraitType(int32_t nIntelLedgerType)
{
  switch (nIntelLedgerType)
  {
  case INTEL_LEDGER_NONE:
  case INTEL_LEDGER_CIVILIAN:
    return EPortraitType::Civilian;
  case INTEL_LEDGER_ARMY:
    return EPortraitType::Army;
  case INTEL_LEDGER_NAVY:
    return EPortraitType::Navy;
  default:
    return EPortraitType::Army;
  }
}
