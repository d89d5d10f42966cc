// Evaluating a CScopedVariable in a scope and reaching its slot
// (scoppedvariable.h: "Evaluation").

#include "scoppedvariable.h"

#include "characters/character.h"
#include "characters/country_characters.h"
#include "characters/unitleader.h"
#include "combat.h"
#include "country.h"
#include "eventscope.h"
#include "gamestate.h"
#include "meantimetohappen.h"
#include "savedeventtarget.h"
#include "state.h"
#include "triggers/triggerthreadstate.h"
#include "variables.h"

#include "karvanelib/random.h"
#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/qordefval.h"

namespace
{
const char* const NO_STORE = "pVariables != nullptr && \"invalid event scope to get variable\"";

// Where writes go that find no store: one word per thread, so that worker
// threads never write the same word.
int32_t& AccessScratchSlot()
{
  static TQorDefVal<int32_t> s_nScratch(0);
  return s_nScratch.Get();
}

CVariables* StoreOfCountry(const CCountryTag& Tag)
{
  CCountry* pCountry = Tag.IsValid() ? Tag.AccessCountry() : nullptr;
  return pCountry != nullptr ? &pCountry->AccessVariables() : nullptr;
}

// Without a game state its accessor reports.
CVariables* StoreOfState(int32_t nState)
{
  CGameState* pGameState = CCurrentGameState::AccessInstance();
  CState* pState = pGameState != nullptr ? pGameState->AccessState(nState) : nullptr;
  return pState != nullptr ? &pState->AccessVariables() : nullptr;
}

CVariables* StoreOfCharacter(CCharacter* pCharacter)
{
  return pCharacter != nullptr ? &pCharacter->AccessVariables() : nullptr;
}

CVariables* GlobalStore()
{
  CGameState* pGameState = CCurrentGameState::AccessInstance();
  return pGameState != nullptr ? &pGameState->AccessVariables() : nullptr;
}

CCharacter* BestLeaderCharacter(const CCombatant& Combatant)
{
  const CUnitLeader* pLeader = Combatant.GetBestLeader();
  return pLeader != nullptr ? pLeader->GetCharacter() : nullptr;
}

CFixedPoint DrawThreadRandom()
{
  CSimpleRandom* pRandom = GetThreadRandom();
  QOR_ASSERT_MSG(pRandom != nullptr, "pRandom");
  return pRandom != nullptr ? pRandom->RandomFixed() : CFixedPoint();
}

// What a target adds to a key: a country's tag text in lower case, a state's
// id, else the raw value as an unsigned number of thousandths.
void AppendTargetToKey(CString& sKey, CFixedPoint Target)
{
  CEventScope Decoded;
  SetScopeFromVariableValue(Target, Decoded);
  if (Decoded.GetCountryTag().IsValid())
  {
    CString sTag = Decoded.GetCountryTag().GetLinkTagText();
    sTag.ToLower();
    sKey += sTag;
    return;
  }
  if (Decoded.GetStateId() > 0)
  {
    sKey += CString::FromInt(Decoded.GetStateId());
    return;
  }
  const uint32_t nRaw = static_cast<uint32_t>(Target.GetRaw());
  sKey += CString::FromUnsignedInt(nRaw / 1000);
  if (nRaw % 1000 != 0)
  {
    sKey += '_';
    sKey += CString::FromUnsignedInt(nRaw % 1000);
  }
}

// The names of what the value encodes, else the number.
CString GetValueText(CFixedPoint Value)
{
  CString sText;
  DescribeVariableValue(Value.GetRaw(), sText);
  return sText.IsEmpty() ? Value.ToString() : sText;
}
} // namespace

// Construction ------------------------------------------------------------------------

CScopedVariable::CScopedVariable() = default;

CScopedVariable::CScopedVariable(const CScopedVariable& Other) = default;

CScopedVariable& CScopedVariable::operator=(const CScopedVariable& Other) = default;

CScopedVariable::~CScopedVariable() = default;

CScopedVariable CScopedVariable::FromIntConstant(int32_t n)
{
  return FromRawConstant(CFixedPoint::FromInt(n).GetRaw());
}

CScopedVariable CScopedVariable::FromRawConstant(int32_t nRaw)
{
  CScopedVariable Constant;
  Constant._Constant = CFixedPoint::FromRaw(nRaw);
  return Constant;
}

// Evaluation --------------------------------------------------------------------------

CFixedPoint CScopedVariable::GetValue(const CEventScope& Scope, const CScopedVariable* pIndex,
                                      bool bPreferCharacter) const
{
  if (_bConstant)
    return _Constant;
  if (_bAIRandom)
    return DrawThreadRandom();
  if (_pMeanTimeToHappen != nullptr)
    return _pMeanTimeToHappen->Calculate(Scope);
  if (_sName.IsEmpty() && !_bRandom)
    return GetScopeValue(Scope, bPreferCharacter);

  const CString sKey = GetFullName(Scope, pIndex);
  const CVariables& Temporary = GetCurrentVariables();
  if (_bTemporary)
    return CFixedPoint::FromRaw(Temporary.Get(sKey, 0));
  if (_ScopeChain.IsEmpty() && !_bRandom && Temporary.Has(sKey))
    return CFixedPoint::FromRaw(Temporary.Get(sKey, 0));

  CCountryTag Country;
  int32_t nState = 0;
  CCharacter* pCharacter = nullptr;
  const CVariables* pVariables = ResolveVariables(Scope, Country, nState, pCharacter);
  CFixedPoint Value;
  if (pVariables != nullptr && GetStoreValue(Scope, pIndex, *pVariables, Country, nState, Value))
    return Value;
  const CFixedPoint Default = GetDefaultValue(Scope);
  return pVariables != nullptr ? CFixedPoint::FromRaw(pVariables->Get(sKey, Default.GetRaw())) : Default;
}

bool CScopedVariable::GetStoreValue(const CEventScope& Scope, const CScopedVariable* pIndex,
                                    const CVariables& Variables, const CCountryTag& Country, int32_t nState,
                                    CFixedPoint& Value) const
{
  if (_bRandom)
  {
    Value = GetScriptRandomValue(Scope);
    return true;
  }
  const DynamicVariableMap* pTable = Variables.GetGameVariables();
  if (pTable == nullptr)
    return false;
  const auto Found = pTable->find(_sName);
  if (Found == pTable->end())
    return false;
  // The getter sees the object the reference resolved to as the scope's
  // only one: a resolved state wins over a resolved country.
  CEventScope Prepared(ApplyScopeChain(Scope, _ScopeChain));
  if (Country.IsValid())
    Prepared.SetCountry(Country, true);
  if (nState > 0)
    Prepared.SetState(nState, true);
  Value = Found->second.Getter(Prepared, GetIndexNumber(EffectiveIndex(pIndex), Scope), _pTarget.GetRaw());
  return true;
}

CFixedPoint CScopedVariable::GetScopeValue(const CEventScope& Scope, bool bPreferCharacter) const
{
  CCountryTag Country;
  int32_t nState = 0;
  CCharacter* pCharacter = nullptr;
  ResolveVariables(Scope, Country, nState, pCharacter);
  if (pCharacter != nullptr && (bPreferCharacter || !Country.IsValid()))
  {
    if (const CUnitLeader* pLeader = pCharacter->GetUnitLeaderRole())
      return ScopeValueFromUnitLeader(*pLeader);
    return CFixedPoint::FromInt(pCharacter->GetId().GetID());
  }
  if (!Country.IsValid())
    return nState > 0 ? ScopeValueFromStateId(nState) : CFixedPoint();
  return ScopeValueFromTag(Country);
}

CFixedPoint CScopedVariable::GetDefaultValue(const CEventScope& Scope) const
{
  return _pDefault.IsNull() ? CFixedPoint() : _pDefault->GetValue(Scope);
}

int32_t CScopedVariable::GetIndexNumber(const CScopedVariable* pIndex, const CEventScope& Scope)
{
  if (pIndex == nullptr || pIndex->IsNum())
    return -1;
  return pIndex->GetValue(Scope).ToIntRounded();
}

CFixedPoint CScopedVariable::GetValueIn(const CVariables* pVariables, const CEventScope& Scope,
                                        const CScopedVariable* pIndex) const
{
  const CString sKey = GetFullName(Scope, pIndex);
  const CFixedPoint Default = GetDefaultValue(Scope);
  return pVariables != nullptr ? CFixedPoint::FromRaw(pVariables->Get(sKey, Default.GetRaw())) : Default;
}

CString CScopedVariable::GetFullName(const CEventScope& Scope, const CScopedVariable* pIndex) const
{
  CString sKey = _sName;
  if (!_pTarget.IsNull())
    AppendTargetToKey(sKey, _pTarget->GetValue(Scope));
  const CScopedVariable* pUsedIndex = EffectiveIndex(pIndex);
  if (pUsedIndex == nullptr)
    return sKey;
  if (pUsedIndex->IsNum())
  {
    sKey += "^num";
    return sKey;
  }
  sKey += '^';
  sKey += CString::FromInt(pUsedIndex->GetValue(Scope).ToIntRounded());
  return sKey;
}

// The store ------------------------------------------------------------------------------

CVariables* CScopedVariable::ResolveVariables(const CEventScope& Scope, CCountryTag& OutCountry, int32_t& nOutState,
                                              CCharacter*& pOutCharacter) const
{
  OutCountry = CCountryTag();
  nOutState = 0;
  pOutCharacter = nullptr;
  if (_bGlobal)
    return GlobalStore();
  if (_Country.IsSet())
  {
    OutCountry = _Country.GetValue();
    return StoreOfCountry(OutCountry);
  }
  if (_nStateId > 0)
  {
    nOutState = _nStateId;
    return StoreOfState(_nStateId);
  }
  if (!_pScopeOperand.IsNull())
  {
    CEventScope Decoded;
    SetScopeFromVariableValue(_pScopeOperand->GetValue(Scope), Decoded);
    if (Decoded.GetStateId() > 0)
    {
      nOutState = Decoded.GetStateId();
      return StoreOfState(nOutState);
    }
    if (Decoded.GetCountryTag().IsValid())
    {
      OutCountry = Decoded.GetCountryTag();
      return StoreOfCountry(OutCountry);
    }
    pOutCharacter = Decoded.GetCharacter();
    return StoreOfCharacter(pOutCharacter);
  }
  if (_nEventTargetKind != EVENT_TARGET_NONE)
    return ResolveEventTarget(Scope, OutCountry, nOutState, pOutCharacter);

  const CEventScope& Reached = ApplyScopeChain(Scope, _ScopeChain);
  if (Reached.GetCountryTag().IsValid())
  {
    OutCountry = Reached.GetCountryTag();
    pOutCharacter = Reached.GetCharacter();
    return StoreOfCountry(OutCountry);
  }
  if (Reached.GetStateId() > 0)
  {
    nOutState = Reached.GetStateId();
    return StoreOfState(nOutState);
  }
  if (const CCombatant* pCombatant = Reached.GetCombatant())
    return StoreOfCharacter(BestLeaderCharacter(*pCombatant));
  if (CCharacter* pCharacter = Reached.GetCharacter())
  {
    pOutCharacter = pCharacter;
    return StoreOfCharacter(pCharacter);
  }
  return GlobalStore();
}

CVariables* CScopedVariable::ResolveEventTarget(const CEventScope& Scope, CCountryTag& OutCountry, int32_t& nOutState,
                                                CCharacter*& pOutCharacter) const
{
  const CSavedEventTarget* pTarget = nullptr;
  if (_nEventTargetKind != EVENT_TARGET_GLOBAL)
  {
    pTarget = &Scope.GetTooltipEventTarget(_nEventTargetName);
    if (!pTarget->IsValid())
      pTarget = &Scope.GetSavedEventTarget(_nEventTargetName);
  }
  if (_nEventTargetKind != EVENT_TARGET_SCOPE && (pTarget == nullptr || !pTarget->IsValid()))
  {
    if (const CGameState* pGameState = CCurrentGameState::GetInstance())
    {
      pTarget = &pGameState->FindTemporaryEventTarget(_nEventTargetName);
      if (!pTarget->IsValid())
        pTarget = &pGameState->FindSavedEventTarget(_nEventTargetName);
    }
  }
  if (pTarget == nullptr || !pTarget->IsValid())
    return nullptr;
  if (pTarget->GetState() > 0)
  {
    nOutState = pTarget->GetState();
    return StoreOfState(nOutState);
  }
  if (pTarget->GetCountryTag().IsValid())
  {
    OutCountry = pTarget->GetCountryTag();
    return StoreOfCountry(OutCountry);
  }
  pOutCharacter = pTarget->GetCharacter();
  return StoreOfCharacter(pOutCharacter);
}

CVariables* CScopedVariable::ResolveStore(const CEventScope& Scope) const
{
  CCountryTag Country;
  int32_t nState = 0;
  CCharacter* pCharacter = nullptr;
  return ResolveVariables(Scope, Country, nState, pCharacter);
}

// Writing, testing, clearing --------------------------------------------------------------

int32_t& CScopedVariable::AccessValue(const CEventScope& Scope, const CScopedVariable* pIndex) const
{
  return AccessValueIn(_bTemporary ? &GetCurrentVariables() : ResolveStore(Scope), Scope, pIndex);
}

int32_t& CScopedVariable::AccessValueIn(CVariables* pVariables, const CEventScope& Scope,
                                        const CScopedVariable* pIndex) const
{
  QOR_ASSERT_MSG(!IsReadOnly(), "IsReadOnly() == false");
  QOR_ASSERT_MSG(pVariables != nullptr, NO_STORE);
  const CString sKey = GetFullName(Scope, pIndex);
  const int32_t nDefault = GetDefaultValue(Scope).GetRaw();
  if (pVariables == nullptr)
  {
    int32_t& nScratch = AccessScratchSlot();
    nScratch = nDefault;
    return nScratch;
  }
  return pVariables->Access(sKey, nDefault);
}

bool CScopedVariable::Exists(const CEventScope& Scope) const
{
  CVariables* pTemporary = &GetCurrentVariables();
  if (_bTemporary)
    return ExistsIn(pTemporary, Scope);
  return ExistsIn(ResolveStore(Scope), Scope) || ExistsIn(pTemporary, Scope);
}

bool CScopedVariable::ExistsIn(const CVariables* pVariables, const CEventScope& Scope) const
{
  QOR_ASSERT_MSG(pVariables != nullptr, NO_STORE);
  if (_bConstant)
    return true;
  return pVariables != nullptr && pVariables->Has(GetFullName(Scope, nullptr));
}

void CScopedVariable::Clear(const CEventScope& Scope, const CScopedVariable* pIndex) const
{
  CVariables* pVariables = ResolveStore(Scope);
  QOR_ASSERT_MSG(pVariables != nullptr, NO_STORE);
  ClearIn(pVariables, Scope, pIndex);
}

void CScopedVariable::ClearIn(CVariables* pVariables, const CEventScope& Scope, const CScopedVariable* pIndex) const
{
  if (pVariables != nullptr)
    pVariables->Erase(GetFullName(Scope, pIndex));
}

// Conversions --------------------------------------------------------------------------------

CCountryTag CScopedVariable::GetAsCountryTag(const CEventScope& Scope, const CScopedVariable* pIndex) const
{
  CEventScope Decoded;
  SetScopeFromVariableValue(GetValue(Scope, pIndex), Decoded);
  return Decoded.GetCountryTag();
}

int32_t CScopedVariable::GetAsStateId(const CEventScope& Scope, const CScopedVariable* pIndex) const
{
  const CFixedPoint Value = GetValue(Scope, pIndex);
  CEventScope Decoded;
  SetScopeFromVariableValue(Value, Decoded);
  return Decoded.GetStateId() > 0 ? Decoded.GetStateId() : Value.ToIntRounded();
}

CCharacter* CScopedVariable::GetAsCharacter(const CEventScope& Scope, const CScopedVariable* pIndex) const
{
  // A plain number is a character id of the scope's country.
  CEventScope Decoded;
  Decoded.SetCountry(Scope.GetCountryTag(), false);
  SetScopeFromVariableValue(GetValue(Scope, pIndex, true), Decoded);
  if (CCharacter* pCharacter = Decoded.GetCharacter())
    return pCharacter;
  const CCountry* pCountry = Scope.GetCountryTag().IsValid() ? Scope.GetCountryTag().GetCountry() : nullptr;
  if (pCountry != nullptr && !_sText.IsEmpty())
  {
    // Only finds: a word that is no token yet names no character.
    CCharacter* pNamed = pCountry->GetCountryCharacters().FindCharacterByToken(CLexer::GetTokenId(_sText), true);
    if (pNamed != nullptr)
      return pNamed;
  }
  return Scope.GetCharacter();
}

CString CScopedVariable::GetErrorText(const CEventScope* pScope) const
{
  CString sText("Error in variable '");
  sText += _sName.IsEmpty() ? _sText : _sName;
  sText += "' ";
  if (pScope != nullptr)
  {
    sText += GetValueText(GetValue(*pScope));
    sText += ' ';
  }
  return sText;
}
