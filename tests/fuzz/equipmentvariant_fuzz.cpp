// Fuzzes the readers of equipment designs, which saves carry (binary saves
// come from other machines in multiplayer) and history scripts write, and of
// equipment graphic pools, which script files of the game and its mods hold.
//
// The input is the value of one statement, read as text and as binary:
//   1. as a design of a small tank type (three slots, a few modules): the
//      modules read are valid, each in a slot of the type, sorted by slot,
//      one per slot; the cached stats and category are computed; written in
//      both forms the design reads back without an error as the same design
//      (modules, upgrades, version, name, flags);
//   2. as the pools of one type map of a graphic pool database, which then
//      answers the icon lookups for the tank and its descendant.
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. A broken promise aborts, which libFuzzer
// reports as a crash.

#include "equipment/equipment.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentgraphicpool.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentvariant.h"
#include "modifier.h"
#include "strategicresource.h"
#include "terraintype.h"

#include "karvanelib/id.h"
#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_parser/tokennames.h"

#include "../qor_parser/script_roundtrip.h"
#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace NScriptRoundTrip;

namespace
{
const char* const EQUIPMENT = R"(
upgrades = { gun_up = { max_level = 3 add_stats = { soft_attack = 1 } } }
equipment_modules = {
  gun_small = { category = tank_gun add_stats = { soft_attack = 2 } }
  gun_big = { category = tank_gun parent = gun_small }
  radio = { category = tank_radio forbid_module_categories = { tank_gun } }
}
equipments = {
  tank = { is_archetype = yes interface_category = land type = armor upgrades = { gun_up }
    module_slots = { main_slot = { required = yes allowed_module_categories = { tank_gun } }
                     radio_slot = { allowed_module_categories = { tank_radio } }
                     side_slot = { allowed_module_categories = { tank_gun } } } }
  tank_2 = { archetype = tank parent = tank module_slots = inherit }
})";

int32_t FuzzKey()
{
  static const int32_t s_nKey = CLexer::FindOrAddDynamicToken("fuzz_design");
  return s_nKey;
}

// The databases the designs read against, made once.
const CEquipmentDatabase& MakeWorld()
{
  static CEquipmentDatabase* s_pEquipment = [] {
    ThreadSetMainThread();
    InitReferenceTables(0, 1);
    auto* pTerrain = new CTerrainDatabase();
    pTerrain->AddTerrainType("plains");
    auto* pResources = new CStrategicResourceDatabase();
    pResources->AddResource("steel", CLexer::FindOrAddDynamicToken("steel"), 0);
    RegisterModifierDefinitions();
    auto* pEquipment = new CEquipmentDatabase();
    CScriptInput Input(EForm::Text, EQUIPMENT, "equipment.txt");
    pEquipment->ReadEquipmentFile(Input.Reader(), "equipment.txt");
    pEquipment->CompleteLoading();
    return pEquipment;
  }();
  return *s_pEquipment;
}

void CheckDesign(const CEquipmentVariant& Variant)
{
  const auto& Pairs = Variant.GetModules()._Modules;
  for (int32_t i = 0; i < Pairs.GetSize(); ++i)
  {
    Require(Pairs[i]._pModule != nullptr && Pairs[i]._pModule->IsValid());
    Require(Variant.GetType().FindModuleSlot(Pairs[i]._nSlot) != nullptr);
    Require(i == 0 || Pairs[i - 1]._nSlot < Pairs[i]._nSlot);
  }
  for (const SUpgradeLevel& Level : Variant.GetUpgrades().GetUpgrades())
    Require(Level._pUpgrade != nullptr && Level._pUpgrade->IsValid());
  Require(Variant.GetStat(STAT_COMMON_RELIABILITY).GetRaw() >= 0);
  Require(Variant.GetStat(STAT_COMMON_RELIABILITY).GetRaw() <= 1000);
}

bool IsSameDesignBlock(const CEquipmentVariant& A, const CEquipmentVariant& B)
{
  const auto& PairsA = A.GetModules()._Modules;
  const auto& PairsB = B.GetModules()._Modules;
  if (PairsA.GetSize() != PairsB.GetSize())
    return false;
  for (int32_t i = 0; i < PairsA.GetSize(); ++i)
    if (PairsA[i]._nSlot != PairsB[i]._nSlot || PairsA[i]._pModule != PairsB[i]._pModule)
      return false;
  return !(A.GetUpgrades() != B.GetUpgrades()) && A.GetVersion() == B.GetVersion() &&
         A.GetMaxVersion() == B.GetMaxVersion() && A.GetCustomName() == B.GetCustomName() &&
         A.IsObsolete() == B.IsObsolete() && A.IsHighlighted() == B.IsHighlighted() &&
         A.GetRoleIconIndex() == B.GetRoleIconIndex() && A.GetOverrideModel() == B.GetOverrideModel() &&
         A.GetIdeaNames().GetSize() == B.GetIdeaNames().GetSize();
}

void FuzzDesign(EForm eForm, const std::string& sInput, const CEquipmentType& Type)
{
  auto pVariant = std::make_unique<CEquipmentVariant>(&Type);
  {
    CScriptInput Input(eForm, sInput, "design.txt");
    if (!Input.Reader().ReadNextToken() || Input.Reader().GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
      return;
    Input.Reader().ReadObject(*pVariant);
  }
  CheckDesign(*pVariant);
  // A parent read from the input may be gone by the time the copy reads.
  pVariant->SetParent(nullptr);
  pVariant->SetVersion(0);
  const std::string Written[] = {
      WriteScript(EForm::Text, [&](CWriter& Writer) { Writer.WriteObject(FuzzKey(), *pVariant); }),
      WriteScript(EForm::Binary, [&](CWriter& Writer) { Writer.WriteObject(FuzzKey(), *pVariant); })};
  for (int32_t nForm = 0; nForm < 2; ++nForm)
  {
    CEquipmentVariant Copy(&Type);
    CScriptInput Input(nForm == 0 ? EForm::Text : EForm::Binary, Written[nForm], "copy.txt");
    Require(Input.Reader().ReadStatement(false));
    Input.Reader().ReadObject(Copy);
    Require(Input.Reader().HasNoErrors());
    Require(IsSameDesignBlock(*pVariant, Copy));
    // The copy took the original's id beside it; it leaves first.
    Copy.Destroy();
  }
}

void FuzzPools(EForm eForm, const std::string& sInput, const CEquipmentDatabase& Equipment)
{
  CEquipmentGraphicPoolDatabase Pools;
  {
    CScriptInput Input(eForm, sInput, "pools.txt");
    if (!Input.Reader().ReadNextToken() || Input.Reader().GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
      return;
    Input.Reader().ReadObject(Pools.AccessDefaultMap());
  }
  for (const char* pszType : {"tank", "tank_2"})
  {
    const CEquipmentType& Type = Equipment.FindType(CString(pszType));
    Pools.GetPoolIcon(Type, CCountryTag());
    Pools.HasPoolIcon(Type, CCountryTag());
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(IgnoreAssertion);
  BuildStaticTokenTable();
  const CEquipmentDatabase& Equipment = MakeWorld();
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    FuzzDesign(eForm, sInput, Equipment.FindType(CString("tank")));
    FuzzPools(eForm, sInput, Equipment);
  }
  return 0;
}
