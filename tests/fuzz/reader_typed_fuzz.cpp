// Fuzzes the script reader's typed conversions and the writer behind them.
//
// The input is script text read into an object whose members cover every
// kind of value the reader converts: numbers of each width, fixed point,
// floats, booleans, strings, colours, blobs, lists, int pairs, keyed records
// and nested objects. Whatever was read is then written, read back and
// written again: the two texts must be equal, and the writer's own text must
// read without a single error. A broken promise aborts, which libFuzzer
// reports as a crash; the written texts are printed first.
//
// Floats and colours have no writer of their own here and are written as
// fixed decimals. READER_TYPED_FUZZ_PRINT=1 shows the first written text of
// each input, for looking at a reproducer.

#include "qor_core/assert.h"
#include "qor_core/blob.h"
#include "qor_core/fixed.h"
#include "qor_core/memoryfile.h"
#include "qor_core/precise_fixpoint.h"
#include "qor_core/qorarray.h"
#include "qor_core/qorcircularbuffer.h"
#include "qor_core/text.h"
#include "qor_parser/hashedstring.h"
#include "qor_parser/intpairs.h"
#include "qor_parser/lexer.h"
#include "qor_parser/persistent.h"
#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

#include "../support/blob_bytes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Engine checks are expected on bad input; they are recorded, not fatal.
std::vector<std::string> g_Assertions;
bool g_bReadingBack = false;

bool RecordAssertion(const char* pszAssertion, const char* pszFile, int32_t nLine, bool, bool* pBreak, bool* pIgnore)
{
  *pBreak = false;
  *pIgnore = false;
  // A quoted string of 255 characters, the longest the lexer keeps, is
  // reported as over-long although it reads whole; the first read may well
  // have cut a longer one to that length.
  if (std::strcmp(pszAssertion, "nPos < MAX_TOKEN_SIZE - 1") == 0 && g_bReadingBack)
    return true;
  if (g_Assertions.size() < 8)
    g_Assertions.push_back(std::string(pszFile) + ":" + std::to_string(nLine) + ": " + pszAssertion);
  return true;
}

void Require(bool bCondition, const char* pszWhat)
{
  if (!bCondition)
  {
    std::fprintf(stderr, "reader_typed_fuzz: %s\n", pszWhat);
    std::abort();
  }
}

// The keys, made once; short names so that the fuzzer finds them.
struct SKeys
{
  int32_t nInt8, nInt16, nUInt16, nInt, nUnsigned, nUInt64, nFloat, nFixed, nPrecise, nBool;
  int32_t nString, nMultiLine, nEscaped, nHashed, nColor, nBlob, nPoint;
  int32_t nIntList, nFixedList, nBoolList, nStringList, nFixedInts, nPair;
  int32_t nObject, nRecord, nRecords, nRing;
  int32_t nA, nB, nC;
};

int32_t Key(const char* pszName)
{
  return CLexer::FindOrAddDynamicToken(CString(pszName));
}

const SKeys& Keys()
{
  static const SKeys s_Keys = []
  {
    BuildStaticTokenTable();
    SKeys K{};
    K.nInt8 = Key("i8");
    K.nInt16 = Key("i16");
    K.nUInt16 = Key("u16");
    K.nInt = Key("i");
    K.nUnsigned = Key("u");
    K.nUInt64 = Key("u64");
    K.nFloat = Key("f");
    K.nFixed = Key("fp");
    K.nPrecise = Key("pfp");
    K.nBool = Key("b");
    K.nString = Key("s");
    K.nMultiLine = Key("ms");
    K.nEscaped = Key("es");
    K.nHashed = Key("h");
    K.nColor = Key("c");
    K.nBlob = Key("blob");
    K.nPoint = Key("pt");
    K.nIntList = Key("il");
    K.nFixedList = Key("fl");
    K.nBoolList = Key("bl");
    K.nStringList = Key("sl");
    K.nFixedInts = Key("fi");
    K.nPair = Key("pair");
    K.nObject = Key("o");
    K.nRecord = Key("rec");
    K.nRecords = Key("recs");
    K.nRing = Key("ring");
    K.nA = Key("a");
    K.nB = Key("b2");
    K.nC = Key("c2");
    return K;
  }();
  return s_Keys;
}

struct SRecord
{
  int32_t nA = 0;
  CFixedPoint B = CFixedPoint::FromRaw(0);
  CString sC;
};

bool ReadRecordMember(CReader& Reader, SRecord& Record, int32_t nToken)
{
  const SKeys& K = Keys();
  if (nToken == K.nA)
    return Reader.ReadInt(Record.nA), true;
  if (nToken == K.nB)
    return Reader.ReadFixedPoint(Record.B), true;
  if (nToken == K.nC)
    return Reader.ReadString(Record.sC), true;
  return false;
}

// Floats have no writer of their own: a fixed decimal form that reads back
// to the same text. What is not a finite number is written as 0.
CString FormatFloat(float f)
{
  if (!std::isfinite(f))
    f = 0.0f;
  char aText[80];
  std::snprintf(aText, sizeof(aText), "%.9f", static_cast<double>(f));
  return CString(aText);
}

// An unquoted word is kept whole at any length, but the lexer cuts a quoted
// string to 255 characters, so a longer text has no written form that reads
// back whole; such a text is written as empty.
const CString& Quotable(const CString& sText, int32_t nWrittenLength)
{
  static const CString s_sEmpty;
  return nWrittenLength < MAX_TOKEN_SIZE ? sText : s_sEmpty;
}

const CString& Quotable(const CString& sText)
{
  return Quotable(sText, sText.GetLength());
}

int32_t EscapedLength(const CString& sText)
{
  CString sEscaped = sText;
  sEscaped.ReplaceAll("\n", "\\n");
  return sEscaped.GetLength();
}

constexpr int32_t FIXED_INTS = 4;
constexpr int32_t RING_CAPACITY = 3;

class CTypedObject : public CPersistent
{
public:
  CTypedObject() { Ring.SetCapacity(RING_CAPACITY); }

  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    const SKeys& K = Keys();
    const bool bBlock = Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE;
    // Scalars: a block given as the value is malformed; the careful caller
    // skips it so that its "}" does not end this object.
    const auto Scalar = [&](auto&& Convert)
    {
      Convert();
      if (bBlock)
        Reader.SkipValue();
    };
    // Lists and blocks: anything but a block is refused.
    const auto Block = [&](auto&& Convert)
    {
      if (!bBlock)
      {
        Reader.ErrorAndSkipValue("Expected opening brace");
        return;
      }
      Convert();
    };

    if (nToken == K.nInt8)
      Scalar([&] { Reader.ReadInt8(_nInt8), _bInt8 = true; });
    else if (nToken == K.nInt16)
      Scalar([&] { Reader.ReadInt16(_nInt16), _bInt16 = true; });
    else if (nToken == K.nUInt16)
      Scalar([&] { Reader.ReadUInt16(_nUInt16), _bUInt16 = true; });
    else if (nToken == K.nInt)
      Scalar([&] { Reader.ReadInt(_nInt), _bInt = true; });
    else if (nToken == K.nUnsigned)
      Scalar([&] { Reader.ReadUnsigned(_nUnsigned), _bUnsigned = true; });
    else if (nToken == K.nUInt64)
      Scalar([&] { Reader.ReadUInt64(_nUInt64), _bUInt64 = true; });
    else if (nToken == K.nFloat)
      Scalar([&] { Reader.ReadFloat(_fFloat), _bFloat = true; });
    else if (nToken == K.nFixed)
      Scalar([&] { Reader.ReadFixedPoint(_Fixed), _bFixed = true; });
    else if (nToken == K.nPrecise)
      Scalar([&] { Reader.ReadPreciseFixedPoint(_Precise), _bPrecise = true; });
    else if (nToken == K.nBool)
      Scalar([&] { Reader.ReadBool(_bBool), _bBoolSet = true; });
    else if (nToken == K.nString)
      Scalar([&] { Reader.ReadString(_sString), _bString = true; });
    else if (nToken == K.nMultiLine)
      Scalar([&] { Reader.ReadString(_sMultiLine, true), _bMultiLine = true; });
    else if (nToken == K.nEscaped)
      Scalar([&] { Reader.ReadEscapedString(_sEscaped), _bEscaped = true; });
    else if (nToken == K.nHashed)
      Scalar([&] { Reader.ReadHashedString(_Hashed), _bHashed = true; });
    else if (nToken == K.nColor)
    {
      // The colour reader takes its block itself.
      Reader.ReadColor(_aColor[0], _aColor[1], _aColor[2]);
      _bColor = true;
    }
    else if (nToken == K.nBlob)
      Scalar([&] { Reader.ReadBlob(_Blob), _bBlob = true; });
    else if (nToken == K.nPoint)
    {
      // Takes its block itself, and leaves a "}" that ends it early taken.
      Reader.ReadIntPoint(_aPoint);
      _bPoint = true;
    }
    else if (nToken == K.nIntList)
      Block([&] { ReadIntArray(Reader, _IntList); });
    else if (nToken == K.nFixedList)
      Block([&] { ReadFixedPointArray(Reader, _FixedList), _bFixedList = true; });
    else if (nToken == K.nBoolList)
      Block([&] { ReadBoolArray(Reader, _BoolList), _bBoolList = true; });
    else if (nToken == K.nStringList)
      Block([&] { ReadStringArray(Reader, _StringList), _bStringList = true; });
    else if (nToken == K.nFixedInts)
      Block([&] { ReadFixedIntArray(Reader, _aFixedInts, FIXED_INTS), _bFixedInts = true; });
    else if (nToken == K.nPair)
    {
      ReadIntPair(Reader, _Pair);
      _bPair = true;
    }
    else if (nToken == K.nObject)
      Block(
          [&]
          {
            _Children.push_back(std::make_unique<CTypedObject>());
            Reader.ReadObject(*_Children.back());
          });
    else if (nToken == K.nRecord)
    {
      if (ReadKeyedRecord(Reader, _Record, ReadRecordMember))
        _bRecord = true;
    }
    else if (nToken == K.nRecords)
      Block([&] { ReadRecordArray(Reader, _Records, ReadRecordMember), _bRecords = true; });
    else if (nToken == K.nRing)
      Block([&] { ReadCircularBuffer(Reader, Ring, ReadRecordMember), _bRing = true; });
    else
      CPersistent::ReadMember(Reader, nToken);
  }

  void WriteMembers(CWriter& Writer) override
  {
    const SKeys& K = Keys();
    if (_bInt8)
      Writer.WriteInt(K.nInt8, _nInt8);
    if (_bInt16)
      Writer.WriteInt(K.nInt16, _nInt16);
    if (_bUInt16)
      Writer.WriteUnsigned(K.nUInt16, _nUInt16);
    if (_bInt)
      Writer.WriteInt(K.nInt, _nInt);
    if (_bUnsigned)
      Writer.WriteUnsigned(K.nUnsigned, _nUnsigned);
    if (_bUInt64)
      Writer.WriteUInt64(K.nUInt64, _nUInt64);
    if (_bFloat)
    {
      Writer.WriteIndentedKey(K.nFloat);
      Writer.WriteRawText(FormatFloat(_fFloat));
      Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_LINE_BREAK, "\n"));
    }
    if (_bFixed)
      Writer.WriteFixedPoint(K.nFixed, _Fixed);
    if (_bPrecise)
      Writer.WritePreciseFixedPoint(K.nPrecise, _Precise);
    if (_bBoolSet)
      Writer.WriteBool(K.nBool, _bBool);
    if (_bString)
      Writer.WriteString(K.nString, Quotable(_sString));
    if (_bMultiLine)
      Writer.WriteString(K.nMultiLine, Quotable(_sMultiLine));
    if (_bEscaped)
      Writer.WriteEscapedString(K.nEscaped, Quotable(_sEscaped, EscapedLength(_sEscaped)));
    if (_bHashed)
      Writer.WriteString(K.nHashed, Quotable(_Hashed.GetText()));
    if (_bColor)
    {
      const LexerToken Space(LEXER_TOKEN_SPACE, " ");
      Writer.WriteIndentedKey(K.nColor);
      Writer.BeginInlineBlock();
      for (const float f : _aColor)
      {
        Writer.WriteRawText(FormatFloat(f));
        Writer.WriteLexerToken(Space);
      }
      Writer.EndInlineBlock();
    }
    if (_bBlob)
      Writer.WriteBlob(K.nBlob, _Blob);
    if (_bPoint)
    {
      Writer.WriteIndentedKey(K.nPoint);
      Writer.BeginInlineBlock();
      Writer.WriteInlineInt(_x_, _aPoint[0]);
      Writer.WriteInlineInt(_y_, _aPoint[1]);
      Writer.EndInlineBlock();
    }
    Writer.WriteIntList(K.nIntList, _IntList);
    if (_bFixedList)
      WriteList(Writer, K.nFixedList, _FixedList, [&](CFixedPoint V) { Writer.WriteBareFixedPoint(V); });
    if (_bBoolList)
      WriteList(Writer, K.nBoolList, _BoolList, [&](bool b) { Writer.WriteBareBool(b); });
    if (_bStringList)
      WriteList(Writer, K.nStringList, _StringList, [&](const CString& s) { Writer.WriteBareString(Quotable(s), true, false); });
    if (_bFixedInts)
    {
      CQorArray<int32_t> Values;
      for (const int32_t n : _aFixedInts)
        Values.PushBack(n);
      Writer.WriteIntList(K.nFixedInts, Values);
    }
    if (_bPair)
      WriteIntPair(Writer, K.nPair, _Pair);
    for (std::unique_ptr<CTypedObject>& pChild : _Children)
      Writer.WriteObject(K.nObject, *pChild);
    if (_bRecord)
    {
      Writer.WriteIndentedKey(K.nRecord);
      WriteRecord(Writer, _Record);
      Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_LINE_BREAK, "\n"));
    }
    if (_bRecords)
      WriteRecords(Writer, K.nRecords, _Records);
    if (_bRing)
    {
      CQorArray<SRecord> Records;
      for (int32_t i = 0; i < Ring.GetSize(); ++i)
        Records.PushBack(Ring[i]);
      WriteRecords(Writer, K.nRing, Records);
    }
  }

  CQorCircularBuffer<SRecord> Ring;

private:
  template <typename TValue, typename TWrite>
  static void WriteList(CWriter& Writer, int32_t nToken, const CQorArray<TValue>& Values, TWrite&& Write)
  {
    const LexerToken Space(LEXER_TOKEN_SPACE, " ");
    Writer.WriteIndentedKey(nToken);
    Writer.BeginInlineBlock();
    for (int32_t i = 0; i < Values.GetSize(); ++i)
    {
      Write(Values[i]);
      Writer.WriteLexerToken(Space);
    }
    Writer.EndInlineBlock();
  }

  static void WriteRecord(CWriter& Writer, const SRecord& Record)
  {
    const SKeys& K = Keys();
    Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_OPEN_BRACE, "{"));
    Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_SPACE, " "));
    Writer.WriteInlineInt(K.nA, Record.nA);
    Writer.WriteKey(K.nB);
    Writer.WriteBareFixedPoint(Record.B);
    Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_SPACE, " "));
    Writer.WriteInlineString(K.nC, Quotable(Record.sC));
    Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_CLOSE_BRACE, "}"));
  }

  static void WriteRecords(CWriter& Writer, int32_t nToken, const CQorArray<SRecord>& Records)
  {
    Writer.WriteIndentedKey(nToken);
    Writer.BeginInlineBlock();
    for (int32_t i = 0; i < Records.GetSize(); ++i)
    {
      WriteRecord(Writer, Records[i]);
      Writer.WriteLexerToken(LexerToken(LEXER_TOKEN_SPACE, " "));
    }
    Writer.EndInlineBlock();
  }

  bool _bInt8 = false, _bInt16 = false, _bUInt16 = false, _bInt = false, _bUnsigned = false, _bUInt64 = false;
  bool _bFloat = false, _bFixed = false, _bPrecise = false, _bBoolSet = false, _bString = false;
  bool _bMultiLine = false, _bEscaped = false, _bHashed = false, _bColor = false, _bBlob = false;
  bool _bPoint = false, _bFixedList = false, _bBoolList = false, _bStringList = false, _bFixedInts = false;
  bool _bPair = false, _bRecord = false, _bRecords = false, _bRing = false;

  int8_t _nInt8 = 0;
  int16_t _nInt16 = 0;
  uint16_t _nUInt16 = 0;
  int32_t _nInt = 0;
  uint32_t _nUnsigned = 0;
  uint64_t _nUInt64 = 0;
  float _fFloat = 0.0f;
  CFixedPoint _Fixed = CFixedPoint::FromRaw(0);
  CPreciseFixedPoint _Precise = CPreciseFixedPoint::FromRaw(0);
  bool _bBool = false;
  CString _sString, _sMultiLine, _sEscaped;
  CHashedString _Hashed;
  float _aColor[3] = {0.0f, 0.0f, 0.0f};
  CBlob _Blob;
  int32_t _aPoint[2] = {0, 0};
  CQorArray<int32_t> _IntList;
  CQorArray<CFixedPoint> _FixedList;
  CQorArray<bool> _BoolList;
  CQorArray<CString> _StringList;
  int32_t _aFixedInts[FIXED_INTS] = {0, 0, 0, 0};
  TIntPair _Pair{0, 0};
  std::vector<std::unique_ptr<CTypedObject>> _Children;
  SRecord _Record;
  CQorArray<SRecord> _Records;
};

// Reads the text (held in an exact-size heap block, so that the address
// sanitizer sees a read past it) into the object.
void ReadText(const std::string& sText, CTypedObject& Object)
{
  std::unique_ptr<char[]> pText(new char[sText.size() + 1]);
  if (!sText.empty())
    std::memcpy(pText.get(), sText.data(), sText.size());
  CMemoryFile File(pText.get(), static_cast<int32_t>(sText.size()), 1, OPEN_READ, false);
  File.SetFileName("fuzz.txt");
  CTextLexer Lexer(&File, false);
  CReader Reader(&Lexer);
  Object.Read(Reader);
}

std::string WriteText(CTypedObject& Object)
{
  CBlob Blob;
  {
    CMemoryFile File(&Blob, 1, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    Writer.WriteTopLevel(Object);
    Require(!Writer.HasFailed(), "the text writer failed");
  }
  return BytesOf(Blob);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  static const bool s_bInstalled = (SetAssertionCallback(&RecordAssertion), Keys(), true);
  (void)s_bInstalled;
  if (nSize > 64 * 1024)
    return 0;

  CTypedObject First;
  ReadText(std::string(reinterpret_cast<const char*>(pData), nSize), First);
  const std::string sFirst = WriteText(First);
  // Shows what a reproducer reads as, when asked.
  static const bool s_bPrint = std::getenv("READER_TYPED_FUZZ_PRINT") != nullptr;
  if (s_bPrint)
    std::fprintf(stderr, "%s--\n", sFirst.c_str());

  g_Assertions.clear();
  CTypedObject Second;
  g_bReadingBack = true;
  ReadText(sFirst, Second);
  g_bReadingBack = false;
  if (!g_Assertions.empty())
  {
    std::fprintf(stderr, "written text:\n%s\n", sFirst.c_str());
    for (const std::string& sAssertion : g_Assertions)
      std::fprintf(stderr, "check: %s\n", sAssertion.c_str());
  }
  Require(g_Assertions.empty(), "the writer's text did not read cleanly");
  const std::string sSecond = WriteText(Second);
  if (sFirst != sSecond)
  {
    // Whole, NUL bytes included.
    std::fputs("first:\n", stderr);
    std::fwrite(sFirst.data(), 1, sFirst.size(), stderr);
    std::fputs("\nsecond:\n", stderr);
    std::fwrite(sSecond.data(), 1, sSecond.size(), stderr);
    std::fputs("\n", stderr);
  }
  Require(sFirst == sSecond, "a second write differs from the first");
  return 0;
}
