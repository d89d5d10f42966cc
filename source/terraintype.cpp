#include "terraintype.h"

#include "qor_core/assert.h"

CTerrainDatabase::CTerrainDatabase() { _TerrainTypes.PushBack(new CTerrainType(CString(), 0)); }

CTerrainDatabase::~CTerrainDatabase() { _TerrainTypes.DeleteAll(); }

CTerrainType* CTerrainDatabase::AddTerrainType(const CString& sName)
{
  for (int32_t i = 1; i < _TerrainTypes.GetSize(); ++i)
  {
    if (_TerrainTypes[i]->GetName().EqualsNoCase(sName))
    {
      QOR_ASSERT_MSG(false, "Terrain type added twice");
      return _TerrainTypes[i];
    }
  }
  return *_TerrainTypes.PushBack(new CTerrainType(sName, _TerrainTypes.GetSize()));
}

const CTerrainType& CTerrainDatabase::GetTerrainType(int32_t nIndex) const
{
  if (nIndex < 0 || nIndex >= _TerrainTypes.GetSize())
    return GetNullTerrain();
  return *_TerrainTypes[nIndex];
}

const CTerrainType& CTerrainDatabase::FindByName(const CString& sName) const
{
  for (int32_t i = 1; i < _TerrainTypes.GetSize(); ++i)
  {
    if (_TerrainTypes[i]->GetName().EqualsNoCase(sName))
      return *_TerrainTypes[i];
  }
  return GetNullTerrain();
}
