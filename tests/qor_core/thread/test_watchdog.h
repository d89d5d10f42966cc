#pragma once
// Puts a time limit on a threaded test.
//
// A test that deadlocks cannot be unwound: the stuck threads hold its stack.
// The watchdog therefore ends the whole process, after saying which test hung,
// when the scope has not closed in time. The body stays on the test's own
// thread, so Catch2 assertions and engine-check captures work as usual.
//
//   CTestWatchdog Watchdog("split job", std::chrono::seconds(20));

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class CTestWatchdog
{
public:
  CTestWatchdog(std::string sWhat, std::chrono::milliseconds Limit) : _sWhat(std::move(sWhat))
  {
    _Thread = std::thread(
        [this, Limit]
        {
          std::unique_lock<std::mutex> Lock(_Mutex);
          if (!_Cond.wait_for(Lock, Limit, [this] { return _bDone; }))
          {
            std::fprintf(stderr, "TIMEOUT: \"%s\" did not finish within %lld ms\n", _sWhat.c_str(),
                         static_cast<long long>(Limit.count()));
            std::fflush(stderr);
            std::_Exit(3);
          }
        });
  }

  ~CTestWatchdog()
  {
    {
      std::lock_guard<std::mutex> Lock(_Mutex);
      _bDone = true;
    }
    _Cond.notify_all();
    _Thread.join();
  }

  CTestWatchdog(const CTestWatchdog&) = delete;
  CTestWatchdog& operator=(const CTestWatchdog&) = delete;

private:
  std::string _sWhat;
  std::mutex _Mutex;
  std::condition_variable _Cond;
  bool _bDone = false;
  std::thread _Thread;
};

// Polls Predicate until it holds or the limit passes; true when it held.
template <typename TPredicate>
bool WaitUntil(TPredicate Predicate, std::chrono::milliseconds Limit = std::chrono::seconds(10))
{
  const auto Deadline = std::chrono::steady_clock::now() + Limit;
  while (!Predicate())
  {
    if (std::chrono::steady_clock::now() >= Deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
