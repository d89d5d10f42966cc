#pragma once
// CCountryCharacters: the roster of the characters a country has, held by
// reference (the characters are reference objects owned elsewhere). Scopes
// ask it whether a character is the country's, and script values that name
// a character by its id number find it here.
//
// So far the roster is one list of characters; the recruitable pool, the
// per-character status records and their orders join it with the characters
// subsystem, and with them the second list that GetCharacterById searches on
// request.

#include "karvanelib/ref.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CCharacter;

class CCountryCharacters
{
public:
  CCountryCharacters();
  ~CCountryCharacters();

  // A character already in the roster stays once; null is ignored.
  void AddCharacter(CCharacter* pCharacter);
  bool HasCharacter(const CCharacter* pCharacter) const;
  // The roster's character whose id number (CID::GetID) is nId; null when
  // none. bSearchSecondList asks the second list as well, once there is one.
  CCharacter* GetCharacterById(int32_t nId, bool bSearchSecondList) const;
  // The roster's character whose script name has the token (CCharacter::
  // GetToken); null when none, and for the token 0, which names none.
  CCharacter* FindCharacterByToken(int32_t nToken, bool bSearchSecondList) const;

private:
  CQorArray<CRef<CCharacter>> _Characters;
};
