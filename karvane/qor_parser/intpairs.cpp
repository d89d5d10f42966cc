#include "qor_parser/intpairs.h"

#include "qor_parser/lexer.h"
#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/text.h"

#include <cstdio>


namespace
{
constexpr int32_t INT_PAIR_SIZE = 2;

CString FormatCountMessage(const char* pszFormat)
{
  char aBuffer[64];
  std::snprintf(aBuffer, sizeof(aBuffer), pszFormat, INT_PAIR_SIZE);
  return CString(aBuffer);
}
} // namespace

void ReadIntPair(CReader& Reader, TIntPair& Pair)
{
  uint32_t aValues[INT_PAIR_SIZE] = {0, 0};
  Pair = TIntPair(0, 0);
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return;
  }
  int32_t nCount = 0;
  NQorParser::ReadListElements(Reader,
                               [&](CReader& R)
                               {
                                 uint32_t nValue = 0;
                                 R.ReadUnsigned(nValue);
                                 if (nCount < INT_PAIR_SIZE)
                                   aValues[nCount] = nValue;
                                 else if (nCount == INT_PAIR_SIZE)
                                   R.AddError(FormatCountMessage("Expected only %d elements"));
                                 ++nCount;
                               });
  if (nCount < INT_PAIR_SIZE)
    Reader.AddError(FormatCountMessage("Expected %d elements"));
  Pair = TIntPair(static_cast<int32_t>(aValues[0]), static_cast<int32_t>(aValues[1]));
}

void WriteIntPair(CWriter& Writer, int32_t nToken, const TIntPair& Pair)
{
  // Layout tokens (line break, tab, space) exist in the text form only; the
  // writer leaves them out of the binary form.
  const LexerToken Space(LEXER_TOKEN_SPACE, " ");
  Writer.WriteIndent();
  Writer.WriteKey(nToken);
  Writer.BeginInlineBlock();
  Writer.WriteBareInt(Pair.first);
  Writer.WriteLexerToken(Space);
  Writer.WriteBareInt(Pair.second);
  Writer.WriteLexerToken(Space);
  Writer.EndInlineBlock();
}

