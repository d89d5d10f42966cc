#include "subunitdefinition.h"

#include "terraintype.h"

#include "qor_parser/lexer.h"

#include "qor_core/assert.h"
#include "tavo_tokens.h"

CSubUnitDefinition::CSubUnitDefinition()
{
  MakeAdjusters();
}

CSubUnitDefinition::CSubUnitDefinition(const CString& sName, int32_t nIndex)
    : CCountrySpecificNamedItem(sName), _nIndex(nIndex)
{
  SetToken(CLexer::FindOrAddDynamicToken(sName));
  MakeAdjusters();
}

CSubUnitDefinition::CSubUnitDefinition(int32_t nIndex) : CCountrySpecificNamedItem("---"), _nIndex(nIndex)
{
  MakeAdjusters();
}

CSubUnitDefinition::~CSubUnitDefinition() = default;

void CSubUnitDefinition::MakeAdjusters()
{
  _NightAdjuster.SetToken(_night_);
  _FortAdjuster.SetToken(_fort_);
  _RiverAdjuster.SetToken(_river_);
  _AmphibiousAdjuster.SetToken(_amphibious_);
  // The shared null definition may be made before any terrain is known.
  if (!CTerrainDatabase::HasInstance())
    return;
  const CTerrainDatabase& Terrain = CTerrainDatabase::GetInstance();
  const int32_t nTerrains = Terrain.GetNumTerrainTypes() - 1;
  _TerrainAdjusters.Reserve(nTerrains);
  for (int32_t i = 1; i <= nTerrains; ++i)
    _TerrainAdjusters.PushBack(CUnitAdjuster(CLexer::FindOrAddDynamicToken(Terrain.GetTerrainType(i).GetName())));
}

CUnitAdjuster* CSubUnitDefinition::FindAdjuster(int32_t nKeyToken)
{
  for (CUnitAdjuster* pSpecial : {&_FortAdjuster, &_NightAdjuster, &_RiverAdjuster, &_AmphibiousAdjuster})
    if (pSpecial->GetToken() == nKeyToken)
      return pSpecial;
  for (CUnitAdjuster& Adjuster : _TerrainAdjusters)
    if (Adjuster.GetToken() == nKeyToken)
      return &Adjuster;
  return nullptr;
}

const CUnitAdjuster& CSubUnitDefinition::GetAdjuster(int32_t nKeyToken) const
{
  const CUnitAdjuster* pAdjuster = const_cast<CSubUnitDefinition*>(this)->FindAdjuster(nKeyToken);
  if (pAdjuster != nullptr)
    return *pAdjuster;
  QOR_ASSERT_FAIL("Should not ever happen!");
  return _FortAdjuster;
}

const CUnitAdjuster& CSubUnitDefinition::GetTerrainAdjuster(const CTerrainType& Terrain) const
{
  const int32_t nIndex = Terrain.GetIndex() - 1;
  if (nIndex >= 0 && nIndex < _TerrainAdjusters.GetSize())
    return _TerrainAdjusters[nIndex];
  QOR_ASSERT_FAIL("Should not ever happen!");
  return _FortAdjuster;
}

void CSubUnitDefinition::SetAdjuster(const CUnitAdjuster& Adjuster)
{
  CUnitAdjuster* pAdjuster = FindAdjuster(Adjuster.GetToken());
  if (pAdjuster == nullptr)
  {
    QOR_ASSERT_FAIL("Should not ever happen!");
    return;
  }
  *pAdjuster = Adjuster;
}
