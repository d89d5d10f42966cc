#pragma once
// Modifiers of the game: the modifier object and the modifier definition table.
//
// CModifier is a modifier value block (karvanelib/qormodifier.h) that can be
// read from and written to script. Ideas, traits, static and dynamic modifiers
// and the calculated modifiers of countries, states and units are all
// CModifiers.
//
//   modifier = {
//     political_power_gain = 0.25        # a definition's keyword and value
//     name = "MY_IDEA"                   # written back when not empty
//     data = 2                           # child depth; written when not 1
//     custom_modifier_tooltip = MY_KEY   # an extra tooltip line (not written)
//     hidden_modifier = { stability_factor = 0.1 }  # stored, no tooltip line
//     added_modifier = { ... }           # a child, read and written back
//   }
//
// Writing puts back the child depth, the name (not for checksums) and, while
// the definition table is filled, the values in type order and the children;
// hidden values come back as ordinary ones.
//
// The definition table (_Definitions, one SModifierDefinition per
// ModifierType) is filled in two steps:
//   1. RegisterModifierDefinitions installs the 576 built-in types once,
//      before any modifier is read, built or shown (the test runner does it
//      when a run starts);
//   2. while game data is read, databases add a dynamic definition for each
//      key they build from their own objects' names (FindOrAddModifierDefinition
//      and ...ByName); these take the types from 576 up in order of creation,
//      and the first creator of a key fixes its attributes.
// From then on the table and the token map are only read, from any thread.
// Writers must not run concurrently with each other or with readers.
//
// Tokens map to types through the map beside the table in the engine
// (SetModifierDefinition, GetModifierDefinitionIndex in
// karvanelib/qormodifier.h); several tokens may share a type (built-in type
// 350 has two script keys).

#include "modifier_types.h"

#include "karvanelib/qormodifier.h"
#include "qor_parser/persistent.h"

#include "qor_json/qor_json.h"

#include <cstdint>

class CEventScope;

class CModifier : public CQorModifier<CModifier, ModifierType, ModifierCategory>, public CPersistent
{
public:
  using TBlock = CQorModifier<CModifier, ModifierType, ModifierCategory>;

  // Every category, child depth 1.
  CModifier();
  CModifier(int32_t nChildDepth, uint32_t nCategoryMask);
  CModifier(const CModifier& Source);
  // The key token of the persistent part is copied, the block moved.
  CModifier(CModifier&& Source) noexcept;
  CModifier& operator=(const CModifier& Source);
  CModifier& operator=(CModifier&& Source) noexcept;
  ~CModifier() override;

  // Every key goes to the block (CQorModifier::ReadMember).
  void ReadMember(CReader& Reader, int32_t nToken) override;
  void WriteMembers(CWriter& Writer) override;

  // BuildTooltip, then the text expanded in the scope (LocalizeInScope), so
  // that scope references inside the localised lines resolve.
  CString BuildTooltipInScope(const CEventScope& Scope, int32_t nMaxDecimals, char cColour, const char* pszSeparator,
                              int32_t nIncludedCategories, int32_t nExcludedCategories, int32_t nFactor,
                              const CString* pLinePrefix, bool bForcePlus, int32_t nInvertColours) const;
};

// Fills the table with the built-in definitions unless it holds any.
void RegisterModifierDefinitions();
bool AreModifierDefinitionsRegistered();

// The type of the token's definition, created as the next dynamic type with
// these attributes when the token has none. An invalid postfix kind logs
// "invalid postfix" and gives no postfix.
ModifierType FindOrAddModifierDefinition(int32_t nToken, const CString& sName, uint32_t nFlags, int32_t nDecimals,
                                         uint32_t nCategories, int32_t nPostfixKind);

// As FindOrAddModifierDefinition for the token of sWord, which becomes a
// dynamic token when it is none yet. 0 when the lexer refuses the word (empty,
// or beginning with a digit or '-').
ModifierType FindOrAddModifierDefinitionByName(const CString& sWord, const CString& sName, uint32_t nFlags,
                                               int32_t nDecimals, uint32_t nCategories, int32_t nPostfixKind);

// The built-in types plus the dynamic ones; loops over every type of a block
// run from 0 to this minus one.
int32_t GetModifierDefinitionCount();

// The localisation key of a postfix kind ("" for none); null for an invalid kind.
const char* GetModifierPostfixText(int32_t nPostfixKind);

// The name of one ModifierCategory value ("naval", "all" ...); null when the
// value has none (combinations, bits 17 to 31).
const char* GetModifierCategoryName(uint32_t nCategory);

// The block's value of the type; with a tooltip and a value that is not 0,
// also the type's description line (its name and value, two decimals at
// most) and a line break when the tooltip does not end in one.
CFixedPoint GetModifierValueWithTooltip(const CModifier& Modifiers, ModifierType Type, CString* pTooltip);

// The documentation of every definition but type 0, in type order, skipping
// entries that were never set: objects with "name", "type" ("bool" or
// "number" with "decimal_places") and "categories". The caller frees it.
HJSONObject CreateModifierDefinitionsJson();
