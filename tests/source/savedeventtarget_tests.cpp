#include "savedeventtarget.h"

#include "air/ace.h"
#include "characters/character.h"
#include "combat.h"
#include "eventscope.h"
#include "gamestate.h"
#include "graphics/eventtargetnames.h"
#include "namespacemanager.h"
#include "operationinstance.h"
#include "source/persistent_block.h"
#include "source/testworld/testworld.h"
#include "strategicregion.h"
#include "units/unit.h"
#include "characters/unitleader.h"

#include "karvanelib/savegamehelper.h"
#include "qor_parser/script_fixture.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NPersistentBlock::EForm;
using NPersistentBlock::Mentions;
using NPersistentBlock::ReadBlock;
using NPersistentBlock::WriteBlock;
using NScriptTest::SLogRecorder;

namespace
{
const char* const INVALID_ADD =
    "CRefUtils::IsDereferenceLock() || ( IteratorAndInserted.first->IsValid() && \"Invalid SavedEventTarget to add\" )";

constexpr int32_t CHARACTER_TYPE = 31;
constexpr int32_t UNIT_TYPE = 33;
constexpr int32_t ACE_TYPE = 40;

uint16_t Name(const char* pszName) { return GetEventTargetNameIndex(pszName); }

std::vector<uint16_t> Flags(const SavedEventTargetList& List)
{
  std::vector<uint16_t> Flags;
  for (const CSavedEventTarget& Target : List)
    Flags.push_back(Target.GetFlag());
  return Flags;
}

// A list of targets, each holding the state of its flag.
SavedEventTargetList StateTargets(std::initializer_list<uint16_t> Flags, int32_t nStateOffset)
{
  SavedEventTargetList List;
  for (const uint16_t nFlag : Flags)
    InsertSavedEventTarget(List, CSavedEventTarget(nFlag, static_cast<int32_t>(nFlag) + nStateOffset));
  return List;
}
} // namespace

TEST_CASE("A target holds one object, and is valid with a name and an object that exists", "[savedeventtarget]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const uint16_t nName = Name("target_validity");
  CCharacter Character(CID(CHARACTER_TYPE, 1));
  CUnitLeader Leader(CID(32, 1), EUnitLeaderType::FieldMarshal, &Character);
  Character.SetUnitLeaderRole(&Leader);
  CAce Ace(CID(ACE_TYPE, 1));

  CHECK_FALSE(CSavedEventTarget(nName).IsValid());
  CHECK_FALSE(CSavedEventTarget(0, World.Tag("GER")).IsValid()); // no name
  CHECK(CSavedEventTarget(nName, World.Tag("GER")).IsValid());
  CHECK(CSavedEventTarget(nName, -3).IsValid()); // any state id but 0
  CHECK(CSavedEventTarget(nName, &Leader).GetCharacter() == &Character);
  CHECK(CSavedEventTarget(nName, &Leader).GetUnitLeaderOfCharacter() == &Leader);
  CHECK_FALSE(CSavedEventTarget(nName, static_cast<CUnitLeader*>(nullptr)).IsValid());
  CHECK_FALSE(GetNullSavedEventTarget().IsValid());

  CSavedEventTarget Target(nName, World.Tag("GER"));
  Target.SetAce(&Ace);
  CHECK(Target.GetCountryTag().GetLinkIndex() == 0);
  CHECK(Target.GetAce() == &Ace);
  Target.SetStrategicRegion(World.GameState().GetStrategicRegion(1));
  CHECK(Target.GetAce() == nullptr);
  CHECK(Target.GetFlag() == nName);
  {
    CUnit Unit(SELECTABLE_ARMY, CCountryTag(), CID(UNIT_TYPE, 1));
    Target.SetUnit(&Unit);
    CHECK(Target.IsValid());
  }
  CHECK_FALSE(Target.IsValid()); // the unit is gone

  CSavedEventTarget Other(0, 5);
  Other.Swap(Target);
  CHECK(Other.GetFlag() == nName);
  CHECK(Target.GetState() == 5);
  CHECK(Target.GetFlag() == 0);
}

TEST_CASE("A target takes the first object a scope holds: a state before a country before a character",
          "[savedeventtarget]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCharacter Character(CID(CHARACTER_TYPE, 1));
  CCombat Combat(CID(62, 1));
  CCombatant Combatant(&Combat, false);
  CUnit Unit(SELECTABLE_ARMY, CCountryTag(), CID(UNIT_TYPE, 1));
  CEventScope Scope;
  Scope.SetUnit(&Unit, true);
  Scope.SetCombatant(&Combatant, false);
  Scope.SetCharacter(&Character, false);
  Scope.SetCountry(World.Tag("FRA"), false);
  Scope.SetState(2, false);

  CSavedEventTarget Target(1);
  Target.SetFromScope(Scope);
  CHECK(Target.GetState() == 2);
  CHECK_FALSE(Target.GetCountryTag().IsValid());
  Scope.SetState(0, false);
  Target.SetFromScope(Scope);
  CHECK(Target.GetCountryTag() == World.Tag("FRA"));
  Scope.SetCountry(CCountryTag(), false);
  Target.SetFromScope(Scope);
  CHECK(Target.GetCharacter() == &Character);
  Scope.SetCharacter(nullptr, false);
  Target.SetFromScope(Scope);
  CHECK(Target.GetCombatant() == &Combatant);
  CHECK(Target.GetUnit() == nullptr);
}

TEST_CASE("Merging sorted target lists inserts the new flags in order and takes the source's values for shared ones",
          "[savedeventtarget]")
{
  CTestWorld World;
  for (int32_t i = 0; i < 6; ++i)
    Name((std::string("merge_name_") + std::to_string(i)).c_str());
  const uint16_t n1 = Name("merge_name_1");
  const uint16_t n2 = Name("merge_name_2");
  const uint16_t n3 = Name("merge_name_3");
  const uint16_t n5 = Name("merge_name_5");
  SavedEventTargetList Target = StateTargets({n2, n3}, 100);
  const SavedEventTargetList Source = StateTargets({n1, n3, n5}, 200);
  MergeSavedEventTargets(Target, Source, AssignSavedEventTarget);
  CHECK(Flags(Target) == std::vector<uint16_t>{n1, n2, n3, n5});
  CHECK(Target[0].GetState() == n1 + 200);
  CHECK(Target[1].GetState() == n2 + 100);
  CHECK(Target[2].GetState() == n3 + 200);
  CHECK(Target[3].GetState() == n5 + 200);

  // Every way two lists can interleave comes out sorted with each flag once.
  for (uint32_t nMask = 0; nMask < 64; ++nMask)
  {
    SavedEventTargetList Left;
    SavedEventTargetList Right;
    for (uint16_t nFlag = 1; nFlag <= 6; ++nFlag)
    {
      if (nMask & (1u << (nFlag - 1)))
        InsertSavedEventTarget(Left, CSavedEventTarget(nFlag, 1));
      if ((nMask * 7 + 3) & (1u << (nFlag - 1)))
        InsertSavedEventTarget(Right, CSavedEventTarget(nFlag, 2));
    }
    std::vector<uint16_t> Expected;
    for (uint16_t nFlag = 1; nFlag <= 6; ++nFlag)
      if ((nMask & (1u << (nFlag - 1))) || ((nMask * 7 + 3) & (1u << (nFlag - 1))))
        Expected.push_back(nFlag);
    CAssertCapture Capture; // the numbered names need not be real ones
    MergeSavedEventTargets(Left, Right, AssignSavedEventTarget);
    CHECK(Flags(Left) == Expected);
  }

  // An insertion at a place that does not fit the order finds its place.
  SavedEventTargetList List = StateTargets({2, 4}, 0);
  CHECK(InsertSavedEventTargetBefore(List, 0, CSavedEventTarget(3, 3)) == 1);
  CHECK(Flags(List) == std::vector<uint16_t>{2, 3, 4});
  CHECK(InsertSavedEventTarget(List, CSavedEventTarget(3, 9)) == std::make_pair(1, false));
  CHECK(List[1].GetState() == 3);
}

TEST_CASE("Saving targets on a scope: one entry per name, the last object saved, found from the whole chain",
          "[savedeventtarget]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const uint16_t nName = Name("chain_target");
  CEventScope Root;
  Root.SetCountry(World.Tag("GER"), true);
  CEventScope Child(Root);
  Child.SetRoot(&Root);
  Child.SetFrom(&Root);
  Child.SetPrev(&Root);
  Child.SetCountry(World.Tag("ENG"), true);

  CHECK_FALSE(Root.GetSavedEventTarget(nName).IsValid());
  CHECK(&Root.GetSavedEventTarget(nName) == &GetNullSavedEventTarget());
  CHECK(Root.GetEventTargetStore() == nullptr);

  Child.SaveEventTarget(nName, Child);
  CHECK(Root.GetEventTargetStore() != nullptr);
  CHECK(Child.GetEventTargetStore() == Root.GetEventTargetStore());
  CHECK(Root.GetSavedEventTarget(nName).GetCountryTag() == World.Tag("ENG"));

  CEventScope StateScope;
  StateScope.SetState(3, true);
  Child.SaveEventTarget(nName, StateScope);
  CHECK(Root.GetEventTargetStore()->_SavedTargets.GetSize() == 1);
  CHECK(Child.GetSavedEventTarget(nName).GetState() == 3);
  CHECK_FALSE(Child.GetSavedEventTarget(nName).GetCountryTag().IsValid());

  // Saving a scope that holds nothing leaves the entry, empty, and says so.
  CAssertCapture Capture;
  Child.SaveEventTarget(nName, CEventScope());
  CHECK(Capture.Count("It->IsValid() && \"Invalid scope in SaveEventTarget\"") == 1);
  const CSavedEventTarget& Empty = Child.GetSavedEventTarget(nName);
  CHECK(&Empty != &GetNullSavedEventTarget());
  CHECK_FALSE(Empty.IsValid());
  Child.SaveEventTarget(Name("chain_target_empty"), CEventScope());
  CHECK(Capture.Count(INVALID_ADD) == 1);
}

TEST_CASE("Tooltip targets live beside the saved ones at the end of the FROM chain and are cleared alone",
          "[savedeventtarget]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const uint16_t nName = Name("tooltip_target");
  CEventScope Firing;
  Firing.SetCountry(World.Tag("GER"), true);
  // An event's scope: its own ROOT, and as FROM the scope that fired it.
  CEventScope Event;
  Event.SetCountry(World.Tag("ENG"), true);
  Event.SetFrom(&Firing);

  Event.SaveEventTargetTooltip(nName, Event);
  Event.SaveEventTarget(nName, Firing);
  CHECK(Event.GetTooltipEventTarget(nName).GetCountryTag() == World.Tag("ENG"));
  CHECK(Firing.GetTooltipEventTarget(nName).GetCountryTag() == World.Tag("ENG"));
  CHECK(Event.GetSavedEventTarget(nName).GetCountryTag() == World.Tag("GER"));

  CEventScope Global;
  Global.SetState(1, true);
  World.GameState().SetTemporaryEventTarget(nName, Global);
  Event.ClearTooltipEventTargets();
  CHECK_FALSE(Event.GetTooltipEventTarget(nName).IsValid());
  CHECK(Event.GetSavedEventTarget(nName).IsValid());
  CHECK_FALSE(World.GameState().FindTemporaryEventTarget(nName).IsValid());

  // Beyond the bound the walk reports and clears nothing.
  Event.SaveEventTargetTooltip(nName, Event);
  CAssertCapture Capture;
  Event.ClearTooltipEventTargets(MAX_SCOPES_IN_LOOP);
  CHECK(Capture.Count("false && \"MAX_SCOPES_IN_LOOP\"") == 1);
  CHECK(Event.GetTooltipEventTarget(nName).IsValid());
}

TEST_CASE("A fired event's scope inherits the targets of the scope that fired it", "[savedeventtarget]")
{
  CTestWorld World;
  const uint16_t nKept = Name("inherit_kept");
  const uint16_t nShared = Name("inherit_shared");
  const uint16_t nNew = Name("inherit_new");
  CEventScope Firing;
  Firing.SetCountry(World.Tag("GER"), true);
  Firing.SaveEventTarget(nShared, Firing);
  Firing.SaveEventTarget(nNew, Firing);
  Firing.SaveEventTargetTooltip(nNew, Firing);

  CEventScope Event;
  Event.SetCountry(World.Tag("ENG"), true);
  Event.SaveEventTarget(nKept, Event);
  Event.SaveEventTarget(nShared, Event);
  Event.CopySavedEventTargets(Firing);
  CHECK(Event.GetSavedEventTarget(nKept).GetCountryTag() == World.Tag("ENG"));
  CHECK(Event.GetSavedEventTarget(nShared).GetCountryTag() == World.Tag("GER"));
  CHECK(Event.GetSavedEventTarget(nNew).GetCountryTag() == World.Tag("GER"));
  CHECK(Event.GetTooltipEventTarget(nNew).IsValid());

  CEventScope Fresh;
  Fresh.CopySavedEventTargets(CEventScope());
  CHECK(Fresh.GetEventTargetStore() == nullptr);
}

TEST_CASE("Adding an invalid target is reported unless references are locked", "[savedeventtarget]")
{
  CTestWorld World;
  CEventScope Scope;
  CAssertCapture Capture;
  Scope.AddSavedEventTarget(CSavedEventTarget(Name("add_invalid"), CCountryTag()));
  CHECK(Capture.Count(INVALID_ADD) == 1);
  {
    CScopedDereferenceLock Lock(true);
    Scope.AddSavedEventTarget(CSavedEventTarget(Name("add_locked"), CCountryTag()));
  }
  CHECK(Capture.Count(INVALID_ADD) == 1);
  CHECK(Scope.GetEventTargetStore()->_SavedTargets.GetSize() == 2);
}

TEST_CASE("Saved targets go through a save and back, in text and binary", "[savedeventtarget]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  INFO(NScriptRoundTrip::FormName(eForm));
  CCharacter Character(CID(CHARACTER_TYPE, 3));
  CAce Ace(CID(ACE_TYPE, 4));
  COperationInstance Operation(5);
  CUnit Unit(SELECTABLE_ARMY, CCountryTag(), CID(UNIT_TYPE, 6));
  const uint16_t nName = Name("save_target");

  CSavedEventTarget Targets[] = {
      CSavedEventTarget(nName, 2),
      CSavedEventTarget(nName, World.Tag("ITA")),
      CSavedEventTarget(nName, &Character),
      CSavedEventTarget(nName, World.GameState().GetStrategicRegion(2)),
      CSavedEventTarget(nName, &Ace),
      CSavedEventTarget(nName, &Unit),
  };
  Targets[0].SetOperation(&Operation);
  for (CSavedEventTarget& Target : Targets)
  {
    CSavedEventTarget Read;
    CHECK(ReadBlock(eForm, WriteBlock(eForm, Target), Read).empty());
    CHECK(Read.GetFlag() == nName);
    CHECK(Read.GetState() == Target.GetState());
    CHECK(Read.GetCountryTag().GetLinkIndex() == Target.GetCountryTag().GetLinkIndex());
    CHECK(Read.GetCharacter() == Target.GetCharacter());
    CHECK(Read.GetStrategicRegion() == Target.GetStrategicRegion());
    CHECK(Read.GetAce() == Target.GetAce());
    CHECK(Read.GetOperation() == Target.GetOperation());
    CHECK(Read.GetUnit() == Target.GetUnit());
  }

  // A target with a combatant is written without it.
  CCombat Combat(CID(62, 1));
  CCombatant Combatant(&Combat, true);
  CSavedEventTarget WithCombatant(nName, &Combatant);
  CAssertCapture Capture;
  CHECK(WriteBlock(EForm::Text, WithCombatant) == "test_block={\n\tname=\"save_target\"\n}\n");
  CHECK(Capture.Count("CSavedEventTarget cannot persist CCombatant") == 1);
}

TEST_CASE("Reading a target: state and country reset it, the other keys join what is there", "[savedeventtarget]")
{
  CTestWorld World;
  CAce Ace(CID(ACE_TYPE, 4));
  CNamespaceManager::Clear();
  CNamespaceManager::AddNamespace("spy");
  COperationInstance Operation(1000007);

  struct SCase
  {
    const char* pszText;
    int32_t nState;
    bool bAce;
    bool bOperation;
    const char* pszLog; // the one line logged, or null
  };
  const SCase aCases[] = {
      {"t = { state = 3 ace = { id = 4 type = 40 } }", 3, true, false, nullptr},
      {"t = { ace = { id = 4 type = 40 } state = 3 }", 3, false, false, nullptr},
      {"t = { state = 3 country = \"GER\" }", 0, false, false, nullptr},
      {"t = { operation = spy.7 state = 3 }", 3, false, false, nullptr},
      {"t = { state = 3 operation = spy.7 }", 3, false, true, nullptr},
      {"t = { state = 3 operation = 1000007 }", 3, false, false, "Invalid id for operation in saved event target"},
      {"t = { state = 3 operation = { id = 1000007 type = 72 } }", 3, false, true, nullptr},
      {"t = { state = 3 character = 5 }", 3, false, false, "Invalid id for character in saved event target"},
      {"t = { state = 3 unit = { } }", 3, false, false, "Invalid id for unit in saved event target"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    SLogRecorder Log;
    CSavedEventTarget Target;
    ReadBlock(EForm::Text, Case.pszText, Target);
    CHECK(Target.GetState() == Case.nState);
    CHECK((Target.GetAce() != nullptr) == Case.bAce);
    CHECK((Target.GetOperation() != nullptr) == Case.bOperation);
    bool bLogged = false;
    for (const std::string& sLine : Log.Lines())
      bLogged = bLogged || (Case.pszLog != nullptr && sLine == Case.pszLog);
    CHECK(bLogged == (Case.pszLog != nullptr));
  }
  CNamespaceManager::Clear();
}

TEST_CASE("Targets read with a scope are added to the scope's store", "[savedeventtarget]")
{
  CTestWorld World;
  const uint16_t nFirst = Name("read_first");
  const uint16_t nSecond = Name("read_second");
  CEventScope Scope;
  const std::vector<std::string> Reports = ReadBlock(
      EForm::Text,
      "s = { saved_event_target = { state = 2 name = \"read_second\" } "
      "saved_event_target = { country = \"GER\" name = \"read_first\" } "
      "saved_event_target = { country = \"ENG\" name = \"read_first\" } }",
      Scope);
  CHECK(Reports.empty());
  CHECK(Flags(Scope.GetEventTargetStore()->_SavedTargets) == std::vector<uint16_t>{nFirst, nSecond});
  CHECK(Scope.GetSavedEventTarget(nFirst).GetCountryTag() == World.Tag("ENG"));
  CHECK(Scope.GetSavedEventTarget(nSecond).GetState() == 2);
}
