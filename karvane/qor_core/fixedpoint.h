#pragma once
// Both fixed-point types together with the conversions between them.
//
// CFixedPoint (fixed.h) declares its heavier functions (square roots, sine,
// cosine, exp, ln, pow, atan2, floor and ceiling, rounding to decimals, the
// capped int conversion); their bodies and the conversions between the two
// types (precise_fixpoint.h) are in fixedpoint.cpp. Include this header where
// code uses both types.

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
