#include "eventscope.h"

#include "graphics/eventtargetnames.h"

#include "air/ace.h"
#include "characters/character.h"
#include "characters/country_characters.h"
#include "combat.h"
#include "country.h"
#include "operationinstance.h"
#include "source/persistent_block.h"
#include "source/testworld/testworld.h"
#include "state.h"
#include "strategicregion.h"
#include "units/unit.h"
#include "characters/unitleader.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

using NPersistentBlock::EForm;
using NPersistentBlock::Mentions;
using NPersistentBlock::ReadBlock;
using NPersistentBlock::WriteBlock;

namespace
{
const char* const MAX_SCOPES = "false && \"MAX_SCOPES_IN_LOOP\"";

constexpr int32_t CHARACTER_TYPE = 31;
constexpr int32_t LEADER_TYPE = 32;
constexpr int32_t UNIT_TYPE = 33;
constexpr int32_t ACE_TYPE = 40;
constexpr int32_t COMBAT_TYPE = 62;

// A change of scope as script makes it: the child of Parent holding Tag.
CEventScope ChildScope(CEventScope& Parent, CCountryTag Tag)
{
  CEventScope Child(Parent);
  Child.SetRoot(Parent.GetRoot());
  Child.SetFrom(Parent.GetFrom());
  Child.SetPrev(&Parent);
  Child.SetCountry(Tag, true);
  return Child;
}

// A chain of nLength scopes linked by PREV, scope i holding state i + 1.
std::vector<std::unique_ptr<CEventScope>> PrevChain(int32_t nLength)
{
  std::vector<std::unique_ptr<CEventScope>> Chain;
  for (int32_t i = 0; i < nLength; ++i)
  {
    Chain.push_back(std::make_unique<CEventScope>());
    Chain.back()->SetState(i + 1, true);
    if (i > 0)
      Chain[i]->SetPrev(Chain[i - 1].get());
  }
  return Chain;
}
} // namespace

TEST_CASE("A default scope holds nothing and links to itself", "[eventscope]")
{
  CEventScope Scope;
  CHECK(Scope.GetScopeType() == 0);
  CHECK(GetScopeTypeNames(Scope.GetScopeType()) == "None");
  CString sText;
  Scope.AppendDebugText(sText);
  CHECK(sText.IsEmpty());
  CHECK_FALSE(Scope.GetConstSeed().IsSet());
  CHECK(Scope.GetRoot() == &Scope);
  CHECK(Scope.GetFrom() == &Scope);
  CHECK(Scope.GetPrev() == &Scope);
  CHECK(Scope.IsValid());
  CHECK(Scope.GetRandom().GetState() == 0);
  CHECK(CEventScope(7).GetRandom().GetSeed() == 7);
}

TEST_CASE("Scope type names join the known bits in their order", "[eventscope]")
{
  struct SCase
  {
    int32_t nMask;
    const char* pszNames;
  };
  const SCase aCases[] = {
      {0x0, "None"},
      {0x1, "Unknown"},
      {0xC, "Country|Character"},
      {0x3, "State"},
      {0x1FE, "State|Country|Character|Combatant|Ace|StrategicRegion|Operation|Unit"},
      {0x140, "StrategicRegion|Unit"},
  };
  for (const SCase& Case : aCases)
    CHECK(GetScopeTypeNames(Case.nMask) == Case.pszNames);
}

TEST_CASE("Setters with the exclusive flag leave one object, without it the others stay", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCharacter Character(CID(CHARACTER_TYPE, 1));
  CEventScope Scope;
  Scope.SetCharacter(&Character, true);
  Scope.SetCountry(World.Tag("GER"), false);
  CHECK(Scope.GetScopeType() == (SCOPE_TYPE_COUNTRY | SCOPE_TYPE_CHARACTER));
  Scope.SetCountry(World.Tag("ENG"), true);
  CHECK(Scope.GetScopeType() == SCOPE_TYPE_COUNTRY);
  CHECK(Scope.GetCharacter() == nullptr);

  CCombat Combat(CID(COMBAT_TYPE, 1));
  CCombatant Combatant(&Combat, true);
  CStrategicRegion* pRegion = World.GameState().GetStrategicRegion(2);
  CAce Ace(CID(ACE_TYPE, 1));
  COperationInstance Operation(1);
  CUnit Unit(SELECTABLE_ARMY, CCountryTag(), CID(UNIT_TYPE, 1));
  Scope.SetState(3, false);
  Scope.SetCombatant(&Combatant, false);
  Scope.SetStrategicRegion(pRegion, false);
  Scope.SetAce(&Ace, false);
  Scope.SetOperation(&Operation, false);
  Scope.SetUnit(&Unit, false);
  CHECK(GetScopeTypeNames(Scope.GetScopeType()) == "State|Country|Combatant|Ace|StrategicRegion|Operation|Unit");

  // A reference to an object that is gone is no current object.
  {
    CUnit Gone(SELECTABLE_ARMY, CCountryTag(), CID(UNIT_TYPE, 2));
    Scope.SetUnit(&Gone, true);
    CHECK(Scope.GetScopeType() == SCOPE_TYPE_UNIT);
  }
  CHECK(Scope.GetScopeType() == 0);
  CHECK(Scope.GetUnit() == nullptr);
}

TEST_CASE("Setting a missing unit or a leader without character is reported and leaves the reference empty",
          "[eventscope]")
{
  CTestWorld World;
  CUnitLeader Leader(CID(LEADER_TYPE, 1), EUnitLeaderType::Navy, nullptr);
  CEventScope Scope;
  CAssertCapture Capture;
  Scope.SetUnit(nullptr, true);
  Scope.SetCharacterFromUnitLeader(&Leader, false);
  CHECK(Capture.Count("pUnit") == 1);
  CHECK(Capture.Count("pUnitLeader->GetCharacter()") == 1);
  CHECK(Scope.GetScopeType() == 0);
}

TEST_CASE("The leader getters tell army leaders, navy leaders and operatives apart", "[eventscope]")
{
  CTestWorld World;
  struct SCase
  {
    EUnitLeaderType eType;
    bool bArmy;
    bool bNavy;
    bool bOperative;
  };
  const SCase aCases[] = {
      {EUnitLeaderType::CorpsCommander, true, false, false},
      {EUnitLeaderType::FieldMarshal, true, false, false},
      {EUnitLeaderType::Navy, false, true, false},
      {EUnitLeaderType::Operative, false, false, true},
  };
  int32_t nId = 1;
  for (const SCase& Case : aCases)
  {
    CCharacter Character(CID(CHARACTER_TYPE, nId));
    CUnitLeader Leader(CID(LEADER_TYPE, nId), Case.eType, &Character);
    ++nId;
    Character.SetUnitLeaderRole(&Leader);
    CEventScope Scope;
    Scope.SetCharacterFromUnitLeader(&Leader, true);
    CHECK(Scope.GetCharacter() == &Character);
    CHECK(Scope.GetUnitLeaderOfCharacter() == &Leader);
    CHECK((Scope.GetArmyLeader() != nullptr) == Case.bArmy);
    CHECK((Scope.GetNavyLeader() != nullptr) == Case.bNavy);
    CHECK((Scope.GetOperative() != nullptr) == Case.bOperative);
  }
  CUnit Unit(SELECTABLE_ARMY, CCountryTag(), CID(UNIT_TYPE, 1));
  CEventScope Scope;
  Scope.SetUnit(&Unit, true);
  CHECK(Scope.GetUnitArmy() == nullptr);
  CHECK(Scope.GetUnitArmyConst() == nullptr);
}

TEST_CASE("The constant seed comes from the first object of the scope", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCharacter Character(CID(CHARACTER_TYPE, 5));
  CAce Ace(CID(ACE_TYPE, 6));
  COperationInstance Operation(7);
  CCombat Combat(CID(COMBAT_TYPE, 8));
  CCombatant Attacker(&Combat, true);
  CCombatant Defender(&Combat, false);
  CCombatant Alone(nullptr, false);
  CUnit Unit(SELECTABLE_ARMY, CCountryTag(), CID(UNIT_TYPE, 9));

  CEventScope Scope;
  Scope.SetUnit(&Unit, true);
  CHECK(Scope.GetConstSeed().GetValue() == 27);
  Scope.SetCombatant(&Alone, true);
  CHECK_FALSE(Scope.GetConstSeed().IsSet());
  Scope.SetCombatant(&Defender, true);
  CHECK(Scope.GetConstSeed().GetValue() == static_cast<int32_t>((COMBAT_TYPE << 16) + 8));
  Scope.SetCombatant(&Attacker, false);
  CHECK(Scope.GetConstSeed().GetValue() == static_cast<int32_t>((COMBAT_TYPE << 16) + 9));
  Scope.SetAce(&Ace, false);
  CHECK(Scope.GetConstSeed().GetValue() == static_cast<int32_t>((ACE_TYPE << 16) + 6));
  Scope.SetOperation(&Operation, false);
  CHECK(Scope.GetConstSeed().GetValue() == static_cast<int32_t>((72 << 16) + 7));
  Scope.SetStrategicRegion(World.GameState().GetStrategicRegion(2), false);
  CHECK(Scope.GetConstSeed().GetValue() == 74);
  Scope.SetCharacter(&Character, false);
  CHECK(Scope.GetConstSeed().GetValue() == static_cast<int32_t>((CHARACTER_TYPE << 16) + 5));
  Scope.SetState(2, false);
  CHECK(Scope.GetConstSeed().GetValue() == 118);
  Scope.SetCountry(World.Tag("FRA"), false);
  CHECK(Scope.GetConstSeed().GetValue() == 93);
}

TEST_CASE("The country of a scope falls back to its state's owner, ROOT's to this scope's own country",
          "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope Scope;
  Scope.SetState(3, true);
  CHECK(Scope.GetCountryTagOrStateOwner() == World.Tag("ENG"));
  Scope.SetState(99, true);
  CHECK(Scope.GetCountryTagOrStateOwner().GetLinkIndex() == 0);
  Scope.SetCountry(World.Tag("FRA"), false);
  CHECK(Scope.GetCountryTagOrStateOwner() == World.Tag("FRA"));

  CEventScope Root;
  CEventScope Child = ChildScope(Root, World.Tag("ITA"));
  CHECK(Child.GetRootCountryTagOrStateOwner() == World.Tag("ITA"));
  CHECK(Child.GetPrevCountryTagOrStateOwner().GetLinkIndex() == 0);
  Root.SetState(1, true);
  CHECK(Child.GetRootCountryTagOrStateOwner() == World.Tag("GER"));
  CHECK(Child.GetPrevCountryTagOrStateOwner() == World.Tag("GER"));
  Root.SetCountry(World.Tag("ENG"), true);
  CHECK(Child.GetRootCountryTagOrStateOwner() == World.Tag("ENG"));
  CHECK(Child.GetFromCountryTagOrStateOwner() == World.Tag("ENG"));
}

TEST_CASE("A character belongs to the scope's country when the country's roster holds it", "[eventscope]")
{
  CTestWorld World;
  CCharacter Character(CID(CHARACTER_TYPE, 1));
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  CHECK_FALSE(Scope.IsCharacterOfCountry());
  Scope.SetCharacter(&Character, false);
  CHECK_FALSE(Scope.IsCharacterOfCountry());
  World.Country("GER").AccessCountryCharacters().AddCharacter(&Character);
  CHECK(Scope.IsCharacterOfCountry());
  Scope.SetCountry(World.Tag("ENG"), false);
  CHECK_FALSE(Scope.IsCharacterOfCountry());
}

TEST_CASE("The debug text names the scope and its chain, leaving out scopes that hold nothing it names",
          "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope Scope;
  Scope.SetCountry(World.Tag("GER"), true);
  CString sText("> ");
  Scope.AppendDebugText(sText);
  CHECK(sText == "> Scope: GER. Prev: GER. From: GER. Root: GER");

  CCharacter Character(CID(CHARACTER_TYPE, 1));
  Character.SetName("GENERAL_KEY");
  CEventScope Root;
  Root.SetCharacter(&Character, true);
  CEventScope Child = ChildScope(Root, World.Tag("ENG"));
  Child.SetState(12, true);
  sText.Clear();
  Child.AppendDebugText(sText);
  CHECK(sText == "Scope: 12. Prev: GENERAL_KEY. From: GENERAL_KEY. Root: GENERAL_KEY");
}

TEST_CASE("Copies share the chain until MakeSelfContained gives them their own", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  auto pSource = std::make_unique<CEventScope>(5);
  pSource->SetCountry(World.Tag("GER"), true);
  CEventScope Copy(*pSource);
  CHECK(Copy.GetRoot() == pSource.get());
  CHECK(Copy.GetFrom() == pSource.get());
  CHECK(Copy.GetPrev() == pSource.get());
  CHECK(Copy.GetRandom().GetSeed() == 5);

  Copy.MakeSelfContained(*pSource, 0);
  CHECK(Copy.GetRoot() == &Copy);
  CHECK(Copy.GetFrom() == &Copy);
  CHECK(Copy.GetPrev() == &Copy);
  pSource.reset();
  CHECK(Copy.GetCountryTagOrStateOwner() == World.Tag("GER"));

  // A child's chain is copied into owned scopes that outlive the originals.
  auto pRoot = std::make_unique<CEventScope>();
  pRoot->SetCountry(World.Tag("ENG"), true);
  auto pFrom = std::make_unique<CEventScope>();
  pFrom->SetState(3, true);
  pRoot->SetFrom(pFrom.get());
  auto pChild = std::make_unique<CEventScope>(ChildScope(*pRoot, World.Tag("FRA")));
  CEventScope Kept(*pChild);
  Kept.MakeSelfContained(*pChild, 0);
  pChild.reset();
  pRoot.reset();
  pFrom.reset();
  CHECK(Kept.GetCountryTag() == World.Tag("FRA"));
  CHECK(Kept.GetRoot()->GetCountryTag() == World.Tag("ENG"));
  CHECK(Kept.GetPrev()->GetCountryTag() == World.Tag("ENG"));
  CHECK(Kept.GetPrev() != Kept.GetRoot()); // one copy per path
  CHECK(Kept.GetFrom()->GetStateId() == 3);
  CHECK(Kept.GetRoot()->GetFrom()->GetStateId() == 3);
  CHECK(Kept.GetFrom()->GetFrom() == Kept.GetFrom());
}

TEST_CASE("Deep copies stop at cycles and at the depth bound", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  SECTION("a PREV cycle of three scopes")
  {
    std::vector<std::unique_ptr<CEventScope>> Chain = PrevChain(3);
    Chain[0]->SetPrev(Chain[2].get());
    CEventScope Copy(*Chain[0]);
    Copy.MakeSelfContained(*Chain[0], 0);
    // The copy goes round once and ends where the links come back.
    CHECK(Copy.GetPrev()->GetStateId() == 3);
    CHECK(Copy.GetPrev()->GetPrev()->GetStateId() == 2);
    const CEventScope* pLast = Copy.GetPrev()->GetPrev();
    CHECK(pLast->GetPrev() == pLast);
    Chain.clear();
    CHECK(pLast->GetStateId() == 2);
  }
  SECTION("a chain longer than the bound")
  {
    std::vector<std::unique_ptr<CEventScope>> Chain = PrevChain(MAX_SCOPES_IN_LOOP + 5);
    const CEventScope& Last = *Chain.back();
    CEventScope Copy(Last);
    CAssertCapture Capture;
    Copy.MakeSelfContained(Last, 0);
    CHECK(Capture.Count(MAX_SCOPES) == 1);
    int32_t nLength = 1;
    for (const CEventScope* pScope = &Copy; pScope->GetPrev() != pScope; pScope = pScope->GetPrev())
      ++nLength;
    CHECK(nLength == MAX_SCOPES_IN_LOOP + 2);
  }
}

TEST_CASE("Assigning a scope that links into the target's own scopes keeps them alive", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope From;
  From.SetState(2, true);
  CEventScope Stored;
  Stored.SetFrom(&From);
  Stored.MakeSelfContained(Stored, 0);
  Stored.SetCountry(World.Tag("GER"), true);
  {
    CEventScope Source(Stored); // Source's FROM is Stored's owned copy
    Source.SetCountry(World.Tag("ENG"), true);
    Stored = Source;
  }
  CHECK(Stored.GetCountryTag() == World.Tag("ENG"));
  CHECK(Stored.GetFrom()->GetStateId() == 2);

  // A scope assigned from its own FROM copy, whose FROM it owns in turn.
  CEventScope Further;
  Further.SetState(3, true);
  From.SetFrom(&Further);
  CEventScope Outer;
  Outer.SetFrom(&From);
  Outer.MakeSelfContained(Outer, 0);
  Outer = *Outer.GetFrom();
  CHECK(Outer.GetStateId() == 2);
  CHECK(Outer.GetFrom()->GetStateId() == 3);
  CHECK(Outer.GetFrom()->GetFrom() == Outer.GetFrom());
}

TEST_CASE("Moving a scope that links to itself links the destination to itself and takes its store", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const uint16_t nSpy = GetEventTargetNameIndex("move_spy");
  CEventScope Saved;
  Saved.SetState(2, true);
  CEventScope Source(7);
  Source.SetCountry(World.Tag("FRA"), true);
  Source.SetState(3, false);
  Source.SetValid(false);
  Source.SaveEventTarget(nSpy, Saved);
  Source.AccessRandom().Next();

  CEventScope Other;
  Other.SetState(1, true);
  CEventScope Destination;
  Destination.SetPrev(&Other);
  Destination.SaveEventTarget(GetEventTargetNameIndex("move_old"), Saved); // its store, replaced below

  Destination.MoveFrom(Source);
  CHECK(Destination.GetRoot() == &Destination);
  CHECK(Destination.GetFrom() == &Destination);
  CHECK(Destination.GetPrev() == &Destination);
  CHECK(Destination.GetCountryTag() == World.Tag("FRA"));
  CHECK(Destination.GetStateId() == 3);
  CHECK_FALSE(Destination.IsValid());
  CHECK(Destination.GetRandom().GetSeed() == Source.GetRandom().GetSeed());
  CHECK(Destination.GetRandom().GetState() == Source.GetRandom().GetState());
  CHECK(Destination.GetSavedEventTarget(nSpy).GetState() == 2);
  CHECK_FALSE(Destination.GetSavedEventTarget(GetEventTargetNameIndex("move_old")).IsValid());
  CHECK(Source.GetEventTargetStore() == nullptr);
  CHECK(Source.GetCountryTag() == World.Tag("FRA"));

  // Moving a scope into itself changes nothing.
  Destination.MoveFrom(Destination);
  CHECK(Destination.GetSavedEventTarget(nSpy).GetState() == 2);
}

TEST_CASE("Moving a scope hands its owned scopes over, and the destination's own go", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  auto pRoot = std::make_unique<CEventScope>();
  pRoot->SetCountry(World.Tag("ENG"), true);
  auto pFrom = std::make_unique<CEventScope>();
  pFrom->SetState(3, true);
  pRoot->SetFrom(pFrom.get());
  auto pChild = std::make_unique<CEventScope>(ChildScope(*pRoot, World.Tag("FRA")));
  auto pSource = std::make_unique<CEventScope>(*pChild);
  pSource->MakeSelfContained(*pChild, 0);
  pChild.reset();
  pRoot.reset();
  pFrom.reset();

  // The destination owns scopes of its own, which the move replaces.
  CEventScope Old;
  Old.SetState(1, true);
  auto pDestination = std::make_unique<CEventScope>();
  pDestination->SetRoot(&Old);
  pDestination->SetPrev(&Old);
  pDestination->MakeSelfContained(*pDestination, 0);

  pDestination->MoveFrom(*pSource);
  // The source goes first: the scopes it owned are the destination's now.
  pSource.reset();
  CHECK(pDestination->GetCountryTag() == World.Tag("FRA"));
  CHECK(pDestination->GetRoot()->GetCountryTag() == World.Tag("ENG"));
  CHECK(pDestination->GetPrev()->GetCountryTag() == World.Tag("ENG"));
  CHECK(pDestination->GetFrom()->GetStateId() == 3);
  CHECK(pDestination->GetRoot()->GetFrom()->GetStateId() == 3);
}

TEST_CASE("Moving a scope the destination owns, or one linked into its owned scopes, leaves no link dangling",
          "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  SECTION("the source is the destination's own ROOT")
  {
    CEventScope Root;
    Root.SetState(2, true);
    CEventScope Destination;
    Destination.SetRoot(&Root);
    Destination.MakeSelfContained(Destination, 0);
    REQUIRE(Destination.GetRoot() != &Root);
    Destination.MoveFrom(*Destination.GetRoot());
    CHECK(Destination.GetStateId() == 2);
    CHECK(Destination.GetRoot() == &Destination);
  }
  SECTION("the source is a copy linked into the destination's own FROM")
  {
    CEventScope From;
    From.SetState(3, true);
    CEventScope Destination;
    Destination.SetFrom(&From);
    Destination.MakeSelfContained(Destination, 0);
    CEventScope Source(Destination); // links into Destination's own FROM, owns nothing
    Source.SetCountry(World.Tag("GER"), true);
    Destination.MoveFrom(Source);
    CHECK(Destination.GetCountryTag() == World.Tag("GER"));
    CHECK(Destination.GetFrom()->GetStateId() == 3);
  }
}

TEST_CASE("Scopes compare their objects and their chains, not operation, random or validity", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  COperationInstance Operation(1);
  CEventScope Left(3);
  Left.SetCountry(World.Tag("GER"), true);
  CEventScope Right;
  Right.SetCountry(World.Tag("GER"), true);
  Right.SetOperation(&Operation, false);
  Right.SetValid(false);
  CHECK(Left == Right);
  Right.SetState(1, false);
  CHECK(Left != Right);
  Right.SetState(0, false);

  CEventScope LeftFrom;
  LeftFrom.SetState(2, true);
  CEventScope RightFrom;
  RightFrom.SetState(2, true);
  Left.SetFrom(&LeftFrom);
  CHECK(Left != Right); // its FROM holds a state, Right's FROM is Right
  Right.SetFrom(&RightFrom);
  CHECK(Left == Right);
  RightFrom.SetState(3, true);
  CHECK(Left != Right);
}

TEST_CASE("Comparing scopes whose chains hold cycles ends", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  std::vector<std::unique_ptr<CEventScope>> Left = PrevChain(3);
  std::vector<std::unique_ptr<CEventScope>> Right = PrevChain(3);
  Left[0]->SetPrev(Left[2].get());
  Right[0]->SetPrev(Right[2].get());
  CHECK(*Left[2] == *Right[2]);
  Right[1]->SetState(7, true);
  CHECK(*Left[2] != *Right[2]);

  // Cycles through FROM and ROOT together.
  CAssertCapture Capture;
  Left[0]->SetFrom(Left[1].get());
  Left[1]->SetFrom(Left[2].get());
  Left[2]->SetFrom(Left[0].get());
  Left[1]->SetRoot(Left[0].get());
  CHECK(*Left[2] == *Left[2]);
  CEventScope Copy(*Left[2]);
  Copy.MakeSelfContained(*Left[2], 0);
  CHECK(Copy.GetStateId() == 3);
  // Walks to the end of FROM find one.
  Left[2]->SaveEventTarget(1, *Left[2]);
  CHECK(Capture.Count(MAX_SCOPES) == 0);
}

TEST_CASE("Closing a FROM cycle of two is reported", "[eventscope]")
{
  CEventScope First;
  CEventScope Second;
  First.SetFrom(&Second);
  CAssertCapture Capture;
  Second.SetFrom(&First);
  CHECK(Capture.Count("( pScope == this || pScope->_pFrom != this ) && \"Infinite cycle in event FROM scope\"") == 1);
  CHECK(Second.GetFrom() == &First);
}

TEST_CASE("A scope with FROM and PREV goes through a save and back, in text and binary", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  INFO(NScriptRoundTrip::FormName(eForm));
  CCharacter Character(CID(CHARACTER_TYPE, 4));
  CAce Ace(CID(ACE_TYPE, 5));
  COperationInstance Operation(6);
  CUnit Unit(SELECTABLE_ARMY, CCountryTag(), CID(UNIT_TYPE, 7));

  CEventScope From(11);
  From.SetState(3, true);
  From.SetCharacter(&Character, false);
  CEventScope Prev;
  Prev.SetCountry(World.Tag("ENG"), true);
  Prev.SetAce(&Ace, false);
  Prev.SetOperation(&Operation, false);
  Prev.SetStrategicRegion(World.GameState().GetStrategicRegion(1), false);
  Prev.SetUnit(&Unit, false);
  CEventScope Scope(22);
  Scope.SetCountry(World.Tag("GER"), true);
  Scope.SetFrom(&From);
  Scope.SetPrev(&Prev);
  Scope.AccessRandom().Next();

  CEventScope Read;
  CHECK(ReadBlock(eForm, WriteBlock(eForm, Scope), Read).empty());
  CHECK(Read == Scope);
  CHECK(Read.GetRandom().GetState() == Scope.GetRandom().GetState());
  CHECK(Read.GetRandom().GetSeed() == 22);
  CHECK(Read.GetRoot() == &Read);
  REQUIRE(Read.GetFrom() != &Read);
  CHECK(Read.GetFrom()->GetCharacter() == &Character);
  CHECK(Read.GetFrom()->GetRandom().GetSeed() == 11);
  CHECK(Read.GetPrev()->GetOperation() == &Operation);
  CHECK(Read.GetPrev()->GetStrategicRegion() == World.GameState().GetStrategicRegion(1));
  CHECK(Read.GetPrev()->GetScopeType() == Prev.GetScopeType());
}

TEST_CASE("A scope's save holds its saved targets only at the end of its FROM chain", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const uint16_t nName = GetEventTargetNameIndex("scope_save_target");
  CEventScope Targeted;
  Targeted.SetCountry(World.Tag("ITA"), true);
  CEventScope Scope;
  Scope.SetState(1, true);
  Scope.SaveEventTarget(nName, Targeted);

  const std::string sText = WriteBlock(EForm::Text, Scope);
  CHECK(sText ==
        "test_block={\n\tstate=1\n\trandom={ 0 0 }\n"
        "\tsaved_event_target={\n\t\tcountry=\"ITA\"\n\t\tname=\"scope_save_target\"\n\t}\n}\n");
  CEventScope Read;
  CHECK(ReadBlock(EForm::Text, sText, Read).empty());
  CHECK(Read.GetSavedEventTarget(nName).GetCountryTag() == World.Tag("ITA"));

  // A scope whose FROM leads elsewhere leaves the targets to that scope,
  // though it carries a copy of a store itself.
  CEventScope Child(Scope);
  Child.SetRoot(nullptr);
  Child.SetPrev(nullptr);
  Child.SetFrom(&Read);
  Child.SaveEventTarget(nName, Targeted);
  const std::string sChild = WriteBlock(EForm::Text, Child);
  const size_t nTargets = sChild.find("saved_event_target");
  CHECK(nTargets != std::string::npos);
  CHECK(sChild.find("saved_event_target", nTargets + 1) == std::string::npos);
  CHECK(sChild.find("\tfrom={") < nTargets);
}

TEST_CASE("Reading the random pair, the seed and countries", "[eventscope]")
{
  CTestWorld World;
  struct SCase
  {
    const char* pszText;
    int32_t nState;
    int32_t nSeed;
    const char* pszReport; // a report the read must raise, or null
  };
  const SCase aCases[] = {
      {"s = { random = 7 }", 7, 7, nullptr},
      {"s = { random = { 3 9 } }", 3, 9, nullptr},
      {"s = { random = { 3 9 4 } }", 3, 9, "Expected only 2 elements"},
      {"s = { random = { 3 } }", 3, 0, nullptr},
      {"s = { seed = { 5 6 } seed = 4 }", 0, 0, nullptr},
      {"s = { country = \"XYZ\" }", 0, 0, "Invalid country tag."},
      {"s = { colour = 5 }", 0, 0, "Unexpected token"},
      {"s = { random = { 3 9 } root = 5 }", 3, 9, "Malformed token"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszText);
    CEventScope Scope;
    const std::vector<std::string> Reports = ReadBlock(EForm::Text, Case.pszText, Scope);
    CHECK(Scope.GetRandom().GetState() == Case.nState);
    CHECK(Scope.GetRandom().GetSeed() == Case.nSeed);
    if (Case.pszReport == nullptr)
      CHECK(Reports.empty());
    else
      CHECK(Mentions(Reports, Case.pszReport));
    CHECK(Scope.GetRoot() == &Scope);
  }
  CEventScope Scope;
  CHECK(ReadBlock(EForm::Text, "s = { random = { 3 9 } }", Scope).empty());
  CHECK(WriteBlock(EForm::Text, Scope) == "test_block={\n\trandom={ 3 9 }\n}\n");
}

TEST_CASE("Reading a strategic region by its index: 0 is reported, an unknown index gives none", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CEventScope Scope;
  CHECK(ReadBlock(EForm::Text, "s = { strategic_region = 2 }", Scope).empty());
  CHECK(Scope.GetStrategicRegion() == World.GameState().GetStrategicRegion(2));
  CHECK(ReadBlock(EForm::Text, "s = { strategic_region = 9 }", Scope).empty());
  CHECK(Scope.GetStrategicRegion() == nullptr);
  CHECK(ReadBlock(EForm::Text, "s = { strategic_region = 0 }", Scope) == std::vector<std::string>{"nRegion"});
}

TEST_CASE("A save whose scopes nest deeper than the bound is refused with a reader error", "[eventscope]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  INFO(NScriptRoundTrip::FormName(eForm));
  for (const int32_t nDepth : {MAX_SCOPES_IN_LOOP, MAX_SCOPES_IN_LOOP + 1, 5000})
  {
    INFO(nDepth);
    std::string sText = "s = {";
    for (int32_t i = 0; i < nDepth; ++i)
      sText += " prev = { state = " + std::to_string(i + 1);
    for (int32_t i = 0; i < nDepth; ++i)
      sText += " }";
    sText += " state = 777 }";
    std::string sBytes = sText;
    if (eForm == EForm::Binary)
    {
      // The same block written by the binary writer from the text read.
      NScriptRoundTrip::CScriptInput Input(EForm::Text, sText);
      NScriptRoundTrip::CScriptTree Tree;
      {
        CAssertCapture Capture; // the tree itself stops at the reader's own nesting bound
        Input.Reader().ReadObject(Tree);
      }
      sBytes = NScriptRoundTrip::WriteScript(EForm::Binary, [&](CWriter& Writer) { Tree.WriteMembers(Writer); });
    }
    CEventScope Scope;
    const std::vector<std::string> Reports = ReadBlock(eForm, sBytes, Scope);
    CHECK(Scope.GetStateId() == 777);
    int32_t nRead = 0;
    for (const CEventScope* pScope = &Scope; pScope->GetPrev() != pScope; pScope = pScope->GetPrev())
      ++nRead;
    if (nDepth <= MAX_SCOPES_IN_LOOP)
    {
      CHECK(Reports.empty());
      CHECK(nRead == nDepth);
    }
    else
    {
      CHECK(Mentions(Reports, "Scope chain nested too deep"));
      CHECK(nRead == MAX_SCOPES_IN_LOOP);
    }
  }
}
