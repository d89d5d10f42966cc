#include "equipment/equipmentbonus.h"

#include "defines_military.h"
#include "source/equipment/equipment_fixture.h"
#include "source/persistent_block.h"
#include "source/testlocalisation.h"

#include "qor_parser/script_fixture.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using NEquipmentTest::CDefineOverride;
using NEquipmentTest::Fixed;
using NEquipmentTest::SEquipmentWorld;
using NPersistentBlock::EForm;
using NPersistentBlock::Mentions;
using NPersistentBlock::ReadBlock;

namespace
{
using CEntries = std::vector<std::pair<EUnitStat, int32_t>>;

CEntries EntriesOf(const CEquipmentStats& Stats)
{
  CEntries Entries;
  for (const SEquipmentStat& Entry : Stats.GetStats())
    Entries.emplace_back(Entry._Stat, Entry._Value.GetRaw());
  return Entries;
}

std::string Text(const CString& s)
{
  return s.GetStdString();
}

// Reads "test_block = { ... }" through the group's quiet reader, as an owner
// that reads keys of its own does; gives the keys nobody took.
std::vector<std::string> ReadQuietly(CEquipmentStatsGroup& Group, const std::string& sBody)
{
  std::vector<std::string> Untaken;
  NScriptTest::CScript Script("test_block = { " + sBody + " }");
  CReader& Reader = Script.Reader();
  REQUIRE(Reader.ReadStatement(false));
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    const int32_t nKey = Reader.GetLeft().GetType();
    if (!Group.ReadGroupMember(Reader, nKey, true))
    {
      Untaken.emplace_back(Reader.GetLeft().GetString());
      Reader.SkipValue();
    }
  }
  CHECK(Reader.HasNoErrors());
  return Untaken;
}
} // namespace

TEST_CASE("A stats list sums a stat given twice, logging it once", "[equipmentbonus]")
{
  NScriptTest::SLogRecorder Log;
  CEquipmentStatsGroup Group;
  CHECK(ReadBlock(EForm::Text, "test_block = { add_stats = { soft_attack = 2 hard_attack = 1 soft_attack = 1 } }",
                  Group)
            .empty());
  CHECK(EntriesOf(Group.GetAddStats()) == CEntries{{STAT_ARMY_SOFT_ATTACK, 3000}, {STAT_ARMY_HARD_ATTACK, 1000}});
  const std::vector<std::string> Lines = Log.Lines();
  CHECK(std::count(Lines.begin(), Lines.end(), "Duplicated equipment stat type soft_attack; combining values.\n") ==
        1);
}

TEST_CASE("A stats group reads its three lists and reports other keys unless asked to be quiet",
          "[equipmentbonus]")
{
  CEquipmentStatsGroup Group;
  const std::vector<std::string> Reports =
      ReadBlock(EForm::Text,
                "test_block = { add_stats = { weight = 1 } add_average_stats = { reliability = 0.5 } "
                "multiply_stats = { weight = -0.1 } cost = 5 add_stats = { infantry = 1 } multiply_stats = 3 }",
                Group);
  CHECK(EntriesOf(Group.GetAddStats()) == CEntries{{STAT_COMMON_WEIGHT, 1000}});
  CHECK(EntriesOf(Group.GetAverageStats()) == CEntries{{STAT_COMMON_RELIABILITY, 500}});
  CHECK(EntriesOf(Group.GetMultiplyStats()) == CEntries{{STAT_COMMON_WEIGHT, -100}});
  CHECK(Reports.size() == 3);
  CHECK(Mentions(Reports, "Unexpected token: cost"));
  CHECK(Mentions(Reports, "Unexpected token: infantry"));
  CHECK(Mentions(Reports, "Expected opening brace"));

  CEquipmentStatsGroup Quiet;
  CHECK(ReadQuietly(Quiet, "add_stats = { recon = 1 } cost = 5 soft_attack = 2") ==
        std::vector<std::string>{"cost", "soft_attack"});
  CHECK(EntriesOf(Quiet.GetAddStats()) == CEntries{{STAT_ARMY_RECON, 1000}});
}

TEST_CASE("Merging stats groups sums per list and per stat in first-seen order", "[equipmentbonus]")
{
  CEquipmentStatsGroup Source;
  REQUIRE(ReadBlock(EForm::Text,
                    "test_block = { multiply_stats = { reliability = 0.1 } add_stats = { recon = 1 armor_value = 2 } }",
                    Source)
              .empty());
  CEquipmentStatsGroup Sum;
  Sum.Add(Source);
  CHECK(EntriesOf(Sum.GetMultiplyStats()) == CEntries{{STAT_COMMON_RELIABILITY, 100}});
  Sum.Add(Source);
  CHECK(EntriesOf(Sum.GetMultiplyStats()) == CEntries{{STAT_COMMON_RELIABILITY, 200}});
  CHECK(EntriesOf(Sum.GetAddStats()) == CEntries{{STAT_ARMY_RECON, 2000}, {STAT_COMMON_ARMOR, 4000}});
  CHECK(Sum.GetAverageStats().IsEmpty());

  // A group merged into itself doubles.
  Sum.Add(Sum);
  CHECK(EntriesOf(Sum.GetAddStats()) == CEntries{{STAT_ARMY_RECON, 4000}, {STAT_COMMON_ARMOR, 8000}});

  CEquipmentStatsGroup Moved(std::move(Sum));
  CHECK(EntriesOf(Moved.GetMultiplyStats()) == CEntries{{STAT_COMMON_RELIABILITY, 400}});
  CHECK(Sum.GetAddStats().IsEmpty());
  CHECK(Sum.GetMultiplyStats().IsEmpty());
  Moved.Clear();
  CHECK(Moved.GetAddStats().IsEmpty());
  CHECK(Moved.GetMultiplyStats().IsEmpty());
}

TEST_CASE("A stat's description line joins its added, averaged and multiplied values", "[equipmentbonus]")
{
  CTestLocalisation Loc({
      {"STAT_ARMY_SOFT_ATTACK", "Soft"},
      {"STAT_ARMY_SOFT_ATTACK_VALUE", " $VALUE|1$"},
      {"STAT_CARRIER_SIZE", "Deck"},
      {"STAT_CARRIER_SIZE_VALUE", " $VALUE|0$"},
      {"STAT_NAVY_LIGHT_GUN_HIT_CHANCE", "Hit"},
      {"STAT_NAVY_LIGHT_GUN_HIT_CHANCE_VALUE", " $VALUE|1$"},
      {"STAT_COMMON_RELIABILITY", "Rel"},
      {"STAT_COMMON_RELIABILITY_VALUE", " $VALUE|1$"},
      {"STAT_COMMON_BUILD_COST_IC", "Cost"},
      {"STAT_COMMON_BUILD_COST_IC_VALUE", " $VALUE|1$"},
      {"STAT_VALUE_CHANGE_PERC", " x$VALUE|1$"},
      {"STAT_ARMY_SOFT_ATTACK_DIFF", " d$VALUE|1$"},
      {"STAT_MODIFIER_DIFF", " dx$VALUE|1$"},
      {"EQUIPMENT_MODULE_STAT_AVERAGED", " (avg)"},
  });
  CDefineOverride Increment(NDefines::NAir::CARRIER_SIZE_STAT_INCREMENT, 4);

  CEquipmentStatsGroup Group;
  REQUIRE(ReadBlock(EForm::Text,
                    "test_block = { add_stats = { soft_attack = 2 carrier_size = 1 naval_light_gun_hit_chance_factor "
                    "= 0.1 build_cost_ic = 5 } add_average_stats = { soft_attack = 1 reliability = 0.5 } "
                    "multiply_stats = { soft_attack = 0.1 } }",
                    Group)
              .empty());

  struct SCase
  {
    EUnitStat eStat;
    bool bNegate;
    const char* pszLine;
  };
  const SCase aCases[] = {
      {STAT_ARMY_SOFT_ATTACK, false, "Soft 2.0,  1.0 (avg),  x0.1\n"},
      {STAT_ARMY_SOFT_ATTACK, true, "Soft -2.0,  -1.0 (avg),  x-0.1\n"},
      // Only averaged: no leading separator.
      {STAT_COMMON_RELIABILITY, false, "Rel 0.5 (avg)\n"},
      // Carrier size in decks of the define; hit chance as a factor.
      {STAT_CARRIER_SIZE, false, "Deck 4\n"},
      {STAT_NAVY_LIGHT_GUN_HIT_CHANCE, false, "Hit x0.1\n"},
      {STAT_ARMY_RECON, false, ""},
  };
  // Each text brings its own leading blank, the separators theirs.
  for (const SCase& Case : aCases)
  {
    INFO(GetUnitStatKey(Case.eStat));
    CString sLine;
    Group.AppendStatDescription(sLine, GetUnitStatValueText, GetUnitStatModifierValueText, Case.eStat, Case.bNegate);
    CHECK(Text(sLine) == Case.pszLine);
  }

  CString sAll;
  Group.AppendAllStatsDescription(sAll, true, false, false);
  CHECK(Text(sAll) == "Soft 2.0,  1.0 (avg),  x0.1\nHit x0.1\nRel 0.5 (avg)\nDeck 4\n");
  CString sWithCost;
  Group.AppendAllStatsDescription(sWithCost, false, false, false);
  CHECK(Text(sWithCost) == "Soft 2.0,  1.0 (avg),  x0.1\nHit x0.1\nRel 0.5 (avg)\nDeck 4\nCost 5.0\n");

  CQorArray<EUnitStat> Stats;
  Stats.PushBack(STAT_ARMY_RECON);
  Stats.PushBack(STAT_ARMY_SOFT_ATTACK);
  CString sDiff;
  Group.AppendStatsDescription(sDiff, Stats, true);
  CHECK(Text(sDiff) == "Soft d2.0,  d1.0 (avg),  dx0.1\n");
}

TEST_CASE("A bonus reads attrition per terrain, names without case, unknown ones reported", "[equipmentbonus]")
{
  SEquipmentWorld World;
  NScriptTest::SLogRecorder Log;
  CEquipmentBonus Bonus;
  REQUIRE(Bonus.GetAttrition().GetSize() == 4);

  const std::vector<std::string> Reports = ReadBlock(
      EForm::Text,
      "test_block = { attrition = { forest = 0.1 FOREST = 0.2 desert = 0.5 jungle = wet plains = 0.05 } recon = 1 }",
      Bonus);
  CHECK(Bonus.GetAttrition()[0].GetRaw() == 0);
  CHECK(Bonus.GetAttrition()[1].GetRaw() == 50);
  CHECK(Bonus.GetAttrition()[2].GetRaw() == 200);
  CHECK(Bonus.GetAttrition()[3].GetRaw() == 0);
  CHECK(EntriesOf(Bonus) == CEntries{{STAT_ARMY_RECON, 1000}});
  CHECK(Mentions(Reports, "Warning reading equipment upgrade attrition - unknown terrain type"));
  CHECK(Mentions(Reports, "Malformed token: wet"));
  const std::vector<std::string> Lines = Log.Lines();
  CHECK(std::count(Lines.begin(), Lines.end(),
                   "Warning reading equipment upgrade attrition - unknown terrain type desert\n") == 1);

  Bonus.Clear();
  CHECK(Bonus.IsEmpty());
  REQUIRE(Bonus.GetAttrition().GetSize() == 4);
  for (const CFixedPoint Value : Bonus.GetAttrition())
    CHECK(Value.GetRaw() == 0);

  // The quiet reader leaves other keys to the caller.
  NScriptTest::CScript Script("cost = 3");
  REQUIRE(Script.Reader().ReadStatement(false));
  CHECK_FALSE(Bonus.ReadBonusMember(Script.Reader(), Script.Reader().GetLeft().GetType(), true));
  CHECK(Script.Reader().HasNoErrors());
}

TEST_CASE("Stats objects write nothing of their own", "[equipmentbonus]")
{
  CEquipmentStats Stats;
  REQUIRE(ReadBlock(EForm::Text, "test_block = { soft_attack = 1 }", Stats).empty());
  CHECK(NPersistentBlock::WriteBlock(EForm::Text, Stats) == "test_block={\n}\n");
}
