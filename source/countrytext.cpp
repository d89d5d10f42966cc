#include "countrytext.h"

#include "country.h"
#include "countrymanpower.h"
#include "gamestate.h"

#include "karvanelib/localize.h"

#include "qor_core/assert.h"

#include <iterator>

namespace
{
const SScopeTextEntry s_aCountryLinks[] = {{"Capital", 0}, {"OriginalCapital", 1}, {"Overlord", 2}};

const SScopeTextEntry s_aCountryCommands[] = {
    {"GetName", 0},
    {"GetNameDef", 1},
    {"GetNameDefCap", 2},
    {"GetAdjective", 3},
    {"GetAdjectiveCap", 4},
    {"GetOldName", 5},
    {"GetOldNameDef", 6},
    {"GetOldNameDefCap", 7},
    {"GetOldAdjective", 8},
    {"GetOldAdjectiveCap", 9},
    {"GetLeader", 10},
    {"GetRulingParty", 11},
    {"GetRulingPartyLong", 12},
    {"GetRulingIdeology", 13},
    {"GetRulingIdeologyNoun", 14},
    {"GetPartySupport", 15},
    {"GetLastElection", 16},
    {"GetManpower", 17},
    {"GetFactionName", 18},
    {"GetFlag", 19},
    {"GetNameWithFlag", 20},
    {"GetCommunistParty", 21},
    {"GetDemocraticParty", 22},
    {"GetFascistParty", 23},
    {"GetNeutralParty", 24},
    {"GetAgency", 25},
    {"GetTag", 26},
    {"GetSheHe", 27},
    {"GetSheHeCap", 28},
    {"GetHerHim", 29},
    {"GetHerHimCap", 30},
    {"GetHerHis", 31},
    {"GetHerHisCap", 32},
    {"GetHersHis", 33},
    {"GetHersHisCap", 34},
    {"GetHerselfHimself", 35},
    {"GetHerselfHimselfCap", 36},
    {"GetNonIdeologyName", 37},
    {"GetNonIdeologyNameDef", 38},
    {"GetNonIdeologyNameDefCap", 39},
    {"GetNonIdeologyAdjective", 40},
    {"GetNonIdeologyAdjectiveCap", 41},
    {"GetCommunistLeader", 42},
    {"GetDemocraticLeader", 43},
    {"GetFascistLeader", 44},
    {"GetNeutralLeader", 45},
    {"GetPowerBalanceName", 46},
    {"GetPowerBalanceModDesc", 47},
    {"GetLeftSideName", 48},
    {"GetRightSideName", 49},
    {"GetActiveSideName", 50},
    {"GetTrendingSideName", 51},
    {"GetActiveRangeName", 52},
    {"GetActiveRangeModDesc", 53},
    {"GetActiveRangeRuleDesc", 54},
    {"GetActiveRangeActivationEffect", 55},
    {"GetActiveRangeDeactivationEffect", 56},
    {"GetChangeRateDesc", 57},
    {"GetBopTrendTextIcon", 58},
};

constexpr int32_t FIRST_PRONOUN_COMMAND = 27;

CString Capitalized(CString sText)
{
  sText.CapitalizeFirst();
  return sText;
}

// The localisation of the key, or the fallback when the key localises as
// itself (the tables lack it).
CString LocalizedOr(const CString& sKey, const CString& sFallback)
{
  CString sText;
  Localize(sText, sKey.c_str());
  return sText == sKey ? sFallback : sText;
}

void SetStatePointer(CContextLocalizationText& Text, int32_t nState)
{
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  Text.SetState(pGameState != nullptr ? pGameState->GetState(nState) : nullptr);
}
} // namespace

const SScopeTextEntry* GetCountryPromotions(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aCountryLinks));
  return s_aCountryLinks;
}

const SScopeTextEntry* GetCountryProperties(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aCountryCommands));
  return s_aCountryCommands;
}

void PromoteCountry(const void* pObject, CContextLocalizationText& Text, int32_t nId)
{
  const CCountry& Country = *static_cast<const CCountry*>(pObject);
  switch (nId)
  {
  case 0:
    SetStatePointer(Text, Country.GetCapitalStateId());
    break;
  case 1:
    SetStatePointer(Text, Country.GetEffectiveCapitalStateId());
    break;
  case 2:
    // Overlords come with autonomy; until then no country has one.
    QOR_ASSERT_FAIL("false && \"No valid overlord to promote scope to\"");
    break;
  default:
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    break;
  }
}

void GetCountryPropertyText(const void* pObject, CString& sOut, int32_t nId)
{
  const CCountry& Country = *static_cast<const CCountry*>(pObject);
  if (nId >= FIRST_PRONOUN_COMMAND && nId < FIRST_PRONOUN_COMMAND + NUM_SCOPE_TEXT_PRONOUNS)
  {
    WriteScopeTextPronoun(sOut, nId - FIRST_PRONOUN_COMMAND, false);
    return;
  }
  const CString& sTag = Country.GetTagText();
  switch (nId)
  {
  case 0:
  case 5:
    sOut = Country.GetDisplayName();
    break;
  case 1:
  case 6:
    sOut = Country.GetName();
    break;
  case 2:
  case 7:
    sOut = Capitalized(Country.GetName());
    break;
  case 3:
  case 8:
    sOut = Country.GetAdjective();
    break;
  case 4:
  case 9:
    sOut = Capitalized(Country.GetAdjective());
    break;
  case 17:
    sOut = CString(std::to_string(Country.GetManpower().GetManpower()));
    break;
  case 19:
    sOut = CString('\x12') + sTag;
    break;
  case 20:
    sOut = CString('\x12') + sTag + " " + Capitalized(Country.GetDisplayName());
    break;
  case 26:
    sOut = sTag;
    break;
  case 37:
    sOut = LocalizedOr(sTag, Country.GetDisplayName());
    break;
  case 38:
    sOut = LocalizedOr(sTag + "_DEF", Country.GetName());
    break;
  case 39:
    sOut = Capitalized(LocalizedOr(sTag + "_DEF", Country.GetName()));
    break;
  case 40:
    sOut = LocalizedOr(sTag + "_ADJ", Country.GetAdjective());
    break;
  case 41:
    sOut = Capitalized(LocalizedOr(sTag + "_ADJ", Country.GetAdjective()));
    break;
  default:
    // Parties, leaders, factions, the agency and the balance of power.
    break;
  }
}

void WriteScopeTextPronoun(CString& sOut, int32_t nPronoun, bool bFemale)
{
  static const char* const s_aFemale[] = {"EV_SHE", "EV_HER", "EV_HER", "EV_HERS", "EV_HERSELF"};
  static const char* const s_aOther[] = {"EV_HE", "EV_HIM", "EV_HIS", "EV_HIS", "EV_HIMSELF"};
  if (nPronoun < 0 || nPronoun >= NUM_SCOPE_TEXT_PRONOUNS)
  {
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    return;
  }
  const int32_t nKey = nPronoun / 2;
  Localize(sOut, bFemale ? s_aFemale[nKey] : s_aOther[nKey]);
  if (nPronoun % 2 == 1)
    sOut.CapitalizeFirst();
}
