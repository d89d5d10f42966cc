#include "technology/countrytechnology.h"

void CCountryTechnology::JoinSharingGroup(CTechnologySharingGroup* pGroup)
{
  if (!_SharingGroups.Contains(pGroup))
    _SharingGroups.PushBack(pGroup);
}

void CCountryTechnology::LeaveSharingGroup(CTechnologySharingGroup* pGroup)
{
  const int32_t nIndex = _SharingGroups.FindIndex(pGroup);
  if (nIndex >= 0)
    _SharingGroups.RemoveRange(nIndex, nIndex + 1);
}
