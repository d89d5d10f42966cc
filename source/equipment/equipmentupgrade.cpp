#include "equipment/equipmentupgrade.h"

#include "eventscope.h"
#include "gamelogcategories.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/log.h"
#include "tavo_tokens.h"

#include <algorithm>

namespace
{
constexpr int32_t MAX_UPGRADE_LEVEL = 255;

// The integer a key's text spells, or false.
bool ParseWholeNumber(const CString& sText, int64_t& nValue)
{
  bool bHasDigit = false;
  for (int32_t i = 0; i < sText.GetLength(); ++i)
    bHasDigit = bHasDigit || (sText[i] >= '0' && sText[i] <= '9');
  if (!bHasDigit || !sText.IsInteger())
    return false;
  nValue = sText.ToInt64(); // saturates, which is out of range either way
  return true;
}

CString LocalizeKey(const char* pszKey)
{
  CString sText;
  return Localize(sText, pszKey);
}
} // namespace

// CUpgradeCost --------------------------------------------------------------------------

CEquipmentUpgrade::CUpgradeCost::~CUpgradeCost() = default;

void CEquipmentUpgrade::CUpgradeCost::ReadMember(CReader& Reader, int32_t nToken)
{
  _eKind = UPGRADE_COST_LINEAR;
  CFixedPoint* pAmount = nullptr;
  if (nToken == _cost_by_level_)
    pAmount = &_CostByLevel;
  else if (nToken == _cost_by_level_for_licensed_equipment_)
    pAmount = &_CostByLevelForLicensedEquipment;
  if (pAmount == nullptr)
  {
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
  CFixedPoint Amount;
  if (!Reader.RefuseBlockValue() && Reader.ReadFixedPoint(Amount))
    *pAmount = Amount;
}

// CEquipmentUpgrade ----------------------------------------------------------------------

CEquipmentUpgrade::CEquipmentUpgrade() = default;

CEquipmentUpgrade::CEquipmentUpgrade(const CString& sName, int32_t nIndex)
    : CCountrySpecificNamedItem(sName), _nIndex(nIndex)
{
  SetToken(CLexer::FindOrAddDynamicToken(sName));
}

CEquipmentUpgrade::~CEquipmentUpgrade() = default;

void CEquipmentUpgrade::Reset()
{
  _nMaxLevel = 0;
  _eCurrency = UPGRADE_CURRENCY_LAND;
  _Cost = CUpgradeCost();
  _Stats.Clear();
  _LevelRequirements.Clear();
  _ResourceCostThresholds.Clear();
}

// Reading ----------------------------------------------------------------------------------

void CEquipmentUpgrade::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _cost_:
    ReadCurrency(Reader);
    break;
  case _abbreviation_:
  {
    CString sAbbreviation;
    if (!Reader.RefuseBlockValue() && Reader.ReadString(sAbbreviation))
      _sAbbreviation = sAbbreviation;
    break;
  }
  case _max_level_:
  {
    // Kept in 8 bits, as every level is.
    int32_t nMaxLevel = 0;
    if (!Reader.RefuseBlockValue())
      Reader.ReadInt(nMaxLevel);
    _nMaxLevel = static_cast<uint8_t>(nMaxLevel);
    break;
  }
  case _linear_cost_:
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
      Reader.ErrorAndSkipValue("Expected start of block");
    else
      Reader.ReadObject(_Cost);
    break;
  case _level_requirements_:
    ReadLevelRequirements(Reader);
    break;
  case _resource_cost_thresholds_:
    ReadResourceCostThresholds(Reader);
    break;
  default:
    ReadStatsOrBonus(Reader, nToken);
    break;
  }
}

void CEquipmentUpgrade::ReadCurrency(CReader& Reader)
{
  switch (Reader.GetRight().GetType())
  {
  case _land_:
    _eCurrency = UPGRADE_CURRENCY_LAND;
    break;
  case _naval_:
    _eCurrency = UPGRADE_CURRENCY_NAVAL;
    break;
  case _air_:
    _eCurrency = UPGRADE_CURRENCY_AIR;
    break;
  default:
    Reader.ErrorAndSkipValue("Invalid currency, expected land, naval or air");
    break;
  }
}

void CEquipmentUpgrade::ReadStatsOrBonus(CReader& Reader, int32_t nToken)
{
  if (_Stats.ReadGroupMember(Reader, nToken, true) || _Stats.ReadMultiplyStatMember(Reader, nToken, true) ||
      _Bonus.ReadBonusMember(Reader, nToken, true))
    return;
  CPersistent::ReadMember(Reader, nToken);
}

bool CEquipmentUpgrade::ReadLevelKey(CReader& Reader, bool bLevelZeroMessage, uint8_t& nLevel)
{
  int64_t nValue = 0;
  if (!ParseWholeNumber(CString(Reader.GetLeft().GetString()), nValue))
  {
    Reader.ErrorAndSkipValue("Expected left hand side to be a number");
    return false;
  }
  if (nValue == 0 && bLevelZeroMessage)
  {
    Reader.ErrorAndSkipValue("Cannot restrict level 0");
    return false;
  }
  if (nValue <= 0 || nValue > MAX_UPGRADE_LEVEL)
  {
    Reader.ErrorAndSkipValue("Expected left hand side to be a level between 1 and max_level");
    return false;
  }
  nLevel = static_cast<uint8_t>(nValue);
  return true;
}

template <typename TEntry>
int32_t CEquipmentUpgrade::FindLevel(const CQorArray<TEntry>& Entries, uint8_t nLevel)
{
  const TEntry* pFound = std::lower_bound(Entries.begin(), Entries.end(), nLevel,
                                          [](const TEntry& Entry, uint8_t n) { return Entry._nLevel < n; });
  return static_cast<int32_t>(pFound - Entries.begin());
}

namespace
{
template <typename TEntry>
bool HasLevelAt(const CQorArray<TEntry>& Entries, int32_t nPosition, uint8_t nLevel)
{
  return nPosition < Entries.GetSize() && Entries[nPosition]._nLevel == nLevel;
}

void ReportDuplicateLevel(CReader& Reader, uint8_t nLevel)
{
  Reader.AddError("Duplicate entry for level " + CString::FromInt(nLevel) + ". The last occurrence will be used.");
}
} // namespace

void CEquipmentUpgrade::ReadLevelRequirements(CReader& Reader)
{
  _LevelRequirements.Clear();
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of block");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    uint8_t nLevel = 0;
    if (!Reader.ReadStatement(false) || !ReadLevelKey(Reader, true, nLevel))
      continue;
    const int32_t nPosition = FindLevel(_LevelRequirements, nLevel);
    const bool bExists = HasLevelAt(_LevelRequirements, nPosition, nLevel);
    if (bExists)
      ReportDuplicateLevel(Reader, nLevel);
    TScopedPtr<CAndTrigger> pCondition(new CAndTrigger());
    pCondition->Read(Reader, SCOPE_TYPE_COUNTRY);
    if (pCondition->IsEmpty())
      continue;
    if (bExists)
      _LevelRequirements[nPosition]._pCondition = std::move(pCondition);
    else
      _LevelRequirements.Insert(nPosition, SUpgradeLevelRequirement{nLevel, std::move(pCondition)});
  }
}

void CEquipmentUpgrade::ReadResourceCostThresholds(CReader& Reader)
{
  _ResourceCostThresholds.Clear();
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of block");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    uint8_t nLevel = 0;
    if (!Reader.ReadStatement(false) || !ReadLevelKey(Reader, false, nLevel))
      continue;
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ErrorAndSkipValue("Expected start of block");
      continue;
    }
    const int32_t nPosition = FindLevel(_ResourceCostThresholds, nLevel);
    const bool bExists = HasLevelAt(_ResourceCostThresholds, nPosition, nLevel);
    if (bExists)
      ReportDuplicateLevel(Reader, nLevel);
    CStrategicResourcePool Cost;
    Reader.ReadObject(Cost);
    if (bExists)
      _ResourceCostThresholds[nPosition]._Cost = Cost;
    else
      _ResourceCostThresholds.Insert(nPosition, SUpgradeResourceCostThreshold{nLevel, Cost});
  }
}

void CEquipmentUpgrade::PostReadValidate(const CString& sFileName, int32_t nFirstLine, int32_t /*nLastLine*/)
{
  if (!_LevelRequirements.IsEmpty() && _LevelRequirements.GetTailData()._nLevel > _nMaxLevel)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                 "%s:%i The last level requirement (%u) exceed the maximum level (%u) of the upgrade",
                 sFileName.c_str(), nFirstLine, static_cast<unsigned>(_LevelRequirements.GetTailData()._nLevel),
                 static_cast<unsigned>(_nMaxLevel));
  if (!_ResourceCostThresholds.IsEmpty() && _ResourceCostThresholds.GetTailData()._nLevel > _nMaxLevel)
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                 "%s:%i The last resource cost threshold (%u) exceed the maximum level (%u) of the upgrade",
                 sFileName.c_str(), nFirstLine, static_cast<unsigned>(_ResourceCostThresholds.GetTailData()._nLevel),
                 static_cast<unsigned>(_nMaxLevel));
}

// Levels ------------------------------------------------------------------------------------

bool CEquipmentUpgrade::DescribeRequirement(const SUpgradeLevelRequirement& Requirement, bool bHolds,
                                            const CEventScope& Scope, CString& sTooltip, int32_t nMode) const
{
  const CAndTrigger& Condition = *Requirement._pCondition;
  if (nMode == UPGRADE_TOOLTIP_ALL_REQUIREMENTS)
  {
    SLocalizeArg Level;
    Level.SetInt("LEVEL", Requirement._nLevel);
    CString sLevel;
    sTooltip += LocalizeKey(bHolds ? "TRIGGER_FULLFILLED_PREFIX" : "TRIGGER_UNFULLFILLED_PREFIX") + " " +
                Localize(sLevel, "EQUIPMENT_UPGRADE_LEVEL_AND_UP", &Level, 1) + "\n" +
                Condition.GetDesc(Scope, false, 0, TRIGGER_DESC_NORMAL);
    sTooltip.EnsureTrailingNewlines(1);
    return true;
  }
  if (nMode == UPGRADE_TOOLTIP_FIRST_FAILURE && !bHolds)
  {
    sTooltip += LocalizeKey("TRIGGER_UNFULLFILLED_PREFIX") + Condition.GetDesc(Scope, false, 0, TRIGGER_DESC_NORMAL);
    sTooltip.EnsureTrailingNewlines(1);
    return false;
  }
  return true;
}

uint8_t CEquipmentUpgrade::GetAllowedLevel(CCountryTag Country, uint8_t nLevel, CString* pTooltip,
                                           int32_t nMode) const
{
  uint8_t nResult = std::min(nLevel, _nMaxLevel);
  if (_LevelRequirements.IsEmpty())
    return nResult;
  CEventScope Scope;
  Scope.SetCountry(Country, true);
  for (const SUpgradeLevelRequirement& Requirement : _LevelRequirements)
  {
    if (Requirement._nLevel > nLevel)
      break;
    const bool bHolds = Requirement._pCondition->Evaluate(Scope);
    if (!bHolds)
    {
      nResult = std::min<uint8_t>(nResult, Requirement._nLevel - 1);
      if (pTooltip == nullptr)
        break;
    }
    if (pTooltip != nullptr && !DescribeRequirement(Requirement, bHolds, Scope, *pTooltip, nMode))
      break;
  }
  return nResult;
}

bool CEquipmentUpgrade::IsLevelAllowed(CCountryTag Country, uint8_t nLevel, CString* pTooltip, int32_t nMode) const
{
  return GetAllowedLevel(Country, nLevel, pTooltip, nMode) == nLevel;
}

uint8_t CEquipmentUpgrade::GetMaxAllowedLevel(CCountryTag Country, CString* pTooltip) const
{
  return GetAllowedLevel(Country, _nMaxLevel, pTooltip, UPGRADE_TOOLTIP_ALL_REQUIREMENTS);
}

const CStrategicResourcePool* CEquipmentUpgrade::GetResourceCostForLevel(uint8_t nLevel) const
{
  for (int32_t i = _ResourceCostThresholds.GetSize() - 1; i >= 0; --i)
    if (_ResourceCostThresholds[i]._nLevel <= nLevel)
      return &_ResourceCostThresholds[i]._Cost;
  return nullptr;
}
