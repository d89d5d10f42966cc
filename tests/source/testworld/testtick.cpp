#include "source/testworld/testtick.h"

#include "consoleswitches.h"

#include "karvanelib/oos_checks.h"
#include "karvanelib/order.h"
#include "karvanelib/random.h"

#include "qor_core/thread/qor_thread.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<int64_t> s_nFakeTickCounter{1000000000};

int64_t ReadFakeTickCounter() { return s_nFakeTickCounter.load(); }

void ResetTickSwitches()
{
  CConsoleSwitches::SetFrameSmoothing(true);
  CConsoleSwitches::SetHumanAI(false);
  SetHardOutOfSync(false);
  SetLogChecksumMembers(false);
  DisableRandomLog();
  SetCacheRandom(false);
}
} // namespace

// CTickRecorder ---------------------------------------------------------------

bool CTickRecorder::IsPassStep(const std::string& sOperation)
{
  static const char* const s_apszPassSteps[] = {
      "UpdateHourlyParallel:", "UpdateHourlyTerritory:", "UpdateHourlyCaches:", "UpdateTheatresAndLeaders:",
      "UpdateUnits:",          "UpdatePostHourly:",      "UpdatePlayerCareerHourly:", "UpdateRadarIntel:",
      "DailyOperationsStep:",  "DailyDecryptionStep:",   "UpdateOccupationDaily:", "UpdateDailyParallel:",
      "UpdateDaily:",          "UpdatePostDailyParallel:", "UpdateWithoutAI:"};
  for (const char* pszStep : s_apszPassSteps)
  {
    if (sOperation.rfind(pszStep, 0) == 0)
      return true;
  }
  return false;
}

void CTickRecorder::Record(const std::string& sOperation)
{
  std::lock_guard<std::mutex> Lock(_Mutex);
  _Events.push_back({sOperation, std::this_thread::get_id()});
}

std::vector<CTickRecorder::SEvent> CTickRecorder::Events() const
{
  std::lock_guard<std::mutex> Lock(_Mutex);
  return _Events;
}

std::vector<std::string> CTickRecorder::Operations() const
{
  std::vector<std::string> Operations;
  for (const SEvent& Event : Events())
    Operations.push_back(Event.sOperation);
  return Operations;
}

std::vector<std::string> CTickRecorder::OperationsWithout(const std::string& sSkipped) const
{
  std::vector<std::string> Operations = this->Operations();
  Operations.erase(std::remove(Operations.begin(), Operations.end(), sSkipped), Operations.end());
  return Operations;
}

size_t CTickRecorder::Count(const std::string& sOperation) const
{
  const std::vector<std::string> Operations = this->Operations();
  return static_cast<size_t>(std::count(Operations.begin(), Operations.end(), sOperation));
}

void CTickRecorder::Clear()
{
  std::lock_guard<std::mutex> Lock(_Mutex);
  _Events.clear();
}

// CFakeTickClock -----------------------------------------------------------------

CFakeTickClock::CFakeTickClock() : _pPrevious(PlatformSetPerformanceCounterSource(&ReadFakeTickCounter))
{
  s_nFakeTickCounter = 1000000000;
}

CFakeTickClock::~CFakeTickClock() { PlatformSetPerformanceCounterSource(_pPrevious); }

void CFakeTickClock::AdvanceSeconds(double fSeconds) { s_nFakeTickCounter += static_cast<int64_t>(fSeconds * 1e9); }

// Countries and game state ----------------------------------------------------------

void CRecordingCountry::RecordStep(const char* pszStep)
{
  _Recorder.Record(std::string(pszStep) + ":" + GetTagText().c_str());
  _Steps.push_back(pszStep);
}

void CRecordingCountry::RecordSeededStep(const char* pszStep, int32_t nRandomSeed)
{
  _Recorder.Record(std::string(pszStep) + ":" + GetTagText().c_str());
  _Steps.push_back(std::string(pszStep) + "(" + std::to_string(nRandomSeed) + ")");
  if (OnParallelStep)
    OnParallelStep();
}

void CRecordingCountry::RecordParallelStep(const char* pszStep)
{
  RecordStep(pszStep);
  if (OnParallelStep)
    OnParallelStep();
}

void CRecordingCountry::UpdateHourlyParallel(int32_t nRandomSeed)
{
  RecordSeededStep("UpdateHourlyParallel", nRandomSeed);
  CCountry::UpdateHourlyParallel(nRandomSeed);
}

void CRecordingCountry::UpdateHourlyTerritory(int32_t nRandomSeed)
{
  RecordSeededStep("UpdateHourlyTerritory", nRandomSeed);
  CCountry::UpdateHourlyTerritory(nRandomSeed);
}

void CRecordingCountry::UpdateHourlyCaches(int32_t nRandomSeed)
{
  RecordSeededStep("UpdateHourlyCaches", nRandomSeed);
  CCountry::UpdateHourlyCaches(nRandomSeed);
}

void CRecordingCountry::UpdateTheatresAndLeaders()
{
  RecordStep("UpdateTheatresAndLeaders");
  CCountry::UpdateTheatresAndLeaders();
}

void CRecordingCountry::UpdateUnits()
{
  RecordStep("UpdateUnits");
  CCountry::UpdateUnits();
}

void CRecordingCountry::UpdatePostHourly()
{
  RecordStep("UpdatePostHourly");
  CCountry::UpdatePostHourly();
}

void CRecordingCountry::UpdatePlayerCareerHourly()
{
  RecordStep("UpdatePlayerCareerHourly");
  CCountry::UpdatePlayerCareerHourly();
}

void CRecordingCountry::UpdateRadarIntel()
{
  RecordStep("UpdateRadarIntel");
  CCountry::UpdateRadarIntel();
}

void CRecordingCountry::DailyOperationsStep()
{
  RecordStep("DailyOperationsStep");
  CCountry::DailyOperationsStep();
}

void CRecordingCountry::DailyDecryptionStep()
{
  RecordStep("DailyDecryptionStep");
  CCountry::DailyDecryptionStep();
}

void CRecordingCountry::UpdateOccupationDaily()
{
  RecordStep("UpdateOccupationDaily");
  CCountry::UpdateOccupationDaily();
}

void CRecordingCountry::UpdateDailyParallel(int32_t nRandomSeed)
{
  RecordSeededStep("UpdateDailyParallel", nRandomSeed);
  CCountry::UpdateDailyParallel(nRandomSeed);
}

void CRecordingCountry::UpdateDaily()
{
  RecordStep("UpdateDaily");
  CCountry::UpdateDaily();
}

void CRecordingCountry::UpdatePostDailyParallel()
{
  RecordParallelStep("UpdatePostDailyParallel");
  CCountry::UpdatePostDailyParallel();
}

void CRecordingCountry::UpdateWeekly()
{
  RecordStep("UpdateWeekly");
  if (OnStep)
    OnStep();
}

void CRecordingCountry::UpdateMonthly()
{
  RecordStep("UpdateMonthly");
  if (OnStep)
    OnStep();
}

void CRecordingCountry::UpdateYearly()
{
  RecordStep("UpdateYearly");
  if (OnStep)
    OnStep();
}

void CRecordingCountry::UpdateWithoutAI()
{
  RecordStep("UpdateWithoutAI");
  CCountry::UpdateWithoutAI();
}

void CRecordingGameState::UpdateHourly()
{
  _Recorder.Record("UpdateHourly");
  CGameState::UpdateHourly();
  if (OnHourly)
    OnHourly();
}

void CRecordingGameState::UpdateDaily()
{
  _Recorder.Record("UpdateDaily");
  CGameState::UpdateDaily();
}

CCountry* CRecordingGameState::CreateCountry(CCountryTag Tag, const CString& sTagText)
{
  return new CRecordingCountry(_Recorder, Tag, sTagText);
}

// Application ---------------------------------------------------------------------------

void CRecordingApplication::UpdateFrame()
{
  if (!IsRandomForbidden())
    ++_nFramesWithRandomAllowed;
}

void CRecordingApplication::DrawFrame()
{
  _Recorder.Record("Frame");
  if (!IsRandomForbidden())
    ++_nFramesWithRandomAllowed;
  if (OnDraw)
    OnDraw();
}

// Synchronisation -------------------------------------------------------------------------

CRecordingSync::CRecordingSync(CTickRecorder& Recorder) : _Recorder(Recorder) { SetInstance(this); }

CRecordingSync::~CRecordingSync() { SetInstance(nullptr); }

void CRecordingSync::CalcSectionChecksums(bool bIncludeFullState)
{
  _Recorder.Record(bIncludeFullState ? "CalcSectionChecksums(full)" : "CalcSectionChecksums");
  CGameSynchronizationManager::CalcSectionChecksums(bIncludeFullState);
}

bool CRecordingSync::CompareChecksums(const CQorArray<int32_t>& Other, CQorArray<int32_t>& Differing)
{
  _Recorder.Record("CompareChecksums");
  return CGameSynchronizationManager::CompareChecksums(Other, Differing);
}

void CRecordingSync::PostClientPing(CSession& /*Session*/, const CGameDate& Date, int32_t nMachineId)
{
  _Recorder.Record("PostClientPing");
  LastPingDate = Date;
  nLastPingMachine = nMachineId;
}

void CRecordingSync::PostClientOutOfSync(CSession& /*Session*/, CCountryTag Player, const CString& /*sHumanName*/,
                                         const CQorArray<int32_t>& Differing)
{
  _Recorder.Record("PostClientOutOfSync");
  LastOutOfSyncPlayer = Player;
  LastOutOfSyncSections = Differing;
}

// Server and log ------------------------------------------------------------------------------

void CSilentServer::PostCommand(CCommand* pCommand) { delete pCommand; }

void CSilentServer::ForwardCommand(CCommand* pCommand) { delete pCommand; }

CTickLogRecorder& CTickLogRecorder::Install()
{
  CTickLogRecorder* pRecorder = new CTickLogRecorder;
  SetLogger(pRecorder);
  return *pRecorder;
}

void CTickLogRecorder::Log(int32_t nCategory, const CString& /*sFile*/, int32_t /*nLine*/, const CString& sText)
{
  std::lock_guard<std::mutex> Lock(_Mutex);
  _Lines.push_back({nCategory, sText.c_str()});
}

std::vector<std::string> CTickLogRecorder::Lines(int32_t nCategory) const
{
  std::lock_guard<std::mutex> Lock(_Mutex);
  std::vector<std::string> Texts;
  for (const SLine& Line : _Lines)
  {
    if (Line.nCategory == nCategory)
      Texts.push_back(Line.sText);
  }
  return Texts;
}

// Units ---------------------------------------------------------------------------------------

CRecordingUnit::CRecordingUnit(CTickRecorder& Recorder, int32_t nKind, CCountryTag Owner, const char* pszName)
    : CUnit(nKind, Owner), _Recorder(Recorder)
{
  SetName(CString(pszName));
}

CRecordingUnit::~CRecordingUnit() { _Recorder.Record(std::string("~Unit:") + GetName().c_str()); }

void CRecordingUnit::Detach()
{
  _Recorder.Record(std::string("Detach:") + GetName().c_str());
  if (OnDetach)
    OnDetach();
}

// The rig ---------------------------------------------------------------------------------------

CTickRig::CTickRig(const CTestWorld::SLayout& Layout)
    : World(Layout, std::make_unique<CRecordingGameState>(Recorder)), Application(Recorder),
      Idler(Recorder)
{
  ThreadSetMainThread();
  ResetTickSwitches();
  InitReferenceTables(0, 1);
  // A new game seeds the game's generator and initialises every country.
  GetEngineRandom().Seed(1936);
  for (int32_t i = 0; i < World.GameState().GetNumberOfCountries(); ++i)
    World.GameState().AccessCountryByIndex(i)->Initialize();
  Idler.SetApplication(&Application);
  SetCurrentIdler(&Idler);
}

CTickRig::~CTickRig()
{
  SetCurrentIdler(nullptr);
  ResetTickSwitches();
  SetLogger(nullptr);
}

void CTickRig::Tick(const CQorArray<int32_t>& Received) { GameState().HandleHourlyTick(Received); }

namespace
{
std::vector<CTestGraphMap::SProvinceShape> OneProvinceEach(size_t nStates)
{
  return std::vector<CTestGraphMap::SProvinceShape>(nStates, CTestGraphMap::SProvinceShape());
}

std::vector<CTestGraphMap::SStateShape> StatesOfOneProvince(size_t nStates)
{
  std::vector<CTestGraphMap::SStateShape> States;
  for (size_t i = 0; i < nStates; ++i)
    States.emplace_back(std::vector<int32_t>{static_cast<int32_t>(i) + 1});
  return States;
}
} // namespace

COwnedStatesRig::COwnedStatesRig(const CTestWorld::SLayout& Layout, const std::vector<std::string>& Owners)
    : Graph(OneProvinceEach(Owners.size()), StatesOfOneProvince(Owners.size())), Rig(Layout)
{
  Rig.GameState().SetupMap();
  for (size_t i = 0; i < Owners.size(); ++i)
  {
    if (!Owners[i].empty())
      Rig.World.State(static_cast<int32_t>(i) + 1).SetOwner(Rig.World.Tag(Owners[i].c_str()), true, false);
  }
}
