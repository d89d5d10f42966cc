#include "source/testworld/testnetwork.h"

#include "karvanelib/order.h"

#include "qor_core/blob.h"

namespace
{
// A machine's server: it hands every posted command to the loopback.
class CLoopbackServer : public CServer
{
public:
  CLoopbackServer(CTestNetwork& Network, int32_t nMachine) : _Network(Network), _nMachine(nMachine) {}

  void PostCommand(CCommand* pCommand) override { _Network.Send(_nMachine, pCommand); }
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

  void Arrive(CCommand* pCommand) { _ReleasedCommands.AddTail(pCommand); }

private:
  CTestNetwork& _Network;
  int32_t _nMachine;
};
} // namespace

CTestNetwork::CTestNetwork(CTestWorld& World) : _World(World)
{
  // The client's game state becomes current as it is made, and is set up
  // from the same country database.
  CCurrentGameState::SetInstance(nullptr);
  _pClientGameState = std::make_unique<CGameState>();
  _pClientGameState->SetupCountries();
  CCurrentGameState::SetInstance(&_World.GameState());

  _pHost = std::make_unique<SMachine>();
  _pClient = std::make_unique<SMachine>();
  int32_t nId = 1;
  for (SMachine* pMachine : {_pHost.get(), _pClient.get()})
  {
    pMachine->nId = nId++;
    pMachine->Session.SetServer(new CLoopbackServer(*this, pMachine->nId));
    pMachine->Session.SetHost(pMachine == _pHost.get());
    pMachine->Session.SetLocalMachineId(pMachine->nId);
    pMachine->Session.SetState(SESSION_CONNECTED);
    pMachine->Idler.SetSession(&pMachine->Session);
  }
  _pHost->pGameState = &_World.GameState();
  _pClient->pGameState = _pClientGameState.get();
}

CTestNetwork::~CTestNetwork()
{
  SetCurrentIdler(nullptr);
  CCurrentGameState::SetInstance(&_World.GameState());
}

void CTestNetwork::RunOn(SMachine& Machine, const std::function<void()>& Action)
{
  CCurrentGameState::SetInstance(Machine.pGameState);
  SetCurrentIdler(&Machine.Idler);
  Action();
  SetCurrentIdler(nullptr);
  CCurrentGameState::SetInstance(&_World.GameState());
}

void CTestNetwork::Send(int32_t nFrom, CCommand* pCommand)
{
  CBlob Blob;
  const bool bWritten = WriteCommand(*pCommand, Blob);
  delete pCommand;
  if (!bWritten)
    return;
  const char* pBytes = reinterpret_cast<const char*>(Blob.GetData());
  for (int32_t nTo : {1, 2})
    _InFlight.push_back(SPackage{nFrom, nTo, std::vector<char>(pBytes, pBytes + Blob.GetSize())});
}

bool CTestNetwork::Round()
{
  if (_InFlight.empty())
    return false;
  std::deque<SPackage> Delivering;
  Delivering.swap(_InFlight);
  for (SPackage& Package : Delivering)
  {
    SMachine& To = Machine(Package.nTo);
    RunOn(To, [&] {
      CCommand* pCommand = nullptr;
      To.Received.push_back(To.Session.ReceiveCommandBytes(
          Package.Bytes.data(), static_cast<int32_t>(Package.Bytes.size()), Package.nFrom, &pCommand));
      if (pCommand != nullptr)
        static_cast<CLoopbackServer*>(To.Session.GetServer())->Arrive(pCommand);
    });
  }
  for (SMachine* pMachine : {_pHost.get(), _pClient.get()})
    RunOn(*pMachine, [pMachine] { pMachine->Session.Update(); });
  return true;
}

int32_t CTestNetwork::RunUntilQuiet()
{
  int32_t nRounds = 0;
  while (nRounds < 100 && Round())
    ++nRounds;
  return nRounds;
}
