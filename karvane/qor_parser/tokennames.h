#pragma once
// The process-wide token name tables: name to id (case ignored) and id to
// text, for the keywords of the generated table (tavo_tokens.h) and for the
// dynamic tokens that the game creates at run time for names it meets in its
// data (equipment types, characters, flags, variables ...).
//
// Dynamic ids follow the highest keyword id without gaps: the n-th dynamic
// token gets that id plus n. They are valid only in the process that made
// them, which is why the binary format writes dynamic tokens by text.
//
// Threads. Any thread may look names up, ask for texts and add dynamic
// tokens. Additions are serialised by the token mutex; lookups take no lock
// (every lexer looks up every word): the name index only ever gains entries,
// each published whole. The texts by id live in chunks that never move once
// made, so a text reference handed out stays valid for the life of the
// process while other threads keep adding tokens, and reading a text takes no
// lock either. The first use builds the tables once (BuildStaticTokenTable);
// every lexer constructor calls it.
//
// CLexer derives from CTokenNames, so code writes CLexer::FindTokenByName and
// friends.

#include "qor_parser/tokennameindex.h"

#include "qor_core/text.h"

#include <cstdint>

// Builds the tables from the generated keyword table when not built yet.
void BuildStaticTokenTable();
// True for ids above the highest keyword id up to the last dynamic token.
bool IsDynamicToken(int32_t nToken);

class CTokenNames
{
public:
  // The id of a name, case ignored (ASCII letters), or nDefault. The form
  // with a length takes names that are not zero-terminated.
  static int32_t FindTokenByName(const char* pszName, int32_t nDefault);
  static int32_t FindTokenByName(const char* pName, int32_t nLength, int32_t nDefault)
  {
    if (pName == nullptr || nLength < 0)
      return nDefault;
    return GetNameIndex().Find(CFoldedName(pName, nLength, false), nDefault);
  }
  // The same for a name with TOKEN_TEXT_PADDING readable bytes behind it
  // (lexertoken.h): what a lexer looks up straight from its buffer.
  static int32_t FindTokenByPaddedName(const char* pName, int32_t nLength, int32_t nDefault)
  {
    if (pName == nullptr || nLength < 0)
      return nDefault;
    return GetNameIndex().Find(CFoldedName(pName, nLength, true), nDefault);
  }
  // FindTokenByName(sName, 0).
  static int32_t GetTokenId(const CString& sName);
  // As GetTokenId; logs "Tried to get dynamic token that does not exist: %s"
  // when the name has no id.
  static int32_t GetDynamicToken(const CString& sName);
  // The id of the name, made a dynamic token when unknown. 0 for an empty name
  // and for one that begins with a digit or '-' (reported and logged).
  static int32_t FindOrAddDynamicToken(const CString& sName);
  // Whether FindOrAddDynamicToken takes the name: not empty, and not
  // beginning with a digit or '-'. Readers of names from data ask first, so
  // that a bad name is a reading error rather than a check.
  static bool IsValidDynamicTokenName(const CString& sName);
  // The text of an id: keywords as generated, dynamic tokens as given, the
  // built-in texts of the lexer kinds ("=", "{", ">" for 467 ...), "" for ids
  // without one. An id beyond the last dynamic token (or negative) reports
  // and gives "".
  static const CString& GetTokenText(int32_t nToken);

  // The index behind FindTokenByName, built with the tables.
  static const CTokenNameIndex& GetNameIndex();

  // The largest id of the generated table (19999).
  static int32_t GetHighestKeywordId();
  // The largest id that has a text: the last dynamic token's, else the
  // highest keyword id.
  static int32_t GetUsedLookupIndices();
};
