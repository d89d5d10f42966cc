#include "qor_core/thread/qor_task.h"

#include "qor_core/thread/qor_thread.h"
#include "support/assert_capture.h"
#include "test_watchdog.h"

#include <boost/function.hpp>
#include <catch2/catch.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// A work function that blocks until the test opens the gate, telling the test
// when it has started.
struct SGate
{
  std::promise<void> Open;
  std::shared_future<void> Opened = Open.get_future().share();
  std::atomic<bool> bStarted{false};

  TaskWork MakeWork()
  {
    return [this]
    {
      bStarted = true;
      Opened.wait();
    };
  }
};

CQorArray<TQorPtr<CTask>> MakeArray(std::initializer_list<TQorPtr<CTask>> Tasks)
{
  CQorArray<TQorPtr<CTask>> Array;
  for (const TQorPtr<CTask>& pTask : Tasks)
    Array.PushBack(pTask);
  return Array;
}
} // namespace

TEST_CASE("Tasks posted from several threads each run exactly once", "[task]")
{
  CTestWatchdog Watchdog("posting from several threads", 60s);
  constexpr int nPosters = 4;
  constexpr int nPerPoster = 500;
  std::vector<std::atomic<int>> aRuns(nPosters * nPerPoster);
  std::vector<CQorArray<TQorPtr<CTask>>> aPosted(nPosters);

  std::vector<std::thread> aPosters;
  for (int p = 0; p < nPosters; ++p)
    aPosters.emplace_back(
        [&, p]
        {
          for (int i = 0; i < nPerPoster; ++i)
          {
            const int nIndex = p * nPerPoster + i;
            TQorPtr<CTask> pTask;
            PostShortTask(pTask, [&aRuns, nIndex] { ++aRuns[nIndex]; });
            aPosted[p].PushBack(pTask);
          }
        });
  for (std::thread& Poster : aPosters)
    Poster.join();

  CQorArray<TQorPtr<CTask>> All;
  for (const CQorArray<TQorPtr<CTask>>& Posted : aPosted)
    for (const TQorPtr<CTask>& pTask : Posted)
      All.PushBack(pTask);
  WaitForTasks(All);

  CHECK(ShortTasks.GetNumThreads() >= 1);
  int nWrong = 0;
  for (const std::atomic<int>& nRuns : aRuns)
    nWrong += nRuns.load() != 1;
  CHECK(nWrong == 0);
  bool bAllDone = true;
  for (const TQorPtr<CTask>& pTask : All)
    bAllDone = bAllDone && pTask->IsDone() && !pTask->HasFailed();
  CHECK(bAllDone);
}

TEST_CASE("The long-task queue starts its own worker on first use", "[task]")
{
  CTestWatchdog Watchdog("long task", 20s);
  std::atomic<bool> bRan{false};
  CString sThreadName;
  TQorPtr<CTask> pTask;
  LongTasks.Post(pTask,
                 [&]
                 {
                   sThreadName = ThreadGetName();
                   bRan = true;
                 });
  // Not waited for: only a worker can finish it.
  REQUIRE(WaitUntil([&] { return pTask->IsDone(); }));
  CHECK(bRan);
  CHECK(LongTasks.GetNumThreads() == 1);
  CHECK(sThreadName.GetStdString().rfind("Long Task ", 0) == 0);
}

TEST_CASE("A queue without workers runs tasks on the threads that wait", "[task]")
{
  CTestWatchdog Watchdog("queue without workers", 20s);
  CTaskSystem Queue("Test Queue");
  const std::thread::id Self = std::this_thread::get_id();

  SECTION("Wait runs a queued task here; waiting again returns at once")
  {
    int nRuns = 0;
    std::thread::id RanOn;
    TQorPtr<CTask> pTask;
    Queue.Post(pTask,
               [&]
               {
                 ++nRuns;
                 RanOn = std::this_thread::get_id();
               });
    CHECK(Queue.GetNumPending() == 1);
    CHECK_FALSE(pTask->IsDone());

    pTask->Wait();
    CHECK(nRuns == 1);
    CHECK(RanOn == Self);
    CHECK(pTask->IsDone());
    CHECK(Queue.GetNumPending() == 0);

    pTask->Wait();
    CHECK_FALSE(pTask->TryRun());
    CHECK(nRuns == 1);
  }

  SECTION("WaitForTasks runs them in array order, not queue order")
  {
    std::vector<int> aOrder;
    TQorPtr<CTask> aTasks[3];
    for (int i = 2; i >= 0; --i)
      Queue.Post(aTasks[i], [&aOrder, i] { aOrder.push_back(i); });
    CQorArray<TQorPtr<CTask>> Tasks = MakeArray({aTasks[0], aTasks[1], aTasks[2]});
    WaitForTasks(Tasks);
    CHECK(aOrder == std::vector<int>{0, 1, 2});
  }

  SECTION("TryRun on a task another thread has started changes nothing")
  {
    SGate Gate;
    TQorPtr<CTask> pTask;
    Queue.Post(pTask, Gate.MakeWork());
    std::thread Runner([&] { pTask->TryRun(); });
    REQUIRE(WaitUntil([&] { return Gate.bStarted.load(); }));
    CHECK_FALSE(pTask->TryRun());
    CHECK_FALSE(pTask->IsDone());
    Gate.Open.set_value();
    Runner.join();
    CHECK(pTask->IsDone());
  }
}

TEST_CASE("PostMultiple queues a batch behind what TasksOut already holds", "[task]")
{
  CTaskSystem Queue("Test Queue");
  std::atomic<int> nRuns{0};
  const TaskWork Work = [&nRuns] { ++nRuns; };

  CQorArray<TQorPtr<CTask>> Tasks;
  Queue.PostMultiple(Work, 0, Tasks);
  CHECK(Tasks.IsEmpty());
  CHECK(Queue.GetNumPending() == 0);

  Queue.PostMultiple(Work, 2, Tasks);
  REQUIRE(Tasks.GetSize() == 2);
  {
    CAssertCapture Capture;
    Queue.PostMultiple(Work, 3, Tasks);
    CHECK(Capture.Count("TasksOut.GetSize() == 0") == 1);
  }
  CHECK(Tasks.GetSize() == 5);
  // The first two are not queued a second time.
  CHECK(Queue.GetNumPending() == 5);

  WaitForTasks(Tasks);
  CHECK(nRuns == 5);
}

TEST_CASE("A queued task whose handle was dropped still runs", "[task]")
{
  CTestWatchdog Watchdog("dropped handle", 20s);
  CTaskSystem Queue("Test Queue");
  std::atomic<bool> bRan{false};
  {
    TQorPtr<CTask> pTask;
    Queue.Post(pTask, [&bRan] { bRan = true; });
  }
  CHECK(Queue.GetNumPending() == 1);

  Queue.StartThreads(1);
  CHECK(WaitUntil([&] { return bRan.load(); }));
  Queue.StopThreads();
  CHECK(Queue.GetNumThreads() == 0);
}

TEST_CASE("A split job handles every index exactly once", "[task]")
{
  struct SCase
  {
    int32_t nJobSize;
    int32_t nChunkSize;
  };
  const SCase Case = GENERATE(values<SCase>({{0, 4}, {1, 1}, {10, 3}, {257, 1}, {1000, 7}, {1000, 1000}, {50, 5000}}));
  CAPTURE(Case.nJobSize, Case.nChunkSize);
  CTestWatchdog Watchdog("split job", 30s);

  std::vector<std::atomic<int>> aHits(Case.nJobSize);
  std::atomic<int> nBadRange{0};
  RunSplitShortTasks(Case.nJobSize, Case.nChunkSize,
                     [&](int32_t nFirst, int32_t nEnd)
                     {
                       if (nFirst < 0 || nEnd > Case.nJobSize || nEnd <= nFirst || nEnd - nFirst > Case.nChunkSize)
                         ++nBadRange;
                       for (int32_t i = nFirst; i < nEnd && i < Case.nJobSize; ++i)
                         ++aHits[i];
                     });
  CHECK(nBadRange == 0);
  int nWrong = 0;
  for (const std::atomic<int>& nHits : aHits)
    nWrong += nHits.load() != 1;
  CHECK(nWrong == 0);
}

TEST_CASE("A split job with a chunk size of 0 reports it and still covers the job", "[task]")
{
  CTestWatchdog Watchdog("split job, chunk size 0", 20s);
  std::vector<std::atomic<int>> aHits(20);
  CAssertCapture Capture;
  RunSplitShortTasks(20, 0,
                     [&](int32_t nFirst, int32_t nEnd)
                     {
                       for (int32_t i = nFirst; i < nEnd; ++i)
                         ++aHits[i];
                     });
  CHECK(Capture.Count("nChunkSize > 0") == 1);
  int nWrong = 0;
  for (const std::atomic<int>& nHits : aHits)
    nWrong += nHits.load() != 1;
  CHECK(nWrong == 0);
}

TEST_CASE("An exception thrown by the work reaches whoever waits", "[task]")
{
  CTestWatchdog Watchdog("throwing task", 20s);
  const TaskWork Throwing = [] { throw std::runtime_error("boom"); };

  SECTION("run by a worker: the task is done, and every Wait rethrows")
  {
    TQorPtr<CTask> pTask;
    PostShortTask(pTask, Throwing);
    REQUIRE(WaitUntil([&] { return pTask->IsDone(); }));
    CHECK(pTask->HasFailed());
    CHECK_THROWS_WITH(pTask->Wait(), "boom");
    CHECK_THROWS_WITH(pTask->Wait(), "boom");
  }

  SECTION("run by the waiter itself")
  {
    CTaskSystem Queue("Test Queue");
    TQorPtr<CTask> pTask;
    Queue.Post(pTask, Throwing);
    CHECK(pTask->TryRun());
    CHECK(pTask->IsDone());
    CHECK_THROWS_WITH(pTask->Wait(), "boom");
  }

  SECTION("an empty work function fails its task instead of hanging it")
  {
    CTaskSystem Queue("Test Queue");
    TQorPtr<CTask> pTask;
    Queue.Post(pTask, TaskWork());
    CHECK_THROWS_AS(pTask->Wait(), boost::bad_function_call);
    CHECK(pTask->IsDone());
  }

  SECTION("WaitForTasks finishes every task before it rethrows the first error")
  {
    std::atomic<int> nFinished{0};
    CQorArray<TQorPtr<CTask>> Tasks;
    for (int i = 0; i < 8; ++i)
    {
      TQorPtr<CTask> pTask;
      PostShortTask(pTask,
                    [i, &nFinished]
                    {
                      if (i == 1 || i == 5)
                        throw std::runtime_error("task " + std::to_string(i));
                      std::this_thread::sleep_for(20ms);
                      ++nFinished;
                    });
      Tasks.PushBack(pTask);
    }
    CHECK_THROWS_WITH(WaitForTasks(Tasks), "task 1");
    CHECK(nFinished == 6);
    for (const TQorPtr<CTask>& pTask : Tasks)
      CHECK(pTask->IsDone());
  }

  SECTION("a split job runs its other chunks and then rethrows")
  {
    std::vector<std::atomic<int>> aHits(100);
    CHECK_THROWS_WITH(RunSplitShortTasks(100, 1,
                                         [&](int32_t nFirst, int32_t nEnd)
                                         {
                                           for (int32_t i = nFirst; i < nEnd; ++i)
                                           {
                                             ++aHits[i];
                                             if (i == 37)
                                               throw std::runtime_error("chunk 37");
                                           }
                                         }),
                      "chunk 37");
    int nWrong = 0;
    for (const std::atomic<int>& nHits : aHits)
      nWrong += nHits.load() != 1;
    CHECK(nWrong == 0);
  }
}

TEST_CASE("Stopping the workers with tasks pending loses no waiter", "[task]")
{
  CTestWatchdog Watchdog("stop with pending tasks", 20s);
  CTaskSystem Queue("Test Queue");
  Queue.StartThreads(1);

  SGate Gate;
  TQorPtr<CTask> pBusy;
  Queue.Post(pBusy, Gate.MakeWork());
  REQUIRE(WaitUntil([&] { return Gate.bStarted.load(); }));

  std::atomic<int> nPendingRuns{0};
  TQorPtr<CTask> pLater1, pLater2;
  Queue.Post(pLater1, [&] { ++nPendingRuns; });
  Queue.Post(pLater2, [&] { ++nPendingRuns; });

  // One thread waits for the task in the worker's hands, another stops the
  // workers while that task is still running.
  std::atomic<bool> bWaiterDone{false};
  std::atomic<bool> bStopperDone{false};
  std::thread Waiter(
      [&]
      {
        pBusy->Wait();
        bWaiterDone = true;
      });
  std::thread Stopper(
      [&]
      {
        Queue.StopThreads();
        bStopperDone = true;
      });
  CHECK(WaitUntil([&] { return Queue.GetNumThreads() == 0; }));
  std::this_thread::sleep_for(20ms);
  CHECK_FALSE(bStopperDone); // the worker finishes its task before it is joined
  CHECK_FALSE(bWaiterDone);

  Gate.Open.set_value();
  Stopper.join();
  Waiter.join();
  CHECK(pBusy->IsDone());

  // The pending tasks were neither run by the stopping worker nor dropped.
  CHECK(Queue.GetNumPending() == 2);
  CHECK(nPendingRuns == 0);
  CQorArray<TQorPtr<CTask>> Pending = MakeArray({pLater1, pLater2});
  WaitForTasks(Pending);
  CHECK(nPendingRuns == 2);

  // A stopped queue does not start again by itself.
  TQorPtr<CTask> pAfterStop;
  Queue.Post(pAfterStop, [&] { ++nPendingRuns; });
  CHECK(Queue.GetNumThreads() == 0);
  pAfterStop->Wait();
  CHECK(nPendingRuns == 3);
}

TEST_CASE("A destroyed queue fails its pending tasks instead of stranding their waiters", "[task]")
{
  CTestWatchdog Watchdog("destroyed queue", 20s);
  bool bRan = false;
  TQorPtr<CTask> pTask;
  {
    CTaskSystem Queue("Doomed Queue");
    Queue.Post(pTask, [&bRan] { bRan = true; });
  }
  CHECK(pTask->IsDone());
  CHECK(pTask->HasFailed());
  CHECK_FALSE(pTask->TryRun());
  CHECK_THROWS_AS(pTask->Wait(), CTaskAbandonedError);
  CHECK_FALSE(bRan);
}

TEST_CASE("The short-task queue after StopTaskThreads", "[task]")
{
  CTestWatchdog Watchdog("StopTaskThreads", 20s);
  StopTaskThreads();
  CHECK(ShortTasks.GetNumThreads() == 0);
  CHECK(LongTasks.GetNumThreads() == 0);

  bool bRan = false;
  TQorPtr<CTask> pTask;
  {
    CAssertCapture Capture;
    PostShortTask(pTask, [&bRan] { bRan = true; });
    CHECK(Capture.Count("ShortTasks.GetNumThreads()") == 1);
  }
  CHECK(ShortTasks.GetNumThreads() == 0);
  CHECK_FALSE(pTask->IsDone());
  pTask->Wait();
  CHECK(bRan);

  // An explicit start brings the workers back.
  StartTaskThreads();
  CHECK(ShortTasks.GetNumThreads() >= 1);
  CHECK(LongTasks.GetNumThreads() == 1);
  std::atomic<bool> bWorkerRan{false};
  PostShortTask(pTask, [&bWorkerRan] { bWorkerRan = true; });
  CHECK(WaitUntil([&] { return bWorkerRan.load(); }));
}

TEST_CASE("Misused handles are reported and do no harm", "[task]")
{
  CAssertCapture Capture;

  SECTION("a task that was never posted")
  {
    CTask Task;
    CHECK_FALSE(Task.TryRun());
    Task.Wait();
    CHECK_FALSE(Task.IsDone());
    CHECK(Capture.Count("_pTaskSystem") == 2);
  }

  SECTION("a null entry among the tasks to wait for")
  {
    CTaskSystem Queue("Test Queue");
    bool bRan = false;
    TQorPtr<CTask> pTask;
    Queue.Post(pTask, [&bRan] { bRan = true; });
    CQorArray<TQorPtr<CTask>> Tasks = MakeArray({TQorPtr<CTask>(), pTask});
    WaitForTasks(Tasks);
    CHECK(bRan);
    CHECK(Capture.Count("_Ptr != 0") == 1);
  }
}
