// A country's stability and war support: the terms of the current values
// with their tooltip lines, the clamps, the weekly changes and steps.
#include "country.h"

#include "defines_game.h"
#include "source/testworld/testdiplomacy.h"
#include "source/testworld/testworld.h"
#include "testlocalisation.h"

#include "support/define_override.h"

#include <catch2/catch.hpp>

#include <string>

namespace
{
CFixedPoint Fixed(int32_t nRaw) { return CFixedPoint::FromRaw(nRaw); }

bool Contains(const CString& sText, const char* pszPart)
{
  return sText.GetStdString().find(pszPart) != std::string::npos;
}

// Both moods between 0 and 1; texts that show their arguments.
struct SMoodWorld
{
  const bool bDefinitions = (RegisterModifierDefinitions(), true);
  const CDefineOverride<CFixedPoint> MaxStability{NDefines::NCountry::MAX_STABILITY, CFixedPoint::VONE};
  const CDefineOverride<CFixedPoint> MaxWarSupport{NDefines::NCountry::MAX_WAR_SUPPORT, CFixedPoint::VONE};
  CTestLocalisation Texts{{"BASE_CONTRIBUTION", "base $VALUE|3$"},
                          {"STABILITY_WAR_FACTOR", "war $VALUE|3$"},
                          {"STABILITY_POPULARITY_FACTOR", "popularity $VALUE|3$"},
                          {"WAR_SUPPORT_AT_OFFENSIVE_WAR", "offensive $VALUE|3$"},
                          {"WAR_SUPPORT_AT_DEFENSIVE_WAR", "defensive $VALUE|3$"},
                          {"WAR_SUPPORT_BEING_BOMBED", "bombed $VALUE|3$"},
                          {"WEEKLY_CHANGE_NUM", "weekly $NUM|3$"},
                          {"STABILITY_WEEKLY_TOTAL_CHANGE", "total $VAL$"},
                          {"STABILITY_EFFECT_HEADER", " effect $VALUE|3$"}};
  CTestWorld World;
  CCountry& Germany = World.Country("GER");
  CTestWarDiplomacy War;

  SMoodWorld()
  {
    Germany.SetStability(Fixed(600));
    Germany.SetWarSupport(Fixed(400));
    Germany.SetDiplomacyStandIn(&War);
  }
  ~SMoodWorld() { Germany.SetDiplomacyStandIn(nullptr); }

  void GoToWar(bool bOffensive, bool bDefensive)
  {
    War.Enemies.insert(World.Tag("FRA").GetIndex());
    War.bOffensive = bOffensive;
    War.bDefensive = bDefensive;
  }
};
} // namespace

TEST_CASE_METHOD(SMoodWorld, "The war term of stability counts once, plus each kind of war the country fights",
                 "[stability]")
{
  const CDefineOverride<CFixedPoint> Base{NDefines::NCountry::BASE_STABILITY_WAR_FACTOR, Fixed(-100)};
  Germany.AccessModifiers().SetValue(_MODIFIER_STABILITY_WAR_FACTOR_, Fixed(-50));
  Germany.AccessModifiers().SetValue(_MODIFIER_STABILITY_OFFENSIVE_WAR_FACTOR_, Fixed(-20));
  Germany.AccessModifiers().SetValue(_MODIFIER_STABILITY_DEFENSIVE_WAR_FACTOR_, Fixed(-30));
  struct SCase
  {
    bool bAtWar, bOffensive, bDefensive;
    int32_t nStability;
    const char* pszLine;
  };
  const SCase Case = GENERATE(values<SCase>({
      {false, false, false, 600, nullptr}, // at peace the modifiers do nothing
      {true, false, false, 600, nullptr},  // a war neither offensive nor defensive
      {true, true, false, 430, "war -0.170"},
      {true, false, true, 420, "war -0.180"},
      {true, true, true, 400, "war -0.200"},
  }));
  if (Case.bAtWar)
    GoToWar(Case.bOffensive, Case.bDefensive);
  CString sTooltip;
  CHECK(Germany.GetStability(&sTooltip) == Fixed(Case.nStability));
  CHECK(Germany.GetStability() == Fixed(Case.nStability));
  CHECK(Contains(sTooltip, "base 0.600\n"));
  CHECK(Contains(sTooltip, "popularity 0.000\n")); // written even at 0
  if (Case.pszLine != nullptr)
    CHECK(Contains(sTooltip, Case.pszLine));
  else
    CHECK_FALSE(Contains(sTooltip, "war "));
}

TEST_CASE_METHOD(SMoodWorld, "War support adds both war defines and its accumulated war events", "[stability]")
{
  const CDefineOverride<CFixedPoint> Offensive{NDefines::NCountry::WAR_SUPPORT_OFFNSIVE_WAR, Fixed(100)};
  const CDefineOverride<CFixedPoint> Defensive{NDefines::NCountry::WAR_SUPPORT_DEFENSIVE_WAR, Fixed(200)};
  GoToWar(true, true);
  CString sTooltip;
  CHECK(Germany.GetWarSupport(&sTooltip) == Fixed(700));
  CHECK(Contains(sTooltip, "offensive 0.100\n"));
  CHECK(Contains(sTooltip, "defensive 0.200\n"));
  CHECK_FALSE(Contains(sTooltip, "bombed"));

  SECTION("a bombing decay moves the accumulator each week, down to its bound, with a tooltip line")
  {
    const CDefineOverride<CPreciseFixedPoint> Decay{NDefines::NCountry::BOMBING_WEEKLY_WAR_SUPPORT_PENALTY_DECAY,
                                                    CPreciseFixedPoint::FromFixedPoint(Fixed(-50))};
    const CDefineOverride<CPreciseFixedPoint> Bound{NDefines::NCountry::MAX_BOMBING_WAR_SUPPORT_IMPACT,
                                                    CPreciseFixedPoint::FromFixedPoint(Fixed(-120))};
    const CDefineOverride<CPreciseFixedPoint> Floor{NDefines::NCountry::MAX_BOMBING_WEEKLY_WAR_SUPPORT_PENALTY,
                                                    CPreciseFixedPoint::FromFixedPoint(Fixed(-1000))};
    CHECK(Germany.GetWeeklyBombingWarSupportChange() == CPreciseFixedPoint::FromFixedPoint(Fixed(-50)));
    Germany.UpdateWarSupportWeekly();
    CHECK(Germany.GetBombingWarSupportImpact() == Fixed(-50));
    CHECK(Germany.GetWarSupport(&sTooltip) == Fixed(650));
    CHECK(Contains(sTooltip, "bombed -0.050 weekly -0.050\n"));
    Germany.UpdateWarSupportWeekly();
    Germany.UpdateWarSupportWeekly();
    CHECK(Germany.GetBombingWarSupportImpact() == Fixed(-120));
  }
  SECTION("world tension adds its share, with a line")
  {
    const CDefineOverride<CFixedPoint> Impact{NDefines::NCountry::WAR_SUPPORT_TENSION_IMPACT, Fixed(200)};
    World.GameState().AddWorldThreat(World.Tag("ITA"), Fixed(500), CString("TEST"), 0, CCountryTag());
    const CFixedPoint Tension = World.GameState().GetWorldTension();
    REQUIRE(Tension.GetRaw() > 0);
    const CFixedPoint Term = Tension * Fixed(200);
    CHECK(Germany.GetWarSupport(&sTooltip) == Fixed(700) + Term);
    CHECK(Contains(sTooltip, "WAR_SUPPORT_TENSION"));
  }
  SECTION("a positive weekly change never makes an accumulator positive")
  {
    Germany.AccessModifiers().SetValue(_MODIFIER_WEEKLY_CASUALTIES_WAR_SUPPORT_, Fixed(30));
    Germany.UpdateWarSupportWeekly();
    CHECK(Germany.GetHeroesKilledWarSupportImpact() == CFixedPoint());
  }
}

TEST_CASE_METHOD(SMoodWorld, "Current values are clamped to the defines, the bases at every change",
                 "[stability]")
{
  Germany.AccessModifiers().SetValue(_MODIFIER_STABILITY_FACTOR_, Fixed(900));
  Germany.AccessModifiers().SetValue(_MODIFIER_WAR_SUPPORT_FACTOR_, Fixed(-900));
  CHECK(Germany.GetStability() == CFixedPoint::VONE);
  CHECK(Germany.GetWarSupport() == CFixedPoint());
  CHECK(Germany.GetBaseStability() == Fixed(600));

  Germany.AddStability(Fixed(700));
  CHECK(Germany.GetBaseStability() == CFixedPoint::VONE);
  Germany.AddWarSupport(Fixed(-700));
  CHECK(Germany.GetBaseWarSupport() == CFixedPoint());
  Germany.SetStability(Fixed(-5));
  CHECK(Germany.GetBaseStability() == CFixedPoint());
}

TEST_CASE_METHOD(SMoodWorld, "The weekly change scales gain and weekly modifier by the weekly factor",
                 "[stability]")
{
  const CDefineOverride<CFixedPoint> Gain{NDefines::NCountry::WEEKLY_STABILITY_GAIN, Fixed(10)};
  Germany.AccessModifiers().SetValue(_MODIFIER_STABILITY_WEEKLY_, Fixed(10));
  Germany.AccessModifiers().SetValue(_MODIFIER_STABILITY_WEEKLY_FACTOR_, Fixed(500));
  CString sTooltip;
  CHECK(Germany.GetWeeklyStabilityChange(&sTooltip) == Fixed(30));
  CHECK(sTooltip.GetStdString().rfind("total ", 0) == 0); // the total comes first
  CHECK(Contains(sTooltip, "+3.00%"));

  Germany.UpdateStabilityWeekly();
  CHECK(Germany.GetBaseStability() == Fixed(630));
  CString sStability;
  Germany.GetStability(&sStability);
  CHECK(Contains(sStability, " effect 0.630")); // the header names the base
  CHECK(Contains(sStability, "total "));        // and the body the weekly change
}
