#include "qor_core/text.h"

#include "qor_core/assert.h"
#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/qorstring.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <locale.h>
#include <ostream>
#include <sstream>

namespace
{
// A null C string reads as the empty text.
const char* SafeText(const char* psz) { return psz ? psz : ""; }

// Membership of a byte set by one table lookup per byte.
struct SByteSet
{
  bool _bIn[256] = {};
  explicit SByteSet(const char* pszSet)
  {
    for (const char* p = pszSet; *p; ++p)
      _bIn[static_cast<unsigned char>(*p)] = true;
  }
  bool Contains(char c) const { return _bIn[static_cast<unsigned char>(c)]; }
};

const SByteSet s_TrimSet("\n\t\r ");
const SByteSet s_TrimTrailingSet("\n\t ");
const SByteSet s_SpacesAndTabsSet("\t ");

// First and last byte not in the set; empty when every byte is in it.
CString TrimBySet(const CString& sText, const SByteSet& set)
{
  const std::string& str = sText.GetStdString();
  int32_t nFirst = 0;
  int32_t nLast = static_cast<int32_t>(str.size()) - 1;
  while (nFirst <= nLast && set.Contains(str[static_cast<size_t>(nFirst)]))
    ++nFirst;
  while (nLast >= nFirst && set.Contains(str[static_cast<size_t>(nLast)]))
    --nLast;
  if (nFirst > nLast)
    return CString();
  return sText.Substring(nFirst, nLast + 1);
}

bool IsCSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The C library's atoi, without its undefined behaviour on overflow: leading
// white space, an optional sign, digits up to the first other byte; 0 when
// there are none. Values beyond the 32-bit range saturate.
int32_t ParseAtoi(const char* psz)
{
  const char* p = psz;
  while (IsCSpace(*p))
    ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-')
    bNegative = (*p++ == '-');
  const int64_t nLimit = bNegative ? int64_t{2147483648} : int64_t{2147483647};
  int64_t nValue = 0;
  for (; IsDigit(*p); ++p)
  {
    nValue = nValue * 10 + (*p - '0');
    if (nValue > nLimit)
      nValue = nLimit; // keep consuming digits, the value stays at the bound
  }
  return static_cast<int32_t>(bNegative ? -nValue : nValue);
}

// Floating-point text: "%.0f" to "%.6f". std::to_chars is defined to give the
// C formatter's text in the "C" locale, whatever locale the process has.
constexpr int32_t kMaxDecimals = 6;
constexpr int32_t kDefaultDecimals = 3;

int32_t ClampDecimals(int32_t nDecimals) { return std::clamp(nDecimals, 0, kMaxDecimals); }

// Large enough for every double in fixed notation with six decimals
// (309 digits, sign, point, decimals).
constexpr size_t kDoubleTextSize = 352;

// Writes the text and its zero; returns the position after the zero.
char* FormatDouble(char* pBuffer, double d, int32_t nDecimals)
{
  char szText[kDoubleTextSize];
  std::to_chars_result result =
      std::to_chars(szText, szText + sizeof(szText) - 1, d, std::chars_format::fixed, nDecimals);
  const size_t nLength = result.ec == std::errc() ? static_cast<size_t>(result.ptr - szText) : 0;
  std::memcpy(pBuffer, szText, nLength);
  pBuffer[nLength] = '\0';
  return pBuffer + nLength + 1;
}

CString DoubleToString(double d, int32_t nDecimals)
{
  char szText[kDoubleTextSize];
  char* pEnd = FormatDouble(szText, d, nDecimals);
  return CString(szText, static_cast<int32_t>(pEnd - szText - 1));
}

// Decimal text of a signed or unsigned magnitude; returns the position after the zero.
char* WriteMagnitude(char* pBuffer, bool bNegative, uint64_t nMagnitude)
{
  if (bNegative)
    *pBuffer++ = '-';
  const int32_t nDigits = NQorString::CountDecimalDigits(nMagnitude);
  NQorString::WriteDigitsBackwards(pBuffer + nDigits, nDigits, nMagnitude);
  pBuffer[nDigits] = '\0';
  return pBuffer + nDigits + 1;
}

char* WriteSignedText(char* pBuffer, int32_t n)
{
  const int64_t nValue = n;
  return WriteMagnitude(pBuffer, nValue < 0, static_cast<uint64_t>(nValue < 0 ? -nValue : nValue));
}
} // namespace

// ---------------------------------------------------------------------------
// Construction

CString::CString(const char* pszText) : _str(SafeText(pszText)) {}

CString::CString(const char* pText, int32_t nLength)
{
  if (pText && nLength > 0)
    _str.assign(pText, static_cast<size_t>(nLength));
}

CString::CString(char c) : _str(1, c) {}

CString::CString(char c, int32_t nRepeat)
{
  QOR_ASSERT_IMPORTANT(nRepeat > 0);
  if (nRepeat > 0)
    _str.assign(static_cast<size_t>(nRepeat), c);
}

CString::CString(const wchar_t* pszText)
{
  if (!pszText)
    return;
  for (const wchar_t* i = pszText; *i; ++i)
  {
    QOR_ASSERT(static_cast<unsigned char>( *i ) == ( *i ));
    _str += static_cast<char>(static_cast<unsigned char>(static_cast<uint32_t>(*i) & 0xFFu));
  }
}

CString::CString(const wchar_t* pText, int32_t nCount)
{
  if (!pText || nCount <= 0)
    return;
  // wcstombs into a buffer of nCount bytes, unit by unit so that a unit the
  // locale cannot convert ends the text there instead of leaving it undefined.
  _str.reserve(static_cast<size_t>(nCount));
  std::mbstate_t state{};
  char szUnit[MB_LEN_MAX];
  for (const wchar_t* i = pText; *i; ++i)
  {
    const size_t nBytes = std::wcrtomb(szUnit, *i, &state);
    if (nBytes == static_cast<size_t>(-1))
      break;
    if (_str.size() + nBytes > static_cast<size_t>(nCount))
      break;
    _str.append(szUnit, nBytes);
  }
  // The text ends at the first zero byte of the converted buffer.
  const size_t nZero = _str.find('\0');
  if (nZero != std::string::npos)
    _str.resize(nZero);
}

// ---------------------------------------------------------------------------
// Access and size

char& CString::At(int32_t index)
{
  QOR_ASSERT_MSG(static_cast<size_t>(static_cast<uint32_t>(index)) <= _str.capacity(), "index <= _str.capacity()");
  if (static_cast<size_t>(static_cast<uint32_t>(index)) > _str.capacity())
  {
    // Out of the storage: hand out a scratch byte rather than foreign memory.
    thread_local char s_cScratch;
    s_cScratch = '\0';
    return s_cScratch;
  }
  return _str.data()[index];
}

const char& CString::At(int32_t index) const
{
  QOR_ASSERT_MSG(static_cast<size_t>(static_cast<uint32_t>(index)) <= _str.capacity(), "index <= _str.capacity()");
  if (static_cast<size_t>(static_cast<uint32_t>(index)) > _str.capacity())
  {
    static const char s_cZero = '\0';
    return s_cZero;
  }
  return _str.data()[index];
}

void CString::Reserve(int32_t Size)
{
  QOR_ASSERT_IMPORTANT(Size >= 0);
  ReserveUnchecked(Size);
}

void CString::ReserveUnchecked(int32_t Size)
{
  if (Size > 0)
    _str.reserve(static_cast<size_t>(Size));
}

void CString::Resize(int32_t nLength, char cFill)
{
  if (nLength >= 0)
    _str.resize(static_cast<size_t>(nLength), cFill);
}

std::ostream& operator<<(std::ostream& stream, const CString& str) { return stream << str.c_str(); }

// ---------------------------------------------------------------------------
// Concatenation

CString& CString::operator+=(const CString& sOther)
{
  _str += sOther._str;
  return *this;
}

CString& CString::operator+=(char c)
{
  _str += c;
  return *this;
}

CString& CString::operator+=(const char* pszText)
{
  _str += SafeText(pszText);
  return *this;
}

CString operator+(const CString& sLeft, const CString& sRight)
{
  CString sResult;
  sResult._str.reserve(sLeft._str.size() + sRight._str.size());
  sResult._str += sLeft._str;
  sResult._str += sRight._str;
  return sResult;
}

CString operator+(const char* pszLeft, const CString& sRight) { return CString(pszLeft) + sRight; }

// ---------------------------------------------------------------------------
// Queries

int32_t CString::Find(const CString& sPattern, int32_t nStartPos) const
{
  QOR_ASSERT(nStartPos >= 0);
  if (nStartPos < 0 || nStartPos > GetLength())
    return -1;
  const size_t nPos = _str.find(sPattern.c_str(), static_cast<size_t>(nStartPos));
  return nPos == std::string::npos ? -1 : static_cast<int32_t>(nPos);
}

int32_t CString::FindChar(char c, int32_t nStartPos) const
{
  QOR_ASSERT(nStartPos >= 0);
  if (nStartPos < 0 || nStartPos >= GetLength())
    return -1;
  const char* pStart = _str.data() + nStartPos;
  const void* pFound = std::memchr(pStart, c, _str.size() - static_cast<size_t>(nStartPos));
  return pFound ? static_cast<int32_t>(static_cast<const char*>(pFound) - _str.data()) : -1;
}

int32_t CString::FindLastChar(char c, int32_t nEnd) const
{
  int32_t nCount = GetLength();
  if (nEnd >= 0 && nEnd < nCount)
    nCount = nEnd;
  for (int32_t i = nCount - 1; i >= 0; --i)
  {
    if (_str[static_cast<size_t>(i)] == c)
      return i;
  }
  return -1;
}

int32_t CString::FindLast(const char* pszPattern) const
{
  const char* pszSafe = SafeText(pszPattern);
  const size_t nPatternLength = std::strlen(pszSafe);
  if (nPatternLength == 0)
    return GetLength();
  if (nPatternLength > _str.size())
    return -1;
  const size_t nPos = _str.rfind(pszSafe, std::string::npos, nPatternLength);
  return nPos == std::string::npos ? -1 : static_cast<int32_t>(nPos);
}

int32_t CString::CountChar(char c) const { return static_cast<int32_t>(std::count(_str.begin(), _str.end(), c)); }

bool CString::StartsWith(const char* pszPrefix) const
{
  const char* pszSafe = SafeText(pszPrefix);
  const size_t nPrefixLength = std::strlen(pszSafe);
  return nPrefixLength <= _str.size() && _str.compare(0, nPrefixLength, pszSafe, nPrefixLength) == 0;
}

// The first occurrence begins at 0 exactly when the text begins with the prefix.
bool CString::StartsWith(const CString& sPrefix) const { return StartsWith(sPrefix.c_str()); }

bool CString::EndsWith(const CString& sSuffix) const
{
  if (sSuffix._str.size() > _str.size())
    return false;
  return _str.compare(_str.size() - sSuffix._str.size(), sSuffix._str.size(), sSuffix._str) == 0;
}

bool CString::EqualsNoCase(const CString& sOther) const
{
  if (_str.size() != sOther._str.size())
    return false;
  for (size_t i = 0; i < _str.size(); ++i)
  {
    if (std::tolower(static_cast<unsigned char>(_str[i])) != std::tolower(static_cast<unsigned char>(sOther._str[i])))
      return false;
  }
  return true;
}

bool CString::ConsistsOf(const char* pszAllowed) const
{
  const SByteSet allowed(SafeText(pszAllowed));
  return std::all_of(_str.begin(), _str.end(), [&](char c) { return allowed.Contains(c); });
}

bool CString::IsInteger() const
{
  for (size_t i = 0; i < _str.size(); ++i)
  {
    const char c = _str[i];
    if (IsDigit(c) || (i == 0 && (c == '+' || c == '-')))
      continue;
    return false;
  }
  return true;
}

bool CString::IsBlank() const
{
  return std::all_of(_str.begin(), _str.end(), [](char c) { return c == ' '; });
}

bool CString::ContainsNonAscii() const
{
  return std::any_of(_str.begin(), _str.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80u) != 0; });
}

uint32_t CString::GetHash() const { return GetTextHash(_str.c_str()); }

uint32_t GetTextHash(const char* pszText)
{
  uint32_t h = 0;
  for (const char* p = SafeText(pszText); *p; ++p)
  {
    // The byte counts as a signed 8-bit number: bytes above 127 subtract.
    const int32_t nByte = static_cast<signed char>(*p);
    h = (h + static_cast<uint32_t>(nByte)) * 61u;
  }
  return h;
}

// ---------------------------------------------------------------------------
// Changes in place

bool CString::ReplaceFirst(const CString& sWhat, const CString& sWith)
{
  const size_t nPos = _str.find(sWhat._str);
  if (nPos == std::string::npos)
    return false;
  _str.replace(nPos, sWhat._str.size(), sWith._str);
  return true;
}

void CString::ReplaceAll(const char* pszWhat, const char* pszWith)
{
  const char* pszSafeWhat = SafeText(pszWhat);
  const char* pszSafeWith = SafeText(pszWith);
  const size_t nWhatLength = std::strlen(pszSafeWhat);
  const size_t nWithLength = std::strlen(pszSafeWith);
  if (nWhatLength == 0)
    return; // an empty search text would be found forever
  size_t nPos = 0;
  while ((nPos = _str.find(pszSafeWhat, nPos, nWhatLength)) != std::string::npos)
  {
    _str.replace(nPos, nWhatLength, pszSafeWith, nWithLength);
    nPos += nWithLength;
  }
}

void CString::ReplaceChar(char cFrom, char cTo) { std::replace(_str.begin(), _str.end(), cFrom, cTo); }

void CString::RemoveAt(int32_t index)
{
  // std::string reports an index beyond the length itself (std::out_of_range);
  // a negative index converts to a huge one and is reported the same way.
  _str.erase(index < 0 ? std::string::npos : static_cast<size_t>(index), 1);
}

void CString::ToLower()
{
  for (char& c : _str)
  {
    if (c == '\0')
      break;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
}

void CString::ToUpper()
{
  for (char& c : _str)
  {
    if (c == '\0')
      break;
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
}

void CString::CapitalizeFirst()
{
  if (!_str.empty())
    _str[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(_str[0])));
}

void CString::EnsureTrailingNewlines(int32_t n) { EnsureTrailingChars('\n', n, true); }

void CString::EnsureTrailingChars(char c, int32_t n, bool bLeaveEmptyAlone)
{
  if (_str.empty() && bLeaveEmptyAlone)
    return;
  int32_t nTrailing = 0;
  for (size_t i = _str.size(); i > 0 && nTrailing < n && _str[i - 1] == c; --i)
    ++nTrailing;
  if (nTrailing < n)
    _str.append(static_cast<size_t>(n - nTrailing), c);
}

void AppendNewlineIfMissing(CString& sText) { sText.EnsureTrailingNewlines(1); }

void CString::PadLeft(char c, int32_t nWidth)
{
  if (GetLength() < nWidth)
    *this = CString(c, nWidth - GetLength()) + *this;
}

void CString::TrimTrailing()
{
  size_t nEnd = _str.size();
  while (nEnd > 0 && s_TrimTrailingSet.Contains(_str[nEnd - 1]))
    --nEnd;
  _str.resize(nEnd);
}

// ---------------------------------------------------------------------------
// New strings

CString CString::Substring(int32_t nStartPos, int32_t nEndPos) const
{
  QOR_ASSERT(nStartPos >= 0);
  if (nEndPos > GetLength())
    nEndPos = GetLength();
  QOR_ASSERT(nEndPos >= nStartPos);
  if (nStartPos < 0)
    nStartPos = 0;
  if (nStartPos >= GetLength())
    return CString();
  if (nEndPos < nStartPos)
    nEndPos = GetLength(); // the rest of the text, as a cut with a negative count gives
  const std::string piece = _str.substr(static_cast<size_t>(nStartPos), static_cast<size_t>(nEndPos - nStartPos));
  return CString(piece.c_str());
}

CString CString::Trim() const { return TrimBySet(*this, s_TrimSet); }

CString CString::TrimSpacesAndTabs() const { return TrimBySet(*this, s_SpacesAndTabsSet); }

CString CString::Indent(int32_t nSpaces) const
{
  CString sResult;
  sResult._str.reserve(_str.size());
  const size_t nSpacesCount = nSpaces > 0 ? static_cast<size_t>(nSpaces) : 0;
  size_t nPos = 0;
  while (nPos < _str.size())
  {
    if (_str[nPos] == '\n')
    {
      sResult._str += '\n';
      ++nPos;
      continue;
    }
    const size_t nNewline = _str.find('\n', nPos);
    const size_t nLineEnd = nNewline == std::string::npos ? _str.size() : nNewline + 1;
    sResult._str.append(nSpacesCount, ' ');
    sResult._str.append(_str, nPos, nLineEnd - nPos);
    nPos = nLineEnd;
  }
  return sResult;
}

CQorArray<CString, int32_t> CString::Split(char cSeparator) const
{
  CQorArray<CString, int32_t> pieces;
  int32_t nStart = 0;
  for (;;)
  {
    const int32_t nSeparator = FindChar(cSeparator, nStart);
    if (nSeparator == -1)
    {
      pieces.PushBack(Substring(nStart, GetLength()));
      break;
    }
    pieces.PushBack(Substring(nStart, nSeparator));
    nStart = nSeparator + 1;
  }
  return pieces;
}

// ---------------------------------------------------------------------------
// Numbers to text

CString CString::FromInt(int32_t n)
{
  char szText[16];
  char* pEnd = WriteIntText(szText, n);
  return CString(szText, static_cast<int32_t>(pEnd - szText - 1));
}

CString CString::FromUnsignedInt(uint32_t n)
{
  char szText[16];
  char* pEnd = UnsignedIntToText(n, szText);
  return CString(szText, static_cast<int32_t>(pEnd - szText - 1));
}

CString CString::FromFloat(float f) { return DoubleToString(static_cast<double>(f), kDefaultDecimals); }

CString CString::FromFloat(float f, int32_t nDecimals)
{
  QOR_ASSERT(nDecimals >= 0 && nDecimals < 7);
  return DoubleToString(static_cast<double>(f), ClampDecimals(nDecimals));
}

CString CString::FromDouble(double d, int32_t nDecimals)
{
  QOR_ASSERT(nDecimals >= 0 && nDecimals < 7);
  return DoubleToString(d, ClampDecimals(nDecimals));
}

char* WriteIntText(char* pBuffer, int32_t n) { return WriteSignedText(pBuffer, n); }

char* WriteUnsignedIntText(char* pBuffer, uint32_t n) { return WriteMagnitude(pBuffer, false, n); }

char* WriteDoubleText(char* pBuffer, double d, int32_t nDecimals)
{
  if (nDecimals == -1)
    return FormatDouble(pBuffer, d, kDefaultDecimals);
  QOR_ASSERT(nDecimals >= 0 && nDecimals < 7);
  return FormatDouble(pBuffer, d, ClampDecimals(nDecimals));
}

char* WriteFloatText(char* pBuffer, float f, int32_t nDecimals)
{
  return WriteDoubleText(pBuffer, static_cast<double>(f), nDecimals);
}

// Fixed-point text from the raw value (value x 1000): sign, whole part, then
// the three digits of the remainder, written as fraction + 1000 with its
// leading 1 overwritten by the point. Digits are cut, never rounded.
char* WriteFixedPointText(char* pBuffer, CFixedPoint value, int32_t nDesiredDecimals)
{
  if (nDesiredDecimals > 0)
  {
    QOR_ASSERT(nDesiredDecimals > 0 && nDesiredDecimals <= 3);
    if (nDesiredDecimals > 3)
      nDesiredDecimals = 3;
  }
  const int64_t nRaw = value.GetRaw();
  char* p = pBuffer;
  if (nRaw < 0)
    *p++ = '-';
  const uint64_t nMagnitude = static_cast<uint64_t>(nRaw < 0 ? -nRaw : nRaw);
  const uint64_t nWhole = nMagnitude / 1000;
  p = WriteMagnitude(p, false, nWhole) - 1; // onto the zero
  if (nDesiredDecimals != -1 && nDesiredDecimals < 1)
  {
    *p = '\0';
    return p + 1;
  }
  const uint64_t nFraction = nMagnitude - nWhole * 1000;
  WriteMagnitude(p, false, nFraction + 1000);
  *p = '.';
  int32_t nDecimals = nDesiredDecimals;
  if (nDecimals == -1)
  {
    nDecimals = 3;
    while (nDecimals > 0 && p[nDecimals] == '0')
      --nDecimals;
  }
  // No digits left: the point goes too.
  char* pEnd = nDecimals > 0 ? p + 1 + nDecimals : p;
  *pEnd = '\0';
  return pEnd + 1;
}

CString CFixedPoint::ToString() const
{
  char szText[24];
  char* pEnd = WriteFixedPointText(szText, *this, -1);
  return CString(szText, static_cast<int32_t>(pEnd - szText - 1));
}

CString CFixedPoint::ToStringWithDecimals(int32_t nDesiredDecimals) const
{
  QOR_ASSERT(nDesiredDecimals > 0 && nDesiredDecimals <= 3);
  char szText[24];
  char* pEnd = WriteFixedPointText(szText, *this, nDesiredDecimals);
  return CString(szText, static_cast<int32_t>(pEnd - szText - 1));
}

static double PreciseToDouble(CPreciseFixedPoint value) { return static_cast<double>(value.GetRaw()) / 32768.0; }

char* WritePreciseFixedPointText(char* pBuffer, CPreciseFixedPoint value, int32_t nDecimals)
{
  return WriteDoubleText(pBuffer, PreciseToDouble(value), nDecimals);
}

CString CPreciseFixedPoint::ToString() const { return DoubleToString(PreciseToDouble(*this), kDefaultDecimals); }

CString CPreciseFixedPoint::ToStringWithDecimals(int32_t nDecimals) const
{
  QOR_ASSERT(nDecimals >= 0 && nDecimals < 7);
  return DoubleToString(PreciseToDouble(*this), ClampDecimals(nDecimals));
}

// ---------------------------------------------------------------------------
// Text to numbers

int32_t CString::ToInt() const { return ParseAtoi(_str.c_str()); }

int64_t CString::ToInt64() const
{
  std::istringstream stream(_str);
  stream.imbue(std::locale::classic());
  int64_t n = 0;
  stream >> n; // an out-of-range number saturates, text that is no number leaves 0
  return n;
}

float CString::ToFloat() const
{
  // atof under the "C" locale whatever the process's locale is.
  static const locale_t s_CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const double d = s_CLocale ? strtod_l(_str.c_str(), nullptr, s_CLocale) : std::strtod(_str.c_str(), nullptr);
  // A finite double beyond the float range has no float value: it becomes the
  // infinity that IEEE narrowing gives, not undefined behaviour.
  if (d > static_cast<double>(std::numeric_limits<float>::max()))
    return std::numeric_limits<float>::infinity();
  if (d < -static_cast<double>(std::numeric_limits<float>::max()))
    return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

CFixedPoint CString::ToFixedPoint() const { return CFixedPoint::FromString(_str.c_str()); }

// whole = atoi of the text; the fraction is the digits after the first point,
// in thousandths. Only three fraction digits count (further ones are cut), and
// the fraction ends at the first byte that is not a digit, so no text can make
// the accumulation overflow.
CFixedPoint CFixedPoint::FromString(const char* pszText)
{
  const char* pszSafe = SafeText(pszText);
  const int32_t nWhole = ParseAtoi(pszSafe);
  int32_t nFraction = 0;
  int32_t nFractionDigits = 0;
  if (const char* pPoint = std::strchr(pszSafe, '.'))
  {
    for (const char* p = pPoint + 1; nFractionDigits < 3 && IsDigit(*p); ++p, ++nFractionDigits)
      nFraction = nFraction * 10 + (*p - '0');
  }
  for (; nFractionDigits < 3; ++nFractionDigits)
    nFraction *= 10;

  // "-0.5": atoi has lost the sign, the first byte still has it.
  if (pszSafe[0] == '-' && nWhole == 0)
    return FromRaw(-nFraction);

  const CFixedPoint whole = FromInt(nWhole);
  // FromInt(fraction) / 1000.0 gives the fraction back as raw thousandths.
  const CFixedPoint fraction = FromInt(nFraction) / FromInt(1000);
  return nWhole < 0 ? whole - fraction : whole + fraction;
}
