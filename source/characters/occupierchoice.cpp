#include "characters/occupierchoice.h"

CCountryTag ChooseOccupier(CCountryTag Winner, const CProvince& /*Province*/) { return Winner; }
