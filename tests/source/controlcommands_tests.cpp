#include "controlcommands.h"

#include "gamestate.h"
#include "source/testworld/testnetwork.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include "karvanelib/order.h"
#include "karvanelib/session.h"
#include "qor_parser/writer.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"
#include "qor_core/thread/qor_thread.h"

#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{
// The command's statement written by hand, its members by Write.
std::string HandWritten(const std::function<void(CWriter&)>& Write)
{
  CBlob Blob;
  {
    CMemoryFile File(&Blob, 0, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    Writer.WriteKey(_set_country_controller_type_command_);
    Writer.BeginBlock();
    SInternalData Data;
    Writer.WriteObject(_default_state_, Data);
    Writer.WriteIndentedKey(_object_);
    Writer.BeginBlock();
    Write(Writer);
    Writer.EndBlock();
    Writer.EndBlock();
  }
  return BytesOf(Blob);
}

// Read from an exact-size heap copy, so that the address sanitizer sees any
// read past the end.
std::unique_ptr<CSetCountryControllerTypeCommand> Read(const std::string& sBytes, ECommandBlobResult& eResult)
{
  std::unique_ptr<char[]> pCopy(new char[sBytes.size()]);
  std::memcpy(pCopy.get(), sBytes.data(), sBytes.size());
  CCommand* pCommand = CreateCommandFromBlob(pCopy.get(), static_cast<int32_t>(sBytes.size()), &eResult);
  auto* pTyped = dynamic_cast<CSetCountryControllerTypeCommand*>(pCommand);
  if (pTyped == nullptr)
    delete pCommand;
  return std::unique_ptr<CSetCountryControllerTypeCommand>(pTyped);
}

std::string WireBytes(CCommand& Command)
{
  CBlob Blob;
  REQUIRE(WriteCommand(Command, Blob));
  return BytesOf(Blob);
}
} // namespace

TEST_CASE("A controller-type command is registered under its token and kept by the session",
          "[controlcommands]")
{
  std::unique_ptr<CCommand> pCommand(CreateCommandByToken(_set_country_controller_type_command_));
  auto* pTyped = dynamic_cast<CSetCountryControllerTypeCommand*>(pCommand.get());
  REQUIRE(pTyped != nullptr);
  CHECK(pTyped->GetCommandToken() == 13908);
  CHECK(pTyped->IsAlwaysSent());
  CHECK_FALSE(pTyped->IsSessionCommand());
  CHECK_FALSE(pTyped->IsHotJoinCommand());
  CHECK_FALSE(pTyped->GetCountry().IsValid());
  CHECK(pTyped->GetType() == COUNTRY_CONTROLLER_NONE);
}

TEST_CASE("A controller-type command is valid for a country and a known type", "[controlcommands]")
{
  CTestWorld World;
  struct SCase
  {
    const char* pszTag;
    int32_t nType;
    bool bValid;
  };
  const SCase aCases[] = {{"GER", 0, true},  {"GER", 1, true},  {"GER", 2, true}, {"GER", 3, false},
                          {"GER", -1, false}, {"---", 1, false}, {"D03", 2, true}};
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszTag << " type " << Case.nType);
    CHECK(CSetCountryControllerTypeCommand(World.Tag(Case.pszTag), Case.nType).IsValid() == Case.bValid);
  }
}

TEST_CASE("A controller-type command sets no controller, a human or the AI", "[controlcommands]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  const CCountryTag Germany = World.Tag("GER");

  CSetCountryControllerTypeCommand(Germany, COUNTRY_CONTROLLER_HUMAN).Execute();
  CHECK(GameState.IsCountryControllerEnabled(Germany));
  CHECK(GameState.GetHumanControllersCount(Germany) == 1);
  CHECK_FALSE(GameState.IsAIControlled(Germany));

  CSetCountryControllerTypeCommand(Germany, COUNTRY_CONTROLLER_NONE).Execute();
  CHECK_FALSE(GameState.IsCountryControllerEnabled(Germany));
  CHECK(GameState.GetHumanControllersCount(Germany) == 0);
  CHECK_FALSE(GameState.IsAIControlled(Germany));

  CSetCountryControllerTypeCommand(Germany, COUNTRY_CONTROLLER_HUMAN).Execute();
  CSetCountryControllerTypeCommand(Germany, COUNTRY_CONTROLLER_AI).Execute();
  CHECK(GameState.IsCountryControllerEnabled(Germany));
  CHECK(GameState.GetHumanControllersCount(Germany) == 0);
  CHECK(GameState.IsAIControlled(Germany));

  // Executed without its check, an unknown type is reported and changes
  // nothing.
  CAssertCapture Capture;
  CSetCountryControllerTypeCommand(Germany, 7).Execute();
  CHECK(Capture.Count("Invalid enum") == 1);
  CHECK(GameState.IsAIControlled(Germany));
}

TEST_CASE("A controller-type command survives its wire form, keys in any order", "[controlcommands]")
{
  CTestWorld World;
  CSetCountryControllerTypeCommand Command(World.Tag("ITA"), COUNTRY_CONTROLLER_AI);
  CBlob Text;
  {
    CMemoryFile File(&Text, 1, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    Command.WriteData(Writer);
  }
  CHECK(BytesOf(Text) == "country=\"ITA\"\ntype=2\n");

  ECommandBlobResult eResult = COMMAND_BLOB_MALFORMED;
  std::unique_ptr<CSetCountryControllerTypeCommand> pRead = Read(WireBytes(Command), eResult);
  CHECK(eResult == COMMAND_BLOB_OK);
  REQUIRE(pRead != nullptr);
  CHECK(pRead->GetCountry() == World.Tag("ITA"));
  CHECK(pRead->GetType() == COUNTRY_CONTROLLER_AI);

  pRead = Read(HandWritten([](CWriter& W) {
                 W.WriteInt(_type_, 1);
                 W.WriteString(_country_, "FRA");
               }),
               eResult);
  CHECK(eResult == COMMAND_BLOB_OK);
  REQUIRE(pRead != nullptr);
  CHECK(pRead->GetCountry() == World.Tag("FRA"));
  CHECK(pRead->GetType() == COUNTRY_CONTROLLER_HUMAN);
}

TEST_CASE("Controller-type commands from peers that do not read cleanly, name no country or no known type are "
          "refused",
          "[controlcommands]")
{
  CTestWorld World;
  struct SCase
  {
    const char* pszName;
    std::string sBytes;
    ECommandBlobResult eResult;
  };
  const SCase aCases[] = {
      {"no members", HandWritten([](CWriter&) {}), COMMAND_BLOB_OK},
      {"unknown tag text", HandWritten([](CWriter& W) {
         W.WriteString(_country_, "XYZ");
         W.WriteInt(_type_, 1);
       }),
       COMMAND_BLOB_OK},
      {"the empty tag's text", HandWritten([](CWriter& W) {
         W.WriteString(_country_, "---");
         W.WriteInt(_type_, 1);
       }),
       COMMAND_BLOB_OK},
      {"a type out of range", HandWritten([](CWriter& W) {
         W.WriteString(_country_, "GER");
         W.WriteInt(_type_, 1000);
       }),
       COMMAND_BLOB_OK},
      {"a type that is no number", HandWritten([](CWriter& W) {
         W.WriteString(_country_, "GER");
         W.WriteString(_type_, "human");
       }),
       COMMAND_BLOB_MEMBER_ERROR},
      {"an unknown member", HandWritten([](CWriter& W) {
         W.WriteString(_country_, "GER");
         W.WriteInt(_machineid_, 2);
       }),
       COMMAND_BLOB_MEMBER_ERROR},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CAssertCapture Capture;
    ECommandBlobResult eResult = COMMAND_BLOB_MALFORMED;
    std::unique_ptr<CSetCountryControllerTypeCommand> pRead = Read(Case.sBytes, eResult);
    CHECK(eResult == Case.eResult);
    REQUIRE(pRead != nullptr);
    // The session refuses a command whose members did not read; the others
    // every machine discards as invalid.
    if (Case.eResult == COMMAND_BLOB_OK)
      CHECK_FALSE(pRead->IsValid());
  }
}

TEST_CASE("A controller-type command posted by a client is executed by the host and the client alike",
          "[controlcommands]")
{
  ThreadSetMainThread();
  CTestWorld World;
  CTestNetwork Network(World);
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag France = World.Tag("FRA");

  auto Post = [&Network](CTestNetwork::SMachine& From, CCountryTag Tag, int32_t nType) {
    Network.RunOn(From, [&] { From.Session.PostCommand(new CSetCountryControllerTypeCommand(Tag, nType), false); });
    Network.RunUntilQuiet();
  };
  // Two players take Germany; the host makes France nobody's.
  Post(Network.Client(), Germany, COUNTRY_CONTROLLER_HUMAN);
  Post(Network.Host(), Germany, COUNTRY_CONTROLLER_HUMAN);
  Post(Network.Host(), France, COUNTRY_CONTROLLER_NONE);
  // A type no machine knows is discarded everywhere, without a report.
  Post(Network.Client(), France, 9);

  for (CTestNetwork::SMachine* pMachine : {&Network.Host(), &Network.Client()})
  {
    INFO("machine " << pMachine->nId);
    CHECK(pMachine->Received.size() == 4);
    for (ECommandReceiveResult eResult : pMachine->Received)
      CHECK(eResult == COMMAND_RECEIVE_ACCEPTED);
    Network.RunOn(*pMachine, [&] {
      const CGameState& GameState = *CCurrentGameState::GetInstance();
      CHECK(&GameState == pMachine->pGameState);
      CHECK(GameState.GetHumanControllersCount(Germany) == 2);
      CHECK_FALSE(GameState.IsAIControlled(Germany));
      CHECK_FALSE(GameState.IsCountryControllerEnabled(France));
      CHECK(GameState.IsAIControlled(World.Tag("ENG")));
      CHECK(GameState.GetControllersChecksum() == 2 * Germany.GetIndex());
    });
    // Always sent: each machine keeps the three it executed for players who
    // join later.
    CHECK(pMachine->Session.GetKeptCommands().GetSize() == 3);
  }
}
