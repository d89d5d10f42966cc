// Loading and saving the game state, the rebuilding after a load, and the
// map check (gamestate.h, "Reset, new game, load and save").
//
// Still to join with their subsystems: the achievement status (told of the
// load, asked for the save's header text), the map's order tools, the
// history database, the owner and controller areas, the countries' post-load
// and pre-save steps, the division templates' and the character manager's
// post-load steps, strategic navy, supply, map modes and weather after a
// load, and the game-state log lines around a load.

#include "gamestate.h"

#include "country.h"
#include "gamelogcategories.h"
#include "ingameidler.h"
#include "map.h"
#include "sessionupdatethreaded.h"
#include "technology/countrytechnology.h"
#include "technology/technologysharinggroup.h"

#include "karvanelib/loadingprogress.h"
#include "karvanelib/localize.h"
#include "karvanelib/qor_program.h"
#include "karvanelib/savegamehelper.h"
#include "qor_crashreport2/qor_crashreporter.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/file.h"
#include "qor_core/log.h"

#include <exception>

namespace
{
constexpr int32_t STAGE_LOAD = 62;
constexpr int32_t LOAD_STEPS = 10;
constexpr int32_t STAGE_READ = 63;
// The program's mode while a game is being loaded.
constexpr int32_t PROGRAM_MODE_LOADING = 1;

void ReportLoadStep(int32_t nStep) { CLoadingProgress::Get().SetStageProgress(STAGE_LOAD, nStep, LOAD_STEPS); }

// The loading screen follows the reader through the file.
void ReportReadProgress(CReader& Reader)
{
  const CLexer& Lexer = Reader.GetLexer();
  const int64_t nSize = Lexer.GetSize();
  const int64_t nPosition = Lexer.GetPosition();
  if (nSize <= 0 || nSize > INT32_MAX || nPosition < 0)
    return;
  CLoadingProgress::Get().SetStageProgress(STAGE_READ, static_cast<int32_t>(nPosition), static_cast<int32_t>(nSize));
}

void LogFailure(const CString& sText)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY) << sText.c_str();
}

// Sets the program's mode for its lifetime and puts the previous one back.
class CProgramModeScope
{
public:
  explicit CProgramModeScope(int32_t nMode)
  {
    if (!CProgram::HasInstance())
      return;
    _nPrevious = CProgram::Get()->GetMode();
    CProgram::Get()->SetMode(nMode);
    _bSet = true;
  }
  ~CProgramModeScope()
  {
    if (_bSet && CProgram::HasInstance())
      CProgram::Get()->SetMode(_nPrevious);
  }
  CProgramModeScope(const CProgramModeScope&) = delete;
  CProgramModeScope& operator=(const CProgramModeScope&) = delete;

private:
  int32_t _nPrevious = 0;
  bool _bSet = false;
};

// Sets a flag for its lifetime.
class CFlagScope
{
public:
  explicit CFlagScope(bool& bFlag) : _bFlag(bFlag) { _bFlag = true; }
  ~CFlagScope() { _bFlag = false; }
  CFlagScope(const CFlagScope&) = delete;
  CFlagScope& operator=(const CFlagScope&) = delete;

private:
  bool& _bFlag;
};

// The worker of a load: a new game, the save read over it, the rebuilding.
class CGameStateLoadThreaded
{
public:
  CGameStateLoadThreaded(CGameState& GameState, CFile& File, CCountryTag Player)
      : _GameState(GameState), _File(File), _Player(Player)
  {
  }

  // True when the save was read to its end.
  bool operator()() const
  {
    const CString sFailure = "Failed to load save file " + _File.GetFileName();
    try
    {
      return Load();
    }
    catch (const CFileException& Exception)
    {
      LogFailure(sFailure + " File exception: " + Exception.GetMessage());
    }
    catch (const std::exception& Exception)
    {
      LogFailure(sFailure + " " + CString(Exception.what()));
    }
    return false;
  }

private:
  bool Load() const
  {
    ReportLoadStep(1);
    _GameState.SetupNewGame();
    ReportLoadStep(2);
    ReportLoadStep(3);
    ReportLoadStep(5);
    const CInGameIdler* pIdler = AccessCurrentIdler();
    if (pIdler != nullptr && pIdler->IsGraphical() && _Player.IsValid())
      _GameState.SetPlayer(_Player);
    ReportLoadStep(6);
    ReportLoadStep(7);
    if (!ReadSaveFile(_File, _GameState, ReportReadProgress))
    {
      LogFailure("Failed to load save file " + _File.GetFileName());
      return false;
    }
    ReportLoadStep(8);
    _GameState.PostLoad();
    ReportLoadStep(9);
    ReportLoadStep(LOAD_STEPS);
    return true;
  }

  CGameState& _GameState;
  CFile& _File;
  CCountryTag _Player;
};

// The worker of a save.
class CGameStateSaveThreaded
{
public:
  CGameStateSaveThreaded(CGameState& GameState, CFile& File, const SSaveGameSettings& Settings)
      : _GameState(GameState), _File(File), _Settings(Settings)
  {
  }

  // True when the save was written whole.
  bool operator()() const
  {
    try
    {
      return Save();
    }
    catch (const CFileException& Exception)
    {
      LogFailure("Failed to write save file " + _File.GetFileName() + " File exception: " + Exception.GetMessage());
    }
    return false;
  }

private:
  bool Save() const
  {
    SSaveGameMeta& Meta = _GameState.AccessSaveMeta();
    if (!Meta.IsPlayerListFixed())
      for (const CHuman& Human : _GameState.GetHumans())
        Meta.AddHuman(Human);
    if (!WriteSaveFile(_File, _GameState, nullptr, 0))
    {
      LogFailure("Failed to write save file " + _File.GetFileName());
      return false;
    }
    if (!_Settings._sName.IsEmpty())
      WriteContinueRecord();
    return true;
  }

  // A named save is what the front end's continue button offers next.
  void WriteContinueRecord() const
  {
    SContinueGameRecord Record;
    Record._sTitle = _GameState.GetPlayer().GetLinkTagText() + " " + _GameState.GetCurrentDate().ToString();
    Record._sDate = GetCurrentCtimeText();
    Record._sFilename = _Settings._sName;
    Record._bIsRemote = _Settings._bRemote;
    WriteContinueGameRecord(Record);
  }

  CGameState& _GameState;
  CFile& _File;
  const SSaveGameSettings& _Settings;
};
} // namespace

bool CGameState::Load(CFile& File, CCountryTag Player)
{
  CProgramModeScope Mode(PROGRAM_MODE_LOADING);
  CFlagScope Loading(_bIsLoading);
  _bIsLoadedGame = true;
  bool bRead = false;
  const CGameStateLoadThreaded Worker(*this, File, Player);
  RunBesideSessionUpdates(GetCurrentSession(), [&] { bRead = Worker(); });
  return bRead;
}

bool CGameState::Save(CFile& File, const SSaveGameSettings& Settings)
{
  bool bWritten = false;
  const CGameStateSaveThreaded Worker(*this, File, Settings);
  RunBesideSessionUpdates(GetCurrentSession(), [&] { bWritten = Worker(); });
  return bWritten;
}

void CGameState::PostLoad()
{
  for (CQorArray<CCountryTag>& Tags : _CountriesForOriginalTags)
    Tags.Clear();
  for (int32_t i = 0; i < _Countries.GetSize(); ++i)
  {
    const CCountryTag Original = _Countries[i]->GetOriginalTag();
    const int32_t nOriginal = Original.IsValid() ? Original.GetIndex() : -1;
    if (nOriginal >= 0 && nOriginal < _CountriesForOriginalTags.GetSize())
      _CountriesForOriginalTags[nOriginal].PushBack(_Countries[i]->GetTag());
  }
  for (CTechnologySharingGroup* pGroup : _TechnologySharingGroups)
  {
    for (const CCountryTag& Member : pGroup->GetMembers())
    {
      CCountry* pCountry = Member.IsValid() ? Member.AccessCountry() : nullptr;
      if (pCountry != nullptr)
        pCountry->AccessTechnology().JoinSharingGroup(pGroup);
    }
  }
}

bool CGameState::CheckMapInGoodState()
{
  CQorCrashReporter::SetValue("IsMapInGoodState", "no");
  if (CMap::HasInstance() && CMap::GetInstance().IsInGoodState())
    return true;
  CString sTitle;
  Localize(sTitle, "MAP_LOADING_ERROR_TITLE");
  CString sText;
  for (const char* pszKey : {"MAP_LOADING_ERROR_INTRO", "MAP_LOADING_ERROR_GENERAL_MITIGATION_PRELUDE",
                             "MAP_LOADING_ERROR_MITIGATION_STEAM", "MAP_LOADING_ERROR_GENERAL_MITIGATION_EPILOG"})
  {
    CString sPart;
    Localize(sPart, pszKey);
    sText += sPart;
  }
  ShowMessageBox(sText.c_str(), sTitle.c_str(), true);
  return false;
}
