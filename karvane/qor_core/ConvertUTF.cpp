#include "qor_core/ConvertUTF.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

#include <cstring>
#include <vector>

namespace
{
constexpr char32_t MAX_LEGAL_UTF32 = 0x10FFFF;
constexpr char32_t SURROGATE_HIGH_START = 0xD800;
constexpr char32_t SURROGATE_LOW_END = 0xDFFF;

// Following bytes announced by a lead byte. 0xF8 and above announce four and
// five; IsLegalUtf8 rejects every such sequence.
uint32_t TrailingBytes(uint8_t nLead)
{
  if (nLead < 0xC0)
    return 0;
  if (nLead < 0xE0)
    return 1;
  if (nLead < 0xF0)
    return 2;
  if (nLead < 0xF8)
    return 3;
  if (nLead < 0xFC)
    return 4;
  return 5;
}

bool IsContinuation(uint8_t nByte)
{
  return (nByte & 0xC0) == 0x80;
}

// Only called on sequences IsLegalUtf8 accepted.
char32_t DecodeLegalSequence(const uint8_t* pBytes, uint32_t nLength)
{
  switch (nLength)
  {
  case 1:
    return pBytes[0];
  case 2:
    return (char32_t(pBytes[0] & 0x1F) << 6) | (pBytes[1] & 0x3F);
  case 3:
    return (char32_t(pBytes[0] & 0x0F) << 12) | (char32_t(pBytes[1] & 0x3F) << 6) | (pBytes[2] & 0x3F);
  default:
    return (char32_t(pBytes[0] & 0x07) << 18) | (char32_t(pBytes[1] & 0x3F) << 12) |
           (char32_t(pBytes[2] & 0x3F) << 6) | (pBytes[3] & 0x3F);
  }
}

// The shared decoding loop. WriteUnits(code point, target cursor, target end)
// stores the code point and returns false when it does not fit.
template <typename TUnit, typename TWriter>
EUtfConversionResult DecodeUtf8(const char** ppSource, const char* pSourceEnd, TUnit** ppTarget, TUnit* pTargetEnd,
                                TWriter WriteUnits)
{
  const char* pSource = *ppSource;
  TUnit* pTarget = *ppTarget;
  EUtfConversionResult eResult = UTF_CONVERSION_OK;
  while (pSource < pSourceEnd)
  {
    const uint8_t* pBytes = reinterpret_cast<const uint8_t*>(pSource);
    const uint32_t nLength = TrailingBytes(pBytes[0]) + 1;
    if (nLength > static_cast<size_t>(pSourceEnd - pSource))
    {
      eResult = UTF_CONVERSION_SOURCE_EXHAUSTED;
      break;
    }
    if (!IsLegalUtf8(pSource, nLength))
    {
      eResult = UTF_CONVERSION_SOURCE_ILLEGAL;
      break;
    }
    if (!WriteUnits(DecodeLegalSequence(pBytes, nLength), pTarget, pTargetEnd))
    {
      // The source cursor stays at the start of the sequence that did not fit.
      eResult = UTF_CONVERSION_TARGET_EXHAUSTED;
      break;
    }
    pSource += nLength;
  }
  *ppSource = pSource;
  *ppTarget = pTarget;
  return eResult;
}

// Encodes one code point; false for surrogates, values above U+10FFFF and when
// the bytes do not fit before pTargetEnd.
bool EncodeUtf8(char32_t cPoint, char*& pTarget, const char* pTargetEnd)
{
  if (cPoint > MAX_LEGAL_UTF32 || (cPoint >= SURROGATE_HIGH_START && cPoint <= SURROGATE_LOW_END))
    return false;
  const size_t nRoom = static_cast<size_t>(pTargetEnd - pTarget);
  if (cPoint < 0x80)
  {
    if (nRoom < 1)
      return false;
    *pTarget++ = static_cast<char>(cPoint);
  }
  else if (cPoint < 0x800)
  {
    if (nRoom < 2)
      return false;
    *pTarget++ = static_cast<char>(0xC0 | (cPoint >> 6));
    *pTarget++ = static_cast<char>(0x80 | (cPoint & 0x3F));
  }
  else if (cPoint < 0x10000)
  {
    if (nRoom < 3)
      return false;
    *pTarget++ = static_cast<char>(0xE0 | (cPoint >> 12));
    *pTarget++ = static_cast<char>(0x80 | ((cPoint >> 6) & 0x3F));
    *pTarget++ = static_cast<char>(0x80 | (cPoint & 0x3F));
  }
  else
  {
    if (nRoom < 4)
      return false;
    *pTarget++ = static_cast<char>(0xF0 | (cPoint >> 18));
    *pTarget++ = static_cast<char>(0x80 | ((cPoint >> 12) & 0x3F));
    *pTarget++ = static_cast<char>(0x80 | ((cPoint >> 6) & 0x3F));
    *pTarget++ = static_cast<char>(0x80 | (cPoint & 0x3F));
  }
  return true;
}

bool EncodeUtf32Units(const char32_t* pSource, uint32_t nSourceUnits, char* pTarget, uint32_t nTargetCapacity,
                      uint32_t& nWritten)
{
  char* pCursor = pTarget;
  const char* pTargetEnd = pTarget + nTargetCapacity;
  for (uint32_t i = 0; i < nSourceUnits; ++i)
  {
    if (!EncodeUtf8(pSource[i], pCursor, pTargetEnd))
      return false;
  }
  nWritten = static_cast<uint32_t>(pCursor - pTarget);
  return true;
}
} // namespace

bool IsLegalUtf8(const char* pSequence, uint32_t nLength)
{
  if (pSequence == nullptr || nLength == 0 || nLength > 4)
    return false;
  const uint8_t* pBytes = reinterpret_cast<const uint8_t*>(pSequence);
  const uint8_t nLead = pBytes[0];
  if (nLength == 1)
    return nLead < 0x80;
  if (nLead < 0xC2 || nLead > 0xF4 || TrailingBytes(nLead) + 1 != nLength)
    return false;
  for (uint32_t i = 1; i < nLength; ++i)
  {
    if (!IsContinuation(pBytes[i]))
      return false;
  }
  // The second byte's narrower ranges exclude overlong forms (E0, F0),
  // surrogates (ED) and code points above U+10FFFF (F4).
  const uint8_t nSecond = pBytes[1];
  switch (nLead)
  {
  case 0xE0:
    return nSecond >= 0xA0;
  case 0xED:
    return nSecond <= 0x9F;
  case 0xF0:
    return nSecond >= 0x90;
  case 0xF4:
    return nSecond <= 0x8F;
  default:
    return true;
  }
}

EUtfConversionResult Utf8ToUtf32Units(const char** ppSource, const char* pSourceEnd, char32_t** ppTarget,
                                      char32_t* pTargetEnd)
{
  return DecodeUtf8(ppSource, pSourceEnd, ppTarget, pTargetEnd,
                    [](char32_t cPoint, char32_t*& pTarget, char32_t* pEnd)
                    {
                      if (pTarget >= pEnd)
                        return false;
                      *pTarget++ = cPoint;
                      return true;
                    });
}

EUtfConversionResult Utf8ToUtf16Units(const char** ppSource, const char* pSourceEnd, char16_t** ppTarget,
                                      char16_t* pTargetEnd)
{
  return DecodeUtf8(ppSource, pSourceEnd, ppTarget, pTargetEnd,
                    [](char32_t cPoint, char16_t*& pTarget, char16_t* pEnd)
                    {
                      if (cPoint <= 0xFFFF)
                      {
                        if (pTarget >= pEnd)
                          return false;
                        *pTarget++ = static_cast<char16_t>(cPoint);
                        return true;
                      }
                      if (pEnd - pTarget < 2)
                        return false;
                      *pTarget++ = static_cast<char16_t>((cPoint >> 10) + 0xD7C0);
                      *pTarget++ = static_cast<char16_t>((cPoint & 0x3FF) | 0xDC00);
                      return true;
                    });
}

bool ConvertUtf8ToUtf32(const char* pSource, uint32_t nSourceBytes, char32_t* pTarget, uint32_t nTargetCapacity,
                        uint32_t* pOutCount)
{
  if ((pSource == nullptr && nSourceBytes != 0) || (pTarget == nullptr && nTargetCapacity != 0))
  {
    QOR_ASSERT_FAIL("!\"Failed conversion of utf8 string\"");
    return false;
  }
  const char* pSourceCursor = pSource;
  char32_t* pTargetCursor = pTarget;
  const EUtfConversionResult eResult =
      Utf8ToUtf32Units(&pSourceCursor, pSource + nSourceBytes, &pTargetCursor, pTarget + nTargetCapacity);
  if (eResult != UTF_CONVERSION_OK)
  {
    // The source need not be zero-terminated; log a terminated copy.
    const std::string sSource(pSource, nSourceBytes);
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Failed conversion of utf8 string: %s",
                 sSource.c_str());
    QOR_ASSERT_FAIL("!\"Failed conversion of utf8 string\"");
    return false;
  }
  if (pOutCount != nullptr)
    *pOutCount = static_cast<uint32_t>(pTargetCursor - pTarget);
  return true;
}

bool ConvertUtf32ToUtf8(const char32_t* pSource, uint32_t nSourceUnits, char* pTarget, uint32_t nTargetCapacity,
                        uint32_t* pOutCount)
{
  uint32_t nWritten = 0;
  const bool bBuffersValid =
      (pSource != nullptr || nSourceUnits == 0) && (pTarget != nullptr || nTargetCapacity == 0);
  if (!bBuffersValid || !EncodeUtf32Units(pSource, nSourceUnits, pTarget, nTargetCapacity, nWritten))
  {
    QOR_ASSERT_FAIL("!\"Failed conversion of utf32 string\"");
    return false;
  }
  if (pOutCount != nullptr)
    *pOutCount = nWritten;
  return true;
}

bool AssignUtf8ToUtf32(std::u32string& Target, const char* pSource, uint32_t nSourceBytes)
{
  if (pSource == nullptr)
  {
    Target.clear();
    return false;
  }
  // One unit per source byte always suffices. Heap rather than stack: the
  // text may come from a file of any length.
  std::u32string Temporary(nSourceBytes, U'\0');
  uint32_t nUnits = 0;
  if (!ConvertUtf8ToUtf32(pSource, nSourceBytes, Temporary.data(), nSourceBytes, &nUnits))
    return false;
  Temporary.resize(nUnits);
  Target = std::move(Temporary);
  return true;
}

bool AssignUtf8ToUtf32(std::u32string& Target, const char* pszSource)
{
  if (pszSource == nullptr)
  {
    Target.clear();
    return false;
  }
  return AssignUtf8ToUtf32(Target, pszSource, static_cast<uint32_t>(std::strlen(pszSource)));
}

bool AssignUtf32ToUtf8(std::string& Target, const char32_t* pszSource)
{
  if (pszSource == nullptr)
  {
    Target.clear();
    return false;
  }
  // The units and their terminating zero, at most four bytes each (the
  // six-byte allowance of old UTF-8 is kept for safety).
  const uint32_t nUnits = GetUtf32Length(pszSource) + 1;
  std::vector<char> Temporary(static_cast<size_t>(nUnits) * 6);
  uint32_t nBytes = 0;
  if (!ConvertUtf32ToUtf8(pszSource, nUnits, Temporary.data(), static_cast<uint32_t>(Temporary.size()), &nBytes))
    return false;
  // nBytes counts the terminating zero.
  Target.assign(Temporary.data(), nBytes - 1);
  return true;
}

uint32_t GetUtf32Length(const char32_t* pszText)
{
  if (pszText == nullptr)
    return 0;
  uint32_t nLength = 0;
  while (pszText[nLength] != 0)
    ++nLength;
  return nLength;
}

uint32_t GetUtf8CharCount(const char* pszText)
{
  if (pszText == nullptr)
    return 0;
  uint32_t nCount = 0;
  for (const char* p = pszText; *p != '\0'; ++p)
  {
    if (!IsContinuation(static_cast<uint8_t>(*p)))
      ++nCount;
  }
  return nCount;
}

std::string Utf8Substring(const std::string& sText, uint32_t nFirst, uint32_t nCount)
{
  const uint32_t nChars = GetUtf8CharCount(sText.c_str());
  if (nFirst >= nChars || nCount == 0)
    return std::string();
  const uint32_t nTake = nCount < nChars - nFirst ? nCount : nChars - nFirst;
  const char* pszText = sText.c_str();
  const size_t nLength = std::strlen(pszText);

  // Code point number k begins at the k-th byte that is not a continuation byte.
  auto FindStart = [&](uint32_t nIndex, size_t nFrom, uint32_t nSeen)
  {
    for (size_t i = nFrom; i < nLength; ++i)
    {
      if (!IsContinuation(static_cast<uint8_t>(pszText[i])))
      {
        if (nSeen == nIndex)
          return i;
        ++nSeen;
      }
    }
    return nLength;
  };
  // A text may begin with stray continuation bytes; they belong to no code
  // point and are skipped, as the count skips them.
  const size_t nBegin = FindStart(nFirst, 0, 0);
  const size_t nEnd = FindStart(nTake, nBegin, 0);
  return std::string(pszText + nBegin, nEnd - nBegin);
}
