#pragma once
// CRatioReporter: the console table of a benchmark program that compares
// our code with a library doing the same job, and each benchmark's time per
// iteration, for the ratio lines the program prints after the table.
//
// On a machine that others use too, run the benchmarks repeated and
// interleaved, so that a busy moment does not fall on one side only:
//
//   out/dev/bench/reader_bench --benchmark_repetitions=9 \
//       --benchmark_enable_random_interleaving=true
//
// A benchmark's time is then the median of its repetitions (of its one run
// without repetitions), and the ratios are those of the medians.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class CRatioReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& Runs) override
  {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& R : Runs)
    {
      if (R.error_occurred)
        continue;
      SRuns& Entry = _Runs[R.run_name.function_name];
      if (R.run_type == Run::RT_Aggregate && R.aggregate_name == "median")
        Entry.fMedian = R.GetAdjustedRealTime();
      else if (R.run_type == Run::RT_Iteration)
        Entry.Times.push_back(R.GetAdjustedRealTime());
      else
        continue;
      for (const auto& [sCounter, Counter] : R.counters)
        Entry.Counters[sCounter] = static_cast<double>(Counter);
    }
  }

  // The time per iteration, in the benchmark's unit, of the benchmark named
  // sName (without its arguments); 0 when it did not run or failed.
  double GetTime(const std::string& sName) const
  {
    const auto It = _Runs.find(sName);
    if (It == _Runs.end())
      return 0.0;
    if (It->second.fMedian > 0.0)
      return It->second.fMedian;
    std::vector<double> Times = It->second.Times;
    if (Times.empty())
      return 0.0;
    std::nth_element(Times.begin(), Times.begin() + static_cast<std::ptrdiff_t>(Times.size() / 2), Times.end());
    return Times[Times.size() / 2];
  }

  // A counter the benchmark set (the same in every repetition); 0 without it.
  double GetCounter(const std::string& sName, const std::string& sCounter) const
  {
    const auto It = _Runs.find(sName);
    if (It == _Runs.end())
      return 0.0;
    const auto Counter = It->second.Counters.find(sCounter);
    return Counter != It->second.Counters.end() ? Counter->second : 0.0;
  }

private:
  struct SRuns
  {
    std::vector<double> Times;
    double fMedian = 0.0;
    std::map<std::string, double> Counters;
  };

  std::map<std::string, SRuns> _Runs;
};
