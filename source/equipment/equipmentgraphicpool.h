#pragma once
// Equipment graphic pools: the icons (and model names) a design is drawn
// with when it carries no sprite of its own (CEquipmentVariant::GetIcon,
// equipmentvariant.h). Script lists pools per equipment type name, each
// guarded by a condition on the country and weighted:
//
//   light_tank_chassis = {
//     pool = {
//       limit = { <conditions on the country> }   # empty: always
//       weight = 2                                # default 1
//       icons = { GFX_light_tank_1 "gfx/tanks/light.dds" }
//       models = { light_tank_entity }
//     }
//   }
//
// An icon text holding "/" or "." is a file, anything else a sprite name
// (icon_entry.h). The database keeps one such map as the default, one per
// continent and one per country tag; the file layout that fills them is the
// loader's: each map is filled through CEquipmentGraphicPoolTypeMap::ReadMember.
//
// The best icon for a type and a country (GetPoolIcon): candidate pools are
// gathered, for the type's name then its archetype's, from the country's
// map, the capital's continent map and the default map (then the same for
// the type's parent), each map's pools from the last to the first, keeping
// only those whose limit holds for the country. The candidates are ordered
// by weight, highest first, ties kept in gathering order; the first usable
// icon, each pool's icons tried from the last, wins. A sprite is usable when
// the sprite registry knows it, a file when the virtual file system has it.
// HasPoolIcon asks the same without weights.
//
// Type names match without regard to case (the hash masks each byte with
// 0xDF); country maps are keyed by the tag's exact text.
//
// Reading errors ("Expected start of block", "Expected 'pool'", "Failed to
// read token", "Unexpected token") are the reader's; the value is skipped
// and reading goes on. Main thread only.

#include "countrytag.h"
#include "gameitemdatabase.h"
#include "icon_entry.h"

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <memory>

class CAndTrigger;
class CEquipmentType;
class CEventScope;
class CReader;

class CEquipmentGraphicPool : public CPersistent
{
public:
  CEquipmentGraphicPool() = default;
  ~CEquipmentGraphicPool() override;

  // "limit", "weight", "icons", "models".
  void ReadMember(CReader& Reader, int32_t nToken) override;

  // An empty limit holds.
  bool IsAllowed(const CEventScope& Scope) const;
  CFixedPoint GetWeight() const { return _Weight; }
  const CQorArray<CIconEntry>& GetIcons() const { return _Icons; }
  const CQorArray<CString>& GetModels() const { return _Models; }
  // The last usable icon, or null.
  const CIconEntry* FindUsableIcon() const;

private:
  std::shared_ptr<const CAndTrigger> _pLimit;
  CFixedPoint _Weight = CFixedPoint(1);
  CQorArray<CIconEntry> _Icons;
  CQorArray<CString> _Models;
};

// Type names: FNV-1 over the bytes, each ANDed with 0xDF; equal without case.
uint32_t HashEquipmentTypeName(const CString& sName);
struct SEquipmentTypeNameHash
{
  uint32_t operator()(const CString& sName) const { return HashEquipmentTypeName(sName); }
};
struct SEquipmentTypeNameEqual
{
  bool operator()(const CString& sA, const CString& sB) const { return sA.EqualsNoCase(sB); }
};

class CEquipmentGraphicPoolTypeMap : public CPersistent
{
public:
  using TPools = CQorArray<CEquipmentGraphicPool>;

  CEquipmentGraphicPoolTypeMap();
  ~CEquipmentGraphicPoolTypeMap() override;

  // The key is a type name; its value a block of "pool" blocks, appended to
  // the name's list.
  void ReadMember(CReader& Reader, int32_t nToken) override;

  bool IsEmpty() const { return _Pools.IsEmpty(); }
  // Null when the name has no pools.
  const TPools* FindPools(const CString& sTypeName) const;

private:
  void ReadPools(CReader& Reader, TPools& Pools);

  CQorRobinHoodTable<CString, TPools, SEquipmentTypeNameHash, true, SEquipmentTypeNameEqual> _Pools;
};

class CEquipmentGraphicPoolDatabase : public TGameItemDatabase<CEquipmentGraphicPoolDatabase>
{
public:
  CEquipmentGraphicPoolDatabase();
  ~CEquipmentGraphicPoolDatabase();

  CEquipmentGraphicPoolTypeMap& AccessDefaultMap() { return _DefaultMap; }
  CEquipmentGraphicPoolTypeMap& AccessContinentMap(int32_t nContinent);
  CEquipmentGraphicPoolTypeMap& AccessCountryMap(const CString& sTag);

  // The best icon (see the file comment); null when none is usable.
  const CIconEntry* GetPoolIcon(const CEquipmentType& Type, CCountryTag Country) const;
  bool HasPoolIcon(const CEquipmentType& Type, CCountryTag Country) const;

private:
  // The maps asked for the country, in order: its own, its capital's
  // continent's, the default; empty ones left out.
  CQorArray<const CEquipmentGraphicPoolTypeMap*> GetMapsFor(CCountryTag Country) const;

  CEquipmentGraphicPoolTypeMap _DefaultMap;
  CQorRobinHoodTable<int32_t, CEquipmentGraphicPoolTypeMap> _ContinentMaps;
  CQorRobinHoodTable<CString, CEquipmentGraphicPoolTypeMap> _CountryMaps;
};

// The pool's icon for the type and country when the database has one, else
// the game's default icon entry.
CIconEntry GetPoolIconOrDefault(const CEquipmentType& Type, CCountryTag Country);
