#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/blob.h"
#include "qor_core/checksumfile.h"
#include "qor_core/file.h"
#include "qor_core/log.h"
#include "qor_parser/binarylexer.h"
#include "qor_parser/lexer.h"
#include "qor_parser/lexertoken.h"
#include "qor_parser/persistent.h"
#include "tavo_tokens.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace
{
// Base64 pieces of a blob: one piece always fits a token of the text lexer
// (a word of 256 characters or more is reported there).
constexpr int32_t BLOB_PIECE_LENGTH = 254;

template <typename T>
int32_t FormatDecimal(char* pBuffer, T nValue)
{
  // 24 places hold any 64-bit value with its sign.
  const std::to_chars_result Result = std::to_chars(pBuffer, pBuffer + 24, nValue);
  return static_cast<int32_t>(Result.ptr - pBuffer);
}

// "%d.%03d" of the whole part and the unsigned decimals; a negative value
// whose whole part is 0 keeps its sign ("-0.500"). The same text as
// LexerToken::FromFixedPoint.
int32_t FormatFixedPoint(char* pBuffer, CFixedPoint Value)
{
  const int64_t nRaw = Value.GetRaw();
  const int64_t nWhole = nRaw / 1000;
  const int64_t nDecimals = nRaw < 0 ? -(nRaw % 1000) : nRaw % 1000;
  int32_t nLength = 0;
  if (nRaw < 0 && nWhole == 0)
    pBuffer[nLength++] = '-';
  nLength += FormatDecimal(pBuffer + nLength, nWhole);
  pBuffer[nLength++] = '.';
  pBuffer[nLength++] = static_cast<char>('0' + nDecimals / 100);
  pBuffer[nLength++] = static_cast<char>('0' + nDecimals / 10 % 10);
  pBuffer[nLength++] = static_cast<char>('0' + nDecimals % 10);
  return nLength;
}

// The raw value with 15 fraction bits as "%s%lld.%0.5d": the sign, the whole
// part of the magnitude and five decimals, cut and not rounded. Five
// decimals are enough for the text to read back to the same raw value.
int32_t FormatPreciseFixedPoint(char* pBuffer, int64_t nRaw)
{
  const uint64_t nMagnitude = nRaw < 0 ? 0 - static_cast<uint64_t>(nRaw) : static_cast<uint64_t>(nRaw);
  const uint64_t nWhole = nMagnitude >> 15;
  uint64_t nDecimals = ((nMagnitude & 0x7FFF) * 100000) >> 15;
  int32_t nLength = 0;
  if (nRaw < 0)
    pBuffer[nLength++] = '-';
  nLength += FormatDecimal(pBuffer + nLength, nWhole);
  pBuffer[nLength++] = '.';
  for (int32_t i = 4; i >= 0; --i)
  {
    pBuffer[nLength + i] = static_cast<char>('0' + nDecimals % 10);
    nDecimals /= 10;
  }
  return nLength + 5;
}

void StoreLittleEndian(char* pOut, uint64_t nValue, int32_t nBytes)
{
  for (int32_t i = 0; i < nBytes; ++i)
    pOut[i] = static_cast<char>((nValue >> (8 * i)) & 0xFF);
}
} // namespace

// Hands the gathered output to the file when the outermost public call ends.
class CWriter::CFlushScope
{
public:
  explicit CFlushScope(CWriter& Writer) : _Writer(Writer) { ++_Writer._nFlushDepth; }
  ~CFlushScope()
  {
    if (--_Writer._nFlushDepth == 0)
      _Writer.FlushBuffer();
  }
  CFlushScope(const CFlushScope&) = delete;
  CFlushScope& operator=(const CFlushScope&) = delete;

private:
  CWriter& _Writer;
};

CWriter::CWriter(CFile* pFile, bool bOwnsFile) : _pFile(pFile), _bOwnsFile(bOwnsFile)
{
  QOR_ASSERT_MSG(pFile != nullptr, "pFile");
  if (pFile != nullptr)
  {
    _bBinary = pFile->IsBinary();
    _bChecksumFile = dynamic_cast<CChecksumFile*>(pFile) != nullptr;
  }
}

CWriter::~CWriter()
{
  FlushBuffer();
  if (_bOwnsFile)
    delete _pFile;
}

// Output -----------------------------------------------------------------

void CWriter::FlushBuffer()
{
  // Flushes run from destructors (the writer's own and every write's flush
  // scope), where a file's exception would end the process: a failed write
  // is reported and marks the writer failed instead.
  if (_nBuffered > 0 && _pFile != nullptr)
  {
    try
    {
      _pFile->Write(_aBuffer, static_cast<uint64_t>(_nBuffered));
    }
    catch (const CException& Error)
    {
      _bFailed = true;
      QOR_ASSERT_MSG(false, Error.GetDescription().c_str());
    }
  }
  _nBuffered = 0;
}

void CWriter::Put(const char* pData, int32_t nCount)
{
  if (nCount <= 0)
    return;
  if (nCount > BUFFER_SIZE - _nBuffered)
  {
    FlushBuffer();
    if (nCount >= BUFFER_SIZE)
    {
      if (_pFile != nullptr)
        _pFile->Write(pData, static_cast<uint64_t>(nCount));
      return;
    }
  }
  std::memcpy(_aBuffer + _nBuffered, pData, static_cast<size_t>(nCount));
  _nBuffered += nCount;
}

char* CWriter::Room(int32_t nCount)
{
  if (BUFFER_SIZE - _nBuffered < nCount)
    FlushBuffer();
  char* pRoom = _aBuffer + _nBuffered;
  _nBuffered += nCount;
  return pRoom;
}

void CWriter::PutChar(char c)
{
  if (_nBuffered == BUFFER_SIZE)
    FlushBuffer();
  _aBuffer[_nBuffered++] = c;
}

void CWriter::PutCode(int32_t nCode)
{
  StoreLittleEndian(Room(2), static_cast<uint64_t>(nCode), 2);
}

// A record of a code and a number of nBytes bytes.
void CWriter::PutNumberRecord(int32_t nCode, uint64_t nValue, int32_t nBytes)
{
  char* pRecord = Room(2 + nBytes);
  StoreLittleEndian(pRecord, static_cast<uint64_t>(nCode), 2);
  StoreLittleEndian(pRecord + 2, nValue, nBytes);
}

void CWriter::PutStringRecord(int32_t nCode, const char* pszText, int32_t nLength)
{
  QOR_ASSERT_MSG(nLength <= BINARY_STRING_MAX_LENGTH, "String too long for the binary token format");
  if (nLength > BINARY_STRING_MAX_LENGTH)
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                 "Refused a string of %d bytes in the binary token format (at most %d): %.40s...", nLength,
                 BINARY_STRING_MAX_LENGTH, pszText);
    _bFailed = true;
    nLength = 0;
  }
  char* pHeader = Room(4);
  StoreLittleEndian(pHeader, static_cast<uint64_t>(nCode), 2);
  StoreLittleEndian(pHeader + 2, static_cast<uint64_t>(nLength), 2);
  Put(pszText, nLength);
}

void CWriter::RefuseToken(int32_t nType)
{
  QOR_ASSERT_FAIL("Token type has no binary record");
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
               "Refused a token of type %d: the binary token format has no record for it", nType);
  _bFailed = true;
  PutStringRecord(LEXER_TOKEN_STRING, "", 0);
}

void CWriter::PutToken(int32_t nType, const char* pszText, int32_t nLength)
{
  if (!_bBinary)
  {
    if (nType == LEXER_TOKEN_LONG_FLOAT)
      PutPreciseFixedPoint(std::atoll(pszText));
    else
      Put(pszText, nLength);
    return;
  }

  // Dynamic ids differ between runs: written by name.
  if (nType == LEXER_TOKEN_DYNAMIC_BY_TEXT)
  {
    PutStringRecord(LEXER_TOKEN_DYNAMIC_BY_TEXT, pszText, nLength);
    return;
  }
  if (nType > STATIC_TOKEN_HIGHEST_ID)
  {
    if (!IsDynamicToken(nType))
    {
      RefuseToken(nType);
      return;
    }
    const CString& sName = CLexer::GetTokenText(nType);
    PutStringRecord(LEXER_TOKEN_DYNAMIC_BY_TEXT, sName.c_str(), sName.GetLength());
    return;
  }

  switch (nType)
  {
  case LEXER_TOKEN_LINE_BREAK:
  case LEXER_TOKEN_TAB:
  case LEXER_TOKEN_SPACE:
    return;
  case LEXER_TOKEN_NUMBER:
    PutNumberRecord(LEXER_TOKEN_NUMBER, static_cast<uint32_t>(std::atoi(pszText)), 4);
    return;
  case LEXER_TOKEN_FIXED_POINT:
    PutNumberRecord(LEXER_TOKEN_FIXED_POINT, static_cast<uint32_t>(CFixedPoint::FromString(pszText).GetRaw()), 4);
    return;
  case LEXER_TOKEN_BOOL:
    PutNumberRecord(LEXER_TOKEN_BOOL, std::strcmp(pszText, "yes") == 0 ? 1 : 0, 1);
    return;
  case LEXER_TOKEN_STRING:
    PutStringRecord(LEXER_TOKEN_STRING, pszText, nLength);
    return;
  case LEXER_TOKEN_UNSIGNED:
    PutNumberRecord(LEXER_TOKEN_UNSIGNED, static_cast<uint64_t>(std::atoll(pszText)) & 0xFFFFFFFFu, 4);
    return;
  case LEXER_TOKEN_LONG_FLOAT:
    PutNumberRecord(LEXER_TOKEN_LONG_FLOAT, static_cast<uint64_t>(std::atoll(pszText)), 8);
    return;
  case LEXER_TOKEN_UNUM64:
    PutNumberRecord(LEXER_TOKEN_UNUM64, std::strtoull(pszText, nullptr, 10), 8);
    return;
  default:
    if (IsBinaryKeyCode(nType))
      PutCode(nType);
    else
      RefuseToken(nType);
    return;
  }
}

// Layout tokens and keys ---------------------------------------------------

void CWriter::PutLineBreak()
{
  if (!_bBinary)
    PutChar('\n');
}

void CWriter::PutSpace()
{
  if (!_bBinary)
    PutChar(' ');
}

void CWriter::PutIndent()
{
  if (_bBinary)
    return;
  for (int32_t i = 0; i < _nLevel; ++i)
    PutChar('\t');
}

void CWriter::PutKey(int32_t nToken)
{
  if (_bBinary && IsBinaryKeyCode(nToken))
  {
    // The common case, a keyword key, needs no text.
    char* pRecord = Room(4);
    StoreLittleEndian(pRecord, static_cast<uint64_t>(nToken), 2);
    StoreLittleEndian(pRecord + 2, LEXER_TOKEN_EQUALS, 2);
    return;
  }
  const CString& sText = CLexer::GetTokenText(nToken);
  if (_bBinary)
    PutToken(nToken, sText.c_str(), sText.GetLength());
  else
    Put(sText.c_str(), sText.GetLength());
  PutEquals();
}

void CWriter::PutTextKey(const char* pszKey, int32_t nLength)
{
  PutToken(LEXER_TOKEN_STRING, pszKey, nLength);
  PutEquals();
}

void CWriter::PutEquals()
{
  if (_bBinary)
    PutCode(LEXER_TOKEN_EQUALS);
  else
    PutChar('=');
}

void CWriter::PutOpenBrace()
{
  if (_bBinary)
    PutCode(LEXER_TOKEN_OPEN_BRACE);
  else
    PutChar('{');
}

void CWriter::PutCloseBrace()
{
  if (_bBinary)
    PutCode(LEXER_TOKEN_CLOSE_BRACE);
  else
    PutChar('}');
}

void CWriter::PutBeginBlock(bool bInline)
{
  if (_nLevel < 0)
  {
    ++_nLevel;
    return;
  }
  PutOpenBrace();
  if (bInline)
    PutSpace();
  else
    PutLineBreak();
  ++_nLevel;
}

void CWriter::PutEndBlock(bool bInline)
{
  --_nLevel;
  if (!bInline)
    PutIndent();
  if (_nLevel < 0)
    return;
  PutCloseBrace();
  PutLineBreak();
}

// Values -------------------------------------------------------------------

void CWriter::PutInt(int32_t nValue)
{
  if (_bBinary)
  {
    PutNumberRecord(LEXER_TOKEN_NUMBER, static_cast<uint32_t>(nValue), 4);
    return;
  }
  char aText[24];
  Put(aText, FormatDecimal(aText, nValue));
}

void CWriter::PutUnsigned(uint32_t nValue)
{
  if (_bBinary)
  {
    PutNumberRecord(LEXER_TOKEN_UNSIGNED, nValue, 4);
    return;
  }
  char aText[24];
  Put(aText, FormatDecimal(aText, nValue));
}

void CWriter::PutFixedPoint(CFixedPoint Value)
{
  if (_bBinary)
  {
    PutNumberRecord(LEXER_TOKEN_FIXED_POINT, static_cast<uint32_t>(Value.GetRaw()), 4);
    return;
  }
  char aText[32];
  Put(aText, FormatFixedPoint(aText, Value));
}

void CWriter::PutPreciseFixedPoint(int64_t nRaw)
{
  if (_bBinary)
  {
    PutNumberRecord(LEXER_TOKEN_LONG_FLOAT, static_cast<uint64_t>(nRaw), 8);
    return;
  }
  char aText[40];
  Put(aText, FormatPreciseFixedPoint(aText, nRaw));
}

void CWriter::PutUInt64(uint64_t nValue)
{
  if (_bBinary)
  {
    PutNumberRecord(LEXER_TOKEN_UNUM64, nValue, 8);
    return;
  }
  char aText[24];
  Put(aText, FormatDecimal(aText, nValue));
}

void CWriter::PutBool(bool bValue)
{
  if (_bBinary)
  {
    PutNumberRecord(LEXER_TOKEN_BOOL, bValue ? 1 : 0, 1);
    return;
  }
  if (bValue)
    Put("yes", 3);
  else
    Put("no", 2);
}

void CWriter::PutQuotedString(const char* pszText, int32_t nLength, bool bNoLineBreak, bool bRaw)
{
  if (_bBinary)
  {
    PutStringRecord(LEXER_TOKEN_STRING, pszText, nLength);
  }
  else if (bRaw)
  {
    Put(pszText, nLength);
  }
  else
  {
    // Backslashes doubled, then double quotes escaped: the text lexer undoes
    // both, so any text reads back as it was.
    PutChar('"');
    int32_t nRunStart = 0;
    for (int32_t i = 0; i < nLength; ++i)
    {
      const char c = pszText[i];
      if (c != '\\' && c != '"')
        continue;
      Put(pszText + nRunStart, i - nRunStart);
      PutChar('\\');
      PutChar(c);
      nRunStart = i + 1;
    }
    Put(pszText + nRunStart, nLength - nRunStart);
    PutChar('"');
  }
  if (!bNoLineBreak)
    PutLineBreak();
}

// Public operations ----------------------------------------------------------

void CWriter::WriteLexerToken(const LexerToken& Token)
{
  CFlushScope Scope(*this);
  PutToken(Token.GetType(), Token.GetString(), Token.GetLength());
}

void CWriter::WriteIndent()
{
  CFlushScope Scope(*this);
  PutIndent();
}

void CWriter::WriteKey(int32_t nToken)
{
  CFlushScope Scope(*this);
  PutKey(nToken);
}

void CWriter::WriteIndentedKey(int32_t nToken)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
}

void CWriter::BeginBlock()
{
  CFlushScope Scope(*this);
  PutBeginBlock(false);
}

void CWriter::BeginInlineBlock()
{
  CFlushScope Scope(*this);
  PutBeginBlock(true);
}

void CWriter::EndBlock()
{
  CFlushScope Scope(*this);
  PutEndBlock(false);
}

void CWriter::EndInlineBlock()
{
  CFlushScope Scope(*this);
  PutEndBlock(true);
}

void CWriter::WriteInt(int32_t nToken, int32_t nValue)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  PutInt(nValue);
  PutLineBreak();
}

void CWriter::WriteUnsigned(int32_t nToken, uint32_t nValue)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  PutUnsigned(nValue);
  PutLineBreak();
}

void CWriter::WriteFixedPoint(int32_t nToken, CFixedPoint Value)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  PutFixedPoint(Value);
  PutLineBreak();
}

void CWriter::WritePreciseFixedPoint(int32_t nToken, int64_t nRaw)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  PutPreciseFixedPoint(nRaw);
  PutLineBreak();
}

void CWriter::WriteUInt64(int32_t nToken, uint64_t nValue)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  PutUInt64(nValue);
  PutLineBreak();
}

void CWriter::WriteBool(int32_t nToken, bool bValue)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  PutBool(bValue);
  PutLineBreak();
}

void CWriter::WriteTokenValue(int32_t nToken, int32_t nValueToken)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  const CString& sValue = CLexer::GetTokenText(nValueToken);
  PutToken(nValueToken, sValue.c_str(), sValue.GetLength());
  PutLineBreak();
}

void CWriter::WriteString(int32_t nToken, const CString& sValue, bool bRaw)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  PutQuotedString(sValue.c_str(), sValue.GetLength(), false, bRaw);
}

void CWriter::WriteEscapedString(int32_t nToken, const CString& sValue)
{
  CString sEscaped = sValue;
  sEscaped.ReplaceAll("\n", "\\n");
  WriteString(nToken, sEscaped, false);
}

void CWriter::WriteObject(int32_t nToken, CPersistent& Object)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  Object.Write(*this);
}

void CWriter::WriteBlob(int32_t nToken, const CBlob& Blob)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  PutBeginBlock(false);
  const CString sBase64 = Blob.GetBase64();
  const int32_t nLength = sBase64.GetLength();
  for (int32_t nStart = 0; nStart < nLength; nStart += BLOB_PIECE_LENGTH)
  {
    // The text lexer would take pieces that touch as one word, and report a
    // word of 256 characters or more: a space keeps them apart.
    if (nStart > 0)
      PutSpace();
    const int32_t nPiece = nLength - nStart < BLOB_PIECE_LENGTH ? nLength - nStart : BLOB_PIECE_LENGTH;
    PutToken(LEXER_TOKEN_STRING, sBase64.c_str() + nStart, nPiece);
  }
  PutEndBlock(false);
}

void CWriter::WriteFixedPointTriple(int32_t nToken, CFixedPoint A, CFixedPoint B, CFixedPoint C)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  PutBeginBlock(false);
  PutIndent();
  for (const CFixedPoint Value : {A, B, C})
  {
    PutFixedPoint(Value);
    PutSpace();
  }
  PutLineBreak();
  PutEndBlock(false);
}

void CWriter::WriteIntList(int32_t nToken, const CQorArray<int32_t>& Values)
{
  if (Values.IsEmpty())
    return;
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  PutBeginBlock(false);
  PutIndent();
  for (int32_t i = 0; i < Values.GetSize(); ++i)
  {
    PutInt(Values[i]);
    PutSpace();
  }
  PutLineBreak();
  PutEndBlock(false);
}

void CWriter::WriteFixedPointList(int32_t nToken, const CQorArray<CFixedPoint>& Values)
{
  if (Values.IsEmpty())
    return;
  CFlushScope Scope(*this);
  PutIndent();
  PutKey(nToken);
  PutBeginBlock(false);
  PutIndent();
  for (int32_t i = 0; i < Values.GetSize(); ++i)
  {
    PutFixedPoint(Values[i]);
    PutSpace();
  }
  PutLineBreak();
  PutEndBlock(false);
}

void CWriter::WriteNamedObject(const CString& sKey, CPersistent* pObject)
{
  QOR_ASSERT_MSG(pObject != nullptr, "PersistentObject != nullptr");
  if (pObject == nullptr)
    return;
  CFlushScope Scope(*this);
  PutIndent();
  PutTextKey(sKey.c_str(), sKey.GetLength());
  pObject->Write(*this);
}

void CWriter::WriteNamedInt(const CString& sKey, int32_t nValue)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutTextKey(sKey.c_str(), sKey.GetLength());
  PutInt(nValue);
  PutLineBreak();
}

void CWriter::WriteNamedString(const CString& sKey, const CString& sValue, bool bRaw)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutTextKey(sKey.c_str(), sKey.GetLength());
  PutQuotedString(sValue.c_str(), sValue.GetLength(), false, bRaw);
}

void CWriter::WriteNamedFixedPoint(const CString& sKey, CFixedPoint Value)
{
  CFlushScope Scope(*this);
  PutIndent();
  PutTextKey(sKey.c_str(), sKey.GetLength());
  PutFixedPoint(Value);
  PutLineBreak();
}

void CWriter::WriteNamedFixedPoint(const char* pszKey, CFixedPoint Value)
{
  const char* pszSafe = pszKey != nullptr ? pszKey : "";
  CFlushScope Scope(*this);
  PutIndent();
  PutTextKey(pszSafe, static_cast<int32_t>(std::strlen(pszSafe)));
  PutFixedPoint(Value);
  PutLineBreak();
}

void CWriter::WriteInlineString(int32_t nToken, const CString& sValue, bool bRaw)
{
  CFlushScope Scope(*this);
  PutKey(nToken);
  PutQuotedString(sValue.c_str(), sValue.GetLength(), true, bRaw);
  PutSpace();
}

void CWriter::WriteInlineInt(int32_t nToken, int32_t nValue)
{
  CFlushScope Scope(*this);
  PutKey(nToken);
  PutInt(nValue);
  PutSpace();
}

void CWriter::WriteInlineUnsigned(int32_t nToken, uint32_t nValue)
{
  CFlushScope Scope(*this);
  PutKey(nToken);
  PutUnsigned(nValue);
  PutSpace();
}

void CWriter::WriteInlineFixedPoint(int32_t nToken, CFixedPoint Value)
{
  CFlushScope Scope(*this);
  PutKey(nToken);
  PutFixedPoint(Value);
  PutSpace();
}

void CWriter::WriteBareInt(int32_t nValue)
{
  CFlushScope Scope(*this);
  PutInt(nValue);
}

void CWriter::WriteBareUnsigned(uint32_t nValue)
{
  CFlushScope Scope(*this);
  PutUnsigned(nValue);
}

void CWriter::WriteBareFixedPoint(CFixedPoint Value)
{
  CFlushScope Scope(*this);
  PutFixedPoint(Value);
}

void CWriter::WriteBarePreciseFixedPoint(int64_t nRaw)
{
  CFlushScope Scope(*this);
  PutPreciseFixedPoint(nRaw);
}

void CWriter::WriteBareUInt64(uint64_t nValue)
{
  CFlushScope Scope(*this);
  PutUInt64(nValue);
}

void CWriter::WriteBareBool(bool bValue)
{
  CFlushScope Scope(*this);
  PutBool(bValue);
}

void CWriter::WriteBareString(const CString& sValue, bool bNoLineBreak, bool bRaw)
{
  CFlushScope Scope(*this);
  PutQuotedString(sValue.c_str(), sValue.GetLength(), bNoLineBreak, bRaw);
}

void CWriter::WriteBareObject(CPersistent& Object)
{
  CFlushScope Scope(*this);
  Object.Write(*this);
}

void CWriter::WriteRawText(const char* pszText)
{
  const char* pszSafe = pszText != nullptr ? pszText : "";
  CFlushScope Scope(*this);
  PutToken(LEXER_TOKEN_STRING, pszSafe, static_cast<int32_t>(std::strlen(pszSafe)));
}

void CWriter::WriteRawText(const CString& sText)
{
  CFlushScope Scope(*this);
  PutToken(LEXER_TOKEN_STRING, sText.c_str(), sText.GetLength());
}

void CWriter::WriteQuotedString(const char* pszText, bool bNoLineBreak, bool bRaw)
{
  const char* pszSafe = pszText != nullptr ? pszText : "";
  CFlushScope Scope(*this);
  PutQuotedString(pszSafe, static_cast<int32_t>(std::strlen(pszSafe)), bNoLineBreak, bRaw);
}

void CWriter::WriteQuotedString(const CString& sText, bool bNoLineBreak, bool bRaw)
{
  CFlushScope Scope(*this);
  PutQuotedString(sText.c_str(), sText.GetLength(), bNoLineBreak, bRaw);
}

void CWriter::WriteTopLevel(CPersistent& Object)
{
  CFlushScope Scope(*this);
  _nLevel = -1;
  Object.Write(*this);
}
