#include "triggers/comparetriggers.h"

#include "dynamicvariables.h"
#include "eventscope.h"
#include "triggers/triggertooltips.h"

#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "tavo_tokens.h"

namespace
{
bool IsCompareOperator(int32_t nOperator)
{
  return nOperator == LEXER_TOKEN_GREATER_THAN || nOperator == LEXER_TOKEN_LESS_THAN;
}

void AddGameVariable(DynamicVariableMap& Table, const CString& sName, const char* pszHelp,
                     const DynamicVariableGetter& Getter)
{
  if (Table.find(sName) != Table.end())
    return;
  SDynamicVariable Entry;
  Entry.Getter = Getter;
  Entry.sDescription = pszHelp != nullptr ? pszHelp : "";
  Entry.nIsTrigger = 1;
  Table.emplace(sName, std::move(Entry));
}
} // namespace

void EnterGameVariable(int32_t nToken, const char* pszHelp, int32_t nSupportedScopes, bool bGlobal,
                       const DynamicVariableGetter& Getter)
{
  const CString& sName = CLexer::GetTokenText(nToken);
  if ((nSupportedScopes & SCOPE_TYPE_COUNTRY) != 0)
    AddGameVariable(CountryDynamicVariables(), sName, pszHelp, Getter);
  if ((nSupportedScopes & SCOPE_TYPE_STATE) != 0)
    AddGameVariable(StateDynamicVariables(), sName, pszHelp, Getter);
  if ((nSupportedScopes & SCOPE_TYPE_CHARACTER) != 0)
    AddGameVariable(UnitLeaderDynamicVariables(), sName, pszHelp, Getter);
  if (nSupportedScopes == 0 && bGlobal)
    AddGameVariable(GlobalDynamicVariables(), sName, pszHelp, Getter);
}

// CCompareTrigger -------------------------------------------------------------------

bool CCompareTrigger::Read(CReader& Reader, int32_t /*nScopeType*/)
{
  return ReadComparison(Reader);
}

bool CCompareTrigger::ReadComparison(CReader& Reader)
{
  _nOperator = Reader.GetMiddle().GetType();
  if (!IsCompareOperator(_nOperator))
  {
    QOR_ASSERT_MSG(false, "Not a valid compare token in trigger");
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
        << "Not a valid compare token in trigger '" << Reader.GetMiddle().GetString() << "' from "
        << Reader.GetFileName().c_str() << " line : " << Reader.GetLine() << "\n";
  }
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Not a valid value");
    return false;
  }
  return ReadValue(Reader.GetRight());
}

bool CCompareTrigger::IsLessThan(bool bNegated) const
{
  return bNegated ? _nOperator == LEXER_TOKEN_GREATER_THAN : _nOperator == LEXER_TOKEN_LESS_THAN;
}

// CValueTrigger ----------------------------------------------------------------------

bool CValueTrigger::ReadValue(const LexerToken& Token)
{
  if (!CTrigger::ReadValue(Token))
    _Compared.ReadFromToken(Token);
  return true;
}

CFixedPoint CValueTrigger::GetComparedValue(const CEventScope& Scope) const
{
  return _Compared.GetValue(Scope);
}

bool CValueTrigger::EvaluateActual(const CEventScope& Scope) const
{
  const CFixedPoint Actual = GetValue(Scope);
  const CFixedPoint Compared = GetComparedValue(Scope);
  if (GetOperator() == LEXER_TOKEN_LESS_THAN)
    return Actual < Compared;
  return Actual > Compared;
}

CString CValueTrigger::GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const
{
  return "No ToolTip defined for Value Trigger\n";
}

void CValueTrigger::RegisterGameVariable(int32_t nToken, const char* pszHelp)
{
  EnterGameVariable(nToken, pszHelp, GetSupportedScopes(), true,
                    [this](const CEventScope& Scope, int32_t, const CScopedVariable*) { return GetValue(Scope); });
}

// CIntTrigger ------------------------------------------------------------------------

bool CIntTrigger::ReadValue(const LexerToken& Token)
{
  _nValue = 0;
  if (CTrigger::ReadValue(Token))
    return true;
  if (Token.GetType() == LEXER_TOKEN_NUMBER)
    return Token.ToInt(_nValue);
  _Compared.ReadFromToken(Token);
  return _Compared.IsSet();
}

int32_t CIntTrigger::GetComparedValue(const CEventScope& Scope) const
{
  if (!_Compared.IsSet())
    return _nValue;
  // Integer division truncates toward zero, as the comparison wants.
  return _Compared.GetValue(Scope).GetRaw() / 1000;
}

bool CIntTrigger::EvaluateActual(const CEventScope& Scope) const
{
  const int32_t nCompared = GetComparedValue(Scope);
  const int32_t nActual = GetValue(Scope);
  if (GetOperator() == LEXER_TOKEN_GREATER_THAN)
    return nActual > nCompared;
  if (GetOperator() == LEXER_TOKEN_LESS_THAN)
    return nActual < nCompared;
  QOR_ASSERT(false);
  return nActual == nCompared;
}

CString CIntTrigger::GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const
{
  return "No ToolTip defined for Int Trigger\n";
}

void CIntTrigger::RegisterGameVariable(int32_t nToken, const char* pszHelp)
{
  EnterGameVariable(nToken, pszHelp, GetSupportedScopes(), true,
                    [this](const CEventScope& Scope, int32_t, const CScopedVariable*)
                    { return CFixedPoint::SafeFromInt(GetValue(Scope)); });
}

// CValue64Trigger --------------------------------------------------------------------

bool CValue64Trigger::ReadValue(const LexerToken& Token)
{
  if (!CTrigger::ReadValue(Token))
    _Compared.ReadFromToken(Token);
  return true;
}

bool CValue64Trigger::EvaluateActual(const CEventScope& Scope) const
{
  const CPreciseFixedPoint Actual = GetValue(Scope);
  const CPreciseFixedPoint Compared = CPreciseFixedPoint::FromFixedPoint(_Compared.GetValue(Scope));
  if (GetOperator() == LEXER_TOKEN_GREATER_THAN)
    return Actual > Compared;
  if (GetOperator() == LEXER_TOKEN_LESS_THAN)
    return Actual < Compared;
  QOR_ASSERT(false);
  return Actual == Compared;
}

CString CValue64Trigger::GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const
{
  return "No ToolTip defined for Value64 Trigger\n";
}

// CDateTrigger -----------------------------------------------------------------------

bool CDateTrigger::ReadValue(const LexerToken& Token)
{
  if (CTrigger::ReadValue(Token))
    return false;
  CGameDate Date = _Date;
  if (!Date.SetFromString(CString(Token.GetString())))
    return false;
  _Date = Date;
  return true;
}

bool CDateTrigger::CompareDate(const CGameDate& Date) const
{
  if (GetOperator() == LEXER_TOKEN_GREATER_THAN)
    return Date > _Date;
  if (GetOperator() == LEXER_TOKEN_LESS_THAN)
    return Date < _Date;
  return Date == _Date;
}

// CGameVariableTrigger ---------------------------------------------------------------

CGameVariableTrigger::CGameVariableTrigger(const char* pszVariable, const char* pszKeyPrefix)
    : _sKeyPrefix(pszKeyPrefix)
{
  _GameVariable.Parse(CString(pszVariable));
}

CFixedPoint CGameVariableTrigger::GetValue(const CEventScope& Scope) const
{
  return _GameVariable.GetValue(Scope);
}

CString CGameVariableTrigger::GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t /*nIndent*/) const
{
  const CString sKey = _sKeyPrefix + (IsLessThan(bNegated) ? "_LESS_THAN" : "_MORE_THAN");
  return LocalizeInScopeWithValue(Scope, sKey, "VALUE", GetComparedValue(Scope)) + "\n";
}

// CCountryTargetedValueTrigger -------------------------------------------------------

bool CCountryTargetedValueTrigger::Read(CReader& Reader, int32_t nScopeType)
{
  return CTrigger::Read(Reader, nScopeType);
}

void CCountryTargetedValueTrigger::ReadMember(CReader& Reader, int32_t nKey, int32_t /*nScopeType*/)
{
  if (nKey == _target_)
    _Target.ReadFromReader(Reader);
  else if (nKey == _value_)
    ReadComparison(Reader);
  else
    Reader.UnexpectedToken();
}

CFixedPoint CCountryTargetedValueTrigger::GetValue(const CEventScope& Scope) const
{
  const CCountryTag Target = _Target.GetAsCountryTag(Scope);
  if (Target.GetLinkIndex() >= 1)
    return GetValueForTarget(Scope, Target);
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "invalid target in trigger %s",
               GetDescription().c_str());
  return CFixedPoint();
}

CString CCountryTargetedValueTrigger::GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const
{
  const CCountryTag Target = _Target.GetAsCountryTag(Scope);
  if (Target.GetLinkIndex() < 1)
    return CString();
  return GetOwnDescForTarget(Scope, Target, bNegated, nIndent);
}

void CCountryTargetedValueTrigger::RegisterGameVariable(int32_t nToken, const char* pszHelp)
{
  EnterGameVariable(nToken, pszHelp, GetSupportedScopes(), false,
                    [this](const CEventScope& Scope, int32_t, const CScopedVariable* pTarget)
                    {
                      const CCountryTag Target =
                          pTarget != nullptr ? pTarget->GetAsCountryTag(Scope) : CCountryTag();
                      return Target.GetLinkIndex() >= 1 ? GetValueForTarget(Scope, Target) : CFixedPoint();
                    });
}
