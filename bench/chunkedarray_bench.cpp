// The chunked arrays against the standard containers doing the same job:
// the hybrid array against boost's small_vector (inline room, then the heap),
// the pinned array against std::deque (chunked, elements never move).
// Each pair runs the same work in the same run; compare the times pairwise.

#include "qor_core/qor_pinned_array.h"
#include "qor_core/qorhybridarray.h"

#include <benchmark/benchmark.h>
#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace
{
constexpr int INLINE_COUNT = 16;

// Push back: a fresh local array each time, as game code uses them. 8 stays
// inline, 64 and 1024 reach the heap.
void HybridPushBack(benchmark::State& State)
{
  const int nCount = static_cast<int>(State.range(0));
  for (auto _ : State)
  {
    CQorHybridArray<int, INLINE_COUNT> a;
    for (int i = 0; i < nCount; ++i)
      a.Add(i);
    benchmark::DoNotOptimize(a.GetData());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * nCount);
}

void SmallVectorPushBack(benchmark::State& State)
{
  const int nCount = static_cast<int>(State.range(0));
  for (auto _ : State)
  {
    boost::container::small_vector<int, INLINE_COUNT> a;
    for (int i = 0; i < nCount; ++i)
      a.push_back(i);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * nCount);
}

template <typename TArray>
TArray MakeHybrid(int nCount)
{
  TArray a;
  for (int i = 0; i < nCount; ++i)
    a.Add(i);
  return a;
}

template <typename TArray>
TArray MakeStd(int nCount)
{
  TArray a;
  for (int i = 0; i < nCount; ++i)
    a.push_back(i);
  return a;
}

// Indices in a fixed random order, the same for every container.
std::vector<int> RandomIndices(int nCount)
{
  std::vector<int> indices(static_cast<size_t>(nCount));
  std::mt19937 rng(7);
  for (int& n : indices)
    n = static_cast<int>(rng() % static_cast<unsigned>(nCount));
  return indices;
}

void HybridIterate(benchmark::State& State)
{
  const auto a = MakeHybrid<CQorHybridArray<int, INLINE_COUNT>>(static_cast<int>(State.range(0)));
  for (auto _ : State)
  {
    int64_t nSum = 0;
    for (int n : a)
      nSum += n;
    benchmark::DoNotOptimize(nSum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void SmallVectorIterate(benchmark::State& State)
{
  const auto a = MakeStd<boost::container::small_vector<int, INLINE_COUNT>>(static_cast<int>(State.range(0)));
  for (auto _ : State)
  {
    int64_t nSum = 0;
    for (int n : a)
      nSum += n;
    benchmark::DoNotOptimize(nSum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void HybridIndex(benchmark::State& State)
{
  const int nCount = static_cast<int>(State.range(0));
  const auto a = MakeHybrid<CQorHybridArray<int, INLINE_COUNT>>(nCount);
  const std::vector<int> indices = RandomIndices(nCount);
  for (auto _ : State)
  {
    int64_t nSum = 0;
    for (int i : indices)
      nSum += a[i];
    benchmark::DoNotOptimize(nSum);
  }
  State.SetItemsProcessed(State.iterations() * nCount);
}

void SmallVectorIndex(benchmark::State& State)
{
  const int nCount = static_cast<int>(State.range(0));
  const auto a = MakeStd<boost::container::small_vector<int, INLINE_COUNT>>(nCount);
  const std::vector<int> indices = RandomIndices(nCount);
  for (auto _ : State)
  {
    int64_t nSum = 0;
    for (int i : indices)
      nSum += a[static_cast<size_t>(i)];
    benchmark::DoNotOptimize(nSum);
  }
  State.SetItemsProcessed(State.iterations() * nCount);
}

void PinnedPushBack(benchmark::State& State)
{
  const int nCount = static_cast<int>(State.range(0));
  for (auto _ : State)
  {
    CQorPinnedArray<int> a;
    for (int i = 0; i < nCount; ++i)
      a.Add(i);
    benchmark::DoNotOptimize(&a);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * nCount);
}

void DequePushBack(benchmark::State& State)
{
  const int nCount = static_cast<int>(State.range(0));
  for (auto _ : State)
  {
    std::deque<int> a;
    for (int i = 0; i < nCount; ++i)
      a.push_back(i);
    benchmark::DoNotOptimize(&a);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * nCount);
}

void PinnedIterate(benchmark::State& State)
{
  const int nCount = static_cast<int>(State.range(0));
  CQorPinnedArray<int> a;
  for (int i = 0; i < nCount; ++i)
    a.Add(i);
  for (auto _ : State)
  {
    int64_t nSum = 0;
    for (int n : a)
      nSum += n;
    benchmark::DoNotOptimize(nSum);
  }
  State.SetItemsProcessed(State.iterations() * nCount);
}

void DequeIterate(benchmark::State& State)
{
  const auto a = MakeStd<std::deque<int>>(static_cast<int>(State.range(0)));
  for (auto _ : State)
  {
    int64_t nSum = 0;
    for (int n : a)
      nSum += n;
    benchmark::DoNotOptimize(nSum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void PinnedIndex(benchmark::State& State)
{
  const int nCount = static_cast<int>(State.range(0));
  CQorPinnedArray<int> a;
  for (int i = 0; i < nCount; ++i)
    a.Add(i);
  const std::vector<int> indices = RandomIndices(nCount);
  for (auto _ : State)
  {
    int64_t nSum = 0;
    for (int i : indices)
      nSum += a[i];
    benchmark::DoNotOptimize(nSum);
  }
  State.SetItemsProcessed(State.iterations() * nCount);
}

void DequeIndex(benchmark::State& State)
{
  const int nCount = static_cast<int>(State.range(0));
  const auto a = MakeStd<std::deque<int>>(nCount);
  const std::vector<int> indices = RandomIndices(nCount);
  for (auto _ : State)
  {
    int64_t nSum = 0;
    for (int i : indices)
      nSum += a[static_cast<size_t>(i)];
    benchmark::DoNotOptimize(nSum);
  }
  State.SetItemsProcessed(State.iterations() * nCount);
}
} // namespace

BENCHMARK(HybridPushBack)->Arg(8)->Arg(64)->Arg(1024);
BENCHMARK(SmallVectorPushBack)->Arg(8)->Arg(64)->Arg(1024);
BENCHMARK(HybridIterate)->Arg(8)->Arg(1024);
BENCHMARK(SmallVectorIterate)->Arg(8)->Arg(1024);
BENCHMARK(HybridIndex)->Arg(8)->Arg(1024);
BENCHMARK(SmallVectorIndex)->Arg(8)->Arg(1024);

BENCHMARK(PinnedPushBack)->Arg(1000)->Arg(100000);
BENCHMARK(DequePushBack)->Arg(1000)->Arg(100000);
BENCHMARK(PinnedIterate)->Arg(1000)->Arg(100000);
BENCHMARK(DequeIterate)->Arg(1000)->Arg(100000);
BENCHMARK(PinnedIndex)->Arg(1000)->Arg(100000);
BENCHMARK(DequeIndex)->Arg(1000)->Arg(100000);

BENCHMARK_MAIN();
