// Scope values: the encoding of countries, states and unit leaders in script
// variables, and following a reference's scope chain.

#include "scoppedvariable.h"

#include "characters/country_characters.h"
#include "characters/unitleader.h"
#include "country.h"
#include "countrydatabase.h"
#include "countrytag.h"
#include "eventscope.h"
#include "gamestate.h"
#include "state.h"

#include "qor_core/assert.h"

#include "tavo_tokens.h"

namespace
{
constexpr uint32_t SCOPE_VALUE_ID_MASK = ~INVALID_MASK;
constexpr int32_t MAX_TAG_BYTES = 3;

// The state of an id when it exists in the current game state.
bool IsExistingState(int32_t nState)
{
  if (!CCurrentGameState::HasInstance())
    return false;
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  return nState > 0 && nState < pGameState->GetNumberOfStates() && pGameState->GetState(nState) != nullptr;
}

int32_t GetNumberOfStates()
{
  return CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance()->GetNumberOfStates() : 0;
}

bool DecodeUnitLeader(uint32_t nIndex, CEventScope& Scope)
{
  if (!CCurrentGameState::HasInstance())
    return false;
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  // The value may come from script arithmetic: an index the list has not is
  // no leader, and no report.
  if (nIndex >= static_cast<uint32_t>(pGameState->GetUnitLeaders().GetSize()))
    return false;
  CUnitLeader* pLeader = pGameState->GetUnitLeader(static_cast<int32_t>(nIndex));
  if (pLeader == nullptr)
    return false;
  Scope.SetCharacterFromUnitLeader(pLeader, true);
  return true;
}

bool DecodeCountry(uint32_t nBits, CEventScope& Scope)
{
  if (!CCountryDataBase::HasInstance())
    return false;
  char szTag[MAX_TAG_BYTES + 1] = {};
  for (int32_t i = 0; i < MAX_TAG_BYTES; ++i)
    szTag[i] = static_cast<char>((nBits >> (8 * i)) & 0xFFu);
  const CCountryTagReference Reference{CString(szTag)};
  if (!Reference.IsSet())
    return false;
  Scope.SetCountry(Reference.GetValue(), true);
  return true;
}

bool DecodeCharacterOfCountry(CFixedPoint Value, CEventScope& Scope)
{
  const CCountry* pCountry = Scope.GetCountryTag().IsValid() ? Scope.GetCountryTag().GetCountry() : nullptr;
  if (pCountry == nullptr)
    return false;
  CCharacter* pCharacter = pCountry->GetCountryCharacters().GetCharacterById(Value.ToInt(), true);
  if (pCharacter == nullptr)
    return false;
  Scope.SetCharacter(pCharacter, false);
  return true;
}
} // namespace

CFixedPoint ScopeValueFromTag(const CCountryTag& Tag)
{
  const CString& sText = Tag.GetLinkTagText();
  uint32_t nTag = 0;
  for (int32_t i = 0; i < 4 && i < sText.GetLength(); ++i)
    nTag |= static_cast<uint32_t>(static_cast<uint8_t>(sText[i])) << (8 * i);
  QOR_ASSERT_MSG((INVALID_MASK & nTag) == 0, "( INVALID_MASK & nTag ) == 0 && \"Tell Engin\"");
  return CFixedPoint::FromRaw(static_cast<int32_t>(SCOPE_VALUE_COUNTRY | nTag));
}

CFixedPoint ScopeValueFromCountry(const CCountry& Country) { return ScopeValueFromTag(Country.GetTag()); }

CFixedPoint ScopeValueFromStateId(int32_t nStateId)
{
  const uint32_t nId = static_cast<uint32_t>(nStateId);
  QOR_ASSERT_MSG((INVALID_MASK & nId) == 0, "( INVALID_MASK & StateID ) == 0 && \"Tell Engin\"");
  return CFixedPoint::FromRaw(static_cast<int32_t>(SCOPE_VALUE_STATE | nId));
}

CFixedPoint ScopeValueFromState(const CState& State) { return ScopeValueFromStateId(State.GetId()); }

CFixedPoint ScopeValueFromUnitLeader(const CUnitLeader& Leader)
{
  const uint32_t nIndex = static_cast<uint32_t>(Leader.GetLeaderIndex());
  return CFixedPoint::FromRaw(static_cast<int32_t>(SCOPE_VALUE_UNIT_LEADER | nIndex));
}

bool SetScopeFromVariableValue(CFixedPoint Value, CEventScope& Scope)
{
  const uint32_t nRaw = static_cast<uint32_t>(Value.GetRaw());
  if (nRaw == 0)
    return false;
  const uint32_t nType = nRaw & INVALID_MASK;
  if (nType == SCOPE_VALUE_UNIT_LEADER && DecodeUnitLeader(nRaw & SCOPE_VALUE_ID_MASK, Scope))
    return true;
  if (nType == SCOPE_VALUE_STATE)
  {
    const int32_t nState = static_cast<int32_t>(nRaw & SCOPE_VALUE_ID_MASK);
    if (!IsExistingState(nState))
      return false;
    Scope.SetState(nState, true);
    return true;
  }
  if (nType == SCOPE_VALUE_COUNTRY && DecodeCountry(nRaw & SCOPE_VALUE_ID_MASK, Scope))
    return true;
  if (Value.GetRaw() >= 0 && static_cast<int64_t>(Value.GetRaw()) <= static_cast<int64_t>(GetNumberOfStates()) * 1000 &&
      Value.GetRaw() % 1000 == 0 && IsExistingState(Value.GetRaw() / 1000))
  {
    Scope.SetState(Value.GetRaw() / 1000, true);
    return true;
  }
  return DecodeCharacterOfCountry(Value, Scope);
}

const CEventScope& ApplyScopeChain(const CEventScope& Scope, const CQorArray<int32_t>& Chain)
{
  const CEventScope* pScope = &Scope;
  for (const int32_t nWord : Chain)
  {
    if (nWord == _from_)
      pScope = pScope->GetFrom();
    else if (nWord == _root_)
      pScope = pScope->GetRoot();
    else if (nWord == _prev_)
      pScope = pScope->GetPrev();
  }
  return *pScope;
}
