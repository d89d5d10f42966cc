#include "modifier.h"

#include "qor_core/log.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_parser/lexer.h"

#include <cstdint>

namespace
{
// Token id to modifier type. Made on first use: registration may come from
// anywhere, including before this file's static initialisers have run.
CQorRobinHoodTable<int32_t, int32_t>& ModifierDefinitionsByToken()
{
  static CQorRobinHoodTable<int32_t, int32_t> s_DefinitionsByToken;
  return s_DefinitionsByToken;
}

int32_t s_nDynamicModifierDefinitions = 0;
} // namespace

CModifier::CModifier() = default;

CModifier::CModifier(int32_t nChildDepth, uint32_t nCategoryMask) : TBlock(nChildDepth, nCategoryMask) {}

CModifier::CModifier(const CModifier& Source) = default;

CModifier::CModifier(CModifier&& Source) noexcept : TBlock(std::move(Source)), CPersistent(Source) {}

CModifier& CModifier::operator=(const CModifier& Source) = default;

CModifier& CModifier::operator=(CModifier&& Source) noexcept
{
  TBlock::operator=(std::move(Source));
  CPersistent::operator=(Source);
  return *this;
}

CModifier::~CModifier() = default;

bool AreModifierDefinitionsRegistered()
{
  return !_Definitions.IsEmpty();
}

void SetModifierDefinition(int32_t nToken, int32_t nType, const CString& sName, uint32_t nFlags, int32_t nDecimals,
                           uint32_t nCategories, const CString& sPostfix)
{
  QOR_ASSERT(nType >= 0);
  if (nType < 0)
    return;
  if (nType >= _Definitions.GetSize())
    _Definitions.Resize(nType + 1);

  SModifierDefinition& Definition = _Definitions[nType];
  Definition._Name = sName;
  Definition._Postfix = sPostfix;
  Definition._Flags = nFlags;
  Definition._Categories = nCategories;
  Definition._Type = nType;
  Definition._Token = nToken;
  Definition._Decimals = nDecimals;

  auto Result = ModifierDefinitionsByToken().FindOrInsert(nToken, nType);
  if (!Result.second)
    Result.first->GetValue() = nType;
}

ModifierType GetModifierDefinitionIndex(int32_t nToken)
{
  const int32_t* pType = ModifierDefinitionsByToken().FindValue(nToken);
  return static_cast<ModifierType>(pType != nullptr ? *pType : 0);
}

const char* GetModifierPostfixText(int32_t nPostfixKind)
{
  switch (nPostfixKind)
  {
  case MODIFIER_POSTFIX_NONE:
    return "";
  case MODIFIER_POSTFIX_DAYS:
    return "MOD_DAYS";
  case MODIFIER_POSTFIX_HOUR:
    return "MOD_HOUR";
  case MODIFIER_POSTFIX_DAILY:
    return "MOD_DAILY";
  default:
    return nullptr;
  }
}

ModifierType FindOrAddModifierDefinition(int32_t nToken, const CString& sName, uint32_t nFlags, int32_t nDecimals,
                                         uint32_t nCategories, int32_t nPostfixKind)
{
  if (const int32_t* pType = ModifierDefinitionsByToken().FindValue(nToken))
    return static_cast<ModifierType>(*pType);

  const char* pszPostfix = GetModifierPostfixText(nPostfixKind);
  if (pszPostfix == nullptr)
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "invalid postfix");
    pszPostfix = "";
  }
  const int32_t nType = NUM_BUILTIN_MODIFIER_TYPES + s_nDynamicModifierDefinitions;
  ++s_nDynamicModifierDefinitions;
  SetModifierDefinition(nToken, nType, sName, nFlags, nDecimals, nCategories, CString(pszPostfix));
  return static_cast<ModifierType>(nType);
}

ModifierType FindOrAddModifierDefinitionByName(const CString& sWord, const CString& sName, uint32_t nFlags,
                                               int32_t nDecimals, uint32_t nCategories, int32_t nPostfixKind)
{
  int32_t nToken = CLexer::GetTokenId(sWord);
  if (nToken == 0)
    nToken = CLexer::FindOrAddDynamicToken(sWord);
  if (nToken == 0)
    return static_cast<ModifierType>(0);
  const ModifierType Existing = GetModifierDefinitionIndex(nToken);
  if (Existing > 0)
    return Existing;
  return FindOrAddModifierDefinition(nToken, sName, nFlags, nDecimals, nCategories, nPostfixKind);
}

int32_t GetModifierDefinitionCount()
{
  return NUM_BUILTIN_MODIFIER_TYPES + s_nDynamicModifierDefinitions;
}

const char* GetModifierCategoryName(uint32_t nCategory)
{
  switch (nCategory)
  {
  case MODIFIER_CATEGORY_NONE:
    return "none";
  case MODIFIER_CATEGORY_NAVAL:
    return "naval";
  case MODIFIER_CATEGORY_AIR:
    return "air";
  case MODIFIER_CATEGORY_UNIT_LEADER:
    return "unit_leader";
  case MODIFIER_CATEGORY_COUNTRY:
    return "country";
  case MODIFIER_CATEGORY_STATE:
    return "state";
  case MODIFIER_CATEGORY_ARMY:
    return "army";
  case MODIFIER_CATEGORY_PEACE:
    return "peace";
  case MODIFIER_CATEGORY_POLITICS:
    return "politics";
  case MODIFIER_CATEGORY_AI:
    return "ai";
  case MODIFIER_CATEGORY_DEFENSIVE:
    return "defensive";
  case MODIFIER_CATEGORY_AGGRESSIVE:
    return "aggressive";
  case MODIFIER_CATEGORY_WAR_PRODUCTION:
    return "war_production";
  case MODIFIER_CATEGORY_MILITARY_ADVANCEMENTS:
    return "military_advancements";
  case MODIFIER_CATEGORY_MILITARY_EQUIPMENT:
    return "military_equipment";
  case MODIFIER_CATEGORY_AUTONOMY:
    return "autonomy";
  case MODIFIER_CATEGORY_GOVERNMENT_IN_EXILE:
    return "government_in_exile";
  case MODIFIER_CATEGORY_INTELLIGENCE_AGENCY:
    return "intelligence_agency";
  case MODIFIER_CATEGORY_ALL:
    return "all";
  default:
    return nullptr;
  }
}

HJSONObject CreateModifierDefinitionsJson()
{
  HJSONObject Array = JSONCreateArray();
  for (int32_t nType = 1; nType < _Definitions.GetSize(); ++nType)
  {
    const SModifierDefinition& Definition = _Definitions[nType];
    if (Definition._Token == 0)
      continue;
    HJSONObject Object = JSONCreateObject();
    JSONAddString(Object, CLexer::GetTokenText(Definition._Token).c_str(), "name");
    if ((Definition._Flags & MODIFIER_FLAG_YES_NO) != 0)
      JSONAddString(Object, "bool", "type");
    else
    {
      JSONAddString(Object, "number", "type");
      JSONAddInt(Object, Definition._Decimals, "decimal_places");
    }
    HJSONObject Categories = JSONCreateArray();
    for (int32_t nBit = 0; nBit < 32; ++nBit)
    {
      const uint32_t nCategory = uint32_t{1} << nBit;
      if ((Definition._Categories & nCategory) == 0)
        continue;
      if (const char* pszName = GetModifierCategoryName(nCategory))
        JSONArrayAddString(Categories, pszName);
    }
    JSONAddChild(Object, Categories, "categories");
    JSONArrayAddItem(Array, Object);
  }
  return Array;
}

CFixedPoint GetModifierValueWithTooltip(const CModifier& Modifiers, ModifierType Type, CString* pTooltip)
{
  const CFixedPoint Value = Modifiers.GetValue(Type);
  if (pTooltip != nullptr && Value.GetRaw() != 0)
  {
    *pTooltip += Modifiers.GetDefinitionText(Type, 1000, 2, 0, true, nullptr, nullptr, 0);
    pTooltip->EnsureTrailingNewlines(1);
  }
  return Value;
}
