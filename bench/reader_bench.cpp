// The script reader filling persistent objects, against RapidJSON reading the
// same records as JSON into the same objects.
//
// 200,000 generated unit records (an id, a name, two fixed-point values, a
// size, a flag, a list of equipment numbers and a nested history block with a
// fixed-point and an int) are written once, before timing: by CWriter as
// script text (about 30 MB) and in the binary token form, and by
// rapidjson::Writer as JSON (an array of objects with the same keys; fixed
// points as numbers). Each iteration then reads one form whole into a vector
// of the benchmark's CUnitRecord objects:
//   BM_ReaderText        CTextLexer over a memory file, CReader, CPersistent
//   BM_ReaderTextByPath  the same, the lexer made from a path of the virtual
//                        file system (reads the file from the page cache)
//   BM_ReaderBinary      CBinLexer over a memory file, CReader, CPersistent
//   BM_RapidJsonSax      rapidjson::Reader with a handler that fills the
//                        records as the values come
//   BM_RapidJsonDom      rapidjson::Document::Parse, then a walk of the DOM
//                        that fills the records
// Every form is read once before timing and compared with the generated
// records; a form that reads back differently is reported as an error.
//
// After the table, ratio lines give each reader's time per iteration over
// RapidJSON's (above 1: the script reader is slower) and the throughputs, and
// the binary reader's time over the text reader's.

#include "ratio_reporter.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"
#include "qor_core/physfs/physfs.h"
#include "qor_core/virtualfilesystem_physfs.h"
#include "qor_parser/binarylexer.h"
#include "qor_parser/lexer.h"
#include "qor_parser/persistent.h"
#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace
{
constexpr int32_t RECORD_COUNT = 200000;

constexpr int32_t KEY_RECORD = _division_;
constexpr int32_t KEY_ID = _id_;
constexpr int32_t KEY_NAME = _name_;
constexpr int32_t KEY_STRENGTH = _strength_;
constexpr int32_t KEY_ORGANISATION = _organisation_;
constexpr int32_t KEY_SIZE = _size_;
constexpr int32_t KEY_ACTIVE = _active_;
constexpr int32_t KEY_EQUIPMENT = _equipment_;
constexpr int32_t KEY_HISTORY = _history_;
constexpr int32_t KEY_EXPERIENCE = _experience_;
constexpr int32_t KEY_MANPOWER = _manpower_;

class CHistory : public CPersistent
{
public:
  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    if (nToken == KEY_EXPERIENCE)
      Reader.ReadFixedPoint(_Experience);
    else if (nToken == KEY_MANPOWER)
      Reader.ReadInt(_nManpower);
    else
      CPersistent::ReadMember(Reader, nToken);
  }
  void WriteMembers(CWriter& Writer) override
  {
    Writer.WriteFixedPoint(KEY_EXPERIENCE, _Experience);
    Writer.WriteInt(KEY_MANPOWER, _nManpower);
  }
  bool operator==(const CHistory& Other) const
  {
    return _Experience == Other._Experience && _nManpower == Other._nManpower;
  }

  CFixedPoint _Experience;
  int32_t _nManpower = 0;
};

class CUnitRecord : public CPersistent
{
public:
  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    switch (nToken)
    {
    case KEY_ID:
      Reader.ReadInt(_nId);
      break;
    case KEY_NAME:
      Reader.ReadString(_sName);
      break;
    case KEY_STRENGTH:
      Reader.ReadFixedPoint(_Strength);
      break;
    case KEY_ORGANISATION:
      Reader.ReadFixedPoint(_Organisation);
      break;
    case KEY_SIZE:
      Reader.ReadInt(_nSize);
      break;
    case KEY_ACTIVE:
      Reader.ReadBool(_bActive);
      break;
    case KEY_EQUIPMENT:
      ReadIntArray(Reader, _Equipment);
      break;
    case KEY_HISTORY:
      Reader.ReadObject(_History);
      break;
    default:
      CPersistent::ReadMember(Reader, nToken);
    }
  }
  void WriteMembers(CWriter& Writer) override
  {
    Writer.WriteInt(KEY_ID, _nId);
    Writer.WriteString(KEY_NAME, _sName);
    Writer.WriteFixedPoint(KEY_STRENGTH, _Strength);
    Writer.WriteFixedPoint(KEY_ORGANISATION, _Organisation);
    Writer.WriteInt(KEY_SIZE, _nSize);
    Writer.WriteBool(KEY_ACTIVE, _bActive);
    Writer.WriteIntList(KEY_EQUIPMENT, _Equipment);
    Writer.WriteObject(KEY_HISTORY, _History);
  }
  bool operator==(const CUnitRecord& Other) const
  {
    if (_Equipment.GetSize() != Other._Equipment.GetSize())
      return false;
    for (int32_t i = 0; i < _Equipment.GetSize(); ++i)
      if (_Equipment[i] != Other._Equipment[i])
        return false;
    return _nId == Other._nId && _sName == Other._sName && _Strength == Other._Strength &&
           _Organisation == Other._Organisation && _nSize == Other._nSize && _bActive == Other._bActive &&
           _History == Other._History;
  }

  int32_t _nId = 0;
  CString _sName;
  CFixedPoint _Strength;
  CFixedPoint _Organisation;
  int32_t _nSize = 0;
  bool _bActive = false;
  CQorArray<int32_t> _Equipment;
  CHistory _History;
};

using TRecords = std::vector<CUnitRecord>;

// A file of records: "division = { ... }" once per record.
class CRecordFile : public CPersistent
{
public:
  explicit CRecordFile(TRecords& Records) : _Records(Records) {}

  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    if (nToken != KEY_RECORD)
    {
      CPersistent::ReadMember(Reader, nToken);
      return;
    }
    _Records.emplace_back();
    Reader.ReadObject(_Records.back());
  }
  void WriteMembers(CWriter& Writer) override
  {
    for (CUnitRecord& Record : _Records)
      Writer.WriteObject(KEY_RECORD, Record);
  }

private:
  TRecords& _Records;
};

const TRecords& Records()
{
  static const TRecords s_Records = [] {
    static const char* const s_apNames[] = {"infantry division", "armored corps", "\"Iron\" brigade",
                                            "mountain regiment", "mot. division", "garrison", "marines", "cavalry"};
    std::mt19937 Random(4711);
    const auto Pick = [&](int32_t nLow, int32_t nHigh) {
      return std::uniform_int_distribution<int32_t>(nLow, nHigh)(Random);
    };
    TRecords Records(RECORD_COUNT);
    for (int32_t i = 0; i < RECORD_COUNT; ++i)
    {
      CUnitRecord& R = Records[static_cast<size_t>(i)];
      R._nId = i * 7 + 1000;
      R._sName = CString(s_apNames[Pick(0, 7)]) + " " + CString::FromInt(Pick(1, 300));
      R._Strength = CFixedPoint::FromRaw(Pick(0, 1000));
      R._Organisation = CFixedPoint::FromRaw(Pick(-100000, 100000));
      R._nSize = Pick(0, 20000);
      R._bActive = Pick(0, 1) == 1;
      for (int32_t n = Pick(2, 8); n > 0; --n)
        R._Equipment.PushBack(Pick(0, 100000));
      R._History._Experience = CFixedPoint::FromRaw(Pick(0, 100000));
      R._History._nManpower = Pick(0, 12000);
    }
    return Records;
  }();
  return s_Records;
}

std::string WriteScript(int32_t nText)
{
  CBlob Blob;
  {
    CMemoryFile File(&Blob, nText, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    TRecords Copy = Records();
    CRecordFile Records(Copy);
    Writer.WriteTopLevel(Records);
  }
  return std::string(reinterpret_cast<const char*>(Blob.GetData()), static_cast<size_t>(Blob.GetSize()));
}

double ToDouble(CFixedPoint Value)
{
  return Value.GetRaw() / 1000.0;
}

CFixedPoint FromDouble(double fValue)
{
  return CFixedPoint::FromRaw(static_cast<int32_t>(std::llround(fValue * 1000.0)));
}

std::string WriteJson()
{
  rapidjson::StringBuffer Buffer;
  rapidjson::Writer<rapidjson::StringBuffer> Writer(Buffer);
  Writer.StartArray();
  for (const CUnitRecord& R : Records())
  {
    Writer.StartObject();
    Writer.Key("id");
    Writer.Int(R._nId);
    Writer.Key("name");
    Writer.String(R._sName.c_str(), static_cast<rapidjson::SizeType>(R._sName.GetLength()));
    Writer.Key("strength");
    Writer.Double(ToDouble(R._Strength));
    Writer.Key("organisation");
    Writer.Double(ToDouble(R._Organisation));
    Writer.Key("size");
    Writer.Int(R._nSize);
    Writer.Key("active");
    Writer.Bool(R._bActive);
    Writer.Key("equipment");
    Writer.StartArray();
    for (int32_t i = 0; i < R._Equipment.GetSize(); ++i)
      Writer.Int(R._Equipment[i]);
    Writer.EndArray();
    Writer.Key("history");
    Writer.StartObject();
    Writer.Key("experience");
    Writer.Double(ToDouble(R._History._Experience));
    Writer.Key("manpower");
    Writer.Int(R._History._nManpower);
    Writer.EndObject();
    Writer.EndObject();
  }
  Writer.EndArray();
  return std::string(Buffer.GetString(), Buffer.GetSize());
}

struct SForms
{
  std::string sText;
  std::string sBinary;
  std::string sJson;
  // The text form on disk, mounted as the virtual file system's root.
  std::filesystem::path Directory;
  bool bMounted = false;
};

SForms& Forms()
{
  static SForms s_Forms = [] {
    SForms Forms;
    Forms.sText = WriteScript(1);
    Forms.sBinary = WriteScript(0);
    Forms.sJson = WriteJson();
    Forms.Directory = std::filesystem::temp_directory_path() / ("reader_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Forms.Directory);
    std::ofstream(Forms.Directory / "units.txt", std::ios::binary) << Forms.sText;
    Forms.bMounted = PHYSFS_init(nullptr) != 0 && PHYSFS_mount(Forms.Directory.c_str(), nullptr, 1) != 0;
    return Forms;
  }();
  return s_Forms;
}

// The script reader ---------------------------------------------------------------

void ReadWith(CLexer& Lexer, TRecords& Out)
{
  Out.clear();
  CReader Reader(&Lexer);
  CRecordFile File(Out);
  File.Read(Reader);
}

void ReadScript(const std::string& sBytes, int32_t nText, TRecords& Out)
{
  CMemoryFile File(const_cast<char*>(sBytes.data()), static_cast<int32_t>(sBytes.size()), nText, OPEN_READ, false);
  if (nText != 0)
  {
    CTextLexer Lexer(&File, false);
    ReadWith(Lexer, Out);
  }
  else
  {
    CBinLexer Lexer(&File, false);
    ReadWith(Lexer, Out);
  }
}

void ReadScriptByPath(TRecords& Out)
{
  CTextLexer Lexer(CString("units.txt"), 1);
  ReadWith(Lexer, Out);
}

// RapidJSON ------------------------------------------------------------------------

enum EJsonKey
{
  JSON_OTHER,
  JSON_ID,
  JSON_NAME,
  JSON_STRENGTH,
  JSON_ORGANISATION,
  JSON_SIZE,
  JSON_ACTIVE,
  JSON_EQUIPMENT,
  JSON_HISTORY,
  JSON_EXPERIENCE,
  JSON_MANPOWER,
};

EJsonKey JsonKey(std::string_view sKey)
{
  static const std::pair<std::string_view, EJsonKey> s_aKeys[] = {
      {"id", JSON_ID},
      {"name", JSON_NAME},
      {"strength", JSON_STRENGTH},
      {"organisation", JSON_ORGANISATION},
      {"size", JSON_SIZE},
      {"active", JSON_ACTIVE},
      {"equipment", JSON_EQUIPMENT},
      {"history", JSON_HISTORY},
      {"experience", JSON_EXPERIENCE},
      {"manpower", JSON_MANPOWER},
  };
  for (const auto& [sName, eKey] : s_aKeys)
    if (sName == sKey)
      return eKey;
  return JSON_OTHER;
}

// Fills the records as the SAX events come: the array of records, each an
// object whose "equipment" is an array and "history" an object.
class CJsonHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CJsonHandler>
{
public:
  explicit CJsonHandler(TRecords& Records) : _Records(Records) {}

  bool StartObject()
  {
    ++_nDepth;
    if (_nDepth == 2)
      _Records.emplace_back();
    return true;
  }
  bool EndObject(rapidjson::SizeType)
  {
    --_nDepth;
    return true;
  }
  bool StartArray()
  {
    ++_nDepth;
    return true;
  }
  bool EndArray(rapidjson::SizeType)
  {
    --_nDepth;
    return true;
  }
  bool Key(const char* pszKey, rapidjson::SizeType nLength, bool)
  {
    _eKey = JsonKey(std::string_view(pszKey, nLength));
    return true;
  }
  bool String(const char* pszText, rapidjson::SizeType nLength, bool)
  {
    if (_eKey == JSON_NAME && _nDepth == 2)
      _Records.back()._sName = CString(pszText, static_cast<int32_t>(nLength));
    return true;
  }
  bool Bool(bool bValue)
  {
    if (_eKey == JSON_ACTIVE && _nDepth == 2)
      _Records.back()._bActive = bValue;
    return true;
  }
  bool Int(int nValue) { return Integer(nValue); }
  bool Uint(unsigned nValue) { return Integer(nValue); }
  bool Int64(int64_t nValue) { return Integer(nValue); }
  bool Uint64(uint64_t nValue) { return Integer(static_cast<int64_t>(nValue)); }
  bool Double(double fValue)
  {
    CUnitRecord& R = _Records.back();
    switch (_eKey)
    {
    case JSON_STRENGTH:
      R._Strength = FromDouble(fValue);
      break;
    case JSON_ORGANISATION:
      R._Organisation = FromDouble(fValue);
      break;
    case JSON_EXPERIENCE:
      R._History._Experience = FromDouble(fValue);
      break;
    default:
      break;
    }
    return true;
  }

private:
  bool Integer(int64_t nValue)
  {
    CUnitRecord& R = _Records.back();
    const int32_t n = static_cast<int32_t>(nValue);
    switch (_eKey)
    {
    case JSON_ID:
      R._nId = n;
      break;
    case JSON_SIZE:
      R._nSize = n;
      break;
    case JSON_EQUIPMENT:
      R._Equipment.PushBack(n);
      break;
    case JSON_MANPOWER:
      R._History._nManpower = n;
      break;
    default:
      // Whole fixed-point values may come as integers.
      return Double(static_cast<double>(nValue));
    }
    return true;
  }

  TRecords& _Records;
  int32_t _nDepth = 0;
  EJsonKey _eKey = JSON_OTHER;
};

bool ReadJsonSax(const std::string& sJson, TRecords& Out)
{
  Out.clear();
  CJsonHandler Handler(Out);
  rapidjson::Reader Reader;
  rapidjson::StringStream Stream(sJson.c_str());
  return !Reader.Parse(Stream, Handler).IsError();
}

bool ReadJsonDom(const std::string& sJson, TRecords& Out)
{
  Out.clear();
  rapidjson::Document Document;
  Document.Parse(sJson.c_str(), sJson.size());
  if (Document.HasParseError() || !Document.IsArray())
    return false;
  Out.reserve(Document.Size());
  for (const rapidjson::Value& Object : Document.GetArray())
  {
    CUnitRecord& R = Out.emplace_back();
    for (const auto& Member : Object.GetObject())
    {
      const rapidjson::Value& V = Member.value;
      switch (JsonKey(std::string_view(Member.name.GetString(), Member.name.GetStringLength())))
      {
      case JSON_ID:
        R._nId = V.GetInt();
        break;
      case JSON_NAME:
        R._sName = CString(V.GetString(), static_cast<int32_t>(V.GetStringLength()));
        break;
      case JSON_STRENGTH:
        R._Strength = FromDouble(V.GetDouble());
        break;
      case JSON_ORGANISATION:
        R._Organisation = FromDouble(V.GetDouble());
        break;
      case JSON_SIZE:
        R._nSize = V.GetInt();
        break;
      case JSON_ACTIVE:
        R._bActive = V.GetBool();
        break;
      case JSON_EQUIPMENT:
        for (const rapidjson::Value& Element : V.GetArray())
          R._Equipment.PushBack(Element.GetInt());
        break;
      case JSON_HISTORY:
        for (const auto& HistoryMember : V.GetObject())
        {
          const EJsonKey eKey = JsonKey(
              std::string_view(HistoryMember.name.GetString(), HistoryMember.name.GetStringLength()));
          if (eKey == JSON_EXPERIENCE)
            R._History._Experience = FromDouble(HistoryMember.value.GetDouble());
          else if (eKey == JSON_MANPOWER)
            R._History._nManpower = HistoryMember.value.GetInt();
        }
        break;
      default:
        break;
      }
    }
  }
  return true;
}

// Benchmarks -----------------------------------------------------------------------

template <typename TRead>
void ReadBenchmark(benchmark::State& State, size_t nBytes, TRead&& Read)
{
  TRecords Out;
  Read(Out);
  if (Out != Records())
  {
    State.SkipWithError("the records read back differ from those written");
    return;
  }
  for (auto _ : State)
  {
    Read(Out);
    benchmark::DoNotOptimize(Out.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(nBytes));
  State.counters["MB"] = static_cast<double>(nBytes) / (1 << 20);
}

void BM_ReaderText(benchmark::State& State)
{
  const std::string& sText = Forms().sText;
  ReadBenchmark(State, sText.size(), [&](TRecords& Out) { ReadScript(sText, 1, Out); });
}

void BM_ReaderTextByPath(benchmark::State& State)
{
  if (!Forms().bMounted)
  {
    State.SkipWithError("the file system layer could not mount the temporary directory");
    return;
  }
  ReadBenchmark(State, Forms().sText.size(), [](TRecords& Out) { ReadScriptByPath(Out); });
}

void BM_ReaderBinary(benchmark::State& State)
{
  const std::string& sBinary = Forms().sBinary;
  ReadBenchmark(State, sBinary.size(), [&](TRecords& Out) { ReadScript(sBinary, 0, Out); });
}

void BM_RapidJsonSax(benchmark::State& State)
{
  const std::string& sJson = Forms().sJson;
  ReadBenchmark(State, sJson.size(), [&](TRecords& Out) { ReadJsonSax(sJson, Out); });
}

void BM_RapidJsonDom(benchmark::State& State)
{
  const std::string& sJson = Forms().sJson;
  ReadBenchmark(State, sJson.size(), [&](TRecords& Out) { ReadJsonDom(sJson, Out); });
}

BENCHMARK(BM_ReaderText)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReaderTextByPath)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReaderBinary)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RapidJsonSax)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RapidJsonDom)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PrintRatios(const CRatioReporter& Reporter)
{
  for (const char* pszJson : {"BM_RapidJsonSax", "BM_RapidJsonDom"})
  {
    const double fJsonMs = Reporter.GetTime(pszJson);
    if (fJsonMs <= 0.0)
      continue;
    const double fJsonMB = Reporter.GetCounter(pszJson, "MB");
    std::printf("%s: %.1f MB of JSON at %.0f MB/s\n", pszJson, fJsonMB, fJsonMB / (fJsonMs / 1000.0));
    for (const char* pszName : {"BM_ReaderText", "BM_ReaderTextByPath", "BM_ReaderBinary"})
    {
      const double fMs = Reporter.GetTime(pszName);
      if (fMs <= 0.0)
        continue;
      const double fMB = Reporter.GetCounter(pszName, "MB");
      std::printf("  %s: %.1f MB at %.0f MB/s; ratio time reader/%s = %.3f\n", pszName, fMB, fMB / (fMs / 1000.0),
                  pszJson, fMs / fJsonMs);
    }
  }
  const double fTextMs = Reporter.GetTime("BM_ReaderText");
  const double fBinaryMs = Reporter.GetTime("BM_ReaderBinary");
  if (fTextMs > 0.0 && fBinaryMs > 0.0)
    std::printf("ratio time binary/text = %.3f\n", fBinaryMs / fTextMs);
}
} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  BuildStaticTokenTable();
  Forms();
  CRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  PrintRatios(Reporter);
  benchmark::Shutdown();
  if (Forms().bMounted)
    PHYSFS_deinit();
  std::error_code Error;
  std::filesystem::remove_all(Forms().Directory, Error);
  return 0;
}
