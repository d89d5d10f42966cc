#include "source/testworld/testgraphmap.h"

#include "provincetemplate.h"

#include <utility>

CTestGraphMap::CTestGraphMap(const std::vector<SProvinceShape>& Provinces, const std::vector<SStateShape>& States)
{
  _pPlains = _Terrain.AddTerrainType("plains");
  _pLakes = _Terrain.AddTerrainType("lakes");
  _Map.CreateProvinceTemplates(static_cast<int32_t>(Provinces.size()) + 1);
  for (int32_t nId = 1; nId <= static_cast<int32_t>(Provinces.size()); ++nId)
  {
    const SProvinceShape& Layout = Provinces[nId - 1];
    CProvinceTemplate& Template = _Map.AccessProvinceTemplate(nId);
    Template.SetFlags(Layout.eKind == LAND ? CProvinceTemplate::FLAG_LAND
                                         : (Layout.eKind == LAKE ? CProvinceTemplate::FLAG_LAKE : 0));
    Template.SetTerrain(Layout.eKind == LAKE ? _pLakes : _pPlains);
  }
  for (int32_t nId = 1; nId <= static_cast<int32_t>(Provinces.size()); ++nId)
  {
    for (const int32_t nNeighbour : Provinces[nId - 1].Neighbours)
    {
      for (const auto& [nFrom, nTo] : {std::pair{nId, nNeighbour}, std::pair{nNeighbour, nId}})
      {
        CProvinceTemplate& Template = _Map.AccessProvinceTemplate(nFrom);
        if (Template.IsAdjacent(nTo))
          continue;
        SProvinceAdjacency Adjacency;
        Adjacency._nProvince = nTo;
        Adjacency._nMovementCost = 1000;
        Template.AddNeighbour(Adjacency);
      }
    }
  }
  for (const SStateShape& Layout : States)
  {
    CStateTemplate* pTemplate = _StateTemplates.CreateStateTemplate();
    for (const int32_t nProvince : Layout.Provinces)
      pTemplate->AddProvince(nProvince);
    for (const int32_t nState : Layout.Neighbours)
      pTemplate->AddNeighbour(nState);
    pTemplate->SetImpassable(Layout.bImpassable);
  }
}

CTestGraphWorld::CTestGraphWorld(const std::vector<CTestGraphMap::SProvinceShape>& Provinces,
                                 const std::vector<CTestGraphMap::SStateShape>& States)
    : Graph(Provinces, States)
{
  World.GameState().SetupMap();
}
