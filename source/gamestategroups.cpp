// The settings and groups of the game state (gamestate.h, "Settings and
// groups").

#include "gamestate.h"

#include "country.h"
#include "difficulty_settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/faction.h"
#include "ingameidler.h"
#include "messagepopup.h"
#include "technology/countrytechnology.h"
#include "technology/technologysharinggroup.h"
#include "units/divisiontemplate.h"

#include "karvanelib/localize.h"

#include "qor_core/assert.h"

namespace
{
const CQorArray<SControlGroupData>& EmptyControlGroup()
{
  static const CQorArray<SControlGroupData> s_Empty;
  return s_Empty;
}

const CQorRobinHoodTable<int32_t>& EmptyProvinceSet()
{
  static const CQorRobinHoodTable<int32_t> s_Empty;
  return s_Empty;
}

bool IsControlGroupNumber(int32_t nGroup) { return nGroup >= 0 && nGroup < CGameState::NUM_CONTROL_GROUPS; }
} // namespace

// Difficulty ----------------------------------------------------------------

void CGameState::InitDifficultySettings()
{
  QOR_ASSERT_MSG(_DifficultySettingItems.IsEmpty(), "_DifficultySettingItems.IsEmpty()");
  if (!CDifficultySettingDatabase::HasInstance())
    return;
  const CDifficultySettingDatabase& Database = CDifficultySettingDatabase::GetInstance();
  for (int32_t i = 1; i < Database.GetCount(); ++i)
    _DifficultySettingItems.PushBack(new CDifficultySettingItem(Database.GetByIndex(i)));
}

void CGameState::ReinitDifficultySettings()
{
  _DifficultySettingItems.DeleteAll();
  InitDifficultySettings();
}

CDifficultySettingItem* CGameState::FindDifficultySettingItem(const CString& sKey) const
{
  for (CDifficultySettingItem* pItem : _DifficultySettingItems)
    if (pItem->GetKey() == sKey)
      return pItem;
  return nullptr;
}

void CGameState::ApplyDifficultyModifiers(CModifier& Modifier, CCountryTag Tag) const
{
  for (const CDifficultySettingItem* pItem : _DifficultySettingItems)
    if (pItem->AppliesTo(Tag))
      Modifier.AddModifier(pItem->GetModifier(), 1000, -1, nullptr);
}

bool CGameState::HasCustomDifficultyFor(CCountryTag Tag) const
{
  for (const CDifficultySettingItem* pItem : _DifficultySettingItems)
    if (pItem->AppliesTo(Tag))
      return true;
  return false;
}

bool CGameState::HasAnyCustomDifficulty() const
{
  for (const CDifficultySettingItem* pItem : _DifficultySettingItems)
    if (pItem->GetMultiplier().GetRaw() > 0)
      return true;
  return false;
}

// Technology sharing ----------------------------------------------------------

CTechnologySharingGroup* CGameState::FindTechnologySharingGroup(const CString& sId) const
{
  for (CTechnologySharingGroup* pGroup : _TechnologySharingGroups)
    if (pGroup->GetTemplate().GetId() == sId)
      return pGroup;
  return nullptr;
}

void CGameState::AddToTechnologySharingGroup(CCountryTag Tag, const CString& sId)
{
  CCountry* pCountry = Tag.AccessCountry();
  if (pCountry == nullptr)
    return;
  CTechnologySharingGroup* pGroup = FindTechnologySharingGroup(sId);
  if (pGroup == nullptr)
  {
    const CTechnologySharingGroupTemplate* pTemplate = nullptr;
    if (CTechnologySharingGroupDatabase::HasInstance())
      pTemplate = CTechnologySharingGroupDatabase::GetInstance().FindTemplate(sId);
    if (pTemplate == nullptr)
    {
      const CString sMessage = CString("Unknown technology sharing group id: ") + sId;
      QOR_ASSERT_MSG(false, sMessage.c_str());
      return;
    }
    pGroup = new CTechnologySharingGroup(*pTemplate);
    _TechnologySharingGroups.PushBack(pGroup);
  }
  pGroup->AddMember(Tag);
  pCountry->AccessTechnology().JoinSharingGroup(pGroup);
}

void CGameState::RemoveFromTechnologySharingGroup(CCountryTag Tag, const CString& sId)
{
  CTechnologySharingGroup* pGroup = FindTechnologySharingGroup(sId);
  if (pGroup == nullptr)
    return;
  pGroup->RemoveMember(Tag);
  if (CCountry* pCountry = Tag.AccessCountry())
    pCountry->AccessTechnology().LeaveSharingGroup(pGroup);
}

// Control groups ----------------------------------------------------------------

const CQorArray<SControlGroupData>& CGameState::GetControlGroup(int32_t nGroup, CCountryTag Tag) const
{
  const int32_t nIndex = Tag.GetIndex();
  const bool bTagInside = nIndex >= 0 && nIndex < _GroupsInCountries.GetSize();
  QOR_ASSERT_MSG(bTagInside, "Tag.GetIndex() >= 0 && Tag.GetIndex() < _GroupsInCountries.GetSize() && \"Tag is out "
                             "of bounds\"");
  QOR_ASSERT_MSG(IsControlGroupNumber(nGroup), "Group index is out of bounds");
  if (!bTagInside || !IsControlGroupNumber(nGroup))
    return EmptyControlGroup();
  return _GroupsInCountries[nIndex]._Groups[nGroup];
}

void CGameState::SetControlGroup(int32_t nGroup, CCountryTag Tag, const CQorArray<SControlGroupData>& Entries)
{
  const int32_t nIndex = Tag.GetIndex();
  const bool bTagInside = nIndex >= 0 && nIndex < _GroupsInCountries.GetSize();
  QOR_ASSERT_MSG(bTagInside, "Tag is out of bounds");
  QOR_ASSERT_MSG(IsControlGroupNumber(nGroup), "Group index is out of bounds");
  if (bTagInside && IsControlGroupNumber(nGroup))
    _GroupsInCountries[nIndex]._Groups[nGroup] = Entries;
}

bool CGameState::IsValidControlGroupIndex(int32_t nGroup, CCountryTag Tag) const
{
  const int32_t nIndex = Tag.GetIndex();
  QOR_ASSERT_MSG(nIndex >= 0 && nIndex < _GroupsInCountries.GetSize(), "Tag is out of bounds");
  return IsControlGroupNumber(nGroup);
}

// Custom province selection groups ------------------------------------------------

void CGameState::SetNumberOfCustomProvinceSelectionGroups(int32_t nCount)
{
  if (nCount >= 0)
    _CustomProvinceSelectionGroups.Resize(nCount);
}

const CQorRobinHoodTable<int32_t>& CGameState::GetCustomProvinceSelectionGroup(int32_t nColor) const
{
  if (nColor < 0 || nColor >= _CustomProvinceSelectionGroups.GetSize())
    return EmptyProvinceSet();
  return _CustomProvinceSelectionGroups[nColor];
}

void CGameState::AddToCustomProvinceSelectionGroup(int32_t nProvinceId, int32_t nColor)
{
  if (nColor < 0 || nColor >= _CustomProvinceSelectionGroups.GetSize())
    return;
  _CustomProvinceSelectionGroups[nColor].FindOrInsert(nProvinceId);
}

void CGameState::RemoveFromCustomProvinceSelectionGroup(int32_t nProvinceId, int32_t nColor)
{
  if (nColor < 0 || nColor >= _CustomProvinceSelectionGroups.GetSize())
    return;
  _CustomProvinceSelectionGroups[nColor].Erase(nProvinceId);
}

void CGameState::ClearCustomProvinceSelectionGroup(int32_t nColor)
{
  const bool bInside = nColor >= 0 && nColor < _CustomProvinceSelectionGroups.GetSize();
  QOR_ASSERT_MSG(bInside, "ColorIndex >= 0 && ColorIndex < _CustomProvinceSelectionGroups.GetSize()");
  if (bInside)
    _CustomProvinceSelectionGroups[nColor].Clear();
}

// Referenced division templates ------------------------------------------------------

CReferencedDivisionTemplate* CGameState::CreateReferencedDivisionTemplate()
{
  auto* pTemplate = new CReferencedDivisionTemplate();
  const bool bCreated = pTemplate->CreateWithNewId();
  QOR_ASSERT_MSG(bCreated, "bCreated && \"Id already in use\"");
  _ReferencedDivisionTemplates.PushBack(pTemplate);
  return pTemplate;
}

void CGameState::RemoveReferencedDivisionTemplate(CReferencedDivisionTemplate* pTemplate)
{
  const int32_t nIndex = _ReferencedDivisionTemplates.FindIndex(pTemplate);
  if (nIndex < 0)
    return;
  const CCountry* pOwner = pTemplate->Get().GetCountryTag().GetCountry();
  QOR_ASSERT_MSG(pOwner == nullptr || !pOwner->GetDivisionTemplates().Contains(pTemplate),
                 "pTemplate->Get().GetCountryTag().GetCountry().GetDivisionTemplates().Contains( pTemplate ) == "
                 "false");
  const CCountry* pSecondary = pTemplate->Get().GetSecondaryTag().GetCountry();
  QOR_ASSERT_MSG(pSecondary == nullptr || !pSecondary->GetDivisionTemplates().Contains(pTemplate),
                 "pTemplate->Get().GetSecondaryTag().GetCountry().GetDivisionTemplates().Contains( pTemplate ) == "
                 "false");
  _ReferencedDivisionTemplates.RemoveRange(nIndex, nIndex + 1);
  delete pTemplate;
}

// Factions ---------------------------------------------------------------------------

CFaction* CGameState::CreateFaction(CCountryTag Leader, const CString& sName)
{
  CCountry* pLeader = Leader.IsValid() ? Leader.AccessCountry() : nullptr;
  if (pLeader == nullptr)
    return nullptr;
  auto* pFaction = new CFaction(*pLeader, sName);
  _Factions.PushBack(pFaction);
  pFaction->CreateWithNewId();
  pLeader->AccessDiplomacyStatus().SetFaction(pFaction, true);
  // A copy: joining may change the leader's lists.
  const CQorArray<CCountryTag> Subjects = pLeader->GetDiplomacyStatus().GetSubjects();
  for (int32_t i = Subjects.GetSize() - 1; i >= 0; --i)
  {
    CCountry* pSubject = Subjects[i].AccessCountry();
    if (pSubject == nullptr)
      continue;
    // Access is re-checked once, with the last subject taken.
    pFaction->AddMember(*pSubject, i == 0, false, true, true, true, true);
    SendFactionCreatedMessage(Subjects[i], Leader, sName);
  }
  // The interface's faction view follows when it exists.
  return pFaction;
}

bool CGameState::RemoveFactionMember(CCountryTag Tag, CFaction& Faction)
{
  // A copy: members leave while it is walked.
  const CQorArray<CCountry*> Members = Faction.GetMembers();
  for (CCountry* pMember : Members)
    if (pMember->GetDiplomacyStatus().GetOverlord() == Tag && pMember->GetDiplomacyStatus().GetFaction() == &Faction)
      Faction.RemoveMember(*pMember, false);
  CCountry* pCountry = Tag.AccessCountry();
  if (pCountry != nullptr && pCountry->GetDiplomacyStatus().GetFaction() == &Faction)
    Faction.RemoveMember(*pCountry, true);
  if (Faction.GetMembers().IsEmpty())
    RemoveFaction(&Faction);
  return true;
}

void CGameState::RemoveFaction(CFaction* pFaction)
{
  const int32_t nIndex = _Factions.FindIndex(pFaction);
  if (nIndex < 0)
  {
    QOR_ASSERT_FAIL("Removing factions that is not supposed to exist");
    return;
  }
  _Factions.RemoveAtSwap(nIndex);
  pFaction->ReleaseAllMembers();
  delete pFaction;
}

void CGameState::SendFactionCreatedMessage(CCountryTag Member, CCountryTag Leader, const CString& sFactionName) const
{
  if (!(Member == GetPlayer()))
    return;
  CString sTitle;
  Localize(sTitle, "FACTION_CREATED_UNDER_MASTER_TITLE");
  CString sText;
  LocalizeWithArg(sText, "FACTION_CREATED_UNDER_MASTER_MESSAGE", "FACTION", sFactionName);
  SMessagePopUp(AccessCurrentIdler(), sTitle, sText, Leader, Member, false).Show();
}

CFaction* CGameState::GetFactionOfMemberTag(CCountryTag Tag) const
{
  const CCountry* pCountry = Tag.GetCountry();
  return pCountry != nullptr ? pCountry->GetDiplomacyStatus().GetFaction() : nullptr;
}
