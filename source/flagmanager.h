#pragma once
// CFlagManager: the named script flags of one holder (the game state's global
// flags, a country's, a state's, a character's). A flag is a token id with a
// value, the date it was last set and a countdown in days; script effects
// set, change and clear flags, flag triggers (triggers/flagtrigger.h) test
// them.
//
//   CFlagManager Flags;
//   Flags.SetFlag(CLexer::FindOrAddDynamicToken("my_flag"), 1, 0);
//   const CScriptFlag* pFlag = Flags.FindFlag(nToken);   // null: not set
//
// So far the manager holds its flags and answers lookups; its daily countdown,
// save form and checksum join it with the flag effects and the holders' saves.
//
// Flags belong to their holder's thread; the manager takes no lock.

#include "gamedate.h"

#include "qor_core/qorarray.h"

#include <cstdint>

struct CScriptFlag
{
  int32_t nFlag = 0;
  // When it was last set.
  CGameDate Date;
  int16_t nValue = 0;
  // The countdown; 0 or less: none.
  int16_t nDays = 0;
};

class CFlagManager
{
public:
  // Linear search by token id; null when the flag is not set.
  const CScriptFlag* FindFlag(int32_t nFlag) const;
  // The flag, appended with value 0 and days 0 when missing; its date
  // becomes the game state's current date (kept without a game state).
  CScriptFlag& GetOrCreateFlag(int32_t nFlag);
  // GetOrCreateFlag, then the value (16 bits kept) and, only when nDays is
  // above 0, the countdown.
  CScriptFlag& SetFlag(int32_t nFlag, int32_t nValue, int32_t nDays);
  // The last flag takes the removed one's place.
  void ClearFlag(int32_t nFlag);
  void Clear() { _Flags.Clear(); }

  const CQorArray<CScriptFlag>& GetFlags() const { return _Flags; }

private:
  CQorArray<CScriptFlag> _Flags;
};
