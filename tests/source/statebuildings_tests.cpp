// A state's buildings: shared slots and their cut on an owner change,
// infrastructure figures, factory conversions, anti-air and sabotage; on
// state 1 of the test world (owned and controlled by Germany) with the shared
// test building types.
#include "state.h"

#include "defines_game.h"
#include "defines_military.h"
#include "production/buildingproductionline.h"
#include "source/testlocalisation.h"
#include "source/testworld/testbuildings.h"
#include "source/testworld/testworld.h"

#include "support/assert_capture.h"
#include "support/define_override.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
struct SStateBuildings
{
  const CDefineOverride<int32_t> MaxSlots{NDefines::NBuildings::MAX_SHARED_SLOTS, 25};
  CTestWorld World{CTestWorld::WithTestMap()};
  CTestBuildings Buildings{World.GameState()};
  CState& State = World.State(1);

  // The category gives the state its local building slots.
  void SetSlots(int32_t nSlots)
  {
    CModifier Category;
    Category.SetValue(_MODIFIER_LOCAL_BUILDING_SLOTS_, CFixedPoint::FromInt(nSlots));
    State.SetCategory("city", Category);
    State.RecalculateModifiers();
  }
  int32_t Level(const CBuildingTemplate& Type) const { return State.GetBuilding(Type)->GetCurrentLevel(); }
};
} // namespace

TEST_CASE("Shared slots: the maximum from the modifiers, extra slots and the cap", "[state][buildings]")
{
  SStateBuildings S;
  S.SetSlots(4);
  CTestBuildings::Level(S.State, S.Buildings.Civilian(), 1);
  CTestBuildings::Level(S.State, S.Buildings.Infrastructure(), 3);
  CHECK(S.State.GetMaxSharedSlots() == 4);
  CHECK(S.State.GetUsedSharedSlots() == 1);
  CHECK(S.State.GetFreeSharedSlots() == 3);

  S.State.AddExtraSharedSlots(2);
  CHECK(S.State.GetMaxSharedSlots() == 6);
  S.SetSlots(40);
  CHECK(S.State.GetMaxSharedSlots() == 25);

  SECTION("Negative slots skip the factor, report and read as 0")
  {
    CAssertCapture Capture;
    S.SetSlots(-3);
    S.State.AddExtraSharedSlots(-2);
    CHECK(S.State.GetMaxSharedSlots() == 0);
    CHECK(Capture.Count("This shouldn't be possible? Maybe?") == 1);
    S.State.AddExtraSharedSlots(-1);
    CHECK(S.State.GetExtraSharedSlots() == 0);
    CHECK(Capture.Count("removing too many extra shared building slots") == 1);
  }
  SECTION("A wasteland shows a red zero line whatever its slots")
  {
    const CTestLocalisation Loc({{"wasteland", "Wasteland"}, {"UNLOCKED_SLOTS_STATE_EXTRA", "extra $NUM$"}});
    S.State.SetCategory("wasteland", CModifier());
    S.State.RecalculateModifiers();
    CString sTooltip;
    CHECK(S.State.GetMaxSharedSlots(&sTooltip) == 2);
    CHECK(std::string(sTooltip.c_str()) == "Wasteland: \x11R0\x11!\n\nextra 2");
  }
}

TEST_CASE("An owner change cuts the shared-slot buildings to the new limit", "[state][buildings]")
{
  SStateBuildings S;
  const CDefineOverride<CFixedPoint> Factor{NDefines::NBuildings::OWNER_CHANGE_EXTRA_SHARED_SLOTS_FACTOR,
                                            CFixedPoint::FromRaw(500)};
  const CCountryTag France = S.World.Tag("FRA");

  SECTION("Six used of four: 3 and 3 scale by 0.666 to 1 and 1")
  {
    S.SetSlots(4);
    CTestBuildings::Level(S.State, S.Buildings.Civilian(), 3);
    CTestBuildings::Level(S.State, S.Buildings.Military(), 3);
    S.State.SetOwner(France, true, true);
    CHECK(S.Level(S.Buildings.Civilian()) == 1);
    CHECK(S.Level(S.Buildings.Military()) == 1);
    CHECK(S.State.GetUsedSharedSlots() == 2);
  }
  SECTION("A level-1 building stays at 1; the highest then loses the excess")
  {
    S.SetSlots(2);
    CTestBuildings::Level(S.State, S.Buildings.Civilian(), 1);
    CTestBuildings::Level(S.State, S.Buildings.Military(), 9);
    S.State.SetOwner(France, true, true);
    CHECK(S.Level(S.Buildings.Civilian()) == 1);
    CHECK(S.Level(S.Buildings.Military()) == 1);
  }
  SECTION("Trimming takes the first of the highest buildings")
  {
    S.SetSlots(1);
    CTestBuildings::Level(S.State, S.Buildings.Civilian(), 2);
    CTestBuildings::Level(S.State, S.Buildings.Military(), 2);
    S.State.SetOwner(France, true, true);
    CHECK(S.Level(S.Buildings.Civilian()) == 0);
    CHECK(S.Level(S.Buildings.Military()) == 1);
  }
  SECTION("Extra slots shrink by the factor, but not for a returning owner")
  {
    S.State.AddExtraSharedSlots(3);
    S.State.SetOwner(France, true, true);
    CHECK(S.State.GetExtraSharedSlots() == 1);
    S.State.AddExtraSharedSlots(3);
    S.State.SetOwner(S.World.Tag("GER"), true, false);
    CHECK(S.State.GetExtraSharedSlots() == 4);
    // France gave the state up without a penalty: it comes back unreduced.
    S.State.SetOwner(France, true, true);
    CHECK(S.State.GetExtraSharedSlots() == 4);
  }
  SECTION("Without bFull nothing is cut")
  {
    S.SetSlots(1);
    CTestBuildings::Level(S.State, S.Buildings.Civilian(), 4);
    S.State.SetOwner(France, false, true);
    CHECK(S.Level(S.Buildings.Civilian()) == 4);
  }
}

TEST_CASE("Infrastructure gives the movement penalty, ratio and mud factor", "[state][buildings]")
{
  SStateBuildings S;
  const CDefineOverride<CFixedPoint> Impact{NDefines::NMilitary::INFRASTRUCTURE_MOVEMENT_SPEED_IMPACT,
                                            CFixedPoint::FromRaw(-50)};
  const CDefineOverride<CFixedPoint> Mud{NDefines::NBuildings::INFRASTRUCTURE_MUD_EFFECT, CFixedPoint::FromRaw(500)};
  CBuilding& Infra = CTestBuildings::Level(S.State, S.Buildings.Infrastructure(), 1);

  CHECK(S.State.GetInfrastructureMovementPenalty().GetRaw() == -200);
  CHECK(S.State.GetInfrastructureRatio().GetRaw() == 200);
  CHECK(S.State.GetInfrastructureMudFactor().GetRaw() == 100);

  SECTION("The penalty stops at -0.95")
  {
    const CDefineOverride<CFixedPoint> Steep{NDefines::NMilitary::INFRASTRUCTURE_MOVEMENT_SPEED_IMPACT,
                                             CFixedPoint::FromRaw(-400)};
    CHECK(S.State.GetInfrastructureMovementPenalty().GetRaw() == -950);
  }
  SECTION("A damaged level counts for the penalty but not for the mud factor")
  {
    Infra.RemoveHealth(1, 10, false, SBuildingChangeReason{});
    CHECK(S.State.GetInfrastructureMovementPenalty().GetRaw() == -250);
    CHECK(S.State.GetInfrastructureMudFactor().GetRaw() == 100);
  }
  SECTION("A type whose maximum is 0 has no mud factor")
  {
    REQUIRE(Infra.SetLevel(0, false));
    S.Buildings.Infrastructure().SetMaxLevel(0);
    CHECK(S.State.GetInfrastructureMudFactor() == CFixedPoint::VZERO);
  }
  SECTION("Without infrastructure: reported defaults, and no mud factor")
  {
    S.State.ClearBuildings();
    CAssertCapture Capture;
    CHECK(S.State.GetInfrastructureMovementPenalty().GetRaw() == -950);
    CHECK(S.State.GetInfrastructureRatio() == CFixedPoint::VZERO);
    CHECK(Capture.Count("Could not fint Infra building") == 2);
    CHECK(S.State.GetInfrastructureMudFactor() == CFixedPoint::VZERO);
  }
}

TEST_CASE("Factory conversions need the controller, a source level and room in the target", "[state][buildings]")
{
  SStateBuildings S;
  S.SetSlots(25);
  const CCountryTag Germany = S.World.Tag("GER");
  struct SCase
  {
    const char* pszName;
    int32_t nCivilian, nMilitary, nCivilianQueued, nMilitaryQueued;
    bool bToMilitary, bToCivilian;
  };
  const SCase Cases[] = {
      {"civilian factories only", 2, 0, 0, 0, true, false},
      {"no factories", 0, 0, 0, 0, false, false},
      {"both kinds", 1, 1, 0, 0, true, true},
      {"civilian conversions queued count for the civilian side", 0, 0, 1, 0, true, false},
      {"military conversions queued use up the civilian level", 1, 0, 0, 1, false, true},
      {"military at its maximum", 3, 20, 0, 0, false, true},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszName);
    CBuilding& Civilian = CTestBuildings::Level(S.State, S.Buildings.Civilian(), Case.nCivilian);
    CBuilding& Military = CTestBuildings::Level(S.State, S.Buildings.Military(), Case.nMilitary);
    CBuildingProductionLine ToCivilian(Germany, Case.nCivilianQueued, true, false);
    CBuildingProductionLine ToMilitary(Germany, Case.nMilitaryQueued, true, false);
    Civilian.AddConstructionLine(ToCivilian);
    Military.AddConstructionLine(ToMilitary);
    CHECK(S.State.CanConvertCivilianToMilitary(Germany) == Case.bToMilitary);
    CHECK(S.State.CanConvertMilitaryToCivilian(Germany) == Case.bToCivilian);
    CHECK(S.State.HasQueuedFactoryConversion(Germany) == (Case.nCivilianQueued + Case.nMilitaryQueued > 0));
    CHECK_FALSE(S.State.CanConvertCivilianToMilitary(S.World.Tag("FRA")));
    Civilian.RemoveConstructionLine(ToCivilian);
    Military.RemoveConstructionLine(ToMilitary);
  }
}

TEST_CASE("Anti-air sums the functioning levels times the type's value", "[state][buildings]")
{
  SStateBuildings S;
  CBuilding& AntiAir = CTestBuildings::Level(S.State, S.Buildings.AntiAir(), 3);
  CHECK(S.State.GetAntiAirLevel() == 6);
  AntiAir.RemoveHealth(3, 1, false, SBuildingChangeReason{});
  CHECK(S.State.GetAntiAirLevel() == 4);
}

TEST_CASE("Sabotage strikes when the chance reaches the draw", "[state][buildings]")
{
  SStateBuildings S;
  const CDefineOverride<CFixedPoint> Damage{NDefines::NBuildings::SABOTAGE_FACTORY_DAMAGE, CFixedPoint::FromInt(40)};
  CModifier Category;
  Category.SetValue(_MODIFIER_LOCAL_FACTORY_SABOTAGE_, CFixedPoint::FromRaw(300));
  S.State.SetCategory("city", Category);
  S.State.RecalculateModifiers();
  CBuilding& Military = CTestBuildings::Level(S.State, S.Buildings.Military(), 2);
  CBuilding& Infra = CTestBuildings::Level(S.State, S.Buildings.Infrastructure(), 2);

  S.State.ApplySabotage(CFixedPoint::FromRaw(301), 0);
  CHECK(Military.GetHealth(2) == 100);
  S.State.ApplySabotage(CFixedPoint::FromRaw(300), 0);
  CHECK(Military.GetHealth(2) == 60);
  CHECK(Infra.GetHealth(2) == 100);

  SECTION("Without a healthy target factory any healthy building is hit")
  {
    REQUIRE(Military.SetLevel(0, false));
    S.State.ApplySabotage(CFixedPoint::VZERO, -1);
    CHECK(Infra.GetHealth(2) == 60);
  }
}
