#include "qor_core/thread/qor_thread_tbb.h"

#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

struct SMutex
{
  std::mutex Mutex;
};

struct SRecursiveMutex
{
  std::recursive_mutex Mutex;
};

// One byte: 0 free, 1 held.
struct SSpinLock
{
  std::atomic<uint8_t> nState;
};

struct SCondition
{
  std::condition_variable Cond;
};

IThreadCallbackWrapper* g_ThreadCallbackWrapper = nullptr;

namespace
{
inline void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  __asm__ __volatile__("yield");
#endif
}

inline bool SpinLockTryAcquire(SSpinLock* pLock)
{
  uint8_t nExpected = 0;
  return pLock->nState.compare_exchange_strong(nExpected, 1, std::memory_order_seq_cst);
}
} // namespace

// Mutex -------------------------------------------------------------------

SMutex* MutexCreate(const char* /*pszName*/)
{
  return new SMutex;
}

void MutexDestroy(SMutex* pMutex)
{
  QOR_ASSERT(pMutex);
  delete pMutex;
}

void MutexLock(SMutex* pMutex)
{
  QOR_ASSERT(pMutex);
  if (pMutex)
    pMutex->Mutex.lock();
}

void MutexUnlock(SMutex* pMutex)
{
  QOR_ASSERT(pMutex);
  if (pMutex)
    pMutex->Mutex.unlock();
}

// Recursive mutex -----------------------------------------------------------

SRecursiveMutex* RecursiveMutexCreate(const char* /*pszName*/)
{
  return new SRecursiveMutex;
}

void RecursiveMutexDestroy(SRecursiveMutex* pMutex)
{
  QOR_ASSERT(pMutex);
  delete pMutex;
}

void RecursiveMutexLock(SRecursiveMutex* pMutex)
{
  QOR_ASSERT(pMutex);
  if (pMutex)
    pMutex->Mutex.lock();
}

void RecursiveMutexUnlock(SRecursiveMutex* pMutex)
{
  QOR_ASSERT(pMutex);
  if (pMutex)
    pMutex->Mutex.unlock();
}

// Spin lock -----------------------------------------------------------------

SSpinLock* SpinLockCreate(const char* /*pszName*/)
{
  return new SSpinLock{0};
}

void SpinLockDestroy(SSpinLock* pMutex)
{
  QOR_ASSERT(pMutex);
  delete pMutex;
}

void SpinLockLock(SSpinLock* pMutex)
{
  QOR_ASSERT(pMutex);
  if (!pMutex)
    return;
  if (SpinLockTryAcquire(pMutex))
    return;

  // Five passes of growing pauses (1, 2, 4, 8, 16) stay in user mode; after
  // that every pass gives up the rest of the time slice instead.
  int nBackoff = 1;
  for (;;)
  {
    if (nBackoff <= 16)
    {
      for (int i = 0; i < nBackoff; ++i)
        CpuPause();
      nBackoff *= 2;
    }
    else
    {
      std::this_thread::yield();
    }
    if (SpinLockTryAcquire(pMutex))
      return;
  }
}

void SpinLockUnlock(SSpinLock* pMutex)
{
  QOR_ASSERT(pMutex);
  if (pMutex)
    pMutex->nState.store(0, std::memory_order_seq_cst);
}

// Condition variable --------------------------------------------------------

SCondition* ConditionCreate(const char* /*pszName*/)
{
  return new SCondition;
}

void ConditionDestroy(SCondition* pCond)
{
  QOR_ASSERT(pCond);
  delete pCond;
}

void ConditionWait(SCondition* pCond, SMutex* pMutex)
{
  QOR_ASSERT(pCond);
  QOR_ASSERT(pMutex);
  if (!pCond || !pMutex)
    return;
  // The caller already holds the mutex and keeps holding it after we return.
  std::unique_lock<std::mutex> Lock(pMutex->Mutex, std::adopt_lock);
  pCond->Cond.wait(Lock);
  Lock.release();
}

void ConditionSignal(SCondition* pCond)
{
  QOR_ASSERT(pCond);
  if (pCond)
    pCond->Cond.notify_one();
}

void ConditionBroadcast(SCondition* pCond)
{
  QOR_ASSERT(pCond);
  if (pCond)
    pCond->Cond.notify_all();
}

// Threads -------------------------------------------------------------------

void ThreadSetCallbackWrapper(IThreadCallbackWrapper* pWrapper)
{
  if (pWrapper)
  {
    QOR_ASSERT_IMPORTANT(!g_ThreadCallbackWrapper &&
                         "Installing multiple thread callback wrappers is not currently supported");
  }
  g_ThreadCallbackWrapper = pWrapper;
}

int ThreadGetNumHardwareThreads()
{
  return static_cast<int>(std::thread::hardware_concurrency());
}

void ThreadSleep(int32_t nMilliseconds)
{
  if (nMilliseconds <= 0)
  {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(nMilliseconds));
}

std::thread* ThreadCreate(const char* pszName, std::function<void()> Entry)
{
  // The wrapper is taken when the thread is started: the global is a plain
  // pointer, and reading it from the new thread would race with its owner.
  IThreadCallbackWrapper* pWrapper = g_ThreadCallbackWrapper;
  std::string sName = pszName ? pszName : "";
  return new std::thread(
      [pWrapper, sName = std::move(sName), Entry = std::move(Entry)]()
      {
        ThreadSetName(sName.c_str());
        if (pWrapper)
          pWrapper->Run(Entry);
        else
          Entry();
      });
}

void ThreadJoin(std::thread& Thread)
{
  if (!Thread.joinable())
    return;
  // std::thread::join throws std::system_error with resource_deadlock_would_occur
  // when joining itself and no_such_process when the wait fails; on success
  // the object no longer holds a thread.
  Thread.join();
}

void ThreadDestroy(std::thread* pThread)
{
  if (!pThread)
    return;
  ThreadJoin(*pThread);
  delete pThread;
}
