#pragma once
// A character's links and commands in texts (contextlocalizationtext.h).
//
//   links     "Owner" (the country of the character's tag)
//   commands  "GetName", the ten pronouns (countrytext.h), "GetIdeology"
//             (id 12), "GetIdeologyGroup" (id 11): the ideologies of its
//             country-leader roles joined by ", "
//
// So far a character is its name key and its unit-leader role: "GetName"
// gives the name, the pronouns read as not female and the ideology commands
// give the empty text (no character has a country-leader role yet). Its
// country comes with the characters subsystem: until then "Owner" leaves an
// empty country pointer.

#include "contextlocalizationtext.h"

const SScopeTextEntry* GetCharacterPromotions(int32_t& nCount);
void PromoteCharacter(const void* pCharacter, CContextLocalizationText& Text, int32_t nId);
const SScopeTextEntry* GetCharacterProperties(int32_t& nCount);
void GetCharacterPropertyText(const void* pCharacter, CString& sOut, int32_t nId);
