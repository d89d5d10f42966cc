#include "source/testworld/testmap.h"

#include "karvanelib/bitmap.h"

#include "qor_core/blob.h"
#include "qor_core/memoryfile.h"

#include <algorithm>

namespace
{
struct SProvinceShape
{
  int32_t nId;
  uint8_t nFlags;
  const char* pszTerrain;
  CVector2i Position;
};

// Every province but the null one, in id order.
const SProvinceShape PROVINCES[] = {
    {CTestMap::EDGE, CProvinceTemplate::FLAG_LAND, "plains", {1, 1}},
    {CTestMap::LAKE, CProvinceTemplate::FLAG_LAKE, "lakes", {10, 10}},
    {CTestMap::SEA, 0, "ocean", {32, 24}},
    {CTestMap::ODD, CProvinceTemplate::FLAG_LAND, "plains", {6, 5}},
    {CTestMap::WEST, CProvinceTemplate::FLAG_LAND, "plains", {21, 11}},
    {CTestMap::EAST, CProvinceTemplate::FLAG_LAND, "plains", {25, 11}},
    {CTestMap::SMALL, CProvinceTemplate::FLAG_LAND, "plains", {30, 20}},
    {CTestMap::ISLAND, CProvinceTemplate::FLAG_LAND, "plains", {41, 11}},
    {CTestMap::FAR_EAST, CProvinceTemplate::FLAG_LAND, "plains", {61, 20}},
    {CTestMap::FAR_WEST, CProvinceTemplate::FLAG_LAND, "plains", {2, 20}},
};

bool Inside(int32_t x, int32_t y, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

std::unique_ptr<CBitmap> MakeByteBitmap(uint8_t (*pValue)(int32_t, int32_t))
{
  auto pBitmap = std::make_unique<CBitmap>(CTestMap::WIDTH, CTestMap::HEIGHT, 8);
  for (int32_t y = 0; y < CTestMap::HEIGHT; ++y)
    for (int32_t x = 0; x < CTestMap::WIDTH; ++x)
      pBitmap->GetPixels()[y * pBitmap->GetPitch() + x] = pValue(x, y);
  return pBitmap;
}

SProvinceAdjacency MapNeighbour(int32_t nProvince, const CMap& Map, int32_t nFrom)
{
  SProvinceAdjacency Adjacency;
  Adjacency._nProvince = nProvince;
  Adjacency._nMovementCost = std::max(Map.GetDistance(nFrom, nProvince), CFixedPoint::VONE).GetRaw();
  return Adjacency;
}
} // namespace

CTestMap::CTestMap(bool bBuildPixelRuns)
{
  _Terrain.AddTerrainType("plains");
  _Terrain.AddTerrainType("lakes");
  _Terrain.AddTerrainType("ocean");
  BuildProvinces();
  BuildBitmaps();
  BuildNeighbours();
  BuildStateAndRegionTemplates();
  _Map.SetAdjacencyTablePath(AdjacencyTablePath());
  _Map.SetAdjacencyRulesPath(AdjacencyRulesPath());
  _Map.SetTerrainPath(TerrainPath());
  _Map.SetMapScriptPath(MapScriptPath());
  if (bBuildPixelRuns)
    _Map.BuildProvincePixelRuns();
}

CVector2i CTestMap::Position(int32_t nProvince)
{
  for (const SProvinceShape& Layout : PROVINCES)
    if (Layout.nId == nProvince)
      return Layout.Position;
  return {0, 0};
}

uint16_t CTestMap::ProvinceAt(int32_t x, int32_t y)
{
  if (Inside(x, y, 0, 2, 0, 2) || Inside(x, y, 61, 63, 0, 2))
    return EDGE;
  if (Inside(x, y, 10, 11, 10, 10))
    return LAKE;
  if (Inside(x, y, 5, 7, 5, 6))
    return ODD;
  if (Inside(x, y, 20, 23, 10, 12))
    return WEST;
  if (Inside(x, y, 24, 27, 10, 12))
    return EAST;
  if (Inside(x, y, 30, 31, 20, 20))
    return SMALL;
  if (Inside(x, y, 40, 43, 10, 12))
    return ISLAND;
  if (Inside(x, y, 60, 62, 20, 21))
    return FAR_EAST;
  if (Inside(x, y, 1, 3, 20, 21))
    return FAR_WEST;
  return SEA;
}

void CTestMap::BuildProvinces()
{
  _Map.CreateProvinceTemplates(PROVINCE_COUNT);
  for (const SProvinceShape& Layout : PROVINCES)
  {
    CProvinceTemplate& Template = _Map.AccessProvinceTemplate(Layout.nId);
    Template.SetFlags(Layout.nFlags);
    Template.SetTerrain(&_Terrain.FindByName(Layout.pszTerrain));
    Template.SetPosition(Layout.Position);
    Template.SetMapPoint({Layout.Position.x, Layout.Position.y + 1});
  }
  _Map.AccessProvinceTemplate(SEA).SetNavalNode(0);
  _Map.AccessProvinceTemplate(ISLAND).SetNavalNode(1);
  _Map.AccessProvinceTemplate(FAR_EAST).SetNavalNode(2);
  _Map.AccessProvinceTemplate(EAST).SetLinkedSeaProvince(SEA);
  CQorArray<uint16_t> Distances;
  for (const uint16_t n : {5, 7, 9, 11, 13, 17})
    Distances.PushBack(n);
  _Map.SetNavalDistances(3, std::move(Distances));
}

void CTestMap::BuildBitmaps()
{
  CQorArray<uint16_t> Ids;
  Ids.Reserve(WIDTH * HEIGHT);
  for (int32_t y = 0; y < HEIGHT; ++y)
    for (int32_t x = 0; x < WIDTH; ++x)
      Ids.PushBack(ProvinceAt(x, y));
  _Map.SetProvinceBitmap(WIDTH, HEIGHT, std::move(Ids));
  _Map.SetTopologyBitmap(MakeByteBitmap([](int32_t x, int32_t y) { return static_cast<uint8_t>(x + 2 * y); }));
  _Map.SetMaskBitmap(MakeByteBitmap([](int32_t x, int32_t y) { return static_cast<uint8_t>(x ^ y); }));
}

void CTestMap::BuildNeighbours()
{
  const auto Link = [&](int32_t a, int32_t b)
  {
    _Map.AccessProvinceTemplate(a).AddNeighbour(MapNeighbour(b, _Map, a));
    _Map.AccessProvinceTemplate(b).AddNeighbour(MapNeighbour(a, _Map, b));
  };
  for (const int32_t nProvince : {EDGE, ODD, WEST, EAST, SMALL, ISLAND, FAR_EAST, FAR_WEST})
    Link(nProvince, SEA);
  Link(WEST, EAST);
  Link(FAR_EAST, FAR_WEST);
}

void CTestMap::BuildStateAndRegionTemplates()
{
  const std::vector<std::vector<int32_t>> States = {{WEST, EAST}, {FAR_EAST, FAR_WEST}, {ODD}};
  for (const std::vector<int32_t>& Provinces : States)
  {
    CStateTemplate* pTemplate = _StateTemplates.CreateStateTemplate();
    for (const int32_t nProvince : Provinces)
      pTemplate->AddProvince(nProvince);
    pTemplate->SetName(CString(("STATE_" + std::to_string(pTemplate->GetId())).c_str()));
    pTemplate->SetManpower(1000);
  }

  const std::vector<std::vector<int32_t>> Regions = {{WEST, EAST, ISLAND}, {FAR_EAST, FAR_WEST}};
  for (const std::vector<int32_t>& Provinces : Regions)
  {
    CStrategicRegionTemplate* pTemplate = _RegionTemplates.CreateTemplate();
    pTemplate->SetTerrainType(&_Terrain.FindByName("ocean"));
    for (const int32_t nProvince : Provinces)
      pTemplate->AddProvince(nProvince);
  }
}

std::string CTestMap::AdjacencyTableText()
{
  return "From;To;Type;Through;start_x;start_y;stop_x;stop_y;adjacency_rule_name;Comment\n"
         "6;8;sea;3;28;11;39;11;STRAIT_RULE;across the sea\n"
         "5;6;river;0;24;11;23;11;;map neighbours: their records change\n"
         "5;8;sea;7;20;11;40;11;;through a province neither end touches\n"
         "0;;;;;;;;;\n"
         "\n"
         "4;5;Sea;0;1;2;3;4;;a capitalised type is a land border\n"
         "1;10;impassable;0;0;1;1;2;STRAIT_RULE\n"
         "7;8;sea;3;9;9;9;9;;passed over as the rest of the row above\n"
         "9;8;river_large;0;60;20;44;11;;\n"
         "-1;;;;;;;;;\n"
         "7;9;sea;0;0;0;0;0;;after the end of the table\n";
}

std::string CTestMap::AdjacencyRulesText()
{
  return "adjacency_rule = {\n"
         "\tname = \"STRAIT_RULE\"\n"
         "\trequired_provinces = { 6 8 }\n"
         "\ticon = 6\n"
         "\toffset = { 0 1 2 }\n"
         "\tcontested = { army = no navy = no submarine = no trade = no }\n"
         "\tenemy = { army = no }\n"
         "\tis_disabled = { always = no }\n"
         "}\n";
}

std::string CTestMap::TerrainBitmapBytes()
{
  CBitmap Bitmap(WIDTH, HEIGHT, 8);
  for (int32_t y = 0; y < HEIGHT; ++y)
  {
    for (int32_t x = 0; x < WIDTH; ++x)
    {
      const uint16_t nProvince = ProvinceAt(x, y);
      // Terrain indices in the order the constructor adds them.
      const uint8_t nTerrain = nProvince == SEA ? 3 : (nProvince == LAKE ? 2 : 1);
      Bitmap.GetPixels()[y * Bitmap.GetPitch() + x] = nTerrain;
    }
  }
  CBlob Blob;
  {
    CMemoryFile File(&Blob, 0, OPEN_WRITE, false);
    Bitmap.Save(File);
  }
  return std::string(reinterpret_cast<const char*>(Blob.GetData()), static_cast<size_t>(Blob.GetSize()));
}

std::vector<std::pair<std::string, std::string>> CTestMap::Files()
{
  return {{AdjacencyTablePath(), AdjacencyTableText()},
          {AdjacencyRulesPath(), AdjacencyRulesText()},
          {TerrainPath(), TerrainBitmapBytes()}};
}
