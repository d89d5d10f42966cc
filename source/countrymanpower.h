#pragma once
// CCountryManpower: a country's manpower bookkeeping above its states, owned
// by its country. Most of a country's manpower lies in the manpower pools of
// the states it controls (CStateManpowerPool); this class holds what sets
// those pools' shares and growth (the conscription ratio, the share of every
// controlled state's population that may be recruited, and the monthly
// population growth rate), the manpower the country has at its disposal, and
// the separate pool of a government in exile.
//
// So far it takes manpower in (disbanded units return theirs here) and holds
// the two figures; the pools' growth, their use by divisions, the
// deployed-manpower caches, the spreading of added and removed manpower over
// the states and the periodic steps join it with the country's ticks.
//
// Changed on the main thread; the figures are read from any thread.

#include "countrytag.h"

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"

#include <cstdint>

class CCountryManpower
{
public:
  // AddManpower's flags.
  static constexpr uint32_t MANPOWER_TO_EXILE = 1u;

  // The owning country's tag; conscription ratio 0, no manpower.
  explicit CCountryManpower(CCountryTag Tag) : _Tag(Tag) {}

  // Adds nAmount to the manpower, or with MANPOWER_TO_EXILE to the exile
  // manpower.
  void AddManpower(int64_t nAmount, uint32_t nFlags);

  int64_t GetManpower() const { return _nManpower; }
  int64_t GetExileManpower() const { return _nExileManpower; }

  // The ratio as a fixed-point share: _nConscriptionRatio / 100,000, whose
  // raw value is _nConscriptionRatio / 100 truncated.
  CFixedPoint GetConscriptionRatio() const { return CFixedPoint::FromRaw(_nConscriptionRatio / 100); }
  // Stores the ratio's raw value x 100 (units of 1 / 100,000).
  void SetConscriptionRatio(CFixedPoint Ratio);

  // The share by which a state's population grows each month:
  // (1 + "monthly_population" of the country) x
  // NCountry::POPULATION_YEARLY_GROWTH_BASE / 12.
  // 0 while the tag leads to no country.
  CPreciseFixedPoint GetMonthlyPopulationGrowth() const;

private:
  CCountryTag _Tag;
  int64_t _nManpower = 0;
  int64_t _nExileManpower = 0;
  int32_t _nConscriptionRatio = 0; // in units of 1 / 100,000 (2500 is 2.5 %)
};
