#include "qor_core/thread/qor_thread.h"

#include "qor_core/thread/qor_atomic_tbb.h"
#include "qor_core/thread/qor_thread_tbb.h"
#include "qor_core/thread/qor_thread_util.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
// Runs Body on nThreads threads at once and waits for all of them.
template <typename TBody>
void RunOnThreads(int nThreads, TBody Body)
{
  std::vector<std::thread> aThreads;
  for (int i = 0; i < nThreads; ++i)
    aThreads.emplace_back(Body);
  for (std::thread& Thread : aThreads)
    Thread.join();
}
} // namespace

// The only case that registers the main thread, so it always starts from the
// unregistered state, whatever order the cases run in.
TEST_CASE("ThreadIsMainThread knows the registered main thread only", "[thread]")
{
  {
    CAssertCapture Capture;
    CHECK_FALSE(ThreadIsMainThread());
    CHECK(Capture.Count("_bIsMainThreadSet") == 1);
  }

  ThreadSetMainThread();
  CHECK(ThreadIsMainThread());
  CHECK(ThreadGetName() == CString("Main Thread"));

  bool bOtherIsMain = true;
  CString sOtherName("unset");
  std::thread Other(
      [&]
      {
        bOtherIsMain = ThreadIsMainThread();
        sOtherName = ThreadGetName();
      });
  Other.join();
  CHECK_FALSE(bOtherIsMain);
  CHECK(sOtherName.IsEmpty());
}

TEST_CASE("A thread's record ends with it: a later thread given the same identifier starts unnamed", "[thread]")
{
  // The system hands an ended thread's identifier to a later thread, most
  // often the very next one; a few tries make sure the case sees it happen.
  bool bReused = false;
  for (int nTry = 0; nTry < 20 && !bReused; ++nTry)
  {
    std::thread::id Ended;
    std::thread First(
        [&]
        {
          ThreadSetName("Ended Thread");
          Ended = std::this_thread::get_id();
        });
    First.join();
    std::thread::id Later;
    CString sLaterName("unset");
    std::thread Second(
        [&]
        {
          Later = std::this_thread::get_id();
          sLaterName = ThreadGetName();
        });
    Second.join();
    CHECK(sLaterName.IsEmpty());
    bReused = Later == Ended;
  }
  CHECK(bReused);
}

TEST_CASE("Atomic read-modify-write operations return the previous value", "[thread][atomic]")
{
  struct SCase
  {
    const char* pszName;
    int32_t nStart;
    int32_t (*pOperation)(SAtomicInt*);
    int32_t nAfter;
  };
  const SCase aCases[] = {
      {"increment", 0, [](SAtomicInt* p) { return AtomicIncrement(p); }, 1},
      {"decrement", 1, [](SAtomicInt* p) { return AtomicDecrement(p); }, 0},
      {"exchange", 0, [](SAtomicInt* p) { return AtomicExchange(p, 2); }, 2},
      {"add", 5, [](SAtomicInt* p) { return AtomicAdd(p, -7); }, -2},
      {"add wraps", INT32_MAX, [](SAtomicInt* p) { return AtomicAdd(p, 1); }, INT32_MIN},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    SAtomicInt* pAtomic = AtomicCreate(Case.nStart);
    CHECK(Case.pOperation(pAtomic) == Case.nStart);
    CHECK(AtomicGet(pAtomic) == Case.nAfter);
    AtomicDestroy(pAtomic);
  }

  CAtomic Counter(7);
  Counter.Set(3);
  CHECK(Counter.Get() == 3);

  int nA = 1;
  int nB = 2;
  SAtomicPointer* pSlot = AtomicPointerCreate(&nA);
  CHECK(AtomicPointerExchange(pSlot, &nB) == &nA);
  CHECK(AtomicPointerGet(pSlot) == &nB);
  AtomicPointerDestroy(pSlot);
}

TEST_CASE("Atomic increments from several threads are never lost", "[thread][atomic]")
{
  constexpr int nThreads = 4;
  constexpr int nPerThread = 50000;
  CAtomic Counter(0);
  // Every previous value must be handed out exactly once.
  std::vector<std::atomic<uint8_t>> aSeen(nThreads * nPerThread);
  RunOnThreads(nThreads,
               [&]
               {
                 for (int i = 0; i < nPerThread; ++i)
                   aSeen[Counter.Increment()].fetch_add(1);
               });
  CHECK(Counter.Get() == nThreads * nPerThread);
  int nDuplicates = 0;
  for (const std::atomic<uint8_t>& nSeen : aSeen)
    nDuplicates += nSeen.load() != 1;
  CHECK(nDuplicates == 0);
}

TEST_CASE("Locks keep a plain counter exact under contention", "[thread][lock]")
{
  constexpr int nThreads = 4;
  constexpr int nPerThread = 100000;
  int64_t nCounter = 0;

  SECTION("mutex handle")
  {
    SMutex* pMutex = MutexCreate("test");
    RunOnThreads(nThreads,
                 [&]
                 {
                   for (int i = 0; i < nPerThread; ++i)
                   {
                     MutexLock(pMutex);
                     ++nCounter;
                     MutexUnlock(pMutex);
                   }
                 });
    MutexDestroy(pMutex);
  }
  SECTION("scoped lock over a mutex holder")
  {
    CMutex Mutex("test");
    RunOnThreads(nThreads,
                 [&]
                 {
                   for (int i = 0; i < nPerThread; ++i)
                   {
                     CScopedLock Lock(&Mutex);
                     ++nCounter;
                   }
                 });
  }
  SECTION("scoped lock over a recursive mutex holder")
  {
    CRecursiveMutex Mutex("test");
    RunOnThreads(nThreads,
                 [&]
                 {
                   for (int i = 0; i < nPerThread; ++i)
                   {
                     CScopedLock Lock(&Mutex);
                     ++nCounter;
                   }
                 });
  }
  SECTION("spin lock")
  {
    CSpinLock Lock("test");
    RunOnThreads(nThreads,
                 [&]
                 {
                   for (int i = 0; i < nPerThread; ++i)
                   {
                     CScopedLock Scoped(&Lock);
                     ++nCounter;
                   }
                 });
  }
  CHECK(nCounter == int64_t(nThreads) * nPerThread);
}

TEST_CASE("A spin lock released by another thread is free again", "[thread][lock]")
{
  SSpinLock* pLock = SpinLockCreate("test");
  SpinLockLock(pLock);
  std::thread([pLock] { SpinLockUnlock(pLock); }).join();

  // A lock left held would make this thread spin forever; give it a bound.
  std::atomic<bool> bAcquired = false;
  std::thread Taker(
      [&]
      {
        SpinLockLock(pLock);
        bAcquired = true;
      });
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!bAcquired && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::yield();
  REQUIRE(bAcquired);
  Taker.join();
  SpinLockUnlock(pLock);
  SpinLockDestroy(pLock);
}

TEST_CASE("A recursive mutex needs as many unlocks as locks", "[thread][lock]")
{
  SRecursiveMutex* pMutex = RecursiveMutexCreate("test");
  RecursiveMutexLock(pMutex);
  RecursiveMutexLock(pMutex);

  std::atomic<bool> bOtherHolds = false;
  std::thread Other(
      [&]
      {
        RecursiveMutexLock(pMutex);
        bOtherHolds = true;
        RecursiveMutexUnlock(pMutex);
      });

  RecursiveMutexUnlock(pMutex);
  // One level is still held, so the other thread cannot be inside yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  CHECK_FALSE(bOtherHolds);

  RecursiveMutexUnlock(pMutex);
  Other.join();
  CHECK(bOtherHolds);
  RecursiveMutexDestroy(pMutex);
}

TEST_CASE("A condition wakes its waiters", "[thread][condition]")
{
  CMutex Mutex("test");
  CConditionVariable Cond("test");
  int nReady = 0;
  int nWoken = 0;
  constexpr int nWaiters = 3;

  std::vector<std::thread> aWaiters;
  for (int i = 0; i < nWaiters; ++i)
  {
    aWaiters.emplace_back(
        [&]
        {
          CScopedLock Lock(&Mutex);
          ++nReady;
          Cond.Broadcast(); // tells the main thread one more waiter is in
          while (nWoken == 0)
            Cond.Wait(Mutex);
          ++nWoken;
        });
  }
  {
    CScopedLock Lock(&Mutex);
    while (nReady < nWaiters)
      Cond.Wait(Mutex);
    nWoken = 1;
  }

  SECTION("broadcast wakes every waiter")
  {
    Cond.Broadcast();
  }
  SECTION("signals wake one waiter each")
  {
    // Every waiter is inside Wait here: its only release of the mutex.
    for (int i = 0; i < nWaiters; ++i)
      Cond.Signal();
  }
  for (std::thread& Waiter : aWaiters)
    Waiter.join();
  CHECK(nWoken == 1 + nWaiters);
}

TEST_CASE("A thread event releases waiters whenever it is signalled", "[thread][event]")
{
  SECTION("signalled before waiting: Wait returns at once, every time")
  {
    CThreadEvent Event("test");
    Event.Signal();
    Event.Wait();
    Event.Wait();
    CHECK(Event.IsSignaled());
  }
  SECTION("signalled after the waiters started: all of them are released")
  {
    CThreadEvent Event("test");
    std::atomic<int> nReleased = 0;
    std::vector<std::thread> aWaiters;
    for (int i = 0; i < 4; ++i)
      aWaiters.emplace_back(
          [&]
          {
            Event.Wait();
            ++nReleased;
          });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    CHECK(nReleased == 0);
    Event.Signal();
    for (std::thread& Waiter : aWaiters)
      Waiter.join();
    CHECK(nReleased == 4);
  }
}

TEST_CASE("Null handles are reported and left alone", "[thread][checks]")
{
  struct SCase
  {
    const char* pszName;
    void (*pCall)();
    const char* pszCheck;
  };
  const SCase aCases[] = {
      {"MutexDestroy", [] { MutexDestroy(nullptr); }, "pMutex"},
      {"MutexLock", [] { MutexLock(nullptr); }, "pMutex"},
      {"MutexUnlock", [] { MutexUnlock(nullptr); }, "pMutex"},
      {"RecursiveMutexDestroy", [] { RecursiveMutexDestroy(nullptr); }, "pMutex"},
      {"RecursiveMutexLock", [] { RecursiveMutexLock(nullptr); }, "pMutex"},
      {"RecursiveMutexUnlock", [] { RecursiveMutexUnlock(nullptr); }, "pMutex"},
      {"SpinLockDestroy", [] { SpinLockDestroy(nullptr); }, "pMutex"},
      {"SpinLockLock", [] { SpinLockLock(nullptr); }, "pMutex"},
      {"SpinLockUnlock", [] { SpinLockUnlock(nullptr); }, "pMutex"},
      {"ConditionDestroy", [] { ConditionDestroy(nullptr); }, "pCond"},
      {"ConditionSignal", [] { ConditionSignal(nullptr); }, "pCond"},
      {"ConditionBroadcast", [] { ConditionBroadcast(nullptr); }, "pCond"},
      {"AtomicAdd", [] { CHECK(AtomicAdd(nullptr, 1) == 0); }, "pAtomic"},
      {"AtomicIncrement", [] { CHECK(AtomicIncrement(nullptr) == 0); }, "pAtomic"},
      {"AtomicDecrement", [] { CHECK(AtomicDecrement(nullptr) == 0); }, "pAtomic"},
      {"AtomicExchange", [] { CHECK(AtomicExchange(nullptr, 1) == 0); }, "pAtomic"},
      {"AtomicGet", [] { CHECK(AtomicGet(nullptr) == 0); }, "pAtomic"},
      {"AtomicSet", [] { AtomicSet(nullptr, 1); }, "pAtomic"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CAssertCapture Capture;
    Case.pCall();
    CHECK(Capture.Count() == 1);
    CHECK(Capture.Count(Case.pszCheck) == 1);
  }

  SECTION("a wait reports the condition, then the mutex, and returns")
  {
    CAssertCapture Capture;
    ConditionWait(nullptr, nullptr);
    const std::vector<SCapturedAssertion> aReports = Capture.All();
    REQUIRE(aReports.size() == 2);
    CHECK(aReports[0].sText == "pCond");
    CHECK(aReports[1].sText == "pMutex");
  }
  SECTION("destroy operations of the atomics take null silently")
  {
    CAssertCapture Capture;
    AtomicDestroy(nullptr);
    AtomicPointerDestroy(nullptr);
    CHECK(Capture.Count() == 0);
  }
}

TEST_CASE("CScopedLock on a null lock reports and runs unlocked", "[thread][lock]")
{
  CAssertCapture Capture;
  {
    CScopedLock<CMutex> Lock(nullptr);
    CHECK_FALSE(Lock.IsLocked());
    Lock.Unlock();
  }
  CHECK(Capture.Count("_bIsLocked") == 1);
  CHECK(Capture.Count() == 1);
}

TEST_CASE("CScopedLock releases early on Unlock and not again at the end", "[thread][lock]")
{
  CMutex Mutex("test");
  CAssertCapture Capture;
  {
    CScopedLock Lock(&Mutex);
    Lock.Unlock();
    CHECK_FALSE(Lock.IsLocked());
    // Free again: another thread can take it while this scope is still open.
    std::thread([&] { CScopedLock Other(&Mutex); }).join();
  }
  CHECK(Capture.Count() == 0);
}

namespace
{
class CCountingWrapper : public IThreadCallbackWrapper
{
public:
  void Run(const std::function<void()>& Entry) override
  {
    ++_nRuns;
    Entry();
  }
  std::atomic<int> _nRuns = 0;
};
} // namespace

TEST_CASE("Started threads run named and through the installed wrapper", "[thread]")
{
  CCountingWrapper First;
  CCountingWrapper Second;
  {
    CAssertCapture Capture;
    ThreadSetCallbackWrapper(&First);
    CHECK(Capture.Count() == 0);
    ThreadSetCallbackWrapper(&Second);
    CHECK(Capture.Count("!g_ThreadCallbackWrapper && \"Installing multiple thread callback wrappers is not "
                        "currently supported\"") == 1);
    CHECK(Capture.All().at(0).bImportant);
    CHECK(g_ThreadCallbackWrapper == &Second);
  }

  std::string sName;
  std::thread* pThread = ThreadCreate("Long Task", [&] { sName = ThreadGetName().c_str(); });
  ThreadDestroy(pThread);
  CHECK(sName == "Long Task");
  CHECK(Second._nRuns == 1);
  CHECK(First._nRuns == 0);

  CAssertCapture Capture;
  ThreadSetCallbackWrapper(nullptr);
  CHECK(Capture.Count() == 0);
  CHECK(g_ThreadCallbackWrapper == nullptr);

  pThread = ThreadCreate("Short Task", [] {});
  ThreadDestroy(pThread);
  CHECK(Second._nRuns == 1);
}

TEST_CASE("ThreadJoin ignores empty threads and refuses to join itself", "[thread]")
{
  std::thread Empty;
  ThreadJoin(Empty);
  ThreadDestroy(nullptr);

#if defined(__SANITIZE_THREAD__)
  // The thread sanitizer's runtime (GCC 12) forgets a thread whose join of
  // itself failed, and the real join afterwards then aborts inside the
  // runtime. The refusal is checked by the other builds.
  return;
#endif
  std::thread* pSelf = nullptr;
  std::errc nError{};
  CThreadEvent Started("test");
  std::thread Thread(
      [&]
      {
        Started.Wait();
        try
        {
          ThreadJoin(*pSelf);
        }
        catch (const std::system_error& Error)
        {
          nError = static_cast<std::errc>(Error.code().value());
        }
      });
  pSelf = &Thread;
  Started.Signal();
  ThreadJoin(Thread);
  CHECK_FALSE(Thread.joinable());
  CHECK(nError == std::errc::resource_deadlock_would_occur);
}

TEST_CASE("Each TBB worker has its own thread data", "[thread][tbb]")
{
  std::mutex Mutex;
  std::map<std::thread::id, SThreadData*> aRecords;
  std::atomic<int> nMismatches = 0;
  const std::thread::id MainId = std::this_thread::get_id();

  tbb::parallel_for(tbb::blocked_range<int>(0, 2000, 1),
                    [&](const tbb::blocked_range<int>& Range)
                    {
                      SThreadData& Data = ThreadGetData();
                      // Only the registered main thread may carry the flag.
                      if (Data._bIsMainThread && std::this_thread::get_id() != MainId)
                        ++nMismatches;
                      // Write our own identity, spin a little, read it back:
                      // another thread's record would be overwritten by it.
                      const std::string sMine =
                          std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
                      Data._sName = CString(sMine.c_str());
                      for (int i = Range.begin(); i != Range.end(); ++i)
                        std::this_thread::yield();
                      if (std::string(ThreadGetData()._sName.c_str()) != sMine)
                        ++nMismatches;

                      std::lock_guard<std::mutex> Lock(Mutex);
                      auto [It, bNew] = aRecords.emplace(std::this_thread::get_id(), &Data);
                      if (!bNew && It->second != &Data)
                        ++nMismatches;
                    });

  CHECK(nMismatches == 0);
  std::set<SThreadData*> aDistinct;
  for (const auto& [Id, pData] : aRecords)
    aDistinct.insert(pData);
  CHECK(aDistinct.size() == aRecords.size());
}
