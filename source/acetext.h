#pragma once
// An ace's links and commands in texts (contextlocalizationtext.h).
//
//   links     "Owner" (the ace's country)
//   commands  "GetName", "GetSurname", "GetCallsign", "GetFullName", the ten
//             pronouns (countrytext.h), "GetWing", "GetWingShort",
//             "GetAceType", "GetMissionRegion"
//
// An ace is only its id so far: its names, country, wing and mission come
// with the air warfare subsystem. Until then "Owner" leaves an empty country
// pointer, the pronouns read as not female and the other commands write
// nothing.

#include "contextlocalizationtext.h"

const SScopeTextEntry* GetAcePromotions(int32_t& nCount);
void PromoteAce(const void* pAce, CContextLocalizationText& Text, int32_t nId);
const SScopeTextEntry* GetAceProperties(int32_t& nCount);
void GetAcePropertyText(const void* pAce, CString& sOut, int32_t nId);
