// Fuzzes the reader of event scopes, which reads the scopes of delayed and
// pending events, event-option commands and saved event targets from save
// files (binary saves and commands come from other machines in multiplayer).
//
// The input is the value of one statement, read as text and as binary into a
// scope, in a world of a few countries, states, strategic regions and event
// namespaces:
//   1. the scope read nests its ROOT, FROM and PREV scopes at most
//      MAX_SCOPES_IN_LOOP deep, and equals itself and a self-contained copy of
//      itself;
//   2. the scope is written in both forms and read back, and that again:
//      the second and third scopes are equal (a written scope reads back as
//      the scope that was written).
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. A broken promise aborts, which libFuzzer
// reports as a crash.

#include "countrydatabase.h"
#include "eventscope.h"
#include "gamestate.h"
#include "namespacemanager.h"
#include "state.h"
#include "statetemplate.h"
#include "strategicregion.h"

#include "karvanelib/id.h"
#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_parser/tokennames.h"

#include "../qor_parser/script_roundtrip.h"
#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace NScriptRoundTrip;

namespace
{
int32_t ScopeKey()
{
  static const int32_t s_nKey = CLexer::FindOrAddDynamicToken("fuzz_scope");
  return s_nKey;
}

// The world, made once: the game state owns its states and regions.
void MakeWorld()
{
  static bool s_bMade = [] {
    ThreadSetMainThread();
    InitReferenceTables(0, 1);
    CCountryDataBase* pDatabase = new CCountryDataBase();
    for (const char* pszTag : {"---", "GER", "ENG", "FRA"})
      pDatabase->AddTag(pszTag);
    pDatabase->AddDynamicTag("D01");
    CGameState* pGameState = new CGameState();
    pGameState->SetupCountries();
    // States own no provinces here, so nobody can own them: scopes read
    // state ids, not owners.
    static CStateTemplate s_Templates[] = {CStateTemplate(1), CStateTemplate(2), CStateTemplate(3)};
    for (const CStateTemplate& Template : s_Templates)
      pGameState->AddState(new CState(Template.GetId(), Template));
    pGameState->AddStrategicRegion(new CStrategicRegion(1));
    CNamespaceManager::AddNamespace("spy");
    return true;
  }();
  (void)s_bMade;
}

int32_t Depth(const CEventScope& Scope)
{
  int32_t nDeepest = 0;
  for (const CEventScope* pLinked : {Scope.GetRoot(), Scope.GetFrom(), Scope.GetPrev()})
    if (pLinked != &Scope)
    {
      const int32_t nDepth = 1 + Depth(*pLinked);
      nDeepest = nDepth > nDeepest ? nDepth : nDeepest;
    }
  return nDeepest;
}

// Reads "fuzz_scope = <input>"-shaped bytes: the first statement's value.
void ReadScope(EForm eForm, const std::string& sBytes, CEventScope& Scope, bool bStatement)
{
  CScriptInput Input(eForm, sBytes, "scope.txt");
  CReader& Reader = Input.Reader();
  const bool bHaveValue = bStatement ? Reader.ReadStatement(false) : Reader.ReadNextToken();
  if (bHaveValue && Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    Reader.ReadObject(Scope);
  Reader.ClearErrors();
}

void CheckRoundTrip(CEventScope& Scope)
{
  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    const std::string sFirst = WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteObject(ScopeKey(), Scope); });
    CEventScope Second;
    ReadScope(eForm, sFirst, Second, true);
    const std::string sSecond = WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteObject(ScopeKey(), Second); });
    CEventScope Third;
    ReadScope(eForm, sSecond, Third, true);
    Require(Second == Third);
  }
}

void FuzzOne(EForm eForm, const std::string& sInput)
{
  CEventScope Scope;
  ReadScope(eForm, sInput, Scope, false);
  Require(Depth(Scope) <= MAX_SCOPES_IN_LOOP);
  Require(Scope == Scope);
  CEventScope Copy(Scope);
  Copy.MakeSelfContained(Scope, 0);
  Require(Copy == Scope);
  CheckRoundTrip(Scope);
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
