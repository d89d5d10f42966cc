#include "qor_parser/lexer.h"

#include "qor_core/log.h"
#include "qor_core/memoryfile.h"
#include "support/assert_capture.h"
#include "tavo_tokens.h"

#include "char_by_char_file.h"

#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct SToken
{
  int32_t nType;
  std::string sText;
  bool bQuoted;
  int32_t nLine;

  bool operator==(const SToken& Other) const
  {
    return nType == Other.nType && sText == Other.sText && bQuoted == Other.bQuoted && nLine == Other.nLine;
  }
};

std::ostream& operator<<(std::ostream& Stream, const SToken& Token)
{
  return Stream << "{" << Token.nType << ", \"" << Token.sText << "\", " << (Token.bQuoted ? "quoted" : "plain")
                << ", line " << Token.nLine << "}";
}

enum class EReadMode
{
  // A CMemoryFile: the lexer reads ahead in windows and counts lines itself.
  Window,
  // Any other file: one GetChar per character, the file counts lines.
  CharByChar,
};

// The input in an exact-size heap block, so that the address sanitizer sees
// any read past it, lexed from a text-mode file the lexer owns.
class CLexedText
{
public:
  explicit CLexedText(const std::string& sText, EReadMode eMode = EReadMode::Window, const char* pszName = "test.txt")
      : _pBuffer(new char[sText.size()])
  {
    sText.copy(_pBuffer.get(), sText.size());
    const int32_t nSize = static_cast<int32_t>(sText.size());
    CFile* pFile = nullptr;
    if (eMode == EReadMode::Window)
      pFile = new CMemoryFile(_pBuffer.get(), nSize, 1, OPEN_READ, false);
    else
      pFile = new CCharByCharFile(_pBuffer.get(), nSize);
    pFile->SetFileName(pszName);
    _pLexer = std::make_unique<CTextLexer>(pFile, true);
  }

  CTextLexer& Lexer() { return *_pLexer; }

  SToken Current() const
  {
    const LexerToken& Tok = _pLexer->Tok();
    return {Tok.GetType(), std::string(Tok.GetString(), static_cast<size_t>(Tok.GetLength())), Tok.IsQuoted(),
            _pLexer->GetLine()};
  }

  // Every token up to the end of the input; the lexer's position after each
  // one, and after the end, goes to pPositions.
  std::vector<SToken> All(std::vector<int64_t>* pPositions = nullptr)
  {
    std::vector<SToken> Tokens;
    while (_pLexer->NextToken())
    {
      Tokens.push_back(Current());
      if (pPositions != nullptr)
        pPositions->push_back(_pLexer->GetPosition());
    }
    if (pPositions != nullptr)
    {
      pPositions->push_back(_pLexer->GetPosition());
      pPositions->push_back(_pLexer->GetLine());
    }
    return Tokens;
  }

private:
  std::unique_ptr<char[]> _pBuffer;
  std::unique_ptr<CTextLexer> _pLexer;
};

// Lexes through both reading modes, which must agree on every token, line and
// position; gives the tokens.
std::vector<SToken> Lex(const std::string& sText)
{
  std::vector<int64_t> WindowPositions, CharPositions;
  const std::vector<SToken> Tokens = CLexedText(sText, EReadMode::Window).All(&WindowPositions);
  CHECK(CLexedText(sText, EReadMode::CharByChar).All(&CharPositions) == Tokens);
  CHECK(WindowPositions == CharPositions);
  return Tokens;
}

// Keeps every line the engine logs while it is in scope.
class CLogCapture : public CLogger
{
public:
  static CLogCapture* Install()
  {
    auto* pLogger = new CLogCapture();
    SetLogger(pLogger);
    return pLogger;
  }
  ~CLogCapture() override = default;

  void Log(int32_t, const CString&, int32_t, const CString& sText) override { _Lines.push_back(sText.c_str()); }
  int32_t GetLoggerKind() const override { return 0; }

  const std::vector<std::string>& Lines() const { return _Lines; }

private:
  std::vector<std::string> _Lines;
};

struct SScopedLogCapture
{
  CLogCapture* pLog = CLogCapture::Install();
  ~SScopedLogCapture() { SetLogger(nullptr); }
};

constexpr int32_t EQ = LEXER_TOKEN_EQUALS;
constexpr int32_t NUM = LEXER_TOKEN_NUMBER;
constexpr int32_t STR = LEXER_TOKEN_STRING;

SToken Plain(int32_t nType, std::string sText, int32_t nLine = 1)
{
  return {nType, std::move(sText), false, nLine};
}

SToken Quoted(std::string sText, int32_t nLine = 1)
{
  return {STR, std::move(sText), true, nLine};
}
} // namespace

TEST_CASE("Text lexer gives the kind and text of each token", "[lexer]")
{
  struct SCase
  {
    const char* pszName;
    std::string sInput;
    std::vector<SToken> Expected;
  };
  const std::vector<SCase> Cases = {
      {"a statement without spaces", "zorp=blix", {Plain(STR, "zorp"), Plain(EQ, "="), Plain(STR, "blix")}},
      {"operators are single characters",
       "{}(),<>=",
       {Plain(3, "{"), Plain(4, "}"), Plain(5, "("), Plain(6, ")"), Plain(8, ","), Plain(468, "<"), Plain(467, ">"),
        Plain(EQ, "=")}},
      {">= is two tokens", "zorp >= 5", {Plain(STR, "zorp"), Plain(467, ">"), Plain(EQ, "="), Plain(NUM, "5")}},
      {"! starts a comment, so != hides the rest", "zorp != 5\nblix", {Plain(STR, "zorp"), Plain(STR, "blix", 2)}},
      {"# and ; comments run to the line end",
       "# whole line\nzorp ; rest = { \nblix#x",
       {Plain(STR, "zorp", 2), Plain(STR, "blix", 3)}},
      {"a comment on the last line without a line feed", "zorp # done", {Plain(STR, "zorp")}},
      {"integers, negatives and decimals are numbers",
       "42 -7 1.5 .5 1.5.3 0x10",
       {Plain(NUM, "42"), Plain(NUM, "-7"), Plain(NUM, "1.5"), Plain(NUM, ".5"), Plain(NUM, "1.5.3"),
        Plain(NUM, "0x10")}},
      {"dates are numbers",
       "start_date=1936.1.1.12",
       {Plain(_start_date_, "start_date"), Plain(EQ, "="), Plain(NUM, "1936.1.1.12")}},
      {"a leading digit or minus makes a number whatever follows",
       "-abc 3dButtonType 771 -",
       {Plain(NUM, "-abc"), Plain(NUM, "3dButtonType"), Plain(NUM, "771"), Plain(NUM, "-")}},
      {"keywords map to their ids in any case",
       "id ID None greater_than Less_Than size",
       {Plain(_id_, "id"), Plain(_id_, "ID"), Plain(LEXER_TOKEN_NONE, "None"), Plain(467, "greater_than"),
        Plain(468, "Less_Than"), Plain(_size_, "size")}},
      {"yes and no are plain words", "yes Yes no", {Plain(STR, "yes"), Plain(STR, "Yes"), Plain(STR, "no")}},
      {"words keep their case and may hold any byte but delimiters",
       "Zorp@v:1 a.b-c \xC3\xA9t\xC3\xA9",
       {Plain(STR, "Zorp@v:1"), Plain(STR, "a.b-c"), Plain(STR, "\xC3\xA9t\xC3\xA9")}},
      {"a delimiter ends a word and begins the next token",
       "zorp{blix}x\"q\"",
       {Plain(STR, "zorp"), Plain(3, "{"), Plain(STR, "blix"), Plain(4, "}"), Plain(_x_, "x"), Quoted("q")}},
      {"quoted strings", "\"hello world\" \"\"", {Quoted("hello world"), Quoted("")}},
      {"a quoted string keeps delimiters, comments and @",
       "\"a = { } # ; !\" \"@const\"",
       {Quoted("a = { } # ; !"), Quoted("@const")}},
      {"escaped quote and backslash", R"("say \"hi\"" "C:\\dir\\")", {Quoted("say \"hi\""), Quoted("C:\\dir\\")}},
      {"a quoted string directly after a word", "zorpname\"Zorp\"", {Plain(STR, "zorpname"), Quoted("Zorp")}},
      {"bytes from 128 up are never white space", "zo\xA0rp \x85", {Plain(STR, "zo\xA0rp"), Plain(STR, "\x85")}},
      {"a 0xFF byte inside the data is a character",
       "zo\xFFrp \xFF",
       {Plain(STR, "zo\xFFrp"), Plain(STR, "\xFF")}},
      {"empty input", "", {}},
      {"only blanks and comments", " \t\r\n\v\f# x\n; y\n!", {}},
  };
  for (const SCase& Case : Cases)
  {
    SECTION(Case.pszName)
    {
      CHECK(Lex(Case.sInput) == Case.Expected);
    }
  }
}

TEST_CASE("A text is a word exactly when the lexer reads it back as one token of that text", "[lexer]")
{
  for (const char* pszText : {"zorp", "Zorp@v:1", "a.b-c", "42", "\xC3\xA9t\xC3\xA9", "zo\xFFrp", "", "two words",
                              "a=b", "x{", "\"q\"", "tab\tbed", "end\n", "c#omment", "semi;", "bang!", "p(1)", "a,b",
                              "<>"})
  {
    INFO(pszText);
    const std::vector<SToken> Tokens = Lex(pszText);
    const bool bOneWord = Tokens.size() == 1 && Tokens[0].sText == pszText && !Tokens[0].bQuoted;
    CHECK(CTextLexer::IsWord(CString(pszText)) == bOneWord);
  }
}

TEST_CASE("Text lexer returns the last word of the input as a token", "[lexer]")
{
  CLexedText Text("zorp = 12");
  CTextLexer& Lexer = Text.Lexer();
  REQUIRE(Lexer.NextToken());
  REQUIRE(Lexer.NextToken());
  REQUIRE(Lexer.NextToken());
  CHECK(Text.Current() == Plain(NUM, "12"));
  CHECK_FALSE(Lexer.NextToken());
  CHECK_FALSE(Lexer.NextToken());
  // The look-ahead marks the end and keeps the last text.
  CHECK_FALSE(Lexer.Peek());
  CHECK(Lexer.Tok().GetType() == LEXER_TOKEN_END_OF_INPUT);
  CHECK(std::string(Lexer.Tok().GetString()) == "12");
}

TEST_CASE("Text lexer finds dynamic tokens but makes none", "[lexer]")
{
  const int32_t nId = CLexer::FindOrAddDynamicToken("lexer_test_flag");
  REQUIRE(IsDynamicToken(nId));
  const int32_t nUsedBefore = CLexer::GetUsedLookupIndices();

  CHECK(Lex("Lexer_Test_Flag lexer_test_unknown") ==
        std::vector<SToken>{Plain(nId, "Lexer_Test_Flag"), Plain(STR, "lexer_test_unknown")});
  CHECK(CLexer::GetUsedLookupIndices() == nUsedBefore);
  CHECK(CLexer::GetTokenId("lexer_test_unknown") == 0);
}

TEST_CASE("Text lexer counts lines at line feeds only", "[lexer]")
{
  struct SCase
  {
    const char* pszName;
    std::string sInput;
    std::vector<int32_t> Lines;
  };
  const std::vector<SCase> Cases = {
      {"LF", "zorp\nblix\n\nx\n", {1, 2, 4}},
      {"CRLF", "zorp\r\nblix\r\n\r\nx\r\n", {1, 2, 4}},
      {"CR alone starts no line", "zorp\rblix\r\rx", {1, 1, 1}},
      {"mixed", "zorp\r\nblix\rx\ny", {1, 2, 2, 3}},
      {"blank lines and comments", "\n\n# c\n; d\r\nzorp", {5}},
      {"a word before a delimiter on the next line", "zorp\n=\nblix", {1, 2, 3}},
      {"a string spanning lines ends on its last line", "\"a\nb\r\nc\" zorp", {3, 3}},
      {"a token at the start of a line after a comment", "zorp # c\r\n{ }", {1, 2, 2}},
  };
  for (const SCase& Case : Cases)
  {
    SECTION(Case.pszName)
    {
      std::vector<int32_t> Lines;
      for (const SToken& Token : Lex(Case.sInput))
        Lines.push_back(Token.nLine);
      CHECK(Lines == Case.Lines);
    }
  }
}

TEST_CASE("Text lexer hands a peeked token out once", "[lexer]")
{
  CLexedText Text("zorp = blix");
  CTextLexer& Lexer = Text.Lexer();
  REQUIRE(Lexer.Peek());
  REQUIRE(Lexer.Peek());
  CHECK(Text.Current() == Plain(STR, "zorp"));
  REQUIRE(Lexer.NextToken());
  CHECK(Text.Current() == Plain(STR, "zorp"));
  REQUIRE(Lexer.NextToken());
  CHECK(Text.Current() == Plain(EQ, "="));
}

TEST_CASE("Text lexer reads on from where its file was moved", "[lexer]")
{
  const EReadMode eMode = GENERATE(EReadMode::Window, EReadMode::CharByChar);
  const std::string sText = "data = { 1 2 3 }\nchecksum = \"abc\"\n";
  const int32_t nAt = static_cast<int32_t>(sText.find("checksum"));
  CLexedText Text(sText, eMode);
  CTextLexer& Lexer = Text.Lexer();

  SECTION("the save reader seeks to its trailer before the first token")
  {
    REQUIRE(Lexer.GetFile()->Seek(nAt));
  }
  SECTION("or between tokens")
  {
    REQUIRE(Lexer.NextToken());
    REQUIRE(Lexer.NextToken());
    REQUIRE(Lexer.GetFile()->Seek(nAt));
  }
  REQUIRE(Lexer.NextToken());
  CHECK(std::string(Lexer.Tok().GetString()) == "checksum");
  // The position is after the blank that ended the word; a seek does not
  // move the line counter.
  CHECK(Lexer.GetPosition() == nAt + 9);
  CHECK(Lexer.GetSize() == static_cast<int64_t>(sText.size()));
  CHECK(Lexer.GetLine() == 1);
  REQUIRE(Lexer.NextToken());
  REQUIRE(Lexer.NextToken());
  CHECK(Text.Current() == Quoted("abc"));
  CHECK_FALSE(Lexer.NextToken());
  CHECK(Lexer.GetPosition() == 0);
  CHECK(Lexer.GetSize() == 0);
}

TEST_CASE("Text lexer starts where the file's reader left it", "[lexer]")
{
  char aText[] = "ab\ncd=e";
  CMemoryFile File(aText, 8, 1, OPEN_READ, false);
  for (int i = 0; i < 3; ++i)
    File.GetChar();
  File.UngetChar();
  CTextLexer Lexer(&File, false);
  REQUIRE(Lexer.NextToken());
  CHECK(std::string(Lexer.Tok().GetString()) == "cd");
  CHECK(Lexer.GetLine() == 2);
  CHECK(Lexer.GetPosition() == 6);
}

TEST_CASE("Text lexer reads tokens across its read-ahead windows", "[lexer]")
{
  // Words, strings, comments and line breaks of every length straddle the
  // window boundaries somewhere in a text of several windows.
  std::string sText;
  int n = 0;
  while (sText.size() < static_cast<size_t>(CTextLexer::WINDOW_SIZE) * 3)
  {
    sText += "key_" + std::to_string(n) + std::string(static_cast<size_t>(n % 7), 'k') + " = ";
    sText += n % 3 == 0 ? "\"text " + std::to_string(n) + "\"" : std::to_string(n * 7) + ".25";
    sText += n % 5 == 0 ? " # note\r\n" : (n % 2 ? "\n" : " {}");
    ++n;
  }
  const std::vector<SToken> Tokens = Lex(sText);
  CHECK(Tokens.size() > static_cast<size_t>(3 * n));
  CHECK(Tokens.back().nLine > n / 3);
}

TEST_CASE("Text lexer logs a backslash that escapes nothing and keeps it", "[lexer]")
{
  SScopedLogCapture Log;
  CHECK(Lex("x\n\"a\\nb\"") == std::vector<SToken>{Plain(_x_, "x"), Quoted("a\\nb", 2)});
  const std::string sExpected = "Location: test.txt(2): Backslash followed by neither quote nor backslash, if you "
                                "meant to write a single backslash, write two backslashes.\n";
  CHECK(Log.pLog->Lines() == std::vector<std::string>{sExpected, sExpected});
}

TEST_CASE("Text lexer limits strings and keeps long words whole", "[lexer]")
{
  struct SCase
  {
    const char* pszName;
    std::string sInput;
    SToken Expected;
    const char* pszReport; // null: no report
  };
  const std::string s254(254, 's'), s255(255, 's'), s300(300, 's');
  const std::string w255(255, 'w'), w256(256, 'w'), w300(300, 'w');
  const std::vector<SCase> Cases = {
      {"254-character string", "\"" + s254 + "\"", Quoted(s254), nullptr},
      {"255-character string", "\"" + s255 + "\"", Quoted(s255), "nPos < MAX_TOKEN_SIZE - 1"},
      {"300-character string", "\"" + s300 + "\"", Quoted(s255), "nPos < MAX_TOKEN_SIZE - 1"},
      {"escaped quote past the limit is dropped too", "\"" + s255 + "\\\"x\"", Quoted(s255),
       "nPos < MAX_TOKEN_SIZE - 1"},
      {"255-character word", w255, Plain(STR, w255), nullptr},
      {"256-character word", w256, Plain(STR, w256), "nPos < MAX_TOKEN_SIZE"},
      {"300-character word", w300 + " ", Plain(STR, w300), "nPos < MAX_TOKEN_SIZE"},
  };
  for (const SCase& Case : Cases)
  {
    SECTION(Case.pszName)
    {
      CAssertCapture Capture;
      CHECK(Lex(Case.sInput + " zorp") == std::vector<SToken>{Case.Expected, Plain(STR, "zorp")});
      // Once per reading mode.
      CHECK(Capture.Count() == (Case.pszReport != nullptr ? 2u : 0u));
      if (Case.pszReport != nullptr)
        CHECK(Capture.Count(Case.pszReport) == 2);
    }
  }
}

TEST_CASE("Text lexer copes with malformed input", "[lexer]")
{
  struct SCase
  {
    const char* pszName;
    std::string sInput;
    std::vector<SToken> Expected;
    size_t nReports;
    size_t nLogLines;
  };
  const std::string sLong(100000, 'q');
  const std::vector<SCase> Cases = {
      {"unterminated string", "zorp = \"abc", {Plain(STR, "zorp"), Plain(EQ, "="), Quoted("abc")}, 0, 0},
      {"unterminated string over lines", "\"abc\ndef", {Quoted("abc\ndef", 2)}, 0, 0},
      {"a lone double quote", "\"", {Quoted("")}, 0, 0},
      {"string ending in an escaped quote", "\"abc\\\"", {Quoted("abc\"")}, 0, 0},
      {"string ending in a backslash", "\"abc\\", {Quoted("abc\\")}, 0, 0},
      {"unterminated long string", "\"" + sLong, {Quoted(sLong.substr(0, 255))}, 1, 0},
      {"long word at the end of the input", sLong, {Plain(STR, sLong)}, 1, 0},
      {"NUL inside a word", std::string("zo\0rp x", 7), {Plain(STR, std::string("zo\0rp", 5)), Plain(_x_, "x")}, 0, 1},
      {"NUL as a word of its own", std::string("\0 x", 3), {Plain(STR, std::string("\0", 1)), Plain(_x_, "x")}, 0, 1},
      {"NUL in a keyword is no keyword", std::string("id\0", 3), {Plain(STR, std::string("id\0", 3))}, 0, 1},
      {"NUL after a digit", std::string("1\0", 2), {Plain(NUM, std::string("1\0", 2))}, 0, 1},
      {"NUL inside a string", std::string("\"a\0b\"", 5), {Quoted(std::string("a\0b", 3))}, 0, 1},
      {"many backslashes", "\"\\\\\\\\\\\"", {Quoted("\\\\\"")}, 0, 0},
      {"control bytes", "\x01\x02=\x1B", {Plain(STR, "\x01\x02"), Plain(EQ, "="), Plain(STR, "\x1B")}, 0, 0},
      {"comment character at the very end", "zorp!", {Plain(STR, "zorp")}, 0, 0},
  };
  for (const SCase& Case : Cases)
  {
    SECTION(Case.pszName)
    {
      SScopedLogCapture Log;
      CAssertCapture Capture;
      CHECK(Lex(Case.sInput) == Case.Expected);
      // Once per reading mode.
      CHECK(Capture.Count() == 2 * Case.nReports);
      CHECK(Log.pLog->Lines().size() == 2 * Case.nLogLines);
    }
  }
}

TEST_CASE("Text lexer reports a NUL byte with its file and line", "[lexer]")
{
  SScopedLogCapture Log;
  CLexedText Text(std::string("a\n\nzo\0rp", 8), EReadMode::Window, "common/zorp.txt");
  Text.All();
  REQUIRE(Log.pLog->Lines().size() == 1);
  CHECK(Log.pLog->Lines()[0].rfind("Location: common/zorp.txt(3): NUL byte", 0) == 0);
}

TEST_CASE("Text lexer survives every byte value in every position", "[lexer]")
{
  // Each byte alone, after a word, inside a string and after a backslash: no
  // read past the input (checked by the sanitizer build) and a token text
  // that always ends in a zero byte.
  CAssertCapture Capture;
  SScopedLogCapture Log;
  for (int b = 0; b < 256; ++b)
  {
    const char c = static_cast<char>(b);
    for (const std::string& sInput :
         {std::string(1, c), std::string("ab") + c, std::string("\"") + c, std::string("\"\\") + c,
          std::string("#") + c, std::string(1, c) + "\"x"})
    {
      CLexedText Text(sInput);
      int nTokens = 0;
      while (Text.Lexer().NextToken())
      {
        const LexerToken& Tok = Text.Lexer().Tok();
        REQUIRE(Tok.GetString()[Tok.GetLength()] == '\0');
        REQUIRE(++nTokens <= static_cast<int>(sInput.size()));
      }
    }
  }
}

TEST_CASE("Text lexer refuses files it cannot lex", "[lexer]")
{
  SECTION("a binary file is reported and lexed anyway")
  {
    char aText[] = "zorp";
    CAssertCapture Capture;
    CMemoryFile File(aText, 4, 0, OPEN_READ, false);
    CTextLexer Lexer(&File, false);
    CHECK(Capture.Count("!File->IsBinary()") == 1);
  }
  SECTION("a null file is reported and gives no token")
  {
    CAssertCapture Capture;
    CTextLexer Lexer(nullptr, true);
    CHECK(Capture.Count("File") == 1);
    CHECK_FALSE(Lexer.NextToken());
    CHECK(Lexer.GetLine() == 0);
    CHECK(Lexer.GetFileName().IsEmpty());
  }
}
