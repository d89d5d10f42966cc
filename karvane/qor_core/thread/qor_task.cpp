#include "qor_core/thread/qor_task.h"

#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread_tbb.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

CTaskSystem ShortTasks("Short Task", CTaskSystem::AutoStartPerCore);
CTaskSystem LongTasks("Long Task", 1);

namespace
{
// StopTaskThreads runs at exit once any queue has started a worker. Registered
// after the two queues were constructed, it runs before their destructors.
void RegisterStopAtExit()
{
  static const bool s_bRegistered = (std::atexit(StopTaskThreads), true);
  (void)s_bRegistered;
}
} // namespace

// STaskItem -------------------------------------------------------------------

STaskItem::STaskItem() : nState(AtomicCreate(TASK_STATE_QUEUED)), _DoneEvent("Task") {}

STaskItem::~STaskItem()
{
  AtomicDestroy(nState);
  nState = nullptr;
}

// CTask -----------------------------------------------------------------------

bool CTask::IsDone() const
{
  return _pItem && AtomicGet(_pItem->nState) == TASK_STATE_DONE;
}

bool CTask::HasFailed() const
{
  return IsDone() && _pItem->_pError != nullptr;
}

bool CTask::TryRun()
{
  QOR_ASSERT(_pTaskSystem);
  if (!_pItem || !_pTaskSystem)
    return false;
  return _pTaskSystem->RunIfQueued(*this);
}

std::exception_ptr CTask::WaitForCompletion()
{
  QOR_ASSERT(_pTaskSystem);
  // A task that was never posted has nothing that could ever finish it.
  if (!_pItem || !_pTaskSystem)
    return nullptr;

  _pTaskSystem->RunIfQueued(*this);
  if (AtomicGet(_pItem->nState) != TASK_STATE_DONE)
    _pItem->_DoneEvent.Wait();

  const int32_t nState = AtomicGet(_pItem->nState);
  QOR_ASSERT(nState == TASK_STATE_DONE);
  return _pItem->_pError;
}

void CTask::Wait()
{
  if (std::exception_ptr pError = WaitForCompletion())
    std::rethrow_exception(pError);
}

// CTaskSystem -----------------------------------------------------------------

CTaskSystem::CTaskSystem(const char* pszName, int32_t nAutoStartThreads)
    : _Mutex(pszName), _Cond(pszName), _sName(pszName), _nAutoStartThreads(nAutoStartThreads)
{
}

CTaskSystem::~CTaskSystem()
{
  StopThreads();

  // Whoever still holds one of these tasks must neither block on it for ever
  // nor reach this queue again: the state leaves TASK_STATE_QUEUED, so
  // RunIfQueued returns before it touches the mutex.
  std::deque<TQorPtr<STaskItem>> Abandoned;
  {
    CScopedLock<CMutex> Lock(&_Mutex);
    Abandoned.swap(_Pending);
    for (TQorPtr<STaskItem>& pItem : Abandoned)
      AtomicExchange(pItem->nState, TASK_STATE_STARTED);
  }
  for (TQorPtr<STaskItem>& pItem : Abandoned)
  {
    pItem->_pError = std::make_exception_ptr(
        CTaskAbandonedError("Task queue \"" + _sName.GetStdString() + "\" was destroyed before the task ran"));
    AtomicExchange(pItem->nState, TASK_STATE_DONE);
    pItem->_DoneEvent.Signal();
  }
}

TQorPtr<CTask> CTaskSystem::MakeTask(CTaskSystem* pTaskSystem, const TaskWork& Work)
{
  TQorPtr<CTask> pTask(new CTask());
  pTask->_pItem = new STaskItem();
  pTask->_pTaskSystem = pTaskSystem;
  pTask->_pItem->_Work = Work;
  return pTask;
}

void CTaskSystem::Post(TQorPtr<CTask>& pTaskOut, const TaskWork& Work)
{
  StartThreadsOnFirstUse();

  // The item is complete before it enters the queue.
  pTaskOut = MakeTask(this, Work);
  TQorPtr<STaskItem> pItem = pTaskOut->_pItem;

  CScopedLock<CMutex> Lock(&_Mutex);
  _Pending.push_back(std::move(pItem));
  _Cond.Signal();
}

void CTaskSystem::PostMultiple(const TaskWork& Work, int32_t n, CQorArray<TQorPtr<CTask>>& TasksOut)
{
  // Tasks already in the array are kept and not queued again; the new ones
  // follow them.
  QOR_ASSERT(TasksOut.GetSize() == 0);
  if (n <= 0)
    return;

  StartThreadsOnFirstUse();

  const int32_t nFirst = TasksOut.GetSize();
  const int32_t nNeeded = nFirst + n;
  if (TasksOut.GetCapacity() < nNeeded)
    TasksOut.Reserve(std::max(TasksOut.GetCapacity() * 2, nNeeded));
  for (int32_t i = 0; i < n; ++i)
    TasksOut.PushBack(MakeTask(this, Work));

  CScopedLock<CMutex> Lock(&_Mutex);
  for (int32_t i = nFirst; i < TasksOut.GetSize(); ++i)
    _Pending.push_back(TasksOut[i]->_pItem);
  _Cond.Broadcast();
}

void CTaskSystem::RunStartedItem(STaskItem& Item)
{
  try
  {
    Item._Work();
  }
  catch (...)
  {
    // Published by the state change below.
    Item._pError = std::current_exception();
  }

  const int32_t nState = AtomicExchange(Item.nState, TASK_STATE_DONE);
  QOR_ASSERT(nState == TASK_STATE_STARTED);
  Item._DoneEvent.Signal();
}

bool CTaskSystem::RunIfQueued(CTask& Task)
{
  // Our own reference: the caller's task may drop its item once it is done.
  TQorPtr<STaskItem> pItem = Task._pItem;
  if (!pItem)
    return false;
  if (AtomicGet(pItem->nState) != TASK_STATE_QUEUED)
    return false;

  CScopedLock<CMutex> Lock(&_Mutex);
  if (AtomicGet(pItem->nState) != TASK_STATE_QUEUED)
  {
    Lock.Unlock();
    return false;
  }

  _Pending.erase(std::remove(_Pending.begin(), _Pending.end(), pItem), _Pending.end());

  const int32_t nState = AtomicExchange(pItem->nState, TASK_STATE_STARTED);
  QOR_ASSERT(nState == TASK_STATE_QUEUED);

  Lock.Unlock();
  RunStartedItem(*pItem);
  return true;
}

void CTaskSystem::WorkerLoop(STaskThread* pRecord)
{
  for (;;)
  {
    TQorPtr<STaskItem> pItem;
    {
      CScopedLock<CMutex> Lock(&_Mutex);
      while (_Pending.empty() && !pRecord->_bStop)
        _Cond.Wait(_Mutex);
      if (pRecord->_bStop)
      {
        Lock.Unlock();
        return;
      }
      // Taken and marked started within one hold, so no waiter runs it too.
      pItem = std::move(_Pending.front());
      _Pending.pop_front();
      const int32_t nState = AtomicExchange(pItem->nState, TASK_STATE_STARTED);
      QOR_ASSERT(nState == TASK_STATE_QUEUED);
    }
    RunStartedItem(*pItem);
  }
}

void CTaskSystem::StartThreadsLocked(int32_t nThreads)
{
  RegisterStopAtExit();
  for (int32_t i = 0; i < nThreads; ++i)
  {
    STaskThread* pRecord = new STaskThread();
    const CString sThreadName = _sName + " " + CString::FromInt(_nThreadsMade++);
    // The new thread needs the mutex we hold before it looks at its record.
    pRecord->_pThread = ThreadCreate(sThreadName.c_str(), [this, pRecord] { WorkerLoop(pRecord); });
    _Threads.PushBack(pRecord);
  }
}

void CTaskSystem::StartThreads(int32_t nThreads)
{
  if (nThreads <= 0)
    return;
  CScopedLock<CMutex> Lock(&_Mutex);
  _bAutoStartDone = true;
  StartThreadsLocked(nThreads);
}

void CTaskSystem::StartThreadsOnFirstUse()
{
  if (_nAutoStartThreads == 0)
    return;
  CScopedLock<CMutex> Lock(&_Mutex);
  if (_bAutoStartDone)
    return;
  _bAutoStartDone = true;
  const int32_t nThreads =
      _nAutoStartThreads == AutoStartPerCore ? std::max<int32_t>(1, GetNumWorkerThreads()) : _nAutoStartThreads;
  StartThreadsLocked(nThreads);
}

void CTaskSystem::StopThreads()
{
  // The records leave the array under the mutex, so the worker count is 0 from
  // here on; joining happens outside it, since the workers need it to leave.
  CQorArray<STaskThread*> Stopping;
  {
    CScopedLock<CMutex> Lock(&_Mutex);
    _bAutoStartDone = true;
    for (STaskThread* pRecord : _Threads)
    {
      if (pRecord->_pThread)
        pRecord->_bStop = true;
      Stopping.PushBack(pRecord);
    }
    _Threads.Clear();
    _Cond.Broadcast();
  }

  for (STaskThread* pRecord : Stopping)
  {
    if (pRecord->_pThread)
    {
      if (pRecord->_pThread->get_id() == std::this_thread::get_id())
      {
        // The process is ending from inside one of our own tasks (exit()
        // called by the work): this thread cannot join itself, and its
        // record must outlive its loop, so both are left to the process end.
        pRecord->_pThread->detach();
        continue;
      }
      ThreadDestroy(pRecord->_pThread);
      pRecord->_pThread = nullptr;
    }
    delete pRecord;
  }
}

int32_t CTaskSystem::GetNumThreads() const
{
  CScopedLock<CMutex> Lock(&_Mutex);
  return _Threads.GetSize();
}

int32_t CTaskSystem::GetNumPending() const
{
  CScopedLock<CMutex> Lock(&_Mutex);
  return static_cast<int32_t>(_Pending.size());
}

// Process-wide queues -----------------------------------------------------------

void PostShortTask(TQorPtr<CTask>& pTaskOut, const TaskWork& Work)
{
  ShortTasks.Post(pTaskOut, Work);
  // Queued all the same: whoever waits for it runs it.
  QOR_ASSERT(ShortTasks.GetNumThreads());
}

void PostShortTasks(const TaskWork& Work, int32_t n, CQorArray<TQorPtr<CTask>>& TasksOut)
{
  ShortTasks.PostMultiple(Work, n, TasksOut);
}

void WaitForTasks(CQorArray<TQorPtr<CTask>>& Tasks)
{
  for (TQorPtr<CTask>& pTask : Tasks)
  {
    QOR_ASSERT_MSG(!pTask.IsNull(), "_Ptr != 0");
    if (pTask)
      pTask->TryRun();
  }

  std::exception_ptr pFirstError;
  for (TQorPtr<CTask>& pTask : Tasks)
  {
    if (!pTask)
      continue;
    std::exception_ptr pError = pTask->WaitForCompletion();
    if (pError && !pFirstError)
      pFirstError = std::move(pError);
  }
  if (pFirstError)
    std::rethrow_exception(pFirstError);
}

int32_t GetNumWorkerThreads()
{
  return ThreadGetNumHardwareThreads() - 1;
}

void StartTaskThreads()
{
  if (ShortTasks.GetNumThreads() == 0)
    ShortTasks.StartThreads(std::max<int32_t>(1, GetNumWorkerThreads()));
  if (LongTasks.GetNumThreads() == 0)
    LongTasks.StartThreads(1);
}

void StopTaskThreads()
{
  ShortTasks.StopThreads();
  LongTasks.StopThreads();
}

void RunSplitShortTasks(int32_t nJobSize, int32_t nChunkSize,
                        const boost::function<void(int32_t nFirst, int32_t nEnd)>& Body)
{
  QOR_ASSERT(nChunkSize > 0);
  if (nChunkSize <= 0)
    nChunkSize = 1;
  if (nJobSize <= 0)
    return;

  // The counter hands out chunk numbers rather than first indices: every task
  // takes one number past the last chunk before it stops, and counting chunks
  // keeps that overshoot far from the top of the 32-bit range.
  const int32_t nChunks = static_cast<int32_t>((int64_t{nJobSize} + nChunkSize - 1) / nChunkSize);
  const int32_t nTasks = std::min(nChunks, std::max<int32_t>(1, GetNumWorkerThreads() + 1));
  CAtomic NextChunk(0);

  // A chunk that throws does not end its task: the other chunks still run (a
  // single task would otherwise leave the rest of the job undone), and the
  // first error is rethrown once the whole job is over.
  CMutex ErrorMutex("Split Job");
  std::exception_ptr pFirstError;

  const TaskWork Work = [&NextChunk, &Body, &ErrorMutex, &pFirstError, nChunks, nChunkSize, nJobSize]
  {
    for (;;)
    {
      const int32_t nChunk = NextChunk.Increment();
      // Negative only once the overshoot has wrapped past the top: all
      // chunks were handed out long before.
      if (nChunk < 0 || nChunk >= nChunks)
        return;
      const int64_t nFirst = int64_t{nChunk} * nChunkSize;
      const int64_t nEnd = std::min<int64_t>(nFirst + nChunkSize, nJobSize);
      try
      {
        Body(static_cast<int32_t>(nFirst), static_cast<int32_t>(nEnd));
      }
      catch (...)
      {
        CScopedLock<CMutex> Lock(&ErrorMutex);
        if (!pFirstError)
          pFirstError = std::current_exception();
      }
    }
  };

  CQorArray<TQorPtr<CTask>> Tasks;
  PostShortTasks(Work, nTasks, Tasks);
  // Every task is done before the locals above go out of scope.
  WaitForTasks(Tasks);
  if (pFirstError)
    std::rethrow_exception(pFirstError);
}
