// The state manpower pool: its accessible factor, the fills at their edges,
// monthly growth and the rebalance; on state 1 of the shared test world
// (1,000 people, Germany's core, controlled by Germany).
#include "production/statemanpowerpool.h"

#include "country.h"
#include "countrymanpower.h"
#include "defines_game.h"
#include "source/testworld/testworld.h"
#include "state.h"

#include "support/define_override.h"

#include <catch2/catch.hpp>

namespace
{
struct SPool
{
  // The pool's defines at 0, whatever an earlier test of the process loaded.
  const CDefineOverride<CFixedPoint> NonCore{NDefines::NCountry::LOCAL_MANPOWER_ACCESSIBLE_NON_CORE_FACTOR,
                                             CFixedPoint::VZERO};
  const CDefineOverride<CFixedPoint> NonCoreMaximum{NDefines::NCountry::MAX_NON_CORE_MANPOWER_FACTOR,
                                                    CFixedPoint::VZERO};
  const CDefineOverride<CFixedPoint> Growth{NDefines::NCountry::POPULATION_YEARLY_GROWTH_BASE, CFixedPoint::VZERO};
  CTestWorld World{CTestWorld::WithTestMap()};
  CCountry& Germany = World.Country("GER");
  CState& State = World.State(1);
  CStateManpowerPool& Pool = State.AccessManpowerPool();

  // Conscription 0.5: the cap is half the population.
  SPool() { SetConscription(500); }

  void SetConscription(int32_t nRaw) { Germany.AccessManpower().SetConscriptionRatio(CFixedPoint::FromRaw(nRaw)); }

  struct SParts
  {
    int32_t nAvailable;
    int32_t nNonRecruitable;
    int32_t nTotal;
    bool operator==(const SParts&) const = default;
  };
  SParts Parts() const { return {Pool.GetAvailable(), Pool.GetNonRecruitable(), Pool.GetTotal()}; }
};

std::ostream& operator<<(std::ostream& Out, const SPool::SParts& Parts)
{
  return Out << "{" << Parts.nAvailable << ", " << Parts.nNonRecruitable << ", " << Parts.nTotal << "}";
}
} // namespace

TEST_CASE("CStateManpowerPool: the reset holds the whole population back, the rebalance frees the share",
          "[manpower][pool]")
{
  SPool P;
  CHECK(P.Parts() == SPool::SParts{0, 1000, 1000});
  CHECK(P.Pool.GetAccessibleMaximum() == 500);
  CHECK(P.Pool.Rebalance() == 500); // the room FillRecruitable found
  CHECK(P.Parts() == SPool::SParts{500, 500, 1000});
  CHECK(P.Pool.Rebalance() == 0); // the surplus, none left
}

TEST_CASE("CStateManpowerPool accessible factor: conscription, the non-core penalty, 0 .. 1", "[manpower][pool]")
{
  SPool P;
  CHECK(P.Pool.GetAccessibleFactor() == CPreciseFixedPoint(CFixedPoint::FromRaw(500)));
  P.SetConscription(2500);
  CHECK(P.Pool.GetAccessibleFactor() == CPreciseFixedPoint(1));
  P.SetConscription(-100);
  CHECK(P.Pool.GetAccessibleFactor() == CPreciseFixedPoint());

  P.SetConscription(500);
  P.State.RemoveCore(P.World.Tag("GER"));
  // The non-core share: the smaller of the factor and its maximum; defines
  // at 0 leave nothing.
  CHECK(P.Pool.GetAccessibleFactor() == CPreciseFixedPoint());
  const CDefineOverride<CFixedPoint> NonCore(NDefines::NCountry::LOCAL_MANPOWER_ACCESSIBLE_NON_CORE_FACTOR,
                                             CFixedPoint::FromRaw(600));
  const CDefineOverride<CFixedPoint> Maximum(NDefines::NCountry::MAX_NON_CORE_MANPOWER_FACTOR,
                                             CFixedPoint::FromRaw(250));
  CHECK(P.Pool.GetAccessibleMaximum() == 125); // 1000 x 0.5 x 0.25

  // A state nobody controls gives nobody anything.
  P.State.SetController(CCountryTag(), true, true);
  CHECK(P.Pool.GetAccessibleFactor() == CPreciseFixedPoint());
}

TEST_CASE("CStateManpowerPool::FillRecruitable moves at most the room, the limit and what the source holds",
          "[manpower][pool]")
{
  struct SCase
  {
    const char* pszName;
    int32_t nSource;
    int32_t nLimit;
    int32_t nMoved;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"the room bounds", 800, 800, 500},
      {"the limit bounds", 800, 120, 120},
      {"a negative limit moves nothing", 800, -1, 0},
      {"the source bounds: no manpower from nothing", 100, 800, 100},
      {"an empty source moves nothing", 0, 800, 0},
      {"a source in debt moves nothing", -50, 800, 0},
  }));
  CAPTURE(Case.pszName);
  SPool P;
  int32_t nSource = Case.nSource;
  CHECK(P.Pool.FillRecruitable(nSource, Case.nLimit) == 500); // the room before the move
  CHECK(nSource == Case.nSource - Case.nMoved);
  CHECK(P.Pool.GetAvailable() == Case.nMoved);
  CHECK(P.Pool.GetTotal() == 1000);
}

TEST_CASE("CStateManpowerPool: a full pool takes nothing", "[manpower][pool]")
{
  SPool P;
  P.Pool.Rebalance();
  int32_t nSource = 300;
  CHECK(P.Pool.FillRecruitable(nSource, 300) == 0);
  P.Pool.FillNonRecruitable(nSource);
  P.Pool.FillNonRecruitableUpTo(nSource, 300);
  CHECK(nSource == 300);
  CHECK(P.Parts() == SPool::SParts{500, 500, 1000});
}

TEST_CASE("CStateManpowerPool non-recruitable fills: room, limit and source", "[manpower][pool]")
{
  SPool P;
  // Conscription 0.75 frees 750; back at 0.5 the non-recruitable part has
  // room for 1000 - 500 - 250 = 250.
  P.SetConscription(750);
  P.Pool.Rebalance();
  REQUIRE(P.Parts() == SPool::SParts{750, 250, 1000});
  P.SetConscription(500);

  struct SCase
  {
    const char* pszName;
    bool bUpTo;
    int32_t nSource;
    int32_t nLimit;
    int32_t nMoved;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"all of a small source", false, 100, 0, 100},
      {"up to the room", false, 1000, 0, 250},
      {"a source in debt moves nothing", false, -20, 0, 0},
      {"up to the limit", true, 1000, 120, 120},
      {"up to the room despite the limit", true, 1000, 900, 250},
      {"a negative limit moves nothing", true, 1000, -1, 0},
      {"the source bounds: no manpower from nothing", true, 50, 200, 50},
  }));
  CAPTURE(Case.pszName);
  int32_t nSource = Case.nSource;
  if (Case.bUpTo)
    P.Pool.FillNonRecruitableUpTo(nSource, Case.nLimit);
  else
    P.Pool.FillNonRecruitable(nSource);
  CHECK(nSource == Case.nSource - Case.nMoved);
  CHECK(P.Pool.GetNonRecruitable() == 250 + Case.nMoved);
}

TEST_CASE("CStateManpowerPool::Rebalance after the share drops moves the excess as far as there is room",
          "[manpower][pool]")
{
  SPool P;
  P.SetConscription(750);
  P.Pool.Rebalance();
  P.SetConscription(500);
  CHECK(P.Pool.Rebalance() == 0);
  CHECK(P.Parts() == SPool::SParts{500, 500, 1000});

  // No room in the non-recruitable part: the excess stays where it is.
  P.SetConscription(750);
  P.Pool.Rebalance();
  int32_t nSource = 1000;
  P.SetConscription(500);
  P.Pool.FillNonRecruitable(nSource); // fills its room, 250
  P.Pool.Rebalance();
  CHECK(P.Parts() == SPool::SParts{750, 500, 1000});
}

TEST_CASE("CStateManpowerPool: added people split by the factor, each share at least 1", "[manpower][pool]")
{
  SPool P;
  P.Pool.Rebalance();
  CHECK(P.Pool.TakeManpower(100) == 100);
  REQUIRE(P.Parts() == SPool::SParts{400, 500, 1000});
  P.Pool.AddManpower(100);
  CHECK(P.Parts() == SPool::SParts{450, 550, 1100});
  CHECK(P.Pool.GetAccessibleMaximum() == 550);
}

TEST_CASE("CStateManpowerPool: growth of 0 still adds 1 to each share", "[manpower][pool]")
{
  // Both shares below their part of the population, so the rebalance
  // leaves them alone: 350 of 500 and 250 of 500.
  SPool P;
  P.SetConscription(750);
  P.Pool.Rebalance();
  P.Pool.TakeManpower(400);
  P.SetConscription(500);
  REQUIRE(P.Parts() == SPool::SParts{350, 250, 1000});

  P.Pool.GrowMonthly(); // the growth define at 0
  CHECK(P.Parts() == SPool::SParts{351, 251, 1000});
  P.Pool.AddManpower(0);
  CHECK(P.Parts() == SPool::SParts{352, 252, 1000});
  P.Pool.AddManpower(-40);
  CHECK(P.Parts() == SPool::SParts{353, 253, 960});
}

TEST_CASE("CStateManpowerPool::GrowMonthly grows by the controller's monthly rate, rounded", "[manpower][pool]")
{
  SPool P;
  P.Pool.Rebalance();
  // 12 % a year: 1 % a month, 10 people, half of them recruitable.
  const CDefineOverride<CFixedPoint> Growth(NDefines::NCountry::POPULATION_YEARLY_GROWTH_BASE,
                                            CFixedPoint::FromRaw(120));
  P.Pool.GrowMonthly();
  CHECK(P.Parts() == SPool::SParts{505, 505, 1010});
}

TEST_CASE("CStateManpowerPool::TakeManpower takes what is there, never less than nothing", "[manpower][pool]")
{
  SPool P;
  P.Pool.Rebalance();
  P.Pool.TakeManpower(470);
  CHECK(P.Pool.TakeManpower(50) == 30);
  CHECK(P.Pool.GetAvailable() == 0);
  CHECK(P.Pool.TakeManpower(-10) == 0);
  CHECK(P.Pool.GetAvailable() == 0);
}
