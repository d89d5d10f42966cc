// Fuzzes the reading of value references (CScopedVariable::Parse), which
// every effect, trigger, modifier and localised text of the script data goes
// through, and their evaluation in scopes.
//
// The input is split at line breaks into up to 64 texts, each read into a
// reference in a world of a few countries, states with templates, a named
// MTTH and saved event targets. For each reference:
//   1. it nests at most MAX_SCOPED_VARIABLE_NESTING + 1 levels deep;
//   2. in each of a few scopes, two runs (each under its own variables
//      guard) give the same value and the same key, and a copy of the
//      reference gives them too;
//   3. reaching its slot, testing and clearing it do not fail.
// The world's variables are emptied after each input, so that a long run
// does not grow them; no run writes a seed back, so the stores' seeds stay. A broken promise aborts, which libFuzzer reports as a
// crash.

#include "country.h"
#include "countrydatabase.h"
#include "eventscope.h"
#include "gamestate.h"
#include "graphics/eventtargetnames.h"
#include "meantimetohappen.h"
#include "scoppedvariable.h"
#include "state.h"
#include "statetemplate.h"
#include "triggers/triggerthreadstate.h"
#include "variables.h"

#include "karvanelib/id.h"
#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_parser/lexer.h"

#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr size_t MAX_TEXTS = 64;
constexpr int32_t NUM_STATES = 3;

// The world, made once: the game state owns its countries and states.
CGameState& World()
{
  static CGameState* s_pGameState = [] {
    ThreadSetMainThread();
    InitReferenceTables(0, 1);
    CCountryDataBase* pDatabase = new CCountryDataBase();
    for (const char* pszTag : {"---", "GER", "ENG", "FRA"})
      pDatabase->AddTag(pszTag);
    CGameState* pGameState = new CGameState();
    pGameState->SetupCountries();
    CStateTemplateDatabase* pTemplates = new CStateTemplateDatabase();
    for (int32_t nState = 1; nState <= NUM_STATES; ++nState)
    {
      const CStateTemplate* pTemplate = pTemplates->CreateStateTemplate();
      CState* pState = new CState(nState, *pTemplate);
      pGameState->AddState(pState);
      pState->SetOwner(CCountryTag(nState), false, false);
    }
    CMeanTimeToHappenDatabase* pMtth = new CMeanTimeToHappenDatabase();
    pMtth->Add(CLexer::FindOrAddDynamicToken("fuzz_mtth"), new CMeanTimeToHappen(0));
    CEventScope Germany;
    Germany.SetCountry(CCountryTag(1), true);
    pGameState->SetSavedEventTarget(GetEventTargetNameIndex("target"), Germany);
    return pGameState;
  }();
  return *s_pGameState;
}

std::vector<CEventScope> MakeScopes()
{
  std::vector<CEventScope> Scopes(4);
  Scopes[1].SetCountry(CCountryTag(2), true);
  Scopes[2].SetState(3, true);
  Scopes[3].SetCountry(CCountryTag(1), true);
  Scopes[3].SetRoot(&Scopes[1]);
  Scopes[3].SetPrev(&Scopes[2]);
  return Scopes;
}

int32_t Depth(const CScopedVariable& Variable)
{
  int32_t nDeepest = 0;
  for (const CScopedVariable* pSub :
       {Variable.GetDefault(), Variable.GetIndex(), Variable.GetTarget(), Variable.GetScopeOperand()})
    if (pSub != nullptr)
    {
      const int32_t nDepth = 1 + Depth(*pSub);
      nDeepest = nDepth > nDeepest ? nDepth : nDeepest;
    }
  return nDeepest;
}

// The value and key in a run of its own.
std::pair<int32_t, std::string> Evaluate(const CScopedVariable& Variable, const CEventScope& Scope)
{
  const SVariablesGuard Guard(Scope, false);
  const int32_t nValue = Variable.GetValue(Scope).GetRaw();
  return {nValue, Variable.GetFullName(Scope).GetStdString()};
}

void FuzzOne(const std::string& sText, const std::vector<CEventScope>& Scopes)
{
  CScopedVariable Variable;
  Variable.Parse(CString(sText));
  Require(Depth(Variable) <= MAX_SCOPED_VARIABLE_NESTING + 1);
  const CScopedVariable Copy(Variable);
  for (const CEventScope& Scope : Scopes)
  {
    const auto First = Evaluate(Variable, Scope);
    Require(Evaluate(Variable, Scope) == First);
    Require(Evaluate(Copy, Scope) == First);
    const SVariablesGuard Guard(Scope, false);
    if (!Variable.IsReadOnly())
      Variable.AccessValue(Scope) = 1234;
    Variable.Exists(Scope);
    Variable.Clear(Scope);
    Variable.GetAsCountryTag(Scope);
    Variable.GetAsStateId(Scope);
    Variable.GetAsCharacter(Scope);
  }
}

void EmptyVariables(CGameState& GameState)
{
  GameState.AccessVariables().Clear();
  for (int32_t nState = 1; nState <= NUM_STATES; ++nState)
    GameState.AccessState(nState)->AccessVariables().Clear();
  for (int32_t nCountry = 1; nCountry < GameState.GetNumberOfCountries(); ++nCountry)
    if (CCountry* pCountry = CCountryTag(nCountry).AccessCountry())
      pCountry->AccessVariables().Clear();
  GetCurrentVariables().Clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(IgnoreAssertion);
  BuildStaticTokenTable();
  CGameState& GameState = World();
  const std::vector<CEventScope> Scopes = MakeScopes();
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  size_t nStart = 0;
  for (size_t nTexts = 0; nTexts < MAX_TEXTS && nStart <= sInput.size(); ++nTexts)
  {
    size_t nEnd = sInput.find('\n', nStart);
    if (nEnd == std::string::npos)
      nEnd = sInput.size();
    FuzzOne(sInput.substr(nStart, nEnd - nStart), Scopes);
    nStart = nEnd + 1;
  }
  EmptyVariables(GameState);
  return 0;
}
