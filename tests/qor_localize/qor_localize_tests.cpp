#include "qor_localize/qor_localize.h"

#include "qor_core/log.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
// Fresh tables with a current language "l_english" for one test.
struct CTablesFixture
{
  CTablesFixture()
  {
    LocalizeDestroyTables();
    LocalizeCreateTables();
    LocalizeSetCurrentLanguage("l_english");
    pLanguage = LocalizeGetData()->GetCurrentLanguage();
  }
  ~CTablesFixture() { LocalizeDestroyTables(); }

  CQorLocalizeLanguage* pLanguage = nullptr;
};

struct SReported
{
  std::vector<std::string> Keys, Values, Files;
  std::string sLanguage;
};
std::vector<SReported> g_Reports;

void Record(const CQorArray<const char*>& Keys, const CQorArray<const char*>& Values,
            const CQorArray<const char*>& Files, int32_t nCount, const char* pszLanguage)
{
  SReported Report;
  for (int32_t i = 0; i < nCount; ++i)
  {
    Report.Keys.push_back(Keys[i]);
    Report.Values.push_back(Values[i]);
    Report.Files.push_back(Files[i] ? Files[i] : "<none>");
  }
  Report.sLanguage = pszLanguage;
  g_Reports.push_back(Report);
}

} // namespace

TEST_CASE("Key hash is 64-bit FNV-1, multiply before xor", "[localize]")
{
  CHECK(LocalizeHashKey("") == 0xcbf29ce484222325ull);
  // FNV-1 of "a": (basis * prime) ^ 'a'.
  CHECK(LocalizeHashKey("a") == ((0xcbf29ce484222325ull * 0x100000001b3ull) ^ 0x61));
  CHECK(LocalizeHashKey("abc", 2) == LocalizeHashKey("ab"));
}

TEST_CASE_METHOD(CTablesFixture, "Stored texts pass through the character replacements", "[localize]")
{
  struct SCase
  {
    const char* pszText;
    const char* pszStored;
  };
  const SCase aCases[] = {
      {"\xC2\xA7Yred\xC2\xA7!", "\x11Yred\x11!"},
      {"a\xC2\xA7\xC2\xA7" "b", "a\xC2\xA7" "b"}, // doubled: one literal section sign
      {"x@y", "x\x12y"},
      {"x@@y", "x@y"},
      {"\xC2\xA3\xC2\xA4{", "\x13\x14\x1A"},
      {"\xC2\xA3\xC2\xA3 \xC2\xA4\xC2\xA4 {{", "\xC2\xA3 \xC2\xA4 {"},
      {"plain", "plain"},
      {"", ""},
  };
  int n = 0;
  for (const SCase& Case : aCases)
  {
    const std::string sKey = "KEY_" + std::to_string(n++);
    pLanguage->AddEntry(sKey.c_str(), Case.pszText, -1, -1, false);
    LocalizeSortAll();
    INFO(Case.pszText);
    REQUIRE(LocalizeLookup(sKey.c_str()) != nullptr);
    CHECK(std::string(LocalizeLookup(sKey.c_str())) == Case.pszStored);
  }
}

TEST_CASE_METHOD(CTablesFixture, "Lookups by text, byte range and hash agree", "[localize]")
{
  pLanguage->AddEntry("HELLO", "Hello", -1, -1, false);
  pLanguage->AddEntry("WORLD", "World", -1, 3, false);
  LocalizeSortAll();
  const char* pszText = LocalizeLookup("HELLO");
  REQUIRE(pszText);
  CHECK(std::string(pszText) == "Hello");
  CHECK(LocalizeLookupRange("HELLOXYZ", 5) == pszText);
  CHECK(LocalizeLookupHash(LocalizeHashKey("HELLO")) == pszText);
  CHECK(LocalizeLookup("HELL") == nullptr);
  CHECK(HasLocalization("WORLD"));
  CHECK(HasLocalizationStr(CString("WORLD")));
  CHECK_FALSE(HasLocalization("world"));
  CHECK(std::string(LocalizeGetCurrentLanguageName()) == "l_english");
}

TEST_CASE("Lookups without tables or current language report and find nothing", "[localize]")
{
  LocalizeDestroyTables();
  CAssertCapture capture;
  CHECK(LocalizeLookup("X") == nullptr);
  CHECK_FALSE(HasLocalization("X"));
  CHECK(LocalizeGetCurrentLanguageName() == nullptr);
  LocalizeCreateTables();
  CHECK(LocalizeLookupRange("X", 1) == nullptr);
  CHECK(capture.Count("pData && pData->GetCurrentLanguage()") == 3);
  LocalizeCreateTables();
  CHECK(capture.Count("!\"Already initialized qor_localize\"") == 1);
  CHECK(LocalizeIsInitialized());
  LocalizeDestroyTables();
  CHECK_FALSE(LocalizeIsInitialized());
}

TEST_CASE_METHOD(CTablesFixture, "An empty key is reported and stored all the same", "[localize]")
{
  CAssertCapture capture;
  pLanguage->AddEntry("", "x", -1, -1, false);
  CHECK(capture.Count("nKeySize > 1 && nValueSize >= 1") == 1);
  pLanguage->AddEntry("K", "x", 5, -1, false);
  CHECK(capture.Count("FileIndex >= -1 && FileIndex < _Files.GetSize()") == 1);
}

TEST_CASE_METHOD(CTablesFixture, "Duplicates are reported with their files and the first text in byte order stays",
                 "[localize]")
{
  g_Reports.clear();
  const int32_t nFileA = pLanguage->GetFileIndex("a.yml");
  const int32_t nFileB = pLanguage->GetFileIndex("b.yml");
  CHECK(pLanguage->GetFileIndex("a.yml") == nFileA);
  CHECK(pLanguage->GetFileIndex(nullptr) == -1);
  pLanguage->AddEntry("DUP", "zebra", nFileA, -1, false);
  pLanguage->AddEntry("DUP", "apple", nFileB, -1, false);
  pLanguage->AddEntry("SOLO", "one", -1, -1, false);
  LocalizeSortAll();
  REQUIRE(LocalizeFindCollisions(&Record, nullptr));
  REQUIRE(g_Reports.size() == 1);
  CHECK(g_Reports[0].Keys == std::vector<std::string>{"DUP", "DUP"});
  CHECK(g_Reports[0].Values == std::vector<std::string>{"zebra", "apple"});
  CHECK(g_Reports[0].Files == std::vector<std::string>{"a.yml", "b.yml"});
  CHECK(g_Reports[0].sLanguage == "l_english");
  LocalizeSortAll();
  CHECK(std::string(LocalizeLookup("DUP")) == "apple");
  CHECK(std::string(LocalizeLookup("SOLO")) == "one");
  CHECK(pLanguage->GetIndex().GetSize() == 2);
  CHECK(pLanguage->GetEntries().GetSize() == 2);
  g_Reports.clear();
  CHECK_FALSE(LocalizeFindCollisions(&Record, nullptr));
  CHECK_FALSE(LocalizeFindCollisions(&Record, "l_nowhere"));
  CHECK(g_Reports.empty());
}

TEST_CASE_METHOD(CTablesFixture, "Storing with replace overrides the text without a duplicate", "[localize]")
{
  g_Reports.clear();
  const int32_t nFileA = pLanguage->GetFileIndex("a.yml");
  const int32_t nFileB = pLanguage->GetFileIndex("b.yml");
  pLanguage->AddEntry("KEY", "old", nFileA, 1, false);
  LocalizeSortAll();
  pLanguage->AddEntry("KEY", "new", nFileB, -1, true);
  CHECK(std::string(LocalizeLookup("KEY")) == "new");
  pLanguage->AddEntry("KEY", "newer", nFileB, 7, true);
  CHECK(std::string(LocalizeLookup("KEY")) == "newer");
  // A key the index does not hold yet is added by the replace path too.
  CHECK(pLanguage->ReplaceEntry("FRESH", "f", nFileB, -1));
  LocalizeSortAll();
  CHECK(std::string(LocalizeLookup("FRESH")) == "f");
  CHECK_FALSE(LocalizeFindCollisions(&Record, nullptr));
  // One entry per file that supplied the key; the second file's entry was updated in place.
  int nKeyEntries = 0;
  for (const SQorLocalizeEntry& Entry : pLanguage->GetEntries())
    if (Entry._nHash == LocalizeHashKey("KEY"))
    {
      ++nKeyEntries;
      if (Entry._nFileIndex == nFileB)
        CHECK(Entry._nVersion == 7);
    }
  CHECK(nKeyEntries == 2);
}

TEST_CASE_METHOD(CTablesFixture, "Languages are kept apart and created on demand", "[localize]")
{
  CQorLocalizeLanguage* pGerman = LocalizeGetData()->GetOrCreateLanguage("l_german");
  CHECK(LocalizeGetData()->FindLanguage("l_german") == pGerman);
  CHECK(LocalizeGetData()->FindLanguage("l_germa") == nullptr);
  pGerman->AddEntry("YES", "Ja", -1, -1, false);
  pLanguage->AddEntry("YES", "Yes", -1, -1, false);
  LocalizeSortAll();
  CHECK(std::string(LocalizeLookup("YES")) == "Yes");
  LocalizeSetCurrentLanguage("l_german");
  CHECK(std::string(LocalizeLookup("YES")) == "Ja");
  CHECK(LocalizeGetData()->GetLanguages().GetSize() == 2);
}

// --- The .yml reader ------------------------------------------------------------

namespace
{
struct SParsed
{
  std::vector<std::string> Lines; // "H:lang@line" or "E:key=text#version@line"
};

void OnHeader(void* pContext, const char* pszLanguage, int32_t nLine)
{
  static_cast<SParsed*>(pContext)->Lines.push_back("H:" + std::string(pszLanguage) + "@" + std::to_string(nLine));
}
void OnEntry(void* pContext, const char* pszKey, const char* pszText, int32_t nVersion, int32_t nLine)
{
  static_cast<SParsed*>(pContext)->Lines.push_back("E:" + std::string(pszKey) + "=" + pszText + "#" +
                                                   std::to_string(nVersion) + "@" + std::to_string(nLine));
}

class CErrorLines : public CLogger
{
public:
  void Log(int32_t nCategory, const CString&, int32_t, const CString& sText) override
  {
    if (nCategory == LOG_KARVANE_ERROR)
      _Lines.push_back(sText.GetStdString());
  }
  int32_t GetLoggerKind() const override { return 0; }
  std::vector<std::string> _Lines;
};

struct SParseResult
{
  std::vector<std::string> Lines;
  std::vector<std::string> Errors;
};

SParseResult Parse(const std::string& sBytes, bool bBom = true)
{
  const std::string sAll = (bBom ? std::string("\xEF\xBB\xBF") : std::string()) + sBytes;
  CErrorLines* pLogger = new CErrorLines;
  SetLogger(pLogger);
  SParsed Parsed;
  ParseLocalizationFile(sAll.data(), static_cast<int32_t>(sAll.size()), "loc/test_l_english.yml", &OnHeader,
                        &OnEntry, &Parsed);
  SParseResult Result{Parsed.Lines, pLogger->_Lines};
  SetLogger(nullptr);
  return Result;
}
} // namespace

TEST_CASE("The reader takes headers, entries, versions and escapes", "[localize][yml]")
{
  struct SCase
  {
    const char* pszName;
    std::string sInput;
    std::vector<std::string> Expected;
    std::string sError; // part of the one error line, or empty
  };
  const SCase aCases[] = {
      {"header and entries", "l_english:\n KEY:0 \"Text\"\n KEY2: \"Two\"\n",
       {"H:l_english@1", "E:KEY=Text#0@2", "E:KEY2=Two#-1@3"}, ""},
      {"digits alone make a header", "l_english:12\n", {"H:l_english@1"}, ""},
      {"comments and blank lines", "# c\n\n   \r\n l_x:\n #k: \"v\"\n", {"H:l_x@4"}, ""},
      {"space before the colon", "A : \"x\"\nB: \"y\"\n", {}, "Expected colon(:) at line 1 and column 2 in loc/test_l_english.yml"},
      {"comment after a header colon", "l_english: # x\n", {}, "Expected quotation mark (\") at line 1 and column 12"},
      {"hash inside text", "K: \"a # b\"\n", {"E:K=a # b#-1@1"}, ""},
      {"line starts with a quote", "ok: \"1\"\n  \"bad\"\n", {"E:ok=1#-1@1"}, "Invalid key name at line 2 and column 3"},
      {"missing closing quote", "K: \"open\n", {"E:K=#-1@1"}, ""},
      {"inner quote kept, tail ignored", "K: \"say \"hi\" now\" tail\n", {"E:K=say \"hi\" now#-1@1"}, ""},
      {"escapes", "K: \"q\\\" b\\\\ n\\n N\\N t\\t\"\n", {"E:K=q\" b\\ n\n N\n t\t#-1@1"}, ""},
      {"backslash before the closing quote stays", "K: \"end\\\"\n", {"E:K=end\\#-1@1"}, ""},
      {"unknown escape", "K: \"a\\qb\"\n", {"E:K=aqb#-1@1"}, "Illegal break character (utf32=113) at line 1 and column 7"},
      {"key characters", "a.b-c'd_9: \"x\"\n", {"E:a.b-c'd_9=x#-1@1"}, ""},
      {"non-ascii white space", "\xC2\xA0K:\xE2\x80\xAF\"v\"", {"E:K=v#-1@1"}, ""},
      {"last line without a line feed", "K: \"v\"", {"E:K=v#-1@1"}, ""},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    const SParseResult Result = Parse(Case.sInput);
    CHECK(Result.Lines == Case.Expected);
    if (Case.sError.empty())
      CHECK(Result.Errors.empty());
    else
    {
      REQUIRE(Result.Errors.size() == 1);
      CHECK(Result.Errors[0].find(Case.sError) != std::string::npos);
    }
  }
}

TEST_CASE("The reader refuses bytes without a byte-order mark and skips invalid UTF-8 lines", "[localize][yml]")
{
  SParseResult Result = Parse("l_english:\n K: \"v\"\n", false);
  CHECK(Result.Lines.empty());
  REQUIRE(Result.Errors.size() == 1);
  CHECK(Result.Errors[0] == "Missing UTF8 BOM in loc/test_l_english.yml\n");

  CHECK(Parse("").Lines.empty());
  CHECK(Parse("").Errors.empty());

  CAssertCapture capture;
  Result = Parse("l_english:\n K: \"\xFF\"\n L: \"ok\"\n");
  CHECK(Result.Lines == std::vector<std::string>{"H:l_english@1", "E:L=ok#-1@3"});
  CHECK(capture.Count() >= 1);
}

TEST_CASE("The reader keeps a multi-byte text intact and counts columns in code points", "[localize][yml]")
{
  const SParseResult Result = Parse("K: \"\xC3\xA9t\xC3\xA9\"\n\xC3\xA9 \"x\"\n");
  CHECK(Result.Lines == std::vector<std::string>{"E:K=\xC3\xA9t\xC3\xA9#-1@1"});
  REQUIRE(Result.Errors.size() == 1);
  CHECK(Result.Errors[0].find("Invalid key name at line 2 and column 1") != std::string::npos);
}
