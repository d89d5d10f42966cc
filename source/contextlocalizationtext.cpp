#include "contextlocalizationtext.h"

#include "acetext.h"
#include "charactertext.h"
#include "country.h"
#include "countrytext.h"
#include "eventscope.h"
#include "eventscopetext.h"
#include "gamestate.h"
#include "graphics/eventtargetnames.h"
#include "operationtext.h"
#include "scoppedvariable.h"
#include "scriptedlocalization.h"
#include "state.h"
#include "statetext.h"
#include "characters/country_characters.h"
#include "unitleadertext.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"

#include "qor_core/assert.h"

namespace
{
const SScopeTextEntry* GetNoNames(int32_t& nCount)
{
  nCount = 0;
  return nullptr;
}
void PromoteNothing(const void* /*pObject*/, CContextLocalizationText& /*Text*/, int32_t /*nId*/) {}
void WriteNothing(const void* /*pObject*/, CString& /*sOut*/, int32_t /*nId*/) {}

const SScopeTextKind s_aKinds[NUM_SCOPE_TEXT_POINTERS] = {
    {&GetEventScopePromotions, &PromoteEventScope, &GetEventScopeProperties, &GetEventScopePropertyText},
    {&GetCountryPromotions, &PromoteCountry, &GetCountryProperties, &GetCountryPropertyText},
    {&GetStatePromotions, &PromoteState, &GetStateProperties, &GetStatePropertyText},
    {&GetNoNames, &PromoteNothing, &GetNoNames, &WriteNothing},
    {&GetAcePromotions, &PromoteAce, &GetAceProperties, &GetAcePropertyText},
    {&GetUnitLeaderPromotions, &PromoteUnitLeader, &GetUnitLeaderProperties, &GetUnitLeaderPropertyText},
    {&GetCharacterPromotions, &PromoteCharacter, &GetCharacterProperties, &GetCharacterPropertyText},
    {&GetNoNames, &PromoteNothing, &GetNoNames, &WriteNothing},
    {&GetOperationPromotions, &PromoteOperation, &GetOperationProperties, &GetOperationPropertyText},
};

// The seeds of the scopes a text makes for a scripted text and for a tag.
constexpr int32_t SCRIPTED_TEXT_SCOPE_SEED = 424242;

const CGameState* FindGameState() { return CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr; }

// Digits with an optional leading sign.
bool IsIntegerWord(const STextSegment& Segment)
{
  int32_t i = 0;
  if (Segment.nLength > 0 && (Segment.pText[0] == '-' || Segment.pText[0] == '+'))
    i = 1;
  if (i >= Segment.nLength)
    return false;
  for (; i < Segment.nLength; ++i)
    if (Segment.pText[i] < '0' || Segment.pText[i] > '9')
      return false;
  return true;
}

// A number beyond the 32-bit range names no state.
int32_t ParseStateId(const STextSegment& Segment)
{
  const int64_t nValue = Segment.nLength > 12 ? -1 : CString(Segment.pText, Segment.nLength).ToInt64();
  return nValue > INT32_MAX || nValue < INT32_MIN ? -1 : static_cast<int32_t>(nValue);
}

// The first valid target of the name: the scope's tooltip and saved targets,
// then the game's.
const CSavedEventTarget* FindTextEventTarget(const CEventScope& Scope, uint16_t nName)
{
  if (const CSavedEventTarget& Target = Scope.GetTooltipEventTarget(nName); Target.IsValid())
    return &Target;
  if (const CSavedEventTarget& Target = Scope.GetSavedEventTarget(nName); Target.IsValid())
    return &Target;
  const CGameState* pGameState = FindGameState();
  if (pGameState == nullptr)
    return nullptr;
  if (const CSavedEventTarget& Target = pGameState->FindTemporaryEventTarget(nName); Target.IsValid())
    return &Target;
  if (const CSavedEventTarget& Target = pGameState->FindSavedEventTarget(nName); Target.IsValid())
    return &Target;
  return nullptr;
}

// Makes Scope hold the pointed object alone, linked to the text's scope.
void MakeObjectScope(int32_t nKind, const void* pObject, const CEventScope* pBase, CEventScope& Scope)
{
  switch (nKind)
  {
  case COUNTRY_POINTER:
    Scope.SetCountry(static_cast<const CCountry*>(pObject)->GetTag(), true);
    break;
  case STATE_POINTER:
    Scope.SetState(static_cast<const CState*>(pObject)->GetId(), true);
    break;
  case ACE_POINTER:
    Scope.SetAce(const_cast<CAce*>(static_cast<const CAce*>(pObject)), true);
    break;
  case UNIT_LEADER_POINTER:
    Scope.SetCharacterFromUnitLeader(const_cast<CUnitLeader*>(static_cast<const CUnitLeader*>(pObject)), true);
    break;
  case CHARACTER_POINTER:
    Scope.SetCharacter(const_cast<CCharacter*>(static_cast<const CCharacter*>(pObject)), true);
    break;
  case COMBATANT_POINTER:
    Scope.SetCombatant(const_cast<CCombatant*>(static_cast<const CCombatant*>(pObject)), true);
    break;
  default:
    break;
  }
  if (pBase == nullptr)
    return;
  Scope.SetRoot(pBase->GetRoot());
  Scope.SetPrev(const_cast<CEventScope*>(pBase));
  Scope.SetFrom(pBase->GetFrom());
}
} // namespace

const SScopeTextKind& GetScopeTextKind(int32_t nKind)
{
  QOR_ASSERT(nKind >= 0 && nKind < NUM_SCOPE_TEXT_POINTERS);
  return s_aKinds[nKind >= 0 && nKind < NUM_SCOPE_TEXT_POINTERS ? nKind : 3];
}

int32_t FindScopeTextName(const SScopeTextEntry* pEntries, int32_t nCount, const STextSegment& Segment)
{
  for (int32_t i = 0; i < nCount; ++i)
    if (Segment.EqualsNoCase(pEntries[i].pszName))
      return pEntries[i].nId;
  return -1;
}

int32_t FindScopeTextNameExact(const SScopeTextEntry* pEntries, int32_t nCount, const CString& sName)
{
  for (int32_t i = 0; i < nCount; ++i)
    if (sName == pEntries[i].pszName)
      return pEntries[i].nId;
  return -1;
}

CContextLocalizationText::CContextLocalizationText(bool bLocalize) : _bLocalize(bLocalize)
{
}

void CContextLocalizationText::SetPointer(int32_t nKind, const void* pObject)
{
  for (const void*& pPointer : _Pointers)
    pPointer = nullptr;
  _Pointers[nKind] = pObject;
  _CurrentPointer = nKind;
}

void CContextLocalizationText::SetScope(const CEventScope* pScope)
{
  QOR_ASSERT_MSG(pScope != nullptr, "pScope");
  SetPointer(SCOPE_POINTER, pScope);
  _pScope = pScope;
}

void CContextLocalizationText::SetCountry(const CCountry* pCountry)
{
  QOR_ASSERT_MSG(pCountry != nullptr, "pCountry");
  SetPointer(COUNTRY_POINTER, pCountry);
}

void CContextLocalizationText::SetState(const CState* pState)
{
  QOR_ASSERT_MSG(pState != nullptr, "pState");
  SetPointer(STATE_POINTER, pState);
}

void CContextLocalizationText::SetAce(const CAce* pAce)
{
  QOR_ASSERT_MSG(pAce != nullptr, "pAce");
  SetPointer(ACE_POINTER, pAce);
}

void CContextLocalizationText::SetUnitLeader(const CUnitLeader* pUnitLeader)
{
  QOR_ASSERT_MSG(pUnitLeader != nullptr, "pUnitLeader");
  SetPointer(UNIT_LEADER_POINTER, pUnitLeader);
}

void CContextLocalizationText::SetCharacter(const CCharacter* pCharacter)
{
  QOR_ASSERT_MSG(pCharacter != nullptr, "pCharacter");
  SetPointer(CHARACTER_POINTER, pCharacter);
}

void CContextLocalizationText::SetCombatant(const CCombatant* pCombatant)
{
  QOR_ASSERT_MSG(pCombatant != nullptr, "pCombatant");
  SetPointer(COMBATANT_POINTER, pCombatant);
}

void CContextLocalizationText::SetOperation(const COperationInstance* pOperation)
{
  SetPointer(OPERATION_POINTER, pOperation);
}

void CContextLocalizationText::RunCommand(CString& sOut, const STextSegment& Segment)
{
  // No slot belongs to NO_POINTER: nothing may be read for it.
  if (_CurrentPointer == NO_POINTER)
  {
    QOR_ASSERT_FAIL("_CurrentPointer != NO_POINTER");
    return;
  }
  const SScopeTextKind& Kind = GetScopeTextKind(_CurrentPointer);
  int32_t nCount = 0;
  const SScopeTextEntry* pNames = Kind.PropertyList(nCount);
  const int32_t nId = FindScopeTextName(pNames, nCount, Segment);
  if (nId >= 0)
  {
    const void* pObject = _Pointers[_CurrentPointer];
    if (pObject == nullptr)
    {
      QOR_ASSERT_FAIL("_Pointers[ _CurrentPointer ]");
      sOut = "NULL";
      return;
    }
    Kind.Property(pObject, sOut, nId);
    return;
  }
  if (_CurrentPointer == 3 || _CurrentPointer > COMBATANT_POINTER)
  {
    QOR_ASSERT_FAIL("!\"Unknown property\"");
    return;
  }
  RunScriptedLocalization(sOut, Segment);
}

void CContextLocalizationText::RunScriptedLocalization(CString& sOut, const STextSegment& Segment) const
{
  const CScriptedLocalisationDatabase* pDatabase = CScriptedLocalisationDatabase::HasInstance()
                                                       ? &CScriptedLocalisationDatabase::GetInstance()
                                                       : nullptr;
  const CScriptedLocalization* pText = pDatabase != nullptr ? pDatabase->Find(Segment.ToString()) : nullptr;
  if (pText == nullptr)
    return;
  CString sChosen;
  if (_CurrentPointer == SCOPE_POINTER)
  {
    if (_pScope != nullptr)
      sChosen = pText->GetText(*_pScope);
  }
  else if (const void* pObject = _Pointers[_CurrentPointer])
  {
    CEventScope Scope(SCRIPTED_TEXT_SCOPE_SEED);
    MakeObjectScope(_CurrentPointer, pObject, _pScope, Scope);
    sChosen = pText->GetText(Scope);
  }
  if (sChosen.IsEmpty())
    return;
  if (_bLocalize)
    Localize(sOut, sChosen.c_str());
  else
    sOut = sChosen;
}

void CContextLocalizationText::FollowLink(const STextSegment& Segment)
{
  if (_CurrentPointer == NO_POINTER)
  {
    QOR_ASSERT_FAIL("_CurrentPointer != NO_POINTER");
    return;
  }
  // The event scope's links are always taken from the base scope, which
  // they replace: kind 0 goes straight to them.
  if (_CurrentPointer != SCOPE_POINTER)
  {
    const SScopeTextKind& Kind = GetScopeTextKind(_CurrentPointer);
    int32_t nCount = 0;
    const SScopeTextEntry* pNames = Kind.PromotionList(nCount);
    if (const int32_t nId = FindScopeTextName(pNames, nCount, Segment); nId >= 0)
    {
      const void* pObject = _Pointers[_CurrentPointer];
      if (pObject == nullptr)
      {
        QOR_ASSERT_FAIL("_Pointers[ _CurrentPointer ]");
        return;
      }
      Kind.Promote(pObject, *this, nId);
      return;
    }
  }
  int32_t nScopeLinks = 0;
  const SScopeTextEntry* pScopeLinks = GetEventScopePromotions(nScopeLinks);
  if (const int32_t nId = FindScopeTextName(pScopeLinks, nScopeLinks, Segment); nId >= 0)
  {
    const CEventScope* pScope = _pScope;
    SetScope(pScope);
    if (pScope != nullptr)
      PromoteEventScope(pScope, *this, nId);
    return;
  }
  if (FollowCountryTag(Segment) || FollowCountryCharacter(Segment) || FollowStateId(Segment))
    return;
  if (_CurrentPointer == SCOPE_POINTER)
  {
    FollowSavedEventTarget(Segment);
    return;
  }
  QOR_ASSERT_FAIL("!\"Unknown promotion\"");
}

bool CContextLocalizationText::FollowCountryTag(const STextSegment& Segment)
{
  if (Segment.nLength <= 0)
    return false;
  const CCountryTagReference Reference(Segment.ToString());
  if (!Reference.IsSet())
    return false;
  const CCountryTag Tag = Reference.GetValue();
  if (Tag.GetLinkIndex() < 1)
    return false;
  SetCountry(Tag.FindCountry());
  return true;
}

bool CContextLocalizationText::FollowCountryCharacter(const STextSegment& Segment)
{
  const CCountry* pCountry = static_cast<const CCountry*>(_Pointers[COUNTRY_POINTER]);
  if (pCountry == nullptr)
    return false;
  const int32_t nToken = CLexer::FindTokenByName(Segment.ToString().c_str(), 0);
  if (nToken <= 0)
    return false;
  const CCharacter* pCharacter = pCountry->GetCountryCharacters().FindCharacterByToken(nToken, true);
  if (pCharacter == nullptr)
    return false;
  SetCharacter(pCharacter);
  return true;
}

bool CContextLocalizationText::FollowStateId(const STextSegment& Segment)
{
  if (!IsIntegerWord(Segment))
    return false;
  const int32_t nId = ParseStateId(Segment);
  const CGameState* pGameState = FindGameState();
  if (pGameState == nullptr || nId <= 0 || nId >= pGameState->GetNumberOfStates())
  {
    QOR_ASSERT_FAIL("!\"Unknown state\"");
    return true;
  }
  SetState(pGameState->GetState(nId));
  return true;
}

bool CContextLocalizationText::FollowSavedEventTarget(const STextSegment& Segment)
{
  const CEventScope* pScope = static_cast<const CEventScope*>(_Pointers[SCOPE_POINTER]);
  const uint16_t nName = FindEventTargetNameIndex(Segment.ToString());
  if (pScope == nullptr || nName == 0)
    return false;
  const CSavedEventTarget* pTarget = FindTextEventTarget(*pScope, nName);
  if (pTarget == nullptr)
    return false;
  const CGameState* pGameState = FindGameState();
  if (pTarget->GetState() != 0)
    SetState(pGameState != nullptr ? pGameState->GetState(pTarget->GetState()) : nullptr);
  else if (pTarget->GetCountryTag().GetLinkIndex() >= 1)
    SetCountry(pTarget->GetCountryTag().FindCountry());
  else if (const CUnitLeader* pLeader = pTarget->GetUnitLeaderOfCharacter())
    SetUnitLeader(pLeader);
  else if (const CCharacter* pCharacter = pTarget->GetCharacter())
    SetCharacter(pCharacter);
  else if (const CCombatant* pCombatant = pTarget->GetCombatant())
    SetCombatant(pCombatant);
  else if (const COperationInstance* pOperation = pTarget->GetOperation())
    SetOperation(pOperation);
  else if (const CAce* pAce = pTarget->GetAce())
    SetAce(pAce);
  else
    return false;
  return true;
}

void CContextLocalizationText::EvaluateVariable(CFixedPoint& Value, const CString& sExpression)
{
  // Flags ("<flag>:days", "<flag>:days_left") are kept by countries, states
  // and the game once the flag stores exist; until then every expression
  // is a script value.
  CScopedVariable Variable;
  Variable.Parse(sExpression);
  if (_pScope == nullptr)
  {
    Value = CFixedPoint::FromRaw(0);
    return;
  }
  Value = Variable.GetValue(*_pScope);
}

void CContextLocalizationText::CopyBaseScope(CEventScope& Scope)
{
  if (_pScope != nullptr)
    Scope = *_pScope;
}

void CContextLocalizationText::SaveState()
{
  _SavedCurrentPointer = _CurrentPointer;
  for (int32_t i = 0; i < NUM_SCOPE_TEXT_POINTERS; ++i)
    _SavedPointers[i] = _Pointers[i];
}

void CContextLocalizationText::RestoreState()
{
  _CurrentPointer = _SavedCurrentPointer;
  for (int32_t i = 0; i < NUM_SCOPE_TEXT_POINTERS; ++i)
    _Pointers[i] = _SavedPointers[i];
}

CString LocalizeInScope(const CEventScope& Scope, const CString& sText)
{
  CString sOut;
  return ProcessStringInScope(Scope, sOut, sText);
}

CString& ProcessStringInScope(const CEventScope& Scope, CString& sOut, const CString& sText)
{
  CContextLocalizationText Text(true);
  Text.SetScope(&Scope);
  return Text.ProcessString(sOut, sText, 0, false);
}
