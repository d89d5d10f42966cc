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
// The lexer reads its characters from a CFile, and the line counter and the
// position follow the file's rules: GetLine is the line of the last character
// read (it rises when the character after a line feed is read, so a lone
// carriage return does not start a line), and a caller may move the file
// between tokens (the save reader seeks to its trailer).
//
// Over a CMemoryFile (every file read whole into memory) the text lexer reads
// ahead in blocks of up to WINDOW_SIZE bytes instead of calling GetChar for each
// character, scans them several bytes at a time, and counts lines and the
// position itself by the same rules; the file's own line counter and position
// then run ahead, so ask the lexer, not the file. A move of the file between
// tokens is noticed and reading goes on from the new position. Any other file
// is read character by character.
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
//     any other backslash is kept and logged. A string of 255 characters
//     or more reports "nPos < MAX_TOKEN_SIZE - 1" and keeps its first 255;
//     the rest is read and dropped;
//   - anything else starts a word, which ends at white space, at a delimiter
//     ("!#(),;<=>{}" and the double quote, left for the next token) or at the
//     end of the input. A word is never cut; beyond 255 characters it reports
//     "nPos < MAX_TOKEN_SIZE" and is kept whole on the heap. Its type: 12 when
//     it begins with a digit or '-'; else the keyword or dynamic token id of
//     its name, case ignored; else 12 when it holds only digits, '-' and '.';
//     else 15. Lexing never makes a dynamic token: a word is one only when
//     the game made it before (CLexer::FindOrAddDynamicToken).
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
// words up in are shared (tokennames.h).

#include "qor_core/text.h"
#include "qor_parser/lexertoken.h"
#include "qor_parser/tokennames.h"

#include <cstdint>
#include <memory>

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
  // Why the input ended early (a damaged binary stream), or empty when it
  // ended cleanly. Readers report it instead of completing the object.
  virtual CString GetStreamError() const { return CString(); }

  // Reads the next token unless one is pending, and leaves it pending. Gives
  // the result the pending NextToken will give.
  bool Peek();
  // NextToken, without the call into the lexer when a token is pending: the
  // readers peek at nearly every token before they take it.
  bool Advance()
  {
    if (!_bPending)
      return NextToken();
    _bPending = false;
    return _bSavedResult;
  }

  LexerToken& Tok() { return _Token; }
  const LexerToken& Tok() const { return _Token; }

  // The file's name; empty without a file. Asked for every object a reader
  // completes, so it is not copied.
  const CString& GetFileName() const;
  // The file's line, position and size; a lexer that reads ahead of its file
  // answers for it.
  virtual int32_t GetLine() const;
  // The position and size of the input while it has not ended, else 0.
  virtual int64_t GetPosition() const;
  virtual int64_t GetSize() const;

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
  static constexpr int32_t WINDOW_SIZE = 64 * 1024;

  // Lexes File from its current position; File must be a text file opened
  // for reading ("!File->IsBinary()" is reported otherwise, and lexing goes
  // on). A null file is reported and gives no tokens.
  CTextLexer(CFile* File, bool bOwnsFile);
  // Lexes the file named Path in the virtual file system, read whole into
  // memory first (lexing then never waits on the file system). With
  // nByteOrderMarkMode 1 a leading UTF-8 byte-order mark (EF BB BF) is
  // skipped; with any other mode those bytes begin the first word. A file
  // that cannot be opened is reported by CVirtualFile, one that cannot be read
  // whole is reported too; the lexer is made all the same and gives no tokens.
  // Errors name the file Path.
  CTextLexer(const CString& Path, int nByteOrderMarkMode);
  ~CTextLexer() override;

  bool NextToken() override;
  bool IsBinary() const override { return false; }
  int32_t GetLine() const override;
  int64_t GetPosition() const override;
  int64_t GetSize() const override;

  // Whether the text reads back as one word: not empty, and no byte of it
  // white space, a delimiter or a comment start. Writers of names as bare
  // text ask first.
  static bool IsWord(const CString& sText);

private:
  class CFileSource;
  class CWindowSource;

  template <typename TSource>
  bool LexToken(TSource& Source);
  template <typename TSource>
  bool SkipBlanks(TSource& Source);
  template <typename TSource>
  void SetToken(const TSource& Source, int32_t nType, const char* pText, int32_t nLength);
  template <typename TSource>
  void ReadQuotedString(TSource& Source);
  template <typename TSource>
  void ReadWord(TSource& Source);
  template <typename TSource>
  void EndWord(TSource& Source, const char* pStop, bool bHasNul);
  template <bool bPadded>
  static int32_t GetWordType(const char* pWord, int32_t nLength, bool bHasNul);
  void ReportNulByte(int32_t nLine) const;

  // The last character taken: the one before the window position, or, at
  // the start of a window, the one kept from before.
  char GetLastChar() const;

  // Read-ahead state over a CMemoryFile (null window: none): the bytes of the
  // window not taken yet lie from _nWindowPos to _nWindowEnd; _nWindowFileEnd
  // is the file position after the window, where the file stays unless moved
  // by others.
  std::unique_ptr<char[]> _pWindow;
  int32_t _nWindowCapacity = 0;
  int32_t _nWindowPos = 0;
  int32_t _nWindowEnd = 0;
  int64_t _nWindowFileEnd = -1;
  // Line feeds taken (from the file's line when the lexer was made); the line
  // of the last character taken is one less while that character is itself a
  // line feed, as the line rises only with the character after it.
  int32_t _nLineFeeds = 1;
  // The last character taken before the window's first.
  char _cLastChar = 0;
  // The last token ended by looking at the character after it.
  bool _bPushedBack = false;
  bool _bWindowStarted = false;
  bool _bEnded = false;
};
