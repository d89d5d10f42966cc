// Fuzzes the readers of equipment and unit definitions, which read script
// files of the game and its mods, and of upgrade levels, which designs carry
// in save files (binary saves come from other machines in multiplayer).
//
// The input is the value of one statement, read as text and as binary by
// each reader: an "upgrades" block of upgrade definitions into a fresh
// equipment database, the levels of a design, a unit adjuster, a stats group,
// an equipment bonus, a module slot and a list of unit type categories:
//   1. every upgrade read keeps its level gates and resource thresholds
//      sorted, each level once, within 1 to 255, and every gate holds a
//      condition;
//   2. the levels read are sorted, name real upgrades, each once; written in
//      both forms they read back, without an error, as the same levels;
//   3. an adjuster written in both forms reads back with the same values;
//   4. a bonus keeps one attrition entry per terrain type;
//   5. read as a whole equipment file (types, modules, upgrades, archetype
//      duplications) and completed, then read and completed again as a
//      reload: every walk ends, every type stands at its index, every
//      archetype at its archetype index, every group within the list, no
//      module is its own ancestor, and the reload makes no new object.
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. A broken promise aborts, which libFuzzer
// reports as a crash.

#include "equipment/equipment_upgrade_instance.h"
#include "equipment/equipment.h"
#include "equipment/equipmentbonus.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentmodule.h"
#include "equipment/equipmentmoduleslot.h"
#include "equipment/equipmentupgrade.h"
#include "modifier.h"
#include "strategicresource.h"
#include "terraintype.h"
#include "units/unit_stats.h"
#include "units/unitadjuster.h"

#include "qor_core/assert.h"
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
int32_t FuzzKey()
{
  static const int32_t s_nKey = CLexer::FindOrAddDynamicToken("fuzz_definition");
  return s_nKey;
}

// The terrain and resources the definitions name, made once.
void MakeWorld()
{
  static bool s_bMade = [] {
    CTerrainDatabase* pTerrain = new CTerrainDatabase();
    for (const char* pszName : {"plains", "forest", "jungle"})
      pTerrain->AddTerrainType(pszName);
    CStrategicResourceDatabase* pResources = new CStrategicResourceDatabase();
    int32_t nFrame = 0;
    for (const char* pszName : {"steel", "tungsten", "oil"})
      pResources->AddResource(pszName, CLexer::FindOrAddDynamicToken(pszName), nFrame++);
    RegisterModifierDefinitions();
    return true;
  }();
  (void)s_bMade;
}

// Runs Read with a reader standing on the value of the input when it is a
// block.
template <typename TRead>
void ReadValue(EForm eForm, const std::string& sBytes, TRead&& Read)
{
  CScriptInput Input(eForm, sBytes, "definition.txt");
  CReader& Reader = Input.Reader();
  if (Reader.ReadNextToken() && Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    Read(Reader);
  Reader.ClearErrors();
}

template <typename TEntry>
void CheckLevels(const CQorArray<TEntry>& Entries)
{
  for (int32_t i = 0; i < Entries.GetSize(); ++i)
  {
    Require(Entries[i]._nLevel >= 1);
    Require(i == 0 || Entries[i - 1]._nLevel < Entries[i]._nLevel);
  }
}

void CheckUpgrades(const CEquipmentDatabase& Database)
{
  Require(!Database.GetNullUpgrade().IsValid());
  for (int32_t i = 1; i <= Database.GetNumUpgrades(); ++i)
  {
    const CEquipmentUpgrade& Upgrade = Database.GetUpgrade(i);
    Require(Upgrade.IsValid() && Upgrade.GetIndex() == i);
    CheckLevels(Upgrade.GetLevelRequirements());
    CheckLevels(Upgrade.GetResourceCostThresholds());
    for (const SUpgradeLevelRequirement& Requirement : Upgrade.GetLevelRequirements())
      Require(!Requirement._pCondition.IsNull() && !Requirement._pCondition->IsEmpty());
    Require(Upgrade.GetBonus().GetAttrition().GetSize() == CTerrainDatabase::GetInstance().GetNumTerrainTypes());
  }
}

void CheckInstance(const CEquipmentUpgradesInstance& Instance)
{
  const CQorArray<SUpgradeLevel>& Levels = Instance.GetUpgrades();
  for (int32_t i = 0; i < Levels.GetSize(); ++i)
  {
    Require(Levels[i]._pUpgrade != nullptr && Levels[i]._pUpgrade->IsValid());
    Require(i == 0 || Levels[i - 1]._pUpgrade->GetToken() < Levels[i]._pUpgrade->GetToken());
  }
}

// Written in both forms, read back without an error into a new object.
template <typename T, typename TSame>
void CheckRoundTrip(T& Object, TSame&& Same)
{
  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    const std::string sBytes = WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteObject(FuzzKey(), Object); });
    T Copy;
    CScriptInput Input(eForm, sBytes, "copy.txt");
    Require(Input.Reader().ReadStatement(false));
    Input.Reader().ReadObject(Copy);
    Require(Input.Reader().HasNoErrors());
    Require(Same(Object, Copy));
  }
}

void CheckEquipment(const CEquipmentDatabase& Database)
{
  for (int32_t i = 1; i <= Database.GetNumTypes(); ++i)
  {
    const CEquipmentType& Type = Database.GetType(i);
    Require(Type.IsValid() && Type.GetIndex() == i);
    Require(Type.GetHierarchyDepth() <= MAX_EQUIPMENT_HIERARCHY_DEPTH);
    Require(Type.GetVisualTechLevel() >= 1);
    Require(Database.GetArchetypeGroup(Type).size() <= static_cast<size_t>(Database.GetGroupSortedTypes().GetSize()));
    Type.IsDescendantOf(Database.GetNullType());
    Type.GetManpower();
  }
  const CQorArray<CEquipmentType*>& Archetypes = Database.GetArchetypes();
  for (int32_t i = 1; i < Archetypes.GetSize(); ++i)
    Require(!Archetypes[i]->IsValid() || Archetypes[i]->GetArchetypeIndex() == i);
  for (int32_t i = 1; i <= Database.GetNumModules(); ++i)
  {
    const CEquipmentModule& Module = Database.GetModule(i);
    Require(!Module.HasAncestor(Module));
    Require(Module.GetAncestorCount() < Database.GetNumModules());
  }
}

void FuzzFile(EForm eForm, const std::string& sInput, CEquipmentDatabase& Database)
{
  CScriptInput Input(eForm, sInput, "equipment.txt");
  Database.ReadEquipmentFile(Input.Reader(), "equipment.txt");
}

void FuzzOne(EForm eForm, const std::string& sInput)
{
  {
    CEquipmentDatabase Equipment;
    FuzzFile(eForm, sInput, Equipment);
    Equipment.CompleteLoading();
    CheckEquipment(Equipment);
    const int32_t nTypes = Equipment.GetNumTypes();
    const int32_t nModules = Equipment.GetNumModules();
    Equipment.SetReloading(true);
    FuzzFile(eForm, sInput, Equipment);
    Equipment.CompleteLoading();
    Equipment.SetReloading(false);
    CheckEquipment(Equipment);
    Require(Equipment.GetNumTypes() == nTypes && Equipment.GetNumModules() == nModules);
  }

  CEquipmentDatabase Database;
  ReadValue(eForm, sInput, [&](CReader& Reader) { Database.ReadUpgrades(Reader); });
  CheckUpgrades(Database);

  CEquipmentUpgradesInstance Instance;
  ReadValue(eForm, sInput, [&](CReader& Reader) { Reader.ReadObject(Instance); });
  CheckInstance(Instance);
  CheckRoundTrip(Instance, [](const CEquipmentUpgradesInstance& A, const CEquipmentUpgradesInstance& B) {
    return !(A != B);
  });

  CUnitAdjuster Adjuster;
  ReadValue(eForm, sInput, [&](CReader& Reader) { Reader.ReadObject(Adjuster); });
  CheckRoundTrip(Adjuster, [](const CUnitAdjuster& A, const CUnitAdjuster& B) {
    return A.GetAttack() == B.GetAttack() && A.GetDefence() == B.GetDefence() && A.GetMovement() == B.GetMovement();
  });

  CEquipmentStatsGroup Group;
  ReadValue(eForm, sInput, [&](CReader& Reader) { Reader.ReadObject(Group); });
  CEquipmentBonus Bonus;
  ReadValue(eForm, sInput, [&](CReader& Reader) { Reader.ReadObject(Bonus); });
  Require(Bonus.GetAttrition().GetSize() == CTerrainDatabase::GetInstance().GetNumTerrainTypes());
  CEquipmentModuleSlot Slot(FuzzKey());
  ReadValue(eForm, sInput, [&](CReader& Reader) { Reader.ReadObject(Slot); });
  uint32_t nCategories = 0;
  ReadValue(eForm, sInput, [&](CReader& Reader) { ReadUnitTypeCategories(Reader, nCategories); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(IgnoreAssertion);
  BuildStaticTokenTable();
  MakeWorld();
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  FuzzOne(EForm::Text, sInput);
  FuzzOne(EForm::Binary, sInput);
  return 0;
}
