// Reading a CScopedVariable from its text (the forms in scoppedvariable.h).

#include "scoppedvariable.h"

#include "countrydatabase.h"
#include "gamelogcategories.h"
#include "graphics/eventtargetnames.h"
#include "meantimetohappen.h"
#include "statetemplate.h"

#include "qor_parser/lexertoken.h"
#include "qor_parser/reader.h"
#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

#include "tavo_tokens.h"

namespace
{
const char* const NUMBER_CHARACTERS = "-+0123456789.";

// A line of the game's "Error" log.
void LogError(const CString& sLine) { GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY) << sLine; }

// The tag of the country database whose text is the upper-case form of the
// word; unset for none.
CCountryTagReference CountryOfWord(const CString& sWord)
{
  CString sUpper = sWord;
  sUpper.ToUpper();
  return CCountryDataBase::HasInstance() ? CCountryTagReference(sUpper) : CCountryTagReference();
}

int32_t GetNumberOfStateTemplates()
{
  return CStateTemplateDatabase::HasInstance() ? CStateTemplateDatabase::GetInstance().GetNumStateTemplates() : 0;
}

// The text a target after "@" is read from.
CString GetTargetText(const CString& sTarget)
{
  const CString sIdSuffix(".id");
  if (sTarget.IsInteger())
  {
    const int32_t nState = sTarget.ToInt();
    return nState > 0 && nState < GetNumberOfStateTemplates() ? sTarget + sIdSuffix : sTarget;
  }
  if (IsScopeWord(sTarget))
    return sTarget + sIdSuffix;
  if (sTarget.StartsWith("var:") || sTarget.StartsWith("token:"))
    return sTarget;
  if (sTarget.FindChar(':') >= 0)
    return sTarget + sIdSuffix;
  const int32_t nDot = sTarget.FindChar('.');
  if (nDot < 0)
  {
    if (sTarget.GetLength() == 3 && CountryOfWord(sTarget).IsSet())
      return sTarget + sIdSuffix;
    return "token:" + sTarget;
  }
  return IsScopeWord(sTarget.Substring(nDot + 1)) ? sTarget + sIdSuffix : sTarget;
}

// The token id a scope word stands for in a scope chain, 0 for other words.
int32_t GetScopeWordToken(const CString& sWord)
{
  if (sWord == "from")
    return _from_;
  if (sWord == "root")
    return _root_;
  if (sWord == "prev")
    return _prev_;
  if (sWord == "this" || sWord == "id")
    return _this_;
  return 0;
}
} // namespace

bool IsScopeWord(const CString& sWord)
{
  return sWord == "id" || sWord == "this" || sWord == "from" || sWord == "root" || sWord == "prev";
}

void CScopedVariable::Parse(const CString& sText) { ParseNested(sText, 0); }

void CScopedVariable::ReadFromReader(const CReader& Reader) { ReadFromToken(Reader.GetRight()); }

void CScopedVariable::ReadFromToken(const LexerToken& Token)
{
  Parse(CString(Token.GetString(), Token.GetLength()));
}

void CScopedVariable::ParseNested(const CString& sText, int32_t nDepth)
{
  if (sText.IsEmpty())
  {
    LogError("empty variable name");
    return;
  }
  // Each separator nests one level; text from a file may hold thousands.
  if (nDepth > MAX_SCOPED_VARIABLE_NESTING)
  {
    LogError("Variable nested too deep: " + sText);
    return;
  }
  _bSet = true;
  CString sNamePart;
  if (!ReadPrefix(sText, sNamePart))
    return;
  _sText = sNamePart;
  if (sNamePart.ConsistsOf(NUMBER_CHARACTERS))
  {
    _Constant = sNamePart.ToFixedPoint();
    _bConstant = true;
    return;
  }
  _bConstant = false;

  CString sWork = sNamePart;
  sWork.ToLower();
  CutSubReference(sWork, '?', _pDefault, nDepth);
  CutSubReference(sWork, '^', _pIndex, nDepth);
  CutTarget(sWork, nDepth);
  const int32_t nNameOffset = CutScopePrefix(sWork, nDepth);
  ReadParts(sWork, sNamePart, nNameOffset);
}

bool CScopedVariable::ReadPrefix(const CString& sText, CString& sNamePart)
{
  if (sText.StartsWith("var:"))
  {
    sNamePart = sText.Substring(4);
    return true;
  }
  if (sText.StartsWith("temp_var:"))
  {
    sNamePart = sText.Substring(9);
    _bTemporary = true;
    return true;
  }
  if (sText.StartsWith("token:"))
  {
    // Logs "Tried to get dynamic token that does not exist" for a word that
    // is no token, and gives 0.
    _Constant = CFixedPoint::FromInt(CLexer::GetDynamicToken(sText.Substring(6)));
    _bConstant = true;
    return false;
  }
  if (sText.StartsWith("mtth:"))
  {
    ReadMeanTimeToHappen(sText.Substring(5));
    return false;
  }
  sNamePart = sText;
  return true;
}

void CScopedVariable::ReadMeanTimeToHappen(const CString& sName)
{
  const CMeanTimeToHappen* pFound = CMeanTimeToHappenDatabase::GetInstance().Find(CLexer::GetTokenId(sName));
  if (pFound != nullptr)
  {
    _pMeanTimeToHappen = pFound;
    _bConstant = false;
    return;
  }
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "%s is not a valid mtth database object",
               sName.c_str());
  _Constant = CFixedPoint();
  _bConstant = true;
}

void CScopedVariable::CutSubReference(CString& sWork, char cSeparator, TScopedPtr<CScopedVariable>& pSub,
                                      int32_t nDepth)
{
  // At position 0 the character is part of the name.
  const int32_t nSeparator = sWork.FindChar(cSeparator);
  if (nSeparator <= 0)
    return;
  pSub.Reset(new CScopedVariable());
  pSub->ParseNested(sWork.Substring(nSeparator + 1), nDepth + 1);
  sWork = sWork.Substring(0, nSeparator);
}

void CScopedVariable::CutTarget(CString& sWork, int32_t nDepth)
{
  const int32_t nAt = sWork.FindChar('@');
  if (nAt < 0)
    return;
  _pTarget.Reset(new CScopedVariable());
  _pTarget->ParseNested(GetTargetText(sWork.Substring(nAt + 1)), nDepth + 1);
  sWork = sWork.Substring(0, nAt);
}

int32_t CScopedVariable::CutScopePrefix(CString& sWork, int32_t nDepth)
{
  const int32_t nColon = sWork.FindChar(':');
  if (nColon < 0)
    return 0;
  const CString sPrefix = sWork.Substring(0, nColon);
  if (sPrefix == "event_target")
    _nEventTargetKind = EVENT_TARGET_SCOPE_OR_GLOBAL;
  else if (sPrefix == "global_event_target")
    _nEventTargetKind = EVENT_TARGET_GLOBAL;
  else
  {
    _pScopeOperand.Reset(new CScopedVariable());
    _pScopeOperand->ParseNested(sPrefix, nDepth + 1);
  }
  sWork = sWork.Substring(nColon + 1);
  return nColon + 1;
}

void CScopedVariable::ReadParts(const CString& sWork, const CString& sNamePart, int32_t nNameOffset)
{
  const CQorArray<CString> Parts = sWork.Split('.');
  if (Parts.GetSize() == 1 && ReadSinglePart(Parts[0]))
    return;
  if (Parts.GetSize() == 2 && ReadTwoParts(Parts[0], Parts[1]))
    return;
  ReadGeneralParts(Parts, sNamePart, nNameOffset);
}

bool CScopedVariable::ReadSinglePart(const CString& sPart)
{
  if (sPart == "random")
    _bRandom = true;
  else if (sPart == "ai_random")
    _bAIRandom = true;
  else if (sPart == "num")
    _bNum = true;
  else
  {
    if (sPart.GetLength() != 3)
      return false;
    const CCountryTagReference Country = CountryOfWord(sPart);
    if (!Country.IsSet())
      return false;
    _Country = Country;
  }
  return true;
}

bool CScopedVariable::ReadTwoParts(const CString& sFirst, const CString& sSecond)
{
  const CCountryTagReference Country = CountryOfWord(sFirst);
  if (Country.IsSet())
    _Country = Country;
  else if (sFirst.IsInteger())
    _nStateId = sFirst.ToInt();
  else if (sFirst == "global")
    _bGlobal = true;
  else
    return false;
  // "GER.id", "123.id": the object itself.
  if (sSecond != "id")
    _sName = sSecond;
  return true;
}

void CScopedVariable::ReadGeneralParts(const CQorArray<CString>& Parts, const CString& sNamePart, int32_t nNameOffset)
{
  const int32_t nNumTokens = Parts.GetSize();
  bool bEventTargetTaken = false;
  // The event-target name is read from the text as written: its case counts.
  const auto NameAt = [&](const CString& sPart) {
    return GetEventTargetNameIndex(sNamePart.Substring(nNameOffset, nNameOffset + sPart.GetLength()));
  };
  for (int32_t i = 0; i < nNumTokens; ++i)
  {
    const CString& sPart = Parts[i];
    if (const int32_t nScopeWord = GetScopeWordToken(sPart); nScopeWord != 0)
      _ScopeChain.PushBack(nScopeWord);
    else if (i == nNumTokens - 2)
    {
      if (nNumTokens != 2)
      {
        QOR_ASSERT_MSG(nNumTokens == 2, "nNumTokens == 2");
        LogError("invalid variable syntax");
      }
      _nEventTargetName = NameAt(sPart);
      if (_nEventTargetKind == EVENT_TARGET_NONE)
        _nEventTargetKind = EVENT_TARGET_SCOPE_OR_GLOBAL;
      bEventTargetTaken = true;
    }
    else if (i == nNumTokens - 1)
    {
      // "event_target:my_target": the last part is the target, not a name.
      if (_nEventTargetKind == EVENT_TARGET_NONE || bEventTargetTaken)
        _sName = sPart;
      else
        _nEventTargetName = NameAt(sPart);
    }
  }
}
