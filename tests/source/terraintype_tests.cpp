#include "terraintype.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

TEST_CASE("Terrain types are found by index and by name, the null terrain standing for none", "[terrain]")
{
  CTerrainDatabase Terrain;
  CHECK(Terrain.GetNumTerrainTypes() == 1);
  const CTerrainType* pPlains = Terrain.AddTerrainType("plains");
  const CTerrainType* pOcean = Terrain.AddTerrainType("ocean");
  CHECK(pOcean->GetIndex() == 2);
  CHECK(pOcean->IsValid());
  {
    CAssertCapture Capture;
    CHECK(Terrain.AddTerrainType("Plains") == pPlains);
    CHECK(Capture.Count("Terrain type added twice") == 1);
  }
  CHECK(Terrain.GetNumTerrainTypes() == 3);

  const CTerrainType& Null = Terrain.GetNullTerrain();
  CHECK_FALSE(Null.IsValid());
  CHECK(&Terrain.GetTerrainType(1) == pPlains);
  for (const int32_t nIndex : {0, 3, -1, 255})
    CHECK(&Terrain.GetTerrainType(nIndex) == &Null);
  CHECK(&Terrain.FindByName("OCEAN") == pOcean);
  CHECK(&Terrain.FindByName("") == &Null);
  CHECK(&Terrain.FindByName("desert") == &Null);
}
