#include "eventtarget.h"

#include "characters/character_template_database.h"
#include "graphics/eventtargetnames.h"

#include "qor_parser/lexer.h"
#include "tavo_tokens.h"

#include <utility>

namespace
{
constexpr const char* VARIABLE_PREFIX = "var:";
constexpr int32_t VARIABLE_PREFIX_LENGTH = 4;
constexpr const char* EVENT_TARGET_PREFIX = "event_target:";
constexpr int32_t EVENT_TARGET_PREFIX_LENGTH = 13;
constexpr int32_t TAG_LENGTH = 3;

constexpr int32_t SCOPE_KEYWORDS[] = {
    LEXER_TOKEN_NUMBER, _owner_,    _controller_, _from_,     _this_,           _capital_scope_, _overlord_,
    _root_,             _prev_,     _operation_,  _opponent_, _faction_leader_, _occupied_,      _character_,
};

// The keyword id of a word, the number code 12 for a word that is none.
int32_t FindKeyword(const CString& sWord) { return CLexer::FindTokenByName(sWord.c_str(), LEXER_TOKEN_NUMBER); }
} // namespace

bool IsScopeKeyword(int32_t nToken)
{
  for (const int32_t nKeyword : SCOPE_KEYWORDS)
    if (nKeyword == nToken)
      return true;
  return false;
}

CEventTarget::CEventTarget(const LexerToken& Token) : CEventTarget(Token, SUnparsed()) { Parse(); }

CEventTarget::CEventTarget(const LexerToken& Token, SUnparsed) : _Token(Token), _nCharacterToken(_invalid_) {}

CEventTarget::~CEventTarget() = default;

void CEventTarget::Parse()
{
  CEventTarget* pStep = this;
  for (int32_t nSteps = 1; pStep != nullptr; ++nSteps)
  {
    CString sRest;
    if (!pStep->ParseStep(sRest))
      return;
    // Beyond the bound the rest stays one unparsed plain word, which no
    // chain accepts.
    const bool bBeyondBound = nSteps >= MAX_EVENT_TARGET_STEPS;
    const int32_t nKeyword = bBeyondBound ? LEXER_TOKEN_NUMBER : FindKeyword(sRest);
    const LexerToken RestToken(nKeyword == LEXER_TOKEN_NUMBER ? LEXER_TOKEN_STRING : nKeyword, sRest);
    pStep->_pNext.Reset(new CEventTarget(RestToken, SUnparsed()));
    pStep = bBeyondBound ? nullptr : pStep->_pNext.GetRaw();
  }
}

bool CEventTarget::ParseStep(CString& sRest)
{
  const CString sText(_Token.GetString());
  if (ParseNumber() || ParseVariable(sText) || ParseCountryOrCharacter(sText) || IsScopeKeyword(_Token.GetType()))
    return false;
  if (sText.StartsWith(EVENT_TARGET_PREFIX))
    return ParseSavedTarget(sText, sRest);
  if (sText.FindChar('.') >= 0)
    return ParseDottedHead(sText, sRest);
  return false;
}

bool CEventTarget::ParseNumber()
{
  // "0" is no number here: a numeric token "0" passes as the number code.
  _nNumber = _Token.GetInt();
  return _nNumber != 0;
}

bool CEventTarget::ParseVariable(const CString& sText)
{
  if (!sText.StartsWith(VARIABLE_PREFIX))
    return false;
  _Variable.Parse(sText.Substring(VARIABLE_PREFIX_LENGTH));
  return true;
}

bool CEventTarget::ParseCountryOrCharacter(const CString& sText)
{
  if (sText.GetLength() == TAG_LENGTH)
  {
    _Country.SetFromString(sText);
    return _Country.IsSet();
  }
  if (!IsCharacterTemplateToken(_Token.GetType()))
    return false;
  _nCharacterToken = _Token.GetType();
  return true;
}

bool CEventTarget::ParseSavedTarget(const CString& sText, CString& sRest)
{
  const int32_t nPoint = sText.FindChar('.');
  const CString sHead = nPoint >= 0 ? sText.Substring(0, nPoint) : sText;
  _nEventTargetName = GetEventTargetNameIndex(sHead.Substring(EVENT_TARGET_PREFIX_LENGTH));
  _bIsEventTarget = true;
  if (nPoint < 0)
    return false;
  sRest = sText.Substring(nPoint + 1);
  return true;
}

bool CEventTarget::ParseDottedHead(const CString& sText, CString& sRest)
{
  const int32_t nPoint = sText.FindChar('.');
  const CString sHead = sText.Substring(0, nPoint);
  const int32_t nKeyword = FindKeyword(sHead);
  _Token.Set(nKeyword, sHead);
  // A head that is no keyword at all answers the number code, which counts
  // as a scope keyword, so it keeps its rest; another keyword loses it.
  if (!IsScopeKeyword(nKeyword))
    return false;
  sRest = sText.Substring(nPoint + 1);
  return true;
}

bool CEventTarget::IsAcceptableStep() const
{
  return _Variable.IsSet() || _Country.IsSet() || _nCharacterToken != _invalid_ || _bIsEventTarget ||
         IsScopeKeyword(_Token.GetType());
}

bool CEventTarget::IsValidChain() const
{
  for (const CEventTarget* pStep = this; pStep != nullptr; pStep = pStep->GetNext())
    if (!pStep->IsAcceptableStep())
      return false;
  return true;
}
