#include "qor_core/CyoEncode.h"

#include "qor_core/assert.h"

#include <stdexcept>

namespace
{
constexpr uint8_t BASE64_PAD_INDEX = 64;
}

uint32_t Base64EncodeGetLength(uint32_t nSrcSize)
{
  // In 64 bits: (nSrcSize + 2) would wrap for the two largest sizes.
  const uint64_t nLength = (uint64_t(nSrcSize) + 2) / BASE64_INPUT * BASE64_OUTPUT;
  QOR_ASSERT(nLength <= UINT32_MAX);
  return static_cast<uint32_t>(nLength);
}

void Base64Encode(void* pDest, const void* pSrc, uint32_t nSrcSize)
{
  if (pDest == nullptr || pSrc == nullptr)
    throw std::runtime_error("Invalid parameter");

  const uint8_t* pIn = static_cast<const uint8_t*>(pSrc);
  char* pOut = static_cast<char*>(pDest);
  uint32_t nLeft = nSrcSize;
  while (nLeft > 0)
  {
    const uint32_t nGroup = nLeft < BASE64_INPUT ? nLeft : BASE64_INPUT;
    const uint8_t b0 = pIn[0];
    const uint8_t b1 = nGroup > 1 ? pIn[1] : 0;
    const uint8_t b2 = nGroup > 2 ? pIn[2] : 0;
    pOut[0] = BASE64_TABLE[b0 >> 2];
    pOut[1] = BASE64_TABLE[((b0 & 3) << 4) | (b1 >> 4)];
    pOut[2] = BASE64_TABLE[nGroup > 1 ? ((b1 & 15) << 2) | (b2 >> 6) : BASE64_PAD_INDEX];
    pOut[3] = BASE64_TABLE[nGroup > 2 ? (b2 & 63) : BASE64_PAD_INDEX];
    pIn += nGroup;
    pOut += BASE64_OUTPUT;
    nLeft -= nGroup;
  }
}
