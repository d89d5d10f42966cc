#include "karvanelib/loadingprogress.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
CQorArray<int32_t> Stages(std::initializer_list<int32_t> List)
{
  CQorArray<int32_t> aStages;
  for (int32_t n : List)
    aStages.PushBack(n);
  return aStages;
}

std::vector<int32_t> g_aCalledBack;

void RecordStage(CLoadingProgress& /*Tracker*/, int32_t nStage)
{
  g_aCalledBack.push_back(nStage);
}

// Reports progress of its own from inside the callback.
void ReportFromCallback(CLoadingProgress& Tracker, int32_t nStage)
{
  g_aCalledBack.push_back(nStage);
  Tracker.SetStageProgress(0, 1, 1);
}
} // namespace

TEST_CASE("Stage progress only grows and is clamped to a fraction", "[loadingprogress]")
{
  CLoadingProgress Tracker;
  Tracker.Reset(Stages({0, 1, 2}), 3);

  Tracker.SetStageProgress(0, 8, 10);
  Tracker.SetStageProgress(0, 5, 10);
  CHECK(Tracker.GetStageProgress(0) == Approx(0.8));

  Tracker.SetStageProgress(1, 0, 0);
  CHECK(Tracker.GetStageProgress(1) == 1.0);

  Tracker.SetStageProgress(2, 30, 10);
  CHECK(Tracker.GetStageProgress(2) == 1.0);
  Tracker.SetStageProgress(2, -30, 10);
  CHECK(Tracker.GetStageProgress(2) == 1.0);
}

TEST_CASE("Overall progress is the scaled mean of the listed stages", "[loadingprogress]")
{
  CLoadingProgress Tracker;
  SECTION("two listed stages at 0.5 and 1.0")
  {
    Tracker.Reset(Stages({1, 3}), 4);
    Tracker.SetStageProgress(1, 1, 2);
    Tracker.SetStageProgress(3, 4, 4);
    Tracker.SetStageProgress(0, 4, 4); // not listed: no part of the sum
    CHECK(Tracker.GetOverallProgress(1.0) == Approx(0.75));
    CHECK(Tracker.GetOverallProgress(200.0) == Approx(150.0));
  }
  SECTION("listed stages without an entry count as not started")
  {
    Tracker.Reset(Stages({0, 7, -1}), 1);
    Tracker.SetStageProgress(0, 1, 1);
    CHECK(Tracker.GetOverallProgress(3.0) == Approx(1.0));
  }
  SECTION("no stage listed gives the scale")
  {
    Tracker.Reset(Stages({}), 2);
    CHECK(Tracker.GetOverallProgress(0.5) == 0.5);
  }
}

TEST_CASE("Stages outside the list reach the callback, stages outside the array change nothing",
          "[loadingprogress]")
{
  g_aCalledBack.clear();
  CLoadingProgress Tracker;
  Tracker.Reset(Stages({0, 1}), 2);
  Tracker.SetCallback(&RecordStage);

  Tracker.SetStageProgress(1, 1, 2);
  Tracker.SetStageProgress(5, 1, 1);
  Tracker.SetStageProgress(-1, 1, 1);
  CHECK(g_aCalledBack == std::vector<int32_t>{5, -1});
  CHECK(Tracker.GetStageProgress(0) == 0.0);
  CHECK(Tracker.GetStageProgress(1) == Approx(0.5));

  // A callback may report progress itself without locking the tracker up.
  g_aCalledBack.clear();
  Tracker.SetCallback(&ReportFromCallback);
  Tracker.SetStageProgress(9, 1, 1);
  CHECK(g_aCalledBack == std::vector<int32_t>{9});
  CHECK(Tracker.GetStageProgress(0) == 1.0);

  // With an empty list no stage is "outside" it.
  g_aCalledBack.clear();
  Tracker.Reset(Stages({}), 2);
  Tracker.SetStageProgress(9, 1, 1);
  CHECK(g_aCalledBack.empty());
}

TEST_CASE("Loading threads report while the loading screen reads", "[loadingprogress]")
{
  constexpr int32_t STAGES = 4;
  constexpr int32_t STEPS = 2000;
  CLoadingProgress Tracker;
  Tracker.Reset(Stages({0, 1, 2, 3}), STAGES);

  std::atomic<bool> bDone{false};
  std::vector<std::thread> aThreads;
  for (int32_t nStage = 0; nStage < STAGES; ++nStage)
    aThreads.emplace_back([&Tracker, nStage] {
      for (int32_t i = 1; i <= STEPS; ++i)
        Tracker.SetStageProgress(nStage, i, STEPS);
    });

  double fLast = 0.0;
  bool bMonotonic = true;
  std::thread Reader([&] {
    while (!bDone.load())
    {
      const double fNow = Tracker.GetOverallProgress(1.0);
      bMonotonic = bMonotonic && fNow >= fLast && fNow <= 1.0;
      fLast = fNow;
    }
  });
  for (std::thread& Thread : aThreads)
    Thread.join();
  bDone = true;
  Reader.join();

  CHECK(bMonotonic);
  CHECK(Tracker.GetOverallProgress(1.0) == 1.0);
}
