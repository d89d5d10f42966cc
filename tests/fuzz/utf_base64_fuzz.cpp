// Fuzzes the UTF-8 and base64 decoders, which read text from files and the
// network. Every buffer is its own exact-size heap block so that the address
// sanitizer sees any access past it; the checks below abort on a wrong
// result, which libFuzzer reports as a crash.
//
// The first input byte picks the target capacity; the rest is the text.

#include "qor_core/ConvertUTF.h"
#include "qor_core/CyoDecode.h"
#include "qor_core/CyoEncode.h"
#include "qor_core/assert.h"

#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
template <typename T>
std::unique_ptr<T[]> ExactBuffer(size_t nCount)
{
  // new T[0] still gives a distinct block the sanitizer guards.
  return std::unique_ptr<T[]>(new T[nCount]);
}

void FuzzUtf(const char* pText, size_t nSize, size_t nCapacity)
{
  const char* pEnd = pText + nSize;

  // Into a target of the chosen size.
  auto Utf32 = ExactBuffer<char32_t>(nCapacity);
  const char* pSource = pText;
  char32_t* pTarget = Utf32.get();
  const EUtfConversionResult eResult32 = Utf8ToUtf32Units(&pSource, pEnd, &pTarget, Utf32.get() + nCapacity);
  Require(pSource >= pText && pSource <= pEnd);
  Require(pTarget >= Utf32.get() && pTarget <= Utf32.get() + nCapacity);
  Require((eResult32 == UTF_CONVERSION_OK) == (pSource == pEnd));

  // What was decoded is well-formed, so encoding it again gives the same bytes.
  const size_t nUnits = static_cast<size_t>(pTarget - Utf32.get());
  const size_t nConsumed = static_cast<size_t>(pSource - pText);
  auto Reencoded = ExactBuffer<char>(nConsumed);
  uint32_t nBytes = 0;
  Require(ConvertUtf32ToUtf8(Utf32.get(), static_cast<uint32_t>(nUnits), Reencoded.get(),
                             static_cast<uint32_t>(nConsumed), &nBytes));
  Require(nBytes == nConsumed && std::memcmp(Reencoded.get(), pText, nConsumed) == 0);

  // The 16-bit form stops at the same place when its target cannot fill up.
  auto Utf16 = ExactBuffer<char16_t>(nSize * 2);
  const char* pSource16 = pText;
  char16_t* pTarget16 = Utf16.get();
  const EUtfConversionResult eResult16 = Utf8ToUtf16Units(&pSource16, pEnd, &pTarget16, Utf16.get() + nSize * 2);
  if (eResult32 != UTF_CONVERSION_TARGET_EXHAUSTED)
  {
    Require(eResult16 == eResult32);
    Require(pSource16 == pSource);
  }
  // And with the chosen, possibly too small, size.
  auto Small16 = ExactBuffer<char16_t>(nCapacity);
  pSource16 = pText;
  pTarget16 = Small16.get();
  Utf8ToUtf16Units(&pSource16, pEnd, &pTarget16, Small16.get() + nCapacity);
  Require(pTarget16 <= Small16.get() + nCapacity);

  // Whole-text forms.
  std::u32string Assigned;
  const bool bAssigned = AssignUtf8ToUtf32(Assigned, pText, static_cast<uint32_t>(nSize));
  if (nCapacity >= nSize)
    Require(bAssigned == (eResult32 == UTF_CONVERSION_OK));

  // Counting and cutting read a zero-terminated copy.
  const std::string sText(pText, nSize);
  const uint32_t nChars = GetUtf8CharCount(sText.c_str());
  const std::string sPiece = Utf8Substring(sText, nCapacity % 8, nCapacity % 5);
  Require(sPiece.size() <= std::strlen(sText.c_str()));
  Require(GetUtf8CharCount(sPiece.c_str()) <= nChars);
  for (size_t nLength = 1; nLength <= 4 && nLength <= nSize; ++nLength)
    IsLegalUtf8(pText, static_cast<uint32_t>(nLength));
}

void FuzzBase64(const char* pText, size_t nSize)
{
  // The decoder's documented buffer: three bytes per group of four.
  const size_t nDecodedSize = nSize / 4 * 3;
  auto Decoded = ExactBuffer<uint8_t>(nDecodedSize);
  uint32_t nCount = 0;
  try
  {
    nCount = Base64Decode(Decoded.get(), pText, static_cast<uint32_t>(nSize));
  }
  catch (const std::runtime_error&)
  {
    return;
  }
  Require(nSize % 4 == 0);
  Require(nCount <= nDecodedSize);

  // Accepted text without padding decodes to bytes that encode back to it.
  if (std::memchr(pText, '=', nSize) == nullptr && nCount > 0)
  {
    auto Encoded = ExactBuffer<char>(Base64EncodeGetLength(nCount));
    Base64Encode(Encoded.get(), Decoded.get(), nCount);
    Require(Base64EncodeGetLength(nCount) == nSize && std::memcmp(Encoded.get(), pText, nSize) == 0);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  // Malformed input makes the whole-text converters report; here that is
  // expected, so reports are dropped instead of reaching the built-in handler.
  static const bool s_bInstalled = (SetAssertionCallback(&IgnoreAssertion), true);
  (void)s_bInstalled;
  if (nSize == 0)
    return 0;
  const size_t nCapacity = pData[0];
  const size_t nTextSize = nSize - 1;
  // A copy of exactly the text's size, so reading past it is caught.
  auto Text = ExactBuffer<char>(nTextSize);
  std::memcpy(Text.get(), pData + 1, nTextSize);

  FuzzUtf(Text.get(), nTextSize, nCapacity);
  FuzzBase64(Text.get(), nTextSize);
  return 0;
}
