#include "gamestate.h"

#include "country.h"
#include "countrydatabase.h"
#include "difficulty_settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/faction.h"
#include "ingameidler.h"
#include "modifier.h"
#include "source/persistent_block.h"
#include "source/testworld/testworld.h"
#include "support/assert_capture.h"
#include "technology/countrytechnology.h"
#include "technology/technologysharinggroup.h"
#include "units/divisiontemplate.h"

#include "karvanelib/id.h"
#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"

#include "qor_core/thread/qor_thread.h"

#include <catch2/catch.hpp>

#include <set>
#include <string>
#include <vector>

namespace
{
CFixedPoint Fixed(int32_t nRaw) { return CFixedPoint::FromRaw(nRaw); }

CQorArray<CCountryTag> Tags(std::initializer_list<CCountryTag> List)
{
  CQorArray<CCountryTag> Result;
  for (CCountryTag Tag : List)
    Result.PushBack(Tag);
  return Result;
}

// A modifier of one value.
CModifier* Modifier(ModifierType Type, int32_t nRaw)
{
  auto* pModifier = new CModifier();
  pModifier->SetValue(Type, Fixed(nRaw));
  return pModifier;
}

// Localisation tables with a current language, holding the given texts.
struct SLocalisation
{
  SLocalisation(std::initializer_list<std::pair<const char*, const char*>> Entries)
  {
    LocalizeDestroyTables();
    LocalizeCreateTables();
    LocalizeSetCurrentLanguage("l_english");
    for (const auto& [pszKey, pszText] : Entries)
      LocalizeGetData()->GetCurrentLanguage()->AddEntry(pszKey, pszText, -1, -1, false);
    LocalizeSortAll();
  }
  ~SLocalisation() { LocalizeDestroyTables(); }
};

// Reference objects need their tables and the main thread.
struct SReferenceTables
{
  SReferenceTables()
  {
    ThreadSetMainThread();
    InitReferenceTables(0, 1);
  }
};
} // namespace

TEST_CASE("The game state keeps one difficulty item per setting, which applies to the countries it lists",
          "[gamestate][groups][difficulty]")
{
  RegisterModifierDefinitions();
  SLocalisation Localisation({{"strong_germany", "Strong Germany"}});
  CTestWorld World;
  CGameState& GameState = World.GameState();
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag England = World.Tag("ENG");
  CDifficultySettingDatabase Database;
  Database.AddSetting(
      new CDifficultySetting("strong_germany", Modifier(_MODIFIER_AIR_DETECTION_, 2000), Tags({Germany})));
  Database.AddSetting(new CDifficultySetting("no_modifier", nullptr, Tags({Germany, England})));
  Database.AddSetting(
      new CDifficultySetting("weak_england", Modifier(_MODIFIER_AIR_DETECTION_, -1000), Tags({England})));

  GameState.InitDifficultySettings();
  const CQorArray<CDifficultySettingItem*>& Items = GameState.GetDifficultySettingItems();
  REQUIRE(Items.GetSize() == 3);
  CHECK(Items[0]->GetKey() == "strong_germany");
  CHECK(Items[0]->GetModifier().GetName() == "Strong Germany");
  CHECK(Items[2]->GetKey() == "weak_england");
  for (const CDifficultySettingItem* pItem : Items)
    CHECK(pItem->GetMultiplier() == CFixedPoint());
  CHECK_FALSE(GameState.HasAnyCustomDifficulty());
  CHECK(GameState.FindDifficultySettingItem("no_modifier") == Items[1]);
  CHECK(GameState.FindDifficultySettingItem("No_Modifier") == nullptr);

  Items[0]->SetMultiplier(Fixed(1500));
  Items[1]->SetMultiplier(Fixed(3000));
  CHECK(Items[0]->GetModifier().GetValue(_MODIFIER_AIR_DETECTION_) == Fixed(3000));
  CHECK(Items[1]->GetModifier().GetValue(_MODIFIER_AIR_DETECTION_) == CFixedPoint());
  CHECK(GameState.HasAnyCustomDifficulty());
  CHECK(GameState.HasCustomDifficultyFor(Germany));
  CHECK(GameState.HasCustomDifficultyFor(England)); // through the setting without modifier
  CHECK_FALSE(GameState.HasCustomDifficultyFor(World.Tag("FRA")));

  CModifier GermanBlock;
  GameState.ApplyDifficultyModifiers(GermanBlock, Germany);
  CHECK(GermanBlock.GetValue(_MODIFIER_AIR_DETECTION_) == Fixed(3000));
  CModifier EnglishBlock;
  GameState.ApplyDifficultyModifiers(EnglishBlock, England);
  CHECK(EnglishBlock.GetValue(_MODIFIER_AIR_DETECTION_) == CFixedPoint());

  // A country made from Germany counts as Germany.
  const CCountryTag Successor = World.Tag("D01");
  GameState.SetOriginalTag(Successor, Germany);
  CHECK(GameState.HasCustomDifficultyFor(Successor));

  // A negative multiplier scales the modifier but never applies.
  Items[2]->SetMultiplier(Fixed(-1000));
  CHECK(Items[2]->GetModifier().GetValue(_MODIFIER_AIR_DETECTION_) == Fixed(1000));
  CHECK_FALSE(Items[2]->AppliesTo(England));

  {
    CAssertCapture Capture;
    GameState.InitDifficultySettings();
    CHECK(Capture.Count("_DifficultySettingItems.IsEmpty()") == 1);
    CHECK(GameState.GetDifficultySettingItems().GetSize() == 6);
  }
  GameState.ReinitDifficultySettings();
  CHECK(GameState.GetDifficultySettingItems().GetSize() == 3);
  CHECK_FALSE(GameState.HasAnyCustomDifficulty());
}

TEST_CASE("A difficulty item reads back its setting and multiplier, and a setting the data lacks reads as the null one "
          "at 0",
          "[gamestate][groups][difficulty]")
{
  RegisterModifierDefinitions();
  SLocalisation Localisation({{"strong_germany", "Strong Germany"}});
  CTestWorld World;
  CDifficultySettingDatabase Database;
  Database.AddSetting(new CDifficultySetting("strong_germany", Modifier(_MODIFIER_AIR_DETECTION_, 2000),
                                             Tags({World.Tag("GER")})));
  CDifficultySettingItem Item(Database.GetByIndex(1));
  Item.SetMultiplier(Fixed(1500));
  CHECK(NPersistentBlock::WriteBlock(NPersistentBlock::EForm::Text, Item) ==
        "test_block={\n\tdifficulty_setting=\"strong_germany\"\n\tmultiplier=1.500\n}\n");
  const NPersistentBlock::EForm eForm = GENERATE(NPersistentBlock::EForm::Text, NPersistentBlock::EForm::Binary);
  CDifficultySettingItem Read(CNullDifficultySetting::Get());
  CHECK(NPersistentBlock::ReadBlock(eForm, NPersistentBlock::WriteBlock(eForm, Item), Read).empty());
  CHECK(&Read.GetSetting() == &Database.GetByIndex(1));
  CHECK(Read.GetModifier().GetName() == "Strong Germany");
  CHECK(Read.GetModifier().GetValue(_MODIFIER_AIR_DETECTION_) == Fixed(3000));
  CHECK(Read.AppliesTo(World.Tag("GER")));

  CDifficultySettingItem Gone(CNullDifficultySetting::Get());
  CHECK(NPersistentBlock::ReadBlock(
            NPersistentBlock::EForm::Text,
            "test_block={ difficulty_setting=\"strong_gone\" multiplier=2.000 }", Gone)
            .empty());
  CHECK_FALSE(Gone.GetSetting().IsReal());
  CHECK(Gone.GetMultiplier() == CFixedPoint());
}

TEST_CASE("Technology sharing groups are made from their templates on first use and kept in step with the members' "
          "research",
          "[gamestate][groups][technology]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CTechnologySharingGroupDatabase Database;
  Database.AddTemplate(new CTechnologySharingGroupTemplate("commonwealth"));
  CHECK(Database.AddTemplate(new CTechnologySharingGroupTemplate("commonwealth")) == nullptr);

  const CCountryTag England = World.Tag("ENG");
  const CCountryTag France = World.Tag("FRA");
  const CCountryTag Italy = World.Tag("ITA");
  CHECK(GameState.FindTechnologySharingGroup("commonwealth") == nullptr);
  GameState.AddToTechnologySharingGroup(England, "commonwealth");
  GameState.AddToTechnologySharingGroup(France, "commonwealth");
  GameState.AddToTechnologySharingGroup(Italy, "commonwealth");
  GameState.AddToTechnologySharingGroup(France, "commonwealth");
  REQUIRE(GameState.GetTechnologySharingGroups().GetSize() == 1);
  CTechnologySharingGroup* pGroup = GameState.FindTechnologySharingGroup("commonwealth");
  REQUIRE(pGroup != nullptr);
  CHECK(pGroup->GetMembers().GetSize() == 3);
  CHECK(pGroup->GetBonuses().GetSize() == 3);
  CHECK(World.Country("FRA").GetTechnology().GetSharingGroups().GetSize() == 1);

  GameState.RemoveFromTechnologySharingGroup(England, "commonwealth");
  CHECK(pGroup->GetMembers()[0] == Italy);
  CHECK(pGroup->GetMembers()[1] == France);
  CHECK(World.Country("ENG").GetTechnology().GetSharingGroups().IsEmpty());
  GameState.RemoveFromTechnologySharingGroup(England, "nowhere");

  CAssertCapture Capture;
  GameState.AddToTechnologySharingGroup(England, "nowhere");
  CHECK(Capture.Count("Unknown technology sharing group id: nowhere") == 1);
  CHECK(GameState.GetTechnologySharingGroups().GetSize() == 1);
  CHECK(World.Country("ENG").GetTechnology().GetSharingGroups().IsEmpty());
}

TEST_CASE("Control groups are numbered 0 to 9 per country, and any other group reads as a shared empty one",
          "[gamestate][groups]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  const CCountryTag Germany = World.Tag("GER");
  CQorArray<SControlGroupData> Entries;
  Entries.PushBack(SControlGroupData());
  Entries[0]._nProvince = 42;

  GameState.SetControlGroup(9, Germany, Entries);
  GameState.SetControlGroup(0, World.Tag("ENG"), Entries);
  CHECK(GameState.GetControlGroup(9, Germany).GetSize() == 1);
  CHECK(GameState.GetControlGroup(9, Germany)[0]._nProvince == 42);
  CHECK(GameState.GetControlGroup(0, Germany).IsEmpty());
  for (int32_t nGroup : {0, 9})
    CHECK(GameState.IsValidControlGroupIndex(nGroup, Germany));

  for (int32_t nGroup : {10, -1, 160})
  {
    INFO("group " << nGroup);
    CAssertCapture Capture;
    CHECK_FALSE(GameState.IsValidControlGroupIndex(nGroup, Germany));
    CHECK(Capture.Count() == 0);
    const CQorArray<SControlGroupData>& Group = GameState.GetControlGroup(nGroup, Germany);
    CHECK(Group.IsEmpty());
    CHECK(&Group == &GameState.GetControlGroup(11, World.Tag("ENG")));
    GameState.SetControlGroup(nGroup, Germany, Entries);
    CHECK(Capture.Count("Group index is out of bounds") == 3);
    CHECK(GameState.GetControlGroup(nGroup, Germany).IsEmpty());
  }
}

TEST_CASE("Control groups of a game state without countries read as the shared empty group", "[gamestate][groups]")
{
  CCountryDataBase Database;
  Database.AddTag("---");
  Database.AddTag("GER");
  CGameState GameState;
  CAssertCapture Capture;
  CHECK(GameState.GetControlGroup(1, CCountryTag()).IsEmpty());
  CHECK(Capture.Count("Tag.GetIndex() >= 0 && Tag.GetIndex() < _GroupsInCountries.GetSize() && \"Tag is out of "
                      "bounds\"") == 1);
  GameState.IsValidControlGroupIndex(1, CCountryTag());
  CHECK(Capture.Count("Tag is out of bounds") == 1);
}

TEST_CASE("Custom province selection groups hold each province once, by colour", "[gamestate][groups]")
{
  CTestWorld World;
  CGameState& GameState = World.GameState();
  GameState.SetNumberOfCustomProvinceSelectionGroups(3);
  CHECK(GameState.GetNumberOfCustomProvinceSelectionGroups() == 3);

  GameState.AddToCustomProvinceSelectionGroup(17, 1);
  GameState.AddToCustomProvinceSelectionGroup(17, 1);
  GameState.AddToCustomProvinceSelectionGroup(17, -1);
  GameState.AddToCustomProvinceSelectionGroup(17, 3);
  CHECK(GameState.GetCustomProvinceSelectionGroup(1).GetSize() == 1);
  CHECK(GameState.GetCustomProvinceSelectionGroup(0).IsEmpty());
  CHECK(GameState.GetCustomProvinceSelectionGroup(-1).IsEmpty());
  GameState.RemoveFromCustomProvinceSelectionGroup(99, 1);
  GameState.RemoveFromCustomProvinceSelectionGroup(17, 7);
  CHECK(GameState.GetCustomProvinceSelectionGroup(1).Contains(17));

  // Many ids in and half of them out again, against a reference set.
  std::set<int32_t> Reference;
  for (int32_t nId = 1; nId <= 2000; ++nId)
  {
    GameState.AddToCustomProvinceSelectionGroup(nId * 7919 % 100003, 2);
    Reference.insert(nId * 7919 % 100003);
  }
  for (int32_t nId = 1; nId <= 2000; nId += 2)
  {
    GameState.RemoveFromCustomProvinceSelectionGroup(nId * 7919 % 100003, 2);
    Reference.erase(nId * 7919 % 100003);
  }
  const CQorRobinHoodTable<int32_t>& Group = GameState.GetCustomProvinceSelectionGroup(2);
  CHECK(Group.GetSize() == static_cast<int32_t>(Reference.size()));
  for (int32_t nId : Reference)
    CHECK(Group.Contains(nId));

  GameState.ClearCustomProvinceSelectionGroup(2);
  CHECK(GameState.GetCustomProvinceSelectionGroup(2).IsEmpty());
  CAssertCapture Capture;
  GameState.ClearCustomProvinceSelectionGroup(3);
  CHECK(Capture.Count("ColorIndex >= 0 && ColorIndex < _CustomProvinceSelectionGroups.GetSize()") == 1);
  CHECK(GameState.GetCustomProvinceSelectionGroup(1).GetSize() == 1);
}

TEST_CASE("Referenced division templates are registered under new ids and destroyed when removed",
          "[gamestate][groups]")
{
  SReferenceTables Tables;
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CReferencedDivisionTemplate* pFirst = GameState.CreateReferencedDivisionTemplate();
  CReferencedDivisionTemplate* pSecond = GameState.CreateReferencedDivisionTemplate();
  pFirst->Access().SetCountry(World.Tag("GER"));
  const CID FirstId = pFirst->GetId();
  CHECK(FirstId != pSecond->GetId());
  CHECK(CReferenceObject::GetById(FirstId) == pFirst);

  GameState.RemoveReferencedDivisionTemplate(pFirst);
  REQUIRE(GameState.GetReferencedDivisionTemplates().GetSize() == 1);
  CHECK(GameState.GetReferencedDivisionTemplates()[0] == pSecond);
  CHECK(CReferenceObject::GetById(FirstId) == nullptr);
}

TEST_CASE("A faction is created around its leader and removed with its last member", "[gamestate][groups][faction]")
{
  SReferenceTables Tables;
  CTestWorld World;
  CGameState& GameState = World.GameState();
  GameState.SetCurrentDate(CGameDate(CString("1936.10.25")));
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag Italy = World.Tag("ITA");

  CFaction* pAxis = GameState.CreateFaction(Germany, "Axis");
  REQUIRE(pAxis != nullptr);
  CHECK(pAxis->GetName() == "Axis");
  REQUIRE(pAxis->GetMembers().GetSize() == 1);
  CHECK(pAxis->GetLeader() == &World.Country("GER"));
  CHECK(pAxis->GetLeaderChangeDate().ToNumericString('.') == "1936.10.25");
  CHECK(CReferenceObject::GetById(pAxis->GetId()) == pAxis);
  CHECK(GameState.GetFactionOfMemberTag(Germany) == pAxis);
  CHECK(World.Country("GER").GetDiplomacyStatus().GetFactionJoinDate().ToNumericString('.') == "1936.10.25");
  CHECK(GameState.CreateFaction(CCountryTag(), "Nobody's") == nullptr);

  pAxis->AddMember(World.Country("ITA"), true, false, true, true, true, true);
  CHECK(pAxis->HasMember(Italy));
  CHECK(GameState.GetFactionOfMemberTag(Italy) == pAxis);
  {
    CAssertCapture Capture;
    pAxis->AddMember(World.Country("ITA"), true, false, true, true, true, true);
    CHECK(Capture.Count("!Country.GetDiplomacyStatus().HasFaction()") == 1);
    CHECK(Capture.Count("!_Members.Contains( &Country )") == 1);
    CHECK(pAxis->GetMembers().GetSize() == 2);
  }

  // The leader leaves: the last member leads.
  CHECK(GameState.RemoveFactionMember(Germany, *pAxis));
  CHECK(GameState.GetFactionOfMemberTag(Germany) == nullptr);
  CHECK(pAxis->GetLeader() == &World.Country("ITA"));
  REQUIRE(GameState.GetFactions().GetSize() == 1);

  const CID AxisId = pAxis->GetId();
  CHECK(GameState.RemoveFactionMember(Italy, *pAxis));
  CHECK(GameState.GetFactions().IsEmpty());
  CHECK(CReferenceObject::GetById(AxisId) == nullptr);
  CHECK(GameState.GetFactionOfMemberTag(Italy) == nullptr);

  CFaction Stray(World.Country("FRA"), "Stray");
  CAssertCapture Capture;
  GameState.RemoveFaction(&Stray);
  CHECK(Capture.Count("Removing factions that is not supposed to exist") == 1);
}

TEST_CASE("Only the local player hears that its overlord's faction was created", "[gamestate][groups][faction]")
{
  SLocalisation Localisation({{"FACTION_CREATED_UNDER_MASTER_TITLE", "New faction"},
                               {"FACTION_CREATED_UNDER_MASTER_MESSAGE", "We joined the $FACTION$."}});
  CTestWorld World;
  CGameState& GameState = World.GameState();
  CInGameIdler Idler;
  SetCurrentIdler(&Idler);
  const CCountryTag Germany = World.Tag("GER");
  const CCountryTag Italy = World.Tag("ITA");
  GameState.SetPlayer(Italy);

  GameState.SendFactionCreatedMessage(Italy, Germany, "Axis"); // not started yet
  GameState.SetGameStarted(true);
  GameState.SendFactionCreatedMessage(World.Tag("FRA"), Germany, "Axis");
  CHECK(Idler.GetPopUps().IsEmpty());

  GameState.SendFactionCreatedMessage(Italy, Germany, "Axis");
  SetCurrentIdler(nullptr);
  REQUIRE(Idler.GetPopUps().GetSize() == 1);
  const SMessagePopUp& PopUp = Idler.GetPopUps()[0];
  CHECK(PopUp._Title == "New faction");
  CHECK(PopUp._Text == "We joined the Axis.");
  CHECK(PopUp._Actor == Germany);
  CHECK(PopUp._Recipient == Italy);
}
