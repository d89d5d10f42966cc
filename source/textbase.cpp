#include "textbase.h"

#include "charactertext.h"
#include "contextlocalizationtext.h"
#include "countrytext.h"
#include "defines_game.h"
#include "eventscope.h"
#include "gamedate.h"
#include "gamelogcategories.h"
#include "gamestate.h"
#include "scoppedvariable.h"
#include "scriptedlocalization.h"
#include "state.h"
#include "statetext.h"
#include "unitleadertext.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

#include <algorithm>
#include <cctype>

namespace
{
void LogTextError(const char* pszFile, int32_t nLine, const CString& sLine)
{
  GetLogger()->CreateStream(pszFile, nLine, LOG_ERROR_CATEGORY) << sLine;
}

// The text of the token the value rounds to; empty outside the table.
CString GetTokenTextOfValue(CFixedPoint Value)
{
  const int32_t nToken = Value.ToIntRounded();
  if (nToken < 0 || nToken > CLexer::GetUsedLookupIndices())
    return CString();
  return CLexer::GetTokenText(nToken);
}

ScopeValueFormatterTable BuildScopeValueFormatters()
{
  ScopeValueFormatterTable Table;
  Table.emplace("GetDateString", [](const CEventScope&, CFixedPoint Value) {
    return CGameDate(Value.GetRaw()).ToStringWithHour(false);
  });
  Table.emplace("GetDateStringShortMonth", [](const CEventScope&, CFixedPoint Value) {
    return CGameDate(Value.GetRaw()).ToStringWithHour(true);
  });
  Table.emplace("GetDateStringNoHour", [](const CEventScope&, CFixedPoint Value) {
    return CGameDate(Value.GetRaw()).ToNumericString('.');
  });
  Table.emplace("GetDateStringNoHourLong", [](const CEventScope&, CFixedPoint Value) {
    return CGameDate(Value.GetRaw()).ToLongString();
  });
  Table.emplace("GetTokenKey", [](const CEventScope&, CFixedPoint Value) { return GetTokenTextOfValue(Value); });
  Table.emplace("GetTokenLocalizedKey", [](const CEventScope&, CFixedPoint Value) {
    const CString sKey = GetTokenTextOfValue(Value);
    CString sText;
    if (!sKey.IsEmpty())
      Localize(sText, sKey.c_str());
    return sText;
  });
  return Table;
}

// Filled before the program's entry, so that no thread builds it later.
[[maybe_unused]] const ScopeValueFormatterTable& s_ScopeValueFormatters = GetScopeValueFormatters();

// The brackets handled by the outermost expansion running on the thread.
struct SExpansionBudget
{
  int32_t nOpen = 0;
  int32_t nBrackets = 0;
  bool bReported = false;
};
thread_local SExpansionBudget t_ExpansionBudget;

class CExpansionBudgetScope
{
public:
  CExpansionBudgetScope()
  {
    if (t_ExpansionBudget.nOpen++ == 0)
      t_ExpansionBudget = SExpansionBudget{1, 0, false};
  }
  ~CExpansionBudgetScope() { --t_ExpansionBudget.nOpen; }
  CExpansionBudgetScope(const CExpansionBudgetScope&) = delete;
  CExpansionBudgetScope& operator=(const CExpansionBudgetScope&) = delete;

  // False once the budget is spent (logged once per outermost expansion).
  static bool TakeBracket(const CString& sText)
  {
    if (++t_ExpansionBudget.nBrackets <= MAX_TEXT_EXPANSION_BRACKETS)
      return true;
    if (!t_ExpansionBudget.bReported)
    {
      t_ExpansionBudget.bReported = true;
      LogTextError(__FILE__, __LINE__, "Too many brackets in ProcessString. Key " + sText);
    }
    return false;
  }
};

// Where a variable bracket's last segment names something.
enum class EVariableTarget
{
  None,
  Command,
  ScriptedText,
  Formatter,
};

bool IsCommandOf(const SScopeTextEntry* (*GetNames)(int32_t&), const CString& sName, int32_t& nId)
{
  int32_t nCount = 0;
  const SScopeTextEntry* pNames = GetNames(nCount);
  nId = FindScopeTextNameExact(pNames, nCount, sName);
  return nId >= 0;
}

bool IsScopeTextCommand(const CString& sName)
{
  int32_t nId = -1;
  return IsCommandOf(&GetCountryProperties, sName, nId) || IsCommandOf(&GetStateProperties, sName, nId) ||
         IsCommandOf(&GetUnitLeaderProperties, sName, nId) || IsCommandOf(&GetCharacterProperties, sName, nId);
}

const CScriptedLocalization* FindScriptedText(const CString& sName)
{
  if (!CScriptedLocalisationDatabase::HasInstance())
    return nullptr;
  return CScriptedLocalisationDatabase::GetInstance().Find(sName);
}

EVariableTarget FindVariableTarget(const CString& sName)
{
  if (IsScopeTextCommand(sName))
    return EVariableTarget::Command;
  if (FindScriptedText(sName) != nullptr)
    return EVariableTarget::ScriptedText;
  if (FindScopeValueFormatter(sName) != nullptr)
    return EVariableTarget::Formatter;
  return EVariableTarget::None;
}

// A command of the variable's scope: the state's, the character's, the unit
// leader's, then the country's; false when the scope holds none that has it.
bool RunCommandOnScope(const CEventScope& Scope, const CString& sName, CString& sOut)
{
  int32_t nId = -1;
  const CGameState* pGameState = CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance() : nullptr;
  if (Scope.GetStateId() >= 1 && IsCommandOf(&GetStateProperties, sName, nId))
  {
    const CState* pState = pGameState != nullptr ? pGameState->GetState(Scope.GetStateId()) : nullptr;
    // A state id that names no state writes nothing.
    if (pState != nullptr)
      GetStatePropertyText(pState, sOut, nId);
    return true;
  }
  if (const CCharacter* pCharacter = Scope.GetCharacter(); pCharacter != nullptr && IsCommandOf(&GetCharacterProperties, sName, nId))
  {
    GetCharacterPropertyText(pCharacter, sOut, nId);
    return true;
  }
  if (const CUnitLeader* pLeader = Scope.GetUnitLeaderOfCharacter(); pLeader != nullptr && IsCommandOf(&GetUnitLeaderProperties, sName, nId))
  {
    GetUnitLeaderPropertyText(pLeader, sOut, nId);
    return true;
  }
  if (Scope.GetCountryTag().GetLinkIndex() >= 1 && IsCommandOf(&GetCountryProperties, sName, nId))
  {
    if (const CCountry* pCountry = Scope.GetCountryTag().FindCountry())
      GetCountryPropertyText(pCountry, sOut, nId);
    return true;
  }
  return false;
}

// The plain value, or through the format codes when they give any text.
CString FormatVariableValue(CFixedPoint Value, const char* pFormatBegin, const char* pFormatEnd)
{
  if (pFormatBegin == nullptr)
    return Value.ToString();
  char aBuffer[64];
  char* pOut = aBuffer;
  CQorLocalizeKeyValuePair Argument;
  Argument.SetFixed("Key", Value);
  FormatLocalizeArgument(&pOut, aBuffer + sizeof(aBuffer) - 1, pFormatBegin, pFormatEnd, Argument);
  if (pOut == aBuffer)
    return Value.ToString();
  return CString(aBuffer, static_cast<int32_t>(pOut - aBuffer));
}
} // namespace

bool STextSegment::EqualsNoCase(const char* pszName) const
{
  int32_t i = 0;
  for (; i < nLength; ++i)
  {
    if (pszName[i] == '\0' || std::tolower(static_cast<unsigned char>(pText[i])) !=
                                  std::tolower(static_cast<unsigned char>(pszName[i])))
      return false;
  }
  return pszName[i] == '\0';
}

bool STextSegment::Equals(const char* pszName) const
{
  int32_t i = 0;
  for (; i < nLength; ++i)
    if (pszName[i] == '\0' || pText[i] != pszName[i])
      return false;
  return pszName[i] == '\0';
}

int32_t CTextBase::GetDepthLimit()
{
  return std::min<int32_t>(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, MAX_TEXT_EXPANSION_DEPTH);
}

CString& CTextBase::ProcessString(CString& sOut, const CString& sText, int32_t nDepth, bool bForceSave)
{
  if (nDepth >= GetDepthLimit())
  {
    LogTextError(__FILE__, __LINE__, "Too deep recursion in ProcessString. Key " + sText);
    sOut = sText;
    return sOut;
  }
  if (nDepth <= 0 || bForceSave)
    SaveState();
  const CExpansionBudgetScope Budget;
  // Built aside: the output may be the text itself.
  CString sResult;
  const char* pText = sText.c_str();
  const char* pEnd = pText + sText.GetLength();
  const char* pPos = pText;
  while (pPos < pEnd)
  {
    const char* pOpen = std::find(pPos, pEnd, '[');
    if (pOpen == pEnd)
    {
      sResult += CString(pPos, static_cast<int32_t>(pEnd - pPos));
      break;
    }
    sResult += CString(pPos, static_cast<int32_t>(pOpen - pPos));
    if (!CExpansionBudgetScope::TakeBracket(sText))
    {
      sResult += CString(pOpen, static_cast<int32_t>(pEnd - pOpen));
      break;
    }
    const char* pClose = std::find(pOpen + 1, pEnd, ']');
    if (pClose == pEnd)
    {
      QOR_ASSERT_FAIL("!\"Unterminated '[' or '{' when generating property\"");
      break;
    }
    if (pOpen + 1 < pClose && pOpen[1] == '?')
      ExpandVariableExpression(pOpen + 2, pClose, sResult, nDepth);
    else
      ExpandCommand(sResult, pOpen + 1, pClose, nDepth);
    pPos = pClose + 1;
  }
  RestoreState();
  sOut = std::move(sResult);
  return sOut;
}

void CTextBase::ExpandCommand(CString& sOut, const char* pBegin, const char* pEnd, int32_t nDepth)
{
  RestoreState();
  const char* pSegment = pBegin;
  for (const char* pDot = std::find(pSegment, pEnd, '.'); pDot != pEnd; pDot = std::find(pSegment, pEnd, '.'))
  {
    FollowLink(STextSegment{pSegment, static_cast<int32_t>(pDot - pSegment)});
    pSegment = pDot + 1;
  }
  CString sCommand;
  RunCommand(sCommand, STextSegment{pSegment, static_cast<int32_t>(pEnd - pSegment)});
  CString sExpanded;
  ProcessString(sExpanded, sCommand, nDepth + 1, false);
  sOut += sExpanded;
}

void CTextBase::ExpandVariableExpression(const char* pBegin, const char* pEnd, CString& sOut, int32_t nDepth)
{
  const char* pBar = std::find(pBegin, pEnd, '|');
  CString sExpression(pBegin, static_cast<int32_t>(pBar - pBegin));
  // 0x12 stands for the at sign of array indices, which texts cannot hold.
  const int32_t nMarker = sExpression.FindChar('\x12');
  if (nMarker >= 0)
    sExpression[nMarker] = '@';
  const int32_t nLastDot = sExpression.FindLastChar('.');
  if (nLastDot >= 0)
  {
    const CString sName = sExpression.Substring(nLastDot + 1);
    if (FindVariableTarget(sName) != EVariableTarget::None)
    {
      ExpandOnVariableScope(sExpression.Substring(0, nLastDot), sName, sOut, nDepth);
      return;
    }
  }
  CFixedPoint Value;
  EvaluateVariable(Value, sExpression);
  sOut += FormatVariableValue(Value, pBar != pEnd ? pBar + 1 : nullptr, pEnd);
}

void CTextBase::ExpandOnVariableScope(const CString& sPath, const CString& sName, CString& sOut, int32_t nDepth)
{
  CFixedPoint Value;
  EvaluateVariable(Value, sPath);
  CEventScope Scope;
  CopyBaseScope(Scope);
  SetScopeFromVariableValue(Value, Scope);
  switch (FindVariableTarget(sName))
  {
  case EVariableTarget::ScriptedText:
  {
    CContextLocalizationText Text(true);
    Text.SetScope(&Scope);
    CString sExpanded;
    Text.ProcessString(sExpanded, FindScriptedText(sName)->GetText(Scope), nDepth + 1, true);
    sOut += sExpanded;
    break;
  }
  case EVariableTarget::Formatter:
    sOut += (*FindScopeValueFormatter(sName))(Scope, Value);
    break;
  case EVariableTarget::Command:
  {
    CString sText;
    if (RunCommandOnScope(Scope, sName, sText))
      sOut += sText;
    else
      LogTextError(__FILE__, __LINE__, "invalid scope for var. Key " + sPath + "." + sName);
    break;
  }
  case EVariableTarget::None:
    break;
  }
}

const ScopeValueFormatterTable& GetScopeValueFormatters()
{
  static const ScopeValueFormatterTable s_Table = BuildScopeValueFormatters();
  return s_Table;
}

const ScopeValueFormatter* FindScopeValueFormatter(const CString& sName)
{
  const ScopeValueFormatterTable& Table = GetScopeValueFormatters();
  const auto It = Table.find(sName);
  return It == Table.end() ? nullptr : &It->second;
}
