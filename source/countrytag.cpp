#include "countrytag.h"

#include "country.h"
#include "countrydatabase.h"
#include "gamelogcategories.h"
#include "gamestate.h"

#include "qor_parser/lexer.h"
#include "qor_parser/lexertoken.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

namespace
{
const CString& EmptyText()
{
  static const CString s_sEmpty;
  return s_sEmpty;
}

const CString& DatabaseTagText(int32_t nIndex)
{
  const CCountryDataBase* pDatabase = CCountryDataBase::GetInstance();
  if (pDatabase == nullptr)
    return EmptyText();
  return pDatabase->GetTagStringAt(nIndex);
}
} // namespace

int32_t CCountryTag::GetIndex() const
{
  if (_nLinkIndex == 0)
    return 0;
  if (!CCurrentGameState::HasInstance())
    return _nLinkIndex;
  return CCurrentGameState::GetInstance()->GetCountryLinkIndexValue(_nLinkIndex);
}

const CCountry* CCountryTag::GetCountry() const
{
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  if (pGameState == nullptr)
    return nullptr;
  return pGameState->GetCountryByIndex(GetIndex());
}

CCountry* CCountryTag::AccessCountry() const
{
  CGameState* pGameState = CCurrentGameState::AccessInstance();
  if (pGameState == nullptr)
    return nullptr;
  return pGameState->AccessCountryByIndex(GetIndex());
}

const CCountry* CCountryTag::FindCountry() const
{
  if (!IsValid() || !CCurrentGameState::HasInstance())
    return nullptr;
  return GetCountry();
}

CCountry* CCountryTag::FindCountryToAccess() const
{
  if (!IsValid() || !CCurrentGameState::HasInstance())
    return nullptr;
  return AccessCountry();
}

const CString& CCountryTag::GetLinkTagText() const
{
  if (_nLinkIndex == 0 || !CCurrentGameState::HasInstance())
    return DatabaseTagText(_nLinkIndex);
  return CCurrentGameState::GetInstance()->GetCountryLinkTagValue(_nLinkIndex);
}

const CString& CCountryTag::GetTagText() const
{
  const CCountry* pCountry = GetCountry();
  return pCountry != nullptr ? pCountry->GetTagText() : EmptyText();
}

CString CCountryTag::GetName() const
{
  const CCountry* pCountry = GetCountry();
  return pCountry != nullptr ? pCountry->GetNameCapitalized() : CString();
}

CString CCountryTag::GetNameDef() const
{
  const CCountry* pCountry = GetCountry();
  return pCountry != nullptr ? pCountry->GetName() : CString();
}

const CString& CCountryTag::GetAdjective() const
{
  const CCountry* pCountry = GetCountry();
  return pCountry != nullptr ? pCountry->GetAdjective() : EmptyText();
}

CString CCountryTag::GetDebugName() const { return GetLinkTagText() + " " + GetName(); }

bool CCountryTag::IsDynamic() const
{
  const CCountryDataBase* pDatabase = CCountryDataBase::GetInstance();
  if (pDatabase == nullptr)
    return false;
  return GetIndex() >= pDatabase->GetFirstDynamicIndex();
}

bool CCountryTag::IsSameCountry(int32_t nLinkIndexRhs) const
{
  QOR_ASSERT_MSG(_nLinkIndex != nLinkIndexRhs, "_nLinkIndex != nLinkIndexRhs && \"This check should already have "
                                               "been done!\"");
  if (_nLinkIndex == 0 || nLinkIndexRhs == 0)
    return false;
  // Without a game state tags are database indices, and different indices
  // are different countries; asking the accessor would only report.
  if (!CCurrentGameState::HasInstance())
    return false;
  const CGameState* pGameState = CCurrentGameState::GetInstance();
  return pGameState->GetCountryLinkIndexValue(_nLinkIndex) == pGameState->GetCountryLinkIndexValue(nLinkIndexRhs);
}

CCountryTag CCountryTag::FromString(const char* pszText) { return FromString(CString(pszText != nullptr ? pszText : "")); }

CCountryTag CCountryTag::FromString(const CString& sText)
{
  int32_t nLinkIndex = -1;
  if (CCurrentGameState::HasInstance())
  {
    nLinkIndex = CCurrentGameState::GetInstance()->FindCountryLinkIndexFromTag(sText);
  }
  else
  {
    const CCountryDataBase* pDatabase = CCountryDataBase::GetInstance();
    if (pDatabase != nullptr)
      nLinkIndex = pDatabase->FindIndexOfTag(sText);
  }
  if (nLinkIndex < 0)
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY) << sText << " - is not in the tag list";
  return CCountryTag(nLinkIndex);
}

CCountryTag CCountryTag::FromCountryIndex(int32_t nCountryIndex)
{
  if (!CCurrentGameState::HasInstance())
    return CCountryTag(nCountryIndex);
  return CCountryTag(CCurrentGameState::GetInstance()->FindCountryLinkIndexFromCountryIndex(nCountryIndex));
}

void ReadCountryTag(CReader& Reader, CCountryTag& Tag)
{
  if (Reader.RefuseBlockValue())
    return;
  Tag = CCountryTag::FromString(CString(Reader.GetRight().GetString()));
}

void ReadCountryTagList(CReader& Reader, CQorArray<CCountryTag>& Tags)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of list of tag");
    return;
  }
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (Reader.RefuseBlockValue())
      continue;
    Tags.PushBack(CCountryTag::FromString(CString(Reader.GetRight().GetString())));
  }
}

void WriteCountryTagValue(CWriter& Writer, CCountryTag Tag) { Writer.WriteBareString(Tag.GetLinkTagText(), false, false); }

void WriteCountryTag(CWriter& Writer, int32_t nKeyToken, CCountryTag Tag)
{
  Writer.WriteIndentedKey(nKeyToken);
  WriteCountryTagValue(Writer, Tag);
}

void WriteCountryTagList(CWriter& Writer, int32_t nKeyToken, const CQorArray<CCountryTag>& Tags)
{
  const LexerToken Space(LEXER_TOKEN_SPACE, " ");
  Writer.WriteIndentedKey(nKeyToken);
  Writer.BeginBlock();
  Writer.WriteIndent();
  for (const CCountryTag& Tag : Tags)
  {
    Writer.WriteRawText(Tag.GetLinkTagText());
    Writer.WriteLexerToken(Space);
  }
  Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_LINE_BREAK, "\n"));
  Writer.EndBlock();
}

CCountryTagReference::CCountryTagReference(const CString& sText) { SetFromString(sText); }

CCountryTagReference::CCountryTagReference(const char* pszText)
{
  if (pszText != nullptr)
    SetFromString(CString(pszText));
}

void CCountryTagReference::SetFromString(const CString& sText)
{
  _nTag = 0;
  _pSelector = nullptr;
  const CCountryDataBase* pDatabase = CCountryDataBase::GetInstance();
  if (pDatabase != nullptr)
    _nTag = pDatabase->FindIndexOfTag(sText);
  if (_nTag > 0)
    return;
  _nTag = 0;
  // The named selectors of the script data come with their database.
}

CCountryTag CCountryTagReference::GetValue() const
{
  const CCountryDataBase* pDatabase = CCountryDataBase::GetInstance();
  if (pDatabase == nullptr)
    return CCountryTag();
  const CCountryTag Tag = pDatabase->GetTagAt(_nTag);
  if (!CCurrentGameState::HasInstance())
    return Tag;
  const CCountry* pCountry = Tag.GetCountry();
  if (pCountry != nullptr && pCountry->Exists())
    return Tag;
  const CCountryTag Current = CCurrentGameState::GetInstance()->GetCurrentCountryOfOriginalTag(Tag);
  if (Current.IsValid())
  {
    const CCountry* pCurrent = Current.GetCountry();
    if (pCurrent != nullptr && pCurrent->Exists())
      return Current;
  }
  return Tag;
}

const CCountry* CCountryTagReference::GetCountry() const { return GetValue().GetCountry(); }

CCountry* CCountryTagReference::AccessCountry() const { return GetValue().AccessCountry(); }
