#include "qor_parser/tokennames.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_parser/lexertoken.h"
#include "qor_parser/tokennameindex.h"
#include "tavo_tokens.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>

namespace
{
// Texts by id live in chunks of this many ids. A chunk, once made, never
// moves and is never freed, so GetTokenText hands out references freely and
// reads without a lock.
constexpr int32_t TOKEN_TEXT_CHUNK_SIZE = 4096;
// Room for 16 million ids; the directory itself is a fixed array so that it
// never moves either.
constexpr int32_t TOKEN_TEXT_MAX_CHUNKS = 4096;
// The name index is sized for the keywords and this many dynamic tokens
// before it first grows.
constexpr int32_t DYNAMIC_TOKENS_EXPECTED = 4000;

struct SBuiltInTokenText
{
  int32_t nId;
  const char* pszText;
};

// Written over the keyword texts: 467 and 468 read as the characters.
constexpr SBuiltInTokenText s_aBuiltInTexts[] = {
    {1, "="},  {2, "\""}, {3, "{"},  {4, "}"},  {5, "("},   {6, ")"},   {8, ","},
    {9, "#"},  {16, "\n"}, {17, "\t"}, {18, " "}, {467, ">"}, {468, "<"},
};

// Never destroyed: texts are asked for from late static destructors too.
const CString& EmptyTokenText()
{
  static const CString* s_pEmpty = new CString();
  return *s_pEmpty;
}

class CTokenTables
{
public:
  CTokenTables() : _Names(GetStaticTokenCount() + DYNAMIC_TOKENS_EXPECTED)
  {
    for (auto& pChunk : _apTextChunks)
      pChunk.store(nullptr, std::memory_order_relaxed);

    const int32_t nCount = GetStaticTokenCount();
    for (int32_t i = 0; i < nCount; ++i)
    {
      const LexerToken* pToken = GetTokenType(i);
      const CFoldedName Name(pToken->GetString(), pToken->GetLength(), false);
      const bool bNew = _Names.Insert(Name, pToken->GetType());
      QOR_ASSERT_MSG(bNew, "!_TokenTree.Contains( Key ) && \"Duplicate token found in static tokens\"");
      // A name met again takes the later id (its earlier text stays).
      if (!bNew)
        _Names.ReplaceWhileBuilding(Name, pToken->GetType());
      if (pToken->GetType() > _nHighestKeywordId)
        _nHighestKeywordId = pToken->GetType();
    }
    for (int32_t i = 0; i < nCount; ++i)
    {
      const LexerToken* pToken = GetTokenType(i);
      WriteText(pToken->GetType(), pToken->GetString());
    }
    for (const SBuiltInTokenText& Text : s_aBuiltInTexts)
      WriteText(Text.nId, Text.pszText);
    _nUsedLookupIndices.store(_nHighestKeywordId, std::memory_order_release);
  }

  const CTokenNameIndex& GetNames() const { return _Names; }

  int32_t FindOrAdd(const CString& sName)
  {
    // The name as a C string, up to a zero byte inside it, as its text is kept.
    const CFoldedName Name(sName.c_str(), static_cast<int32_t>(std::strlen(sName.c_str())), false);
    std::lock_guard Lock(_Mutex);
    const int32_t nKnown = _Names.Find(Name, 0);
    if (nKnown != 0)
      return nKnown;

    const int32_t nIndex = _nHighestKeywordId + _nDynamicCount + 1;
    QOR_ASSERT(nIndex == _nUsedLookupIndices.load(std::memory_order_relaxed) + 1);
    const bool bFits = nIndex / TOKEN_TEXT_CHUNK_SIZE < TOKEN_TEXT_MAX_CHUNKS;
    QOR_ASSERT_IMPORTANT_MSG(bFits, "Out of room for dynamic tokens");
    if (!bFits)
      return 0;
    // The text first, then the name and the published count: a reader that
    // finds the name or sees the id below the count sees its text.
    WriteText(nIndex, sName.c_str());
    _Names.Insert(Name, nIndex);
    ++_nDynamicCount;
    _nUsedLookupIndices.store(nIndex, std::memory_order_release);
    return nIndex;
  }

  const CString& GetText(int32_t nToken) const
  {
    const int32_t nUsed = _nUsedLookupIndices.load(std::memory_order_acquire);
    if (nToken < 0 || nToken > nUsed)
    {
      QOR_ASSERT_FAIL("Getting Lexer string of token that is not in the lookup table - This is very serious");
      return EmptyTokenText();
    }
    const CString* pChunk = _apTextChunks[nToken / TOKEN_TEXT_CHUNK_SIZE].load(std::memory_order_acquire);
    return pChunk != nullptr ? pChunk[nToken % TOKEN_TEXT_CHUNK_SIZE] : EmptyTokenText();
  }

  int32_t GetHighestKeywordId() const { return _nHighestKeywordId; }
  int32_t GetUsedLookupIndices() const { return _nUsedLookupIndices.load(std::memory_order_acquire); }

private:
  // Under the mutex, or during construction.
  void WriteText(int32_t nId, const char* pszText)
  {
    std::atomic<CString*>& Slot = _apTextChunks[nId / TOKEN_TEXT_CHUNK_SIZE];
    CString* pChunk = Slot.load(std::memory_order_relaxed);
    if (pChunk == nullptr)
    {
      pChunk = new CString[TOKEN_TEXT_CHUNK_SIZE];
      Slot.store(pChunk, std::memory_order_release);
    }
    pChunk[nId % TOKEN_TEXT_CHUNK_SIZE] = pszText;
  }

  // Serialises the additions of dynamic tokens.
  std::mutex _Mutex;
  CTokenNameIndex _Names;
  std::atomic<CString*> _apTextChunks[TOKEN_TEXT_MAX_CHUNKS];
  int32_t _nHighestKeywordId = 0;
  int32_t _nDynamicCount = 0;
  std::atomic<int32_t> _nUsedLookupIndices{0};
};

// Made on first use, by whichever thread asks first, and kept to the end of
// the process: lexers in late static destructors still find it.
CTokenTables& TokenTables()
{
  static CTokenTables* s_pTables = new CTokenTables();
  return *s_pTables;
}
} // namespace

void BuildStaticTokenTable()
{
  TokenTables();
}

bool IsDynamicToken(int32_t nToken)
{
  const CTokenTables& T = TokenTables();
  return nToken > T.GetHighestKeywordId() && nToken <= T.GetUsedLookupIndices();
}

int32_t CTokenNames::FindTokenByName(const char* pszName, int32_t nDefault)
{
  if (pszName == nullptr)
    return nDefault;
  return FindTokenByName(pszName, static_cast<int32_t>(std::strlen(pszName)), nDefault);
}

const CTokenNameIndex& CTokenNames::GetNameIndex()
{
  return TokenTables().GetNames();
}

int32_t CTokenNames::GetTokenId(const CString& sName)
{
  return FindTokenByName(sName.c_str(), 0);
}

int32_t CTokenNames::GetDynamicToken(const CString& sName)
{
  const int32_t nId = FindTokenByName(sName.c_str(), 0);
  if (nId == 0)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Tried to get dynamic token that does not exist: %s",
                 sName.c_str());
  return nId;
}

int32_t CTokenNames::FindOrAddDynamicToken(const CString& sName)
{
  if (sName.IsEmpty())
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "Trying to add empty dynamic token.");
    QOR_ASSERT_FAIL("Trying to add empty dynamic token.");
    return 0;
  }
  if (!IsValidDynamicTokenName(sName))
  {
    const CString sMessage = CString("Creation of dynamic token \"") + sName +
                             "\" failed, keywords may not start with a digit or '-'.";
    QOR_ASSERT_FAIL(sMessage.c_str());
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "%s", sMessage.c_str());
    return 0;
  }
  return TokenTables().FindOrAdd(sName);
}

bool CTokenNames::IsValidDynamicTokenName(const CString& sName)
{
  if (sName.IsEmpty())
    return false;
  const char cFirst = sName.c_str()[0];
  return !std::isdigit(static_cast<unsigned char>(cFirst)) && cFirst != '-';
}

const CString& CTokenNames::GetTokenText(int32_t nToken)
{
  return TokenTables().GetText(nToken);
}

int32_t CTokenNames::GetHighestKeywordId()
{
  return TokenTables().GetHighestKeywordId();
}

int32_t CTokenNames::GetUsedLookupIndices()
{
  return TokenTables().GetUsedLookupIndices();
}
