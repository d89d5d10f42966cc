#include "acetext.h"

#include "countrytext.h"

#include "qor_core/assert.h"

#include <iterator>

namespace
{
const SScopeTextEntry s_aAceLinks[] = {{"Owner", 0}};
const SScopeTextEntry s_aAceCommands[] = {
    {"GetName", 0},           {"GetSurname", 1},        {"GetCallsign", 2},       {"GetFullName", 3},
    {"GetSheHe", 4},          {"GetSheHeCap", 5},       {"GetHerHim", 6},         {"GetHerHimCap", 7},
    {"GetHerHis", 8},         {"GetHerHisCap", 9},      {"GetHersHis", 10},       {"GetHersHisCap", 11},
    {"GetHerselfHimself", 12}, {"GetHerselfHimselfCap", 13}, {"GetWing", 14},     {"GetWingShort", 15},
    {"GetAceType", 16},       {"GetMissionRegion", 17},
};
constexpr int32_t FIRST_ACE_PRONOUN = 4;
} // namespace

const SScopeTextEntry* GetAcePromotions(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aAceLinks));
  return s_aAceLinks;
}

const SScopeTextEntry* GetAceProperties(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aAceCommands));
  return s_aAceCommands;
}

void PromoteAce(const void* /*pAce*/, CContextLocalizationText& Text, int32_t nId)
{
  if (nId != 0)
  {
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    return;
  }
  Text.SetCountry(nullptr);
}

void GetAcePropertyText(const void* /*pAce*/, CString& sOut, int32_t nId)
{
  if (nId < 0 || nId >= static_cast<int32_t>(std::size(s_aAceCommands)))
  {
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    return;
  }
  if (nId >= FIRST_ACE_PRONOUN && nId < FIRST_ACE_PRONOUN + NUM_SCOPE_TEXT_PRONOUNS)
    WriteScopeTextPronoun(sOut, nId - FIRST_ACE_PRONOUN, false);
}
