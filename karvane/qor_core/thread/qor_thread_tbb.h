#pragma once
// Mutexes, recursive mutexes, spin locks and condition variables as C-style
// functions over opaque handles, plus starting and joining threads.
//
// Handles are made by the Create functions (the name argument is only for the
// reader of the calling code; it is neither stored nor used) and freed by the
// Destroy functions, which the owner calls once no other thread uses the
// handle. Every other operation may be called from any thread at once. Each
// operation reports a null handle with a check named after its parameter
// ("pMutex", "pCond") and then leaves the handle alone; a destroy of null does
// nothing else either. Lock order is the callers' business: this layer keeps
// no lock of its own. Most code holds these through the owning holders and
// CScopedLock of qor_thread_util.h.
//
// The spin lock is for critical sections of a few instructions. It has no
// owner and no fairness, any thread may release it, and it is not recursive.

#include <cstdint>
#include <functional>
#include <thread>

struct SMutex;
struct SRecursiveMutex;
struct SSpinLock;
struct SCondition;

SMutex* MutexCreate(const char* pszName);
void MutexDestroy(SMutex* pMutex);
void MutexLock(SMutex* pMutex);
void MutexUnlock(SMutex* pMutex);

SRecursiveMutex* RecursiveMutexCreate(const char* pszName);
void RecursiveMutexDestroy(SRecursiveMutex* pMutex);
void RecursiveMutexLock(SRecursiveMutex* pMutex);
void RecursiveMutexUnlock(SRecursiveMutex* pMutex);

SSpinLock* SpinLockCreate(const char* pszName);
void SpinLockDestroy(SSpinLock* pMutex);
void SpinLockLock(SSpinLock* pMutex);
void SpinLockUnlock(SSpinLock* pMutex);

SCondition* ConditionCreate(const char* pszName);
void ConditionDestroy(SCondition* pCond);
// The caller holds pMutex. Releases it, sleeps, and holds it again on return.
// May wake without a signal: wait in a loop on your own predicate.
void ConditionWait(SCondition* pCond, SMutex* pMutex);
void ConditionSignal(SCondition* pCond);
void ConditionBroadcast(SCondition* pCond);

// Wraps the entry of every thread that ThreadCreate starts, for instance so
// that a crash reporter sees exceptions and faults of that thread.
class IThreadCallbackWrapper
{
public:
  virtual ~IThreadCallbackWrapper() = default;
  // Runs Entry on the calling (new) thread, inside whatever the wrapper needs.
  virtual void Run(const std::function<void()>& Entry) = 0;
};

extern IThreadCallbackWrapper* g_ThreadCallbackWrapper;

// Installs the wrapper (null clears it). Only one may be installed at a time.
void ThreadSetCallbackWrapper(IThreadCallbackWrapper* pWrapper);
int ThreadGetNumHardwareThreads();
// Gives the calling thread's time up for at least that long (0 or less: only
// lets other threads run).
void ThreadSleep(int32_t nMilliseconds);

// Starts a thread named pszName that runs Entry, through the installed
// callback wrapper when there is one. Free it with ThreadDestroy.
std::thread* ThreadCreate(const char* pszName, std::function<void()> Entry);
// Waits for the thread when it is joinable. Joining a thread from itself
// throws std::system_error (resource_deadlock_would_occur).
void ThreadJoin(std::thread& Thread);
// ThreadJoin, then frees the object. Null is left alone.
void ThreadDestroy(std::thread* pThread);
