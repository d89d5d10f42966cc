#include "qor_parser/lexertoken.h"

#include "qor_core/assert.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// nCount bytes (up to MAX_TOKEN_SIZE) in whole blocks of 16, the first two
// always: the source has that many readable bytes from its start rounded up
// to a block and to 32 (a token's inside buffer, or a padded text), and the
// target is a token's inside buffer. The ranges do not overlap.
inline void CopyBlocks(char* pTarget, const char* pSource, int32_t nCount)
{
  static_assert(TOKEN_TEXT_PADDING >= 32 && MAX_TOKEN_SIZE % 16 == 0 && MAX_TOKEN_SIZE >= 32);
  std::memcpy(pTarget, pSource, 32);
  for (int32_t i = 32; i < nCount; i += 16)
    std::memcpy(pTarget + i, pSource + i, 16);
}

// memmove for the short texts most tokens hold, without a library call:
// every byte is loaded before any is stored, so the ranges may overlap.
inline void MoveText(char* pTarget, const char* pSource, int32_t nLength)
{
  if (nLength > 16)
  {
    std::memmove(pTarget, pSource, static_cast<size_t>(nLength));
    return;
  }
  if (nLength >= 8)
  {
    uint64_t nHead = 0;
    uint64_t nTail = 0;
    std::memcpy(&nHead, pSource, 8);
    std::memcpy(&nTail, pSource + nLength - 8, 8);
    std::memcpy(pTarget, &nHead, 8);
    std::memcpy(pTarget + nLength - 8, &nTail, 8);
  }
  else if (nLength >= 4)
  {
    uint32_t nHead = 0;
    uint32_t nTail = 0;
    std::memcpy(&nHead, pSource, 4);
    std::memcpy(&nTail, pSource + nLength - 4, 4);
    std::memcpy(pTarget, &nHead, 4);
    std::memcpy(pTarget + nLength - 4, &nTail, 4);
  }
  else if (nLength > 0)
  {
    const char cFirst = pSource[0];
    const char cMiddle = pSource[nLength / 2];
    const char cLast = pSource[nLength - 1];
    pTarget[0] = cFirst;
    pTarget[nLength / 2] = cMiddle;
    pTarget[nLength - 1] = cLast;
  }
}
} // namespace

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

LexerToken::LexerToken(const LexerToken& Other)
{
  CopyFrom(Other);
}

LexerToken::LexerToken(LexerToken&& Other) noexcept
{
  TakeFrom(Other);
}

LexerToken& LexerToken::operator=(const LexerToken& Other)
{
  CopyFrom(Other);
  return *this;
}

LexerToken& LexerToken::operator=(LexerToken&& Other) noexcept
{
  if (this != &Other)
    TakeFrom(Other);
  return *this;
}

void LexerToken::CopyFrom(const LexerToken& Other)
{
  if (this == &Other)
    return;
  _nType = Other._nType;
  _bQuoted = Other._bQuoted;
  _eNumber = Other._eNumber;
  _nNumberBits = Other._nNumberBits;
  if (Other._bTextPending)
  {
    // The number alone: the copy writes its own text when asked.
    FreeHeapText();
    _bTextPending = true;
    return;
  }
  _bTextPending = false;
  if (Other._pHeap == nullptr && _pHeap == nullptr && Other._nLength + 2 <= MAX_TOKEN_SIZE)
    [[likely]]
  {
    // From inside to inside: whole blocks, as both buffers are the same size.
    CopyBlocks(_aInline, Other._aInline, Other._nLength + 2);
    _nLength = Other._nLength;
    return;
  }
  SetText(Other.GetData(), Other._nLength);
  _eNumber = Other._eNumber;
}

void LexerToken::TakeFrom(LexerToken& Other)
{
  if (Other._bTextPending)
  {
    FreeHeapText();
  }
  else if (Other._pHeap != nullptr)
  {
    delete[] _pHeap;
    _pHeap = Other._pHeap;
    _nHeapCapacity = Other._nHeapCapacity;
    _nLength = Other._nLength;
    Other._pHeap = nullptr;
    Other._nHeapCapacity = 0;
  }
  else if (_pHeap == nullptr && Other._nLength + 2 <= MAX_TOKEN_SIZE)
  {
    CopyBlocks(_aInline, Other._aInline, Other._nLength + 2);
    _nLength = Other._nLength;
  }
  else
  {
    SetText(Other._aInline, Other._nLength);
  }
  _nType = Other._nType;
  _bQuoted = Other._bQuoted;
  _eNumber = Other._eNumber;
  _nNumberBits = Other._nNumberBits;
  _bTextPending = Other._bTextPending;
  Other._eNumber = ETokenNumber::None;
  Other._bTextPending = false;
  Other._nLength = 0;
  Other._aInline[0] = '\0';
}

void LexerToken::FreeHeapText()
{
  delete[] _pHeap;
  _pHeap = nullptr;
  _nHeapCapacity = 0;
}

void LexerToken::SetNumber(int32_t nType, ETokenNumber eNumber, uint64_t nBits)
{
  _nType = nType;
  _bQuoted = false;
  _eNumber = eNumber;
  _nNumberBits = nBits;
  _bTextPending = eNumber != ETokenNumber::None;
  // The number's text always fits inside.
  if (_pHeap != nullptr)
    FreeHeapText();
  if (!_bTextPending)
    SetText("", 0);
}

void LexerToken::WriteNumberText() const
{
  char* pEnd = _aInline;
  switch (_eNumber)
  {
  case ETokenNumber::Signed:
    pEnd = std::to_chars(_aInline, _aInline + MAX_TOKEN_SIZE, static_cast<int64_t>(_nNumberBits)).ptr;
    break;
  case ETokenNumber::Unsigned:
    pEnd = std::to_chars(_aInline, _aInline + MAX_TOKEN_SIZE, _nNumberBits).ptr;
    break;
  case ETokenNumber::FixedPoint:
    // The writer gives the position after its terminating zero.
    pEnd = WriteFixedPointText(_aInline, CFixedPoint::FromRaw(static_cast<int32_t>(_nNumberBits)), -1) - 1;
    break;
  case ETokenNumber::None:
    break;
  }
  _nLength = static_cast<int32_t>(pEnd - _aInline);
  _aInline[_nLength] = '\0';
  _aInline[_nLength + 1] = '\0';
  _bTextPending = false;
}

void LexerToken::PrepareTextEdit()
{
  if (_bTextPending)
    WriteNumberText();
  _eNumber = ETokenNumber::None;
}

void LexerToken::Set(int32_t nType, const char* pszText)
{
  Set(nType, pszText, pszText != nullptr ? static_cast<int32_t>(std::strlen(pszText)) : 0);
}

void LexerToken::Set(int32_t nType, const char* pText, int32_t nLength)
{
  _nType = nType;
  _bQuoted = false;
  SetText(pText, nLength);
}

void LexerToken::Set(int32_t nType, const CString& sText)
{
  Set(nType, sText.c_str(), sText.GetLength());
}

void LexerToken::SetPadded(int32_t nType, const char* pText, int32_t nLength)
{
  _nType = nType;
  _bQuoted = false;
  _eNumber = ETokenNumber::None;
  _bTextPending = false;
  if (nLength + 2 > MAX_TOKEN_SIZE || _pHeap != nullptr)
  {
    SetText(pText, nLength);
    return;
  }
  CopyBlocks(_aInline, pText, nLength);
  _aInline[nLength] = '\0';
  _aInline[nLength + 1] = '\0';
  _nLength = nLength;
}

// The text and two zero bytes: inside the token up to 254 characters, else a
// heap buffer of at least that size. The text may be our own: every copy
// below moves it before the old buffer is freed.
void LexerToken::SetText(const char* pText, int32_t nLength)
{
  _eNumber = ETokenNumber::None;
  _bTextPending = false;
  if (nLength + 2 <= MAX_TOKEN_SIZE && _pHeap == nullptr) [[likely]]
  {
    MoveText(_aInline, pText, nLength);
    _aInline[nLength] = '\0';
    _aInline[nLength + 1] = '\0';
    _nLength = nLength;
    return;
  }
  SetTextOnHeapOrBack(pText, nLength);
}

// The rare ways of SetText: a text that needs the heap, or a token that
// leaves it.
void LexerToken::SetTextOnHeapOrBack(const char* pText, int32_t nLength)
{
  const int32_t nNeeded = nLength + 2;
  char* pTarget = nullptr;
  if (nNeeded <= MAX_TOKEN_SIZE)
  {
    pTarget = _aInline;
  }
  else if (_pHeap != nullptr && _nHeapCapacity >= nNeeded)
  {
    pTarget = _pHeap;
  }
  else
  {
    char* pNew = new char[static_cast<size_t>(nNeeded)];
    std::memcpy(pNew, pText, static_cast<size_t>(nLength));
    pNew[nLength] = '\0';
    pNew[nLength + 1] = '\0';
    delete[] _pHeap;
    _pHeap = pNew;
    _nHeapCapacity = nNeeded;
    _nLength = nLength;
    return;
  }
  MoveText(pTarget, pText, nLength);
  pTarget[nLength] = '\0';
  pTarget[nLength + 1] = '\0';
  if (pTarget == _aInline && _pHeap != nullptr)
  {
    // Back inside: a token reused for a short text gives its heap buffer up.
    delete[] _pHeap;
    _pHeap = nullptr;
    _nHeapCapacity = 0;
  }
  _nLength = nLength;
}

void LexerToken::Reserve(int32_t nLength)
{
  const int32_t nCapacity = _pHeap != nullptr ? _nHeapCapacity : MAX_TOKEN_SIZE;
  if (nLength < nCapacity)
    return;
  // Doubling, so that a text appended a piece at a time is copied a few
  // times only.
  const int64_t nGrown = std::max<int64_t>(static_cast<int64_t>(nLength) + 1, 2 * static_cast<int64_t>(nCapacity));
  const int32_t nNewCapacity = static_cast<int32_t>(std::min<int64_t>(nGrown, INT32_MAX));
  char* pNew = new char[static_cast<size_t>(nNewCapacity)];
  std::memcpy(pNew, GetData(), static_cast<size_t>(_nLength) + 1);
  delete[] _pHeap;
  _pHeap = pNew;
  _nHeapCapacity = nNewCapacity;
}

void LexerToken::ClearText()
{
  _eNumber = ETokenNumber::None;
  _bTextPending = false;
  _nLength = 0;
  GetData()[0] = '\0';
}

void LexerToken::AppendChar(char c)
{
  PrepareTextEdit();
  Reserve(_nLength + 1);
  char* pData = GetData();
  pData[_nLength] = c;
  ++_nLength;
  pData[_nLength] = '\0';
}

void LexerToken::AppendText(const char* pText, int32_t nLength)
{
  if (nLength <= 0)
    return;
  PrepareTextEdit();
  const char* pData = GetData();
  if (pText >= pData && pText < pData + _nLength + 1)
  {
    // Our own text: copied out first, growing would free it.
    const std::string sCopy(pText, static_cast<size_t>(nLength));
    AppendText(sCopy.data(), nLength);
    return;
  }
  Reserve(_nLength + nLength);
  char* pTarget = GetData() + _nLength;
  std::memcpy(pTarget, pText, static_cast<size_t>(nLength));
  pTarget[nLength] = '\0';
  _nLength += nLength;
}

void LexerToken::SetCharAt(int32_t nIndex, char c)
{
  PrepareTextEdit();
  QOR_ASSERT(nIndex >= 0 && nIndex < _nLength);
  if (nIndex < 0 || nIndex >= _nLength)
    return;
  GetData()[nIndex] = c;
}

void LexerToken::TruncateText(int32_t nLength)
{
  PrepareTextEdit();
  QOR_ASSERT(nLength >= 0 && nLength <= _nLength);
  if (nLength < 0 || nLength >= _nLength)
    return;
  GetData()[nLength] = '\0';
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
  const char* pszText = GetString();
  if (_nLength == 0)
    return false;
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
  sValue = CString(GetString(), GetLength());
  return true;
}
