// UTF-8 conversions, case folding and case-insensitive comparison of the
// file-system layer.
//
// Texts may come from archives and other untrusted sources, so decoding never
// trusts a lead byte: continuation bytes are checked one at a time and the
// terminating 0 is never a continuation byte, so no read goes past it.
// Invalid input becomes "?" in converted text; in comparisons an invalid UTF-8
// sequence counts as 0xFFFFFFFF. Output lengths are in bytes and include the
// terminator, which is written whenever at least one whole unit fits.

#include "qor_core/physfs/physfs.h"

#include "qor_core/physfs/physfs_casefolding.h"

namespace NPhysfsUnicode
{

constexpr PHYSFS_uint32 UNICODE_BOGUS_CHAR_VALUE = 0xFFFFFFFF;
constexpr PHYSFS_uint32 UNICODE_BOGUS_CHAR_CODEPOINT = '?';

bool IsContinuation(PHYSFS_uint32 nByte)
{
  return (nByte & 0xC0) == 0x80;
}

// Decodes one code point and moves *ppText past the bytes it used. Gives 0 at
// the end of the text (without moving) and UNICODE_BOGUS_CHAR_VALUE for an
// invalid sequence.
PHYSFS_uint32 DecodeUtf8(const char** ppText)
{
  const unsigned char* pText = reinterpret_cast<const unsigned char*>(*ppText);
  const PHYSFS_uint32 nLead = pText[0];
  if (nLead == 0)
    return 0;

  // The number of continuation bytes the lead announces, the bits the lead
  // itself carries and the smallest and largest value of the form.
  int nFollow = 0;
  PHYSFS_uint32 nValue = 0;
  PHYSFS_uint32 nMin = 0;
  PHYSFS_uint32 nMax = 0;
  if (nLead < 0x80)
  {
    *ppText += 1;
    return nLead;
  }
  else if (nLead < 0xC0)
  {
    *ppText += 1;  // a stray continuation byte
    return UNICODE_BOGUS_CHAR_VALUE;
  }
  else if (nLead < 0xE0)
  {
    nFollow = 1;
    nValue = nLead & 0x1F;
    nMin = 0x80;
    nMax = 0x7FF;
  }
  else if (nLead < 0xF0)
  {
    nFollow = 2;
    nValue = nLead & 0x0F;
    nMin = 0x800;
    nMax = 0xFFFD;
  }
  else if (nLead < 0xF8)
  {
    nFollow = 3;
    nValue = nLead & 0x07;
    nMin = 0x10000;
    nMax = 0x10FFFF;
  }
  else
  {
    // Five- and six-byte forms are never valid; they swallow their
    // continuation bytes only when all of them are there.
    nFollow = nLead < 0xFC ? 4 : 5;
    for (int i = 1; i <= nFollow; ++i)
    {
      if (!IsContinuation(pText[i]))
      {
        *ppText += 1;
        return UNICODE_BOGUS_CHAR_VALUE;
      }
    }
    *ppText += nFollow + 1;
    return UNICODE_BOGUS_CHAR_VALUE;
  }

  for (int i = 1; i <= nFollow; ++i)
  {
    const PHYSFS_uint32 nByte = pText[i];
    if (!IsContinuation(nByte))
    {
      *ppText += 1;
      return UNICODE_BOGUS_CHAR_VALUE;
    }
    nValue = (nValue << 6) | (nByte & 0x3F);
  }
  *ppText += nFollow + 1;
  if (nValue < nMin || nValue > nMax)
    return UNICODE_BOGUS_CHAR_VALUE;  // overlong or out of range
  if (nValue >= 0xD800 && nValue <= 0xDFFF)
    return UNICODE_BOGUS_CHAR_VALUE;  // surrogates are not characters
  return nValue;
}

// Decodes one UTF-16 code point, pairing surrogates; an unpaired surrogate is
// "?" and the unit after an unpaired high surrogate is left for the next call.
PHYSFS_uint32 DecodeUtf16(const PHYSFS_uint16** ppText)
{
  const PHYSFS_uint16* pText = *ppText;
  const PHYSFS_uint32 nUnit = pText[0];
  if (nUnit == 0)
    return 0;
  *ppText += 1;
  if (nUnit >= 0xD800 && nUnit <= 0xDBFF)
  {
    const PHYSFS_uint32 nLow = pText[1];
    if (nLow < 0xDC00 || nLow > 0xDFFF)
      return UNICODE_BOGUS_CHAR_CODEPOINT;
    *ppText += 1;
    return 0x10000 + ((nUnit - 0xD800) << 10) + (nLow - 0xDC00);
  }
  if (nUnit >= 0xDC00 && nUnit <= 0xDFFF)
    return UNICODE_BOGUS_CHAR_CODEPOINT;
  return nUnit;
}

// Appends the UTF-8 form of nCodePoint when it fits into the room left
// (*pnRoom bytes, the terminator not counted); false when it does not.
bool EncodeUtf8(PHYSFS_uint32 nCodePoint, char** ppDst, PHYSFS_uint64* pnRoom)
{
  if (nCodePoint > 0x10FFFF || nCodePoint == 0xFFFE || nCodePoint == 0xFFFF ||
      (nCodePoint >= 0xD800 && nCodePoint <= 0xDFFF))
    nCodePoint = UNICODE_BOGUS_CHAR_CODEPOINT;

  unsigned char aBytes[4];
  PHYSFS_uint64 nCount = 0;
  if (nCodePoint < 0x80)
  {
    aBytes[nCount++] = static_cast<unsigned char>(nCodePoint);
  }
  else if (nCodePoint < 0x800)
  {
    aBytes[nCount++] = static_cast<unsigned char>(0xC0 | (nCodePoint >> 6));
    aBytes[nCount++] = static_cast<unsigned char>(0x80 | (nCodePoint & 0x3F));
  }
  else if (nCodePoint < 0x10000)
  {
    aBytes[nCount++] = static_cast<unsigned char>(0xE0 | (nCodePoint >> 12));
    aBytes[nCount++] = static_cast<unsigned char>(0x80 | ((nCodePoint >> 6) & 0x3F));
    aBytes[nCount++] = static_cast<unsigned char>(0x80 | (nCodePoint & 0x3F));
  }
  else
  {
    aBytes[nCount++] = static_cast<unsigned char>(0xF0 | (nCodePoint >> 18));
    aBytes[nCount++] = static_cast<unsigned char>(0x80 | ((nCodePoint >> 12) & 0x3F));
    aBytes[nCount++] = static_cast<unsigned char>(0x80 | ((nCodePoint >> 6) & 0x3F));
    aBytes[nCount++] = static_cast<unsigned char>(0x80 | (nCodePoint & 0x3F));
  }
  if (nCount > *pnRoom)
    return false;
  for (PHYSFS_uint64 i = 0; i < nCount; ++i)
    *(*ppDst)++ = static_cast<char>(aBytes[i]);
  *pnRoom -= nCount;
  return true;
}

// The shared loop of the conversions to UTF-8: NextCodePoint gives 0 at the
// end of the source.
template <typename TNext>
void ConvertToUtf8(char* pDst, PHYSFS_uint64 nLength, TNext NextCodePoint)
{
  if (nLength == 0)
    return;
  PHYSFS_uint64 nRoom = nLength - 1;  // the terminator's byte
  while (nRoom > 0)
  {
    const PHYSFS_uint32 nCodePoint = NextCodePoint();
    if (nCodePoint == 0 || !EncodeUtf8(nCodePoint, &pDst, &nRoom))
      break;
  }
  *pDst = '\0';
}

// The next unit of a zero-terminated text of fixed-size units, moving past it
// unless it is the terminator.
template <typename TUnit>
PHYSFS_uint32 ReadUnit(const TUnit** ppText)
{
  const PHYSFS_uint32 nUnit = **ppText;
  if (nUnit != 0)
    ++*ppText;
  return nUnit;
}

// Latin-1, UCS-2 and UCS-4 to UTF-8: each unit is one code point.
template <typename TUnit>
void ConvertUnitsToUtf8(const TUnit* pSrc, char* pDst, PHYSFS_uint64 nLength)
{
  ConvertToUtf8(pDst, nLength, [&pSrc]() { return ReadUnit(&pSrc); });
}

unsigned BucketIndex(PHYSFS_uint32 nCodePoint, unsigned nBuckets)
{
  return (nCodePoint ^ (nCodePoint >> 8)) & (nBuckets - 1);
}

// The code points of one character of a text after folding, handed out one at
// a time so that a two- or three-point folding compares point by point.
struct SFoldedStream
{
  PHYSFS_uint32 aFolded[3] = {0, 0, 0};
  int nCount = 0;
  int nNext = 0;

  template <typename TNext>
  PHYSFS_uint32 Next(TNext DecodeNext)
  {
    if (nNext == nCount)
    {
      nCount = PHYSFS_caseFold(DecodeNext(), aFolded);
      nNext = 0;
    }
    return aFolded[nNext++];
  }
};

template <typename TNext1, typename TNext2>
int CompareFolded(TNext1 Next1, TNext2 Next2)
{
  SFoldedStream Stream1;
  SFoldedStream Stream2;
  for (;;)
  {
    const PHYSFS_uint32 nFolded1 = Stream1.Next(Next1);
    const PHYSFS_uint32 nFolded2 = Stream2.Next(Next2);
    if (nFolded1 != nFolded2)
      return nFolded1 > nFolded2 ? 1 : -1;
    if (nFolded1 == 0)
      return 0;  // both texts ended at the same place
  }
}

} // namespace NPhysfsUnicode

void PHYSFS_utf8FromLatin1(const char* src, char* dst, PHYSFS_uint64 len)
{
  NPhysfsUnicode::ConvertUnitsToUtf8(reinterpret_cast<const unsigned char*>(src), dst, len);
}

void PHYSFS_utf8FromUcs2(const PHYSFS_uint16* src, char* dst, PHYSFS_uint64 len)
{
  NPhysfsUnicode::ConvertUnitsToUtf8(src, dst, len);
}

void PHYSFS_utf8FromUcs4(const PHYSFS_uint32* src, char* dst, PHYSFS_uint64 len)
{
  NPhysfsUnicode::ConvertUnitsToUtf8(src, dst, len);
}

void PHYSFS_utf8FromUtf16(const PHYSFS_uint16* src, char* dst, PHYSFS_uint64 len)
{
  NPhysfsUnicode::ConvertToUtf8(dst, len, [&src]() -> PHYSFS_uint32 { return NPhysfsUnicode::DecodeUtf16(&src); });
}

void PHYSFS_utf8ToUcs4(const char* src, PHYSFS_uint32* dst, PHYSFS_uint64 len)
{
  if (len < sizeof(PHYSFS_uint32))
    return;  // not even the terminator fits
  len -= sizeof(PHYSFS_uint32);
  while (len >= sizeof(PHYSFS_uint32))
  {
    PHYSFS_uint32 nCodePoint = NPhysfsUnicode::DecodeUtf8(&src);
    if (nCodePoint == 0)
      break;
    if (nCodePoint == NPhysfsUnicode::UNICODE_BOGUS_CHAR_VALUE)
      nCodePoint = NPhysfsUnicode::UNICODE_BOGUS_CHAR_CODEPOINT;
    *dst++ = nCodePoint;
    len -= sizeof(PHYSFS_uint32);
  }
  *dst = 0;
}

void PHYSFS_utf8ToUcs2(const char* src, PHYSFS_uint16* dst, PHYSFS_uint64 len)
{
  if (len < sizeof(PHYSFS_uint16))
    return;
  len -= sizeof(PHYSFS_uint16);
  while (len >= sizeof(PHYSFS_uint16))
  {
    PHYSFS_uint32 nCodePoint = NPhysfsUnicode::DecodeUtf8(&src);
    if (nCodePoint == 0)
      break;
    if (nCodePoint == NPhysfsUnicode::UNICODE_BOGUS_CHAR_VALUE || nCodePoint > 0xFFFF)
      nCodePoint = NPhysfsUnicode::UNICODE_BOGUS_CHAR_CODEPOINT;
    *dst++ = static_cast<PHYSFS_uint16>(nCodePoint);
    len -= sizeof(PHYSFS_uint16);
  }
  *dst = 0;
}

void PHYSFS_utf8ToUtf16(const char* src, PHYSFS_uint16* dst, PHYSFS_uint64 len)
{
  if (len < sizeof(PHYSFS_uint16))
    return;
  len -= sizeof(PHYSFS_uint16);
  while (len >= sizeof(PHYSFS_uint16))
  {
    PHYSFS_uint32 nCodePoint = NPhysfsUnicode::DecodeUtf8(&src);
    if (nCodePoint == 0)
      break;
    if (nCodePoint == NPhysfsUnicode::UNICODE_BOGUS_CHAR_VALUE)
      nCodePoint = NPhysfsUnicode::UNICODE_BOGUS_CHAR_CODEPOINT;
    if (nCodePoint > 0xFFFF)
    {
      if (len < 2 * sizeof(PHYSFS_uint16))
        break;  // the pair does not fit
      nCodePoint -= 0x10000;
      *dst++ = static_cast<PHYSFS_uint16>(0xD800 + (nCodePoint >> 10));
      *dst++ = static_cast<PHYSFS_uint16>(0xDC00 + (nCodePoint & 0x3FF));
      len -= 2 * sizeof(PHYSFS_uint16);
    }
    else
    {
      *dst++ = static_cast<PHYSFS_uint16>(nCodePoint);
      len -= sizeof(PHYSFS_uint16);
    }
  }
  *dst = 0;
}

int PHYSFS_caseFold(PHYSFS_uint32 from, PHYSFS_uint32* to)
{
  using namespace NPhysfsCaseFold;

  if (from < 128)
  {
    to[0] = (from >= 'A' && from <= 'Z') ? from - 'A' + 'a' : from;
    return 1;
  }

  if (from <= 0xFFFF)
  {
    const PHYSFS_uint16 nFrom16 = static_cast<PHYSFS_uint16>(from);
    const auto& Bucket1 = g_aCaseFoldBuckets1_16[NPhysfsUnicode::BucketIndex(from, CASE_FOLD_BUCKETS_1_16)];
    for (unsigned i = 0; i < Bucket1.nCount; ++i)
    {
      if (Bucket1.pList[i].nFrom == nFrom16)
      {
        to[0] = Bucket1.pList[i].nTo0;
        return 1;
      }
    }
    const auto& Bucket2 = g_aCaseFoldBuckets2_16[NPhysfsUnicode::BucketIndex(from, CASE_FOLD_BUCKETS_2_16)];
    for (unsigned i = 0; i < Bucket2.nCount; ++i)
    {
      if (Bucket2.pList[i].nFrom == nFrom16)
      {
        to[0] = Bucket2.pList[i].nTo0;
        to[1] = Bucket2.pList[i].nTo1;
        return 2;
      }
    }
    const auto& Bucket3 = g_aCaseFoldBuckets3_16[NPhysfsUnicode::BucketIndex(from, CASE_FOLD_BUCKETS_3_16)];
    for (unsigned i = 0; i < Bucket3.nCount; ++i)
    {
      if (Bucket3.pList[i].nFrom == nFrom16)
      {
        to[0] = Bucket3.pList[i].nTo0;
        to[1] = Bucket3.pList[i].nTo1;
        to[2] = Bucket3.pList[i].nTo2;
        return 3;
      }
    }
  }
  else
  {
    const auto& Bucket = g_aCaseFoldBuckets1_32[NPhysfsUnicode::BucketIndex(from, CASE_FOLD_BUCKETS_1_32)];
    for (unsigned i = 0; i < Bucket.nCount; ++i)
    {
      if (Bucket.pList[i].nFrom == from)
      {
        to[0] = Bucket.pList[i].nTo0;
        return 1;
      }
    }
  }

  to[0] = from;
  return 1;
}

int PHYSFS_utf8stricmp(const char* str1, const char* str2)
{
  return NPhysfsUnicode::CompareFolded([&str1]() { return NPhysfsUnicode::DecodeUtf8(&str1); }, [&str2]() { return NPhysfsUnicode::DecodeUtf8(&str2); });
}

int PHYSFS_utf16stricmp(const PHYSFS_uint16* str1, const PHYSFS_uint16* str2)
{
  return NPhysfsUnicode::CompareFolded([&str1]() { return NPhysfsUnicode::DecodeUtf16(&str1); }, [&str2]() { return NPhysfsUnicode::DecodeUtf16(&str2); });
}

int PHYSFS_ucs4stricmp(const PHYSFS_uint32* str1, const PHYSFS_uint32* str2)
{
  auto DecodeUcs4 = [](const PHYSFS_uint32** ppText) -> PHYSFS_uint32 {
    const PHYSFS_uint32 nUnit = NPhysfsUnicode::ReadUnit(ppText);
    return nUnit > 0x10FFFF ? NPhysfsUnicode::UNICODE_BOGUS_CHAR_CODEPOINT : nUnit;
  };
  return NPhysfsUnicode::CompareFolded([&]() { return DecodeUcs4(&str1); }, [&]() { return DecodeUcs4(&str2); });
}
