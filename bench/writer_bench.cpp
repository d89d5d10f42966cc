// The script writer, in text and binary form, against RapidJSON's Writer on
// the same records.
//
// About 200,000 generated unit records (ids, names, a keyword value, fixed-
// point strengths, a precise value, flags, a position block and a list of
// equipment numbers, and a nested history block) are written per iteration:
// by CWriter into a memory file over a fixed buffer in the text form (about
// 45 MB) and in the binary form, and by rapidjson::Writer into a StringBuffer
// as JSON (an array of objects with the same keys; fixed points as doubles).
// Each output buffer keeps its storage between iterations, so the loops
// measure formatting and copying, not allocation.
//
// After the table, ratio lines compare each form of the writer with
// RapidJSON for the same records (time per iteration; above 1: the writer is
// slower), and give each output's throughput.

#include "ratio_reporter.h"

#include "qor_core/memoryfile.h"
#include "qor_parser/lexer.h"
#include "qor_parser/persistent.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int32_t RECORD_COUNT = 200000;
// The writer's memory file works over a buffer made once, as the JSON
// StringBuffer keeps its storage between iterations.
constexpr size_t OUTPUT_CAPACITY = 96u << 20;

struct SHistory
{
  int32_t nBattles = 0;
  int32_t nVictories = 0;
  CFixedPoint Experience;
};

struct SRecord
{
  int32_t nId = 0;
  CString sName;
  int32_t nOwnerToken = 0;
  CFixedPoint Strength;
  CFixedPoint Organisation;
  int64_t nPreciseRaw = 0;
  uint32_t nManpower = 0;
  bool bActive = false;
  int32_t aPosition[2] = {0, 0};
  CQorArray<int32_t> Equipment;
  SHistory History;
};

const std::vector<SRecord>& Records()
{
  static const std::vector<SRecord> s_Records = [] {
    static const char* const s_apNames[] = {"infantry division", "armored corps", "\"Iron\" brigade", "mountain regiment",
                                            "mot. division", "garrison", "marines", "cavalry"};
    static const int32_t s_aOwners[] = {_x_, _y_, _center_, _cube_, _font_, _type_};
    std::mt19937 Random(4711);
    const auto Pick = [&](int32_t nLow, int32_t nHigh) {
      return std::uniform_int_distribution<int32_t>(nLow, nHigh)(Random);
    };
    std::vector<SRecord> Records(RECORD_COUNT);
    for (int32_t i = 0; i < RECORD_COUNT; ++i)
    {
      SRecord& R = Records[static_cast<size_t>(i)];
      R.nId = i * 7 + 1000;
      R.sName = CString(s_apNames[Pick(0, 7)]) + " " + CString::FromInt(Pick(1, 300));
      R.nOwnerToken = s_aOwners[Pick(0, 5)];
      R.Strength = CFixedPoint::FromRaw(Pick(0, 1000));
      R.Organisation = CFixedPoint::FromRaw(Pick(-100000, 100000));
      R.nPreciseRaw = static_cast<int64_t>(Pick(0, 1 << 30)) * Pick(1, 1000);
      R.nManpower = static_cast<uint32_t>(Pick(0, 20000));
      R.bActive = Pick(0, 1) == 1;
      R.aPosition[0] = Pick(0, 5000);
      R.aPosition[1] = Pick(0, 2000);
      for (int32_t n = Pick(2, 8); n > 0; --n)
        R.Equipment.PushBack(Pick(0, 100000));
      R.History.nBattles = Pick(0, 50);
      R.History.nVictories = Pick(0, R.History.nBattles);
      R.History.Experience = CFixedPoint::FromRaw(Pick(0, 100000));
    }
    return Records;
  }();
  return s_Records;
}

// Keys: keywords of the token table, the same texts in JSON.
constexpr int32_t KEY_RECORD = _data_;
constexpr int32_t KEY_ID = _id_;
constexpr int32_t KEY_NAME = _name_;
constexpr int32_t KEY_OWNER = _type_;
constexpr int32_t KEY_STRENGTH = _scale_;
constexpr int32_t KEY_ORGANISATION = _amount_;
constexpr int32_t KEY_PRECISE = _height_;
constexpr int32_t KEY_MANPOWER = _size_;
constexpr int32_t KEY_ACTIVE = _cube_;
constexpr int32_t KEY_POSITION = _position_;
constexpr int32_t KEY_EQUIPMENT = _fonts_;
constexpr int32_t KEY_HISTORY = _text_;

class CHistoryObject : public CPersistent
{
public:
  explicit CHistoryObject(const SHistory& H) : _H(H) {}
  void WriteMembers(CWriter& W) override
  {
    W.WriteInt(_x_, _H.nBattles);
    W.WriteInt(_y_, _H.nVictories);
    W.WriteFixedPoint(_scale_, _H.Experience);
  }

private:
  const SHistory& _H;
};

class CRecordObject : public CPersistent
{
public:
  explicit CRecordObject(const SRecord& R) : _R(R) {}
  void WriteMembers(CWriter& W) override
  {
    W.WriteInt(KEY_ID, _R.nId);
    W.WriteString(KEY_NAME, _R.sName);
    W.WriteTokenValue(KEY_OWNER, _R.nOwnerToken);
    W.WriteFixedPoint(KEY_STRENGTH, _R.Strength);
    W.WriteFixedPoint(KEY_ORGANISATION, _R.Organisation);
    W.WritePreciseFixedPoint(KEY_PRECISE, _R.nPreciseRaw);
    W.WriteUnsigned(KEY_MANPOWER, _R.nManpower);
    W.WriteBool(KEY_ACTIVE, _R.bActive);
    W.WriteIndentedKey(KEY_POSITION);
    W.BeginInlineBlock();
    W.WriteInlineInt(_x_, _R.aPosition[0]);
    W.WriteInlineInt(_y_, _R.aPosition[1]);
    W.EndInlineBlock();
    W.WriteIntList(KEY_EQUIPMENT, _R.Equipment);
    CHistoryObject History(_R.History);
    W.WriteObject(KEY_HISTORY, History);
  }

private:
  const SRecord& _R;
};

int64_t WriteAll(std::vector<char>& Buffer, int32_t nText)
{
  CMemoryFile File(Buffer.data(), static_cast<int32_t>(Buffer.size()), nText, OPEN_WRITE, false);
  CWriter Writer(&File, false);
  for (const SRecord& R : Records())
  {
    CRecordObject Object(R);
    Writer.WriteObject(KEY_RECORD, Object);
  }
  return File.HasFailed() ? 0 : File.GetSize();
}

void WriterBenchmark(benchmark::State& State, int32_t nText)
{
  std::vector<char> Buffer(OUTPUT_CAPACITY);
  int64_t nBytes = WriteAll(Buffer, nText);
  if (nBytes == 0)
  {
    State.SkipWithError("the output does not fit the buffer");
    return;
  }
  for (auto _ : State)
  {
    nBytes = WriteAll(Buffer, nText);
    benchmark::DoNotOptimize(Buffer.data());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * nBytes);
  State.counters["MB"] = static_cast<double>(nBytes) / (1 << 20);
}

void BM_WriterText(benchmark::State& State)
{
  WriterBenchmark(State, 1);
}

void BM_WriterBinary(benchmark::State& State)
{
  WriterBenchmark(State, 0);
}

const char* KeyText(int32_t nToken)
{
  return CLexer::GetTokenText(nToken).c_str();
}

int64_t WriteAllJson(rapidjson::StringBuffer& Buffer)
{
  Buffer.Clear();
  rapidjson::Writer<rapidjson::StringBuffer> Writer(Buffer);
  // Key texts looked up once, as a JSON writer would have them as literals.
  static const char* const s_pszId = KeyText(KEY_ID);
  static const char* const s_pszName = KeyText(KEY_NAME);
  static const char* const s_pszOwner = KeyText(KEY_OWNER);
  static const char* const s_pszStrength = KeyText(KEY_STRENGTH);
  static const char* const s_pszOrganisation = KeyText(KEY_ORGANISATION);
  static const char* const s_pszPrecise = KeyText(KEY_PRECISE);
  static const char* const s_pszManpower = KeyText(KEY_MANPOWER);
  static const char* const s_pszActive = KeyText(KEY_ACTIVE);
  static const char* const s_pszPosition = KeyText(KEY_POSITION);
  static const char* const s_pszEquipment = KeyText(KEY_EQUIPMENT);
  static const char* const s_pszHistory = KeyText(KEY_HISTORY);
  static const char* const s_pszX = KeyText(_x_);
  static const char* const s_pszY = KeyText(_y_);
  static const char* const s_pszScale = KeyText(_scale_);
  Writer.StartArray();
  for (const SRecord& R : Records())
  {
    Writer.StartObject();
    Writer.Key(s_pszId);
    Writer.Int(R.nId);
    Writer.Key(s_pszName);
    Writer.String(R.sName.c_str(), static_cast<rapidjson::SizeType>(R.sName.GetLength()));
    Writer.Key(s_pszOwner);
    const CString& sOwner = CLexer::GetTokenText(R.nOwnerToken);
    Writer.String(sOwner.c_str(), static_cast<rapidjson::SizeType>(sOwner.GetLength()));
    Writer.Key(s_pszStrength);
    Writer.Double(R.Strength.GetRaw() / 1000.0);
    Writer.Key(s_pszOrganisation);
    Writer.Double(R.Organisation.GetRaw() / 1000.0);
    Writer.Key(s_pszPrecise);
    Writer.Double(static_cast<double>(R.nPreciseRaw) / 32768.0);
    Writer.Key(s_pszManpower);
    Writer.Uint(R.nManpower);
    Writer.Key(s_pszActive);
    Writer.Bool(R.bActive);
    Writer.Key(s_pszPosition);
    Writer.StartObject();
    Writer.Key(s_pszX);
    Writer.Int(R.aPosition[0]);
    Writer.Key(s_pszY);
    Writer.Int(R.aPosition[1]);
    Writer.EndObject();
    Writer.Key(s_pszEquipment);
    Writer.StartArray();
    for (int32_t i = 0; i < R.Equipment.GetSize(); ++i)
      Writer.Int(R.Equipment[i]);
    Writer.EndArray();
    Writer.Key(s_pszHistory);
    Writer.StartObject();
    Writer.Key(s_pszX);
    Writer.Int(R.History.nBattles);
    Writer.Key(s_pszY);
    Writer.Int(R.History.nVictories);
    Writer.Key(s_pszScale);
    Writer.Double(R.History.Experience.GetRaw() / 1000.0);
    Writer.EndObject();
    Writer.EndObject();
  }
  Writer.EndArray();
  return static_cast<int64_t>(Buffer.GetSize());
}

void BM_RapidJsonWriter(benchmark::State& State)
{
  rapidjson::StringBuffer Buffer;
  int64_t nBytes = WriteAllJson(Buffer);
  for (auto _ : State)
  {
    nBytes = WriteAllJson(Buffer);
    benchmark::DoNotOptimize(Buffer.GetString());
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * nBytes);
  State.counters["MB"] = static_cast<double>(nBytes) / (1 << 20);
}

BENCHMARK(BM_WriterText)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriterBinary)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RapidJsonWriter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PrintRatios(const CRatioReporter& Reporter)
{
  const double fJsonMs = Reporter.GetTime("BM_RapidJsonWriter");
  if (fJsonMs <= 0.0)
    return;
  const double fJsonMB = Reporter.GetCounter("BM_RapidJsonWriter", "MB");
  std::printf("RapidJSON Writer: %.1f MB of JSON at %.0f MB/s\n", fJsonMB, fJsonMB / (fJsonMs / 1000.0));
  for (const char* pszName : {"BM_WriterText", "BM_WriterBinary"})
  {
    const double fMs = Reporter.GetTime(pszName);
    if (fMs <= 0.0)
      continue;
    const double fMB = Reporter.GetCounter(pszName, "MB");
    std::printf("%s: %.1f MB at %.0f MB/s; ratio time writer/RapidJSON = %.3f\n", pszName, fMB, fMB / (fMs / 1000.0),
                fMs / fJsonMs);
  }
}
} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  Records();
  CRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  PrintRatios(Reporter);
  benchmark::Shutdown();
  return 0;
}
