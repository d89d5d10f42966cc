#include "sessionupdatethreaded.h"

#include "karvanelib/session.h"

#include "qor_core/thread/qor_thread_tbb.h"

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <atomic>

namespace
{
constexpr int32_t SESSION_UPDATE_INTERVAL_MILLISECONDS = 1;

std::atomic<bool> s_bLoadOrSaveDone{true};

// Sets the done flag on every exit from the worker.
class CDoneOnExit
{
public:
  CDoneOnExit() = default;
  ~CDoneOnExit() { SetLoadOrSaveDone(true); }
  CDoneOnExit(const CDoneOnExit&) = delete;
  CDoneOnExit& operator=(const CDoneOnExit&) = delete;
};
} // namespace

bool IsLoadOrSaveDone() { return s_bLoadOrSaveDone.load(); }

void SetLoadOrSaveDone(bool bDone) { s_bLoadOrSaveDone.store(bDone); }

void CSessionUpdateThreaded::operator()() const
{
  while (!IsLoadOrSaveDone() && _pSession != nullptr)
  {
    _pSession->ThreadedUpdate();
    ThreadSleep(SESSION_UPDATE_INTERVAL_MILLISECONDS);
  }
}

void RunBesideSessionUpdates(CSession* pSession, const std::function<void()>& Worker)
{
  SetLoadOrSaveDone(false);
  tbb::task_group Tasks;
  Tasks.run(CSessionUpdateThreaded(pSession));
  try
  {
    CDoneOnExit Done;
    // Isolated: while the worker waits in a parallel pass of its own, this
    // thread must not pick up the session task, which waits for the worker.
    tbb::this_task_arena::isolate(Worker);
  }
  catch (...)
  {
    Tasks.wait();
    throw;
  }
  Tasks.wait();
}
