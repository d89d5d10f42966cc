#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/file.h"
#include "qor_core/log.h"

#include <array>
#include <cstdint>

namespace
{
// What GetChar gives past the end of the data. A byte of that value inside
// the data is an ordinary character: only a file that is no longer good has
// ended.
constexpr char END_OF_DATA = static_cast<char>(0xFF);

enum ECharClass : uint8_t
{
  CHAR_WORD = 0,
  CHAR_SPACE,
  // Ends a word and is left for the next token.
  CHAR_DELIMITER,
  CHAR_COMMENT,
};

// One lookup per character instead of a chain of comparisons: the lexer
// classifies every byte of the input.
constexpr std::array<uint8_t, 256> MakeCharClasses()
{
  std::array<uint8_t, 256> aClasses{};
  for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
    aClasses[static_cast<uint8_t>(c)] = CHAR_SPACE;
  for (const char c : {'=', '{', '}', '(', ')', ',', '>', '<', '"'})
    aClasses[static_cast<uint8_t>(c)] = CHAR_DELIMITER;
  for (const char c : {'!', '#', ';'})
    aClasses[static_cast<uint8_t>(c)] = CHAR_COMMENT;
  return aClasses;
}

constexpr std::array<uint8_t, 256> s_aCharClasses = MakeCharClasses();

inline ECharClass ClassOf(char c)
{
  return static_cast<ECharClass>(s_aCharClasses[static_cast<uint8_t>(c)]);
}

inline bool IsNumberStart(char c)
{
  return (c >= '0' && c <= '9') || c == '-';
}

inline bool IsNumberChar(char c)
{
  return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

inline bool HasEnded(CFile& File, char c)
{
  return c == END_OF_DATA && !File.IsGood();
}

void SetSingleCharToken(LexerToken& Token, int32_t nType, char c)
{
  Token.ClearText();
  Token.AppendChar(c);
  Token.SetType(nType);
  Token.SetQuoted(false);
}
} // namespace

CLexer::CLexer(CFile* pFile, bool bOwnsFile) : _pFile(pFile), _bOwnsFile(bOwnsFile) {}

CLexer::~CLexer()
{
  if (_bOwnsFile)
    delete _pFile;
}

bool CLexer::Peek()
{
  if (!_bPending)
  {
    _bSavedResult = NextToken();
    if (!_bSavedResult)
      _Token.SetType(LEXER_TOKEN_END_OF_INPUT);
    _bPending = true;
  }
  return _bSavedResult;
}

CString CLexer::GetFileName() const
{
  return _pFile != nullptr ? _pFile->GetFileName() : CString();
}

int32_t CLexer::GetLine() const
{
  return _pFile != nullptr ? _pFile->GetLine() : 0;
}

int64_t CLexer::GetPosition() const
{
  return _pFile != nullptr && _pFile->IsGood() ? _pFile->Tell() : 0;
}

int64_t CLexer::GetSize() const
{
  return _pFile != nullptr && _pFile->IsGood() ? _pFile->GetSize() : 0;
}

CTextLexer::CTextLexer(CFile* File, bool bOwnsFile) : CLexer(File, bOwnsFile)
{
  BuildStaticTokenTable();
  QOR_ASSERT_MSG(File != nullptr, "File");
  if (File != nullptr)
    QOR_ASSERT(!File->IsBinary());
}

CTextLexer::~CTextLexer() = default;

bool CTextLexer::NextToken()
{
  bool bResult = false;
  if (TakePending(bResult))
    return bResult;
  if (_pFile == nullptr)
    return false;
  CFile& File = *_pFile;

  char c = 0;
  for (;;)
  {
    c = File.GetChar();
    if (HasEnded(File, c))
      return false;
    const ECharClass eClass = ClassOf(c);
    if (eClass == CHAR_SPACE)
      continue;
    if (eClass != CHAR_COMMENT)
      break;
    // The rest of the line, its line feed included.
    do
    {
      c = File.GetChar();
      if (HasEnded(File, c))
        return false;
    } while (c != '\n');
  }

  switch (c)
  {
  case '=':
    SetSingleCharToken(_Token, LEXER_TOKEN_EQUALS, c);
    return true;
  case '{':
    SetSingleCharToken(_Token, LEXER_TOKEN_OPEN_BRACE, c);
    return true;
  case '}':
    SetSingleCharToken(_Token, LEXER_TOKEN_CLOSE_BRACE, c);
    return true;
  case '(':
    SetSingleCharToken(_Token, LEXER_TOKEN_OPEN_PARENTHESIS, c);
    return true;
  case ')':
    SetSingleCharToken(_Token, LEXER_TOKEN_CLOSE_PARENTHESIS, c);
    return true;
  case ',':
    SetSingleCharToken(_Token, LEXER_TOKEN_COMMA, c);
    return true;
  case '>':
    SetSingleCharToken(_Token, LEXER_TOKEN_GREATER_THAN, c);
    return true;
  case '<':
    SetSingleCharToken(_Token, LEXER_TOKEN_LESS_THAN, c);
    return true;
  case '"':
    return ReadQuotedString();
  default:
    ReadWord(c);
    return true;
  }
}

bool CTextLexer::ReadQuotedString()
{
  CFile& File = *_pFile;
  _Token.ClearText();
  int32_t nPos = 0;
  // The previous character was a backslash that may still be escaping.
  bool bAfterBackslash = false;
  // That backslash was kept (it may have come after the 255th character).
  bool bBackslashStored = false;
  bool bHasNul = false;

  const auto Store = [&](char c) {
    if (nPos >= MAX_TOKEN_SIZE - 1)
      return false;
    _Token.AppendChar(c);
    ++nPos;
    return true;
  };

  for (;;)
  {
    const char c = File.GetChar();
    if (HasEnded(File, c))
      break;
    if (bAfterBackslash)
    {
      bAfterBackslash = false;
      if (c == '"')
      {
        if (bBackslashStored)
          _Token.SetCharAt(nPos - 1, '"');
        continue;
      }
      if (c == '\\')
        continue;
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
          << "Location: " << File.GetFileName().c_str() << "(" << File.GetLine()
          << "): Backslash followed by neither quote nor backslash, if you meant to write a single backslash, "
             "write two backslashes.\n";
    }
    else if (c == '"')
    {
      break;
    }
    else if (c == '\\')
    {
      bAfterBackslash = true;
      bBackslashStored = Store(c);
      continue;
    }
    bHasNul |= c == '\0';
    Store(c);
  }

  QOR_ASSERT(nPos < MAX_TOKEN_SIZE - 1);
  if (bHasNul)
    ReportNulByte();
  _Token.SetType(LEXER_TOKEN_STRING);
  _Token.SetQuoted(true);
  return true;
}

void CTextLexer::ReadWord(char cFirst)
{
  CFile& File = *_pFile;
  _Token.ClearText();
  _Token.AppendChar(cFirst);
  int32_t nPos = 1;
  bool bHasNul = cFirst == '\0';
  bool bOnlyNumberChars = IsNumberChar(cFirst);

  for (;;)
  {
    const char c = File.GetChar();
    if (HasEnded(File, c))
      break;
    const ECharClass eClass = ClassOf(c);
    if (eClass == CHAR_SPACE)
      break;
    if (eClass != CHAR_WORD)
    {
      File.UngetChar();
      break;
    }
    _Token.AppendChar(c);
    ++nPos;
    bHasNul |= c == '\0';
    bOnlyNumberChars &= IsNumberChar(c);
  }

  // Kept whole: cutting a word would turn it into another key.
  QOR_ASSERT(nPos < MAX_TOKEN_SIZE);
  if (bHasNul)
    ReportNulByte();

  _Token.SetQuoted(false);
  if (IsNumberStart(cFirst))
  {
    _Token.SetType(LEXER_TOKEN_NUMBER);
    return;
  }
  // No name holds a NUL byte, so such a word is no keyword; looking up the
  // text as far as its first NUL would find another word.
  const int32_t nId = bHasNul ? 0 : FindTokenByName(_Token.GetString(), 0);
  if (nId != 0)
    _Token.SetType(nId);
  else
    _Token.SetType(bOnlyNumberChars ? LEXER_TOKEN_NUMBER : LEXER_TOKEN_STRING);
}

void CTextLexer::ReportNulByte() const
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "Location: " << _pFile->GetFileName().c_str() << "(" << _pFile->GetLine()
      << "): NUL byte in script text; the token reads short.\n";
}
