#include "qor_parser/binarylexer.h"

#include "qor_core/assert.h"
#include "qor_core/file.h"
#include "qor_core/fixed.h"
#include "qor_core/log.h"
#include "qor_core/memoryfile.h"
#include "qor_parser/tokennames.h"
#include "tavo_tokens.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <typeinfo>

namespace
{
// The window holds the longest record: a code, a length and 65,535 bytes.
constexpr int64_t BINARY_WINDOW_SIZE = 64 * 1024 + 16;
// The longest record but a string: a code and eight bytes.
constexpr int32_t LONGEST_FIXED_RECORD = 10;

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
  if constexpr (std::endian::native == std::endian::little)
  {
    std::memcpy(&nValue, pBytes, static_cast<size_t>(nBytes));
    return nValue;
  }
  for (int32_t i = nBytes - 1; i >= 0; --i)
    nValue = (nValue << 8) | pBytes[i];
  return nValue;
}

} // namespace

bool IsBinaryKeyCode(int32_t nCode)
{
  // Keyword ids first: they are nearly every code.
  if (nCode > LEXER_TOKEN_DYNAMIC_BY_TEXT)
    return nCode <= STATIC_TOKEN_HIGHEST_ID && nCode != LEXER_TOKEN_LONG_FLOAT && nCode != LEXER_TOKEN_UNUM64;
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
  if (File == nullptr)
    return;
  QOR_ASSERT(File->IsBinary());
  if (typeid(*File) == typeid(CMemoryFile) && !File->IsWriteMode())
  {
    // A short packet needs no full window.
    _nWindowCapacity = static_cast<int32_t>(std::clamp<int64_t>(File->GetSize(), 1, BINARY_WINDOW_SIZE));
    // Zeroed once: tokens are copied from it in whole blocks.
    _pWindow.reset(new uint8_t[static_cast<size_t>(_nWindowCapacity + TOKEN_TEXT_PADDING)]());
  }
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
  if (_pFile == nullptr || HasError())
    return false;
  if (_pWindow != nullptr && _nWindowEnd - _nWindowPos >= LONGEST_FIXED_RECORD &&
      _pFile->Tell() == _nWindowFileEnd) [[likely]]
    return ReadWindowRecord();
  return ReadCheckedRecord();
}

// With LONGEST_FIXED_RECORD bytes in the window every record but a string
// is there whole: nothing can be cut short. Strings and unknown codes take
// the checked way.
bool CBinLexer::ReadWindowRecord()
{
  const uint8_t* pRecord = _pWindow.get() + _nWindowPos;
  const int32_t nCode = static_cast<int32_t>(LoadLittleEndian(pRecord, 2));
  if (IsStringCode(nCode))
    return ReadCheckedRecord();
  const int32_t nPayload = GetNumberPayloadSize(nCode);
  if (nPayload == 0)
  {
    if (!IsBinaryKeyCode(nCode))
      return ReadCheckedRecord();
    _nWindowPos += 2;
    SetKeyToken(nCode);
    return true;
  }
  _nWindowPos += 2 + nPayload;
  SetNumberToken(nCode, LoadLittleEndian(pRecord + 2, nPayload));
  return true;
}

// Every check of the format, on a window or a file: the record's bytes are
// counted against what is left before they are read.
bool CBinLexer::ReadCheckedRecord()
{
  int64_t nPosition = _pFile->Tell();
  if (_pWindow == nullptr || nPosition != _nWindowFileEnd)
  {
    // Read a record at a time, or the first token through the window, or
    // someone moved the file: read on from where it stands, if it is good.
    // (While the window is in step with the file, the file was good when
    // the window's bytes were read.)
    if (!_pFile->IsGood())
      return false;
    _nWindowPos = 0;
    _nWindowEnd = 0;
    _nWindowFileEnd = nPosition;
  }
  nPosition -= _nWindowEnd - _nWindowPos;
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
  const uint8_t* pCode = TakeBytes(2, aCode);
  if (pCode == nullptr)
    return Fail(BIN_LEXER_READ_FAILED, 0, nPosition, 2, nLeft);
  const int32_t nCode = static_cast<int32_t>(LoadLittleEndian(pCode, 2));
  return ReadRecord(nCode, nPosition, nLeft - 2);
}

int64_t CBinLexer::GetPosition() const
{
  if (_pWindow == nullptr || _nWindowFileEnd < 0)
    return CLexer::GetPosition();
  // As the file would tell it, had it been read a record at a time.
  return _pFile->IsGood() ? _nWindowFileEnd - (_nWindowEnd - _nWindowPos) : 0;
}

const uint8_t* CBinLexer::TakeBytes(int32_t nCount, uint8_t* pScratch)
{
  if (_pWindow != nullptr)
  {
    if (_nWindowEnd - _nWindowPos < nCount && !FillWindow(nCount))
      return nullptr;
    const uint8_t* pBytes = _pWindow.get() + _nWindowPos;
    _nWindowPos += nCount;
    return pBytes;
  }
  if (nCount > 0 && !_pFile->Read(pScratch, nCount))
    return nullptr;
  return pScratch;
}

bool CBinLexer::FillWindow(int32_t nCount)
{
  // The bytes not taken go to the front, the file's next bytes behind them.
  const int32_t nKept = _nWindowEnd - _nWindowPos;
  std::memmove(_pWindow.get(), _pWindow.get() + _nWindowPos, static_cast<size_t>(nKept));
  _nWindowPos = 0;
  _nWindowEnd = nKept;
  const int64_t nRemaining = _pFile->GetSize() - _nWindowFileEnd;
  const int32_t nRead = static_cast<int32_t>(std::min<int64_t>(nRemaining, _nWindowCapacity - nKept));
  if (nRead <= 0 || !_pFile->Read(_pWindow.get() + nKept, nRead))
    return false;
  _nWindowEnd += nRead;
  _nWindowFileEnd += nRead;
  return _nWindowEnd >= nCount;
}

bool CBinLexer::ReadString(int32_t nCode, int64_t nPosition, int64_t nLeft)
{
  if (nLeft < 2)
    return Fail(BIN_LEXER_TRUNCATED_PAYLOAD, nCode, nPosition, 2, nLeft);
  uint8_t aLength[2] = {0, 0};
  const uint8_t* pLength = TakeBytes(2, aLength);
  if (pLength == nullptr)
    return Fail(BIN_LEXER_READ_FAILED, nCode, nPosition, 2, nLeft);
  const int32_t nLength = static_cast<int32_t>(LoadLittleEndian(pLength, 2));
  if (nLength > nLeft - 2)
    return Fail(BIN_LEXER_STRING_PAST_END, nCode, nPosition, nLength, nLeft - 2);
  if (_pWindow == nullptr)
    _sScratch.Resize(nLength);
  const uint8_t* pBytes =
      TakeBytes(nLength, _pWindow == nullptr ? reinterpret_cast<uint8_t*>(_sScratch.GetStdString().data()) : nullptr);
  if (pBytes == nullptr)
    return Fail(BIN_LEXER_READ_FAILED, nCode, nPosition, nLength, nLeft - 2);
  const char* pText = reinterpret_cast<const char*>(pBytes);

  int32_t nType = LEXER_TOKEN_STRING;
  if (nCode == LEXER_TOKEN_DYNAMIC_BY_TEXT)
  {
    // A name with a NUL byte is no token name: the lookup would see only
    // the part before it.
    const bool bHasNul = std::memchr(pText, '\0', static_cast<size_t>(nLength)) != nullptr;
    nType = bHasNul ? LEXER_TOKEN_NUMBER : CLexer::FindTokenByName(pText, nLength, LEXER_TOKEN_NUMBER);
  }
  if (_pWindow != nullptr)
    _Token.SetPadded(nType, pText, nLength);
  else
    _Token.Set(nType, pText, nLength);
  _Token.SetQuoted(nCode == LEXER_TOKEN_STRING);
  return true;
}

bool CBinLexer::ReadRecord(int32_t nCode, int64_t nPosition, int64_t nLeft)
{
  if (IsStringCode(nCode))
    return ReadString(nCode, nPosition, nLeft);

  const int32_t nPayload = GetNumberPayloadSize(nCode);
  if (nPayload == 0)
  {
    if (!IsBinaryKeyCode(nCode))
      return Fail(BIN_LEXER_UNKNOWN_CODE, nCode, nPosition, 0, nLeft);
    SetKeyToken(nCode);
    return true;
  }

  if (nLeft < nPayload)
    return Fail(BIN_LEXER_TRUNCATED_PAYLOAD, nCode, nPosition, nPayload, nLeft);
  uint8_t aBytes[8] = {};
  const uint8_t* pBytes = TakeBytes(nPayload, aBytes);
  if (pBytes == nullptr)
    return Fail(BIN_LEXER_READ_FAILED, nCode, nPosition, nPayload, nLeft);
  SetNumberToken(nCode, LoadLittleEndian(pBytes, nPayload));
  return true;
}

void CBinLexer::SetKeyToken(int32_t nCode)
{
  _Token.Set(nCode, CLexer::GetTokenText(nCode));
}

void CBinLexer::SetNumberToken(int32_t nCode, uint64_t nValue)
{
  // Numbers stay numbers: their text is written only when it is asked for.
  switch (nCode)
  {
  case LEXER_TOKEN_NUMBER:
    _Token.SetNumber(LEXER_TOKEN_NUMBER, ETokenNumber::Signed,
                     static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(nValue)))));
    break;
  case LEXER_TOKEN_FIXED_POINT:
    _Token.SetNumber(LEXER_TOKEN_FIXED_POINT, ETokenNumber::FixedPoint,
                     static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(nValue)))));
    break;
  case LEXER_TOKEN_BOOL:
    _Token.Set(LEXER_TOKEN_BOOL, nValue != 0 ? "yes" : "no");
    break;
  case LEXER_TOKEN_UNSIGNED:
    // Read back as a plain number, which every conversion takes.
    _Token.SetNumber(LEXER_TOKEN_NUMBER, ETokenNumber::Signed, nValue & 0xFFFFFFFFu);
    break;
  case LEXER_TOKEN_LONG_FLOAT:
    _Token.SetNumber(LEXER_TOKEN_LONG_FLOAT, ETokenNumber::Signed, nValue);
    break;
  case LEXER_TOKEN_UNUM64:
  default:
    _Token.SetNumber(LEXER_TOKEN_UNUM64, ETokenNumber::Unsigned, nValue);
    break;
  }
}
