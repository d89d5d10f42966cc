#include "diplomacy/faction.h"

#include "country.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"

#include "tavo_tokens.h"

namespace
{
CGameDate Today()
{
  return CCurrentGameState::HasInstance() ? CCurrentGameState::GetInstance()->GetCurrentDate() : CGameDate();
}

void ClearFactionOf(CCountryTag Tag)
{
  CCountry* pCountry = Tag.AccessCountry();
  if (pCountry != nullptr)
    pCountry->AccessDiplomacyStatus().SetFaction(nullptr, true);
}
} // namespace

CFaction::CFaction(CCountry& Leader, const CString& sName) : _Name(sName), _LeaderChangeDate(Today())
{
  _Members.PushBack(&Leader);
}

CFaction::CFaction() = default;

CFaction::~CFaction() = default;

bool CFaction::HasMember(CCountryTag Tag) const
{
  for (const CCountry* pMember : _Members)
    if (pMember->GetTag() == Tag)
      return true;
  return false;
}

void CFaction::AddMember(CCountry& Country, bool bRecalculateAccess, bool bAtFront, bool bSetFactionDate,
                         bool bWithSubjects, bool bRefreshSpyMaster, bool bReleaseOperatives)
{
  QOR_ASSERT_MSG(!Country.GetDiplomacyStatus().HasFaction(), "!Country.GetDiplomacyStatus().HasFaction()");
  const bool bMember = _Members.Contains(&Country);
  QOR_ASSERT_MSG(!bMember, "!_Members.Contains( &Country )");
  if (bMember)
    return;
  if (bAtFront && !_Members.IsEmpty())
    _Members.Insert(0, &Country);
  else
    _Members.PushBack(&Country);
  Country.AccessDiplomacyStatus().SetFaction(this, bSetFactionDate);
  if (!bWithSubjects)
    return;
  // Copies: adding members must not walk lists that a status may rebuild.
  const CQorArray<CCountryTag> Subjects = Country.GetDiplomacyStatus().GetSubjects();
  const CQorArray<CCountryTag> Exiles = Country.GetDiplomacyStatus().GetHostedExiles();
  for (const CQorArray<CCountryTag>* pFollowers : {&Subjects, &Exiles})
  {
    for (const CCountryTag& Tag : *pFollowers)
    {
      CCountry* pFollower = Tag.AccessCountry();
      if (pFollower != nullptr)
        AddMember(*pFollower, bSetFactionDate, false, true, true, true, true);
    }
  }
}

void CFaction::RemoveMemberDirect(CCountry& Country, bool bRecalculateAccess)
{
  CDiplomacyStatus& Status = Country.AccessDiplomacyStatus();
  QOR_ASSERT_MSG(Status.GetFaction() == this, "Country.GetDiplomacyStatus().GetFaction() == this");
  Status.SetFaction(nullptr, true);
  const CQorArray<CCountryTag> Subjects = Status.GetSubjects();
  const CQorArray<CCountryTag> Exiles = Status.GetHostedExiles();
  for (const CCountryTag& Tag : Subjects)
  {
    const CCountry* pPuppet = Tag.GetCountry();
    if (pPuppet == nullptr)
      continue;
    const CFaction* pPuppetFaction = pPuppet->GetDiplomacyStatus().GetFaction();
    QOR_ASSERT_MSG(pPuppetFaction == nullptr || pPuppetFaction == this,
                   "Puppet.GetCountry().GetDiplomacyStatus().GetFaction() == 0 || "
                   "Puppet.GetCountry().GetDiplomacyStatus().GetFaction() == this");
    ClearFactionOf(Tag);
  }
  for (const CCountryTag& Tag : Exiles)
    ClearFactionOf(Tag);
  RemoveFromList(Country.GetTag());
  for (const CQorArray<CCountryTag>* pFollowers : {&Subjects, &Exiles})
    for (const CCountryTag& Tag : *pFollowers)
      RemoveFromList(Tag);
}

void CFaction::RemoveMember(CCountry& Country, bool bRecalculateAccess)
{
  // No successor is chosen yet (see the header): a leaving leader's place
  // goes to the last member, which the removal moves to the front.
  RemoveMemberDirect(Country, bRecalculateAccess);
}

void CFaction::ReleaseAllMembers()
{
  for (CCountry* pMember : _Members)
    pMember->AccessDiplomacyStatus().SetFaction(nullptr, true);
  _Members.Clear();
}

void CFaction::RemoveFromList(CCountryTag Tag)
{
  for (int32_t i = 0; i < _Members.GetSize(); ++i)
  {
    if (_Members[i]->GetTag() == Tag)
    {
      _Members.RemoveAtSwap(i);
      return;
    }
  }
}

void CFaction::WriteMembers(CWriter& Writer)
{
  CReferenceObject::WriteMembers(Writer);
  if (!Writer.IsChecksumWriter())
    Writer.WriteString(_name_, _Name);
  Writer.WriteInt(_icon_, _nIcon);
  if (!_Members.IsEmpty())
    WriteMemberList(Writer);
  if (_LeaderChangeDate.GetRawValue() != CGameDate().GetRawValue())
    Writer.WriteObject(_faction_leader_change_date_, _LeaderChangeDate);
}

void CFaction::WriteMemberList(CWriter& Writer)
{
  const LexerToken Space(LEXER_TOKEN_SPACE, " ");
  Writer.WriteIndentedKey(_members_);
  Writer.BeginBlock();
  Writer.WriteIndent();
  for (const CCountry* pMember : _Members)
  {
    Writer.WriteBareString(pMember->GetTag().GetLinkTagText(), true, false);
    Writer.WriteLexerToken(Space);
  }
  Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_LINE_BREAK, "\n"));
  Writer.EndBlock();
}

void CFaction::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _name_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadString(_Name);
    return;
  case _icon_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(_nIcon);
    return;
  case _members_:
    ReadMemberList(Reader);
    return;
  case _faction_leader_change_date_:
    if (!Reader.RefuseBlockValue())
      Reader.ReadObject(_LeaderChangeDate);
    return;
  default:
    CReferenceObject::ReadMember(Reader, nToken);
    return;
  }
}

void CFaction::ReadMemberList(CReader& Reader)
{
  CQorArray<CCountryTag> Tags;
  ReadCountryTagList(Reader, Tags);
  for (const CCountryTag& Tag : Tags)
  {
    CCountry* pCountry = Tag.IsValid() ? Tag.AccessCountry() : nullptr;
    if (pCountry == nullptr)
      continue;
    if (pCountry->GetDiplomacyStatus().HasFaction())
    {
      Reader.AddError("Country already in a faction: " + Tag.GetLinkTagText());
      continue;
    }
    _Members.PushBack(pCountry);
    pCountry->AccessDiplomacyStatus().SetFaction(this, false);
    pCountry->Recalculate(~0u);
  }
}

void CFaction::InitPostRead()
{
  if (IsCreated())
    return;
  if (_ID == NOID || CReferenceObject::GetById(_ID) != nullptr)
  {
    CreateWithNewId();
    return;
  }
  Create(_ID, false);
  if (_ID.IsGeneratedType())
    RaiseReferenceCounter(_ID.GetID());
}
