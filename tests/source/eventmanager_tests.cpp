#include "eventmanager.h"

#include "event.h"
#include "eventscope.h"
#include "gamestate.h"
#include "human.h"
#include "ingameidler.h"
#include "selecteventoptioncommand.h"
#include "source/testworld/testnetwork.h"
#include "source/testworld/testworld.h"
#include "source/triggers/triggertestsupport.h"
#include "support/assert_capture.h"

#include "qor_core/cruderandom.h"

#include <catch2/catch.hpp>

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

void SetCondition(CAndTrigger& Trigger, bool bHolds)
{
  if (bHolds)
    Trigger.PushBack(new NTriggerTest::CYesTrigger());
  else
    Trigger.PushBack(new NTriggerTest::CNoTrigger());
}

CEventScope CountryScope(CCountryTag Tag)
{
  CEventScope Scope;
  Scope.SetCountry(Tag, true);
  return Scope;
}

// An event with two options of the weights given, logging "<name>" when
// fired and "<name>:<option>" when an option runs.
struct STestEvent
{
  CEvent Event;
  STestEvent(int32_t nNumber, const char* pszName, int32_t nWeightA = 1, int32_t nWeightB = 1) : Event(nNumber)
  {
    Event.AccessImmediate().SetEffect(LoggingEffect(pszName));
    for (int32_t i = 0; i < 2; ++i)
    {
      CEventOption& Option = Event.AddOption();
      Option.AccessWeight().Base = CScopedVariable::FromIntConstant(i == 0 ? nWeightA : nWeightB);
      Option.SetEffect(LoggingEffect((std::string(pszName) + ":" + std::to_string(i)).c_str()));
    }
    Event.SetTimeoutDays(3);
  }
};
} // namespace

TEST_CASE("Candidates fire by their chance, exclusive ones once per check, triggered-only ones never",
          "[eventmanager]")
{
  CTestWorld World;
  CEvent Always(9001);
  Always.AccessMeanTimeToHappen().SetBase(CFixedPoint::FromRaw(500));
  CEvent Never(9002);
  Never.AccessMeanTimeToHappen().SetBase(CFixedPoint::GetMaxInteger());
  CEvent FirstExclusive(9003);
  FirstExclusive.SetExclusive(true);
  CEvent SecondExclusive(9004);
  SecondExclusive.SetExclusive(true);
  CEvent TriggeredOnly(9005);
  TriggeredOnly.SetTriggeredOnly(true);
  CEvent Blocked(9006);
  SetCondition(Blocked.AccessTrigger(), false);
  CEvent FiredOnce(9007);
  FiredOnce.SetFireOnlyOnce(true);
  World.GameState().AddFiredEvent(&FiredOnce);

  CQorArray<const CEvent*> Candidates;
  for (const CEvent* pEvent : {&Always, &Never, &FirstExclusive, &SecondExclusive, &TriggeredOnly, &Blocked, &FiredOnce})
    Candidates.PushBack(pEvent);
  const CEventManager& Manager = CEventManager::GetInstance();

  struct SCase
  {
    bool bForce;
    std::vector<const CEvent*> Expected;
  };
  const SCase aCases[] = {
      {false, {&Always, &FirstExclusive}},
      {true, {&Always, &Never, &FirstExclusive}},
  };
  for (const SCase& Case : aCases)
  {
    INFO("force " << Case.bForce);
    for (int32_t nSeed = 0; nSeed < 20; ++nSeed)
    {
      CEventScope Scope = CountryScope(World.Tag("GER"));
      CCrudeRandom Random(nSeed);
      CQorArray<const CEvent*> Out;
      Manager.AddEventsToFire(Candidates, Scope, 30, Random, Case.bForce, Out);
      REQUIRE(Out.GetSize() == static_cast<int32_t>(Case.Expected.size()));
      for (int32_t i = 0; i < Out.GetSize(); ++i)
        CHECK(Out[i] == Case.Expected[i]);
      // Deterministic: the same seed picks the same events and leaves the
      // scope's random record alike.
      CEventScope Again = CountryScope(World.Tag("GER"));
      CCrudeRandom SameRandom(nSeed);
      CQorArray<const CEvent*> SameOut;
      Manager.AddEventsToFire(Candidates, Again, 30, SameRandom, Case.bForce, SameOut);
      CHECK(Again.GetRandom().GetState() == Scope.GetRandom().GetState());
      CHECK(SameRandom.GetState() == Random.GetState());
    }
  }
}

TEST_CASE("The AI chooses among the open options by their share of the weights", "[eventmanager]")
{
  CTestWorld World;
  const CEventManager& Manager = CEventManager::GetInstance();
  const CEventScope Scope = CountryScope(World.Tag("GER"));
  struct SCase
  {
    const char* pszName;
    int32_t nWeightA;
    int32_t nWeightB;
    bool bFirstOpen;
    bool bSecondOpen;
    int32_t nExpected;
  };
  const SCase aCases[] = {
      {"all weight on the second", 0, 5, true, true, 1},
      {"all weight on the first", 5, 0, true, true, 0},
      {"the first closed", 5, 5, false, true, 1},
      {"no weight at all: the first open", 0, 0, false, true, 1},
      {"none open", 5, 5, false, false, -1},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    STestEvent Test(9100, "choice", Case.nWeightA, Case.nWeightB);
    SetCondition(Test.Event.AccessOption(0).AccessCondition(), Case.bFirstOpen);
    SetCondition(Test.Event.AccessOption(1).AccessCondition(), Case.bSecondOpen);
    CHECK(Manager.ChooseAIOption(Test.Event, Scope, true) == Case.nExpected);
  }
  // An option kept for later firings is closed to the first.
  STestEvent Restricted(9101, "restricted", 5, 0);
  Restricted.Event.AccessOption(0).SetRecipientRestriction(false);
  CHECK(Manager.ChooseAIOption(Restricted.Event, Scope, true) == 1);
  CHECK(Manager.ChooseAIOption(Restricted.Event, Scope, false) == 0);

  // Weights 60 and 40 share the rolls about sixty to forty over many dates.
  STestEvent Split(9102, "split", 60, 40);
  int32_t nFirst = 0;
  for (int32_t nHour = 0; nHour < 500; ++nHour)
  {
    World.GameState().SetCurrentDate(CGameDate(CGameDate::YEAR_ZERO + 1936 * 8760 + nHour * 37));
    nFirst += Manager.ChooseAIOption(Split.Event, Scope, true) == 0 ? 1 : 0;
  }
  CHECK(nFirst > 250);
  CHECK(nFirst < 350);
}

TEST_CASE("Firing at no valid country reports and changes nothing", "[eventmanager]")
{
  CTestWorld World;
  World.GameState().SetGameStarted(true);
  STestEvent Test(9200, "nowhere");
  CEventScope Scope;
  SEffectLog::Get().Take();
  CAssertCapture Capture;
  CEventManager::GetInstance().FireEvent(&Test.Event, World.Tag("GER"), CCountryTag(), Scope, true);
  CEventManager::GetInstance().FireEventInScope(&Test.Event, Scope, true);
  CHECK(Capture.Count("Recipient.IsValid()") == 2);
  CHECK(SEffectLog::Get().Take().empty());
  CHECK(World.GameState().GetPendingEvents().IsEmpty());
}

TEST_CASE("Firing runs the immediate block once, waits for an answer and remembers fire-once events",
          "[eventmanager]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CEventManager& Manager = CEventManager::GetInstance();
  STestEvent Test(9300, "news");
  Test.Event.SetFireOnlyOnce(true);
  CEventScope Scope = CountryScope(World.Tag("FRA"));
  SEffectLog::Get().Take();

  // Before the game starts nothing happens.
  Manager.FireEvent(&Test.Event, World.Tag("GER"), World.Tag("FRA"), Scope, true);
  CHECK(SEffectLog::Get().Take().empty());

  GameState.SetGameStarted(true);
  Manager.SetCountFiredEvents(true);
  Manager.FireEvent(&Test.Event, World.Tag("GER"), World.Tag("FRA"), Scope, true);
  Manager.FireEvent(&Test.Event, World.Tag("GER"), World.Tag("FRA"), Scope, true);
  Manager.SetCountFiredEvents(false);
  CHECK(SEffectLog::Get().Take() == std::vector<std::string>{"news"});
  CHECK(Manager.GetFiredCount(9300) == 1);
  Manager.ClearFiredCounts();
  REQUIRE(GameState.GetPendingEvents().GetSize() == 1);
  const SPendingEvent& Pending = GameState.GetPendingEvents()[0];
  CHECK(Pending._pEvent == &Test.Event);
  CHECK(GameState.HasEventFired(&Test.Event));

  // Without a deciding session no option is chosen: the event waits.
  CHECK(SEffectLog::Get().Take().empty());
}

TEST_CASE("A major event reaches every other existing country whose major condition holds", "[eventmanager]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  World.GameState().SetGameStarted(true);
  STestEvent Test(9400, "major");
  Test.Event.SetMajor(true);
  CEventScope Scope = CountryScope(World.Tag("GER"));
  SEffectLog::Get().Take(); // lines other cases' effects left
  CEventManager::GetInstance().FireEvent(&Test.Event, World.Tag("GER"), World.Tag("GER"), Scope, true);
  // GER first, then FRA and ENG, which exist; ITA owns nothing. The copies
  // run no immediate block.
  CHECK(SEffectLog::Get().Take() == std::vector<std::string>{"major"});
  const CQorArray<SPendingEvent>& Pending = World.GameState().GetPendingEvents();
  REQUIRE(Pending.GetSize() == 3);
  CHECK(Pending[0]._pScope->GetCountryTag() == World.Tag("GER"));
  std::vector<CCountryTag> Others{Pending[1]._pScope->GetCountryTag(), Pending[2]._pScope->GetCountryTag()};
  CHECK(std::count(Others.begin(), Others.end(), World.Tag("FRA")) == 1);
  CHECK(std::count(Others.begin(), Others.end(), World.Tag("ENG")) == 1);

  // A major condition that fails keeps the others out.
  STestEvent Quiet(9401, "quiet");
  Quiet.Event.SetMajor(true);
  SetCondition(Quiet.Event.AccessMajorTrigger(), false);
  CEventManager::GetInstance().FireEvent(&Quiet.Event, World.Tag("GER"), World.Tag("GER"), Scope, true);
  CHECK(World.GameState().GetPendingEvents().GetSize() == 4);
}

TEST_CASE("The host chooses for an AI country and every machine runs the choice", "[eventmanager]")
{
  CTestWorld World;
  CTestNetwork Network(World);
  STestEvent Test(9500, "ai", 0, 1);
  STestEvent Hidden(9501, "hidden", 1, 0);
  Hidden.Event.SetHidden(true);
  SEffectLog::Get().Take();
  for (CTestNetwork::SMachine* pMachine : {&Network.Host(), &Network.Client()})
    Network.RunOn(*pMachine, [&] {
      CGameState& GameState = *CCurrentGameState::AccessInstance();
      GameState.SetGameStarted(true);
      GameState.AddHumanController(World.Tag("ENG"));
      GameState.SetPlayer(World.Tag("ENG"));
      CEventScope Scope = CountryScope(World.Tag("ITA"));
      CEventManager::GetInstance().FireEvent(&Test.Event, World.Tag("GER"), World.Tag("ITA"), Scope, true);
      // A hidden event for the human player is resolved alike, never shown.
      CEventScope PlayerScope = CountryScope(World.Tag("ENG"));
      CEventManager::GetInstance().FireEvent(&Hidden.Event, World.Tag("GER"), World.Tag("ENG"), PlayerScope, true);
      CHECK(pMachine->Idler.GetEventWindows().IsEmpty());
    });
  Network.RunUntilQuiet();

  const std::vector<std::string> Log = SEffectLog::Get().Take();
  CHECK(std::count(Log.begin(), Log.end(), "ai:1") == 2);
  CHECK(std::count(Log.begin(), Log.end(), "hidden:0") == 2);
  CHECK(std::count(Log.begin(), Log.end(), "ai:0") == 0);
  for (CTestNetwork::SMachine* pMachine : {&Network.Host(), &Network.Client()})
    Network.RunOn(*pMachine, [&] { CHECK(CCurrentGameState::GetInstance()->GetPendingEvents().IsEmpty()); });
}

TEST_CASE("The local player's events are shown once, from other countries", "[eventmanager]")
{
  CTestWorld World;
  CTestNetwork Network(World);
  STestEvent Test(9600, "shown");
  STestEvent Own(9601, "own");
  Network.RunOn(Network.Host(), [&] {
    CGameState& GameState = *CCurrentGameState::AccessInstance();
    GameState.SetGameStarted(true);
    GameState.AddHuman(CHuman("user", "name", 1, false));
    GameState.AddHumanController(World.Tag("FRA"));
    GameState.SetPlayer(World.Tag("FRA"));
    CEventScope Scope = CountryScope(World.Tag("FRA"));
    CEventManager::GetInstance().FireEvent(&Test.Event, World.Tag("GER"), World.Tag("FRA"), Scope, true);
    CEventManager::GetInstance().FireEvent(&Test.Event, World.Tag("GER"), World.Tag("FRA"), Scope, true);
    CEventManager::GetInstance().FireEvent(&Own.Event, World.Tag("FRA"), World.Tag("FRA"), Scope, true);
    const CQorArray<SEventWindowRequest>& Windows = Network.Host().Idler.GetEventWindows();
    REQUIRE(Windows.GetSize() == 1);
    CHECK(Windows[0].pEvent == &Test.Event);
    CHECK(Windows[0].Sender == World.Tag("GER"));
    CHECK(Windows[0].nPendingEventId == GameState.GetPendingEvents()[0]._nId);
  });
}
