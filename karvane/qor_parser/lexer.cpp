#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/blob.h"
#include "qor_core/file.h"
#include "qor_core/log.h"
#include "qor_core/memoryfile.h"
#include "qor_core/virtualfilesystem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>

namespace
{
// What GetChar gives past the end of the data. A byte of that value inside
// the data is an ordinary character: only a file that is no longer good has
// ended.
constexpr char END_OF_DATA = static_cast<char>(0xFF);

// GetPosition asks the file until the read-ahead has started.
constexpr int64_t READ_AHEAD_NOT_STARTED = INT64_MIN;
constexpr int64_t READ_AHEAD_ENDED = -1;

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

// c is a byte from 0 to 255.
inline ECharClass ClassOf(int c)
{
  return static_cast<ECharClass>(s_aCharClasses[static_cast<uint8_t>(c)]);
}

inline bool IsNumberStart(int c)
{
  return (c >= '0' && c <= '9') || c == '-';
}

inline bool IsNumberChar(int c)
{
  return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

void SetSingleCharToken(LexerToken& Token, int32_t nType, char c)
{
  Token.ClearText();
  Token.AppendChar(c);
  Token.SetType(nType);
  Token.SetQuoted(false);
}

// The file named sPath, read whole, as a text memory file of that name
// standing after a byte-order mark that nByteOrderMarkMode 1 skips. Empty when
// the file cannot be opened or read whole: half a file would read as a valid
// script that lacks its end.
CMemoryFile* ReadWholeFile(const CString& sPath, int32_t nByteOrderMarkMode)
{
  CBlob* pContent = new CBlob;
  {
    CVirtualFile File(sPath, OPEN_READ, VFS_FILE_BUFFER_SIZE, true);
    if (File.IsValid() && !File.ReadAll(*pContent))
      pContent->SetSize(0);
  }
  CMemoryFile* pFile = new CMemoryFile(pContent, 1, OPEN_READ, true);
  pFile->SetFileName(sPath);
  const int8_t* pBytes = pContent->GetData();
  if (nByteOrderMarkMode == 1 && pContent->GetSize() >= 3 && static_cast<uint8_t>(pBytes[0]) == 0xEF &&
      static_cast<uint8_t>(pBytes[1]) == 0xBB && static_cast<uint8_t>(pBytes[2]) == 0xBF)
    pFile->Seek(3);
  return pFile;
}
} // namespace

// The characters of any file, one GetChar at a time; the file counts lines.
class CTextLexer::CFileSource
{
public:
  explicit CFileSource(CFile& File) : _File(File) {}

  // The next byte (0 to 255), or -1 once the input has ended.
  int Get()
  {
    const char c = _File.GetChar();
    if (c == END_OF_DATA && !_File.IsGood())
      return -1;
    return static_cast<uint8_t>(c);
  }

  void Unget() { _File.UngetChar(); }
  int32_t GetLine() const { return _File.GetLine(); }

private:
  CFile& _File;
};

// The characters of a memory file from the lexer's window, with the file's
// rules for the line counter and the push-back. The window's state lives in
// the lexer between tokens and in locals while one token is read.
class CTextLexer::CWindowSource
{
public:
  explicit CWindowSource(CTextLexer& Lexer)
      : _Lexer(Lexer), _pData(Lexer._pWindow.get()), _nPos(Lexer._nWindowPos), _nEnd(Lexer._nWindowEnd),
        _nLine(Lexer._nReadAheadLine), _cLast(Lexer._cLastChar)
  {
  }

  CWindowSource(const CWindowSource&) = delete;
  CWindowSource& operator=(const CWindowSource&) = delete;

  ~CWindowSource()
  {
    _Lexer._nWindowPos = _nPos;
    _Lexer._nWindowEnd = _nEnd;
    _Lexer._nReadAheadLine = _nLine;
    _Lexer._cLastChar = _cLast;
    // As the file would tell it: after the last byte taken from the data,
    // which a pushed-back character does not give back.
    _Lexer._nReadAheadPosition = _Lexer._bEnded
                                     ? READ_AHEAD_ENDED
                                     : _Lexer._nWindowFileEnd - (_nEnd - _nPos) + (_bPushedBack ? 1 : 0);
  }

  int Get()
  {
    if (_nPos == _nEnd) [[unlikely]]
    {
      if (!Refill())
      {
        if (_cLast == '\n')
          ++_nLine;
        _cLast = END_OF_DATA;
        _Lexer._bEnded = true;
        return -1;
      }
    }
    const char c = _pData[_nPos++];
    if (_cLast == '\n')
      ++_nLine;
    _cLast = c;
    return static_cast<uint8_t>(c);
  }

  // Only ever the character just taken, which is still in the window, and
  // only as the last step of a token: the next token's first Get takes it
  // again and so ends the push-back.
  void Unget()
  {
    --_nPos;
    if (_cLast == '\n')
      --_nLine;
    _bPushedBack = true;
  }

  int32_t GetLine() const { return _nLine; }

private:
  bool Refill()
  {
    CFile& File = *_Lexer._pFile;
    if (!_Lexer._bWindowStarted)
    {
      // The first character through the file itself: it gives back a
      // character pushed back before the lexer was made and counts the line
      // of a line feed read before.
      _Lexer._bWindowStarted = true;
      const char c = File.GetChar();
      _nLine = File.GetLine();
      _Lexer._nWindowFileEnd = File.Tell();
      if (c == END_OF_DATA && !File.IsGood())
      {
        _cLast = END_OF_DATA;
        return false;
      }
      _pData[0] = c;
      _nPos = 0;
      _nEnd = 1;
      // Counted already by the file.
      _cLast = 0;
      return true;
    }
    const int64_t nTell = File.Tell();
    const int64_t nRemaining = File.GetSize() - nTell;
    if (nRemaining <= 0)
      return false;
    const int32_t nCount = static_cast<int32_t>(std::min<int64_t>(nRemaining, _Lexer._nWindowCapacity));
    if (!File.Read(_pData, nCount))
      return false;
    _nPos = 0;
    _nEnd = nCount;
    _Lexer._nWindowFileEnd = nTell + nCount;
    return true;
  }

  CTextLexer& _Lexer;
  char* _pData;
  int32_t _nPos;
  int32_t _nEnd;
  int32_t _nLine;
  char _cLast;
  // Set by Unget; see there.
  bool _bPushedBack = false;
};

// Ids of recent words by their exact text. A word's id never changes once it
// has one (keywords are fixed, dynamic tokens are never removed), so found
// ids are kept for good; "no id" holds only while no dynamic token has been
// added since, which the count of used ids tells.
struct CTextLexer::SWordCache
{
  static constexpr int32_t ENTRY_COUNT = 512;
  static constexpr int32_t MAX_WORD_LENGTH = 47;
  // Lexers of a few words (console commands) never make a cache.
  static constexpr int32_t LOOKUPS_BEFORE_CACHE = 32;

  struct SEntry
  {
    uint32_t nHash = 0;
    int32_t nId = 0;
    int32_t nUsedIds = 0;
    uint8_t nLength = 0; // 0: empty
    char aText[MAX_WORD_LENGTH];
  };

  SEntry aEntries[ENTRY_COUNT];
};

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
  if (_bReadsAhead)
    return _nReadAheadLine;
  return _pFile != nullptr ? _pFile->GetLine() : 0;
}

int64_t CLexer::GetPosition() const
{
  if (_bReadsAhead && _nReadAheadPosition != READ_AHEAD_NOT_STARTED)
    return _nReadAheadPosition == READ_AHEAD_ENDED ? 0 : _nReadAheadPosition;
  return _pFile != nullptr && _pFile->IsGood() ? _pFile->Tell() : 0;
}

int64_t CLexer::GetSize() const
{
  if (_bReadsAhead && _nReadAheadPosition == READ_AHEAD_ENDED)
    return 0;
  return _pFile != nullptr && _pFile->IsGood() ? _pFile->GetSize() : 0;
}

CTextLexer::CTextLexer(CFile* File, bool bOwnsFile) : CLexer(File, bOwnsFile)
{
  BuildStaticTokenTable();
  QOR_ASSERT_MSG(File != nullptr, "File");
  if (File == nullptr)
    return;
  QOR_ASSERT(!File->IsBinary());
  if (typeid(*File) == typeid(CMemoryFile) && !File->IsWriteMode())
  {
    _bReadsAhead = true;
    _nReadAheadLine = File->GetLine();
    _nReadAheadPosition = READ_AHEAD_NOT_STARTED;
    // A short text (a command, a console line) needs no full window.
    _nWindowCapacity = static_cast<int32_t>(std::clamp<int64_t>(File->GetSize(), 1, WINDOW_SIZE));
    _pWindow.reset(new char[static_cast<size_t>(_nWindowCapacity)]);
  }
}

CTextLexer::CTextLexer(const CString& Path, int nByteOrderMarkMode)
    : CTextLexer(ReadWholeFile(Path, nByteOrderMarkMode), true)
{
  _nByteOrderMarkMode = nByteOrderMarkMode;
}

bool CTextLexer::IsWord(const CString& sText)
{
  if (sText.IsEmpty())
    return false;
  for (int32_t i = 0; i < sText.GetLength(); ++i)
    if (ClassOf(sText[i]) != CHAR_WORD)
      return false;
  return true;
}

CTextLexer::~CTextLexer() = default;

bool CTextLexer::NextToken()
{
  bool bResult = false;
  if (TakePending(bResult))
    return bResult;
  if (_pFile == nullptr)
    return false;
  if (!_bReadsAhead)
  {
    CFileSource Source(*_pFile);
    return LexToken(Source);
  }
  if (_bWindowStarted && _pFile->Tell() != _nWindowFileEnd)
  {
    // Someone moved the file: read on from where it is now.
    _nWindowPos = 0;
    _nWindowEnd = 0;
    _bEnded = false;
  }
  CWindowSource Source(*this);
  return LexToken(Source);
}

template <typename TSource>
bool CTextLexer::LexToken(TSource& Source)
{
  int c = 0;
  for (;;)
  {
    c = Source.Get();
    if (c < 0)
      return false;
    const ECharClass eClass = ClassOf(c);
    if (eClass == CHAR_SPACE)
      continue;
    if (eClass != CHAR_COMMENT)
      break;
    // The rest of the line, its line feed included.
    do
    {
      c = Source.Get();
      if (c < 0)
        return false;
    } while (c != '\n');
  }

  switch (c)
  {
  case '=':
    SetSingleCharToken(_Token, LEXER_TOKEN_EQUALS, '=');
    return true;
  case '{':
    SetSingleCharToken(_Token, LEXER_TOKEN_OPEN_BRACE, '{');
    return true;
  case '}':
    SetSingleCharToken(_Token, LEXER_TOKEN_CLOSE_BRACE, '}');
    return true;
  case '(':
    SetSingleCharToken(_Token, LEXER_TOKEN_OPEN_PARENTHESIS, '(');
    return true;
  case ')':
    SetSingleCharToken(_Token, LEXER_TOKEN_CLOSE_PARENTHESIS, ')');
    return true;
  case ',':
    SetSingleCharToken(_Token, LEXER_TOKEN_COMMA, ',');
    return true;
  case '>':
    SetSingleCharToken(_Token, LEXER_TOKEN_GREATER_THAN, '>');
    return true;
  case '<':
    SetSingleCharToken(_Token, LEXER_TOKEN_LESS_THAN, '<');
    return true;
  case '"':
    ReadQuotedString(Source);
    return true;
  default:
    ReadWord(Source, static_cast<char>(c));
    return true;
  }
}

template <typename TSource>
void CTextLexer::ReadQuotedString(TSource& Source)
{
  char aText[MAX_TOKEN_SIZE];
  int32_t nPos = 0;
  // The previous character was a backslash that may still be escaping.
  bool bAfterBackslash = false;
  // That backslash was kept (it may have come after the 255th character).
  bool bBackslashStored = false;
  bool bHasNul = false;

  for (;;)
  {
    const int c = Source.Get();
    if (c < 0)
      break;
    if (bAfterBackslash)
    {
      bAfterBackslash = false;
      if (c == '"')
      {
        if (bBackslashStored)
          aText[nPos - 1] = '"';
        continue;
      }
      if (c == '\\')
        continue;
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
          << "Location: " << GetFileName().c_str() << "(" << Source.GetLine()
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
      bBackslashStored = nPos < MAX_TOKEN_SIZE - 1;
      if (bBackslashStored)
        aText[nPos++] = '\\';
      continue;
    }
    if (nPos < MAX_TOKEN_SIZE - 1)
    {
      aText[nPos++] = static_cast<char>(c);
      bHasNul |= c == 0;
    }
  }

  QOR_ASSERT(nPos < MAX_TOKEN_SIZE - 1);
  aText[nPos] = '\0';
  if (bHasNul)
    ReportNulByte(Source.GetLine());
  SetText(LEXER_TOKEN_STRING, aText, nPos, bHasNul);
  _Token.SetQuoted(true);
}

template <typename TSource>
void CTextLexer::ReadWord(TSource& Source, char cFirst)
{
  // Words fit here but for the rare one of 256 characters or more, which
  // goes on in sLong.
  char aText[MAX_TOKEN_SIZE];
  std::string sLong;
  int32_t nPos = 0;
  bool bHasNul = false;
  bool bOnlyNumberChars = true;

  int c = static_cast<uint8_t>(cFirst);
  for (;;)
  {
    if (nPos < MAX_TOKEN_SIZE - 1)
    {
      aText[nPos] = static_cast<char>(c);
    }
    else
    {
      if (nPos == MAX_TOKEN_SIZE - 1)
        sLong.assign(aText, static_cast<size_t>(nPos));
      sLong += static_cast<char>(c);
    }
    ++nPos;
    bHasNul |= c == 0;
    bOnlyNumberChars &= IsNumberChar(c);

    c = Source.Get();
    if (c < 0)
      break;
    const ECharClass eClass = ClassOf(c);
    if (eClass == CHAR_SPACE)
      break;
    if (eClass != CHAR_WORD)
    {
      Source.Unget();
      break;
    }
  }

  // Kept whole: cutting a word would turn it into another key.
  QOR_ASSERT(nPos < MAX_TOKEN_SIZE);
  const char* pText = aText;
  if (nPos < MAX_TOKEN_SIZE)
    aText[nPos] = '\0';
  else
    pText = sLong.c_str();
  if (bHasNul)
    ReportNulByte(Source.GetLine());

  int32_t nType = LEXER_TOKEN_NUMBER;
  if (!IsNumberStart(static_cast<uint8_t>(cFirst)))
  {
    // No name holds a NUL byte, so such a word is no keyword; looking up the
    // text as far as its first NUL would find another word.
    const int32_t nId = bHasNul ? 0 : FindWordId(pText, nPos);
    if (nId != 0)
      nType = nId;
    else if (!bOnlyNumberChars)
      nType = LEXER_TOKEN_STRING;
  }
  SetText(nType, pText, nPos, bHasNul);
}

void CTextLexer::SetText(int32_t nType, const char* pText, int32_t nLength, bool bHasNul)
{
  if (!bHasNul)
  {
    _Token.Set(nType, pText);
    return;
  }
  // Set stops at the first zero byte; the token keeps them all.
  _Token.Set(nType, "");
  for (int32_t i = 0; i < nLength; ++i)
    _Token.AppendChar(pText[i]);
}

int32_t CTextLexer::FindWordId(const char* pszWord, int32_t nLength)
{
  if (nLength > SWordCache::MAX_WORD_LENGTH)
    return FindTokenByName(pszWord, 0);
  if (_pWordCache == nullptr)
  {
    if (++_nLookups < SWordCache::LOOKUPS_BEFORE_CACHE)
      return FindTokenByName(pszWord, 0);
    _pWordCache = std::make_unique<SWordCache>();
  }

  // FNV-1a over the exact bytes: the cache tells spellings apart.
  uint32_t nHash = 0x811C9DC5u;
  for (int32_t i = 0; i < nLength; ++i)
    nHash = (nHash ^ static_cast<uint8_t>(pszWord[i])) * 16777619u;
  SWordCache::SEntry& Entry = _pWordCache->aEntries[nHash & (SWordCache::ENTRY_COUNT - 1)];
  const bool bSameWord = Entry.nLength == nLength && Entry.nHash == nHash &&
                         std::memcmp(Entry.aText, pszWord, static_cast<size_t>(nLength)) == 0;
  if (bSameWord && Entry.nId != 0)
    return Entry.nId;
  // Read before the lookup: a token added meanwhile makes the entry stale.
  const int32_t nUsedIds = GetUsedLookupIndices();
  if (bSameWord && Entry.nUsedIds == nUsedIds)
    return 0;

  const int32_t nId = FindTokenByName(pszWord, 0);
  Entry.nHash = nHash;
  Entry.nId = nId;
  Entry.nUsedIds = nUsedIds;
  Entry.nLength = static_cast<uint8_t>(nLength);
  std::memcpy(Entry.aText, pszWord, static_cast<size_t>(nLength));
  return nId;
}

void CTextLexer::ReportNulByte(int32_t nLine) const
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "Location: " << GetFileName().c_str() << "(" << nLine
      << "): NUL byte in script text; the token reads short.\n";
}
