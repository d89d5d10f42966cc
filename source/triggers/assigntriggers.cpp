#include "triggers/assigntriggers.h"

#include "eventscope.h"
#include "gamestate.h"

#include "qor_parser/reader.h"

#include "qor_core/assert.h"

bool CSimpleAssignTrigger::Read(CReader& Reader, int32_t /*nScopeType*/)
{
  QOR_ASSERT_MSG(Reader.GetMiddle().GetType() == _eq_,
                 "Reader.GetMiddle().GetType() == _eq_ && \"did you mean to use a compare trigger?\"");
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Not a valid value");
    return false;
  }
  if (ReadValue(Reader.GetRight()))
    return true;
  Reader.AddError("Not a valid value");
  return false;
}

bool CBoolTrigger::ReadValue(const LexerToken& Token)
{
  _bValue = false;
  if (CTrigger::ReadValue(Token))
    return true;
  return Token.ToBool(_bValue);
}

bool CCountryTrigger::ReadValue(const LexerToken& Token)
{
  _ValueToken = Token;
  return true;
}

bool CCountryTrigger::ValidatePostLoad()
{
  if (CTrigger::ReadValue(_ValueToken))
    return true;
  const CString sText(_ValueToken.GetString());
  if (sText.IsEmpty())
    return true;
  _CountryReference.SetFromString(sText);
  if (!_CountryReference.IsSet())
    _Country.ReadFromToken(_ValueToken);
  return true;
}

CCountryTag CCountryTrigger::GetCountry(const CEventScope& Scope) const
{
  if (_CountryReference.IsSet())
    return _CountryReference.GetValue();
  if (_Country.IsSet())
    return _Country.GetAsCountryTag(Scope);
  return GetTargetCountry(Scope);
}

bool CStateTrigger::ReadValue(const LexerToken& Token)
{
  if (!CTrigger::ReadValue(Token))
    _State.ReadFromToken(Token);
  return true;
}

const CState* CStateTrigger::GetState(const CEventScope& Scope) const
{
  int32_t nState = _State.IsSet() ? _State.GetAsStateId(Scope) : 0;
  if (nState == 0)
    nState = GetTargetState(Scope);
  return FindTargetState(nState);
}

bool CStringTrigger::ReadValue(const LexerToken& Token)
{
  _sText.Clear();
  if (!CTrigger::ReadValue(Token))
    _sText = Token.GetString();
  return true;
}

CString CStringTrigger::GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const
{
  return "No ToolTip defined for String Trigger\n";
}

bool CStrategicRegionTrigger::ReadValue(const LexerToken& Token)
{
  _nRegion = 0;
  if (CTrigger::ReadValue(Token))
    return true;
  return Token.ToInt(_nRegion) && _nRegion != 0;
}
