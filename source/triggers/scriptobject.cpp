#include "triggers/scriptobject.h"

#include "country.h"
#include "gamestate.h"
#include "graphics/eventtargetnames.h"
#include "scopetargetjson.h"

#include "qor_json/qor_json.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

#include <cstring>

namespace
{
// The prefix of a saved event target's name in a value.
constexpr const char* SAVED_TARGET_PREFIX = "event_target:";
constexpr int32_t SAVED_TARGET_PREFIX_LENGTH = 13;

void LogScriptError(const CString& sText)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR) << sText.c_str();
}

// The members up to the block's "}" or the end of the input.
void ReadBlockMembers(CReader& Reader, bool bBraced, const std::function<void(int32_t nKey)>& ReadMember)
{
  CLexer& Lexer = Reader.GetLexer();
  for (;;)
  {
    const bool bHaveToken = Lexer.Peek();
    if (!bHaveToken)
    {
      Lexer.NextToken();
      if (!Lexer.GetStreamError().IsEmpty())
        Reader.AddError(Lexer.GetStreamError());
      else if (bBraced)
        Reader.AddError("Expected closing brace");
      return;
    }
    if (Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
    {
      Lexer.NextToken();
      return;
    }
    // A trailing constant definition reads no key.
    if (Reader.ReadStatement(false))
      ReadMember(Reader.GetLeft().GetType());
  }
}

// Step 3 of the block's end: the errors recorded while it was read, once.
void ReportBlockErrors(CReader& Reader)
{
  const CString sErrors = Reader.GetErrorText();
  LogScriptError("Error: \"" + sErrors + "\" in file: \"" + Reader.GetFileName() + "\" near line: " +
                 CString::FromInt(Reader.GetLine()) + "\n");
  QOR_ASSERT_MSG(false, sErrors.c_str());
  Reader.ClearErrors();
}

void AppendSupportedTargetNames(CString& sText, int32_t nTargets)
{
  if (nTargets == SUPPORTED_TARGET_ANY)
  {
    sText += " ???";
    return;
  }
  struct SName
  {
    int32_t nBit;
    const char* pszName;
  };
  static constexpr SName NAMES[] = {
      {SUPPORTED_TARGET_NONE, " none"},       {SUPPORTED_TARGET_THIS, " THIS"},
      {SUPPORTED_TARGET_ROOT, " ROOT"},       {SUPPORTED_TARGET_PREV, " PREV"},
      {SUPPORTED_TARGET_FROM, " FROM"},       {SUPPORTED_TARGET_OWNER, " OWNER"},
      {SUPPORTED_TARGET_CONTROLLER, " CONTROLLER"}, {SUPPORTED_TARGET_OCCUPIED, " OCCUPIED"},
      {SUPPORTED_TARGET_CAPITAL, " CAPITAL"}, {SUPPORTED_TARGET_RANDOM, " RANDOM"},
  };
  for (const SName& Name : NAMES)
    if ((nTargets & Name.nBit) != 0)
      sText += Name.pszName;
}
} // namespace

bool SetTargetFlags(const LexerToken& Token, const TargetKeywordTable& Table, uint16_t& nFlags,
                    uint16_t& nEventTargetName)
{
  for (const STargetKeyword& Keyword : Table)
    if (Keyword.nToken == Token.GetType())
    {
      nFlags |= Keyword.nFlag | SCRIPT_FLAG_HAS_TARGET;
      return true;
    }
  if (std::strncmp(Token.GetString(), SAVED_TARGET_PREFIX, SAVED_TARGET_PREFIX_LENGTH) != 0)
    return false;
  nEventTargetName = GetEventTargetNameIndex(CString(Token.GetString() + SAVED_TARGET_PREFIX_LENGTH));
  nFlags |= SCRIPT_FLAG_EVENT_TARGET | SCRIPT_FLAG_HAS_TARGET;
  return true;
}

bool AreTargetsSupported(uint16_t nFlags, int32_t nSupportedTargets, const TargetKeywordTable& Table)
{
  if ((nFlags & SCRIPT_FLAG_HAS_TARGET) == 0 || nSupportedTargets == SUPPORTED_TARGET_ANY)
    return true;
  if (nSupportedTargets == SUPPORTED_TARGET_NONE)
    return false;
  for (const STargetKeyword& Keyword : Table)
    if ((nFlags & Keyword.nFlag) != 0 && (nSupportedTargets & Keyword.nSupportedTarget) == 0)
      return false;
  return true;
}

CString DescribeMemberLocation(const char* pszBefore, const char* pszAfterKey, const CReader& Reader)
{
  return pszBefore + CString(Reader.GetLeft().GetString()) + pszAfterKey + Reader.GetFileName() + " line : " +
         CString::FromInt(Reader.GetLine()) + "\n";
}

const CState* FindTargetState(int32_t nState)
{
  if (!CCurrentGameState::HasInstance())
    return nullptr;
  return CCurrentGameState::GetInstance()->GetState(nState);
}

int32_t GetCapitalStateOf(CCountryTag Tag)
{
  const CCountry* pCountry = Tag.IsValid() && CCurrentGameState::HasInstance() ? Tag.GetCountry() : nullptr;
  return pCountry != nullptr ? pCountry->GetCapitalStateId() : 0;
}

CString DescribeScriptObject(int32_t nToken, const CQorOptional<SScriptLocation>& Location)
{
  CString sText;
  if (Location.IsSet())
    sText = Location->GetText();
  if (nToken >= 0)
  {
    if (Location.IsSet())
      sText += ": ";
    sText += CLexer::GetTokenText(nToken);
  }
  return sText;
}

bool ReadScriptBlock(CReader& Reader, bool bBlockSyntax, const SScriptBlockTexts& Texts,
                     const std::function<void(int32_t nKey)>& ReadMember, const std::function<bool()>& InitPostRead)
{
  const bool bBraced = Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE;
  if (!bBraced && !bBlockSyntax)
  {
    Reader.ErrorAndSkipValue(Texts.pszNotEnclosed);
    return false;
  }
  const int32_t nStartLine = Reader.GetLine();
  {
    CReaderBlockScope Nesting(Reader);
    if (Nesting.IsEntered())
      ReadBlockMembers(Reader, bBraced, ReadMember);
  }
  if (!Reader.HasNoErrors())
  {
    ReportBlockErrors(Reader);
    return true;
  }
  if (!InitPostRead())
  {
    LogInitPostReadFailure(Reader, nStartLine);
    if (Texts.bAssertOnInitFailure)
      QOR_ASSERT_FAIL("error reading file. check log");
  }
  return true;
}

void LogInitPostReadFailure(const CReader& Reader, int32_t nStartLine)
{
  LogScriptError("Error: InitPostRead failed in file: \"" + Reader.GetFileName() +
                 "\" in object(s) between line(s): " + CString::FromInt(nStartLine) + " and " +
                 CString::FromInt(Reader.GetLine()) + ". Check previous errors for more information. \n");
}

CString DescribeKeywordForDump(int32_t nToken, const char* pszHelp, int32_t nScopes, int32_t nTargets,
                               const char* pszAnyScope)
{
  CString sText = CLexer::GetTokenText(nToken) + " - " + pszHelp + "\nSupported scopes:";
  if (nScopes == 0)
    sText += pszAnyScope;
  if ((nScopes & 0x2) != 0)
    sText += " state";
  if ((nScopes & 0x4) != 0)
    sText += " country";
  sText += "\n\nSupported targets:";
  AppendSupportedTargetNames(sText, nTargets);
  sText += "\n\n";
  return sText;
}

HJSONObject DescribeKeywordForJson(int32_t nScopes, int32_t nTargets, const char* pszHelp)
{
  HJSONObject hKeyword = JSONCreateObject();
  JSONAddChild(hKeyword, SupportedScopesToJson(nScopes), "supported_scope");
  JSONAddChild(hKeyword, SupportedTargetsToJson(nTargets), "supported_target");
  JSONAddString(hKeyword, pszHelp, "description");
  return hKeyword;
}
