#include "gamestate.h"

#include "country.h"
#include "equipment/equipmentvariant.h"
#include "production/productionstatus.h"

#include "equipment/variant_fixture.h"
#include "qor_parser/script_roundtrip.h"

#include <catch2/catch.hpp>

using namespace NEquipmentTest;

TEST_CASE("The game state keeps every design, files it with its owner and finds it again", "[gamestate][variant]")
{
  SVariantWorld World;
  CGameState& GameState = World.Countries.GameState();
  const CCountryTag Germany = World.Tag("GER");
  const CEquipmentType& Tank = World.Type("tank");
  CProductionStatus& German = *World.Countries.Country("GER").GetProductionStatus();

  CEquipmentVariant* pDefault = GameState.CreateEquipmentVariant(Tank, Germany);
  REQUIRE(pDefault != nullptr);
  CHECK(pDefault->GetId() == CID(EQUIPMENT_VARIANT_ID_TYPE, 1));
  CHECK(pDefault->GetCreator() == Germany);
  CHECK(GameState.GetEquipmentVariants().GetSize() == 1);
  CHECK(German.GetEquipmentVariants().GetSize() == 1);
  // Before the game starts no design is new to its player.
  CHECK_FALSE(German.IsVariantNew(pDefault));

  // A design is new to a human player once the game runs.
  GameState.AddHumanController(Germany);
  GameState.SetGameStarted(true);
  auto* pNamed = new CEquipmentVariant(&Tank);
  pNamed->SetCustomName("Tiger");
  pNamed->SetModule(Token("main_slot"), &World.Module("gun_big"));
  pNamed->SetVersion(1);
  pNamed->SetParent(pDefault);
  pNamed->CreateWithNewId();
  CHECK(GameState.RegisterEquipmentVariant(pNamed, Germany, false, true, false) == pNamed);
  CHECK(pNamed->GetCreator() == Germany);
  CHECK(pNamed->IsHighlighted());
  CHECK(German.IsVariantNew(pNamed));
  // The older design learns that a better one exists.
  CHECK(pDefault->CanUpgradeVariant());
  CHECK(pDefault->GetMaxVersion() == 1);

  CHECK(GameState.FindEquipmentVariant(Tank, Germany, uint8_t(1)) == pNamed);
  CHECK(GameState.FindEquipmentVariant(Tank, Germany, uint8_t(0)) == pDefault);
  CHECK(GameState.FindEquipmentVariant(Tank, World.Tag("FRA"), uint8_t(0)) == nullptr);
  CHECK(GameState.FindEquipmentVariant(World.Type("tank_2"), Germany, uint8_t(0)) == nullptr);
  CHECK(GameState.FindEquipmentVariant(Tank, Germany, CString("Tiger")) == pNamed);
  CHECK(GameState.FindEquipmentVariant(Tank, Germany, CString("Panther")) == nullptr);
  CHECK(German.FindEquipmentVariant(Tank, Germany, 0, true) == pNamed);

  SECTION("a design of an AI country is never new")
  {
    auto* pFrench = new CEquipmentVariant(&Tank);
    pFrench->CreateWithNewId();
    GameState.RegisterEquipmentVariant(pFrench, World.Tag("FRA"), false, false, false);
    CHECK_FALSE(World.Countries.Country("FRA").GetProductionStatus()->IsVariantNew(pFrench));
  }

  SECTION("registering silently or as an automatic upgrade")
  {
    auto* pQuiet = new CEquipmentVariant(&Tank);
    pQuiet->CreateWithNewId();
    GameState.RegisterEquipmentVariant(pQuiet, Germany, true, false, true);
    CHECK(pQuiet->IsAutoUpgraded());
    CHECK_FALSE(German.IsVariantNew(pQuiet));
    CHECK(GameState.GetEquipmentVariants().GetSize() == 3);
  }

  SECTION("destroying the designs empties the owners' lists and restarts the numbers")
  {
    GameState.DestroyEquipmentVariants();
    CHECK(GameState.GetEquipmentVariants().IsEmpty());
    CHECK(German.GetEquipmentVariants().IsEmpty());
    CHECK(GetNextEquipmentVariantNumber() == 1);
  }
}

TEST_CASE("The game state's designs round trip through its equipments block", "[gamestate][variant]")
{
  std::string sSaved;
  int32_t nNextNumber = 0;
  {
    SVariantWorld World;
    CGameState& GameState = World.Countries.GameState();
    CEquipmentVariant* pRoot = GameState.CreateEquipmentVariant(World.Type("tank"), World.Tag("GER"));
    pRoot->SetModuleAndRefresh(Token("main_slot"), &World.Module("gun_big"), true, true);
    std::unique_ptr<CEquipmentVariant> pCopy(CEquipmentVariant::CreateLicensedCopy(*pRoot, World.Tag("FRA")));
    pCopy->CreateWithNewId();
    GameState.RegisterEquipmentVariant(pCopy.release(), World.Tag("FRA"), false, false, true);
    GameState.CreateEquipmentVariant(World.Type("plane"), World.Tag("ITA"));
    sSaved = NScriptRoundTrip::WriteScript(NScriptRoundTrip::EForm::Text,
                                           [&](CWriter& Writer) { GameState.WriteEquipmentVariants(Writer); });
    nNextNumber = GetNextEquipmentVariantNumber();
  }
  CHECK(sSaved.find("tank={") < sSaved.find("plane={"));

  SVariantWorld World;
  CGameState& GameState = World.Countries.GameState();
  SetNextEquipmentVariantNumber(nNextNumber);
  // A key that names no type is skipped.
  const std::string sInput = "equipments={ no_type={ creator=\"GER\" } " + sSaved.substr(sSaved.find('{') + 1);
  {
    CAssertCapture Capture;
    NScriptRoundTrip::CScriptInput Input(NScriptRoundTrip::EForm::Text, sInput, "save.txt");
    REQUIRE(Input.Reader().ReadStatement(false));
    GameState.ReadEquipmentVariants(Input.Reader());
    std::vector<std::string> Reports;
    for (const SCapturedAssertion& Assertion : Capture.All())
      Reports.push_back(Assertion.sText);
    for (const SReaderError& Error : Input.Reader().GetErrors())
      Reports.push_back(Error.GetText().GetStdString());
    CHECK(Mentions(Reports, "Invalid equipment variant"));
  }
  const CQorArray<CEquipmentVariant*>& Read = GameState.GetEquipmentVariants();
  REQUIRE(Read.GetSize() == 3);
  CHECK(Read[0]->GetId() == CID(EQUIPMENT_VARIANT_ID_TYPE, 1));
  CHECK(Read[0]->GetModuleInSlot(Token("main_slot")) == &World.Module("gun_big"));
  CHECK(Read[1]->GetParent() == Read[0]);
  CHECK(Read[1]->GetOrigin() == World.Tag("GER"));
  CHECK(Read[1]->GetCreator() == World.Tag("FRA"));
  CHECK(&Read[2]->GetType() == &World.Type("plane"));
  CHECK(World.Countries.Country("FRA").GetProductionStatus()->GetEquipmentVariants().GetSize() == 1);
  CHECK(GetNextEquipmentVariantNumber() == nNextNumber);
}
