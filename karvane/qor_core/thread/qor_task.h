#pragma once
// Task queues: hand a piece of work to worker threads and wait for it later,
// or split one job into equal tasks and wait for all of them.
//
// There are two process-wide queues: ShortTasks ("Short Task") for work the
// poster waits for within the same frame or tick, and LongTasks ("Long Task").
//
//   TQorPtr<CTask> pTask;
//   PostShortTask(pTask, boost::bind(&CEnumerator::Run, &Enumerator));
//   ...                      // do something else meanwhile
//   pTask->Wait();           // runs it here if no worker has taken it yet
//
// Workers start on first use: the two process-wide queues start their
// workers the first time something is posted to them (ShortTasks: GetNumWorkerThreads() workers, at least one; LongTasks:
// one), or earlier when the program calls StartTaskThreads. Their workers are
// stopped and joined by StopTaskThreads, which the first start registers with
// std::atexit; it therefore runs before the static destruction of the queues
// and of everything constructed before that first start, so no worker is left
// running while statics die. The program's entry may call StopTaskThreads
// itself before it returns. Once stopped, a queue does not start again on its
// own: only an explicit StartTaskThreads (or CTaskSystem::StartThreads) does.
// Queues made elsewhere (tests, tools) have no workers until StartThreads.
//
// Protocol of one task (STaskItem::nState, only ever forward):
//   TASK_STATE_QUEUED  -> TASK_STATE_STARTED -> TASK_STATE_DONE
// A worker, or a waiting thread in RunIfQueued, takes an item and marks it
// started within one hold of the queue's mutex, so every task runs exactly
// once. The work runs without any lock of this layer. The state becomes done
// before the item's event is signalled, whether the work returned or threw.
//
// Errors. A work function that throws (an empty one throws
// boost::bad_function_call) still ends its task: the exception is kept in the
// item, the task is marked done, and CTask::Wait rethrows it, on every call,
// to whoever waits. WaitForTasks waits for every task first and then rethrows
// the first error in array order, so no task of a split job is still running
// when the caller's stack unwinds. TryRun never throws; its error waits for Wait.
//
// Shutdown. StopThreads lets each worker finish the task in its hands and
// join; tasks still pending stay queued and are not lost: Wait, TryRun and
// WaitForTasks run them on the calling thread, exactly as for a queue without
// workers. Posting after the stop reports "ShortTasks.GetNumThreads()" (for
// ShortTasks) and queues the task all the same. When a queue is destroyed with
// tasks still pending, those tasks are marked done without running and carry
// a CTaskAbandonedError for their waiters, so no later Wait blocks or touches
// the dead queue. Code that polls IsDone instead of waiting (the AI step)
// relies on running workers; after StopTaskThreads it must Wait instead.
//
// Lock order: each queue has one mutex; no operation here holds two locks.

#include "qor_core/qor_ptr.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_core/thread/qor_atomic_tbb.h"
#include "qor_core/thread/qor_thread_util.h"

#include <boost/core/noncopyable.hpp>
#include <boost/function.hpp>

#include <cstdint>
#include <deque>
#include <exception>
#include <stdexcept>
#include <thread>

class CTaskSystem;

enum ETaskState : int32_t
{
  TASK_STATE_QUEUED = 0,  // waiting in a queue
  TASK_STATE_STARTED = 1, // taken by a worker or by a waiting thread
  TASK_STATE_DONE = 2,    // finished (or abandoned); the event is signalled
};

using TaskWork = boost::function<void()>;

// What a waiter receives for a task whose queue was destroyed before anyone
// ran it.
class CTaskAbandonedError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// The shared state of one piece of work: the queue holds a reference while it
// is pending, the task handle holds one for as long as it lives.
struct STaskItem : public CQorRefCounted
{
  STaskItem();
  ~STaskItem() override;

  TaskWork _Work;
  SAtomicInt* nState;
  CThreadEvent _DoneEvent;
  // Set before the state becomes done; read only after it has.
  std::exception_ptr _pError;
};

// The handle a poster keeps, as TQorPtr<CTask>.
class CTask : public CQorRefCounted
{
public:
  CTask() = default;

  // True once the task has finished, successfully or not. Takes no lock.
  bool IsDone() const;
  // True when the task finished by throwing (or was abandoned); only
  // meaningful once IsDone.
  bool HasFailed() const;
  // Runs the task here if it is still queued; true when it ran it. Never
  // throws: an error of the work is kept for Wait.
  bool TryRun();
  // Runs the task here if it is still queued, else blocks until it is done;
  // then rethrows the work's exception, if any.
  void Wait();

private:
  friend class CTaskSystem;
  friend void WaitForTasks(CQorArray<TQorPtr<CTask>>& Tasks);

  // Wait without rethrowing; gives the work's error, if any.
  std::exception_ptr WaitForCompletion();

  TQorPtr<STaskItem> _pItem;
  CTaskSystem* _pTaskSystem = nullptr;
};

// One worker thread of a queue.
struct STaskThread
{
  std::thread* _pThread = nullptr; // owned; null when none
  bool _bStop = false;             // read and written under the queue's mutex
};

class CTaskSystem : private boost::noncopyable
{
public:
  // Worker count of the first post's automatic start: AutoStartPerCore for
  // GetNumWorkerThreads() workers (at least one), 0 for no automatic start (a
  // queue without workers runs its tasks on the threads that wait for them).
  static constexpr int32_t AutoStartPerCore = -1;
  explicit CTaskSystem(const char* pszName, int32_t nAutoStartThreads = 0);
  // Stops and joins the workers, then abandons the tasks still pending.
  ~CTaskSystem();

  void Post(TQorPtr<CTask>& pTaskOut, const TaskWork& Work);
  // n tasks, each with its own copy of Work, appended to TasksOut in order and
  // queued under one hold of the mutex.
  void PostMultiple(const TaskWork& Work, int32_t n, CQorArray<TQorPtr<CTask>>& TasksOut);

  // Runs Task on the calling thread if it is still queued; true when it did.
  bool RunIfQueued(CTask& Task);

  // Adds nThreads workers (also after a stop).
  void StartThreads(int32_t nThreads);
  // Stops and joins every worker. Pending tasks stay queued (see above).
  void StopThreads();
  int32_t GetNumThreads() const;
  int32_t GetNumPending() const;
  const CString& GetName() const { return _sName; }

private:
  // Starts the auto-start workers on first use, unless stopped since.
  void StartThreadsOnFirstUse();
  void StartThreadsLocked(int32_t nThreads);
  void WorkerLoop(STaskThread* pRecord);
  static TQorPtr<CTask> MakeTask(CTaskSystem* pTaskSystem, const TaskWork& Work);
  // Calls the work, keeps its exception, marks the item done and signals it.
  static void RunStartedItem(STaskItem& Item);

  mutable CMutex _Mutex;
  CConditionVariable _Cond;
  std::deque<TQorPtr<STaskItem>> _Pending;
  CQorArray<STaskThread*> _Threads;
  CString _sName;
  int32_t _nAutoStartThreads;
  bool _bAutoStartDone = false; // started once, or stopped: no more auto start
  int32_t _nThreadsMade = 0;    // numbers the worker names
};

extern CTaskSystem ShortTasks;
extern CTaskSystem LongTasks;

// Posting to ShortTasks; starts its workers on first use.
void PostShortTask(TQorPtr<CTask>& pTaskOut, const TaskWork& Work);
void PostShortTasks(const TaskWork& Work, int32_t n, CQorArray<TQorPtr<CTask>>& TasksOut);

// TryRun on every task in array order, then Wait on every task; rethrows the
// first error in array order once all are done.
void WaitForTasks(CQorArray<TQorPtr<CTask>>& Tasks);

// Hardware threads less one, the room of the posting thread (may be 0).
int32_t GetNumWorkerThreads();

// Starts the workers of ShortTasks and LongTasks that are not running yet.
void StartTaskThreads();
// Stops and joins the workers of both queues.
void StopTaskThreads();

// Splits the indices [0, nJobSize) into chunks of nChunkSize and handles them
// with Body(nFirst, nEnd) on the short-task workers and the calling thread:
// min(chunks, GetNumWorkerThreads() + 1) tasks each take the next chunk until
// none is left. Returns once every chunk is done; a chunk that throws does not
// stop the others, and the first error caught is rethrown at the end.
void RunSplitShortTasks(int32_t nJobSize, int32_t nChunkSize,
                        const boost::function<void(int32_t nFirst, int32_t nEnd)>& Body);
