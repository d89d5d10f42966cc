// Fuzzes the text lexer, which reads mods, saves and network commands.
//
// The input is lexed from an exact-size heap block, so that the address
// sanitizer sees any read past it, once through the lexer's read-ahead over a
// memory file and once character by character; the two must agree. The
// checks below abort on a broken promise of the lexer, which libFuzzer
// reports as a crash.

#include "qor_core/assert.h"
#include "qor_core/memoryfile.h"
#include "qor_parser/lexer.h"

#include "../qor_parser/char_by_char_file.h"
#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
bool IsKnownType(int32_t nType)
{
  switch (nType)
  {
  case LEXER_TOKEN_EQUALS:
  case LEXER_TOKEN_OPEN_BRACE:
  case LEXER_TOKEN_CLOSE_BRACE:
  case LEXER_TOKEN_OPEN_PARENTHESIS:
  case LEXER_TOKEN_CLOSE_PARENTHESIS:
  case LEXER_TOKEN_COMMA:
  case LEXER_TOKEN_NUMBER:
  case LEXER_TOKEN_STRING:
  case LEXER_TOKEN_GREATER_THAN:
  case LEXER_TOKEN_LESS_THAN:
    return true;
  default:
    // A keyword or a dynamic token found by name.
    return nType >= 11 && nType <= CLexer::GetUsedLookupIndices() && nType != LEXER_TOKEN_END_OF_INPUT;
  }
}
struct SLexed
{
  std::vector<std::string> Texts;
  std::vector<int64_t> Numbers; // type, quoted mark, line and position per token
};

// Takes every token, every few through Peek first as the script reader
// does, checking what the lexer promises of each.
SLexed LexAll(CFile* pFile, size_t nSize, int32_t nLineFeeds)
{
  SLexed Lexed;
  CTextLexer Lexer(pFile, true);
  size_t nTokens = 0;
  size_t nTextBytes = 0;
  for (;;)
  {
    if (nTokens % 3 == 1)
    {
      const bool bPeeked = Lexer.Peek();
      Require(Lexer.IsPending());
      Require(Lexer.NextToken() == bPeeked);
      if (!bPeeked)
        break;
    }
    else if (!Lexer.NextToken())
    {
      break;
    }
    ++nTokens;
    const LexerToken& Tok = Lexer.Tok();
    const int32_t nLength = Tok.GetLength();
    Require(nLength >= 0);
    Require(Tok.GetString()[nLength] == '\0');
    Require(IsKnownType(Tok.GetType()));
    if (Tok.IsQuoted())
    {
      Require(Tok.GetType() == LEXER_TOKEN_STRING);
      Require(nLength < MAX_TOKEN_SIZE);
    }
    else
    {
      Require(nLength >= 1);
    }
    nTextBytes += static_cast<size_t>(nLength);
    // Every token takes at least one byte of the input, and no text holds
    // more bytes than the input had.
    Require(nTokens <= nSize);
    Require(nTextBytes <= nSize);
    Require(Lexer.GetLine() >= 1 && Lexer.GetLine() <= nLineFeeds + 1);
    Require(Lexer.GetPosition() >= 0 && Lexer.GetPosition() <= static_cast<int64_t>(nSize));

    Lexed.Texts.emplace_back(Tok.GetString(), static_cast<size_t>(nLength));
    Lexed.Numbers.insert(Lexed.Numbers.end(), {Tok.GetType(), Tok.IsQuoted(), Lexer.GetLine(), Lexer.GetPosition()});
  }
  Require(!Lexer.NextToken());
  Lexed.Numbers.insert(Lexed.Numbers.end(), {Lexer.GetLine(), Lexer.GetPosition(), Lexer.GetSize()});
  return Lexed;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  // Over-long tokens are reported by design; here that is expected.
  static const bool s_bInstalled = (SetAssertionCallback(&IgnoreAssertion), true);
  (void)s_bInstalled;
  if (nSize > 1 << 20)
    return 0;

  // An exact-size copy, so that reading past it is caught.
  std::unique_ptr<char[]> Buffer(new char[nSize]);
  std::memcpy(Buffer.get(), pData, nSize);
  int32_t nLineFeeds = 0;
  for (size_t i = 0; i < nSize; ++i)
    nLineFeeds += Buffer[i] == '\n';
  const int32_t nSize32 = static_cast<int32_t>(nSize);

  // Over a memory file the lexer reads ahead in windows and counts lines
  // itself; over any other file it reads character by character. Both must
  // give the same tokens, lines and positions.
  const SLexed Window = LexAll(new CMemoryFile(Buffer.get(), nSize32, 1, OPEN_READ, false), nSize, nLineFeeds);
  const SLexed CharByChar = LexAll(new CCharByCharFile(Buffer.get(), nSize32), nSize, nLineFeeds);
  Require(Window.Texts == CharByChar.Texts);
  Require(Window.Numbers == CharByChar.Numbers);
  return 0;
}
