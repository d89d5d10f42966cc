#include "ai/strategicai.h"

#include "ai/countryai.h"
#include "country.h"
#include "source/testworld/testtick.h"
#include "support/assert_capture.h"

#include "karvanelib/random.h"

#include <catch2/catch.hpp>

#include <thread>

TEST_CASE("During the post-daily pass a strategy layer is reached only from the thread that updates its country",
          "[ai][strategy][threads]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTestWorld& World = Owned.Rig.World;
  CCountry& Germany = World.Country("GER");
  CCountry& England = World.Country("ENG");
  Germany.GetAI()->SetOwner(&Germany);
  England.GetAI()->SetOwner(&England);
  const CStrategicAI& GermanStrategy = *Germany.GetAI()->GetStrategy();
  const CStrategicAI& EnglishStrategy = *England.GetAI()->GetStrategy();

  // Outside the pass every thread may.
  CHECK(GermanStrategy.IsValidThreadedAccess());
  const CStrategicAI::SThreadedAccessCheck Check;
  CHECK_FALSE(GermanStrategy.IsValidThreadedAccess());
  bool bOwn = false;
  bool bOther = true;
  std::thread Worker([&] {
    const CStrategicAI::SThreadCountry Country(World.Tag("GER"));
    bOwn = GermanStrategy.IsValidThreadedAccess();
    bOther = EnglishStrategy.IsValidThreadedAccess();
  });
  Worker.join();
  CHECK(bOwn);
  CHECK_FALSE(bOther);

  CAssertCapture Capture;
  CHECK(England.GetAI()->GetStrategy() == &EnglishStrategy);
  CHECK(Capture.Count("!_pStrategy || _pStrategy->IsValidThreadedAccess()") == 1);
}

TEST_CASE("A strategy layer is set up only for a country that exists, and counts 5 to 9 days between rebuilds",
          "[ai][strategy]")
{
  COwnedStatesRig Owned(CTestWorld::DefaultLayout(), {"GER", "GER", "ENG"});
  CTestWorld& World = Owned.Rig.World;
  GetEngineRandom().Seed(1939);
  CCountry& France = World.Country("FRA");
  France.GetAI()->SetOwner(&France);
  CStrategicAI& Idle = *France.GetAI()->GetStrategy();
  Idle.ResetModules();
  CHECK_FALSE(Idle.IsInitialized());
  CHECK_FALSE(Idle.HasUpdatedOnce());

  CCountry& Germany = World.Country("GER");
  Germany.GetAI()->SetOwner(&Germany);
  CStrategicAI& Strategy = *Germany.GetAI()->GetStrategy();
  Strategy.ResetModules();
  CHECK(Strategy.IsInitialized());
  CHECK(Strategy.HasUpdatedOnce());
  CHECK(Strategy.GetLocalRandomSeed() != 0);
  for (int32_t nDay = 0; nDay < 200; ++nDay)
  {
    const int32_t nBefore = Strategy.GetDaysUntilNextRebuildAccessList();
    Strategy.TickAccessListCountdown();
    const int32_t nAfter = Strategy.GetDaysUntilNextRebuildAccessList();
    if (nBefore > 1)
      REQUIRE(nAfter == nBefore - 1);
    else
      REQUIRE((nAfter >= 5 && nAfter <= 9));
  }
}
