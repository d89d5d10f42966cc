// CQorRobinHoodTable against std::unordered_map and absl::flat_hash_map on the
// same 32-bit keys: insertion into an empty table, successful and failed
// lookups, and erasure of every key. Each table hashes with its own rule: ours
// with MurmurHash3 (the table's rule for integer keys), std::unordered_map with
// the identity, absl::flat_hash_map with its multiply-and-fold mix. After the
// run the time of each operation is printed as a ratio to the two other tables
// (below 1: ours is faster); with --benchmark_repetitions=N the ratios compare
// the medians.

#include "qor_core/qor_robin_hood_table.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Table sizes: in the first-level cache, around the size of the second level,
// far beyond it.
constexpr int32_t KeyCounts[] = {1000, 100000, 1000000};
constexpr int32_t nMaxKeyCount = 1000000;

struct SKeys
{
  std::vector<int32_t> Present;
  std::vector<int32_t> Absent;
};

const SKeys& GetKeys()
{
  static const SKeys s_Keys = [] {
    SKeys Keys;
    std::mt19937 Random(12345);
    std::unordered_map<int32_t, bool> Seen;
    while (static_cast<int32_t>(Keys.Present.size() + Keys.Absent.size()) < 2 * nMaxKeyCount)
    {
      const int32_t nKey = static_cast<int32_t>(Random());
      if (!Seen.emplace(nKey, true).second)
        continue;
      (Keys.Present.size() <= Keys.Absent.size() ? Keys.Present : Keys.Absent).push_back(nKey);
    }
    return Keys;
  }();
  return s_Keys;
}

struct SQorTable
{
  static constexpr const char* Name = "CQorRobinHoodTable";
  CQorRobinHoodTable<int32_t, int32_t> Table;
  void Insert(int32_t nKey, int32_t nValue) { Table.FindOrInsert(nKey, nValue); }
  const int32_t* Find(int32_t nKey) const { return Table.FindValue(nKey); }
  void Erase(int32_t nKey) { Table.Erase(nKey); }
};

template <typename TMap>
struct TStdLikeTable
{
  TMap Table;
  void Insert(int32_t nKey, int32_t nValue) { Table.emplace(nKey, nValue); }
  const int32_t* Find(int32_t nKey) const
  {
    auto it = Table.find(nKey);
    return it == Table.end() ? nullptr : &it->second;
  }
  void Erase(int32_t nKey) { Table.erase(nKey); }
};

struct SStdTable : TStdLikeTable<std::unordered_map<int32_t, int32_t>>
{
  static constexpr const char* Name = "std::unordered_map";
};

struct SAbslTable : TStdLikeTable<absl::flat_hash_map<int32_t, int32_t>>
{
  static constexpr const char* Name = "absl::flat_hash_map";
};

// The first nCount present or absent keys.
std::vector<int32_t> TakeKeys(bool bPresent, int64_t nCount)
{
  const std::vector<int32_t>& All = bPresent ? GetKeys().Present : GetKeys().Absent;
  return std::vector<int32_t>(All.begin(), All.begin() + nCount);
}

template <typename TTable>
TTable BuildFull(const std::vector<int32_t>& Keys)
{
  TTable Table;
  for (int32_t nKey : Keys)
    Table.Insert(nKey, nKey);
  return Table;
}

template <typename TTable>
void BM_Insert(benchmark::State& State)
{
  const std::vector<int32_t> Keys = TakeKeys(true, State.range(0));
  for (auto _ : State)
  {
    TTable Table;
    for (int32_t nKey : Keys)
      Table.Insert(nKey, nKey);
    benchmark::DoNotOptimize(Table.Find(Keys[0]));
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

template <typename TTable, bool bPresent>
void BM_Find(benchmark::State& State)
{
  const TTable Table = BuildFull<TTable>(TakeKeys(true, State.range(0)));
  const std::vector<int32_t> Keys = TakeKeys(bPresent, State.range(0));
  for (auto _ : State)
  {
    int64_t nSum = 0;
    for (int32_t nKey : Keys)
    {
      const int32_t* pValue = Table.Find(nKey);
      nSum += pValue ? *pValue : 1;
    }
    benchmark::DoNotOptimize(nSum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

template <typename TTable>
void BM_Erase(benchmark::State& State)
{
  const std::vector<int32_t> Keys = TakeKeys(true, State.range(0));
  const TTable Full = BuildFull<TTable>(Keys);
  for (auto _ : State)
  {
    State.PauseTiming();
    TTable Table = Full;
    State.ResumeTiming();
    for (int32_t nKey : Keys)
      Table.Erase(nKey);
    benchmark::DoNotOptimize(Table.Find(Keys[0]));
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

template <typename TTable>
void Register()
{
  const std::string sName = TTable::Name;
  for (auto* pBenchmark : {benchmark::RegisterBenchmark(("Insert/" + sName).c_str(), BM_Insert<TTable>),
                           benchmark::RegisterBenchmark(("FindHit/" + sName).c_str(), BM_Find<TTable, true>),
                           benchmark::RegisterBenchmark(("FindMiss/" + sName).c_str(), BM_Find<TTable, false>),
                           benchmark::RegisterBenchmark(("Erase/" + sName).c_str(), BM_Erase<TTable>)})
  {
    for (int32_t nCount : KeyCounts)
      pBenchmark->Arg(nCount);
  }
}

// Console output as usual, and the time per iteration of every run kept for
// the ratio table.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& Runs) override
  {
    for (const Run& R : Runs)
    {
      // With --benchmark_repetitions the median stands for the runs; without,
      // the single run does.
      const bool bMedian = R.run_type == Run::RT_Aggregate && R.aggregate_name == "median";
      const bool bSingle = R.run_type == Run::RT_Iteration && R.repetitions <= 1;
      if (R.error_occurred || !(bMedian || bSingle))
        continue;
      const std::string sName = R.run_name.str();
      // "operation/table/count"
      const size_t nFirst = sName.find('/');
      const size_t nLast = sName.rfind('/');
      const std::string sOperation = sName.substr(0, nFirst) + "/" + sName.substr(nLast + 1);
      _Times[sOperation][sName.substr(nFirst + 1, nLast - nFirst - 1)] = R.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(Runs);
  }

  void PrintRatios() const
  {
    std::printf("\nCQorRobinHoodTable time / other table's time (below 1: CQorRobinHoodTable is faster)\n");
    std::printf("%-16s %20s %22s\n", "operation/keys", "/ std::unordered_map", "/ absl::flat_hash_map");
    for (const auto& [sOperation, Times] : _Times)
    {
      auto Get = [&Times](const char* pszName) {
        auto it = Times.find(pszName);
        return it == Times.end() ? 0.0 : it->second;
      };
      const double fOurs = Get(SQorTable::Name);
      const double fStd = Get(SStdTable::Name);
      const double fAbsl = Get(SAbslTable::Name);
      if (fOurs <= 0 || fStd <= 0 || fAbsl <= 0)
        continue;
      std::printf("%-16s %20.2f %22.2f\n", sOperation.c_str(), fOurs / fStd, fOurs / fAbsl);
    }
  }

private:
  std::map<std::string, std::map<std::string, double>> _Times;
};
} // namespace

int main(int argc, char** argv)
{
  Register<SQorTable>();
  Register<SStdTable>();
  Register<SAbslTable>();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  CRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  Reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
