#include "diplomacy/diplomacystatus.h"

#include "country.h"
#include "defines_game.h"
#include "diplomacy/faction.h"
#include "gamestate.h"

#include "qor_core/assert.h"

#include <algorithm>

CDiplomacyStatus::CDiplomacyStatus(CCountry& Country) : _pCountry(&Country) {}

void CDiplomacyStatus::BecomeExile(CCountryTag Host)
{
  CCountry* pHost = Host.AccessCountry();
  QOR_ASSERT_MSG(Host.IsValid() && pHost != nullptr && pHost != _pCountry, "exile host must be another country");
  if (!Host.IsValid() || pHost == nullptr || pHost == _pCountry)
    return;
  LeaveHost();
  _HostingUs = Host;
  CQorArray<CCountryTag>& HostedExiles = pHost->AccessDiplomacyStatus()._HostedExiles;
  if (!HostedExiles.Contains(_pCountry->GetTag()))
    HostedExiles.PushBack(_pCountry->GetTag());
}

void CDiplomacyStatus::ClearExileLinks()
{
  LeaveHost();
  for (const CCountryTag& Exile : _HostedExiles)
  {
    CCountry* pExile = Exile.AccessCountry();
    if (pExile != nullptr)
      pExile->AccessDiplomacyStatus()._HostingUs = CCountryTag();
  }
  _HostedExiles.Clear();
}

void CDiplomacyStatus::Clear()
{
  ClearExileLinks();
  _Legitimacy = CFixedPoint();
}

void CDiplomacyStatus::LeaveHost()
{
  if (!_HostingUs.IsValid())
    return;
  CCountry* pHost = _HostingUs.AccessCountry();
  if (pHost != nullptr)
  {
    CQorArray<CCountryTag>& HostedExiles = pHost->AccessDiplomacyStatus()._HostedExiles;
    const int32_t nIndex = HostedExiles.FindIndex(_pCountry->GetTag());
    if (nIndex >= 0)
      HostedExiles.RemoveRange(nIndex, nIndex + 1);
  }
  _HostingUs = CCountryTag();
}

void CDiplomacyStatus::SetFaction(CFaction* pFaction, bool bSetJoinDate)
{
  _pFaction = pFaction;
  if (bSetJoinDate && CCurrentGameState::HasInstance())
    _FactionJoinDate = CCurrentGameState::GetInstance()->GetCurrentDate();
}

bool CDiplomacyStatus::HasFactionMember(ICountryTagRef Other) const
{
  if (_pFaction == nullptr)
    return false;
  for (const CCountry* pMember : _pFaction->GetMembers())
    if (pMember->GetTag().GetIndex() == Other.GetIndex())
      return true;
  return false;
}

bool CDiplomacyStatus::IsFactionLeader() const { return _pFaction != nullptr && _pFaction->GetLeader() == _pCountry; }

void CDiplomacyStatus::SetLegitimacy(CFixedPoint Legitimacy)
{
  const CFixedPoint Maximum = std::max(NDefines::NCountry::GIE_MAX_LEGITIMACY, CFixedPoint());
  _Legitimacy = std::clamp(Legitimacy, CFixedPoint(), Maximum);
}

CFixedPoint CDiplomacyStatus::GetLegitimacyRatio() const
{
  const CFixedPoint Maximum = NDefines::NCountry::GIE_MAX_LEGITIMACY;
  return Maximum.GetRaw() > 0 ? _Legitimacy / Maximum : CFixedPoint();
}
