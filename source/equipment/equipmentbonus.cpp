#include "equipment/equipmentbonus.h"

#include "defines_military.h"
#include "gamelogcategories.h"
#include "terraintype.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "tavo_tokens.h"

#include <utility>

namespace
{
const char* const UNKNOWN_TERRAIN = "Warning reading equipment upgrade attrition - unknown terrain type";

void LogDataError(const CString& sText)
{
  GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY) << sText.c_str() << "\n";
}

// The added values of these stats are percentages all the same.
bool IsShownAsFactor(EUnitStat eStat)
{
  return eStat == STAT_NAVY_LIGHT_GUN_HIT_CHANCE || eStat == STAT_NAVY_HEAVY_GUN_HIT_CHANCE ||
         eStat == STAT_NAVY_TORPEDO_DAMAGE_REDUCTION || eStat == STAT_NAVY_TORPEDO_ENEMY_CRIT_CHANCE;
}

// The value at hand as a fixed-point number; false (reported) when it is none.
bool ReadValue(CReader& Reader, CFixedPoint& Value)
{
  return !Reader.RefuseBlockValue() && Reader.ReadFixedPoint(Value);
}
} // namespace

// CEquipmentStats -------------------------------------------------------------------

CEquipmentStats::~CEquipmentStats() = default;

void CEquipmentStats::Clear()
{
  _Stats.Clear();
}

const SEquipmentStat* CEquipmentStats::Find(EUnitStat eStat) const
{
  for (const SEquipmentStat& Entry : _Stats)
    if (Entry._Stat == eStat)
      return &Entry;
  return nullptr;
}

SEquipmentStat* CEquipmentStats::FindEntry(EUnitStat eStat)
{
  return const_cast<SEquipmentStat*>(std::as_const(*this).Find(eStat));
}

void CEquipmentStats::AddStat(EUnitStat eStat, CFixedPoint Value)
{
  SEquipmentStat* pEntry = FindEntry(eStat);
  if (pEntry == nullptr)
    pEntry = _Stats.PushBack({eStat, CFixedPoint()});
  pEntry->_Value += Value;
}

void CEquipmentStats::Add(const CEquipmentStats& Other)
{
  // Other may be this list: walk a copy of its entries.
  const CQorArray<SEquipmentStat> OtherStats = Other._Stats;
  for (const SEquipmentStat& Entry : OtherStats)
    AddStat(Entry._Stat, Entry._Value);
}

void CEquipmentStats::ReadMember(CReader& Reader, int32_t nToken)
{
  ReadStatMember(Reader, nToken, false);
}

bool CEquipmentStats::ReadStatMember(CReader& Reader, int32_t nToken, bool bQuiet)
{
  const EUnitStat eStat = GetEquipmentStatIndex(nToken);
  if (eStat == UNIT_STAT_COUNT)
  {
    if (!bQuiet)
      CPersistent::ReadMember(Reader, nToken);
    return false;
  }
  CFixedPoint Value;
  if (!ReadValue(Reader, Value))
    return true;
  if (FindEntry(eStat) != nullptr)
    LogDataError("Duplicated equipment stat type " + CLexer::GetTokenText(nToken) + "; combining values.");
  AddStat(eStat, Value);
  return true;
}

// CEquipmentStatsGroup -------------------------------------------------------------------

CEquipmentStatsGroup::CEquipmentStatsGroup(CEquipmentStatsGroup&& Other) noexcept
{
  *this = std::move(Other);
}

CEquipmentStatsGroup& CEquipmentStatsGroup::operator=(CEquipmentStatsGroup&& Other) noexcept
{
  if (this == &Other)
    return *this;
  _AddStats = std::move(Other._AddStats);
  _AverageStats = std::move(Other._AverageStats);
  _MultiplyStats = std::move(Other._MultiplyStats);
  return *this;
}

CEquipmentStatsGroup::~CEquipmentStatsGroup() = default;

void CEquipmentStatsGroup::Clear()
{
  _AddStats.Clear();
  _AverageStats.Clear();
  _MultiplyStats.Clear();
}

void CEquipmentStatsGroup::Add(const CEquipmentStatsGroup& Other)
{
  _AddStats.Add(Other._AddStats);
  _AverageStats.Add(Other._AverageStats);
  _MultiplyStats.Add(Other._MultiplyStats);
}

void CEquipmentStatsGroup::ReadMember(CReader& Reader, int32_t nToken)
{
  ReadGroupMember(Reader, nToken, false);
}

bool CEquipmentStatsGroup::ReadList(CReader& Reader, CEquipmentStats& Stats)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    Reader.ErrorAndSkipValue("Expected opening brace");
  else
    Reader.ReadObject(Stats);
  return true;
}

bool CEquipmentStatsGroup::ReadGroupMember(CReader& Reader, int32_t nToken, bool bQuiet)
{
  switch (nToken)
  {
  case _add_stats_:
    return ReadList(Reader, _AddStats);
  case _add_average_stats_:
    return ReadList(Reader, _AverageStats);
  case _multiply_stats_:
    return ReadList(Reader, _MultiplyStats);
  default:
    if (!bQuiet)
      CPersistent::ReadMember(Reader, nToken);
    return false;
  }
}

bool CEquipmentStatsGroup::ReadMultiplyStatMember(CReader& Reader, int32_t nToken, bool bQuiet)
{
  return _MultiplyStats.ReadStatMember(Reader, nToken, bQuiet);
}

void CEquipmentStatsGroup::AppendStatDescription(CString& sText, FUnitStatFormat ValueFormat,
                                                 FUnitStatFormat FactorFormat, EUnitStat eStat, bool bNegate) const
{
  const SEquipmentStat* pAdd = _AddStats.Find(eStat);
  const SEquipmentStat* pAverage = _AverageStats.Find(eStat);
  const SEquipmentStat* pMultiply = _MultiplyStats.Find(eStat);
  if (pAdd == nullptr && pAverage == nullptr && pMultiply == nullptr)
    return;
  const auto Shown = [bNegate](const SEquipmentStat* pEntry) { return bNegate ? -pEntry->_Value : pEntry->_Value; };

  sText += GetUnitStatName(eStat);
  if (pAdd != nullptr)
  {
    if (IsShownAsFactor(eStat))
      sText += FactorFormat(eStat, Shown(pAdd));
    else if (eStat == STAT_CARRIER_SIZE)
      sText += ValueFormat(eStat, Shown(pAdd) * NDefines::NAir::CARRIER_SIZE_STAT_INCREMENT);
    else
      sText += ValueFormat(eStat, Shown(pAdd));
  }
  if (pAverage != nullptr)
  {
    if (pAdd != nullptr)
      sText += ", ";
    CString sAveraged;
    sText += ValueFormat(eStat, Shown(pAverage)) + Localize(sAveraged, "EQUIPMENT_MODULE_STAT_AVERAGED");
  }
  if (pMultiply != nullptr)
  {
    if (pAdd != nullptr || pAverage != nullptr)
      sText += ", ";
    sText += FactorFormat(eStat, Shown(pMultiply));
  }
  sText += "\n";
}

void CEquipmentStatsGroup::AppendStatsDescription(CString& sText, const CQorArray<EUnitStat>& Stats, bool bDiff) const
{
  const FUnitStatFormat ValueFormat = bDiff ? GetUnitStatDiffText : GetUnitStatValueText;
  const FUnitStatFormat FactorFormat = bDiff ? GetUnitStatModifierDiffText : GetUnitStatModifierValueText;
  for (const EUnitStat eStat : Stats)
    AppendStatDescription(sText, ValueFormat, FactorFormat, eStat, false);
}

void CEquipmentStatsGroup::AppendAllStatsDescription(CString& sText, bool bSkipBuildCost, bool bDiff,
                                                     bool bNegate) const
{
  const FUnitStatFormat ValueFormat = bDiff ? GetUnitStatDiffText : GetUnitStatValueText;
  const FUnitStatFormat FactorFormat = bDiff ? GetUnitStatModifierDiffText : GetUnitStatModifierValueText;
  for (int32_t i = 0; i < UNIT_STAT_COUNT; ++i)
  {
    if (bSkipBuildCost && i == STAT_COMMON_BUILD_COST_IC)
      continue;
    AppendStatDescription(sText, ValueFormat, FactorFormat, static_cast<EUnitStat>(i), bNegate);
  }
}

// CEquipmentBonus ------------------------------------------------------------------------

CEquipmentBonus::CEquipmentBonus()
{
  _Attrition.Resize(CTerrainDatabase::GetInstance().GetNumTerrainTypes(), CFixedPoint());
}

CEquipmentBonus::~CEquipmentBonus() = default;

void CEquipmentBonus::Clear()
{
  CEquipmentStats::Clear();
  for (CFixedPoint& Value : _Attrition)
    Value = CFixedPoint();
}

void CEquipmentBonus::ReadMember(CReader& Reader, int32_t nToken)
{
  ReadBonusMember(Reader, nToken, false);
}

bool CEquipmentBonus::ReadBonusMember(CReader& Reader, int32_t nToken, bool bQuiet)
{
  if (nToken == _attrition_)
  {
    ReadAttrition(Reader);
    return true;
  }
  return ReadStatMember(Reader, nToken, bQuiet);
}

void CEquipmentBonus::ReadAttrition(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  const CTerrainDatabase& Terrain = CTerrainDatabase::GetInstance();
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    const CString sName(Reader.GetLeft().GetString());
    CFixedPoint Value;
    const bool bHaveValue = ReadValue(Reader, Value);
    const int32_t nIndex = Terrain.FindByName(sName).GetIndex();
    // A terrain added after the bonus was made has no entry either.
    if (nIndex <= 0 || nIndex >= _Attrition.GetSize())
    {
      QOR_ASSERT_MSG(false, UNKNOWN_TERRAIN);
      LogDataError(CString(UNKNOWN_TERRAIN) + " " + sName);
      continue;
    }
    if (bHaveValue)
      _Attrition[nIndex] = Value;
  }
}
