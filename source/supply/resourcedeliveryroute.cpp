#include "supply/resourcedeliveryroute.h"

#include "country.h"
#include "diplomacy/diplomacystatus.h"
#include "state.h"

void CResourceDeliveryRoute::Update(const CState* pFrom, const CState* pTo, bool /*bForce*/)
{
  _bDirty = false;
  if (pFrom == nullptr || pTo == nullptr || !IsStateAllowed(*pFrom) || !IsStateAllowed(*pTo))
  {
    _eKind = KIND_NONE;
    return;
  }
  _pFrom = pFrom;
  _pTo = pTo;
  // The land path over passable states and the sea path between the best
  // ports are searched here once the map's state paths and the navy's sea
  // regions exist; until then the route has no path.
  _eKind = KIND_NONE;
}

bool CResourceDeliveryRoute::IsStateAllowed(const CState& State) const
{
  const CCountryTag Owner = State.GetOwner();
  if (Owner == _Sender || Owner == _Receiver)
    return true;
  const CCountry* pOwner = Owner.GetCountry();
  if (pOwner != nullptr)
  {
    const CCountryTag Overlord = pOwner->GetDiplomacyStatus().GetOverlord();
    if (Overlord.IsValid() && (Overlord == _Sender || Overlord == _Receiver))
      return true;
  }
  for (const CCountryTag Party : {_Sender, _Receiver})
  {
    const CCountry* pParty = Party.GetCountry();
    if (pParty != nullptr && pParty->GetDiplomacyStatus().IsInExile() &&
        pParty->GetDiplomacyStatus().GetHostingUs() == Owner)
      return true;
  }
  return false;
}
