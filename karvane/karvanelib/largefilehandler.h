#pragma once
// Large-file transfer: a blob too big for one command (the save a player
// joining a running game must receive) travels from one machine to another in
// chunks of LARGEFILE_CHUNK_SIZE bytes, one at a time, each acknowledged
// before the next goes out.
//
// Each side is a CLargefileHandler registered under the same CID on both
// machines, so that commands can name it. The protocol:
//
//   sender                                   receiver
//   StartSending(blob) -- CStartFileTransfer -->  (finds or makes the handler,
//                         (asynchronous)          PrepareReceive, tells the
//                                                 listener)
//   SendNextChunk(-1)  -- CSendChunk #0 ------->  OnChunk: accept in order
//                      <-- CChunkReceived #0 ---  (tick command, every machine)
//   listener: SendNextChunk(0) -- CSendChunk #1 -->  ...
//
// The large-file listener (a game object registered under
// LARGEFILE_LISTENER_ID) hears of every start and acknowledgement and
// decides what happens next. The sender resends its last chunk when no
// acknowledgement comes in time (Update).
//
// Bytes from the network are untrusted. The receiver accepts chunks strictly
// in order, each of 1 to LARGEFILE_CHUNK_SIZE bytes, never more chunks than
// announced; an announcement above LARGEFILE_MAX_CHUNKS, a negative count, a
// handler id of another type, an index or a size out of range are refused
// (the commands' IsValid, which makes the session discard them, and the
// results of PrepareReceive and OnChunk). Memory grows only with accepted
// chunks, never with an announced size.
//
// Every handler is bound to one machine: the receiver's handler to the
// machine that announced the transfer (its peer), and a handler that sends
// takes no packets at all. A transfer command is refused, with the reason
// logged under "Messaging error", when its handler is sending or its sender
// (the command's stamp, which the host checks against the connection) is not
// the handler's peer (CheckPacketSender); an acknowledgement when its user
// is not its sender. A machine has at most one open receiving transfer on
// another: a new announcement while one is unfinished is refused, a
// re-announcement of the same handler reuses it.
//
// Main thread only: everything runs inside command execution or the owner's
// update.
//
// The three commands' token ids are defined in the source, so that users of
// this header do not pull in the token table.

#include "karvanelib/id.h"
#include "karvanelib/order.h"
#include "karvanelib/ref.h"

#include "qor_core/blob.h"
#include "qor_core/fixed.h"
#include "qor_core/list.h"
#include "qor_core/text.h"

#include <cstdint>

class CSession;

constexpr int32_t LARGEFILE_CHUNK_SIZE = 32768;
constexpr int32_t LARGEFILE_ID_TYPE = 26;
constexpr CID LARGEFILE_LISTENER_ID{45, 24};
// The received bytes live in one CBlob (int32 size, doubling growth): 1 GiB
// keeps every growth step inside it.
constexpr int32_t LARGEFILE_MAX_CHUNKS = 32768;
// Seconds the sender waits for an acknowledgement before it resends.
constexpr double LARGEFILE_RESEND_SECONDS_QUEUED = 10.0;
constexpr double LARGEFILE_RESEND_SECONDS_IDLE = 30.0;

// What the receiver made of a chunk.
enum ELargefileChunkResult : int32_t
{
  LARGEFILE_CHUNK_ACCEPTED = 0,
  // The transfer is complete (or was never announced): ignored, no answer.
  LARGEFILE_CHUNK_IGNORED_FINISHED,
  // An index already accepted (a resend whose answer was lost).
  LARGEFILE_CHUNK_DUPLICATE,
  // An index beyond the next one expected.
  LARGEFILE_CHUNK_OUT_OF_ORDER,
  // Negative, or not below the announced chunk count.
  LARGEFILE_CHUNK_INDEX_OUT_OF_RANGE,
  // Empty, or larger than LARGEFILE_CHUNK_SIZE.
  LARGEFILE_CHUNK_BAD_SIZE,
};

const char* GetLargefileChunkResultText(ELargefileChunkResult eResult);

// Whether a handler takes a transfer packet from a machine.
enum ELargefilePacketCheck : int32_t
{
  LARGEFILE_PACKET_ACCEPTED = 0,
  // The handler sends; only its receiver answers it, and only through
  // acknowledgements to the listener.
  LARGEFILE_PACKET_HANDLER_SENDING,
  // The sender is not the machine the handler is bound to.
  LARGEFILE_PACKET_WRONG_PEER,
  // A new announcement from a machine whose earlier transfer is unfinished.
  LARGEFILE_PACKET_TRANSFER_OPEN,
  // An acknowledgement in another machine's name.
  LARGEFILE_PACKET_WRONG_USER,
};

const char* GetLargefilePacketCheckText(ELargefilePacketCheck eCheck);

// {26, n}, n from a process-wide counter starting at 0.
CID NewLargefileHandlerId();

// Seconds since some fixed start; the transfer's clock. The default reads
// CSysConfig::GetElapsedTime; null restores it.
using LargefileClock = double (*)();
void SetLargefileClock(LargefileClock pClock);
double GetLargefileTime();

class CLargefileHandler : public CReferenceObject
{
public:
  // A NOID id is replaced by NewLargefileHandlerId; a taken id is handled as
  // CReferenceObject::Create says (fail-if-taken false).
  CLargefileHandler(const CID& Id, int32_t nPeer);
  ~CLargefileHandler() override;

  virtual void SetSession(CSession* pSession) { _pSession = pSession; }
  CSession* GetSession() const { return _pSession; }
  void SetNameAndChecksum(const CString& sName, int32_t nChecksum);

  // Sender: cuts the blob into chunks, queues them and announces the
  // transfer to the peer (bUpdateFirst runs the session's update first). A
  // blob of more than LARGEFILE_MAX_CHUNKS chunks is reported and not sent.
  virtual void StartSending(const CBlob& Blob, bool bUpdateFirst);
  // Sender: sends the next queued chunk. nAcknowledged is the index the peer
  // acknowledged (-1 for the first chunk); an acknowledgement of another
  // chunk than the last sent is reported and ignored.
  virtual void SendNextChunk(int32_t nAcknowledged);
  virtual bool IsFinished() const;
  virtual bool IsLastChunk() const;
  virtual const CBlob& GetData() const { return _ReceivedData; }
  // Sender: resends the last chunk when no acknowledgement came in time.
  virtual void Update();

  // Receiver: a new transfer of nChunkCount chunks; whatever was received
  // before is dropped. False (nothing changes) for a count below 0 or above
  // LARGEFILE_MAX_CHUNKS.
  bool PrepareReceive(int32_t nChunkCount);
  // Receiver: one chunk as it arrived. Every result but
  // LARGEFILE_CHUNK_IGNORED_FINISHED is answered with a CChunkReceived
  // carrying the last accepted index, once there is one.
  ELargefileChunkResult OnChunk(const CBlob& Data, int32_t nIndex);

  // Received chunks over announced chunks; 0 before any announcement.
  float GetProgress() const;
  // Whether a transfer packet from machine nSender may change this handler.
  ELargefilePacketCheck CheckPacketSender(int32_t nSender) const;
  // Receiving from nPeer and not finished.
  bool IsOpenReceivingFrom(int32_t nPeer) const;

  // The other side: the receiver for a sending handler, the machine that
  // announced the transfer for a receiving one.
  int32_t GetPeer() const { return _nPeer; }
  const CString& GetName() const { return _sName; }
  int32_t GetChecksum() const { return _nChecksum; }
  int32_t GetChunkCount() const { return _nChunkCount; }
  int32_t GetReceivedCount() const { return _nReceivedCount; }
  int32_t GetChunkSize() const { return _nChunkSize; }
  bool HasStartedSending() const { return _bSendingStarted; }
  int32_t GetQueuedChunkCount() const { return _SendQueue.GetSize(); }
  int32_t GetLastSentIndex() const { return _nLastSentIndex; }
  int32_t GetLastAcceptedIndex() const { return _nLastAcceptedIndex; }
  double GetLastActivity() const { return _fLastActivity; }

private:
  void PostAcknowledgement();

  CQorList<CBlob> _SendQueue;
  CBlob _LastSentChunk;
  CBlob _ReceivedData;
  int32_t _nChunkCount = 0;
  int32_t _nReceivedCount = 0;
  int32_t _nChunkSize = LARGEFILE_CHUNK_SIZE;
  bool _bSendingStarted = false;
  CSession* _pSession = nullptr;
  int32_t _nPeer = 0;
  CString _sName;
  int32_t _nChecksum = -1;
  int32_t _nLastSentIndex = -1;
  int32_t _nLastAcceptedIndex = -1;
  double _fLastActivity = 0.0;
  // Owned by whoever drives the transfer; only initialised here.
  bool _bOwnerFlagA = true;
  CString _sErrorText = "undefined error";
  int32_t _nOwnerNumber = 0;
  bool _bOwnerFlagB = true;
};

// The game's listener of transfers, registered under LARGEFILE_LISTENER_ID on
// every machine. It passes each acknowledgement to the sending handler
// (SendNextChunk) and decides when a transfer is complete.
class CLargefileListener : public CReferenceObject
{
public:
  using CReferenceObject::CReferenceObject;

  virtual void OnChunkAcknowledged(int32_t nUser, int32_t nChunkIndex, float fProgress, bool bAnnounceDone) = 0;
  virtual void OnTransferStarted(CLargefileHandler* pHandler) = 0;
  // The session that handlers made on this machine post through.
  virtual CSession* GetSession() = 0;
};

// The listener registered on this machine, or null.
CLargefileListener* FindLargefileListener();

// Announces a transfer to the receiver (asynchronous, to the peer only).
class CStartFileTransfer : public CCommandHelper<CStartFileTransfer>
{
public:
  static const int32_t COMMAND_TOKEN; // _starttransfer_

  CStartFileTransfer() = default;
  CStartFileTransfer(int32_t nChunkCount, const CRef<CLargefileHandler>& Handler, int32_t nTarget,
                     int32_t nChecksum, const CString& sName);

  bool IsValid(CString* pReason = nullptr) const override;
  void Execute() override;
  bool IsAlwaysSent() const override { return !IsAsynchronous(); }
  bool IsHotJoinCommand() const override { return true; }
  bool IsSessionCommand() const override { return true; }
  void WriteData(CWriter& Writer) override;
  void ReadData(CReader& Reader, int32_t nToken) override;

  int32_t GetChunkCount() const { return _nChunkCount; }
  const CRef<CLargefileHandler>& GetHandler() const { return _Handler; }
  // The receiver the sender addressed; the handler made for the transfer is
  // bound to the sender instead.
  int32_t GetTarget() const { return _nTarget; }
  int32_t GetChecksum() const { return _nChecksum; }
  const CString& GetName() const { return _sName; }

private:
  int32_t _nChunkCount = -1;
  CRef<CLargefileHandler> _Handler;
  // Not given by a blob that lacks the key: the poster's own id then.
  int32_t _nTarget = 0;
  int32_t _nChecksum = -1;
  CString _sName;
};

// One chunk to the receiver (asynchronous, to the peer only).
class CSendChunk : public CCommandHelper<CSendChunk>
{
public:
  static const int32_t COMMAND_TOKEN; // _sendchunk_

  CSendChunk() = default;
  CSendChunk(const CBlob& Data, int32_t nIndex, const CRef<CLargefileHandler>& Handler, int32_t nPeer);

  bool IsValid(CString* pReason = nullptr) const override;
  void Execute() override;
  bool IsAlwaysSent() const override { return !IsAsynchronous(); }
  bool IsHotJoinCommand() const override { return true; }
  bool IsSessionCommand() const override { return true; }
  void WriteData(CWriter& Writer) override;
  void ReadData(CReader& Reader, int32_t nToken) override;

  const CBlob& GetData() const { return _Data; }
  int32_t GetChunkIndex() const { return _nChunkIndex; }
  const CRef<CLargefileHandler>& GetHandler() const { return _Handler; }

private:
  CBlob _Data;
  CRef<CLargefileHandler> _Handler;
  int32_t _nChunkIndex = -1;
};

// The receiver's acknowledgement, posted like a tick command to every
// machine and handed to each machine's listener.
class CChunkReceived : public CCommandHelper<CChunkReceived>
{
public:
  static const int32_t COMMAND_TOKEN; // _chunkreceived_

  CChunkReceived() = default;
  CChunkReceived(int32_t nChunkID, int32_t nUserId, CFixedPoint Progress, bool bAnnounceDone);

  bool IsValid(CString* pReason = nullptr) const override;
  void Execute() override;
  bool IsAlwaysSent() const override { return !IsAsynchronous(); }
  bool IsHotJoinCommand() const override { return true; }
  bool IsSessionCommand() const override { return true; }
  void WriteData(CWriter& Writer) override;
  void ReadData(CReader& Reader, int32_t nToken) override;

  int32_t GetChunkID() const { return _nChunkID; }
  int32_t GetUserId() const { return _nUserId; }
  CFixedPoint GetProgress() const { return _Progress; }
  bool GetAnnounceDone() const { return _bAnnounceDone; }

private:
  int32_t _nChunkID = -1;
  int32_t _nUserId = -1;
  CFixedPoint _Progress;
  // Not given by a blob that lacks the key: false then.
  bool _bAnnounceDone = false;
};
