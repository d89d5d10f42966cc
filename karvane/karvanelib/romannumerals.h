#pragma once
// Roman numerals for generated unit names ("XIV Corps").

#include "qor_core/text.h"

#include <cstdint>

// Additive form with the subtractive pairs (CM, CD, XC, XL, IX, IV); no
// upper bound (4000 gives "MMMM"); 0 or less gives the empty text.
CString ToRomanNumerals(int32_t n);
