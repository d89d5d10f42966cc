#include "qor_core/uuid.h"

#include "platform/platform_random.h"

#include <cstdint>

namespace
{
constexpr int32_t UUID_BYTES = 16;
constexpr char HEX_DIGITS[] = "0123456789abcdef";
} // namespace

CString GenerateRandomUuidText()
{
  uint8_t aBytes[UUID_BYTES] = {};
  if (!PlatformGetRandomBytes(aBytes, sizeof(aBytes)))
    throw CEntropyError();
  aBytes[6] = static_cast<uint8_t>((aBytes[6] & 0x0F) | 0x40);
  aBytes[8] = static_cast<uint8_t>((aBytes[8] & 0x3F) | 0x80);
  char aText[37] = {};
  int32_t nOut = 0;
  for (int32_t i = 0; i < UUID_BYTES; ++i)
  {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      aText[nOut++] = '-';
    aText[nOut++] = HEX_DIGITS[aBytes[i] >> 4];
    aText[nOut++] = HEX_DIGITS[aBytes[i] & 0x0F];
  }
  return CString(aText);
}
