// Bringing the game state back to an empty game, and setting a new game up
// (gamestate.h, "Reset, new game, load and save").
//
// The managers that come with later subsystems join their steps in place:
// the interface's country and player-side caches, the AI's first-update flag
// and counter, the career-profile trackers, the unit metrics, the supply
// system, the railways, the balance of power and the scripted map entities
// (made anew), the combat logs, the states' second reset step, strategic air
// and navy, the weather, the combat manager, the global flags, the peace
// conferences, the process-wide counters and tables of other subsystems, the
// graphical map and battle sounds, the equipment variants and the game rules;
// in the set-up the states' set-up and start-of-game update, the game rules,
// the weather, the focus databases, the combat logs, strategic navy, air and
// operatives and the character manager.

#include "gamestate.h"

#include "country.h"
#include "difficulty_settings.h"
#include "diplomacy/faction.h"
#include "diplomacy/worldthreat.h"
#include "dynamicvariables.h"
#include "navalcombatresults.h"
#include "province.h"
#include "state.h"
#include "sunkconvoyinfo.h"
#include "technology/countrytechnology.h"
#include "technology/technologysharinggroup.h"
#include "units/divisiontemplate.h"
#include "variables.h"

#include "karvanelib/loadingprogress.h"
#include "karvanelib/random.h"

#include "qor_core/assert.h"
#include "qor_core/uuid.h"

namespace
{
// Loading-screen stages and their step counts.
constexpr int32_t STAGE_COUNTRY_SETUP = 46;
constexpr int32_t STAGE_RESET = 47;
constexpr int32_t RESET_STEPS = 18;
constexpr int32_t STAGE_NEW_GAME = 48;
constexpr int32_t NEW_GAME_STEPS = 10;

void ReportProgress(int32_t nStage, int32_t nStep, int32_t nSteps)
{
  CLoadingProgress::Get().SetStageProgress(nStage, nStep, nSteps);
}

void ReportResetStep(int32_t nStep) { ReportProgress(STAGE_RESET, nStep, RESET_STEPS); }

void ReportNewGameStep(int32_t nStep) { ReportProgress(STAGE_NEW_GAME, nStep, NEW_GAME_STEPS); }
} // namespace

void CGameState::SetTutorial(bool bTutorial, int32_t nChapter)
{
  _bTutorial = bTutorial;
  _nTutorialChapter = nChapter;
}

void CGameState::Reset()
{
  // First: a random source that fails throws before anything has changed.
  const CString sGameUniqueId = GenerateRandomUuidText();
  ResetBookkeeping();
  ResetEventsAndGroups();
  ResetCountriesAndMap();
  ResetRecordsAndManagers();
  ResetGameIdentity(sGameUniqueId);
}

void CGameState::ResetBookkeeping()
{
  _bIsClearing = true;
  _ObservedTag = CCountryTag();
  if (!_bIsLoading)
  {
    _bIsLoadedGame = false;
    _SaveMeta = SSaveGameMeta();
  }
  ClearPendingEvents();
  ReportResetStep(1);
}

void CGameState::ResetEventsAndGroups()
{
  _nGameSpeed = 0;
  _FiredEvents.clear();
  for (CQorRobinHoodTable<int32_t>& Group : _CustomProvinceSelectionGroups)
    Group.Clear();
  _GroupsInCountries.Clear();
  *_pVariables = CVariables(&GlobalDynamicVariables());
  _GroupsInCountries.Resize(GetNumberOfCountries());
  ReportResetStep(2);
}

void CGameState::ResetCountriesAndMap()
{
  DeleteQueuedUnits();
  ReportResetStep(3);
  for (int32_t i = 1; i < _Countries.GetSize(); ++i)
    _Countries[i]->Reset();
  QOR_ASSERT_MSG(_MajorCountries.IsEmpty(), "_MajorCountries.IsEmpty()");
  _MajorCountries.Clear();
  ReportResetStep(4);
  for (int32_t i = 1; i < _States.GetSize(); ++i)
    if (_States[i] != nullptr)
      _States[i]->Reset();
  ReportResetStep(5);
  ReportResetStep(6);
  for (int32_t i = 1; i < _Provinces.GetSize(); ++i)
    if (_Provinces[i] != nullptr)
      _Provinces[i]->Reset();
  for (int32_t nStep = 7; nStep <= 11; ++nStep)
    ReportResetStep(nStep);
}

void CGameState::ResetRecordsAndManagers()
{
  _pWorldThreat.Reset(new CWorldThreat());
  ReportResetStep(12);
  _CurrentDate = CGameDate();
  ResetRandomCache();
  _nCurrentYear = 0;
  _nCurrentMonthLength = 0;
  _nCurrentDayOfMonth = 0;
  _nCurrentDayOfYear = 0;
  _nCurrentMonth = 0;
  for (CFaction* pFaction : _Factions)
    pFaction->ReleaseAllMembers();
  _Factions.DeleteAll();
  ReportResetStep(13);
  // The research states drop the groups first: they list them by pointer.
  for (CTechnologySharingGroup* pGroup : _TechnologySharingGroups)
    for (CCountry* pCountry : _Countries)
      pCountry->AccessTechnology().LeaveSharingGroup(pGroup);
  _TechnologySharingGroups.DeleteAll();
  ReportResetStep(14);
  _SunkConvoys.DeleteAll();
  _NavalCombatResults.DeleteAll();
  _NavalCombatResultsByKey.Clear();
  for (int32_t nStep = 15; nStep <= 17; ++nStep)
    ReportResetStep(nStep);
  _SavedEventTargets.Clear();
  _TemporaryEventTargets.Clear();
  SetQueuedUnitDeletions(CQorArray<CID>());
  _nLandCombatId = 0;
  _nNavyId = 0;
  _ReferencedDivisionTemplates.DeleteAll();
  _DifficultySettingItems.DeleteAll();
}

void CGameState::ResetGameIdentity(const CString& sGameUniqueId)
{
  _bIsClearing = false;
  _bTutorial = false;
  for (CQorArray<CCountryTag>& Tags : _CountriesForOriginalTags)
    Tags.Clear();
  _nGameUniqueSeed = 0;
  _GameUniqueId = sGameUniqueId;
  _UnitLeaders.Resize(1, NOID);
  _UnitLeaders[0] = NOID;
  _AverageMajorIC = CFixedPoint();
  _TensionScalingBaseCountry = CCountryTag();
  ReportResetStep(RESET_STEPS);
}

void CGameState::SetupNewGame()
{
  Reset();
  ReportNewGameStep(1);
  SetupStates();
  ReportNewGameStep(2);
  InitDifficultySettings();
  for (int32_t nStep = 3; nStep <= 6; ++nStep)
    ReportNewGameStep(nStep);
  InitCountries();
  for (int32_t nStep = 7; nStep <= NEW_GAME_STEPS; ++nStep)
    ReportNewGameStep(nStep);
}

void CGameState::SetupStates()
{
  for (int32_t i = 1; i < _States.GetSize(); ++i)
    if (_States[i] != nullptr)
      _States[i]->SetUpProvinces();
}

void CGameState::InitCountries()
{
  const int32_t nCountries = GetNumberOfCountries();
  for (int32_t i = 1; i < nCountries; ++i)
  {
    ReportProgress(STAGE_COUNTRY_SETUP, i, nCountries);
    _Countries[i]->Initialize();
  }
}
