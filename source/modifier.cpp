#include "modifier.h"

#include "textbase.h"

#include "qor_parser/writer.h"
#include "tavo_tokens.h"

#include "qor_core/log.h"
#include "qor_parser/lexer.h"

#include <cstdint>

namespace
{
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

void CModifier::ReadMember(CReader& Reader, int32_t nToken)
{
  TBlock::ReadMember(Reader, nToken);
}

void CModifier::WriteMembers(CWriter& Writer)
{
  if (GetChildDepth() != 1)
    Writer.WriteInt(_data_, GetChildDepth());
  if (!GetName().IsEmpty() && !Writer.IsChecksumWriter())
    Writer.WriteString(_name_, GetName());
  if (_Definitions.IsEmpty())
    return;
  for (const SEntry& Entry : GetEntries())
    if (Entry._Type < _Definitions.GetSize())
      Writer.WriteFixedPoint(_Definitions[Entry._Type]._Token, Entry._Value);
  for (CModifier* pChild : GetAdded())
    Writer.WriteObject(_added_modifier_, *pChild);
}

CString CModifier::BuildTooltipInScope(const CEventScope& Scope, int32_t nMaxDecimals, char cColour,
                                       const char* pszSeparator, int32_t nIncludedCategories,
                                       int32_t nExcludedCategories, int32_t nFactor, const CString* pLinePrefix,
                                       bool bForcePlus, int32_t nInvertColours) const
{
  return LocalizeInScope(Scope, BuildTooltip(nMaxDecimals, cColour, pszSeparator, nIncludedCategories,
                                             nExcludedCategories, nFactor, pLinePrefix, bForcePlus, nInvertColours));
}

bool AreModifierDefinitionsRegistered()
{
  return !_Definitions.IsEmpty();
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
  int32_t nExisting = 0;
  if (FindModifierDefinitionIndex(nToken, nExisting))
    return static_cast<ModifierType>(nExisting);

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
  const int32_t nExisting = GetModifierDefinitionIndex(nToken);
  if (nExisting > 0)
    return static_cast<ModifierType>(nExisting);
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
