#pragma once
// CSubUnitDefinition: one kind of battalion, support company, ship class or
// air wing, as script defines it, and the stat accumulator that templates,
// divisions, ships and air wings fill with the same fields.
//
// Its adjusters (unitadjuster.h): one per real terrain type (adjuster i keyed
// with terrain i + 1's token) and the four special ones keyed "night",
// "fort", "river" and "amphibious". GetAdjuster finds one by key, the special
// ones first (fort, night, river, amphibious); a key nobody has reports
// "Should not ever happen!" and gives the fort adjuster.
//
// The definition's name is its key ("infantry"), its token the name's. The
// database keeps the null definition at index 0 (THasNullObject); the holes
// of a division template's grids hold the shared null definition.
//
// So far a definition holds its name, index and adjusters; its equipment
// needs, stats, flags, the database and the script reader join it with the
// units subsystem. Definitions are made while the game's data is read and
// only read afterwards, from any thread.

#include "countryspecificnameditem.h"
#include "gameitemdatabase.h"
#include "units/unitadjuster.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CTerrainType;

class CSubUnitDefinition : public THasNullObject<CSubUnitDefinition>, public CCountrySpecificNamedItem
{
public:
  // A temporary accumulator: no name, key "none", index 0.
  CSubUnitDefinition();
  // A definition read from script: the name's token (made when new) is its
  // key.
  CSubUnitDefinition(const CString& sName, int32_t nIndex);
  // The accumulator of a unit: named "---", key "none".
  explicit CSubUnitDefinition(int32_t nIndex);
  ~CSubUnitDefinition() override;

  int32_t GetIndex() const { return _nIndex; }

  const CUnitAdjuster& GetAdjuster(int32_t nKeyToken) const;
  // The adjuster of the terrain (by its database index); a terrain without
  // one reports as GetAdjuster and gives the fort adjuster.
  const CUnitAdjuster& GetTerrainAdjuster(const CTerrainType& Terrain) const;
  // Assigns the values to the adjuster of the same key (see GetAdjuster).
  void SetAdjuster(const CUnitAdjuster& Adjuster);

private:
  // Special adjusters keyed, one terrain adjuster per real terrain type.
  void MakeAdjusters();
  CUnitAdjuster* FindAdjuster(int32_t nKeyToken);

  CQorArray<CUnitAdjuster> _TerrainAdjusters;
  CUnitAdjuster _NightAdjuster;
  CUnitAdjuster _FortAdjuster;
  CUnitAdjuster _RiverAdjuster;
  CUnitAdjuster _AmphibiousAdjuster;
  int32_t _nIndex = 0;
};
