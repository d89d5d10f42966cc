#include "equipment/equipmentvariant.h"

#include "defines_game.h"
#include "defines_military.h"
#include "equipment/equipment.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentupgrade.h"
#include "units/unit_stats.h"

#include "source/persistent_block.h"
#include "variant_fixture.h"

#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace NEquipmentTest;

namespace
{
// A redesign of Base with its own upgrades and modules, owned by the test.
std::unique_ptr<CEquipmentVariant> Redesign(const CEquipmentVariant& Base)
{
  std::unique_ptr<CEquipmentVariant> pVariant(
      CEquipmentVariant::CreateNewVersion(Base, Base.GetUpgrades(), Base.GetModules()));
  pVariant->CreateWithNewId();
  return pVariant;
}

std::string WriteText(CEquipmentVariant& Variant)
{
  return NPersistentBlock::WriteBlock(NPersistentBlock::EForm::Text, Variant);
}

bool Raised(const CAssertCapture& Capture, const std::string& sText)
{
  for (const SCapturedAssertion& Assertion : Capture.All())
    if (Assertion.sText.find(sText) != std::string::npos)
      return true;
  return false;
}

template <typename T>
CQorArray<const T*> List(std::initializer_list<const T*> Items)
{
  CQorArray<const T*> Array;
  for (const T* pItem : Items)
    Array.PushBack(pItem);
  return Array;
}

bool Holds(const std::string& sText, const std::string& sPart)
{
  return sText.find(sPart) != std::string::npos;
}
} // namespace

TEST_CASE("Redesigns number their versions on the lineage's base variant", "[equipment][variant]")
{
  SVariantWorld World;
  auto pRoot = World.Design("tank", "GER", {{"main_slot", "gun_small"}});
  CHECK(pRoot->GetVersion() == 0);
  CHECK(pRoot->GetId() == CID(EQUIPMENT_VARIANT_ID_TYPE, 1));
  CHECK(GetNextEquipmentVariantNumber() == 2);

  auto pFirst = Redesign(*pRoot);
  auto pSecond = Redesign(*pFirst);
  CHECK(pFirst->GetVersion() == 1);
  CHECK(pSecond->GetVersion() == 2);
  CHECK(pRoot->GetMaxVersion() == 2);
  CHECK(pSecond->GetParent() == pFirst.get());
  CHECK(CEquipmentVariant::GetBaseVariant(*pSecond) == pRoot.get());

  SECTION("a redesign of an older version still takes the next number")
  {
    pRoot->SetMaxVersion(3);
    auto pFromRoot = Redesign(*pRoot);
    CHECK(pFromRoot->GetVersion() == 4);
    auto pFromSecond = Redesign(*pSecond);
    CHECK(pFromSecond->GetVersion() == 5);
    CHECK(pRoot->GetMaxVersion() == 5);
  }

  SECTION("a licensed copy keeps the version and numbers its own lineage")
  {
    std::unique_ptr<CEquipmentVariant> pCopy(CEquipmentVariant::CreateLicensedCopy(*pSecond, World.Tag("ITA")));
    pCopy->CreateWithNewId();
    pRoot->SetMaxVersion(7);
    CHECK(pCopy->GetVersion() == 2);
    CHECK(pCopy->GetCreator() == World.Tag("ITA"));
    CHECK(pCopy->GetOrigin() == World.Tag("GER"));
    CHECK(pCopy->GetCreatorForDisplay() == World.Tag("GER"));
    CHECK(CEquipmentVariant::GetBaseVariant(*pCopy) == pCopy.get());
    CHECK(pCopy->GetMaxVersion() == 2);
    CHECK(pCopy->GetModuleInSlot(Token("main_slot")) == &World.Module("gun_small"));
    CHECK(pCopy->IsSameDesign(*pCopy));
    CHECK_FALSE(pCopy->IsSameDesign(*pSecond));

    auto pLicensedRedesign = Redesign(*pCopy);
    CHECK(pLicensedRedesign->GetVersion() == 3);
    CHECK(pLicensedRedesign->GetOrigin() == World.Tag("GER"));
    CHECK(CEquipmentVariant::GetBaseVariant(*pLicensedRedesign) == pCopy.get());
    CHECK(pCopy->GetMaxVersion() == 3);
    CHECK(pRoot->GetMaxVersion() == 7);
  }

  SECTION("a copy for the design's own creator is reported and made all the same")
  {
    CAssertCapture Capture;
    std::unique_ptr<CEquipmentVariant> pCopy(CEquipmentVariant::CreateLicensedCopy(*pRoot, World.Tag("GER")));
    CHECK(pCopy != nullptr);
    CHECK(Raised(Capture, "Equipment license variant is created with the same sender and receiver"));
  }
}

TEST_CASE("A variant's stats combine type, upgrades, modules and idea bonuses", "[equipment][variant]")
{
  SECTION("the combination of a breakdown")
  {
    struct SCase
    {
      int32_t nStat;
      SStatBreakdown Breakdown;
      int32_t nExpected;
    };
    const SCase Cases[] = {
        // Base 1, averages 0.4 and 0.6.
        {STAT_ARMY_SOFT_ATTACK, {Fixed(1000), Fixed(1000), 2, Fixed(0)}, 1500},
        // The same times 1.2.
        {STAT_ARMY_SOFT_ATTACK, {Fixed(1000), Fixed(1000), 2, Fixed(200)}, 1800},
        // The carrier size adds its multiplier.
        {STAT_CARRIER_SIZE, {Fixed(2000), Fixed(0), 0, Fixed(1000)}, 3000},
        // No average without a count; a negative product truncates toward 0.
        {STAT_ARMY_DEFENSE, {Fixed(-1001), Fixed(500), 0, Fixed(-500)}, -500},
    };
    for (const SCase& Case : Cases)
    {
      CAPTURE(Case.nStat, Case.nExpected);
      CHECK(CombineStat(Case.nStat, Case.Breakdown).GetRaw() == Case.nExpected);
    }
  }

  SVariantWorld World;
  auto pTank = World.Design("tank", "GER", {{"main_slot", "gun_small"}});
  const CEquipmentUpgrade& GunUp = World.Equipment.Upgrade("gun_up");

  SECTION("module and upgrade changes recompute the cache")
  {
    CHECK(pTank->GetStat(STAT_ARMY_SOFT_ATTACK).GetRaw() == 2000);
    CHECK(pTank->GetManpower() == 110);
    REQUIRE(pTank->SetUpgradeLevel(GunUp, 2, true, true));
    CHECK(pTank->GetStat(STAT_ARMY_SOFT_ATTACK).GetRaw() == 4000);
    CHECK(pTank->GetUpgradeLevelSum() == 2);
    pTank->SetModuleAndRefresh(Token("main_slot"), &World.Module("gun_big"), true, true);
    CHECK(pTank->GetStat(STAT_ARMY_SOFT_ATTACK).GetRaw() == 6000);
    CHECK(pTank->GetModuleRankSum() == 1);
    CHECK(pTank->GetManpower() == 100);
  }

  SECTION("averaged and multiplied reliability, with and without the clamp")
  {
    pTank->SetModuleAndRefresh(Token("radio_slot"), &World.Module("radio"), true, true);
    // 0.9 + 0.4 averaged over one source.
    CHECK(pTank->ComputeStat(STAT_COMMON_RELIABILITY).GetRaw() == 1300);
    CHECK(pTank->GetStat(STAT_COMMON_RELIABILITY).GetRaw() == 1000);
    pTank->RecalculateStats(false);
    CHECK(pTank->GetStat(STAT_COMMON_RELIABILITY).GetRaw() == 1300);
    pTank->SetModuleAndRefresh(Token("radio_slot"), &World.Module("heavy_radio"), true, false);
    CHECK(pTank->GetStat(STAT_COMMON_RELIABILITY).GetRaw() == 1080);
    CHECK(pTank->GetStatBonusFactor(STAT_COMMON_RELIABILITY).GetRaw() == 200);
  }

  SECTION("clamps: minimums and reversed bounds")
  {
    CHECK(pTank->GetStat(STAT_AIR_DEFENCE).GetRaw() == 1000);
    CHECK(pTank->GetStat(STAT_AIR_AGILITY).GetRaw() == 1000);
    CAssertCapture Capture;
    pTank->ClampStat(STAT_ARMY_SOFT_ATTACK, Fixed(3000), Fixed(1000));
    CHECK(Raised(Capture, "Clamp bounds are reversed!"));
  }
}

TEST_CASE("Planes keep stats per mission and choose one naval-strike category", "[equipment][variant]")
{
  SVariantWorld World;
  CDefineOverride<int32_t> MaxResources(NDefines::NProduction::MAX_EQUIPMENT_RESOURCES_NEED, 4);
  auto pPlane = World.Design("plane", "GER", {{"bomb_slot", "bombs"}, {"second_slot", "torpedo"}});
  REQUIRE((pPlane->GetCategory() & EQUIPMENT_AIR_FIGHTER) != 0);

  SECTION("without the single category every block counts")
  {
    const CEquipmentStats* pNaval = pPlane->FindMissionStats(AIR_MISSION_NAVAL_BOMBER);
    REQUIRE(pNaval != nullptr);
    CHECK(pNaval->Find(STAT_AIR_NAVAL_STRIKE_ATTACK)->_Value.GetRaw() == 6000);
    CHECK(pNaval->Find(STAT_AIR_NAVAL_STRIKE_TARGETTING)->_Value.GetRaw() == 3000);
    CHECK(pPlane->GetStat(STAT_AIR_NAVAL_STRIKE_ATTACK).GetRaw() == 0);
    CHECK(pPlane->GetLeftOutModules().IsEmpty());
  }

  SECTION("with it, equal scores keep the first category and list the other's module")
  {
    CDefineOverride<bool> Single(NDefines::NAir::USE_SINGLE_NAVAL_ARMAMENT_CATEGORY, true);
    pPlane->RecalculateStats(true);
    const CEquipmentStats* pNaval = pPlane->FindMissionStats(AIR_MISSION_NAVAL_BOMBER);
    REQUIRE(pNaval != nullptr);
    // 4 x 1 and 2 x 2 score alike: the bombs, slotted first, win.
    CHECK(pNaval->Find(STAT_AIR_NAVAL_STRIKE_ATTACK)->_Value.GetRaw() == 4000);
    REQUIRE(pPlane->GetLeftOutModules().GetSize() == 1);
    CHECK(pPlane->GetLeftOutModules()[0]._pModule == &World.Module("torpedo"));
    CHECK(pPlane->GetLeftOutModules()[0]._nFlags == AIR_MISSION_NAVAL_BOMBER);
  }

  SECTION("a plane that plants no mines may not fly the mine mission a module allows")
  {
    auto pMiner = World.Design("plane", "GER", {{"bomb_slot", "mines"}});
    CHECK((pMiner->GetAllowedMissions() & AIR_MISSION_NAVAL_MINES_PLANTING) == 0);
  }
}

TEST_CASE("Setting modules edits the slot map and refuses slots the type lacks", "[equipment][variant]")
{
  SVariantWorld World;
  auto pTank = World.Design("tank", "GER");
  const int32_t nMain = Token("main_slot");
  const CEquipmentModule& Gun = World.Module("gun_small");

  CHECK_FALSE(pTank->SetModule(nMain, nullptr));
  CHECK(pTank->SetModule(nMain, &Gun));
  CHECK_FALSE(pTank->SetModule(nMain, &Gun));
  CHECK(pTank->SetModule(nMain, &World.Module("gun_big")));
  CHECK(pTank->SetModule(nMain, &CEquipmentModule::GetNullObject()));
  CHECK(pTank->GetModuleInSlot(nMain) == nullptr);
  CHECK(pTank->GetModuleCount() == 0);

  for (const int32_t nSlot : {Token("bomb_slot"), -1})
  {
    CAPTURE(nSlot);
    CAssertCapture Capture;
    CHECK_FALSE(pTank->SetModule(nSlot, &Gun));
    CHECK(Raised(Capture, "Cannot attach a module to a module slot that is not part of"));
    CHECK(pTank->GetModuleCount() == 0);
  }

  // Slots set out of order are kept by slot token.
  pTank->SetModule(Token("side_slot"), &Gun);
  pTank->SetModule(nMain, &Gun);
  pTank->SetModule(Token("radio_slot"), &World.Module("radio"));
  const auto& Pairs = pTank->GetModules()._Modules;
  for (int32_t i = 1; i < Pairs.GetSize(); ++i)
    CHECK(Pairs[i - 1]._nSlot < Pairs[i]._nSlot);
  pTank->RefreshCategory();
  CHECK(pTank->GetForbiddenModuleCategories().FindIndex(Token("tank_flame")) >= 0);
}

TEST_CASE("Changing the type keeps the design where the new type takes it", "[equipment][variant]")
{
  SVariantWorld World;
  auto pTank = World.Design("tank", "GER", {{"main_slot", "gun_small"}, {"radio_slot", "radio"}});
  REQUIRE(pTank->SetUpgradeLevel(World.Equipment.Upgrade("gun_up"), 1, true, true));
  const int32_t nSoftAttack = pTank->GetStat(STAT_ARMY_SOFT_ATTACK).GetRaw();

  CHECK(pTank->ChangeTypeKeepingDesign(World.Type("tank_2"), false));
  CHECK(&pTank->GetType() == &World.Type("tank_2"));
  CHECK(pTank->GetModuleInSlot(Token("main_slot")) == &World.Module("gun_small"));
  CHECK(pTank->GetModuleInSlot(Token("radio_slot")) == &World.Module("radio"));
  CHECK(pTank->GetStat(STAT_ARMY_SOFT_ATTACK).GetRaw() == nSoftAttack);

  SECTION("applying a design to the own type replaces upgrades and modules")
  {
    SModuleDesign Big;
    Big.SetModule(Token("main_slot"), &World.Module("gun_big"));
    const CEquipmentUpgradesInstance NoUpgrades;
    CHECK(pTank->ApplyDesign(World.Type("tank_2"), false, NoUpgrades, Big));
    CHECK(pTank->GetModuleCount() == 1);
    CHECK(pTank->GetStat(STAT_ARMY_SOFT_ATTACK).GetRaw() == 5000);
  }

  SECTION("a required slot without a module fails unless forced")
  {
    SModuleDesign RadioOnly;
    RadioOnly.SetModule(Token("radio_slot"), &World.Module("radio"));
    const CEquipmentUpgradesInstance NoUpgrades;
    CHECK_FALSE(pTank->ChangeType(World.Type("tank"), false, NoUpgrades, RadioOnly));
    CHECK(&pTank->GetType() == &World.Type("tank_2"));
    CHECK(pTank->GetModuleInSlot(Token("main_slot")) == &World.Module("gun_small"));
    CHECK(pTank->ChangeType(World.Type("tank"), true, NoUpgrades, RadioOnly));
    CHECK(pTank->GetModuleInSlot(Token("main_slot")) == nullptr);
    CHECK(pTank->GetModuleInSlot(Token("radio_slot")) == &World.Module("radio"));
  }
}

TEST_CASE("A variant's production cost and factories per line", "[equipment][variant]")
{
  SVariantWorld World;
  auto pTank = World.Design("tank", "GER", {{"main_slot", "gun_small"}});
  // Type 4 plus the gun's 1.
  CHECK(pTank->GetProductionCost()._Cost.GetRaw() == 5000);
  pTank->SetModuleAndRefresh(Token("side_slot"), &World.Module("gun_small"), true, true);
  CHECK(pTank->GetProductionCost()._Cost.GetRaw() == 6000);

  CDefineOverride<int32_t> Default(NDefines::NProduction::DEFAULT_MAX_NAV_FACTORIES_PER_LINE, 10);
  CDefineOverride<int32_t> Convoy(NDefines::NProduction::CONVOY_MAX_NAV_FACTORIES_PER_LINE, 5);
  CHECK(pTank->GetMaxFactoriesPerLine() == 10);
}

TEST_CASE("Variant names, display order and the better design", "[equipment][variant]")
{
  SVariantWorld World;
  auto pA = World.Design("tank", "GER");
  auto pB = World.Design("tank", "GER");
  auto pFrench = World.Design("tank", "FRA");

  CHECK(pA->GetName() == "Tank");
  pA->SetCustomName("Panther");
  CHECK(pA->GetName() == "Panther");
  CHECK(pA->MakeVersionName(2) == "Tank Mk 2");
  CHECK(pA->MakeVersionName(0) == "Tank");
  auto pRedesign = Redesign(*pB);
  CHECK(pRedesign->GetCustomName() == "Tank Mk 1");

  const CCountryTag Germany = World.Tag("GER");
  CHECK(CEquipmentVariant::VariantDisplayOrder(Germany, *pB, *pA));
  CHECK_FALSE(CEquipmentVariant::VariantDisplayOrder(Germany, *pA, *pB));
  CHECK(CEquipmentVariant::VariantDisplayOrder(Germany, *pA, *pFrench));
  CHECK(CEquipmentVariant::VariantDisplayOrder(World.Tag("FRA"), *pFrench, *pA));

  struct SCase
  {
    const CEquipmentVariant* pA;
    const CEquipmentVariant* pB;
    bool bBetter;
  };
  pB->SetModuleAndRefresh(Token("main_slot"), &World.Module("gun_big"), true, true);
  const SCase Cases[] = {
      {nullptr, nullptr, true}, {nullptr, pA.get(), false}, {pA.get(), nullptr, true},
      {pB.get(), pA.get(), true}, {pA.get(), pB.get(), false}, {pA.get(), pFrench.get(), false},
  };
  for (const SCase& Case : Cases)
    CHECK(CEquipmentVariant::IsVariantBetter(Case.pA, Case.pB) == Case.bBetter);
  CHECK(CEquipmentVariant::IsEquallyAdvanced(pA.get(), pFrench.get()));
  CHECK_FALSE(CEquipmentVariant::IsEquallyAdvanced(pA.get(), nullptr));
}

TEST_CASE("Upgrade hints: a better design of the lineage and a descendant module", "[equipment][variant]")
{
  SVariantWorld World;
  auto pOld = World.Design("tank", "GER", {{"main_slot", "gun_small"}});
  std::unique_ptr<CEquipmentVariant> pNew(
      CEquipmentVariant::CreateNewVersion(*pOld, pOld->GetUpgrades(), pOld->GetModules()));
  pNew->SetModuleAndRefresh(Token("main_slot"), &World.Module("gun_big"), true, true);

  CHECK(pNew->IsSameLineage(*pOld));
  CHECK_FALSE(pOld->IsSameLineage(*pOld));
  pOld->UpdateCanUpgradeVariant(List<CEquipmentVariant>({pOld.get(), pNew.get()}));
  CHECK(pOld->CanUpgradeVariant());
  pNew->UpdateCanUpgradeVariant(List<CEquipmentVariant>({pOld.get(), pNew.get()}));
  CHECK_FALSE(pNew->CanUpgradeVariant());
  pNew->SetObsolete(true);
  pOld->UpdateCanUpgradeVariant(List<CEquipmentVariant>({pNew.get()}));
  CHECK_FALSE(pOld->CanUpgradeVariant());

  pOld->UpdateCanUpgradeModules(List<CEquipmentModule>({&World.Module("radio"), &World.Module("gun_big")}));
  CHECK(pOld->CanUpgradeModules());
  pOld->UpdateCanUpgradeModules(List<CEquipmentModule>({&World.Module("radio")}));
  CHECK_FALSE(pOld->CanUpgradeModules());

  // Taking the hint: the descendant replaces its ancestor and the stats follow.
  pOld->ReplaceAncestorModules(List<CEquipmentModule>({&World.Module("radio"), &World.Module("gun_big")}), true, true);
  CHECK(pOld->GetModuleInSlot(Token("main_slot")) == &World.Module("gun_big"));
  CHECK(pOld->GetStat(STAT_ARMY_SOFT_ATTACK).GetRaw() == 4000);
  CHECK(pOld->CanImproveUpgrades());
}

TEST_CASE("A variant's save block round trips in text and binary", "[equipment][variant]")
{
  SVariantWorld World;
  auto pRoot = World.Design("tank", "GER", {{"side_slot", "gun_small"}, {"main_slot", "gun_big"}});
  std::unique_ptr<CEquipmentVariant> pCopy(CEquipmentVariant::CreateLicensedCopy(*pRoot, World.Tag("ITA")));
  pCopy->CreateWithNewId();
  auto pVersion = Redesign(*pCopy);
  pVersion->SetCustomName("Carro \"M\"");
  pVersion->SetObsolete(true);
  pVersion->SetHighlight(true);
  pVersion->SetOverrideModel("tank_model");
  pVersion->SetRoleIconIndex(3);
  REQUIRE(pVersion->SetUpgradeLevel(World.Equipment.Upgrade("gun_up"), 2, true, true));

  const std::string sRoot = WriteText(*pRoot);
  CHECK(Holds(sRoot, "max_version=0"));
  CHECK_FALSE(Holds(sRoot, "\tversion="));
  CHECK_FALSE(Holds(sRoot, "name="));
  REQUIRE(Holds(sRoot, "\t\tmain_slot=gun_big\n"));
  REQUIRE(Holds(sRoot, "\t\tside_slot=gun_small\n"));
  CHECK((sRoot.find("main_slot=") < sRoot.find("side_slot=")) == (Token("main_slot") < Token("side_slot")));
  const std::string sVersion = WriteText(*pVersion);
  CHECK(Holds(sVersion, "version=1"));
  CHECK_FALSE(Holds(sVersion, "max_version"));

  {
    // A checksum writer leaves the name out.
    const std::string sChecksum = NScriptRoundTrip::WriteScript(NPersistentBlock::EForm::Text, [&](CWriter& Writer) {
      Writer.SetChecksumWriter(true);
      Writer.WriteObject(NPersistentBlock::TestKey(), *pVersion);
    });
    CHECK_FALSE(Holds(sChecksum, "Carro"));
  }

  // The read design takes the written one's id: the original goes first.
  const std::string Written[] = {NPersistentBlock::WriteBlock(NPersistentBlock::EForm::Text, *pVersion),
                                 NPersistentBlock::WriteBlock(NPersistentBlock::EForm::Binary, *pVersion)};
  const CID WrittenId = pVersion->GetId();
  const CFixedPoint SoftAttack = pVersion->GetStat(STAT_ARMY_SOFT_ATTACK);
  pVersion.reset();
  for (const NPersistentBlock::EForm eForm : {NPersistentBlock::EForm::Text, NPersistentBlock::EForm::Binary})
  {
    CAPTURE(static_cast<int32_t>(eForm));
    CEquipmentVariant Read(&World.Type("tank"));
    CHECK(NPersistentBlock::ReadBlock(eForm, Written[static_cast<int32_t>(eForm)], Read).empty());
    CHECK(Read.GetId() == WrittenId);
    CHECK(Read.GetCustomName() == "Carro \"M\"");
    CHECK(Read.GetVersion() == 1);
    CHECK(Read.GetParent() == pCopy.get());
    CHECK(Read.GetCreator() == World.Tag("ITA"));
    CHECK(Read.GetOrigin() == World.Tag("GER"));
    CHECK(Read.IsObsolete());
    CHECK(Read.IsHighlighted());
    CHECK_FALSE(Read.IsAutoUpgraded());
    CHECK(Read.GetOverrideModel() == "tank_model");
    CHECK(Read.GetRoleIconIndex() == 3);
    CHECK(Read.GetModuleInSlot(Token("main_slot")) == &World.Module("gun_big"));
    CHECK(Read.GetModuleInSlot(Token("side_slot")) == &World.Module("gun_small"));
    CHECK(Read.GetStat(STAT_ARMY_SOFT_ATTACK) == SoftAttack);
    CHECK(Read.GetUpgradeLevelSum() == 2);
  }

  SECTION("a block read without an id takes the next number")
  {
    const int32_t nNext = GetNextEquipmentVariantNumber();
    CEquipmentVariant Read(&World.Type("tank"));
    NPersistentBlock::ReadBlock(NPersistentBlock::EForm::Text, "test_block={ creator=\"GER\" max_version=4 }", Read);
    CHECK(Read.GetId() == CID(EQUIPMENT_VARIANT_ID_TYPE, nNext));
    CHECK(GetNextEquipmentVariantNumber() == nNext + 1);
    CHECK(Read.GetMaxVersion() == 4);
  }
}

TEST_CASE("Malformed variant blocks are reported and reading goes on", "[equipment][variant]")
{
  SVariantWorld World;
  struct SCase
  {
    const char* pszBlock;
    const char* pszReport;
  };
  const SCase Cases[] = {
      {"modules={ no_slot=gun_small main_slot=gun_big }", "attached to invalid slot \"no_slot\""},
      {"modules={ main_slot=no_module side_slot=gun_big }", "Invalid module \"no_module\""},
      {"modules={ main_slot={ x } side_slot=gun_big }", "Malformed token"},
      {"modules=7 ", "Malformed token"},
      {"version=300 ", "Malformed token"},
      {"version=-1 ", "Malformed token"},
      {"max_version=abc ", "Malformed token"},
      {"parent_id={ id=999 type=70 }", "Wrong equipment variant id!"},
      {"parent_id={ id=1 type=70 }", "Wrong equipment variant id!"},
      {"ideas=5 ", "Malformed token"},
      {"ideas={ {} idea_a }", "Malformed token"},
      {"ideas={ \"two words\" idea_a }", "Malformed token"},
      {"upgrades={ { gun_up } }", ""},
      {"obsolete={ yes }", "Malformed token"},
      {"modules={ main_slot=gun_small main_slot=gun_big }", "Duplicate module assignment to slot \"main_slot\""},
  };
  // Id 1 names something other than a variant.
  CReferenceObject Other;
  Other.Create(CID(EQUIPMENT_VARIANT_ID_TYPE, 1), false);
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.pszBlock);
    CEquipmentVariant Read(&World.Type("tank"));
    const std::string sScript = std::string("test_block={ ") + Case.pszBlock + " creator=\"FRA\" }";
    std::vector<std::string> Reports;
    NScriptTest::SLogRecorder Log;
    NScriptRoundTrip::CScriptInput Input(NPersistentBlock::EForm::Text, sScript, "test.txt");
    {
      CAssertCapture Capture;
      REQUIRE(Input.Reader().ReadStatement(false));
      Input.Reader().ReadObject(Read);
      for (const SCapturedAssertion& Assertion : Capture.All())
        Reports.push_back(Assertion.sText);
    }
    for (const std::string& sLine : Log.Lines())
      Reports.push_back(sLine);
    for (const SReaderError& Error : Input.Reader().GetErrors())
      Reports.push_back(Error.GetText().GetStdString());
    CHECK(Mentions(Reports, Case.pszReport));
    // The statement after the bad one is read.
    CHECK(Read.GetCreator() == World.Tag("FRA"));
    CHECK(Read.GetParent() == nullptr);
  }

  SECTION("an unknown slot does not stop the block")
  {
    CEquipmentVariant Read(&World.Type("tank"));
    CAssertCapture Capture;
    NPersistentBlock::ReadBlock(NPersistentBlock::EForm::Text,
                                "test_block={ modules={ no_slot=gun_small main_slot=gun_big } }", Read);
    CHECK(Read.GetModuleInSlot(Token("main_slot")) == &World.Module("gun_big"));
    CHECK(Read.GetModuleCount() == 1);
  }
}

TEST_CASE("The designer's checks explain blocked categories and empty required slots", "[equipment][variant]")
{
  SVariantWorld World;
  const int32_t nRadio = Token("radio_slot");

  SECTION("a category a slotted module forbids is blocked by that module")
  {
    auto pTank = World.Design("tank", "GER", {{"main_slot", "gun_small"}, {"radio_slot", "radio"}});
    CString sText("earlier");
    CHECK_FALSE(pTank->CanSlotModule(nRadio, World.Module("flamer"), true, &sText));
    CHECK(sText.GetStdString().rfind("earlier\n\nEQUIPMENT_MODULE_CATEGORY_BLOCKED_BY", 0) == 0);
    CHECK(pTank->CanSlotModule(Token("side_slot"), World.Module("gun_big"), true, nullptr));
  }

  SECTION("a module that would forbid the category of one already slotted")
  {
    auto pTank = World.Design("tank", "GER", {{"main_slot", "gun_small"}, {"radio_slot", "flamer"}});
    CString sText;
    CHECK_FALSE(pTank->CanSlotModule(nRadio, World.Module("radio"), true, &sText));
    CHECK(sText == "EQUIPMENT_MODULE_CATEGORY_WOULD_BLOCK");
    CHECK(pTank->IsModuleSetupValid(nullptr));
  }

  SECTION("two empty required slots: one heading, one line each in slot order")
  {
    auto pHull = World.Design("hull", "GER");
    CHECK_FALSE(pHull->IsModuleSetupValid(nullptr));
    CString sText;
    CHECK_FALSE(pHull->IsModuleSetupValid(&sText));
    CHECK(sText == "REQUIRED_MODULE_EMPTY\n   \x11Ha_slot\x11!\n   \x11Hb_slot\x11!\n");
    pHull->SetModule(Token("a_slot"), &World.Module("gun_small"));
    pHull->SetModule(Token("b_slot"), &World.Module("gun_small"));
    CHECK(pHull->IsModuleSetupValid(nullptr));
  }
}

TEST_CASE("Module maps compare by slot or by module, and carry over to another type", "[equipment][variant]")
{
  SVariantWorld World;
  auto pTank = World.Design("tank", "GER", {{"main_slot", "gun_small"}, {"side_slot", "gun_big"}});
  SModuleDesign Same;
  Same.SetModule(Token("main_slot"), &World.Module("gun_small"));
  Same.SetModule(Token("side_slot"), &World.Module("gun_big"));
  SModuleDesign Swapped;
  Swapped.SetModule(Token("main_slot"), &World.Module("gun_big"));
  Swapped.SetModule(Token("side_slot"), &World.Module("gun_small"));
  SModuleDesign Fewer;
  Fewer.SetModule(Token("main_slot"), &World.Module("gun_small"));
  CHECK(pTank->HasSameModules(Same, true));
  CHECK_FALSE(pTank->HasSameModules(Swapped, true));
  CHECK(pTank->HasSameModules(Swapped, false));
  CHECK_FALSE(pTank->HasSameModules(Fewer, false));

  const SModuleDesign Carried = CEquipmentVariant::GetModulesForType(*pTank, World.Type("tank_2"), true);
  CHECK(Carried.FindModuleInSlot(Token("main_slot")) == &World.Module("gun_small"));
  CHECK(Carried.FindModuleInSlot(Token("side_slot")) == &World.Module("gun_big"));
  CHECK(CEquipmentVariant::GetModulesForType(*pTank, World.Type("plane"), true)._Modules.IsEmpty());
}

TEST_CASE("Short names, names with the type and icons", "[equipment][variant]")
{
  SVariantWorld World;
  auto pTank = World.Design("tank", "GER");
  CHECK(pTank->GetNameWithType() == pTank->GetShortName());
  pTank->SetCustomName("Tiger");
  CHECK(pTank->GetShortName() == "Tiger");
  CHECK(pTank->GetNameWithType() == "Tiger (Tank)");
  // Without pools or a sprite of its own the default icon entry.
  CHECK(pTank->GetIcon(true).GetPathOrName().IsEmpty());
  pTank->SetOverrideSprite(CIconEntry::FromSprite("GFX_tiger", false));
  CHECK(pTank->GetIcon(true).GetPathOrName() == "GFX_tiger");
}
