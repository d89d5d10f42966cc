#include "qor_core/physfs/physfs.h"

#include "qor_core/physfs/physfs_casefolding.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace NPhysfsCaseFold;

constexpr unsigned char CANARY = 0xAA;

std::vector<PHYSFS_uint32> Fold(PHYSFS_uint32 nCodePoint)
{
  PHYSFS_uint32 aTo[3] = {0xDEAD, 0xDEAD, 0xDEAD};
  const int nCount = PHYSFS_caseFold(nCodePoint, aTo);
  REQUIRE(nCount >= 1);
  REQUIRE(nCount <= 3);
  return std::vector<PHYSFS_uint32>(aTo, aTo + nCount);
}

// A copy of the text in a heap block of exactly its size (terminator
// included), so that the address sanitizer sees any read past it.
std::unique_ptr<char[]> ExactCopy(const std::string& sText)
{
  std::unique_ptr<char[]> pCopy(new char[sText.size() + 1]);
  memcpy(pCopy.get(), sText.c_str(), sText.size() + 1);
  return pCopy;
}

template <typename TMapping>
void CheckTable(const SCaseFoldBucket<TMapping>* pBuckets, uint32_t nBuckets, uint32_t nEntries,
                std::set<uint32_t>& Seen)
{
  uint32_t nTotal = 0;
  for (uint32_t nBucket = 0; nBucket < nBuckets; ++nBucket)
  {
    for (unsigned i = 0; i < pBuckets[nBucket].nCount; ++i)
    {
      const uint32_t nFrom = pBuckets[nBucket].pList[i].nFrom;
      INFO("code point " << std::hex << nFrom);
      CHECK(((nFrom ^ (nFrom >> 8)) & (nBuckets - 1)) == nBucket);
      CHECK(Seen.insert(nFrom).second);  // in no other table or bucket
      ++nTotal;
    }
  }
  CHECK(nTotal == nEntries);
}
} // namespace

TEST_CASE("The case-folding tables hold Unicode 8.0's mappings in the right buckets", "[physfs][unicode]")
{
  CHECK(CASE_FOLD_ENTRIES_1_16 == 1094);
  CHECK(CASE_FOLD_ENTRIES_1_32 == 123);
  CHECK(CASE_FOLD_ENTRIES_2_16 == 88);
  CHECK(CASE_FOLD_ENTRIES_3_16 == 16);
  CHECK(CASE_FOLD_BUCKETS_1_16 == 256);
  CHECK(CASE_FOLD_BUCKETS_1_32 == 16);
  CHECK(CASE_FOLD_BUCKETS_2_16 == 16);
  CHECK(CASE_FOLD_BUCKETS_3_16 == 4);

  std::set<uint32_t> Seen;
  CheckTable(g_aCaseFoldBuckets1_16, CASE_FOLD_BUCKETS_1_16, CASE_FOLD_ENTRIES_1_16, Seen);
  CheckTable(g_aCaseFoldBuckets1_32, CASE_FOLD_BUCKETS_1_32, CASE_FOLD_ENTRIES_1_32, Seen);
  CheckTable(g_aCaseFoldBuckets2_16, CASE_FOLD_BUCKETS_2_16, CASE_FOLD_ENTRIES_2_16, Seen);
  CheckTable(g_aCaseFoldBuckets3_16, CASE_FOLD_BUCKETS_3_16, CASE_FOLD_ENTRIES_3_16, Seen);

  // Every one-to-one entry is found by the fold (a bucket mix-up would miss).
  for (uint32_t nBucket = 0; nBucket < CASE_FOLD_BUCKETS_1_16; ++nBucket)
    for (unsigned i = 0; i < g_aCaseFoldBuckets1_16[nBucket].nCount; ++i)
    {
      const SCaseFoldMapping1_16& Entry = g_aCaseFoldBuckets1_16[nBucket].pList[i];
      CHECK(Fold(Entry.nFrom) == std::vector<PHYSFS_uint32>{Entry.nTo0});
    }
}

TEST_CASE("Code points fold to one, two or three code points", "[physfs][unicode]")
{
  struct SCase
  {
    PHYSFS_uint32 nFrom;
    std::vector<PHYSFS_uint32> To;
  };
  const SCase aCases[] = {
      {'A', {'a'}},
      {'Z', {'z'}},
      {'a', {'a'}},
      {'@', {'@'}},
      {'[', {'['}},
      {0, {0}},
      {0x00C0, {0x00E0}},                  // A with grave
      {0x03A3, {0x03C3}},                  // capital sigma
      {0x03C2, {0x03C3}},                  // final sigma
      {0x212A, {'k'}},                     // Kelvin sign
      {0x0345, {0x03B9}},                  // combining ypogegrammeni
      {0x00DF, {'s', 's'}},                // sharp s
      {0x1E9E, {'s', 's'}},                // capital sharp s: full folding, not the simple one
      {0x0130, {'i', 0x0307}},             // I with dot above
      {0x1F88, {0x1F00, 0x03B9}},          // alpha with psili and prosgegrammeni
      {0x0390, {0x03B9, 0x0308, 0x0301}},  // iota with dialytika and tonos
      {0xFB03, {'f', 'f', 'i'}},           // ffi ligature
      {0x1FB7, {0x03B1, 0x0342, 0x03B9}},
      {0x13F8, {0x13F0}},                  // Cherokee, new in 8.0
      {0xAB70, {0x13A0}},                  // Cherokee small a folds to the capital
      {0x10400, {0x10428}},                // Deseret
      {0x118A0, {0x118C0}},                // Warang Citi
      {0x10C80, {0x10CC0}},                // Old Hungarian, new in 8.0
      // Letters from after Unicode 8.0 stay as they are.
      {0xA7AE, {0xA7AE}},
      {0x104B0, {0x104B0}},
      {0x1E900, {0x1E900}},
      {0x1C90, {0x1C90}},
      {0x2C2F, {0x2C2F}},
      // Not letters, or outside Unicode.
      {0xFFFF, {0xFFFF}},
      {0x110000, {0x110000}},
      {0xFFFFFFFF, {0xFFFFFFFF}},
  };
  for (const SCase& Case : aCases)
  {
    INFO("U+" << std::hex << Case.nFrom);
    CHECK(Fold(Case.nFrom) == Case.To);
  }
}

TEST_CASE("UTF-8 comparison ignores case, folds fully and orders malformed input last", "[physfs][unicode]")
{
  struct SCase
  {
    std::string sLeft;
    std::string sRight;
    int nExpected;
  };
  const SCase aCases[] = {
      {"ZIP", "zip", 0},
      {"a", "b", -1},
      {"b", "a", 1},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"", "", 0},
      {"", "a", -1},
      {"\xC3\x9F", "ss", 0},              // sharp s
      {"\xC3\x9F", "SS", 0},
      {"\xC3\x9F" "a", "ssA", 0},
      {"\xC3\x9F", "s", 1},               // the second point of the folding meets the end
      {"\xC3\x9F", "st", -1},
      {"\xEF\xAC\x83", "FFI", 0},         // ffi ligature
      {"\xCE\xA3", "\xCF\x82", 0},        // capital and final sigma
      {"\xEA\xAD\xB0", "\xE1\x8E\xA0", 0},  // Cherokee small and capital a
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", 0},  // Deseret capital and small long i
      {"\xC3\x80", "\xC3\xA0", 0},        // A with grave
      // Malformed sequences count as 0xFFFFFFFF, above every code point.
      {"\x80", "\x80", 0},
      {"\x80", "z", 1},
      {"z", "\x80", -1},
      {"a\xC3", "a", 1},                  // a lead byte cut off by the end
      {"a\xC3", "a\xF4\x8F\xBF\xBF", 1},  // ... is above U+10FFFF
      {"\xC0\x80", "", 1},                // overlong 0
      {"\xC1\xBF", "\x7F", 1},            // overlong 0x7F
      {"\xE0\x80\x80", "\xE0\x80\x80", 0},
      {"\xED\xA0\x80", "\xEF\xBF\xBD", 1},  // a surrogate is not U+FFFD
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD", 1},  // U+FFFE is invalid in this decoder
      {"\xF4\x90\x80\x80", "\xF4\x8F\xBF\xBF", 1},  // above U+10FFFF
      // A five-byte form swallows its continuation bytes when all are there;
      // a six-byte lead with only four leaves them as five invalid values.
      {"\xF8\x88\x80\x80\x80", "\xFF", 0},
      {"\xF8\x88\x80\x80\x80", "\xFC\x88\x80\x80\x80", -1},
      {"\xFC\x84\x80\x80\x80\x80", "\xFE", 0},
      {"\xE2\x82", "\x80\x80", 0},        // a cut-off lead and its one continuation: two values
  };
  for (const SCase& Case : aCases)
  {
    INFO("'" << Case.sLeft << "' vs '" << Case.sRight << "'");
    auto pLeft = ExactCopy(Case.sLeft);
    auto pRight = ExactCopy(Case.sRight);
    CHECK(PHYSFS_utf8stricmp(pLeft.get(), pRight.get()) == Case.nExpected);
    CHECK(PHYSFS_utf8stricmp(pRight.get(), pLeft.get()) == -Case.nExpected);
  }
}

TEST_CASE("UTF-16 and UCS-4 comparison ignore case like UTF-8", "[physfs][unicode]")
{
  struct SCase16
  {
    std::vector<PHYSFS_uint16> Left;
    std::vector<PHYSFS_uint16> Right;
    int nExpected;
  };
  const SCase16 aCases16[] = {
      {{'Z', 'i', 'P', 0}, {'z', 'I', 'p', 0}, 0},
      {{'a', 0}, {'a', 'a', 0}, -1},
      {{0xDF, 0}, {'S', 's', 0}, 0},
      {{0xD801, 0xDC00, 0}, {0xD801, 0xDC28, 0}, 0},  // Deseret pair
      {{0xD800, 'a', 0}, {'?', 'A', 0}, 0},           // unpaired high surrogate
      {{0xDC00, 0}, {'?', 0}, 0},                     // lone low surrogate
      {{0xD800, 0}, {'?', 0}, 0},                     // high surrogate at the end
  };
  for (const SCase16& Case : aCases16)
  {
    CHECK(PHYSFS_utf16stricmp(Case.Left.data(), Case.Right.data()) == Case.nExpected);
    CHECK(PHYSFS_utf16stricmp(Case.Right.data(), Case.Left.data()) == -Case.nExpected);
  }

  struct SCase32
  {
    std::vector<PHYSFS_uint32> Left;
    std::vector<PHYSFS_uint32> Right;
    int nExpected;
  };
  const SCase32 aCases32[] = {
      {{'A', 'b', 0}, {'a', 'B', 0}, 0},
      {{0x10400, 0}, {0x10428, 0}, 0},
      {{0x1FB7, 0}, {0x03B1, 0x0342, 0x03B9, 0}, 0},
      {{0x110000, 0}, {'?', 0}, 0},  // outside Unicode counts as "?"
      {{0xFFFFFFFF, 0}, {'?', 0}, 0},
      {{'a', 0}, {'b', 0}, -1},
  };
  for (const SCase32& Case : aCases32)
  {
    CHECK(PHYSFS_ucs4stricmp(Case.Left.data(), Case.Right.data()) == Case.nExpected);
    CHECK(PHYSFS_ucs4stricmp(Case.Right.data(), Case.Left.data()) == -Case.nExpected);
  }
}

TEST_CASE("Conversions to UTF-8 replace what is not a character and stop at the room", "[physfs][unicode]")
{
  // Each case: the converter run on a canary-filled buffer of 16 bytes with
  // the given length; the expected bytes include the terminator, and every
  // byte behind them must keep its canary.
  struct SCase
  {
    const char* pszWhat;
    std::string sExpected;  // empty: nothing written at all
    void (*Convert)(char* pDst, PHYSFS_uint64 nLength);
    PHYSFS_uint64 nLength;
  };
  const SCase aCases[] = {
      {"Latin-1 e acute", std::string("\xC3\xA9\0", 3),
       [](char* p, PHYSFS_uint64 n) { PHYSFS_utf8FromLatin1("\xE9", p, n); }, 16},
      {"Latin-1 two-byte form that does not fit", std::string("\0", 1),
       [](char* p, PHYSFS_uint64 n) { PHYSFS_utf8FromLatin1("\xE9", p, n); }, 2},
      {"Latin-1 stops before what does not fit", std::string("ab\0", 3),
       [](char* p, PHYSFS_uint64 n) { PHYSFS_utf8FromLatin1("ab\xE9", p, n); }, 4},
      {"length 1 writes the terminator only", std::string("\0", 1),
       [](char* p, PHYSFS_uint64 n) { PHYSFS_utf8FromLatin1("abc", p, n); }, 1},
      {"length 0 writes nothing", "", [](char* p, PHYSFS_uint64 n) { PHYSFS_utf8FromLatin1("abc", p, n); }, 0},
      {"ASCII is cut at the room", std::string("abc\0", 4),
       [](char* p, PHYSFS_uint64 n) { PHYSFS_utf8FromLatin1("abcdef", p, n); }, 4},
      {"UTF-16 pair", std::string("\xF0\x9F\x98\x80\0", 5),
       [](char* p, PHYSFS_uint64 n) {
         const PHYSFS_uint16 a[] = {0xD83D, 0xDE00, 0};
         PHYSFS_utf8FromUtf16(a, p, n);
       },
       16},
      {"UTF-16 unpaired surrogates", std::string("?a?\0", 4),
       [](char* p, PHYSFS_uint64 n) {
         const PHYSFS_uint16 a[] = {0xD83D, 'a', 0xDE00, 0};
         PHYSFS_utf8FromUtf16(a, p, n);
       },
       16},
      {"UTF-16 pair that does not fit", std::string("a\0", 2),
       [](char* p, PHYSFS_uint64 n) {
         const PHYSFS_uint16 a[] = {'a', 0xD83D, 0xDE00, 0};
         PHYSFS_utf8FromUtf16(a, p, n);
       },
       5},
      {"UCS-2 surrogates and non-characters", std::string("??A\xE2\x82\xAC\0", 7),
       [](char* p, PHYSFS_uint64 n) {
         const PHYSFS_uint16 a[] = {0xD800, 0xFFFE, 'A', 0x20AC, 0};
         PHYSFS_utf8FromUcs2(a, p, n);
       },
       16},
      {"UCS-4 outside Unicode and a supplementary point", std::string("?\xF0\x9F\x98\x80?\0", 7),
       [](char* p, PHYSFS_uint64 n) {
         const PHYSFS_uint32 a[] = {0x110000, 0x1F600, 0xFFFF, 0};
         PHYSFS_utf8FromUcs4(a, p, n);
       },
       16},
      {"UCS-4 four bytes into three", std::string("\0", 1),
       [](char* p, PHYSFS_uint64 n) {
         const PHYSFS_uint32 a[] = {0x1F600, 'a', 0};
         PHYSFS_utf8FromUcs4(a, p, n);
       },
       4},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszWhat);
    unsigned char aBuffer[16];
    memset(aBuffer, CANARY, sizeof(aBuffer));
    Case.Convert(reinterpret_cast<char*>(aBuffer), Case.nLength);
    CHECK(std::string(reinterpret_cast<char*>(aBuffer), Case.sExpected.size()) == Case.sExpected);
    for (size_t i = Case.sExpected.size(); i < sizeof(aBuffer); ++i)
      CHECK(aBuffer[i] == CANARY);
  }
}

TEST_CASE("Conversions from UTF-8 replace invalid input and respect the byte length", "[physfs][unicode]")
{
  constexpr PHYSFS_uint32 CANARY32 = 0xAAAAAAAA;
  constexpr PHYSFS_uint16 CANARY16 = 0xAAAA;

  struct SCase32
  {
    const char* pszWhat;
    std::string sSource;
    PHYSFS_uint64 nLength;
    std::vector<PHYSFS_uint32> Expected;  // including the terminator
  };
  const SCase32 aCases32[] = {
      {"overlong 0", "\xC0\x80", 32, {'?', 0}},
      {"encoded surrogate", "\xED\xA0\x80", 32, {'?', 0}},
      {"stray continuation then ASCII", "\x80" "a", 32, {'?', 'a', 0}},
      {"cut-off lead", "a\xE2\x82", 32, {'a', '?', '?', 0}},
      {"supplementary", "\xF0\x9F\x98\x80", 32, {0x1F600, 0}},
      {"five-byte form", "\xF8\x88\x80\x80\x80" "b", 32, {'?', 'b', 0}},
      {"room for the terminator only", "abc", 4, {0}},
      {"room for one unit and a part", "abc", 11, {'a', 0}},
      {"room for two units", "abc", 12, {'a', 'b', 0}},
      {"less than one unit", "abc", 3, {}},
      {"nothing", "abc", 0, {}},
  };
  for (const SCase32& Case : aCases32)
  {
    INFO(Case.pszWhat);
    auto pSource = ExactCopy(Case.sSource);
    PHYSFS_uint32 aBuffer[8];
    std::fill(std::begin(aBuffer), std::end(aBuffer), CANARY32);
    PHYSFS_utf8ToUcs4(pSource.get(), aBuffer, Case.nLength);
    CHECK(std::vector<PHYSFS_uint32>(aBuffer, aBuffer + Case.Expected.size()) == Case.Expected);
    for (size_t i = Case.Expected.size(); i < 8; ++i)
      CHECK(aBuffer[i] == CANARY32);
  }

  struct SCase16
  {
    const char* pszWhat;
    bool bUtf16;
    std::string sSource;
    PHYSFS_uint64 nLength;
    std::vector<PHYSFS_uint16> Expected;
  };
  const SCase16 aCases16[] = {
      {"UCS-2 replaces a supplementary point", false, "\xF0\x9F\x98\x80" "a", 16, {'?', 'a', 0}},
      {"UTF-16 makes a pair of it", true, "\xF0\x9F\x98\x80" "a", 16, {0xD83D, 0xDE00, 'a', 0}},
      {"UTF-16 ends where the pair does not fit", true, "a\xF0\x9F\x98\x80" "b", 6, {'a', 0}},
      {"UTF-16 pair in exactly the room", true, "\xF0\x9F\x98\x80", 6, {0xD83D, 0xDE00, 0}},
      {"UCS-2 invalid input", false, "\xC3\x28", 16, {'?', '(', 0}},
      {"UTF-16 invalid input", true, "\xED\xBF\xBF", 16, {'?', 0}},
      {"UCS-2 BMP letter", false, "\xE2\x82\xAC", 16, {0x20AC, 0}},
      {"room for the terminator only", true, "abc", 2, {0}},
      {"odd length", false, "abc", 5, {'a', 0}},
      {"less than one unit", true, "abc", 1, {}},
  };
  for (const SCase16& Case : aCases16)
  {
    INFO(Case.pszWhat);
    auto pSource = ExactCopy(Case.sSource);
    PHYSFS_uint16 aBuffer[8];
    std::fill(std::begin(aBuffer), std::end(aBuffer), CANARY16);
    if (Case.bUtf16)
      PHYSFS_utf8ToUtf16(pSource.get(), aBuffer, Case.nLength);
    else
      PHYSFS_utf8ToUcs2(pSource.get(), aBuffer, Case.nLength);
    CHECK(std::vector<PHYSFS_uint16>(aBuffer, aBuffer + Case.Expected.size()) == Case.Expected);
    for (size_t i = Case.Expected.size(); i < 8; ++i)
      CHECK(aBuffer[i] == CANARY16);
  }
}

TEST_CASE("UTF-8 survives a round trip through UTF-16 and UCS-4", "[physfs][unicode]")
{
  const std::string sText = "Stra\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80 \xE6\x97\xA5";
  PHYSFS_uint16 aUtf16[64];
  PHYSFS_utf8ToUtf16(sText.c_str(), aUtf16, sizeof(aUtf16));
  char aBack[64];
  PHYSFS_utf8FromUtf16(aUtf16, aBack, sizeof(aBack));
  CHECK(std::string(aBack) == sText);

  PHYSFS_uint32 aUcs4[64];
  PHYSFS_utf8ToUcs4(sText.c_str(), aUcs4, sizeof(aUcs4));
  PHYSFS_utf8FromUcs4(aUcs4, aBack, sizeof(aBack));
  CHECK(std::string(aBack) == sText);
  CHECK(PHYSFS_ucs4stricmp(aUcs4, aUcs4) == 0);
  CHECK(PHYSFS_utf16stricmp(aUtf16, aUtf16) == 0);
}
