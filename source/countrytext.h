#pragma once
// A country's links and commands in texts (contextlocalizationtext.h).
//
//   links     "Capital" (its capital state), "OriginalCapital" (the recorded
//             original capital, else the capital), "Overlord" (reports
//             "false && \"No valid overlord to promote scope to\"" without
//             one, and the pointer stays)
//   commands  59 names, from "GetName" to "GetBopTrendTextIcon"
//
// Commands that read what a country holds so far write their text: its
// names and adjective (with "Cap" variants upper-casing the first letter;
// the former names fall back to the current ones), its tag, the flag codes,
// the names localised from the tag ("GetNonIdeologyName"), the manpower of
// its pool and the pronouns. The commands on parties, leaders, factions, the
// agency and the balance of power write nothing until the country holds
// politics, factions and an intelligence agency. Pronouns name a female
// ruling leader only once parties have leaders; until then every country
// reads as "EV_HE" and its siblings.

#include "contextlocalizationtext.h"

const SScopeTextEntry* GetCountryPromotions(int32_t& nCount);
void PromoteCountry(const void* pCountry, CContextLocalizationText& Text, int32_t nId);
const SScopeTextEntry* GetCountryProperties(int32_t& nCount);
// An id without a command writes nothing and reports nothing.
void GetCountryPropertyText(const void* pCountry, CString& sOut, int32_t nId);

// The ten pronoun commands, in the order "GetSheHe", "GetSheHeCap",
// "GetHerHim", "GetHerHimCap", "GetHerHis", "GetHerHisCap", "GetHersHis",
// "GetHersHisCap", "GetHerselfHimself", "GetHerselfHimselfCap": the
// localisation of the female or the other key ("EV_SHE" / "EV_HE", ...),
// the odd ones with their first letter upper-cased.
constexpr int32_t NUM_SCOPE_TEXT_PRONOUNS = 10;
void WriteScopeTextPronoun(CString& sOut, int32_t nPronoun, bool bFemale);
