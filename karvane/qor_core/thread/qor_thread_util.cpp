#include "qor_core/thread/qor_thread_util.h"

CThreadEvent::CThreadEvent(const char* pszName)
    : _pMutex(MutexCreate(pszName)), _pCond(ConditionCreate(pszName)), _bIsSignaled(false)
{
}

CThreadEvent::~CThreadEvent()
{
  MutexDestroy(_pMutex);
  _pMutex = nullptr;
  ConditionDestroy(_pCond);
  _pCond = nullptr;
}

void CThreadEvent::Signal()
{
  CScopedLock Lock(_pMutex);
  _bIsSignaled = true;
  // Broadcast while still holding the mutex, so a waiter cannot destroy the
  // event between our store and the wake-up.
  ConditionBroadcast(_pCond);
}

void CThreadEvent::Wait()
{
  MutexLock(_pMutex);
  while (!_bIsSignaled)
    ConditionWait(_pCond, _pMutex);
  QOR_ASSERT(_bIsSignaled);
  MutexUnlock(_pMutex);
}

bool CThreadEvent::IsSignaled() const
{
  MutexLock(_pMutex);
  const bool bIsSignaled = _bIsSignaled;
  MutexUnlock(_pMutex);
  return bIsSignaled;
}
