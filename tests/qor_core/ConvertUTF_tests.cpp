#include "qor_core/ConvertUTF.h"

#include "qor_core/log.h"
#include "qor_core/text.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
const char* const UTF8_FAILURE = "!\"Failed conversion of utf8 string\"";
const char* const UTF32_FAILURE = "!\"Failed conversion of utf32 string\"";

std::string Bytes(std::initializer_list<int> Values)
{
  std::string s;
  for (int n : Values)
    s.push_back(static_cast<char>(n));
  return s;
}

// Records the lines of LogFormatted while in scope.
class CCaptureLogger : public CLogger
{
public:
  struct SLine
  {
    int32_t nCategory;
    std::string sText;
  };

  void Log(int32_t nCategory, const CString&, int32_t, const CString& sText) override
  {
    _Lines.push_back({nCategory, sText.GetStdString()});
  }
  int32_t GetLoggerKind() const override { return 0; }

  std::vector<SLine> _Lines;
};

struct SScopedCaptureLogger
{
  SScopedCaptureLogger() : pLogger(new CCaptureLogger) { SetLogger(pLogger); }
  ~SScopedCaptureLogger() { SetLogger(nullptr); }
  CCaptureLogger* pLogger;
};

struct SDecodeCase
{
  const char* pszName;
  std::string sSource;
  EUtfConversionResult eResult;
  std::u32string Expected; // the units written before the result
  size_t nConsumed;        // where the source cursor stops
};
} // namespace

TEST_CASE("Utf8ToUtf32Units decodes well-formed text and stops at malformed sequences", "[ConvertUTF]")
{
  const auto Case = GENERATE(values<SDecodeCase>({
      {"empty", "", UTF_CONVERSION_OK, U"", 0},
      {"ascii", "abc", UTF_CONVERSION_OK, U"abc", 3},
      {"boundaries of each length",
       Bytes({0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF, 0xF0, 0x90, 0x80, 0x80, 0xF4, 0x8F,
              0xBF, 0xBF}),
       UTF_CONVERSION_OK, U"\x7F\x80\x7FF\x800\xFFFF\x10000\x10FFFF", 19},
      {"last code points before and after the surrogates", Bytes({0xED, 0x9F, 0xBF, 0xEE, 0x80, 0x80}),
       UTF_CONVERSION_OK, U"\xD7FF\xE000", 6},
      {"overlong zero", Bytes({'a', 0xC0, 0x80}), UTF_CONVERSION_SOURCE_ILLEGAL, U"a", 1},
      {"overlong two-byte lead C1", Bytes({0xC1, 0xBF}), UTF_CONVERSION_SOURCE_ILLEGAL, U"", 0},
      {"overlong three-byte", Bytes({0xE0, 0x9F, 0xBF}), UTF_CONVERSION_SOURCE_ILLEGAL, U"", 0},
      {"overlong four-byte", Bytes({0xF0, 0x8F, 0xBF, 0xBF}), UTF_CONVERSION_SOURCE_ILLEGAL, U"", 0},
      {"high surrogate", Bytes({0xED, 0xA0, 0x80}), UTF_CONVERSION_SOURCE_ILLEGAL, U"", 0},
      {"low surrogate", Bytes({'x', 0xED, 0xBF, 0xBF}), UTF_CONVERSION_SOURCE_ILLEGAL, U"x", 1},
      {"above U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), UTF_CONVERSION_SOURCE_ILLEGAL, U"", 0},
      {"lead F5", Bytes({0xF5, 0x80, 0x80, 0x80}), UTF_CONVERSION_SOURCE_ILLEGAL, U"", 0},
      {"lone continuation byte", Bytes({'a', 0x80, 'b'}), UTF_CONVERSION_SOURCE_ILLEGAL, U"a", 1},
      {"continuation byte missing", Bytes({0xC3, 'a'}), UTF_CONVERSION_SOURCE_ILLEGAL, U"", 0},
      {"five-byte form", Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), UTF_CONVERSION_SOURCE_ILLEGAL, U"", 0},
      {"six-byte form", Bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), UTF_CONVERSION_SOURCE_ILLEGAL, U"", 0},
      {"byte FF", Bytes({0xFF}), UTF_CONVERSION_SOURCE_EXHAUSTED, U"", 0},
      {"cut two-byte", Bytes({'a', 0xC3}), UTF_CONVERSION_SOURCE_EXHAUSTED, U"a", 1},
      {"cut three-byte", Bytes({0xE2, 0x82}), UTF_CONVERSION_SOURCE_EXHAUSTED, U"", 0},
      {"cut four-byte", Bytes({'z', 0xF0, 0x9F, 0x98}), UTF_CONVERSION_SOURCE_EXHAUSTED, U"z", 1},
  }));
  CAPTURE(Case.pszName);

  std::u32string Target(Case.sSource.size() + 1, U'#');
  const char* pSource = Case.sSource.data();
  char32_t* pTarget = Target.data();
  const EUtfConversionResult eResult =
      Utf8ToUtf32Units(&pSource, Case.sSource.data() + Case.sSource.size(), &pTarget, Target.data() + Target.size());

  CHECK(eResult == Case.eResult);
  CHECK(static_cast<size_t>(pSource - Case.sSource.data()) == Case.nConsumed);
  CHECK(std::u32string(Target.data(), pTarget) == Case.Expected);
}

TEST_CASE("Utf8ToUtf32Units stops at a full target with the cursor on the sequence that did not fit",
          "[ConvertUTF]")
{
  const std::string sSource = "a" + Bytes({0xC3, 0xA9}) + "b";
  char32_t aTarget[2] = {};
  const char* pSource = sSource.data();
  char32_t* pTarget = aTarget;

  CHECK(Utf8ToUtf32Units(&pSource, sSource.data() + sSource.size(), &pTarget, aTarget + 2) ==
        UTF_CONVERSION_TARGET_EXHAUSTED);
  CHECK(pSource == sSource.data() + 3);
  CHECK(pTarget == aTarget + 2);
  CHECK(aTarget[1] == U'\xE9');

  // A zero-sized target converts nothing.
  pSource = sSource.data();
  pTarget = aTarget;
  CHECK(Utf8ToUtf32Units(&pSource, sSource.data() + sSource.size(), &pTarget, aTarget) ==
        UTF_CONVERSION_TARGET_EXHAUSTED);
  CHECK(pSource == sSource.data());
}

TEST_CASE("Utf8ToUtf16Units writes surrogate pairs and needs room for both units", "[ConvertUTF]")
{
  const std::string sSource = "A" + Bytes({0xF0, 0x9F, 0x98, 0x80}) + Bytes({0xF4, 0x8F, 0xBF, 0xBF});

  SECTION("enough room")
  {
    char16_t aTarget[8] = {};
    const char* pSource = sSource.data();
    char16_t* pTarget = aTarget;
    REQUIRE(Utf8ToUtf16Units(&pSource, sSource.data() + sSource.size(), &pTarget, aTarget + 8) ==
            UTF_CONVERSION_OK);
    CHECK(std::u16string(aTarget, pTarget) == u"A\xD83D\xDE00\xDBFF\xDFFF");
  }
  SECTION("one unit left for a pair")
  {
    char16_t aTarget[2] = {};
    const char* pSource = sSource.data();
    char16_t* pTarget = aTarget;
    CHECK(Utf8ToUtf16Units(&pSource, sSource.data() + sSource.size(), &pTarget, aTarget + 2) ==
          UTF_CONVERSION_TARGET_EXHAUSTED);
    CHECK(pSource == sSource.data() + 1); // back on the lead byte F0
    CHECK(pTarget == aTarget + 1);
    CHECK(aTarget[1] == 0);
  }
  SECTION("illegal input")
  {
    const std::string sBad = Bytes({0xED, 0xA0, 0x80});
    char16_t aTarget[4] = {};
    const char* pSource = sBad.data();
    char16_t* pTarget = aTarget;
    CHECK(Utf8ToUtf16Units(&pSource, sBad.data() + sBad.size(), &pTarget, aTarget + 4) ==
          UTF_CONVERSION_SOURCE_ILLEGAL);
    CHECK(pTarget == aTarget);
  }
}

TEST_CASE("IsLegalUtf8 takes the length from the caller and accepts exactly one well-formed sequence",
          "[ConvertUTF]")
{
  struct SLegalCase
  {
    std::string sBytes;
    bool bLegal;
  };
  const auto Case = GENERATE(values<SLegalCase>({
      {Bytes({0x00}), true},
      {Bytes({0x7F}), true},
      {Bytes({0x80}), false},
      {Bytes({0xC2}), false}, // a lead byte alone is not a sequence
      {Bytes({0xC2, 0x80}), true},
      {Bytes({0xC2, 0xC0}), false},
      {Bytes({0xC3, 0xA9, 0x80}), false}, // length does not match the lead
      {Bytes({0xE0, 0xA0, 0x80}), true},
      {Bytes({0xE0, 0x80, 0x80}), false},
      {Bytes({0xED, 0x9F, 0xBF}), true},
      {Bytes({0xED, 0xA0, 0x80}), false},
      {Bytes({0xF0, 0x90, 0x80, 0x80}), true},
      {Bytes({0xF0, 0x80, 0x80, 0x80}), false},
      {Bytes({0xF4, 0x8F, 0xBF, 0xBF}), true},
      {Bytes({0xF4, 0x90, 0x80, 0x80}), false},
      {Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), false},
  }));
  CAPTURE(Case.sBytes);
  CHECK(IsLegalUtf8(Case.sBytes.data(), static_cast<uint32_t>(Case.sBytes.size())) == Case.bLegal);
  CHECK_FALSE(IsLegalUtf8(nullptr, 1));
  CHECK_FALSE(IsLegalUtf8("a", 0));
}

TEST_CASE("ConvertUtf8ToUtf32 reports, logs and leaves the out count on malformed text", "[ConvertUTF]")
{
  const auto sSource = GENERATE(Bytes({0xC0, 0x80}), Bytes({0xF4, 0x90, 0x80, 0x80}), Bytes({0xED, 0xA0, 0x80}),
                                Bytes({0xE2, 0x82}));
  SScopedCaptureLogger Logger;
  CAssertCapture capture;
  char32_t aTarget[8] = {};
  uint32_t nCount = 77;

  CHECK_FALSE(ConvertUtf8ToUtf32(sSource.data(), static_cast<uint32_t>(sSource.size()), aTarget, 8, &nCount));
  CHECK(nCount == 77);
  CHECK(capture.Count(UTF8_FAILURE) == 1);
  REQUIRE(Logger.pLogger->_Lines.size() == 1);
  CHECK(Logger.pLogger->_Lines[0].nCategory == LOG_KARVANE_ERROR);
  CHECK(Logger.pLogger->_Lines[0].sText == "Failed conversion of utf8 string: " + sSource + "\n");
}

TEST_CASE("ConvertUtf8ToUtf32 fails on a target too small and succeeds on an exact fit", "[ConvertUTF]")
{
  const std::string sSource = "h" + Bytes({0xC3, 0xA9}) + Bytes({0xF0, 0x9F, 0x98, 0x80});
  char32_t aTarget[3] = {};
  uint32_t nCount = 0;
  {
    SScopedCaptureLogger Logger;
    CAssertCapture capture;
    CHECK_FALSE(ConvertUtf8ToUtf32(sSource.data(), static_cast<uint32_t>(sSource.size()), aTarget, 2, &nCount));
    CHECK(capture.Count(UTF8_FAILURE) == 1);
  }
  REQUIRE(ConvertUtf8ToUtf32(sSource.data(), static_cast<uint32_t>(sSource.size()), aTarget, 3, &nCount));
  CHECK(nCount == 3);
  CHECK(std::u32string(aTarget, 3) == U"h\xE9\x1F600");
  // The out count is optional; an empty source converts to nothing.
  CHECK(ConvertUtf8ToUtf32(nullptr, 0, nullptr, 0));
}

TEST_CASE("ConvertUtf32ToUtf8 encodes each length and rejects what UTF-8 cannot hold", "[ConvertUTF]")
{
  const std::u32string Source = U"a\xE9\x20AC\x1F600";
  const std::string sExpected = "a" + Bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80});
  char aTarget[16] = {};
  uint32_t nCount = 0;
  REQUIRE(ConvertUtf32ToUtf8(Source.data(), static_cast<uint32_t>(Source.size()), aTarget, 16, &nCount));
  CHECK(std::string(aTarget, nCount) == sExpected);

  struct SFailCase
  {
    const char* pszName;
    std::u32string Source;
    uint32_t nCapacity;
  };
  const auto Case = GENERATE_COPY(values<SFailCase>({
      {"high surrogate", U"a\xD800", 16},
      {"low surrogate", std::u32string(1, char32_t(0xDFFF)), 16},
      {"above U+10FFFF", std::u32string(1, char32_t(0x110000)), 16},
      {"top of the 32-bit range", std::u32string(1, char32_t(0xFFFFFFFF)), 16},
      {"last sequence does not fit", Source, static_cast<uint32_t>(sExpected.size() - 1)},
  }));
  CAPTURE(Case.pszName);
  CAssertCapture capture;
  SScopedCaptureLogger Logger;
  nCount = 99;
  CHECK_FALSE(ConvertUtf32ToUtf8(Case.Source.data(), static_cast<uint32_t>(Case.Source.size()), aTarget,
                                 Case.nCapacity, &nCount));
  CHECK(nCount == 99);
  CHECK(capture.Count(UTF32_FAILURE) == 1);
  CHECK(Logger.pLogger->_Lines.empty());
}

TEST_CASE("AssignUtf8ToUtf32 replaces the target only on success", "[ConvertUTF]")
{
  std::u32string Target = U"old";
  REQUIRE(AssignUtf8ToUtf32(Target, "caf\xC3\xA9"));
  CHECK(Target == U"caf\xE9");

  {
    SScopedCaptureLogger Logger;
    CAssertCapture capture;
    CHECK_FALSE(AssignUtf8ToUtf32(Target, "bad\xC0\x80"));
    CHECK(capture.Count(UTF8_FAILURE) == 1);
  }
  CHECK(Target == U"caf\xE9");

  // The counted form converts embedded zeros as text.
  const std::string sWithZero("a\0b", 3);
  REQUIRE(AssignUtf8ToUtf32(Target, sWithZero.data(), 3));
  CHECK(Target == std::u32string(U"a\0b", 3));

  CHECK_FALSE(AssignUtf8ToUtf32(Target, nullptr));
  CHECK(Target.empty());
  Target.assign(1, U'x');
  CHECK_FALSE(AssignUtf8ToUtf32(Target, nullptr, 5));
  CHECK(Target.empty());
}

TEST_CASE("AssignUtf32ToUtf8 converts to the terminating zero and keeps the target on failure", "[ConvertUTF]")
{
  std::string sTarget = "old";
  REQUIRE(AssignUtf32ToUtf8(sTarget, U"\xE9"));
  CHECK(sTarget == Bytes({0xC3, 0xA9}));
  REQUIRE(AssignUtf32ToUtf8(sTarget, U""));
  CHECK(sTarget.empty());

  sTarget = "kept";
  {
    CAssertCapture capture;
    const char32_t aBad[] = {U'a', 0xD800, 0};
    CHECK_FALSE(AssignUtf32ToUtf8(sTarget, aBad));
    CHECK(capture.Count(UTF32_FAILURE) == 1);
  }
  CHECK(sTarget == "kept");

  CHECK_FALSE(AssignUtf32ToUtf8(sTarget, nullptr));
  CHECK(sTarget.empty());
}

TEST_CASE("UTF-8 and UTF-32 round trip over every length of sequence", "[ConvertUTF]")
{
  std::u32string Original;
  for (char32_t c : {0x01u, 0x41u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFFu, 0x10000u,
                     0x1F600u, 0x10FFFFu})
    Original.push_back(c);
  std::string sUtf8;
  REQUIRE(AssignUtf32ToUtf8(sUtf8, Original.c_str()));
  CHECK(GetUtf8CharCount(sUtf8.c_str()) == Original.size());
  std::u32string Back;
  REQUIRE(AssignUtf8ToUtf32(Back, sUtf8.c_str()));
  CHECK(Back == Original);
}

TEST_CASE("Code point counting and substrings", "[ConvertUTF]")
{
  const std::string sText = Bytes({0x61, 0xC3, 0xA9, 0x62}); // a, e-acute, b
  CHECK(GetUtf32Length(U"abc") == 3);
  CHECK(GetUtf32Length(nullptr) == 0);
  CHECK(GetUtf8CharCount(sText.c_str()) == 3);
  CHECK(GetUtf8CharCount(nullptr) == 0);

  struct SSubCase
  {
    uint32_t nFirst;
    uint32_t nCount;
    std::string sExpected;
  };
  const auto Case = GENERATE_COPY(values<SSubCase>({
      {0, 1, "a"},
      {1, 1, Bytes({0xC3, 0xA9})},
      {1, 2, Bytes({0xC3, 0xA9, 0x62})},
      {1, 100, Bytes({0xC3, 0xA9, 0x62})},
      {0, 0xFFFFFFFF, sText},
      {2, 1, "b"},
      {3, 1, ""},
      {1, 0, ""},
      {0xFFFFFFFF, 1, ""},
  }));
  CAPTURE(Case.nFirst, Case.nCount);
  CHECK(Utf8Substring(sText, Case.nFirst, Case.nCount) == Case.sExpected);
}

TEST_CASE("Utf8Substring reads the text to its first zero and keeps cut sequences whole", "[ConvertUTF]")
{
  CHECK(Utf8Substring(std::string("ab\0cd", 5), 1, 10) == "b");
  CHECK(Utf8Substring(std::string("ab\0cd", 5), 2, 1).empty());
  // Stray continuation bytes at the start belong to no code point.
  CHECK(Utf8Substring(Bytes({0x80, 0x80, 'x', 'y'}), 0, 1) == "x");
  // A lead byte whose sequence is cut short still counts and is returned whole.
  CHECK(Utf8Substring(Bytes({'a', 0xE2, 0x82}), 1, 1) == Bytes({0xE2, 0x82}));
}
