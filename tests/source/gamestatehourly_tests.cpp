// The hourly update: which countries take part, the countries' parallel and
// serial passes, delivery routes, the ranking of the majors and the
// automatic pause.

#include "gamestate.h"

#include "ai/countryai.h"
#include "ai/strategicai.h"
#include "country.h"
#include "defines_game.h"
#include "defines_intel.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/faction.h"
#include "diplomacy/idiplomacystatus.h"
#include "diplomacy/irelationstatus.h"
#include "gamelobby.h"
#include "ingameidler.h"
#include "intel/countryintel.h"
#include "politics/decision.h"
#include "politics/decisionstatus.h"
#include "support/define_override.h"
#include "source/testworld/testtick.h"
#include "supply/countrytrade.h"
#include "supply/resourcedeliveryroute.h"
#include "support/assert_capture.h"

#include "karvanelib/random.h"
#include "karvanelib/session.h"

#include "qor_core/log.h"
#include "qor_core/thread/test_watchdog.h"

#include <catch2/catch.hpp>

#include <tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Steps = std::vector<std::string>;

// The countries of the ranking: five of the tag files and a dynamic slot.
const CTestWorld::SLayout RANKING_COUNTRIES{{"---", "GER", "ENG", "FRA", "ITA", "SOV"}, {"D01"}};

// The relations of one country as the delivery routes read them: trade with
// the listed country indices, nothing else.
class CTradingDiplomacy : public IDiplomacyStatus
{
public:
  explicit CTradingDiplomacy(std::set<int> TradePartners) : _TradePartners(std::move(TradePartners)) {}

  const CQorArray<IRelation*, int>& GetAllActiveRelations() const override { return _Relations; }
  bool HasSameNonNullFaction(ICountryTagRef /*Other*/) const override { return false; }
  const IRelationStatus* GetRelationStatus(ICountryTagRef Other) const override
  {
    return _TradePartners.count(Other.GetIndex()) != 0 ? &_Trading : &_Embargoed;
  }
  bool IsAtWar(int /*nMode*/) const override { return false; }
  const CQorArray<CCountryTag>& GetEnemiesAtWar() const override { return _Enemies; }
  bool HasFactionMember(ICountryTagRef /*Other*/) const override { return false; }
  bool IsFactionLeader() const override { return false; }

private:
  class CStatus : public IRelationStatus
  {
  public:
    explicit CStatus(bool bTrade) : _bTrade(bTrade) {}
    bool HasWarRelation() const override { return false; }
    bool HasMilitaryAccess() const override { return false; }
    bool HasSecondAccess() const override { return false; }
    bool IsTargetSubject() const override { return false; }
    bool IsTargetOverlord() const override { return false; }
    bool HasFriendlyRelation() const override { return false; }
    bool CanImportFrom() const override { return _bTrade; }

  private:
    bool _bTrade;
  };

  std::set<int> _TradePartners;
  CStatus _Trading{true};
  CStatus _Embargoed{false};
  CQorArray<IRelation*, int> _Relations;
  CQorArray<CCountryTag> _Enemies;
};

// The records as (supplier, partner) tag texts.
std::vector<std::pair<std::string, std::string>> RecordPairs(const CQorArray<CGameState::SDeliveryRouteRecord>& Records)
{
  std::vector<std::pair<std::string, std::string>> Pairs;
  for (const CGameState::SDeliveryRouteRecord& Record : Records)
    Pairs.emplace_back(Record._pSupplier->GetOwner().GetTagText().c_str(),
                       Record._pPartner->GetOwner().GetTagText().c_str());
  return Pairs;
}
} // namespace

TEST_CASE("The hour's countries exist or live in exile: each runs every parallel step once with the pass's seed, "
          "the existing ones the serial steps in index order on the main thread",
          "[gamestate][hourly]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTickRig& Rig = Owned.Rig;
  Rig.Country("FRA").AccessDiplomacyStatus().BecomeExile(Rig.World.Tag("ENG"));
  Rig.GameState().SetPlayer(Rig.World.Tag("ENG"));
  Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.10.5")));
  Rig.Tick();

  CQorArray<int32_t> Expected;
  for (int32_t nIndex : {1, 2, 3})
    Expected.PushBack(nIndex);
  CHECK(Rig.GameState().GetActiveCountryIndices() == Expected);

  const std::string& sFirst = Rig.Country("GER").GetSteps().at(0);
  const std::string sSeed = sFirst.substr(sFirst.find('('));
  const Steps Parallel = {"UpdateHourlyParallel" + sSeed, "UpdateHourlyTerritory" + sSeed,
                          "UpdateHourlyCaches" + sSeed};
  Steps Existing = Parallel;
  Existing.insert(Existing.end(), {"UpdateTheatresAndLeaders", "UpdateUnits", "UpdatePostHourly"});
  CHECK(Rig.Country("GER").GetSteps() == Existing);
  Existing.push_back("UpdatePlayerCareerHourly");
  CHECK(Rig.Country("ENG").GetSteps() == Existing);
  // A government in exile takes part in the parallel passes only.
  CHECK(Rig.Country("FRA").GetSteps() == Parallel);
  for (const char* pszTag : {"---", "ITA", "D01"})
    CHECK(Rig.Country(pszTag).GetSteps().empty());

  Steps Serial;
  for (const CTickRecorder::SEvent& Event : Rig.Recorder.Events())
  {
    if (Event.sOperation.rfind("UpdateHourly", 0) == 0)
      continue;
    if (CTickRecorder::IsPassStep(Event.sOperation))
    {
      Serial.push_back(Event.sOperation);
      CHECK(Event.Thread == std::this_thread::get_id());
    }
  }
  CHECK(Serial == Steps{"UpdateTheatresAndLeaders:GER", "UpdateTheatresAndLeaders:ENG", "UpdateUnits:GER",
                        "UpdateUnits:ENG", "UpdatePostHourly:GER", "UpdatePostHourly:ENG",
                        "UpdatePlayerCareerHourly:ENG"});
}

TEST_CASE("A parallel step that draws from the game's generator is reported, and the passes leave draws allowed",
          "[gamestate][hourly][daily][random]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTickRig& Rig = Owned.Rig;
  CAssertCapture Capture;
  Rig.Country("GER").OnParallelStep = [] { RandomInt(__FILE__, __LINE__); };
  // The first hour of a day: three hourly and two daily parallel steps.
  Rig.GameState().SetCurrentDate(CGameDate(CString("1936.3.10.24")));
  Rig.Tick();

  CHECK(Capture.Count("!IsForbidden() && \"Calling random inside forbidden area! This will cause OUT OF SYNC!\"") == 5);
  CHECK(Capture.Count() == 5);
  CHECK_FALSE(IsRandomForbidden());
}

TEST_CASE("The first hour activates the AI of every country taking part and sets up the existing countries' "
          "strategy layers",
          "[gamestate][hourly][ai]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTickRig& Rig = Owned.Rig;
  Rig.Country("FRA").AccessDiplomacyStatus().BecomeExile(Rig.World.Tag("ENG"));
  Rig.Tick();

  for (const char* pszTag : {"GER", "ENG", "FRA"})
  {
    CAPTURE(pszTag);
    CHECK(Rig.Country(pszTag).GetAI()->IsActive());
    CHECK(Rig.Country(pszTag).GetAI()->GetOwner() == &Rig.Country(pszTag));
  }
  CHECK(Rig.Country("GER").GetAI()->GetStrategy()->IsInitialized());
  CHECK(Rig.Country("GER").GetAI()->GetStrategy()->HasUpdatedOnce());
  // A country without states has no strategy to set up yet.
  CHECK_FALSE(Rig.Country("FRA").GetAI()->GetStrategy()->IsInitialized());
  CHECK_FALSE(Rig.Country("ITA").GetAI()->IsActive());
}

TEST_CASE("The majors are the existing countries with the most factories, at least two, ties to the lower index",
          "[gamestate][hourly][majors]")
{
  struct SCase
  {
    const char* pszName;
    int32_t nMinMajors;
    int32_t nBaseIndex;
    std::vector<std::string> Existing;
    std::vector<int32_t> Factories; // GER, ENG, FRA, ITA, SOV
    std::vector<std::string> Majors;
    const char* pszBase; // null: unchanged
    int32_t nAverageRaw;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"ties keep the lower index", 3, 0, {"GER", "ENG", "FRA", "ITA", "SOV"}, {10, 20, 20, 5, 20},
       {"ENG", "FRA", "SOV"}, "ENG", 20000},
      {"a later country with more takes the last place", 2, 1, {"GER", "ENG", "FRA", "ITA", "SOV"},
       {3, 1, 2, 0, 4}, {"SOV", "GER"}, "GER", 3500},
      {"a minimum of 0 keeps two", 0, 0, {"GER", "ENG", "FRA"}, {1, 3, 2, 0, 0}, {"ENG", "FRA"}, "ENG", 2500},
      {"a minimum of 1 keeps two", 1, 0, {"GER", "ENG", "FRA"}, {1, 3, 2, 0, 0}, {"ENG", "FRA"}, "ENG", 2500},
      {"a base index beyond the list takes the last", 2, 7, {"GER", "ENG", "FRA"}, {1, 3, 2, 0, 0},
       {"ENG", "FRA"}, "FRA", 2500},
      {"a negative base index takes the first", 2, -3, {"GER", "ENG", "FRA"}, {1, 3, 2, 0, 0}, {"ENG", "FRA"},
       "ENG", 2500},
      {"countries that do not exist are not ranked", 3, 0, {"ITA"}, {50, 50, 50, 7, 50}, {"ITA"}, "ITA", 7000},
      {"with no country the average is raw -1", 2, 0, {}, {50, 50, 50, 50, 50}, {}, nullptr, -1},
  }));
  CAPTURE(Case.pszName);
  const CDefineOverride<int32_t> MinMajors(NDefines::NCountry::MIN_MAJOR_COUNTRIES, Case.nMinMajors);
  const CDefineOverride<int32_t> BaseIndex(NDefines::NCountry::BASE_TENSION_MAJOR_COUNTRY_INDEX, Case.nBaseIndex);
  // One state for each country the case lets exist.
  COwnedStatesRig Owned(RANKING_COUNTRIES, Case.Existing);
  CTickRig& Rig = Owned.Rig;
  const std::vector<std::string> Tags = {"GER", "ENG", "FRA", "ITA", "SOV"};
  for (size_t i = 0; i < Tags.size(); ++i)
  {
    Rig.Country(Tags[i].c_str()).nFactories = Case.Factories[i];
    // A flag of an earlier ranking does not survive.
    Rig.Country(Tags[i].c_str()).SetMayBecomeMajor(true);
  }
  Rig.Country("D01").SetMayBecomeMajor(true);
  CGameState& GameState = Rig.GameState();
  GameState.RankMajorCountries();

  std::vector<std::string> Majors;
  for (int32_t i = 1; i < GameState.GetNumberOfCountries(); ++i)
  {
    if (GameState.GetCountryByIndex(i)->MayBecomeMajor())
      Majors.push_back(GameState.GetCountryByIndex(i)->GetTagText().c_str());
  }
  std::vector<std::string> Expected = Case.Majors;
  std::sort(Expected.begin(), Expected.end(), [&Tags](const std::string& A, const std::string& B) {
    return std::find(Tags.begin(), Tags.end(), A) < std::find(Tags.begin(), Tags.end(), B);
  });
  CHECK(Majors == Expected);
  if (Case.pszBase != nullptr)
    CHECK(GameState.GetTensionScalingBaseCountry() == Rig.World.Tag(Case.pszBase));
  else
    CHECK_FALSE(GameState.GetTensionScalingBaseCountry().IsValid());
  CHECK(GameState.GetAverageMajorIC().GetRaw() == Case.nAverageRaw);
}

TEST_CASE("Delivery routes: the dirty ones, all at midnight, toward trading partners with a record, joined in "
          "country order",
          "[gamestate][hourly][trade]")
{
  CTickRig Rig;
  CGameState& GameState = Rig.GameState();
  // Germany trades with England and Italy, England with Germany only.
  CTradingDiplomacy Germany({2, 4});
  CTradingDiplomacy England({1});
  Rig.Country("GER").SetDiplomacyStandIn(&Germany);
  Rig.Country("ENG").SetDiplomacyStandIn(&England);
  // Italy keeps no trade record: the route toward it only loses its mark.
  Rig.Country("ITA").Reset();
  for (const char* pszTag : {"GER", "ENG"})
  {
    for (CResourceDeliveryRoute* pRoute : Rig.Country(pszTag).GetTrade()->GetDeliveryRoutes())
    {
      if (pRoute != nullptr)
        pRoute->ClearDirty();
    }
  }
  CResourceDeliveryRoute& GermanyToEngland = *Rig.Country("GER").GetTrade()->GetDeliveryRoute(2);
  CResourceDeliveryRoute& GermanyToItaly = *Rig.Country("GER").GetTrade()->GetDeliveryRoute(4);
  CResourceDeliveryRoute& EnglandToGermany = *Rig.Country("ENG").GetTrade()->GetDeliveryRoute(1);
  CResourceDeliveryRoute& EnglandToFrance = *Rig.Country("ENG").GetTrade()->GetDeliveryRoute(3);
  for (CResourceDeliveryRoute* pRoute : {&GermanyToEngland, &GermanyToItaly, &EnglandToGermany, &EnglandToFrance})
    pRoute->MarkDirty();
  // Measured times put England first.
  CQorArray<CCountry*> Hour;
  Hour.PushBack(&Rig.Country("ENG"));
  Hour.PushBack(&Rig.Country("GER"));

  SECTION("within a day only the dirty routes, in country order")
  {
    GameState.SetCurrentDate(CGameDate(CString("1936.3.10.5")));
    const CQorArray<CGameState::SDeliveryRouteRecord> Records = GameState.CollectDeliveryRoutes(Hour);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    CHECK(RecordPairs(Records) == Pairs{{"GER", "ENG"}, {"ENG", "GER"}});
    CHECK_FALSE(GermanyToItaly.IsDirty());
    // No trade with France: the route waits.
    CHECK(EnglandToFrance.IsDirty());

    GameState.UpdateDeliveryRoutes(Hour);
    CHECK_FALSE(GermanyToEngland.IsDirty());
    CHECK_FALSE(EnglandToGermany.IsDirty());
    CHECK(EnglandToFrance.IsDirty());
  }
  SECTION("at midnight every route toward a trading partner")
  {
    EnglandToGermany.ClearDirty();
    // The first hour of a day.
    GameState.SetCurrentDate(CGameDate(CString("1936.3.11.1")));
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    CHECK(RecordPairs(GameState.CollectDeliveryRoutes(Hour)) == Pairs{{"GER", "ENG"}, {"ENG", "GER"}});
  }
  SECTION("a government in exile is reached through its host's record and walks none of its own")
  {
    Rig.Country("ITA").AccessDiplomacyStatus().BecomeExile(Rig.World.Tag("ENG"));
    GermanyToItaly.MarkDirty();
    Hour.PushBack(&Rig.Country("ITA"));
    GameState.SetCurrentDate(CGameDate(CString("1936.3.10.5")));
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    CHECK(RecordPairs(GameState.CollectDeliveryRoutes(Hour)) ==
          Pairs{{"GER", "ENG"}, {"GER", "ENG"}, {"ENG", "GER"}});
  }
  Rig.Country("GER").SetDiplomacyStandIn(nullptr);
  Rig.Country("ENG").SetDiplomacyStandIn(nullptr);
}

TEST_CASE("The automatic pause pauses a single-player game after its hours and logs the time they took",
          "[gamestate][hourly][pause]")
{
  CTickRig Rig;
  CTickLogRecorder& Log = CTickLogRecorder::Install();
  CSession Session;
  const bool bNetwork = GENERATE(false, true);
  CAPTURE(bNetwork);
  if (bNetwork)
  {
    Session.SetServer(new CSilentServer);
    Rig.Idler.SetSession(&Session);
  }
  Rig.GameState().SetPauseInHours(2);
  Rig.Clock.AdvanceSeconds(0.25);
  Rig.Tick();
  CHECK_FALSE(Rig.Idler.IsPaused());
  CHECK(Log.Lines(LOG_KARVANE_ERROR).empty());
  Rig.Clock.AdvanceSeconds(0.5);
  Rig.Tick();
  // Paused only outside a network game; timed either way.
  CHECK(Rig.Idler.IsPaused() == !bNetwork);
  CHECK(Log.Lines(LOG_KARVANE_ERROR) == std::vector<std::string>{"time taken: 0.750\n"});
  Rig.Idler.SetSession(nullptr);
}

// Determinism ------------------------------------------------------------------------------

namespace
{
CFixedPoint Fixed(int32_t nRaw) { return CFixedPoint::FromRaw(nRaw); }

CQorArray<CFixedPoint> FixedArray(std::initializer_list<int32_t> RawValues)
{
  CQorArray<CFixedPoint> Result;
  for (int32_t nRaw : RawValues)
    Result.PushBack(Fixed(nRaw));
  return Result;
}

std::string Describe(const SCountryIntelInstance& Intel)
{
  return std::to_string(Intel._Civilian.GetRaw()) + "/" + std::to_string(Intel._Army.GetRaw()) + "/" +
         std::to_string(Intel._Navy.GetRaw()) + "/" + std::to_string(Intel._Air.GetRaw());
}

std::string Describe(const CQorArray<SCountryIntelInstance>& Intel)
{
  std::string sText;
  for (const SCountryIntelInstance& Entry : Intel)
    sText += Describe(Entry) + " ";
  return sText;
}

// A world in which every pass of an hour and a day has work: eight existing
// countries of which one is a government in exile as well, two factions,
// factories, intel to share, targeted decisions and trade.
class CBusyWorld
{
public:
  explicit CBusyWorld(uint32_t nTimingSeed)
      : _CountryLevel(NDefines::NIntel::COUNTRY_LEVEL_INTEL_MAXIMUMS, FixedArray({100000, 100000, 100000, 100000})),
        _Divisor(NDefines::NIntel::DYNAMIC_INTEL_SOURCE_EVENT_AGGREGAT_DIVISOR, Fixed(1000)),
        _Decay(NDefines::NIntel::DYNAMIC_INTEL_SOURCE_EVENT_MULT_DECAY, Fixed(900)),
        _Alliance(NDefines::NCountry::INTEL_FROM_ALLIANCE_FACTOR, Fixed(500)),
        _MinMajors(NDefines::NCountry::MIN_MAJOR_COUNTRIES, 3), _Owned(Countries(), Owners()), Rig(_Owned.Rig),
        _Trade(AllPartners())
  {
    CGameState& GameState = Rig.GameState();
    _Session.SetHost(true);
    _Lobby.SetGameRunning(true);
    Rig.Idler.SetSession(&_Session);
    Rig.Idler.SetLobby(&_Lobby);
    GameState.SetGameStarted(true);
    GameState.SetCurrentDate(CGameDate(CString("1936.3.10.20")));

    CDecisionCategory& Category = _Decisions.AddCategory(CString("political"));
    Category.AddDecision(CString("justify")).AccessTargets().SetTargeted(true, false);
    Category.AddDecision(CString("claim_state")).AccessTargets().SetTargeted(true, true);

    GameState.CreateFaction(Rig.World.Tag("GER"), CString("Axis"))
        ->AddMember(Rig.Country("ITA"), false, false, false, false, false, false);
    GameState.CreateFaction(Rig.World.Tag("ENG"), CString("Allies"))
        ->AddMember(Rig.Country("USA"), false, false, false, false, false, false);
    Rig.Country("SOV").AccessDiplomacyStatus().BecomeExile(Rig.World.Tag("ENG"));

    std::mt19937 Timings(nTimingSeed);
    for (int32_t i = 1; i < GameState.GetNumberOfCountries(); ++i)
    {
      CRecordingCountry& Country = static_cast<CRecordingCountry&>(*GameState.AccessCountryByIndex(i));
      Country.nFactories = (i * 7) % 5 + 10;
      Country.GetDecisionStatus()->RefreshAllowedDecisions();
      Country.SetDiplomacyStandIn(&_Trade);
      Country.GetTrade()->MarkRoutesDirty();
      for (int32_t nTarget = 1; nTarget < GameState.GetNumberOfCountries(); ++nTarget)
        Country.AccessCountryIntel().AddDynamicIntel(DYNAMIC_INTEL_SOURCE_EVENT, CCountryTag::FromCountryIndex(nTarget),
                                                    {Fixed(1000 * ((i * nTarget) % 7)), Fixed(500 * i), {}, {}});
      // What the countries' updates "took": another order for every seed.
      for (int32_t nSample = 0; nSample < 5; ++nSample)
        Country.AccessUpdateTimer().AddSample(static_cast<double>(Timings() % 1000) * 1e-3);
    }
  }

  ~CBusyWorld()
  {
    for (int32_t i = 1; i < Rig.GameState().GetNumberOfCountries(); ++i)
      Rig.GameState().AccessCountryByIndex(i)->SetDiplomacyStandIn(nullptr);
    Rig.Idler.SetSession(nullptr);
    Rig.Idler.SetLobby(nullptr);
  }

  // Everything the hourly and daily passes touch.
  std::string Dump()
  {
    CGameState& GameState = Rig.GameState();
    std::string sDump = GameState.GetCurrentDate().ToString().c_str();
    sDump += " base " + std::string(GameState.GetTensionScalingBaseCountry().GetTagText().c_str());
    sDump += " average " + std::to_string(GameState.GetAverageMajorIC().GetRaw());
    sDump += " ai " + std::to_string(GameState.GetAICountriesUpdated());
    sDump += " random " + std::to_string(GetEngineRandom().GetFirstStateWord()) + "/" +
             std::to_string(GetEngineRandom().GetIndex()) + "\n";
    for (int32_t i = 0; i < GameState.GetNumberOfCountries(); ++i)
    {
      CRecordingCountry& Country = static_cast<CRecordingCountry&>(*GameState.AccessCountryByIndex(i));
      sDump += std::string(Country.GetTagText().c_str()) + (Country.MayBecomeMajor() ? " major" : "") + "\n";
      for (const std::string& sStep : Country.GetSteps())
        sDump += sStep + " ";
      const CCountryIntel& Intel = Country.GetCountryIntel();
      sDump += "\nintel " + Describe(Intel.GetIntel()) + "\nshare " + Describe(Intel.GetAllianceShare()) +
               "\ndecrypted " + Describe(Intel.GetDecryptionIntel()) + "\ndecisions ";
      const CDecisionStatus& Decisions = *Country.GetDecisionStatus();
      for (const CTargetedDecision* pRecord : Decisions.GetTargetedDecisions())
        sDump += std::string(pRecord->GetDecision().GetName().c_str()) + ":" +
                 std::to_string(pRecord->GetTarget().GetTargetIndex()) + " ";
      sDump += std::to_string(Decisions.GetCountryTargetCandidates().GetSize()) + "/" +
               std::to_string(Decisions.GetStateTargetCandidates().GetSize()) + "\nai ";
      if (const CCountryAI* pAI = Country.GetAI())
      {
        sDump += std::to_string(pAI->IsActive()) + std::to_string(pAI->GetUpdateTimer().GetSampleCount());
        const CStrategicAI* pStrategy = const_cast<CCountryAI*>(pAI)->GetStrategy();
        sDump += " strategy " + std::to_string(pStrategy->IsInitialized()) + " " +
                 std::to_string(pStrategy->GetLocalRandomSeed()) + " " +
                 std::to_string(pStrategy->GetDaysUntilNextRebuildAccessList());
      }
      sDump += "\nroutes ";
      if (const CCountryTrade* pTrade = Country.GetTrade())
      {
        for (const CResourceDeliveryRoute* pRoute : pTrade->GetDeliveryRoutes())
          sDump += pRoute == nullptr ? "-" : (pRoute->IsDirty() ? "d" : "c");
      }
      sDump += "\n";
    }
    return sDump;
  }

private:
  static CTestWorld::SLayout Countries()
  {
    return {{"---", "GER", "ENG", "FRA", "ITA", "SOV", "USA", "JAP", "CHI"}, {"D01", "D02"}};
  }
  // Two states for every tag-file country.
  static std::vector<std::string> Owners()
  {
    std::vector<std::string> Owners;
    for (const char* pszTag : {"GER", "ENG", "FRA", "ITA", "SOV", "USA", "JAP", "CHI"})
      Owners.insert(Owners.end(), 2, pszTag);
    return Owners;
  }
  static std::set<int> AllPartners()
  {
    std::set<int> Partners;
    for (int i = 1; i <= 10; ++i)
      Partners.insert(i);
    return Partners;
  }

  const CDefineOverride<CQorArray<CFixedPoint>> _CountryLevel;
  const CDefineOverride<CFixedPoint> _Divisor;
  const CDefineOverride<CFixedPoint> _Decay;
  const CDefineOverride<CFixedPoint> _Alliance;
  const CDefineOverride<int32_t> _MinMajors;

  COwnedStatesRig _Owned;

public:
  CTickRig& Rig;

private:
  CTradingDiplomacy _Trade;
  CDecisionCategoryDatabase _Decisions;
  CSession _Session;
  CGameLobby _Lobby;
};

// A day and a few hours of the busy world at a thread count, with the
// countries' measured times drawn from a seed.
std::string RunBusyWorld(int32_t nThreads, uint32_t nTimingSeed)
{
  const tbb::global_control Concurrency(tbb::global_control::max_allowed_parallelism, nThreads);
  CBusyWorld World(nTimingSeed);
  for (int32_t nHour = 0; nHour < 30; ++nHour)
    World.Rig.Tick();
  return World.Dump();
}
} // namespace

TEST_CASE("An hour and a day leave the same state at 1 and at 8 threads, whatever the measured times",
          "[gamestate][hourly][daily][threads]")
{
  CTestWatchdog Watchdog("thirty hours of the busy world", std::chrono::seconds(120));
  const std::string sOneThread = RunBusyWorld(1, 1);
  const std::string sEightThreads = RunBusyWorld(8, 2);
  const std::string sOtherTimes = RunBusyWorld(8, 3);
  CHECK(sOneThread == sEightThreads);
  CHECK(sEightThreads == sOtherTimes);
  // The passes did their work.
  CHECK(sOneThread.find("justify:") != std::string::npos);
  CHECK(sOneThread.find(" major") != std::string::npos);
}
