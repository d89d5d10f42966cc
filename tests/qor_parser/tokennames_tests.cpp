#include "qor_parser/tokennames.h"

#include "qor_core/log.h"
#include "qor_core/text.h"
#include "qor_parser/lexertoken.h"
#include "tavo_tokens.h"

#include "../support/assert_capture.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
class CCaptureLogger : public CLogger
{
public:
  void Log(int32_t, const CString&, int32_t, const CString& sText) override
  {
    std::lock_guard Lock(_Mutex);
    _Lines.emplace_back(sText.c_str());
  }
  int32_t GetLoggerKind() const override { return 0; }
  std::vector<std::string> Lines()
  {
    std::lock_guard Lock(_Mutex);
    return _Lines;
  }

private:
  std::mutex _Mutex;
  std::vector<std::string> _Lines;
};

// Installs a capturing logger for the scope and restores a null one after.
class CScopedCaptureLogger
{
public:
  CScopedCaptureLogger() : _pLogger(new CCaptureLogger()) { SetLogger(_pLogger); }
  ~CScopedCaptureLogger() { SetLogger(nullptr); }
  bool Contains(const std::string& sText) const
  {
    for (const std::string& sLine : _pLogger->Lines())
      if (sLine.find(sText) != std::string::npos)
        return true;
    return false;
  }

private:
  CCaptureLogger* _pLogger;
};

std::string Text(int32_t nToken)
{
  return CTokenNames::GetTokenText(nToken).c_str();
}
} // namespace

TEST_CASE("Keywords are found by name whatever their case and give back their text", "[tokennames]")
{
  BuildStaticTokenTable();
  CHECK(CTokenNames::GetHighestKeywordId() == 19999);

  struct SCase
  {
    const char* pszName;
    int32_t nId;
  };
  const SCase aCases[] = {
      {"id", 11},          {"ID", 11},           {"Greater_Than", 467}, {"SPRITETYPE", 54},
      {"spriteType", 54},  {"dismantlehre", 11105}, {"free_token_19999", 19999}, {"3dbuttontype", 171},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CHECK(CTokenNames::FindTokenByName(Case.pszName, -5) == Case.nId);
  }
  CHECK(CTokenNames::FindTokenByName("no_such_keyword_anywhere", -5) == -5);
  CHECK(CTokenNames::GetTokenId(CString("no_such_keyword_anywhere")) == 0);
  CHECK(CTokenNames::GetTokenId(CString("Army")) == 10397);

  // Every row is reachable both ways.
  for (int32_t i = 0; i < GetStaticTokenCount(); ++i)
  {
    const LexerToken* pRow = GetTokenType(i);
    if (pRow->GetType() == 467 || pRow->GetType() == 468)
      continue;
    REQUIRE(CTokenNames::FindTokenByName(pRow->GetString(), 0) == pRow->GetType());
    REQUIRE(Text(pRow->GetType()) == pRow->GetString());
  }
}

TEST_CASE("Ids without a keyword have the built-in texts or none", "[tokennames]")
{
  struct SCase
  {
    int32_t nId;
    const char* pszText;
  };
  const SCase aCases[] = {
      {0, ""},   {1, "="},  {2, "\""}, {3, "{"},   {4, "}"},   {5, "("},  {6, ")"},   {7, ""},
      {8, ","},  {9, "#"},  {10, ""},  {12, ""},   {16, "\n"}, {17, "\t"}, {18, " "}, {19, ""},
      {467, ">"}, {468, "<"}, {506, ""}, {9999, ""}, {11, "id"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.nId);
    CHECK(Text(Case.nId) == Case.pszText);
  }
}

TEST_CASE("Dynamic tokens follow the keywords and are found whatever their case", "[tokennames]")
{
  const int32_t nFirst = CTokenNames::FindOrAddDynamicToken(CString("my_flag_for_names_test"));
  CHECK(nFirst > 19999);
  CHECK(nFirst == CTokenNames::GetUsedLookupIndices());
  CHECK(CTokenNames::FindOrAddDynamicToken(CString("my_flag_for_names_test")) == nFirst);
  CHECK(CTokenNames::FindOrAddDynamicToken(CString("My_Flag_For_Names_Test")) == nFirst);
  CHECK(CTokenNames::FindTokenByName("MY_FLAG_FOR_NAMES_TEST", 0) == nFirst);
  CHECK(Text(nFirst) == "my_flag_for_names_test");

  const int32_t nSecond = CTokenNames::FindOrAddDynamicToken(CString("Second_Flag_For_Names_Test"));
  CHECK(nSecond == nFirst + 1);
  // The text keeps the case it was given.
  CHECK(Text(nSecond) == "Second_Flag_For_Names_Test");

  // A keyword is never made again.
  CHECK(CTokenNames::FindOrAddDynamicToken(CString("GREATER_THAN")) == 467);

  CHECK_FALSE(IsDynamicToken(11));
  CHECK_FALSE(IsDynamicToken(19999));
  CHECK(IsDynamicToken(nFirst));
  CHECK(IsDynamicToken(CTokenNames::GetUsedLookupIndices()));
  CHECK_FALSE(IsDynamicToken(CTokenNames::GetUsedLookupIndices() + 1));
}

TEST_CASE("Names that cannot be tokens are refused with their messages", "[tokennames]")
{
  CScopedCaptureLogger Logger;
  const int32_t nUsedBefore = CTokenNames::GetUsedLookupIndices();

  SECTION("empty")
  {
    CHECK_FALSE(CTokenNames::IsValidDynamicTokenName(CString("")));
    CAssertCapture Capture;
    CHECK(CTokenNames::FindOrAddDynamicToken(CString("")) == 0);
    CHECK(Capture.Count("Trying to add empty dynamic token.") == 1);
    CHECK(Logger.Contains("Trying to add empty dynamic token."));
  }

  SECTION("beginning with a digit or a minus")
  {
    const char* pszName = GENERATE("1abc", "-abc", "9");
    const std::string sMessage = std::string("Creation of dynamic token \"") + pszName +
                                 "\" failed, keywords may not start with a digit or '-'.";
    CHECK_FALSE(CTokenNames::IsValidDynamicTokenName(CString(pszName)));
    CAssertCapture Capture;
    CHECK(CTokenNames::FindOrAddDynamicToken(CString(pszName)) == 0);
    CHECK(Capture.Count(sMessage) == 1);
    CHECK(Logger.Contains(sMessage));
  }

  SECTION("asking for a dynamic token that was never made")
  {
    CHECK(CTokenNames::GetDynamicToken(CString("never_made_dynamic_token")) == 0);
    CHECK(Logger.Contains("Tried to get dynamic token that does not exist: never_made_dynamic_token"));
    CHECK(CTokenNames::FindTokenByName("never_made_dynamic_token", 0) == 0);
  }

  CHECK(CTokenNames::GetUsedLookupIndices() == nUsedBefore);
  for (const char* pszName : {"a1", "_x", "abc-1", "Ü"})
    CHECK(CTokenNames::IsValidDynamicTokenName(CString(pszName)));
}

TEST_CASE("Asking for the text of an id past the last token is reported and gives nothing", "[tokennames]")
{
  const int32_t nToken = GENERATE(-1, 0x7fffffff, 1);
  const int32_t nAsked = nToken == 1 ? CTokenNames::GetUsedLookupIndices() + 1 : nToken;
  CAssertCapture Capture;
  CHECK(Text(nAsked).empty());
  CHECK(Capture.Count("Getting Lexer string of token that is not in the lookup table - This is very serious") == 1);
}

TEST_CASE("Texts stay put while other threads read and one thread adds tokens", "[tokennames][threads]")
{
  // References taken before the additions must still show their texts after
  // them: the text store never moves.
  const CString& sKeyword = CTokenNames::GetTokenText(10397);
  const int32_t nEarly = CTokenNames::FindOrAddDynamicToken(CString("early_dynamic_for_threads_test"));
  const CString& sEarly = CTokenNames::GetTokenText(nEarly);
  const char* pEarlyText = sEarly.c_str();

  constexpr int nReaders = 4;
  constexpr int nAdded = 9000; // more than two of the text store's chunks
  std::atomic<bool> bDone{false};
  std::atomic<int> nFailures{0};
  std::atomic<int32_t> nLastPublished{nEarly};

  std::vector<std::thread> Readers;
  for (int r = 0; r < nReaders; ++r)
  {
    Readers.emplace_back([&, r] {
      int nRounds = 0;
      while (!bDone.load() || nRounds < 10)
      {
        ++nRounds;
        if (CTokenNames::FindTokenByName("Army", 0) != 10397 || std::string(sKeyword.c_str()) != "army")
          ++nFailures;
        if (std::string(sEarly.c_str()) != "early_dynamic_for_threads_test")
          ++nFailures;
        // Whatever the writer has published must be complete.
        const int32_t nLatest = nLastPublished.load();
        const std::string sLatest = CTokenNames::GetTokenText(nLatest).c_str();
        if (nLatest != nEarly && sLatest.rfind("threads_test_token_", 0) != 0)
          ++nFailures;
        if (nLatest != nEarly && CTokenNames::FindTokenByName(sLatest.c_str(), 0) != nLatest)
          ++nFailures;
        if (nRounds % 64 == 0)
          std::this_thread::yield();
        if (r == 0 && nRounds > 2000000)
          break; // bounded even if the writer stalls
      }
    });
  }

  std::vector<int32_t> Ids;
  for (int i = 0; i < nAdded; ++i)
  {
    const int32_t nId =
        CTokenNames::FindOrAddDynamicToken(CString(("threads_test_token_" + std::to_string(i)).c_str()));
    Ids.push_back(nId);
    nLastPublished.store(nId);
  }
  bDone.store(true);
  for (std::thread& Reader : Readers)
    Reader.join();

  CHECK(nFailures.load() == 0);
  CHECK(sEarly.c_str() == pEarlyText);
  for (int i = 0; i < nAdded; ++i)
  {
    REQUIRE(Ids[i] == nEarly + 1 + i);
    REQUIRE(Text(Ids[i]) == "threads_test_token_" + std::to_string(i));
  }
}

TEST_CASE("Concurrent writers never hand out one id twice", "[tokennames][threads]")
{
  constexpr int nWriters = 4;
  constexpr int nNames = 500;
  std::vector<std::vector<int32_t>> Results(nWriters);
  std::vector<std::thread> Writers;
  for (int w = 0; w < nWriters; ++w)
  {
    Writers.emplace_back([&, w] {
      // Every writer adds the same names, in a different order.
      for (int i = 0; i < nNames; ++i)
      {
        const int n = (w % 2 == 0) ? i : nNames - 1 - i;
        Results[w].push_back(
            CTokenNames::FindOrAddDynamicToken(CString(("shared_writer_token_" + std::to_string(n)).c_str())));
      }
    });
  }
  for (std::thread& Writer : Writers)
    Writer.join();

  for (int i = 0; i < nNames; ++i)
  {
    const int32_t nId = CTokenNames::FindTokenByName(("shared_writer_token_" + std::to_string(i)).c_str(), 0);
    REQUIRE(IsDynamicToken(nId));
    REQUIRE(Text(nId) == "shared_writer_token_" + std::to_string(i));
    for (int w = 0; w < nWriters; ++w)
    {
      const int n = (w % 2 == 0) ? i : nNames - 1 - i;
      REQUIRE(Results[w][i] == CTokenNames::FindTokenByName(("shared_writer_token_" + std::to_string(n)).c_str(), 0));
    }
  }
}
