#pragma once
// CString: the engine's text string, and the number/text conversions.
//
// A CString is a thin value wrapper over one std::string of bytes. It neither
// knows nor checks an encoding: callers keep UTF-8 or single-byte text in it.
// Lengths, positions and counts are signed 32-bit; a search that finds nothing
// returns -1. Zero bytes inside the text are kept and counted, but several
// routines read the text (or an argument) as a C string and stop at its first
// zero byte; each declaration below says which. Case mapping is the C
// library's tolower/toupper in the default locale, so only ASCII letters change.
//
// Number text: integers are written by our own digit loops (no grouping, no
// leading zeros, no plus sign); floating point gives the C formatter's fixed
// text ("%.0f" to "%.6f", default "%.3f") through std::to_chars, so no process
// locale can change the decimal point or add grouping; the
// fixed-point text is built from the raw value and cut, never rounded. The
// buffer writers (Write*Text) write the text and a terminating zero into the
// caller's buffer and return the position just after that zero, so several
// texts can be written one after the other.

#include "qor_core/qorarray.h"
#include "qor_core/qorstring.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class CFixedPoint;
class CPreciseFixedPoint;

class CString
{
public:
  CString() = default;
  CString(const char* pszText);
  CString(const char* pText, int32_t nLength);
  explicit CString(char c);
  CString(char c, int32_t nRepeat);
  // One byte per unit, the unit's low byte (units above 255 are reported).
  explicit CString(const wchar_t* pszText);
  // The units through the C library's wcstombs under the current locale, into
  // at most nCount bytes; the text ends at the first zero byte of that buffer.
  CString(const wchar_t* pText, int32_t nCount);
  explicit CString(const std::string& str) : _str(str) {}
  explicit CString(std::string&& str) : _str(std::move(str)) {}

  // Access.
  const char* c_str() const { return _str.c_str(); }
  const std::string& GetStdString() const { return _str; }
  std::string& GetStdString() { return _str; }
  int32_t GetLength() const { return static_cast<int32_t>(_str.size()); }
  bool IsEmpty() const { return _str.empty(); }
  // The index may reach the capacity: the terminating zero and spare room are
  // reachable. Beyond it the check reports and the terminating zero is given.
  char& At(int32_t index);
  const char& At(int32_t index) const;
  char& operator[](int32_t index) { return At(index); }
  const char& operator[](int32_t index) const { return At(index); }

  void Clear() { _str.clear(); }
  void Reserve(int32_t Size);
  void ReserveUnchecked(int32_t Size);
  void Resize(int32_t nLength, char cFill = '\0');

  // Concatenation (all bytes, except the C-string form which stops at its zero).
  CString& operator+=(const CString& sOther);
  CString& operator+=(char c);
  CString& operator+=(const char* pszText);
  friend CString operator+(const CString& sLeft, const CString& sRight);
  friend CString operator+(const char* pszLeft, const CString& sRight);

  // Whole-byte comparison, for sorted containers and equality tests.
  bool operator==(const CString& sOther) const = default;
  auto operator<=>(const CString& sOther) const = default;

  // Queries.
  // The pattern is read to its first zero.
  int32_t Find(const CString& sPattern, int32_t nStartPos = 0) const;
  int32_t FindChar(char c, int32_t nStartPos = 0) const;
  // With nEnd >= 0 only the first nEnd bytes (clamped to the length) are searched.
  int32_t FindLastChar(char c, int32_t nEnd = -1) const;
  // The length for an empty pattern.
  int32_t FindLast(const char* pszPattern) const;
  int32_t CountChar(char c) const;
  bool StartsWith(const char* pszPrefix) const;
  // The prefix is read to its first zero.
  bool StartsWith(const CString& sPrefix) const;
  bool EndsWith(const CString& sSuffix) const;
  bool EqualsNoCase(const CString& sOther) const;
  bool ConsistsOf(const char* pszAllowed) const;
  // Decimal digits, the first byte may be a sign; true for "" and a lone sign.
  bool IsInteger() const;
  // Empty or spaces only (tabs do not count).
  bool IsBlank() const;
  bool ContainsNonAscii() const;
  // h = (h + signed byte) * 61 over the bytes before the first zero.
  uint32_t GetHash() const;

  // Changes in place.
  bool ReplaceFirst(const CString& sWhat, const CString& sWith);
  // Every occurrence in the text as it was before the call is replaced once,
  // left to right; inserted text is never searched again.
  void ReplaceAll(const char* pszWhat, const char* pszWith);
  void ReplaceChar(char cFrom, char cTo);
  // An index equal to the length removes nothing; beyond it std::out_of_range.
  void RemoveAt(int32_t index);
  void ToLower();
  void ToUpper();
  void CapitalizeFirst();
  void EnsureTrailingNewlines(int32_t n);
  // As EnsureTrailingNewlines for the byte c; an empty text also receives n
  // copies unless bLeaveEmptyAlone.
  void EnsureTrailingChars(char c, int32_t n, bool bLeaveEmptyAlone);
  void PadLeft(char c, int32_t nWidth);
  // Cuts trailing "\n\t " (a trailing carriage return stays).
  void TrimTrailing();

  // New strings from this one.
  // From nStartPos up to but not including nEndPos (clamped to the length); the
  // result ends at the first zero byte of that piece.
  CString Substring(int32_t nStartPos, int32_t nEndPos = INT32_MAX) const;
  // Without leading and trailing "\n\t\r ".
  CString Trim() const;
  // Without leading and trailing "\t ".
  CString TrimSpacesAndTabs() const;
  // Every non-empty line gets nSpaces spaces in front.
  CString Indent(int32_t nSpaces) const;
  // Empty pieces stay; the empty text gives one empty piece.
  CQorArray<CString, int32_t> Split(char cSeparator) const;

  // Numbers to text.
  static CString FromInt(int32_t n);
  static CString FromUnsignedInt(uint32_t n);
  static CString FromFloat(float f);
  static CString FromFloat(float f, int32_t nDecimals);
  static CString FromDouble(double d, int32_t nDecimals);

  // Text to numbers. Not validated: text that is not a number gives mostly 0
  // (test IsInteger first to tell a missing number from 0).
  int32_t ToInt() const;
  int64_t ToInt64() const;
  float ToFloat() const;
  CFixedPoint ToFixedPoint() const;

private:
  std::string _str;
};

std::ostream& operator<<(std::ostream& stream, const CString& str);

// The hash of CString::GetHash over a C string.
uint32_t GetTextHash(const char* pszText);

// Appends one newline when the text is not empty and does not end in one.
void AppendNewlineIfMissing(CString& sText);

// Buffer writers. The buffer must hold the text and its terminating zero; the
// result is the position just after that zero (IntToText is in qorstring.h).
char* WriteIntText(char* pBuffer, int32_t n);
char* WriteUnsignedIntText(char* pBuffer, uint32_t n);
// nDecimals -1 means "%.3f"; otherwise 0 to 6.
char* WriteDoubleText(char* pBuffer, double d, int32_t nDecimals);
char* WriteFloatText(char* pBuffer, float f, int32_t nDecimals);
// WriteDoubleText of raw / 32768.
char* WritePreciseFixedPointText(char* pBuffer, CPreciseFixedPoint value, int32_t nDecimals);
// nDesiredDecimals -1: trailing zeros dropped; 1 to 3: that many digits, cut;
// 0 (or another value below 1): sign and whole part only.
char* WriteFixedPointText(char* pBuffer, CFixedPoint value, int32_t nDesiredDecimals);
