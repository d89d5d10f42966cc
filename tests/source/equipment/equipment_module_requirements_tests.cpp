#include "equipment/equipment_module_requirements.h"

#include "equipment/equipment.h"
#include "equipment/equipmentmodule.h"
#include "equipment/moduledesign.h"

#include "qor_parser/tokennames.h"

#include "equipment_fixture.h"
#include "source/testlocalisation.h"

#include <catch2/catch.hpp>

#include <string>

using namespace NEquipmentTest;

namespace
{
// Modules gun_a and gun_b (category req_gun), radio (req_radio), turret
// (req_turret) and tower (req_tower).
struct SModules
{
  SModules()
  {
    World.ReadFile(R"(equipment_modules = {
      gun_a = { category = req_gun }
      gun_b = { category = req_gun }
      radio = { category = req_radio }
      turret = { category = req_turret }
      tower = { category = req_tower }
    })");
  }
  const CEquipmentModule& operator()(const char* pszName) const { return World.Module(pszName); }

  SEquipmentWorld World;
  // Keys localise as themselves.
  CTestLocalisation Localisation;
};
} // namespace

TEST_CASE("Module count limits check whole designs and single changes", "[equipment][modulerequirements]")
{
  SModules Modules;
  const int32_t nS1 = Token("req_slot_1");
  const int32_t nS2 = Token("req_slot_2");
  const int32_t nS3 = Token("req_slot_3");
  SModuleDesign Design;

  CEquipmentModuleRequirements Empty;
  Design.SetModule(nS1, &Modules("gun_a"));
  Design.SetModule(nS2, &Modules("gun_a"));
  CHECK(Empty.CheckDesignLimits(Design, nullptr));

  struct SCase
  {
    const char* pszName;
    bool bCategory;
    const char* pszKey;
    EModuleLimitKind eKind;
    int32_t nCount;
    const char* apszModules[3]; // slots 1 to 3, null for empty
    bool bHolds;
  };
  const SCase aCases[] = {
      {"at most one gun, one", true, "req_gun", MODULE_LIMIT_LESS, 2, {"gun_a", "radio", nullptr}, true},
      {"at most one gun, two", true, "req_gun", MODULE_LIMIT_LESS, 2, {"gun_a", "gun_b", nullptr}, false},
      {"at least one gun, none is not counted", true, "req_gun", MODULE_LIMIT_GREATER, 0, {"radio", nullptr, nullptr},
       true},
      {"at least one gun, one", true, "req_gun", MODULE_LIMIT_GREATER, 0, {"gun_b", nullptr, nullptr}, true},
      {"exactly two gun_a, two", false, "gun_a", MODULE_LIMIT_EQUAL, 2, {"gun_a", "gun_a", "gun_b"}, true},
      {"exactly two gun_a, one", false, "gun_a", MODULE_LIMIT_EQUAL, 2, {"gun_a", "gun_b", nullptr}, false},
      {"exactly two gun_a, three", false, "gun_a", MODULE_LIMIT_EQUAL, 2, {"gun_a", "gun_a", "gun_a"}, false},
      {"any counts every module", false, "any", MODULE_LIMIT_LESS, 3, {"gun_a", "radio", "turret"}, false},
      {"any under the limit", false, "any", MODULE_LIMIT_LESS, 3, {"gun_a", nullptr, "turret"}, true},
  };
  for (const SCase& Case : aCases)
  {
    CAPTURE(Case.pszName);
    CEquipmentModuleRequirements Requirements;
    if (Case.bCategory)
      CHECK(Requirements.AddCategoryLimit(Token(Case.pszKey), Case.eKind, Case.nCount));
    else
      CHECK(Requirements.AddModuleLimit(Token(Case.pszKey), Case.eKind, Case.nCount));
    SModuleDesign Cased;
    const int32_t anSlots[3] = {nS1, nS2, nS3};
    for (int32_t i = 0; i < 3; ++i)
      Cased.SetModule(anSlots[i], Case.apszModules[i] != nullptr ? &Modules(Case.apszModules[i]) : nullptr);
    CString sText;
    // A module's title is its name for the player's country; without a game
    // state that lookup reports.
    CAssertCapture NoPlayer;
    CHECK(Requirements.CheckDesignLimits(Cased, &sText) == Case.bHolds);
    CHECK(sText.IsEmpty() == Case.bHolds);
  }

  SECTION("a change counts the new module in place of the slot's")
  {
    CEquipmentModuleRequirements Requirements;
    Requirements.AddCategoryLimit(Token("req_gun"), MODULE_LIMIT_LESS, 2);
    CHECK_FALSE(Requirements.CheckDesignLimits(Design, nullptr));
    CHECK(Requirements.CheckChangeLimits(Design, nS2, Modules("radio"), nullptr));
    CHECK(Requirements.CheckChangeLimits(Design, nS2, Modules.World.pEquipment->GetNullModule(), nullptr));
    CHECK_FALSE(Requirements.CheckChangeLimits(Design, nS3, Modules("gun_b"), nullptr));
  }
  SECTION("a second limit for a key replaces the first and answers false, merging keeps own values")
  {
    CEquipmentModuleRequirements Requirements;
    CHECK(Requirements.AddCategoryLimit(Token("req_gun"), MODULE_LIMIT_LESS, 5));
    CHECK_FALSE(Requirements.AddCategoryLimit(Token("req_gun"), MODULE_LIMIT_LESS, 2));
    CHECK_FALSE(Requirements.CheckDesignLimits(Design, nullptr));
    // "any" and "empty" are module keys even when given as categories.
    CHECK(Requirements.AddCategoryLimit(Token("any"), MODULE_LIMIT_LESS, 9));
    CHECK(Requirements.GetModuleLimits().Contains(Token("any")));

    CEquipmentModuleRequirements Other;
    Other.AddCategoryLimit(Token("req_gun"), MODULE_LIMIT_LESS, 9);
    Other.AddCategoryLimit(Token("req_radio"), MODULE_LIMIT_EQUAL, 1);
    Requirements.MergeLimits(Other);
    CHECK(Requirements.GetCategoryLimits().Find(Token("req_gun"))->second._nCount == 2);
    CHECK(Requirements.GetCategoryLimits().Contains(Token("req_radio")));
  }
}

TEST_CASE("Module dependencies allow a category in a slot through a chain of modules",
          "[equipment][modulerequirements]")
{
  SModules Modules;
  Modules.World.ReadFile(R"(equipments = { req_hull = { is_archetype = yes interface_category = land
    module_slots = {
      s_slot = { allowed_module_categories = { req_gun } }
      t_slot = { allowed_module_categories = { req_turret } }
      u_slot = { allowed_module_categories = { req_tower } }
    } } })");
  const CEquipmentType& Hull = Modules.World.Type("req_hull");
  const int32_t nS = Token("s_slot");
  const int32_t nT = Token("t_slot");
  const int32_t nU = Token("u_slot");
  const CEquipmentModuleSlot& S = *Hull.FindModuleSlot(nS);
  // A radio in S needs the turret in T; the turret in T needs the tower in U.
  CEquipmentModuleRequirements Requirements;
  Requirements.AddDependency(nS, Token("req_radio"), nT, Modules("turret"));
  Requirements.AddDependency(nT, Token("req_turret"), nU, Modules("tower"));
  Requirements.AddDependency(nS, Token("req_radio"), nT, Modules("turret"));
  Requirements.AddDependency(nS, Token("req_radio"), nS, Modules("gun_a"));
  REQUIRE(Requirements.GetDependencyGraph().GetSize() == 3);
  CHECK(Requirements.GetDependencyGraph()[1]._Edges.GetSize() == 1);

  const auto Check = [&](const SModuleDesign& Design, EModuleRequirementDepth eDepth, CString* pText) {
    return Requirements.CheckCategoryInSlot(Hull, Design, S, Token("req_radio"), eDepth, pText);
  };
  SModuleDesign Full;
  Full.SetModule(nT, &Modules("turret"));
  Full.SetModule(nU, &Modules("tower"));
  CHECK(Check(Full, MODULE_REQUIREMENT_DEPTH_UNLIMITED, nullptr));
  CHECK(Check(Full, MODULE_REQUIREMENT_DEPTH_DIRECT, nullptr));

  SModuleDesign NoTower;
  NoTower.SetModule(nT, &Modules("turret"));
  CHECK(Check(NoTower, MODULE_REQUIREMENT_DEPTH_DIRECT, nullptr));
  CString sText = "before";
  CHECK_FALSE(Check(NoTower, MODULE_REQUIREMENT_DEPTH_UNLIMITED, &sText));
  CHECK(sText.GetStdString().rfind("before\n\n", 0) == 0);
  CHECK(sText.GetStdString().find("EQUIPMENT_MODULE_MISSING_INDIRECT_REQUIREMENT") != std::string::npos);

  SModuleDesign Bare;
  Bare.SetModule(nU, &Modules("tower"));
  for (const EModuleRequirementDepth eDepth : {MODULE_REQUIREMENT_DEPTH_DIRECT, MODULE_REQUIREMENT_DEPTH_UNLIMITED})
  {
    CString sMissing;
    CAssertCapture NoPlayer;
    CHECK_FALSE(Check(Bare, eDepth, &sMissing));
    CHECK(sMissing.GetStdString().find("EQUIPMENT_MODULE_MISSING_DIRECT_REQUIREMENT_HEADER") != std::string::npos);
    CHECK(sMissing.GetStdString().find("EQUIPMENT_MODULE_MISSING_DIRECT_REQUIREMENT_ENTRY") != std::string::npos);
  }

  // A category without a vertex is decided by the slot's own categories.
  CString sNotAllowed;
  CHECK(Requirements.CheckCategoryInSlot(Hull, Bare, S, Token("req_gun"), MODULE_REQUIREMENT_DEPTH_UNLIMITED,
                                         &sNotAllowed));
  CHECK_FALSE(Requirements.CheckCategoryInSlot(Hull, Bare, S, Token("req_tower"), MODULE_REQUIREMENT_DEPTH_UNLIMITED,
                                               &sNotAllowed));
  CHECK(sNotAllowed.GetStdString().find("EQUIPMENT_MODULE_CATEGORY_NOT_ALLOWED") != std::string::npos);
}

TEST_CASE("Module count limit blocks of a type add limits or report", "[equipment][modulerequirements]")
{
  SEquipmentWorld World;
  struct SCase
  {
    const char* pszLimit;
    const char* pszReport; // null: none
    int32_t nCategoryLimits;
    int32_t nModuleLimits;
  };
  const SCase aCases[] = {
      {"{ category = c1 count < 2 }", nullptr, 1, 0},
      {"{ category = c1 module = m1 count = 1 }", nullptr, 1, 0},
      {"{ module = m1 count > 0 }", nullptr, 0, 1},
      {"{ count = 2 }", "no category or module defined", 0, 0},
      {"{ category = c1 }", "no amount defiend", 0, 0},
      {"{ category = c1 count < 2 } module_count_limit = { category = c1 count < 3 }",
       "A limit for category c1 already exists", 1, 0},
  };
  int32_t nType = 0;
  for (const SCase& Case : aCases)
  {
    CAPTURE(Case.pszLimit);
    const std::string sName = "limited_" + std::to_string(nType++);
    const std::vector<std::string> Reports =
        World.ReadFile("equipments = { " + sName + " = { module_count_limit = " + Case.pszLimit + " } }");
    if (Case.pszReport != nullptr)
      CHECK(Mentions(Reports, Case.pszReport));
    const CEquipmentModuleRequirements& Requirements = World.Type(sName.c_str()).GetModuleRequirements();
    CHECK(Requirements.GetCategoryLimits().GetSize() == Case.nCategoryLimits);
    CHECK(Requirements.GetModuleLimits().GetSize() == Case.nModuleLimits);
  }
}
