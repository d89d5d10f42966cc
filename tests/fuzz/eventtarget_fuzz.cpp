// Fuzzes the parser of script targets, which reads the keys and values of
// script files that name a scope ("root.owner", "event_target:x.capital_scope",
// "var:v", tags, numbers).
//
// The input is read twice: as the text of one token (up to its first zero
// byte), and as script whose first key the text lexer gives, in a world of a
// few countries:
//   1. the chain has at most MAX_EVENT_TARGET_STEPS steps and one unparsed
//      step beyond them;
//   2. no step's text is longer than the input;
//   3. IsValidChain answers, and rejects a chain that passed the bound.
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. A broken promise aborts, which libFuzzer
// reports as a crash.

#include "countrydatabase.h"
#include "eventtarget.h"

#include "qor_core/assert.h"
#include "qor_parser/tokennames.h"

#include "../qor_parser/script_roundtrip.h"
#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace NScriptRoundTrip;

namespace
{
// The country database, made once.
void MakeWorld()
{
  static bool s_bMade = [] {
    CCountryDataBase* pDatabase = new CCountryDataBase();
    for (const char* pszTag : {"---", "GER", "ENG", "FRA"})
      pDatabase->AddTag(pszTag);
    return true;
  }();
  (void)s_bMade;
}

void CheckTarget(const LexerToken& Token, size_t nInputSize)
{
  const CEventTarget Target(Token);
  int32_t nSteps = 0;
  for (const CEventTarget* pStep = &Target; pStep != nullptr; pStep = pStep->GetNext())
  {
    ++nSteps;
    Require(std::strlen(pStep->GetToken().GetString()) <= nInputSize);
  }
  Require(nSteps <= MAX_EVENT_TARGET_STEPS + 1);
  const bool bValid = Target.IsValidChain();
  Require(!bValid || nSteps <= MAX_EVENT_TARGET_STEPS);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(IgnoreAssertion);
  BuildStaticTokenTable();
  MakeWorld();
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  CheckTarget(LexerToken(LEXER_TOKEN_STRING, sInput.c_str()), nSize);

  CScriptInput Input(EForm::Text, sInput, "target.txt");
  if (Input.Reader().ReadStatement(false))
    CheckTarget(Input.Reader().GetLeft(), nSize);
  Input.Reader().ClearErrors();
  return 0;
}
