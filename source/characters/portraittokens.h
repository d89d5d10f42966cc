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
// Pure functions of their argument: safe on any thread.

#include "qor_core/qoroptional.h"
#include "tavo_tokens.h"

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

namespace NPortraitTokens
{
// Indexed by the enumerations' values.
inline constexpr int32_t aTypeTokens[] = {_civilian_, _army_, _navy_, _air_, _operative_};
inline constexpr int32_t aSizeTokens[] = {_small_, _large_};
} // namespace NPortraitTokens

inline CQorOptional<EPortraitType> TokenToPortraitType(int32_t nToken)
{
  for (int32_t i = 0; i < 5; ++i)
    if (NPortraitTokens::aTypeTokens[i] == nToken)
      return static_cast<EPortraitType>(i);
  return {};
}

inline int32_t PortraitTypeToToken(EPortraitType eType)
{
  const int32_t n = static_cast<int32_t>(eType);
  return n >= 0 && n < 5 ? NPortraitTokens::aTypeTokens[n] : 0;
}

inline CQorOptional<EPortraitSize> TokenToPortraitSize(int32_t nToken)
{
  for (int32_t i = 0; i < 2; ++i)
    if (NPortraitTokens::aSizeTokens[i] == nToken)
      return static_cast<EPortraitSize>(i);
  return {};
}

inline int32_t PortraitSizeToToken(EPortraitSize eSize)
{
  const int32_t n = static_cast<int32_t>(eSize);
  return n >= 0 && n < 2 ? NPortraitTokens::aSizeTokens[n] : 0;
}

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
