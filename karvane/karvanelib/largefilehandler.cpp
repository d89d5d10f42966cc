#include "karvanelib/largefilehandler.h"

#include "karvanelib/session.h"
#include "karvanelib/sysconfig.h"

#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"

#include "tavo_tokens.h"

namespace
{

#define LARGEFILE_LOG() GetLogger()->CreateStream(__FILE__, __LINE__, LOG_MESSAGING_DEBUG)
#define LARGEFILE_ERROR_LOG() GetLogger()->CreateStream(__FILE__, __LINE__, LOG_MESSAGING_ERROR)

int32_t g_nLargefileHandlerCounter = 0;
LargefileClock g_pLargefileClock = nullptr;

double SystemTime()
{
  const CSysConfig* pConfig = CSysConfig::AccessInstance();
  return pConfig != nullptr ? pConfig->GetElapsedTime() : 0.0;
}

void Post(CSession* pSession, CCommand* pCommand)
{
  // Without a session nobody would carry or free the command.
  QOR_ASSERT(pSession);
  if (pSession == nullptr)
  {
    delete pCommand;
    return;
  }
  pSession->PostCommand(pCommand, false);
}

// Addresses an asynchronous command to one machine only.
void AddressTo(CCommand& Command, CSession* pSession, int32_t nPeer)
{
  Command.SetAsynchronous(true);
  if (pSession == nullptr)
    return;
  Command.SetRecipientAdress(pSession->GetUserAddress(nPeer));
  Command.SetRecipientPort(pSession->GetUserPort(nPeer));
}

CLargefileHandler* FindHandler(const CRef<CLargefileHandler>& Handler)
{
  return Handler.GetPtr();
}

// The receiving handler of this machine that still waits for chunks from
// nPeer, or null.
CLargefileHandler* FindOpenReceivingHandler(int32_t nPeer)
{
  CQorArray<CReferenceObject*> aObjects;
  CollectReferenceObjectsOfType(LARGEFILE_ID_TYPE, aObjects);
  for (CReferenceObject* pObject : aObjects)
  {
    auto* pHandler = dynamic_cast<CLargefileHandler*>(pObject);
    if (pHandler != nullptr && pHandler->IsOpenReceivingFrom(nPeer))
      return pHandler;
  }
  return nullptr;
}

void LogRefusal(const char* pszCommand, const CID& Handler, int32_t nSender, ELargefilePacketCheck eCheck)
{
  LARGEFILE_ERROR_LOG() << "Refused " << pszCommand << " for large file handler " << Handler.ToString().c_str()
                        << " from machine " << nSender << ": " << GetLargefilePacketCheckText(eCheck) << "\n";
}
} // namespace

const char* GetLargefilePacketCheckText(ELargefilePacketCheck eCheck)
{
  switch (eCheck)
  {
  case LARGEFILE_PACKET_ACCEPTED:
    return "accepted";
  case LARGEFILE_PACKET_HANDLER_SENDING:
    return "the handler is sending";
  case LARGEFILE_PACKET_WRONG_PEER:
    return "the handler belongs to another machine";
  case LARGEFILE_PACKET_TRANSFER_OPEN:
    return "the machine has a transfer open";
  case LARGEFILE_PACKET_WRONG_USER:
    return "the acknowledgement names another machine";
  }
  return "?";
}

const char* GetLargefileChunkResultText(ELargefileChunkResult eResult)
{
  switch (eResult)
  {
  case LARGEFILE_CHUNK_ACCEPTED:
    return "accepted";
  case LARGEFILE_CHUNK_IGNORED_FINISHED:
    return "transfer finished or not announced";
  case LARGEFILE_CHUNK_DUPLICATE:
    return "chunk already accepted";
  case LARGEFILE_CHUNK_OUT_OF_ORDER:
    return "chunk out of order";
  case LARGEFILE_CHUNK_INDEX_OUT_OF_RANGE:
    return "chunk index out of range";
  case LARGEFILE_CHUNK_BAD_SIZE:
    return "chunk size out of range";
  }
  return "?";
}

CID NewLargefileHandlerId()
{
  return CID(LARGEFILE_ID_TYPE, g_nLargefileHandlerCounter++);
}

void SetLargefileClock(LargefileClock pClock)
{
  g_pLargefileClock = pClock;
}

double GetLargefileTime()
{
  return g_pLargefileClock != nullptr ? g_pLargefileClock() : SystemTime();
}

CLargefileListener* FindLargefileListener()
{
  return dynamic_cast<CLargefileListener*>(CReferenceObject::GetById(LARGEFILE_LISTENER_ID));
}

// CLargefileHandler ------------------------------------------------------------

CLargefileHandler::CLargefileHandler(const CID& Id, int32_t nPeer) : _nPeer(nPeer)
{
  Create(Id == NOID ? NewLargefileHandlerId() : Id, false);
}

CLargefileHandler::~CLargefileHandler() = default;

void CLargefileHandler::SetNameAndChecksum(const CString& sName, int32_t nChecksum)
{
  _sName = sName;
  _nChecksum = nChecksum;
}

void CLargefileHandler::StartSending(const CBlob& Blob, bool bUpdateFirst)
{
  _nLastSentIndex = -1;
  _nLastAcceptedIndex = -1;
  _fLastActivity = GetLargefileTime();

  const int32_t nSize = Blob.GetSize();
  const int32_t nChunkCount = nSize / LARGEFILE_CHUNK_SIZE + (nSize % LARGEFILE_CHUNK_SIZE != 0 ? 1 : 0);
  // Every receiver refuses such an announcement: the transfer would stall
  // without a word.
  if (nChunkCount > LARGEFILE_MAX_CHUNKS)
  {
    QOR_ASSERT(nChunkCount <= LARGEFILE_MAX_CHUNKS);
    return;
  }
  _nChunkCount = nChunkCount;

  if (bUpdateFirst && _pSession != nullptr)
    _pSession->Update();

  _SendQueue.RemoveAll();
  for (int32_t i = 0; i < _nChunkCount; ++i)
  {
    const int64_t nStart = static_cast<int64_t>(i) * LARGEFILE_CHUNK_SIZE;
    CBlob Chunk = Blob.Mid(static_cast<uint64_t>(nStart), static_cast<uint64_t>(nStart + LARGEFILE_CHUNK_SIZE));
    LARGEFILE_LOG() << "Appending #" << i << " size: " << Chunk.GetSize() << "\n";
    _SendQueue.AddTail(std::move(Chunk));
  }

  _bSendingStarted = true;
  auto* pCommand = new CStartFileTransfer(_nChunkCount, CRef<CLargefileHandler>(this), _nPeer, _nChecksum, _sName);
  AddressTo(*pCommand, _pSession, _nPeer);
  Post(_pSession, pCommand);
}

void CLargefileHandler::SendNextChunk(int32_t nAcknowledged)
{
  _fLastActivity = GetLargefileTime();
  if (_nLastSentIndex >= 0 && nAcknowledged != _nLastSentIndex)
  {
    if (!IsFinished())
      QOR_ASSERT_FAIL("Last received chunk did not match the last sent!");
    return;
  }
  if (_SendQueue.IsEmpty())
    return;

  ++_nLastSentIndex;
  LARGEFILE_LOG() << "Sending chunk " << _nLastSentIndex << " to " << _nPeer << "\n";
  const CBlob& Chunk = _SendQueue.GetHeadData();
  auto* pCommand = new CSendChunk(Chunk, _nLastSentIndex, CRef<CLargefileHandler>(this), _nPeer);
  AddressTo(*pCommand, _pSession, _nPeer);
  _LastSentChunk = Chunk;
  _SendQueue.RemoveHead();
  Post(_pSession, pCommand);
}

bool CLargefileHandler::IsFinished() const
{
  // At least, not equal: a count can never pass the announced one, but if it
  // did the transfer must still count as complete and take no more.
  return _nReceivedCount >= _nChunkCount;
}

bool CLargefileHandler::IsLastChunk() const
{
  return _nReceivedCount + 1 == _nChunkCount;
}

ELargefilePacketCheck CLargefileHandler::CheckPacketSender(int32_t nSender) const
{
  if (_bSendingStarted)
    return LARGEFILE_PACKET_HANDLER_SENDING;
  if (nSender != _nPeer)
    return LARGEFILE_PACKET_WRONG_PEER;
  return LARGEFILE_PACKET_ACCEPTED;
}

bool CLargefileHandler::IsOpenReceivingFrom(int32_t nPeer) const
{
  return !_bSendingStarted && _nPeer == nPeer && !IsFinished();
}

float CLargefileHandler::GetProgress() const
{
  if (_nChunkCount < 1)
    return 0.0f;
  return static_cast<float>(_nReceivedCount) / static_cast<float>(_nChunkCount);
}

void CLargefileHandler::Update()
{
  if (IsFinished() || !(_fLastActivity > 0.0))
    return;
  const double fTimeout = _SendQueue.IsEmpty() ? LARGEFILE_RESEND_SECONDS_IDLE : LARGEFILE_RESEND_SECONDS_QUEUED;
  const double fNow = GetLargefileTime();
  if (fNow - _fLastActivity <= fTimeout)
    return;
  LARGEFILE_LOG() << "Failed to receive ack for sent chunk, resending! " << _nLastSentIndex << "\n";
  _fLastActivity = fNow;
  // Before the first chunk there is nothing to resend (the peer would refuse
  // an empty chunk anyway).
  if (_nLastSentIndex < 0)
    return;
  auto* pCommand = new CSendChunk(_LastSentChunk, _nLastSentIndex, CRef<CLargefileHandler>(this), _nPeer);
  AddressTo(*pCommand, _pSession, _nPeer);
  Post(_pSession, pCommand);
}

bool CLargefileHandler::PrepareReceive(int32_t nChunkCount)
{
  if (nChunkCount < 0 || nChunkCount > LARGEFILE_MAX_CHUNKS)
  {
    QOR_ASSERT(nChunkCount >= 0 && nChunkCount <= LARGEFILE_MAX_CHUNKS);
    return false;
  }
  _nLastSentIndex = -1;
  _nLastAcceptedIndex = -1;
  _fLastActivity = 0.0;
  _nChunkCount = nChunkCount;
  _SendQueue.RemoveAll();
  // A handler reused for a new transfer (the peer started over) must not
  // append to, or count, what the old one left.
  _ReceivedData.Clear();
  _nReceivedCount = 0;
  return true;
}

ELargefileChunkResult CLargefileHandler::OnChunk(const CBlob& Data, int32_t nIndex)
{
  if (IsFinished())
    return LARGEFILE_CHUNK_IGNORED_FINISHED;

  ELargefileChunkResult eResult = LARGEFILE_CHUNK_ACCEPTED;
  if (nIndex < 0 || nIndex >= _nChunkCount)
    eResult = LARGEFILE_CHUNK_INDEX_OUT_OF_RANGE;
  else if (nIndex <= _nLastAcceptedIndex)
    eResult = LARGEFILE_CHUNK_DUPLICATE;
  else if (nIndex != _nLastAcceptedIndex + 1)
    eResult = LARGEFILE_CHUNK_OUT_OF_ORDER;
  else if (Data.GetSize() <= 0 || Data.GetSize() > _nChunkSize)
    eResult = LARGEFILE_CHUNK_BAD_SIZE;

  if (eResult == LARGEFILE_CHUNK_ACCEPTED)
  {
    _ReceivedData.Append(Data);
    ++_nReceivedCount;
    LARGEFILE_LOG() << "Accepting chunk " << (_nReceivedCount - 1) << " progress: " << GetProgress() << "\n";
    ++_nLastAcceptedIndex;
    if (!_SendQueue.IsEmpty())
      SendNextChunk(_nLastAcceptedIndex);
  }
  else
  {
    // The misspelling is the report text other tools search for.
    QOR_ASSERT_FAIL("Recieved the wrong chunk! ");
    LARGEFILE_LOG() << "Received the wrong chunk! " << nIndex << " instead of " << (_nLastAcceptedIndex + 1) << " ("
                    << GetLargefileChunkResultText(eResult) << ")\n";
  }
  PostAcknowledgement();
  return eResult;
}

void CLargefileHandler::PostAcknowledgement()
{
  // Before the first accepted chunk there is nothing to acknowledge: an
  // index of -1 makes an invalid command that every machine would report.
  // The sender's resend brings chunk 0 again.
  if (_nLastAcceptedIndex < 0)
    return;
  const int32_t nUser = _pSession != nullptr ? _pSession->GetLocalMachineId() : -1;
  Post(_pSession, new CChunkReceived(_nLastAcceptedIndex, nUser, CFixedPoint::FromFloat(GetProgress()), false));
}

// CStartFileTransfer -------------------------------------------------------------

CStartFileTransfer::CStartFileTransfer(int32_t nChunkCount, const CRef<CLargefileHandler>& Handler, int32_t nTarget,
                                       int32_t nChecksum, const CString& sName)
    : _nChunkCount(nChunkCount), _Handler(Handler), _nTarget(nTarget), _nChecksum(nChecksum), _sName(sName)
{
}

bool CStartFileTransfer::IsValid(CString* /*pReason*/) const
{
  // The id is registered on this machine as it reads: one of another type
  // would sit beside (and shadow) an unrelated game object.
  const CID& Id = _Handler.GetId();
  const bool bHandlerId = Id == NOID || Id.GetType() == LARGEFILE_ID_TYPE;
  return _nChunkCount >= 0 && _nChunkCount <= LARGEFILE_MAX_CHUNKS && bHandlerId;
}

void CStartFileTransfer::Execute()
{
  LARGEFILE_LOG() << "CStartFileTransfer Name: " << _sName.c_str() << ", size: " << _nChunkCount
                  << ", checksum: " << _nChecksum << "\n";
  if (!IsValid(nullptr))
    return;

  // The machine the transfer comes from; the handler is bound to it (the
  // target is the receiver, this machine).
  const int32_t nSender = GetSender();
  CLargefileListener* pObj = FindLargefileListener();
  CLargefileHandler* pHandler = FindHandler(_Handler);
  if (pHandler != nullptr)
  {
    const ELargefilePacketCheck eCheck = pHandler->CheckPacketSender(nSender);
    if (eCheck != LARGEFILE_PACKET_ACCEPTED)
    {
      LogRefusal("CStartFileTransfer", _Handler.GetId(), nSender, eCheck);
      return;
    }
  }
  // One open transfer per machine; its own re-announcement starts it over.
  const CLargefileHandler* pOpen = FindOpenReceivingHandler(nSender);
  if (pOpen != nullptr && pOpen != pHandler)
  {
    LogRefusal("CStartFileTransfer", _Handler.GetId(), nSender, LARGEFILE_PACKET_TRANSFER_OPEN);
    return;
  }
  if (pHandler == nullptr)
  {
    // Owned by the game's listener from now on, like the sender's by its owner.
    pHandler = new CLargefileHandler(_Handler.GetId(), nSender);
    if (pObj != nullptr)
      pHandler->SetSession(pObj->GetSession());
  }
  pHandler->SetNameAndChecksum(_sName, _nChecksum);
  pHandler->PrepareReceive(_nChunkCount);

  QOR_ASSERT(pObj);
  if (pObj != nullptr)
    pObj->OnTransferStarted(pHandler);
}

void CStartFileTransfer::WriteData(CWriter& Writer)
{
  Writer.WriteInt(_size_, _nChunkCount);
  _Handler.Write(Writer, _handler_);
  Writer.WriteInt(_data_, _nChecksum);
  Writer.WriteString(_name_, _sName);
  Writer.WriteInt(_target_, _nTarget);
}

void CStartFileTransfer::ReadData(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _size_:
    Reader.ReadInt(_nChunkCount);
    break;
  case _handler_:
    _Handler.Read(Reader);
    break;
  case _data_:
    Reader.ReadInt(_nChecksum);
    break;
  case _name_:
    Reader.ReadString(_sName);
    break;
  case _target_:
    Reader.ReadInt(_nTarget);
    break;
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
}

// CSendChunk ---------------------------------------------------------------------

CSendChunk::CSendChunk(const CBlob& Data, int32_t nIndex, const CRef<CLargefileHandler>& Handler, int32_t nPeer)
    : _Data(Data), _Handler(Handler), _nChunkIndex(nIndex)
{
  LARGEFILE_LOG() << "Sending blob size " << _Data.GetSize() << ", chunk " << _nChunkIndex << ", to id " << nPeer
                  << "\n";
}

bool CSendChunk::IsValid(CString* /*pReason*/) const
{
  return !_Data.IsEmpty() && _nChunkIndex >= 0 && _Data.GetSize() <= LARGEFILE_CHUNK_SIZE;
}

void CSendChunk::Execute()
{
  CLargefileHandler* pHandler = FindHandler(_Handler);
  if (pHandler == nullptr)
  {
    LARGEFILE_LOG() << "CSendChunk Execute FAIL: chunk " << _nChunkIndex << "\n";
    return;
  }
  const ELargefilePacketCheck eCheck = pHandler->CheckPacketSender(GetSender());
  if (eCheck != LARGEFILE_PACKET_ACCEPTED)
  {
    LogRefusal("CSendChunk", _Handler.GetId(), GetSender(), eCheck);
    return;
  }
  LARGEFILE_LOG() << "CSendChunk Execute: chunk " << _nChunkIndex << "\n";
  pHandler->OnChunk(_Data, _nChunkIndex);
}

void CSendChunk::WriteData(CWriter& Writer)
{
  Writer.WriteBlob(_data_, _Data);
  _Handler.Write(Writer, _handler_);
  Writer.WriteInt(_id_, _nChunkIndex);
}

void CSendChunk::ReadData(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _data_:
    Reader.ReadBlob(_Data);
    break;
  case _handler_:
    _Handler.Read(Reader);
    break;
  case _id_:
    Reader.ReadInt(_nChunkIndex);
    break;
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
}

// CChunkReceived -----------------------------------------------------------------

CChunkReceived::CChunkReceived(int32_t nChunkID, int32_t nUserId, CFixedPoint Progress, bool bAnnounceDone)
    : _nChunkID(nChunkID), _nUserId(nUserId), _Progress(Progress), _bAnnounceDone(bAnnounceDone)
{
  LARGEFILE_LOG() << "send received chunk " << _nChunkID << ", for id " << _nUserId << ", progress "
                  << _Progress.ToString().c_str() << "\n";
}

bool CChunkReceived::IsValid(CString* /*pReason*/) const
{
  if (_nUserId != -1 && _nChunkID != -1)
    return true;
  QOR_ASSERT(_nUserId != -1 && _nChunkID != -1);
  return false;
}

void CChunkReceived::Execute()
{
  LARGEFILE_LOG() << "received chunk " << _nChunkID << ", for id " << _nUserId << ", progress "
                  << _Progress.ToString().c_str() << "\n";
  // The listener moves the transfer to the user: only that machine may say
  // it received a chunk.
  if (_nUserId != GetSender())
  {
    LARGEFILE_ERROR_LOG() << "Refused CChunkReceived for machine " << _nUserId << " from machine " << GetSender()
                          << ": " << GetLargefilePacketCheckText(LARGEFILE_PACKET_WRONG_USER) << "\n";
    return;
  }
  CLargefileListener* pObj = FindLargefileListener();
  if (pObj == nullptr)
  {
    QOR_ASSERT(pObj);
    LARGEFILE_LOG() << "missing large file handle (chunk received)" << "\n";
    return;
  }
  pObj->OnChunkAcknowledged(_nUserId, _nChunkID, _Progress.Get(), _bAnnounceDone);
}

void CChunkReceived::WriteData(CWriter& Writer)
{
  Writer.WriteInt(_user_, _nUserId);
  Writer.WriteFixedPoint(_up_, _Progress);
  Writer.WriteBool(_announcedone_, _bAnnounceDone);
  Writer.WriteInt(_id_, _nChunkID);
}

void CChunkReceived::ReadData(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _user_:
    Reader.ReadInt(_nUserId);
    break;
  case _up_:
    Reader.ReadFixedPoint(_Progress);
    break;
  case _announcedone_:
    Reader.ReadBool(_bAnnounceDone);
    break;
  case _id_:
    Reader.ReadInt(_nChunkID);
    break;
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
}

const int32_t CStartFileTransfer::COMMAND_TOKEN = _starttransfer_;
const int32_t CSendChunk::COMMAND_TOKEN = _sendchunk_;
const int32_t CChunkReceived::COMMAND_TOKEN = _chunkreceived_;

KARVANE_REGISTER_COMMAND(CStartFileTransfer);
KARVANE_REGISTER_COMMAND(CSendChunk);
KARVANE_REGISTER_COMMAND(CChunkReceived);
