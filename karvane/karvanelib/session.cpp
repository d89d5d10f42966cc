#include "karvanelib/session.h"

#include "karvanelib/order.h"
#include "karvanelib/random.h"
#include "karvanelib/sysconfig.h"

#include "qor_core/assert.h"
#include "qor_core/file.h"
#include "qor_core/log.h"
#include "qor_core/profile.h"

#include <algorithm>
#include <memory>

namespace
{

#define SESSION_LOG(CATEGORY) GetLogger()->CreateStream(__FILE__, __LINE__, CATEGORY)

struct SStateInfo
{
  const char* _pszName;
  int32_t _nEvent; // -1: none
  bool _bBackToDisconnected;
};

constexpr SStateInfo STATE_INFO[] = {
    {"DISCONNECTED", 7, false},
    {"CONNECTING", 1, false},
    {"RECONNECTING", 1, false},
    {"RECONNECTING_FAILED", 7, false},
    {"CONNECTED", 0, false},
    {"WAITING_FOR_GAMESTATE", -1, false},
    {"ASYNCHRONOUSLY_CONNECTED", 8, false},
    {"REFUSED", 2, true},
    {"KICKED", 9, true},
    {"IS_BANNED", 10, true},
    {"STATE_NAME_TAKEN", 11, true},
    {"STATE_NAME_INVALID", 12, true},
    {"HOTJOIN_ASKING_FOR_JOIN", -1, false},
    {"HOTJOIN_WAITING_FOR_SAVE", 0, false},
    {"HOTJOIN_IN_LOBBY", -1, false},
    {"HOTJOIN_REFUSED", 15, false},
    {"BAD_VERSION", 18, false},
    {"BAD_PASSWORD", 16, true},
    {"STATE_JOIN_DISABLED", 17, false},
};
constexpr int32_t STATE_COUNT = static_cast<int32_t>(sizeof(STATE_INFO) / sizeof(STATE_INFO[0]));

// Seconds the host waits for its machines to come back, and a client for its
// connection, in a reconnect.
constexpr double HOST_RECONNECT_SECONDS = 1.0;
constexpr double CLIENT_RECONNECT_SECONDS = 2.0;

CString TokenText(const CCommand& Command)
{
  return GetCommandTokenText(Command.GetCommandToken());
}

void DeleteCommands(CQorArray<CCommand*>& aCommands)
{
  for (CCommand* pCommand : aCommands)
    delete pCommand;
  aCommands.Clear();
}

void LogCounts(const char* pszTitle, const CQorArray<int32_t>& aCounts)
{
  struct SEntry
  {
    int32_t _nToken;
    int32_t _nCount;
  };
  CQorArray<SEntry> aEntries;
  for (int32_t nToken = 0; nToken < aCounts.GetSize(); ++nToken)
    if (aCounts[nToken] != 0)
      aEntries.PushBack(SEntry{nToken, aCounts[nToken]});
  std::stable_sort(aEntries.begin(), aEntries.end(),
                   [](const SEntry& A, const SEntry& B) { return A._nCount > B._nCount; });
  SESSION_LOG(LOG_MESSAGING_DEBUG) << pszTitle << "\n";
  for (const SEntry& Entry : aEntries)
    SESSION_LOG(LOG_MESSAGING_DEBUG) << GetCommandTokenText(Entry._nToken).c_str() << ": " << Entry._nCount << "\n";
}

void CountToken(CQorArray<int32_t>& aCounts, int32_t nToken)
{
  if (nToken < 0)
    return;
  if (aCounts.GetSize() < nToken + 1)
    aCounts.Resize(nToken + 1, 0);
  ++aCounts[nToken];
}
} // namespace

CServer::~CServer()
{
  DeleteAll(_ReleasedCommands);
  DeleteAll(_AsynchronousCommands);
}

const char* GetCommandReceiveResultText(ECommandReceiveResult eResult)
{
  switch (eResult)
  {
  case COMMAND_RECEIVE_ACCEPTED:
    return "accepted";
  case COMMAND_RECEIVE_MALFORMED:
    return "malformed command";
  case COMMAND_RECEIVE_UNKNOWN_COMMAND:
    return "unknown command";
  case COMMAND_RECEIVE_MEMBER_ERROR:
    return "command members do not read";
  case COMMAND_RECEIVE_WRONG_SENDER:
    return "sender stamp differs from the sending machine";
  }
  return "?";
}

CSession::~CSession()
{
  DeleteCommands(_aTickCommands);
  FreeHeldCommands();
  DeleteAll(_KeptCommands);
  delete _pServer;
  _pServer = nullptr;
}

void CSession::SetServer(CServer* pServer)
{
  if (pServer == _pServer)
    return;
  delete _pServer;
  _pServer = pServer;
}

void CSession::ThreadedUpdate()
{
  if (_pServer != nullptr)
    _pServer->ThreadedUpdate();
}

CString CSession::GetAddressText(int32_t nConnection) const
{
  return _pServer != nullptr ? _pServer->GetAddressText(nConnection) : CString();
}

// Commands ------------------------------------------------------------------

bool CSession::PostCommand(CCommand* pCommand, bool bForce)
{
  QOR_ASSERT(pCommand);
  if (pCommand == nullptr)
    return false;

  const int32_t nTick = std::clamp(_nCurrentTick, 0, COMMAND_TICK_MAX);
  const bool bSend = bForce || _bAcceptCommands || pCommand->IsSessionCommand() || pCommand->IsAlwaysSent();
  if (bSend && _pServer != nullptr)
  {
    pCommand->SetSender(_nLocalMachineId);
    pCommand->SetTick(static_cast<uint16_t>(nTick));
    SESSION_LOG(LOG_POSTED_COMMANDS_DEBUG) << TokenText(*pCommand).c_str() << ", tick: " << nTick << "\n";
    _pServer->PostCommand(pCommand);
    return true;
  }
  // Without a server nobody would carry (or free) it.
  QOR_ASSERT(!bSend || _pServer);
  SESSION_LOG(LOG_KARVANE_ERROR) << "Dropped command: " << TokenText(*pCommand).c_str() << ", tick: " << nTick << "\n";
  delete pCommand;
  return false;
}

bool CSession::Update()
{
  // The profiler follows its request from one frame to the next.
  const int32_t nProfileRequest = GetProfileRequest();
  if (nProfileRequest != 0 && !IsProfiling())
    StartProfiling(nProfileRequest);
  else if (nProfileRequest == 0 && IsProfiling())
  {
    try
    {
      StopProfiling();
    }
    catch (const CFileException& Exception)
    {
      SESSION_LOG(LOG_KARVANE_ERROR) << Exception.GetMessage().c_str() << "\n";
    }
  }

  if (_bReconnectRequest)
  {
    _bReconnectRequest = false;
    NotifyObservers(SESSION_EVENT_RECONNECT_REQUESTED);
    Reconnect();
  }

  switch (_nState)
  {
  case SESSION_REFUSED:
    NotifyObservers(2);
    return false;
  case SESSION_RECONNECTING_FAILED:
    NotifyObservers(7);
    return false;
  case SESSION_KICKED:
  case SESSION_IS_BANNED:
    return false;
  case SESSION_HOTJOIN_ASKING_FOR_JOIN:
    if (_pServer != nullptr)
      _pServer->Update(false);
    return true;
  case SESSION_HOTJOIN_REFUSED:
    return true;
  case SESSION_RECONNECTING:
  case SESSION_CONNECTED:
  case SESSION_HOTJOIN_WAITING_FOR_SAVE:
  case SESSION_HOTJOIN_IN_LOBBY:
    TickPass();
    return true;
  default:
    if (_pServer != nullptr)
      _pServer->Update(false);
    if (_bInExecution || _bHold)
      SESSION_LOG(LOG_MESSAGING_DEBUG) << "Update within execution. Skipping." << "\n";
    else if (_nState == SESSION_ASYNCHRONOUSLY_CONNECTED)
      ExecuteAsynchronousCommands();
    return true;
  }
}

void CSession::KeepClone(CCommand& Command)
{
  Command.SetKept(true);
  _KeptCommands.AddTail(Command.Clone());
}

void CSession::KeepAlwaysSentClones(CQorList<CCommand*>& Commands)
{
  for (auto It = Commands.GetHead(); It.IsValid(); ++It)
  {
    CCommand* pCommand = *It;
    if (pCommand != nullptr && pCommand->IsAlwaysSent() && !pCommand->IsKept())
      KeepClone(*pCommand);
  }
}

void CSession::TickPass()
{
  if (_bInExecution || _bHold)
  {
    if (_pServer != nullptr)
      KeepAlwaysSentClones(_pServer->GetReleasedCommands());
    if (_bInExecution)
    {
      QOR_ASSERT_FAIL("this may screw things up");
      SESSION_LOG(LOG_MESSAGING_DEBUG) << "Update within execution. Skipping." << "\n";
      SESSION_LOG(LOG_EXECUTED_COMMANDS_DEBUG) << "Update within execution. Skipping." << "\n";
    }
    return;
  }
  if (_pServer == nullptr)
    return;

  _pServer->Update(false);
  _aTickCommands.Clear();
  CQorList<CCommand*>& Released = _pServer->GetReleasedCommands();
  Released.Lock();
  for (auto It = Released.GetHead(); It.IsValid(); ++It)
  {
    _aTickCommands.PushBack(*It);
    Released.Remove(It);
  }
  Released.Unlock();

  for (int32_t i = 0; i < _aTickCommands.GetSize(); ++i)
  {
    CCommand* pCommand = _aTickCommands[i];
    if (pCommand == nullptr)
      continue;
    if (pCommand->IsAlwaysSent() || !_bHotJoin || pCommand->IsHotJoinCommand())
    {
      if (pCommand->IsValid(nullptr))
      {
        SESSION_LOG(LOG_EXECUTED_COMMANDS_DEBUG)
            << "Executing command: " << TokenText(*pCommand).c_str() << ", ID: " << pCommand->GetIdentity() << "\n";
        if (IsRandomLogEnabled())
          SESSION_LOG(LOG_RANDOM) << "Executing command: " << TokenText(*pCommand).c_str()
                                  << ", ID: " << pCommand->GetIdentity() << "\n";
        if (_nNetworkMode == 2 || _nNetworkMode == 4 || _nNetworkMode == 5)
          _pServer->ForwardCommand(pCommand);
        _bInExecution = true;
        pCommand->Execute();
        ++_nExecutedCount;
        _bInExecution = false;
        if (_bStatistics)
          CountToken(_aValidCounts, pCommand->GetCommandToken());
        RememberExecuted(pCommand->GetIdentity());
        if (pCommand->IsAlwaysSent() && !pCommand->IsKept() && !pCommand->IsAsynchronous())
          KeepClone(*pCommand);
      }
      else
      {
        SESSION_LOG(LOG_EXECUTED_COMMANDS_DEBUG)
            << "Discarding command: " << TokenText(*pCommand).c_str() << ", ID: " << pCommand->GetIdentity() << "\n";
        if (_bStatistics)
          CountToken(_aInvalidCounts, pCommand->GetCommandToken());
      }
      CallCommandCallback();
    }
    else
    {
      SESSION_LOG(LOG_MESSAGING_DEBUG) << "Command NOT executed due to ongoing hotjoin: "
                                       << TokenText(*pCommand).c_str() << ", ID: " << pCommand->GetIdentity() << "\n";
      SESSION_LOG(LOG_EXECUTED_COMMANDS_DEBUG) << "Command NOT executed due to ongoing hotjoin: "
                                               << TokenText(*pCommand).c_str() << ", ID: " << pCommand->GetIdentity()
                                               << "\n";
    }
  }

  if (!_bHotJoin)
    DeleteCommands(_aTickCommands);
  else
  {
    for (CCommand* pCommand : _aTickCommands)
      _aHeldCommands.PushBack(pCommand);
    _aTickCommands.Clear();
  }

  ExecuteAsynchronous(true, "Attempted to execute invalid order with stamp ", true);
}

void CSession::ExecuteAsynchronous(bool bCountExecuted, const char* pszInvalidText, bool bLogExecuted)
{
  if (_pServer == nullptr)
    return;
  CQorList<CCommand*>& Asynchronous = _pServer->GetAsynchronousCommands();
  Asynchronous.Lock();
  for (auto It = Asynchronous.GetHead(); It.IsValid(); ++It)
  {
    CCommand* pCommand = *It;
    Asynchronous.Remove(It);
    if (pCommand == nullptr)
      continue;
    const uint32_t nIdentity = pCommand->GetIdentity();
    if (nIdentity != 0 && WasExecuted(nIdentity))
      SESSION_LOG(LOG_MESSAGING_DEBUG) << "Command double! Skipping." << "\n";
    else
    {
      _bInExecution = true;
      if (pCommand->IsValid(nullptr))
      {
        pCommand->Execute();
        if (bCountExecuted)
          ++_nExecutedCount;
        RememberExecuted(nIdentity);
      }
      else
      {
        SESSION_LOG(LOG_MESSAGING_DEBUG) << pszInvalidText << pCommand->GetTick() << "\n";
        if (bLogExecuted)
          SESSION_LOG(LOG_EXECUTED_COMMANDS_DEBUG) << pszInvalidText << pCommand->GetTick() << "\n";
      }
      _bInExecution = false;
      CallCommandCallback();
    }
    delete pCommand;
  }
  Asynchronous.Unlock();
}

void CSession::ExecuteAsynchronousCommands()
{
  if (_bReconnectRequest)
  {
    _bReconnectRequest = false;
    NotifyObservers(SESSION_EVENT_RECONNECT_REQUESTED);
    Reconnect();
  }
  // The misspelling is the log text other tools search for.
  ExecuteAsynchronous(false, "Atempted to execute invalid order with stamp ", false);
}

void CSession::RememberExecuted(uint32_t nIdentity)
{
  _ExecutedIdentities.AddTail(nIdentity);
  if (_ExecutedIdentities.GetSize() > _nExecutedIdentityMaximum)
    _ExecutedIdentities.RemoveHead();
}

bool CSession::WasExecuted(uint32_t nIdentity) const
{
  for (uint32_t nExecuted : _ExecutedIdentities)
    if (nExecuted == nIdentity)
      return true;
  return false;
}

void CSession::CallCommandCallback()
{
  if (_pCommandCallback != nullptr)
    _pCommandCallback(_pCommandCallbackData);
}

void CSession::FreeHeldCommands()
{
  DeleteCommands(_aHeldCommands);
}

ECommandReceiveResult CSession::ReceiveCommandBytes(const void* pData, int32_t nSize, int32_t nFromMachine,
                                                    CCommand** ppCommand)
{
  if (ppCommand != nullptr)
    *ppCommand = nullptr;

  ECommandBlobResult eBlob = COMMAND_BLOB_MALFORMED;
  CCommand* pCommand = CreateCommandFromBlob(pData, nSize, &eBlob);
  ECommandReceiveResult eResult = COMMAND_RECEIVE_ACCEPTED;
  switch (eBlob)
  {
  case COMMAND_BLOB_OK:
    eResult = COMMAND_RECEIVE_ACCEPTED;
    break;
  case COMMAND_BLOB_MALFORMED:
    eResult = COMMAND_RECEIVE_MALFORMED;
    break;
  case COMMAND_BLOB_UNKNOWN_COMMAND:
    eResult = COMMAND_RECEIVE_UNKNOWN_COMMAND;
    break;
  case COMMAND_BLOB_MEMBER_ERROR:
    eResult = COMMAND_RECEIVE_MEMBER_ERROR;
    break;
  }
  if (eResult == COMMAND_RECEIVE_ACCEPTED && pCommand == nullptr)
    eResult = COMMAND_RECEIVE_MALFORMED;
  if (eResult == COMMAND_RECEIVE_ACCEPTED && _bIsHost && pCommand->GetSender() != nFromMachine)
    eResult = COMMAND_RECEIVE_WRONG_SENDER;

  if (eResult != COMMAND_RECEIVE_ACCEPTED || ppCommand == nullptr)
  {
    if (eResult != COMMAND_RECEIVE_ACCEPTED)
    {
      CLogStream Log(GetLogger(), __FILE__, __LINE__, LOG_MESSAGING_ERROR);
      Log << "Refused command";
      if (pCommand != nullptr)
        Log << " " << TokenText(*pCommand).c_str() << " stamped with sender " << pCommand->GetSender();
      Log << " from machine " << nFromMachine << ": " << GetCommandReceiveResultText(eResult) << "\n";
    }
    delete pCommand;
    return eResult;
  }
  *ppCommand = pCommand;
  return eResult;
}

void CSession::DumpCommandCounts()
{
  LogCounts("Valid commands: ", _aValidCounts);
  LogCounts("InValid commands: ", _aInvalidCounts);
}

// State ---------------------------------------------------------------------

void CSession::SetState(int32_t nState)
{
  if (nState == _nState)
    return;
  const bool bKnown = nState >= 0 && nState < STATE_COUNT;
  SESSION_LOG(LOG_MESSAGING_DEBUG) << "[NET_DEBUG] CSession::SetState: " << (bKnown ? STATE_INFO[nState]._pszName : "???")
                                   << "\n";
  _nState = nState;
  if (!bKnown)
    return;
  if (STATE_INFO[nState]._nEvent >= 0)
    NotifyObservers(STATE_INFO[nState]._nEvent);
  if (STATE_INFO[nState]._bBackToDisconnected)
    _nState = SESSION_DISCONNECTED;
}

// Reconnection --------------------------------------------------------------

CServer* CSession::MakeServer(bool bHost)
{
  QOR_ASSERT(_pServerFactory);
  if (_pServerFactory == nullptr)
    return nullptr;
  return _pServerFactory(*this, bHost, _ServerParameters);
}

void CSession::Reconnect()
{
  if (!_bCanReconnect)
  {
    NotifyObservers(SESSION_EVENT_RECONNECT_FAILED);
    return;
  }
  if (_bIsHost)
    ReconnectAsHost();
  else
    ReconnectAsClient();
}

namespace
{
std::unique_ptr<CSysTimer> StartTimer()
{
  const CSysConfig* pConfig = CSysConfig::AccessInstance();
  std::unique_ptr<CSysTimer> pTimer(pConfig != nullptr ? pConfig->CreateTimer() : new CSysTimer);
  pTimer->Restart();
  return pTimer;
}

int32_t CountPresent(const CQorArray<int32_t>& aMachines, const CQorList<int32_t>& Present)
{
  int32_t nCount = 0;
  for (int32_t nMachine : aMachines)
    for (int32_t nPresent : Present)
      if (nPresent == nMachine)
      {
        ++nCount;
        break;
      }
  return nCount;
}
} // namespace

void CSession::ReconnectAsHost()
{
  NotifyObservers(SESSION_EVENT_HOST_RECONNECT);
  _bReconnectedAsHost = true;
  CQorArray<int32_t> aOldMachines;
  for (int32_t nMachine : _Machines)
    aOldMachines.PushBack(nMachine);
  const int32_t nOldCount = aOldMachines.GetSize();
  _Machines.RemoveAll();
  _Machines.AddTail(_nLocalMachineId);

  SetServer(nullptr);
  _pServer = MakeServer(true);

  std::unique_ptr<CSysTimer> pTimer = StartTimer();
  int32_t nBack = CountPresent(aOldMachines, _Machines);
  int32_t nSeen = _Machines.GetSize();
  while (_pServer != nullptr && nBack < nOldCount && pTimer->GetElapsedSeconds() <= HOST_RECONNECT_SECONDS)
  {
    _pServer->Update(true);
    if (_Machines.GetSize() != nSeen)
    {
      nSeen = _Machines.GetSize();
      nBack = CountPresent(aOldMachines, _Machines);
    }
  }

  if (nBack < nOldCount)
  {
    for (int32_t nMachine : aOldMachines)
    {
      bool bPresent = false;
      for (int32_t nPresent : _Machines)
        bPresent = bPresent || nPresent == nMachine;
      if (!bPresent)
        _RemovedMachines.AddTail(nMachine);
    }
    NotifyObservers(SESSION_EVENT_MACHINES_LOST);
    ClearRemovedMachines();
  }
  else
  {
    // Bounded: a server that never reports its connections must not hang
    // the game.
    while (_pServer != nullptr && _pServer->GetNumConnections() < nOldCount &&
           pTimer->GetElapsedSeconds() <= HOST_RECONNECT_SECONDS + CLIENT_RECONNECT_SECONDS)
      _pServer->Update(true);
  }
  _nState = SESSION_CONNECTED;
}

void CSession::ReconnectAsClient()
{
  _nState = SESSION_DISCONNECTED;
  _Machines.RemoveAll();
  SetServer(nullptr);
  _pServer = MakeServer(false);

  std::unique_ptr<CSysTimer> pTimer = StartTimer();
  while (_pServer == nullptr || !_pServer->Connect())
  {
    if (_pServer == nullptr || pTimer->GetElapsedSeconds() > CLIENT_RECONNECT_SECONDS)
    {
      _nState = SESSION_RECONNECTING_FAILED;
      NotifyObservers(SESSION_EVENT_RECONNECT_FAILED);
      return;
    }
  }
}

// Machines --------------------------------------------------------------------

void CSession::SetLocalMachineId(int32_t nId)
{
  _nLocalMachineId = nId;
  SESSION_LOG(LOG_MESSAGING_DEBUG) << "Machine id " << nId << " assigned" << "\n";
}

void CSession::AddMachine(int32_t nMachine)
{
  _Machines.AddTail(nMachine);
}

int32_t CSession::RemoveMachine(int32_t nMachine)
{
  const auto IsLocked = [this] { return _Machines.IsLocked(); };
  if (IsLocked())
  {
    // A walk of the list is in progress: purging under it would free its
    // nodes.
    QOR_ASSERT(IsLocked() == false);
    return 0;
  }
  _Machines.Lock();
  int32_t nFirstOther = 0;
  bool bFoundOther = false;
  for (auto It = _Machines.GetHead(); It.IsValid(); ++It)
  {
    if (*It == nMachine)
    {
      _RemovedMachines.AddTail(nMachine);
      _Machines.Remove(It);
    }
    else if (!bFoundOther)
    {
      nFirstOther = *It;
      bFoundOther = true;
    }
  }
  _Machines.Unlock();
  return nFirstOther;
}

void CSession::ClearRemovedMachines()
{
  _RemovedMachines.RemoveAll();
  _aMachineValues.Clear();
  _aMachinePointers.Clear();
}

void CSession::AddMachineValue(int32_t nMachine, int64_t nValue)
{
  _aMachineValues.PushBack(SMachineValue{nMachine, nValue});
}

void CSession::AddMachinePointer(int32_t nMachine, void* pPointer)
{
  _aMachinePointers.PushBack(SMachinePointer{nMachine, pPointer});
}

void CSession::KickMachine(int32_t nMachine)
{
  if (_pServer != nullptr)
    _pServer->KickMachine(nMachine);
}

void CSession::BanMachine(int32_t nMachine)
{
  if (_pServer == nullptr)
    return;
  const int32_t nAddress = _pServer->GetConnectionAddress(nMachine);
  if (nAddress != -1)
    _BanList.AddTail(nAddress);
  _pServer->BanMachine(nMachine);
}

bool CSession::IsBanned(int32_t nAddress) const
{
  for (int32_t nBanned : _BanList)
    if (nBanned == nAddress)
      return true;
  return false;
}

int32_t CSession::GetUserAddress(int32_t nUser) const
{
  return _pServer != nullptr ? _pServer->GetConnectionAddress(nUser) : -1;
}

uint16_t CSession::GetUserPort(int32_t nUser) const
{
  return _pServer != nullptr ? _pServer->GetConnectionPort(nUser) : 65535;
}

void CSession::SendControlMessage(int32_t nConnection, int32_t nKind)
{
  int32_t aMessage[2] = {16, 0};
  if (nKind == 1)
    aMessage[0] = 29;
  else if (nKind == 2)
    aMessage[0] = 30;
  else if (nKind == 3)
    aMessage[0] = 32;
  if (_pServer != nullptr)
    _pServer->SendRaw(nConnection, aMessage, static_cast<int32_t>(sizeof(aMessage)));
}

// Joining -------------------------------------------------------------------

void CSession::SetHotJoin(bool bHotJoin)
{
  SESSION_LOG(LOG_MESSAGING_DEBUG) << "bIsHotjoin = " << (bHotJoin ? "true" : "false") << "\n";
  _bHotJoin = bHotJoin;
  if (bHotJoin)
    _bHadHotJoin = true;
  else
    FreeHeldCommands();
}

void CSession::SetJoinDisabled(bool bDisable, int32_t ReasonCode)
{
  if (bDisable)
  {
    QOR_ASSERT(( _bIsJoinDisabled == false ) && "Join is already disabled. If two callers manage this variable, expect it to be unset prematurely.");
    QOR_ASSERT(( ReasonCode != JOIN_DISABLED_UNKNOWN_REASON ) && "When disabling MP join functionality you should provide a reason code.");
    _nJoinDisabledReason = ReasonCode;
  }
  else
    _nJoinDisabledReason = JOIN_DISABLED_UNKNOWN_REASON;
  _bIsJoinDisabled = bDisable;
}

// Observers -------------------------------------------------------------------

void CSession::RemoveObserver(ISessionObserver* pObserver)
{
  for (auto It = _Observers.GetHead(); It.IsValid(); ++It)
    if (*It == pObserver)
    {
      _Observers.Remove(It);
      return;
    }
}

void CSession::OnPlayerJoined(const CString& sName)
{
  _PlayerNames.PushBack(sName);
  _GameInformation._nPlayers = _PlayerNames.GetSize();
}

void CSession::OnPlayerLeft(const CString& sName)
{
  const int32_t nIndex = _PlayerNames.FindIndex(sName);
  if (nIndex < 0)
    return;
  _PlayerNames.RemoveRange(nIndex, nIndex + 1);
  _GameInformation._nPlayers = _PlayerNames.GetSize();
}

void CSession::NotifyObservers(int32_t nEvent)
{
  // A copy: an observer may add or remove observers while it is told.
  CQorArray<ISessionObserver*> aObservers;
  for (ISessionObserver* pObserver : _Observers)
    aObservers.PushBack(pObserver);
  for (ISessionObserver* pObserver : aObservers)
    pObserver->OnSessionEvent(nEvent);
}

void CSession::AddChange(void* pEntry)
{
  _Changes.AddTail(pEntry);
  CQorArray<ISessionObserver*> aObservers;
  for (ISessionObserver* pObserver : _Observers)
    aObservers.PushBack(pObserver);
  for (ISessionObserver* pObserver : aObservers)
    pObserver->OnSessionChange();
}
