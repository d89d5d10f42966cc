#include "supply/countrytrade.h"

#include "supply/resourcedeliveryroute.h"

#include "country.h"

CCountryTrade::~CCountryTrade() { _DeliveryRoutes.DeleteAll(); }

void CCountryTrade::CreateDeliveryRoutes(int32_t nCountries)
{
  const int32_t nOwnIndex = _Owner.GetCountryIndex();
  if (_DeliveryRoutes.GetSize() < nCountries)
    _DeliveryRoutes.Resize(nCountries, nullptr);
  for (int32_t i = 1; i < nCountries; ++i)
  {
    if (i != nOwnIndex && _DeliveryRoutes[i] == nullptr)
      _DeliveryRoutes[i] = new CResourceDeliveryRoute(_Owner, CCountryTag::FromCountryIndex(i));
  }
}

CResourceDeliveryRoute* CCountryTrade::GetDeliveryRoute(int32_t nCountryIndex) const
{
  return nCountryIndex >= 0 && nCountryIndex < _DeliveryRoutes.GetSize() ? _DeliveryRoutes[nCountryIndex] : nullptr;
}

void CCountryTrade::MarkRoutesDirty()
{
  for (CResourceDeliveryRoute* pRoute : _DeliveryRoutes)
  {
    if (pRoute != nullptr)
      pRoute->MarkDirty();
  }
}

void CCountryTrade::UpdateDeliveryRoute(CResourceDeliveryRoute& Route, const CCountryTrade& Partner) const
{
  const CCountry* pOwner = _Owner.GetCountry();
  const CCountry* pPartner = Partner.GetOwner().GetCountry();
  Route.Update(pOwner != nullptr ? pOwner->GetCapitalState() : nullptr,
               pPartner != nullptr ? pPartner->GetCapitalState() : nullptr, Route.IsDirty());
}
