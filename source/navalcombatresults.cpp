#include "navalcombatresults.h"

CNavalCombatResults::~CNavalCombatResults() = default;
