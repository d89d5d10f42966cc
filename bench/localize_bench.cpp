// Localize against a plain expansion over absl::flat_hash_map and std::string.
//
// Both expand the same texts: a key with two arguments (an int with colour
// codes and a fixed-point value), and a key that nests three levels of keys.
// The baseline finds keys in a hash map of std::string and builds the result
// by appending; it formats numbers with std::to_string and knows no format
// codes beyond what the texts use, so it is a lower bound of the work.
//
// After the table, a ratio line gives Localize time / baseline time per text.

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace
{
struct STable
{
  const char* pszKey;
  const char* pszText;
};
const STable s_aTexts[] = {
    {"ARGS", "Gained $AMOUNT|+$ manpower at $RATE|1%$ rate."},
    {"NEST", "[$NEST1$]"},
    {"NEST1", "one $NEST2$"},
    {"NEST2", "two $NEST3$"},
    {"NEST3", "three"},
};

void BuildTables()
{
  if (LocalizeIsInitialized())
    return;
  LocalizeCreateTables();
  LocalizeSetCurrentLanguage("l_english");
  for (const STable& Text : s_aTexts)
    LocalizeGetData()->GetCurrentLanguage()->AddEntry(Text.pszKey, Text.pszText, -1, -1, false);
  // Padding keys so the binary search has a realistic depth.
  for (int i = 0; i < 50000; ++i)
  {
    const std::string sKey = "PAD_KEY_" + std::to_string(i);
    LocalizeGetData()->GetCurrentLanguage()->AddEntry(sKey.c_str(), "padding text", -1, -1, false);
  }
  LocalizeSortAll();
}

absl::flat_hash_map<std::string, std::string>& BaselineTable()
{
  static absl::flat_hash_map<std::string, std::string> s_Table = []
  {
    absl::flat_hash_map<std::string, std::string> Table;
    for (const STable& Text : s_aTexts)
      Table[Text.pszKey] = Text.pszText;
    for (int i = 0; i < 50000; ++i)
      Table["PAD_KEY_" + std::to_string(i)] = "padding text";
    return Table;
  }();
  return s_Table;
}

void BaselineExpand(std::string& Out, const std::string& sKey, int32_t nAmount, int32_t nRateRaw, int nDepth)
{
  const auto It = BaselineTable().find(sKey);
  if (It == BaselineTable().end())
    return;
  const std::string& sText = It->second;
  size_t nPos = 0;
  while (nPos < sText.size())
  {
    const size_t nOpen = sText.find('$', nPos);
    if (nOpen == std::string::npos)
    {
      Out.append(sText, nPos, std::string::npos);
      return;
    }
    const size_t nClose = sText.find('$', nOpen + 1);
    Out.append(sText, nPos, nOpen - nPos);
    const std::string sName = sText.substr(nOpen + 1, nClose - nOpen - 1);
    if (sName == "AMOUNT|+")
      Out += "\x11G" + std::to_string(nAmount) + "\x11!";
    else if (sName == "RATE|1%")
      Out += std::to_string(nRateRaw / 10) + "." + std::to_string(nRateRaw % 10) + "%";
    else if (nDepth < 32)
      BaselineExpand(Out, sName, nAmount, nRateRaw, nDepth + 1);
    nPos = nClose + 1;
  }
}

void BM_LocalizeArgs(benchmark::State& State)
{
  BuildTables();
  CQorLocalizeKeyValuePair Args[2];
  Args[0].SetInt("AMOUNT", 1250);
  Args[1].SetFixed("RATE", CFixedPoint::FromRaw(125));
  CString sOut;
  for (auto _ : State)
  {
    Localize(sOut, "ARGS", Args, 2);
    benchmark::DoNotOptimize(sOut.c_str());
  }
}
BENCHMARK(BM_LocalizeArgs);

void BM_BaselineArgs(benchmark::State& State)
{
  std::string sOut;
  for (auto _ : State)
  {
    sOut.clear();
    BaselineExpand(sOut, "ARGS", 1250, 125, 0);
    benchmark::DoNotOptimize(sOut.data());
  }
}
BENCHMARK(BM_BaselineArgs);

void BM_LocalizeNested(benchmark::State& State)
{
  BuildTables();
  CString sOut;
  for (auto _ : State)
  {
    Localize(sOut, "NEST");
    benchmark::DoNotOptimize(sOut.c_str());
  }
}
BENCHMARK(BM_LocalizeNested);

void BM_BaselineNested(benchmark::State& State)
{
  std::string sOut;
  for (auto _ : State)
  {
    sOut.clear();
    BaselineExpand(sOut, "NEST", 0, 0, 0);
    benchmark::DoNotOptimize(sOut.data());
  }
}
BENCHMARK(BM_BaselineNested);

// Nanoseconds per call of one body, measured outside the framework for the ratio line.
template <typename TBody>
double TimePerCall(TBody&& Body)
{
  constexpr int N = 200000;
  const auto Start = std::chrono::steady_clock::now();
  for (int i = 0; i < N; ++i)
    Body();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count() / N;
}
} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  BuildTables();
  CQorLocalizeKeyValuePair Args[2];
  Args[0].SetInt("AMOUNT", 1250);
  Args[1].SetFixed("RATE", CFixedPoint::FromRaw(125));
  CString sOut;
  std::string sBase;
  const double fArgs = TimePerCall([&] { Localize(sOut, "ARGS", Args, 2); });
  const double fBaseArgs = TimePerCall([&] { sBase.clear(); BaselineExpand(sBase, "ARGS", 1250, 125, 0); });
  const double fNest = TimePerCall([&] { Localize(sOut, "NEST"); });
  const double fBaseNest = TimePerCall([&] { sBase.clear(); BaselineExpand(sBase, "NEST", 0, 0, 0); });
  std::printf("ratio Localize/baseline: arguments %.2f (%.0f ns vs %.0f ns), nested %.2f (%.0f ns vs %.0f ns)\n",
              fArgs / fBaseArgs, fArgs, fBaseArgs, fNest / fBaseNest, fNest, fBaseNest);
  benchmark::Shutdown();
  return 0;
}
