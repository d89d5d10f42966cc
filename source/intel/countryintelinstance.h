#pragma once
// SCountryIntelInstance: what one country knows about another, as four
// fixed-point amounts. It is the unit of every intel quantity of the game:
// intel held, what a source contributes, caps, base values and factors.
// All zero is "nothing known"; in zero-initialised storage it starts so.

#include "qor_core/fixed.h"

struct SCountryIntelInstance
{
  CFixedPoint _Civilian;
  CFixedPoint _Army;
  CFixedPoint _Navy;
  CFixedPoint _Air;
};
