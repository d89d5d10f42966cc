#include "qor_core/text.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Byte-exact view of a CString, zero bytes included.
std::string Bytes(const CString& s) { return s.GetStdString(); }

CString Raw(const std::string& s) { return CString(s.data(), static_cast<int32_t>(s.size())); }

std::vector<std::string> Pieces(const CQorArray<CString, int32_t>& array)
{
  std::vector<std::string> out;
  for (int32_t i = 0; i < array.GetSize(); ++i)
    out.push_back(Bytes(array[i]));
  return out;
}
} // namespace

TEST_CASE("construction keeps every byte it is given and reports bad repeat counts", "[text]")
{
  CHECK(Bytes(CString("ab\0cd")) == "ab");
  CHECK(Bytes(CString("ab\0cd", 5)) == std::string("ab\0cd", 5));
  CHECK(CString("ab\0cd", 5).GetLength() == 5);
  CHECK(Bytes(CString(static_cast<const char*>(nullptr))).empty());
  CHECK(Bytes(CString('x')) == "x");
  CHECK(Bytes(CString('-', 3)) == "---");

  SECTION("a repeat count below 1 gives the empty text after an important report")
  {
    CAssertCapture capture;
    g_bAssertsEnabled = false; // important: reported even with the switch off
    CString s('x', 0);
    CString t('x', -4);
    g_bAssertsEnabled = true;
    CHECK(s.IsEmpty());
    CHECK(t.IsEmpty());
    REQUIRE(capture.Count("nRepeat > 0") == 2);
    CHECK(capture.All()[0].bImportant);
  }
  SECTION("a negative length gives the empty text")
  {
    CHECK(CString("abc", -1).IsEmpty());
  }
}

TEST_CASE("wide text keeps the low byte of each unit and reports units above 255", "[text]")
{
  CAssertCapture capture;
  const wchar_t szWide[] = {L'A', static_cast<wchar_t>(0xE9), static_cast<wchar_t>(0x141), L'z', 0};
  CString s(szWide);
  CHECK(Bytes(s) == "A\xE9" "Az");
  CHECK(capture.Count("static_cast<unsigned char>( *i ) == ( *i )") == 1);

  // The counted form converts under the C locale and stops at the buffer size
  // or at the first unit the locale cannot convert.
  CHECK(Bytes(CString(L"hello", 3)) == "hel");
  CHECK(Bytes(CString(L"hi", 10)) == "hi");
  const wchar_t szBad[] = {L'o', L'k', static_cast<wchar_t>(0x20AC), L'x', 0};
  CHECK(Bytes(CString(szBad, 10)) == "ok");
}

TEST_CASE("At reaches the terminating zero but reports an index beyond the capacity", "[text]")
{
  CString s("abc");
  CHECK(s.At(0) == 'a');
  CHECK(s.At(3) == '\0');
  s.At(1) = 'X';
  CHECK(Bytes(s) == "aXc");

  CAssertCapture capture;
  const CString& c = s;
  CHECK(c.At(-1) == '\0');
  s.At(1 << 30) = 'Q'; // written to a scratch byte, not past the storage
  CHECK(capture.Count("index <= _str.capacity()") == 2);
  CHECK(Bytes(s) == "aXc");
}

TEST_CASE("Reserve reports a negative size, the unchecked twin does not", "[text]")
{
  CString s("abc");
  {
    CAssertCapture capture;
    s.Reserve(-1);
    s.ReserveUnchecked(-1);
    CHECK(capture.Count("Size >= 0") == 1);
  }
  s.Reserve(100);
  CHECK(s.GetStdString().capacity() >= 100);
  s.Resize(5, '.');
  CHECK(Bytes(s) == "abc..");
  s.Resize(7);
  CHECK(Bytes(s) == std::string("abc..\0\0", 7));
  s.Resize(-3);
  CHECK(s.GetLength() == 7);
  s.Clear();
  CHECK(s.IsEmpty());
  CHECK(s.GetStdString().capacity() >= 100);
}

TEST_CASE("concatenation keeps embedded zeros, the C-string forms stop at them", "[text]")
{
  const CString left = Raw(std::string("a\0b", 3));
  const CString right = Raw(std::string("\0c", 2));
  CHECK(Bytes(left + right) == std::string("a\0b\0c", 5));
  CHECK(Bytes("x" + right) == std::string("x\0c", 3));
  CString s = left;
  s += right;
  s += 'd';
  s += "e\0f";
  CHECK(Bytes(s) == std::string("a\0b\0cde", 7));

  std::ostringstream stream;
  stream << left;
  CHECK(stream.str() == "a");
}

TEST_CASE("searches", "[text]")
{
  struct SFindCase
  {
    const char* pszText;
    const char* pszPattern;
    int32_t nStart;
    int32_t nExpected;
  };
  const SFindCase cases[] = {
      {"hello world", "o", 0, 4},   {"hello world", "o", 5, 7},  {"hello world", "xyz", 0, -1},
      {"abc", "", 3, 3},            {"abc", "", 4, -1},          {"abc", "c", 3, -1},
      {"", "", 0, 0},               {"", "a", 0, -1},            {"aaaa", "aa", 1, 1},
      {"abcabc", "abc", 1, 3},      {"ab", "abc", 0, -1},
  };
  for (const SFindCase& c : cases)
  {
    INFO(c.pszText << " / " << c.pszPattern << " from " << c.nStart);
    CHECK(CString(c.pszText).Find(c.pszPattern, c.nStart) == c.nExpected);
  }

  SECTION("Find reads the pattern to its first zero")
  {
    CHECK(CString("xaby").Find(Raw(std::string("ab\0zz", 5))) == 1);
  }
  SECTION("a negative start is reported and finds nothing")
  {
    CAssertCapture capture;
    CHECK(CString("abc").Find("a", -1) == -1);
    CHECK(CString("abc").FindChar('a', -2) == -1);
    CHECK(capture.Count("nStartPos >= 0") == 2);
  }
  SECTION("FindChar")
  {
    const CString s = Raw(std::string("ab\0ab", 5));
    CHECK(s.FindChar('b') == 1);
    CHECK(s.FindChar('b', 2) == 4);
    CHECK(s.FindChar('\0') == 2);
    CHECK(s.FindChar('a', 5) == -1);
    CHECK(s.FindChar('z') == -1);
    CHECK(CString().FindChar('a') == -1);
  }
  SECTION("FindLastChar and FindLast")
  {
    const CString s("a/b/c");
    CHECK(s.FindLastChar('/') == 3);
    CHECK(s.FindLastChar('/', 3) == 1);
    CHECK(s.FindLastChar('/', 0) == -1);
    CHECK(s.FindLastChar('/', 100) == 3);
    CHECK(s.FindLastChar('x') == -1);
    CHECK(CString("abab").FindLast("ab") == 2);
    CHECK(CString("abab").FindLast("") == 4);
    CHECK(CString("ab").FindLast("abc") == -1);
    CHECK(CString("abab").FindLast("x") == -1);
    CHECK(CString("aaa").FindLast("aa") == 1);
    CHECK(Raw(std::string("a\0a", 3)).FindLast("a") == 2);
  }
  SECTION("CountChar counts every byte")
  {
    CHECK(Raw(std::string("a\0a\0", 4)).CountChar('\0') == 2);
    CHECK(CString("banana").CountChar('a') == 3);
    CHECK(CString().CountChar('a') == 0);
  }
}

TEST_CASE("predicates", "[text]")
{
  struct SPredicateCase
  {
    const char* pszText;
    bool bInteger;
    bool bBlank;
  };
  const SPredicateCase cases[] = {
      {"", true, true},      {"+", true, false},   {"-", true, false},    {"0042", true, false},
      {"-17", true, false},  {"4-2", false, false}, {" ", false, true},   {"   ", false, true},
      {"\t", false, false},  {"12 ", false, false}, {"+-1", false, false}, {"1.5", false, false},
  };
  for (const SPredicateCase& c : cases)
  {
    INFO('"' << c.pszText << '"');
    CHECK(CString(c.pszText).IsInteger() == c.bInteger);
    CHECK(CString(c.pszText).IsBlank() == c.bBlank);
  }

  CHECK(CString("abc").StartsWith("ab"));
  CHECK(CString("abc").StartsWith(""));
  CHECK_FALSE(CString("ab").StartsWith("abc"));
  CHECK(CString("abc").StartsWith(CString("ab")));
  CHECK(CString("abc").StartsWith(Raw(std::string("ab\0x", 4)))); // prefix read to its zero
  CHECK_FALSE(CString("xabc").StartsWith(CString("ab")));

  CHECK(CString("file.txt").EndsWith(CString(".txt")));
  CHECK(CString("file.txt").EndsWith(CString()));
  CHECK_FALSE(CString("txt").EndsWith(CString(".txt")));
  CHECK(Raw(std::string("a\0b", 3)).EndsWith(Raw(std::string("\0b", 2))));

  CHECK(CString("HeLLo").EqualsNoCase(CString("hello")));
  CHECK_FALSE(CString("hell").EqualsNoCase(CString("hello")));
  CHECK_FALSE(CString("hello").EqualsNoCase(CString("hell")));
  CHECK_FALSE(CString("\xC4").EqualsNoCase(CString("\xE4"))); // only ASCII letters fold

  CHECK(CString("abba").ConsistsOf("ab"));
  CHECK(CString().ConsistsOf(""));
  CHECK_FALSE(CString("abc").ConsistsOf("ab"));
  CHECK_FALSE(Raw(std::string("a\0", 2)).ConsistsOf("a"));

  CHECK(CString("caf\xC3\xA9").ContainsNonAscii());
  CHECK_FALSE(CString("plain\x7F").ContainsNonAscii());
}

TEST_CASE("GetHash multiplies by 61 over signed bytes up to the first zero", "[text]")
{
  struct SHashCase
  {
    std::string sText;
    uint32_t nHash;
  };
  const SHashCase cases[] = {
      {"", 0u},
      {"a", 5917u},
      {"ab", 366915u},
      {"\xFF", 4294967235u}, // (0 - 1) * 61 modulo 2^32
      {"\x80", 4294959488u}, // -128 * 61
      {"hello world, a long key", 1787923978u},
  };
  for (const SHashCase& c : cases)
  {
    INFO(c.sText);
    CHECK(Raw(c.sText).GetHash() == c.nHash);
    CHECK(GetTextHash(c.sText.c_str()) == c.nHash);
  }
  CHECK(Raw(std::string("ab\0x", 4)).GetHash() == Raw(std::string("ab\0y", 4)).GetHash());
  CHECK(GetTextHash(nullptr) == 0u);
}

TEST_CASE("ReplaceAll replaces each occurrence of the original text once", "[text]")
{
  struct SReplaceCase
  {
    const char* pszText;
    const char* pszWhat;
    const char* pszWith;
    const char* pszExpected;
  };
  const SReplaceCase cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},   {"aaaa", "aa", "b", "bb"},     {"aaa", "aa", "b", "ba"},
      {"abc", "x", "y", "abc"},       {"", "a", "b", ""},            {"abc", "", "x", "abc"},
      {"a.b.c", ".", "", "abc"},      {"xyx", "x", "xyx", "xyxyxyx"}, {"abab", "ab", "ba", "baba"},
  };
  for (const SReplaceCase& c : cases)
  {
    CString s(c.pszText);
    s.ReplaceAll(c.pszWhat, c.pszWith);
    INFO(c.pszText << ": " << c.pszWhat << " -> " << c.pszWith);
    CHECK(Bytes(s) == c.pszExpected);
  }
}

TEST_CASE("ReplaceFirst, ReplaceChar and RemoveAt", "[text]")
{
  CString s("one two one");
  CHECK(s.ReplaceFirst(CString("one"), CString("1")));
  CHECK(Bytes(s) == "1 two one");
  CHECK_FALSE(s.ReplaceFirst(CString("three"), CString("3")));
  CHECK(Bytes(s) == "1 two one");
  CString z = Raw(std::string("a\0b", 3));
  CHECK(z.ReplaceFirst(Raw(std::string("\0b", 2)), Raw(std::string("\0", 1))));
  CHECK(Bytes(z) == std::string("a\0", 2));

  CString p("a\\b\\c");
  p.ReplaceChar('\\', '/');
  CHECK(Bytes(p) == "a/b/c");

  CString r("abc");
  r.RemoveAt(1);
  CHECK(Bytes(r) == "ac");
  r.RemoveAt(2); // the length: nothing
  CHECK(Bytes(r) == "ac");
  CHECK_THROWS_AS(r.RemoveAt(3), std::out_of_range);
  CHECK_THROWS_AS(r.RemoveAt(-1), std::out_of_range);
  CHECK(Bytes(r) == "ac");
}

TEST_CASE("case mapping stops at the first zero byte and touches only ASCII", "[text]")
{
  CString s = Raw(std::string("aB\xE4z\0q", 6));
  s.ToUpper();
  CHECK(Bytes(s) == std::string("AB\xE4Z\0q", 6));
  s.ToLower();
  CHECK(Bytes(s) == std::string("ab\xE4z\0q", 6));
  s.CapitalizeFirst();
  CHECK(Bytes(s).substr(0, 2) == "Ab");
  CString e;
  e.CapitalizeFirst();
  CHECK(e.IsEmpty());
}

TEST_CASE("trimming uses a fixed set per operation", "[text]")
{
  struct STrimCase
  {
    const char* pszText;
    const char* pszTrim;
    const char* pszSpacesAndTabs;
    const char* pszTrailing;
  };
  const STrimCase cases[] = {
      {"  a b  ", "a b", "a b", "  a b"},
      {"\r\n\t x \t\n\r", "x", "\r\n\t x \t\n\r", "\r\n\t x \t\n\r"},
      {"x\r", "x", "x\r", "x\r"},
      {"x\n\t ", "x", "x\n", "x"},
      {" \t\r\n", "", "\r\n", " \t\r"},
      {"\n\t ", "", "\n", ""},
      {"", "", "", ""},
      {"abc", "abc", "abc", "abc"},
  };
  for (const STrimCase& c : cases)
  {
    INFO('"' << c.pszText << '"');
    CHECK(Bytes(CString(c.pszText).Trim()) == c.pszTrim);
    CHECK(Bytes(CString(c.pszText).TrimSpacesAndTabs()) == c.pszSpacesAndTabs);
    CString s(c.pszText);
    s.TrimTrailing();
    CHECK(Bytes(s) == c.pszTrailing);
  }
}

TEST_CASE("Split keeps empty pieces", "[text]")
{
  struct SSplitCase
  {
    const char* pszText;
    char cSeparator;
    std::vector<std::string> pieces;
  };
  const SSplitCase cases[] = {
      {"", ',', {""}},
      {"a", ',', {"a"}},
      {"a,b", ',', {"a", "b"}},
      {"a..b", '.', {"a", "", "b"}},
      {"a,", ',', {"a", ""}},
      {",a", ',', {"", "a"}},
      {",", ',', {"", ""}},
      {"x y z", ' ', {"x", "y", "z"}},
  };
  for (const SSplitCase& c : cases)
  {
    INFO('"' << c.pszText << '"');
    CHECK(Pieces(CString(c.pszText).Split(c.cSeparator)) == c.pieces);
  }
}

TEST_CASE("Indent prefixes every non-empty line", "[text]")
{
  struct SIndentCase
  {
    const char* pszText;
    int32_t nSpaces;
    const char* pszExpected;
  };
  const SIndentCase cases[] = {
      {"", 2, ""},
      {"a", 2, "  a"},
      {"a\nb", 2, "  a\n  b"},
      {"a\nb\n", 1, " a\n b\n"},
      {"a\n\nb", 3, "   a\n\n   b"},
      {"\n\n", 4, "\n\n"},
      {"a\n", 0, "a\n"},
  };
  for (const SIndentCase& c : cases)
  {
    INFO('"' << c.pszText << '"');
    CHECK(Bytes(CString(c.pszText).Indent(c.nSpaces)) == c.pszExpected);
  }
}

TEST_CASE("trailing characters are completed up to the count", "[text]")
{
  struct STrailingCase
  {
    const char* pszText;
    char c;
    int32_t n;
    bool bLeaveEmptyAlone;
    const char* pszExpected;
  };
  const STrailingCase cases[] = {
      {"", '\n', 2, true, ""},
      {"", '/', 1, false, "/"},
      {"", '\n', 2, false, "\n\n"},
      {"a", '\n', 2, true, "a\n\n"},
      {"a\n", '\n', 2, true, "a\n\n"},
      {"a\n\n\n", '\n', 2, true, "a\n\n\n"},
      {"dir/", '/', 1, true, "dir/"},
      {"dir", '/', 1, true, "dir/"},
      {"a", '\n', 0, true, "a"},
  };
  for (const STrailingCase& c : cases)
  {
    CString s(c.pszText);
    s.EnsureTrailingChars(c.c, c.n, c.bLeaveEmptyAlone);
    INFO('"' << c.pszText << "\" " << c.n);
    CHECK(Bytes(s) == c.pszExpected);
  }

  CString lines("x\n\n\n");
  lines.EnsureTrailingNewlines(2);
  CHECK(Bytes(lines) == "x\n\n\n");
  CString empty;
  empty.EnsureTrailingNewlines(1);
  AppendNewlineIfMissing(empty);
  CHECK(empty.IsEmpty());
  CString reason("first");
  AppendNewlineIfMissing(reason);
  AppendNewlineIfMissing(reason);
  CHECK(Bytes(reason) == "first\n");
}

TEST_CASE("PadLeft fills up to the width", "[text]")
{
  CString s("7");
  s.PadLeft('0', 3);
  CHECK(Bytes(s) == "007");
  s.PadLeft('0', 2);
  CHECK(Bytes(s) == "007");
  CString e;
  e.PadLeft(' ', 2);
  CHECK(Bytes(e) == "  ");
}

TEST_CASE("Substring clamps its end and copes with bad starts", "[text]")
{
  struct SSubstringCase
  {
    int32_t nStart;
    int32_t nEnd;
    const char* pszExpected;
    int nStartReports;
    int nEndReports;
  };
  const SSubstringCase cases[] = {
      {0, 3, "hel", 0, 0},     {1, 100, "ello", 0, 0}, {5, 5, "", 0, 0},      {5, 9, "", 0, 0},
      {2, 2, "", 0, 0},        {3, 1, "lo", 0, 1},     {-2, 2, "he", 1, 0},   {-2, -5, "hello", 1, 1},
      {-1, -1, "hello", 1, 0}, {7, 9, "", 0, 1},
  };
  for (const SSubstringCase& c : cases)
  {
    CAssertCapture capture;
    INFO(c.nStart << ".." << c.nEnd);
    CHECK(Bytes(CString("hello").Substring(c.nStart, c.nEnd)) == c.pszExpected);
    CHECK(capture.Count("nStartPos >= 0") == static_cast<size_t>(c.nStartReports));
    CHECK(capture.Count("nEndPos >= nStartPos") == static_cast<size_t>(c.nEndReports));
  }
  // The piece ends at its first zero byte.
  CHECK(Bytes(Raw(std::string("ab\0cd", 5)).Substring(1, 5)) == "b");
}

TEST_CASE("comparison orders by bytes", "[text]")
{
  CHECK(CString("abc") == CString("abc"));
  CHECK(CString("abc") != CString("abd"));
  CHECK(CString("abc") < CString("abd"));
  CHECK(CString("ab") < CString("abc"));
  CHECK(Raw(std::string("a\0b", 3)) != Raw(std::string("a\0c", 3)));
}
