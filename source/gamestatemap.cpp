// The game state's provinces, states and strategic regions (gamestate.h).
#include "gamestate.h"

#include "map.h"
#include "province.h"
#include "state.h"
#include "statetemplate.h"
#include "strategicregion.h"
#include "strategicregiontemplate.h"

#include "qor_core/assert.h"

CProvince* CGameState::GetProvince(int32_t nId) const
{
  return nId >= 1 && nId < _Provinces.GetSize() ? _Provinces[nId] : nullptr;
}

void CGameState::SetupMap()
{
  QOR_ASSERT(_Provinces.IsEmpty());
  if (!_Provinces.IsEmpty() || !CMap::HasInstance())
    return;

  const CMap& Map = CMap::GetInstance();
  _Provinces.Reserve(Map.GetNumProvinces());
  _Provinces.PushBack(nullptr);
  for (int32_t nId = 1; nId < Map.GetNumProvinces(); ++nId)
    _Provinces.PushBack(new CProvince(nId, Map.GetProvinceTemplate(nId)));

  if (CStrategicRegionTemplateDatabase::HasInstance())
  {
    const CStrategicRegionTemplateDatabase& Templates = CStrategicRegionTemplateDatabase::GetInstance();
    for (int32_t nIndex = 1; nIndex < Templates.GetNumTemplates(); ++nIndex)
    {
      const CStrategicRegionTemplate& Template = Templates.GetTemplate(nIndex);
      AddStrategicRegion(new CStrategicRegion(nIndex, Template));
      CStrategicRegion* pRegion = GetStrategicRegion(nIndex);
      for (const int32_t nProvince : Template.GetProvinces())
      {
        if (CProvince* pProvince = GetProvince(nProvince))
        {
          pRegion->AddProvince(pProvince);
          pProvince->SetStrategicRegion(pRegion);
        }
      }
    }
  }

  if (CStateTemplateDatabase::HasInstance())
  {
    const CStateTemplateDatabase& Templates = CStateTemplateDatabase::GetInstance();
    for (int32_t nId = 1; nId < Templates.GetNumStateTemplates(); ++nId)
      AddState(new CState(nId, Templates.GetStateTemplate(nId)));
    for (CState* pState : _States)
    {
      if (pState == nullptr)
        continue;
      pState->Reset();
      pState->SetUpProvinces();
      pState->ResetBuildings();
    }
  }
}

void CGameState::DestroyMap()
{
  _States.DeleteAll();
  _StrategicRegions.DeleteAll();
  _Provinces.DeleteAll();
}
