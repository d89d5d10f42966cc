#include "qor_core/heappriorityqueue.h"

#include "support/assert_capture.h"
#include "support/tracked_element.h"

#include <catch2/catch.hpp>

#include <queue>
#include <random>
#include <vector>

namespace
{
// A path-finder style entry: the priority and a payload the order ignores.
struct SEntry
{
  int nPriority = 0;
  int nPayload = 0;
  bool operator<(const SEntry& Other) const { return nPriority < Other.nPriority; }
};

struct SLaterPriority
{
  bool operator()(const SEntry& a, const SEntry& b) const { return a.nPriority > b.nPriority; }
};

struct STrackedEntry
{
  int nPriority = 0;
  STracked Payload;
  bool operator<(const STrackedEntry& Other) const { return nPriority < Other.nPriority; }
};
} // namespace

TEST_CASE("CHeapPriorityQueue pops the smallest priority first", "[heappriorityqueue]")
{
  CHeapPriorityQueue<SEntry> queue;
  CHECK(queue.IsEmpty());
  for (int n : {5, 1, 3, 1})
    queue.Push({n, 0});
  std::vector<int> popped;
  while (!queue.IsEmpty())
    popped.push_back(queue.Pop().nPriority);
  CHECK(popped == std::vector<int>{1, 1, 3, 5});

  queue.Push({7, 1});
  CHECK(queue.Pop().nPayload == 1);
  CHECK(queue.IsEmpty());

  // A new element rises above an equal parent, so the later of two equal
  // entries comes out first.
  queue.Push({4, 1});
  queue.Push({4, 2});
  CHECK(queue.Pop().nPayload == 2);
  CHECK(queue.Pop().nPayload == 1);
}

TEST_CASE("CHeapPriorityQueue agrees with std::priority_queue on random work", "[heappriorityqueue]")
{
  std::mt19937 rng(20261217);
  // A narrow range makes many ties; a wide one covers negative priorities.
  for (int nRange : {4, 1000, 2000000000})
    for (int nRound = 0; nRound < 20; ++nRound)
    {
      CAPTURE(nRange, nRound);
      CHeapPriorityQueue<SEntry> queue;
      std::priority_queue<int, std::vector<int>, std::greater<int>> reference;
      std::uniform_int_distribution<int> priority(-nRange / 2, nRange / 2);
      for (int nStep = 0; nStep < 400; ++nStep)
      {
        // Pushes outnumber pops, so the heap grows and shrinks through many shapes.
        if (reference.empty() || rng() % 5 < 3)
        {
          const int n = priority(rng);
          queue.Push({n, nStep});
          reference.push(n);
        }
        else
        {
          REQUIRE(queue.Pop().nPriority == reference.top());
          reference.pop();
        }
        REQUIRE(queue.GetSize() == static_cast<int>(reference.size()));
      }
      while (!reference.empty())
      {
        REQUIRE(queue.Pop().nPriority == reference.top());
        reference.pop();
      }
      CHECK(queue.IsEmpty());
    }
}

TEST_CASE("CHeapPriorityQueue takes a caller's comes-before test", "[heappriorityqueue]")
{
  CHeapPriorityQueue<SEntry, SLaterPriority> queue;
  queue.Reserve(64);
  for (int n : {3, 9, -2, 7, 9, 0})
    queue.Push({n, 0});
  std::vector<int> popped;
  while (!queue.IsEmpty())
    popped.push_back(queue.Pop().nPriority);
  CHECK(popped == std::vector<int>{9, 9, 7, 3, 0, -2});
}

TEST_CASE("CHeapPriorityQueue destroys what it holds", "[heappriorityqueue]")
{
  SNoLeaks noLeaks;
  CHeapPriorityQueue<STrackedEntry> queue;
  for (int i = 0; i < 20; ++i)
    queue.Push({(i * 7) % 11, STracked(i)});
  for (int i = 0; i < 12; ++i)
  {
    STrackedEntry e = queue.Pop();
    CHECK(e.Payload.Value() >= 0);
  }
  // The rest goes with the queue.
}

TEST_CASE("CHeapPriorityQueue reports a pop of an empty queue even with checks off", "[heappriorityqueue]")
{
  CAssertCapture capture;
  CHeapPriorityQueue<SEntry> queue;
  const bool bWasEnabled = g_bAssertsEnabled;
  g_bAssertsEnabled = false;
  const SEntry e = queue.Pop();
  g_bAssertsEnabled = bWasEnabled;
  REQUIRE(capture.Count("_Heap.IsEmpty() == false") == 1);
  CHECK(capture.All()[0].bImportant);
  CHECK(e.nPriority == 0);
  CHECK(queue.IsEmpty());
  queue.Push({2, 0});
  CHECK(queue.Pop().nPriority == 2);
}
