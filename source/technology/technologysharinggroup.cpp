#include "technology/technologysharinggroup.h"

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

// The members' research bonuses from what the others know join the group's
// daily step with the research of technologies.
void CTechnologySharingGroup::DailyUpdate() {}
