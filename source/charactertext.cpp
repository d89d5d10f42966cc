#include "charactertext.h"

#include "characters/character.h"
#include "countrytext.h"

#include "qor_core/assert.h"

#include <iterator>

namespace
{
const SScopeTextEntry s_aCharacterLinks[] = {{"Owner", 0}};
// The ideology ids are swapped against their rows; texts rely on the ids.
const SScopeTextEntry s_aCharacterCommands[] = {
    {"GetName", 0},      {"GetSheHe", 1},           {"GetSheHeCap", 2},        {"GetHerHim", 3},
    {"GetHerHimCap", 4}, {"GetHerHis", 5},          {"GetHerHisCap", 6},       {"GetHersHis", 7},
    {"GetHersHisCap", 8}, {"GetHerselfHimself", 9}, {"GetHerselfHimselfCap", 10}, {"GetIdeology", 12},
    {"GetIdeologyGroup", 11},
};
constexpr int32_t FIRST_CHARACTER_PRONOUN = 1;
} // namespace

const SScopeTextEntry* GetCharacterPromotions(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aCharacterLinks));
  return s_aCharacterLinks;
}

const SScopeTextEntry* GetCharacterProperties(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aCharacterCommands));
  return s_aCharacterCommands;
}

void PromoteCharacter(const void* /*pCharacter*/, CContextLocalizationText& Text, int32_t nId)
{
  if (nId != 0)
  {
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    return;
  }
  Text.SetCountry(nullptr);
}

void GetCharacterPropertyText(const void* pObject, CString& sOut, int32_t nId)
{
  const CCharacter& Character = *static_cast<const CCharacter*>(pObject);
  if (nId >= FIRST_CHARACTER_PRONOUN && nId < FIRST_CHARACTER_PRONOUN + NUM_SCOPE_TEXT_PRONOUNS)
  {
    WriteScopeTextPronoun(sOut, nId - FIRST_CHARACTER_PRONOUN, false);
    return;
  }
  switch (nId)
  {
  case 0:
    sOut = Character.GetName();
    break;
  case 11:
  case 12:
    // No country-leader roles yet: no ideologies to join.
    break;
  default:
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    break;
  }
}
