#include "karvanelib/largefilehandler.h"

#include "karvanelib/id.h"
#include "karvanelib/order.h"
#include "karvanelib/session.h"

#include "qor_core/blob.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_core/vfs_fixture.h"
#include "support/assert_capture.h"

#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Two machines in one process, joined by a loopback network. Every command
// travels as its wire bytes and enters through CSession::ReceiveCommandBytes,
// as it would from a socket.
//
// Both machines register their handler under the same CID, but a process has
// one reference registry: while a machine runs, only its own objects are
// registered (Enter/Leave below), so each machine sees what it would see
// alone.

namespace
{
double g_fNow = 100.0;
double FakeClock() { return g_fNow; }

struct SPackage
{
  int32_t nFrom = 0;
  int32_t nTo = 0;
  bool bAsynchronous = false;
  std::vector<char> aBytes;
};

// What a package carries, read back for filters.
struct SPackageView
{
  int32_t nToken = -1;
  int32_t nChunkIndex = -1;
};

SPackageView View(const SPackage& Package)
{
  SPackageView Result;
  std::unique_ptr<CCommand> pCommand(CreateCommandFromBlob(Package.aBytes.data(), static_cast<int32_t>(Package.aBytes.size())));
  if (pCommand == nullptr)
    return Result;
  Result.nToken = pCommand->GetCommandToken();
  if (const auto* pChunk = dynamic_cast<const CSendChunk*>(pCommand.get()))
    Result.nChunkIndex = pChunk->GetChunkIndex();
  if (const auto* pAck = dynamic_cast<const CChunkReceived*>(pCommand.get()))
    Result.nChunkIndex = pAck->GetChunkID();
  return Result;
}

class CLoopbackNetwork;

class CLoopbackServer : public CServer
{
public:
  CLoopbackServer(CLoopbackNetwork& Network, int32_t nMachine) : _Network(Network), _nMachine(nMachine) {}

  void PostCommand(CCommand* pCommand) override;
  void Update(bool /*bWaitForTraffic*/) override {}
  void ThreadedUpdate() override {}
  void ForwardCommand(CCommand* /*pCommand*/) override {}
  bool Connect() override { return true; }
  int32_t GetConnectionAddress(int32_t nUser) override { return 100 + nUser; }
  uint16_t GetConnectionPort(int32_t nUser) override { return static_cast<uint16_t>(7000 + nUser); }
  void KickMachine(int32_t /*nMachine*/) override {}
  void BanMachine(int32_t /*nMachine*/) override {}
  void SendRaw(int32_t /*nConnection*/, const void* /*pData*/, int32_t /*nSize*/) override {}
  CString GetAddressText(int32_t /*nConnection*/) override { return CString(); }
  int32_t GetNumConnections() override { return 1; }

  void Arrive(CCommand* pCommand, bool bAsynchronous)
  {
    if (bAsynchronous)
      _AsynchronousCommands.AddTail(pCommand);
    else
      _ReleasedCommands.AddTail(pCommand);
  }

private:
  CLoopbackNetwork& _Network;
  int32_t _nMachine;
};

class CTestListener : public CLargefileListener
{
public:
  explicit CTestListener(CSession& Session) : _Session(Session) {}

  void OnChunkAcknowledged(int32_t nUser, int32_t nChunkIndex, float fProgress, bool /*bAnnounceDone*/) override
  {
    aAcks.emplace_back(nUser, nChunkIndex);
    fLastProgress = fProgress;
    if (pSending != nullptr && nUser == pSending->GetPeer())
      pSending->SendNextChunk(nChunkIndex);
  }
  void OnTransferStarted(CLargefileHandler* pHandler) override
  {
    ++nStarts;
    for (const auto& pOwned : aReceiving)
      if (pOwned.get() == pHandler)
        return;
    aReceiving.emplace_back(pHandler);
  }
  CSession* GetSession() override { return &_Session; }

  CSession& _Session;
  CLargefileHandler* pSending = nullptr;
  std::vector<std::unique_ptr<CLargefileHandler>> aReceiving;
  std::vector<std::pair<int32_t, int32_t>> aAcks;
  float fLastProgress = -1.0f;
  int32_t nStarts = 0;
};

struct SMachine
{
  SMachine(CLoopbackNetwork& Network, int32_t nId, bool bHost) : nId(nId), Listener(Session)
  {
    pServer = new CLoopbackServer(Network, nId);
    Session.SetServer(pServer);
    Session.SetHost(bHost);
    Session.SetLocalMachineId(nId);
    Session.SetState(SESSION_CONNECTED);
    aRegistered.emplace_back(&Listener, LARGEFILE_LISTENER_ID);
  }

  CLargefileHandler* Receiving() { return Listener.aReceiving.empty() ? nullptr : Listener.aReceiving.back().get(); }

  int32_t nId;
  CSession Session;
  CLoopbackServer* pServer = nullptr;
  CTestListener Listener;
  std::unique_ptr<CLargefileHandler> pSending;
  // This machine's registered objects while another machine runs.
  std::vector<std::pair<CReferenceObject*, CID>> aRegistered;
  std::vector<ECommandReceiveResult> aReceived;
};

class CLoopbackNetwork
{
public:
  CLoopbackNetwork()
  {
    ThreadSetMainThread();
    InitReferenceTables(0, 1);
    g_fNow = 100.0;
    SetLargefileClock(&FakeClock);
    Sender = std::make_unique<SMachine>(*this, 1, true);
    Receiver = std::make_unique<SMachine>(*this, 2, false);
  }
  ~CLoopbackNetwork()
  {
    SetLargefileClock(nullptr);
    // The objects unregister themselves as they go, whichever machine they
    // belong to.
    Receiver.reset();
    Sender.reset();
  }

  SMachine& Machine(int32_t nId) { return nId == 1 ? *Sender : *Receiver; }

  void Enter(SMachine& M)
  {
    for (auto& [pObject, Id] : M.aRegistered)
    {
      // The registry has no way back for an object destroyed once: its
      // re-creation reports, and registers it all the same.
      {
        CAssertCapture Expected;
        pObject->Create(Id, false);
      }
      REQUIRE(CReferenceObject::GetById(Id) == pObject);
    }
    M.aRegistered.clear();
  }
  void Leave(SMachine& M)
  {
    CQorArray<CReferenceObject*> aObjects;
    CollectReferenceObjectsOfType(LARGEFILE_ID_TYPE, aObjects);
    CollectReferenceObjectsOfType(static_cast<uint32_t>(LARGEFILE_LISTENER_ID.GetType()), aObjects);
    for (CReferenceObject* pObject : aObjects)
    {
      M.aRegistered.emplace_back(pObject, pObject->GetId());
      pObject->Destroy();
    }
  }
  void RunOn(SMachine& M, const std::function<void()>& Action)
  {
    Enter(M);
    Action();
    Leave(M);
  }

  // Sends the command's bytes straight to a machine, as if nFrom had posted
  // it; the command is deleted.
  void Inject(CCommand* pCommand, int32_t nFrom, int32_t nTo)
  {
    pCommand->SetSender(nFrom);
    pCommand->SetAsynchronous(true);
    CBlob Blob;
    REQUIRE(WriteCommand(*pCommand, Blob));
    delete pCommand;
    const char* p = reinterpret_cast<const char*>(Blob.GetData());
    aInFlight.push_back(SPackage{nFrom, nTo, true, std::vector<char>(p, p + Blob.GetSize())});
  }

  void Send(int32_t nFrom, CCommand* pCommand)
  {
    CBlob Blob;
    REQUIRE(WriteCommand(*pCommand, Blob));
    const char* p = reinterpret_cast<const char*>(Blob.GetData());
    std::vector<char> aBytes(p, p + Blob.GetSize());
    if (pCommand->IsAsynchronous())
    {
      // Targeted commands never go to the host address.
      REQUIRE(pCommand->GetRecipientAdress() != KARVANE_HOST);
      aInFlight.push_back(SPackage{nFrom, pCommand->GetRecipientAdress() - 100, true, std::move(aBytes)});
    }
    else
    {
      for (int32_t nTo : {1, 2})
        aInFlight.push_back(SPackage{nFrom, nTo, false, aBytes});
    }
    delete pCommand;
  }

  // Delivers what is in flight (through the filter), then runs each
  // machine's session once. False when nothing was in flight.
  bool Round()
  {
    if (aInFlight.empty())
      return false;
    std::deque<SPackage> aDelivering;
    aDelivering.swap(aInFlight);
    for (SPackage& Package : aDelivering)
    {
      if (Filter && !Filter(Package))
        continue;
      SMachine& To = Machine(Package.nTo);
      CCommand* pCommand = nullptr;
      const ECommandReceiveResult eResult = To.Session.ReceiveCommandBytes(
          Package.aBytes.data(), static_cast<int32_t>(Package.aBytes.size()), Package.nFrom, &pCommand);
      To.aReceived.push_back(eResult);
      if (pCommand != nullptr)
        To.pServer->Arrive(pCommand, Package.bAsynchronous);
    }
    for (SMachine* pMachine : {Sender.get(), Receiver.get()})
      RunOn(*pMachine, [pMachine] { pMachine->Session.Update(); });
    return true;
  }

  int32_t RunUntilQuiet(int32_t nMaxRounds = 1000)
  {
    int32_t nRounds = 0;
    while (nRounds < nMaxRounds && Round())
      ++nRounds;
    REQUIRE(nRounds < nMaxRounds);
    return nRounds;
  }

  // The sender's handler for the receiver, with the blob announced and the
  // first chunk on its way.
  CLargefileHandler& StartTransfer(const CBlob& Blob, const char* pszName = "autosave.tavo", int32_t nChecksum = 77)
  {
    RunOn(*Sender, [&] {
      if (Sender->pSending == nullptr)
      {
        Sender->pSending = std::make_unique<CLargefileHandler>(NewLargefileHandlerId(), Receiver->nId);
        Sender->pSending->SetSession(&Sender->Session);
        Sender->Listener.pSending = Sender->pSending.get();
      }
      Sender->pSending->SetNameAndChecksum(pszName, nChecksum);
      Sender->pSending->StartSending(Blob, false);
      Sender->pSending->SendNextChunk(-1);
    });
    return *Sender->pSending;
  }

  std::unique_ptr<SMachine> Sender;
  std::unique_ptr<SMachine> Receiver;
  std::deque<SPackage> aInFlight;
  // False drops the package; it may also change it.
  std::function<bool(SPackage&)> Filter;
};

void CLoopbackServer::PostCommand(CCommand* pCommand)
{
  _Network.Send(_nMachine, pCommand);
}

CBlob PatternBlob(int32_t nSize, int32_t nSeed = 0)
{
  CBlob Blob;
  Blob.SetSize(nSize);
  for (int32_t i = 0; i < nSize; ++i)
    Blob.GetData()[i] = static_cast<int8_t>((i * 31 + nSeed * 7 + (i >> 8)) & 0xFF);
  return Blob;
}

bool SameBytes(const CBlob& A, const CBlob& B)
{
  if (A.GetSize() != B.GetSize())
    return false;
  for (int32_t i = 0; i < A.GetSize(); ++i)
    if (A.GetData()[i] != B.GetData()[i])
      return false;
  return true;
}

CBlob Bytes(int32_t nSize)
{
  return PatternBlob(nSize, 3);
}
} // namespace

TEST_CASE("A blob crosses the loopback network chunk by chunk, each acknowledged", "[largefile]")
{
  struct SCase
  {
    int32_t nSize;
    int32_t nChunks;
  };
  const SCase Case = GENERATE(values<SCase>({{0, 0}, {1, 1}, {32768, 1}, {32769, 2}, {3 * 32768 + 5, 4}}));
  CAPTURE(Case.nSize);

  CLoopbackNetwork Network;
  const CBlob Blob = PatternBlob(Case.nSize);
  CLargefileHandler& Sending = Network.StartTransfer(Blob);
  CHECK(Sending.GetChunkCount() == Case.nChunks);
  CHECK(Sending.GetQueuedChunkCount() == std::max(0, Case.nChunks - 1));

  Network.RunUntilQuiet();

  CLargefileHandler* pReceived = Network.Receiver->Receiving();
  REQUIRE(pReceived != nullptr);
  CHECK(pReceived->GetId() == Sending.GetId());
  CHECK(pReceived->GetName() == "autosave.tavo");
  CHECK(pReceived->GetChecksum() == 77);
  CHECK(pReceived->IsFinished());
  CHECK(SameBytes(pReceived->GetData(), Blob));
  CHECK(Sending.GetQueuedChunkCount() == 0);
  CHECK(Sending.GetLastSentIndex() == Case.nChunks - 1);

  // Every machine hears every acknowledgement, in order, from the receiver.
  for (SMachine* pMachine : {Network.Sender.get(), Network.Receiver.get()})
  {
    const auto& aAcks = pMachine->Listener.aAcks;
    REQUIRE(static_cast<int32_t>(aAcks.size()) == Case.nChunks);
    for (int32_t i = 0; i < Case.nChunks; ++i)
      CHECK(aAcks[i] == std::make_pair(2, i));
  }
  if (Case.nChunks > 0)
    CHECK(Network.Sender->Listener.fLastProgress == Approx(1.0f));
  for (ECommandReceiveResult eResult : Network.Receiver->aReceived)
    CHECK(eResult == COMMAND_RECEIVE_ACCEPTED);
}

TEST_CASE("A lost chunk is resent after the time-out and a late duplicate is refused", "[largefile]")
{
  CLoopbackNetwork Network;
  const CBlob Blob = PatternBlob(3 * 32768);
  CLargefileHandler& Sending = Network.StartTransfer(Blob);

  SECTION("lost: the transfer stalls until the sender's time-out")
  {
    bool bDropped = false;
    Network.Filter = [&](SPackage& Package) {
      const SPackageView Seen = View(Package);
      if (!bDropped && Seen.nToken == _sendchunk_ && Seen.nChunkIndex == 1)
      {
        bDropped = true;
        return false;
      }
      return true;
    };
    Network.RunUntilQuiet();
    REQUIRE(bDropped);
    CHECK(Network.Receiver->Receiving()->GetReceivedCount() == 1);

    // Chunks still queued: 10 seconds.
    g_fNow += 10.0;
    Network.RunOn(*Network.Sender, [&] { Sending.Update(); });
    CHECK(Network.aInFlight.empty());
    g_fNow += 0.5;
    Network.RunOn(*Network.Sender, [&] { Sending.Update(); });
    CHECK(Network.aInFlight.size() == 1);
    Network.RunUntilQuiet();
    CHECK(SameBytes(Network.Receiver->Receiving()->GetData(), Blob));
  }

  SECTION("late: the original and the resend both arrive")
  {
    std::vector<SPackage> aHeld;
    Network.Filter = [&](SPackage& Package) {
      const SPackageView Seen = View(Package);
      if (aHeld.empty() && Seen.nToken == _sendchunk_ && Seen.nChunkIndex == 1)
      {
        aHeld.push_back(Package);
        return false;
      }
      return true;
    };
    Network.RunUntilQuiet();
    Network.Filter = nullptr;
    g_fNow += 11.0;
    Network.RunOn(*Network.Sender, [&] { Sending.Update(); });
    // The delayed original arrives right after the resend.
    Network.aInFlight.push_back(aHeld.front());

    CAssertCapture Capture;
    Network.RunUntilQuiet();
    CHECK(Capture.Count("Recieved the wrong chunk! ") == 1);
    // The duplicate was answered with the last accepted index, which no
    // longer matches the sender's last sent chunk.
    CHECK(Capture.Count("Last received chunk did not match the last sent!") == 1);
    const auto& aAcks = Network.Sender->Listener.aAcks;
    CHECK(std::count(aAcks.begin(), aAcks.end(), std::make_pair(2, 1)) == 2);
    CHECK(SameBytes(Network.Receiver->Receiving()->GetData(), Blob));
  }
}

TEST_CASE("A sender that starts over replaces what the receiver had", "[largefile]")
{
  CLoopbackNetwork Network;
  const CBlob First = PatternBlob(4 * 32768, 1);
  const CBlob Second = PatternBlob(2 * 32768 + 9, 2);
  Network.StartTransfer(First, "first.tavo", 1);
  // Chunks 0 and 1 accepted; the acknowledgement of 1 is on its way.
  for (int32_t i = 0; i < 3; ++i)
    REQUIRE(Network.Round());
  REQUIRE(Network.Receiver->Receiving()->GetReceivedCount() == 2);

  CAssertCapture Capture;
  Network.StartTransfer(Second, "second.tavo", 2);
  Network.RunUntilQuiet();

  // The old acknowledgement met the new transfer and was ignored.
  CHECK(Capture.Count("Last received chunk did not match the last sent!") == 1);
  CLargefileHandler* pReceived = Network.Receiver->Receiving();
  CHECK(Network.Receiver->Listener.aReceiving.size() == 1);
  CHECK(Network.Receiver->Listener.nStarts == 2);
  CHECK(pReceived->GetName() == "second.tavo");
  CHECK(pReceived->GetChunkCount() == 3);
  CHECK(pReceived->GetReceivedCount() == 3);
  CHECK(SameBytes(pReceived->GetData(), Second));
}

TEST_CASE("The receiver refuses chunks beyond the announcement and bad announcements", "[largefile]")
{
  CLoopbackNetwork Network;
  const CID Id = NewLargefileHandlerId();
  const CRef<CLargefileHandler> Handler(Id);

  SECTION("more chunks than announced")
  {
    Network.Inject(new CStartFileTransfer(1, Handler, 2, 5, "small"), 1, 2);
    Network.Inject(new CSendChunk(Bytes(100), 0, Handler, 2), 1, 2);
    Network.Inject(new CSendChunk(Bytes(100), 1, Handler, 2), 1, 2);
    Network.Inject(new CSendChunk(Bytes(100), 2, Handler, 2), 1, 2);
    Network.RunUntilQuiet();
    CLargefileHandler* pReceived = Network.Receiver->Receiving();
    REQUIRE(pReceived != nullptr);
    CHECK(pReceived->IsFinished());
    CHECK(pReceived->GetData().GetSize() == 100);
    // Only the accepted chunk was answered.
    CHECK(Network.Sender->Listener.aAcks.size() == 1);
  }

  SECTION("a chunk larger than the chunk size is discarded by the session")
  {
    Network.Inject(new CStartFileTransfer(2, Handler, 2, 5, "two"), 1, 2);
    Network.Inject(new CSendChunk(Bytes(LARGEFILE_CHUNK_SIZE + 1), 0, Handler, 2), 1, 2);
    Network.RunUntilQuiet();
    CLargefileHandler* pReceived = Network.Receiver->Receiving();
    REQUIRE(pReceived != nullptr);
    CHECK(pReceived->GetReceivedCount() == 0);
    CHECK(pReceived->GetData().IsEmpty());
    CHECK(Network.Sender->Listener.aAcks.empty());
  }

  SECTION("announcements that are never taken")
  {
    struct SBad
    {
      int32_t nChunks;
      CID Id;
    };
    const SBad Bad = GENERATE_COPY(values<SBad>({{-1, Id},
                                                 {INT_MIN, Id},
                                                 {LARGEFILE_MAX_CHUNKS + 1, Id},
                                                 {INT_MAX, Id},
                                                 {3, CID(4713, 9)},
                                                 {3, CID(LARGEFILE_LISTENER_ID)}}));
    CAPTURE(Bad.nChunks, Bad.Id.GetType());
    Network.Inject(new CStartFileTransfer(Bad.nChunks, CRef<CLargefileHandler>(Bad.Id), 2, 5, "bad"), 1, 2);
    Network.Inject(new CSendChunk(Bytes(10), 0, CRef<CLargefileHandler>(Bad.Id), 2), 1, 2);
    Network.RunUntilQuiet();
    CHECK(Network.Receiver->Listener.nStarts == 0);
    CHECK(Network.Receiver->Receiving() == nullptr);
    CQorArray<CReferenceObject*> aHandlers;
    Network.Enter(*Network.Receiver);
    CollectReferenceObjectsOfType(LARGEFILE_ID_TYPE, aHandlers);
    CHECK(aHandlers.IsEmpty());
    CHECK(dynamic_cast<CTestListener*>(CReferenceObject::GetById(LARGEFILE_LISTENER_ID)) == &Network.Receiver->Listener);
    Network.Leave(*Network.Receiver);
  }

  SECTION("the largest announcement reserves nothing up front")
  {
    Network.Inject(new CStartFileTransfer(LARGEFILE_MAX_CHUNKS, Handler, 2, 5, "big"), 1, 2);
    Network.RunUntilQuiet();
    CLargefileHandler* pReceived = Network.Receiver->Receiving();
    REQUIRE(pReceived != nullptr);
    CHECK(pReceived->GetChunkCount() == LARGEFILE_MAX_CHUNKS);
    CHECK(pReceived->GetData().GetCapacity() == 0);
  }

  SECTION("bytes that are no command")
  {
    const std::vector<char> aGarbage = {'\x01', '\x00', '\x7f', 'x', 'y'};
    Network.aInFlight.push_back(SPackage{1, 2, true, aGarbage});
    CAssertCapture Capture;
    Network.RunUntilQuiet();
    REQUIRE(Network.Receiver->aReceived.size() == 1);
    CHECK(Network.Receiver->aReceived[0] != COMMAND_RECEIVE_ACCEPTED);
  }
}

TEST_CASE("A handler takes packets only from the machine it is bound to", "[largefile]")
{
  // Machine 1 (the host) sends to machine 2; machine 3 is a third client
  // whose packets carry its true sender stamp.
  CLoopbackNetwork Network;
  const CBlob Blob = PatternBlob(3 * 32768 + 7);
  CLargefileHandler& Sending = Network.StartTransfer(Blob);
  REQUIRE(Network.Round()); // announced; chunk 0 accepted
  // Outside its machine's turn the handler is unregistered (its type marks it
  // deleted); the number is what both machines share.
  const CID SendingId(LARGEFILE_ID_TYPE, Sending.GetId().GetID());
  const CRef<CLargefileHandler> Handler(SendingId);

  struct SCase
  {
    const char* pszName;
    std::function<CCommand*()> Make;
    int32_t nFrom;
    int32_t nTo;
    const char* pszReason;
  };
  const std::vector<SCase> Cases = {
      {"an announcement under the host's sending handler, from another client",
       [&] { return new CStartFileTransfer(1, Handler, 1, 0, "x"); }, 3, 1, "the handler is sending"},
      {"an announcement under the host's sending handler, from its own receiver",
       [&] { return new CStartFileTransfer(0, Handler, 1, 0, "x"); }, 2, 1, "the handler is sending"},
      {"a chunk into the host's sending handler", [&] { return new CSendChunk(Bytes(10), 0, Handler, 1); }, 2, 1,
       "the handler is sending"},
      {"a chunk into the receiver's handler from another client",
       [&] { return new CSendChunk(Bytes(10), 1, Handler, 2); }, 3, 2, "the handler belongs to another machine"},
      {"an announcement under the receiver's handler from another client",
       [&] { return new CStartFileTransfer(1, Handler, 2, 0, "x"); }, 3, 2, "the handler belongs to another machine"},
      {"an acknowledgement in the receiver's name from another client",
       [&] { return new CChunkReceived(0, 2, CFixedPoint(), false); }, 3, 1,
       "the acknowledgement names another machine"},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszName);
    CScopedCapturingLogger Log;
    const size_t nAcks = Network.Sender->Listener.aAcks.size();
    const int32_t nStarts = Network.Machine(Case.nTo).Listener.nStarts;
    Network.Inject(Case.Make(), Case.nFrom, Case.nTo);
    // Only the injected packet: the transfer itself waits.
    std::deque<SPackage> aHeld;
    aHeld.swap(Network.aInFlight);
    Network.aInFlight.push_back(aHeld.back());
    aHeld.pop_back();
    REQUIRE(Network.Round());
    CHECK(Network.Machine(Case.nTo).aReceived.back() == COMMAND_RECEIVE_ACCEPTED);
    CHECK(Log->Count(Case.pszReason) == 1);
    CHECK(Network.Sender->Listener.aAcks.size() == nAcks);
    CHECK(Network.Machine(Case.nTo).Listener.nStarts == nStarts);
    CHECK(Sending.GetData().IsEmpty());
    CHECK(Network.Receiver->Receiving()->GetReceivedCount() == 1);
    Network.aInFlight.swap(aHeld);
    Network.aInFlight.insert(Network.aInFlight.end(), aHeld.begin(), aHeld.end());
  }

  // The transfer goes on as if nothing had come.
  Network.RunUntilQuiet();
  CHECK(SameBytes(Network.Receiver->Receiving()->GetData(), Blob));
  CHECK(Sending.GetQueuedChunkCount() == 0);
  CHECK(Network.Receiver->Receiving()->GetPeer() == 1);
}

TEST_CASE("A machine has at most one open receiving transfer on another", "[largefile]")
{
  CLoopbackNetwork Network;
  const CRef<CLargefileHandler> First(NewLargefileHandlerId());
  const CRef<CLargefileHandler> Second(NewLargefileHandlerId());
  auto Handlers = [&] {
    CQorArray<CReferenceObject*> aHandlers;
    Network.Enter(*Network.Receiver);
    CollectReferenceObjectsOfType(LARGEFILE_ID_TYPE, aHandlers);
    Network.Leave(*Network.Receiver);
    return aHandlers.GetSize();
  };

  Network.Inject(new CStartFileTransfer(2, First, 2, 5, "first"), 1, 2);
  Network.RunUntilQuiet();
  REQUIRE(Handlers() == 1);

  {
    CScopedCapturingLogger Log;
    for (int32_t i = 0; i < 50; ++i)
      Network.Inject(new CStartFileTransfer(LARGEFILE_MAX_CHUNKS, CRef<CLargefileHandler>(NewLargefileHandlerId()), 2,
                                            5, "more"),
                     1, 2);
    {
      CAssertCapture Capture; // the writer reports a NOID reference
      Network.Inject(new CStartFileTransfer(1, CRef<CLargefileHandler>(), 2, 5, "no id"), 1, 2);
    }
    Network.RunUntilQuiet();
    CHECK(Log->Count("the machine has a transfer open") == 51);
    CHECK(Handlers() == 1);
    CHECK(Network.Receiver->Listener.nStarts == 1);
  }

  // Its own re-announcement starts the open transfer over in the same handler.
  Network.Inject(new CStartFileTransfer(1, First, 2, 6, "first again"), 1, 2);
  Network.Inject(new CSendChunk(Bytes(100), 0, First, 2), 1, 2);
  Network.RunUntilQuiet();
  CHECK(Handlers() == 1);
  CHECK(Network.Receiver->Listener.nStarts == 2);
  CLargefileHandler* pFirst = Network.Receiver->Receiving();
  REQUIRE(pFirst != nullptr);
  CHECK(pFirst->GetName() == "first again");
  CHECK(pFirst->IsFinished());

  // Once it is finished, the next one is taken.
  Network.Inject(new CStartFileTransfer(1, Second, 2, 7, "second"), 1, 2);
  Network.RunUntilQuiet();
  CHECK(Handlers() == 2);
  CHECK(Network.Receiver->Listener.nStarts == 3);
  // A finished transfer can be announced again while another is open only
  // by refusing it: the second is open now.
  {
    CScopedCapturingLogger Log;
    Network.Inject(new CStartFileTransfer(1, First, 2, 8, "first once more"), 1, 2);
    Network.RunUntilQuiet();
    CHECK(Log->Count("the machine has a transfer open") == 1);
    CHECK(pFirst->GetName() == "first again");
  }
}

TEST_CASE("OnChunk names each refusal, stores nothing and answers with the last accepted index", "[largefile]")
{
  CLoopbackNetwork Network;
  SMachine& Receiver = *Network.Receiver;
  Network.Enter(Receiver);
  CLargefileHandler Handler(NewLargefileHandlerId(), 1);
  Handler.SetSession(&Receiver.Session);
  REQUIRE(Handler.PrepareReceive(3));
  REQUIRE(Handler.OnChunk(Bytes(LARGEFILE_CHUNK_SIZE), 0) == LARGEFILE_CHUNK_ACCEPTED);
  Network.aInFlight.clear();

  struct SCase
  {
    int32_t nIndex;
    int32_t nSize;
    ELargefileChunkResult eResult;
  };
  const SCase Case = GENERATE(values<SCase>({
      {0, 10, LARGEFILE_CHUNK_DUPLICATE},
      {2, 10, LARGEFILE_CHUNK_OUT_OF_ORDER},
      {-1, 10, LARGEFILE_CHUNK_INDEX_OUT_OF_RANGE},
      {INT_MIN, 10, LARGEFILE_CHUNK_INDEX_OUT_OF_RANGE},
      {3, 10, LARGEFILE_CHUNK_INDEX_OUT_OF_RANGE},
      {INT_MAX, 10, LARGEFILE_CHUNK_INDEX_OUT_OF_RANGE},
      {1, 0, LARGEFILE_CHUNK_BAD_SIZE},
      {1, LARGEFILE_CHUNK_SIZE + 1, LARGEFILE_CHUNK_BAD_SIZE},
  }));
  CAPTURE(Case.nIndex, Case.nSize);

  CAssertCapture Capture;
  CHECK(Handler.OnChunk(Bytes(Case.nSize), Case.nIndex) == Case.eResult);
  CHECK(Capture.Count("Recieved the wrong chunk! ") == 1);
  CHECK(Handler.GetReceivedCount() == 1);
  CHECK(Handler.GetData().GetSize() == LARGEFILE_CHUNK_SIZE);
  REQUIRE(Network.aInFlight.size() == 2);
  CHECK(View(Network.aInFlight.front()).nToken == _chunkreceived_);
  CHECK(View(Network.aInFlight.front()).nChunkIndex == 0);

  // The right chunk is still taken afterwards.
  Network.aInFlight.clear();
  CHECK(Handler.OnChunk(Bytes(5), 1) == LARGEFILE_CHUNK_ACCEPTED);
  CHECK(Handler.IsLastChunk());
  Network.Leave(Receiver);
}

TEST_CASE("A chunk before any announcement or acceptance is not answered", "[largefile]")
{
  CLoopbackNetwork Network;
  Network.Enter(*Network.Receiver);
  CLargefileHandler Handler(NewLargefileHandlerId(), 1);
  Handler.SetSession(&Network.Receiver->Session);

  CHECK(Handler.OnChunk(Bytes(10), 0) == LARGEFILE_CHUNK_IGNORED_FINISHED);
  REQUIRE(Handler.PrepareReceive(2));
  {
    CAssertCapture Capture;
    CHECK(Handler.OnChunk(Bytes(10), 1) == LARGEFILE_CHUNK_OUT_OF_ORDER);
  }
  // An acknowledgement of -1 would be an invalid command on every machine.
  CHECK(Network.aInFlight.empty());
  {
    CAssertCapture Capture;
    CHECK_FALSE(Handler.PrepareReceive(-3));
    CHECK_FALSE(Handler.PrepareReceive(LARGEFILE_MAX_CHUNKS + 1));
    CHECK(Capture.Count() == 2);
  }
  CHECK(Handler.GetChunkCount() == 2);
  CHECK(Handler.GetProgress() == 0.0f);
  Network.Leave(*Network.Receiver);
}

TEST_CASE("The sender resends after 10 seconds while chunks are queued and 30 once none are", "[largefile]")
{
  CLoopbackNetwork Network;
  CLargefileHandler& Sending = Network.StartTransfer(PatternBlob(2 * 32768));
  Network.RunUntilQuiet();
  REQUIRE(Sending.GetQueuedChunkCount() == 0);

  const double fLast = Sending.GetLastActivity();
  g_fNow = fLast + 29.0;
  Network.RunOn(*Network.Sender, [&] { Sending.Update(); });
  CHECK(Network.aInFlight.empty());
  g_fNow = fLast + 30.5;
  Network.RunOn(*Network.Sender, [&] { Sending.Update(); });
  REQUIRE(Network.aInFlight.size() == 1);
  CHECK(View(Network.aInFlight.front()).nChunkIndex == 1);
  CHECK(Sending.GetLastActivity() == g_fNow);

  // The finished receiver ignores it and says nothing.
  const size_t nAcks = Network.Sender->Listener.aAcks.size();
  Network.RunUntilQuiet();
  CHECK(Network.Sender->Listener.aAcks.size() == nAcks);
}

TEST_CASE("The transfer commands check their members", "[largefile]")
{
  CAssertCapture Capture;
  CHECK(CStartFileTransfer(0, CRef<CLargefileHandler>(), 2, 0, "").IsValid());
  CHECK_FALSE(CStartFileTransfer().IsValid());
  CHECK_FALSE(CSendChunk().IsValid());
  CHECK(CSendChunk(Bytes(1), 0, CRef<CLargefileHandler>(), 2).IsValid());
  CHECK(CChunkReceived(0, 2, CFixedPoint(), false).IsValid());
  CHECK(Capture.Count() == 0);
  CHECK_FALSE(CChunkReceived().IsValid());
  CHECK(Capture.Count("_nUserId != -1 && _nChunkID != -1") == 1);

  // Targeted when asynchronous, else posted to every machine.
  CSendChunk Chunk;
  CHECK(Chunk.IsAlwaysSent());
  Chunk.SetAsynchronous(true);
  CHECK_FALSE(Chunk.IsAlwaysSent());
  CHECK(Chunk.IsSessionCommand());
  CHECK(Chunk.IsHotJoinCommand());
}
