#include "qor_core/CyoDecode.h"

#include "qor_core/CyoEncode.h"

#include <array>
#include <stdexcept>

namespace
{
constexpr uint8_t BASE64_PAD_VALUE = 64;
constexpr uint8_t BASE64_INVALID = 255;

// The 128 ASCII codes: digit values 0-63, the pad 64, everything else invalid.
constexpr std::array<uint8_t, 128> MakeDecodeTable()
{
  std::array<uint8_t, 128> Table{};
  for (uint8_t& nValue : Table)
    nValue = BASE64_INVALID;
  for (uint8_t i = 0; i <= BASE64_PAD_VALUE; ++i)
    Table[static_cast<uint8_t>(BASE64_TABLE[i])] = i;
  return Table;
}
constexpr std::array<uint8_t, 128> DECODE_TABLE = MakeDecodeTable();

uint8_t DecodeChar(uint8_t c)
{
  return c < DECODE_TABLE.size() ? DECODE_TABLE[c] : BASE64_INVALID;
}
} // namespace

uint32_t Base64Decode(void* pDest, const void* pSrc, uint32_t nSrcSize)
{
  if (pDest == nullptr || pSrc == nullptr)
    throw std::runtime_error("Invalid parameter");
  if (nSrcSize % BASE64_OUTPUT != 0)
    throw std::runtime_error("Invalid source, size is not a multiple of 4");

  const uint8_t* pIn = static_cast<const uint8_t*>(pSrc);
  uint8_t* pOut = static_cast<uint8_t*>(pDest);
  uint32_t nCount = 0;
  for (uint32_t nGroup = nSrcSize / BASE64_OUTPUT; nGroup > 0; --nGroup)
  {
    const uint8_t in1 = DecodeChar(pIn[0]);
    const uint8_t in2 = DecodeChar(pIn[1]);
    const uint8_t in3 = DecodeChar(pIn[2]);
    const uint8_t in4 = DecodeChar(pIn[3]);
    if (in1 >= BASE64_PAD_VALUE || in2 >= BASE64_PAD_VALUE || in3 == BASE64_INVALID || in4 == BASE64_INVALID)
      throw std::runtime_error("Invalid source, not a base64 character");

    // A pad contributes zero bits, so the bytes after the data of a padded
    // group are written as 0.
    const uint8_t d3 = in3 & 63;
    const uint8_t d4 = in4 & 63;
    pOut[0] = static_cast<uint8_t>((in1 << 2) | (in2 >> 4));
    pOut[1] = static_cast<uint8_t>((in2 << 4) | (d3 >> 2));
    pOut[2] = static_cast<uint8_t>((d3 << 6) | d4);
    nCount += BASE64_INPUT;
    if (in4 == BASE64_PAD_VALUE)
    {
      --nCount;
      if (in3 == BASE64_PAD_VALUE)
        --nCount;
    }
    pIn += BASE64_OUTPUT;
    pOut += BASE64_INPUT;
  }
  return nCount;
}
