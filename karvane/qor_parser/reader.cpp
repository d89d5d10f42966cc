#include "qor_parser/reader.h"

#include "qor_parser/lexer.h"
#include "qor_parser/persistent.h"

#include "qor_core/assert.h"
#include "qor_core/blob.h"
#include "qor_core/color.h"
#include "qor_core/log.h"
#include "qor_core/qorstringpool.h"
#include "tavo_tokens.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <utility>

namespace
{
bool IsOperator(int32_t nType)
{
  return nType == LEXER_TOKEN_EQUALS || nType == LEXER_TOKEN_GREATER_THAN || nType == LEXER_TOKEN_LESS_THAN;
}

bool BeginsWithPrefix(const LexerToken& Token)
{
  // A number's text never does (and is not written to find out).
  return Token.GetNumberKind() == ETokenNumber::None && Token.GetString()[0] == ADVANCED_STATEMENT_PREFIX;
}

void LogErrorLine(const char* pszFile, int32_t nLine, const CString& sText)
{
  GetLogger()->CreateStream(pszFile, nLine, LOG_KARVANE_ERROR) << sText.c_str() << "\n";
}

enum ENumberText
{
  NUMBER_OK,
  NUMBER_MISSING,
  NUMBER_OUT_OF_RANGE,
};

// True for a text that "%i" reads as hexadecimal or octal.
bool HasRadixPrefix(const char* pszText)
{
  while (*pszText == ' ' || (*pszText >= '\t' && *pszText <= '\r'))
    ++pszText;
  if (*pszText == '+' || *pszText == '-')
    ++pszText;
  return pszText[0] == '0' && (pszText[1] == 'x' || pszText[1] == 'X' || (pszText[1] >= '0' && pszText[1] <= '7'));
}

inline bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// The text when it is nothing but an optional '-' and at most 18 decimal
// digits (so that it fits), the form nearly every number in a script or save
// has: read here without the C library, to the value the library would give
// in base 10 and, but for a leading zero (octal, "0x"), in base 0. False for
// any other text, which the library reads.
bool ReadPlainWholeNumber(const char* pszText, int nBase, int64_t& nValue)
{
  const char* p = pszText;
  const bool bNegative = *p == '-';
  p += bNegative ? 1 : 0;
  if (!IsDigit(*p) || (nBase == 0 && *p == '0' && p[1] != '\0'))
    return false;
  uint64_t n = 0;
  const char* const pFirst = p;
  for (; IsDigit(*p); ++p)
    n = n * 10 + static_cast<uint64_t>(*p - '0');
  if (*p != '\0' || p - pFirst > 18)
    return false;
  nValue = bNegative ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
  return true;
}

// The whole number that the number a token was made from stands for, as the
// C library reads it from the token's text: the number itself, the whole
// part (cut) of a fixed-point value; bBeyond for a uint64 past the int64
// range, which the library reads as beyond it. False for a token without a
// number.
bool GetWholeNumberOf(const LexerToken& Token, int64_t& nValue, bool& bBeyond)
{
  const uint64_t nBits = Token.GetNumberBits();
  switch (Token.GetNumberKind())
  {
  case ETokenNumber::Signed:
    nValue = static_cast<int64_t>(nBits);
    return true;
  case ETokenNumber::Unsigned:
    bBeyond = nBits > static_cast<uint64_t>(INT64_MAX);
    nValue = bBeyond ? INT64_MAX : static_cast<int64_t>(nBits);
    return true;
  case ETokenNumber::FixedPoint:
    nValue = static_cast<int32_t>(nBits) / 1000;
    return true;
  case ETokenNumber::None:
    break;
  }
  return false;
}

// Reads a whole number the way the token conversions do ("%d" and "%u" in
// base 10, "%i" in base 0), but tells a value beyond nMin .. nMax apart
// instead of keeping some of its bits. Out of range, the value is clamped to
// nClampMin .. nClampMax.
ENumberText ReadWholeNumber(const LexerToken& Token, int nBase, int64_t nMin, int64_t nMax, int64_t nClampMin,
                            int64_t nClampMax, int64_t& nValue)
{
  int64_t nPlain = 0;
  bool bBeyond = false;
  if (GetWholeNumberOf(Token, nPlain, bBeyond) || ReadPlainWholeNumber(Token.GetString(), nBase, nPlain))
  {
    if (bBeyond || nPlain < nMin || nPlain > nMax)
    {
      nValue = nPlain < 0 ? nClampMin : nClampMax;
      return NUMBER_OUT_OF_RANGE;
    }
    nValue = nPlain;
    return NUMBER_OK;
  }
  const char* pszText = Token.GetString();
  errno = 0;
  char* pszEnd = nullptr;
  const long long n = std::strtoll(pszText, &pszEnd, nBase);
  if (pszEnd == pszText)
  {
    nValue = 0;
    return NUMBER_MISSING;
  }
  if (errno == ERANGE || n < nMin || n > nMax)
  {
    nValue = n < 0 ? nClampMin : nClampMax;
    return NUMBER_OUT_OF_RANGE;
  }
  nValue = n;
  return NUMBER_OK;
}

// The text when it is an optional '-', a whole part of at most six digits
// (without a leading zero but for 0 itself) and, after a point, decimals of
// which the first three are digits or the end of the text: the usual form of
// a fixed-point value, read here without the C library to the raw value that
// LexerToken::ToFixedPoint gives (the decimals past the third are ignored
// there too). False for any other text.
bool ReadPlainFixedPoint(const char* pszText, int32_t& nRaw)
{
  const char* p = pszText;
  const bool bNegative = *p == '-';
  p += bNegative ? 1 : 0;
  if (!IsDigit(*p) || (*p == '0' && *(p + 1) != '.' && *(p + 1) != '\0'))
    return false;
  int32_t nWhole = 0;
  const char* const pFirst = p;
  for (; IsDigit(*p); ++p)
  {
    if (p - pFirst == 6)
      return false;
    nWhole = nWhole * 10 + (*p - '0');
  }
  int32_t nDecimals = 0;
  if (*p == '.')
  {
    ++p;
    for (int32_t nScale = 100; nScale > 0 && *p != '\0'; nScale /= 10, ++p)
    {
      if (!IsDigit(*p))
        return false;
      nDecimals += nScale * (*p - '0');
    }
  }
  else if (*p != '\0')
  {
    return false;
  }
  const int32_t nMagnitude = nWhole * 1000 + nDecimals;
  nRaw = bNegative ? -nMagnitude : nMagnitude;
  return true;
}

// Signed n-bit values in decimal; a hexadecimal or octal text may also give
// the unsigned n-bit bit pattern (0xFFFFFFFF is -1 for an int32).
ENumberText ReadSignedBits(const LexerToken& Token, int nBase, int nBits, int64_t& nValue)
{
  const int64_t nMin = -(int64_t{1} << (nBits - 1));
  const int64_t nMax = (int64_t{1} << (nBits - 1)) - 1;
  // The text of a number has no radix prefix.
  const bool bPattern =
      nBase == 0 && Token.GetNumberKind() == ETokenNumber::None && HasRadixPrefix(Token.GetString());
  const int64_t nPatternMax = bPattern ? (int64_t{1} << nBits) - 1 : nMax;
  const ENumberText eResult = ReadWholeNumber(Token, nBase, nMin, nPatternMax, nMin, nMax, nValue);
  if (eResult == NUMBER_OK && nValue > nMax)
    nValue -= int64_t{1} << nBits;
  return eResult;
}

// Unsigned n-bit values; a negative value down to the signed minimum is
// taken as its bit pattern, as "%u" takes -1.
ENumberText ReadUnsignedBits(const LexerToken& Token, int nBits, int64_t& nValue)
{
  const int64_t nMax = (int64_t{1} << nBits) - 1;
  const ENumberText eResult =
      ReadWholeNumber(Token, 10, -(int64_t{1} << (nBits - 1)), nMax, 0, nMax, nValue);
  if (eResult == NUMBER_OK && nValue < 0)
    nValue += int64_t{1} << nBits;
  return eResult;
}
} // namespace

uint32_t HashConstantName(const char* pszName)
{
  uint32_t nHash = 0x811C9DC5u;
  for (const char* p = pszName; *p != '\0'; ++p)
    nHash = (nHash * 16777619u) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  return nHash;
}

CString SReaderError::GetText() const
{
  return _sMessage + ": " + _sText + ", near line: " + CString::FromInt(_nLine);
}

CString SScriptLocation::GetText() const
{
  return GetFileName() + ":" + CString::FromInt(_nLine);
}

CString SScriptLocation::GetFileName() const
{
  return CString(CQorStringPool::GetInstance().GetString(_nFileIndex));
}

CReader::CReader(CLexer* pLexer) : CReader(pLexer, false) {}

CReader::CReader(CLexer* pLexer, bool bOwnsLexer) : _pLexer(pLexer), _bOwnsLexer(bOwnsLexer)
{
  QOR_ASSERT(pLexer != nullptr);
}

CReader::~CReader()
{
  if (!_Errors.IsEmpty())
  {
    LogErrorLine(__FILE__, __LINE__, "Error: \"" + GetErrorText() + "\" in file: \"" + GetFileName());
    QOR_ASSERT(0 && "error reading file. check log");
    ClearErrors();
  }
  if (_bOwnsLexer)
    delete _pLexer;
}

const CString& CReader::GetFileName() const
{
  return _pLexer->GetFileName();
}

int32_t CReader::GetLine() const
{
  return _pLexer->GetLine();
}

CString CReader::GetLocationText() const
{
  return " file: " + GetFileName() + " line: " + CString::FromInt(GetLine());
}

SScriptLocation CReader::GetLocation()
{
  if (!_FileIndex.IsSet())
    _FileIndex = CQorStringPool::GetInstance().Intern(GetFileName().GetStdString());
  SScriptLocation Location;
  Location._nFileIndex = *_FileIndex;
  Location._nLine = GetLine();
  return Location;
}

// Statements ---------------------------------------------------------------

bool CReader::ReadStatement(bool bStrict)
{
  CLexer& Lexer = *_pLexer;
  for (;;)
  {
    if (!Lexer.Peek())
    {
      Lexer.Advance();
      if (bStrict)
        ReportUnexpectedToken();
      _Left = LexerToken();
      _Middle = LexerToken();
      _Right = LexerToken();
      return false;
    }
    // The end of the block, e.g. after a trailing constant definition: the
    // brace belongs to the block, not to a statement.
    if (Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
    {
      _Left = LexerToken();
      _Middle = LexerToken();
      _Right = LexerToken();
      return false;
    }
    Lexer.Advance();
    if (BeginsWithPrefix(Lexer.Tok()) && !Lexer.Tok().IsQuoted())
    {
      DefineConstant();
      continue;
    }
    break;
  }
  _Left = Lexer.Tok();

  // The operator and the value. A statement that lacks them gets empty
  // tokens in their place, never those of the statement before.
  const auto EndIncomplete = [&](bool bClearMiddle)
  {
    if (bClearMiddle)
      _Middle = LexerToken();
    _Right = LexerToken();
    if (bStrict)
      ReportUnexpectedToken();
    return true;
  };
  if (!Lexer.Peek())
  {
    Lexer.Advance();
    return EndIncomplete(true);
  }
  if (Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
    return EndIncomplete(true);
  Lexer.Advance();
  if (!IsOperator(Lexer.Tok().GetType()))
    return EndIncomplete(true);
  _Middle = Lexer.Tok();

  if (!Lexer.Peek())
  {
    Lexer.Advance();
    return EndIncomplete(false);
  }
  if (Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
    return EndIncomplete(false);
  Lexer.Advance();
  if (BeginsWithPrefix(Lexer.Tok()))
    _Right = ResolveAdvancedStatement();
  else
    _Right = Lexer.Tok();
  return true;
}

bool CReader::ReadNextToken()
{
  if (!_pLexer->Advance())
  {
    _Right = LexerToken(LEXER_TOKEN_END_OF_INPUT, "");
    return false;
  }
  ResolveCurrentToken();
  _Right = _pLexer->Tok();
  return true;
}

bool CReader::NextInBlock()
{
  if (!_pLexer->Peek())
  {
    _pLexer->Advance();
    AddError("Expected closing brace");
    return false;
  }
  if (_pLexer->Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
  {
    _pLexer->Advance();
    return false;
  }
  return true;
}

bool CReader::RefuseBlockValue()
{
  if (_Right.GetType() != LEXER_TOKEN_OPEN_BRACE)
    return false;
  ReportMalformedToken();
  SkipValue();
  return true;
}

void CReader::ResolveCurrentToken()
{
  if (!BeginsWithPrefix(_pLexer->Tok()))
    return;
  LexerToken Value = ResolveAdvancedStatement();
  _pLexer->Tok() = std::move(Value);
}

LexerToken CReader::ResolveAdvancedStatement()
{
  const LexerToken& Token = _pLexer->Tok();
  QOR_ASSERT_MSG(BeginsWithPrefix(Token), "_Lexer->Tok().GetString()[ 0 ] == ADVANCED_STATEMENT_PREFIX");
  if (Token.IsQuoted() || !BeginsWithPrefix(Token))
    return Token;
  const char* pszText = Token.GetString();
  if (Token.GetLength() >= 2 && pszText[1] == '(')
  {
    QOR_ASSERT_FAIL("not yet implemented");
    ReportMalformedToken();
    return LexerToken(LEXER_TOKEN_NUMBER, "0");
  }
  const uint32_t nHash = HashConstantName(pszText + 1);
  for (const SScriptConstant& Constant : _Constants)
    if (Constant._nHash == nHash)
      return Constant._Value;
  return Token;
}

void CReader::DefineConstant()
{
  CLexer& Lexer = *_pLexer;
  SScriptConstant Constant;
  Constant._sName = CString(Lexer.Tok().GetString() + 1);
  Constant._nHash = HashConstantName(Constant._sName.c_str());
  for (const SScriptConstant& Existing : _Constants)
  {
    if (Existing._nHash == Constant._nHash)
    {
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Variable name %s is already taken. ",
                   Constant._sName.c_str());
      return;
    }
  }
  // "=" and the value; a "}" in their place stays for the block it closes.
  if (!Lexer.Peek())
  {
    Lexer.Advance();
    return;
  }
  if (Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
    return;
  Lexer.Advance();
  if (Lexer.Tok().GetType() != LEXER_TOKEN_EQUALS)
    return;
  if (!Lexer.Peek())
  {
    Lexer.Advance();
    return;
  }
  if (Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
    return;
  Lexer.Advance();
  Constant._Value = BeginsWithPrefix(Lexer.Tok()) ? ResolveAdvancedStatement() : Lexer.Tok();
  _Constants.PushBack(std::move(Constant));
}

// Value conversions ----------------------------------------------------------

bool CReader::ReadInt8(int8_t& nValue)
{
  int64_t n = 0;
  const ENumberText eResult = ReadSignedBits(_Right, 10, 8, n);
  nValue = static_cast<int8_t>(n);
  return eResult == NUMBER_OK || ReportMalformedToken();
}

bool CReader::ReadInt16(int16_t& nValue)
{
  int64_t n = 0;
  const ENumberText eResult = ReadSignedBits(_Right, 10, 16, n);
  nValue = static_cast<int16_t>(n);
  return eResult == NUMBER_OK || ReportMalformedToken();
}

bool CReader::ReadUInt16(uint16_t& nValue)
{
  int64_t n = 0;
  const ENumberText eResult = ReadUnsignedBits(_Right, 16, n);
  nValue = static_cast<uint16_t>(n);
  return eResult == NUMBER_OK || ReportMalformedToken();
}

bool CReader::ReadInt(int32_t& nValue)
{
  int64_t n = 0;
  const ENumberText eResult = ReadSignedBits(_Right, 0, 32, n);
  nValue = static_cast<int32_t>(n);
  return eResult == NUMBER_OK || ReportMalformedToken();
}

bool CReader::ReadUnsigned(uint32_t& nValue)
{
  int64_t n = 0;
  const ENumberText eResult = ReadUnsignedBits(_Right, 32, n);
  nValue = static_cast<uint32_t>(n);
  return eResult == NUMBER_OK || ReportMalformedToken();
}

bool CReader::ReadFloat(float& fValue)
{
  float f = 0.0f;
  if (!_Right.ToFloat(f))
  {
    fValue = 0.0f;
    return ReportMalformedToken();
  }
  if (!std::isfinite(f))
  {
    // "1e39" reads as infinity; no game value means that.
    fValue = std::isnan(f) ? 0.0f : (f < 0.0f ? -FLT_MAX : FLT_MAX);
    return ReportMalformedToken();
  }
  fValue = f;
  return true;
}

bool CReader::ReadFixedPoint(CFixedPoint& Value)
{
  if (_Right.GetNumberKind() == ETokenNumber::FixedPoint)
  {
    // Its text reads back to the same raw value.
    Value = CFixedPoint::FromRaw(static_cast<int32_t>(_Right.GetNumberBits()));
    return true;
  }
  // The whole part decides the range: 2147483 is the largest whole value,
  // and only at that magnitude can the decimals overflow.
  constexpr int64_t MAX_WHOLE = INT32_MAX / 1000;
  int64_t nWhole = 0;
  bool bBeyond = false;
  if (GetWholeNumberOf(_Right, nWhole, bBeyond))
  {
    // A whole number: its text has no decimals.
    if (!bBeyond && nWhole >= -MAX_WHOLE && nWhole <= MAX_WHOLE)
    {
      Value = CFixedPoint::FromRaw(static_cast<int32_t>(nWhole * 1000));
      return true;
    }
    Value = CFixedPoint::FromRaw(nWhole < 0 ? INT32_MIN : INT32_MAX);
    return ReportMalformedToken();
  }
  int32_t nPlain = 0;
  if (ReadPlainFixedPoint(_Right.GetString(), nPlain))
  {
    Value = CFixedPoint::FromRaw(nPlain);
    return true;
  }
  const ENumberText eWhole = ReadWholeNumber(_Right, 0, -MAX_WHOLE, MAX_WHOLE, -MAX_WHOLE, MAX_WHOLE,
                                             nWhole);
  if (eWhole == NUMBER_MISSING)
  {
    Value = CFixedPoint::FromRaw(0);
    return ReportMalformedToken();
  }
  CFixedPoint Converted = CFixedPoint::FromRaw(0);
  const bool bConverted = _Right.ToFixedPoint(Converted);
  const bool bWrapped = (nWhole == MAX_WHOLE && Converted.GetRaw() < 0) ||
                        (nWhole == -MAX_WHOLE && Converted.GetRaw() > 0);
  if (!bConverted)
  {
    Value = CFixedPoint::FromRaw(0);
    return ReportMalformedToken();
  }
  if (eWhole == NUMBER_OUT_OF_RANGE || bWrapped)
  {
    Value = CFixedPoint::FromRaw(nWhole < 0 ? INT32_MIN : INT32_MAX);
    return ReportMalformedToken();
  }
  Value = Converted;
  return true;
}

bool CReader::ReadPreciseFixedPoint(CPreciseFixedPoint& Value)
{
  if (_pLexer->IsBinary())
  {
    // The binary form carries the raw value.
    int64_t nRaw = 0;
    const ENumberText eResult = ReadWholeNumber(_Right, 10, INT64_MIN, INT64_MAX, INT64_MIN,
                                                INT64_MAX, nRaw);
    Value = CPreciseFixedPoint::FromRaw(nRaw);
    return eResult == NUMBER_OK || ReportMalformedToken();
  }
  if (_Right.GetType() == LEXER_TOKEN_LONG_FLOAT)
  {
    _Right.ToPreciseFixedPoint(Value);
    return true;
  }
  // 15 fraction bits leave the whole part -2^48 .. 2^48 - 1, every value the
  // writer can put out; a larger one would wrap the raw value. Only at those
  // ends can the rounded fraction carry the raw value past its range.
  constexpr int64_t MIN_WHOLE = -(int64_t{1} << 48);
  constexpr int64_t MAX_WHOLE = (int64_t{1} << 48) - 1;
  int64_t nWhole = 0;
  const ENumberText eWhole =
      ReadWholeNumber(_Right, 10, MIN_WHOLE, MAX_WHOLE, INT64_MIN, INT64_MAX, nWhole);
  if (eWhole == NUMBER_OUT_OF_RANGE)
  {
    Value = CPreciseFixedPoint::FromRaw(nWhole);
    return ReportMalformedToken();
  }
  // Never fails: what cannot be read stays 0.
  _Right.ToPreciseFixedPoint(Value);
  const int64_t nRaw = Value.GetRaw();
  if ((nWhole == MAX_WHOLE && nRaw < 0) || (nWhole == MIN_WHOLE && nRaw > 0))
  {
    Value = CPreciseFixedPoint::FromRaw(nWhole < 0 ? INT64_MIN : INT64_MAX);
    return ReportMalformedToken();
  }
  return true;
}

bool CReader::ReadUInt64(uint64_t& nValue)
{
  int64_t nWhole = 0;
  bool bBeyond = false;
  if (_Right.GetNumberKind() == ETokenNumber::Unsigned)
  {
    nValue = _Right.GetNumberBits();
    return true;
  }
  if (GetWholeNumberOf(_Right, nWhole, bBeyond))
  {
    // As the library reads a negative number: its two's complement.
    nValue = static_cast<uint64_t>(nWhole);
    return true;
  }
  const char* pszText = _Right.GetString();
  errno = 0;
  char* pszEnd = nullptr;
  const unsigned long long n = std::strtoull(pszText, &pszEnd, 10);
  if (pszEnd == pszText)
  {
    nValue = 0;
    return ReportMalformedToken();
  }
  if (errno == ERANGE)
  {
    nValue = UINT64_MAX;
    return ReportMalformedToken();
  }
  nValue = n;
  return true;
}

bool CReader::ReadBool(bool& bValue)
{
  bool b = false;
  if (!_Right.ToBool(b))
  {
    bValue = false;
    return ReportMalformedToken();
  }
  bValue = b;
  return true;
}

bool CReader::ReadString(CString& sValue, bool bMultiLine)
{
  CString sText;
  _Right.ToString(sText);
  if (!bMultiLine && sText.FindChar('\n') >= 0)
  {
    sValue = "Unreadable String";
    return ReportMalformedToken();
  }
  sValue = std::move(sText);
  return true;
}

bool CReader::ReadEscapedString(CString& sValue)
{
  const bool bResult = ReadString(sValue, false);
  sValue.ReplaceAll("\\n", "\n");
  return bResult;
}

void CReader::ReadObject(CPersistent& Object)
{
  Object.Read(*this);
}

void CReader::ReadColor(float& fRed, float& fGreen, float& fBlue)
{
  float aComponents[3] = {0.0f, 0.0f, 0.0f};
  const int32_t nForm = _pLexer->Tok().GetType();
  if (OpenColorBlock(nForm) && ReadColorComponents(nForm, aComponents))
    CloseColorBlock();
  fRed = aComponents[0];
  fGreen = aComponents[1];
  fBlue = aComponents[2];
}

bool CReader::OpenColorBlock(int32_t nForm)
{
  if (nForm == LEXER_TOKEN_OPEN_BRACE)
    return true;
  if (nForm != _rgb_ && nForm != _hsv_ && nForm != _hex_)
  {
    ReportMalformedToken();
    return false;
  }
  if (!_pLexer->Peek())
  {
    _pLexer->Advance();
    return false;
  }
  // Anything but the block leaves the rest alone: it may be the next
  // statement, or the "}" of the block around us.
  if (_pLexer->Tok().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    ReportMalformedToken();
    return false;
  }
  _pLexer->Advance();
  return true;
}

bool CReader::ReadColorComponents(int32_t nForm, float aComponents[3])
{
  CLexer& Lexer = *_pLexer;
  if (nForm == _hex_)
  {
    if (!NextColorValue(true))
      return false;
    uint32_t nColor = 0;
    if (Lexer.Tok().GetType() != LEXER_TOKEN_NUMBER || !Lexer.Tok().ToHex(nColor))
      ReportMalformedToken();
    else
    {
      aComponents[0] = static_cast<float>((nColor >> 16) & 0xFF) / 255.0f;
      aComponents[1] = static_cast<float>((nColor >> 8) & 0xFF) / 255.0f;
      aComponents[2] = static_cast<float>(nColor & 0xFF) / 255.0f;
    }
    return true;
  }

  for (int i = 0; i < 3; ++i)
  {
    if (!NextColorValue(true))
      return false;
    // Binary saves carry colour components written as fixed points.
    float f = 0.0f;
    const int nType = Lexer.Tok().GetType();
    if ((nType != LEXER_TOKEN_NUMBER && nType != LEXER_TOKEN_FIXED_POINT) || !Lexer.Tok().ToFloat(f))
      ReportMalformedToken();
    else
      aComponents[i] = f;
  }
  if (nForm == _hsv_)
    HsvToRgb(aComponents[0], aComponents[1], aComponents[2], &aComponents[0], &aComponents[1], &aComponents[2]);
  else if (nForm == _rgb_)
    for (int i = 0; i < 3; ++i)
      aComponents[i] /= 255.0f;
  return true;
}

// A further value is an error, and the rest of the block is skipped so that
// its "}" does not end the enclosing block.
void CReader::CloseColorBlock()
{
  if (!NextColorValue(false))
    return;
  ReportMalformedToken();
  if (_pLexer->Tok().GetType() == LEXER_TOKEN_OPEN_BRACE)
    SkipValue();
  SkipToBlockEnd();
}

bool CReader::NextColorValue(bool bReportEarlyEnd)
{
  if (!_pLexer->Peek())
  {
    _pLexer->Advance();
    return false;
  }
  if (bReportEarlyEnd && _pLexer->Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
    ReportMalformedToken();
  if (!NextInBlock())
    return false;
  _pLexer->Advance();
  ResolveCurrentToken();
  return true;
}

bool CReader::ReadBlob(CBlob& Blob)
{
  Blob.Clear();
  if (_Right.GetType() != LEXER_TOKEN_OPEN_BRACE)
    return ReportMalformedToken();
  CLexer& Lexer = *_pLexer;
  bool bResult = true;
  CString sText;
  for (;;)
  {
    if (!Lexer.Peek())
    {
      Lexer.Advance();
      AddError("Expected closing brace");
      return false;
    }
    if (Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
    {
      Lexer.Advance();
      break;
    }
    ReadNextToken();
    CString sPiece;
    if (!ReadString(sPiece, false))
      bResult = false;
    sText += sPiece;
  }
  try
  {
    Blob.AppendBase64(sText);
  }
  catch (const std::exception&)
  {
    Blob.Clear();
    return ReportMalformedToken();
  }
  return bResult;
}

bool CReader::ReadIntPoint(int32_t pXY[2])
{
  pXY[0] = 0;
  pXY[1] = 0;
  if (_Right.GetType() != LEXER_TOKEN_OPEN_BRACE)
    return ReportMalformedToken();
  // The tokens after "{"; NUMBER stands for the values of x and then y.
  static constexpr int32_t aSteps[] = {_x_, LEXER_TOKEN_EQUALS, LEXER_TOKEN_NUMBER, _y_, LEXER_TOKEN_EQUALS,
                                       LEXER_TOKEN_NUMBER, LEXER_TOKEN_CLOSE_BRACE};
  CLexer& Lexer = *_pLexer;
  bool bMalformed = false;
  bool bResult = true;
  int32_t nValue = 0;
  for (const int32_t nExpected : aSteps)
  {
    if (!Lexer.Advance())
      return false;
    ResolveCurrentToken();
    const int32_t nType = Lexer.Tok().GetType();
    if (nType != nExpected)
    {
      const bool bReport = ReportMalformedToken();
      if (!bMalformed)
        bResult = bReport;
      bMalformed = true;
      // The block has ended early: what follows is no longer ours.
      if (nType == LEXER_TOKEN_CLOSE_BRACE)
        return bResult;
      continue;
    }
    if (nExpected == LEXER_TOKEN_NUMBER)
    {
      int32_t n = 0;
      if (Lexer.Tok().ToInt(n))
        pXY[nValue] = n;
      ++nValue;
    }
  }
  return bResult;
}

void CReader::ReadHashedString(CHashedString& sValue)
{
  const LexerToken& Token = _pLexer->Tok();
  sValue.Set(CString(Token.GetString()));
}

// Errors ---------------------------------------------------------------------

bool CReader::AddError(const CString& sMessage)
{
  if (_pErrorHandler != nullptr)
  {
    _pErrorHandler->_bErrorSeen = true;
    if (_pErrorHandler->HandleError(*this))
    {
      _pErrorHandler->_bHandled = true;
      return true;
    }
  }
  SReaderError Error;
  Error._sMessage = sMessage;
  Error._nLine = GetLine();
  Error._sText = CString(_pLexer->Tok().GetString());
  _Errors.AddTail(std::move(Error));
  return false;
}

bool CReader::ReportMalformedToken()
{
  return AddError("Malformed token");
}

void CReader::ErrorAndSkipValue(const CString& sMessage)
{
  SReaderError Error;
  Error._sMessage = sMessage;
  Error._nLine = GetLine();
  Error._sText = CString(_Left.GetString());
  _Errors.AddTail(std::move(Error));
  SkipValue();
}

void CReader::UnexpectedToken()
{
  ErrorAndSkipValue("Unexpected token");
}

void CReader::ReportUnexpectedToken()
{
  LogErrorLine(__FILE__, __LINE__,
               "Error: unexpected token in file: \"" + GetFileName() + "\" near line: " + CString::FromInt(GetLine()) +
                   " ( " + CString(_Left.GetString()) + " )");
}

CString CReader::GetErrorText() const
{
  CString sText;
  bool bFirst = true;
  for (const SReaderError& Error : _Errors)
  {
    if (!bFirst)
      sText += "\n";
    sText += Error.GetText();
    bFirst = false;
  }
  return sText;
}

void CReader::ClearErrors()
{
  _Errors.RemoveAll();
}

void CReader::ReportErrors()
{
  LogErrorLine(__FILE__, __LINE__,
               "Error: \"" + GetErrorText() + "\" in file: \"" + GetFileName() + "\" near line: " +
                   CString::FromInt(GetLine()));
  ClearErrors();
}

// Skipping -------------------------------------------------------------------

// Iterative, so that no depth of input can exhaust the stack. The level
// counts the blocks this call is inside; each level from 16 on reports once,
// up to READER_MAX_NESTING, beyond which one "Nesting too deep" is recorded.
void CReader::SkipValue()
{
  CLexer& Lexer = *_pLexer;
  if (Lexer.Tok().GetType() != LEXER_TOKEN_OPEN_BRACE)
    return;
  int32_t nLevel = 1;
  bool bReportedTooDeep = false;
  while (nLevel > 0)
  {
    if (!Lexer.Peek())
    {
      Lexer.Advance();
      return;
    }
    if (Lexer.Tok().GetType() == LEXER_TOKEN_CLOSE_BRACE)
    {
      Lexer.Advance();
      --nLevel;
      continue;
    }
    if (!Lexer.Advance())
      return;
    ResolveCurrentToken();
    if (Lexer.Tok().GetType() != LEXER_TOKEN_OPEN_BRACE)
      continue;
    ++nLevel;
    if (nLevel <= READER_MAX_NESTING)
      QOR_ASSERT_MSG(nLevel < READER_DEEP_SKIP_LEVEL, "nLevel < 16 && \"Skipping tokens really deep sir.\"");
    else if (!bReportedTooDeep)
    {
      bReportedTooDeep = true;
      AddError("Nesting too deep");
    }
  }
}

bool CReader::SkipBlock()
{
  if (_Right.GetType() != LEXER_TOKEN_OPEN_BRACE)
    return false;
  CLexer& Lexer = *_pLexer;
  int64_t nOpen = 1;
  while (nOpen > 0 && Lexer.Advance())
  {
    const int32_t nType = Lexer.Tok().GetType();
    if (nType == LEXER_TOKEN_OPEN_BRACE)
      ++nOpen;
    else if (nType == LEXER_TOKEN_CLOSE_BRACE)
      --nOpen;
  }
  return true;
}

bool CReader::SkipToBlockEnd()
{
  CLexer& Lexer = *_pLexer;
  int64_t nOpen = 0;
  while (Lexer.Advance())
  {
    const int32_t nType = Lexer.Tok().GetType();
    if (nType == LEXER_TOKEN_OPEN_BRACE)
      ++nOpen;
    else if (nType == LEXER_TOKEN_CLOSE_BRACE && nOpen-- == 0)
      return true;
  }
  return false;
}

// Nesting --------------------------------------------------------------------

bool CReader::EnterBlock()
{
  ++_nNesting;
  if (_nNesting <= READER_MAX_NESTING)
    return true;
  AddError("Nesting too deep");
  SkipToBlockEnd();
  return false;
}

void CReader::LeaveBlock()
{
  --_nNesting;
}
