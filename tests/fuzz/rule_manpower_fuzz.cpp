// Fuzzes the readers of rule sets (ideologies, parties, ideas, factions and
// autonomy levels in the game's data, a country's scripted rules in saves)
// and of a country's manpower block (saves, which come from other machines
// in multiplayer).
//
// For each input, read as a text block and as a binary block:
//   1. into a rule set: every override text read is kept under a type of
//      the table; whatever loads is written in both forms and read back to
//      the same switches and texts; it is merged into another set and its
//      description and explanations are built;
//   2. into a manpower block (no game state: the tag leads to no country):
//      no pool is below 0, and what loads round-trips in both forms.
// A broken promise aborts, which libFuzzer reports as a crash.

#include "countrymanpower.h"
#include "rule.h"

#include "qor_core/assert.h"
#include "qor_parser/tokennames.h"

#include "../qor_parser/script_roundtrip.h"
#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace NScriptRoundTrip;

namespace
{
void Read(EForm eForm, const std::string& sBytes, CPersistent& Object)
{
  CScriptInput Input(eForm, sBytes, "rule.txt");
  CReader& Reader = Input.Reader();
  Reader.ReadNextToken();
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    Reader.ReadObject(Object);
  Reader.ClearErrors();
}

std::string Write(EForm eForm, CPersistent& Object)
{
  bool bFailed = false;
  const std::string sBytes = WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteBareObject(Object); }, &bFailed);
  Require(!bFailed);
  return sBytes;
}

void FuzzRule(EForm eForm, const std::string& sBytes)
{
  CRule Rule;
  Read(eForm, sBytes, Rule);
  for (const EForm eCopyForm : {EForm::Text, EForm::Binary})
  {
    CRule Copy;
    Read(eCopyForm, Write(eCopyForm, Rule), Copy);
    for (int32_t i = 0; i < CRule::RULE_COUNT; ++i)
      Require(Copy.IsSet(i) == Rule.IsSet(i) && Copy.GetValue(i) == Rule.GetValue(i) &&
              Copy.GetOverride(i) == Rule.GetOverride(i));
  }
  CRule Combined;
  Combined.AddRule(Rule);
  (void)Combined.GetDescription();
  for (int32_t i = 0; i < CRule::RULE_COUNT; ++i)
    (void)Combined.GetRuleExplanation(i);
}

void FuzzManpower(EForm eForm, const std::string& sBytes)
{
  CCountryManpower Manpower{CCountryTag()};
  Read(eForm, sBytes, Manpower);
  Require(Manpower.GetManpower() >= 0 && Manpower.GetExileManpower() >= 0 && Manpower.GetMaxExileManpower() >= 0);
  for (const EForm eCopyForm : {EForm::Text, EForm::Binary})
  {
    CCountryManpower Copy{CCountryTag()};
    Read(eCopyForm, Write(eCopyForm, Manpower), Copy);
    Require(Copy.GetManpower() == Manpower.GetManpower() &&
            Copy.GetConscriptionRatioUnits() == Manpower.GetConscriptionRatioUnits() &&
            Copy.GetExileManpower() == Manpower.GetExileManpower() &&
            Copy.GetMaxExileManpower() == Manpower.GetMaxExileManpower());
  }
}

bool SetUp()
{
  SetAssertionCallback(&IgnoreAssertion);
  BuildStaticTokenTable();
  return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  // Bad blocks are reported by design; here that is expected.
  static const bool s_bSetUp = SetUp();
  (void)s_bSetUp;
  if (nSize > 1 << 20)
    return 0;
  const std::string sBytes(reinterpret_cast<const char*>(pData), nSize);
  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    FuzzRule(eForm, sBytes);
    FuzzManpower(eForm, sBytes);
  }
  return 0;
}
