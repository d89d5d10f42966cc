#include "karvanelib/session.h"

#include "karvanelib/order.h"
#include "karvanelib/sysconfig.h"

#include "qor_parser/reader.h"
#include "qor_parser/script_fixture.h"
#include "qor_parser/writer.h"

#include "qor_core/blob.h"
#include "support/assert_capture.h"

#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A game-range id without a keyword row, apart from the command of
// order_tests.cpp: both register at start-up in one executable.
constexpr int32_t SESSION_ORDER_TOKEN = 19996;
const std::string TOKEN_TEXT = GetCommandTokenText(SESSION_ORDER_TOKEN).GetStdString();

// Tags of executed commands, in order, and the count of live commands.
std::vector<int32_t> g_aExecuted;
int32_t g_nLiveOrders = 0;
CSession* g_pReentrantSession = nullptr;

class CSessionOrder : public CCommandHelper<CSessionOrder>
{
public:
  static constexpr int32_t COMMAND_TOKEN = SESSION_ORDER_TOKEN;

  CSessionOrder() { ++g_nLiveOrders; }
  CSessionOrder(const CSessionOrder& Other)
      : CCommandHelper<CSessionOrder>(Other), _nTag(Other._nTag), _bValid(Other._bValid),
        _bAlwaysSent(Other._bAlwaysSent), _bHotJoin(Other._bHotJoin), _bSession(Other._bSession),
        _bReenter(Other._bReenter)
  {
    ++g_nLiveOrders;
  }
  ~CSessionOrder() override { --g_nLiveOrders; }

  bool IsValid(CString* pReason) const override
  {
    if (!_bValid && pReason != nullptr)
      *pReason = "#~ Not now.";
    return _bValid;
  }
  void Execute() override
  {
    g_aExecuted.push_back(_nTag);
    if (_bReenter && g_pReentrantSession != nullptr)
      g_pReentrantSession->Update();
  }
  bool IsAlwaysSent() const override { return _bAlwaysSent; }
  bool IsHotJoinCommand() const override { return _bHotJoin; }
  bool IsSessionCommand() const override { return _bSession; }
  void WriteData(CWriter& Writer) override { Writer.WriteInt(_amount_, _nTag); }
  void ReadData(CReader& Reader, int32_t nToken) override
  {
    if (nToken == _amount_)
      Reader.ReadInt(_nTag);
    else
      CPersistent::ReadMember(Reader, nToken);
  }

  int32_t _nTag = 0;
  bool _bValid = true;
  bool _bAlwaysSent = false;
  bool _bHotJoin = false;
  bool _bSession = false;
  bool _bReenter = false;
};
KARVANE_REGISTER_COMMAND(CSessionOrder);

CSessionOrder* Order(int32_t nTag, uint32_t nIdentity = 0)
{
  auto* pOrder = new CSessionOrder;
  pOrder->_nTag = nTag;
  pOrder->SetIdentity(nIdentity);
  return pOrder;
}

class CFakeServer : public CServer
{
public:
  explicit CFakeServer(CSession* pSession = nullptr) : _pSession(pSession) {}
  ~CFakeServer() override
  {
    for (CCommand* pCommand : aPosted)
      delete pCommand;
  }

  void PostCommand(CCommand* pCommand) override { aPosted.push_back(pCommand); }
  void Update(bool /*bWaitForTraffic*/) override
  {
    ++nUpdates;
    if (_pSession != nullptr && !aReturning.empty())
    {
      _pSession->AddMachine(aReturning.back());
      aReturning.pop_back();
    }
  }
  void ThreadedUpdate() override {}
  void ForwardCommand(CCommand* pCommand) override { aForwarded.push_back(pCommand->GetIdentity()); }
  bool Connect() override { return bConnects; }
  int32_t GetConnectionAddress(int32_t nUser) override { return nUser == 2 ? 1002 : -1; }
  uint16_t GetConnectionPort(int32_t nUser) override { return nUser == 2 ? 4000 : 65535; }
  void KickMachine(int32_t nMachine) override { aKicked.push_back(nMachine); }
  void BanMachine(int32_t nMachine) override { aBanned.push_back(nMachine); }
  void SendRaw(int32_t nConnection, const void* pData, int32_t nSize) override
  {
    nRawConnection = nConnection;
    aRaw.assign(static_cast<const char*>(pData), static_cast<const char*>(pData) + nSize);
  }
  CString GetAddressText(int32_t /*nConnection*/) override { return CString(); }
  int32_t GetNumConnections() override { return nConnections; }

  void Release(CCommand* pCommand) { _ReleasedCommands.AddTail(pCommand); }
  void Arrive(CCommand* pCommand) { _AsynchronousCommands.AddTail(pCommand); }

  CSession* _pSession;
  std::vector<CCommand*> aPosted;
  std::vector<uint32_t> aForwarded;
  std::vector<int32_t> aKicked;
  std::vector<int32_t> aBanned;
  std::vector<int32_t> aReturning;
  std::vector<char> aRaw;
  int32_t nRawConnection = -1;
  int32_t nUpdates = 0;
  int32_t nConnections = 0;
  bool bConnects = false;
};

class CRecordingObserver : public ISessionObserver
{
public:
  explicit CRecordingObserver(CSession& Session) : _Session(Session) {}
  void OnSessionEvent(int32_t nEvent) override
  {
    aEvents.push_back(nEvent);
    if (nEvent == SESSION_EVENT_MACHINES_LOST)
      for (int32_t nMachine : _Session.GetRemovedMachines())
        aLost.push_back(nMachine);
  }
  void OnSessionChange() override { ++nChanges; }

  CSession& _Session;
  std::vector<int32_t> aEvents;
  std::vector<int32_t> aLost;
  int32_t nChanges = 0;
};

// A connected session with a fake server, this machine id 1.
struct SSessionFixture
{
  SSessionFixture()
  {
    g_aExecuted.clear();
    pServer = new CFakeServer(&Session);
    Session.SetServer(pServer);
    Session.SetLocalMachineId(1);
    Session.SetState(SESSION_CONNECTED);
    Session.AddObserver(&Observer);
  }
  ~SSessionFixture() { Session.RemoveObserver(&Observer); }

  bool Logged(const std::string& sLine) const
  {
    const std::vector<std::string> aLines = const_cast<NScriptTest::SLogRecorder&>(Log).Lines();
    return std::find(aLines.begin(), aLines.end(), sLine) != aLines.end();
  }

  NScriptTest::SLogRecorder Log;
  CSession Session;
  CFakeServer* pServer;
  CRecordingObserver Observer{Session};
};

std::vector<char> WireBytes(CCommand& Command)
{
  CBlob Blob;
  REQUIRE(WriteCommand(Command, Blob));
  const char* p = reinterpret_cast<const char*>(Blob.GetData());
  return std::vector<char>(p, p + Blob.GetSize());
}
} // namespace

TEST_CASE("Posting stamps sent commands and drops game commands while not accepted", "[session]")
{
  SSessionFixture Fixture;
  CSession& Session = Fixture.Session;
  Session.SetCurrentTick(5);

  CHECK_FALSE(Session.PostCommand(Order(1), false));
  CHECK(Fixture.Logged("Dropped command: " + TOKEN_TEXT + ", tick: 5\n"));

  CSessionOrder* pSessionCommand = Order(2);
  pSessionCommand->_bSession = true;
  CSessionOrder* pAlwaysSent = Order(3);
  pAlwaysSent->_bAlwaysSent = true;
  CHECK(Session.PostCommand(pSessionCommand, false));
  CHECK(Session.PostCommand(pAlwaysSent, false));
  CHECK(Session.PostCommand(Order(4), true));
  Session.SetAcceptCommands(true);
  Session.SetCurrentTick(40000);
  CHECK(Session.PostCommand(Order(5), false));

  REQUIRE(Fixture.pServer->aPosted.size() == 4);
  for (CCommand* pCommand : Fixture.pServer->aPosted)
    CHECK(pCommand->GetSender() == 1);
  CHECK(Fixture.pServer->aPosted[0]->GetTick() == 5);
  CHECK(Fixture.pServer->aPosted[3]->GetTick() == COMMAND_TICK_MAX);
  CHECK(Fixture.Logged(TOKEN_TEXT + ", tick: 32767\n"));
}

TEST_CASE("Each update executes the commands released for its tick, in order", "[session]")
{
  SSessionFixture Fixture;
  CSession& Session = Fixture.Session;
  int32_t nCallbacks = 0;
  Session.SetCommandCallback([](void* p) { ++*static_cast<int32_t*>(p); }, &nCallbacks);
  Session.SetStatistics(true);
  Session.SetNetworkMode(2);

  CSessionOrder* pInvalid = Order(2, 12);
  pInvalid->_bValid = false;
  Fixture.pServer->Release(Order(1, 11));
  Fixture.pServer->Release(pInvalid);
  Fixture.pServer->Release(Order(3, 13));
  CHECK(Session.Update());
  CHECK(g_aExecuted == std::vector<int32_t>{1, 3});
  CHECK(Fixture.pServer->aForwarded == std::vector<uint32_t>{11, 13});
  CHECK(Fixture.Logged("Executing command: " + TOKEN_TEXT + ", ID: 11\n"));
  CHECK(Fixture.Logged("Discarding command: " + TOKEN_TEXT + ", ID: 12\n"));
  CHECK(nCallbacks == 3);
  CHECK(Session.GetExecutedCount() == 2);
  CHECK(Session.AccessInvalidCounts()[SESSION_ORDER_TOKEN] == 1);
  CHECK(Fixture.pServer->GetReleasedCommands().IsEmpty());
  CHECK(g_nLiveOrders == 0);

  // The next tick's commands wait for the next update.
  Session.SetHold(true);
  Fixture.pServer->Release(Order(4, 14));
  Session.Update();
  CHECK(g_aExecuted.size() == 2);
  Session.SetHold(false);
  Session.Update();
  CHECK(g_aExecuted == std::vector<int32_t>{1, 3, 4});
}

TEST_CASE("Executed always-sent commands are kept as clones", "[session]")
{
  SSessionFixture Fixture;
  CSessionOrder* pAlwaysSent = Order(1, 21);
  pAlwaysSent->_bAlwaysSent = true;
  Fixture.pServer->Release(pAlwaysSent);
  Fixture.Session.Update();
  REQUIRE(Fixture.Session.GetKeptCommands().GetSize() == 1);
  CCommand* pKept = Fixture.Session.GetKeptCommands().GetHeadData();
  CHECK(pKept->GetIdentity() == 21);
  CHECK_FALSE(pKept->IsKept());
  CHECK(g_nLiveOrders == 1);
}

TEST_CASE("During a hot join only always-sent and hot-join commands execute", "[session]")
{
  SSessionFixture Fixture;
  CSession& Session = Fixture.Session;
  Session.SetHotJoin(true);
  CHECK(Session.HadHotJoin());
  CSessionOrder* pAlwaysSent = Order(2);
  pAlwaysSent->_bAlwaysSent = true;
  CSessionOrder* pHotJoin = Order(3);
  pHotJoin->_bHotJoin = true;
  Fixture.pServer->Release(Order(1, 31));
  Fixture.pServer->Release(pAlwaysSent);
  Fixture.pServer->Release(pHotJoin);
  Session.Update();
  CHECK(g_aExecuted == std::vector<int32_t>{2, 3});
  CHECK(Fixture.Logged("Command NOT executed due to ongoing hotjoin: " + TOKEN_TEXT + ", ID: 31\n"));
  // Held by the session until the hot join ends (the kept clone stays).
  CHECK(g_nLiveOrders == 4);
  Session.SetHotJoin(false);
  CHECK(g_nLiveOrders == 1);
  CHECK(Session.HadHotJoin());
}

TEST_CASE("Asynchronous commands execute once per identity", "[session]")
{
  SSessionFixture Fixture;
  CSession& Session = Fixture.Session;
  CSessionOrder* pInvalid = Order(5, 0);
  pInvalid->_bValid = false;
  pInvalid->SetTick(7);
  Fixture.pServer->Arrive(Order(1, 5));
  Fixture.pServer->Arrive(Order(2, 5));
  Fixture.pServer->Arrive(Order(3, 0));
  Fixture.pServer->Arrive(Order(4, 0));
  Fixture.pServer->Arrive(pInvalid);
  Session.Update();
  CHECK(g_aExecuted == std::vector<int32_t>{1, 3, 4});
  CHECK(Fixture.Logged("Command double! Skipping.\n"));
  CHECK(Fixture.Logged("Attempted to execute invalid order with stamp 7\n"));
  CHECK_FALSE(Session.IsInExecution());
  CHECK(Fixture.pServer->GetAsynchronousCommands().IsEmpty());
  CHECK(g_nLiveOrders == 0);

  Fixture.pServer->Arrive(Order(6, 9));
  Session.Update();
  CHECK(g_aExecuted.back() == 6);
}

TEST_CASE("An asynchronously connected session executes arrivals without counting them", "[session]")
{
  SSessionFixture Fixture;
  CSession& Session = Fixture.Session;
  Session.SetState(SESSION_ASYNCHRONOUSLY_CONNECTED);
  CSessionOrder* pInvalid = Order(2, 0);
  pInvalid->_bValid = false;
  pInvalid->SetTick(3);
  Fixture.pServer->Arrive(Order(1, 1));
  Fixture.pServer->Arrive(pInvalid);
  Fixture.pServer->Release(Order(9, 2)); // tick commands wait
  Session.Update();
  CHECK(g_aExecuted == std::vector<int32_t>{1});
  CHECK(Session.GetExecutedCount() == 0);
  CHECK(Fixture.Logged("Atempted to execute invalid order with stamp 3\n"));
}

TEST_CASE("An update from inside a command executes nothing", "[session]")
{
  SSessionFixture Fixture;
  CSession& Session = Fixture.Session;
  g_pReentrantSession = &Session;
  CSessionOrder* pReenter = Order(1, 1);
  pReenter->_bReenter = true;
  Fixture.pServer->Release(pReenter);
  Fixture.pServer->Release(Order(2, 2));
  CAssertCapture Capture;
  Session.Update();
  g_pReentrantSession = nullptr;
  CHECK(Capture.Count("this may screw things up") == 1);
  CHECK(g_aExecuted == std::vector<int32_t>{1, 2});
  CHECK(Fixture.Logged("Update within execution. Skipping.\n"));
}

TEST_CASE("Session states log their name and raise their event", "[session]")
{
  struct SCase
  {
    int32_t nState;
    const char* pszName;
    int32_t nEvent; // -1: none
    int32_t nKept;
  };
  const SCase Case = GENERATE(values<SCase>({
      {SESSION_KICKED, "KICKED", 9, SESSION_DISCONNECTED},
      {SESSION_REFUSED, "REFUSED", 2, SESSION_DISCONNECTED},
      {SESSION_BAD_PASSWORD, "BAD_PASSWORD", 16, SESSION_DISCONNECTED},
      {SESSION_ASYNCHRONOUSLY_CONNECTED, "ASYNCHRONOUSLY_CONNECTED", 8, SESSION_ASYNCHRONOUSLY_CONNECTED},
      {SESSION_WAITING_FOR_GAMESTATE, "WAITING_FOR_GAMESTATE", -1, SESSION_WAITING_FOR_GAMESTATE},
      {SESSION_HOTJOIN_WAITING_FOR_SAVE, "HOTJOIN_WAITING_FOR_SAVE", 0, SESSION_HOTJOIN_WAITING_FOR_SAVE},
      {SESSION_STATE_JOIN_DISABLED, "STATE_JOIN_DISABLED", 17, SESSION_STATE_JOIN_DISABLED},
      {99, "???", -1, 99},
  }));
  NScriptTest::SLogRecorder Log;
  CSession Session;
  CRecordingObserver Observer(Session);
  Session.AddObserver(&Observer);
  Session.SetState(Case.nState);
  CHECK(Session.GetState() == Case.nKept);
  CHECK(Observer.aEvents == (Case.nEvent < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{Case.nEvent}));
  const std::vector<std::string> aLines = Log.Lines();
  CHECK(aLines == std::vector<std::string>{std::string("[NET_DEBUG] CSession::SetState: ") + Case.pszName + "\n"});

  // Setting the state it already has does nothing.
  Session.SetState(Session.GetState());
  CHECK(Log.Lines().size() == 1);
  Session.RemoveObserver(&Observer);
}

TEST_CASE("Update answers false in the failed states", "[session]")
{
  SSessionFixture Fixture;
  Fixture.Session.SetState(SESSION_RECONNECTING_FAILED);
  CHECK_FALSE(Fixture.Session.Update());
  Fixture.Session.SetState(SESSION_HOTJOIN_REFUSED);
  CHECK(Fixture.Session.Update());
}

TEST_CASE("The executed-identity FIFO keeps the newest", "[session]")
{
  SSessionFixture Fixture;
  Fixture.Session.SetExecutedIdentityMaximum(2);
  for (uint32_t nIdentity = 1; nIdentity <= 3; ++nIdentity)
    Fixture.pServer->Release(Order(static_cast<int32_t>(nIdentity), nIdentity));
  Fixture.Session.Update();
  std::vector<uint32_t> aKept;
  for (uint32_t nIdentity : Fixture.Session.GetExecutedIdentities())
    aKept.push_back(nIdentity);
  CHECK(aKept == std::vector<uint32_t>{2, 3});
}

TEST_CASE("Removing a machine gives the first one left", "[session]")
{
  CSession Session;
  for (int32_t nMachine : {1, 2, 3, 2})
    Session.AddMachine(nMachine);
  CHECK(Session.RemoveMachine(2) == 1);
  std::vector<int32_t> aLeft(Session.GetMachines().begin(), Session.GetMachines().end());
  CHECK(aLeft == std::vector<int32_t>{1, 3});
  std::vector<int32_t> aRemoved(Session.GetRemovedMachines().begin(), Session.GetRemovedMachines().end());
  CHECK(aRemoved == std::vector<int32_t>{2, 2});

  CHECK(Session.RemoveMachine(9) == 1);
  CHECK(Session.GetMachines().GetSize() == 2);
  CHECK(Session.RemoveMachine(1) == 3);
  CHECK(Session.RemoveMachine(3) == 0);
  Session.ClearRemovedMachines();
  CHECK(Session.GetRemovedMachines().IsEmpty());
}

TEST_CASE("Bans, kicks and control messages go through the server", "[session]")
{
  SSessionFixture Fixture;
  CSession& Session = Fixture.Session;
  Session.BanMachine(2);
  Session.BanMachine(3); // address unknown: not remembered
  CHECK(Session.IsBanned(1002));
  CHECK_FALSE(Session.IsBanned(-1));
  CHECK(Fixture.pServer->aBanned == std::vector<int32_t>{2, 3});
  Session.KickMachine(4);
  CHECK(Fixture.pServer->aKicked == std::vector<int32_t>{4});
  CHECK(Session.GetUserAddress(2) == 1002);
  CHECK(Session.GetUserPort(5) == 65535);

  const std::pair<int32_t, int32_t> aKinds[] = {{1, 29}, {2, 30}, {3, 32}, {7, 16}};
  for (const auto& [nKind, nType] : aKinds)
  {
    Session.SendControlMessage(6, nKind);
    REQUIRE(Fixture.pServer->aRaw.size() == 8);
    int32_t aMessage[2];
    std::memcpy(aMessage, Fixture.pServer->aRaw.data(), 8);
    CHECK(aMessage[0] == nType);
    CHECK(aMessage[1] == 0);
    CHECK(Fixture.pServer->nRawConnection == 6);
  }
}

TEST_CASE("Disabling join twice or without a reason is reported", "[session]")
{
  CSession Session;
  CAssertCapture Capture;
  Session.SetJoinDisabled(true, 0);
  CHECK(Capture.Count("( ReasonCode != JOIN_DISABLED_UNKNOWN_REASON ) && \"When disabling MP join functionality you should provide a reason code.\"") == 1);
  Session.SetJoinDisabled(true, 4);
  CHECK(Capture.Count("( _bIsJoinDisabled == false ) && \"Join is already disabled. If two callers manage this variable, expect it to be unset prematurely.\"") == 1);
  CHECK(Session.GetJoinDisabledReason() == 4);
  Session.SetJoinDisabled(false, 4);
  CHECK_FALSE(Session.IsJoinDisabled());
  CHECK(Session.GetJoinDisabledReason() == 0);
}

TEST_CASE("The host refuses a command stamped with another sender", "[session]")
{
  SSessionFixture Fixture;
  CSession& Session = Fixture.Session;
  CSessionOrder Stamped;
  Stamped._nTag = 8;
  Stamped.SetSender(3);
  const std::vector<char> aBytes = WireBytes(Stamped);
  const int32_t nSize = static_cast<int32_t>(aBytes.size());

  Session.SetHost(true);
  CCommand* pCommand = nullptr;
  CHECK(Session.ReceiveCommandBytes(aBytes.data(), nSize, 3, &pCommand) == COMMAND_RECEIVE_ACCEPTED);
  REQUIRE(pCommand != nullptr);
  CHECK(static_cast<CSessionOrder*>(pCommand)->_nTag == 8);
  delete pCommand;

  CHECK(Session.ReceiveCommandBytes(aBytes.data(), nSize, 2, &pCommand) == COMMAND_RECEIVE_WRONG_SENDER);
  CHECK(pCommand == nullptr);
  CHECK(Fixture.Logged(
      "Refused command " + TOKEN_TEXT + " stamped with sender 3 from machine 2: sender stamp differs from the sending machine\n"));

  // A client takes what the host relays from anybody.
  Session.SetHost(false);
  CHECK(Session.ReceiveCommandBytes(aBytes.data(), nSize, 1, &pCommand) == COMMAND_RECEIVE_ACCEPTED);
  delete pCommand;

  CAssertCapture Capture;
  CHECK(Session.ReceiveCommandBytes(aBytes.data(), nSize - 3, 3, &pCommand) != COMMAND_RECEIVE_ACCEPTED);
  CHECK(Session.ReceiveCommandBytes(nullptr, 0, 3, &pCommand) == COMMAND_RECEIVE_MALFORMED);
  std::vector<char> aUnknown = aBytes;
  aUnknown[0] = static_cast<char>(19997 & 0xFF);
  CHECK(Session.ReceiveCommandBytes(aUnknown.data(), nSize, 3, &pCommand) == COMMAND_RECEIVE_UNKNOWN_COMMAND);
  CHECK(pCommand == nullptr);
  CHECK(g_nLiveOrders == 1); // Stamped
}

TEST_CASE("Command counts are dumped most frequent first", "[session]")
{
  SSessionFixture Fixture;
  CSession& Session = Fixture.Session;
  Session.AccessInvalidCounts().Resize(30, 0);
  Session.AccessInvalidCounts()[11] = 2;
  Session.AccessInvalidCounts()[27] = 5;
  Session.AccessInvalidCounts()[25] = 2;
  Session.DumpCommandCounts();
  const std::vector<std::string> aLines = Fixture.Log.Lines();
  const std::vector<std::string> aTail(aLines.end() - 5, aLines.end());
  CHECK(aTail == std::vector<std::string>{"Valid commands: \n", "InValid commands: \n", "name: 5\n", "id: 2\n",
                                          "dir: 2\n"});
}

TEST_CASE("Reconnecting", "[session]")
{
  SSessionFixture Fixture;
  CSession& Session = Fixture.Session;
  CSysConfig Config;

  SECTION("is impossible without the switch")
  {
    Session.RequestReconnect();
    Session.Update();
    CHECK(Fixture.Observer.aEvents == std::vector<int32_t>{SESSION_EVENT_RECONNECT_REQUESTED, SESSION_EVENT_RECONNECT_FAILED});
  }
  SECTION("a client that cannot connect fails")
  {
    Session.SetCanReconnect(true);
    Session.SetServerFactory([](CSession&, bool, const SServerParameters&) -> CServer* { return nullptr; });
    CAssertCapture Capture;
    Session.RequestReconnect();
    CHECK_FALSE(Session.Update());
    CHECK(Session.GetState() == SESSION_RECONNECTING_FAILED);
    CHECK(Fixture.Observer.aEvents.back() == 7);
  }
  SECTION("a client connects again")
  {
    Session.SetCanReconnect(true);
    Session.SetServerFactory([](CSession& S, bool bHost, const SServerParameters&) -> CServer* {
      CHECK_FALSE(bHost);
      auto* pServer = new CFakeServer(&S);
      pServer->bConnects = true;
      return pServer;
    });
    Session.RequestReconnect();
    Session.Update();
    CHECK(Session.GetState() == SESSION_DISCONNECTED);
    CHECK(Session.GetServer() != nullptr);
  }
  SECTION("the host waits for its machines and reports the lost ones")
  {
    Session.SetHost(true);
    Session.SetCanReconnect(true);
    for (int32_t nMachine : {1, 2, 3})
      Session.AddMachine(nMachine);
    Session.SetServerFactory([](CSession& S, bool bHost, const SServerParameters&) -> CServer* {
      CHECK(bHost);
      auto* pServer = new CFakeServer(&S);
      pServer->aReturning = {2}; // machine 3 never comes back
      return pServer;
    });
    Session.RequestReconnect();
    Session.Update();
    CHECK(Session.WasReconnectedAsHost());
    CHECK(Session.GetState() == SESSION_CONNECTED);
    CHECK(Fixture.Observer.aLost == std::vector<int32_t>{3});
    CHECK(Session.GetRemovedMachines().IsEmpty());
    std::vector<int32_t> aMachines(Session.GetMachines().begin(), Session.GetMachines().end());
    CHECK(aMachines == std::vector<int32_t>{1, 2});
  }
}

TEST_CASE("The session keeps the names of the players who joined, and the hosted game's player count", "[session]")
{
  CSession Session;
  Session.OnPlayerJoined("anna");
  Session.OnPlayerJoined("bert");
  Session.OnPlayerJoined("anna");
  CHECK(Session.GetGameInformation()._nPlayers == 3);

  Session.OnPlayerLeft("anna");
  Session.OnPlayerLeft("carl"); // never joined
  REQUIRE(Session.GetPlayerNames().GetSize() == 2);
  CHECK(Session.GetPlayerNames()[0] == "bert");
  CHECK(Session.GetPlayerNames()[1] == "anna");
  CHECK(Session.GetGameInformation()._nPlayers == 2);
}
