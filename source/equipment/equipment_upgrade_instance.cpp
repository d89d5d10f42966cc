#include "equipment/equipment_upgrade_instance.h"

#include "country.h"
#include "defines_game.h"
#include "defines_military.h"
#include "equipment/equipment.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentvariant.h"
#include "modifier.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/assert.h"
#include "tavo_tokens.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace
{
// The order of entries: by the upgrade's key token, a null upgrade first.
bool IsBefore(const CEquipmentUpgrade* pA, const CEquipmentUpgrade* pB)
{
  const int64_t nA = pA != nullptr ? pA->GetToken() : std::numeric_limits<int64_t>::min();
  const int64_t nB = pB != nullptr ? pB->GetToken() : std::numeric_limits<int64_t>::min();
  return nA < nB;
}

// Walks two sorted lists together to the end of the longer one, calling
// Visit(pMine, pTheirs) once per upgrade either holds; the side that lacks
// the upgrade passes null.
template <typename TMine, typename TVisit>
void WalkTogether(TMine& Mine, const CQorArray<SUpgradeLevel>& Theirs, TVisit&& Visit)
{
  int32_t i = 0;
  int32_t j = 0;
  while (i < Mine.GetSize() || j < Theirs.GetSize())
  {
    auto* pMine = i < Mine.GetSize() ? &Mine[i] : nullptr;
    const SUpgradeLevel* pTheirs = j < Theirs.GetSize() ? &Theirs[j] : nullptr;
    if (pMine != nullptr && pTheirs != nullptr && pMine->_pUpgrade == pTheirs->_pUpgrade)
    {
      Visit(pMine, pTheirs);
      ++i;
      ++j;
    }
    else if (pTheirs == nullptr || (pMine != nullptr && IsBefore(pMine->_pUpgrade, pTheirs->_pUpgrade)))
    {
      Visit(pMine, nullptr);
      ++i;
    }
    else
    {
      Visit(nullptr, pTheirs);
      ++j;
    }
  }
}

// Inserts the upgrade at its place unless it is there already.
void InsertSorted(CQorArray<const CEquipmentUpgrade*>& Upgrades, const CEquipmentUpgrade* pUpgrade)
{
  const CEquipmentUpgrade** pPlace =
      std::lower_bound(Upgrades.begin(), Upgrades.end(), pUpgrade, [](const CEquipmentUpgrade* pA, const CEquipmentUpgrade* pB) {
        return IsBefore(pA, pB);
      });
  if (pPlace != Upgrades.end() && *pPlace == pUpgrade)
    return;
  Upgrades.Insert(static_cast<int32_t>(pPlace - Upgrades.begin()), pUpgrade);
}

bool IsInSet(const CQorArray<const CEquipmentUpgrade*>& Upgrades, const CEquipmentUpgrade& Upgrade)
{
  return std::binary_search(Upgrades.begin(), Upgrades.end(), &Upgrade, IsBefore);
}

void AddPoolOf(CStrategicResourcePool& Pool, const CStrategicResourcePool* pAdded, bool bSubtract)
{
  if (pAdded == nullptr)
    return;
  if (bSubtract)
    Pool.SubtractPool(*pAdded);
  else
    Pool.AddPool(*pAdded);
}
} // namespace

CEquipmentUpgradesInstance::CEquipmentUpgradesInstance(const CQorArray<SUpgradeLevel>& Levels) : _Upgrades(Levels)
{
  SortAndDeduplicate(_Upgrades);
  RebuildCostSets();
}

CEquipmentUpgradesInstance::~CEquipmentUpgradesInstance() = default;

void CEquipmentUpgradesInstance::InitUpgrades(const CQorArray<const CEquipmentUpgrade*>& Upgrades)
{
  _Upgrades.Clear();
  for (const CEquipmentUpgrade* pUpgrade : Upgrades)
    _Upgrades.PushBack({pUpgrade, 0});
  SortAndDeduplicate(_Upgrades);
  RebuildCostSets();
}

void CEquipmentUpgradesInstance::RebuildCostSets()
{
  _PerLevelCostUpgrades.Clear();
  _LinearCostUpgrades.Clear();
  for (const SUpgradeLevel& Entry : _Upgrades)
  {
    if (Entry._pUpgrade == nullptr)
      continue;
    const EUpgradeCostKind eKind = Entry._pUpgrade->GetCost().GetKind();
    if (eKind == UPGRADE_COST_PER_LEVEL)
      InsertSorted(_PerLevelCostUpgrades, Entry._pUpgrade);
    else if (eKind == UPGRADE_COST_LINEAR)
      InsertSorted(_LinearCostUpgrades, Entry._pUpgrade);
  }
}

void CEquipmentUpgradesInstance::SortAndDeduplicate(CQorArray<SUpgradeLevel>& Levels)
{
  std::stable_sort(Levels.begin(), Levels.end(), [](const SUpgradeLevel& A, const SUpgradeLevel& B) {
    return IsBefore(A._pUpgrade, B._pUpgrade);
  });
  for (int32_t i = Levels.GetSize() - 1; i > 0; --i)
    if (Levels[i]._pUpgrade == Levels[i - 1]._pUpgrade)
      Levels.RemoveRange(i, i + 1);
}

const SUpgradeLevel* CEquipmentUpgradesInstance::FindEntry(const CEquipmentUpgrade& Upgrade) const
{
  const SUpgradeLevel* pFound =
      std::lower_bound(_Upgrades.begin(), _Upgrades.end(), &Upgrade, [](const SUpgradeLevel& Entry, const CEquipmentUpgrade* p) {
        return IsBefore(Entry._pUpgrade, p);
      });
  if (pFound == _Upgrades.end() || pFound->_pUpgrade != &Upgrade)
    return nullptr;
  return pFound;
}

SUpgradeLevel* CEquipmentUpgradesInstance::FindEntry(const CEquipmentUpgrade& Upgrade)
{
  return const_cast<SUpgradeLevel*>(std::as_const(*this).FindEntry(Upgrade));
}

std::optional<uint8_t> CEquipmentUpgradesInstance::GetLevel(const CEquipmentUpgrade& Upgrade) const
{
  const SUpgradeLevel* pEntry = FindEntry(Upgrade);
  if (pEntry == nullptr)
    return std::nullopt;
  return pEntry->_nLevel;
}

// Levels ---------------------------------------------------------------------------------

bool CEquipmentUpgradesInstance::SetLevel(const CEquipmentUpgrade& Upgrade, uint8_t nLevel)
{
  SUpgradeLevel* pEntry = FindEntry(Upgrade);
  if (pEntry == nullptr)
    return false;
  pEntry->_nLevel = nLevel;
  return true;
}

bool CEquipmentUpgradesInstance::TrySetLevel(CCountryTag Country, const CEquipmentUpgrade& Upgrade, uint8_t nLevel)
{
  SUpgradeLevel* pEntry = FindEntry(Upgrade);
  if (pEntry == nullptr || !Upgrade.IsLevelAllowed(Country, nLevel, nullptr, UPGRADE_TOOLTIP_ALL_REQUIREMENTS))
    return false;
  pEntry->_nLevel = nLevel;
  return true;
}

bool CEquipmentUpgradesInstance::TryIncreaseLevel(CCountryTag Country, const CEquipmentUpgrade& Upgrade)
{
  SUpgradeLevel* pEntry = FindEntry(Upgrade);
  if (pEntry == nullptr || pEntry->_nLevel >= Upgrade.GetMaxLevel())
    return false;
  const uint8_t nNext = static_cast<uint8_t>(pEntry->_nLevel + 1);
  if (!Upgrade.IsLevelAllowed(Country, nNext, nullptr, UPGRADE_TOOLTIP_ALL_REQUIREMENTS))
    return false;
  pEntry->_nLevel = nNext;
  return true;
}

bool CEquipmentUpgradesInstance::CanIncreaseAny(CCountryTag Country) const
{
  for (const SUpgradeLevel& Entry : _Upgrades)
  {
    if (Entry._pUpgrade == nullptr || Entry._nLevel >= Entry._pUpgrade->GetMaxLevel())
      continue;
    const uint8_t nNext = static_cast<uint8_t>(Entry._nLevel + 1);
    if (Entry._pUpgrade->IsLevelAllowed(Country, nNext, nullptr, UPGRADE_TOOLTIP_ALL_REQUIREMENTS))
      return true;
  }
  return false;
}

int32_t CEquipmentUpgradesInstance::CompareLevels(const CEquipmentUpgradesInstance& Other) const
{
  if (IsEmpty())
    return UPGRADE_LEVELS_SAME;
  bool bSomeHigher = false;
  bool bSomeLower = false;
  WalkTogether(_Upgrades, Other._Upgrades, [&](const SUpgradeLevel* pMine, const SUpgradeLevel* pTheirs) {
    const uint8_t nMine = pMine != nullptr ? pMine->_nLevel : 0;
    const uint8_t nTheirs = pTheirs != nullptr ? pTheirs->_nLevel : 0;
    bSomeHigher = bSomeHigher || nMine > nTheirs;
    bSomeLower = bSomeLower || nMine < nTheirs;
  });
  if (bSomeHigher)
    return UPGRADE_LEVELS_NOT_AN_UPGRADE;
  return bSomeLower ? UPGRADE_LEVELS_UPGRADE : UPGRADE_LEVELS_SAME;
}

bool CEquipmentUpgradesInstance::ApplyLevels(CCountryTag Country, const CEquipmentUpgradesInstance& Source,
                                             int32_t nMode, CQorArray<const CEquipmentUpgrade*>* pRejected)
{
  if (IsEmpty())
    return true;
  bool bAllTaken = true;
  const auto Reject = [&](const CEquipmentUpgrade* pUpgrade) {
    bAllTaken = false;
    if (pRejected != nullptr)
      pRejected->PushBack(pUpgrade);
  };
  WalkTogether(_Upgrades, Source._Upgrades, [&](SUpgradeLevel* pMine, const SUpgradeLevel* pTheirs) {
    if (pTheirs == nullptr)
      return;
    if (pMine == nullptr || pTheirs->_pUpgrade == nullptr)
    {
      Reject(pTheirs->_pUpgrade);
      return;
    }
    if (pMine->_nLevel == pTheirs->_nLevel)
      return;
    if (nMode == APPLY_UPGRADE_LEVELS_UNCHECKED)
      pMine->_nLevel = pTheirs->_nLevel;
    else if (nMode == APPLY_UPGRADE_LEVELS_CHECKED)
    {
      if (pTheirs->_pUpgrade->IsLevelAllowed(Country, pTheirs->_nLevel, nullptr, UPGRADE_TOOLTIP_ALL_REQUIREMENTS))
        pMine->_nLevel = pTheirs->_nLevel;
      else
        Reject(pTheirs->_pUpgrade);
    }
  });
  return bAllTaken;
}

bool CEquipmentUpgradesInstance::operator!=(const CEquipmentUpgradesInstance& Other) const
{
  if (this == &Other)
    return false;
  if (_Upgrades.GetSize() != Other._Upgrades.GetSize())
    return true;
  for (int32_t i = 0; i < _Upgrades.GetSize(); ++i)
    if (_Upgrades[i]._pUpgrade != Other._Upgrades[i]._pUpgrade || _Upgrades[i]._nLevel != Other._Upgrades[i]._nLevel)
      return true;
  return false;
}

// Resources ------------------------------------------------------------------------------

CStrategicResourcePool CEquipmentUpgradesInstance::GetResourceCost() const
{
  CStrategicResourcePool Pool;
  for (const SUpgradeLevel& Entry : _Upgrades)
    if (Entry._pUpgrade != nullptr)
      AddPoolOf(Pool, Entry._pUpgrade->GetResourceCostForLevel(Entry._nLevel), false);
  return Pool;
}

CStrategicResourcePool CEquipmentUpgradesInstance::GetResourceCostDifference(const CEquipmentUpgradesInstance& Other) const
{
  CStrategicResourcePool Pool;
  WalkTogether(_Upgrades, Other._Upgrades, [&](const SUpgradeLevel* pMine, const SUpgradeLevel* pTheirs) {
    const SUpgradeLevel& Entry = pMine != nullptr ? *pMine : *pTheirs;
    if (Entry._pUpgrade == nullptr)
      return;
    const uint8_t nMine = pMine != nullptr ? pMine->_nLevel : 0;
    const uint8_t nTheirs = pTheirs != nullptr ? pTheirs->_nLevel : 0;
    if (nMine == nTheirs)
      return;
    AddPoolOf(Pool, Entry._pUpgrade->GetResourceCostForLevel(nTheirs), true);
    AddPoolOf(Pool, Entry._pUpgrade->GetResourceCostForLevel(nMine), false);
  });
  return Pool;
}

// Save form --------------------------------------------------------------------------------

void CEquipmentUpgradesInstance::WriteMembers(CWriter& Writer)
{
  if (_Upgrades.IsEmpty())
    return;
  const LexerToken Space(LEXER_TOKEN_SPACE, " ");
  Writer.WriteIndentedKey(_upgrades_);
  Writer.BeginBlock();
  for (const SUpgradeLevel& Entry : _Upgrades)
  {
    if (Entry._pUpgrade == nullptr)
      continue;
    Writer.WriteIndent();
    Writer.BeginInlineBlock();
    Writer.WriteRawText(CLexer::GetTokenText(Entry._pUpgrade->GetToken()));
    Writer.WriteLexerToken(Space);
    Writer.WriteBareInt(Entry._nLevel);
    Writer.WriteLexerToken(Space);
    Writer.EndInlineBlock();
  }
  Writer.EndBlock();
}

void CEquipmentUpgradesInstance::ReadMember(CReader& Reader, int32_t nToken)
{
  if (nToken != _upgrades_)
  {
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
  ReadUpgradeList(Reader);
}

void CEquipmentUpgradesInstance::ReadUpgradeList(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  CQorArray<SUpgradeLevel> Levels;
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    ReadPair(Reader, *Levels.PushBack(SUpgradeLevel()));
  }
  SortAndDeduplicate(Levels);
  _Upgrades = std::move(Levels);
  // Until InitPostRead runs the instance is usable all the same.
  DropUnknownEntry();
  RebuildCostSets();
}

void CEquipmentUpgradesInstance::ReadPair(CReader& Reader, SUpgradeLevel& Entry)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.AddError("Expected start of list for pair of element");
    return;
  }
  CString sName;
  int32_t nLevel = 0;
  int32_t nElements = 0;
  bool bReadable = true;
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (++nElements > 2)
    {
      Reader.AddError("Encountered a third element while reading pair");
      Reader.SkipValue();
      Reader.SkipToBlockEnd();
      break;
    }
    if (Reader.RefuseBlockValue())
      bReadable = false;
    else if (nElements == 1)
      bReadable = Reader.ReadString(sName) && bReadable;
    else
      bReadable = Reader.ReadInt(nLevel) && bReadable;
  }
  if (nElements < 2)
    Reader.AddError("Encountered less than two elements while reading pair");
  Reader.ReportErrors();
  if (nElements != 2 || !bReadable)
    return;

  const CEquipmentUpgrade& Upgrade =
      CEquipmentDatabase::GetInstance().FindUpgrade(CLexer::GetDynamicToken(sName));
  if (!Upgrade.IsValid())
  {
    Reader.AddError("Invalid upgrade name '" + sName);
    return;
  }
  const uint8_t nStored = static_cast<uint8_t>(nLevel);
  if (nStored > Upgrade.GetMaxLevel())
    Reader.AddError("Invalid level " + CString::FromInt(nStored));
  Entry._pUpgrade = &Upgrade;
  Entry._nLevel = nStored;
}

void CEquipmentUpgradesInstance::DropUnknownEntry()
{
  if (!_Upgrades.IsEmpty() && _Upgrades[0]._pUpgrade == nullptr)
    _Upgrades.RemoveRange(0, 1);
}

void CEquipmentUpgradesInstance::InitPostRead()
{
  DropUnknownEntry();
  RebuildCostSets();
}

// Experience --------------------------------------------------------------------------------

namespace
{
struct SStepCost
{
  int32_t nBase;
  int32_t nRamp;
};

// The per-level defines of a currency; an invalid currency asserts and
// costs nothing.
SStepCost GetStepCost(EUpgradeCurrency eCurrency)
{
  switch (eCurrency)
  {
  case UPGRADE_CURRENCY_LAND:
    return {NDefines::NMilitary::LAND_EQUIPMENT_BASE_COST, NDefines::NMilitary::LAND_EQUIPMENT_RAMP_COST};
  case UPGRADE_CURRENCY_NAVAL:
    return {NDefines::NMilitary::NAVAL_EQUIPMENT_BASE_COST, NDefines::NMilitary::NAVAL_EQUIPMENT_RAMP_COST};
  case UPGRADE_CURRENCY_AIR:
    return {NDefines::NMilitary::AIR_EQUIPMENT_BASE_COST, NDefines::NMilitary::AIR_EQUIPMENT_RAMP_COST};
  }
  QOR_ASSERT_FAIL("Invalid enum value");
  return {0, 0};
}

ModifierType GetCurrencyModifier(EUpgradeCurrency eCurrency)
{
  switch (eCurrency)
  {
  case UPGRADE_CURRENCY_LAND:
    return _MODIFIER_LAND_EQUIPMENT_UPGRADE_XP_COST_;
  case UPGRADE_CURRENCY_NAVAL:
    return _MODIFIER_NAVAL_EQUIPMENT_UPGRADE_XP_COST_;
  case UPGRADE_CURRENCY_AIR:
    return _MODIFIER_AIR_EQUIPMENT_UPGRADE_XP_COST_;
  }
  QOR_ASSERT_FAIL("Invalid enum value");
  return _MODIFIER_LAND_EQUIPMENT_UPGRADE_XP_COST_;
}

// Each step from nFrom towards nTo adds d x ramp + base of the level d it
// starts from.
CFixedPoint GetPerLevelCost(EUpgradeCurrency eCurrency, int32_t nFrom, int32_t nTo)
{
  const SStepCost Step = GetStepCost(eCurrency);
  int64_t nTotal = 0;
  const int32_t nDirection = nTo > nFrom ? 1 : -1;
  for (int32_t d = nFrom; d != nTo; d += nDirection)
    nTotal += static_cast<int64_t>(d) * Step.nRamp + Step.nBase;
  const int64_t nMax = CFixedPoint::GetMaxInteger().ToInt();
  return CFixedPoint::SafeFromInt(static_cast<int32_t>(std::clamp<int64_t>(nTotal, -nMax, nMax)));
}

const CModifier& GetCountryModifiers(CCountryTag Country)
{
  static const CModifier s_NoModifiers;
  const CCountry* pCountry = Country.GetCountry();
  return pCountry != nullptr ? pCountry->GetModifiers() : s_NoModifiers;
}

// The design archetype's design-cost modifier, or 0.
ModifierType GetArchetypeModifier(const CEquipmentVariant* pDesign)
{
  if (pDesign == nullptr)
    return static_cast<ModifierType>(0);
  return static_cast<ModifierType>(pDesign->GetType().GetArchetype().GetDesignCostFactorModifier());
}

CString GetLicenceFactorLine(CFixedPoint Factor)
{
  CString sValue;
  FormatColoredComparison(sValue, Factor, CFixedPoint::VONE, 2, false, CString("x"), CString());
  SLocalizeArg Argument;
  Argument.SetText("VAL", sValue);
  CString sLine;
  return Localize(sLine, "LICENSED_EQUIPMENT_UPGRADE_XP_COST_MODIFIER", &Argument, 1);
}
} // namespace

CFixedPoint CEquipmentUpgradesInstance::GetUpgradeExperienceCost(const CEquipmentUpgrade& Upgrade, uint8_t nFrom,
                                                                 uint8_t nTo, bool bLicensed) const
{
  if (nFrom == nTo)
    return CFixedPoint();
  if (IsInSet(_PerLevelCostUpgrades, Upgrade))
    return GetPerLevelCost(Upgrade.GetCurrency(), nFrom, nTo);
  if (IsInSet(_LinearCostUpgrades, Upgrade))
  {
    const CEquipmentUpgrade::CUpgradeCost& Cost = Upgrade.GetCost();
    const CFixedPoint PerLevel = bLicensed ? Cost.GetCostByLevelForLicensedEquipment() : Cost.GetCostByLevel();
    return PerLevel * std::abs(nTo - nFrom);
  }
  return CFixedPoint();
}

CFixedPoint CEquipmentUpgradesInstance::GetUpgradeChangeCost(CCountryTag Country, const CEquipmentVariant* pDesign,
                                                             const CEquipmentUpgradesInstance& Old, bool bLicensed,
                                                             CString* pTooltip) const
{
  CFixedPoint Total;
  WalkTogether(_Upgrades, Old._Upgrades, [&](const SUpgradeLevel* pNew, const SUpgradeLevel* pOld) {
    const SUpgradeLevel& Entry = pNew != nullptr ? *pNew : *pOld;
    if (Entry._pUpgrade == nullptr)
      return;
    Total += GetUpgradeExperienceCost(*Entry._pUpgrade, pOld != nullptr ? pOld->_nLevel : 0,
                                      pNew != nullptr ? pNew->_nLevel : 0, bLicensed);
  });
  EUpgradeCurrency eCurrency = UPGRADE_CURRENCY_LAND;
  for (const SUpgradeLevel& Entry : _Upgrades)
    if (Entry._pUpgrade != nullptr)
    {
      eCurrency = Entry._pUpgrade->GetCurrency();
      break;
    }
  return ApplyUpgradeCostModifiers(Total, Country, pDesign, eCurrency, bLicensed, pTooltip);
}

CFixedPoint CEquipmentUpgradesInstance::ApplyUpgradeCostModifiers(CFixedPoint Cost, CCountryTag Country,
                                                                  const CEquipmentVariant* pDesign,
                                                                  EUpgradeCurrency eCurrency, bool bLicensed,
                                                                  CString* pTooltip)
{
  const CModifier& Modifiers = GetCountryModifiers(Country);
  int64_t nFactor = 1000;
  nFactor += GetModifierValueWithTooltip(Modifiers, _MODIFIER_EQUIPMENT_UPGRADE_XP_COST_, pTooltip).GetRaw();
  nFactor += GetModifierValueWithTooltip(Modifiers, GetCurrencyModifier(eCurrency), pTooltip).GetRaw();

  const ModifierType Archetype = GetArchetypeModifier(pDesign);
  const CFixedPoint ArchetypeFactor = Archetype > 0 ? Modifiers.GetValue(Archetype) : CFixedPoint();
  if (ArchetypeFactor.GetRaw() != 0)
  {
    nFactor += ArchetypeFactor.GetRaw();
    if (pTooltip != nullptr)
    {
      pTooltip->EnsureTrailingNewlines(1);
      *pTooltip += Modifiers.GetDefinitionText(Archetype, 1000, 2, 0, true, nullptr, nullptr, 0);
    }
  }

  const CFixedPoint Licence = NDefines::NProduction::LICENSE_EQUIPMENT_UPGRADE_XP_FACTOR;
  if (bLicensed && Licence != CFixedPoint::VONE)
  {
    nFactor = nFactor * Licence.GetRaw() / 1000;
    if (pTooltip != nullptr)
    {
      pTooltip->EnsureTrailingNewlines(1);
      *pTooltip += GetLicenceFactorLine(Licence);
    }
  }
  const int64_t nCost = static_cast<int64_t>(Cost.GetRaw()) * std::max<int64_t>(nFactor, 0) / 1000;
  return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(nCost, INT32_MIN, INT32_MAX)));
}
