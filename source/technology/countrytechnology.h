#pragma once
// CCountryTechnology: one country's research state, owned by its CCountry
// (CCountry::GetTechnology). So far it lists the technology sharing groups
// the country belongs to (not owned: the game state keeps the groups and
// keeps this list in step with their members); technologies, research slots
// and bonuses join it with research.
//
// Changed on the main thread only.

#include "qor_core/qorarray.h"

class CCountry;
class CTechnologySharingGroup;

class CCountryTechnology
{
public:
  // Country: the owner, which outlives the research state.
  explicit CCountryTechnology(CCountry& Country) : _pCountry(&Country) {}
  CCountryTechnology(const CCountryTechnology&) = delete;
  CCountryTechnology& operator=(const CCountryTechnology&) = delete;

  const CQorArray<CTechnologySharingGroup*>& GetSharingGroups() const { return _SharingGroups; }
  // Appends the group unless it is listed.
  void JoinSharingGroup(CTechnologySharingGroup* pGroup);
  // Removes the group; the later ones move down.
  void LeaveSharingGroup(CTechnologySharingGroup* pGroup);

  const CCountry& GetCountry() const { return *_pCountry; }

private:
  CQorArray<CTechnologySharingGroup*> _SharingGroups;
  CCountry* _pCountry;
};
