#include "countrymanpower.h"

#include "country.h"
#include "defines_game.h"
#include "gamestate.h"
#include "modifier.h"

#include <algorithm>
#include <limits>

void CCountryManpower::AddManpower(int64_t nAmount, uint32_t nFlags)
{
  if ((nFlags & MANPOWER_TO_EXILE) != 0)
    _nExileManpower += nAmount;
  else
    _nManpower += nAmount;
}

void CCountryManpower::SetConscriptionRatio(CFixedPoint Ratio)
{
  const int64_t nRatio = int64_t{Ratio.GetRaw()} * 100;
  _nConscriptionRatio = static_cast<int32_t>(std::clamp<int64_t>(nRatio, std::numeric_limits<int32_t>::min(),
                                                                 std::numeric_limits<int32_t>::max()));
}

CPreciseFixedPoint CCountryManpower::GetMonthlyPopulationGrowth() const
{
  const CCountry* pCountry = CCurrentGameState::HasInstance() ? _Tag.GetCountry() : nullptr;
  if (pCountry == nullptr)
    return CPreciseFixedPoint();
  const CFixedPoint Factor =
      CFixedPoint::VONE + pCountry->GetModifiers().GetValue(_MODIFIER_GLOBAL_MONTHLY_POPULATION_);
  CPreciseFixedPoint Growth(Factor);
  Growth *= CPreciseFixedPoint(NDefines::NCountry::POPULATION_YEARLY_GROWTH_BASE);
  Growth /= CPreciseFixedPoint(12);
  return Growth;
}
