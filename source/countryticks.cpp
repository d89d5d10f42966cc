#include "country.h"

// The sub-objects these steps drive (diplomacy, stability, manpower,
// statistics, production) bring their weekly, monthly and yearly work with
// them; until they join the country the steps have nothing to do.

void CCountry::UpdateWeekly() {}

void CCountry::UpdateMonthly() {}

void CCountry::UpdateYearly() {}
