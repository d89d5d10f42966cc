// Fuzzes the binary token lexer, which reads binary saves and the command
// packets of other machines, and the reader and writer over both formats.
//
// For each input:
//   1. the binary lexer takes every token of it, and every few tokens through
//      Peek first, as the script reader does; each token must be one the
//      format defines, and a stream that ended (cleanly or with an error)
//      stays ended;
//   2. the reader reads the input as a binary stream and as script text into
//      a tree that keeps every statement;
//   3. the text tree goes to binary, is read back, goes to text, is read back
//      and goes to binary again: the two binary streams must be equal (the
//      first conversion normalises: numbers become whole, words strings).
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. The checks below abort on a broken
// promise, which libFuzzer reports as a crash.

#include "qor_core/assert.h"
#include "qor_core/memoryfile.h"
#include "qor_parser/binarylexer.h"
#include "qor_parser/tokennames.h"

#include "../qor_parser/script_roundtrip.h"
#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace NScriptRoundTrip;

namespace
{
bool IsBinaryTokenType(int32_t nType)
{
  switch (nType)
  {
  case LEXER_TOKEN_NUMBER:
  case LEXER_TOKEN_FIXED_POINT:
  case LEXER_TOKEN_BOOL:
  case LEXER_TOKEN_STRING:
  case LEXER_TOKEN_LONG_FLOAT:
  case LEXER_TOKEN_UNUM64:
    return true;
  default:
    // Keys, operators, braces, and keywords or dynamic tokens found by name.
    return IsBinaryKeyCode(nType) || IsDynamicToken(nType);
  }
}

void LexBinary(const uint8_t* pData, size_t nSize)
{
  CScriptInput Input(EForm::Binary, std::string(reinterpret_cast<const char*>(pData), nSize));
  CBinLexer& Lexer = *Input.BinLexer();
  size_t nTokens = 0;
  for (;;)
  {
    const bool bPeek = nTokens % 3 == 1;
    bool bToken = false;
    if (bPeek)
    {
      const bool bPeeked = Lexer.Peek();
      Require(Lexer.IsPending());
      bToken = Lexer.NextToken();
      Require(bToken == bPeeked);
    }
    else
    {
      bToken = Lexer.NextToken();
    }
    if (!bToken)
      break;
    ++nTokens;
    const LexerToken& Tok = Lexer.Tok();
    Require(IsBinaryTokenType(Tok.GetType()));
    Require(Tok.GetLength() >= 0 && Tok.GetString()[Tok.GetLength()] == '\0');
    Require(Tok.IsQuoted() == (Tok.GetType() == LEXER_TOKEN_STRING));
    // Every record takes at least its two-byte code.
    Require(nTokens * 2 <= nSize);
  }
  Require(Lexer.HasError() == !Lexer.GetErrorText().IsEmpty());
  if (Lexer.HasError())
    Require(Lexer.Tok().GetType() == LEXER_TOKEN_END_OF_INPUT && Lexer.Tok().GetLength() == 0);
  Require(!Lexer.NextToken());
  Require(!Lexer.Peek());
}

void ReadTree(EForm eForm, const std::string& sBytes, CScriptTree& Tree)
{
  CScriptInput Input(eForm, sBytes);
  Tree.Read(Input.Reader());
}

// The text lexer makes value kinds of the keywords "long_float" and "unum64"
// that have no text of their own: such trees do not come back the same.
bool HasValueKeyword(const CScriptTree& Tree)
{
  for (const CScriptTree::SEntry& Entry : Tree.Entries)
  {
    for (const LexerToken* pToken : {&Entry.Key, &Entry.Value})
      if (pToken->GetType() == LEXER_TOKEN_LONG_FLOAT || pToken->GetType() == LEXER_TOKEN_UNUM64)
        return true;
    if (Entry.pChild != nullptr && HasValueKeyword(*Entry.pChild))
      return true;
  }
  return false;
}

void RoundTrip(const uint8_t* pData, size_t nSize)
{
  CScriptTree FromText;
  ReadTree(EForm::Text, std::string(reinterpret_cast<const char*>(pData), nSize), FromText);
  if (HasValueKeyword(FromText))
    return;

  bool bFailed = false;
  const std::string sBinary = WriteScript(EForm::Binary, [&](CWriter& W) { W.WriteTopLevel(FromText); }, &bFailed);
  if (bFailed)
    return;
  CScriptTree FromBinary;
  ReadTree(EForm::Binary, sBinary, FromBinary);
  // A quoted string of the text form holds at most 254 characters.
  if (FromBinary.GetLongestText() >= MAX_TOKEN_SIZE - 1)
    return;

  const std::string sText = WriteScript(EForm::Text, [&](CWriter& W) { W.WriteTopLevel(FromBinary); }, &bFailed);
  Require(!bFailed);
  CScriptTree FromText2;
  ReadTree(EForm::Text, sText, FromText2);
  const std::string sBinary2 = WriteScript(EForm::Binary, [&](CWriter& W) { W.WriteTopLevel(FromText2); }, &bFailed);
  Require(!bFailed);
  Require(sBinary2 == sBinary);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  // Readers report malformed scripts by design; here that is expected.
  static const bool s_bInstalled = (SetAssertionCallback(&IgnoreAssertion), true);
  (void)s_bInstalled;
  if (nSize > 1 << 20)
    return 0;

  LexBinary(pData, nSize);
  {
    CScriptTree Tree;
    ReadTree(EForm::Binary, std::string(reinterpret_cast<const char*>(pData), nSize), Tree);
  }
  RoundTrip(pData, nSize);
  return 0;
}
