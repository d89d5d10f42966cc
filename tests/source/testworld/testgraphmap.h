#pragma once
// CTestGraphMap: a map without pixels, for the territory tests that need a
// shape the 64 x 64 test map (testmap.h) lacks: a lake amid several
// countries, states side by side, impassable states. Provinces are given by
// their kind and neighbours, states by their provinces; everything is made
// through the map's and the template databases' own set-up operations, and
// the game state makes the provinces and states from it:
//
//   CTestGraphMap Graph({{LAND, {2}}, {LAKE, {1}}},      // provinces 1, 2
//                       {{{1}}, {{2}, true}});           // states 1, 2
//   CTestWorld World;                                    // after the map
//   World.GameState().SetupMap();
//
// or, the same in one (CTestGraphWorld):
//
//   CTestGraphWorld G({{LAND, {2}}, {LAKE, {1}}}, {{{1}}, {{2}, true}});
//   G.World.State(2).SetOwner(G.World.Tag("GER"), true, true);
//
// Province i of the list is province i + 1; each neighbour link is made both
// ways (once). State j is state j + 1, its neighbour states as listed (one
// way). Every province is plains (terrain 1) but lakes (terrain 2); both
// terrains are worth 0. Positions are all (0, 0) and the map has no bitmap:
// distances are 0.
//
// The map is a single instance: no other map, terrain or state template
// database may exist beside it, and the world whose game state uses it must
// go first (declare the graph map before the world).

#include "map.h"
#include "source/testworld/testworld.h"
#include "statetemplate.h"
#include "terraintype.h"

#include <cstdint>
#include <utility>
#include <vector>

class CTestGraphMap
{
public:
  enum EKind : uint8_t
  {
    LAND,
    LAKE,
    SEA,
  };

  struct SProvinceShape
  {
    SProvinceShape(EKind eKind_ = LAND, std::vector<int32_t> Neighbours_ = {})
        : eKind(eKind_), Neighbours(std::move(Neighbours_))
    {
    }
    EKind eKind;
    std::vector<int32_t> Neighbours;
  };

  struct SStateShape
  {
    SStateShape(std::vector<int32_t> Provinces_, bool bImpassable_ = false, std::vector<int32_t> Neighbours_ = {})
        : Provinces(std::move(Provinces_)), bImpassable(bImpassable_), Neighbours(std::move(Neighbours_))
    {
    }
    std::vector<int32_t> Provinces;
    bool bImpassable;
    std::vector<int32_t> Neighbours;
  };

  CTestGraphMap(const std::vector<SProvinceShape>& Provinces, const std::vector<SStateShape>& States);
  CTestGraphMap(const CTestGraphMap&) = delete;
  CTestGraphMap& operator=(const CTestGraphMap&) = delete;

  CMap& Map() { return _Map; }
  CTerrainDatabase& Terrain() { return _Terrain; }
  CTerrainType& Plains() { return *_pPlains; }
  CTerrainType& Lakes() { return *_pLakes; }
  CStateTemplateDatabase& StateTemplates() { return _StateTemplates; }

private:
  // Declared first: the map's templates point at terrain types.
  CTerrainDatabase _Terrain;
  CStateTemplateDatabase _StateTemplates;
  CMap _Map;
  CTerrainType* _pPlains;
  CTerrainType* _pLakes;
};

// The default test world (testworld.h) on a graph map, whose game state
// holds the map's provinces and states, nobody owning or controlling any.
class CTestGraphWorld
{
public:
  CTestGraphWorld(const std::vector<CTestGraphMap::SProvinceShape>& Provinces,
                  const std::vector<CTestGraphMap::SStateShape>& States);

  // In this order: the world goes first.
  CTestGraphMap Graph;
  CTestWorld World;
};
