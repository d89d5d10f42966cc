// Feeds bytes as game command packets from client machines into the session
// of an in-process host with a small game (a country database, a game state
// with its countries and controller tables, the in-game idler with the
// session), as its network server would: each packet goes through
// CSession::ReceiveCommandBytes and, when accepted, into the server's tick or
// asynchronous list, and the session executes what it released. No input may
// crash, hang or grow memory without bound, and whatever the packets say the
// controller tables stay sound: every human-controller count lies in 0..127.
//
// Input: a sequence of packets, each
//   from (u8, machine 2 to 5), op (u8), then by op & 1:
//     0 raw                 len (u16), the wire bytes
//     1 controller type     country (u8: a database index, or past the
//                           table an unknown tag text), type (i8)
//   op & 2: delivered as an asynchronous command (else a tick command)
//   op & 4: the session updates after this packet
//   op & 8: stamped with another machine than the connection's
// The structured form is written with WriteCommand and goes through the same
// bytes-in path as raw bytes.

#include "controlcommands.h"
#include "countrydatabase.h"
#include "gamestate.h"
#include "ingameidler.h"

#include "karvanelib/id.h"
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
#include <memory>

using NFuzzSession::CFuzzServer;
using NFuzzSession::CSilentLogger;
using SReader = NFuzzSession::SByteReader;

namespace
{
constexpr int32_t HOST = 1;
const char* const TAGS[] = {"---", "GER", "ENG", "FRA", "ITA"};
const char* const DYNAMIC_TAGS[] = {"D01", "D02"};

// The country database lives for the whole run, as the game's does.
void SetUpOnce()
{
  static const bool s_bDone = [] {
    ThreadSetMainThread();
    InitReferenceTables(0, HOST);
    SetAssertionCallback(&IgnoreAssertion);
    SetLogger(new CSilentLogger());
    auto* pDatabase = new CCountryDataBase();
    for (const char* pszTag : TAGS)
      pDatabase->AddTag(pszTag);
    for (const char* pszTag : DYNAMIC_TAGS)
      pDatabase->AddDynamicTag(pszTag);
    return true;
  }();
  (void)s_bDone;
}

// A host with its game: the game state and idler current while it lives.
struct SHost
{
  SHost()
  {
    GameState.SetupCountries();
    pServer = new CFuzzServer();
    Session.SetServer(pServer);
    Session.SetHost(true);
    Session.SetLocalMachineId(HOST);
    Session.SetState(SESSION_CONNECTED);
    Idler.SetSession(&Session);
    SetCurrentIdler(&Idler);
  }
  ~SHost() { SetCurrentIdler(nullptr); }

  CGameState GameState;
  CSession Session;
  CFuzzServer* pServer = nullptr;
  CInGameIdler Idler;
};

// The next packet's wire bytes and the machine whose connection it came over;
// false at the end of the input.
bool NextPacket(SReader& In, int32_t& nMachine, uint8_t& nOp, CBlob& Bytes)
{
  uint8_t nFrom = 0;
  if (!In.Byte(nFrom) || !In.Byte(nOp))
    return false;
  nMachine = 2 + nFrom % 4;
  Bytes.Clear();
  if ((nOp & 1) == 0)
  {
    uint16_t nLength = 0;
    if (!In.Word(nLength) || nLength > In.end - In.p)
      return false;
    Bytes.Append(In.p, nLength);
    In.p += nLength;
    return true;
  }
  uint8_t nCountry = 0, nType = 0;
  if (!In.Byte(nCountry) || !In.Byte(nType))
    return false;
  // Past the database, the tag of an index that names no country.
  CSetCountryControllerTypeCommand Command(CCountryTag(nCountry), static_cast<int8_t>(nType));
  Command.SetSender((nOp & 8) != 0 ? nFrom : nMachine);
  Command.SetAsynchronous((nOp & 2) != 0);
  WriteCommand(Command, Bytes);
  return true;
}

void CheckControllers(const CGameState& GameState)
{
  for (int32_t i = 0; i < GameState.GetNumberOfCountries(); ++i)
  {
    const int32_t nCount = GameState.GetHumanControllersCount(CCountryTag::FromCountryIndex(i));
    Require(nCount >= 0 && nCount <= 127);
  }
  (void)GameState.GetControllersChecksum();
  (void)GameState.GetControllersReport();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetUpOnce();
  SHost Host;
  SReader In{pData, pData + nSize};
  int32_t nMachine = 0;
  uint8_t nOp = 0;
  CBlob Bytes;
  while (NextPacket(In, nMachine, nOp, Bytes))
  {
    CCommand* pCommand = nullptr;
    Host.Session.ReceiveCommandBytes(Bytes.GetData(), Bytes.GetSize(), nMachine, &pCommand);
    if (pCommand != nullptr)
      Host.pServer->Arrive(pCommand, (nOp & 2) == 0);
    if ((nOp & 4) != 0)
      Host.Session.Update();
  }
  Host.Session.Update();
  CheckControllers(Host.GameState);
  return 0;
}
