#include "qor_parser/writer.h"

#include "qor_core/blob.h"
#include "qor_core/checksumfile.h"
#include "qor_core/memoryfile.h"
#include "qor_parser/qor_parser.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"
#include "tavo_tokens.h"

#include "script_roundtrip.h"

#include <catch2/catch.hpp>

#include <cinttypes>
#include <climits>
#include <functional>
#include <string>

using namespace NScriptRoundTrip;

namespace
{
std::string Text(const std::function<void(CWriter&)>& Write)
{
  return WriteScript(EForm::Text, Write);
}

std::string Binary(const std::function<void(CWriter&)>& Write)
{
  return WriteScript(EForm::Binary, Write);
}

std::string Bytes(std::initializer_list<int> Values)
{
  std::string s;
  for (int n : Values)
    s += static_cast<char>(n);
  return s;
}

// An object with a few members, for the block layout.
class CPair : public CPersistent
{
public:
  void WriteMembers(CWriter& Writer) override
  {
    Writer.WriteInt(_x_, 1);
    Writer.WriteString(_name_, "b");
  }
};

// An object with a nested object, written at the top of a file.
class COuter : public CPersistent
{
public:
  void WriteMembers(CWriter& Writer) override
  {
    Writer.WriteInt(_size_, 3);
    Writer.WriteObject(_position_, Pair);
  }
  CPair Pair;
};
} // namespace

TEST_CASE("Writer: keyed members in the text form", "[writer]")
{
  struct SCase
  {
    const char* pszName;
    std::function<void(CWriter&)> Write;
    const char* pszExpected;
  };
  const SCase aCases[] = {
      {"int", [](CWriter& W) { W.WriteInt(_size_, -7); }, "size=-7\n"},
      {"unsigned", [](CWriter& W) { W.WriteUnsigned(_size_, 4294967295u); }, "size=4294967295\n"},
      {"fixed 2", [](CWriter& W) { W.WriteFixedPoint(_size_, CFixedPoint::FromRaw(2000)); }, "size=2.000\n"},
      {"fixed -0.5", [](CWriter& W) { W.WriteFixedPoint(_size_, CFixedPoint::FromRaw(-500)); }, "size=-0.500\n"},
      {"fixed -1.5", [](CWriter& W) { W.WriteFixedPoint(_size_, CFixedPoint::FromRaw(-1500)); }, "size=-1.500\n"},
      {"fixed 0.007", [](CWriter& W) { W.WriteFixedPoint(_size_, CFixedPoint::FromRaw(7)); }, "size=0.007\n"},
      {"fixed lowest", [](CWriter& W) { W.WriteFixedPoint(_size_, CFixedPoint::FromRaw(INT32_MIN)); },
       "size=-2147483.648\n"},
      {"precise 1.25", [](CWriter& W) { W.WritePreciseFixedPoint(_size_, int64_t{40960}); }, "size=1.25000\n"},
      {"precise -0.5", [](CWriter& W) { W.WritePreciseFixedPoint(_size_, int64_t{-16384}); }, "size=-0.50000\n"},
      {"precise smallest step", [](CWriter& W) { W.WritePreciseFixedPoint(_size_, int64_t{1}); }, "size=0.00003\n"},
      {"precise lowest", [](CWriter& W) { W.WritePreciseFixedPoint(_size_, INT64_MIN); },
       "size=-281474976710656.00000\n"},
      {"uint64", [](CWriter& W) { W.WriteUInt64(_size_, UINT64_MAX); }, "size=18446744073709551615\n"},
      {"bool yes", [](CWriter& W) { W.WriteBool(_cube_, true); }, "cube=yes\n"},
      {"bool no", [](CWriter& W) { W.WriteBool(_cube_, false); }, "cube=no\n"},
      {"token value", [](CWriter& W) { W.WriteTokenValue(_font_, _center_); }, "font=center\n"},
      {"string escapes quote and backslash", [](CWriter& W) { W.WriteString(_name_, "a\"b\\c\\\"d"); },
       "name=\"a\\\"b\\\\c\\\\\\\"d\"\n"},
      {"empty string", [](CWriter& W) { W.WriteString(_name_, ""); }, "name=\"\"\n"},
      {"raw string", [](CWriter& W) { W.WriteString(_name_, "ab\"c", true); }, "name=ab\"c\n"},
      {"escaped line feeds", [](CWriter& W) { W.WriteEscapedString(_text_, "one\ntwo"); }, "text=\"one\\\\ntwo\"\n"},
      {"named int", [](CWriter& W) { W.WriteNamedInt("my_key", 4); }, "my_key=4\n"},
      {"named fixed point", [](CWriter& W) { W.WriteNamedFixedPoint("my_key", CFixedPoint::FromRaw(1500)); },
       "my_key=1.500\n"},
      {"inline members",
       [](CWriter& W) {
         W.WriteInlineInt(_x_, 1);
         W.WriteInlineUnsigned(_y_, 2);
         W.WriteInlineFixedPoint(_scale_, CFixedPoint::FromRaw(250));
         W.WriteInlineString(_name_, "n");
       },
       "x=1 y=2 scale=0.250 name=\"n\" "},
      {"bare values",
       [](CWriter& W) {
         W.WriteBareInt(-1);
         W.WriteBareUnsigned(2);
         W.WriteBareFixedPoint(CFixedPoint::FromRaw(3000));
         W.WriteBarePreciseFixedPoint(32768);
         W.WriteBareUInt64(5);
         W.WriteBareBool(true);
         W.WriteBareString("s", true, false);
         W.WriteRawText("raw");
       },
       "-123.0001.00000" "5yes\"s\"raw"},
      {"precise token", [](CWriter& W) { W.WriteLexerToken(LexerToken::FromPreciseFixedPointRaw(-40960)); },
       "-1.25000"},
  };
  for (const SCase& Case : aCases)
  {
    SECTION(Case.pszName)
    {
      CHECK(Text(Case.Write) == Case.pszExpected);
    }
  }
}

TEST_CASE("Writer: members are indented by the nesting level", "[writer]")
{
  const std::string sText = Text([](CWriter& W) {
    W.SetLevel(2);
    W.WriteInt(_size_, 1);
    W.WriteIndentedKey(_name_);
    W.WriteRawText("x\n");
  });
  CHECK(sText == "\t\tsize=1\n\t\tname=x\n");
}

TEST_CASE("Writer: block layout", "[writer]")
{
  SECTION("an object written as a member at level 1")
  {
    CPair Pair;
    const std::string sText = Text([&](CWriter& W) {
      W.SetLevel(1);
      W.WriteObject(_position_, Pair);
    });
    CHECK(sText == "\tposition={\n\t\tx=1\n\t\tname=\"b\"\n\t}\n");
  }
  SECTION("an object at the top level has no braces; nested blocks indent from one tab")
  {
    COuter Outer;
    const std::string sText = Text([&](CWriter& W) { W.WriteTopLevel(Outer); });
    CHECK(sText == "size=3\nposition={\n\tx=1\n\tname=\"b\"\n}\n");
  }
  SECTION("EndBlock at level 0 writes nothing; the next BeginBlock writes nothing either")
  {
    int32_t nLevelBetween = 0;
    const std::string sText = Text([&](CWriter& W) {
      W.EndBlock();
      nLevelBetween = W.GetLevel();
      W.BeginBlock();
      W.WriteInt(_size_, 1);
    });
    CHECK(nLevelBetween == -1);
    CHECK(sText == "size=1\n");
  }
  SECTION("inline block")
  {
    const std::string sText = Text([](CWriter& W) {
      W.SetLevel(1);
      W.WriteIndentedKey(_position_);
      W.BeginInlineBlock();
      W.WriteInlineInt(_x_, 1);
      W.WriteInlineInt(_y_, 2);
      W.EndInlineBlock();
    });
    CHECK(sText == "\tposition={ x=1 y=2 }\n");
  }
  SECTION("int list, fixed-point triple and blob")
  {
    CQorArray<int32_t> Values;
    Values.PushBack(1);
    Values.PushBack(-2);
    CBlob Blob;
    Blob.Append("ABC", 3);
    const std::string sText = Text([&](CWriter& W) {
      W.SetLevel(1);
      W.WriteIntList(_dir_, Values);
      W.WriteFixedPointTriple(_color_, CFixedPoint::FromRaw(1000), CFixedPoint::FromRaw(500), CFixedPoint());
      W.WriteBlob(_data_, Blob);
    });
    CHECK(sText == "\tdir={\n\t\t1 -2 \n\t}\n"
                   "\tcolor={\n\t\t1.000 0.500 0.000 \n\t}\n"
                   "\tdata={\nQUJD\t}\n");
  }
  SECTION("fixed-point list")
  {
    CQorArray<CFixedPoint> Values;
    Values.PushBack(CFixedPoint::FromRaw(1500));
    Values.PushBack(CFixedPoint::FromRaw(-250));
    const std::string sText = Text([&](CWriter& W) {
      W.SetLevel(1);
      W.WriteFixedPointList(_dir_, Values);
    });
    CHECK(sText == "\tdir={\n\t\t1.500 -0.250 \n\t}\n");
  }
  SECTION("an empty int or fixed-point list writes nothing, not even its key")
  {
    CHECK(Text([](CWriter& W) { W.WriteIntList(_dir_, CQorArray<int32_t>()); }).empty());
    CHECK(Binary([](CWriter& W) { W.WriteIntList(_dir_, CQorArray<int32_t>()); }).empty());
    CHECK(Text([](CWriter& W) { W.WriteFixedPointList(_dir_, CQorArray<CFixedPoint>()); }).empty());
    CHECK(Binary([](CWriter& W) { W.WriteFixedPointList(_dir_, CQorArray<CFixedPoint>()); }).empty());
  }
  SECTION("a long blob is cut into pieces of 254 characters, apart from each other")
  {
    CBlob Blob;
    Blob.SetSize(300); // 400 base64 characters
    const std::string sText = Text([&](CWriter& W) { W.WriteBlob(_data_, Blob); });
    const std::string sBase64 = Blob.GetBase64().GetStdString();
    CHECK(sText == "data={\n" + sBase64.substr(0, 254) + " " + sBase64.substr(254) + "}\n");
  }
}

TEST_CASE("Writer: a named null object is reported and writes nothing", "[writer]")
{
  CAssertCapture Capture;
  const std::string sText = Text([](CWriter& W) { W.WriteNamedObject("key", nullptr); });
  CHECK(Capture.Count("PersistentObject != nullptr") == 1);
  CHECK(sText.empty());
}

TEST_CASE("Writer: a writer over a checksum file is a checksum writer", "[writer]")
{
  CChecksumFile Checksum(0);
  CWriter Writer(&Checksum, false);
  CHECK(Writer.IsChecksumWriter());

  CBlob Blob;
  CMemoryFile File(&Blob, 0, OPEN_WRITE, false);
  CWriter Plain(&File, false);
  CHECK_FALSE(Plain.IsChecksumWriter());
  Plain.SetChecksumWriter(true);
  CHECK(Plain.IsChecksumWriter());
}

TEST_CASE("Writer: binary records of the value writers", "[writer][binary]")
{
  // size is token 47 (0x2F); "=" is 1.
  struct SCase
  {
    const char* pszName;
    std::function<void(CWriter&)> Write;
    std::string sExpected;
  };
  const SCase aCases[] = {
      {"int", [](CWriter& W) { W.WriteInt(_size_, 5); }, Bytes({0x2F, 0, 1, 0, 0x0C, 0, 5, 0, 0, 0})},
      {"negative int", [](CWriter& W) { W.WriteInt(_size_, -1); },
       Bytes({0x2F, 0, 1, 0, 0x0C, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"unsigned", [](CWriter& W) { W.WriteUnsigned(_size_, 0x01020304u); },
       Bytes({0x2F, 0, 1, 0, 0x14, 0, 4, 3, 2, 1})},
      {"fixed point", [](CWriter& W) { W.WriteFixedPoint(_size_, CFixedPoint::FromRaw(-500)); },
       Bytes({0x2F, 0, 1, 0, 0x0D, 0, 0x0C, 0xFE, 0xFF, 0xFF})},
      {"precise", [](CWriter& W) { W.WritePreciseFixedPoint(_size_, int64_t{40960}); },
       Bytes({0x2F, 0, 1, 0, 0x67, 0x01, 0x00, 0xA0, 0, 0, 0, 0, 0, 0})},
      {"uint64", [](CWriter& W) { W.WriteUInt64(_size_, 0x0102030405060708ull); },
       Bytes({0x2F, 0, 1, 0, 0x9C, 0x02, 8, 7, 6, 5, 4, 3, 2, 1})},
      {"bool", [](CWriter& W) { W.WriteBool(_size_, true); }, Bytes({0x2F, 0, 1, 0, 0x0E, 0, 1})},
      {"string", [](CWriter& W) { W.WriteString(_name_, "a\"b"); },
       Bytes({0x1B, 0, 1, 0, 0x0F, 0, 3, 0, 'a', '"', 'b'})},
      {"token value", [](CWriter& W) { W.WriteTokenValue(_font_, _center_); }, Bytes({0x1E, 0, 1, 0, 0x32, 0})},
      {"named int", [](CWriter& W) { W.WriteNamedInt("k", 2); },
       Bytes({0x0F, 0, 1, 0, 'k', 1, 0, 0x0C, 0, 2, 0, 0, 0})},
      {"block and list without layout",
       [](CWriter& W) {
         CQorArray<int32_t> Values;
         Values.PushBack(7);
         W.SetLevel(3);
         W.WriteIntList(_dir_, Values);
       },
       Bytes({0x19, 0, 1, 0, 3, 0, 0x0C, 0, 7, 0, 0, 0, 4, 0})},
      {"inline block",
       [](CWriter& W) {
         W.BeginInlineBlock();
         W.WriteInlineInt(_x_, 1);
         W.EndInlineBlock();
       },
       Bytes({3, 0, 0x20, 0, 1, 0, 0x0C, 0, 1, 0, 0, 0, 4, 0})},
      {"operators",
       [](CWriter& W) {
         W.WriteLexerToken(LexerToken(LEXER_TOKEN_GREATER_THAN, ">"));
         W.WriteLexerToken(LexerToken(LEXER_TOKEN_LESS_THAN, "<"));
         W.WriteLexerToken(LexerToken(LEXER_TOKEN_TAB, "\t"));
       },
       Bytes({0xD3, 0x01, 0xD4, 0x01})},
      {"tokens from their text",
       [](CWriter& W) {
         W.WriteLexerToken(LexerToken(LEXER_TOKEN_NUMBER, "007"));
         W.WriteLexerToken(LexerToken(LEXER_TOKEN_NUMBER, "1.5"));
         W.WriteLexerToken(LexerToken(LEXER_TOKEN_UNSIGNED, "4294967297"));
         W.WriteLexerToken(LexerToken(LEXER_TOKEN_BOOL, "no"));
       },
       Bytes({0x0C, 0, 7, 0, 0, 0, 0x0C, 0, 1, 0, 0, 0, 0x14, 0, 1, 0, 0, 0, 0x0E, 0, 0})},
  };
  for (const SCase& Case : aCases)
  {
    SECTION(Case.pszName)
    {
      bool bFailed = true;
      CHECK(WriteScript(EForm::Binary, Case.Write, &bFailed) == Case.sExpected);
      CHECK_FALSE(bFailed);
    }
  }
}

TEST_CASE("Writer: dynamic tokens are written by name in the binary form", "[writer][binary]")
{
  const int32_t nToken = CLexer::FindOrAddDynamicToken("Writer_Test_Flag");
  REQUIRE(IsDynamicToken(nToken));
  CHECK(Text([&](CWriter& W) { W.WriteTokenValue(nToken, nToken); }) == "Writer_Test_Flag=Writer_Test_Flag\n");
  CHECK(Binary([&](CWriter& W) { W.WriteInt(nToken, 1); }) ==
        Bytes({0x17, 0, 0x10, 0}) + "Writer_Test_Flag" + Bytes({1, 0, 0x0C, 0, 1, 0, 0, 0}));
}

TEST_CASE("Writer: the binary form refuses what it cannot hold, loudly", "[writer][binary]")
{
  SECTION("a string of 65,535 bytes is written whole")
  {
    const std::string sLong(65535, 'x');
    bool bFailed = true;
    const std::string sBytes =
        WriteScript(EForm::Binary, [&](CWriter& W) { W.WriteBareString(CString(sLong), true, false); }, &bFailed);
    CHECK_FALSE(bFailed);
    CHECK(sBytes == Bytes({0x0F, 0, 0xFF, 0xFF}) + sLong);
  }
  SECTION("a longer string is refused: reported, an empty string in its place, the writer failed")
  {
    const std::string sLong(65536, 'x');
    CAssertCapture Capture;
    bool bFailed = false;
    const std::string sBytes =
        WriteScript(EForm::Binary, [&](CWriter& W) { W.WriteString(_name_, CString(sLong)); }, &bFailed);
    CHECK(Capture.Count("String too long for the binary token format") == 1);
    CHECK(bFailed);
    CHECK(sBytes == Bytes({0x1B, 0, 1, 0, 0x0F, 0, 0, 0}));
  }
  SECTION("token types without a record are refused")
  {
    const int32_t aTypes[] = {LEXER_TOKEN_EMPTY, LEXER_TOKEN_QUOTE, LEXER_TOKEN_COMMENT, LEXER_TOKEN_END_OF_INPUT,
                              -1, CLexer::GetUsedLookupIndices() + 1};
    for (const int32_t nType : aTypes)
    {
      CAssertCapture Capture;
      bool bFailed = false;
      const std::string sBytes =
          WriteScript(EForm::Binary, [&](CWriter& W) { W.WriteLexerToken(LexerToken(nType, "")); }, &bFailed);
      INFO("type " << nType);
      CHECK(Capture.Count("Token type has no binary record") == 1);
      CHECK(bFailed);
      CHECK(sBytes == Bytes({0x0F, 0, 0, 0}));
    }
  }
}

TEST_CASE("Writer: five decimals of a precise fixed point read back to the same raw value", "[writer]")
{
  std::vector<int64_t> Raws;
  for (int64_t n = -70000; n <= 70000; ++n)
    Raws.push_back(n);
  for (const int64_t n : {INT64_MIN, INT64_MIN + 1, INT64_MAX, INT64_MAX - 32767, int64_t{1} << 50})
    Raws.push_back(n);
  int32_t nMismatches = 0;
  for (const int64_t nRaw : Raws)
  {
    const std::string sText = Text([&](CWriter& W) { W.WriteBarePreciseFixedPoint(nRaw); });
    CPreciseFixedPoint Value;
    LexerToken(LEXER_TOKEN_NUMBER, sText.c_str()).ToPreciseFixedPoint(Value);
    if (Value.GetRaw() != nRaw && ++nMismatches < 5)
      FAIL_CHECK(nRaw << " was written as " << sText << " and read back as " << Value.GetRaw());
  }
  CHECK(nMismatches == 0);
}

TEST_CASE("Writer: output reaches the file when each call returns", "[writer]")
{
  CBlob Blob;
  CMemoryFile File(&Blob, 1, OPEN_WRITE, false);
  CWriter Writer(&File, false);
  Writer.WriteInt(_size_, 1);
  CHECK(Blob.GetSize() == 7);
  // Writing to the file directly between members keeps the order.
  Writer.GetFile()->WriteString("#\n");
  Writer.WriteInt(_size_, 2);
  CHECK(BytesOf(Blob) == "size=1\n#\nsize=2\n");
}

// Round trips -----------------------------------------------------------------

namespace
{
// One member of every kind the reader converts.
class CAllKinds : public CPersistent
{
public:
  int8_t nInt8 = 0;
  int16_t nInt16 = 0;
  uint16_t nUInt16 = 0;
  int32_t nInt = 0;
  uint32_t nUnsigned = 0;
  float fFloat = 0.0f;
  CFixedPoint Fixed;
  CPreciseFixedPoint Precise;
  uint64_t nUInt64 = 0;
  bool bBool = false;
  CString sString;
  CString sEscaped;
  int32_t nTokenValue = 0;
  int32_t nDynamicValue = 0;
  CQorArray<int32_t> Ints;
  CQorArray<CFixedPoint> Fixeds;
  CBlob Blob;
  int32_t aPoint[2] = {0, 0};
  CString sHashed;
  int32_t nNamed = 0;
  std::unique_ptr<CAllKinds> pChild;

  static int32_t DynamicKey() { return CLexer::FindOrAddDynamicToken("writer_round_trip_key"); }
  static int32_t DynamicValue() { return CLexer::FindOrAddDynamicToken("Writer_Round_Trip_Value"); }

  void WriteMembers(CWriter& W) override
  {
    W.WriteInt(_x_, nInt8);
    W.WriteInt(_y_, nInt16);
    W.WriteUnsigned(_height_, nUInt16);
    W.WriteInt(_size_, nInt);
    W.WriteUnsigned(_id_, nUnsigned);
    W.WriteFixedPoint(_scale_, CFixedPoint::FromFloat(fFloat));
    W.WriteFixedPoint(_amount_, Fixed);
    W.WritePreciseFixedPoint(_file_, Precise);
    W.WriteUInt64(_dir_, nUInt64);
    W.WriteBool(_cube_, bBool);
    W.WriteString(_name_, sString);
    W.WriteEscapedString(_text_, sEscaped);
    W.WriteTokenValue(_font_, nTokenValue);
    W.WriteTokenValue(DynamicKey(), nDynamicValue);
    W.WriteIntList(_fonts_, Ints);
    W.WriteIndentedKey(_center_);
    W.BeginInlineBlock();
    for (int32_t i = 0; i < Fixeds.GetSize(); ++i)
    {
      W.WriteBareFixedPoint(Fixeds[i]);
      W.WriteLexerToken(LexerToken(LEXER_TOKEN_SPACE, " "));
    }
    W.EndInlineBlock();
    W.WriteBlob(_data_, Blob);
    W.WriteIndentedKey(_position_);
    W.BeginInlineBlock();
    W.WriteInlineInt(_x_, aPoint[0]);
    W.WriteInlineInt(_y_, aPoint[1]);
    W.EndInlineBlock();
    W.WriteIndentedKey(_type_);
    W.WriteRawText(sHashed);
    W.WriteLexerToken(LexerToken(LEXER_TOKEN_LINE_BREAK, "\n"));
    W.WriteNamedInt("not_a_keyword_at_all", nNamed);
    if (pChild != nullptr)
      W.WriteObject(_textureFile_, *pChild);
  }

  void ReadMember(CReader& R, int32_t nToken) override
  {
    if (nToken == DynamicKey())
    {
      nDynamicValue = R.GetRight().GetType();
      return;
    }
    switch (nToken)
    {
    case _x_: R.ReadInt8(nInt8); return;
    case _y_: R.ReadInt16(nInt16); return;
    case _height_: R.ReadUInt16(nUInt16); return;
    case _size_: R.ReadInt(nInt); return;
    case _id_: R.ReadUnsigned(nUnsigned); return;
    case _scale_: R.ReadFloat(fFloat); return;
    case _amount_: R.ReadFixedPoint(Fixed); return;
    case _file_: R.ReadPreciseFixedPoint(Precise); return;
    case _dir_: R.ReadUInt64(nUInt64); return;
    case _cube_: R.ReadBool(bBool); return;
    case _name_: R.ReadString(sString); return;
    case _text_: R.ReadEscapedString(sEscaped); return;
    case _font_: nTokenValue = R.GetRight().GetType(); return;
    case _fonts_: ReadIntArray(R, Ints); return;
    case _center_: ReadFixedPointArray(R, Fixeds); return;
    case _data_: R.ReadBlob(Blob); return;
    case _position_: R.ReadIntPoint(aPoint); return;
    case _type_:
    {
      CHashedString Hashed;
      R.ReadHashedString(Hashed);
      sHashed = Hashed.GetText();
      return;
    }
    case _textureFile_:
      pChild = std::make_unique<CAllKinds>();
      R.ReadObject(*pChild);
      return;
    case LEXER_TOKEN_STRING:
      if (std::string(R.GetLeft().GetString()) == "not_a_keyword_at_all")
      {
        R.ReadInt(nNamed);
        return;
      }
      break;
    default:
      break;
    }
    CPersistent::ReadMember(R, nToken);
  }
};

void RequireSame(const CAllKinds& A, const CAllKinds& B)
{
  CHECK(int(A.nInt8) == int(B.nInt8));
  CHECK(A.nInt16 == B.nInt16);
  CHECK(A.nUInt16 == B.nUInt16);
  CHECK(A.nInt == B.nInt);
  CHECK(A.nUnsigned == B.nUnsigned);
  CHECK(A.fFloat == B.fFloat);
  CHECK(A.Fixed.GetRaw() == B.Fixed.GetRaw());
  CHECK(A.Precise.GetRaw() == B.Precise.GetRaw());
  CHECK(A.nUInt64 == B.nUInt64);
  CHECK(A.bBool == B.bBool);
  CHECK(A.sString == B.sString);
  CHECK(A.sEscaped == B.sEscaped);
  CHECK(A.nTokenValue == B.nTokenValue);
  CHECK(A.nDynamicValue == B.nDynamicValue);
  REQUIRE(A.Ints.GetSize() == B.Ints.GetSize());
  for (int32_t i = 0; i < A.Ints.GetSize(); ++i)
    CHECK(A.Ints[i] == B.Ints[i]);
  REQUIRE(A.Fixeds.GetSize() == B.Fixeds.GetSize());
  for (int32_t i = 0; i < A.Fixeds.GetSize(); ++i)
    CHECK(A.Fixeds[i].GetRaw() == B.Fixeds[i].GetRaw());
  REQUIRE(A.Blob.GetSize() == B.Blob.GetSize());
  CHECK(std::memcmp(A.Blob.GetData(), B.Blob.GetData(), static_cast<size_t>(A.Blob.GetSize())) == 0);
  CHECK(A.aPoint[0] == B.aPoint[0]);
  CHECK(A.aPoint[1] == B.aPoint[1]);
  CHECK(A.sHashed == B.sHashed);
  CHECK(A.nNamed == B.nNamed);
  REQUIRE((A.pChild == nullptr) == (B.pChild == nullptr));
  if (A.pChild != nullptr)
    RequireSame(*A.pChild, *B.pChild);
}

CAllKinds MakeSample(bool bExtremes)
{
  CAllKinds S;
  S.nInt8 = bExtremes ? -128 : 5;
  S.nInt16 = bExtremes ? -32768 : 300;
  S.nUInt16 = bExtremes ? 65535 : 7;
  S.nInt = bExtremes ? INT32_MIN : -42;
  S.nUnsigned = bExtremes ? UINT32_MAX : 42;
  S.fFloat = bExtremes ? -2147483.5f : 0.25f;
  S.Fixed = CFixedPoint::FromRaw(bExtremes ? INT32_MIN : -500);
  S.Precise = CPreciseFixedPoint::FromRaw(bExtremes ? -(int64_t{1} << 62) + 12345 : -40961);
  S.nUInt64 = bExtremes ? UINT64_MAX : 12345678901234ull;
  S.bBool = !bExtremes;
  S.sString = bExtremes ? CString(std::string(254, 'q')) : CString("@(not a constant) \"quoted\" back\\slash {=}");
  S.sEscaped = "line one\nline two\n";
  S.nTokenValue = bExtremes ? STATIC_TOKEN_HIGHEST_ID : _center_;
  S.nDynamicValue = CAllKinds::DynamicValue();
  for (int32_t n : {0, -1, INT32_MAX})
    S.Ints.PushBack(n);
  S.Fixeds.PushBack(CFixedPoint::FromRaw(1500));
  S.Fixeds.PushBack(CFixedPoint::FromRaw(bExtremes ? INT32_MAX : -1));
  S.Blob.SetSize(bExtremes ? 1000 : 5);
  for (int32_t i = 0; i < S.Blob.GetSize(); ++i)
    S.Blob.GetData()[i] = static_cast<int8_t>(i * 37);
  S.aPoint[0] = -3;
  S.aPoint[1] = bExtremes ? INT32_MAX : 4;
  S.sHashed = "Some_Word";
  S.nNamed = 9;
  if (!bExtremes)
  {
    S.pChild = std::make_unique<CAllKinds>(MakeSample(true));
  }
  return S;
}

CAllKinds ReadBack(EForm eForm, const std::string& sBytes)
{
  CAllKinds Result;
  CScriptInput Input(eForm, sBytes);
  Result.Read(Input.Reader());
  CHECK(Input.Reader().HasNoErrors());
  if (CBinLexer* pLexer = Input.BinLexer())
    CHECK(pLexer->GetErrorText().GetStdString() == "");
  return Result;
}
} // namespace

TEST_CASE("Writer: what is written reads back the same, in text and binary", "[writer][roundtrip]")
{
  const bool bExtremes = GENERATE(false, true);
  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  INFO((bExtremes ? "extremes" : "ordinary values") << " in the " << FormName(eForm) << " form");
  CAllKinds Sample = MakeSample(bExtremes);
  bool bFailed = true;
  const std::string sBytes = WriteScript(eForm, [&](CWriter& W) { W.WriteTopLevel(Sample); }, &bFailed);
  CHECK_FALSE(bFailed);
  RequireSame(Sample, ReadBack(eForm, sBytes));
}

TEST_CASE("Writer: text and binary input give the same members", "[writer][roundtrip]")
{
  CAllKinds Sample = MakeSample(false);
  const CAllKinds FromText = ReadBack(EForm::Text, WriteScript(EForm::Text, [&](CWriter& W) { W.WriteTopLevel(Sample); }));
  const CAllKinds FromBinary =
      ReadBack(EForm::Binary, WriteScript(EForm::Binary, [&](CWriter& W) { W.WriteTopLevel(Sample); }));
  RequireSame(FromText, FromBinary);
}

TEST_CASE("Writer: any script goes from text to binary and back to the same text", "[writer][roundtrip]")
{
  const char* pszScript = "size = 3\n"
                          "name = \"with \\\"quotes\\\" and \\\\\"\n"
                          "@limit = 7\n"
                          "x < @limit\n"
                          "position = { x = 1 y = -2 scale = 1.500 }\n"
                          "some_word = other_word\n"
                          "\"quoted key\" = \"v\"\n"
                          "center = { a = { b = { } } }\n";
  CScriptTree FromText;
  {
    CScriptInput Input(EForm::Text, pszScript);
    FromText.Read(Input.Reader());
  }
  const std::string sBinary = WriteScript(EForm::Binary, [&](CWriter& W) { W.WriteTopLevel(FromText); });
  CScriptTree FromBinary;
  {
    CScriptInput Input(EForm::Binary, sBinary);
    FromBinary.Read(Input.Reader());
  }
  const std::string sText = WriteScript(EForm::Text, [&](CWriter& W) { W.WriteTopLevel(FromBinary); });
  CHECK(sText == "size=3\n"
                 "name=\"with \\\"quotes\\\" and \\\\\"\n"
                 "x<7\n"
                 "position={\n\tx=1\n\ty=-2\n\tscale=1\n}\n"
                 "\"some_word\"=\"other_word\"\n"
                 "\"quoted key\"=\"v\"\n"
                 "center={\n\ta={\n\t\tb={\n\t\t}\n\t}\n}\n");

  // Once converted, the script goes between the forms unchanged.
  CScriptTree FromText2;
  {
    CScriptInput Input(EForm::Text, sText);
    FromText2.Read(Input.Reader());
  }
  CHECK(WriteScript(EForm::Binary, [&](CWriter& W) { W.WriteTopLevel(FromText2); }) == sBinary);
}

namespace
{
class CColored : public CPersistent
{
public:
  float aColor[3] = {0, 0, 0};

  void WriteMembers(CWriter& W) override
  {
    W.WriteFixedPointTriple(_color_, CFixedPoint::FromFloat(aColor[0]), CFixedPoint::FromFloat(aColor[1]),
                            CFixedPoint::FromFloat(aColor[2]));
  }
  void ReadMember(CReader& R, int32_t nToken) override
  {
    if (nToken == _color_)
      R.ReadColor(aColor[0], aColor[1], aColor[2]);
    else
      CPersistent::ReadMember(R, nToken);
  }
};
} // namespace

// The binary form carries the triple's values as fixed-point records (type
// 13), which the reader's colour form has to take as numbers as the text
// form's type 12.
TEST_CASE("Writer: a fixed-point triple reads back as a colour", "[writer][roundtrip]")
{
  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  INFO(FormName(eForm) << " form");
  CColored Written;
  Written.aColor[0] = 1.0f;
  Written.aColor[1] = 0.5f;
  const std::string sBytes = WriteScript(eForm, [&](CWriter& W) { W.WriteTopLevel(Written); });
  CColored Read;
  CScriptInput Input(eForm, sBytes);
  CAssertCapture Capture;
  Read.Read(Input.Reader());
  CHECK(Capture.Count() == 0);
  for (int i = 0; i < 3; ++i)
    CHECK(Read.aColor[i] == Approx(Written.aColor[i]).margin(0.001));
}

namespace
{
class CCompletionCounter : public CColored
{
public:
  int nCompleted = 0;
  void InitPostRead() override { ++nCompleted; }
};
} // namespace

// A binary stream cut inside a record ends the input early; the object must
// not be completed from half its members as if the input had ended cleanly.
TEST_CASE("Writer: a binary stream cut inside a record is reported, not completed", "[writer][binary]")
{
  CColored Written;
  Written.aColor[0] = 0.25f;
  const std::string sBytes = WriteScript(EForm::Binary, [&](CWriter& W) { W.WriteTopLevel(Written); });
  REQUIRE(sBytes.size() > 3);
  const std::string sCut = sBytes.substr(0, sBytes.size() - 3);

  CCompletionCounter Read;
  CScriptInput Input(EForm::Binary, sCut);
  CAssertCapture Capture;
  Read.Read(Input.Reader());
  CHECK(Read.nCompleted == 0);
  CHECK(Capture.Count("0 && \"error reading file. check log\"") == 1);
}

namespace
{
// A file whose writes fail as a full disk's do.
class CFailingFile : public CMemoryFile
{
public:
  using CMemoryFile::CMemoryFile;
  void Write(const void*, uint64_t) override { throw CFileException(__LINE__, CString(__FILE__), CString("Failed writing file")); }
};
} // namespace

// The writer flushes from destructors; a file that throws there must not end
// the process.
TEST_CASE("Writer: a failing file write is reported and marks the writer failed", "[writer]")
{
  CBlob Blob;
  CFailingFile File(&Blob, 1, OPEN_WRITE, false);
  CAssertCapture Capture;
  {
    CWriter Writer(&File, false);
    Writer.WriteInt(_id_, 5);
    CHECK(Writer.HasFailed());
  }
  CHECK(Capture.Count("Failed writing file") >= 1);
}
