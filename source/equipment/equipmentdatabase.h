#pragma once
// CEquipmentDatabase: the owner of every equipment type, upgrade and module
// of the game, a game item database (gameitemdatabase.h) reached through
// CEquipmentDatabase::GetInstance.
//
// Upgrades: entry 0 of the upgrade array is the null upgrade, the answer of
// every lookup that finds nothing; definitions follow from index 1 in the
// order first read, and entry i of the name list names upgrade i + 1. An
// "upgrades" block of an equipment file holds one definition per name:
//
//   upgrades = {
//     tank_gun_upgrade = { max_level = 5 ... }     (equipmentupgrade.h)
//   }
//
// A name read again (compared without case) is logged ("Warning: Found
// duplicate upgrade ... Overriding old.", not while reloading), its upgrade
// reset and the new block read into the same object, which keeps its index.
// Designs save their upgrades by name as bare words, so a name must read back
// as one: a name that can be no token (empty, or beginning with a digit or
// '-'), that holds white space or a delimiter (a quoted key), or that begins
// with '@' (a script constant) is a reader error, "Invalid upgrade name", and
// its block is skipped; a value that
// is no block, "Expected opening brace". Such refusals are logged at once
// with the file and line, so that they are not taken for errors of the next
// definition.
//
// So far the database holds the upgrades; the types, modules, archetype
// duplication and the folder loading join it with the equipment subsystem.
// It is filled on the main thread while the game's data is read and only read
// afterwards, from any thread.

#include "gameitemdatabase.h"

#include "qor_parser/hashedstring.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CEquipmentUpgrade;
class CReader;

class CEquipmentDatabase : public TGameItemDatabase<CEquipmentDatabase>
{
public:
  // Holds the null upgrade only; the terrain database must exist.
  CEquipmentDatabase();
  ~CEquipmentDatabase();

  // Reads the "upgrades" block at hand.
  void ReadUpgrades(CReader& Reader);
  // Set while the database's folders are read again: duplicates are not
  // logged.
  void SetReloading(bool bReloading) { _bReloading = bReloading; }

  // Real upgrades, the null upgrade not counted.
  int32_t GetNumUpgrades() const { return _Upgrades.GetSize() - 1; }
  // The null upgrade for an index outside 1 .. GetNumUpgrades.
  const CEquipmentUpgrade& GetUpgrade(int32_t nIndex) const;
  // The first upgrade from index 1 whose key token is the token.
  const CEquipmentUpgrade& FindUpgrade(int32_t nToken) const;
  const CEquipmentUpgrade& FindUpgradeByName(const CString& sName) const;
  const CEquipmentUpgrade& GetNullUpgrade() const { return *_Upgrades[0]; }

private:
  void ReadUpgrade(CReader& Reader);
  // Whether a design's save can name the upgrade (see the file comment).
  static bool IsUpgradeName(const CString& sName);
  // Records the reason, skips the value and logs the reader's errors.
  static void RefuseUpgrade(CReader& Reader, const char* pszReason);

  bool _bReloading = false;
  CQorArray<CHashedString> _UpgradeNames;
  CQorArray<CEquipmentUpgrade*> _Upgrades; // owned; entry 0 the null upgrade
};
