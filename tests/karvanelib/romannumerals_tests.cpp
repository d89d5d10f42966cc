#include "karvanelib/romannumerals.h"

#include <catch2/catch.hpp>

#include <climits>

TEST_CASE("Numbers become Roman numerals with the subtractive pairs", "[romannumerals]")
{
  struct SCase
  {
    int32_t n;
    const char* pszText;
  };
  const SCase Case = GENERATE(values<SCase>({
      {INT_MIN, ""}, {-5, ""}, {0, ""}, {1, "I"}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {40, "XL"},
      {49, "XLIX"}, {90, "XC"}, {400, "CD"}, {944, "CMXLIV"}, {1944, "MCMXLIV"}, {3999, "MMMCMXCIX"},
      {4000, "MMMM"},
  }));
  CAPTURE(Case.n);
  CHECK(ToRomanNumerals(Case.n) == Case.pszText);
}
