#pragma once
// CBuildingProductionLine: a construction line of the production queue
// working on one building (new levels, repairs, factory conversions). The
// building keeps the lines that work on it (CBuilding::AddConstructionLine)
// and reads from them how many levels are pending or queued for conversion.
//
// So far a line holds what the buildings read: its country, the number of
// levels it builds, whether it converts a factory, whether another country
// builds it (allied build) and whether it has a relative line. The
// production queue that makes, progresses and finishes lines joins it.

#include "countrytag.h"

#include <cstdint>

class CBuildingProductionLine
{
public:
  CBuildingProductionLine(CCountryTag Country, int32_t nLevels, bool bConversion, bool bAlliedBuild)
      : _Country(Country), _nAmountToProduce(nLevels), _bConversion(bConversion), _bAlliedBuild(bAlliedBuild)
  {
  }

  CCountryTag GetCountry() const { return _Country; }
  // The levels the line builds.
  int32_t GetAmountToProduce() const { return _nAmountToProduce; }
  bool IsConversion() const { return _bConversion; }
  bool IsAlliedBuild() const { return _bAlliedBuild; }

private:
  CCountryTag _Country;
  int32_t _nAmountToProduce;
  bool _bConversion;
  bool _bAlliedBuild;
};
