#pragma once
// CSession: the local end of a game shared by several machines (or played
// alone), and the single door through which commands enter the game.
//
//   Session.PostCommand(pCommand, false);   // stamped, handed to the server
//   ...
//   Session.Update();                       // once per frame
//
// Posting stamps a command with the local machine id and the current tick
// (at most COMMAND_TICK_MAX) and hands it to the server object (the host's
// network server or a client's proxy), which carries it to every machine.
// Update takes the commands the server released for the tick, in order, and
// executes each that is valid; then the asynchronous (targeted) commands that
// arrived, each once (an identity already executed is a double and skipped).
// The session owns every command handed to it until it has been executed,
// discarded or dropped.
//
// Commands that arrive from another machine come in through
// ReceiveCommandBytes, which the server object calls with the bytes and the
// machine the connection belongs to. The bytes are untrusted: a packet that
// does not read as a command of a registered class is refused, and on the
// host so is a command whose sender stamp is not the machine that sent it
// (a client could otherwise act in another player's name).
//
// Hot join: while one is in progress only always-sent and hot-join commands
// execute; the others of the tick are held by the session (freed when the
// hot join ends or with the session) and logged.
//
// The session raises events to its observers (ISessionObserver) for state
// changes and the other happenings listed with ESessionEvent.
//
// Everything here runs on the main thread; the server's threaded update is
// the server's business.

#include "karvanelib/gameinformation.h"
#include "qor_core/list.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CCommand;
class CSession;

enum ESessionState : int32_t
{
  SESSION_DISCONNECTED = 0,
  SESSION_CONNECTING = 1,
  SESSION_RECONNECTING = 2,
  SESSION_RECONNECTING_FAILED = 3,
  SESSION_CONNECTED = 4,
  SESSION_WAITING_FOR_GAMESTATE = 5,
  SESSION_ASYNCHRONOUSLY_CONNECTED = 6,
  SESSION_REFUSED = 7,
  SESSION_KICKED = 8,
  SESSION_IS_BANNED = 9,
  SESSION_STATE_NAME_TAKEN = 10,
  SESSION_STATE_NAME_INVALID = 11,
  SESSION_HOTJOIN_ASKING_FOR_JOIN = 12,
  SESSION_HOTJOIN_WAITING_FOR_SAVE = 13,
  SESSION_HOTJOIN_IN_LOBBY = 14,
  SESSION_HOTJOIN_REFUSED = 15,
  SESSION_BAD_VERSION = 16,
  SESSION_BAD_PASSWORD = 17,
  SESSION_STATE_JOIN_DISABLED = 18,
};

// Event codes raised to the observers. States raise the codes of the table
// in SetState; the others:
//   3 reconnect requested, 4 host reconnect begins, 5 machines lost in a host
//   reconnect (GetRemovedMachines), 13 reconnect impossible or failed,
//   14 a join request waits for an answer (raised by the host's connection
//   handling).
constexpr int32_t SESSION_EVENT_RECONNECT_REQUESTED = 3;
constexpr int32_t SESSION_EVENT_HOST_RECONNECT = 4;
constexpr int32_t SESSION_EVENT_MACHINES_LOST = 5;
constexpr int32_t SESSION_EVENT_RECONNECT_FAILED = 13;
constexpr int32_t SESSION_EVENT_JOIN_REQUEST = 14;

constexpr int32_t JOIN_DISABLED_UNKNOWN_REASON = 0;

class ISessionObserver
{
public:
  virtual ~ISessionObserver() = default;
  virtual void OnSessionEvent(int32_t nEvent) = 0;
  // An entry was added to the session's change list.
  virtual void OnSessionChange() = 0;
};

// The session's server object: the host's network server or a client's
// proxy server, made by the multiplayer layer. The session only uses what is
// declared here; the released and asynchronous lists are filled by the
// server and emptied by the session, which takes over their commands.
class CServer
{
public:
  virtual ~CServer();

  // Takes ownership; sends the command on its way (see the multiplayer layer
  // for the routes of targeted and tick commands).
  virtual void PostCommand(CCommand* pCommand) = 0;
  virtual void Update(bool bWaitForTraffic) = 0;
  virtual void ThreadedUpdate() = 0;
  // Host: calls the command's OnPosted and sends it to every connection.
  virtual void ForwardCommand(CCommand* pCommand) = 0;
  // Client: true once connected.
  virtual bool Connect() = 0;
  // -1 / 65535 when unknown, and always on a client.
  virtual int32_t GetConnectionAddress(int32_t nUser) = 0;
  virtual uint16_t GetConnectionPort(int32_t nUser) = 0;
  virtual void KickMachine(int32_t nMachine) = 0;
  virtual void BanMachine(int32_t nMachine) = 0;
  virtual void SendRaw(int32_t nConnection, const void* pData, int32_t nSize) = 0;
  // Empty on a client.
  virtual CString GetAddressText(int32_t nConnection) = 0;
  virtual int32_t GetNumConnections() = 0;

  CQorList<CCommand*>& GetReleasedCommands() { return _ReleasedCommands; }
  CQorList<CCommand*>& GetAsynchronousCommands() { return _AsynchronousCommands; }

protected:
  CQorList<CCommand*> _ReleasedCommands;
  CQorList<CCommand*> _AsynchronousCommands;
};

// Arguments of a server made anew by a reconnect.
struct SServerParameters
{
  int32_t _nServerSetting = 0;
  uint16_t _nPort = 0;
  int32_t _aParameters[3] = {};
};

// Makes the server of a reconnect (the multiplayer layer installs it): a
// network server when bHost, else a proxy server.
using CServerFactory = CServer* (*)(CSession& Session, bool bHost, const SServerParameters& Parameters);

// What became of command bytes from another machine.
enum ECommandReceiveResult : int32_t
{
  COMMAND_RECEIVE_ACCEPTED = 0,
  COMMAND_RECEIVE_MALFORMED,
  COMMAND_RECEIVE_UNKNOWN_COMMAND,
  COMMAND_RECEIVE_MEMBER_ERROR,
  // Host only: the sender stamp is not the machine that sent the bytes.
  COMMAND_RECEIVE_WRONG_SENDER,
};

const char* GetCommandReceiveResultText(ECommandReceiveResult eResult);

struct SJoinRequest
{
  CString _sName;
  CString _sPassword;
  int32_t _nConnection = -1;
  int32_t _nValue = 0;
};

class CSession
{
public:
  CSession() = default;
  ~CSession();
  CSession(const CSession&) = delete;
  CSession& operator=(const CSession&) = delete;

  // Commands --------------------------------------------------------------

  // Sent when bForce, or game commands are accepted, or the command is a
  // session or always-sent command; otherwise logged as dropped and deleted.
  // The session owns the command either way. True when sent.
  bool PostCommand(CCommand* pCommand, bool bForce);
  // False in the states REFUSED, RECONNECTING_FAILED, KICKED and IS_BANNED.
  bool Update();
  // Reads command bytes that came from machine nFromMachine. Accepted: the
  // command is given in *ppCommand (owned by the caller, the server, which
  // queues it). Anything else: nothing is given, the command is deleted and
  // the refusal is logged under "Messaging error".
  ECommandReceiveResult ReceiveCommandBytes(const void* pData, int32_t nSize, int32_t nFromMachine,
                                            CCommand** ppCommand);
  // Logs "Valid commands: " and "InValid commands: " with the counts by
  // token, most frequent first.
  void DumpCommandCounts();

  // State -----------------------------------------------------------------

  int32_t GetState() const { return _nState; }
  void SetState(int32_t nState);
  bool IsHost() const { return _bIsHost; }
  void SetHost(bool bIsHost) { _bIsHost = bIsHost; }
  int32_t GetNetworkMode() const { return _nNetworkMode; }
  void SetNetworkMode(int32_t nMode) { _nNetworkMode = nMode; }
  bool IsAcceptingCommands() const { return _bAcceptCommands; }
  void SetAcceptCommands(bool bAccept) { _bAcceptCommands = bAccept; }
  bool IsHold() const { return _bHold; }
  void SetHold(bool bHold) { _bHold = bHold; }
  bool IsInExecution() const { return _bInExecution; }
  int32_t GetCurrentTick() const { return _nCurrentTick; }
  void SetCurrentTick(int32_t nTick) { _nCurrentTick = nTick; }
  int32_t GetExecutedCount() const { return _nExecutedCount; }

  // The hosted game's description; the host answers game-information
  // requests from a copy of it.
  SGameInformation& GetGameInformation() { return _GameInformation; }
  void RequestReconnect() { _bReconnectRequest = true; }
  bool CanReconnect() const { return _bCanReconnect; }
  void SetCanReconnect(bool bCan) { _bCanReconnect = bCan; }
  bool WasReconnectedAsHost() const { return _bReconnectedAsHost; }

  // The server object (owned). Setting one deletes the previous.
  CServer* GetServer() const { return _pServer; }
  void SetServer(CServer* pServer);
  void SetServerFactory(CServerFactory pFactory) { _pServerFactory = pFactory; }
  SServerParameters& AccessServerParameters() { return _ServerParameters; }

  // Pass-throughs to the server (nothing without one); the threaded update
  // runs from the session's own task.
  void ThreadedUpdate();
  CString GetAddressText(int32_t nConnection) const;

  // Called after each executed or discarded command.
  void SetCommandCallback(void (*pCallback)(void*), void* pUserData)
  {
    _pCommandCallback = pCallback;
    _pCommandCallbackData = pUserData;
  }

  // Executed-identity FIFO: identities of executed commands, the oldest
  // leaving once more than the maximum are kept.
  void SetExecutedIdentityMaximum(int32_t nMaximum) { _nExecutedIdentityMaximum = nMaximum; }
  const CQorList<uint32_t>& GetExecutedIdentities() const { return _ExecutedIdentities; }

  // Counts executed (valid) and discarded (invalid) commands by token.
  void SetStatistics(bool bOn) { _bStatistics = bOn; }
  CQorArray<int32_t>& AccessValidCounts() { return _aValidCounts; }
  CQorArray<int32_t>& AccessInvalidCounts() { return _aInvalidCounts; }

  // Clones of executed always-sent commands (owned).
  const CQorList<CCommand*>& GetKeptCommands() const { return _KeptCommands; }

  // Machines --------------------------------------------------------------

  int32_t GetLocalMachineId() const { return _nLocalMachineId; }
  void SetLocalMachineId(int32_t nId);
  int32_t NextMachineId() { return _nMachineCounter++; }
  void SetMachineCounter(int32_t nNext) { _nMachineCounter = nNext; }
  void AddMachine(int32_t nMachine);
  // Removes every entry of the machine and remembers it as removed; gives
  // the first remaining machine (0 when none).
  int32_t RemoveMachine(int32_t nMachine);
  const CQorList<int32_t>& GetMachines() const { return _Machines; }
  const CQorList<int32_t>& GetRemovedMachines() const { return _RemovedMachines; }
  void ClearRemovedMachines();
  void AddMachineValue(int32_t nMachine, int64_t nValue);
  void AddMachinePointer(int32_t nMachine, void* pPointer);
  void KickMachine(int32_t nMachine);
  void BanMachine(int32_t nMachine);
  bool IsBanned(int32_t nAddress) const;
  // -1 / 65535 when unknown or without a server.
  int32_t GetUserAddress(int32_t nUser) const;
  uint16_t GetUserPort(int32_t nUser) const;
  // An 8-byte control message {type, 0} to a connection: kind 1 gives type
  // 29, 2 gives 30, 3 gives 32, any other 16.
  void SendControlMessage(int32_t nConnection, int32_t nKind);

  // Joining ----------------------------------------------------------------

  bool IsHotJoin() const { return _bHotJoin; }
  bool HadHotJoin() const { return _bHadHotJoin; }
  void SetHotJoin(bool bHotJoin);
  bool IsJoinDisabled() const { return _bIsJoinDisabled; }
  int32_t GetJoinDisabledReason() const { return _nJoinDisabledReason; }
  void SetJoinDisabled(bool bDisable, int32_t ReasonCode);
  SJoinRequest& AccessPendingJoinRequest() { return _PendingJoinRequest; }

  // Players ----------------------------------------------------------------

  // The game tells the host's session, by display name, who joined and who
  // left the game. The session keeps the names, in joining order, and the
  // hosted game's player count, which its game-information answer carries.
  void OnPlayerJoined(const CString& sName);
  // Forgets the first player of that name; an unknown name changes nothing.
  void OnPlayerLeft(const CString& sName);
  const CQorArray<CString>& GetPlayerNames() const { return _PlayerNames; }

  // Observers --------------------------------------------------------------

  void AddObserver(ISessionObserver* pObserver) { _Observers.AddTail(pObserver); }
  void RemoveObserver(ISessionObserver* pObserver);
  void NotifyObservers(int32_t nEvent);
  // Appends to the change list and tells every observer.
  void AddChange(void* pEntry);
  const CQorList<void*>& GetChanges() const { return _Changes; }

private:
  void TickPass();
  void KeepAlwaysSentClones(CQorList<CCommand*>& Commands);
  void KeepClone(CCommand& Command);
  void ExecuteAsynchronous(bool bCountExecuted, const char* pszInvalidText, bool bLogExecuted);
  void ExecuteAsynchronousCommands();
  void Reconnect();
  void ReconnectAsHost();
  void ReconnectAsClient();
  CServer* MakeServer(bool bHost);
  void RememberExecuted(uint32_t nIdentity);
  bool WasExecuted(uint32_t nIdentity) const;
  void CountInvalid(int32_t nToken);
  void CallCommandCallback();
  void FreeHeldCommands();

  CQorList<ISessionObserver*> _Observers;
  SGameInformation _GameInformation;
  int32_t _nState = SESSION_DISCONNECTED;
  int32_t _nNetworkMode = 0;
  bool _bReconnectedAsHost = false;
  CServer* _pServer = nullptr;
  CServerFactory _pServerFactory = nullptr;
  bool _bIsHost = false;
  SServerParameters _ServerParameters;
  CQorArray<CCommand*> _aTickCommands;
  // Commands of ticks passed during a hot join, not executed.
  CQorArray<CCommand*> _aHeldCommands;
  int32_t _nCurrentTick = 0;
  CQorList<int32_t> _Machines;
  int32_t _nMachineCounter = 1;
  int32_t _nLocalMachineId = 0;
  CQorList<int32_t> _RemovedMachines;
  struct SMachineValue
  {
    int32_t _nMachine;
    int64_t _nValue;
  };
  struct SMachinePointer
  {
    int32_t _nMachine;
    void* _pPointer;
  };
  CQorArray<SMachineValue> _aMachineValues;
  CQorArray<SMachinePointer> _aMachinePointers;
  CQorList<CCommand*> _KeptCommands;
  CQorList<int32_t> _BanList;
  CQorList<void*> _Changes;
  CQorArray<CString> _PlayerNames;
  bool _bCanReconnect = false;
  SJoinRequest _PendingJoinRequest;
  CQorList<uint32_t> _ExecutedIdentities;
  int32_t _nExecutedIdentityMaximum = 1024;
  int32_t _nExecutedCount = 0;
  bool _bInExecution = false;
  bool _bHotJoin = false;
  bool _bHadHotJoin = false;
  bool _bAcceptCommands = false;
  bool _bIsJoinDisabled = false;
  int32_t _nJoinDisabledReason = JOIN_DISABLED_UNKNOWN_REASON;
  void (*_pCommandCallback)(void*) = nullptr;
  void* _pCommandCallbackData = nullptr;
  bool _bReconnectRequest = false;
  bool _bHold = false;
  bool _bStatistics = false;
  CQorArray<int32_t> _aValidCounts;
  CQorArray<int32_t> _aInvalidCounts;
};
