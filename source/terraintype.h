#pragma once
// CTerrainType: one terrain of the world (plains, forest, ocean ...), and
// CTerrainDatabase: every terrain type, a game item database (reached with
// CTerrainDatabase::GetInstance, gameitemdatabase.h).
//
// Entry 0 of the database is the null terrain: not valid, named "", the
// answer of every lookup that finds nothing. Real types follow from index 1
// in the order they were added; a type's index is its place in that list.
//
// So far a type holds what the map and the territory ask of it: its name,
// index and validity, its bit in terrain masks and its worth value (what a
// province of the terrain adds to the province's worth). The terrain
// script's reader fills in the rest of its properties when it comes.
//
// Types are added while the game's data is read, on the main thread, and
// only read afterwards, from any thread.

#include "gameitemdatabase.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CTerrainType
{
public:
  CTerrainType(const CString& sName, int32_t nIndex) : _sName(sName), _nIndex(nIndex) {}

  const CString& GetName() const { return _sName; }
  int32_t GetIndex() const { return _nIndex; }
  // False for the null terrain only.
  bool IsValid() const { return _nIndex > 0; }

  // The type's bit in the terrain masks of states and countries: bit
  // index - 1. The null terrain, and a type past the 32nd, have none.
  uint32_t GetMaskBit() const { return _nIndex >= 1 && _nIndex <= 32 ? 1u << (_nIndex - 1) : 0u; }

  // Added to the worth of every province of this terrain; 0 until set.
  int32_t GetWorthValue() const { return _nWorthValue; }
  void SetWorthValue(int32_t nWorth) { _nWorthValue = nWorth; }

private:
  CString _sName;
  int32_t _nIndex;
  int32_t _nWorthValue = 0;
};

class CTerrainDatabase : public TGameItemDatabase<CTerrainDatabase>
{
public:
  // Holds the null terrain only.
  CTerrainDatabase();
  ~CTerrainDatabase();

  // Appends a type of that name; a name already taken (compared without
  // case) is reported and the existing type is given back.
  CTerrainType* AddTerrainType(const CString& sName);

  // Entries 0 .. count - 1, the null terrain included.
  int32_t GetNumTerrainTypes() const { return _TerrainTypes.GetSize(); }
  // The null terrain for an index outside the list.
  const CTerrainType& GetTerrainType(int32_t nIndex) const;
  // Compared without case; the null terrain when no type has the name.
  const CTerrainType& FindByName(const CString& sName) const;
  const CTerrainType& GetNullTerrain() const { return *_TerrainTypes[0]; }

private:
  CQorArray<CTerrainType*> _TerrainTypes; // owned
};
