#pragma once
// The binary token format, and CBinLexer, its lexer.
//
// Binary saves and the command packets between machines carry the token
// stream of the script format without layout. The stream is a sequence of
// records: a 16-bit code, then a payload fixed by the code. All numbers are
// little-endian; there is no header, no overall length, no separator, no
// white space and no comment.
//
//   code  payload                          token read back
//   12    int32                            12, decimal
//   13    int32 CFixedPoint raw (x 1000)   13, CFixedPoint::ToString ("1.5", "2", "-0.25")
//   14    1 byte, 0 false, else true       14, "yes" / "no"
//   15    uint16 n, n bytes                15, the bytes, quoted mark set (below)
//   20    uint32                           12 (a plain number), unsigned decimal
//   23    uint16 n, n bytes: a name        the name's token id (case ignored), or 12; the name as text
//   359   int64 precise fixed-point raw    359, "%lld" of the raw value
//   668   uint64                           668, decimal
//   other none                             the code as type, its text from the token name tables
//
// Keys, operators and braces are records without payload: a keyword key is
// its id, "=" 1, "{" 3, "}" 4, "(" 5, ")" 6, "," 8, ">" 467, "<" 468. So
// size = 3 is (47) (1) (12, 3). Dynamic tokens are written by name (code 23)
// because their ids differ from one run to the next.
//
// A string record is always literal text: its token carries the quoted mark,
// as a quoted string of the text form does, so that the reader never takes a
// string that begins with '@' (a name a player typed, say) for a script
// constant or an expression. Binary streams therefore define no constants.
//
// Untrusted input. Saves and network packets are read with CBinLexer, so it
// checks every record against the bytes that are left before reading it and
// never reads past them or hands out a value it did not read. The record
// codes it accepts are exactly those the writer makes: the payload codes
// above, the operators and braces, and keyword ids. Anything else (a code
// for a layout token or the end of input, a code without a token, a dynamic
// id, which the writer never writes as a number) is an unknown code. An
// unknown code, a code or payload cut short by the end of the data, or a
// string whose length runs past it, ends the stream: NextToken gives false
// from then on, the current token becomes the end of input with an empty
// text, and GetError / GetErrorText tell what happened and where. The error
// is also logged once with the file name.
//
// The writer (writer.h) never writes a record this lexer would refuse: it
// refuses such values itself, loudly.
//
// Over a CMemoryFile (saves and packets are read whole into memory) the lexer
// reads ahead in blocks into a window that holds the longest record, and
// takes records from there; it answers for the file's position then, and a
// move of the file between tokens is noticed, as with the text lexer. Any
// other file is read a record at a time.

#include "qor_parser/lexer.h"

#include "qor_core/text.h"

#include <cstdint>
#include <memory>

class CFile;

// The longest string (or dynamic token name) a record can carry.
constexpr int32_t BINARY_STRING_MAX_LENGTH = 65535;

// True for a record code without payload that the format knows: an operator,
// a brace or a keyword id.
bool IsBinaryKeyCode(int32_t nCode);

enum EBinLexerError : int32_t
{
  BIN_LEXER_OK = 0,
  // One byte left where a record code needs two.
  BIN_LEXER_TRUNCATED_CODE,
  // A number record, or a string's length field, cut short.
  BIN_LEXER_TRUNCATED_PAYLOAD,
  // A string or name whose length runs past the end of the data.
  BIN_LEXER_STRING_PAST_END,
  BIN_LEXER_UNKNOWN_CODE,
  // The file refused a read that its size said would fit.
  BIN_LEXER_READ_FAILED,
};

class CBinLexer : public CLexer
{
public:
  // Lexes File from its current position; File must be binary and opened for
  // reading ("File->IsBinary()" is reported otherwise, and lexing goes on).
  // A null file is reported and gives no tokens.
  CBinLexer(CFile* File, bool bOwnsFile);
  ~CBinLexer() override;

  bool NextToken() override;
  bool IsBinary() const override { return true; }
  int64_t GetPosition() const override;

  bool HasError() const { return _eError != BIN_LEXER_OK; }
  EBinLexerError GetError() const { return _eError; }
  // What was wrong and at which byte; empty without an error.
  const CString& GetErrorText() const { return _sError; }
  CString GetStreamError() const override { return HasError() ? _sError : CString(); }
  // The code of the record that failed.
  int32_t GetErrorCode() const { return _nErrorCode; }

private:
  bool ReadWindowRecord();
  bool ReadCheckedRecord();
  bool ReadRecord(int32_t nCode, int64_t nPosition, int64_t nLeft);
  void SetKeyToken(int32_t nCode);
  void SetNumberToken(int32_t nCode, uint64_t nValue);
  bool ReadString(int32_t nCode, int64_t nPosition, int64_t nLeft);
  // The next nCount bytes, taken: from the window, or read from the file
  // into pScratch. Null when the file refuses them.
  const uint8_t* TakeBytes(int32_t nCount, uint8_t* pScratch);
  // At least nCount bytes in the window from its position, when the file
  // has them.
  bool FillWindow(int32_t nCount);
  [[gnu::cold]] bool Fail(EBinLexerError eError, int32_t nCode, int64_t nPosition, int64_t nNeeded, int64_t nLeft);

  static constexpr int64_t FILE_SIZE_UNKNOWN = -2;
  int64_t _nFileSize = FILE_SIZE_UNKNOWN;
  EBinLexerError _eError = BIN_LEXER_OK;
  int32_t _nErrorCode = 0;
  CString _sError;
  // Scratch for string payloads read from a file, kept to save an
  // allocation per string.
  CString _sScratch;

  // Read-ahead over a CMemoryFile (null window: none): the bytes not taken
  // yet lie from _nWindowPos to _nWindowEnd; _nWindowFileEnd is the file
  // position after the window, where the file stays unless moved by others.
  std::unique_ptr<uint8_t[]> _pWindow;
  int32_t _nWindowCapacity = 0;
  int32_t _nWindowPos = 0;
  int32_t _nWindowEnd = 0;
  int64_t _nWindowFileEnd = -1;
};
