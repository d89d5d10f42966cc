#include "air/airwingtimedreinforcemnetdisabler.h"

#include <catch2/catch.hpp>

TEST_CASE("CAirWingTimedReinforcemnetDisabler:: Reinforcing is enabled by default", "[Air][AirWing]")
{
  CAirWingTimedReinforcemnetDisabler ReinforcementDisabler(1);

  REQUIRE_FALSE(ReinforcementDisabler.IsTimerActive());
  REQUIRE(ReinforcementDisabler.CanReinforce());
}

TEST_CASE("CAirWingTimedReinforcemnetDisabler:: Starting Disabling", "[Air][AirWing]")
{
  CAirWingTimedReinforcemnetDisabler ReinforcementDisabler(10);

  ReinforcementDisabler.StartDisabling();

  REQUIRE(ReinforcementDisabler.IsTimerActive());

  SECTION("When no update is called, then reinforcing is disabled")
  {
    REQUIRE_FALSE(ReinforcementDisabler.CanReinforce());
  }

  SECTION("When not enough update is called, then reinforcing stays disabled")
  {
    for (int i = 0; i < 9; ++i)
    {
      ReinforcementDisabler.Update();

      REQUIRE(ReinforcementDisabler.IsTimerActive());
      REQUIRE_FALSE(ReinforcementDisabler.CanReinforce());
    }
  }

  SECTION("When enough update is called, then reinforcing is enabled")
  {
    for (int i = 0; i < 10; ++i)
    {
      ReinforcementDisabler.Update();
    }

    REQUIRE_FALSE(ReinforcementDisabler.IsTimerActive());
    REQUIRE(ReinforcementDisabler.CanReinforce());
  }
}

TEST_CASE("CAirWingTimedReinforcemnetDisabler:: Starting Disabling on Transfer", "[Air][AirWing]")
{
  CAirWingTimedReinforcemnetDisabler ReinforcementDisabler(10);

  ReinforcementDisabler.StartDisablingOnTransfer();

  SECTION("When transfer is not completed, then reinforcing is enabled")
  {
    REQUIRE(ReinforcementDisabler.CanReinforce());
  }

  SECTION("When transfer is completed, reinforcing is disabled and timer starts ")
  {
    ReinforcementDisabler.OnTransferCompleted();

    REQUIRE_FALSE(ReinforcementDisabler.CanReinforce());
    REQUIRE(ReinforcementDisabler.IsTimerActive());
  }

  SECTION("When transfer is canceled, then reinfocing is enabled after next transfer complete")
  {
    ReinforcementDisabler.CancelTransfer();
    ReinforcementDisabler.OnTransferCompleted();

    REQUIRE(ReinforcementDisabler.CanReinforce());
    REQUIRE_FALSE(ReinforcementDisabler.IsTimerActive());
  }
}
