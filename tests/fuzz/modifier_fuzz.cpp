// Fuzzes the readers of modifier blocks, which read every idea, trait and
// static modifier of the game's data, and of dynamic modifier entries, which
// read the dynamic modifiers of every save game (binary saves come from
// other machines in multiplayer).
//
// For each input, read as a text block and as a binary block:
//   1. into a modifier: whatever loads is written in both forms and read
//      back into the same values, name and depth, and its tooltip is built;
//   2. into a static modifier (key, trigger and block);
//   3. into a dynamic modifier container (over a database of two dynamic
//      modifiers): every entry kept names a dynamic modifier and has a value
//      per variable; the container applies to a modifier, and what was read
//      is written and read back to as many entries.
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. A broken promise aborts, which libFuzzer
// reports as a crash.

#include "dynamicmodifier.h"
#include "dynamicmodifiercontainer.h"
#include "modifier.h"
#include "staticmodifier.h"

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
  CScriptInput Input(eForm, sBytes, "modifier.txt");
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

bool SameModifier(const CModifier& Left, const CModifier& Right)
{
  if (Left.GetEntries().GetSize() != Right.GetEntries().GetSize() || Left.GetName() != Right.GetName() ||
      Left.GetChildDepth() != Right.GetChildDepth() || Left.GetAdded().GetSize() != Right.GetAdded().GetSize())
    return false;
  for (int32_t i = 0; i < Left.GetEntries().GetSize(); ++i)
    if (Left.GetEntries()[i]._Type != Right.GetEntries()[i]._Type ||
        Left.GetEntries()[i]._Value != Right.GetEntries()[i]._Value)
      return false;
  return true;
}

void FuzzModifier(EForm eForm, const std::string& sBytes)
{
  CModifier Modifier;
  Read(eForm, sBytes, Modifier);
  (void)Modifier.BuildTooltip(2, 'G', nullptr, -1, 0, 1000, nullptr, false, 0);
  for (const EForm eCopyForm : {EForm::Text, EForm::Binary})
  {
    CModifier Copy;
    Read(eCopyForm, Write(eCopyForm, Modifier), Copy);
    Require(SameModifier(Modifier, Copy));
  }
}

void FuzzStaticModifier(EForm eForm, const std::string& sBytes)
{
  CStaticModifier Modifier;
  Read(eForm, sBytes, Modifier);
  Require(Modifier.IsValid());
}

void FuzzContainer(EForm eForm, const std::string& sBytes)
{
  CDynamicModifierContainer Container;
  Read(eForm, sBytes, Container);
  for (const auto& Entry : Container.GetEntries())
  {
    Require(Entry._pDynamicModifier != nullptr);
    Require(Entry._ValueCache.GetSize() == Entry._pDynamicModifier->GetNumVariables());
  }
  CModifier Target;
  Container.ApplyTo(Target);
  for (const EForm eCopyForm : {EForm::Text, EForm::Binary})
  {
    CDynamicModifierContainer Copy;
    Read(eCopyForm, Write(eCopyForm, Container), Copy);
    Require(Copy.GetEntries().GetSize() == Container.GetEntries().GetSize());
  }
}

bool SetUp()
{
  SetAssertionCallback(&IgnoreAssertion);
  BuildStaticTokenTable();
  RegisterModifierDefinitions();
  CDynamicModifierDatabase& Database = *CDynamicModifierDatabase::CreateInstance();
  CDynamicModifier* pFixed = Database.AddDynamicModifier(new CDynamicModifier("FIXED"));
  pFixed->AccessFixedModifier().SetValue(_MODIFIER_STABILITY_FACTOR_, CFixedPoint::FromRaw(100));
  CDynamicModifier* pValues = Database.AddDynamicModifier(new CDynamicModifier("VALUES"));
  pValues->AddVariable(_MODIFIER_POLITICAL_POWER_GAIN_, CScopedVariable::FromIntConstant(2));
  pValues->AddVariable(_MODIFIER_STABILITY_FACTOR_, CScopedVariable::FromRawConstant(-50));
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
    FuzzModifier(eForm, sBytes);
    FuzzStaticModifier(eForm, sBytes);
    FuzzContainer(eForm, sBytes);
  }
  return 0;
}
