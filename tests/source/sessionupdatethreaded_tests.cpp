#include "sessionupdatethreaded.h"

#include "karvanelib/session.h"

#include <catch2/catch.hpp>

#include <tbb/task_arena.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace
{
// Counts the network updates the session hands it.
class CCountingServer : public CServer
{
public:
  void PostCommand(CCommand* /*pCommand*/) override {}
  void Update(bool /*bWaitForTraffic*/) override {}
  void ThreadedUpdate() override { ++_nThreadedUpdates; }
  void ForwardCommand(CCommand* /*pCommand*/) override {}
  bool Connect() override { return true; }
  int32_t GetConnectionAddress(int32_t /*nUser*/) override { return -1; }
  uint16_t GetConnectionPort(int32_t /*nUser*/) override { return 65535; }
  void KickMachine(int32_t /*nMachine*/) override {}
  void BanMachine(int32_t /*nMachine*/) override {}
  void SendRaw(int32_t /*nConnection*/, const void* /*pData*/, int32_t /*nSize*/) override {}
  CString GetAddressText(int32_t /*nConnection*/) override { return CString(); }
  int32_t GetNumConnections() override { return 0; }

  int32_t Count() const { return _nThreadedUpdates.load(); }

private:
  std::atomic<int32_t> _nThreadedUpdates{0};
};

struct SSessionWithServer
{
  CSession Session;
  CCountingServer* pServer = new CCountingServer();
  SSessionWithServer() { Session.SetServer(pServer); }
};
} // namespace

TEST_CASE("The session is updated beside the worker and the update task ends with the worker",
          "[sessionupdate]")
{
  SSessionWithServer Machine;
  tbb::task_arena Arena(2);
  Arena.execute(
      [&]
      {
        RunBesideSessionUpdates(&Machine.Session,
                                [&]
                                {
                                  CHECK_FALSE(IsLoadOrSaveDone());
                                  // The worker waits for the network to be heard from.
                                  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                                  while (Machine.pServer->Count() < 3 && std::chrono::steady_clock::now() < Deadline)
                                    std::this_thread::yield();
                                });
      });
  CHECK(IsLoadOrSaveDone());
  const int32_t nAfter = Machine.pServer->Count();
  CHECK(nAfter >= 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  CHECK(Machine.pServer->Count() == nAfter);
}

TEST_CASE("With one thread, or without a session, the worker runs and neither waits for the other", "[sessionupdate]")
{
  SSessionWithServer Machine;
  CSession* pSession = GENERATE(true, false) ? &Machine.Session : nullptr;
  tbb::task_arena Single(1);
  bool bRan = false;
  Single.execute([&] { RunBesideSessionUpdates(pSession, [&] { bRan = true; }); });
  CHECK(bRan);
  CHECK(IsLoadOrSaveDone());
}

TEST_CASE("A worker that throws still ends the session task and sets the done flag, and the exception passes on",
          "[sessionupdate]")
{
  SSessionWithServer Machine;
  CHECK_THROWS_AS(RunBesideSessionUpdates(&Machine.Session, [] { throw std::runtime_error("worker failed"); }),
                  std::runtime_error);
  CHECK(IsLoadOrSaveDone());
  const int32_t nAfter = Machine.pServer->Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  CHECK(Machine.pServer->Count() == nAfter);
}
