#pragma once
// CCountryTrade: a country's resources and trade. The country makes it when
// it is initialised and drops it when it is reset.
//
// So far it holds the delivery routes from its country to every other
// country, by country index (entry 0 and the country's own stay empty);
// resources, exports, imports and lend-lease join it with trade.

#include "countrytag.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CResourceDeliveryRoute;

class CCountryTrade
{
public:
  explicit CCountryTrade(CCountryTag Owner) : _Owner(Owner) {}
  ~CCountryTrade();
  CCountryTrade(const CCountryTrade&) = delete;
  CCountryTrade& operator=(const CCountryTrade&) = delete;

  CCountryTag GetOwner() const { return _Owner; }

  // One route to every country index below nCountries but 0 and the owner's
  // own (routes already there stay).
  void CreateDeliveryRoutes(int32_t nCountries);
  // By country index; entries may be null.
  const CQorArray<CResourceDeliveryRoute*>& GetDeliveryRoutes() const { return _DeliveryRoutes; }
  // The route to the country index, or null.
  CResourceDeliveryRoute* GetDeliveryRoute(int32_t nCountryIndex) const;
  // Marks every route of the country dirty.
  void MarkRoutesDirty();
  // Recomputes one of this record's routes toward Partner's country, from
  // the owner's capital to the partner's, anew when it is dirty. Touches
  // only the route: the hourly refresh runs it for many routes at once.
  void UpdateDeliveryRoute(CResourceDeliveryRoute& Route, const CCountryTrade& Partner) const;

private:
  CCountryTag _Owner;
  CQorArray<CResourceDeliveryRoute*> _DeliveryRoutes; // owned, by country index
};
