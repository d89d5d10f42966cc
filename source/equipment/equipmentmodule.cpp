#include "equipment/equipmentmodule.h"

#include "air/airmission.h"
#include "country.h"
#include "defines_game.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentscript.h"
#include "eventscope.h"
#include "gamelogcategories.h"
#include "modifier.h"
#include "triggers/logicaltriggers.h"
#include "units/unit_stats.h"

#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/log.h"
#include "qor_core/qor_array_utils.h"
#include "tavo_tokens.h"

#include <array>

namespace
{
// Stats that mission type stats cannot change: they are the design's whole,
// not a mission's.
constexpr std::array<EUnitStat, 8> MISSION_UNSUPPORTED_STATS = {
    STAT_ARMY_SUPPLY_CONSUMPTION, STAT_AIR_RANGE,
    STAT_AIR_VISIBILITY_FACTOR,   STAT_COMMON_MAXIMUM_SPEED,
    STAT_COMMON_FUEL_CONSUMPTION, STAT_COMMON_FUEL_CONSUMPTION_FACTOR,
    STAT_CARRIER_SIZE,            STAT_COMMON_BUILD_COST_IC,
};

bool IsMissionUnsupported(EUnitStat eStat)
{
  for (const EUnitStat eUnsupported : MISSION_UNSUPPORTED_STATS)
    if (eStat == eUnsupported)
      return true;
  return false;
}

void AppendUnsupported(const CEquipmentStats& Stats, CString& sKeys)
{
  for (const SEquipmentStat& Entry : Stats.GetStats())
  {
    if (!IsMissionUnsupported(Entry._Stat))
      continue;
    if (!sKeys.IsEmpty())
      sKeys += ", ";
    sKeys += CLexer::GetTokenText(GetUnitStatToken(Entry._Stat));
  }
}

// Reads one "mission_type_stats" block.
class CMissionStatsReadHelper : public CPersistent
{
public:
  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    if (nToken == _limit_)
    {
      ReadAirMissionMask(Reader, _nMask);
      return;
    }
    if (!_Stats.ReadGroupMember(Reader, nToken, true))
      CPersistent::ReadMember(Reader, nToken);
  }

  CEquipmentStatsGroup _Stats;
  uint32_t _nMask = 0;
};

bool ReadText(CReader& Reader, CString& sText)
{
  CString sRead;
  if (Reader.RefuseBlockValue() || !Reader.ReadString(sRead))
    return false;
  sText = sRead;
  return true;
}

void ReadFixed(CReader& Reader, CFixedPoint& Value)
{
  CFixedPoint Read;
  if (!Reader.RefuseBlockValue() && Reader.ReadFixedPoint(Read))
    Value = Read;
}

// 1 + the country's value of the modifier; 1 without a country.
CFixedPoint GetCountryFactor(int32_t nModifier, CCountryTag Country)
{
  const CFixedPoint One(1);
  const CCountry* pCountry = Country.IsValid() ? Country.GetCountry() : nullptr;
  if (pCountry == nullptr || nModifier <= 0)
    return One;
  return One + pCountry->GetModifiers().GetValue(static_cast<ModifierType>(nModifier));
}
} // namespace

// CEquipmentModuleConversion ----------------------------------------------------------------

CEquipmentModuleConversion::~CEquipmentModuleConversion() = default;

void CEquipmentModuleConversion::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _module_:
    ReadWordToken(Reader, _nSourceModuleToken);
    break;
  case _module_category_:
    ReadWordToken(Reader, _nSourceCategory);
    break;
  case _convert_cost_ic_:
    ReadFixed(Reader, _Cost._Cost);
    break;
  case _convert_cost_resources_:
    ReadResourceEntryList(Reader, _Cost._Resources);
    break;
  default:
    CPersistent::ReadMember(Reader, nToken);
    break;
  }
}

// CEquipmentModule ----------------------------------------------------------------------------

CEquipmentModule::CEquipmentModule() : _pAllowed(new CAndTrigger()) {}

CEquipmentModule::CEquipmentModule(const CString& sName) : CCountrySpecificNamedItem(sName), _pAllowed(new CAndTrigger())
{
  SetToken(CLexer::FindOrAddDynamicToken(sName));
  const CString sModifier = "module_" + sName + "_design_cost_factor";
  _nDesignCostModifier =
      FindOrAddModifierDefinitionByName(sModifier, "modifier_" + sModifier, MODIFIER_FLAG_PERCENTAGE, 2,
                                        MODIFIER_CATEGORY_NAVAL | MODIFIER_CATEGORY_COUNTRY | MODIFIER_CATEGORY_ARMY,
                                        MODIFIER_POSTFIX_NONE);
}

CEquipmentModule::~CEquipmentModule() = default;

void CEquipmentModule::Reset()
{
  _nCategory = -1;
  _nParentToken = -1;
  _GuiCategories.Clear();
  _sGfx.Clear();
  _sSfx.Clear();
  _nAllowedEquipmentTypes = 0;
  _nForbiddenEquipmentTypes = 0;
  _nAddedEquipmentTypes = 0;
  _nForbiddenExactEquipmentTypes = 0;
  _nAllowedMissionTypes = 0;
  _ForbiddenExactTypesPerCategory.Clear();
  _ForbiddenModuleCategories.Clear();
  _Stats.Clear();
  _MissionTypeStats.Clear();
  _BuildCost = SProductionCost();
  _DismantleCost = SProductionCost();
  _XPCost.Reset();
  _Conversions.Clear();
  _CriticalParts.Clear();
  _pAllowed.Reset(new CAndTrigger());
  _pSharedCondition.reset();
  _nManpower = 0;
}

// Reading ---------------------------------------------------------------------------------------

void CEquipmentModule::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _parent_:
    ReadWordToken(Reader, _nParentToken);
    break;
  case _category_:
    ReadWordToken(Reader, _nCategory);
    break;
  case _gui_category_:
    ReadTokenList(Reader, _GuiCategories);
    break;
  case _forbid_module_categories_:
    // A single word is ignored: the list must be a block.
    if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
      ReadTokenList(Reader, _ForbiddenModuleCategories);
    break;
  case _allow_equipment_type_:
    ReadUnitTypeCategories(Reader, _nAllowedEquipmentTypes);
    break;
  case _forbid_equipment_type_:
    ReadUnitTypeCategories(Reader, _nForbiddenEquipmentTypes);
    break;
  case _add_equipment_type_:
    ReadUnitTypeCategories(Reader, _nAddedEquipmentTypes);
    break;
  case _forbid_equipment_type_exact_match_:
    ReadUnitTypeCategories(Reader, _nForbiddenExactEquipmentTypes);
    break;
  case _allow_mission_type_:
    ReadAirMissionMask(Reader, _nAllowedMissionTypes);
    break;
  case _forbid_equipment_type_exact_match_for_category_:
    ReadForbiddenExactTypesPerCategory(Reader);
    break;
  case _allowed_module_categories_:
    ReadAllowedSlotCategories(Reader);
    break;
  case _abbreviation_:
    ReadText(Reader, _sAbbreviation);
    break;
  case _gfx_:
    ReadText(Reader, _sGfx);
    break;
  case _sfx_:
    ReadText(Reader, _sSfx);
    break;
  case _manpower_:
  {
    int32_t nManpower = 0;
    if (!Reader.RefuseBlockValue() && Reader.ReadInt(nManpower))
      _nManpower = nManpower;
    break;
  }
  case _dismantle_cost_ic_:
    ReadFixed(Reader, _DismantleCost._Cost);
    break;
  case _xp_cost_:
  {
    CFixedPoint Cost;
    if (!Reader.RefuseBlockValue() && Reader.ReadFixedPoint(Cost))
      _XPCost = Cost;
    break;
  }
  case _build_cost_resources_:
    ReadResourceEntryList(Reader, _BuildCost._Resources);
    break;
  case _dismantle_cost_resources_:
    ReadResourceEntryList(Reader, _DismantleCost._Resources);
    break;
  case _critical_parts_:
  {
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ErrorAndSkipValue("Expected start of list");
      break;
    }
    while (Reader.NextInBlock())
    {
      Reader.ReadNextToken();
      if (!Reader.RefuseBlockValue())
        _CriticalParts.PushBack(CString(Reader.GetRight().GetString()));
    }
    break;
  }
  case _allowed_:
    _pAllowed->Read(Reader, SCOPE_TYPE_COUNTRY);
    break;
  case _can_convert_from_:
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ErrorAndSkipValue("Expected start of block");
      break;
    }
    _Conversions.PushBack(CEquipmentModuleConversion());
    Reader.ReadObject(_Conversions.GetTailData());
    break;
  case _mission_type_stats_:
    ReadMissionTypeStats(Reader);
    break;
  default:
    if (!_Stats.ReadGroupMember(Reader, nToken, true))
      CPersistent::ReadMember(Reader, nToken);
    break;
  }
}

void CEquipmentModule::ReadTokenList(CReader& Reader, CQorArray<int32_t>& Tokens)
{
  int32_t nToken = -1;
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    if (ReadWordToken(Reader, nToken))
      Tokens.PushBack(nToken);
    return;
  }
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (ReadWordToken(Reader, nToken))
      Tokens.PushBack(nToken);
  }
}

void CEquipmentModule::ReadForbiddenExactTypesPerCategory(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of list");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    int32_t nCategory = -1;
    if (!MakeWordToken(CString(Reader.GetLeft().GetString()), nCategory))
    {
      Reader.ErrorAndSkipValue("Malformed token");
      continue;
    }
    uint32_t nMask = 0;
    ReadUnitTypeCategories(Reader, nMask);
    if (nMask == 0)
      continue;
    std::pair<int32_t, uint32_t>* pKnown = nullptr;
    for (std::pair<int32_t, uint32_t>& Entry : _ForbiddenExactTypesPerCategory)
      if (Entry.first == nCategory)
        pKnown = &Entry;
    if (pKnown == nullptr)
    {
      _ForbiddenExactTypesPerCategory.PushBack({nCategory, nMask});
      continue;
    }
    pKnown->second = nMask;
    Reader.AddError("Module category appears more than once in the list");
  }
}

void CEquipmentModule::ReadAllowedSlotCategories(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of list of module slots");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(false))
      continue;
    int32_t nSlot = -1;
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ErrorAndSkipValue("Expected start of list of module categories");
      continue;
    }
    if (!MakeWordToken(CString(Reader.GetLeft().GetString()), nSlot))
    {
      Reader.ErrorAndSkipValue("Malformed token");
      continue;
    }
    CQorArray<int32_t> Categories;
    ReadTokenList(Reader, Categories);
    for (const int32_t nCategory : Categories)
      SortedInsertUnique(_AllowedSlotCategories, SSlotCategory(nSlot, nCategory));
  }
}

void CEquipmentModule::ReadMissionTypeStats(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of block");
    return;
  }
  CMissionStatsReadHelper Helper;
  Reader.ReadObject(Helper);
  if (Helper._nMask == 0)
  {
    Reader.AddError("Equipment module mission type stats does not define a limit");
    return;
  }
  for (const SMissionTypeStats& Known : _MissionTypeStats)
    if (Known._nMissionMask == Helper._nMask)
    {
      Reader.AddError("Equipment module mission type stats with the same limit is already defined");
      return;
    }
  CString sUnsupported;
  AppendUnsupported(Helper._Stats.GetAddStats(), sUnsupported);
  AppendUnsupported(Helper._Stats.GetAverageStats(), sUnsupported);
  AppendUnsupported(Helper._Stats.GetMultiplyStats(), sUnsupported);
  if (!sUnsupported.IsEmpty())
    Reader.AddError("Equipment module mission type stats does not support " + sUnsupported);
  _MissionTypeStats.PushBack(SMissionTypeStats{Helper._nMask, std::move(Helper._Stats)});
}

// Finishing ----------------------------------------------------------------------------------------

void CEquipmentModule::PostLoad()
{
  ResolveParent();
  if (_sGfx.IsEmpty())
    _sGfx = CLexer::GetTokenText(GetToken());
  if (_GuiCategories.IsEmpty() && _nCategory >= 0)
    _GuiCategories.PushBack(_nCategory);
  const SEquipmentStat* pBuildCost = _Stats.GetAddStats().Find(STAT_COMMON_BUILD_COST_IC);
  _BuildCost._Cost = pBuildCost != nullptr ? pBuildCost->_Value : CFixedPoint();
  ResolveConversions();
}

void CEquipmentModule::ResolveParent()
{
  _pParent = nullptr;
  _nAncestorCount = 0;
  if (_nParentToken < 0)
    return;
  const CEquipmentDatabase& Database = CEquipmentDatabase::GetInstance();
  const CEquipmentModule& Parent = Database.FindModule(_nParentToken);
  if (!Parent.IsValid())
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                 "Declared parent \"%s\" of module \"%s\" is not a valid module.",
                 CLexer::GetTokenText(_nParentToken).c_str(), GetName().c_str());
    return;
  }
  // CutParentCycle has run on every module: the walk ends. The bound only
  // guards a module finished alone.
  const int32_t nMaxSteps = Database.GetNumModules();
  int32_t nCount = 0;
  for (const CEquipmentModule* pAncestor = &Parent; pAncestor->IsValid() && nCount < nMaxSteps;
       pAncestor = pAncestor->_nParentToken >= 0 ? &Database.FindModule(pAncestor->_nParentToken) : &GetNullObject())
    ++nCount;
  _pParent = &Parent;
  _nAncestorCount = nCount;
}

void CEquipmentModule::CutParentCycle()
{
  const CEquipmentDatabase& Database = CEquipmentDatabase::GetInstance();
  const int32_t nMaxSteps = Database.GetNumModules();
  int32_t nToken = _nParentToken;
  for (int32_t nStep = 0; nToken >= 0 && nStep < nMaxSteps; ++nStep)
  {
    const CEquipmentModule& Ancestor = Database.FindModule(nToken);
    if (!Ancestor.IsValid())
      return;
    if (&Ancestor == this)
    {
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY),
                   "Cyclic parent chain of module \"%s\"; the module keeps no parent.", GetName().c_str());
      _nParentToken = -1;
      return;
    }
    nToken = Ancestor._nParentToken;
  }
}

void CEquipmentModule::ResolveConversions()
{
  const CEquipmentDatabase& Database = CEquipmentDatabase::GetInstance();
  for (CEquipmentModuleConversion& Conversion : _Conversions)
  {
    if (Conversion.GetSourceModuleToken() < 0)
      continue;
    const CEquipmentModule& Source = Database.FindModule(Conversion.GetSourceModuleToken());
    Conversion.SetSourceModule(&Source);
    if (!Source.IsValid())
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Invalid source module \"" << CLexer::GetTokenText(Conversion.GetSourceModuleToken()).c_str()
          << "\" in module conversion definition.\n";
  }
}

// Queries --------------------------------------------------------------------------------------------

CFixedPoint CEquipmentModule::GetChangeXPCost(const CEquipmentModule* pPrevious, CCountryTag Country) const
{
  CFixedPoint Base;
  if (pPrevious == nullptr || !pPrevious->IsValid())
    Base = _XPCost.GetValueOr(NDefines::NProduction::EQUIPMENT_MODULE_ADD_XP_COST);
  else if (pPrevious == this)
    return CFixedPoint();
  else if (_XPCost.IsSet())
    Base = _XPCost.GetValue();
  else if (FindConversionFrom(*pPrevious) != nullptr)
    Base = NDefines::NProduction::EQUIPMENT_MODULE_CONVERT_XP_COST;
  else
    Base = NDefines::NProduction::EQUIPMENT_MODULE_REPLACE_XP_COST;
  return Base * GetCountryFactor(_nDesignCostModifier, Country);
}

CFixedPoint CEquipmentModule::GetRemoveXPCost(CCountryTag Country) const
{
  return _XPCost.GetValueOr(NDefines::NProduction::EQUIPMENT_MODULE_REMOVE_XP_COST) *
         GetCountryFactor(_nDesignCostModifier, Country);
}

const CEquipmentModuleConversion* CEquipmentModule::FindConversionFrom(const CEquipmentModule& Previous) const
{
  const CEquipmentModuleConversion* pByCategory = nullptr;
  for (const CEquipmentModuleConversion& Conversion : _Conversions)
  {
    if (Conversion.GetSourceModule() == &Previous)
      return &Conversion;
    // A conversion without a category must not match a module without one.
    if (Previous._nCategory >= 0 && Conversion.GetSourceCategory() == Previous._nCategory)
      pByCategory = &Conversion;
  }
  return pByCategory;
}

bool CEquipmentModule::IsAllowed(CCountryTag Country) const
{
  CEventScope Scope;
  Scope.SetCountry(Country, true);
  if (_pSharedCondition != nullptr && !_pSharedCondition->Evaluate(Scope))
    return false;
  return _pAllowed.IsNull() || _pAllowed->IsEmpty() || _pAllowed->Evaluate(Scope);
}

bool CEquipmentModule::HasAncestor(const CEquipmentModule& Module) const
{
  // PostLoad leaves no cycle among the resolved parents; the bound only
  // guards a module asked before it was finished.
  constexpr int32_t MAX_STEPS = 1 << 16;
  int32_t nSteps = 0;
  for (const CEquipmentModule* pAncestor = _pParent; pAncestor != nullptr && nSteps < MAX_STEPS;
       pAncestor = pAncestor->_pParent, ++nSteps)
    if (pAncestor == &Module)
      return true;
  return false;
}

bool CEquipmentModule::MatchesToken(int32_t nToken) const
{
  return nToken == GetToken() || nToken == _nCategory;
}

// Costs ------------------------------------------------------------------------------------------------

void AddModuleBuildCost(const CEquipmentModule& Module, SProductionCost& Cost)
{
  Cost.Add(Module.GetBuildCost());
}

void AddModuleDismantleCost(const CEquipmentModule& Module, SProductionCost& Cost)
{
  Cost.Add(Module.GetDismantleCost());
}

void AddConversionCost(const CEquipmentModuleConversion& Conversion, SProductionCost& Cost)
{
  Cost.Add(Conversion.GetCost());
}
