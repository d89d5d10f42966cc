// Fuzzes the reader of strategic resource pools, which reads the resource
// amounts of states, trade and equipment costs from script and save files
// (binary saves come from other machines in multiplayer), and the reader of
// resource lists.
//
// The input is the value of one statement, read as text and as binary into a
// pool of a database of a few resources, and into a resource list:
//   1. the pool keeps one entry per resource and the null resource's entry 0
//      holds 0, whatever the block named;
//   2. the pool is written in both forms and read back into a new pool: the
//      copy holds the same amounts, and reads without a single error;
//   3. the list holds no key twice (case ignored).
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. A broken promise aborts, which libFuzzer
// reports as a crash.

#include "strategicresource.h"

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
int32_t PoolKey()
{
  static const int32_t s_nKey = CLexer::FindOrAddDynamicToken("fuzz_pool");
  return s_nKey;
}

// The database, made once.
void MakeDatabase()
{
  static bool s_bMade = [] {
    CStrategicResourceDatabase* pDatabase = new CStrategicResourceDatabase();
    int32_t nFrame = 0;
    for (const char* pszKey : {"oil", "aluminium", "rubber", "tungsten", "steel", "chromium"})
      pDatabase->AddResource(pszKey, CLexer::FindOrAddDynamicToken(pszKey), nFrame++);
    return true;
  }();
  (void)s_bMade;
}

// Reads "fuzz_pool = <input>"-shaped bytes: the first statement's value.
template <typename TRead>
void ReadValue(EForm eForm, const std::string& sBytes, bool bStatement, TRead&& Read)
{
  CScriptInput Input(eForm, sBytes, "pool.txt");
  CReader& Reader = Input.Reader();
  const bool bHaveValue = bStatement ? Reader.ReadStatement(false) : Reader.ReadNextToken();
  if (bHaveValue && Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    Read(Reader);
  Reader.ClearErrors();
}

void CheckPool(const CStrategicResourcePool& Pool)
{
  Require(Pool.GetNumEntries() == CStrategicResourceDatabase::GetInstance().GetNumResources() + 1);
  Require(Pool.GetEntry(0)._Amount == CFixedPoint());
}

bool SameAmounts(const CStrategicResourcePool& Left, const CStrategicResourcePool& Right)
{
  for (int32_t i = 0; i < Left.GetNumEntries(); ++i)
    if (Left.GetEntry(i)._Amount != Right.GetEntry(i)._Amount)
      return false;
  return true;
}

void CheckRoundTrip(CStrategicResourcePool& Pool)
{
  for (const EForm eForm : {EForm::Text, EForm::Binary})
  {
    const std::string sBytes = WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteObject(PoolKey(), Pool); });
    CStrategicResourcePool Copy;
    CScriptInput Input(eForm, sBytes, "pool.txt");
    Require(Input.Reader().ReadStatement(false));
    Input.Reader().ReadObject(Copy);
    Require(Input.Reader().HasNoErrors());
    CheckPool(Copy);
    Require(SameAmounts(Pool, Copy));
  }
}

void FuzzOne(EForm eForm, const std::string& sInput)
{
  CStrategicResourcePool Pool;
  ReadValue(eForm, sInput, false, [&](CReader& Reader) { Reader.ReadObject(Pool); });
  CheckPool(Pool);
  CheckRoundTrip(Pool);

  CQorArray<SResourcePoolEntry> Entries;
  ReadValue(eForm, sInput, false, [&](CReader& Reader) { ReadResourceEntryList(Reader, Entries); });
  for (int32_t i = 0; i < Entries.GetSize(); ++i)
    for (int32_t j = i + 1; j < Entries.GetSize(); ++j)
      Require(!(Entries[i]._Key == Entries[j]._Key));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(IgnoreAssertion);
  BuildStaticTokenTable();
  MakeDatabase();
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  FuzzOne(EForm::Text, sInput);
  FuzzOne(EForm::Binary, sInput);
  return 0;
}
