#pragma once
// CEquipmentDatabase: the owner of every equipment type, upgrade and module
// of the game, a game item database (gameitemdatabase.h) reached through
// CEquipmentDatabase::GetInstance.
//
// Loading. The game's start-up makes the database and hands it the equipment
// folder:
//
//   CEquipmentDatabase& Equipment = ...;       // the terrain and resource databases exist
//   Equipment.LoadFolder("common/units/equipment");
//   Equipment.CompleteLoading();
//
// LoadFolder reads the ".txt" files of the folder's "upgrades" subfolder,
// then of its "modules" subfolder, then of the folder itself, each in the
// order the virtual file system lists them. A file holds top-level blocks:
//
//   upgrades = { <name> = { ... } ... }             (equipmentupgrade.h)
//   equipment_modules = {                            (equipmentmodule.h)
//     <name> = { ... }
//     limit = { <conditions> }     # the last limit of the block holds for all its modules
//   }
//   equipments = { <name> = { ... } ... }            (equipment.h, equipmenttypereader.cpp)
//   duplicate_archetypes = { <new name> = { archetype = <name> ... } }   (duplicatearchetype.h)
//
// Any other key is "Unexpected token"; a file's reader errors are logged
// after each top-level statement ("Error: ... in file: ... near line: ...").
// CompleteLoading then completes every type (CEquipmentType::Complete) and
// every module (CEquipmentModule::PostLoad), works out the categories that
// modules add to the slots of the types they are mounted in
// (ResolveModuleCategories) and groups the types by archetype
// (BuildArchetypeGroups). Reload, the console's "updateequipments", reads
// every loaded folder again and completes within.
//
// Redefinitions. A name read again (types, upgrades and modules each;
// compared without case) is logged ("Warning: Found duplicate equipment
// ..." / "upgrade" / "module", "... Overriding old.", not while reloading)
// and read over the same object after its reset: objects keep their index
// and never move or go away, so that designs, pools and lines keep pointing
// at them across a reload. Designs save types, upgrades and modules by name
// as bare words, so a name that cannot read back as one (see
// equipmentscript.h) is a reader error ("Invalid equipment name",
// "Invalid upgrade name", "Invalid module name") and its block is skipped;
// a value that is no block is "Expected opening brace". Such refusals are
// logged at once with the file and line.
//
// Arrays: entry 0 of the type, archetype, upgrade and module arrays is the
// null object, the answer of every lookup that finds nothing; an item's
// index is its position, and entry i of each name list names item i + 1.
// Types are also found by their aliases: an alias names its type in the
// lookup, even over another type's name; when a redefinition drops the
// alias, that other type is found by its name again.
//
// Sorted lists (equipment.h): the types grouped by archetype, each
// archetype's group a range of it (rebuilt before every duplication block
// and by CompleteLoading), and the types in origin order, every duplicate
// right behind its source (rebuilt after every duplication block).
//
// The database is filled on the main thread while the game's data is read
// and only read afterwards, from any thread.

#include "gameitemdatabase.h"

#include "qor_parser/hashedstring.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <memory>
#include <span>

class CAndTrigger;
class CDuplicateArchetypeDefinition;
class CEquipmentModule;
class CEquipmentModuleSlot;
class CEquipmentType;
class CEquipmentUpgrade;
class CReader;

struct SHashedStringHash
{
  uint32_t operator()(const CHashedString& Key) const { return Key.GetHash(); }
};

class CEquipmentDatabase : public TGameItemDatabase<CEquipmentDatabase>
{
public:
  using CTypeRange = std::span<CEquipmentType* const>;

  struct SModuleCategory
  {
    CHashedString _Name;
    int32_t _nToken;
  };

  // Holds the null objects only; the terrain database must exist.
  CEquipmentDatabase();
  ~CEquipmentDatabase();

  // Loading ---------------------------------------------------------------------------

  // Reads a folder (see the file comment); while reloading it also completes.
  void LoadFolder(const CString& sPath);
  // The completion steps after the first load.
  void CompleteLoading();
  // Reads every loaded folder again; nothing loaded is reported ("Cant reload
  // when not loaded").
  void Reload();
  // Reads the top-level statements of one file up to its end.
  void ReadEquipmentFile(CReader& Reader, const CString& sFileName);
  // Reads the "upgrades" block at hand.
  void ReadUpgrades(CReader& Reader);
  // Set while the database's folders are read again: duplicates are not
  // logged and duplications may reuse their earlier copies.
  void SetReloading(bool bReloading) { _bReloading = bReloading; }
  bool IsReloading() const { return _bReloading; }
  const CQorArray<CString>& GetPaths() const { return _Paths; }

  // Types -------------------------------------------------------------------------------

  // By name or alias, case ignored; the null type when none.
  const CEquipmentType& FindType(const CString& sName) const;
  const CEquipmentType& FindType(const CHashedString& Name) const;
  // FindType of the token's text.
  const CEquipmentType& GetEntry(int32_t nToken) const;
  // The null type for an index outside 1 .. GetNumTypes.
  const CEquipmentType& GetType(int32_t nIndex) const;
  int32_t GetNumTypes() const { return _Types.GetSize() - 1; }
  // Every type but the null type, in index order.
  CTypeRange GetTypes() const { return CTypeRange(_Types.GetIterStart() + 1, _Types.GetIterEnd()); }
  const CEquipmentType& GetNullType() const { return *_Types[0]; }

  // Archetypes from index 1; entry 0 is the null type, and so is the entry of
  // an archetype redefined as none.
  const CQorArray<CEquipmentType*>& GetArchetypes() const { return _Archetypes; }
  // The first archetype from index 1 whose id is the token, else entry 0.
  const CEquipmentType& FindArchetype(int32_t nToken) const;
  // The types of the line of the type's archetype (of the type itself when it
  // is one): the archetype first, then the others by index. Empty for a type
  // without a registered archetype.
  CTypeRange GetArchetypeGroup(const CEquipmentType& Type) const;
  const CQorArray<CEquipmentType*>& GetGroupSortedTypes() const { return _GroupSortedTypes; }
  // The type's source (its family for a duplicate, else itself) and every
  // duplicate made from that source.
  CTypeRange GetSameOriginTypes(const CEquipmentType& Type) const;
  const CQorArray<CEquipmentType*>& GetOriginSortedTypes() const { return _OriginSortedTypes; }

  // 0 when the type has none.
  CFixedPoint GetCarrierCompositionWeight(const CEquipmentType& Type) const;
  void SetCarrierCompositionWeight(const CEquipmentType& Type, CFixedPoint Weight);

  // Upgrades ----------------------------------------------------------------------------

  // Real upgrades, the null upgrade not counted.
  int32_t GetNumUpgrades() const { return _Upgrades.GetSize() - 1; }
  // The null upgrade for an index outside 1 .. GetNumUpgrades.
  const CEquipmentUpgrade& GetUpgrade(int32_t nIndex) const;
  // The first upgrade from index 1 whose key token is the token.
  const CEquipmentUpgrade& FindUpgrade(int32_t nToken) const;
  const CEquipmentUpgrade& FindUpgradeByName(const CString& sName) const;
  const CEquipmentUpgrade& GetNullUpgrade() const { return *_Upgrades[0]; }

  // Modules -----------------------------------------------------------------------------

  int32_t GetNumModules() const { return _Modules.GetSize() - 1; }
  const CEquipmentModule& GetModule(int32_t nIndex) const;
  // The first module from index 1 whose name token is the token.
  const CEquipmentModule& FindModule(int32_t nToken) const;
  // By name, case ignored.
  const CEquipmentModule& FindModule(const CString& sName) const;
  const CEquipmentModule& GetNullModule() const { return *_Modules[0]; }
  // The token of a category some module named; -1 when none did.
  int32_t GetModuleCategory(const CString& sName) const;
  // The token itself when it is such a category, else -1.
  int32_t IsModuleCategory(int32_t nToken) const;
  const CQorArray<SModuleCategory>& GetModuleCategories() const { return _ModuleCategories; }
  const CQorArray<std::shared_ptr<const CAndTrigger>>& GetModuleLimitConditions() const
  {
    return _ModuleLimitConditions;
  }

  // Completion (equipmentpostload.cpp) ---------------------------------------------------

  // For each module's "allowed_module_categories" pair whose category some
  // module has: the types whose slots take the module get the category in
  // the named slot (CEquipmentType::AddSlotCategory) and the dependency in
  // their module requirements. A pair of an unknown category, and a type
  // without the named slot, are logged.
  void ResolveModuleCategories();
  // The group-sorted types and every archetype's group.
  void BuildArchetypeGroups();

  // Duplication (duplicatearchetype.cpp) --------------------------------------------------

  // Applies one definition to its source archetype.
  void DuplicateArchetype(const CEquipmentType& Archetype, const CDuplicateArchetypeDefinition& Definition);

private:
  struct SRange
  {
    int32_t _nBegin = 0;
    int32_t _nEnd = 0;
  };
  struct SCarrierWeight
  {
    const CEquipmentType* _pType;
    CFixedPoint _Weight;
  };

  // The steps of ReadEquipmentFile.
  void ReadTypes(CReader& Reader);
  void ReadType(CReader& Reader);
  void ReadModules(CReader& Reader);
  CEquipmentModule* ReadModule(CReader& Reader);
  void ReadUpgrade(CReader& Reader);
  void ReadDuplicateArchetypes(CReader& Reader);
  void ApplyDuplications(const CQorArray<CDuplicateArchetypeDefinition*>& Definitions);
  void LogLoaded(const CString& sFileName, int32_t nTypes, int32_t nUpgrades, int32_t nModules) const;
  // Records the reason, skips the value and logs the reader's errors.
  static void Refuse(CReader& Reader, const char* pszReason);
  // A new type at the next index, entered in the lookup.
  CEquipmentType& AddType(const CString& sName);
  // Before a redefinition (or a reused duplicate) is read: takes the type's
  // aliases out of the lookup and its archetype out of the archetype array;
  // gives the archetype index to register it at again, or -1.
  int32_t ResetType(CEquipmentType& Type);
  // After reading: the archetype entry, the aliases and the build cost floor.
  void RegisterType(CEquipmentType& Type, int32_t nArchetypeIndex);
  void RemoveAlias(int32_t nAlias);
  void RebuildOriginSortedTypes();
  // The duplication steps (duplicatearchetype.cpp).
  void CopyForDuplicate(CEquipmentType& Copy, const CEquipmentType& Original,
                        const CDuplicateArchetypeDefinition& Definition,
                        const CQorRobinHoodTable<const CEquipmentType*, CEquipmentType*>& Copies);
  // The completion steps (equipmentpostload.cpp).
  void ApplyModuleCategories(CEquipmentType& Type, const CQorArray<const CEquipmentModule*>& AddingModules,
                             const CQorArray<std::pair<int32_t, CQorArray<int32_t>>>& CategoriesBySlot);
  // One (slot, category) pair of a module mounted in MountSlot of the type.
  void AddModuleCategory(CEquipmentType& Type, const CEquipmentModuleSlot& MountSlot, const CEquipmentModule& Module,
                         const std::pair<int32_t, int32_t>& Pair);

  CQorArray<CString> _Paths;
  bool _bReloading = false;
  CQorRobinHoodTable<CHashedString, int32_t, SHashedStringHash> _TypeLookup;
  // Owned from index 1; entry 0 the shared null type.
  CQorArray<CEquipmentType*> _Types;
  CQorArray<CEquipmentType*> _Archetypes;
  CQorArray<CHashedString> _UpgradeNames;
  CQorArray<CEquipmentUpgrade*> _Upgrades; // owned; entry 0 the null upgrade
  CQorArray<CHashedString> _ModuleNames;
  CQorArray<CEquipmentModule*> _Modules; // owned; entry 0 the null module
  CQorArray<CEquipmentType*> _GroupSortedTypes;
  CQorArray<SRange> _ArchetypeGroups;
  CQorArray<CEquipmentType*> _OriginSortedTypes;
  CQorArray<SModuleCategory> _ModuleCategories;
  CQorArray<SCarrierWeight> _CarrierCompositionWeights;
  CQorArray<std::shared_ptr<const CAndTrigger>> _ModuleLimitConditions;
};
