#include "triggers/triggertooltips.h"

#include "textbase.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexertoken.h"

#include <utility>

CString LocalizeWith3Args(const char* pszKey, const char* pszName1, const CString& sValue1, const char* pszName2,
                          const CString& sValue2, const char* pszName3, const CString& sValue3)
{
  SLocalizeArg Args[3];
  Args[0].SetText(pszName1, sValue1);
  Args[1].SetText(pszName2, sValue2);
  Args[2].SetText(pszName3, sValue3);
  CString sText;
  return Localize(sText, pszKey, Args, 3);
}

CString LocalizeKeyInScope(const CEventScope& Scope, const char* pszKey)
{
  CString sText;
  return LocalizeInScope(Scope, Localize(sText, pszKey));
}

CString LocalizeInScopeWithTextArg(const CEventScope& Scope, const char* pszKey, const char* pszName,
                                   const CString& sValue)
{
  return LocalizeInScopeWithArgument(Scope, pszKey, pszName, CString(sValue));
}

CString LocalizeInScopeWithArgument(const CEventScope& Scope, const char* pszKey, const char* pszName,
                                    CString&& sValue)
{
  CString sText;
  return LocalizeInScope(Scope, LocalizeWithArgument(sText, pszKey, pszName, std::move(sValue)));
}

CString LocalizeInScopeWithInt(const CEventScope& Scope, const char* pszKey, const char* pszName, int32_t nValue)
{
  CString sText;
  return LocalizeInScope(Scope, LocalizeWithInt(sText, pszKey, pszName, nValue));
}

CString LocalizeInScopeWithValue(const CEventScope& Scope, const CString& sKey, const char* pszName,
                                 CFixedPoint Value)
{
  CString sText;
  return LocalizeInScope(Scope, LocalizeWithIntArgument(sText, sKey.c_str(), pszName, Value));
}

CString LocalizeInScopeWithValueAndText(const CEventScope& Scope, const char* pszKey, const char* pszName1,
                                        CFixedPoint Value, const char* pszName2, CString&& sValue)
{
  SLocalizeArg Args[2];
  Args[0].SetFixed(pszName1, Value);
  SLocalizeArg::SetText(Args[1], pszName2, std::move(sValue));
  CString sText;
  return LocalizeInScope(Scope, Localize(sText, pszKey, Args, 2));
}

CString BuildCompareTooltip(int32_t nOperator, bool bNegated, const CString& sType, const CString& sAmount,
                            int32_t nMode)
{
  CString sComparison;
  if (nOperator == LEXER_TOKEN_GREATER_THAN)
    Localize(sComparison, bNegated ? "TRIGGER_AT_MOST" : "TRIGGER_MORE_THAN");
  else if (nOperator == LEXER_TOKEN_LESS_THAN)
    Localize(sComparison, bNegated ? "TRIGGER_AT_LEAST" : "TRIGGER_LESS_THAN");
  if (nMode == 0)
  {
    sComparison.CapitalizeFirst();
    return LocalizeWith3Args("TRIGGER_HAS_COMPARISON_AMOUNT_TYPE", "COMPARISON", sComparison, "AMOUNT", sAmount,
                             "TYPE", sType) +
           "\n";
  }
  if (nMode == 1)
    return LocalizeWith3Args("TRIGGER_TYPE_COMPARISON_VALUE", "COMPARISON", sComparison, "VALUE", sAmount, "TYPE",
                             sType) +
           "\n";
  return CString();
}
