#include "eventscopetext.h"

#include "country.h"
#include "eventscope.h"
#include "gamestate.h"

#include "qor_core/assert.h"

#include <iterator>

namespace
{
const SScopeTextEntry s_aEventScopeLinks[] = {{"Player", 0}, {"This", 1}, {"Root", 2}, {"From", 3}, {"Prev", 4}};
const SScopeTextEntry s_aEventScopeCommands[] = {{"GetDateText", 0}, {"GetDate", 1}, {"GetYear", 2}, {"GetMonth", 3}};
} // namespace

const SScopeTextEntry* GetEventScopePromotions(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aEventScopeLinks));
  return s_aEventScopeLinks;
}

const SScopeTextEntry* GetEventScopeProperties(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aEventScopeCommands));
  return s_aEventScopeCommands;
}

void PointTextAtScopeObject(const CEventScope& Scope, CContextLocalizationText& Text)
{
  if (const CCharacter* pCharacter = Scope.GetCharacter())
    Text.SetCharacter(pCharacter);
  else if (Scope.GetCountryTag().GetLinkIndex() >= 1)
    Text.SetCountry(Scope.GetCountryTag().FindCountry());
  else if (Scope.GetStateId() >= 1)
  {
    const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
    Text.SetState(pGameState != nullptr ? pGameState->GetState(Scope.GetStateId()) : nullptr);
  }
  else if (const CCombatant* pCombatant = Scope.GetCombatant())
    Text.SetCombatant(pCombatant);
  else if (const CAce* pAce = Scope.GetAce())
    Text.SetAce(pAce);
  else if (const COperationInstance* pOperation = Scope.GetOperation())
    Text.SetOperation(pOperation);
}

void PromoteEventScope(const void* pObject, CContextLocalizationText& Text, int32_t nId)
{
  const CEventScope& Scope = *static_cast<const CEventScope*>(pObject);
  const CEventScope* pReached = nullptr;
  switch (nId)
  {
  case 0:
  {
    const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
    Text.SetCountry(pGameState != nullptr ? pGameState->GetPlayer().FindCountry() : nullptr);
    return;
  }
  case 1:
    pReached = &Scope;
    break;
  case 2:
    pReached = Scope.GetRoot();
    break;
  case 3:
    pReached = Scope.GetFrom();
    break;
  case 4:
    pReached = Scope.GetPrev();
    break;
  default:
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    return;
  }
  Text.SetBaseScope(pReached);
  PointTextAtScopeObject(*pReached, Text);
}

void GetEventScopePropertyText(const void* /*pScope*/, CString& sOut, int32_t nId)
{
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  if (pGameState == nullptr)
    return;
  const CGameDate& Date = pGameState->GetCurrentDate();
  switch (nId)
  {
  case 0:
    sOut = Date.ToStringWithHour(false);
    break;
  case 1:
    sOut = Date.ToString();
    break;
  case 2:
    sOut = CString::FromInt(Date.GetYear());
    break;
  case 3:
    sOut = Date.GetMonthName(false);
    break;
  default:
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    break;
  }
}
