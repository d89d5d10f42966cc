#include "qor_parser/lexertoken.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

LexerToken::LexerToken(int32_t nType, const char* pszText) : _nType(nType)
{
  SetText(pszText, pszText != nullptr ? static_cast<int32_t>(std::strlen(pszText)) : 0);
}

LexerToken::LexerToken(int32_t nType, const CString& sText) : _nType(nType)
{
  SetText(sText.c_str(), sText.GetLength());
}

LexerToken::LexerToken(const char* pszText) : LexerToken(LEXER_TOKEN_STRING, pszText) {}

LexerToken::LexerToken(const CString& sText) : LexerToken(LEXER_TOKEN_STRING, sText) {}

LexerToken::LexerToken(CFixedPoint Value) : LexerToken(FromFixedPoint(Value)) {}

LexerToken LexerToken::FromInt(int32_t n)
{
  char aBuffer[16];
  std::snprintf(aBuffer, sizeof(aBuffer), "%d", n);
  return LexerToken(LEXER_TOKEN_NUMBER, aBuffer);
}

LexerToken LexerToken::FromUnsigned(uint32_t n)
{
  char aBuffer[16];
  std::snprintf(aBuffer, sizeof(aBuffer), "%u", n);
  return LexerToken(LEXER_TOKEN_UNSIGNED, aBuffer);
}

LexerToken LexerToken::FromFixedPoint(CFixedPoint Value)
{
  const int32_t nRaw = Value.GetRaw();
  const int32_t nWhole = nRaw / 1000;
  // Taken from the magnitude in 64 bits: -INT32_MIN does not fit 32.
  const int32_t nDecimals = static_cast<int32_t>(std::llabs(static_cast<int64_t>(nRaw)) % 1000);
  char aBuffer[32];
  if (nRaw < 0 && nWhole == 0)
    std::snprintf(aBuffer, sizeof(aBuffer), "-%d.%03d", nWhole, nDecimals);
  else
    std::snprintf(aBuffer, sizeof(aBuffer), "%d.%03d", nWhole, nDecimals);
  return LexerToken(LEXER_TOKEN_FIXED_POINT, aBuffer);
}

LexerToken LexerToken::FromBool(bool b)
{
  return LexerToken(LEXER_TOKEN_BOOL, b ? "yes" : "no");
}

LexerToken LexerToken::FromPreciseFixedPointRaw(int64_t n)
{
  char aBuffer[32];
  std::snprintf(aBuffer, sizeof(aBuffer), "%" PRId64, n);
  return LexerToken(LEXER_TOKEN_LONG_FLOAT, aBuffer);
}

LexerToken LexerToken::FromUInt64(uint64_t n)
{
  char aBuffer[32];
  std::snprintf(aBuffer, sizeof(aBuffer), "%" PRIu64, n);
  return LexerToken(LEXER_TOKEN_UNUM64, aBuffer);
}

void LexerToken::Set(int32_t nType, const char* pszText)
{
  _nType = nType;
  _bQuoted = false;
  SetText(pszText, pszText != nullptr ? static_cast<int32_t>(std::strlen(pszText)) : 0);
}

void LexerToken::Set(int32_t nType, const CString& sText)
{
  _nType = nType;
  _bQuoted = false;
  SetText(sText.c_str(), sText.GetLength());
}

// The text and two zero bytes: inside the token up to 254 characters, else a
// heap buffer of exactly that size.
void LexerToken::SetText(const char* pszText, int32_t nLength)
{
  if (pszText != nullptr && !_Text.IsEmpty() && pszText >= _Text.GetData() &&
      pszText < _Text.GetData() + _Text.GetSize())
  {
    // Our own text (a token set from itself): copy it out first.
    const CString sCopy(pszText, nLength);
    SetText(sCopy.c_str(), sCopy.GetLength());
    return;
  }
  const int32_t nNeeded = nLength + 2;
  if (nNeeded <= MAX_TOKEN_SIZE)
  {
    // Back inside: a token reused for a short text gives its heap buffer up.
    if (!IsTextInline())
      _Text.Reset();
  }
  _Text.Resize(nNeeded, '\0');
  std::memset(_Text.GetData(), 0, static_cast<size_t>(nNeeded));
  if (nLength > 0)
    std::memcpy(_Text.GetData(), pszText, static_cast<size_t>(nLength));
  _nLength = nLength;
}

void LexerToken::ClearText()
{
  if (_Text.IsEmpty())
    return;
  _Text[0] = '\0';
  _nLength = 0;
}

void LexerToken::AppendChar(char c)
{
  // Room for the character and the terminator behind it; the array doubles
  // once the text leaves the token.
  while (_Text.GetSize() < _nLength + 2)
    _Text.Add('\0');
  _Text[_nLength] = c;
  ++_nLength;
  _Text[_nLength] = '\0';
}

void LexerToken::SetCharAt(int32_t nIndex, char c)
{
  QOR_ASSERT(nIndex >= 0 && nIndex < _nLength);
  if (nIndex < 0 || nIndex >= _nLength)
    return;
  _Text[nIndex] = c;
}

void LexerToken::TruncateText(int32_t nLength)
{
  QOR_ASSERT(nLength >= 0 && nLength <= _nLength);
  if (nLength < 0 || nLength >= _nLength)
    return;
  _Text[nLength] = '\0';
  _nLength = nLength;
}

int32_t LexerToken::GetInt() const
{
  return std::atoi(GetString());
}

int64_t LexerToken::GetInt64() const
{
  return std::atoll(GetString());
}

uint64_t LexerToken::GetUInt64() const
{
  return std::strtoull(GetString(), nullptr, 10);
}

CFixedPoint LexerToken::GetFixedPoint() const
{
  return CFixedPoint::FromString(GetString());
}

bool LexerToken::IsYes() const
{
  return std::strcmp(GetString(), "yes") == 0;
}

bool LexerToken::IsDigits() const
{
  if (_nLength == 0)
    return false;
  const char* pszText = GetString();
  for (int32_t i = 0; i < _nLength; ++i)
    if (pszText[i] < '0' || pszText[i] > '9')
      return false;
  return true;
}

bool LexerToken::ToInt8(int8_t& nValue) const
{
  int n = 0;
  const bool bRead = std::sscanf(GetString(), "%d", &n) == 1;
  nValue = bRead ? static_cast<int8_t>(n) : 0;
  return bRead;
}

bool LexerToken::ToInt16(int16_t& nValue) const
{
  int n = 0;
  const bool bRead = std::sscanf(GetString(), "%d", &n) == 1;
  nValue = bRead ? static_cast<int16_t>(n) : 0;
  return bRead;
}

bool LexerToken::ToUInt16(uint16_t& nValue) const
{
  unsigned n = 0;
  const bool bRead = std::sscanf(GetString(), "%u", &n) == 1;
  nValue = bRead ? static_cast<uint16_t>(n) : 0;
  return bRead;
}

bool LexerToken::ToInt(int32_t& nValue) const
{
  int n = 0;
  if (std::sscanf(GetString(), "%i", &n) != 1)
    return false;
  nValue = n;
  return true;
}

bool LexerToken::ToUnsigned(uint32_t& nValue) const
{
  unsigned n = 0;
  if (std::sscanf(GetString(), "%u", &n) != 1)
    return false;
  nValue = n;
  return true;
}

bool LexerToken::ToHex(uint32_t& nValue) const
{
  unsigned n = 0;
  if (std::sscanf(GetString(), "%x", &n) != 1)
    return false;
  nValue = n;
  return true;
}

bool LexerToken::ToFloat(float& fValue) const
{
  float f = 0.0f;
  if (std::sscanf(GetString(), "%f", &f) != 1)
    return false;
  fValue = f;
  return true;
}

// Whole part with "%i" (so 0x10 and 010 read as hexadecimal and octal), then
// at most three decimals taken as digits, never rounded: 1.05 is 1050 and
// 1.1239 is 1123.
bool LexerToken::ToFixedPoint(CFixedPoint& Value) const
{
  const char* pszText = GetString();
  int nWhole = 0;
  if (std::sscanf(pszText, "%i", &nWhole) != 1)
    return false;
  int64_t nRaw = static_cast<int64_t>(nWhole) * 1000;
  const char* pszPoint = std::strchr(pszText, '.');
  if (pszPoint != nullptr)
  {
    char aField[4] = {'0', '0', '0', '\0'};
    for (int i = 0; i < 3 && pszPoint[1 + i] != '\0'; ++i)
      aField[i] = pszPoint[1 + i];
    // Leading zeros skipped so that "050" is not read as octal.
    const char* pszDigits = aField;
    while (*pszDigits == '0')
      ++pszDigits;
    int nDecimals = 0;
    if (*pszDigits != '\0')
      std::sscanf(pszDigits, "%i", &nDecimals);
    if (nWhole < 0)
      nDecimals = -nDecimals;
    nRaw += nDecimals;
  }
  if (pszText[0] == '-' && nWhole == 0)
    nRaw = -nRaw;
  // Beyond the 32-bit range the low 32 bits are kept, as the raw arithmetic
  // everywhere else does.
  Value = CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(nRaw))));
  return true;
}

bool LexerToken::ToPreciseFixedPoint(CPreciseFixedPoint& Value) const
{
  const char* pszText = GetString();
  if (_nType == LEXER_TOKEN_LONG_FLOAT)
  {
    Value = CPreciseFixedPoint::FromRaw(std::atoll(pszText));
    return true;
  }
  long long nWhole = 0;
  double fFraction = 0.0;
  std::sscanf(pszText, "%lld%lf", &nWhole, &fFraction);
  const double fScaled = fFraction * 32768.0;
  const double fRounded = fFraction >= 0.0 ? fScaled + 0.5 : fScaled - 0.5;
  // A fraction read from the rest of a number lies in (-1, 1); clamped only
  // against texts like "1 1e300" that would not fit.
  const int64_t nFraction = fRounded >= 9.2e18 || fRounded <= -9.2e18 ? 0 : static_cast<int64_t>(fRounded);
  // Wrapping arithmetic on the raw value, as the type's own operators do.
  const uint64_t nWholeRaw = static_cast<uint64_t>(nWhole) * 32768u;
  const uint64_t nRaw = pszText[0] == '-' ? nWholeRaw - static_cast<uint64_t>(nFraction)
                                          : nWholeRaw + static_cast<uint64_t>(nFraction);
  Value = CPreciseFixedPoint::FromRaw(static_cast<int64_t>(nRaw));
  return true;
}

bool LexerToken::ToInt64(int64_t& nValue) const
{
  const char* pszText = GetString();
  char* pszEnd = nullptr;
  const long long n = std::strtoll(pszText, &pszEnd, 10);
  if (pszEnd == pszText)
    return false;
  nValue = n;
  return true;
}

bool LexerToken::ToUInt64(uint64_t& nValue) const
{
  const char* pszText = GetString();
  char* pszEnd = nullptr;
  const unsigned long long n = std::strtoull(pszText, &pszEnd, 10);
  if (pszEnd == pszText)
    return false;
  nValue = n;
  return true;
}

bool LexerToken::ToBool(bool& bValue) const
{
  const char* pszText = GetString();
  if (strcasecmp(pszText, "yes") == 0)
  {
    bValue = true;
    return true;
  }
  if (strcasecmp(pszText, "no") == 0)
  {
    bValue = false;
    return true;
  }
  return false;
}

bool LexerToken::ToString(CString& sValue) const
{
  sValue = CString(GetString(), _nLength);
  return true;
}
