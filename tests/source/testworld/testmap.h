#pragma once
// CTestMap: the small map the game's tests share, built in code through the
// map's own set-up operations (what the map loader will do from the map
// files), with the terrain, state template and strategic region template
// databases. The provinces, states and regions made from it belong to a game
// state: the shared test world makes them (CTestWorld::WithTestMap). A test
// of the map's geometry alone may make one by itself.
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
// Terrains: 1 plains, 2 lakes, 3 ocean (worth value 0 each).
// State templates: 1 = {WEST, EAST} "STATE_1", 2 = {FAR_EAST, FAR_WEST}
// "STATE_2", 3 = {ODD} "STATE_3", each with 1,000 manpower.
// Strategic region templates: 1 = {WEST, EAST, ISLAND} (naval terrain
// ocean), 2 = {FAR_EAST, FAR_WEST} (across the wrap).
//
// Files (Files()): the adjacency table "map/adjacencies.csv" with its odd
// rows (see AdjacencyTableText), the rules "map/adjacency_rules.txt", the
// terrain bitmap "map/terrain.bmp"; the map's paths point at them. A test
// puts them on the virtual file system before it reads them.

#include "map.h"
#include "statetemplate.h"
#include "strategicregiontemplate.h"
#include "terraintype.h"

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
  void BuildStateAndRegionTemplates();

  // Declared first: the map's templates point at terrain types.
  CTerrainDatabase _Terrain;
  CStateTemplateDatabase _StateTemplates;
  CStrategicRegionTemplateDatabase _RegionTemplates;
  CMap _Map;
};
