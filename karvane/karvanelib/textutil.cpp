#include "karvanelib/textutil.h"

#include "qor_core/assert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const g_aThousandsSuffixesG[4] = {"", "K", "M", "G"};
const char* const g_aThousandsSuffixesB[4] = {"", "K", "M", "B"};

namespace
{
// Thousands steps of nMagnitude: the step count and the divisor.
int32_t CountSteps(uint64_t nMagnitude, uint64_t& nDivisor)
{
  int32_t nSteps = 0;
  nDivisor = 1;
  while (nMagnitude / nDivisor >= 1000)
  {
    nDivisor *= 1000;
    ++nSteps;
  }
  return nSteps;
}

// The remainder with at least 3 digits per step; the caller shows its first
// nDecimals digits, so the rest is cut, not rounded.
void WriteRemainder(char* pText, size_t nSize, uint64_t nRemainder, int32_t nSteps)
{
  std::snprintf(pText, nSize, "%.*u", 3 * nSteps, static_cast<unsigned>(nRemainder));
}

int32_t ClampAbbreviationDecimals(int32_t nDecimals)
{
  if (nDecimals > 4)
  {
    QOR_ASSERT(nDecimals < 5);
    return 4;
  }
  return nDecimals;
}

void CopyBounded(char* pBuffer, int32_t nBufferSize, const char* pszText)
{
  if (nBufferSize <= 0)
    return;
  const size_t n = std::min(std::strlen(pszText), static_cast<size_t>(nBufferSize - 1));
  std::memcpy(pBuffer, pszText, n);
  pBuffer[n] = '\0';
}

void FormatMagnitude(bool bNegative, uint64_t nMagnitude, char* pBuffer, int32_t nBufferSize,
                     const char* const* ppSuffixes, int32_t nDecimals)
{
  if (nBufferSize <= 0)
    return;
  const size_t nSize = static_cast<size_t>(nBufferSize);
  const char* pszSign = bNegative ? "-" : "";
  uint64_t nDivisor = 1;
  const int32_t nSteps = CountSteps(nMagnitude, nDivisor);
  if (nDivisor == 1)
  {
    std::snprintf(pBuffer, nSize, "%s%llu", pszSign, static_cast<unsigned long long>(nMagnitude));
    return;
  }
  nDecimals = ClampAbbreviationDecimals(nDecimals);
  const unsigned long long nWhole = nMagnitude / nDivisor;
  if (nDecimals <= 0)
  {
    std::snprintf(pBuffer, nSize, "%s%llu%s", pszSign, nWhole, ppSuffixes[nSteps]);
    return;
  }
  char szRemainder[16];
  WriteRemainder(szRemainder, sizeof(szRemainder), nMagnitude % nDivisor, nSteps);
  std::snprintf(pBuffer, nSize, "%s%llu.%.*s%s", pszSign, nWhole, nDecimals, szRemainder, ppSuffixes[nSteps]);
}

void FormatFixed(CFixedPoint Value, char* pBuffer, int32_t nBufferSize, const char* const* ppSuffixes,
                 int32_t nDecimals)
{
  const int32_t nWhole = Value.GetRaw() / 1000;
  if (nWhole > -1000 && nWhole < 1000)
  {
    QOR_ASSERT(nBufferSize >= 6);
    char szText[32];
    // A CFixedPoint holds three decimals; more are shown as three.
    WriteFixedPointText(szText, Value, std::min(nDecimals, 3));
    CopyBounded(pBuffer, nBufferSize, szText);
    return;
  }
  FormatWithThousandsSuffix(nWhole, pBuffer, nBufferSize, ppSuffixes, nDecimals);
}

void FormatPrecise(CPreciseFixedPoint Value, char* pBuffer, int32_t nBufferSize, const char* const* ppSuffixes,
                   int32_t nDecimals)
{
  const int32_t nWhole = static_cast<int32_t>(Value.GetRaw() >> 15);
  if (nWhole > -1000 && nWhole < 1000)
  {
    QOR_ASSERT(nBufferSize >= 6);
    char szText[400];
    WritePreciseFixedPointText(szText, Value, nDecimals == -1 ? -1 : std::clamp(nDecimals, 0, 6));
    CopyBounded(pBuffer, nBufferSize, szText);
    return;
  }
  FormatWithThousandsSuffix(nWhole, pBuffer, nBufferSize, ppSuffixes, nDecimals);
}
} // namespace

void FormatWithThousandsSuffix(int32_t nValue, char* pBuffer, int32_t nBufferSize, const char* const* ppSuffixes,
                               int32_t nDecimals)
{
  const int64_t n = nValue;
  FormatMagnitude(n < 0, static_cast<uint64_t>(n < 0 ? -n : n), pBuffer, nBufferSize, ppSuffixes, nDecimals);
}

void FormatUnsignedWithThousandsSuffix(uint32_t nValue, char* pBuffer, int32_t nBufferSize,
                                       const char* const* ppSuffixes, int32_t nDecimals)
{
  FormatMagnitude(false, nValue, pBuffer, nBufferSize, ppSuffixes, nDecimals);
}

void FormatAbbreviatedInt(int32_t nValue, char* pBuffer, int32_t nBufferSize, int32_t nDecimals)
{
  FormatWithThousandsSuffix(nValue, pBuffer, nBufferSize, g_aThousandsSuffixesG, nDecimals);
}

void FormatAbbreviatedUnsigned(uint32_t nValue, char* pBuffer, int32_t nBufferSize, int32_t nDecimals)
{
  FormatUnsignedWithThousandsSuffix(nValue, pBuffer, nBufferSize, g_aThousandsSuffixesG, nDecimals);
}

void FormatAbbreviatedFixed(CFixedPoint Value, char* pBuffer, int32_t nBufferSize, int32_t nDecimals)
{
  FormatFixed(Value, pBuffer, nBufferSize, g_aThousandsSuffixesG, nDecimals);
}

void FormatAbbreviatedPrecise(CPreciseFixedPoint Value, char* pBuffer, int32_t nBufferSize, int32_t nDecimals)
{
  FormatPrecise(Value, pBuffer, nBufferSize, g_aThousandsSuffixesG, nDecimals);
}

void FormatAbbreviatedIntBillions(int32_t nValue, char* pBuffer, int32_t nBufferSize, int32_t nDecimals)
{
  FormatWithThousandsSuffix(nValue, pBuffer, nBufferSize, g_aThousandsSuffixesB, nDecimals);
}

void FormatAbbreviatedUnsignedBillions(uint32_t nValue, char* pBuffer, int32_t nBufferSize, int32_t nDecimals)
{
  FormatUnsignedWithThousandsSuffix(nValue, pBuffer, nBufferSize, g_aThousandsSuffixesB, nDecimals);
}

void FormatAbbreviatedFixedBillions(CFixedPoint Value, char* pBuffer, int32_t nBufferSize, int32_t nDecimals)
{
  FormatFixed(Value, pBuffer, nBufferSize, g_aThousandsSuffixesB, nDecimals);
}

void FormatAbbreviatedPreciseBillions(CPreciseFixedPoint Value, char* pBuffer, int32_t nBufferSize,
                                      int32_t nDecimals)
{
  FormatPrecise(Value, pBuffer, nBufferSize, g_aThousandsSuffixesB, nDecimals);
}

CString FormatAbbreviatedIntString(int32_t nValue, int32_t nDecimals)
{
  char szText[32];
  FormatWithThousandsSuffix(nValue, szText, sizeof(szText), g_aThousandsSuffixesG, nDecimals);
  return CString(szText);
}

CString FormatAbbreviatedFixedString(CFixedPoint Value, int32_t nDecimals)
{
  char szText[32];
  const int32_t nWhole = Value.GetRaw() / 1000;
  if (nWhole > -1000 && nWhole < 1000)
  {
    WriteFixedPointText(szText, Value, std::min(nDecimals, 3));
    return CString(szText);
  }
  FormatWithThousandsSuffix(nWhole, szText, sizeof(szText), g_aThousandsSuffixesG, nDecimals);
  return CString(szText);
}

CObjectType* CGraphicalObject::AccessObjectType()
{
  QOR_ASSERT(_pObjectType);
  return _pObjectType;
}

CString& FormatGraphicalObjectLabel(CString& Out, CGraphicalObject& Object, int32_t nNumber)
{
  const CObjectType* pType = Object.AccessObjectType();
  Out = CString('\x11');
  Out += 'G';
  Out += pType ? pType->GetName() : CString("UNKNOWN_TYPE");
  Out += "\x11!";
  Out += " :: ";
  Out += "\x11Y";
  Out += CString::FromInt(nNumber);
  Out += "\x11!";
  return Out;
}

CString& ReplaceLastListSeparator(CString& Out, const CString& sList, const CString& sWord)
{
  const std::string& s = sList.GetStdString();
  for (int64_t i = static_cast<int64_t>(s.size()) - 2; i >= 1; --i)
  {
    if (s[static_cast<size_t>(i)] == ',' && s[static_cast<size_t>(i) + 1] == ' ')
    {
      std::string sResult = s.substr(0, static_cast<size_t>(i));
      sResult += ' ';
      sResult += sWord.GetStdString();
      sResult += s.substr(static_cast<size_t>(i) + 2);
      Out = CString(std::move(sResult));
      return Out;
    }
  }
  Out = sList;
  return Out;
}
