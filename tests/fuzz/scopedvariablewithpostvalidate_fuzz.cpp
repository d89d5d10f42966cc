// Fuzzes database scoped variables: value texts of script that name an
// equipment type, a technology or an operation, directly or through a
// variable.
//
// The input is split at line breaks into up to 64 texts. Each is read into
// one reference of each kind (as the lexer would hand the word out), the
// post-validation pass resolves the queued ones, and every reference is
// resolved in a country scope while the variable "fuzz_value" of that country
// holds each of a few raw values (a technology's and an operation's token
// times 1000, no token, values beyond the token table, the extremes). The
// promises: reading and resolving never fail, the queue is empty after the
// pass, and a resolved entry is one of the databases' own (or the null
// entry). A broken promise aborts, which libFuzzer reports as a crash.

#include "country.h"
#include "countrydatabase.h"
#include "equipment/equipment.h"
#include "equipment/equipmentdatabase.h"
#include "eventscope.h"
#include "gamestate.h"
#include "operatives/operationdatabase.h"
#include "scoppedvariable.h"
#include "scopedvariablewithpostvalidate.h"
#include "technology/technologydatabase.h"
#include "terraintype.h"
#include "triggers/triggerthreadstate.h"
#include "variables.h"

#include "karvanelib/id.h"
#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_parser/lexer.h"

#include "../support/fuzz_checks.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr size_t MAX_TEXTS = 64;

struct SWorld
{
  CGameState* pGameState = nullptr;
  CTechnologyDatabase* pTechnologies = nullptr;
  COperationDatabase* pOperations = nullptr;
  CEquipmentDatabase* pEquipment = nullptr;
  std::vector<int32_t> Raws;
};

// Made once and kept: the databases are the current instances.
SWorld& World()
{
  static SWorld s_World = [] {
    SWorld World;
    ThreadSetMainThread();
    InitReferenceTables(0, 1);
    CCountryDataBase* pCountries = new CCountryDataBase();
    for (const char* pszTag : {"---", "GER", "ENG"})
      pCountries->AddTag(pszTag);
    World.pGameState = new CGameState();
    World.pGameState->SetupCountries();
    new CTerrainDatabase();
    World.pEquipment = new CEquipmentDatabase();
    World.pTechnologies = new CTechnologyDatabase();
    const int32_t nTechnology = World.pTechnologies->AddTechnology(CHashedString("fuzz_technology")).GetKeyToken();
    World.pOperations = new COperationDatabase();
    const int32_t nOperation = CLexer::FindOrAddDynamicToken("fuzz_operation");
    World.pOperations->AddOperation(nOperation);
    World.Raws = {0,
                  -1,
                  nTechnology * 1000,
                  nOperation * 1000 + 999,
                  (CLexer::GetUsedLookupIndices() + 1) * 1000,
                  INT_MAX,
                  INT_MIN,
                  15000};
    return World;
  }();
  return s_World;
}

LexerToken Word(const std::string& sText)
{
  const int32_t nToken = CLexer::FindTokenByName(sText.c_str(), 0);
  return LexerToken(nToken != 0 ? nToken : LEXER_TOKEN_STRING, CString(sText));
}

void ResolveAll(const SWorld& World, const std::vector<std::string>& Texts)
{
  std::vector<CEquipmentTypeVariable> Types(Texts.size());
  std::vector<CTechnologyTemplateVariable> Technologies(Texts.size());
  std::vector<COperationVariable> Operations(Texts.size());
  for (size_t i = 0; i < Texts.size(); ++i)
  {
    const LexerToken Token = Word(Texts[i]);
    Types[i].ReadFromToken(Token, nullptr);
    Technologies[i].Read(Token, nullptr);
    Operations[i].Read(Token, nullptr);
  }
  PostValidateScopedVariables();
  Require(CScopedVariableWithPostValidate::GetNumQueued() == 0);

  CEventScope Scope;
  Scope.SetCountry(CCountryTag(1), true);
  CScopedVariable Value;
  Value.Parse("fuzz_value");
  for (const int32_t nRaw : World.Raws)
  {
    const SVariablesGuard Guard(Scope, false);
    Value.AccessValue(Scope) = nRaw;
    for (size_t i = 0; i < Texts.size(); ++i)
    {
      const CEquipmentType& Type = Types[i].Resolve(Scope);
      Require(&Type == &World.pEquipment->GetNullType() || Type.IsValid());
      const CTechnologyTemplate* pTechnology = Technologies[i].Resolve(Scope);
      Require(pTechnology == nullptr ||
              &World.pTechnologies->GetTechnologyByIndex(pTechnology->GetIndex()) == pTechnology ||
              pTechnology == &World.pTechnologies->GetNullTechnology());
      const COperation* pOperation = Operations[i].Resolve(Scope);
      Require(pOperation == nullptr || World.pOperations->GetItemByToken(pOperation->GetId()) == pOperation);
    }
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(IgnoreAssertion);
  BuildStaticTokenTable();
  SWorld& Current = World();
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  std::vector<std::string> Texts;
  size_t nStart = 0;
  while (Texts.size() < MAX_TEXTS && nStart <= sInput.size())
  {
    size_t nEnd = sInput.find('\n', nStart);
    if (nEnd == std::string::npos)
      nEnd = sInput.size();
    Texts.push_back(sInput.substr(nStart, nEnd - nStart));
    nStart = nEnd + 1;
  }
  ResolveAll(Current, Texts);
  Current.pGameState->AccessCountryByIndex(1)->AccessVariables().Clear();
  return 0;
}
