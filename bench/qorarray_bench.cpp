// CQorArray against std::vector on the operations the engine leans on:
// appending, inserting in the middle, removing from the middle and iterating.
// Each operation runs on both containers in the same process; after the
// normal table a "ratio" line per operation gives CQorArray time divided by
// std::vector time (below 1 means CQorArray is faster).

#include "qor_core/qorarray.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
// The two containers behind one small interface, so each benchmark body is
// written once.
template <typename T>
struct SQor
{
  static constexpr const char* s_pszName = "qor";
  CQorArray<T> a;
  void PushBack(const T& v) { a.PushBack(v); }
  void Insert(int i, const T& v) { a.Insert(i, v); }
  void Remove(int i) { a.RemoveRange(i, i + 1); }
  int Size() const { return a.GetSize(); }
  const T* begin() const { return a.GetIterStart(); }
  const T* end() const { return a.GetIterEnd(); }
};

template <typename T>
struct SStd
{
  static constexpr const char* s_pszName = "std";
  std::vector<T> a;
  void PushBack(const T& v) { a.push_back(v); }
  void Insert(int i, const T& v) { a.insert(a.begin() + i, v); }
  void Remove(int i) { a.erase(a.begin() + i); }
  int Size() const { return static_cast<int>(a.size()); }
  const T* begin() const { return a.data(); }
  const T* end() const { return a.data() + a.size(); }
};

template <typename T>
T MakeValue(int i)
{
  if constexpr (std::is_same_v<T, std::string>)
    return "element number " + std::to_string(i) + " long enough for the heap";
  else
    return static_cast<T>(i);
}

template <typename C, typename T>
void PushBack(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const T v = MakeValue<T>(1);
  for (auto _ : state)
  {
    C c;
    for (int i = 0; i < n; ++i)
      c.PushBack(v);
    benchmark::DoNotOptimize(c.begin());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

template <typename C, typename T>
void InsertMiddle(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const T v = MakeValue<T>(2);
  for (auto _ : state)
  {
    C c;
    for (int i = 0; i < n; ++i)
      c.Insert(c.Size() / 2, v);
    benchmark::DoNotOptimize(c.begin());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

template <typename C, typename T>
void RemoveMiddle(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  C full;
  for (int i = 0; i < n; ++i)
    full.PushBack(MakeValue<T>(i));
  for (auto _ : state)
  {
    C c = full;
    while (c.Size() > 0)
      c.Remove(c.Size() / 2);
    benchmark::DoNotOptimize(c.begin());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

template <typename C, typename T>
void Iterate(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  C c;
  for (int i = 0; i < n; ++i)
    c.PushBack(MakeValue<T>(i));
  for (auto _ : state)
  {
    std::size_t nSum = 0;
    for (const T& e : c)
    {
      if constexpr (std::is_same_v<T, std::string>)
        nSum += e.size();
      else
        nSum += static_cast<std::size_t>(e);
    }
    benchmark::DoNotOptimize(nSum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Collects every run's time while the console reporter prints it.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration)
        _Times[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }

  void PrintRatios() const
  {
    for (const auto& [sName, fQorTime] : _Times)
    {
      const std::size_t nAt = sName.find("/qor/");
      if (nAt == std::string::npos)
        continue;
      std::string sStd = sName;
      sStd.replace(nAt, 5, "/std/");
      const auto it = _Times.find(sStd);
      if (it == _Times.end() || it->second <= 0.0)
        continue;
      std::string sOp = sName;
      sOp.erase(nAt, 4);
      std::printf("ratio %-28s CQorArray/std::vector = %.3f\n", sOp.c_str(), fQorTime / it->second);
    }
  }

private:
  std::map<std::string, double> _Times;
};

template <template <typename, typename> class TBench, typename T>
void RegisterPair(const char* pszOp, const char* pszType, int n)
{
  for (const auto& [pszContainer, pFunction] :
       {std::pair{SQor<T>::s_pszName, &TBench<SQor<T>, T>::Run}, std::pair{SStd<T>::s_pszName, &TBench<SStd<T>, T>::Run}})
  {
    const std::string sName = std::string(pszOp) + "/" + pszContainer + "/" + pszType;
    benchmark::RegisterBenchmark(sName.c_str(), pFunction)->Arg(n);
  }
}

#define KARVANE_BENCH_OP(NAME)                                     \
  template <typename C, typename T>                                \
  struct S##NAME                                                   \
  {                                                                \
    static void Run(benchmark::State& state) { NAME<C, T>(state); } \
  };
KARVANE_BENCH_OP(PushBack)
KARVANE_BENCH_OP(InsertMiddle)
KARVANE_BENCH_OP(RemoveMiddle)
KARVANE_BENCH_OP(Iterate)
#undef KARVANE_BENCH_OP
} // namespace

int main(int argc, char** argv)
{
  RegisterPair<SPushBack, int>("push_back", "int", 4096);
  RegisterPair<SPushBack, std::string>("push_back", "string", 4096);
  RegisterPair<SInsertMiddle, int>("insert", "int", 1024);
  RegisterPair<SInsertMiddle, std::string>("insert", "string", 1024);
  RegisterPair<SRemoveMiddle, int>("remove", "int", 1024);
  RegisterPair<SRemoveMiddle, std::string>("remove", "string", 1024);
  RegisterPair<SIterate, int>("iterate", "int", 4096);
  RegisterPair<SIterate, std::string>("iterate", "string", 4096);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
