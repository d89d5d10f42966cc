#pragma once
// The value containers that equipment modules, upgrades and technology
// equipment bonuses change equipment with:
//
//   CEquipmentStats       a list of (unit stat, value) pairs, each stat at
//                         most once, in the order stats first appeared;
//   CEquipmentStatsGroup  three such lists that say how the values combine:
//                         "add_stats" (added), "add_average_stats"
//                         (averaged), "multiply_stats" (factors);
//   CEquipmentBonus       a stats list and an attrition value per terrain
//                         type ("attrition").
//
// Script form:
//
//   add_stats = { soft_attack = 2 hard_attack = 0.5 }
//   multiply_stats = { reliability = 0.1 }
//   attrition = { forest = 0.1 jungle = 0.2 }
//
// A stat given twice in one list is logged ("Duplicated equipment stat type
// <key>; combining values.") and summed. A key that is no stat is
// "Unexpected token" unless the caller reads quietly: owners that try several
// readers in turn (an upgrade: its own keys, the group's, a bare stat as a
// factor, the bonus) pass the quiet flag and report a key nobody took
// themselves. An unknown terrain in "attrition" is reported ("Warning reading
// equipment upgrade attrition - unknown terrain type") and its value ignored;
// terrain names ignore case. Nothing is written: a stats object writes an
// empty block.
//
// Merging (Add) sums per list and per stat; averaging and multiplying are the
// design's business. A bonus's attrition array has one entry per terrain type
// of the terrain database when the bonus is made, the null terrain's at index
// 0 included, so the terrain database must exist first.
//
// Description lines (AppendStatDescription): the stat's name, the added
// value, ", " and the averaged value with the localised
// "EQUIPMENT_MODULE_STAT_AVERAGED", ", " and the factor, then "\n"; only the
// parts the group has. Added naval hit-chance, torpedo-damage-reduction and
// torpedo-critical-chance values are shown as factors; an added carrier size
// is shown times NAir::CARRIER_SIZE_STAT_INCREMENT.
//
// The containers are filled while their owner is read and cleared when the
// owner is read again; nothing changes them during play.

#include "units/unit_stats.h"

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CReader;
class CWriter;

// A text of a stat's value: the value, difference, modifier-value or
// modifier-difference text of unit_stats.h.
using FUnitStatFormat = CString (*)(EUnitStat eStat, CFixedPoint Value);

struct SEquipmentStat
{
  EUnitStat _Stat;
  CFixedPoint _Value;
};

class CEquipmentStats : public CPersistent
{
public:
  CEquipmentStats() = default;
  CEquipmentStats(const CEquipmentStats&) = default;
  CEquipmentStats(CEquipmentStats&&) noexcept = default;
  CEquipmentStats& operator=(const CEquipmentStats&) = default;
  // The source is left empty.
  CEquipmentStats& operator=(CEquipmentStats&&) noexcept = default;
  ~CEquipmentStats() override;

  // Empties the list, keeping its storage.
  virtual void Clear();

  const CQorArray<SEquipmentStat>& GetStats() const { return _Stats; }
  // The entry of the stat, or null.
  const SEquipmentStat* Find(EUnitStat eStat) const;
  bool IsEmpty() const { return _Stats.IsEmpty(); }

  // Per entry of Other in its order: the stat's entry (appended at 0 when
  // missing) plus Other's value.
  void Add(const CEquipmentStats& Other);
  // The stat's entry (appended at 0 when missing) plus the value.
  void AddStat(EUnitStat eStat, CFixedPoint Value);

  void ReadMember(CReader& Reader, int32_t nToken) override;
  // One statement whose key is a stat; false for any other key (reported
  // unless bQuiet).
  bool ReadStatMember(CReader& Reader, int32_t nToken, bool bQuiet);

private:
  SEquipmentStat* FindEntry(EUnitStat eStat);

  CQorArray<SEquipmentStat> _Stats;
};

class CEquipmentStatsGroup : public CPersistent
{
public:
  CEquipmentStatsGroup() = default;
  // Takes the three lists over; Other is left empty.
  CEquipmentStatsGroup(CEquipmentStatsGroup&& Other) noexcept;
  CEquipmentStatsGroup& operator=(CEquipmentStatsGroup&& Other) noexcept;
  CEquipmentStatsGroup(const CEquipmentStatsGroup&) = delete;
  CEquipmentStatsGroup& operator=(const CEquipmentStatsGroup&) = delete;
  ~CEquipmentStatsGroup() override;

  // Clears the add, average and multiply lists.
  virtual void Clear();

  const CEquipmentStats& GetAddStats() const { return _AddStats; }
  const CEquipmentStats& GetAverageStats() const { return _AverageStats; }
  const CEquipmentStats& GetMultiplyStats() const { return _MultiplyStats; }

  // Each list plus the same list of Other.
  void Add(const CEquipmentStatsGroup& Other);

  // "add_stats", "add_average_stats", "multiply_stats"; anything else is
  // "Unexpected token".
  void ReadMember(CReader& Reader, int32_t nToken) override;
  // The three keys; false for any other (reported unless bQuiet).
  bool ReadGroupMember(CReader& Reader, int32_t nToken, bool bQuiet);
  // A bare stat statement as a factor.
  bool ReadMultiplyStatMember(CReader& Reader, int32_t nToken, bool bQuiet);

  // The line of one stat (see the file comment); nothing when the group
  // lacks it. bNegate shows every value negated.
  void AppendStatDescription(CString& sText, FUnitStatFormat ValueFormat, FUnitStatFormat FactorFormat,
                             EUnitStat eStat, bool bNegate) const;
  // One line per stat of the list, in its order. bDiff chooses the
  // difference texts, else the value texts.
  void AppendStatsDescription(CString& sText, const CQorArray<EUnitStat>& Stats, bool bDiff) const;
  // One line per stat 0 to 69, leaving out the build cost when asked.
  void AppendAllStatsDescription(CString& sText, bool bSkipBuildCost, bool bDiff, bool bNegate) const;

private:
  bool ReadList(CReader& Reader, CEquipmentStats& Stats);

  CEquipmentStats _AddStats;
  CEquipmentStats _AverageStats;
  CEquipmentStats _MultiplyStats;
};

class CEquipmentBonus : public CEquipmentStats
{
public:
  // One attrition entry of 0 per terrain type, the null terrain included.
  CEquipmentBonus();
  ~CEquipmentBonus() override;

  // Empties the stats and sets every attrition entry to 0, keeping the
  // array's size.
  void Clear() override;

  // Indexed by terrain index.
  const CQorArray<CFixedPoint>& GetAttrition() const { return _Attrition; }

  void ReadMember(CReader& Reader, int32_t nToken) override;
  // "attrition" and stat keys; false for any other (reported unless bQuiet).
  bool ReadBonusMember(CReader& Reader, int32_t nToken, bool bQuiet);

private:
  void ReadAttrition(CReader& Reader);

  CQorArray<CFixedPoint> _Attrition;
};
