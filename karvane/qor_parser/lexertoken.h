#pragma once
// LexerToken: one token of the script format, as every lexer, reader and
// writer passes it around, and one row of the static keyword table.
//
// A token is a type, a quoted mark and a zero-terminated text. The type is a
// built-in kind below 24 (operators, literal values, white space, end of
// input), a keyword id of the generated table (tavo_tokens.h) or a dynamic
// token id handed out at run time (tokennames.h).
//
// The text lives in 256 places inside the token; only a longer one takes a
// heap buffer of its own. A text set as a whole stays inside up to 254
// characters (it is stored with two zero bytes behind it); characters
// appended move to the heap when they reach position 256. Copying copies
// type, mark and text (inside when it fits there); moving hands the heap
// buffer over. Tokens are copied for every statement a reader reads, so a
// copy moves only the text's own bytes.
//
// Plain accessors (GetInt, GetFixedPoint ...) never report; the checked
// conversions (ToInt, ToFixedPoint ...) answer false when the text does not
// convert, and the reader turns that into "Malformed token".
//
// A token made from a number (SetNumber: the binary lexer's number records)
// keeps the number besides its text, and writes the text only when it is
// first asked for; the reader converts the number itself, to what it would
// read from the text. Any change of the text drops the number.
//
// Not synchronised: a token belongs to one thread at a time.

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/text.h"

#include <cstdint>

// Built-in kinds of the lexers and the writer (ids below 24 that no keyword
// has). Keyword ids are the _keyword_ constants of tavo_tokens.h.
enum ELexerTokenKind : int32_t
{
  LEXER_TOKEN_EMPTY = 0,
  LEXER_TOKEN_EQUALS = 1,
  LEXER_TOKEN_QUOTE = 2,
  LEXER_TOKEN_OPEN_BRACE = 3,
  LEXER_TOKEN_CLOSE_BRACE = 4,
  LEXER_TOKEN_OPEN_PARENTHESIS = 5,
  LEXER_TOKEN_CLOSE_PARENTHESIS = 6,
  LEXER_TOKEN_COMMA = 8,
  LEXER_TOKEN_COMMENT = 9,
  LEXER_TOKEN_NUMBER = 12,
  LEXER_TOKEN_FIXED_POINT = 13,
  LEXER_TOKEN_BOOL = 14,
  LEXER_TOKEN_STRING = 15,
  LEXER_TOKEN_LINE_BREAK = 16,
  LEXER_TOKEN_TAB = 17,
  LEXER_TOKEN_SPACE = 18,
  LEXER_TOKEN_END_OF_INPUT = 19,
  LEXER_TOKEN_UNSIGNED = 20,
  LEXER_TOKEN_DYNAMIC_BY_TEXT = 23,
  // Keyword rows with a fixed role in the token formats.
  LEXER_TOKEN_NONE = 357,
  LEXER_TOKEN_LONG_FLOAT = 359,
  LEXER_TOKEN_GREATER_THAN = 467,
  LEXER_TOKEN_LESS_THAN = 468,
  LEXER_TOKEN_UNUM64 = 668,
  // The short names code compares with, in the form of the keyword constants.
  _eq_ = LEXER_TOKEN_EQUALS,
  _num_ = LEXER_TOKEN_NUMBER,
};

constexpr int MAX_TOKEN_SIZE = 256;
// Texts handed to LexerToken::SetPadded and CTokenNames::FindTokenByPaddedName
// have this many readable bytes behind them (a lexer's buffer): they are read
// in whole blocks, and the bytes past the text are never used.
constexpr int32_t TOKEN_TEXT_PADDING = 32;

// The number a token was made from, and the text it stands for.
enum class ETokenNumber : uint8_t
{
  None,
  // An int64: its decimal digits.
  Signed,
  // A uint64: its decimal digits.
  Unsigned,
  // A CFixedPoint raw value: CFixedPoint::ToString ("1.5", "2", "-0.25").
  FixedPoint,
};

class LexerToken
{
public:
  // Type 0, empty text, nothing allocated.
  LexerToken() { _aInline[0] = '\0'; }
  LexerToken(int32_t nType, const char* pszText);
  LexerToken(int32_t nType, const CString& sText);
  // A string (type 15).
  explicit LexerToken(const char* pszText);
  explicit LexerToken(const CString& sText);
  // "%d.%03d" (type 13); see FromFixedPoint.
  explicit LexerToken(CFixedPoint Value);

  LexerToken(const LexerToken& Other);
  LexerToken(LexerToken&& Other) noexcept;
  LexerToken& operator=(const LexerToken& Other);
  LexerToken& operator=(LexerToken&& Other) noexcept;
  ~LexerToken() { delete[] _pHeap; }

  // Makers of the writer's value tokens; each clears the quoted mark.
  static LexerToken FromInt(int32_t n);                  // 12, "%d"
  static LexerToken FromUnsigned(uint32_t n);            // 20, "%u"
  // 13: whole part and three unsigned decimals; a negative value with a whole
  // part of 0 keeps its sign ("-0.500").
  static LexerToken FromFixedPoint(CFixedPoint Value);
  static LexerToken FromBool(bool b);                    // 14, "yes" / "no"
  static LexerToken FromPreciseFixedPointRaw(int64_t n); // 359, "%lld" of the raw value
  static LexerToken FromUInt64(uint64_t n);              // 668, decimal digits

  // Overwrites type and text in place and clears the quoted mark. The forms
  // with a length keep zero bytes inside the text.
  void Set(int32_t nType, const char* pszText);
  void Set(int32_t nType, const char* pText, int32_t nLength);
  void Set(int32_t nType, const CString& sText);
  // As Set, for a text with TOKEN_TEXT_PADDING readable bytes behind it that
  // does not lie in this token.
  void SetPadded(int32_t nType, const char* pText, int32_t nLength);
  // Type and number (an int64, a uint64 or a CFixedPoint raw value in nBits);
  // the text is the number's, written when it is asked for.
  void SetNumber(int32_t nType, ETokenNumber eNumber, uint64_t nBits);
  ETokenNumber GetNumberKind() const { return _eNumber; }
  // The bits SetNumber was given, while the kind is not None.
  uint64_t GetNumberBits() const { return _nNumberBits; }

  int32_t GetType() const { return _nType; }
  int32_t GetToken() const { return _nType; }
  void SetType(int32_t nType) { _nType = nType; }

  bool IsQuoted() const { return _bQuoted; }
  void SetQuoted(bool bQuoted) { _bQuoted = bQuoted; }

  // The text, zero-terminated; "" for a token that never had one.
  const char* GetString() const
  {
    if (_bTextPending)
      WriteNumberText();
    return GetData();
  }
  int32_t GetLength() const
  {
    if (_bTextPending)
      WriteNumberText();
    return _nLength;
  }
  // False once the text needed a heap buffer.
  bool IsTextInline() const { return _pHeap == nullptr; }

  // Piece by piece, for the lexers: the text stays zero-terminated.
  void ClearText();
  void AppendChar(char c);
  void AppendText(const char* pText, int32_t nLength);
  // Replaces the character at nIndex (0 .. length - 1).
  void SetCharAt(int32_t nIndex, char c);
  // Keeps the first nLength characters.
  void TruncateText(int32_t nLength);

  // Plain accessors; no report.
  int32_t GetInt() const;          // atoi
  int64_t GetInt64() const;        // atoll
  uint64_t GetUInt64() const;      // strtoull base 10, 0 without a leading number
  CFixedPoint GetFixedPoint() const;
  bool IsYes() const;              // exactly "yes"
  bool IsDigits() const;           // not empty, only '0' to '9'

  // Checked conversions: true when the text converted.
  bool ToInt8(int8_t& nValue) const;     // "%d", low 8 bits; 0 when nothing read
  bool ToInt16(int16_t& nValue) const;   // "%d", low 16 bits; 0 when nothing read
  bool ToUInt16(uint16_t& nValue) const; // "%u", low 16 bits; 0 when nothing read
  bool ToInt(int32_t& nValue) const;     // "%i": decimal, 0x hexadecimal, 0 octal
  bool ToUnsigned(uint32_t& nValue) const;
  bool ToHex(uint32_t& nValue) const;
  bool ToFloat(float& fValue) const;
  bool ToFixedPoint(CFixedPoint& Value) const;
  bool ToPreciseFixedPoint(CPreciseFixedPoint& Value) const;
  bool ToInt64(int64_t& nValue) const;
  bool ToUInt64(uint64_t& nValue) const;
  bool ToBool(bool& bValue) const; // "yes" / "no", case ignored
  bool ToString(CString& sValue) const;

private:
  char* GetData() { return _pHeap != nullptr ? _pHeap : _aInline; }
  const char* GetData() const { return _pHeap != nullptr ? _pHeap : _aInline; }
  void SetText(const char* pText, int32_t nLength);
  void SetTextOnHeapOrBack(const char* pText, int32_t nLength);
  // Room for nLength characters and the terminator; the text so far is kept.
  void Reserve(int32_t nLength);
  void CopyFrom(const LexerToken& Other);
  void TakeFrom(LexerToken& Other);
  // The number's text, inside the token; the number stays.
  void WriteNumberText() const;
  // Before an edit of the text: the text written, the number dropped.
  void PrepareTextEdit();
  void FreeHeapText();

  int32_t _nType = 0;
  bool _bQuoted = false;
  ETokenNumber _eNumber = ETokenNumber::None;
  // The number's text is not written yet (the token's text fields are then
  // not used): written by the first reader of the text, which is why they
  // may change in a const token.
  mutable bool _bTextPending = false;
  uint64_t _nNumberBits = 0;
  mutable int32_t _nLength = 0;
  // The text once it no longer fits inside, and the size of that buffer.
  char* _pHeap = nullptr;
  int32_t _nHeapCapacity = 0;
  // Characters, then at least one zero byte, while the text fits here; what
  // lies behind the terminator means nothing (copies take it along, as they
  // move whole blocks).
  mutable char _aInline[MAX_TOKEN_SIZE];
};
