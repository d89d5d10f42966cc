#pragma once
// The small functions that build the tooltip lines of triggers and effects:
// a localisation key with named arguments, expanded in the scope the line
// describes (textbase.h), so that the scope commands of the text resolve
// against that scope; and the comparison line of the numeric triggers.
//
//   LocalizeInScopeWithInt(Scope, "TRIGGER_HAS_DIVISIONS", "NUM", 12);
//   BuildCompareTooltip(LEXER_TOKEN_GREATER_THAN, false, "factories", "5", 0);
//
// They keep no state and may be called from any thread. An empty key gives
// an empty text.

#include "qor_core/fixed.h"
#include "qor_core/text.h"

#include <cstdint>

class CEventScope;

// The key with three text arguments; not expanded in a scope.
CString LocalizeWith3Args(const char* pszKey, const char* pszName1, const CString& sValue1, const char* pszName2,
                          const CString& sValue2, const char* pszName3, const CString& sValue3);
// The key without arguments, expanded in the scope.
CString LocalizeKeyInScope(const CEventScope& Scope, const char* pszKey);
// One text argument (copied), expanded in the scope.
CString LocalizeInScopeWithTextArg(const CEventScope& Scope, const char* pszKey, const char* pszName,
                                   const CString& sValue);
// One text argument (taken over), expanded in the scope.
CString LocalizeInScopeWithArgument(const CEventScope& Scope, const char* pszKey, const char* pszName,
                                    CString&& sValue);
// One integer argument, expanded in the scope.
CString LocalizeInScopeWithInt(const CEventScope& Scope, const char* pszKey, const char* pszName, int32_t nValue);
// One fixed-point argument, expanded in the scope.
CString LocalizeInScopeWithValue(const CEventScope& Scope, const CString& sKey, const char* pszName,
                                 CFixedPoint Value);
// A fixed-point argument, then a text argument (taken over), expanded in the
// scope.
CString LocalizeInScopeWithValueAndText(const CEventScope& Scope, const char* pszKey, const char* pszName1,
                                        CFixedPoint Value, const char* pszName2, CString&& sValue);

// One comparison line of a numeric trigger. The comparison word: for ">"
// (467) "TRIGGER_MORE_THAN", negated "TRIGGER_AT_MOST"; for "<" (468)
// "TRIGGER_LESS_THAN", negated "TRIGGER_AT_LEAST"; empty for any other
// operator. Mode 0: "TRIGGER_HAS_COMPARISON_AMOUNT_TYPE" with COMPARISON (the
// word, first letter upper-cased), AMOUNT and TYPE; mode 1:
// "TRIGGER_TYPE_COMPARISON_VALUE" with COMPARISON, VALUE (the amount) and
// TYPE; each followed by "\n". Any other mode: empty. The amount and the type
// come formatted; the line is not expanded in a scope.
CString BuildCompareTooltip(int32_t nOperator, bool bNegated, const CString& sType, const CString& sAmount,
                            int32_t nMode);
