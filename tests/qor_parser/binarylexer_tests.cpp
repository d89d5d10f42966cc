#include "qor_parser/binarylexer.h"

#include "qor_core/memoryfile.h"
#include "support/assert_capture.h"
#include "tavo_tokens.h"

#include "script_fixture.h"
#include "script_roundtrip.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using namespace NScriptRoundTrip;

namespace
{
struct SToken
{
  int32_t nType;
  std::string sText;

  bool operator==(const SToken& Other) const { return nType == Other.nType && sText == Other.sText; }
};

std::ostream& operator<<(std::ostream& Stream, const SToken& Token)
{
  return Stream << "{" << Token.nType << ", \"" << Token.sText << "\"}";
}

std::string Bytes(std::initializer_list<int> Values)
{
  std::string s;
  for (int n : Values)
    s += static_cast<char>(n);
  return s;
}

// A binary file over bytes in memory that is not a CMemoryFile, so that the
// lexer reads it a record at a time instead of through its window. Reads,
// position and validity follow CMemoryFile.
class CRecordFile : public CFile
{
public:
  explicit CRecordFile(const std::string& sBytes) : CFile("test.bin", 0, OPEN_READ), _sBytes(sBytes) {}

  char GetChar() override { return static_cast<char>(-1); }
  bool ReadAll(CBlob&) override { return false; }
  bool Reopen(bool bText, EFileOpenMode eMode) override { return CFile::Reopen(bText, eMode); }
  bool Read(void* pOut, int32_t nCount) override
  {
    if (nCount < 0 || static_cast<int64_t>(_nPosition) + nCount > static_cast<int64_t>(_sBytes.size()))
    {
      _bFailed = true;
      return false;
    }
    std::memcpy(pOut, _sBytes.data() + _nPosition, static_cast<size_t>(nCount));
    _nPosition += nCount;
    return true;
  }
  bool PrepareRead() override { return true; }
  uint64_t WriteString(const char*) override { return 0; }
  void WriteChar(char) override {}
  void Write(const void*, uint64_t) override {}
  bool IsValid() const override { return !_bFailed; }
  bool Seek(int32_t nPosition) override
  {
    if (nPosition < 0 || nPosition > static_cast<int32_t>(_sBytes.size()))
      return false;
    _nPosition = nPosition;
    return true;
  }
  int64_t GetSize() const override { return static_cast<int64_t>(_sBytes.size()); }
  int64_t Tell() const override { return _nPosition; }

private:
  std::string _sBytes;
  int32_t _nPosition = 0;
  bool _bFailed = false;
};

struct SLexedStream
{
  std::vector<SToken> Tokens;
  // After each token, and after the end.
  std::vector<int64_t> Positions;
  EBinLexerError eError = BIN_LEXER_OK;
  std::string sError;

  bool operator==(const SLexedStream&) const = default;
};

SLexedStream LexAll(CBinLexer& Lexer)
{
  SLexedStream Stream;
  while (Lexer.NextToken())
  {
    const LexerToken& Tok = Lexer.Tok();
    Stream.Tokens.push_back({Tok.GetType(), std::string(Tok.GetString(), static_cast<size_t>(Tok.GetLength()))});
    Stream.Positions.push_back(Lexer.GetPosition());
  }
  Stream.Positions.push_back(Lexer.GetPosition());
  Stream.eError = Lexer.GetError();
  Stream.sError = Lexer.GetErrorText().GetStdString();
  return Stream;
}

// The bytes lexed up to the first NextToken that gives false, from a memory
// file (through the lexer's window); a file read a record at a time must give
// the same tokens, positions and error.
struct SLexed
{
  explicit SLexed(const std::string& sBytes) : Input(EForm::Binary, sBytes)
  {
    const SLexedStream Stream = LexAll(Lexer());
    Tokens = Stream.Tokens;
    CRecordFile File(sBytes);
    CBinLexer RecordLexer(&File, false);
    CHECK(LexAll(RecordLexer) == Stream);
  }
  CBinLexer& Lexer() { return *Input.BinLexer(); }

  CScriptInput Input;
  std::vector<SToken> Tokens;
};
} // namespace

TEST_CASE("Binary lexer: records give the tokens of the text form", "[binarylexer]")
{
  const int32_t nDynamic = CLexer::FindOrAddDynamicToken("Binary_Lexer_Test_Name");
  struct SCase
  {
    const char* pszName;
    std::string sBytes;
    std::vector<SToken> Expected;
  };
  const SCase aCases[] = {
      {"int -1", Bytes({0x0C, 0, 0xFF, 0xFF, 0xFF, 0xFF}), {{12, "-1"}}},
      {"unsigned comes back as a number", Bytes({0x14, 0, 0xFF, 0xFF, 0xFF, 0xFF}), {{12, "4294967295"}}},
      {"fixed 1.5", Bytes({0x0D, 0, 0xDC, 0x05, 0, 0}), {{13, "1.5"}}},
      {"fixed -0.5", Bytes({0x0D, 0, 0x0C, 0xFE, 0xFF, 0xFF}), {{13, "-0.5"}}},
      {"fixed 2", Bytes({0x0D, 0, 0xD0, 0x07, 0, 0}), {{13, "2"}}},
      {"fixed lowest", Bytes({0x0D, 0, 0, 0, 0, 0x80}), {{13, "-2147483.648"}}},
      {"bool no", Bytes({0x0E, 0, 0}), {{14, "no"}}},
      {"bool any other byte is yes", Bytes({0x0E, 0, 2}), {{14, "yes"}}},
      {"empty string", Bytes({0x0F, 0, 0, 0}), {{15, ""}}},
      {"string keeps a NUL byte", Bytes({0x0F, 0, 3, 0, 'a', 0, 'b'}), {{15, std::string("a\0b", 3)}}},
      {"precise raw", Bytes({0x67, 0x01, 0x00, 0xA0, 0, 0, 0, 0, 0, 0}), {{359, "40960"}}},
      {"uint64", Bytes({0x9C, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), {{668, "18446744073709551615"}}},
      {"statement size = 3", Bytes({0x2F, 0, 1, 0, 0x0C, 0, 3, 0, 0, 0}), {{47, "size"}, {1, "="}, {12, "3"}}},
      {"operators and braces", Bytes({3, 0, 4, 0, 5, 0, 6, 0, 8, 0, 0xD3, 0x01, 0xD4, 0x01}),
       {{3, "{"}, {4, "}"}, {5, "("}, {6, ")"}, {8, ","}, {467, ">"}, {468, "<"}}},
      {"highest keyword", Bytes({0x1F, 0x4E}), {{STATIC_TOKEN_HIGHEST_ID, CLexer::GetTokenText(STATIC_TOKEN_HIGHEST_ID).GetStdString()}}},
      {"name of a keyword, case ignored", Bytes({0x17, 0, 4, 0, 'S', 'I', 'Z', 'E'}), {{47, "SIZE"}}},
      {"name of a dynamic token", Bytes({0x17, 0, 22, 0}) + "binary_lexer_test_name", {{nDynamic, "binary_lexer_test_name"}}},
      {"unknown name comes back as a number", Bytes({0x17, 0, 3, 0, 'z', 'q', 'x'}), {{12, "zqx"}}},
      {"name with a NUL byte is no token name", Bytes({0x17, 0, 5, 0, 's', 'i', 'z', 'e', 0}),
       {{12, std::string("size\0", 5)}}},
      {"nothing", "", {}},
  };
  for (const SCase& Case : aCases)
  {
    SECTION(Case.pszName)
    {
      SLexed Lexed(Case.sBytes);
      CHECK(Lexed.Tokens == Case.Expected);
      CHECK_FALSE(Lexed.Lexer().HasError());
      CHECK_FALSE(Lexed.Lexer().NextToken());
    }
  }
}

TEST_CASE("Binary lexer: string records are literal, with the quoted mark", "[binarylexer]")
{
  CScriptInput Input(EForm::Binary, Bytes({0x0F, 0, 2, 0, '@', '('}) + Bytes({0x2F, 0}));
  CLexer& Lexer = Input.Lexer();
  REQUIRE(Lexer.NextToken());
  CHECK(Lexer.Tok().IsQuoted());
  REQUIRE(Lexer.NextToken());
  CHECK_FALSE(Lexer.Tok().IsQuoted());
}

TEST_CASE("Binary lexer: Peek and the end of the stream", "[binarylexer]")
{
  CScriptInput Input(EForm::Binary, Bytes({3, 0}));
  CLexer& Lexer = Input.Lexer();
  REQUIRE(Lexer.Peek());
  CHECK(Lexer.Tok().GetType() == LEXER_TOKEN_OPEN_BRACE);
  REQUIRE(Lexer.NextToken());
  CHECK(Lexer.Tok().GetType() == LEXER_TOKEN_OPEN_BRACE);
  CHECK_FALSE(Lexer.Peek());
  CHECK(Lexer.Tok().GetType() == LEXER_TOKEN_END_OF_INPUT);
  CHECK_FALSE(Lexer.NextToken());
  CHECK_FALSE(Input.BinLexer()->HasError());
}

TEST_CASE("Binary lexer: records across its read-ahead windows", "[binarylexer]")
{
  // Strings of every length up to the longest a record holds, between small
  // records, so that records straddle the window's refills everywhere.
  std::string sBytes;
  for (int32_t nLength : {0, 1, 7, 255, 4000, 65535, 30000, 65535, 3, 65534})
  {
    sBytes += Bytes({0x2F, 0, 1, 0, 0x0C, 0, nLength & 0xFF, nLength >> 8, 0, 0});
    sBytes += Bytes({0x0F, 0, nLength & 0xFF, nLength >> 8}) + std::string(static_cast<size_t>(nLength), 's');
  }
  sBytes += Bytes({0x0F, 0, 9, 0, 'c', 'u', 't'});
  SLexed Lexed(sBytes);
  REQUIRE(Lexed.Tokens.size() == 40);
  for (size_t i = 0; i < 40; i += 4)
    CHECK(Lexed.Tokens[i + 3].sText.size() == static_cast<size_t>(std::stoi(Lexed.Tokens[i + 2].sText)));
  CHECK(Lexed.Lexer().GetError() == BIN_LEXER_STRING_PAST_END);
}

TEST_CASE("Binary lexer: reads on from where the file is moved to", "[binarylexer]")
{
  // size = 3, then { }: the second statement is read again after a seek.
  const std::string sBytes = Bytes({0x2F, 0, 1, 0, 0x0C, 0, 3, 0, 0, 0, 3, 0, 4, 0});
  CScriptInput Input(EForm::Binary, sBytes);
  CLexer& Lexer = Input.Lexer();
  for (int i = 0; i < 4; ++i)
    REQUIRE(Lexer.NextToken());
  CHECK(Lexer.GetPosition() == 12);
  REQUIRE(Lexer.GetFile()->Seek(4));
  REQUIRE(Lexer.NextToken());
  CHECK(Lexer.Tok().GetType() == LEXER_TOKEN_NUMBER);
  CHECK(Lexer.GetPosition() == 10);
}

TEST_CASE("Binary lexer: reads on from where the file stands", "[binarylexer]")
{
  CScriptInput Input(EForm::Binary, Bytes({3, 0, 4, 0, 1, 0}));
  CLexer& Lexer = Input.Lexer();
  REQUIRE(Lexer.GetFile()->Seek(4));
  REQUIRE(Lexer.NextToken());
  CHECK(Lexer.Tok().GetType() == LEXER_TOKEN_EQUALS);
}

TEST_CASE("Binary lexer: malformed data ends the stream with an error", "[binarylexer]")
{
  struct SCase
  {
    const char* pszName;
    std::string sBytes;
    EBinLexerError eError;
    size_t nTokensBefore;
  };
  const SCase aCases[] = {
      {"one byte of a code", Bytes({0x0C}), BIN_LEXER_TRUNCATED_CODE, 0},
      {"one byte of a code after a token", Bytes({3, 0, 4}), BIN_LEXER_TRUNCATED_CODE, 1},
      {"int cut short", Bytes({0x0C, 0, 1, 2, 3}), BIN_LEXER_TRUNCATED_PAYLOAD, 0},
      {"unsigned cut short", Bytes({0x14, 0}), BIN_LEXER_TRUNCATED_PAYLOAD, 0},
      {"fixed point cut short", Bytes({0x0D, 0, 1}), BIN_LEXER_TRUNCATED_PAYLOAD, 0},
      {"bool without its byte", Bytes({0x0E, 0}), BIN_LEXER_TRUNCATED_PAYLOAD, 0},
      {"precise cut short", Bytes({0x67, 0x01, 1, 2, 3, 4, 5, 6, 7}), BIN_LEXER_TRUNCATED_PAYLOAD, 0},
      {"uint64 cut short", Bytes({0x9C, 0x02, 1}), BIN_LEXER_TRUNCATED_PAYLOAD, 0},
      {"string without its length", Bytes({0x0F, 0}), BIN_LEXER_TRUNCATED_PAYLOAD, 0},
      {"string with half a length", Bytes({0x0F, 0, 5}), BIN_LEXER_TRUNCATED_PAYLOAD, 0},
      {"string longer than the data", Bytes({0x0F, 0, 5, 0, 'a', 'b'}), BIN_LEXER_STRING_PAST_END, 0},
      {"string of 65,535 bytes over none", Bytes({0x2F, 0, 1, 0, 0x0F, 0, 0xFF, 0xFF}), BIN_LEXER_STRING_PAST_END, 2},
      {"name longer than the data", Bytes({0x17, 0, 2, 0, 'a'}), BIN_LEXER_STRING_PAST_END, 0},
      {"code 0", Bytes({0, 0}), BIN_LEXER_UNKNOWN_CODE, 0},
      {"code of the quote", Bytes({2, 0}), BIN_LEXER_UNKNOWN_CODE, 0},
      {"code without a token", Bytes({7, 0}), BIN_LEXER_UNKNOWN_CODE, 0},
      {"code of a comment", Bytes({9, 0}), BIN_LEXER_UNKNOWN_CODE, 0},
      {"code of a line break", Bytes({0x10, 0}), BIN_LEXER_UNKNOWN_CODE, 0},
      {"code of a space", Bytes({0x12, 0}), BIN_LEXER_UNKNOWN_CODE, 0},
      {"code of the end of input", Bytes({0x13, 0}), BIN_LEXER_UNKNOWN_CODE, 0},
      {"code beyond the keywords", Bytes({0x20, 0x4E}), BIN_LEXER_UNKNOWN_CODE, 0},
      {"code 65535", Bytes({0x2F, 0, 0xFF, 0xFF, 0x2F, 0}), BIN_LEXER_UNKNOWN_CODE, 1},
  };
  for (const SCase& Case : aCases)
  {
    SECTION(Case.pszName)
    {
      NScriptTest::SLogRecorder Log;
      SLexed Lexed(Case.sBytes);
      CBinLexer* pLexer = &Lexed.Lexer();
      CHECK(Lexed.Tokens.size() == Case.nTokensBefore);
      CHECK(pLexer->GetError() == Case.eError);
      // The error stays: nothing after a bad record is read as records.
      CHECK_FALSE(pLexer->NextToken());
      CHECK_FALSE(pLexer->Peek());
      CHECK(pLexer->Tok().GetType() == LEXER_TOKEN_END_OF_INPUT);
      CHECK(pLexer->Tok().GetLength() == 0);
      // Logged once by each reading mode.
      const std::vector<std::string> Lines = Log.Lines();
      REQUIRE(Lines.size() == 2);
      for (const std::string& sLine : Lines)
      {
        CHECK(sLine.find(pLexer->GetErrorText().GetStdString()) != std::string::npos);
        CHECK(sLine.find("test.bin") != std::string::npos);
      }
    }
  }
}

TEST_CASE("Binary lexer: the error text tells what and where", "[binarylexer]")
{
  struct SCase
  {
    std::string sBytes;
    const char* pszText;
  };
  const SCase aCases[] = {
      {Bytes({3, 0, 0x0F, 0, 5, 0, 'a', 'b'}),
       "Binary token data cut short: string of 5 bytes in record 15 at byte 2 runs past the end, 2 bytes left"},
      {Bytes({3, 0, 0x0C, 0, 1}), "Binary token data cut short: record 12 at byte 2 needs 4 more bytes, 1 left"},
      {Bytes({3, 0, 4}), "Binary token data cut short: one byte left at byte 2 where a record code needs two"},
      {Bytes({3, 0, 7, 0}), "Unknown binary token record code 7 at byte 2"},
  };
  for (const SCase& Case : aCases)
  {
    SLexed Lexed(Case.sBytes);
    CHECK(Lexed.Lexer().GetErrorText().GetStdString() == Case.pszText);
  }
}

TEST_CASE("Binary lexer: the reader stops at a malformed record", "[binarylexer]")
{
  // size = 3, then a string that runs past the end.
  const std::string sBytes = Bytes({0x2F, 0, 1, 0, 0x0C, 0, 3, 0, 0, 0, 0x1B, 0, 1, 0, 0x0F, 0, 9, 0, 'x'});
  CScriptInput Input(EForm::Binary, sBytes);
  CReader& Reader = Input.Reader();
  REQUIRE(Reader.ReadStatement(true));
  CHECK(Reader.GetRight().GetString() == std::string("3"));
  Reader.ReadStatement(false);
  CHECK(Input.BinLexer()->GetError() == BIN_LEXER_STRING_PAST_END);
  CHECK_FALSE(Reader.ReadStatement(false));
}

TEST_CASE("Binary lexer: over a text file it reports and still reads", "[binarylexer]")
{
  char aBytes[2] = {3, 0};
  CMemoryFile File(aBytes, 2, 1, OPEN_READ, false);
  CAssertCapture Capture;
  CBinLexer Lexer(&File, false);
  CHECK(Capture.Count("File->IsBinary()") == 1);
  REQUIRE(Lexer.NextToken());
  CHECK(Lexer.Tok().GetType() == LEXER_TOKEN_OPEN_BRACE);
}

TEST_CASE("Binary lexer: the codes without payload it accepts", "[binarylexer]")
{
  for (const int32_t nCode : {1, 3, 4, 5, 6, 8, 11, 21, 47, 467, 468, STATIC_TOKEN_HIGHEST_ID})
  {
    INFO("code " << nCode);
    CHECK(IsBinaryKeyCode(nCode));
  }
  for (const int32_t nCode : {-1, 0, 2, 7, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 23, 359, 668,
                              STATIC_TOKEN_HIGHEST_ID + 1, 65535})
  {
    INFO("code " << nCode);
    CHECK_FALSE(IsBinaryKeyCode(nCode));
  }
}
