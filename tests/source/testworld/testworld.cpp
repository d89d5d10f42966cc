#include "source/testworld/testworld.h"

#include "strategicregion.h"

#include "karvanelib/id.h"

#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"

#include <utility>

CTestWorld::CTestWorld() : CTestWorld(DefaultSpec()) {}

CTestWorld::CTestWorld(const SSpec& Spec) : CTestWorld(Spec, std::make_unique<CGameState>()) {}

CTestWorld::CTestWorld(const SSpec& Spec, std::unique_ptr<CGameState> pGameState) : _pGameState(std::move(pGameState))
{
  ThreadSetMainThread();
  InitReferenceTables(0, 1);
  for (const std::string& sTag : Spec.Tags)
    _Database.AddTag(CString(sTag.c_str()));
  for (const std::string& sTag : Spec.DynamicTags)
    _Database.AddDynamicTag(CString(sTag.c_str()));
  _pGameState->SetupCountries();
  for (size_t i = 0; i < Spec.States.size(); ++i)
  {
    CState* pState = new CState(static_cast<int32_t>(i) + 1);
    pState->SetName(CString(Spec.States[i].sName.c_str()));
    if (!Spec.States[i].sOwner.empty())
      pState->SetOwner(Tag(Spec.States[i].sOwner.c_str()));
    _pGameState->AddState(pState);
  }
  for (int32_t nRegion = 1; nRegion <= Spec.nStrategicRegions; ++nRegion)
    _pGameState->AddStrategicRegion(new CStrategicRegion(nRegion));
}

const CTestWorld::SSpec& CTestWorld::DefaultSpec()
{
  static const SSpec s_Spec{{"---", "GER", "ENG", "FRA", "ITA"},
                            {"D01", "D02", "D03"},
                            {{"STATE_1", "GER"}, {"STATE_2", "GER"}, {"STATE_3", "ENG"}},
                            2};
  return s_Spec;
}

CCountryTag CTestWorld::Tag(const char* pszTag) const { return CCountryTag::FromString(pszTag); }

CState& CTestWorld::State(int32_t nId)
{
  CState* pState = _pGameState->AccessState(nId);
  QOR_ASSERT_MSG(pState != nullptr, "the test world has no state of that id");
  return *pState;
}

CCountry& CTestWorld::Country(const char* pszTag)
{
  CCountry* pCountry = Tag(pszTag).AccessCountry();
  QOR_ASSERT_MSG(pCountry != nullptr, "the test world has no country of that tag");
  return *pCountry;
}
