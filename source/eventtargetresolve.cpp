// Resolution of a target chain into a scope, and the scope kind a block under
// it is read for (eventtarget.h).

#include "eventtarget.h"

#include "characters/character.h"
#include "characters/country_characters.h"
#include "characters/unitleader.h"
#include "combat.h"
#include "country.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/faction.h"
#include "gamestate.h"
#include "graphics/eventtargetnames.h"
#include "resistance.h"
#include "state.h"
#include "triggers/scriptobject.h"
#include "units/unit.h"

#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "tavo_tokens.h"

namespace
{
void LogTargetError(const char* pszFormat, const CString& sArgument)
{
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), pszFormat, sArgument.c_str());
}

const CCountry* FindScopeCountry(CCountryTag Tag)
{
  return Tag.GetLinkIndex() >= 1 ? Tag.FindCountry() : nullptr;
}

// R holds only the country, or is invalid for none.
void SetCountryOrInvalid(CEventScope& Result, CCountryTag Tag)
{
  if (Tag.GetLinkIndex() >= 1)
    Result.SetCountry(Tag, true);
  else
    Result.SetValid(false);
}

// The owner of the scope's state; the empty tag (logged) for an id that names
// no state.
CCountryTag GetStateOwner(int32_t nState)
{
  const CState* pState = FindTargetState(nState);
  if (pState == nullptr)
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Invalid state id %i", nState);
    return CCountryTag();
  }
  return pState->GetOwner();
}

void ResolveOwner(const CEventScope& Source, CEventScope& Result)
{
  CCountryTag Owner;
  if (const CCombatant* pCombatant = Source.GetCombatant())
    Owner = pCombatant->GetCountryTag();
  else if (Source.GetStateId() == 0)
  {
    if (const CUnit* pUnit = Source.GetUnit())
      Owner = pUnit->GetOwner();
  }
  else
    Owner = GetStateOwner(Source.GetStateId());
  SetCountryOrInvalid(Result, Owner);
}

void ResolveController(const CEventScope& Source, CEventScope& Result)
{
  CCountryTag Controller;
  if (const CCombatant* pCombatant = Source.GetCombatant())
    Controller = pCombatant->GetCountryTag();
  else if (Source.GetStateId() != 0)
  {
    if (const CState* pState = FindTargetState(Source.GetStateId()))
      Controller = pState->GetController();
  }
  if (const CUnit* pUnit = Source.GetUnit())
    Controller = pUnit->GetController();
  SetCountryOrInvalid(Result, Controller);
}

void ResolveCapital(const CEventScope& Source, CEventScope& Result)
{
  if (const CCountry* pCountry = FindScopeCountry(Source.GetCountryTag()))
  {
    const int32_t nCapital = pCountry->GetCapitalStateId();
    if (nCapital <= 0)
    {
      LogTargetError("Country %s did not have a valid capital state for capital_scope to use.",
                     Source.GetCountryTag().GetLinkTagText());
      QOR_ASSERT_MSG(false, "Country did not have a valid capital state for capital_scope to use.");
      Result.SetValid(false);
      return;
    }
    Result.SetState(nCapital, true);
    return;
  }
  const int32_t nState = Source.GetStateId();
  const CState* pState = nState != 0 ? FindTargetState(nState) : nullptr;
  if (pState == nullptr)
  {
    if (nState != 0)
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Invalid State Id: %i", nState);
    Result.SetValid(false);
    return;
  }
  const CCountry* pOwner = FindScopeCountry(pState->GetOwner());
  if (pOwner == nullptr)
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "State id %i has no owner", nState);
    Result.SetValid(false);
    return;
  }
  if (pOwner->GetCapitalStateId() <= 0)
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Country %s, owner of state id %i has no capital",
                 pState->GetOwner().GetLinkTagText().c_str(), nState);
    Result.SetValid(false);
    return;
  }
  Result.SetState(pOwner->GetCapitalStateId(), true);
}

void ResolveOverlord(const CEventScope& Source, CEventScope& Result)
{
  const CCountry* pCountry = FindScopeCountry(Source.GetCountryTag());
  SetCountryOrInvalid(Result, pCountry != nullptr ? pCountry->GetDiplomacyStatus().GetOverlord() : CCountryTag());
}

void ResolveFactionLeader(const CEventScope& Source, CEventScope& Result)
{
  const CCountry* pCountry = FindScopeCountry(Source.GetCountryTag());
  const CFaction* pFaction = pCountry != nullptr ? pCountry->GetDiplomacyStatus().GetFaction() : nullptr;
  const CCountry* pLeader = pFaction != nullptr ? pFaction->GetLeader() : nullptr;
  SetCountryOrInvalid(Result, pLeader != nullptr ? pLeader->GetTag() : CCountryTag());
}

void ResolveOccupied(const CEventScope& Source, CEventScope& Result)
{
  const CState* pState = FindTargetState(Source.GetStateId());
  SetCountryOrInvalid(Result, pState != nullptr ? pState->GetResistance().GetOccupiedCountryTag() : CCountryTag());
}

void ResolveOpponent(const CEventScope& Source, CEventScope& Result)
{
  const CCombatant* pCombatant = Source.GetCombatant();
  CCombatant* pOpponent = pCombatant != nullptr ? pCombatant->GetOpponent() : nullptr;
  if (pOpponent != nullptr)
    Result.SetCombatant(pOpponent, true);
  else
    Result.SetValid(false);
}

void ResolveLeaderCharacter(const CEventScope& Source, CEventScope& Result)
{
  CUnitLeader* pLeader = Source.GetUnitLeaderOfCharacter();
  if (pLeader == nullptr)
    pLeader = Source.GetOperative();
  if (pLeader != nullptr && pLeader->GetCharacter() != nullptr)
    Result.SetCharacter(pLeader->GetCharacter(), true);
  else
    Result.SetValid(false);
}

// R takes the first thing the saved target holds.
void SetFromSavedTarget(const CSavedEventTarget& Target, CEventScope& Result)
{
  if (Target.GetState() != 0)
    Result.SetState(Target.GetState(), true);
  else if (Target.GetCountryTag().GetLinkIndex() >= 1)
    Result.SetCountry(Target.GetCountryTag(), true);
  else if (CUnitLeader* pLeader = Target.GetUnitLeaderOfCharacter())
    Result.SetCharacterFromUnitLeader(pLeader, true);
  else if (CCharacter* pCharacter = Target.GetCharacter())
    Result.SetCharacter(pCharacter, true);
  else if (COperationInstance* pOperation = Target.GetOperation())
    Result.SetOperation(pOperation, true);
  else if (CStrategicRegion* pRegion = Target.GetStrategicRegion())
    Result.SetStrategicRegion(pRegion, true);
  else if (CCombatant* pCombatant = Target.GetCombatant())
    Result.SetCombatant(pCombatant, true);
  else if (CAce* pAce = Target.GetAce())
    Result.SetAce(pAce, true);
  else if (CUnit* pUnit = Target.GetUnit())
    Result.SetUnit(pUnit, true);
}

// Before the game starts (loading, validation) an unknown saved target stands
// for the source's own object.
void SetFromSourceObject(const CEventScope& Source, CEventScope& Result)
{
  if (Source.GetStateId() != 0)
    Result.SetState(Source.GetStateId(), true);
  else if (Source.GetCountryTag().GetLinkIndex() >= 1)
    Result.SetCountry(Source.GetCountryTag(), true);
  else if (CUnitLeader* pLeader = Source.GetUnitLeaderOfCharacter())
    Result.SetCharacterFromUnitLeader(pLeader, true);
  else if (CCharacter* pCharacter = Source.GetCharacter())
    Result.SetCharacter(pCharacter, true);
  else if (COperationInstance* pOperation = Source.GetOperation())
    Result.SetOperation(pOperation, true);
  else if (CStrategicRegion* pRegion = Source.GetStrategicRegion())
    Result.SetStrategicRegion(pRegion, true);
  else if (CCombatant* pCombatant = Source.GetCombatant())
    Result.SetCombatant(pCombatant, true);
  else if (CAce* pAce = Source.GetAce())
    Result.SetAce(pAce, true);
  else if (CUnit* pUnit = Source.GetUnit())
    Result.SetUnit(pUnit, true);
}

// Both words of R's pair become the next draw plus the object's number, so
// that targets naming different objects draw different sequences.
void ReseedResult(CEventScope& Result)
{
  int32_t nOffset = 0;
  if (Result.GetCountryTag().GetLinkIndex() >= 1)
    nOffset = Result.GetCountryTag().GetIndex();
  else if (Result.GetStateId() != 0)
    nOffset = Result.GetStateId();
  else if (const CUnitLeader* pLeader = Result.GetUnitLeaderOfCharacter())
    nOffset = pLeader->GetLeaderIndex();
  else
    return;
  CCrudeRandom& Random = Result.AccessRandom();
  const int32_t nWord = static_cast<int32_t>(Random.Next() + static_cast<uint32_t>(nOffset));
  Random = CCrudeRandom(nWord);
}
} // namespace

CEventScope CEventTarget::Resolve(const CEventScope& Source) const
{
  CEventScope Result;
  Result = Source;
  ResolveStep(Source, Result);
  Result.SetRoot(Source.GetRoot());
  Result.SetPrev(const_cast<CEventScope*>(&Source));
  ReseedResult(Result);
  if (_pNext.IsNull())
    return Result;
  CEventScope Next = _pNext->Resolve(Result);
  // The objects, random pair and valid flag of the rest; R keeps its links.
  CEventScope* pRoot = Result.GetRoot();
  CEventScope* pFrom = Result.GetFrom() == &Result ? nullptr : Result.GetFrom();
  CEventScope* pPrev = Result.GetPrev();
  Result = Next;
  Result.SetRoot(pRoot);
  Result.SetFrom(pFrom);
  Result.SetPrev(pPrev);
  return Result;
}

void CEventTarget::ResolveStep(const CEventScope& Source, CEventScope& Result) const
{
  if (_Variable.IsSet())
  {
    SetScopeFromVariableValue(_Variable.GetValue(Source), Result);
    return;
  }
  if (_Country.IsSet())
  {
    Result.SetCountry(_Country.GetValue(), true);
    return;
  }
  if (_nCharacterToken != _invalid_)
  {
    ResolveCharacter(Source, Result);
    return;
  }
  if (_bIsEventTarget)
  {
    ResolveSavedTarget(Source, Result);
    return;
  }
  ResolveKeyword(Source, Result);
}

void CEventTarget::ResolveCharacter(const CEventScope& Source, CEventScope& Result) const
{
  const CCountryTag Country = Source.GetCountryTag();
  if (Country.GetLinkIndex() < 1)
  {
    LogTargetError("%s : Country in scope is invalid. Country is mandatory when setting character scope.",
                   CLexer::GetTokenText(_nCharacterToken));
    return;
  }
  Result.SetCountry(Country, true);
  if (CCharacter* pCharacter = GetCharacter(Source))
  {
    Result.SetCharacter(pCharacter, false);
    return;
  }
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "tried to use character " << CLexer::GetTokenText(_nCharacterToken).c_str()
      << " as scope, but could not find this character in country " << Country.GetLinkTagText().c_str()
      << ". Check that recruit_character was done before this.";
}

CCharacter* CEventTarget::GetCharacter(const CEventScope& Scope) const
{
  const CCountry* pCountry = FindScopeCountry(Scope.GetCountryTag());
  if (pCountry == nullptr || _nCharacterToken == _invalid_)
    return nullptr;
  return pCountry->GetCountryCharacters().FindCharacterByToken(_nCharacterToken, true);
}

void CEventTarget::ResolveKeyword(const CEventScope& Source, CEventScope& Result) const
{
  if (_nNumber != 0)
  {
    Result.SetState(_nNumber, true);
    return;
  }
  switch (_Token.GetType())
  {
  case LEXER_TOKEN_NUMBER:
    ResolveNamedStep(Result);
    return;
  case _this_:
    return;
  case _from_:
    Result = *Source.GetFrom();
    return;
  case _root_:
  case _prev_:
  {
    Result = _Token.GetType() == _root_ ? *Source.GetRoot() : *Source.GetPrev();
    Result.SetFrom(Source.GetRoot()->GetFrom());
    return;
  }
  case _owner_:
    ResolveOwner(Source, Result);
    return;
  case _controller_:
    ResolveController(Source, Result);
    return;
  case _capital_scope_:
    ResolveCapital(Source, Result);
    return;
  case _overlord_:
    ResolveOverlord(Source, Result);
    return;
  case _faction_leader_:
    ResolveFactionLeader(Source, Result);
    return;
  case _occupied_:
    ResolveOccupied(Source, Result);
    return;
  case _opponent_:
    ResolveOpponent(Source, Result);
    return;
  case _character_:
    ResolveLeaderCharacter(Source, Result);
    return;
  case _operation_:
    // Operatives and their operations join the scope with the intelligence
    // subsystem; until then the step finds nothing.
    return;
  default:
    QOR_ASSERT_MSG(false, "false && \"Invalid eventtarget!\"");
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
        << "Undefined event target: " << _Token.GetString();
    Result.SetValid(false);
    return;
  }
}

void CEventTarget::ResolveNamedStep(CEventScope& Result) const
{
  // The head of a chain that is no keyword ("GER.capital_scope"): a tag.
  const CCountryTagReference Country{CString(_Token.GetString())};
  if (Country.IsSet())
  {
    Result.SetCountry(Country.GetValue(), true);
    return;
  }
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "Undefined event target: " << _Token.GetString();
  Result.SetValid(false);
}

void CEventTarget::ResolveSavedTarget(const CEventScope& Source, CEventScope& Result) const
{
  const CSavedEventTarget* pFound = nullptr;
  for (const CSavedEventTarget* pTarget :
       {&Source.GetTooltipEventTarget(_nEventTargetName), &Source.GetSavedEventTarget(_nEventTargetName)})
    if (pFound == nullptr && pTarget->IsValid())
      pFound = pTarget;
  if (pFound == nullptr && CCurrentGameState::HasInstance())
  {
    const CGameState& GameState = *CCurrentGameState::GetInstance();
    for (const CSavedEventTarget* pTarget : {&GameState.FindTemporaryEventTarget(_nEventTargetName),
                                            &GameState.FindSavedEventTarget(_nEventTargetName)})
      if (pFound == nullptr && pTarget->IsValid())
        pFound = pTarget;
  }
  if (pFound != nullptr)
  {
    SetFromSavedTarget(*pFound, Result);
    return;
  }
  if (!CCurrentGameState::HasGameStarted())
  {
    SetFromSourceObject(Source, Result);
    return;
  }
  QOR_ASSERT_MSG(false, "false && \"Invalid saved event target!\"");
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "Undefined saved event target: " << ::GetEventTargetName(_nEventTargetName).c_str();
  Result.SetValid(false);
}

int32_t CEventTarget::GetScopeType() const
{
  const CEventTarget* pLast = this;
  while (pLast->GetNext() != nullptr)
    pLast = pLast->GetNext();
  if (pLast->_Country.IsSet())
    return SCOPE_TYPE_COUNTRY;
  if (pLast->_nCharacterToken != _invalid_)
    return SCOPE_TYPE_CHARACTER;
  if (pLast->_Variable.IsSet() || pLast->_bIsEventTarget)
    return SCOPE_TYPE_NONE;
  if (pLast->_nNumber != 0)
    return SCOPE_TYPE_STATE;
  switch (pLast->_Token.GetType())
  {
  case LEXER_TOKEN_NUMBER:
  case _capital_scope_:
    return SCOPE_TYPE_STATE;
  case _owner_:
  case _controller_:
  case _overlord_:
  case _faction_leader_:
  case _occupied_:
    return SCOPE_TYPE_COUNTRY;
  case _this_:
  case _root_:
  case _prev_:
  case _from_:
    return SCOPE_TYPE_NONE;
  case _operation_:
    return SCOPE_TYPE_OPERATION;
  case _opponent_:
    return SCOPE_TYPE_COMBATANT;
  case _character_:
    return SCOPE_TYPE_CHARACTER;
  default:
    QOR_ASSERT_MSG(false, "false && \"no scope?\"");
    return SCOPE_TYPE_NONE;
  }
}
