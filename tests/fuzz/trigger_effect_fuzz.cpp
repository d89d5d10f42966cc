// Fuzzes the readers of trigger and effect blocks, which read every
// condition and action of the game's script files (and of mods), and the
// evaluation, execution and description of whatever they made.
//
// The input is read as text and as binary, each time as a trigger block and
// as an effect block in block syntax (the members of the input, as the
// developer console reads a typed line), in a world of a few countries and
// states, with two scripted triggers and the tests' own keywords registered
// beside the game's. Then:
//   1. the validation passes empty both object lists;
//   2. the trigger evaluates to the same result twice and in three scopes;
//   3. its tooltip is built in every mode, negated or not, at two levels;
//   4. the effect is executed and described (also with outcomes drawn, which
//      leaves the scope's random state as it was);
//   5. after the trees are gone no trigger or effect is left listed.
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. A broken promise aborts, which libFuzzer
// reports as a crash.

#include "countrydatabase.h"
#include "effects/effect.h"
#include "eventscope.h"
#include "gamestate.h"
#include "scriptedtriggerdatabase.h"
#include "state.h"
#include "statetemplate.h"
#include "triggers/logicaltriggers.h"

#include "karvanelib/id.h"
#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_parser/tokennames.h"

#include "../qor_parser/script_roundtrip.h"
#include "../source/triggers/triggertestsupport.h"
#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace NScriptRoundTrip;

namespace
{
// Reads a definition's body from text.
void Define(CScriptedTriggerDatabase& Database, const char* pszName, const std::string& sBody)
{
  CScriptInput Input(EForm::Text, "definition = { " + sBody + " }", "scripted_triggers.txt");
  Input.Reader().ReadStatement(false);
  Database.AddDefinition(pszName)->Read(Input.Reader(), 0);
  Input.Reader().ClearErrors();
}

// The world, made once: the game state owns its states.
void MakeWorld()
{
  static bool s_bMade = []
  {
    ThreadSetMainThread();
    InitReferenceTables(0, 1);
    CCountryDataBase* pDatabase = new CCountryDataBase();
    for (const char* pszTag : {"---", "GER", "ENG", "FRA"})
      pDatabase->AddTag(pszTag);
    CGameState* pGameState = new CGameState();
    pGameState->SetupCountries();
    static CStateTemplate s_Templates[] = {CStateTemplate(1), CStateTemplate(2), CStateTemplate(3)};
    for (const CStateTemplate& Template : s_Templates)
    {
      CState* pState = new CState(Template.GetId(), Template);
      pGameState->AddState(pState);
      pState->SetOwner(CCountryTag(Template.GetId()), false, false);
    }
    NTriggerTest::RegisterTestKeywords();
    static NTriggerTest::SLocalisation s_Localisation(NTriggerTest::TooltipKeys());
    CScriptedTriggerDatabase* pScripted = new CScriptedTriggerDatabase();
    Define(*pScripted, "is_fine", "test_yes = yes");
    Define(*pScripted, "is_odd", "or = { is_fine = no test_no = yes }");
    CTriggerDataBase::GetInstance().ValidateAll();
    CEffectDataBase::GetInstance().ValidateAll();
    return true;
  }();
  (void)s_bMade;
}

void CheckTrigger(const CTrigger& Trigger)
{
  CEventScope Empty;
  CEventScope Country;
  Country.SetCountry(CCountryTag(1), true);
  CEventScope State;
  State.SetState(2, true);
  State.SetRoot(&Country);
  for (const CEventScope* pScope : {&Empty, &Country, &State})
  {
    const bool bResult = Trigger.Evaluate(*pScope);
    Require(Trigger.Evaluate(*pScope) == bResult);
    for (const bool bNegated : {false, true})
      for (const int32_t nIndent : {0, 1})
        for (const int32_t nMode : {TRIGGER_DESC_NORMAL, TRIGGER_DESC_PREFIX_ALL, TRIGGER_DESC_NO_PREFIX})
          Trigger.GetDesc(*pScope, bNegated, nIndent, nMode);
  }
  Trigger.Visit([](const CTrigger&) { return true; });
}

void CheckEffect(const CEffect& Effect)
{
  CEventScope Scope(77);
  Scope.SetCountry(CCountryTag(2), true);
  Effect.GetDesc(Scope, 0);
  const int32_t nState = Scope.GetRandom().GetState();
  Effect.GetRandomDesc(Scope, 1);
  Require(Scope.GetRandom().GetState() == nState);
  Effect.HasMultipleDescLines(Scope);
  Effect.Execute(Scope);
  NTriggerTest::SEffectLog::Get().Take();
}

template <typename TRoot>
void ReadInBlockSyntax(EForm eForm, const std::string& sInput, TRoot& Root)
{
  CScriptInput Input(eForm, sInput, "fuzz.txt");
  Root.SetFlag(SCRIPT_FLAG_BLOCK_SYNTAX);
  Root.Read(Input.Reader(), 0);
  Input.Reader().ClearErrors();
}

void FuzzOne(EForm eForm, const std::string& sInput)
{
  {
    CAndTrigger Trigger;
    ReadInBlockSyntax(eForm, sInput, Trigger);
    CEffect Effect;
    ReadInBlockSyntax(eForm, sInput, Effect);
    CTriggerDataBase::GetInstance().ValidateAll();
    CEffectDataBase::GetInstance().ValidateAll();
    Require(CTriggerDataBase::GetInstance().GetNumListedObjects() == 0);
    Require(CEffectDataBase::GetInstance().GetNumListedObjects() == 0);
    CheckTrigger(Trigger);
    CheckEffect(Effect);
  }
  Require(CTriggerDataBase::GetInstance().GetNumListedObjects() == 0);
  Require(CEffectDataBase::GetInstance().GetNumListedObjects() == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(IgnoreAssertion);
  BuildStaticTokenTable();
  MakeWorld();
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  FuzzOne(EForm::Text, sInput);
  FuzzOne(EForm::Binary, sInput);
  return 0;
}
