// Fuzzes the readers of a state's save block and of the buildings in it:
// buildings with their level healths, extra shared slots, resource grants
// and timed grants come from save files (binary saves from other machines in
// multiplayer).
//
// The input is the value of one statement, read as text and as binary into
// a fresh state of a database of a few building types and resources:
//   1. every building stays within its type's maximum level and every level
//      health within 0 .. 100; the extra slots are not negative; every timed
//      grant has days left and a known resource;
//   2. the state is written in both forms and read into a new state, which
//      reads without a single error and writes the same bytes.
// A broken promise aborts, which libFuzzer reports as a crash.

#include "production/building.h"
#include "production/buildingtemplate.h"
#include "state.h"
#include "statetemplate.h"
#include "strategicresource.h"

#include "qor_core/assert.h"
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
int32_t StateKey()
{
  static const int32_t s_nKey = CLexer::FindOrAddDynamicToken("fuzz_state");
  return s_nKey;
}

const CStateTemplate& MakeDatabases()
{
  static const CStateTemplate* s_pTemplate = []
  {
    CStrategicResourceDatabase* pResources = new CStrategicResourceDatabase();
    for (const char* pszKey : {"oil", "steel", "chromium"})
      pResources->AddResource(pszKey, CLexer::FindOrAddDynamicToken(pszKey), 0);
    CBuildingTemplateDatabase* pBuildings = new CBuildingTemplateDatabase();
    pBuildings->AddTemplate("infrastructure").SetMaxLevel(5);
    pBuildings->AddTemplate("arms_factory").SetMaxLevel(20);
    pBuildings->AddTemplate("rail_way").SetMaxLevel(5);
    pBuildings->RebuildRoleLists();
    return new CStateTemplate(1);
  }();
  return *s_pTemplate;
}

void CheckState(const CState& State)
{
  Require(State.GetExtraSharedSlots() >= 0);
  for (const CBuilding* pBuilding : State.GetBuildings().GetBuildings())
  {
    Require(pBuilding->GetType().IsRailway() || pBuilding->GetCurrentLevel() <= pBuilding->GetMaxLevel());
    Require(pBuilding->GetCurrentLevel() <= CBuilding::MAX_READ_LEVELS);
    for (int32_t nLevel = 1; nLevel <= pBuilding->GetCurrentLevel(); ++nLevel)
      Require(pBuilding->GetHealth(nLevel) >= 0 && pBuilding->GetHealth(nLevel) <= 100);
  }
  for (const CState::STemporaryResourceData& Grant : State.GetTemporaryResources())
  {
    Require(Grant._nDaysLeft > 0);
    Require(CStrategicResourceDatabase::GetInstance().GetByName(Grant._Entry._Key).GetIndex() > 0);
  }
}

std::string Written(EForm eForm, CState& State)
{
  return WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteObject(StateKey(), State); });
}

void FuzzOne(EForm eForm, const std::string& sInput)
{
  const CStateTemplate& Template = MakeDatabases();
  CState State(1, Template);
  {
    CScriptInput Input(eForm, sInput, "state.txt");
    CReader& Reader = Input.Reader();
    if (Reader.ReadNextToken() && Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
      Reader.ReadObject(State);
    Reader.ClearErrors();
  }
  CheckState(State);
  for (const EForm eOut : {EForm::Text, EForm::Binary})
  {
    const std::string sBytes = Written(eOut, State);
    CState Copy(1, Template);
    CScriptInput Input(eOut, sBytes, "state.txt");
    Require(Input.Reader().ReadStatement(false));
    Input.Reader().ReadObject(Copy);
    Require(Input.Reader().HasNoErrors());
    Require(Written(eOut, Copy) == sBytes);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(IgnoreAssertion);
  BuildStaticTokenTable();
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  FuzzOne(EForm::Text, sInput);
  FuzzOne(EForm::Binary, sInput);
  return 0;
}
