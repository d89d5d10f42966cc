// Feeds bytes as command packets from client machines into the session of an
// in-process host, as its network server would: each packet goes through
// CSession::ReceiveCommandBytes and, when accepted, into the server's tick or
// asynchronous list, and the session executes what it released. The host has
// a large-file listener and a transfer of its own under way to machine 3, so
// packets reach every large-file handler path: announcements, chunks and
// acknowledgements, honest or spoofed. No input may crash, hang or grow
// memory without bound (the host keeps at most one open receiving transfer
// per machine, each capped).
//
// Input: a sequence of packets, each
//   from (u8, machine 2 to 5), op (u8), then by op & 3:
//     0 raw      len (u16), the wire bytes
//     1 start    handler (u8), chunk count (u16), target (u8)
//     2 chunk    handler (u8), index (u16), size (u16)
//     3 ack      user (u8), index (u16)
//   op & 4: delivered as a tick command (else asynchronous)
//   op & 8: the session updates after this packet
//   op & 16: 31 seconds pass and the host's sending handler updates
// Handler bytes name {26, byte}; 254 names the host's sending handler and
// 255 no handler. The structured forms are written with WriteCommand and go
// through the same bytes-in path as raw ones. Engine checks that hostile
// packets trip (a wrong chunk, an invalid acknowledgement) are reported and
// ignored.

#include "karvanelib/id.h"
#include "karvanelib/largefilehandler.h"
#include "karvanelib/order.h"
#include "karvanelib/session.h"

#include "qor_core/assert.h"
#include "qor_core/blob.h"
#include "qor_core/log.h"
#include "qor_core/thread/qor_thread.h"

#include "../support/fuzz_checks.h"
#include "fuzz_session.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using NFuzzSession::CFuzzServer;
using NFuzzSession::CSilentLogger;
using SReader = NFuzzSession::SByteReader;

namespace
{

constexpr int32_t HOST = 1;
constexpr int32_t SENDING_PEER = 3;
constexpr uint8_t HANDLER_OF_HOST = 254;
constexpr uint8_t NO_HANDLER = 255;
constexpr int32_t SENDING_HANDLER_NUMBER = 100000;
double g_fNow = 1.0;

double FuzzClock()
{
  return g_fNow;
}

// Owns the receiving handlers the host makes, as the game's listener would,
// and moves its own transfer on with each acknowledgement.
class CFuzzListener : public CLargefileListener
{
public:
  explicit CFuzzListener(CSession& Session) : CLargefileListener(LARGEFILE_LISTENER_ID), _Session(Session) {}

  void OnChunkAcknowledged(int32_t nUser, int32_t nChunkIndex, float, bool) override
  {
    if (_pSending != nullptr && nUser == _pSending->GetPeer())
      _pSending->SendNextChunk(nChunkIndex);
  }
  void OnTransferStarted(CLargefileHandler* pHandler) override
  {
    for (const auto& pOwned : _aReceiving)
      if (pOwned.get() == pHandler)
        return;
    _aReceiving.emplace_back(pHandler);
  }
  CSession* GetSession() override { return &_Session; }

  CSession& _Session;
  CLargefileHandler* _pSending = nullptr;
  std::vector<std::unique_ptr<CLargefileHandler>> _aReceiving;
};

struct SHost
{
  SHost()
  {
    pServer = new CFuzzServer();
    Session.SetServer(pServer);
    Session.SetHost(true);
    Session.SetLocalMachineId(HOST);
    Session.SetState(SESSION_CONNECTED);
  }

  CSession Session;
  CFuzzServer* pServer = nullptr;
};

void SetUpOnce()
{
  static const bool s_bDone = [] {
    ThreadSetMainThread();
    InitReferenceTables(0, HOST);
    SetAssertionCallback(&IgnoreAssertion);
    SetLogger(new CSilentLogger());
    SetLargefileClock(&FuzzClock);
    return true;
  }();
  (void)s_bDone;
}

CRef<CLargefileHandler> HandlerRef(uint8_t nHandler)
{
  if (nHandler == NO_HANDLER)
    return CRef<CLargefileHandler>();
  if (nHandler == HANDLER_OF_HOST)
    return CRef<CLargefileHandler>(CID(LARGEFILE_ID_TYPE, SENDING_HANDLER_NUMBER));
  return CRef<CLargefileHandler>(CID(LARGEFILE_ID_TYPE, nHandler));
}

CBlob Pattern(int32_t nSize, int32_t nSeed)
{
  CBlob Blob;
  Blob.SetSize(nSize);
  for (int32_t i = 0; i < nSize; ++i)
    Blob.GetData()[i] = static_cast<int8_t>(i * 7 + nSeed);
  return Blob;
}

// The next packet's command in its wire form and the machine whose
// connection it came over; false at the end of the input.
bool NextPacket(SReader& In, int32_t& nMachine, uint8_t& nOp, CBlob& Bytes)
{
  uint8_t nFrom = 0;
  if (!In.Byte(nFrom) || !In.Byte(nOp))
    return false;
  nMachine = 2 + nFrom % 4;
  Bytes.Clear();
  std::unique_ptr<CCommand> pCommand;
  switch (nOp & 3)
  {
  case 0:
  {
    uint16_t nLength = 0;
    if (!In.Word(nLength) || nLength > In.end - In.p)
      return false;
    Bytes.SetSize(nLength);
    for (uint16_t i = 0; i < nLength; ++i)
      Bytes.GetData()[i] = static_cast<int8_t>(In.p[i]);
    In.p += nLength;
    return true;
  }
  case 1:
  {
    uint8_t nHandler = 0, nTarget = 0;
    uint16_t nChunks = 0;
    if (!In.Byte(nHandler) || !In.Word(nChunks) || !In.Byte(nTarget))
      return false;
    // Counts past the limit stand for themselves and for negative ones.
    const int32_t nCount = nChunks >= 0xFF00 ? -static_cast<int32_t>(nChunks & 0xFF) : nChunks * 2;
    pCommand = std::make_unique<CStartFileTransfer>(nCount, HandlerRef(nHandler), nTarget, 0, "fuzz");
    break;
  }
  case 2:
  {
    uint8_t nHandler = 0;
    uint16_t nIndex = 0, nSize = 0;
    if (!In.Byte(nHandler) || !In.Word(nIndex) || !In.Word(nSize))
      return false;
    pCommand = std::make_unique<CSendChunk>(Pattern(nSize, nIndex), nIndex, HandlerRef(nHandler), HOST);
    break;
  }
  default:
  {
    uint8_t nUser = 0;
    uint16_t nIndex = 0;
    if (!In.Byte(nUser) || !In.Word(nIndex))
      return false;
    pCommand = std::make_unique<CChunkReceived>(nIndex, nUser, CFixedPoint(), false);
    break;
  }
  }
  // op & 32: stamped with another machine than the connection's.
  pCommand->SetSender((nOp & 32) != 0 ? nFrom : nMachine);
  pCommand->SetAsynchronous((nOp & 4) == 0);
  WriteCommand(*pCommand, Bytes);
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetUpOnce();
  // A new session each time: it keeps clones of executed commands for its
  // owner, which a long run would otherwise pile up.
  SHost Machine;
  g_fNow = 1.0;
  CFuzzListener Listener(Machine.Session);
  {
    auto pSending = std::make_unique<CLargefileHandler>(CID(LARGEFILE_ID_TYPE, SENDING_HANDLER_NUMBER), SENDING_PEER);
    pSending->SetSession(&Machine.Session);
    Listener._pSending = pSending.get();
    pSending->StartSending(Pattern(LARGEFILE_CHUNK_SIZE + 100, 1), false);
    pSending->SendNextChunk(-1);

    SReader In{pData, pData + nSize};
    int32_t nMachine = 0;
    uint8_t nOp = 0;
    CBlob Bytes;
    // A bounded number of packets: each may do a chunk's worth of work.
    for (int32_t nPackets = 0; nPackets < 256 && NextPacket(In, nMachine, nOp, Bytes); ++nPackets)
    {
      CCommand* pCommand = nullptr;
      if (Machine.Session.ReceiveCommandBytes(Bytes.GetData(), Bytes.GetSize(), nMachine, &pCommand) ==
          COMMAND_RECEIVE_ACCEPTED)
        Machine.pServer->Arrive(pCommand, (nOp & 4) != 0);
      if (nOp & 8)
        Machine.Session.Update();
      if (nOp & 16)
      {
        g_fNow += 31.0;
        pSending->Update();
      }
    }
    Machine.Session.Update();
    Listener._pSending = nullptr;
  }
  // The transfers end with the input; every handler the host made was handed
  // to the listener, so none may stay registered.
  Listener._aReceiving.clear();
  CQorArray<CReferenceObject*> aLeft;
  CollectReferenceObjectsOfType(LARGEFILE_ID_TYPE, aLeft);
  Require(aLeft.IsEmpty());
  return 0;
}
