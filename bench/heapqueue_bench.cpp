// The heap priority queue against std::priority_queue on the same work: push
// a batch of random priorities, then pop them all (the open list of a search
// fills and drains the same way).

#include "qor_core/heappriorityqueue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <vector>

namespace
{
struct SEntry
{
  int nPriority;
  int nNode;
  bool operator<(const SEntry& Other) const { return nPriority < Other.nPriority; }
  bool operator>(const SEntry& Other) const { return nPriority > Other.nPriority; }
};

std::vector<SEntry> RandomEntries(int nCount)
{
  std::vector<SEntry> entries;
  std::mt19937 rng(11);
  for (int i = 0; i < nCount; ++i)
    entries.push_back({static_cast<int>(rng() % 100000), i});
  return entries;
}

void HeapQueuePushPop(benchmark::State& State)
{
  const std::vector<SEntry> entries = RandomEntries(static_cast<int>(State.range(0)));
  for (auto _ : State)
  {
    CHeapPriorityQueue<SEntry> queue;
    queue.Reserve(static_cast<int>(entries.size()));
    for (const SEntry& e : entries)
      queue.Push(e);
    int64_t nSum = 0;
    while (!queue.IsEmpty())
      nSum += queue.Pop().nNode;
    benchmark::DoNotOptimize(nSum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void StdPriorityQueuePushPop(benchmark::State& State)
{
  const std::vector<SEntry> entries = RandomEntries(static_cast<int>(State.range(0)));
  for (auto _ : State)
  {
    std::vector<SEntry> storage;
    storage.reserve(entries.size());
    std::priority_queue<SEntry, std::vector<SEntry>, std::greater<SEntry>> queue(std::greater<SEntry>(),
                                                                                 std::move(storage));
    for (const SEntry& e : entries)
      queue.push(e);
    int64_t nSum = 0;
    while (!queue.empty())
    {
      nSum += queue.top().nNode;
      queue.pop();
    }
    benchmark::DoNotOptimize(nSum);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
} // namespace

BENCHMARK(HeapQueuePushPop)->Arg(64)->Arg(4096)->Arg(262144);
BENCHMARK(StdPriorityQueuePushPop)->Arg(64)->Arg(4096)->Arg(262144);

BENCHMARK_MAIN();
