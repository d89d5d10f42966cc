#pragma once
// A unit leader's links and commands in texts (contextlocalizationtext.h).
//
//   links     "Owner" (the country of the leader's tag)
//   commands  "GetName", "GetLeaderSkill", "GetRank", the ten pronouns
//             (countrytext.h), "GetCodeName"
//
// So far a leader is its kind and its character: "GetName" gives its
// character's name, "GetRank" the localisation of "fm_leader",
// "cc_leader", "navy_leader" or, for an operative, "OPERATIVE" (skills
// come later, so "operative_skill_<n>" is not tried), "GetCodeName" the
// empty text; the pronouns read as not female. The leader's country and
// skill come with the characters subsystem: until then "Owner" leaves an
// empty country pointer and "GetLeaderSkill" writes nothing.

#include "contextlocalizationtext.h"

const SScopeTextEntry* GetUnitLeaderPromotions(int32_t& nCount);
void PromoteUnitLeader(const void* pUnitLeader, CContextLocalizationText& Text, int32_t nId);
const SScopeTextEntry* GetUnitLeaderProperties(int32_t& nCount);
void GetUnitLeaderPropertyText(const void* pUnitLeader, CString& sOut, int32_t nId);
