#include "unitleadertext.h"

#include "characters/character.h"
#include "characters/unitleader.h"
#include "countrytext.h"

#include "karvanelib/localize.h"

#include "qor_core/assert.h"

#include <iterator>

namespace
{
const SScopeTextEntry s_aUnitLeaderLinks[] = {{"Owner", 0}};
const SScopeTextEntry s_aUnitLeaderCommands[] = {
    {"GetName", 0},       {"GetLeaderSkill", 1},        {"GetRank", 2},        {"GetSheHe", 3},
    {"GetSheHeCap", 4},   {"GetHerHim", 5},             {"GetHerHimCap", 6},   {"GetHerHis", 7},
    {"GetHerHisCap", 8},  {"GetHersHis", 9},            {"GetHersHisCap", 10}, {"GetHerselfHimself", 11},
    {"GetHerselfHimselfCap", 12}, {"GetCodeName", 13},
};
constexpr int32_t FIRST_LEADER_PRONOUN = 3;

const char* GetRankKey(EUnitLeaderType eType)
{
  switch (eType)
  {
  case EUnitLeaderType::FieldMarshal:
    return "fm_leader";
  case EUnitLeaderType::CorpsCommander:
    return "cc_leader";
  case EUnitLeaderType::Navy:
    return "navy_leader";
  case EUnitLeaderType::Operative:
    return "OPERATIVE";
  }
  QOR_ASSERT_FAIL("!\"Invalid value\"");
  return nullptr;
}
} // namespace

const SScopeTextEntry* GetUnitLeaderPromotions(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aUnitLeaderLinks));
  return s_aUnitLeaderLinks;
}

const SScopeTextEntry* GetUnitLeaderProperties(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aUnitLeaderCommands));
  return s_aUnitLeaderCommands;
}

void PromoteUnitLeader(const void* /*pUnitLeader*/, CContextLocalizationText& Text, int32_t nId)
{
  if (nId != 0)
  {
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    return;
  }
  Text.SetCountry(nullptr);
}

void GetUnitLeaderPropertyText(const void* pObject, CString& sOut, int32_t nId)
{
  const CUnitLeader& Leader = *static_cast<const CUnitLeader*>(pObject);
  if (nId >= FIRST_LEADER_PRONOUN && nId < FIRST_LEADER_PRONOUN + NUM_SCOPE_TEXT_PRONOUNS)
  {
    WriteScopeTextPronoun(sOut, nId - FIRST_LEADER_PRONOUN, false);
    return;
  }
  switch (nId)
  {
  case 0:
    if (const CCharacter* pCharacter = Leader.GetCharacter())
      sOut = pCharacter->GetName();
    break;
  case 1:
    break;
  case 2:
    if (const char* pszKey = GetRankKey(Leader.GetLeaderType()))
      Localize(sOut, pszKey);
    break;
  case 13:
    sOut.Clear();
    break;
  default:
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    break;
  }
}
