#pragma once
// CTestMap: the small map the game's tests share, built in code through the
// map's own set-up operations (what the map loader will do from the map
// files), with the terrain, state and strategic region databases, the
// provinces, states and regions made from them. The shared test world holds
// one when it needs a map; a test may also make one alone.
//
//   CTestMap TestMap;                        // map, databases, pixel pass run
//   TestMap.Map().GetDistance(CTestMap::WEST, CTestMap::EAST);
//
// The province bitmap is 64 x 64 pixels (x 0 .. 63, y 0 .. 63), the sea
// everywhere but:
//
//   id  name      pixels (x, y, inclusive)            flags  terrain
//   1   EDGE      x 0..2 and 61..63, y 0..2           land   plains
//                 (touches both edges: its box spans the map)
//   2   LAKE      (10, 10) and (11, 10)               lake   lakes
//   3   SEA       the rest                            -      ocean
//   4   ODD       x 5..7, y 5..6 (starts at an odd column and row)
//   5   WEST      x 20..23, y 10..12                  land   plains
//   6   EAST      x 24..27, y 10..12                  land   plains
//   7   SMALL     x 30..31, y 20 (two pixels)         land   plains
//   8   ISLAND    x 40..43, y 10..12                  land   plains
//   9   FAR_EAST  x 60..62, y 20..21                  land   plains
//   10  FAR_WEST  x 1..3, y 20..21                    land   plains
//
// Positions: see Position(); map points are the positions one row lower.
// Map neighbours (as the loader makes them from the bitmap): EDGE, ODD,
// WEST, EAST, SMALL, ISLAND, FAR_EAST and FAR_WEST with the SEA, WEST with
// EAST, FAR_EAST with FAR_WEST (across the wrap).
// Naval nodes: SEA 0, ISLAND 1, FAR_EAST 2; EAST's linked sea province is
// the SEA. The matrix (row by row): 5 7 9 / 11 13 / 17.
// Heights: the byte at (x, y) is x + 2y (height (x + 2y) x 0.1). Mask: x ^ y.
// States: 1 = {WEST, EAST}, 2 = {FAR_EAST, FAR_WEST}, 3 = {ODD}.
// Strategic regions: 1 = {WEST, EAST, ISLAND} (naval terrain ocean),
// 2 = {FAR_EAST, FAR_WEST} (across the wrap), region 1's range 1 holding 2.
//
// Files (Files()): the adjacency table "map/adjacencies.csv" with its odd
// rows (see AdjacencyTableText), the rules "map/adjacency_rules.txt", the
// terrain bitmap "map/terrain.bmp"; the map's paths point at them. A test
// puts them on the virtual file system before it reads them.

#include "map.h"
#include "province.h"
#include "state.h"
#include "statetemplate.h"
#include "strategicregion.h"
#include "strategicregiontemplate.h"
#include "terraintype.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CTestMap
{
public:
  enum EProvince : int32_t
  {
    EDGE = 1,
    LAKE = 2,
    SEA = 3,
    ODD = 4,
    WEST = 5,
    EAST = 6,
    SMALL = 7,
    ISLAND = 8,
    FAR_EAST = 9,
    FAR_WEST = 10,
    PROVINCE_COUNT = 11, // the null province included
  };
  static constexpr int32_t WIDTH = 64;
  static constexpr int32_t HEIGHT = 64;

  // The map and its databases; with bBuildPixelRuns the pixel pass has run.
  explicit CTestMap(bool bBuildPixelRuns = true);
  CTestMap(const CTestMap&) = delete;
  CTestMap& operator=(const CTestMap&) = delete;

  CMap& Map() { return _Map; }
  CTerrainDatabase& Terrain() { return _Terrain; }
  CStateTemplateDatabase& StateTemplates() { return _StateTemplates; }
  CStrategicRegionTemplateDatabase& RegionTemplates() { return _RegionTemplates; }

  CProvince& Province(int32_t nId) { return *_Provinces[nId]; }
  CState& State(int32_t nId) { return *_States[nId - 1]; }
  CStrategicRegion& Region(int32_t nIndex) { return *_Regions[nIndex - 1]; }

  static CVector2i Position(int32_t nProvince);
  // The province id of a pixel of the bitmap.
  static uint16_t ProvinceAt(int32_t x, int32_t y);

  static const char* AdjacencyTablePath() { return "map/adjacencies.csv"; }
  static const char* AdjacencyRulesPath() { return "map/adjacency_rules.txt"; }
  static const char* TerrainPath() { return "map/terrain.bmp"; }
  static const char* MapScriptPath() { return "map/map_script.txt"; }
  static std::string AdjacencyTableText();
  static std::string AdjacencyRulesText();
  // An 8-bit BMP of the map's size whose pixel (x, y) is the terrain index
  // of the province there.
  static std::string TerrainBitmapBytes();
  // Path and bytes of every file above.
  static std::vector<std::pair<std::string, std::string>> Files();

private:
  void BuildProvinces();
  void BuildBitmaps();
  void BuildNeighbours();
  void BuildStatesAndRegions();

  // Declared first: the map's templates point at terrain types.
  CTerrainDatabase _Terrain;
  CStateTemplateDatabase _StateTemplates;
  CStrategicRegionTemplateDatabase _RegionTemplates;
  CMap _Map;
  std::vector<std::unique_ptr<CProvince>> _Provinces; // by id, 0 the null province
  std::vector<std::unique_ptr<CState>> _States;
  std::vector<std::unique_ptr<CStrategicRegion>> _Regions;
};
