#pragma once
// Keeping the network session alive while the game state is loaded or saved.
//
// A load or a save blocks the main thread for a long time; meanwhile the
// other machines must still hear from this one. RunBesideSessionUpdates runs
// the load's or save's worker on the calling thread and, on a task of its
// own, CSessionUpdateThreaded, which runs the session's network update
// (CSession::ThreadedUpdate: the connections only, no command is executed
// while the game state is being read or written) every millisecond until the
// worker ends:
//
//   RunBesideSessionUpdates(GetCurrentSession(), [&] { bRead = ReadTheSave(); });
//
// The worker never waits for the session task and the session task only
// waits for the worker's end, so the pair ends at any concurrency: with one
// thread the session task runs after the worker and stops at once. The
// worker runs isolated, so that the parallel passes it may run never hand
// the calling thread the session task. The done
// flag is process-wide (one load or save at a time); it is cleared when the
// pair starts and set when the worker ends, also when the worker throws (the
// exception then passes on once the session task has ended).

#include <functional>

class CSession;

// Whether the worker of the running (or last) load or save has ended.
bool IsLoadOrSaveDone();
void SetLoadOrSaveDone(bool bDone);

class CSessionUpdateThreaded
{
public:
  // pSession may be null: the task then ends at once.
  explicit CSessionUpdateThreaded(CSession* pSession) : _pSession(pSession) {}

  // Until the done flag is set: the session's network update, then a sleep
  // of 1 ms.
  void operator()() const;

private:
  CSession* _pSession;
};

// Main thread only; not re-entrant.
void RunBesideSessionUpdates(CSession* pSession, const std::function<void()>& Worker);
