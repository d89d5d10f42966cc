#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "qor_core/blob.h"
#include "qor_core/file.h"
#include "qor_core/log.h"
#include "qor_core/memoryfile.h"
#include "qor_core/virtualfilesystem.h"

#include <algorithm>
#include <array>
#include <bit>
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

// Classes of the bytes: what ends a word, and how.
enum ECharClass : uint8_t
{
  CHAR_WORD = 0,
  CHAR_SPACE = 1,
  // Ends a word and is left for the next token.
  CHAR_DELIMITER = 2,
  CHAR_COMMENT = 4,
};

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

inline uint8_t ClassOf(char c)
{
  return s_aCharClasses[static_cast<uint8_t>(c)];
}

// Runs of characters, eight at a time where eight bytes can be read: each
// byte of a 64-bit word stands for one character, the first one lowest, and
// a test of all eight leaves the high bit of each byte that passes. A source
// whose span End() has TOKEN_TEXT_PADDING readable bytes behind it (the
// window) scans so throughout; others (a character at a time from a file)
// byte by byte. Bytes beyond End() are read but never count.
constexpr uint64_t LOW_7_BITS = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;
constexpr uint64_t EVERY_BYTE = 0x0101010101010101ull;

inline uint64_t Load8(const char* p)
{
  uint64_t n = 0;
  std::memcpy(&n, p, 8);
  return n;
}

// The high bits of the bytes of n that are zero.
inline uint64_t ZeroBytes(uint64_t n)
{
  return ~(((n & LOW_7_BITS) + LOW_7_BITS) | n | LOW_7_BITS);
}

// The high bits of the bytes of n that are c.
inline uint64_t BytesOf(uint64_t n, char c)
{
  return ZeroBytes(n ^ (EVERY_BYTE * static_cast<uint8_t>(c)));
}

// The high bits of the first nCount (0 to 8) bytes.
constexpr std::array<uint64_t, 9> s_aFirstBytes = {
    0,
    0x80ull,
    0x8080ull,
    0x808080ull,
    0x80808080ull,
    0x8080808080ull,
    0x808080808080ull,
    0x80808080808080ull,
    HIGH_BITS,
};

// The number of high bits in n (one per byte at most), without the library
// call that a population count is on the base instruction set.
inline int32_t CountHighBits(uint64_t nHighBits)
{
  return static_cast<int32_t>(((nHighBits >> 7) * EVERY_BYTE) >> 56);
}

// The end of the run from p, at most pEnd, before the first byte that
// Stops marks.
template <typename TStops>
const char* ScanPadded(const char* p, const char* pEnd, TStops&& Stops)
{
  for (;;)
  {
    const uint64_t nStops = Stops(Load8(p));
    // Most runs end in their first eight bytes.
    if (nStops != 0 || pEnd - p < 8)
      return p + std::min<ptrdiff_t>(std::countr_zero(nStops | (uint64_t{1} << 63)) / 8, pEnd - p);
    p += 8;
  }
}

// The line feeds from p to pEnd.
inline int32_t CountLineFeedsPadded(const char* p, const char* pEnd)
{
  int32_t nLineFeeds = 0;
  for (; pEnd - p >= 8; p += 8)
    nLineFeeds += CountHighBits(BytesOf(Load8(p), '\n'));
  return nLineFeeds + CountHighBits(BytesOf(Load8(p), '\n') & s_aFirstBytes[pEnd - p]);
}

// The high bits of the bytes of n that end a word: white space, the
// delimiters and the comment characters (the bytes of classes other than
// CHAR_WORD), and, so that they are handled apart, zero bytes.
inline uint64_t WordStopBytes(uint64_t n)
{
  const uint64_t nLow7 = n & LOW_7_BITS;
  // For the bytes below 128, which are the only ones that can stop a word:
  // the high bit when the byte is at least c, and when it is c.
  const auto AtLeast = [&](char c) { return nLow7 + EVERY_BYTE * static_cast<uint8_t>(0x80 - c); };
  const auto Is = [&](char c) { return ~((nLow7 ^ (EVERY_BYTE * static_cast<uint8_t>(c))) + LOW_7_BITS); };
  const uint64_t nStops = (AtLeast('\t') & ~AtLeast('\r' + 1)) | (AtLeast(' ') & ~AtLeast('#' + 1)) |
                          (AtLeast('(') & ~AtLeast(')' + 1)) | (AtLeast(';') & ~AtLeast('>' + 1)) | Is(',') |
                          Is('{') | Is('}') | Is('\0');
  return nStops & ~n & HIGH_BITS;
}

// The high bits of the bytes of n that are white space: space, or a byte
// from '\t' to '\r'.
inline uint64_t SpaceBytes(uint64_t n)
{
  const uint64_t nLow7 = n & LOW_7_BITS;
  const uint64_t nFromTab = nLow7 + EVERY_BYTE * (0x80 - '\t');
  const uint64_t nPastReturn = nLow7 + EVERY_BYTE * (0x80 - '\r' - 1);
  return BytesOf(n, ' ') | (nFromTab & ~nPastReturn & ~n & HIGH_BITS);
}

// The end of the run of word characters from p, at most pEnd; a zero byte
// stops the run too.
template <bool bPadded>
const char* ScanWordRun(const char* p, const char* pEnd)
{
  if constexpr (bPadded)
    return ScanPadded(p, pEnd, WordStopBytes);
  while (p != pEnd && ClassOf(*p) == CHAR_WORD && *p != '\0')
    ++p;
  return p;
}

// The end of the run of white space from p, at most pEnd; its line feeds
// are added to nLineFeeds.
template <bool bPadded>
const char* ScanSpaceRun(const char* p, const char* pEnd, int32_t& nLineFeeds)
{
  if constexpr (bPadded)
  {
    const char* const pStop = ScanPadded(p, pEnd, [](uint64_t n) { return ~SpaceBytes(n) & HIGH_BITS; });
    nLineFeeds += CountLineFeedsPadded(p, pStop);
    return pStop;
  }
  while (p != pEnd && ClassOf(*p) == CHAR_SPACE)
  {
    nLineFeeds += *p == '\n' ? 1 : 0;
    ++p;
  }
  return p;
}

// The end of the run of a quoted string's plain characters from p, at most
// pEnd: a double quote, a backslash or a zero byte stops it. Its line feeds
// are added to nLineFeeds.
template <bool bPadded>
const char* ScanStringRun(const char* p, const char* pEnd, int32_t& nLineFeeds)
{
  if constexpr (bPadded)
  {
    const char* const pStop =
        ScanPadded(p, pEnd, [](uint64_t n) { return BytesOf(n, '"') | BytesOf(n, '\\') | ZeroBytes(n); });
    nLineFeeds += CountLineFeedsPadded(p, pStop);
    return pStop;
  }
  while (p != pEnd && *p != '"' && *p != '\\' && *p != '\0')
  {
    nLineFeeds += *p == '\n' ? 1 : 0;
    ++p;
  }
  return p;
}

// The token kinds of the characters that are tokens of their own.
constexpr std::array<int32_t, 256> MakeOperatorTokens()
{
  std::array<int32_t, 256> aTokens{};
  aTokens[static_cast<uint8_t>('=')] = LEXER_TOKEN_EQUALS;
  aTokens[static_cast<uint8_t>('{')] = LEXER_TOKEN_OPEN_BRACE;
  aTokens[static_cast<uint8_t>('}')] = LEXER_TOKEN_CLOSE_BRACE;
  aTokens[static_cast<uint8_t>('(')] = LEXER_TOKEN_OPEN_PARENTHESIS;
  aTokens[static_cast<uint8_t>(')')] = LEXER_TOKEN_CLOSE_PARENTHESIS;
  aTokens[static_cast<uint8_t>(',')] = LEXER_TOKEN_COMMA;
  aTokens[static_cast<uint8_t>('>')] = LEXER_TOKEN_GREATER_THAN;
  aTokens[static_cast<uint8_t>('<')] = LEXER_TOKEN_LESS_THAN;
  return aTokens;
}

constexpr std::array<int32_t, 256> s_aOperatorTokens = MakeOperatorTokens();

inline bool IsNumberStart(char c)
{
  return (c >= '0' && c <= '9') || c == '-';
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

// Both sources hand the lexer its characters as spans: Fill makes at least
// one character available from Begin() to End(), Take consumes the ones
// before a point of that span (telling how many of them were line feeds),
// and PushBack gives the character at Begin(), which was looked at but not
// taken, back to the next token, as the file's UngetChar would.

// The characters of any file, one GetChar at a time; the file counts lines.
class CTextLexer::CFileSource
{
public:
  static constexpr bool PADDED = false;

  explicit CFileSource(CFile& File) : _File(File) {}

  bool Fill()
  {
    if (_bHeld)
      return true;
    const char c = _File.GetChar();
    if (c == END_OF_DATA && !_File.IsGood())
      return false;
    _cHeld = c;
    _bHeld = true;
    return true;
  }

  const char* Begin() const { return &_cHeld; }
  const char* End() const { return &_cHeld + (_bHeld ? 1 : 0); }

  void Take(const char* pEnd, int32_t /*nLineFeeds*/)
  {
    if (pEnd != &_cHeld)
      _bHeld = false;
  }

  void PushBack()
  {
    _File.UngetChar();
    _bHeld = false;
  }

  int32_t GetLine() const { return _File.GetLine(); }

private:
  CFile& _File;
  char _cHeld = 0;
  bool _bHeld = false;
};

// The characters of a memory file from the lexer's window, with the file's
// rules for the line counter and the push-back. The window's state lives in
// the lexer; this is the view a token is read through.
class CTextLexer::CWindowSource
{
public:
  // The window has TOKEN_TEXT_PADDING bytes behind its capacity.
  static constexpr bool PADDED = true;

  explicit CWindowSource(CTextLexer& Lexer) : _Lexer(Lexer), _pData(Lexer._pWindow.get()) {}

  CWindowSource(const CWindowSource&) = delete;
  CWindowSource& operator=(const CWindowSource&) = delete;

  bool Fill()
  {
    if (_Lexer._nWindowPos != _Lexer._nWindowEnd) [[likely]]
      return true;
    _Lexer._cLastChar = _Lexer.GetLastChar();
    if (Refill())
      return true;
    _Lexer._cLastChar = END_OF_DATA;
    _Lexer._nWindowPos = 0;
    _Lexer._nWindowEnd = 0;
    _Lexer._bEnded = true;
    return false;
  }

  const char* Begin() const { return _pData + _Lexer._nWindowPos; }
  const char* End() const { return _pData + _Lexer._nWindowEnd; }

  void Take(const char* pEnd, int32_t nLineFeeds)
  {
    _Lexer._nWindowPos = static_cast<int32_t>(pEnd - _pData);
    _Lexer._nLineFeeds += nLineFeeds;
  }

  // Only ever the character just looked at, as the last step of a token:
  // the next token takes it again.
  void PushBack() { _Lexer._bPushedBack = true; }

  int32_t GetLine() const { return _Lexer.GetLine(); }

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
      // Its line is the file's: taking it leaves that line as it is.
      _Lexer._nLineFeeds = File.GetLine();
      _Lexer._nWindowFileEnd = File.Tell();
      if (c == END_OF_DATA && !File.IsGood())
        return false;
      _pData[0] = c;
      _Lexer._nWindowPos = 0;
      _Lexer._nWindowEnd = 1;
      return true;
    }
    const int64_t nTell = File.Tell();
    const int64_t nRemaining = File.GetSize() - nTell;
    if (nRemaining <= 0)
      return false;
    const int32_t nCount = static_cast<int32_t>(std::min<int64_t>(nRemaining, _Lexer._nWindowCapacity));
    if (!File.Read(_pData, nCount))
      return false;
    _Lexer._nWindowPos = 0;
    _Lexer._nWindowEnd = nCount;
    _Lexer._nWindowFileEnd = nTell + nCount;
    return true;
  }

  CTextLexer& _Lexer;
  char* const _pData;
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

const CString& CLexer::GetFileName() const
{
  static const CString s_sNoFile;
  return _pFile != nullptr ? _pFile->GetFileName() : s_sNoFile;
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
  if (File == nullptr)
    return;
  QOR_ASSERT(!File->IsBinary());
  if (typeid(*File) == typeid(CMemoryFile) && !File->IsWriteMode())
  {
    _nLineFeeds = File->GetLine();
    // A short text (a command, a console line) needs no full window.
    _nWindowCapacity = static_cast<int32_t>(std::clamp<int64_t>(File->GetSize(), 1, WINDOW_SIZE));
    // Zeroed once: the run scanners read the bytes behind the data too.
    _pWindow.reset(new char[static_cast<size_t>(_nWindowCapacity + TOKEN_TEXT_PADDING)]());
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
  if (_pWindow == nullptr)
  {
    if (_pFile == nullptr)
      return false;
    CFileSource Source(*_pFile);
    return LexToken(Source);
  }
  // The window is made over a CMemoryFile only: asked without a virtual call.
  if (_bWindowStarted && static_cast<const CMemoryFile*>(_pFile)->CMemoryFile::Tell() != _nWindowFileEnd)
  {
    // Someone moved the file: read on from where it is now.
    _cLastChar = GetLastChar();
    _nWindowPos = 0;
    _nWindowEnd = 0;
    _bEnded = false;
  }
  _bPushedBack = false;
  CWindowSource Source(*this);
  return LexToken(Source);
}

char CTextLexer::GetLastChar() const
{
  return _nWindowPos > 0 ? _pWindow[_nWindowPos - 1] : _cLastChar;
}

int32_t CTextLexer::GetLine() const
{
  if (_pWindow == nullptr)
    return CLexer::GetLine();
  return _nLineFeeds - (GetLastChar() == '\n' ? 1 : 0);
}

// As the file would tell it: after the last byte taken from the data, which a
// pushed-back character does not give back.
int64_t CTextLexer::GetPosition() const
{
  if (_pWindow == nullptr || !_bWindowStarted)
    return CLexer::GetPosition();
  if (_bEnded)
    return 0;
  return _nWindowFileEnd - (_nWindowEnd - _nWindowPos) + (_bPushedBack ? 1 : 0);
}

int64_t CTextLexer::GetSize() const
{
  if (_pWindow != nullptr && _bEnded)
    return 0;
  return CLexer::GetSize();
}

template <typename TSource>
bool CTextLexer::LexToken(TSource& Source)
{
  if (!SkipBlanks(Source))
    return false;
  const char* p = Source.Begin();
  const char c = *p;
  if (ClassOf(c) == CHAR_WORD)
  {
    ReadWord(Source);
    return true;
  }
  Source.Take(p + 1, 0);
  if (c == '"')
    ReadQuotedString(Source);
  else
    SetToken(Source, s_aOperatorTokens[static_cast<uint8_t>(c)], p, 1);
  return true;
}

// The token's type and text, taken straight from a padded source.
template <typename TSource>
void CTextLexer::SetToken(const TSource& /*Source*/, int32_t nType, const char* pText, int32_t nLength)
{
  if constexpr (TSource::PADDED)
    _Token.SetPadded(nType, pText, nLength);
  else
    _Token.Set(nType, pText, nLength);
}

// White space and comments, up to the first character of a token (at
// Source.Begin(), not taken). False when the input ends first.
template <typename TSource>
bool CTextLexer::SkipBlanks(TSource& Source)
{
  for (;;)
  {
    if (!Source.Fill())
      return false;
    // Most tokens follow the blank that ended the one before.
    if ((ClassOf(*Source.Begin()) & (CHAR_SPACE | CHAR_COMMENT)) == 0)
      return true;
    const char* const pEnd = Source.End();
    int32_t nLineFeeds = 0;
    const char* p = ScanSpaceRun<TSource::PADDED>(Source.Begin(), pEnd, nLineFeeds);
    Source.Take(p, nLineFeeds);
    if (p == pEnd)
      continue;
    if (ClassOf(*p) != CHAR_COMMENT)
      return true;
    // The rest of the line, its line feed included.
    for (;;)
    {
      if (!Source.Fill())
        return false;
      const char* const pFrom = Source.Begin();
      const char* const pTo = Source.End();
      const char* pLineFeed = static_cast<const char*>(std::memchr(pFrom, '\n', static_cast<size_t>(pTo - pFrom)));
      if (pLineFeed != nullptr)
      {
        Source.Take(pLineFeed + 1, 1);
        break;
      }
      Source.Take(pTo, 0);
    }
  }
}

template <typename TSource>
void CTextLexer::ReadQuotedString(TSource& Source)
{
  if constexpr (TSource::PADDED)
  {
    // A string without escapes or zero bytes that ends in the window and
    // fits the token (nearly every one): copied from there.
    const char* const p = Source.Begin();
    const char* const pEnd = Source.End();
    int32_t nLineFeeds = 0;
    const char* const q = ScanStringRun<true>(p, pEnd, nLineFeeds);
    if (q != pEnd && *q == '"' && q - p < MAX_TOKEN_SIZE - 1) [[likely]]
    {
      _Token.SetPadded(LEXER_TOKEN_STRING, p, static_cast<int32_t>(q - p));
      _Token.SetQuoted(true);
      Source.Take(q + 1, nLineFeeds);
      return;
    }
  }

  _Token.ClearText();
  // Characters stored so far; at most MAX_TOKEN_SIZE - 1 are.
  int32_t nPos = 0;
  // The previous character was a backslash that may still be escaping.
  bool bAfterBackslash = false;
  // That backslash was kept (it may have come after the 255th character).
  bool bBackslashStored = false;
  bool bHasNul = false;

  // The characters from pText on, as far as there is room for them.
  const auto Store = [&](const char* pText, int32_t nCount)
  {
    nCount = std::min(nCount, MAX_TOKEN_SIZE - 1 - nPos);
    if (nCount <= 0)
      return;
    _Token.AppendText(pText, nCount);
    nPos += nCount;
  };

  while (Source.Fill())
  {
    const char* p = Source.Begin();
    if (bAfterBackslash)
    {
      bAfterBackslash = false;
      const char c = *p;
      Source.Take(p + 1, c == '\n' ? 1 : 0);
      if (c == '"')
      {
        if (bBackslashStored)
          _Token.SetCharAt(nPos - 1, '"');
        continue;
      }
      if (c == '\\')
        continue;
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
          << "Location: " << GetFileName().c_str() << "(" << Source.GetLine()
          << "): Backslash followed by neither quote nor backslash, if you meant to write a single backslash, "
             "write two backslashes.\n";
      bHasNul |= c == '\0' && nPos < MAX_TOKEN_SIZE - 1;
      Store(&c, 1);
      continue;
    }

    // A run of plain characters, line feeds included.
    const char* const pEnd = Source.End();
    int32_t nLineFeeds = 0;
    const char* const q = ScanStringRun<TSource::PADDED>(p, pEnd, nLineFeeds);
    Store(p, static_cast<int32_t>(q - p));
    if (q == pEnd)
    {
      Source.Take(q, nLineFeeds);
      continue;
    }
    const char cStop = *q;
    Source.Take(q + 1, nLineFeeds);
    if (cStop == '"')
      break;
    if (cStop == '\0')
    {
      // Kept as a character, and reported below when it was kept.
      bHasNul |= nPos < MAX_TOKEN_SIZE - 1;
      Store(&cStop, 1);
      continue;
    }
    bAfterBackslash = true;
    bBackslashStored = nPos < MAX_TOKEN_SIZE - 1;
    Store(&cStop, 1);
  }

  QOR_ASSERT(nPos < MAX_TOKEN_SIZE - 1);
  if (bHasNul)
    ReportNulByte(Source.GetLine());
  _Token.SetType(LEXER_TOKEN_STRING);
  _Token.SetQuoted(true);
}

template <typename TSource>
void CTextLexer::ReadWord(TSource& Source)
{
  const char* p = Source.Begin();
  const char* pEnd = Source.End();
  const char* q = ScanWordRun<TSource::PADDED>(p, pEnd);
  if constexpr (TSource::PADDED)
  {
    if (q != pEnd && *q != '\0') [[likely]]
    {
      // The whole word lies in the window (nearly always): typed and copied
      // from there.
      const int32_t nPos = static_cast<int32_t>(q - p);
      _Token.SetPadded(GetWordType<true>(p, nPos, false), p, nPos);
      if (ClassOf(*q) == CHAR_SPACE)
      {
        Source.Take(q + 1, *q == '\n' ? 1 : 0);
      }
      else
      {
        Source.Take(q, 0);
        Source.PushBack();
      }
      // Kept whole: cutting a word would turn it into another key.
      QOR_ASSERT(nPos < MAX_TOKEN_SIZE);
      return;
    }
  }
  // Across spans, or with zero bytes: gathered in the token first.
  _Token.ClearText();
  bool bHasNul = false;
  for (;;)
  {
    _Token.AppendText(p, static_cast<int32_t>(q - p));
    if (q != pEnd && *q != '\0')
      break;
    if (q != pEnd)
    {
      // A zero byte is a character of the word.
      bHasNul = true;
      _Token.AppendChar('\0');
      p = q + 1;
    }
    else
    {
      Source.Take(q, 0);
      if (!Source.Fill())
        break;
      p = Source.Begin();
      pEnd = Source.End();
    }
    q = ScanWordRun<TSource::PADDED>(p, pEnd);
  }
  _Token.SetType(GetWordType<false>(_Token.GetString(), _Token.GetLength(), bHasNul));
  _Token.SetQuoted(false);
  EndWord(Source, q != pEnd ? q : nullptr, bHasNul);
}

// The character that ended the word (null: the input ended): white space
// goes with the word, anything else begins the next token.
template <typename TSource>
void CTextLexer::EndWord(TSource& Source, const char* pStop, bool bHasNul)
{
  if (pStop != nullptr && ClassOf(*pStop) == CHAR_SPACE)
  {
    Source.Take(pStop + 1, *pStop == '\n' ? 1 : 0);
  }
  else if (pStop != nullptr)
  {
    Source.Take(pStop, 0);
    Source.PushBack();
  }
  // Kept whole: cutting a word would turn it into another key.
  const int32_t nPos = _Token.GetLength();
  QOR_ASSERT(nPos < MAX_TOKEN_SIZE);
  if (bHasNul)
    ReportNulByte(Source.GetLine());
}

// A word that begins with a digit or '-' is a number; else the keyword or
// dynamic token of its name; else a number when it holds only digits, '-'
// and '.'; else a string. With bPadded the word has TOKEN_TEXT_PADDING
// readable bytes behind it.
template <bool bPadded>
int32_t CTextLexer::GetWordType(const char* pWord, int32_t nLength, bool bHasNul)
{
  const char cFirst = pWord[0];
  if ((cFirst >= '0' && cFirst <= '9') || cFirst == '-')
    return LEXER_TOKEN_NUMBER;
  // No name holds a NUL byte, so such a word is no keyword.
  if (!bHasNul)
  {
    const int32_t nId =
        bPadded ? FindTokenByPaddedName(pWord, nLength, 0) : FindTokenByName(pWord, nLength, 0);
    if (nId != 0)
      return nId;
  }
  const bool bOnlyNumberChars = std::all_of(pWord, pWord + nLength, [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
  });
  return bOnlyNumberChars ? LEXER_TOKEN_NUMBER : LEXER_TOKEN_STRING;
}

void CTextLexer::ReportNulByte(int32_t nLine) const
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_KARVANE_ERROR)
      << "Location: " << GetFileName().c_str() << "(" << nLine
      << "): NUL byte in script text; the token reads short.\n";
}
