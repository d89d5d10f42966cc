// Texts from localisation and scripted localisations from script are
// untrusted: the input is split at its first zero byte into a file of
// scripted texts and a text, and the text is expanded in scopes of a small
// world (a country, a state id, nothing) with a deep recursion define, so
// that texts naming themselves and each other are expanded as far as the
// caps allow. The expansion must end, never read outside its text and stay
// within a bound of its input's size and the bracket budget.

#include "countrydatabase.h"
#include "defines_game.h"
#include "eventscope.h"
#include "gamestate.h"
#include "scriptedlocalization.h"
#include "textbase.h"

#include "qor_core/assert.h"

#include "../qor_parser/script_fixture.h"
#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
CGameState& MakeWorld()
{
  static CGameState* s_pGameState = [] {
    CCountryDataBase* pDatabase = new CCountryDataBase();
    for (const char* pszTag : {"---", "GER", "ENG", "FRA"})
      pDatabase->AddTag(pszTag);
    CGameState* pGameState = new CGameState();
    pGameState->SetupCountries();
    return pGameState;
  }();
  return *s_pGameState;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(&IgnoreAssertion);
  MakeWorld();
  NDefines::NGame::MAX_SCRIPTED_LOC_RECURSION = 64;
  const char* pBytes = reinterpret_cast<const char*>(pData);
  const char* pZero = static_cast<const char*>(std::memchr(pBytes, 0, nSize));
  const std::string sScript(pBytes, pZero != nullptr ? static_cast<size_t>(pZero - pBytes) : 0);
  const std::string sText = pZero != nullptr ? std::string(pZero + 1, nSize - sScript.size() - 1)
                                             : std::string(pBytes, nSize);

  CScriptedLocalisationDatabase Database;
  {
    NScriptTest::CScript Script(sScript);
    Database.Load(Script.Reader());
  }
  const CString Text(sText.c_str(), static_cast<int32_t>(sText.size()));
  CEventScope Country;
  Country.SetCountry(CCountryTag(1), true);
  CEventScope State;
  State.SetState(3, true);
  State.SetFrom(&Country);
  CEventScope Empty;
  for (const CEventScope* pScope : {&Country, &State, &Empty})
  {
    const CString sOut = LocalizeInScope(*pScope, Text);
    Require(sOut.GetLength() <= static_cast<int32_t>(sText.size()) + 64 * 1024 * 1024);
  }
  return 0;
}
