// The reader of an equipment type's block: CEquipmentType::ReadMember and its
// steps, the module slots and the module count limits.
//
//   light_tank_chassis_1 = {
//     archetype = light_tank_chassis       # data copied in, see ReadArchetype
//     parent = light_tank_chassis_0
//     type = { armor }                     # unit-type bits; the first decides the AI unit type
//     upgrades = { tank_gun_upgrade }
//     resources = { steel = 2 }
//     module_slots = {
//       main_armament_slot = { required = yes allowed_module_categories = { tank_main_armament } }
//       turret_slot = inherit               # from the parent (or archetype) slot of that name
//       second_slot = main_armament_slot    # the details of another slot of this type
//     }
//     default_modules = { main_armament_slot = tank_gun_37mm turret_slot = empty }
//     module_count_limit = { category = tank_flame count < 2 }
//     build_cost_ic = 5                    # any equipment stat
//   }
//
// Keys apply in file order, so whatever "archetype" copies overwrites what
// was read before it. Problems are reader errors or log lines; no key stops
// the reading of the type.

#include "equipment/equipment.h"

#include "ai/aiunittype.h"
#include "air/airmission.h"
#include "equipment/equipmentdatabase.h"
#include "equipment/equipmentscript.h"
#include "equipment/equipmentupgrade.h"
#include "eventscope.h"
#include "gamelogcategories.h"
#include "terraintype.h"
#include "triggers/logicaltriggers.h"

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "qor_core/log.h"
#include "tavo_tokens.h"

namespace
{
// One "module_count_limit" block, read on the stack.
class CModuleCountLimit : public CPersistent
{
public:
  void ReadMember(CReader& Reader, int32_t nToken) override
  {
    switch (nToken)
    {
    case _category_:
      ReadWordToken(Reader, _nCategory);
      break;
    case _module_:
      ReadWordToken(Reader, _nModule);
      break;
    case _count_:
      _nOperator = Reader.GetMiddle().GetType();
      if (!Reader.RefuseBlockValue())
        Reader.ReadInt(_nCount);
      break;
    case _title_:
    {
      CString sTitle;
      if (!Reader.RefuseBlockValue() && Reader.ReadString(sTitle))
        _sTitle = sTitle;
      break;
    }
    default:
      CPersistent::ReadMember(Reader, nToken);
      break;
    }
  }

  void PostReadValidate(const CString& sFileName, int32_t nFirstLine, int32_t /*nLastLine*/) override
  {
    const SLogLocation Location(__FILE__, __LINE__, LOG_ERROR_CATEGORY);
    if (_nCategory < 0 && _nModule < 0)
      LogFormatted(Location, "%s:%i: no category or module defined", sFileName.c_str(), nFirstLine);
    if (_nOperator < 0)
      LogFormatted(Location, "%s:%i: no amount defiend", sFileName.c_str(), nFirstLine);
    else if (!ParseModuleLimitKind(_nOperator).IsSet())
      LogFormatted(Location, "%s:%i: unexpected comparison operator '%s'", sFileName.c_str(), nFirstLine,
                   CLexer::GetTokenText(_nOperator).c_str());
    if (!_sTitle.IsEmpty() && !HasLocalizationStr(_sTitle))
      LogFormatted(Location, "%s:%i: title does not refer to an existing localization key '%s'",
                   sFileName.c_str(), nFirstLine, _sTitle.c_str());
  }

  // Adds the limit to the set; the error when the set had one for the key.
  void AddTo(CEquipmentModuleRequirements& Requirements, CReader& Reader) const
  {
    const CQorOptional<EModuleLimitKind> Kind = ParseModuleLimitKind(_nOperator);
    if (!Kind.IsSet() || (_nCategory < 0 && _nModule < 0))
      return;
    const bool bCategory = _nCategory > 0;
    const int32_t nKey = bCategory ? _nCategory : _nModule;
    const bool bNew = bCategory ? Requirements.AddCategoryLimit(nKey, Kind.GetValue(), _nCount)
                                : Requirements.AddModuleLimit(nKey, Kind.GetValue(), _nCount);
    // A redefinition keeps the limits read before; while reloading, reading
    // them again is no news.
    if (!bNew && !CEquipmentDatabase::GetInstance().IsReloading())
      Reader.AddError(CString(bCategory ? "A limit for category " : "A limit for module ") +
                      CLexer::GetTokenText(nKey) + " already exists");
  }

private:
  CString _sTitle;
  int32_t _nCategory = -1;
  int32_t _nModule = -1;
  int32_t _nOperator = -1;
  int32_t _nCount = -1;
};

// The value at hand, which must not be a block, as text.
bool ReadTextValue(CReader& Reader, CString& sText)
{
  CString sRead;
  if (Reader.RefuseBlockValue() || !Reader.ReadString(sRead))
    return false;
  sText = sRead;
  return true;
}

// Whether the archetype counts as air for its map icon: through its own
// archetype when that is another type, else by its own bits.
bool IsAirArchetype(const CEquipmentType& Archetype)
{
  const CEquipmentType& Above = Archetype.GetArchetype();
  if (&Above != &Archetype && Above.IsAir())
    return true;
  return (Archetype.GetTypeFlags() & EQUIPMENT_AIR) != 0;
}

// Calls Read for the value at hand when it is a word, or for each element of
// its block.
template <typename TRead>
void ForEachWord(CReader& Reader, TRead&& Read)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Read();
    return;
  }
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (!Reader.RefuseBlockValue())
      Read();
  }
}
} // namespace

void CEquipmentType::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _archetype_:
    ReadArchetype(Reader);
    return;
  case _is_archetype_:
  {
    bool bArchetype = false;
    if (Reader.RefuseBlockValue() || !Reader.ReadBool(bArchetype))
      return;
    _bIsArchetype = bArchetype;
    if (bArchetype)
      _pArchetype = this;
    return;
  }
  case _parent_:
  case _family_:
    ReadHierarchyLink(Reader, nToken);
    return;
  case _type_:
    ReadTypes(Reader);
    return;
  case _allowed_types_:
    ReadUnitTypeCategories(Reader, _nAllowedTypes);
    return;
  case _allow_mission_type_:
    ReadAirMissionMask(Reader, _nAllowedMissions);
    return;
  case _forbid_mission_type_:
    ReadAirMissionMask(Reader, _nForbiddenMissions);
    return;
  case _upgrades_:
    ReadUpgrades(Reader);
    return;
  case _resources_:
    ReadResourceEntryList(Reader, _Resources);
    return;
  case _attrition_:
    ReadAttrition(Reader);
    return;
  case _module_slots_:
    ReadModuleSlots(Reader);
    return;
  case _default_modules_:
    ReadDefaultModules(Reader);
    return;
  case _module_count_limit_:
    ReadModuleCountLimit(Reader);
    return;
  case _alias_:
    ReadAliases(Reader);
    return;
  case _can_convert_from_:
    ReadConvertibleFromNames(Reader);
    return;
  case _can_be_produced_:
    ReadCondition(Reader, _pCanBeProduced);
    return;
  case _can_be_lend_leased_:
    ReadCondition(Reader, _pCanBeLendLeased);
    return;
  default:
    break;
  }
  if (ReadIntMember(Reader, nToken) || ReadFlagMember(Reader, nToken) || ReadTextMember(Reader, nToken) ||
      ReadFixedMember(Reader, nToken) || ReadWordMember(Reader, nToken) || ReadEquipmentStat(Reader, nToken, _Stats))
    return;
  CPersistent::ReadMember(Reader, nToken);
}

// The hierarchy ------------------------------------------------------------------------------------

void CEquipmentType::ReadArchetype(CReader& Reader)
{
  CString sName;
  if (!ReadTextValue(Reader, sName))
    return;
  const CEquipmentType& Archetype = CEquipmentDatabase::GetInstance().FindType(sName);
  if (!Archetype.IsValid() || !Archetype.IsArchetype())
  {
    Reader.ReportMalformedToken();
    return;
  }
  _pArchetype = &Archetype;
  TakeFromArchetype();
}

void CEquipmentType::TakeFromArchetype()
{
  const CEquipmentType& Archetype = *_pArchetype;
  if (&Archetype == this)
    return;
  _Stats = Archetype._Stats;
  for (const SResourcePoolEntry& Resource : Archetype._Resources)
  {
    SResourcePoolEntry* pOwn = nullptr;
    for (SResourcePoolEntry& Entry : _Resources)
      if (Entry._Key == Resource._Key)
        pOwn = &Entry;
    if (pOwn != nullptr)
      pOwn->_Amount = Resource._Amount;
    else
      _Resources.PushBack(Resource);
  }
  _bOffensiveWeapons = Archetype._bOffensiveWeapons;
  _bCarrierCapable = Archetype._bCarrierCapable;
  _bIsConvertable = Archetype._bIsConvertable;
  _bCanLicense = Archetype._bCanLicense;
  _bSupplyTruck = Archetype._bSupplyTruck;
  _ConvertibleFromNames = Archetype._ConvertibleFromNames;
  if (_sSprite.IsEmpty())
    _sSprite = Archetype._sSprite;
  if (_nAirMapIconFrame <= 0 && IsAirArchetype(Archetype))
  {
    _nAirMapIconFrame = Archetype._nAirMapIconFrame;
    if (_nAirMapIconFrame <= 0)
      LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_ERROR_CATEGORY), "No map icon frame set for: %s",
                   Archetype.GetName().c_str());
  }
}

void CEquipmentType::ReadHierarchyLink(CReader& Reader, int32_t nToken)
{
  CString sName;
  if (!ReadTextValue(Reader, sName))
    return;
  const CEquipmentType& Linked = CEquipmentDatabase::GetInstance().FindType(sName);
  if (!Linked.IsValid())
  {
    Reader.ReportMalformedToken();
    return;
  }
  if (nToken == _family_)
  {
    _pFamily = &Linked;
    return;
  }
  _pParent = &Linked;
  if (_pArchetype == &GetNullObject())
    _pArchetype = &Linked.GetArchetype();
}

// Unit types and upgrades ------------------------------------------------------------------------------

void CEquipmentType::ReadTypes(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    ReadOneType(Reader);
    _nPrimaryTypeFlags = _nTypeFlags;
    return;
  }
  bool bFirst = true;
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (Reader.RefuseBlockValue())
      continue;
    ReadOneType(Reader);
    if (bFirst)
      _nPrimaryTypeFlags = _nTypeFlags;
    bFirst = false;
  }
}

void CEquipmentType::ReadOneType(CReader& Reader)
{
  const int32_t nToken = Reader.GetRight().GetType();
  _nTypeFlags |= GetUnitTypeCategory(Reader, nToken);
  _TypeTokens.PushBack(nToken);
  if (_nAIUnitType == 0)
    _nAIUnitType = GetAIUnitTypeForCategory(_nTypeFlags);
}

void CEquipmentType::ReadUpgrades(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of list");
    return;
  }
  const CEquipmentDatabase& Database = CEquipmentDatabase::GetInstance();
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (Reader.RefuseBlockValue())
      continue;
    const CEquipmentUpgrade& Upgrade =
        Database.FindUpgrade(CLexer::GetTokenId(CString(Reader.GetRight().GetString())));
    if (!Upgrade.IsValid() || _Upgrades.Contains(&Upgrade))
    {
      Reader.ReportMalformedToken();
      continue;
    }
    _Upgrades.PushBack(&Upgrade);
  }
}

void CEquipmentType::ReadAttrition(CReader& Reader)
{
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
    if (!Reader.ReadStatement(false))
      continue;
    const CString sTerrain(Reader.GetLeft().GetString());
    const CTerrainType& Terrain = CTerrainDatabase::GetInstance().FindByName(sTerrain);
    if (!Terrain.IsValid())
    {
      QOR_ASSERT_FAIL("!\"Warning reading equipment type attrition - unknown terrain type\"");
      GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
          << "Warning reading equipment type attrition - unknown terrain type " << sTerrain.c_str() << "\n";
      Reader.SkipValue();
      continue;
    }
    CFixedPoint Amount;
    if (Reader.RefuseBlockValue() || !Reader.ReadFixedPoint(Amount))
      continue;
    if (Terrain.GetIndex() < _Attrition.GetSize())
      _Attrition[Terrain.GetIndex()] = Amount;
  }
}

// Module slots, default modules and limits -----------------------------------------------------------

const CEquipmentType* CEquipmentType::GetInheritSource() const
{
  if (_pParent != this)
    return _pParent;
  if (_pArchetype != this)
    return _pArchetype;
  return nullptr;
}

void CEquipmentType::ReadModuleSlots(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    if (Reader.GetRight().GetType() == _inherit_)
      InheritAllModuleSlots();
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
    if (Reader.ReadStatement(false))
      ReadModuleSlot(Reader);
}

void CEquipmentType::InheritAllModuleSlots()
{
  const CEquipmentType* pSource = GetInheritSource();
  if (pSource == nullptr)
  {
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Equipment type \"" << GetName().c_str()
        << "\" tried to inherit all module slots from its parent, but no parent has yet been specified.\n";
    return;
  }
  _ModuleSlots = pSource->_ModuleSlots;
}

void CEquipmentType::ReadModuleSlot(CReader& Reader)
{
  const CString sSlot(Reader.GetLeft().GetString());
  int32_t nSlot = -1;
  if (!MakeWordToken(sSlot, nSlot))
  {
    Reader.ErrorAndSkipValue("Malformed token");
    return;
  }
  if (FindModuleSlot(nSlot) != nullptr)
  {
    Reader.ErrorAndSkipValue("Module slot name alreadly defined");
    return;
  }
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
  {
    _ModuleSlots.PushBack(CEquipmentModuleSlot(nSlot));
    Reader.ReadObject(_ModuleSlots.GetTailData());
    return;
  }
  const CString sWord(Reader.GetRight().GetString());
  // The source slot is copied before the new one is appended: appending may
  // move the slots of this type.
  CEquipmentModuleSlot NewSlot(nSlot);
  if (Reader.GetRight().GetType() == _inherit_)
  {
    const CEquipmentType* pSource = GetInheritSource();
    const CEquipmentModuleSlot* pInherited = pSource != nullptr ? pSource->FindModuleSlot(nSlot) : nullptr;
    if (pSource == nullptr)
    {
      Reader.AddError("Equipment module slot \"" + sSlot +
                      "\" was told to inherit from parent, but no parent has yet been specified.");
      return;
    }
    if (pInherited == nullptr)
    {
      Reader.AddError("Equipment module slot \"" + sSlot +
                      "\" was told to inherit from parent, but the parent equipment type \"" + pSource->GetName() +
                      "\" does not have a module slot with the same name.");
      return;
    }
    NewSlot.AssignRequirements(*pInherited);
    _ModuleSlots.PushBack(std::move(NewSlot));
    return;
  }
  const CEquipmentModuleSlot* pOther = FindModuleSlot(CLexer::GetTokenId(sWord));
  if (pOther == nullptr)
  {
    Reader.AddError("Equipment module slot \"" + sSlot + "\" attempted to copy details from other undefined module slot \"" +
                    sWord + "\"");
    return;
  }
  NewSlot.AssignRequirements(*pOther);
  _ModuleSlots.PushBack(std::move(NewSlot));
}

void CEquipmentType::ReadDefaultModules(CReader& Reader)
{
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
    if (!Reader.ReadStatement(false))
      continue;
    int32_t nSlot = -1;
    int32_t nModule = -1;
    if (!MakeWordToken(CString(Reader.GetLeft().GetString()), nSlot))
    {
      Reader.ErrorAndSkipValue("Malformed token");
      continue;
    }
    if (!ReadWordToken(Reader, nModule))
      continue;
    std::pair<int32_t, int32_t>* pKnown = nullptr;
    for (std::pair<int32_t, int32_t>& Entry : _DefaultModules)
      if (Entry.first == nSlot)
        pKnown = &Entry;
    if (pKnown == nullptr)
    {
      _DefaultModules.PushBack({nSlot, nModule});
      continue;
    }
    pKnown->second = nModule;
    GetLogger()->CreateStream(__FILE__, __LINE__, LOG_ERROR_CATEGORY)
        << "Duplicate default module assignment to slot \"" << CLexer::GetTokenText(nSlot).c_str() << "\", "
        << "overwriting previously assigned module with \"" << CLexer::GetTokenText(nModule).c_str() << "\" "
        << "for equipment type \"" << GetName().c_str() << "\".\n";
  }
}

void CEquipmentType::ReadModuleCountLimit(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of block");
    return;
  }
  CModuleCountLimit Limit;
  Reader.ReadObject(Limit);
  Limit.AddTo(*_pModuleRequirements, Reader);
}

// Names, conditions and plain values --------------------------------------------------------------

void CEquipmentType::ReadAliases(CReader& Reader)
{
  ForEachWord(Reader, [&] {
    int32_t nAlias = -1;
    if (ReadWordToken(Reader, nAlias))
      _Aliases.PushBack(nAlias);
  });
}

void CEquipmentType::ReadConvertibleFromNames(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of list");
    return;
  }
  ForEachWord(Reader, [&] { _ConvertibleFromNames.PushBack(CString(Reader.GetRight().GetString())); });
}

void CEquipmentType::ReadCondition(CReader& Reader, std::shared_ptr<const CAndTrigger>& pCondition)
{
  std::shared_ptr<CAndTrigger> pRead = std::make_shared<CAndTrigger>();
  pRead->Read(Reader, SCOPE_TYPE_COUNTRY);
  pCondition = std::move(pRead);
}

bool CEquipmentType::ReadIntMember(CReader& Reader, int32_t nToken)
{
  int32_t* pMember = nullptr;
  switch (nToken)
  {
  case _priority_:
    pMember = &_nPriority;
    break;
  case _year_:
    pMember = &_nYear;
    break;
  case _visual_level_:
    pMember = &_nVisualLevel;
    break;
  case _visual_tech_level_addition_:
    pMember = &_nVisualTechLevelAddition;
    break;
  case _manpower_:
    pMember = &_nManpower;
    break;
  case _air_map_icon_frame_:
    pMember = &_nAirMapIconFrame;
    break;
  case _interface_overview_category_index_:
    pMember = &_nInterfaceOverviewCategoryIndex;
    break;
  default:
    return false;
  }
  int32_t nValue = 0;
  if (!Reader.RefuseBlockValue() && Reader.ReadInt(nValue))
    *pMember = nValue;
  return true;
}

bool CEquipmentType::ReadFlagMember(CReader& Reader, int32_t nToken)
{
  bool* pMember = nullptr;
  switch (nToken)
  {
  case _active_:
  case _is_buildable_:
    pMember = nToken == _active_ ? &_bLocked : &_bIsBuildable;
    break;
  case _offensive_weapons_:
    pMember = &_bOffensiveWeapons;
    break;
  case _carrier_capable_:
    pMember = &_bCarrierCapable;
    break;
  case _one_use_only_:
    pMember = &_bOneUseOnly;
    break;
  case _is_convertable_:
    pMember = &_bIsConvertable;
    break;
  case _can_license_:
    pMember = &_bCanLicense;
    break;
  case _supply_truck_:
    pMember = &_bSupplyTruck;
    break;
  default:
    return false;
  }
  bool bValue = false;
  if (Reader.RefuseBlockValue() || !Reader.ReadBool(bValue))
    return true;
  // "active = yes" unlocks the type.
  *pMember = nToken == _active_ ? !bValue : bValue;
  return true;
}

bool CEquipmentType::ReadTextMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _sprite_:
    ReadTextValue(Reader, _sSprite);
    return true;
  case _picture_:
    ReadTextValue(Reader, _sPicture);
    return true;
  case _model_:
    ReadTextValue(Reader, _sModel);
    return true;
  case _abbreviation_:
    ReadTextValue(Reader, _sAbbreviation);
    return true;
  case _variant_name_:
  case _derived_variant_name_:
  {
    CString sName;
    if (ReadTextValue(Reader, sName))
      (nToken == _variant_name_ ? _VariantName : _DerivedVariantName).Set(sName);
    return true;
  }
  default:
    return false;
  }
}

bool CEquipmentType::ReadFixedMember(CReader& Reader, int32_t nToken)
{
  if (nToken != _lend_lease_cost_ && nToken != _naval_supremacy_factor_ &&
      nToken != _default_carrier_composition_weight_)
    return false;
  CFixedPoint Value;
  if (Reader.RefuseBlockValue() || !Reader.ReadFixedPoint(Value))
    return true;
  if (nToken == _lend_lease_cost_)
    _LendLeaseCost = Value;
  else if (nToken == _naval_supremacy_factor_)
    _NavalSupremacyFactor = Value;
  else
    CEquipmentDatabase::AccessInstance().SetCarrierCompositionWeight(*this, Value);
  return true;
}

bool CEquipmentType::ReadWordMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _group_by_:
  case _interface_category_:
    if (!Reader.RefuseBlockValue())
      (nToken == _group_by_ ? _nGroupBy : _nInterfaceCategory) = Reader.GetRight().GetType();
    return true;
  case _type_override_:
    ReadWordToken(Reader, _nTypeOverride);
    return true;
  case _substitute_:
    ReadWordToken(Reader, _nSubstituteName);
    return true;
  default:
    return false;
  }
}
