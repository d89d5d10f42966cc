#include "dynamicmodifiercontainer.h"

#include "country.h"
#include "dynamicmodifier.h"
#include "modifier.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

namespace
{
// What a scope aims at: its country, else its state.
bool IsSameTarget(const CDynamicModifierContainer::SDynamicModifierEntry& Entry, const CEventScope& Target)
{
  if (Target.GetCountryTag().IsValid())
    return Entry._TargetCountry == Target.GetCountryTag();
  return Entry._nTargetState == Target.GetStateId();
}

bool HasTarget(const CEventScope& Target)
{
  return Target.GetCountryTag().IsValid() || Target.GetStateId() > 0;
}

void ReadValueList(CReader& Reader, CQorArray<int32_t>& Values)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return;
  }
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    if (Reader.RefuseBlockValue())
      continue;
    CFixedPoint Value;
    Reader.ReadFixedPoint(Value);
    Values.PushBack(Value.GetRaw());
  }
}

void WriteValueList(CWriter& Writer, const CQorArray<int32_t>& Values)
{
  Writer.WriteIndentedKey(_value_);
  Writer.BeginBlock();
  Writer.WriteIndent();
  for (const int32_t nRaw : Values)
  {
    Writer.WriteBareFixedPoint(CFixedPoint::FromRaw(nRaw));
    if (!Writer.IsBinary())
      Writer.WriteRawText(" ");
  }
  if (!Writer.IsBinary())
    Writer.WriteRawText("\n");
  Writer.EndBlock();
}

void FitValueCache(CDynamicModifierContainer::SDynamicModifierEntry& Entry)
{
  if (Entry._pDynamicModifier != nullptr)
    Entry._ValueCache.Resize(Entry._pDynamicModifier->GetNumVariables(), 0);
}
} // namespace

// Entries ----------------------------------------------------------------------

void CDynamicModifierContainer::SDynamicModifierEntry::ReadMember(CReader& Reader, int32_t nToken)
{
  switch (nToken)
  {
  case _state_:
    Reader.ReadInt(_nTargetState);
    return;
  case _enabled_:
    Reader.ReadBool(_bEnabled);
    return;
  case _value_:
    ReadValueList(Reader, _ValueCache);
    return;
  case _modifier_:
  {
    CString sName;
    Reader.ReadString(sName);
    const CDynamicModifierDatabase* pDatabase = CDynamicModifierDatabase::AccessInstance();
    _pDynamicModifier = pDatabase != nullptr ? pDatabase->FindDynamicModifier(sName) : nullptr;
    if (_pDynamicModifier == nullptr)
      Reader.AddError("Could not find dynamic modifier");
    return;
  }
  case _days_:
    Reader.ReadInt(_nDays);
    return;
  case _tag_:
    ReadCountryTag(Reader, _TargetCountry);
    return;
  default:
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
}

void CDynamicModifierContainer::SDynamicModifierEntry::WriteMembers(CWriter& Writer)
{
  if (_pDynamicModifier != nullptr)
    Writer.WriteString(_modifier_, _pDynamicModifier->GetName());
  if (_nTargetState > 0)
    Writer.WriteInt(_state_, _nTargetState);
  if (_TargetCountry.IsValid())
    WriteCountryTag(Writer, _tag_, _TargetCountry);
  if (!_ValueCache.IsEmpty())
    WriteValueList(Writer, _ValueCache);
  Writer.WriteBool(_enabled_, _bEnabled);
  if (_nDays >= 0)
    Writer.WriteInt(_days_, _nDays);
}

void CDynamicModifierContainer::SDynamicModifierEntry::InitPostRead()
{
  FitValueCache(*this);
}

// The container ------------------------------------------------------------------

CDynamicModifierContainer::CDynamicModifierContainer(CUnitLeader* pOwnerUnitLeader)
    : _pOwnerUnitLeader(pOwnerUnitLeader)
{
}

CDynamicModifierContainer::~CDynamicModifierContainer() = default;

int32_t CDynamicModifierContainer::FindEntry(const CDynamicModifier& Modifier, const CEventScope& Target,
                                             EMatch eMatch) const
{
  const bool bTargeted = HasTarget(Target);
  for (int32_t i = 0; i < _Entries.GetSize(); ++i)
  {
    const SDynamicModifierEntry& Entry = _Entries[i];
    if (Entry._pDynamicModifier != &Modifier)
      continue;
    if (bTargeted)
    {
      if (IsSameTarget(Entry, Target))
        return i;
      continue;
    }
    switch (eMatch)
    {
    case EMatch::Has:
      return Entry.IsTargeted() ? -1 : i;
    case EMatch::SetDays:
      if (!Entry.IsTargeted())
        return i;
      break;
    case EMatch::Remove:
      return i;
    }
  }
  return -1;
}

bool CDynamicModifierContainer::AddDynamicModifier(const CDynamicModifier& Modifier, const CEventScope& Target,
                                                   int32_t nDays)
{
  if (HasDynamicModifier(Modifier, Target))
    return false;
  _bDirty = true;
  SDynamicModifierEntry Entry;
  Entry._pDynamicModifier = &Modifier;
  Entry._nTargetState = Target.GetStateId();
  Entry._TargetCountry = Target.GetCountryTag();
  Entry._ValueCache.Resize(Modifier.GetNumVariables(), 0);
  Entry._nDays = nDays;
  _Entries.PushBack(std::move(Entry));
  return true;
}

bool CDynamicModifierContainer::HasDynamicModifier(const CDynamicModifier& Modifier, const CEventScope& Target) const
{
  return FindEntry(Modifier, Target, EMatch::Has) >= 0;
}

bool CDynamicModifierContainer::SetDays(const CDynamicModifier& Modifier, const CEventScope& Target, int32_t nDays)
{
  const int32_t nIndex = FindEntry(Modifier, Target, EMatch::SetDays);
  if (nIndex < 0)
    return false;
  _Entries[nIndex]._nDays = nDays;
  return true;
}

bool CDynamicModifierContainer::RemoveDynamicModifier(const CDynamicModifier& Modifier, const CEventScope& Target)
{
  const int32_t nIndex = FindEntry(Modifier, Target, EMatch::Remove);
  if (nIndex < 0)
    return false;
  _Entries.RemoveRange(nIndex, nIndex + 1);
  _bDirty = true;
  return true;
}

void CDynamicModifierContainer::Clear()
{
  _Entries.Clear();
  _bDirty = true;
}

void CDynamicModifierContainer::SetToOwner(CEventScope& Scope) const
{
  if (_pOwnerCountry != nullptr)
    Scope.SetCountry(_pOwnerCountry->GetTag(), true);
  else if (_pOwnerUnitLeader != nullptr)
    Scope.SetCharacterFromUnitLeader(_pOwnerUnitLeader, true);
  else if (_nOwnerState > 0)
    Scope.SetState(_nOwnerState, true);
}

void CDynamicModifierContainer::SetToEntry(CEventScope& Scope, const SDynamicModifierEntry& Entry) const
{
  if (Entry._TargetCountry.IsValid())
    Scope.SetCountry(Entry._TargetCountry, true);
  else if (Entry._nTargetState > 0)
    Scope.SetState(Entry._nTargetState, true);
  else
    SetToOwner(Scope);
}

bool CDynamicModifierContainer::IsRemovedToday(const SDynamicModifierEntry& Entry, const CEventScope& EntryScope) const
{
  if (Entry._nDays == 0)
    return true;
  const CTrigger& Removal = Entry._pDynamicModifier->GetRemovalTrigger();
  return CDynamicModifier::HasConditions(Removal) && Removal.Evaluate(EntryScope);
}

bool CDynamicModifierContainer::DailyUpdate()
{
  for (int32_t i = _Entries.GetSize() - 1; i >= 0; --i)
    if (_Entries[i]._nDays > 0)
      --_Entries[i]._nDays;

  CEventScope OwnerScope;
  SetToOwner(OwnerScope);
  bool bRemoved = false;
  for (int32_t i = _Entries.GetSize() - 1; i >= 0; --i)
  {
    CEventScope EntryScope;
    EntryScope.SetRoot(&OwnerScope);
    SetToEntry(EntryScope, _Entries[i]);
    if (!IsRemovedToday(_Entries[i], EntryScope))
      continue;
    _Entries.RemoveRange(i, i + 1);
    bRemoved = true;
  }
  return bRemoved;
}

bool CDynamicModifierContainer::EntryNeedsUpdate(const SDynamicModifierEntry& Entry,
                                                 const CEventScope& EntryScope) const
{
  const CDynamicModifier& Modifier = *Entry._pDynamicModifier;
  const CTrigger& Enable = Modifier.GetEnableTrigger();
  const bool bEnabled = !CDynamicModifier::HasConditions(Enable) || Enable.Evaluate(EntryScope);
  if (bEnabled != Entry._bEnabled)
    return true;
  const CQorArray<CDynamicModifier::SVariable>& Variables = Modifier.GetVariables();
  for (int32_t i = 0; i < Variables.GetSize(); ++i)
    if (Variables[i]._Value.GetValue(EntryScope).GetRaw() != Entry._ValueCache[i])
      return true;
  return false;
}

bool CDynamicModifierContainer::NeedsUpdate() const
{
  if (_bDirty)
    return true;
  if (_Entries.IsEmpty())
    return false;
  CEventScope OwnerScope;
  SetToOwner(OwnerScope);
  for (const SDynamicModifierEntry& Entry : _Entries)
  {
    CEventScope EntryScope;
    EntryScope.SetRoot(&OwnerScope);
    SetToEntry(EntryScope, Entry);
    if (EntryNeedsUpdate(Entry, EntryScope))
      return true;
  }
  return false;
}

void CDynamicModifierContainer::ApplyEntry(SDynamicModifierEntry& Entry, const CEventScope& EntryScope,
                                           CModifier& Target) const
{
  const CDynamicModifier& Modifier = *Entry._pDynamicModifier;
  const CTrigger& Enable = Modifier.GetEnableTrigger();
  if (CDynamicModifier::HasConditions(Enable) && !Enable.Evaluate(EntryScope))
  {
    Entry._bEnabled = false;
    for (int32_t& nCached : Entry._ValueCache)
      nCached = 0;
    return;
  }
  Entry._bEnabled = true;
  if (!Modifier.GetFixedModifier().IsEmpty())
    Target.AddModifier(Modifier.GetFixedModifier(), 1000, -1, nullptr);

  CModifier Values;
  CString sName;
  Values.SetName(Localize(sName, Modifier.GetName().c_str()));
  bool bAnyValue = false;
  const CQorArray<CDynamicModifier::SVariable>& Variables = Modifier.GetVariables();
  for (int32_t i = 0; i < Variables.GetSize(); ++i)
  {
    const CFixedPoint Value = Variables[i]._Value.GetValue(EntryScope);
    Entry._ValueCache[i] = Value.GetRaw();
    if (Value.GetRaw() == 0)
      continue;
    bAnyValue = true;
    Values.AddScaledEntry(CModifier::SEntry{Variables[i]._Type, Value}, 1000);
  }
  if (!bAnyValue || Values.IsEmpty())
    return;
  for (const CModifier::SEntry& Added : Values.GetEntries())
    Target.AddScaledEntry(Added, 1000);
  if (Target.GetChildDepth() > 0)
    Target.AppendChild(Target.CloneChild(Values, Target.GetChildDepth() - 1, 1000, 1000));
}

void CDynamicModifierContainer::ApplyTo(CModifier& Target)
{
  _bDirty = false;
  if (_Entries.IsEmpty())
    return;
  CEventScope OwnerScope;
  SetToOwner(OwnerScope);
  for (SDynamicModifierEntry& Entry : _Entries)
  {
    CEventScope EntryScope;
    EntryScope.SetRoot(&OwnerScope);
    SetToEntry(EntryScope, Entry);
    ApplyEntry(Entry, EntryScope, Target);
  }
}

// Save form ------------------------------------------------------------------------

void CDynamicModifierContainer::ReadMember(CReader& Reader, int32_t nToken)
{
  if (nToken != _modifier_)
  {
    CPersistent::ReadMember(Reader, nToken);
    return;
  }
  // Read as a top-level object, anything but a block would take the rest of
  // the container's block for its own.
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return;
  }
  SDynamicModifierEntry& Entry = *_Entries.PushBack(SDynamicModifierEntry());
  Reader.ReadObject(Entry);
  if (Entry._pDynamicModifier == nullptr)
  {
    _Entries.RemoveRange(_Entries.GetSize() - 1, _Entries.GetSize());
    return;
  }
  // InitPostRead does not run for a block with errors; the cache must fit
  // the variables all the same.
  FitValueCache(Entry);
}

void CDynamicModifierContainer::WriteMembers(CWriter& Writer)
{
  for (SDynamicModifierEntry& Entry : _Entries)
    Writer.WriteObject(_modifier_, Entry);
}
