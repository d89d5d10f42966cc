#include "equipment/equipmentvariantreference.h"

#include "country.h"
#include "equipment/equipmentvariant.h"
#include "gamestate.h"
#include "production/productionstatus.h"

#include "source/persistent_block.h"
#include "variant_fixture.h"

#include <catch2/catch.hpp>

#include <string>

using namespace NEquipmentTest;

namespace
{
CEquipmentVariant* Resolve(SVariantWorld& World, const std::string& sBlock, const char* pszOwner,
                           std::vector<std::string>* pLog = nullptr)
{
  NScriptTest::SLogRecorder Log;
  NScriptRoundTrip::CScriptInput Input(NPersistentBlock::EForm::Text, "test_block={ " + sBlock + " }", "test.txt");
  REQUIRE(Input.Reader().ReadStatement(false));
  CEquipmentVariant* pVariant = ReadVariantReference(Input.Reader(), World.Tag(pszOwner));
  if (pLog != nullptr)
    *pLog = Log.Lines();
  return pVariant;
}
} // namespace

TEST_CASE("A variant reference resolves among the owner's designs or makes one", "[equipment][variant]")
{
  SVariantWorld World;
  CGameState& GameState = World.Countries.GameState();
  CEquipmentVariant* pRoot = GameState.CreateEquipmentVariant(World.Type("tank"), World.Tag("GER"));
  auto* pSecond = new CEquipmentVariant(&World.Type("tank"));
  pSecond->SetParent(pRoot);
  pSecond->SetVersion(1);
  pSecond->SetCustomName("Tiger");
  pSecond->CreateWithNewId();
  GameState.RegisterEquipmentVariant(pSecond, World.Tag("GER"), false, false, false);

  CHECK(Resolve(World, "type = tank version = 1", "GER") == pSecond);
  CHECK(Resolve(World, "type = tank", "GER") == pRoot);
  CHECK(Resolve(World, "type = tank version_name = \"Tiger\"", "GER") == pSecond);
  CHECK(Resolve(World, "type = tank creator = \"GER\" version = 1", "GER") == pSecond);

  SECTION("another creator's design is made and joins the owner's designs")
  {
    CEquipmentVariant* pMade = Resolve(World, "type = tank creator = \"GER\"", "FRA");
    REQUIRE(pMade != nullptr);
    CHECK(pMade->GetCreator() == World.Tag("GER"));
    CHECK(World.Countries.Country("FRA").GetProductionStatus()->GetEquipmentVariants().FindIndex(pMade) >= 0);
  }

  SECTION("create_if_missing makes the owner's default design")
  {
    CEquipmentVariant* pMade = Resolve(World, "type = tank_2 create_if_missing = yes", "ITA");
    REQUIRE(pMade != nullptr);
    CHECK(&pMade->GetType() == &World.Type("tank_2"));
    CHECK(pMade->GetCreator() == World.Tag("ITA"));
  }

  SECTION("nothing found is logged and gives null")
  {
    struct SCase
    {
      const char* pszBlock;
      const char* pszLog;
    };
    const SCase Cases[] = {
        {"type = tank version = 7",
         "Country \"GER\" does not have any equipment variant for type \"tank\" version 7 created by \"GER\"."},
        {"type = tank version_name = \"Panther\"", "version_name \"Panther\" created by \"GER\"."},
        {"type = no_such_type", "Invalid equipment from reference"},
        {"type = { tank } version = 1", "does not have any equipment variant"},
    };
    for (const SCase& Case : Cases)
    {
      CAPTURE(Case.pszBlock);
      CAssertCapture Capture;
      std::vector<std::string> Log;
      CHECK(Resolve(World, Case.pszBlock, "GER", &Log) == nullptr);
      CHECK(Mentions(Log, Case.pszLog));
    }
  }
}
