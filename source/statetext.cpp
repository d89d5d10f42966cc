#include "statetext.h"

#include "province.h"
#include "state.h"

#include "qor_core/assert.h"

#include <iterator>

namespace
{
const SScopeTextEntry s_aStateLinks[] = {{"Owner", 0}, {"Controller", 1}, {"Occupied", 2}};
const SScopeTextEntry s_aStateCommands[] = {{"GetName", 0}, {"GetID", 1}, {"GetCapitalVictoryPointName", 2}};

CString GetBestVictoryPointName(const CState& State)
{
  CString sBest;
  int32_t nBestPoints = 0;
  for (const CProvince* pProvince : State.GetProvinces())
  {
    if (pProvince == nullptr || pProvince->GetVictoryPoints() <= nBestPoints)
      continue;
    CString sName = pProvince->GetVictoryPointsName();
    if (sName.IsEmpty())
      continue;
    nBestPoints = pProvince->GetVictoryPoints();
    sBest = std::move(sName);
  }
  return sBest.IsEmpty() ? State.GetName() : sBest;
}
} // namespace

const SScopeTextEntry* GetStatePromotions(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aStateLinks));
  return s_aStateLinks;
}

const SScopeTextEntry* GetStateProperties(int32_t& nCount)
{
  nCount = static_cast<int32_t>(std::size(s_aStateCommands));
  return s_aStateCommands;
}

void PromoteState(const void* pObject, CContextLocalizationText& Text, int32_t nId)
{
  const CState& State = *static_cast<const CState*>(pObject);
  switch (nId)
  {
  case 0:
    Text.SetCountry(State.GetOwner().FindCountry());
    break;
  case 1:
    Text.SetCountry(State.GetController().FindCountry());
    break;
  case 2:
    Text.SetCountry(State.GetResistance().GetOccupiedCountryTag().FindCountry());
    break;
  default:
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    break;
  }
}

void GetStatePropertyText(const void* pObject, CString& sOut, int32_t nId)
{
  const CState& State = *static_cast<const CState*>(pObject);
  switch (nId)
  {
  case 0:
    sOut = State.GetName();
    break;
  case 1:
    sOut = CString::FromInt(State.GetId());
    break;
  case 2:
    sOut = GetBestVictoryPointName(State);
    break;
  default:
    QOR_ASSERT_FAIL("!\"Should never get here\"");
    break;
  }
}
