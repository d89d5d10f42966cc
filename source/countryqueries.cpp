#include "country.h"

bool CCountry::IsAtWar(int32_t /*nMode*/) const { return false; }
