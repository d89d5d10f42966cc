// Fuzzes the reader of the game state's block of a save (saves are shared and
// edited; a joining client is sent the game state by the host as such a
// block).
//
// The input is the block's members, read as text and as binary into the game
// state of a small world (a few countries, two difficulty settings, a sharing
// group, events of an event namespace), each time after a new game was set
// up:
//   1. the game state keeps its invariants: the unit leaders start with the
//      null id, the deletion queue is sorted and holds each id once, every
//      faction has members and every member's status points at it;
//   2. the game state is written in the form read, read back over a new
//      game and written again: both writes give the same bytes (what a save
//      holds reads back as itself).
// Everything is read from exact-size heap blocks, so that the address
// sanitizer sees any read past them. A broken promise aborts, which libFuzzer
// reports as a crash.

#include "country.h"
#include "countrydatabase.h"
#include "difficulty_settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/faction.h"
#include "event.h"
#include "gamestate.h"
#include "namespacemanager.h"
#include "technology/technologysharinggroup.h"

#include "karvanelib/id.h"
#include "qor_core/assert.h"
#include "qor_core/thread/qor_thread.h"
#include "qor_localize/qor_localize.h"
#include "qor_parser/tokennames.h"

#include "../qor_parser/script_roundtrip.h"
#include "../support/fuzz_checks.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace NScriptRoundTrip;

namespace
{
// The world, made once and kept for the process.
CGameState& MakeWorld()
{
  static CGameState* s_pGameState = [] {
    ThreadSetMainThread();
    InitReferenceTables(0, 1);
    LocalizeCreateTables();
    LocalizeSetCurrentLanguage("l_english");
    CCountryDataBase* pDatabase = new CCountryDataBase();
    for (const char* pszTag : {"---", "GER", "ENG", "FRA", "ITA"})
      pDatabase->AddTag(pszTag);
    pDatabase->AddDynamicTag("D01");
    CDifficultySettingDatabase* pDifficulties = new CDifficultySettingDatabase();
    pDifficulties->AddSetting(new CDifficultySetting("diff_strong", nullptr, CQorArray<CCountryTag>()));
    pDifficulties->AddSetting(new CDifficultySetting("diff_weak", nullptr, CQorArray<CCountryTag>()));
    CTechnologySharingGroupDatabase* pSharingGroups = new CTechnologySharingGroupDatabase();
    pSharingGroups->AddTemplate(new CTechnologySharingGroupTemplate("share_east"));
    CNamespaceManager::AddNamespace("save_test");
    for (const int32_t nEvent : {17, 1000002, 1000005})
      new CEvent(nEvent);
    CGameState* pGameState = new CGameState();
    pGameState->SetupCountries();
    return pGameState;
  }();
  return *s_pGameState;
}

void ReadInto(CGameState& GameState, EForm eForm, const std::string& sBytes)
{
  GameState.SetupNewGame();
  CScriptInput Input(eForm, sBytes, "save.tavo");
  GameState.Read(Input.Reader());
  Input.Reader().ClearErrors();
}

std::string WriteOut(CGameState& GameState, EForm eForm)
{
  return WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteTopLevel(GameState); });
}

void CheckInvariants(const CGameState& GameState)
{
  const CQorArray<CID>& Leaders = GameState.GetUnitLeaders();
  Require(!Leaders.IsEmpty() && Leaders[0] == NOID);
  const CQorArray<CID>& Queue = GameState.GetQueuedUnitDeletions();
  for (int32_t i = 1; i < Queue.GetSize(); ++i)
  {
    const CID& Before = Queue[i - 1];
    const CID& After = Queue[i];
    Require(Before.GetType() < After.GetType() || (Before.GetType() == After.GetType() && Before.GetID() < After.GetID()));
  }
  for (const CFaction* pFaction : GameState.GetFactions())
  {
    Require(!pFaction->GetMembers().IsEmpty());
    for (const CCountry* pMember : pFaction->GetMembers())
      Require(pMember->GetDiplomacyStatus().GetFaction() == pFaction);
  }
}

void FuzzOne(CGameState& GameState, EForm eForm, const std::string& sInput)
{
  ReadInto(GameState, eForm, sInput);
  CheckInvariants(GameState);
  const std::string sFirst = WriteOut(GameState, eForm);
  ReadInto(GameState, eForm, sFirst);
  CheckInvariants(GameState);
  Require(WriteOut(GameState, eForm) == sFirst);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
  SetAssertionCallback(IgnoreAssertion);
  BuildStaticTokenTable();
  CGameState& GameState = MakeWorld();
  const std::string sInput(reinterpret_cast<const char*>(pData), nSize);
  FuzzOne(GameState, EForm::Text, sInput);
  FuzzOne(GameState, EForm::Binary, sInput);
  return 0;
}
