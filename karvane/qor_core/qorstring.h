#pragma once
// Decimal digit writers shared by the number text routines (see text.h).
//
// Integers are written by a plain digit loop instead of the C formatter: the
// digits are counted first, then written from the last one backwards, then the
// terminating zero. Magnitudes are taken in 64 bits so the most negative
// 32-bit value needs no special case. No grouping, no leading zeros, no plus.

#include "qor_core/assert.h"

#include <cstdint>

namespace NQorString
{
inline int32_t CountDecimalDigits(uint64_t nMagnitude)
{
  int32_t nDigits = 1;
  while (nMagnitude >= 10)
  {
    nMagnitude /= 10;
    ++nDigits;
  }
  return nDigits;
}

// Writes the nDigits digits of nMagnitude so that the last one lands just
// before pEnd.
inline void WriteDigitsBackwards(char* pEnd, int32_t nDigits, uint64_t nMagnitude)
{
  for (int32_t i = 0; i < nDigits; ++i)
  {
    *--pEnd = static_cast<char>('0' + nMagnitude % 10);
    nMagnitude /= 10;
  }
}
} // namespace NQorString

// Signed decimal text and its zero into pBuffer (at most 12 bytes); returns
// pBuffer itself, unlike the Write*Text family.
inline char* IntToText(int32_t n, char* pBuffer)
{
  char* p = pBuffer;
  const int64_t nValue = n;
  uint64_t nMagnitude = static_cast<uint64_t>(nValue);
  if (nValue < 0)
  {
    *p++ = '-';
    nMagnitude = static_cast<uint64_t>(-nValue);
  }
  int32_t nDigits = NQorString::CountDecimalDigits(nMagnitude);
  QOR_ASSERT(nDigits > 0);
  if (nDigits < 1)
    nDigits = 1;
  NQorString::WriteDigitsBackwards(p + nDigits, nDigits, nMagnitude);
  p[nDigits] = '\0';
  return pBuffer;
}

// Unsigned decimal text and its zero into pBuffer (at most 11 bytes); returns
// the position just after the zero.
inline char* UnsignedIntToText(uint32_t n, char* pBuffer)
{
  const int32_t nOffset = 0; // no sign in front of the digits
  int32_t nDigits = NQorString::CountDecimalDigits(n);
  QOR_ASSERT(( nDigits + nOffset ) > 0);
  if (nDigits + nOffset < 1)
    nDigits = 1;
  char* pDigits = pBuffer + nOffset;
  NQorString::WriteDigitsBackwards(pDigits + nDigits, nDigits, n);
  pDigits[nDigits] = '\0';
  return pDigits + nDigits + 1;
}
