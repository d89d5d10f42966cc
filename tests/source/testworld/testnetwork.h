#pragma once
// CTestNetwork: two machines of one game in one process, the host (machine 1)
// and a client (machine 2), for tests of game commands as they travel.
//
//   CTestWorld World;
//   CTestNetwork Network(World);
//   Network.RunOn(Network.Client(), [&] {
//     Network.Client().Session.PostCommand(new CSomeCommand(...), false);
//   });
//   Network.RunUntilQuiet();
//   Network.RunOn(Network.Host(), [&] { CHECK(...); });
//
// Each machine has its session (with a loopback server, so both play a
// network game), its in-game idler and its game state: the host the world's,
// the client a second one set up from the world's country database. Whatever
// a session posts is written to its wire bytes and delivered to both
// machines through CSession::ReceiveCommandBytes, as from a socket; each
// round then updates both sessions, which execute what arrived. While a
// machine runs (RunOn, Round), its game state and idler are the current ones;
// between runs the world's game state is current and no idler is.

#include "source/testworld/testworld.h"

#include "gamestate.h"
#include "ingameidler.h"

#include "karvanelib/session.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CTestNetwork
{
public:
  struct SMachine
  {
    int32_t nId = 0;
    CSession Session;
    CInGameIdler Idler;
    CGameState* pGameState = nullptr;
    // What became of each package delivered to the machine.
    std::vector<ECommandReceiveResult> Received;
  };

  explicit CTestNetwork(CTestWorld& World);
  ~CTestNetwork();
  CTestNetwork(const CTestNetwork&) = delete;
  CTestNetwork& operator=(const CTestNetwork&) = delete;

  SMachine& Host() { return *_pHost; }
  SMachine& Client() { return *_pClient; }

  void RunOn(SMachine& Machine, const std::function<void()>& Action);
  // Delivers the packages in flight, then updates both sessions. False when
  // nothing was in flight.
  bool Round();
  // Rounds until nothing is in flight (at most 100); the number of rounds.
  int32_t RunUntilQuiet();

  // Called by the machines' servers: the command's bytes go to both
  // machines; the command is deleted.
  void Send(int32_t nFrom, CCommand* pCommand);

private:
  struct SPackage
  {
    int32_t nFrom = 0;
    int32_t nTo = 0;
    std::vector<char> Bytes;
  };

  SMachine& Machine(int32_t nId) { return nId == 1 ? *_pHost : *_pClient; }

  CTestWorld& _World;
  std::unique_ptr<CGameState> _pClientGameState;
  std::unique_ptr<SMachine> _pHost;
  std::unique_ptr<SMachine> _pClient;
  std::deque<SPackage> _InFlight;
};
