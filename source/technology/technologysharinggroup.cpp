#include "technology/technologysharinggroup.h"

#include "gamelogcategories.h"

#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

#include "tavo_tokens.h"

CTechnologySharingGroupDatabase::CTechnologySharingGroupDatabase() = default;

CTechnologySharingGroupDatabase::~CTechnologySharingGroupDatabase() { _Templates.DeleteAll(); }

const CTechnologySharingGroupTemplate* CTechnologySharingGroupDatabase::AddTemplate(
    CTechnologySharingGroupTemplate* pTemplate)
{
  if (!_TemplatesById.FindOrInsert(pTemplate->GetId(), pTemplate).second)
  {
    delete pTemplate;
    return nullptr;
  }
  _Templates.PushBack(pTemplate);
  return pTemplate;
}

const CTechnologySharingGroupTemplate* CTechnologySharingGroupDatabase::FindTemplate(const CString& sId) const
{
  const CTechnologySharingGroupTemplate* const* ppTemplate = _TemplatesById.FindValue(sId);
  return ppTemplate != nullptr ? *ppTemplate : nullptr;
}

CTechnologySharingGroup::CTechnologySharingGroup(const CTechnologySharingGroupTemplate& Template)
    : _pTemplate(&Template)
{
}

void CTechnologySharingGroup::AddMember(CCountryTag Tag)
{
  if (_Members.Contains(Tag))
    return;
  _Members.PushBack(Tag);
  _Bonuses.PushBack(CFixedPoint());
}

void CTechnologySharingGroup::RemoveMember(CCountryTag Tag)
{
  const int32_t nIndex = _Members.FindIndex(Tag);
  if (nIndex < 0)
    return;
  _Members.RemoveAtSwap(nIndex);
  _Bonuses.RemoveAtSwap(nIndex);
}

void CTechnologySharingGroup::WriteMembers(CWriter& Writer)
{
  Writer.WriteString(_id_, _pTemplate != nullptr ? _pTemplate->GetId() : CString());
  if (!_Members.IsEmpty())
    WriteCountryTagList(Writer, _countries_, _Members);
  Writer.WriteFixedPointList(_bonuses_, _Bonuses);
}

void CTechnologySharingGroup::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _id_:
  {
    CString sId;
    if (Reader.RefuseBlockValue() || !Reader.ReadString(sId))
      return;
    _pTemplate = CTechnologySharingGroupDatabase::HasInstance()
                     ? CTechnologySharingGroupDatabase::GetInstance().FindTemplate(sId)
                     : nullptr;
    if (_pTemplate == nullptr)
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY), "Invalid template id: %s", sId.c_str());
    return;
  }
  case _countries_:
  {
    CQorArray<CCountryTag> Tags;
    ReadCountryTagList(Reader, Tags);
    for (const CCountryTag& Tag : Tags)
      if (Tag.IsValid())
        AddMember(Tag);
    return;
  }
  case _bonuses_:
    ReadBonuses(Reader);
    return;
  default:
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
}

void CTechnologySharingGroup::ReadBonuses(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of list");
    return;
  }
  CQorArray<CFixedPoint> Bonuses;
  ReadFixedPointArray(Reader, Bonuses);
  if (Bonuses.GetSize() != _Members.GetSize())
  {
    QOR_ASSERT_FAIL("Data for tech sharing country bonuses is corrupted");
    return;
  }
  _Bonuses = Bonuses;
}

// The members' research bonuses from what the others know join the group's
// daily step with the research of technologies.
void CTechnologySharingGroup::DailyUpdate() {}
