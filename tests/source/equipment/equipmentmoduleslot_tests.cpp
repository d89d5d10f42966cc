#include "equipment/equipmentmoduleslot.h"

#include "source/persistent_block.h"
#include "source/testlocalisation.h"

#include "qor_parser/tokennames.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using NPersistentBlock::EForm;
using NPersistentBlock::Mentions;
using NPersistentBlock::ReadBlock;

namespace
{
int32_t Token(const char* pszName)
{
  BuildStaticTokenTable();
  return CTokenNames::FindOrAddDynamicToken(pszName);
}

std::vector<std::string> CategoriesOf(const CEquipmentModuleSlot& Slot)
{
  std::vector<std::string> Names;
  for (const int32_t nToken : Slot.GetAllowedCategories())
    Names.push_back(CTokenNames::GetTokenText(nToken).GetStdString());
  return Names;
}
} // namespace

TEST_CASE("A module slot reads its requirements, categories appended in reading order", "[equipmentmoduleslot]")
{
  struct SCase
  {
    const char* pszScript;
    bool bRequired;
    std::vector<std::string> Categories;
    const char* pszGfx;
    const char* pszReport; // null: none
  };
  const SCase aCases[] = {
      {"test_block = { }", false, {}, "turret_slot", nullptr},
      {"test_block = { allowed_module_categories = tank_gun }", false, {"tank_gun"}, "turret_slot", nullptr},
      {"test_block = { required = yes allowed_module_categories = { tank_gun tank_flame } "
       "allowed_module_categories = tank_gun gfx = \"big turret\" }",
       true,
       {"tank_gun", "tank_flame", "tank_gun"},
       "big turret",
       nullptr},
      {"test_block = { required = maybe }", false, {}, "turret_slot", "Malformed token: maybe"},
      {"test_block = { colour = red }", false, {}, "turret_slot", "Unexpected token: colour"},
      {"test_block = { allowed_module_categories = { tank_gun { x } 12 } }", false, {"tank_gun"}, "turret_slot",
       "Malformed token"},
      {"test_block = { gfx = { a } required = yes }", true, {}, "turret_slot", "Malformed token"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszScript);
    CEquipmentModuleSlot Slot(Token("turret_slot"));
    const std::vector<std::string> Reports = ReadBlock(EForm::Text, Case.pszScript, Slot);
    CHECK(Slot.IsRequired() == Case.bRequired);
    CHECK(CategoriesOf(Slot) == Case.Categories);
    CHECK(Slot.GetGfx() == Case.pszGfx);
    CHECK(Slot.GetNameToken() == Token("turret_slot"));
    if (Case.pszReport == nullptr)
      CHECK(Reports.empty());
    else
      CHECK(Mentions(Reports, Case.pszReport));
  }
}

TEST_CASE("A slot takes over another's requirements but keeps its name and gfx", "[equipmentmoduleslot]")
{
  CEquipmentModuleSlot Parent(Token("parent_slot"));
  REQUIRE(ReadBlock(EForm::Text,
                    "test_block = { required = yes allowed_module_categories = { a_cat b_cat } gfx = parent_gfx }",
                    Parent)
              .empty());
  CEquipmentModuleSlot Child(Token("child_slot"));
  REQUIRE(ReadBlock(EForm::Text, "test_block = { allowed_module_categories = c_cat gfx = child_gfx }", Child).empty());
  Child.AssignRequirements(Parent);
  CHECK(Child.IsRequired());
  CHECK(CategoriesOf(Child) == std::vector<std::string>{"a_cat", "b_cat"});
  CHECK(Child.GetGfx() == "child_gfx");
  CHECK(Child.GetNameToken() == Token("child_slot"));
}

TEST_CASE("A slot's title is its own localisation, else its gfx's, else its name", "[equipmentmoduleslot]")
{
  CTestLocalisation Loc({{"EQ_MOD_SLOT_own_slot_TITLE", "Own title"}, {"EQ_MOD_SLOT_shared_gfx_TITLE", "Gfx title"}});
  struct SCase
  {
    const char* pszName;
    const char* pszGfx; // null: the default
    const char* pszTitle;
  };
  const SCase aCases[] = {
      {"own_slot", "shared_gfx", "Own title"},
      {"other_slot", "shared_gfx", "Gfx title"},
      {"bare_slot", nullptr, "bare_slot"},
      {"bare_slot", "unknown_gfx", "bare_slot"},
  };
  for (const SCase& Case : aCases)
  {
    INFO(Case.pszName);
    CEquipmentModuleSlot Slot(Token(Case.pszName));
    if (Case.pszGfx != nullptr)
      REQUIRE(ReadBlock(EForm::Text, std::string("test_block = { gfx = ") + Case.pszGfx + " }", Slot).empty());
    CHECK(Slot.GetTitle() == Case.pszTitle);
  }
}
