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
  if (OnStep)
    OnStep();
}

void CRecordingCountry::UpdateWeekly() { RecordStep("UpdateWeekly"); }

void CRecordingCountry::UpdateMonthly() { RecordStep("UpdateMonthly"); }

void CRecordingCountry::UpdateYearly() { RecordStep("UpdateYearly"); }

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

CTickRig::CTickRig()
    : World(CTestWorld::DefaultSpec(), std::make_unique<CRecordingGameState>(Recorder)), Application(Recorder),
      Idler(Recorder)
{
  ThreadSetMainThread();
  ResetTickSwitches();
  InitReferenceTables(0, 1);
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
