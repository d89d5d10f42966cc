#pragma once
// Modifier value blocks and the table of modifier definitions they are keyed by.
//
// A modifier value is identified by its type, a dense index into the
// process-wide table _Definitions. A definition says how a value is shown
// (flags, decimals, localisation keys) and to which categories it belongs; the
// game fills the table once at start-up and appends definitions for keys its
// data files create, and everything else only reads it. The table lives here,
// below the game, because the value blocks and their texts read it.
//
// CQorModifier is the value block: (type, value) entries sorted by type, plus
// a record of where added values came from. Values and every factor are
// CFixedPoint thousandths (1000 = 1.0); scaling a value v by a factor f is
// always v * f formed in 64 bits, divided by 1000 truncating toward zero,
// kept as the low 32 bits. Value arithmetic is not range-checked.
//
// Sources. Each AddModifier keeps a child copy of its source (scaled as
// described at AddModifier) while the block's child depth is at least 1; the
// child gets one level less, so a depth of 2 records sources and their
// sources. The block owns its children. A calculated block (a country's
// modifiers) is recomputed by Clear and one AddModifier per source: Clear
// moves the children to a recycled list and later additions take them back,
// so steady recomputation allocates nothing.
//
// The secondary selection. Some operations treat part of the values
// differently: an entry is selected when its definition's positive values are
// good (flag 2), whatever its sign, or when the definition is not neutral
// (flag 4) and the value is negative. A child records its source with the
// selected values scaled by the addition's factor and the others unscaled.
//
// TModifier is the game class that derives from CQorModifier (publicly) and
// adds the script reading; children are TModifier objects. TType is the
// game's enumeration of modifier types, TCategory its category bit set.
//
// Nothing here locks. Blocks are used by one thread at a time; _Definitions is
// written only before the simulation runs.

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "tavo_tokens.h"

#include "qor_core/assert.h"
#include "qor_core/fixed.h"
#include "qor_core/qor_array_utils.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"
#include "qor_core/qoroptional.h"
#include "qor_core/text.h"

#include <cstdint>
#include <utility>

// Bits of SModifierDefinition::_Flags.
enum EModifierDefinitionFlag : uint32_t
{
  // The value is shown times 100 and followed by "%".
  MODIFIER_FLAG_PERCENTAGE = 1,
  // Green when positive, red when negative; also part of the secondary selection.
  MODIFIER_FLAG_POSITIVE_IS_GOOD = 2,
  // Yellow whatever the sign.
  MODIFIER_FLAG_NEUTRAL = 4,
  // No "+" before a positive value unless the caller asks for one.
  MODIFIER_FLAG_NO_PLUS_SIGN = 8,
  // Read from a block as a value clamped to [0, 1].
  MODIFIER_FLAG_CLAMPED = 16,
  // Shown as yes or no.
  MODIFIER_FLAG_YES_NO = 32,
  // Carried by a few definitions; nothing reads it.
  MODIFIER_FLAG_UNUSED_64 = 64,
  // Followed by "%" without the multiplication by 100.
  MODIFIER_FLAG_PERCENT_SIGN_ONLY = 128,
  // Listed in a description even when the value is zero.
  MODIFIER_FLAG_SHOW_WHEN_ZERO = 256,
};

// One entry of _Definitions. The defaults are those of an entry that exists
// only because the table grew past it.
struct SModifierDefinition
{
  CString _Name;    // localisation key of the display name
  CString _Postfix; // localisation key of a unit shown after the value, or empty
  uint32_t _Flags = 0;
  uint32_t _Categories = 0xFFFFFFFFu;
  int32_t _Type = 0; // its own index
  int32_t _Token = 0;
  int32_t _Decimals = 0;

  // The display name: the localisation of _Name.
  CString GetName() const;
};

// Indexed by modifier type. Released by its static destructor at exit.
extern CQorArray<SModifierDefinition> _Definitions;

// Script keywords to types. Tokens map to types through a map of their own
// beside the table; several tokens may share a type, and the token of "none"
// maps to type 0, which every reader takes as no modifier, as it does an
// unmapped token. Written with the table (before the simulation runs), read
// from any thread afterwards.

// Writes the entry at nType, growing the table (new entries below nType get
// the defaults of SModifierDefinition), and maps nToken to nType.
void SetModifierDefinition(int32_t nToken, int32_t nType, const CString& sName, uint32_t nFlags, int32_t nDecimals,
                           uint32_t nCategories, const CString& sPostfix);
// The type a token is mapped to; false for an unmapped token.
bool FindModifierDefinitionIndex(int32_t nToken, int32_t& nType);
// The type of a token; 0 (no modifier) for an unmapped token. Callers take 0
// or less as unknown.
int32_t GetModifierDefinitionIndex(int32_t nToken);

// Texts. A value of a definition is shown as its number (yes/no, a
// percentage, or plain with at most the definition's decimals), coloured by
// whether it helps: colour start (0x11 and a letter), the number, colour end
// (0x11 and "!"), then a blank and the localised postfix when the definition
// has one. G helps, R hurts, Y is zero or a neutral definition; a non-zero
// nInvertColours swaps G and R. A "+" goes before a positive number unless
// the definition asks for none (forced back by bForcePlus). Only the table is
// read; the caller passes a type that exists.
CString FormatDefinitionValue(int32_t nType, CFixedPoint Value, int32_t nMaxDecimals, bool bForcePlus,
                              int32_t nInvertColours);

// v * f / 1000 in 64 bits, truncated toward zero, low 32 bits.
inline int32_t ScaleModifierValue(int32_t nValue, int32_t nFactor)
{
  const int64_t nScaled = static_cast<int64_t>(nValue) * nFactor / 1000;
  return static_cast<int32_t>(static_cast<uint32_t>(nScaled));
}

template <typename TBlock>
struct SQorModifierTooltipSettings;

template <typename TType>
struct SQorModifierEntry
{
  TType _Type;
  CFixedPoint _Value;
};

template <typename TModifier, typename TType, typename TCategory>
class CQorModifier
{
public:
  using SEntry = SQorModifierEntry<TType>;
  using CEntryArray = CQorArray<SEntry>;
  using CChildArray = CQorArray<TModifier*>;
  using CTooltipSet = CQorRobinHoodTable<CString>;
  using CHiddenSet = CQorRobinHoodTable<TType>;

  CQorModifier() = default;
  CQorModifier(int32_t nChildDepth, uint32_t nCategoryMask) : _CategoryMask(nCategoryMask), _ChildDepth(nChildDepth) {}

  // Deep: entries, name, sets and a clone of every child at its own depth.
  CQorModifier(const CQorModifier& Source)
      : _CustomTooltips(Source._CustomTooltips), _HiddenTypes(Source._HiddenTypes), _CategoryMask(Source._CategoryMask)
  {
    CopyScaled(Source, Source._ChildDepth, true, 1000, 1000);
  }

  CQorModifier(CQorModifier&& Source) noexcept : _CategoryMask(Source._CategoryMask) { *this = std::move(Source); }

  CQorModifier& operator=(const CQorModifier& Source)
  {
    if (this == &Source)
      return *this;
    _CategoryMask = Source._CategoryMask;
    _HiddenTypes = Source._HiddenTypes;
    _CustomTooltips = Source._CustomTooltips;
    ClearChildren(true);
    CopyScaled(Source, Source._ChildDepth, true, 1000, 1000);
    return *this;
  }

  // Takes everything over; the source keeps no entries, children or keys.
  CQorModifier& operator=(CQorModifier&& Source) noexcept
  {
    if (this == &Source)
      return *this;
    ClearChildren(true);
    _Entries = std::move(Source._Entries);
    _Added = std::move(Source._Added);
    _Recycled = std::move(Source._Recycled);
    _Name = std::move(Source._Name);
    Source._Name.Clear();
    _CustomTooltips = std::move(Source._CustomTooltips);
    _HiddenTypes = std::move(Source._HiddenTypes);
    _CategoryMask = Source._CategoryMask;
    _ChildDepth = Source._ChildDepth;
    return *this;
  }

  ~CQorModifier() { ClearChildren(true); }

  // The value of one type, 0 when absent; clamped to [0, 1] for clamped
  // definitions. The hot path: a binary search, no allocation.
  CFixedPoint GetValue(TType Type) const
  {
    const SEntry* pEntry = FindEntry(Type);
    if (pEntry == _Entries.GetIterEnd() || pEntry->_Type != Type)
      return CFixedPoint::VZERO;
    if ((Definition(Type)._Flags & MODIFIER_FLAG_CLAMPED) != 0)
    {
      const int32_t nRaw = pEntry->_Value.GetRaw();
      return CFixedPoint::FromRaw(nRaw < 0 ? 0 : (nRaw > 1000 ? 1000 : nRaw));
    }
    return pEntry->_Value;
  }

  // Overwrites or inserts in order; a zero value is kept as an entry.
  void SetValue(TType Type, CFixedPoint Value) { FindOrInsertEntry(Type)->_Value = Value; }

  bool IsEmpty() const { return _Entries.IsEmpty() && _Added.IsEmpty() && _CustomTooltips.IsEmpty(); }

  const CEntryArray& GetEntries() const { return _Entries; }
  const CChildArray& GetAdded() const { return _Added; }
  // Emptied children waiting for reuse, the most recent last.
  const CChildArray& GetRecycled() const { return _Recycled; }

  const CString& GetName() const { return _Name; }
  void SetName(const CString& sName) { _Name = sName; }
  uint32_t GetCategoryMask() const { return _CategoryMask; }
  int32_t GetChildDepth() const { return _ChildDepth; }

  // Localisation keys of extra tooltip lines.
  const CTooltipSet& GetCustomTooltips() const { return _CustomTooltips; }
  void AddCustomTooltip(const CString& sKey) { _CustomTooltips.FindOrInsert(sKey); }
  // Types whose lines the tooltip leaves out.
  const CHiddenSet& GetHiddenTypes() const { return _HiddenTypes; }
  void AddHiddenType(TType Type) { _HiddenTypes.FindOrInsert(Type); }

  // Adds the entry's value scaled by nFactor, unless its definition is outside
  // this block's categories.
  void AddScaledEntry(const SEntry& Entry, int32_t nFactor)
  {
    const TType Type = Entry._Type;
    const int32_t nAdded = ScaleModifierValue(Entry._Value.GetRaw(), nFactor);
    if ((Definition(Type)._Categories & _CategoryMask) == 0)
      return;
    SEntry* pEntry = FindOrInsertEntry(Type);
    pEntry->_Value = CFixedPoint::FromRaw(WrapAdd(pEntry->_Value.GetRaw(), nAdded));
  }

  // Adds the source's values of the categories in nCategoryMask (-1: all),
  // scaled by nFactor, and records a child when the child depth allows: the
  // source with its selected values scaled by nFactor and the others as they
  // are, named pName when given. An empty source changes nothing.
  void AddModifier(const TModifier& Source, int32_t nFactor, int32_t nCategoryMask, const CString* pName)
  {
    AddModifierWithSecondaryFactor(Source, nFactor, 1000, nCategoryMask, pName);
  }

  // As AddModifier; the selected values are scaled by nFactor * nSecondaryFactor
  // / 1000 instead. The child is the same as AddModifier's.
  void AddModifierWithSecondaryFactor(const TModifier& Source, int32_t nFactor, int32_t nSecondaryFactor,
                                      int32_t nCategoryMask, const CString* pName)
  {
    const CQorModifier& From = Source;
    if (From.IsEmpty())
      return;
    const int32_t nCombined = ScaleModifierValue(nFactor, nSecondaryFactor);
    // By index: the source may be this block, whose entries must not move
    // under the loop (they do not: every type is found, none inserted).
    for (int32_t i = 0; i < From._Entries.GetSize(); ++i)
    {
      const SEntry Entry = From._Entries[i];
      if ((Definition(Entry._Type)._Categories & static_cast<uint32_t>(nCategoryMask)) == 0)
        continue;
      AddScaledEntry(Entry, IsSelected(Entry) ? nCombined : nFactor);
    }
    if (_ChildDepth >= 1)
    {
      TModifier* pChild = CloneChild(Source, _ChildDepth - 1, 1000, nFactor);
      if (pName != nullptr)
        Block(*pChild)._Name = *pName;
      _Added.PushBack(pChild);
    }
  }

  // Takes a child over (one made by CloneChild) as the last source recorded.
  void AppendChild(TModifier* pChild) { _Added.PushBack(pChild); }

  // Empties the block for recomputation: children go to recycled, entries and
  // custom tooltip keys go. Hidden types, name, mask and depth stay.
  void Clear()
  {
    ClearChildren(false);
    _Entries.Clear();
    _CustomTooltips.Clear();
  }

  // bDestroy: every child and recycled modifier is destroyed. Otherwise each
  // child is emptied (its own children recycled in turn) and moved, in order,
  // to the end of recycled.
  void ClearChildren(bool bDestroy)
  {
    if (bDestroy)
    {
      _Recycled.DeleteAll();
      _Added.DeleteAll();
      return;
    }
    for (TModifier* pChild : _Added)
    {
      CQorModifier& Child = Block(*pChild);
      Child.ClearChildren(false);
      Child._Entries.Clear();
      _Recycled.PushBack(pChild);
    }
    _Added.Clear();
  }

  // Scales every value; children are scaled down to nDepth levels, and a block
  // at depth 1 or less recycles its children.
  void ScaleValues(int32_t nDepth, int32_t nFactor)
  {
    if (nFactor != 1000)
      for (SEntry& Entry : _Entries)
        Entry._Value = CFixedPoint::FromRaw(ScaleModifierValue(Entry._Value.GetRaw(), nFactor));
    if (nDepth > 1)
    {
      for (TModifier* pChild : _Added)
        Block(*pChild).ScaleValues(nDepth - 1, nFactor);
    }
    else
      ClearChildren(false);
  }

  // Scales the selected non-zero values, here and in children down to nDepth
  // levels. Children are never removed.
  void ScaleSecondaryValues(int32_t nFactor, int32_t nDepth)
  {
    if (nFactor != 1000)
      for (SEntry& Entry : _Entries)
        if (Entry._Value.GetRaw() != 0 && IsSelected(Entry))
          Entry._Value = CFixedPoint::FromRaw(ScaleModifierValue(Entry._Value.GetRaw(), nFactor));
    if (nDepth >= 2)
      for (TModifier* pChild : _Added)
        Block(*pChild).ScaleSecondaryValues(nFactor, nDepth - 1);
  }

  // Makes this block (which must have no children) a copy of Source with the
  // selected values scaled by nFactor * nSecondaryFactor / 1000 and the others
  // by nFactor. Children: with bKeepChildDepths each source child is cloned at
  // its own depth, else at nDepth - 1 while nDepth is at least 1.
  void CopyScaled(const CQorModifier& Source, int32_t nDepth, bool bKeepChildDepths, int32_t nFactor,
                  int32_t nSecondaryFactor)
  {
    const int32_t nWanted = Source._Entries.GetSize() > 4 ? Source._Entries.GetSize() : 4;
    if (_Entries.GetSize() < nWanted)
      _Entries.Reserve(nWanted);

    if (nFactor == 1000 && nSecondaryFactor == 1000)
    {
      if (this != &Source)
        _Entries = Source._Entries;
    }
    else
    {
      const int32_t nCombined = ScaleModifierValue(nFactor, nSecondaryFactor);
      for (int32_t i = 0; i < Source._Entries.GetSize(); ++i)
      {
        const SEntry Entry = Source._Entries[i];
        const int32_t nScale = IsSelected(Entry) ? nCombined : nFactor;
        SetValue(Entry._Type, CFixedPoint::FromRaw(ScaleModifierValue(Entry._Value.GetRaw(), nScale)));
      }
    }

    if (this != &Source)
      _Name = Source._Name;
    _ChildDepth = nDepth;
    _CategoryMask = Source._CategoryMask;

    if (this == &Source)
      return; // a block without children has none to clone
    if (bKeepChildDepths)
    {
      for (const TModifier* pChild : Source._Added)
        _Added.PushBack(CloneChild(*pChild, Block(*pChild)._ChildDepth, nFactor, nSecondaryFactor));
    }
    else if (nDepth >= 1)
    {
      for (const TModifier* pChild : Source._Added)
        _Added.PushBack(CloneChild(*pChild, nDepth - 1, nFactor, nSecondaryFactor));
    }
  }

  // A child copy of Source (see CopyScaled), taken from recycled when there is
  // one. The caller owns the result.
  TModifier* CloneChild(const TModifier& Source, int32_t nDepth, int32_t nFactor, int32_t nSecondaryFactor)
  {
    TModifier* pChild;
    if (!_Recycled.IsEmpty())
    {
      pChild = _Recycled.GetTailData();
      _Recycled.RemoveRange(_Recycled.GetSize() - 1, _Recycled.GetSize());
    }
    else
      pChild = new TModifier();
    const CQorModifier& From = Source;
    CQorModifier& Child = Block(*pChild);
    Child._CustomTooltips = From._CustomTooltips;
    Child._HiddenTypes = From._HiddenTypes;
    Child._CategoryMask = From._CategoryMask;
    Child.CopyScaled(From, nDepth, false, nFactor, nSecondaryFactor);
    return pChild;
  }

  // Appends the entries whose definitions share a category with nCategoryMask,
  // in order; Target is not re-sorted.
  void CollectEntriesOfCategory(int32_t nCategoryMask, CEntryArray& Target) const
  {
    for (const SEntry& Entry : _Entries)
      if ((Definition(Entry._Type)._Categories & static_cast<uint32_t>(nCategoryMask)) != 0)
        Target.PushBack(Entry);
  }

  CFixedPoint GetAbsoluteTotal() const
  {
    int32_t nTotal = 0;
    for (const SEntry& Entry : _Entries)
      nTotal = WrapAdd(nTotal, Entry._Value.Abs().GetRaw());
    return CFixedPoint::FromRaw(nTotal);
  }

  // Texts ------------------------------------------------------------------

  // One definition's line: the definition's name (bUseDefinitionName) or
  // the block's name, ": " when that is not empty, and FormatDefinitionValue
  // of the block's value scaled by nFactor (less 1 with bSubtractOne: a
  // multiplier shown as its change); framed in cColour unless it is 0. A
  // type beyond the table reports "Invalid modifier call!" and gives "".
  CString GetDefinitionLine(TType Type, int32_t nFactor, int32_t nMaxDecimals, char cColour, bool bUseDefinitionName,
                            bool bSubtractOne, int32_t nInvertColours) const
  {
    if (!IsDefinedType(Type))
      return CString();
    CString sText;
    if (cColour != 0)
    {
      sText += '\x11';
      sText += cColour;
    }
    sText += bUseDefinitionName ? Definition(Type).GetName() : _Name;
    int32_t nValue = ScaleModifierValue(GetValue(Type).GetRaw(), nFactor);
    if (bSubtractOne)
      nValue = WrapAdd(nValue, -1000);
    if (!sText.IsEmpty())
      sText += ": ";
    sText += FormatDefinitionValue(static_cast<int32_t>(Type), CFixedPoint::FromRaw(nValue), nMaxDecimals, false,
                                   nInvertColours);
    if (cColour != 0)
      sText += "\x11!";
    return sText;
  }

  // One definition's text broken down by the sources recorded as children,
  // nDepth levels down: without children (or at depth 0) the block's own
  // line when its value is not 0, else nothing; with children, each child's
  // text (trimmed; its own name, as use-definition-name is passed on) on a
  // line of its own, between the prefix and, after its line break, the
  // suffix. Checks the type as GetDefinitionLine.
  CString GetDefinitionText(TType Type, int32_t nFactor, int32_t nMaxDecimals, int32_t nDepth, bool bUseDefinitionName,
                            const CString* pSuffix, const CString* pPrefix, int32_t nInvertColours) const
  {
    if (!IsDefinedType(Type))
      return CString();
    if (_Added.IsEmpty() || nDepth == 0)
    {
      if (GetValue(Type).GetRaw() == 0)
        return CString();
      return GetDefinitionLine(Type, nFactor, nMaxDecimals, 0, bUseDefinitionName, false, nInvertColours);
    }
    CString sText;
    for (const TModifier* pChild : _Added)
    {
      const CString sChild = Block(*pChild)
                                 .GetDefinitionText(Type, nFactor, nMaxDecimals, nDepth - 1, bUseDefinitionName, nullptr,
                                                    nullptr, nInvertColours)
                                 .Trim();
      if (sChild.IsEmpty())
        continue;
      if (pPrefix != nullptr)
        sText += *pPrefix;
      sText += sChild + "\n";
      if (pSuffix != nullptr)
        sText += *pSuffix;
    }
    return sText;
  }

  // The whole block as tooltip text: one line per entry in type order
  // (AppendTooltipLine with the value scaled by nFactor), then the localised
  // custom tooltip keys, each on a line of its own, in the set's slot order;
  // the whole framed in cColour unless it is 0. pszSeparator null is a line
  // break.
  CString BuildTooltip(int32_t nMaxDecimals, char cColour, const char* pszSeparator, int32_t nIncludedCategories,
                       int32_t nExcludedCategories, int32_t nFactor, const CString* pLinePrefix, bool bForcePlus,
                       int32_t nInvertColours) const
  {
    CString sOutput;
    int32_t nLastLineLength = 0;
    if (cColour != 0)
    {
      sOutput += '\x11';
      sOutput += cColour;
    }
    for (const SEntry& Entry : _Entries)
    {
      const CFixedPoint Value = CFixedPoint::FromRaw(ScaleModifierValue(GetValue(Entry._Type).GetRaw(), nFactor));
      AppendTooltipLine(Value, Entry._Type, sOutput, nLastLineLength, nMaxDecimals, pszSeparator, nIncludedCategories,
                        nExcludedCategories, pLinePrefix, bForcePlus, nInvertColours);
    }
    for (const auto& Slot : _CustomTooltips)
    {
      const CString& sKey = Slot.GetKey();
      if (sKey.IsEmpty())
        continue;
      if (!sOutput.IsEmpty() && sOutput[sOutput.GetLength() - 1] != '\n')
        sOutput += "\n";
      CString sLine;
      sOutput += Localize(sLine, sKey.c_str());
    }
    if (cColour != 0)
      sOutput += "\x11!";
    return sOutput;
  }

  // One tooltip line: the prefix, the definition's name, ": " and the value,
  // after the separator whenever the output grew since the last line (so a
  // colour start before the first line is separated from it too). Nothing
  // for a zero value (unless the definition lists zeros), for a definition
  // with no category in nIncludedCategories or none outside
  // nExcludedCategories, or for a hidden type. The caller passes a type of
  // the table.
  void AppendTooltipLine(CFixedPoint Value, TType Type, CString& sOutput, int32_t& nLastLineLength,
                         int32_t nMaxDecimals, const char* pszSeparator, int32_t nIncludedCategories,
                         int32_t nExcludedCategories, const CString* pLinePrefix, bool bForcePlus,
                         int32_t nInvertColours) const
  {
    const SModifierDefinition& Def = Definition(Type);
    if ((Def._Flags & MODIFIER_FLAG_SHOW_WHEN_ZERO) == 0 && Value.GetRaw() == 0)
      return;
    if ((Def._Categories & ~static_cast<uint32_t>(nExcludedCategories)) == 0 ||
        (Def._Categories & static_cast<uint32_t>(nIncludedCategories)) == 0)
      return;
    if (_HiddenTypes.Contains(Type))
      return;
    if (sOutput.GetLength() != nLastLineLength)
      sOutput += pszSeparator != nullptr ? pszSeparator : "\n";
    nLastLineLength = sOutput.GetLength();
    if (pLinePrefix != nullptr)
      sOutput += *pLinePrefix;
    const CString sName = Def.GetName();
    QOR_ASSERT_MSG(!sName.IsEmpty(), "_Definitions[ Type ].GetName() != \"\"");
    sOutput += sName + ": " +
               FormatDefinitionValue(static_cast<int32_t>(Type), Value, nMaxDecimals, bForcePlus, nInvertColours);
  }

  // The tooltip arguments with their defaults, for this block.
  SQorModifierTooltipSettings<CQorModifier> MakeTooltipSettings() const;

  // Script ---------------------------------------------------------------
  // The script form of a block: a definition's keyword with its value,
  // "name", "data" (the child depth), "custom_modifier_tooltip" (a key, kept
  // once), "hidden_modifier" (a block of values that are stored as usual and
  // left out of tooltips) and "added_modifier" (a child block). Errors are
  // the reader's and reading goes on; values read are never range-checked.

  // One member of a modifier block, by its key's token.
  void ReadMember(CReader& Reader, int32_t nToken)
  {
    // A block where a plain value belongs is refused whole: converted, its
    // statements would be read as this block's.
    const bool bPlainValue = nToken == _name_ || nToken == _data_ || nToken == _custom_modifier_tooltip_;
    if (bPlainValue && Reader.RefuseBlockValue())
      return;
    switch (nToken)
    {
    case _name_:
      Reader.ReadString(_Name);
      return;
    case _data_:
      Reader.ReadInt(_ChildDepth);
      return;
    case _custom_modifier_tooltip_:
    {
      CString sKey;
      if (Reader.ReadString(sKey))
        _CustomTooltips.FindOrInsert(sKey);
      return;
    }
    case _hidden_modifier_:
      ReadHiddenModifiers(Reader);
      return;
    case _added_modifier_:
    {
      if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
      {
        Reader.ErrorAndSkipValue("Expected opening brace");
        return;
      }
      TModifier* pChild = new TModifier();
      _Added.PushBack(pChild);
      Reader.ReadObject(*pChild);
      return;
    }
    default:
      ReadModifierValue(Reader, nToken);
      return;
    }
  }

  // A definition's keyword with its value. The type read, or 0 or less for
  // a key that names no definition ("Unknown modifier", value skipped). A
  // block where a number belongs is refused ("Malformed token") and gives 0.
  // A type given twice keeps the last value and records "<keyword> specified
  // multiple time, last value will be used".
  int32_t ReadModifierValue(CReader& Reader, int32_t nToken)
  {
    const int32_t nType = GetModifierDefinitionIndex(nToken);
    if (nType <= 0)
    {
      Reader.ErrorAndSkipValue("Unknown modifier");
      return nType;
    }
    if (Reader.RefuseBlockValue())
      return 0;
    CFixedPoint Value;
    Reader.ReadFixedPoint(Value);
    const TType Type = static_cast<TType>(nType);
    SEntry* pEntry = LowerBound(_Entries.GetIterStart(), _Entries.GetIterEnd(), Type, &CQorModifier::TypeLess);
    if (pEntry == _Entries.GetIterEnd() || pEntry->_Type != Type)
    {
      _Entries.Insert(static_cast<int32_t>(pEntry - _Entries.GetIterStart()), SEntry{Type, Value});
      return nType;
    }
    pEntry->_Value = Value;
    Reader.AddError(CLexer::GetTokenText(nToken) + " specified multiple time, last value will be used");
    return nType;
  }

  // True when the block holds a non-zero value (as GetValue reads it) of a
  // definition that has a category in Categories and one outside Ignored.
  static bool HasModifierValueInCategories(const CQorModifier& Modifier, TCategory Categories, TCategory Ignored)
  {
    for (const SEntry& Entry : Modifier._Entries)
    {
      if (Modifier.GetValue(Entry._Type).GetRaw() == 0)
        continue;
      const uint32_t nDefinitionCategories = Definition(Entry._Type)._Categories;
      if ((nDefinitionCategories & ~static_cast<uint32_t>(Ignored)) == 0)
        continue;
      if ((nDefinitionCategories & static_cast<uint32_t>(Categories)) == 0)
        continue;
      return true;
    }
    return false;
  }

private:
  // "hidden_modifier = { ... }": values read as any other, their types hidden.
  void ReadHiddenModifiers(CReader& Reader)
  {
    if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
    {
      Reader.ErrorAndSkipValue("Expected hidden_modifier to be followed by a block");
      return;
    }
    CReaderBlockScope Nesting(Reader);
    if (!Nesting.IsEntered())
      return;
    while (Reader.NextInBlock())
    {
      if (!Reader.ReadStatement(false))
        continue;
      const int32_t nType = ReadModifierValue(Reader, Reader.GetLeft().GetType());
      if (nType > 0)
        _HiddenTypes.FindOrInsert(static_cast<TType>(nType));
    }
  }

  static const SModifierDefinition& Definition(TType Type) { return _Definitions[static_cast<int32_t>(Type)]; }
  // Whether the table has the type; reports "Invalid modifier call!" when not.
  static bool IsDefinedType(TType Type)
  {
    const int32_t nType = static_cast<int32_t>(Type);
    const bool bDefined = nType >= 0 && nType < _Definitions.GetSize();
    QOR_ASSERT_MSG(bDefined, "Invalid modifier call!");
    return bDefined;
  }

  static CQorModifier& Block(TModifier& Modifier) { return Modifier; }
  static const CQorModifier& Block(const TModifier& Modifier) { return Modifier; }

  static int32_t WrapAdd(int32_t a, int32_t b)
  {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  }

  static bool IsSelected(const SEntry& Entry)
  {
    const uint32_t nFlags = Definition(Entry._Type)._Flags;
    return (nFlags & MODIFIER_FLAG_POSITIVE_IS_GOOD) != 0 ||
           ((nFlags & MODIFIER_FLAG_NEUTRAL) == 0 && Entry._Value.GetRaw() < 0);
  }

  static bool TypeLess(const SEntry& Entry, TType Type) { return Entry._Type < Type; }

  const SEntry* FindEntry(TType Type) const
  {
    return LowerBound(_Entries.GetIterStart(), _Entries.GetIterEnd(), Type, &CQorModifier::TypeLess);
  }

  SEntry* FindOrInsertEntry(TType Type)
  {
    SEntry* pEntry = LowerBound(_Entries.GetIterStart(), _Entries.GetIterEnd(), Type, &CQorModifier::TypeLess);
    if (pEntry != _Entries.GetIterEnd() && pEntry->_Type == Type)
      return pEntry;
    const int32_t nIndex = static_cast<int32_t>(pEntry - _Entries.GetIterStart());
    return _Entries.Insert(nIndex, SEntry{Type, CFixedPoint::VZERO});
  }

  CEntryArray _Entries;
  CChildArray _Added;
  CChildArray _Recycled;
  CString _Name;
  CTooltipSet _CustomTooltips;
  CHiddenSet _HiddenTypes;
  uint32_t _CategoryMask = 0xFFFFFFFFu;
  int32_t _ChildDepth = 1;
};

// The arguments of a block's tooltip as one record (BuildTooltip takes them
// in this order), with their defaults.
template <typename TBlock>
struct SQorModifierTooltipSettings
{
  int32_t _nMaxDecimals = 2;
  char _cColour = 0;                   // 0: none
  CQorOptional<CString> _Separator;    // unset: a line break
  int32_t _nIncludedCategories = -1;   // all
  int32_t _nExcludedCategories = 0;
  int32_t _nFactor = 1000;
  CQorOptional<CString> _LinePrefix;
  bool _bForcePlus = false;
  int32_t _nInvertColours = 0;         // non-zero swaps the good and bad colours
  const TBlock* _pBlock = nullptr;

  CString BuildTooltip() const
  {
    return _pBlock->BuildTooltip(_nMaxDecimals, _cColour, _Separator.IsSet() ? _Separator.GetValue().c_str() : nullptr,
                                 _nIncludedCategories, _nExcludedCategories, _nFactor,
                                 _LinePrefix.IsSet() ? &_LinePrefix.GetValue() : nullptr, _bForcePlus,
                                 _nInvertColours);
  }
};

template <typename TModifier, typename TType, typename TCategory>
SQorModifierTooltipSettings<CQorModifier<TModifier, TType, TCategory>>
CQorModifier<TModifier, TType, TCategory>::MakeTooltipSettings() const
{
  SQorModifierTooltipSettings<CQorModifier> Settings;
  Settings._pBlock = this;
  return Settings;
}
