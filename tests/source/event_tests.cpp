#include "event.h"

#include "delayedevent.h"
#include "eventscope.h"
#include "namespacemanager.h"
#include "source/testlocalisation.h"
#include "source/testworld/testworld.h"
#include "source/triggers/triggertestsupport.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"
#include "support/define_override.h"
#include "defines_game.h"

#include "qor_parser/lexer.h"
#include "qor_parser/writer.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"

#include <catch2/catch.hpp>

#include <set>
#include <string>

using NTriggerTest::SEffectLog;

namespace
{
CAndTrigger* Condition(bool bHolds)
{
  CAndTrigger* pCondition = new CAndTrigger();
  if (bHolds)
    pCondition->PushBack(new NTriggerTest::CYesTrigger());
  else
    pCondition->PushBack(new NTriggerTest::CNoTrigger());
  return pCondition;
}

CEffect* LoggingEffect(const char* pszLine)
{
  NTriggerTest::RegisterTestKeywords();
  CEffect* pRoot = new CEffect();
  NScriptTest::CScript Script(std::string("e = { test_effect = ") + pszLine + " }");
  Script.Reader().ReadStatement(false);
  pRoot->Read(Script.Reader(), 0);
  return pRoot;
}

std::string WriteText(CPersistent& Object)
{
  CBlob Blob;
  {
    CMemoryFile File(&Blob, 1, OPEN_WRITE, false);
    CWriter Writer(&File, false);
    Object.WriteMembers(Writer);
  }
  return BytesOf(Blob);
}

void ReadText(CPersistent& Object, const std::string& sText)
{
  NScriptTest::CScript Script("d = { " + sText + " }");
  Script.Reader().ReadStatement(false);
  Script.Reader().ReadObject(Object);
}
} // namespace

TEST_CASE("Event texts: one entry always, else the entries that hold, else the first", "[event]")
{
  struct SCase
  {
    const char* pszName;
    std::vector<std::pair<const char*, bool>> Entries;
    std::set<std::string> Possible;
  };
  const SCase aCases[] = {
      {"none", {}, {""}},
      {"one whose condition fails", {{"ONLY", false}}, {"ONLY"}},
      {"none of three holds", {{"A", false}, {"B", false}, {"C", false}}, {"A"}},
      {"one of three holds", {{"A", false}, {"B", true}, {"C", false}}, {"B"}},
      {"two hold", {{"A", true}, {"B", false}, {"C", true}}, {"A", "C"}},
  };
  const CEventScope Scope;
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CQorArray<SEventText> Entries;
    for (const auto& [pszKey, bHolds] : Case.Entries)
    {
      SEventText* pText = Entries.PushBack(SEventText());
      pText->sKey = pszKey;
      pText->pCondition = TScopedPtr<CAndTrigger>(Condition(bHolds));
    }
    CHECK(Case.Possible.count(PickEventText(Entries, Scope, false).GetStdString()) == 1);
    for (int32_t i = 0; i < 20; ++i)
      CHECK(Case.Possible.count(PickEventText(Entries, Scope, true).GetStdString()) == 1);
  }
}

TEST_CASE("An event executes its immediate block or one option, and titles expand in the scope", "[event]")
{
  CTestWorld World;
  CEvent Event(7001);
  Event.AccessImmediate().SetEffect(LoggingEffect("immediate"));
  Event.AddOption().SetEffect(LoggingEffect("first"));
  Event.AddOption().SetEffect(LoggingEffect("second"));
  Event.AddTitle("TITLE_KEY", nullptr);
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  SEffectLog::Get().Take();

  Event.Execute(Scope, -1);
  Event.Execute(Scope, 1);
  Event.Execute(Scope, 2);
  Event.Execute(Scope, 0);
  CHECK(SEffectLog::Get().Take() == std::vector<std::string>{"immediate", "second", "first"});

  CTestLocalisation Loc({{"TITLE_KEY", "News from [This.GetTag]"}});
  const CDefineOverride<int32_t> Depth(NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION, 4);
  CHECK(Event.GetTitle(Scope).GetStdString() == "News from GER");
  CHECK(Event.GetTitleKey().GetStdString() == "TITLE_KEY");
  CHECK(Event.GetDescText(Scope).IsEmpty());
  CHECK(Event.GetEffectDesc(Scope, 1).GetStdString() == "do second");
  CHECK(Event.GetEffectDesc(Scope, 5).IsEmpty());
  CHECK(Event.GetNumber() == 7001);
}

TEST_CASE("A delayed event splits its hours into months, days and hours and reads any split back", "[event]")
{
  CTestWorld World;
  CNamespaceManager::Clear();
  CNamespaceManager::AddNamespace("test");
  CEvent Named(static_cast<int32_t>(NAMESPACED_ID_BASE) + 12);
  Named.SetTextId("test.12");
  CEvent Plain(44);
  CEventScope Scope;
  Scope.SetCountry(World.Tag("ENG"), true);

  CDelayedEvent Delayed(&Named, World.Tag("GER"), Scope, 1000);
  const std::string sText = WriteText(Delayed);
  CHECK(sText.find("event=\"test.12\"") != std::string::npos);
  CHECK(sText.find("hours=16\n") != std::string::npos);
  CHECK(sText.find("days=11\n") != std::string::npos);
  CHECK(sText.find("months=1\n") != std::string::npos);
  CHECK(sText.find("originator=\"GER\"") != std::string::npos);

  CDelayedEvent Read;
  ReadText(Read, sText);
  CHECK(Read.GetEvent() == &Named);
  CHECK(Read.GetHours() == 1000);
  CHECK(Read.GetOriginator() == World.Tag("GER"));
  CHECK(Read.GetScope() == Scope);

  struct SCase
  {
    const char* pszText;
    const CEvent* pEvent;
    int32_t nHours;
    const char* pszError;
  };
  const SCase aCases[] = {
      {"event = 44 days = 2 days = 3", &Plain, 120, nullptr},
      {"event = { id = 44 type = 50 } hours = 5 months = 2", &Plain, 1445, nullptr},
      {"event = test.12 hours = -4", &Named, -4, nullptr},
      {"event = 45 hours = 1", nullptr, 1, "Invalid event id"},
      {"event = nowhere.3", nullptr, 0, "Malformed token"},
      {"event = 44 months = 2147483647 months = 2147483647", &Plain, 2147483647, nullptr},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    CAssertCapture Capture;
    CDelayedEvent Case_;
    ReadText(Case_, Case.pszText);
    CHECK(Case_.GetEvent() == Case.pEvent);
    CHECK(Case_.GetHours() == Case.nHours);
  }
  CNamespaceManager::Clear();
}
