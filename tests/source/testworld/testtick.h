#pragma once
// The test world's clock: doubles for everything the game state's hourly
// tick talks to, each recording into one shared CTickRecorder which
// operation ran, on which object and on which thread, in the order they ran.
//
//   CTickRig Rig;                                 // world, idler, clock, ...
//   Rig.World.GameState().SetCurrentDate(CGameDate(CString("1936.12.31.24")));
//   Rig.Tick();
//   CHECK(Rig.Recorder.Operations() == std::vector<std::string>{...});
//
// What records:
//   CRecordingGameState   "UpdateHourly", "UpdateDaily" (then the real
//                         phases); makes CRecordingCountry countries
//   CRecordingCountry     every step of the tick, as "UpdateWeekly:GER";
//                         the steps of the hourly and daily passes
//                         (IsPassStep) from worker threads too; each
//                         country also keeps its own steps in order, with
//                         the seed of a parallel step ("UpdateDailyParallel
//                         (1234)"), and answers a settable factory figure
//   CRecordingIdler       "OnHourTick" ... "OnYearTick"
//   CRecordingApplication "Frame" (RunFrame's update and draw); notes
//                         whether random draws were forbidden during it
//   CRecordingSync        "CompareChecksums", "CalcSectionChecksums(full)" or
//                         "CalcSectionChecksums", "PostClientPing",
//                         "PostClientOutOfSync"
//   CRecordingUnit        "Detach:<name>", "~Unit:<name>"
//
// A hook (std::function) on each double lets a test act at that moment:
// move the fake clock, queue a deletion, ask the queue (a country's hook runs
// in its weekly, monthly and yearly steps).
//
// The rig's countries are initialised as a new game's are (each has its AI
// and trade record), and the game's random generator is seeded alike for
// every rig.
//
// The fake clock replaces the platform's performance counter, which the
// core's clock helpers (and so the application clock of CSysConfig and the
// application's frame timing) read. The main thread is registered for the
// rig's lifetime.

#include "source/testworld/testgraphmap.h"
#include "source/testworld/testworld.h"

#include "country.h"
#include "gamestate.h"
#include "gamesynchronizationmanager.h"
#include "ingameidler.h"
#include "units/unit.h"

#include "karvanelib/application.h"
#include "karvanelib/session.h"
#include "karvanelib/sysconfig.h"
#include "platform/platform_sysinfo.h"

#include "qor_core/log.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CTickRecorder
{
public:
  struct SEvent
  {
    std::string sOperation; // "Operation" or "Operation:object"
    std::thread::id Thread;
  };

  // Whether an operation is a country's step of the hourly or daily passes
  // ("UpdateHourlyParallel:GER", ...).
  static bool IsPassStep(const std::string& sOperation);

  void Record(const std::string& sOperation);
  std::vector<SEvent> Events() const;
  // The operations in order.
  std::vector<std::string> Operations() const;
  // The operations in order, those equal to sSkipped left out.
  std::vector<std::string> OperationsWithout(const std::string& sSkipped) const;
  size_t Count(const std::string& sOperation) const;
  void Clear();

private:
  mutable std::mutex _Mutex;
  std::vector<SEvent> _Events;
};

// The platform's performance counter, moved by hand (nanoseconds; never 0).
class CFakeTickClock
{
public:
  CFakeTickClock();
  ~CFakeTickClock();
  CFakeTickClock(const CFakeTickClock&) = delete;
  CFakeTickClock& operator=(const CFakeTickClock&) = delete;

  void AdvanceSeconds(double fSeconds);

private:
  PlatformPerformanceCounterSource _pPrevious;
};

class CRecordingCountry : public CCountry
{
public:
  CRecordingCountry(CTickRecorder& Recorder, CCountryTag Tag, const CString& sTagText)
      : CCountry(Tag, sTagText), _Recorder(Recorder)
  {
  }
  void UpdateHourlyParallel(int32_t nRandomSeed) override;
  void UpdateHourlyTerritory(int32_t nRandomSeed) override;
  void UpdateHourlyCaches(int32_t nRandomSeed) override;
  void UpdateTheatresAndLeaders() override;
  void UpdateUnits() override;
  void UpdatePostHourly() override;
  void UpdatePlayerCareerHourly() override;
  void UpdateRadarIntel() override;
  void DailyOperationsStep() override;
  void DailyDecryptionStep() override;
  void UpdateOccupationDaily() override;
  void UpdateDailyParallel(int32_t nRandomSeed) override;
  void UpdateDaily() override;
  void UpdatePostDailyParallel() override;
  void UpdateWeekly() override;
  void UpdateMonthly() override;
  void UpdateYearly() override;
  void UpdateWithoutAI() override;

  int32_t GetFactoryTotal() const override { return nFactories; }

  // This country's steps in order; only its own task writes them.
  const std::vector<std::string>& GetSteps() const { return _Steps; }

  // Runs after the country's weekly, monthly or yearly step was recorded.
  std::function<void()> OnStep;
  // Runs in each of the country's steps of a parallel pass, on the pass's
  // thread, after the step was recorded.
  std::function<void()> OnParallelStep;
  int32_t nFactories = 0;

private:
  void RecordStep(const char* pszStep);
  void RecordSeededStep(const char* pszStep, int32_t nRandomSeed);
  void RecordParallelStep(const char* pszStep);
  CTickRecorder& _Recorder;
  std::vector<std::string> _Steps;
};

class CRecordingGameState : public CGameState
{
public:
  explicit CRecordingGameState(CTickRecorder& Recorder) : _Recorder(Recorder) {}
  void UpdateHourly() override;
  void UpdateDaily() override;

  // Runs inside the hourly update, after it was recorded.
  std::function<void()> OnHourly;

protected:
  CCountry* CreateCountry(CCountryTag Tag, const CString& sTagText) override;

private:
  CTickRecorder& _Recorder;
};

class CRecordingIdler : public CInGameIdler
{
public:
  explicit CRecordingIdler(CTickRecorder& Recorder) : _Recorder(Recorder) {}
  void OnHourTick() override { _Recorder.Record("OnHourTick"); }
  void OnDayTick() override { _Recorder.Record("OnDayTick"); }
  void OnWeekTick() override { _Recorder.Record("OnWeekTick"); }
  void OnMonthTick() override { _Recorder.Record("OnMonthTick"); }
  void OnMidYearTick() override { _Recorder.Record("OnMidYearTick"); }
  void OnYearTick() override { _Recorder.Record("OnYearTick"); }

private:
  CTickRecorder& _Recorder;
};

class CRecordingApplication : public CApplication
{
public:
  explicit CRecordingApplication(CTickRecorder& Recorder) : _Recorder(Recorder) {}

  // Frames that saw random draws allowed, in their update or their draw.
  int32_t GetFramesWithRandomAllowed() const { return _nFramesWithRandomAllowed; }
  // Runs in the draw of every frame.
  std::function<void()> OnDraw;

protected:
  void UpdateFrame() override;
  void DrawFrame() override;

private:
  CTickRecorder& _Recorder;
  int32_t _nFramesWithRandomAllowed = 0;
};

// Installs itself as the process's synchronisation manager while it lives.
class CRecordingSync : public CGameSynchronizationManager
{
public:
  explicit CRecordingSync(CTickRecorder& Recorder);
  ~CRecordingSync() override;

  void CalcSectionChecksums(bool bIncludeFullState) override;
  bool CompareChecksums(const CQorArray<int32_t>& Other, CQorArray<int32_t>& Differing) override;
  void PostClientPing(CSession& Session, const CGameDate& Date, int32_t nMachineId) override;
  void PostClientOutOfSync(CSession& Session, CCountryTag Player, const CString& sHumanName,
                           const CQorArray<int32_t>& Differing) override;

  // What the last ping and out-of-sync report carried.
  CGameDate LastPingDate;
  int32_t nLastPingMachine = -1;
  CCountryTag LastOutOfSyncPlayer;
  CQorArray<int32_t> LastOutOfSyncSections;

private:
  CTickRecorder& _Recorder;
};

// A network server that sends nothing anywhere: a session with one is a
// multiplayer game.
class CSilentServer : public CServer
{
public:
  void PostCommand(CCommand* pCommand) override;
  void Update(bool /*bWaitForTraffic*/) override {}
  void ThreadedUpdate() override {}
  void ForwardCommand(CCommand* pCommand) override;
  bool Connect() override { return true; }
  int32_t GetConnectionAddress(int32_t /*nUser*/) override { return -1; }
  uint16_t GetConnectionPort(int32_t /*nUser*/) override { return 65535; }
  void KickMachine(int32_t /*nMachine*/) override {}
  void BanMachine(int32_t /*nMachine*/) override {}
  void SendRaw(int32_t /*nConnection*/, const void* /*pData*/, int32_t /*nSize*/) override {}
  CString GetAddressText(int32_t /*nConnection*/) override { return CString(); }
  int32_t GetNumConnections() override { return 0; }
};

// Installs itself as the logger while it lives and keeps every line with its
// category.
class CTickLogRecorder : public CLogger
{
public:
  struct SLine
  {
    int32_t nCategory;
    std::string sText;
  };

  // Makes a new recorder the current logger (the logging owns it; the rig
  // puts the null logger back when it ends).
  static CTickLogRecorder& Install();
  void Log(int32_t nCategory, const CString& sFile, int32_t nLine, const CString& sText) override;
  int32_t GetLoggerKind() const override { return 100; }

  // The texts logged under the category, in order.
  std::vector<std::string> Lines(int32_t nCategory) const;

private:
  CTickLogRecorder() = default;
  mutable std::mutex _Mutex;
  std::vector<SLine> _Lines;
};

class CRecordingUnit : public CUnit
{
public:
  CRecordingUnit(CTickRecorder& Recorder, int32_t nKind, CCountryTag Owner, const char* pszName);
  ~CRecordingUnit() override;
  void Detach() override;

  // Runs in Detach, after it was recorded.
  std::function<void()> OnDetach;

private:
  CTickRecorder& _Recorder;
};

// The default test world under a recording game state, with a current idler
// (no session, no lobby) whose application draws the frames, the application
// clock, the fake performance counter and the main thread registered. The
// process-wide switches the tick reads (frame smoothing, human AI, the
// multiplayer debug settings) are at their defaults while it lives and after.
class CTickRig
{
public:
  explicit CTickRig(const CTestWorld::SLayout& Layout = CTestWorld::DefaultLayout());
  ~CTickRig();
  CTickRig(const CTickRig&) = delete;
  CTickRig& operator=(const CTickRig&) = delete;

  CRecordingGameState& GameState() { return static_cast<CRecordingGameState&>(World.GameState()); }
  CRecordingCountry& Country(const char* pszTag) { return static_cast<CRecordingCountry&>(World.Country(pszTag)); }
  // One hour with the host's checksums (none by default).
  void Tick(const CQorArray<int32_t>& Received = CQorArray<int32_t>());

  CTickRecorder Recorder;
  CFakeTickClock Clock;
  CSysConfig Config;
  CTestWorld World;
  CRecordingApplication Application;
  CRecordingIdler Idler;
};

// A rig whose world stands on a graph map (testgraphmap.h) of one land
// province per state, each state owned by the country named for it (an
// empty name: nobody), so that exactly those countries exist:
//
//   COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
//   Owned.Rig.Tick();
class COwnedStatesRig
{
public:
  COwnedStatesRig(const CTestWorld::SLayout& Layout, const std::vector<std::string>& Owners);

  // In this order: the map goes first.
  CTestGraphMap Graph;
  CTickRig Rig;
};
