#pragma once
// CLexer: the source of script tokens that every reader pulls from, and
// CTextLexer, the lexer of the text form.
//
// A reader calls NextToken and looks at Tok(); Peek reads one token ahead and
// leaves it pending, so that the next NextToken hands out the same token
// again without reading. Only one token can be pending. When Peek finds no
// further token it marks the current token as end of input (type 19) and
// keeps its text.
//
// The lexer reads its characters one by one from a CFile (GetChar, UngetChar),
// and the file keeps the line counter and the position: GetLine is the line
// of the last character read (it rises when the character after a line feed
// is read, so a lone carriage return does not start a line), and a caller may
// seek the file between tokens (the save reader does, to find its trailer).
//
// Text form (CTextLexer::NextToken):
//   - white space is space, tab, line feed, vertical tab, form feed and
//     carriage return; bytes from 128 up never are;
//   - '!', '#' and ';' start a comment that runs to the end of the line;
//   - '=', '{', '}', '(', ')', ',', '>' and '<' are tokens of one character;
//     there are no two-character operators (">=" is '>' then '=');
//   - a double quote starts a string (type 15, quoted mark set) that runs to
//     the next double quote not escaped by a backslash, or to the end of the
//     input; backslash-quote gives a quote and two backslashes one backslash,
//     any other backslash is kept and logged. At most 255 characters are
//     kept; the rest is read and dropped after the "nPos < MAX_TOKEN_SIZE - 1"
//     report;
//   - anything else starts a word, which ends at white space, at a delimiter
//     ("!#(),;<=>{}" and the double quote, left for the next token) or at the
//     end of the input. A word is never cut; beyond 255 characters it reports
//     "nPos < MAX_TOKEN_SIZE" and is kept whole on the heap. Its type: 12 when
//     it begins with a digit or '-'; else the keyword or dynamic token id of
//     its name, case ignored; else 12 when it holds only digits, '-' and '.';
//     else 15.
// A word that ends the input is handed out as a token like any other; the
// next call answers that there is none.
//
// Input may come from mods, saves and the network. Whatever the bytes, the
// lexer reads nothing beyond what the file gives out, and every token it
// returns has a defined type and a zero-terminated text: NUL bytes are kept
// as characters (the text then reads short through GetString, the full
// length is GetLength) and logged with the file and line; a byte 0xFF is
// a character unless the file has ended.
//
// A lexer belongs to one thread at a time. The token name tables it looks
// words up in are shared and guarded (tokennames.h).

#include "qor_parser/lexertoken.h"
#include "qor_parser/tokennames.h"

#include "qor_core/text.h"

#include <cstdint>

class CFile;

class CLexer : public CTokenNames
{
public:
  CLexer(CFile* pFile, bool bOwnsFile);
  virtual ~CLexer();

  CLexer(const CLexer&) = delete;
  CLexer& operator=(const CLexer&) = delete;

  // Reads the next token into Tok(); false when no token could be read. A
  // token left pending by Peek is handed out without reading.
  virtual bool NextToken() = 0;
  virtual bool IsBinary() const = 0;

  // Reads the next token unless one is pending, and leaves it pending. Gives
  // the result the pending NextToken will give.
  bool Peek();

  LexerToken& Tok() { return _Token; }
  const LexerToken& Tok() const { return _Token; }

  CString GetFileName() const;
  int32_t GetLine() const;
  // The file's position and size while the file is good, else 0.
  int64_t GetPosition() const;
  int64_t GetSize() const;

  CFile* GetFile() const { return _pFile; }
  bool IsPending() const { return _bPending; }

protected:
  // Step one of every NextToken: true, with the saved result in bResult, when
  // a peeked token is pending (the mark is then cleared).
  bool TakePending(bool& bResult)
  {
    if (!_bPending)
      return false;
    _bPending = false;
    bResult = _bSavedResult;
    return true;
  }

  CFile* _pFile = nullptr;
  bool _bSavedResult = false;
  LexerToken _Token;
  // 1 asks a path constructor to skip a UTF-8 byte-order mark.
  int32_t _nByteOrderMarkMode = 0;
  bool _bPending = false;
  bool _bOwnsFile = false;
};

class CTextLexer : public CLexer
{
public:
  // Lexes File from its current position; File must be a text file opened
  // for reading ("!File->IsBinary()" is reported otherwise, and lexing goes
  // on). A null file is reported and gives no tokens.
  CTextLexer(CFile* File, bool bOwnsFile);
  ~CTextLexer() override;

  bool NextToken() override;
  bool IsBinary() const override { return false; }

private:
  bool ReadQuotedString();
  void ReadWord(char cFirst);
  void ReportNulByte() const;
};
