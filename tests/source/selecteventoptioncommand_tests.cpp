#include "selecteventoptioncommand.h"

#include "event.h"
#include "eventscope.h"
#include "gamestate.h"
#include "politics/messagetypedatabase.h"
#include "source/testworld/testnetwork.h"
#include "source/testworld/testworld.h"
#include "source/triggers/triggertestsupport.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include "karvanelib/order.h"
#include "karvanelib/session.h"

#include "qor_core/blob.h"

#include "tavo_tokens.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <memory>
#include <string>

using NTriggerTest::SEffectLog;

namespace
{
CEffect* LoggingEffect(const char* pszLine)
{
  NTriggerTest::RegisterTestKeywords();
  CEffect* pRoot = new CEffect();
  NScriptTest::CScript Script(std::string("e = { test_effect = ") + pszLine + " }");
  Script.Reader().ReadStatement(false);
  pRoot->Read(Script.Reader(), 0);
  return pRoot;
}

// An event of nOptions options logging "option <i>".
void AddOptions(CEvent& Event, int32_t nOptions)
{
  for (int32_t i = 0; i < nOptions; ++i)
    Event.AddOption().SetEffect(LoggingEffect(("option" + std::to_string(i)).c_str()));
}

CEventScope CountryScope(CCountryTag Tag, int32_t nSeed = 0)
{
  CEventScope Scope(nSeed);
  Scope.SetCountry(Tag, true);
  return Scope;
}

std::unique_ptr<CSelectEventOptionCommand> ReadBack(CCommand& Command, ECommandBlobResult& eResult)
{
  CBlob Blob;
  REQUIRE(WriteCommand(Command, Blob));
  const std::string sBytes = BytesOf(Blob);
  std::unique_ptr<char[]> pCopy(new char[sBytes.size()]);
  std::memcpy(pCopy.get(), sBytes.data(), sBytes.size());
  CCommand* pRead = CreateCommandFromBlob(pCopy.get(), static_cast<int32_t>(sBytes.size()), &eResult);
  auto* pTyped = dynamic_cast<CSelectEventOptionCommand*>(pRead);
  if (pTyped == nullptr)
    delete pRead;
  return std::unique_ptr<CSelectEventOptionCommand>(pTyped);
}
} // namespace

TEST_CASE("An option command is registered under its token and survives its wire form", "[selecteventoptioncommand]")
{
  CTestWorld World;
  std::unique_ptr<CCommand> pDefault(CreateCommandByToken(_select_event_option_));
  auto* pTyped = dynamic_cast<CSelectEventOptionCommand*>(pDefault.get());
  REQUIRE(pTyped != nullptr);
  CHECK(pTyped->GetCommandToken() == 10645);
  CHECK_FALSE(pTyped->IsAlwaysSent());
  CHECK(pTyped->GetPendingEventId() == 0);
  CHECK(pTyped->GetEvent() == nullptr);
  CHECK_FALSE(pTyped->IsValid());

  CEvent Event(501);
  AddOptions(Event, 2);
  CEventScope Root = CountryScope(World.Tag("GER"));
  CEventScope Scope = CountryScope(World.Tag("FRA"), 17);
  Scope.SetRoot(&Root);
  const int32_t nId = World.GameState().AddPendingEvent(&Event, World.Tag("GER"), Scope, CGameDate());
  CSelectEventOptionCommand Command(static_cast<uint32_t>(nId), &Event, World.Tag("ITA"), Scope, 1);

  ECommandBlobResult eResult = COMMAND_BLOB_MALFORMED;
  std::unique_ptr<CSelectEventOptionCommand> pRead = ReadBack(Command, eResult);
  CHECK(eResult == COMMAND_BLOB_OK);
  REQUIRE(pRead != nullptr);
  CHECK(pRead->GetPendingEventId() == static_cast<uint32_t>(nId));
  CHECK(pRead->GetEvent() == &Event);
  CHECK(pRead->GetActor() == World.Tag("ITA"));
  CHECK(pRead->GetOption() == 1);
  CHECK(pRead->GetScope() == Scope);
  CHECK(pRead->GetScope().GetRoot()->GetCountryTag() == World.Tag("GER"));
  CHECK(pRead->IsValid());

  // The clone owns its scope chain: it outlives the source's.
  std::unique_ptr<CCommand> pClone(pRead->Clone());
  pRead.reset();
  CHECK(static_cast<CSelectEventOptionCommand&>(*pClone).GetScope().GetRoot()->GetCountryTag() == World.Tag("GER"));
}

TEST_CASE("An option command is valid for a resolvable event, an actor, a pending event and an option of it",
          "[selecteventoptioncommand]")
{
  CTestWorld World;
  CEvent Event(502);
  AddOptions(Event, 2);
  CEvent NoOptions(503);
  const CEventScope Scope = CountryScope(World.Tag("FRA"));
  const uint32_t nId = static_cast<uint32_t>(World.GameState().AddPendingEvent(&Event, World.Tag("GER"), Scope, CGameDate()));
  struct SCase
  {
    const char* pszName;
    uint32_t nId;
    const CEvent* pEvent;
    const char* pszActor;
    int32_t nOption;
    bool bValid;
    const char* pszReason;
  };
  const SCase aCases[] = {
      {"valid", nId, &Event, "GER", 1, true, ""},
      {"no event", nId, nullptr, "GER", 0, false, ""},
      {"no actor", nId, &Event, "---", 0, false, ""},
      {"no pending event", nId + 7, &Event, "GER", 0, false, "clicking on non existing event"},
      {"id beyond 31 bits", 0xFFFFFFFFu, &Event, "GER", 0, false, "clicking on non existing event"},
      {"option past the end", nId, &Event, "GER", 2, false, ""},
      {"negative option", nId, &Event, "GER", -1, false, ""},
      {"an event without options", 99, &NoOptions, "GER", 5, true, ""},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CAssertCapture Capture;
    const CSelectEventOptionCommand Command(Case.nId, Case.pEvent, World.Tag(Case.pszActor), Scope, Case.nOption);
    CString sReason;
    CHECK(Command.IsValid(&sReason) == Case.bValid);
    CHECK(sReason.GetStdString() == Case.pszReason);
  }
}

TEST_CASE("Executing an option posts its notification, rewinds the scope's draws, runs the option and ends the wait",
          "[selecteventoptioncommand]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  GameState.SetPlayer(World.Tag("GER"));
  CMessageTypeDatabase Messages;
  for (const char* pszKey : {"EVENTHAPPENUS", "EVENTHAPPENOTHER", "EVENTHAPPENOTHEROPTION", "MAJOREVENTHAPPENOTHER",
                             "MAJOREVENTHAPPENOTHEROPTION"})
    Messages.AddMessageType(pszKey);
  Messages.SetActive(true);

  struct SCase
  {
    const char* pszName;
    const char* pszScopeCountry;
    int32_t nOptions;
    bool bMajor;
    bool bHidden;
    const char* pszMessage; // null: none
  };
  const SCase aCases[] = {
      {"the player's own", "GER", 1, false, false, "EVENTHAPPENUS"},
      {"another's, one option", "FRA", 1, false, false, "EVENTHAPPENOTHER"},
      {"another's, major", "FRA", 1, true, false, "MAJOREVENTHAPPENOTHER"},
      {"another's, two options", "FRA", 2, false, false, "EVENTHAPPENOTHEROPTION"},
      {"another's, major, two options", "FRA", 2, true, false, "MAJOREVENTHAPPENOTHEROPTION"},
      {"hidden", "FRA", 2, false, true, nullptr},
  };
  int32_t nNumber = 600;
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CEvent Event(++nNumber);
    AddOptions(Event, Case.nOptions);
    Event.SetMajor(Case.bMajor);
    Event.SetHidden(Case.bHidden);
    CEventScope Scope = CountryScope(World.Tag(Case.pszScopeCountry), 77);
    Scope.AccessRandom().Next();
    const int32_t nId = GameState.AddPendingEvent(&Event, World.Tag("ITA"), Scope, CGameDate());
    CSelectEventOptionCommand Command(static_cast<uint32_t>(nId), &Event, World.Tag("ITA"), Scope, 0);
    Messages.ClearPostedMessages();
    SEffectLog::Get().Take();
    REQUIRE(Command.IsValid());
    Command.Execute();
    CHECK(SEffectLog::Get().Take() == std::vector<std::string>{"option0"});
    CHECK(Command.GetScope().GetRandom().GetState() == 77);
    CHECK(GameState.FindPendingEvent(nId) == nullptr);
    if (Case.pszMessage == nullptr)
      CHECK(Messages.GetPostedMessages().IsEmpty());
    else
    {
      REQUIRE(Messages.GetPostedMessages().GetSize() == 1);
      const CMessage& Message = Messages.GetPostedMessages()[0];
      CHECK(Message.GetTypeName().GetStdString() == Case.pszMessage);
      CHECK(Message.GetTexts().GetSize() == 3);
      CHECK(Message.GetTexts()[2].first.GetStdString() == "OPTION");
      CHECK(Message.GetFirstCountry() == World.Tag("ITA"));
    }
  }
  // Inactive, nothing is posted, the option still runs.
  Messages.SetActive(false);
  CEvent Event(700);
  AddOptions(Event, 1);
  const CEventScope Scope = CountryScope(World.Tag("FRA"));
  const int32_t nId = GameState.AddPendingEvent(&Event, World.Tag("ITA"), Scope, CGameDate());
  CSelectEventOptionCommand(static_cast<uint32_t>(nId), &Event, World.Tag("ITA"), Scope, 0).Execute();
  CHECK(Messages.GetPostedMessages().IsEmpty());
  CHECK(SEffectLog::Get().Take() == std::vector<std::string>{"option0"});
}

TEST_CASE("An option chosen on the client reaches both machines through the loopback server",
          "[selecteventoptioncommand]")
{
  CTestWorld World;
  CTestNetwork Network(World);
  CEvent Event(800);
  AddOptions(Event, 3);
  const CEventScope Scope = CountryScope(World.Tag("FRA"), 5);
  for (CTestNetwork::SMachine* pMachine : {&Network.Host(), &Network.Client()})
    Network.RunOn(*pMachine, [&] {
      CHECK(CCurrentGameState::AccessInstance()->AddPendingEvent(&Event, World.Tag("GER"), Scope, CGameDate()) == 1);
    });
  SEffectLog::Get().Take();
  Network.RunOn(Network.Client(), [&] {
    Network.Client().Session.SetAcceptCommands(true);
    CHECK(Network.Client().Session.PostCommand(
        new CSelectEventOptionCommand(1, &Event, World.Tag("FRA"), Scope, 2), false));
    // One for a pending event no machine has is discarded everywhere.
    CAssertCapture Capture;
    Network.Client().Session.PostCommand(new CSelectEventOptionCommand(1, &Event, World.Tag("FRA"), Scope, 2), false);
  });
  {
    CAssertCapture Capture;
    Network.RunUntilQuiet();
  }
  CHECK(SEffectLog::Get().Take() == std::vector<std::string>{"option2", "option2"});
  for (CTestNetwork::SMachine* pMachine : {&Network.Host(), &Network.Client()})
    Network.RunOn(*pMachine, [&] { CHECK(CCurrentGameState::GetInstance()->GetPendingEvents().IsEmpty()); });
}
