#include "triggers/flagtrigger.h"

#include "eventscope.h"
#include "flagmanager.h"
#include "gamestate.h"
#include "triggers/triggertooltips.h"

#include "qor_parser/lexer.h"

#include "qor_core/log.h"
#include "tavo_tokens.h"

namespace
{
constexpr int32_t HOURS_PER_DAY = 24;

bool IsStrictOperator(int32_t nOperator)
{
  return nOperator == LEXER_TOKEN_GREATER_THAN || nOperator == LEXER_TOKEN_LESS_THAN;
}

// The date at the first hour of its day.
int32_t GetDayStart(const CGameDate& Date)
{
  return Date.GetRawValue() - (Date.GetHour() - 1);
}

// The pieces of the text between "."s.
CQorArray<CString> SplitAtPoints(const CString& sText)
{
  CQorArray<CString> Pieces;
  int32_t nStart = 0;
  for (int32_t i = 0; i <= sText.GetLength(); ++i)
    if (i == sText.GetLength() || sText[i] == '.')
    {
      Pieces.PushBack(sText.Substring(nStart, i));
      nStart = i + 1;
    }
  return Pieces;
}
} // namespace

bool CFlagTrigger::Read(CReader& Reader, int32_t nScopeType)
{
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    return CTrigger::Read(Reader, nScopeType);
  ReadFlagName(Reader.GetRight());
  return true;
}

void CFlagTrigger::ReadMember(CReader& Reader, int32_t nKey, int32_t /*nScopeType*/)
{
  const int32_t nOperator = Reader.GetMiddle().GetType();
  switch (nKey)
  {
  case _value_:
    Reader.GetRight().ToInt(_nValue);
    _nValueOperator = nOperator;
    if (!IsStrictOperator(nOperator) && nOperator != _eq_)
      Reader.AddError("Invalid operator for comparing flag value");
    break;
  case _date_:
    ReadDate(Reader);
    _nDateOperator = nOperator;
    if (!IsStrictOperator(nOperator))
      Reader.AddError("Invalid operator for comparing flag date");
    break;
  case _days_:
    Reader.GetRight().ToInt(_nDays);
    _nDaysOperator = nOperator;
    if (!IsStrictOperator(nOperator))
      Reader.AddError("Invalid operator for comparing flag value");
    break;
  case _flag_:
    ReadFlagName(Reader.GetRight());
    break;
  default:
    Reader.UnexpectedToken();
    break;
  }
}

void CFlagTrigger::ReadFlagName(const LexerToken& Token)
{
  if (Token.GetType() == LEXER_TOKEN_OPEN_BRACE)
    return;
  if (!ReadDynamicName(Token))
    _nFlag = CLexer::FindOrAddDynamicToken(CString(Token.GetString()));
}

void CFlagTrigger::ReadDate(CReader& Reader)
{
  const CQorArray<CString> Pieces = SplitAtPoints(CString(Reader.GetRight().GetString()));
  if (Pieces.GetSize() != 3)
  {
    Reader.AddError("Wrong format for date in flag trigger");
    return;
  }
  const int32_t nYear = Pieces[0].ToInt();
  const int32_t nMonth = Pieces[1].ToInt();
  const int32_t nDay = Pieces[2].ToInt();
  // Only a day of the calendar: the date's setters do not check.
  if (nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > CGregorianDate::GetDaysInMonth(nMonth - 1) ||
      nYear < -250000 || nYear > 240000)
  {
    Reader.AddError("Wrong format for date in flag trigger");
    return;
  }
  CGameDate Date(0);
  Date.SetYear(nYear);
  Date.SetMonth(nMonth - 1);
  Date.SetDay(nDay - 1);
  Date.SetRawValue(GetDayStart(Date));
  _Date = Date;
}

bool CFlagTrigger::ReadDynamicName(const LexerToken& Token)
{
  const CString sText(Token.GetString());
  const int32_t nAt = sText.FindChar('@');
  if (nAt > 0)
  {
    const CString sRest = sText.Substring(nAt + 1);
    if (sRest.FindChar('@') >= 0)
    {
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Too many dynamic parts in flag: %s",
                   sText.c_str());
    }
    else
    {
      _sDynamicPrefix = sText.Substring(0, nAt);
      const LexerToken Target(CLexer::FindTokenByName(sRest.c_str(), LEXER_TOKEN_NUMBER), sRest);
      if (ReadValue(Target))
        return true;
    }
  }
  _sDynamicPrefix.Clear();
  return false;
}

CString CFlagTrigger::GetDynamicFlagName(const CEventScope& Scope) const
{
  const CCountryTag Tag = GetTargetCountry(Scope);
  if (Tag.GetLinkIndex() >= 1)
    return _sDynamicPrefix + Tag.GetLinkTagText();
  const int32_t nState = GetTargetState(Scope);
  if (nState != 0)
    return _sDynamicPrefix + CString::FromInt(nState);
  return CString();
}

int32_t CFlagTrigger::GetFlagToken(const CEventScope& Scope) const
{
  if (!_sDynamicPrefix.IsEmpty())
  {
    const CString sName = GetDynamicFlagName(Scope);
    if (!sName.IsEmpty())
      return CLexer::FindTokenByName(sName.c_str(), LEXER_TOKEN_NUMBER);
  }
  return _nFlag;
}

bool CFlagTrigger::CheckFlag(const CScriptFlag* pFlag) const
{
  if (pFlag == nullptr)
    return false;
  const int32_t nValue = pFlag->nValue;
  bool bValue = nValue == _nValue;
  if (_nValueOperator == LEXER_TOKEN_GREATER_THAN)
    bValue = nValue > _nValue;
  else if (_nValueOperator == LEXER_TOKEN_LESS_THAN)
    bValue = nValue < _nValue;
  if (!bValue)
    return false;
  if (_nDateOperator == LEXER_TOKEN_GREATER_THAN && !(pFlag->Date > _Date))
    return false;
  if (_nDateOperator == LEXER_TOKEN_LESS_THAN && !(pFlag->Date < _Date))
    return false;
  return CheckAge(*pFlag);
}

bool CFlagTrigger::CheckAge(const CScriptFlag& Flag) const
{
  if (!IsStrictOperator(_nDaysOperator))
    return true;
  const CGameDate Today =
      CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance()->GetCurrentDate() : CGameDate();
  const int64_t nToday = GetDayStart(Today);
  const int64_t nLimit = static_cast<int64_t>(GetDayStart(Flag.Date)) + static_cast<int64_t>(_nDays) * HOURS_PER_DAY;
  return _nDaysOperator == LEXER_TOKEN_GREATER_THAN ? nToday > nLimit : nToday < nLimit;
}

CString CFlagTrigger::GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t /*nIndent*/) const
{
  CString sText = GetFlagKindText(Scope, bNegated);
  CString sName = _sDynamicPrefix.IsEmpty() ? CString() : GetDynamicFlagName(Scope);
  if (sName.IsEmpty())
    sName = CLexer::GetTokenText(_nFlag);
  const CString sDisplayName = LocalizeKeyInScope(Scope, sName.c_str());
  sText += LocalizeInScopeWithTextArg(Scope, "TRIGGER_FLAG_LIST_ENTRY", "FLAG", sDisplayName);
  if (_nDaysOperator == LEXER_TOKEN_GREATER_THAN || _nDaysOperator == LEXER_TOKEN_LESS_THAN)
    sText += "\n    " + LocalizeInScopeWithInt(Scope,
                                                _nDaysOperator == LEXER_TOKEN_GREATER_THAN
                                                    ? "TRIGGER_FLAG_SET_MORE_THAN_DAYS"
                                                    : "TRIGGER_FLAG_SET_LESS_THAN_DAYS",
                                                "DAYS", _nDays);
  if (_nDateOperator == LEXER_TOKEN_GREATER_THAN || _nDateOperator == LEXER_TOKEN_LESS_THAN)
    sText += "\n    " + LocalizeInScopeWithTextArg(Scope,
                                                    _nDateOperator == LEXER_TOKEN_GREATER_THAN
                                                        ? "TRIGGER_FLAG_SET_DATE_AFTER"
                                                        : "TRIGGER_FLAG_SET_DATE_BEFORE",
                                                    "DATE", _Date.ToNumericString('.'));
  if (_nValue != 0)
  {
    const char* pszKey = _nValueOperator == LEXER_TOKEN_GREATER_THAN ? "TRIGGER_FLAG_SET_VALUE_MORE_THAN"
                         : _nValueOperator == LEXER_TOKEN_LESS_THAN  ? "TRIGGER_FLAG_SET_VALUE_LESS_THAN"
                                                                      : "TRIGGER_FLAG_SET_VALUE_EQUALS";
    sText += "\n    " + LocalizeInScopeWithInt(Scope, pszKey, "VALUE", _nValue);
  }
  return sText + "\n";
}
