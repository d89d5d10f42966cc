// The country's modifier rebuild (sources in order, the scaled mood entries,
// the pride-of-the-fleet-lost day count) and its rule rebuild.
#include "country.h"

#include "defines_game.h"
#include "defines_military.h"
#include "gamestate.h"
#include "rule.h"
#include "source/testworld/testdiplomacy.h"
#include "source/testworld/testworld.h"
#include "staticmodifier.h"
#include "testlocalisation.h"

#include "support/define_override.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
CFixedPoint Fixed(int32_t nRaw) { return CFixedPoint::FromRaw(nRaw); }

// The test world's countries are AI controlled: the difficulty entry is the
// AI's. Static modifiers in the rebuild's slots, each named after its role and
// adding 0.2 "political_power_gain"; the database is process-wide, so each
// case starts and leaves it empty.
struct SRebuildWorld
{
  CTestLocalisation Texts;
  CStaticModifierDatabase& Database = *CStaticModifierDatabase::GetInstance();
  CTestWorld World;
  CCountry& Germany = World.Country("GER");

  SRebuildWorld()
  {
    RegisterModifierDefinitions();
    Database.Clear();
    AddSlot(CStaticModifierDatabase::SLOT_AT_PEACE, "AT_PEACE");
    AddSlot(CStaticModifierDatabase::SLOT_AT_WAR, "AT_WAR");
    AddSlot(CStaticModifierDatabase::SLOT_HIGH_STABILITY, "HIGH_STABILITY");
    AddSlot(CStaticModifierDatabase::SLOT_LOW_STABILITY, "LOW_STABILITY");
    AddSlot(CStaticModifierDatabase::SLOT_HIGH_WAR_SUPPORT, "HIGH_WAR_SUPPORT");
    AddSlot(CStaticModifierDatabase::SLOT_LOW_WAR_SUPPORT, "LOW_WAR_SUPPORT");
    AddSlot(CStaticModifierDatabase::SLOT_WAR_SUPPORT_AT_WAR, "WAR_SUPPORT_AT_WAR");
    AddSlot(CStaticModifierDatabase::SLOT_PRIDE_OF_THE_FLEET_LOST, "PRIDE_LOST");
    Add("DIFF_NORMAL_PLAYER");
    Add("DIFF_NORMAL_AI");
  }
  ~SRebuildWorld() { Database.Clear(); }

  CStaticModifier* Add(const char* pszKey)
  {
    CStaticModifier* pModifier = new CStaticModifier();
    pModifier->SetName(pszKey);
    pModifier->SetValue(_MODIFIER_POLITICAL_POWER_GAIN_, CFixedPoint::FromRaw(200));
    return Database.AddStaticModifier(pModifier);
  }
  void AddSlot(int32_t nSlot, const char* pszKey) { Database.SetSlot(nSlot, Add(pszKey)); }

  std::vector<std::string> Sources() const
  {
    std::vector<std::string> Names;
    for (const CModifier* pChild : Germany.GetModifiers().GetAdded())
      Names.push_back(pChild->GetName().GetStdString());
    return Names;
  }
  // The political_power_gain a source added.
  int32_t ValueOf(const char* pszName) const
  {
    for (const CModifier* pChild : Germany.GetModifiers().GetAdded())
      if (pChild->GetName() == pszName)
        return pChild->GetValue(_MODIFIER_POLITICAL_POWER_GAIN_).GetRaw();
    return -1;
  }
};
} // namespace

TEST_CASE_METHOD(SRebuildWorld, "The modifier rebuild adds its sources in order and starts from nothing",
                 "[modifiers]")
{
  Germany.CalculateModifiers();
  CHECK(Sources() == std::vector<std::string>{"AT_PEACE", "DIFF_NORMAL_AI", "HIGH_STABILITY", "HIGH_WAR_SUPPORT"});
  Germany.CalculateModifiers(); // total: nothing is left from the first rebuild
  CHECK(Sources().size() == 4);

  SECTION("at war: the at-war entry replaces the at-peace one and war support adds its at-war entry")
  {
    CTestWarDiplomacy War;
    War.Enemies.insert(World.Tag("FRA").GetIndex());
    Germany.SetDiplomacyStandIn(&War);
    Germany.CalculateModifiers();
    Germany.SetDiplomacyStandIn(nullptr);
    CHECK(Sources() ==
          std::vector<std::string>{"AT_WAR", "DIFF_NORMAL_AI", "HIGH_STABILITY", "HIGH_WAR_SUPPORT",
                                   "WAR_SUPPORT_AT_WAR"});
    CHECK(ValueOf("WAR_SUPPORT_AT_WAR") == 200); // war support 0: scaled by 1000 - 0
  }
  SECTION("a difficulty level outside 0 to 4 adds no difficulty entry")
  {
    World.GameState().AccessGamePlaySettings()._nDifficulty = 7;
    Germany.CalculateModifiers();
    CHECK(Sources() == std::vector<std::string>{"AT_PEACE", "HIGH_STABILITY", "HIGH_WAR_SUPPORT"});
  }
}

TEST_CASE_METHOD(SRebuildWorld, "Stability and war support scale their entries by the distance from the default",
                 "[modifiers]")
{
  const CDefineOverride<CFixedPoint> MaxStability{NDefines::NCountry::MAX_STABILITY, CFixedPoint::VONE};
  const CDefineOverride<CFixedPoint> MaxWarSupport{NDefines::NCountry::MAX_WAR_SUPPORT, CFixedPoint::VONE};
  const CDefineOverride<CFixedPoint> DefaultStability{NDefines::NCountry::DEFAULT_STABILITY, Fixed(500)};
  const CDefineOverride<CFixedPoint> DefaultWarSupport{NDefines::NCountry::DEFAULT_WAR_SUPPORT, Fixed(400)};
  struct SCase
  {
    int32_t nStability;
    const char* pszStabilityEntry;
    int32_t nStabilityValue;
  };
  const SCase Case = GENERATE(values<SCase>({
      {500, "HIGH_STABILITY", 0},  // at the default: the high entry at factor 0
      {750, "HIGH_STABILITY", 100}, // 0.5 of the way up
      {250, "LOW_STABILITY", 100},
      {0, "LOW_STABILITY", 200},
  }));
  Germany.SetStability(Fixed(Case.nStability));
  Germany.SetWarSupport(Fixed(300));
  Germany.CalculateModifiers();
  CHECK(ValueOf(Case.pszStabilityEntry) == Case.nStabilityValue);
  CHECK(ValueOf("LOW_WAR_SUPPORT") == 50); // (0.4 - 0.3) / 0.4 x 0.2
  CHECK(Germany.GetModifiers().GetValue(_MODIFIER_POLITICAL_POWER_GAIN_).GetRaw() ==
        200 + 200 + Case.nStabilityValue + 50);

  SECTION("a default of 0 scales the entries by 0 instead of a division by zero")
  {
    const CDefineOverride<CFixedPoint> ZeroStability{NDefines::NCountry::DEFAULT_STABILITY, CFixedPoint()};
    const CDefineOverride<CFixedPoint> ZeroWarSupport{NDefines::NCountry::DEFAULT_WAR_SUPPORT, CFixedPoint()};
    Germany.CalculateModifiers();
    CHECK(ValueOf("HIGH_STABILITY") == 0);
    CHECK(ValueOf("HIGH_WAR_SUPPORT") == 0);
  }
}

TEST_CASE_METHOD(SRebuildWorld, "The pride-of-the-fleet-lost entry lasts a number of whole days", "[modifiers]")
{
  const CGameDate Now = World.GameState().GetCurrentDate();
  const auto LostHoursAgo = [&](int32_t nHours) {
    CGameDate Lost = Now;
    Lost.AddHours(-nHours);
    Germany.SetPrideOfTheFleetLostDate(Lost);
    Germany.CalculateModifiers();
    return Germany.HasPrideOfTheFleetLostModifier();
  };
  SECTION("a duration of 0 never applies it")
  {
    CHECK_FALSE(LostHoursAgo(1));
  }
  SECTION("with 2 days, a loss 47 hours ago may already count as 2 days")
  {
    const CDefineOverride<int32_t> Duration{NDefines::NNavy::PRIDE_OF_THE_FLEET_LOST_TEMP_MODIFIER_DURATION, 2};
    CHECK(LostHoursAgo(24));
    CHECK_FALSE(LostHoursAgo(72));
    const int32_t nHourOfDay = (Now.GetRawValue() - CGregorianDate::YEAR_ZERO) % 24;
    // A loss in the last hour of the day before yesterday is two whole days ago.
    CHECK_FALSE(LostHoursAgo(24 + nHourOfDay + 1));
    CHECK(ValueOf("PRIDE_LOST") == -1);
    CHECK(LostHoursAgo(24 + nHourOfDay));
    CHECK(ValueOf("PRIDE_LOST") == 200);
  }
}

TEST_CASE_METHOD(SRebuildWorld, "Scripted rules join the country's rules as their last source", "[modifiers][rule]")
{
  CRule Scripted;
  Scripted.SetValue(CRule::RULE_CAN_SEND_VOLUNTEERS, true);
  Germany.AddScriptedRules(Scripted);
  CHECK(Germany.GetRules().GetValue(CRule::RULE_CAN_SEND_VOLUNTEERS));
  CHECK(Germany.GetExtraRules().GetAddedRules().GetSize() == 1);
  Germany.RecalculateRules(); // a rebuild keeps them
  CHECK(Germany.GetRules().GetValue(CRule::RULE_CAN_SEND_VOLUNTEERS));
  Germany.Reset();
  CHECK_FALSE(Germany.GetRules().GetValue(CRule::RULE_CAN_SEND_VOLUNTEERS));
}
