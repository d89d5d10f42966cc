// The country's manpower: spreading over states, removals, conscription,
// the weekly and daily steps, exile growth and the save form; on the test
// map (states 1..3 with 1,000 people each, state 1 Germany's core).
#include "countrymanpower.h"

#include "country.h"
#include "defines_game.h"
#include "diplomacy/diplomacystatus.h"
#include "persistent_block.h"
#include "production/statemanpowerpool.h"
#include "source/testworld/testdiplomacy.h"
#include "source/testworld/testworld.h"
#include "state.h"
#include "testlocalisation.h"

#include "support/define_override.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using NScriptRoundTrip::EForm;

// Germany controls all three states at a conscription ratio of 0.5, so every
// state's recruitable cap is 500 and its pool holds nothing available yet.
struct SManpowerWorld
{
  const bool bDefinitions = (RegisterModifierDefinitions(), true);
  const CDefineOverride<CFixedPoint> NonCore{NDefines::NCountry::LOCAL_MANPOWER_ACCESSIBLE_NON_CORE_FACTOR,
                                             CFixedPoint::VONE};
  const CDefineOverride<CFixedPoint> NonCoreMaximum{NDefines::NCountry::MAX_NON_CORE_MANPOWER_FACTOR,
                                                    CFixedPoint::VONE};
  CTestWorld World{CTestWorld::WithTestMap()};
  CCountry& Germany = World.Country("GER");
  CCountryManpower& Manpower = Germany.AccessManpower();

  SManpowerWorld()
  {
    World.State(2).SetController(World.Tag("GER"), true, true);
    World.State(3).SetController(World.Tag("GER"), true, true);
    Manpower.SetConscriptionRatio(CFixedPoint::FromRaw(500));
  }

  CStateManpowerPool& Pool(int32_t nState) { return World.State(nState).AccessManpowerPool(); }
  int32_t Available(int32_t nState) { return Pool(nState).GetAvailable(); }
  std::vector<int32_t> AvailableAll() { return {Available(1), Available(2), Available(3)}; }
  // Fills the state's available part so that nRoom is left below its cap.
  void LeaveRoom(int32_t nState, int32_t nRoom)
  {
    int32_t nSource = Pool(nState).GetAccessibleMaximum() - nRoom;
    Pool(nState).FillRecruitable(nSource, nSource);
  }
};

std::vector<std::string> Read(CCountryManpower& Manpower, const std::string& sBlock)
{
  return NPersistentBlock::ReadBlock(EForm::Text, "test_block={ " + sBlock + " }", Manpower);
}
} // namespace

TEST_CASE("Spreading manpower over states fills an even share, then first come, and returns the rest",
          "[manpower]")
{
  SManpowerWorld W;
  const CQorArray<CState*>& States = W.Germany.GetControlledStates();
  REQUIRE(States.GetSize() == 3);

  SECTION("10 over rooms 2, 10, 10: the even pass gives 2, 3, 3 and the first-come pass 2 more to the second")
  {
    W.LeaveRoom(1, 2);
    W.LeaveRoom(2, 10);
    W.LeaveRoom(3, 10);
    const std::vector<int32_t> Before = W.AvailableAll();
    CHECK(CCountryManpower::SpreadManpowerOverStates(States, 10, false) == 0);
    CHECK(W.AvailableAll() == std::vector<int32_t>{Before[0] + 2, Before[1] + 5, Before[2] + 3});
  }
  SECTION("an amount below the number of states skips the even pass: the first state takes it all")
  {
    CHECK(CCountryManpower::SpreadManpowerOverStates(States, 2, false) == 0);
    CHECK(W.AvailableAll() == std::vector<int32_t>{2, 0, 0});
  }
  SECTION("more than every room: the caps fill and the rest comes back")
  {
    CHECK(CCountryManpower::SpreadManpowerOverStates(States, 1600, false) == 100);
    CHECK(W.AvailableAll() == std::vector<int32_t>{500, 500, 500});
  }
  SECTION("the reserve kind fills the reserves: an even share up to their room")
  {
    W.Manpower.RebalanceStatePools();                        // 500 available, 500 reserve
    W.Manpower.SetConscriptionRatio(CFixedPoint::FromRaw(300)); // no available room
    const int32_t nRoom = 500 - W.Pool(1).GetAccessibleMaximum(); // about 200 of reserve room
    CHECK(CCountryManpower::SpreadManpowerOverStates(States, 700, true) == 700 - 3 * nRoom);
    CHECK(W.Pool(1).GetNonRecruitable() == 500 + nRoom);
    CHECK(W.Pool(3).GetNonRecruitable() == 500 + nRoom);
    CHECK(W.AvailableAll() == std::vector<int32_t>{500, 500, 500});
  }
  SECTION("no states and negative amounts take nothing")
  {
    CHECK(CCountryManpower::SpreadManpowerOverStates(CQorArray<CState*>(), 70, false) == 70);
    CHECK(CCountryManpower::SpreadManpowerOverStates(States, -5, false) == -5);
    CHECK(W.AvailableAll() == std::vector<int32_t>{0, 0, 0});
  }
  SECTION("AddManpower keeps what no state took in the country pool")
  {
    W.Manpower.AddManpower(1530, false, false);
    CHECK(W.Manpower.GetManpower() == 30);
    CHECK(W.Manpower.GetTotalManpower() == 1530);
    CHECK(W.Manpower.GetMaxManpower() == 1530);
  }
}

TEST_CASE("A country without controlled states keeps added manpower in its pool and returns what it lacks",
          "[manpower]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCountryManpower& Manpower = World.Country("ITA").AccessManpower();
  Manpower.AddManpower(120, false, false);
  CHECK(Manpower.GetManpower() == 120);
  CHECK(Manpower.RemoveManpower(200, false) == 80);
  CHECK(Manpower.GetManpower() == 0);
}

TEST_CASE("Removals take the country pool first, then the states, and refuse negative amounts", "[manpower]")
{
  SManpowerWorld W;
  W.Manpower.AddManpower(1500 + 200, false, false); // states full, 200 in the pool

  SECTION("a weekly change of -500 with 200 in the pool empties it and takes 300 from the states")
  {
    W.Germany.AccessModifiers().SetValue(_MODIFIER_WEEKLY_MANPOWER_, CFixedPoint::FromInt(-500));
    W.Manpower.WeeklyUpdate();
    CHECK(W.Manpower.GetManpower() == 0);
    CHECK(W.AvailableAll() == std::vector<int32_t>{400, 400, 400});
  }
  SECTION("a removal beyond everything returns the uncovered part")
  {
    CHECK(W.Manpower.RemoveManpower(2000, false) == 300);
    CHECK(W.Manpower.GetTotalManpower() == 0);
  }
  SECTION("a change beyond everything is dropped, never below 0")
  {
    W.Manpower.ChangeManpower(-5000, false);
    CHECK(W.Manpower.GetManpower() == 0);
    CHECK(W.Manpower.GetTotalManpower() == 0);
  }
  SECTION("negative amounts are reported and change nothing")
  {
    CAssertCapture Capture;
    W.Manpower.AddManpower(-50, false, false);
    CHECK(W.Manpower.RemoveManpower(-50, false) == 0);
    CHECK(Capture.Count("Amount >= 0") == 1);
    CHECK(Capture.Count("nValue >= 0") == 1);
    CHECK(W.Manpower.GetManpower() == 200);
    CHECK(W.Manpower.GetTotalManpower() == 1700);
  }
}

TEST_CASE("Transferring manpower to core states takes from the pool only what the states took", "[manpower]")
{
  SManpowerWorld W;
  W.Manpower.AddManpower(2000, false, false); // states full, 500 in the pool
  W.Pool(1).TakeManpower(120); // the core state has room for 120
  W.Manpower.TransferManpowerToCoreStates(300, false);
  CHECK(W.Available(1) == 500);
  CHECK(W.Manpower.GetManpower() == 380);
}

TEST_CASE("The conscription ratio steps toward its target at the mobilisation speed", "[manpower]")
{
  SManpowerWorld W;
  const CDefineOverride<CFixedPoint> Speed{NDefines::NCountry::BASE_MOBILIZATION_SPEED, CFixedPoint::FromRaw(300)};
  W.Germany.AccessModifiers().SetValue(_MODIFIER_CONSCRIPTION_FACTOR_, CFixedPoint::FromRaw(20)); // 2 %
  W.Manpower.SetConscriptionRatio(CFixedPoint::FromRaw(10));                                        // 1 %

  std::vector<int32_t> Steps;
  for (int32_t nDay = 0; nDay < 5; ++nDay)
  {
    Steps.push_back(W.Manpower.CalcConscriptionStep());
    W.Manpower.DailyUpdate();
  }
  CHECK(Steps == std::vector<int32_t>{300, 300, 300, 100, 0});
  CHECK(W.Manpower.GetConscriptionRatioUnits() == 2000);
  CHECK(W.Manpower.GetConscriptionRatio() == CFixedPoint::FromRaw(20));

  SECTION("a target below the ratio steps down; a negative target counts as 0")
  {
    W.Germany.AccessModifiers().SetValue(_MODIFIER_CONSCRIPTION_TOTAL_FACTOR_, CFixedPoint::FromInt(-2));
    CHECK(W.Manpower.GetTargetConscriptionRatio() == CFixedPoint());
    CHECK(W.Manpower.CalcConscriptionStep() == -300);
  }
  SECTION("the daily step rebalances the states against their new caps")
  {
    W.Manpower.SetConscriptionRatio(CFixedPoint::FromRaw(500));
    W.Manpower.RebalanceStatePools();
    REQUIRE(W.AvailableAll() == std::vector<int32_t>{500, 500, 500});
    W.Germany.AccessModifiers().SetValue(_MODIFIER_CONSCRIPTION_FACTOR_, CFixedPoint::FromRaw(497));
    W.Manpower.DailyUpdate();
    const int32_t nCap = W.Pool(1).GetAccessibleMaximum(); // 0.497 of 1,000, as the pool rounds it
    CHECK(nCap < 500);
    CHECK(W.Manpower.GetMaxManpower() == 3 * nCap);
    CHECK(W.AvailableAll() == std::vector<int32_t>{nCap, nCap, nCap});
  }
}

TEST_CASE("A government in exile grows its pools daily, pairing the homeland sums with the defines", "[manpower]")
{
  RegisterModifierDefinitions();
  CTestLocalisation Texts;
  CTestWorld World(CTestWorld::WithTestMap());
  CCountry& Germany = World.Country("GER");
  CCountryManpower& Manpower = Germany.AccessManpower();
  Germany.AccessDiplomacyStatus().BecomeExile(World.Tag("ENG"));

  SECTION("no enemy-held owned states: 0 into the country pool and exactly 1 exile manpower a day")
  {
    Manpower.DailyUpdate();
    Manpower.DailyUpdate();
    CHECK(Manpower.GetManpower() == 0);
    CHECK(Manpower.GetExileManpower() == 2);
  }
  SECTION("an enemy-held core takes the NON_CORE define and the veteran growth its own")
  {
    const CDefineOverride<CFixedPoint> MaxLegitimacy{NDefines::NCountry::GIE_MAX_LEGITIMACY, CFixedPoint::FromInt(100)};
    const CDefineOverride<CPreciseFixedPoint> Core{NDefines::NCountry::COUNTRY_MANPOWER_CAPITULATED_CORE_GAIN_FACTOR,
                                                   CPreciseFixedPoint(7)};
    const CDefineOverride<CPreciseFixedPoint> NonCore{
        NDefines::NCountry::COUNTRY_MANPOWER_CAPITULATED_NON_CORE_GAIN_FACTOR, CPreciseFixedPoint(5)};
    const CDefineOverride<CPreciseFixedPoint> Veteran{NDefines::NCountry::GIE_VETERAN_MANPOWER_NON_CORE_GAIN_FACTOR,
                                                      CPreciseFixedPoint(3)};
    const CDefineOverride<CFixedPoint> Penalty{NDefines::NCountry::GIE_MANPOWER_GAIN_PENALTY_MAX, CFixedPoint::VONE};
    Germany.AccessDiplomacyStatus().SetLegitimacy(CFixedPoint::FromInt(100));
    World.State(1).SetController(World.Tag("FRA"), true, true);
    CTestWarDiplomacy War;
    War.Enemies.insert(World.Tag("FRA").GetIndex());
    Germany.SetDiplomacyStandIn(&War);

    CString sTooltip;
    CHECK(Manpower.CalcExileNormalManpowerGrowth(&sTooltip) == 5); // 1,000 people: 1 x 5
    CHECK(sTooltip == "EXILE_COUNTRY_NORMAL_MANPOWER_DAILY_GROWTH\n");
    Germany.AccessModifiers().SetValue(_MODIFIER_EXILED_MAPOWER_GAIN_FACTOR_, CFixedPoint::FromRaw(500));
    CHECK(Manpower.CalcExileManpowerGrowth() == 5); // 1 x 3 x 1.5, rounded
    Manpower.DailyUpdate();
    CHECK(Manpower.GetManpower() == 5);
    CHECK(Manpower.GetExileManpower() == 5);
    Germany.SetDiplomacyStandIn(nullptr);
  }
  SECTION("exile removals take at most what the exile pool holds")
  {
    Manpower.AddManpower(40, false, true);
    CAssertCapture Capture;
    CHECK(Manpower.RemoveManpower(100, true) == 60);
    CHECK(Capture.Count("_ExileManpower >= Amount") == 1);
    CHECK(Manpower.GetExileManpower() == 0);
    Manpower.ChangeManpower(-10, true);
    CHECK(Manpower.GetExileManpower() == 0);
  }
}

TEST_CASE("The exile saturation factor falls linearly from 1 to the penalty maximum", "[manpower]")
{
  CTestWorld World(CTestWorld::WithTestMap());
  CCountryManpower& Manpower = World.Country("GER").AccessManpower();
  const CDefineOverride<CFixedPoint> Start{NDefines::NCountry::GIE_MANPOWER_RATO_OF_MAX_START_PENALTY,
                                           CFixedPoint::FromRaw(500)};
  const CDefineOverride<CFixedPoint> Maximum{NDefines::NCountry::GIE_MANPOWER_GAIN_PENALTY_MAX,
                                             CFixedPoint::FromRaw(200)};
  struct SCase
  {
    const char* pszBlock;
    double fFactor;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"exile_manpower = 100 max_exile_manpower = 1000", 1.0}, // below the start
      {"exile_manpower = 500 max_exile_manpower = 1000", 1.0}, // at the start
      {"exile_manpower = 750 max_exile_manpower = 1000", 0.6}, // halfway: 1 - 0.5 x 0.8
      {"exile_manpower = 1000 max_exile_manpower = 1000", 0.2},
      {"exile_manpower = 5", 0.2}, // no maximum
  }));
  CAPTURE(Case.pszBlock);
  CHECK(Read(Manpower, Case.pszBlock).empty());
  CHECK(static_cast<double>(Manpower.GetExileSaturationFactor()) == Approx(Case.fFactor).margin(0.001));
}

TEST_CASE("The manpower block reads and writes its four keys and ignores the old ones", "[manpower][save]")
{
  CTestWorld World;
  CCountryManpower& Manpower = World.Country("GER").AccessManpower();

  SECTION("ratio 2500 is 2.5 %, and 2.5 % is written as 2500")
  {
    CHECK(Read(Manpower, "ratio = 2500").empty());
    CHECK(Manpower.GetConscriptionRatio() == CFixedPoint::FromRaw(25));
    Manpower.SetConscriptionRatio(CFixedPoint::FromRaw(25));
    CHECK(NPersistentBlock::WriteBlock(EForm::Text, Manpower).find("ratio=2500") != std::string::npos);
  }
  SECTION("max and modifier are read without error and change nothing")
  {
    CHECK(Read(Manpower, "max = 900 modifier = { weekly_manpower = 3 } current = 40").empty());
    CHECK(Manpower.GetManpower() == 40);
    CHECK(Manpower.GetConscriptionRatioUnits() == 0);
  }
  SECTION("a negative pool in a save is read as empty")
  {
    CHECK(Read(Manpower, "current = -70 exile_manpower = -3").empty());
    CHECK(Manpower.GetManpower() == 0);
    CHECK(Manpower.GetExileManpower() == 0);
  }
  SECTION("every key round-trips in both forms, zero values are left out")
  {
    const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
    CHECK(Read(Manpower, "current = 12 ratio = 2500 exile_manpower = 30 max_exile_manpower = 900").empty());
    const std::string sBytes = NPersistentBlock::WriteBlock(eForm, Manpower);
    CCountryManpower Copy(World.Tag("GER"));
    CHECK(NPersistentBlock::ReadBlock(eForm, sBytes, Copy).empty());
    CHECK(Copy.GetManpower() == 12);
    CHECK(Copy.GetConscriptionRatioUnits() == 2500);
    CHECK(Copy.GetExileManpower() == 30);
    CHECK(Copy.GetMaxExileManpower() == 900);
    CCountryManpower Empty(World.Tag("GER"));
    const std::string sEmpty = NPersistentBlock::WriteBlock(EForm::Text, Empty);
    CHECK(std::count(sEmpty.begin(), sEmpty.end(), '=') == 1); // the test key's own
  }
  SECTION("malformed values are reported and leave the field")
  {
    const std::vector<std::string> Reports = Read(Manpower, "current = { 5 } ratio = many");
    CHECK_FALSE(Reports.empty());
    CHECK(Manpower.GetManpower() == 0);
    CHECK(Manpower.GetConscriptionRatioUnits() == 0);
  }
}
