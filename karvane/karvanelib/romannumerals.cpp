#include "karvanelib/romannumerals.h"

namespace
{
struct SRomanDigit
{
  int32_t _nValue;
  const char* _pszLetters;
};

constexpr SRomanDigit ROMAN_DIGITS[] = {
    {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
    {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"},
};
} // namespace

CString ToRomanNumerals(int32_t n)
{
  CString sResult;
  for (const SRomanDigit& Digit : ROMAN_DIGITS)
  {
    while (n >= Digit._nValue)
    {
      sResult += Digit._pszLetters;
      n -= Digit._nValue;
    }
  }
  return sResult;
}
