#include "qor_parser/tokennames.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_parser/lexertoken.h"
#include "tavo_tokens.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <shared_mutex>

namespace
{
// Texts by id live in chunks of this many ids. A chunk, once made, never
// moves and is never freed, so GetTokenText hands out references freely and
// reads without a lock.
constexpr int32_t TOKEN_TEXT_CHUNK_SIZE = 4096;
// Room for 16 million ids; the directory itself is a fixed array so that it
// never moves either.
constexpr int32_t TOKEN_TEXT_MAX_CHUNKS = 4096;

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

void LowerTokenName(const char* pszName, CString& sLowered)
{
  sLowered = CString(pszName);
  sLowered.ToLower();
}

class CTokenTables
{
public:
  CTokenTables()
  {
    for (auto& pChunk : _apTextChunks)
      pChunk.store(nullptr, std::memory_order_relaxed);

    const int32_t nCount = GetStaticTokenCount();
    CString sKey;
    for (int32_t i = 0; i < nCount; ++i)
    {
      const LexerToken* pToken = GetTokenType(i);
      LowerTokenName(pToken->GetString(), sKey);
      auto Result = _TokenTree.FindOrInsert(sKey, pToken->GetType());
      QOR_ASSERT_MSG(Result.second, "!_TokenTree.Contains( Key ) && \"Duplicate token found in static tokens\"");
      if (!Result.second)
        Result.first->GetValue() = pToken->GetType();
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

  int32_t FindTokenByName(const char* pszName, int32_t nDefault) const
  {
    CString sKey;
    LowerTokenName(pszName, sKey);
    std::shared_lock Lock(_Mutex);
    const int32_t* pId = _TokenTree.FindValue(sKey);
    return pId != nullptr ? *pId : nDefault;
  }

  int32_t FindOrAdd(const CString& sName)
  {
    CString sKey;
    LowerTokenName(sName.c_str(), sKey);
    std::unique_lock Lock(_Mutex);
    if (const int32_t* pId = _TokenTree.FindValue(sKey))
      return *pId;

    const int32_t nIndex = _nHighestKeywordId + _nDynamicCount + 1;
    QOR_ASSERT(nIndex == _nUsedLookupIndices.load(std::memory_order_relaxed) + 1);
    const bool bFits = nIndex / TOKEN_TEXT_CHUNK_SIZE < TOKEN_TEXT_MAX_CHUNKS;
    QOR_ASSERT_IMPORTANT_MSG(bFits, "Out of room for dynamic tokens");
    if (!bFits)
      return 0;
    // The text first, then the name and the published count: a reader that
    // sees the id below the count sees its text.
    WriteText(nIndex, sName.c_str());
    _TokenTree.FindOrInsert(std::move(sKey), nIndex);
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
  // Under the exclusive lock, or during construction.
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

  mutable std::shared_mutex _Mutex;
  CQorRobinHoodTable<CString, int32_t> _TokenTree;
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
  return TokenTables().FindTokenByName(pszName, nDefault);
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
