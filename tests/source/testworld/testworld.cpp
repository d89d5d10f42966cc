#include "source/testworld/testworld.h"

#include "qor_core/assert.h"

#include <utility>

CTestWorld::CTestWorld() : CTestWorld(DefaultSpec()) {}

CTestWorld::CTestWorld(const SSpec& Spec) : CTestWorld(Spec, std::make_unique<CGameState>()) {}

CTestWorld::CTestWorld(const SSpec& Spec, std::unique_ptr<CGameState> pGameState) : _pGameState(std::move(pGameState))
{
  for (const std::string& sTag : Spec.Tags)
    _Database.AddTag(CString(sTag.c_str()));
  for (const std::string& sTag : Spec.DynamicTags)
    _Database.AddDynamicTag(CString(sTag.c_str()));
  _pGameState->SetupCountries();
}

const CTestWorld::SSpec& CTestWorld::DefaultSpec()
{
  static const SSpec s_Spec{{"---", "GER", "ENG", "FRA", "ITA"}, {"D01", "D02", "D03"}};
  return s_Spec;
}

CCountryTag CTestWorld::Tag(const char* pszTag) const { return CCountryTag::FromString(pszTag); }

CCountry& CTestWorld::Country(const char* pszTag)
{
  CCountry* pCountry = Tag(pszTag).AccessCountry();
  QOR_ASSERT_MSG(pCountry != nullptr, "the test world has no country of that tag");
  return *pCountry;
}
