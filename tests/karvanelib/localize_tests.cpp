#include "karvanelib/localize.h"

#include "karvanelib/gregoriandate.h"
#include "qor_core/log.h"
#include "qor_localize/qor_localize.h"
#include "support/assert_capture.h"
#include "../qor_core/vfs_fixture.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::string BOM = "\xEF\xBB\xBF";

// Fresh tables holding the given keys in a current language "l_english".
struct CLocFixture
{
  CLocFixture()
  {
    LocalizeDestroyTables();
    LocalizeCreateTables();
    LocalizeSetCurrentLanguage("l_english");
  }
  ~CLocFixture() { LocalizeDestroyTables(); }

  void Add(const char* pszKey, const std::string& sText)
  {
    LocalizeGetData()->GetCurrentLanguage()->AddEntry(pszKey, sText.c_str(), -1, -1, false);
    LocalizeSortAll();
  }
};

std::string Loc(const char* pszKey, const CQorLocalizeKeyValuePair* pArgs = nullptr, int32_t nCount = 0)
{
  CString sOut("stale");
  return Localize(sOut, pszKey, pArgs, nCount).GetStdString();
}

CQorLocalizeKeyValuePair IntArg(const char* pszName, int32_t n)
{
  CQorLocalizeKeyValuePair Arg;
  Arg.SetInt(pszName, n);
  return Arg;
}
} // namespace

TEST_CASE_METHOD(CLocFixture, "Localize expands keys, placeholders and dollar signs", "[localize]")
{
  Add("GREETING", "Hello $NAME$!");
  Add("NAME", "World");
  Add("PRICE", "costs $$5");
  Add("LONE", "a $ b");
  Add("MISSING_NESTED", "[$NOWHERE$]");
  Add("BOTH", "$NAME$ and $NAME|U$");

  CHECK(Loc("GREETING") == "Hello World!");
  CHECK(Loc("UNKNOWN_KEY") == "UNKNOWN_KEY");
  CHECK(Loc("") == "");
  CHECK(Loc("PRICE") == "costs $5");
  CHECK(Loc("MISSING_NESTED") == "[]");

  CQorLocalizeKeyValuePair Arg;
  Arg.SetText("NAME", CString("arg"));
  CHECK(Loc("GREETING", &Arg, 1) == "Hello arg!");
  // A nested key is the whole placeholder text, so "NAME|U" is no key.
  CHECK(Loc("BOTH") == "World and ");
  CHECK(Loc("BOTH", &Arg, 1) == "arg and Arg");

  {
    CAssertCapture capture;
    CScopedCapturingLogger Logger;
    CHECK(Loc("LONE") == "a $ b");
    CHECK(capture.Count("Unmatched '$'") == 1);
    CHECK(Logger->Count("LONE: Unmatched '$'") == 1);
    CString sOut("x");
    Localize(sOut, nullptr);
    CHECK(sOut.IsEmpty());
    CHECK(capture.Count("pStr") == 1);
  }
}

TEST_CASE_METHOD(CLocFixture, "Argument texts are written as they are", "[localize]")
{
  Add("K", "<$A$>");
  Add("X", "expanded");
  CQorLocalizeKeyValuePair Args[2];
  Args[0].SetText("A", CString("$X$ kept"));
  CHECK(Loc("K", Args, 1) == "<$X$ kept>");
  Args[0].SetCString("A", "c-text");
  CHECK(Loc("K", Args, 1) == "<c-text>");
  // The first argument of a name wins.
  Args[0].SetText("A", CString("first"));
  Args[1].SetText("A", CString("second"));
  CHECK(Loc("K", Args, 2) == "<first>");
}

TEST_CASE_METHOD(CLocFixture, "Format codes shape numbers and texts", "[localize]")
{
  struct SCase
  {
    const char* pszCodes;
    CQorLocalizeKeyValuePair Arg;
    std::string sExpected;
  };
  auto Fixed = [](int32_t nRaw)
  {
    CQorLocalizeKeyValuePair Arg;
    Arg.SetFixed("V", CFixedPoint::FromRaw(nRaw));
    return Arg;
  };
  auto Text = [](const char* psz)
  {
    CQorLocalizeKeyValuePair Arg;
    Arg.SetText("V", CString(psz));
    return Arg;
  };
  auto Float = [](float f)
  {
    CQorLocalizeKeyValuePair Arg;
    Arg.SetFloat("V", f);
    return Arg;
  };
  auto Double = [](double d)
  {
    CQorLocalizeKeyValuePair Arg;
    Arg.SetDouble("V", d);
    return Arg;
  };
  auto Unsigned = [](uint32_t n)
  {
    CQorLocalizeKeyValuePair Arg;
    Arg.SetUnsigned("V", n);
    return Arg;
  };
  auto Precise = [](int64_t nRaw)
  {
    CQorLocalizeKeyValuePair Arg;
    Arg.SetPrecise("V", CPreciseFixedPoint::FromRaw(nRaw));
    return Arg;
  };
  const SCase aCases[] = {
      {"+", IntArg("V", 1234), "\x11G1234\x11!"},
      {"+", IntArg("V", -5), "\x11R-5\x11!"},
      {"+", IntArg("V", 0), "\x11Y" "0\x11!"},
      {"-", IntArg("V", 7), "\x11R" "7\x11!"},
      {"-", IntArg("V", -7), "\x11G-7\x11!"},
      {"_", IntArg("V", 0), ""},
      {"_+", IntArg("V", 0), ""},
      {"=", IntArg("V", 3), "+3"},
      {"=", IntArg("V", -3), "-3"},
      {"=", IntArg("V", 0), "0"},
      {"", IntArg("V", 42), "42"},
      {"%", IntArg("V", 3), "300%"},
      {"*1", IntArg("V", 1500), "1.5K"},
      {"^1", Unsigned(3000000000u), "3.0B"},
      {"*1", Unsigned(3000000000u), "3.0G"},
      {"*%", IntArg("V", 1500), "1.50K%"},
      {"", Fixed(250), "0.25"},
      {"%", Fixed(250), "25.00%"},
      {"%%", Fixed(250), "0.25%"},
      {"%0", Fixed(250), "25%"},
      {"1", Fixed(-1999), "-1.9"},
      {"3", Fixed(1234), "1.234"},
      {"9", Fixed(1234), "1.234"},
      {"*", Fixed(1500000), "1.50K"},
      {"", Float(1.5f), "1.50"},
      {"0", Double(2.5), "2"},
      {"%1", Double(0.123), "12.3%"},
      {"", Precise(49152), "1.50"},
      {"%0", Precise(16384), "50%"},
      {"", Unsigned(7), "7"},
      {"Y", Text("text"), "\x11Ytext\x11!"},
      {"U", Text("abc"), "Abc"},
      {"l", Text("ABC"), "aBC"},
      {"U", Text("1bc"), "1bc"},
      {"G+", IntArg("V", 1), "\x11G\x11G1\x11!\x11!"},
  };
  Add("K", "[$V|CODES$]");
  for (const SCase& Case : aCases)
  {
    INFO("codes \"" << Case.pszCodes << "\"");
    const std::string sText = "[$V" + std::string(*Case.pszCodes ? "|" : "") + Case.pszCodes + "$]";
    LocalizeDestroyTables();
    LocalizeCreateTables();
    LocalizeSetCurrentLanguage("l_english");
    Add("K", sText);
    CAssertCapture capture; // "G+" reports the colour clash on purpose
    CHECK(Loc("K", &Case.Arg, 1) == "[" + Case.sExpected + "]");
    if (std::string(Case.pszCodes) == "G+")
      CHECK(capture.Count("Color == 0 || GreenRedValue == false") == 1);
    else
      CHECK(capture.Count() == 0);
  }
}

TEST_CASE_METHOD(CLocFixture, "Bad format codes and arguments are reported and expansion goes on", "[localize]")
{
  Add("BAD", "$V|?$");
  Add("PCT", "$V|%1%$");
  Add("UNNAMED", "[$V$]");
  CAssertCapture capture;
  CScopedCapturingLogger Logger;
  CQorLocalizeKeyValuePair Arg = IntArg("V", 2);
  CHECK(Loc("BAD", &Arg, 1) == "2");
  CHECK(capture.Count("!\"Shouldn't be here\"") == 1);
  CHECK(Loc("PCT", &Arg, 1) == "200%");
  CHECK(Logger->Count("invalid use of double percent. use %% to localize a percentage without multiplying it by 100") == 1);
  CQorLocalizeKeyValuePair Unset;
  CHECK(Loc("UNNAMED", &Unset, 1) == "[]");
  CHECK(capture.Count("( KeyValue._pKey || !KeyValue._Key.IsEmpty() ) && KeyValue._Type != "
                      "CQorLocalizeKeyValuePair::QORLOCALIZE_UNASSIGNED") == 1);
}

TEST_CASE_METHOD(CLocFixture, "Nesting stops at 32 levels and the rest expands", "[localize]")
{
  // K0 -> K1 -> ... each "<n>$K<n+1>$"; the 33rd level is left out.
  for (int i = 0; i < 40; ++i)
  {
    const std::string sKey = "K" + std::to_string(i);
    Add(sKey.c_str(), "" + std::to_string(i % 10) + "$K" + std::to_string(i + 1) + "$");
  }
  std::string sExpected;
  for (int i = 0; i < 32; ++i)
    sExpected += std::to_string(i % 10);
  CAssertCapture capture;
  CScopedCapturingLogger Logger;
  CHECK(Loc("K0") == sExpected);
  CHECK(capture.Count("Reached max recursive depth") == 1);
  CHECK(Logger->Count("K0: Reached max recursive depth") == 1);

  // A key that names itself is bounded the same way.
  Add("SELF", "x$SELF$");
  CHECK(Loc("SELF") == std::string(32, 'x'));
}

TEST_CASE_METHOD(CLocFixture, "A result longer than the buffer is cut at its size", "[localize]")
{
  Add("BIG", std::string(4000, 'a') + "$BIG2$");
  Add("BIG2", std::string(4000, 'b'));
  CAssertCapture capture;
  CScopedCapturingLogger Logger;
  const std::string sOut = Loc("BIG");
  CHECK(sOut.size() == static_cast<size_t>(LOCALIZE_BUFFER_SIZE));
  CHECK(sOut == std::string(4000, 'a') + std::string(LOCALIZE_BUFFER_SIZE - 4000, 'b'));
  CHECK(capture.Count("Reached max localization string length") >= 1);
  CHECK(Logger->Count("BIG: Reached max localization string length") >= 1);

  // Cut inside a formatted number: the last byte becomes a space.
  capture.Clear();
  Add("NUM", std::string(LOCALIZE_BUFFER_SIZE - 3, 'n') + "$V|+$");
  CQorLocalizeKeyValuePair Arg = IntArg("V", 123456);
  const std::string sNum = Loc("NUM", &Arg, 1);
  REQUIRE(sNum.size() == static_cast<size_t>(LOCALIZE_BUFFER_SIZE));
  CHECK(sNum.substr(LOCALIZE_BUFFER_SIZE - 3) == "\x11G ");
}

TEST_CASE_METHOD(CLocFixture, "Localize runs on many threads at once", "[localize][thread]")
{
  Add("T", "$A$-$B|1$-$NESTED$");
  Add("NESTED", "n$INNER$");
  Add("INNER", "i");
  std::atomic<int> nBad{0};
  std::vector<std::thread> Threads;
  for (int t = 0; t < 8; ++t)
  {
    Threads.emplace_back(
        [t, &nBad]
        {
          for (int i = 0; i < 2000; ++i)
          {
            CQorLocalizeKeyValuePair Args[2];
            Args[0].SetInt("A", t * 10000 + i);
            Args[1].SetFixed("B", CFixedPoint::FromRaw(1500));
            CString sOut;
            Localize(sOut, "T", Args, 2);
            if (sOut.GetStdString() != std::to_string(t * 10000 + i) + "-1.5-ni")
              ++nBad;
          }
        });
  }
  for (std::thread& Thread : Threads)
    Thread.join();
  CHECK(nBad == 0);
}

TEST_CASE_METHOD(CLocFixture, "Argument helpers and durations", "[localize]")
{
  Add("TWO", "$A$+$B$");
  Add("DURATION_DAYS", "$NUM$ days");
  Add("DURATION_MONTHS", "$NUM|1$ months");
  Add("DURATION_YEARS", "$NUM$ years");
  CString sOut;
  CHECK(LocalizeWithTwoArgs(sOut, "TWO", "A", CString("x"), "B", CString("y")).GetStdString() == "x+y");
  CHECK(LocalizeWithInt(sOut, "TWO", "A", 5).GetStdString() == "5+");
  CHECK(LocalizeWithIntArgument(sOut, "TWO", "B", CFixedPoint::FromInt(2)).GetStdString() == "+2.00");
  CQorLocalizeKeyValuePair Storage[2];
  CHECK(LocalizeWithTwoArgsInto(sOut, Storage, "TWO", "A", CString("p"), "B", CString("q")).GetStdString() == "p+q");
  DestroyLocalizeArgs2(Storage);

  struct SCase
  {
    int32_t nDays;
    const char* pszExpected;
  };
  const SCase aCases[] = {{0, "0 days"},      {30, "30 days"},     {31, "1.0 months"},
                          {359, "11.9 months"}, {360, "1.00 years"}, {730, "2.00 years"}};
  for (const SCase& Case : aCases)
  {
    INFO(Case.nDays);
    CHECK(FormatDuration(sOut, Case.nDays).GetStdString() == Case.pszExpected);
  }
}

// --- Files and folders -----------------------------------------------------------

namespace
{
struct CLocFilesFixture : CVfsFixture
{
  ~CLocFilesFixture() { LocalizeDestroyTables(); }
  std::string Lookup(const char* pszKey)
  {
    const char* psz = LocalizeLookup(pszKey);
    return psz ? psz : "<none>";
  }
};
} // namespace

TEST_CASE_METHOD(CLocFilesFixture, "A folder loads its language's files, then the replace files", "[localize][files]")
{
  MakeDataFile("loc/a_l_english.yml", BOM + "l_english:\n A: \"base a\"\n R: \"base r\"\n");
  MakeDataFile("loc/sub/b_l_english.yml", BOM + "l_english:\n B:1 \"base b\"\n");
  MakeDataFile("loc/replace/r_l_english.yml", BOM + "l_english:\n R: \"replaced\"\n NEW: \"new\"\n");
  MakeDataFile("loc/a_l_german.yml", BOM + "l_german:\n A: \"deutsch\"\n");
  MakeDataFile("loc/zz_l_english_extra.yml", BOM + "l_english:\n Z: \"substring match\"\n");
  MakeDataFile("loc/notes.txt", BOM + "l_english:\n T: \"not yml\"\n");

  CScopedCapturingLogger Logger;
  REQUIRE(LocalizeInit(""));
  CHECK_FALSE(LocalizeGetCurrentLanguageName());
  {
    CAssertCapture capture;
    CHECK_FALSE(LocalizeLoadFolder("loc", false));
    CHECK(capture.Count("pCurrentLanguage != NULL || bLoadAllLanguages") == 1);
  }
  LocalizeSetCurrentLanguage("l_english");
  REQUIRE(LocalizeLoadFolder("loc", false));
  CHECK(Lookup("A") == "base a");
  CHECK(Lookup("B") == "base b");
  CHECK(Lookup("R") == "replaced");
  CHECK(Lookup("NEW") == "new");
  CHECK(Lookup("Z") == "substring match");
  CHECK(Lookup("T") == "<none>");
  CHECK(LocalizeGetData()->FindLanguage("l_german") == nullptr);
  CHECK(Logger->Count("Duplicate localization found") == 0);

  // A change of language rebuilds from the remembered folders.
  REQUIRE(LocalizeSetLanguage(CString("l_german")));
  CHECK(Lookup("A") == "deutsch");
  CHECK(Lookup("B") == "<none>");
  MakeDataFile("loc/a_l_german.yml", BOM + "l_german:\n A: \"neu\"\n");
  REQUIRE(LocalizeReload());
  CHECK(Lookup("A") == "neu");
}

TEST_CASE_METHOD(CLocFilesFixture, "Loading every language, month names follow the current one", "[localize][files]")
{
  MakeDataFile("loc/en.yml", BOM + "l_english:\n January: \"January\"\n");
  MakeDataFile("loc/de.yml", BOM + "l_german:\n January: \"Januar\"\n");
  LocalizeInit("");
  REQUIRE(LocalizeLoadFolder("loc", true));
  REQUIRE(LocalizeGetData()->GetLanguages().GetSize() == 2);
  LocalizeSetCurrentLanguage("l_german");
  CHECK(CGregorianDate(CGregorianDate::YEAR_ZERO).GetMonthName(false).GetStdString() == "Januar");
  CHECK(CGregorianDate(CGregorianDate::YEAR_ZERO).GetMonthName(true).GetStdString() == "Jan");
  LocalizeDestroyTables();
  CHECK(CGregorianDate(CGregorianDate::YEAR_ZERO).GetMonthName(false).GetStdString() == "January");
}

TEST_CASE_METHOD(CLocFilesFixture, "Untrusted files: no mark, broken lines and duplicates", "[localize][files]")
{
  MakeDataFile("loc/nobom_l_english.yml", "l_english:\n X: \"x\"\n");
  MakeDataFile("loc/broken_l_english.yml", BOM + "l_english:\n OK: \"ok\"\n BAD \"b\"\n AFTER: \"lost\"\n");
  MakeDataFile("loc/dup1_l_english.yml", BOM + "l_english:\n DUP: \"zz\"\n");
  MakeDataFile("loc/dup2_l_english.yml", BOM + "l_english:\n DUP: \"aa\"\n");
  MakeDataFile("loc/orphan_l_english.yml", BOM + " BEFORE: \"no header\"\n");
  MakeDataFile("loc/empty_l_english.yml", "");

  CScopedCapturingLogger Logger;
  CAssertCapture capture;
  LocalizeInit("");
  LocalizeSetCurrentLanguage("l_english");
  REQUIRE(LocalizeLoadFolder("loc", false));
  CHECK(Logger->Count("should be in in utf-8-bom encoding") == 1);
  CHECK(Logger->Count("Missing UTF8 BOM in loc/nobom_l_english.yml") == 1);
  CHECK(Lookup("X") == "<none>");
  CHECK(Lookup("OK") == "ok");
  CHECK(Lookup("AFTER") == "<none>");
  CHECK(Logger->Count("Expected colon(:) at line 3 and column 5 in loc/broken_l_english.yml") == 1);
  CHECK(Lookup("BEFORE") == "<none>");
  CHECK(Logger->Count("l_english: Duplicate localization found, key: DUP, file: loc/dup1_l_english.yml, value: zz") ==
        1);
  CHECK(Logger->Count("l_english: Duplicate localization found, key: DUP, file: loc/dup2_l_english.yml, value: aa") ==
        1);
  CHECK(capture.Count("!bFoundCollision && \"Localization hash collision found, check text.log\"") == 1);
  CHECK(Lookup("DUP") == "aa");

  capture.Clear();
  CHECK(LocalizeLoadFolder("no_such_folder", false));
  CHECK(capture.Count("Localisation folder does not exist!") == 1);
  LocalizeDestroyTables();
  CHECK_FALSE(LocalizeLoadFolder("loc", false));
  CHECK(capture.Count("LocalizeIsInitialized()") == 1);
}

TEST_CASE_METHOD(CLocFilesFixture, "The first file is loaded once, in replace mode", "[localize][files]")
{
  MakeDataFile("loc/first_l_english.yml", BOM + "l_english:\n F: \"first\"\n");
  MakeDataFile("loc/other_l_english.yml", BOM + "l_english:\n G: \"other\"\n");
  CScopedCapturingLogger Logger;
  LocalizeInit("loc/first_l_english.yml");
  LocalizeSetCurrentLanguage("l_english");
  REQUIRE(LocalizeLoadFolder("loc", false));
  CHECK(Lookup("F") == "first");
  CHECK(Lookup("G") == "other");
  CHECK(Logger->Count("Duplicate") == 0);
}

TEST_CASE_METHOD(CLocFilesFixture, "The tag file records the hash of a key's current text", "[localize][files]")
{
  MakeDataFile("loc/t_l_english.yml", BOM + "l_english:\n SEEN: \"seen text\"\n");
  LocalizeInit("");
  LocalizeSetCurrentLanguage("l_english");
  REQUIRE(LocalizeLoadFolder("loc", false));

  auto Record = [](uint64_t nKey, uint64_t nText)
  {
    std::string s;
    for (int i = 0; i < 8; ++i)
      s += static_cast<char>(nKey >> (8 * i));
    for (int i = 0; i < 8; ++i)
      s += static_cast<char>(nText >> (8 * i));
    return s;
  };
  const std::string sOther = Record(LocalizeHashKey("OTHER"), 7);
  MakeWriteFile("tags", sOther + Record(LocalizeHashKey("SEEN"), 1));
  const std::string sPath = WritePath("tags");
  CHECK(UpdateLocalizationTag(sPath.c_str(), "SEEN", false));
  CHECK(ReadWritten("tags") == sOther + Record(LocalizeHashKey("SEEN"), LocalizeHashKey("seen text")));

  CAssertCapture capture;
  CHECK_FALSE(UpdateLocalizationTag(sPath.c_str(), "UNKNOWN", false));
  CHECK(capture.Count("bHasKey") == 1);
  MakeWriteFile("tags", sOther + "123");
  CHECK_FALSE(UpdateLocalizationTag(sPath.c_str(), "SEEN", false));
  CHECK(capture.Count("nSize % ( sizeof( size_t ) * 2 ) == 0") == 1);
  MakeWriteFile("tags", sOther);
  CHECK_FALSE(UpdateLocalizationTag(sPath.c_str(), "SEEN", false));
  CHECK(ReadWritten("tags") == sOther);
}
