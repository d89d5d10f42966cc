#include "countrymanpower.h"

void CCountryManpower::AddManpower(int64_t nAmount, uint32_t nFlags)
{
  if ((nFlags & MANPOWER_TO_EXILE) != 0)
    _nExileManpower += nAmount;
  else
    _nManpower += nAmount;
}
