#include "source/testworld/testworld.h"

#include "province.h"
#include "source/testworld/testmap.h"
#include "state.h"
#include "strategicregion.h"

#include "karvanelib/id.h"
#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"

#include <utility>

CTestWorld::CTestWorld() : CTestWorld(DefaultLayout()) {}

CTestWorld::CTestWorld(const SLayout& Layout) : CTestWorld(Layout, std::make_unique<CGameState>()) {}

CTestWorld::CTestWorld(const SLayout& Layout, std::unique_ptr<CGameState> pGameState) : _pGameState(std::move(pGameState))
{
  ThreadSetMainThread();
  InitReferenceTables(0, 1);
  for (const std::string& sTag : Layout.Tags)
    _Database.AddTag(CString(sTag.c_str()));
  for (const std::string& sTag : Layout.DynamicTags)
    _Database.AddDynamicTag(CString(sTag.c_str()));
  _pGameState->SetupCountries();
  if (!Layout.bTestMap)
    return;
  _pTestMap = std::make_unique<CTestMap>();
  _pGameState->SetupMap();
  HandOutTestMapTerritory();
}

CTestWorld::~CTestWorld() = default;

const CTestWorld::SLayout& CTestWorld::DefaultLayout()
{
  static const SLayout s_Layout{{"---", "GER", "ENG", "FRA", "ITA"}, {"D01", "D02", "D03"}};
  return s_Layout;
}

CTestWorld::SLayout CTestWorld::WithTestMap()
{
  SLayout Layout = DefaultLayout();
  Layout.bTestMap = true;
  return Layout;
}

void CTestWorld::HandOutTestMapTerritory()
{
  const struct
  {
    int32_t nState;
    const char* pszTag;
  } Holders[] = {{1, "GER"}, {2, "FRA"}, {3, "ENG"}};
  for (const auto& Holder : Holders)
  {
    CState& Held = State(Holder.nState);
    const CCountryTag Owner = Tag(Holder.pszTag);
    Held.SetOwner(Owner, true, true);
    Held.SetController(Owner, true, true);
    Held.AddCore(Owner);
    Country(Holder.pszTag).SetCapital(Holder.nState, false);
  }
  for (const auto& Holder : Holders)
    Country(Holder.pszTag).RecalculateNeighbours();

  CQorArray<int32_t> InRange;
  InRange.PushBack(2);
  Region(1).SetRange(0, InRange);
  InRange[0] = 1;
  Region(2).SetRange(0, InRange);
}

CCountryTag CTestWorld::Tag(const char* pszTag) const { return CCountryTag::FromString(pszTag); }

CCountry& CTestWorld::Country(const char* pszTag)
{
  CCountry* pCountry = Tag(pszTag).AccessCountry();
  QOR_ASSERT_MSG(pCountry != nullptr, "the test world has no country of that tag");
  return *pCountry;
}

CProvince& CTestWorld::Province(int32_t nId)
{
  CProvince* pProvince = _pGameState->GetProvince(nId);
  QOR_ASSERT_MSG(pProvince != nullptr, "the test world has no province of that id");
  return *pProvince;
}

CState& CTestWorld::State(int32_t nId)
{
  CState* pState = _pGameState->AccessState(nId);
  QOR_ASSERT_MSG(pState != nullptr, "the test world has no state of that id");
  return *pState;
}

CStrategicRegion& CTestWorld::Region(int32_t nIndex)
{
  CStrategicRegion* pRegion = _pGameState->GetStrategicRegion(nIndex);
  QOR_ASSERT_MSG(pRegion != nullptr, "the test world has no region of that index");
  return *pRegion;
}
