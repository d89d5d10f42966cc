// Buildings: health by level, damage carried down, repairs, levels set and
// refused, queued levels from construction lines, and the save form with its
// malformed inputs; building type look-ups.
#include "production/building.h"

#include "production/buildingproductionline.h"
#include "production/buildingtemplate.h"

#include "qor_parser/script_fixture.h"
#include "qor_parser/writer.h"
#include "support/assert_capture.h"
#include "support/blob_bytes.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"

#include <catch2/catch.hpp>

#include <limits>
#include <string>
#include <vector>

namespace
{
struct SHealthRecord : public CBuildingListener
{
  struct SChange
  {
    int32_t nKind;
    int32_t nLevel;
    int32_t nOld;
  };
  std::vector<SChange> Changes;
  std::vector<int32_t> OldLevels;
  void OnLevelChanged(CBuilding& /*Building*/, int32_t nOldLevel) override { OldLevels.push_back(nOldLevel); }
  void OnHealthChanged(CBuilding& /*Building*/, const SBuildingChangeReason& Reason, int32_t nLevel,
                       int32_t nOldHealth) override
  {
    Changes.push_back({Reason._nKind, nLevel, nOldHealth});
  }
};

// The building type database of a test: one plain type, max level 10.
struct STypes
{
  CBuildingTemplateDatabase Database;
  CBuildingTemplate& Type = Database.AddTemplate("bunker");
  STypes() { Type.SetMaxLevel(10); }
};

// One building of the type in a container with neither kind bit (it takes
// every type).
struct SOneBuilding
{
  CBuildingContainer Container;
  CBuilding* pBuilding = nullptr;

  explicit SOneBuilding(const CBuildingTemplate& Type)
  {
    Container.Initialise(0, 0, CCountryTag());
    pBuilding = Container.GetBuilding(Type);
    REQUIRE(pBuilding != nullptr);
  }

  // Sets the healths from the bottom level up.
  void SetHealths(const std::vector<int32_t>& Healths)
  {
    REQUIRE(pBuilding->SetLevel(static_cast<int32_t>(Healths.size()), false));
    for (size_t i = 0; i < Healths.size(); ++i)
    {
      if (Healths[i] < 100)
        pBuilding->RemoveHealth(static_cast<int32_t>(i) + 1, 100 - Healths[i], false, SBuildingChangeReason{});
    }
  }

  std::vector<int32_t> Healths() const
  {
    std::vector<int32_t> Out;
    for (int32_t i = 1; i <= pBuilding->GetCurrentLevel(); ++i)
      Out.push_back(pBuilding->GetHealth(i));
    return Out;
  }

  std::string Written()
  {
    CBlob Blob;
    {
      CMemoryFile File(&Blob, 1, OPEN_WRITE, false);
      CWriter Writer(&File, false);
      pBuilding->WriteMembers(Writer);
    }
    return BytesOf(Blob);
  }

  // Reads the members as the building's block; the number of reading
  // errors reported.
  size_t Read(const std::string& sMembers)
  {
    CAssertCapture Capture;
    NScriptTest::CScript Script("b = { " + sMembers + " }");
    Script.Reader().ReadStatement(false);
    Script.Reader().ReadObject(*pBuilding);
    return Capture.Count();
  }
};
} // namespace

TEST_CASE("Building types are found by index, key and name without letter case", "[production][building]")
{
  CBuildingTemplateDatabase Database;
  const CBuildingTemplate& Civilian = Database.AddTemplate("industrial_complex");
  const CBuildingTemplate& Military = Database.AddTemplate("arms_factory");

  CHECK_FALSE(Database.GetByIndex(0).IsValid());
  CHECK_FALSE(Database.GetByIndex(Database.GetNumTemplates()).IsValid());
  CHECK(&Database.GetByIndex(2) == &Military);
  CHECK(&Database.FindByName("INDUSTRIAL_COMPLEX") == &Civilian);
  CHECK(&Database.GetIndustrialComplexBuildingType() == &Civilian);
  CHECK(&Database.GetArmsFactoryBuildingType() == &Military);
  CHECK(&Database.GetById(Military.GetKey()) == &Military);
  CHECK_FALSE(Database.FindByName("dockyard").IsValid());
  CHECK_FALSE(Database.GetDockyardBuildingType().IsValid());

  CAssertCapture Capture;
  CHECK(&Database.AddTemplate("Arms_Factory") == &Military);
  CHECK(Capture.Count("Building type defined twice") == 1);
}

TEST_CASE("Containers take the types of their kind, one building each", "[production][building]")
{
  CBuildingTemplateDatabase Database;
  CBuildingTemplate& StateType = Database.AddTemplate("infrastructure");
  CBuildingTemplate& ProvinceType = Database.AddTemplate("naval_base");
  ProvinceType.SetProvinceLevel(true);
  CBuildingTemplate& Excluded = Database.AddTemplate("rocket_site");
  Excluded.SetExcludedFromRestricted(true);

  struct SCase
  {
    uint32_t nKind;
    bool bState, bProvince, bExcluded;
  };
  const SCase Cases[] = {
      {CBuildingContainer::KIND_STATE, true, false, true},
      {CBuildingContainer::KIND_PROVINCE, false, true, false},
      {0, true, true, true},
      {CBuildingContainer::KIND_STATE | CBuildingContainer::KIND_PROVINCE, true, true, true},
      {CBuildingContainer::KIND_STATE | CBuildingContainer::KIND_RESTRICTED, true, false, false},
  };
  for (const SCase& Case : Cases)
  {
    CAPTURE(Case.nKind);
    CBuildingContainer Container;
    Container.Initialise(Case.nKind, 7, CCountryTag());
    CHECK((Container.GetBuilding(StateType) != nullptr) == Case.bState);
    CHECK((Container.GetBuilding(ProvinceType) != nullptr) == Case.bProvince);
    CHECK((Container.GetBuilding(Excluded) != nullptr) == Case.bExcluded);
    CHECK_FALSE(Container.CreateBuildings());
    CHECK(Container.GetBuilding(Database.GetNullTemplate()) == nullptr);
  }
}

TEST_CASE("Damage runs from the top level down and repairs report full health", "[production][building]")
{
  // The listener outlives the building, which tells it of its end.
  SHealthRecord Record;
  STypes Types;
  SOneBuilding One(Types.Type);
  One.pBuilding->AddListener(Record);

  SECTION("150 damage on three healthy levels leaves 100, 50, 0")
  {
    One.SetHealths({100, 100, 100});
    CHECK(One.pBuilding->ApplyDamage(150, true, SBuildingChangeReason{}) == 150);
    CHECK(One.Healths() == std::vector<int32_t>{100, 50, 0});
    CHECK(One.pBuilding->GetFunctioningLevel() == 1);
    CHECK(Record.Changes.size() == 2);
  }
  SECTION("Damage beyond a level's health is handed back")
  {
    One.SetHealths({30});
    CHECK(One.pBuilding->RemoveHealth(1, 50, false, SBuildingChangeReason{}) == 20);
    CHECK(One.Healths() == std::vector<int32_t>{0});
  }
  SECTION("A repair to 100 reports kind 4, a partial one kind 0")
  {
    One.SetHealths({40, 10});
    One.pBuilding->AddHealth(1, 80, true);
    One.pBuilding->AddHealth(2, 80, true);
    CHECK(One.Healths() == std::vector<int32_t>{100, 90});
    REQUIRE(Record.Changes.size() == 2);
    CHECK(Record.Changes[0].nKind == 4);
    CHECK(Record.Changes[1].nKind == 0);
    CHECK(Record.Changes[1].nOld == 10);
  }
}

TEST_CASE("Damaged levels count the levels above the highest healthy one", "[production][building]")
{
  struct SCase
  {
    std::vector<int32_t> Healths;
    int32_t nDamaged, nFunctioning, nFirstDamaged, nFirstHealthy, nFractionRaw;
  };
  const SCase Cases[] = {
      {{100, 40, 100}, 0, 3, 2, 1, 800},
      {{100, 100, 40}, 1, 2, 3, 1, 800},
      {{40, 40}, 2, 0, 1, 0, 400},
      {{}, 0, 0, 0, 0, 0},
  };
  for (const SCase& Case : Cases)
  {
    STypes Types;
  SOneBuilding One(Types.Type);
    One.SetHealths(Case.Healths);
    CAPTURE(Case.Healths);
    CHECK(One.pBuilding->GetDamagedLevels() == Case.nDamaged);
    CHECK(One.pBuilding->GetFunctioningLevel() == Case.nFunctioning);
    CHECK(One.pBuilding->GetFirstDamagedLevel() == Case.nFirstDamaged);
    CHECK(One.pBuilding->GetFirstHealthyLevel() == Case.nFirstHealthy);
    CHECK(One.pBuilding->GetHealthFraction().GetRaw() == Case.nFractionRaw);
  }
}

TEST_CASE("Levels grow at full health, shrink from the top and refuse bad values", "[production][building]")
{
  // The listener outlives the building, which tells it of its end.
  SHealthRecord Record;
  STypes Types;
  SOneBuilding One(Types.Type);
  One.pBuilding->AddListener(Record);
  One.SetHealths({100, 60, 30});

  CHECK(One.pBuilding->SetLevel(5, true));
  CHECK(One.Healths() == std::vector<int32_t>{100, 60, 30, 100, 100});
  CHECK(One.pBuilding->SetLevel(2, true));
  CHECK(One.Healths() == std::vector<int32_t>{100, 60});
  CHECK(Record.OldLevels == std::vector<int32_t>{3, 5});

  CAssertCapture Capture;
  CHECK_FALSE(One.pBuilding->SetLevel(-1, true));
  CHECK_FALSE(One.pBuilding->SetLevel(11, true));
  CHECK(Capture.Count("Atempting to set the level of a building to a negative value!") == 1);
  CHECK(Capture.Count("Attempting to set the level of a building above max level!") == 1);
  CHECK(One.pBuilding->GetCurrentLevel() == 2);

  One.pBuilding->SetOffsite(true);
  CHECK(One.pBuilding->GetMaxLevel() == std::numeric_limits<int32_t>::max());
  CHECK(One.pBuilding->SetLevel(40, false));
}

TEST_CASE("Pending and queued levels come from the construction lines", "[production][building]")
{
  STypes Types;
  SOneBuilding One(Types.Type);
  One.SetHealths({100, 100});
  const CCountryTag Nobody;
  CBuildingProductionLine Own3(Nobody, 3, false, false);
  CBuildingProductionLine Own5(Nobody, 5, false, false);
  CBuildingProductionLine Allied2a(Nobody, 2, false, true);
  CBuildingProductionLine Allied2b(Nobody, 2, false, true);
  CBuildingProductionLine Conversion4(Nobody, 4, true, false);
  CBuildingProductionLine AlliedConversion(Nobody, 6, true, true);

  CHECK(One.pBuilding->GetPlannedLevel() == 2);
  for (CBuildingProductionLine* pLine : {&Own3, &Own5, &Allied2a, &Allied2b, &Conversion4, &AlliedConversion})
    One.pBuilding->AddConstructionLine(*pLine);
  CHECK(One.pBuilding->GetMaxPendingLevel() == 9);
  CHECK(One.pBuilding->GetMaxQueuedLevel() == 4);
  CHECK(One.pBuilding->GetPlannedLevel() == 2 + 9 + 4);

  CAssertCapture Capture;
  One.pBuilding->AddConstructionLine(Own3);
  CHECK(Capture.Count("!_ConstructionLines.Contains( pLine )") == 1);
  One.pBuilding->RemoveConstructionLine(Own5);
  One.pBuilding->RemoveConstructionLine(Allied2a);
  CHECK(One.pBuilding->GetMaxPendingLevel() == 3 + 2);
}

TEST_CASE("A building's save form reads back and its malformed inputs are refused", "[production][building]")
{
  STypes Types;
  SOneBuilding One(Types.Type);
  One.SetHealths({100, 40});
  const std::string sWritten = One.Written();
  CHECK(sWritten.find("offsite_building") != std::string::npos);

  SOneBuilding Copy(Types.Type);
  CHECK(Copy.Read(sWritten) == 0);
  CHECK(Copy.Healths() == std::vector<int32_t>{100, 40});

  SECTION("Healths out of range are clamped after reading")
  {
    CHECK(Copy.Read("level = { -5 130 }") == 0);
    CHECK(Copy.Healths() == std::vector<int32_t>{0, 100});
  }
  SECTION("Malformed blocks are reported")
  {
    const char* Inputs[] = {
        "level = 3",
        "level = { 1 { 2 } }",
        "offsite_building = { yes }",
        "colour = 5",
        "level = { 100 ",
    };
    for (const char* pszInput : Inputs)
    {
      CAPTURE(pszInput);
      SOneBuilding Target(Types.Type);
      CHECK(Target.Read(pszInput) > 0);
    }
  }
  SECTION("A level list beyond the limit is cut")
  {
    std::string sHuge = "level = {";
    for (int32_t i = 0; i < CBuilding::MAX_READ_LEVELS + 5; ++i)
      sHuge += " 100";
    sHuge += " }";
    SOneBuilding Target(Types.Type);
    CHECK(Target.Read(sHuge) > 0);
    CHECK(Target.pBuilding->GetCurrentLevel() == CBuilding::MAX_READ_LEVELS);
  }
}
