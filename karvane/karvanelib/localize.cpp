#include "karvanelib/localize.h"

#include "karvanelib/gregoriandate.h"
#include "karvanelib/textutil.h"
#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/qordefval.h"
#include "qor_core/virtualfilesystem.h"
#include "qor_core/virtualfilesystem_physfs.h"
#include "qor_localize/qor_localize.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------------------
// Arguments

void CQorLocalizeKeyValuePair::SetText(CQorLocalizeKeyValuePair& Pair, const char* pszKey, CString&& sText)
{
  Pair._Type = QORLOCALIZE_STRING;
  Pair._pKey = pszKey;
  Pair._Text = std::move(sText);
}

void CQorLocalizeKeyValuePair::SetText(const char* pszKey, CString sText) { SetText(*this, pszKey, std::move(sText)); }

void CQorLocalizeKeyValuePair::SetCString(const char* pszKey, const char* pszText)
{
  _Type = QORLOCALIZE_CSTRING;
  _pKey = pszKey;
  _Value._psz = pszText;
}

void CQorLocalizeKeyValuePair::SetFloat(const char* pszKey, float f)
{
  _Type = QORLOCALIZE_FLOAT;
  _pKey = pszKey;
  _Value._f = f;
}

void CQorLocalizeKeyValuePair::SetDouble(const char* pszKey, double d)
{
  _Type = QORLOCALIZE_DOUBLE;
  _pKey = pszKey;
  _Value._d = d;
}

void CQorLocalizeKeyValuePair::SetInt(const char* pszKey, int32_t n)
{
  _Type = QORLOCALIZE_INT;
  _pKey = pszKey;
  _Value._n = n;
}

void CQorLocalizeKeyValuePair::SetUnsigned(const char* pszKey, uint32_t n)
{
  _Type = QORLOCALIZE_UINT;
  _pKey = pszKey;
  _Value._u = n;
}

void CQorLocalizeKeyValuePair::SetFixed(const char* pszKey, CFixedPoint Value)
{
  _Type = QORLOCALIZE_FIXED;
  _pKey = pszKey;
  _Fixed = Value.GetRaw();
}

void CQorLocalizeKeyValuePair::SetPrecise(const char* pszKey, CPreciseFixedPoint Value)
{
  _Type = QORLOCALIZE_PRECISE_FIXED;
  _pKey = pszKey;
  _Precise = Value.GetRaw();
}

// ---------------------------------------------------------------------------
// Expansion

namespace
{
struct SLocalizeAndReplaceBuffer
{
  char _aData[LOCALIZE_BUFFER_SIZE];
};

// One buffer per thread, zeroed on the thread's first use.
TQorDefVal<SLocalizeAndReplaceBuffer> LocalizeAndReplaceBuffer;

constexpr char COLOR_ESCAPE = 0x11;

void WriteBounded(char** ppOut, char* pEnd, const char* pSource, size_t nCount)
{
  const size_t nRoom = static_cast<size_t>(pEnd - *ppOut);
  const size_t n = std::min(nRoom, nCount);
  std::memcpy(*ppOut, pSource, n);
  *ppOut += n;
}

// True when the output is full (reported).
bool ReachedEnd(char* pOut, char* pEnd, const char* pszRootKey)
{
  if (pOut < pEnd)
    return false;
  QOR_ASSERT_FAIL("Reached max localization string length");
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_TEXT_WARNINGS)
      << pszRootKey << ": Reached max localization string length\n";
  return true;
}

const char* ArgumentName(const CQorLocalizeKeyValuePair& KeyValue)
{
  return KeyValue._pKey ? KeyValue._pKey : KeyValue._Key.c_str();
}

// Fixed-point text of a 64-bit raw value (value x 1000), cut to nDecimals.
char* WriteWideFixedText(char* pBuffer, int64_t nRaw, int32_t nDecimals)
{
  const uint64_t nMagnitude = nRaw < 0 ? 0 - static_cast<uint64_t>(nRaw) : static_cast<uint64_t>(nRaw);
  const uint64_t nWhole = nMagnitude / 1000;
  const uint64_t nFraction = nMagnitude % 1000;
  int n = std::snprintf(pBuffer, 48, "%s%llu", nRaw < 0 ? "-" : "", static_cast<unsigned long long>(nWhole));
  if (nDecimals > 0)
  {
    char szFraction[8];
    std::snprintf(szFraction, sizeof(szFraction), "%03u", static_cast<unsigned>(nFraction));
    pBuffer[n++] = '.';
    for (int32_t i = 0; i < nDecimals; ++i)
      pBuffer[n++] = szFraction[i];
    pBuffer[n] = '\0';
  }
  return pBuffer + n;
}

// The options of an argument, the text after "|" in "$NAME|options$".
struct SLocalizeFormat
{
  bool _bPercent = false;      // '%': times 100 with a percent sign; "%%": the sign only
  int32_t _nMultiplier = 100;
  int32_t _nAbbreviate = 0;    // '*' G table, '^' B table
  bool _bGreenRed = false;     // '+' or '-': coloured by sign
  bool _bPlusIsGood = true;    // '+': positive is green; '-': positive is red
  int32_t _nDecimals = 2;      // a digit
  bool _bPlusSign = false;     // '='
  bool _bUpper = false;        // 'U': first letter upper case
  bool _bLower = false;        // 'l': first letter lower case
  bool _bHideZero = false;     // '_'
  char _cColor = 0;            // any other letter: the whole text in that colour
};

SLocalizeFormat ParseLocalizeFormat(const char* pFormatBegin, const char* pFormatEnd)
{
  SLocalizeFormat Format;
  for (const char* pTest = pFormatBegin; pTest < pFormatEnd; ++pTest)
  {
    const char c = *pTest;
    switch (c)
    {
    case '%':
      if (!Format._bPercent)
        Format._bPercent = true;
      else if (pTest > pFormatBegin && *(pTest - 1) == '%')
        Format._nMultiplier = 1;
      else
        LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                     "invalid use of double percent. use %%%% to localize a percentage without multiplying it by 100");
      break;
    case '*': Format._nAbbreviate = '*'; break;
    case '^': Format._nAbbreviate = '^'; break;
    case '+':
      Format._bGreenRed = true;
      Format._bPlusIsGood = true;
      break;
    case '-':
      Format._bGreenRed = true;
      Format._bPlusIsGood = false;
      break;
    case '.':
      QOR_ASSERT(pTest < pFormatEnd - 1 && ( *( pTest + 1 ) >= '0' && *( pTest + 1 ) <= '9' ));
      break;
    case '=': Format._bPlusSign = true; break;
    case 'U': Format._bUpper = true; break;
    case 'l': Format._bLower = true; break;
    case '_': Format._bHideZero = true; break;
    default:
      if (c >= '0' && c <= '9')
        Format._nDecimals = c - '0';
      else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        Format._cColor = c;
      else
        QOR_ASSERT_FAIL("!\"Shouldn't be here\"");
      break;
    }
  }
  return Format;
}

// False when the output is full.
bool WriteLocalizeColorStart(char** ppOut, char* pEnd, const SLocalizeFormat& Format)
{
  // A colour and a sign colour do not mix; the report keeps the text it has
  // always had.
  QOR_ASSERT_MSG(!Format._bGreenRed, "Color == 0 || GreenRedValue == false");
  const char aStart[2] = {COLOR_ESCAPE, Format._cColor};
  WriteBounded(ppOut, pEnd, aStart, 2);
  return *ppOut < pEnd;
}

// A text argument, its first letter changed as the options ask. False when
// the output is full.
bool WriteLocalizeText(char** ppOut, char* pEnd, const CQorLocalizeKeyValuePair& KeyValue,
                       const SLocalizeFormat& Format)
{
  const bool bOwned = KeyValue._Type == CQorLocalizeKeyValuePair::QORLOCALIZE_STRING;
  const char* pszText = bOwned ? KeyValue._Text.c_str() : KeyValue._Value._psz;
  const size_t nLength = bOwned ? static_cast<size_t>(KeyValue._Text.GetLength()) : (pszText ? std::strlen(pszText) : 0);
  if (nLength > 0)
  {
    char* pFirst = *ppOut;
    WriteBounded(ppOut, pEnd, pszText, nLength);
    if (*ppOut > pFirst)
    {
      const unsigned char cFirst = static_cast<unsigned char>(*pFirst);
      if (Format._bUpper && cFirst >= 'a' && cFirst <= 'z')
        *pFirst = static_cast<char>(cFirst - 'a' + 'A');
      else if (!Format._bUpper && Format._bLower && cFirst >= 'A' && cFirst <= 'Z')
        *pFirst = static_cast<char>(cFirst - 'A' + 'a');
    }
  }
  return *ppOut < pEnd;
}

// A number argument's digits, before sign, percent and colour are added.
struct SLocalizeNumber
{
  // Room for any double in fixed notation with six decimals.
  char _szText[384];
  bool _bPositive = false;
  bool _bNegative = false;
};

void FormatLocalizeFloat(double d, const SLocalizeFormat& Format, SLocalizeNumber& Number)
{
  Number._bPositive = d > 0;
  Number._bNegative = d < 0;
  if (Format._bPercent)
    d *= Format._nMultiplier;
  WriteDoubleText(Number._szText, d, std::min(Format._nDecimals, 6));
}

void FormatLocalizeInt(int32_t n, const SLocalizeFormat& Format, SLocalizeNumber& Number)
{
  Number._bPositive = n > 0;
  Number._bNegative = n < 0;
  if (Format._nAbbreviate == '*')
    FormatAbbreviatedInt(n, Number._szText, 64, Format._nDecimals);
  else if (Format._nAbbreviate == '^')
    FormatAbbreviatedIntBillions(n, Number._szText, 64, Format._nDecimals);
  else
    WriteIntText(Number._szText, Format._bPercent ? static_cast<int32_t>(static_cast<uint32_t>(n) *
                                                                         static_cast<uint32_t>(Format._nMultiplier))
                                                  : n);
}

void FormatLocalizeUnsigned(uint32_t n, const SLocalizeFormat& Format, SLocalizeNumber& Number)
{
  Number._bPositive = n != 0;
  if (Format._nAbbreviate == '*')
    FormatAbbreviatedUnsigned(n, Number._szText, 64, Format._nDecimals);
  else if (Format._nAbbreviate == '^')
    FormatAbbreviatedUnsignedBillions(n, Number._szText, 64, Format._nDecimals);
  else
    WriteUnsignedIntText(Number._szText, Format._bPercent ? n * static_cast<uint32_t>(Format._nMultiplier) : n);
}

void FormatLocalizeFixed(int32_t nRaw, const SLocalizeFormat& Format, SLocalizeNumber& Number)
{
  const CFixedPoint Value = CFixedPoint::FromRaw(nRaw);
  Number._bPositive = nRaw > 0;
  Number._bNegative = nRaw < 0;
  if (Format._nAbbreviate == '*')
    FormatAbbreviatedFixed(Value, Number._szText, 64, Format._nDecimals);
  else if (Format._nAbbreviate == '^')
    FormatAbbreviatedFixedBillions(Value, Number._szText, 64, Format._nDecimals);
  else
    // A CFixedPoint holds three decimals; more are shown as three.
    WriteWideFixedText(Number._szText, Format._bPercent ? int64_t(nRaw) * Format._nMultiplier : int64_t(nRaw),
                       std::min(Format._nDecimals, 3));
}

void FormatLocalizePrecise(int64_t nRaw, const SLocalizeFormat& Format, SLocalizeNumber& Number)
{
  CPreciseFixedPoint Value = CPreciseFixedPoint::FromRaw(nRaw);
  Number._bPositive = nRaw > 0;
  Number._bNegative = nRaw < 0;
  if (Format._nAbbreviate == '*')
    FormatAbbreviatedPrecise(Value, Number._szText, 64, Format._nDecimals);
  else if (Format._nAbbreviate == '^')
    FormatAbbreviatedPreciseBillions(Value, Number._szText, 64, Format._nDecimals);
  else
  {
    if (Format._bPercent)
      Value *= CPreciseFixedPoint(Format._nMultiplier);
    WritePreciseFixedPointText(Number._szText, Value, std::min(Format._nDecimals, 6));
  }
}

SLocalizeNumber FormatLocalizeNumber(const CQorLocalizeKeyValuePair& KeyValue, const SLocalizeFormat& Format)
{
  SLocalizeNumber Number;
  Number._szText[0] = '\0';
  switch (KeyValue._Type)
  {
  case CQorLocalizeKeyValuePair::QORLOCALIZE_FLOAT:
    FormatLocalizeFloat(static_cast<double>(KeyValue._Value._f), Format, Number);
    break;
  case CQorLocalizeKeyValuePair::QORLOCALIZE_DOUBLE:
    FormatLocalizeFloat(KeyValue._Value._d, Format, Number);
    break;
  case CQorLocalizeKeyValuePair::QORLOCALIZE_INT:
    FormatLocalizeInt(KeyValue._Value._n, Format, Number);
    break;
  case CQorLocalizeKeyValuePair::QORLOCALIZE_UINT:
    FormatLocalizeUnsigned(KeyValue._Value._u, Format, Number);
    break;
  case CQorLocalizeKeyValuePair::QORLOCALIZE_FIXED:
    FormatLocalizeFixed(KeyValue._Fixed, Format, Number);
    break;
  case CQorLocalizeKeyValuePair::QORLOCALIZE_PRECISE_FIXED:
    FormatLocalizePrecise(KeyValue._Precise, Format, Number);
    break;
  default: break;
  }
  return Number;
}

// The number with its sign colour, plus sign and percent sign. A number that
// does not fit fills the output, whose last byte becomes a blank: false then.
bool WriteLocalizeNumber(char** ppOut, char* pEnd, const SLocalizeNumber& Number, const SLocalizeFormat& Format)
{
  if (Format._bHideZero && !Number._bPositive && !Number._bNegative)
    return true;
  char szWhole[400];
  size_t n = 0;
  if (Format._bGreenRed)
  {
    szWhole[n++] = COLOR_ESCAPE;
    szWhole[n++] = Number._bPositive   ? (Format._bPlusIsGood ? 'G' : 'R')
                   : Number._bNegative ? (Format._bPlusIsGood ? 'R' : 'G')
                                       : 'Y';
  }
  if (Format._bPlusSign && Number._bPositive)
    szWhole[n++] = '+';
  const size_t nNumber = std::strlen(Number._szText);
  std::memcpy(szWhole + n, Number._szText, nNumber);
  n += nNumber;
  if (Format._bPercent)
    szWhole[n++] = '%';
  if (Format._bGreenRed)
  {
    szWhole[n++] = COLOR_ESCAPE;
    szWhole[n++] = '!';
  }
  const size_t nRoom = static_cast<size_t>(pEnd - *ppOut);
  if (n > nRoom)
  {
    WriteBounded(ppOut, pEnd, szWhole, nRoom);
    *(pEnd - 1) = ' ';
    return false;
  }
  WriteBounded(ppOut, pEnd, szWhole, n);
  return true;
}

// The argument's value as its kind and the options ask. False when the
// output is full (text) or a number was cut; the caller then writes nothing
// more.
bool WriteLocalizeValue(char** ppOut, char* pEnd, const CQorLocalizeKeyValuePair& KeyValue,
                        const SLocalizeFormat& Format)
{
  const int32_t nType = KeyValue._Type;
  if (nType == CQorLocalizeKeyValuePair::QORLOCALIZE_STRING || nType == CQorLocalizeKeyValuePair::QORLOCALIZE_CSTRING)
    return WriteLocalizeText(ppOut, pEnd, KeyValue, Format);
  if (nType >= CQorLocalizeKeyValuePair::QORLOCALIZE_FLOAT &&
      nType <= CQorLocalizeKeyValuePair::QORLOCALIZE_PRECISE_FIXED)
    return WriteLocalizeNumber(ppOut, pEnd, FormatLocalizeNumber(KeyValue, Format), Format);
  QOR_ASSERT_FAIL("Shouldn't be here");
  return true;
}
} // namespace

CString& Localize(CString& Out, const char* pszKey, const CQorLocalizeKeyValuePair* pArgs, int32_t nCount)
{
  QOR_ASSERT_IMPORTANT_MSG(pszKey, "pStr");
  if (!pszKey || !*pszKey)
  {
    Out.Clear();
    return Out;
  }
  char* const pBuffer = LocalizeAndReplaceBuffer.Get()._aData;
  char* pOut = pBuffer;
  ExpandLocalizationKey(&pOut, pBuffer + LOCALIZE_BUFFER_SIZE, pszKey, pszKey + std::strlen(pszKey), pszKey, pArgs,
                        nCount, 0);
  Out = CString(pBuffer, static_cast<int32_t>(pOut - pBuffer));
  return Out;
}

bool ExpandLocalizationKey(char** ppOut, char* pEnd, const char* pKeyBegin, const char* pKeyEnd, const char* pRootKey,
                           const CQorLocalizeKeyValuePair* pArgs, int32_t nCount, int32_t nDepth)
{
  if (nDepth >= LOCALIZE_MAX_DEPTH)
  {
    QOR_ASSERT_FAIL("Reached max recursive depth");
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_TEXT_WARNINGS) << pRootKey << ": Reached max recursive depth\n";
    return true;
  }
  const char* pText = LocalizeLookupRange(pKeyBegin, static_cast<int32_t>(pKeyEnd - pKeyBegin));
  if (!pText)
  {
    if (pKeyBegin == pRootKey)
      WriteBounded(ppOut, pEnd, pKeyBegin, static_cast<size_t>(pKeyEnd - pKeyBegin));
    return true;
  }
  const char* p = pText;
  while (*p)
  {
    const char* pDollar = std::strchr(p, '$');
    if (!pDollar)
    {
      WriteBounded(ppOut, pEnd, p, std::strlen(p));
      return true;
    }
    const char* pClose = std::strchr(pDollar + 1, '$');
    if (!pClose)
    {
      QOR_ASSERT_FAIL("Unmatched '$'");
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_TEXT_WARNINGS)
          << std::string(pKeyBegin, pKeyEnd) << ": Unmatched '$'\n";
      WriteBounded(ppOut, pEnd, p, std::strlen(p));
      return true;
    }
    if (pClose == pDollar + 1)
    {
      WriteBounded(ppOut, pEnd, p, static_cast<size_t>(pDollar + 1 - p));
      if (ReachedEnd(*ppOut, pEnd, pRootKey))
        return false;
      p = pClose + 1;
      continue;
    }
    WriteBounded(ppOut, pEnd, p, static_cast<size_t>(pDollar - p));
    if (ReachedEnd(*ppOut, pEnd, pRootKey))
      return false;
    if (!ReplaceLocalizeArgument(ppOut, pEnd, pDollar + 1, pClose, pArgs, nCount))
    {
      if (!ExpandLocalizationKey(ppOut, pEnd, pDollar + 1, pClose, pRootKey, pArgs, nCount, nDepth + 1))
        return false;
    }
    if (ReachedEnd(*ppOut, pEnd, pRootKey))
      return false;
    p = pClose + 1;
  }
  return true;
}

bool ReplaceLocalizeArgument(char** ppOut, char* pEnd, const char* pVarBegin, const char* pVarEnd,
                             const CQorLocalizeKeyValuePair* pArgs, int32_t nCount)
{
  if (*ppOut >= pEnd)
  {
    QOR_ASSERT_IMPORTANT_FAIL("Illegal arguments");
    return false;
  }
  QOR_ASSERT(*pVarBegin != '$');
  const char* pBar = static_cast<const char*>(std::memchr(pVarBegin, '|', static_cast<size_t>(pVarEnd - pVarBegin)));
  const char* pNameEnd = pBar ? pBar : pVarEnd;
  const size_t nNameLength = static_cast<size_t>(pNameEnd - pVarBegin);
  for (int32_t i = 0; i < nCount && pArgs; ++i)
  {
    const CQorLocalizeKeyValuePair& KeyValue = pArgs[i];
    QOR_ASSERT(( KeyValue._pKey || !KeyValue._Key.IsEmpty() ) && KeyValue._Type != CQorLocalizeKeyValuePair::QORLOCALIZE_UNASSIGNED);
    const char* pszName = ArgumentName(KeyValue);
    if (std::strlen(pszName) != nNameLength || std::memcmp(pszName, pVarBegin, nNameLength) != 0)
      continue;
    FormatLocalizeArgument(ppOut, pEnd, pBar ? pBar + 1 : pVarEnd, pVarEnd, KeyValue);
    return true;
  }
  return false;
}

void FormatLocalizeArgument(char** ppOut, char* pEnd, const char* pFormatBegin, const char* pFormatEnd,
                            const CQorLocalizeKeyValuePair& KeyValue)
{
  if (*ppOut >= pEnd)
  {
    QOR_ASSERT_FAIL("Illegal arguments");
    return;
  }
  QOR_ASSERT(pFormatBegin == pFormatEnd || *pFormatBegin != '|');

  const SLocalizeFormat Format = ParseLocalizeFormat(pFormatBegin, pFormatEnd);
  if (Format._cColor && !WriteLocalizeColorStart(ppOut, pEnd, Format))
    return;
  if (!WriteLocalizeValue(ppOut, pEnd, KeyValue, Format))
    return;
  if (Format._cColor)
  {
    const char aEnd[2] = {COLOR_ESCAPE, '!'};
    WriteBounded(ppOut, pEnd, aEnd, 2);
  }
}

CString& FormatDuration(CString& Out, int32_t nDays)
{
  CQorLocalizeKeyValuePair Arg;
  if (nDays < 31)
  {
    Arg.SetInt("NUM", nDays);
    return Localize(Out, "DURATION_DAYS", &Arg, 1);
  }
  const CFixedPoint Days = CFixedPoint::FromInt(nDays);
  if (nDays < 360)
  {
    Arg.SetFixed("NUM", CFixedPoint::FromRaw(static_cast<int32_t>(int64_t(Days.GetRaw()) * 1000 / 30000)));
    return Localize(Out, "DURATION_MONTHS", &Arg, 1);
  }
  const int64_t nYears = std::max<int64_t>(int64_t(Days.GetRaw()) * 1000 / 365000, 1000);
  Arg.SetFixed("NUM", CFixedPoint::FromRaw(static_cast<int32_t>(nYears)));
  return Localize(Out, "DURATION_YEARS", &Arg, 1);
}

// ---------------------------------------------------------------------------
// Argument helpers

namespace
{
CString& LocalizeTexts(CString& Out, const char* pszKey, CQorLocalizeKeyValuePair* pArgs, int32_t nCount)
{
  Localize(Out, pszKey, pArgs, nCount);
  for (int32_t i = 0; i < nCount; ++i)
    pArgs[i] = CQorLocalizeKeyValuePair();
  return Out;
}
} // namespace

CString& LocalizeWithArgument(CString& Out, const char* pszKey, const char* pszName, CString&& sText)
{
  CQorLocalizeKeyValuePair Args[1];
  CQorLocalizeKeyValuePair::SetText(Args[0], pszName, std::move(sText));
  return LocalizeTexts(Out, pszKey, Args, 1);
}

CString& LocalizeWithStringArgument(CString& Out, const char* pszKey, const char* pszName, CString&& sText)
{
  return LocalizeWithArgument(Out, pszKey, pszName, std::move(sText));
}

CString& LocalizeWithArg(CString& Out, const char* pszKey, const char* pszName, const CString& sText)
{
  return LocalizeWithArgument(Out, pszKey, pszName, CString(sText));
}

CString& LocalizeWithInt(CString& Out, const char* pszKey, const char* pszName, int32_t n)
{
  CQorLocalizeKeyValuePair Arg;
  Arg.SetInt(pszName, n);
  return Localize(Out, pszKey, &Arg, 1);
}

CString& LocalizeWithIntArgument(CString& Out, const char* pszKey, const char* pszName, CFixedPoint Value)
{
  CQorLocalizeKeyValuePair Arg;
  Arg.SetFixed(pszName, Value);
  return Localize(Out, pszKey, &Arg, 1);
}

CString& LocalizeWithTwoArgsMoved(CString& Out, const char* pszKey, const char* pszName1, CString&& sText1,
                                  const char* pszName2, CString&& sText2)
{
  CQorLocalizeKeyValuePair Args[2];
  CQorLocalizeKeyValuePair::SetText(Args[0], pszName1, std::move(sText1));
  CQorLocalizeKeyValuePair::SetText(Args[1], pszName2, std::move(sText2));
  return LocalizeTexts(Out, pszKey, Args, 2);
}

CString& LocalizeWith2Args(CString& Out, const char* pszKey, const char* pszName1, const CString& sText1,
                           const char* pszName2, CString&& sText2)
{
  return LocalizeWithTwoArgsMoved(Out, pszKey, pszName1, CString(sText1), pszName2, std::move(sText2));
}

CString& LocalizeWithTwoArgs(CString& Out, const char* pszKey, const char* pszName1, const CString& sText1,
                             const char* pszName2, const CString& sText2)
{
  return LocalizeWithTwoArgsMoved(Out, pszKey, pszName1, CString(sText1), pszName2, CString(sText2));
}

CString& LocalizeWithTwoArguments(CString& Out, const char* pszKey, const char* pszName1, CString&& sText1,
                                  const char* pszName2, const CString& sText2)
{
  return LocalizeWithTwoArgsMoved(Out, pszKey, pszName1, std::move(sText1), pszName2, CString(sText2));
}

CString& LocalizeWithTwoArgsInto(CString& Out, CQorLocalizeKeyValuePair* pStorage, const char* pszKey,
                                 const char* pszName1, const CString& sText1, const char* pszName2,
                                 const CString& sText2)
{
  CQorLocalizeKeyValuePair::SetText(pStorage[0], pszName1, CString(sText1));
  CQorLocalizeKeyValuePair::SetText(pStorage[1], pszName2, CString(sText2));
  return Localize(Out, pszKey, pStorage, 2);
}

CString& LocalizeWithFiveArgsInto(CString& Out, CQorLocalizeKeyValuePair* pStorage, const char* pszKey,
                                  const char* const* ppNames, const CString* pTexts)
{
  for (int32_t i = 0; i < 5; ++i)
    CQorLocalizeKeyValuePair::SetText(pStorage[i], ppNames[i], CString(pTexts[i]));
  return Localize(Out, pszKey, pStorage, 5);
}

CString& LocalizeWithSixArgsInto(CString& Out, CQorLocalizeKeyValuePair* pStorage, const char* pszKey,
                                 const char* const* ppNames, CString* pTexts)
{
  for (int32_t i = 0; i < 6; ++i)
    CQorLocalizeKeyValuePair::SetText(pStorage[i], ppNames[i], i == 4 ? std::move(pTexts[i]) : CString(pTexts[i]));
  return Localize(Out, pszKey, pStorage, 6);
}

CString& LocalizeWithSevenArgsInto(CString& Out, CQorLocalizeKeyValuePair* pStorage, const char* pszKey,
                                   const char* const* ppNames, const CString* pTexts)
{
  for (int32_t i = 0; i < 5; ++i)
    CQorLocalizeKeyValuePair::SetText(pStorage[i + 2], ppNames[i], CString(pTexts[i]));
  return Localize(Out, pszKey, pStorage, 7);
}

CString& LocalizeWithFiveTextsAndFixed(CString& Out, const char* pszKey, const char* const* ppNames, CString* pTexts,
                                       const char* pszFixedName, CFixedPoint Value)
{
  CQorLocalizeKeyValuePair Args[6];
  for (int32_t i = 0; i < 5; ++i)
    CQorLocalizeKeyValuePair::SetText(Args[i], ppNames[i], i == 4 ? std::move(pTexts[i]) : CString(pTexts[i]));
  Args[5].SetFixed(pszFixedName, Value);
  return LocalizeTexts(Out, pszKey, Args, 6);
}

void DestroyLocalizeArgs1(CQorLocalizeKeyValuePair* pArgs) { pArgs[0] = CQorLocalizeKeyValuePair(); }

void DestroyLocalizeArgs2(CQorLocalizeKeyValuePair* pArgs)
{
  for (int32_t i = 0; i < 2; ++i)
    pArgs[i] = CQorLocalizeKeyValuePair();
}

void DestroyLocalizeArgs3(CQorLocalizeKeyValuePair* pArgs)
{
  for (int32_t i = 0; i < 3; ++i)
    pArgs[i] = CQorLocalizeKeyValuePair();
}

// ---------------------------------------------------------------------------
// Coloured values

namespace
{
// nCompare: <0 below the reference, 0 at it, >0 above.
char ColorLetter(int nCompare, bool bHigherIsBetter)
{
  if (nCompare == 0)
    return 'Y';
  return (nCompare > 0) == bHigherIsBetter ? 'G' : 'R';
}

template <typename T>
int Compare(T a, T b)
{
  return a < b ? -1 : (b < a ? 1 : 0);
}

CString& Colored(CString& Out, char cLetter, const char* pszPrefix, const CString& sNumber, const char* pszSuffix)
{
  Out = CString(COLOR_ESCAPE);
  Out += cLetter;
  Out += pszPrefix;
  Out += sNumber;
  Out += pszSuffix;
  Out += COLOR_ESCAPE;
  Out += '!';
  return Out;
}

CString FixedText(CFixedPoint Value, int32_t nDecimals)
{
  char szText[32];
  char* pEnd = WriteFixedPointText(szText, Value, nDecimals);
  return CString(szText, static_cast<int32_t>(pEnd - szText - 1));
}

CPreciseFixedPoint Times100(CPreciseFixedPoint Value) { return Value * CPreciseFixedPoint(100); }
} // namespace

CString& FormatColoredFactor(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter, bool bAsPercent)
{
  const CFixedPoint Scaled = bAsPercent ? Value * 100 : Value;
  const CFixedPoint Reference = CFixedPoint::FromRaw(bAsPercent ? 100000 : 1000);
  return Colored(Out, ColorLetter(Compare(Scaled.GetRaw(), Reference.GetRaw()), bHigherIsBetter), "",
                 FixedText(Scaled, nDecimals), "%");
}

CString& FormatColoredFactorPrecise(CString& Out, CPreciseFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter,
                                    bool bAsPercent)
{
  const CPreciseFixedPoint Scaled = bAsPercent ? Times100(Value) : Value;
  const CPreciseFixedPoint Reference(bAsPercent ? 100 : 1);
  return Colored(Out, ColorLetter(Compare(Scaled.GetRaw(), Reference.GetRaw()), bHigherIsBetter), "",
                 Scaled.ToStringWithDecimals(nDecimals), "%");
}

CString& FormatColoredPercent(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter)
{
  const CFixedPoint Scaled = Value * 100;
  return Colored(Out, ColorLetter(Compare(Scaled.GetRaw(), 0), bHigherIsBetter), "", FixedText(Scaled, nDecimals),
                 "%");
}

CString& FormatColoredPercentPrecise(CString& Out, CPreciseFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter,
                                     bool bMultiply)
{
  const CPreciseFixedPoint Scaled = bMultiply ? Times100(Value) : Value;
  return Colored(Out, ColorLetter(Compare<int64_t>(Scaled.GetRaw(), 0), bHigherIsBetter), "",
                 Scaled.ToStringWithDecimals(nDecimals), "%");
}

CString& FormatColoredSignedPercent(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter,
                                    bool bMultiply)
{
  const CFixedPoint Scaled = bMultiply ? Value * CFixedPoint::FromInt(100) : Value;
  return Colored(Out, ColorLetter(Compare(Scaled.GetRaw(), 0), bHigherIsBetter), Scaled.GetRaw() >= 0 ? "+" : "",
                 FixedText(Scaled, nDecimals), "%");
}

CString& FormatColoredSignedPercentPrecise(CString& Out, CPreciseFixedPoint Value, int32_t nDecimals,
                                           bool bHigherIsBetter, bool bMultiply)
{
  const CPreciseFixedPoint Scaled = bMultiply ? Times100(Value) : Value;
  return Colored(Out, ColorLetter(Compare<int64_t>(Scaled.GetRaw(), 0), bHigherIsBetter),
                 Scaled.GetRaw() >= 0 ? "+" : "", Scaled.ToStringWithDecimals(nDecimals), "%");
}

CString& FormatColoredValue(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter)
{
  return Colored(Out, ColorLetter(Compare(Value.GetRaw(), 0), bHigherIsBetter), "", FixedText(Value, nDecimals), "");
}

CString& FormatColoredValuePrecise(CString& Out, CPreciseFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter)
{
  return Colored(Out, ColorLetter(Compare<int64_t>(Value.GetRaw(), 0), bHigherIsBetter), "",
                 Value.ToStringWithDecimals(nDecimals), "");
}

CString& FormatColoredSignedValue(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bHigherIsBetter)
{
  return Colored(Out, ColorLetter(Compare(Value.GetRaw(), 0), bHigherIsBetter), Value.GetRaw() >= 0 ? "+" : "",
                 FixedText(Value, nDecimals), "");
}

CString& FormatColoredSignedInt(CString& Out, int32_t nValue, bool bHigherIsBetter)
{
  return Colored(Out, ColorLetter(Compare(nValue, 0), bHigherIsBetter), nValue >= 0 ? "+" : "",
                 CString::FromInt(nValue), "");
}

CString& FormatColoredComparison(CString& Out, CFixedPoint Value, CFixedPoint Reference, int32_t nDecimals,
                                 bool bHigherIsBetter, const CString& sPrefix, const CString& sSuffix)
{
  const char cLetter = (Value.GetRaw() > Reference.GetRaw()) == bHigherIsBetter ? 'G' : 'R';
  return Colored(Out, cLetter, sPrefix.c_str(), FixedText(Value, nDecimals), sSuffix.c_str());
}

CString& FormatPercent(CString& Out, CFixedPoint Value, int32_t nDecimals, bool bMultiply)
{
  Out = FixedText(bMultiply ? Value * 100 : Value, nDecimals);
  Out += "%";
  return Out;
}

// ---------------------------------------------------------------------------
// Files and folders

namespace
{
struct SLoadedFolder
{
  CString _sFolder;
  bool _bLoadAllLanguages;
};

CQorArray<SLoadedFolder> s_LoadedFolders;
// A copy: the caller's text need not outlive the tables.
CString s_sFirstFile;

struct SLoadContext
{
  int32_t _nFileIndex;
  CQorLocalizeLanguage* _pLanguage;
  const char* _pszPath;
  bool _bReplace;
};

void OnHeader(void* pContext, const char* pszLanguage, int32_t /*nLine*/)
{
  SLoadContext& Context = *static_cast<SLoadContext*>(pContext);
  Context._pLanguage = LocalizeGetData()->GetOrCreateLanguage(pszLanguage);
  Context._nFileIndex = Context._pLanguage->GetFileIndex(Context._pszPath);
}

// An entry above every header line has no language; it is skipped.
void OnEntry(void* pContext, const char* pszKey, const char* pszValue, int32_t nVersion, int32_t /*nLine*/)
{
  SLoadContext& Context = *static_cast<SLoadContext*>(pContext);
  if (Context._pLanguage)
    Context._pLanguage->AddEntry(pszKey, pszValue, Context._nFileIndex, nVersion, Context._bReplace);
}

void ReportCollision(const CQorArray<const char*>& Keys, const CQorArray<const char*>& Values,
                     const CQorArray<const char*>& Files, int32_t nCount, const char* pszLanguage)
{
  for (int32_t i = 0; i < nCount; ++i)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_TEXT_WARNINGS)
        << pszLanguage << ": Duplicate localization found" << ", key: " << Keys[i]
        << ", file: " << (Files[i] ? Files[i] : "Unknown") << ", value: " << Values[i] << "\n";
  }
}

// Month names follow the current language once there is one; before that a
// month's key is its name.
CString LocalizeMonthName(const char* pszKey)
{
  if (!LocalizeGetCurrentLanguageName())
    return CString(pszKey);
  CString sName;
  return Localize(sName, pszKey);
}
} // namespace

bool LoadLocalizationFile(const CString& sPath, CQorArray<char>& Buffer, bool bReplace)
{
  if (!VFSExists(sPath))
    return false;
  CVirtualFile File(sPath, VFS_OPEN_READ, 1048576, true);
  if (!File.IsValid())
    return false;
  const int64_t nSize64 = File.GetSize();
  if (nSize64 <= 0 || nSize64 > INT32_MAX)
    return false;
  const int32_t nSize = static_cast<int32_t>(nSize64);
  Buffer.Resize(nSize);
  const int32_t nRead = static_cast<int32_t>(File.Read(Buffer.GetIterStart(), static_cast<uint64_t>(nSize)));
  Buffer.Resize(nRead);
  const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(Buffer.GetIterStart());
  if (nRead < 3 || pBytes[0] != 0xEF || pBytes[1] != 0xBB || pBytes[2] != 0xBF)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                 "Localization file '%s' should be in in utf-8-bom encoding", sPath.c_str());
  const std::vector<char> Bytes(Buffer.begin(), Buffer.end());
  SLoadContext Context{0, nullptr, sPath.c_str(), bReplace};
  ParseLocalizationFile(Bytes.data(), static_cast<int32_t>(Bytes.size()), sPath.c_str(), &OnHeader, &OnEntry,
                        &Context);
  return true;
}

bool LocalizeInit(const char* pszFirstFile)
{
  s_LoadedFolders.Clear();
  LocalizeDestroyTables();
  LocalizeCreateTables();
  const CString sFirstFile(pszFirstFile ? pszFirstFile : "");
  s_sFirstFile = sFirstFile;
  SetMonthNameLookup(&LocalizeMonthName);
  CQorArray<char> Buffer;
  LoadLocalizationFile(s_sFirstFile, Buffer, true);
  return true;
}

bool LocalizeLoadFolder(const char* pszFolder, bool bLoadAllLanguages)
{
  QOR_ASSERT(LocalizeIsInitialized());
  if (!LocalizeIsInitialized())
    return false;
  const char* pCurrentLanguage = LocalizeGetCurrentLanguageName();
  if (!pCurrentLanguage && !bLoadAllLanguages)
  {
    QOR_ASSERT(pCurrentLanguage != NULL || bLoadAllLanguages);
    return false;
  }
  const CString sFolder(pszFolder);
  if (!VFSExists(sFolder))
  {
    QOR_ASSERT_FAIL("Localisation folder does not exist!");
  }
  else
  {
    CQorArray<CString> Files;
    VFSGetFilesPreSpecified(pszFolder, Files, ".yml", nullptr, -1);
    CQorArray<CString> ReplaceFiles;
    CQorArray<char> Buffer;
    const CString& sFirstFile = s_sFirstFile;
    for (const CString& sRelative : Files)
    {
      if (!sRelative.EndsWith(CString(".yml")))
        continue;
      if (!bLoadAllLanguages && sRelative.GetStdString().find(pCurrentLanguage) == std::string::npos)
        continue;
      const CString sPath = sFolder + "/" + sRelative;
      if (sPath == sFirstFile)
        continue;
      if (sPath.Find(CString("/replace/")) != -1)
        ReplaceFiles.PushBack(sPath);
      else
        LoadLocalizationFile(sPath, Buffer, false);
    }
    LocalizeSortAll();
    for (const CString& sPath : ReplaceFiles)
      LoadLocalizationFile(sPath, Buffer, true);
    LocalizeSortAll();
  }
  const bool bFoundCollision = LocalizeFindCollisions(&ReportCollision, nullptr);
  if (bFoundCollision)
  {
    LocalizeSortAll();
    QOR_ASSERT(!bFoundCollision && "Localization hash collision found, check text.log");
  }
  s_LoadedFolders.PushBack(SLoadedFolder{sFolder, bLoadAllLanguages});
  return true;
}

bool LocalizeSetLanguage(const CString& sLanguage)
{
  const CQorArray<SLoadedFolder> Folders = s_LoadedFolders;
  const CString sFirstFile = s_sFirstFile;
  LocalizeInit(sFirstFile.c_str());
  LocalizeSetCurrentLanguage(sLanguage.c_str());
  bool bAllLoaded = true;
  for (const SLoadedFolder& Folder : Folders)
    bAllLoaded &= LocalizeLoadFolder(Folder._sFolder.c_str(), Folder._bLoadAllLanguages);
  return bAllLoaded;
}

bool LocalizeReload()
{
  const char* pszName = LocalizeGetCurrentLanguageName();
  if (!pszName)
    return false;
  const CString sName(pszName);
  return LocalizeSetLanguage(sName);
}

bool UpdateLocalizationTag(const char* pszTagFile, const char* pszKey, bool bInBaseDir)
{
  if (LocalizeGetCurrentLanguageName())
    LocalizeReload();
  CString sPath;
  if (bInBaseDir)
    sPath += VFSGetBaseDir();
  sPath += pszTagFile;

  const bool bHasKey = HasLocalization(pszKey);
  QOR_ASSERT(bHasKey);
  if (!bHasKey)
    return false;

  std::FILE* pFile = std::fopen(sPath.c_str(), "rb");
  if (!pFile)
    return false;
  std::fseek(pFile, 0, SEEK_END);
  const long nSize = std::ftell(pFile);
  std::fseek(pFile, 0, SEEK_SET);
  if (nSize < 0 || nSize % ( sizeof( size_t ) * 2 ) != 0)
  {
    QOR_ASSERT(nSize % ( sizeof( size_t ) * 2 ) == 0);
    std::fclose(pFile);
    return false;
  }
  const size_t nRecords = static_cast<size_t>(nSize) / 16;
  std::vector<unsigned char> Bytes(static_cast<size_t>(nSize));
  const size_t nRead = Bytes.empty() ? 0 : std::fread(Bytes.data(), 1, Bytes.size(), pFile);
  if (nRead != Bytes.size())
  {
    std::fclose(pFile);
    return false;
  }
  const uint64_t nKeyHash = LocalizeHashKey(pszKey);
  const char* pLocalization = LocalizeLookup(pszKey);
  if (!pLocalization)
  {
    QOR_ASSERT(pLocalization);
    std::fclose(pFile);
    return false;
  }
  const uint64_t nTextHash = LocalizeHashKey(pLocalization);
  auto ReadU64 = [&Bytes](size_t nAt)
  {
    uint64_t n = 0;
    for (int i = 7; i >= 0; --i)
      n = (n << 8) | Bytes[nAt + static_cast<size_t>(i)];
    return n;
  };
  for (size_t r = 0; r < nRecords; ++r)
  {
    if (ReadU64(r * 16) != nKeyHash)
      continue;
    for (int i = 0; i < 8; ++i)
      Bytes[r * 16 + 8 + static_cast<size_t>(i)] = static_cast<unsigned char>(nTextHash >> (8 * i));
    std::fclose(pFile);
    pFile = std::fopen(sPath.c_str(), "wb");
    if (!pFile)
      return false;
    const bool bWritten = std::fwrite(Bytes.data(), 1, Bytes.size(), pFile) == Bytes.size();
    std::fclose(pFile);
    return bWritten;
  }
  std::fclose(pFile);
  return false;
}
