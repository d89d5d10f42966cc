#include "qor_parser/binarylexer.h"

#include "qor_core/assert.h"
#include "qor_core/file.h"
#include "qor_core/fixed.h"
#include "qor_core/log.h"
#include "qor_parser/tokennames.h"
#include "tavo_tokens.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
// Bytes that follow the code of each number record.
int32_t GetNumberPayloadSize(int32_t nCode)
{
  switch (nCode)
  {
  case LEXER_TOKEN_NUMBER:
  case LEXER_TOKEN_FIXED_POINT:
  case LEXER_TOKEN_UNSIGNED:
    return 4;
  case LEXER_TOKEN_BOOL:
    return 1;
  case LEXER_TOKEN_LONG_FLOAT:
  case LEXER_TOKEN_UNUM64:
    return 8;
  default:
    return 0;
  }
}

bool IsStringCode(int32_t nCode)
{
  return nCode == LEXER_TOKEN_STRING || nCode == LEXER_TOKEN_DYNAMIC_BY_TEXT;
}

uint64_t LoadLittleEndian(const uint8_t* pBytes, int32_t nBytes)
{
  uint64_t nValue = 0;
  for (int32_t i = nBytes - 1; i >= 0; --i)
    nValue = (nValue << 8) | pBytes[i];
  return nValue;
}

template <typename T>
void SetDecimalToken(LexerToken& Token, int32_t nType, T nValue)
{
  char aText[24];
  const std::to_chars_result Result = std::to_chars(aText, aText + sizeof(aText), nValue);
  *Result.ptr = '\0';
  Token.Set(nType, aText);
}
} // namespace

bool IsBinaryKeyCode(int32_t nCode)
{
  switch (nCode)
  {
  case LEXER_TOKEN_EQUALS:
  case LEXER_TOKEN_OPEN_BRACE:
  case LEXER_TOKEN_CLOSE_BRACE:
  case LEXER_TOKEN_OPEN_PARENTHESIS:
  case LEXER_TOKEN_CLOSE_PARENTHESIS:
  case LEXER_TOKEN_COMMA:
    return true;
  // Payload records, and the layout and end tokens that are never written.
  case LEXER_TOKEN_NUMBER:
  case LEXER_TOKEN_FIXED_POINT:
  case LEXER_TOKEN_BOOL:
  case LEXER_TOKEN_STRING:
  case LEXER_TOKEN_LINE_BREAK:
  case LEXER_TOKEN_TAB:
  case LEXER_TOKEN_SPACE:
  case LEXER_TOKEN_END_OF_INPUT:
  case LEXER_TOKEN_UNSIGNED:
  case LEXER_TOKEN_DYNAMIC_BY_TEXT:
  case LEXER_TOKEN_LONG_FLOAT:
  case LEXER_TOKEN_UNUM64:
    return false;
  default:
    return nCode >= STATIC_TOKEN_LOWEST_ID && nCode <= STATIC_TOKEN_HIGHEST_ID;
  }
}

CBinLexer::CBinLexer(CFile* File, bool bOwnsFile) : CLexer(File, bOwnsFile)
{
  BuildStaticTokenTable();
  QOR_ASSERT_MSG(File != nullptr, "File");
  if (File != nullptr)
    QOR_ASSERT(File->IsBinary());
}

CBinLexer::~CBinLexer() = default;

bool CBinLexer::Fail(EBinLexerError eError, int32_t nCode, int64_t nPosition, int64_t nNeeded, int64_t nLeft)
{
  char aText[192];
  switch (eError)
  {
  case BIN_LEXER_TRUNCATED_CODE:
    std::snprintf(aText, sizeof(aText),
                  "Binary token data cut short: one byte left at byte %" PRId64 " where a record code needs two",
                  nPosition);
    break;
  case BIN_LEXER_TRUNCATED_PAYLOAD:
    std::snprintf(aText, sizeof(aText),
                  "Binary token data cut short: record %d at byte %" PRId64 " needs %" PRId64 " more bytes, %" PRId64
                  " left",
                  nCode, nPosition, nNeeded, nLeft);
    break;
  case BIN_LEXER_STRING_PAST_END:
    std::snprintf(aText, sizeof(aText),
                  "Binary token data cut short: string of %" PRId64 " bytes in record %d at byte %" PRId64
                  " runs past the end, %" PRId64 " bytes left",
                  nNeeded, nCode, nPosition, nLeft);
    break;
  case BIN_LEXER_UNKNOWN_CODE:
    std::snprintf(aText, sizeof(aText), "Unknown binary token record code %d at byte %" PRId64, nCode, nPosition);
    break;
  case BIN_LEXER_READ_FAILED:
  default:
    std::snprintf(aText, sizeof(aText), "Reading %" PRId64 " bytes of binary token record %d at byte %" PRId64 " failed",
                  nNeeded, nCode, nPosition);
    break;
  }
  _eError = eError;
  _nErrorCode = nCode;
  _sError = aText;
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Error: \"%s\" in file: \"%s\"", aText,
               GetFileName().c_str());
  _Token.Set(LEXER_TOKEN_END_OF_INPUT, "");
  return false;
}

bool CBinLexer::NextToken()
{
  bool bResult = false;
  if (TakePending(bResult))
    return bResult;
  // A broken stream stays broken: what follows a bad record is not records.
  if (_pFile == nullptr || HasError() || !_pFile->IsGood())
    return false;

  const int64_t nPosition = _pFile->Tell();
  // Asked once: a file being read does not grow, and some files answer the
  // question with a system call. A size that was too large would only make a
  // read fail, which is reported like any other.
  if (_nFileSize == FILE_SIZE_UNKNOWN)
    _nFileSize = _pFile->GetSize();
  const int64_t nSize = _nFileSize;
  // A file that cannot tell its size is bounded by its reads alone.
  const int64_t nLeft = nSize >= 0 ? nSize - nPosition : std::numeric_limits<int64_t>::max();
  if (nLeft <= 0)
    return false;
  if (nLeft < 2)
    return Fail(BIN_LEXER_TRUNCATED_CODE, 0, nPosition, 2, nLeft);

  uint8_t aCode[2] = {0, 0};
  if (!_pFile->ReadValue(aCode, 2))
    return Fail(BIN_LEXER_READ_FAILED, 0, nPosition, 2, nLeft);
  const int32_t nCode = static_cast<int32_t>(LoadLittleEndian(aCode, 2));
  return ReadRecord(nCode, nLeft - 2);
}

bool CBinLexer::ReadString(int32_t nCode, int64_t nLeft, CString& sText)
{
  const int64_t nPosition = _pFile->Tell() - 2;
  if (nLeft < 2)
    return Fail(BIN_LEXER_TRUNCATED_PAYLOAD, nCode, nPosition, 2, nLeft);
  uint8_t aLength[2] = {0, 0};
  if (!_pFile->ReadValue(aLength, 2))
    return Fail(BIN_LEXER_READ_FAILED, nCode, nPosition, 2, nLeft);
  const int32_t nLength = static_cast<int32_t>(LoadLittleEndian(aLength, 2));
  if (nLength > nLeft - 2)
    return Fail(BIN_LEXER_STRING_PAST_END, nCode, nPosition, nLength, nLeft - 2);
  sText.Resize(nLength);
  if (nLength > 0 && !_pFile->Read(sText.GetStdString().data(), nLength))
    return Fail(BIN_LEXER_READ_FAILED, nCode, nPosition, nLength, nLeft - 2);
  return true;
}

bool CBinLexer::ReadRecord(int32_t nCode, int64_t nLeft)
{
  if (IsStringCode(nCode))
  {
    if (!ReadString(nCode, nLeft, _sScratch))
      return false;
    int32_t nType = LEXER_TOKEN_STRING;
    if (nCode == LEXER_TOKEN_DYNAMIC_BY_TEXT)
    {
      // A name with a NUL byte is no token name: the lookup would see only
      // the part before it.
      const bool bHasNul = std::memchr(_sScratch.c_str(), '\0', static_cast<size_t>(_sScratch.GetLength())) != nullptr;
      nType = bHasNul ? LEXER_TOKEN_NUMBER : CLexer::FindTokenByName(_sScratch.c_str(), LEXER_TOKEN_NUMBER);
    }
    _Token.Set(nType, _sScratch);
    _Token.SetQuoted(nCode == LEXER_TOKEN_STRING);
    return true;
  }

  const int32_t nPayload = GetNumberPayloadSize(nCode);
  if (nPayload == 0)
  {
    if (!IsBinaryKeyCode(nCode))
      return Fail(BIN_LEXER_UNKNOWN_CODE, nCode, _pFile->Tell() - 2, 0, nLeft);
    _Token.Set(nCode, CLexer::GetTokenText(nCode));
    return true;
  }

  const int64_t nPosition = _pFile->Tell() - 2;
  if (nLeft < nPayload)
    return Fail(BIN_LEXER_TRUNCATED_PAYLOAD, nCode, nPosition, nPayload, nLeft);
  uint8_t aBytes[8] = {};
  if (!_pFile->ReadValue(aBytes, nPayload))
    return Fail(BIN_LEXER_READ_FAILED, nCode, nPosition, nPayload, nLeft);
  const uint64_t nValue = LoadLittleEndian(aBytes, nPayload);

  switch (nCode)
  {
  case LEXER_TOKEN_NUMBER:
    SetDecimalToken(_Token, LEXER_TOKEN_NUMBER, static_cast<int32_t>(static_cast<uint32_t>(nValue)));
    break;
  case LEXER_TOKEN_FIXED_POINT:
    _Token.Set(LEXER_TOKEN_FIXED_POINT,
               CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(nValue))).ToString());
    break;
  case LEXER_TOKEN_BOOL:
    _Token.Set(LEXER_TOKEN_BOOL, nValue != 0 ? "yes" : "no");
    break;
  case LEXER_TOKEN_UNSIGNED:
    // Read back as a plain number, which every conversion takes.
    SetDecimalToken(_Token, LEXER_TOKEN_NUMBER, static_cast<uint32_t>(nValue));
    break;
  case LEXER_TOKEN_LONG_FLOAT:
    SetDecimalToken(_Token, LEXER_TOKEN_LONG_FLOAT, static_cast<int64_t>(nValue));
    break;
  case LEXER_TOKEN_UNUM64:
  default:
    SetDecimalToken(_Token, LEXER_TOKEN_UNUM64, nValue);
    break;
  }
  return true;
}
