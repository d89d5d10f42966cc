#pragma once
// Owning holders of the thread primitives, the scoped lock and the one-shot
// event.
//
// CMutex, CRecursiveMutex, CSpinLock, CConditionVariable and CAtomic each own
// one handle of qor_thread_tbb.h / qor_atomic_tbb.h: made in the constructor,
// destroyed (and nulled) in the destructor. Static holders are made during
// static initialisation and destroyed at process exit.
//
// CScopedLock holds one lock for a scope:
//
//   CScopedLock Lock(&s_TableLock);  // CMutex, CRecursiveMutex or CSpinLock
//   ...                              // (or a raw handle of those kinds)
//   Lock.Unlock();                   // optional early release
//
// Built on a null pointer it holds nothing, reports "_bIsLocked" and the
// protected code runs unlocked. Its destructor releases what is still held and
// then checks "!_bIsLocked".
//
// CThreadEvent is a one-shot, manual-reset signal: once Signal has run, every
// Wait, earlier or later, returns. There is no reset.

#include "qor_core/assert.h"
#include "qor_core/thread/qor_atomic_tbb.h"
#include "qor_core/thread/qor_thread_tbb.h"

#include <boost/core/noncopyable.hpp>

#include <cstdint>

class CMutex : private boost::noncopyable
{
public:
  explicit CMutex(const char* pszName = "") : _pMutex(MutexCreate(pszName)) {}
  ~CMutex()
  {
    MutexDestroy(_pMutex);
    _pMutex = nullptr;
  }
  void Lock() { MutexLock(_pMutex); }
  void Unlock() { MutexUnlock(_pMutex); }
  SMutex* GetHandle() const { return _pMutex; }

private:
  SMutex* _pMutex;
};

class CRecursiveMutex : private boost::noncopyable
{
public:
  explicit CRecursiveMutex(const char* pszName = "") : _pMutex(RecursiveMutexCreate(pszName)) {}
  ~CRecursiveMutex()
  {
    RecursiveMutexDestroy(_pMutex);
    _pMutex = nullptr;
  }
  void Lock() { RecursiveMutexLock(_pMutex); }
  void Unlock() { RecursiveMutexUnlock(_pMutex); }
  SRecursiveMutex* GetHandle() const { return _pMutex; }

private:
  SRecursiveMutex* _pMutex;
};

class CSpinLock : private boost::noncopyable
{
public:
  explicit CSpinLock(const char* pszName = "") : _pLock(SpinLockCreate(pszName)) {}
  ~CSpinLock()
  {
    SpinLockDestroy(_pLock);
    _pLock = nullptr;
  }
  void Lock() { SpinLockLock(_pLock); }
  void Unlock() { SpinLockUnlock(_pLock); }
  SSpinLock* GetHandle() const { return _pLock; }

private:
  SSpinLock* _pLock;
};

class CConditionVariable : private boost::noncopyable
{
public:
  explicit CConditionVariable(const char* pszName = "") : _pCond(ConditionCreate(pszName)) {}
  ~CConditionVariable()
  {
    ConditionDestroy(_pCond);
    _pCond = nullptr;
  }
  // The caller holds Mutex; see ConditionWait.
  void Wait(CMutex& Mutex) { ConditionWait(_pCond, Mutex.GetHandle()); }
  void Signal() { ConditionSignal(_pCond); }
  void Broadcast() { ConditionBroadcast(_pCond); }
  SCondition* GetHandle() const { return _pCond; }

private:
  SCondition* _pCond;
};

class CAtomic : private boost::noncopyable
{
public:
  explicit CAtomic(int32_t nInitial = 0) : _pAtomic(AtomicCreate(nInitial)) {}
  ~CAtomic()
  {
    AtomicDestroy(_pAtomic);
    _pAtomic = nullptr;
  }
  // Each returns the value held before, as the functions they forward to.
  int32_t Add(int32_t n) { return AtomicAdd(_pAtomic, n); }
  int32_t Increment() { return AtomicIncrement(_pAtomic); }
  int32_t Decrement() { return AtomicDecrement(_pAtomic); }
  int32_t Exchange(int32_t nValue) { return AtomicExchange(_pAtomic, nValue); }
  int32_t Get() const { return AtomicGet(_pAtomic); }
  void Set(int32_t nValue) { AtomicSet(_pAtomic, nValue); }
  SAtomicInt* GetHandle() const { return _pAtomic; }

private:
  SAtomicInt* _pAtomic;
};

// How CScopedLock takes and releases each kind of lock it may hold.
namespace NQorScopedLock
{
inline void Lock(CMutex* pLock) { pLock->Lock(); }
inline void Unlock(CMutex* pLock) { pLock->Unlock(); }
inline void Lock(CRecursiveMutex* pLock) { pLock->Lock(); }
inline void Unlock(CRecursiveMutex* pLock) { pLock->Unlock(); }
inline void Lock(CSpinLock* pLock) { pLock->Lock(); }
inline void Unlock(CSpinLock* pLock) { pLock->Unlock(); }
inline void Lock(SMutex* pLock) { MutexLock(pLock); }
inline void Unlock(SMutex* pLock) { MutexUnlock(pLock); }
inline void Lock(SRecursiveMutex* pLock) { RecursiveMutexLock(pLock); }
inline void Unlock(SRecursiveMutex* pLock) { RecursiveMutexUnlock(pLock); }
inline void Lock(SSpinLock* pLock) { SpinLockLock(pLock); }
inline void Unlock(SSpinLock* pLock) { SpinLockUnlock(pLock); }
} // namespace NQorScopedLock

template <typename TLock>
class CScopedLock : private boost::noncopyable
{
public:
  explicit CScopedLock(TLock* pLock) : _pLock(pLock), _bIsLocked(false)
  {
    if (_pLock)
    {
      NQorScopedLock::Lock(_pLock);
      _bIsLocked = true;
    }
    QOR_ASSERT(_bIsLocked);
  }

  ~CScopedLock()
  {
    Unlock();
    QOR_ASSERT(!_bIsLocked);
  }

  // Releases early, e.g. before running work that must not hold the lock.
  void Unlock()
  {
    if (_bIsLocked)
    {
      NQorScopedLock::Unlock(_pLock);
      _bIsLocked = false;
    }
  }

  bool IsLocked() const { return _bIsLocked; }

private:
  TLock* _pLock;
  bool _bIsLocked;
};

class CThreadEvent : private boost::noncopyable
{
public:
  explicit CThreadEvent(const char* pszName = "");
  ~CThreadEvent();

  // Marks the event signalled and wakes every waiter.
  void Signal();
  // Returns once the event is signalled (at once when it already is).
  void Wait();
  bool IsSignaled() const;

private:
  SMutex* _pMutex;
  SCondition* _pCond;
  bool _bIsSignaled;
};
