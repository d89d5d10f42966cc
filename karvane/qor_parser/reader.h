#pragma once
// CReader: turns the tokens of a lexer (text or binary) into statements of
// the script format, key, operator and value, and converts values.
//
//   CTextLexer Lexer(&File, false);
//   CReader Reader(&Lexer);
//   Object.Read(Reader);                      // or Reader.ReadObject(Object)
//
// A persistent object (persistent.h) asks the reader for one statement at a
// time and converts GetRight() with the Read* conversions. A value that does
// not convert is recorded as "Malformed token" and the out argument gets a
// defined value (0, false, "Unreadable String"); a number beyond the range of
// its type is malformed too and is clamped to that range. Errors are kept in
// the reader, each with its line and the token it is about, and reported by
// the persistent-object loop after each member, by ReportErrors, or at the
// latest by the destructor. Reading always goes on after an error.
//
// Script constants: a statement "@name = value" defines a constant for the
// rest of the reader's file; a value "@name" is replaced by it. Unknown names
// stay as they are written.
//
// Nesting. Skipping a value is iterative, so any depth is skipped without
// using the stack. Objects and records read into each other recursively; the
// reader counts those blocks and refuses to go deeper than
// READER_MAX_NESTING: the block is then recorded as "Nesting too deep" and
// skipped.
//
// Never a closing brace for nothing: where a statement or a constant lacks
// its operator or value, a "}" that follows is left for the block it closes.
//
// A reader and its lexer belong to one thread at a time.

#include "qor_parser/hashedstring.h"
#include "qor_parser/lexertoken.h"

#include "qor_core/list.h"
#include "qor_core/qorarray.h"
#include "qor_core/qoroptional.h"
#include "qor_core/text.h"

#include <cstdint>

class CBlob;
class CLexer;
class CPersistent;
class CReader;

constexpr char ADVANCED_STATEMENT_PREFIX = '@';

// Deepest nesting of objects and records that are read (not skipped).
constexpr int32_t READER_MAX_NESTING = 512;
// Skip depth from which each further level reports "Skipping tokens really
// deep sir.".
constexpr int32_t READER_DEEP_SKIP_LEVEL = 16;

struct SReaderError
{
  CString _sMessage;
  int32_t _nLine = 0;
  CString _sText; // the token the error is about

  // message + ": " + text + ", near line: " + line
  CString GetText() const;
};

struct SScriptConstant
{
  CString _sName; // without the '@'
  uint32_t _nHash = 0;
  LexerToken _Value;
};

// Lets a caller take errors over. No part of the engine installs one; the
// record readers stop early once one has seen and handled an error.
class CReaderErrorHandler
{
public:
  virtual ~CReaderErrorHandler() = default;
  // True when the error is taken care of; it is then not recorded.
  virtual bool HandleError(CReader& Reader) = 0;

  bool HasStopped() const { return _bErrorSeen && _bHandled; }

  bool _bErrorSeen = false;
  bool _bHandled = false;
};

// Where a script object was defined: the file as a handle of the core string
// pool (0, the empty name, until a file is known), and the line.
struct SScriptLocation
{
  int32_t _nFileIndex = 0;
  int32_t _nLine = 0;

  // file name + ":" + line
  CString GetText() const;
  CString GetFileName() const;
};

// The FNV-1 hash of a constant's name as written.
uint32_t HashConstantName(const char* pszName);

class CReader
{
public:
  explicit CReader(CLexer* pLexer);
  CReader(CLexer* pLexer, bool bOwnsLexer);
  // Errors still recorded are logged and reported with
  // "0 && \"error reading file. check log\"".
  virtual ~CReader();

  CReader(const CReader&) = delete;
  CReader& operator=(const CReader&) = delete;

  CLexer& GetLexer() const { return *_pLexer; }
  const LexerToken& GetLeft() const { return _Left; }
  const LexerToken& GetMiddle() const { return _Middle; }
  const LexerToken& GetRight() const { return _Right; }

  const CString& GetFileName() const;
  int32_t GetLine() const;
  // " file: " + file name + " line: " + line
  CString GetLocationText() const;
  SScriptLocation GetLocation();

  void SetErrorHandler(CReaderErrorHandler* pHandler) { _pErrorHandler = pHandler; }
  CReaderErrorHandler* GetErrorHandler() const { return _pErrorHandler; }

  // Statements ------------------------------------------------------------

  // Reads the next statement into the three tokens. True when a key was
  // read. The operator is "=", ">" or "<"; when it is missing, or the value
  // is, the missing tokens are type 0 with empty text and strict mode logs
  // the unexpected-token message. False, with all three tokens empty, when
  // the input or the block ends before a key (also after a trailing constant
  // definition); the "}" stays pending.
  bool ReadStatement(bool bStrict);
  // Takes the lexer's next token, resolves a constant reference, and makes
  // it the lexer's current token and the right token (the value at hand).
  // False at the end of the input.
  bool ReadNextToken();
  // Whether another element of the block being read follows (nothing is
  // read yet). False after the block's "}", which it takes, or at the end of
  // the input, which it records as "Expected closing brace".
  bool NextInBlock();
  // For readers of plain values: when the value at hand is a block, reports
  // "Malformed token", skips the whole block and gives true. Converted as a
  // plain value, the block's "{" would be taken and its statements read as
  // the enclosing block's.
  bool RefuseBlockValue();
  // The value of the lexer's current token, which begins with '@'.
  LexerToken ResolveAdvancedStatement();
  // Stores the constant whose definition begins at the lexer's current token.
  void DefineConstant();
  const CQorArray<SScriptConstant>& GetConstants() const { return _Constants; }

  // Value conversions of GetRight() ---------------------------------------
  // True when the value converted; otherwise "Malformed token" is recorded
  // and the result is that of the report (true only when a handler took it).

  bool ReadInt8(int8_t& nValue);
  bool ReadInt16(int16_t& nValue);
  bool ReadUInt16(uint16_t& nValue);
  bool ReadInt(int32_t& nValue); // decimal, 0x hexadecimal, 0 octal
  bool ReadUnsigned(uint32_t& nValue);
  bool ReadFloat(float& fValue);
  bool ReadFixedPoint(CFixedPoint& Value);
  // From text the decimal value; from a binary lexer the raw value.
  bool ReadPreciseFixedPoint(CPreciseFixedPoint& Value);
  bool ReadUInt64(uint64_t& nValue);
  bool ReadBool(bool& bValue); // "yes" / "no", any case

  // A text holding a line feed is malformed unless bMultiLine is set; the
  // result is then "Unreadable String".
  bool ReadString(CString& sValue, bool bMultiLine = false);
  // ReadString, then each backslash-n becomes a line feed.
  bool ReadEscapedString(CString& sValue);
  void ReadObject(CPersistent& Object);
  // The value at hand is "{", "rgb", "hsv" or "hex", followed by its block;
  // components from 0 to 1. A component that is not read is 0.
  void ReadColor(float& fRed, float& fGreen, float& fBlue);
  // The block's tokens, joined, decoded as base64 into the blob.
  bool ReadBlob(CBlob& Blob);
  // The block { x = n y = n }; both values 0 unless read.
  bool ReadIntPoint(int32_t pXY[2]);
  // The lexer's current token as written, with its case-insensitive hash.
  void ReadHashedString(CHashedString& sValue);

  // Errors -----------------------------------------------------------------

  // Records {message, line, lexer's current token} unless a handler takes it.
  bool AddError(const CString& sMessage);
  bool ReportMalformedToken();
  // Records {message, line, key} and skips the value.
  void ErrorAndSkipValue(const CString& sMessage);
  void UnexpectedToken();
  // Logs the unexpected-token message for the key.
  void ReportUnexpectedToken();
  CString GetErrorText() const;
  bool HasNoErrors() const { return _Errors.IsEmpty(); }
  bool IsOk() const { return HasNoErrors(); }
  const CQorList<SReaderError>& GetErrors() const { return _Errors; }
  void ClearErrors();
  // Logs the recorded errors with the file name and line, and clears them.
  void ReportErrors();

  // Skipping ---------------------------------------------------------------

  // When the lexer's current token is "{", reads to its matching "}" or the
  // end of the input.
  void SkipValue();
  // False when GetRight() is not "{"; else reads to its matching "}".
  bool SkipBlock();
  // Reads to the "}" that closes the block the reader is in; false when the
  // input ends first.
  bool SkipToBlockEnd();

  // Nesting of the blocks being read -------------------------------------

  // One more block is being read. False when that passes READER_MAX_NESTING:
  // "Nesting too deep" is then recorded and the rest of the block skipped;
  // the caller reads nothing more of it. Pair every call with LeaveBlock.
  bool EnterBlock();
  void LeaveBlock();
  int32_t GetNesting() const { return _nNesting; }

private:
  bool TakeToken();
  void ResolveCurrentToken();

  // The steps of ReadColor. Opening takes the block's "{" (after a form
  // keyword); false, with the value reported when it is not a colour, when
  // there is no block to read.
  bool OpenColorBlock(int32_t nForm);
  // The block's values into the components, converted as the form asks;
  // false when the block or the input ends first (the components read so far
  // are kept as they stand).
  bool ReadColorComponents(int32_t nForm, float aComponents[3]);
  // Takes the closing "}"; anything else before it is reported and skipped.
  void CloseColorBlock();
  // The next value of the colour block, taken and resolved. False, with the
  // "}" taken, at the end of the block (reported when bReportEarlyEnd), and
  // at the end of the input, which a colour does not report.
  bool NextColorValue(bool bReportEarlyEnd);

  CQorList<SReaderError> _Errors;
  CLexer* _pLexer;
  LexerToken _Left;
  LexerToken _Middle;
  LexerToken _Right;
  bool _bOwnsLexer;
  CReaderErrorHandler* _pErrorHandler = nullptr;
  CQorArray<SScriptConstant> _Constants;
  CQorOptional<int32_t> _FileIndex;
  int32_t _nNesting = 0;
};

// Pairs EnterBlock and LeaveBlock.
class CReaderBlockScope
{
public:
  explicit CReaderBlockScope(CReader& Reader) : _Reader(Reader), _bEntered(Reader.EnterBlock()) {}
  ~CReaderBlockScope() { _Reader.LeaveBlock(); }
  CReaderBlockScope(const CReaderBlockScope&) = delete;
  CReaderBlockScope& operator=(const CReaderBlockScope&) = delete;

  bool IsEntered() const { return _bEntered; }

private:
  CReader& _Reader;
  bool _bEntered;
};
