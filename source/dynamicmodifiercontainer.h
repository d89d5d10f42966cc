#pragma once
// CDynamicModifierContainer: the dynamic modifiers (dynamicmodifier.h)
// applied to one owner, a country, a state or a unit leader. Each entry names
// its dynamic modifier, may aim at a target country or state (targeted) or
// apply to the owner (untargeted), and may be limited to a number of days.
//
// The owner's calling order:
//   - once a day DailyUpdate, and a recalculation of the owner's modifier
//     when it returns true or NeedsUpdate does;
//   - the recalculation calls ApplyTo on the owner's modifier;
//   - the add effect calls AddDynamicModifier and, when that refuses (the
//     entry exists), SetDays with the same arguments; the remove effect
//     RemoveDynamicModifier; both then recalculate the owner at once.
//
// Scopes. Conditions and variables are evaluated in an entry scope whose ROOT
// is the owner scope. The owner scope holds the owner (the first set of
// owner country, owner unit leader's character, owner state); the entry
// scope holds the entry's target country, else its target state, else the
// owner.
//
// Target matching (the scope names a country when its tag is valid, else a
// state when its id is above 0, else nothing); only entries of the given
// dynamic modifier count, visited in order:
//   - a country: the first entry whose target is that country (same link or
//     same country); a state: the first entry with that state id;
//   - no target: HasDynamicModifier (and the refusal of an add) asks the
//     first entry of the dynamic modifier: true when it is untargeted, false
//     when targeted; SetDays takes the first untargeted entry; Remove takes
//     the first entry, whatever its target.
//
// Days: -1 never runs out; N > 0 counts down once a day and the entry goes at
// the daily update on which it reaches 0; 0 goes at the next daily update.
//
// A disabled entry keeps a cache of zeros, so while one of its variables is
// not 0 NeedsUpdate answers true every day; the owner recalculates then.
//
// Save form (no owner fields; the owner writes the container under its key):
//
//   modifier={ modifier="my_dynamic" state=12 tag="GER" value={ 1.500 0.000 }
//              enabled=yes days=30 }
//
// An entry whose dynamic modifier the database lacks is reported ("Could not
// find dynamic modifier") and dropped; a value list is cut or filled with 0
// to the dynamic modifier's variable count.
//
// No operation locks; a container is used by its owner's thread.

#include "countrytag.h"
#include "eventscope.h"

#include "qor_parser/persistent.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CCountry;
class CDynamicModifier;
class CModifier;
class CUnitLeader;

class CDynamicModifierContainer : public CPersistent
{
public:
  struct SDynamicModifierEntry : public CPersistent
  {
    void ReadMember(CReader& Reader, int32_t nToken) override;
    void WriteMembers(CWriter& Writer) override;
    // Fits the value cache to the dynamic modifier's variable count.
    void InitPostRead() override;

    bool IsTargeted() const { return _TargetCountry.IsValid() || _nTargetState > 0; }

    CCountryTag _TargetCountry;
    int32_t _nTargetState = 0;
    int32_t _nDays = -1;
    const CDynamicModifier* _pDynamicModifier = nullptr;
    bool _bEnabled = false;
    CQorArray<int32_t> _ValueCache; // raw CFixedPoint words, one per variable
  };

  explicit CDynamicModifierContainer(CUnitLeader* pOwnerUnitLeader = nullptr);
  ~CDynamicModifierContainer() override;

  void SetOwnerCountry(CCountry* pCountry) { _pOwnerCountry = pCountry; }
  void SetOwnerState(int32_t nStateId) { _nOwnerState = nStateId; }

  // False, changing nothing, when HasDynamicModifier is true; otherwise a new
  // entry aimed at the scope's state and country, with a zero cache.
  bool AddDynamicModifier(const CDynamicModifier& Modifier, const CEventScope& Target, int32_t nDays);
  bool HasDynamicModifier(const CDynamicModifier& Modifier, const CEventScope& Target) const;
  // The days of the matching entry; false when none matches.
  bool SetDays(const CDynamicModifier& Modifier, const CEventScope& Target, int32_t nDays);
  // Removes the matching entry; false when none matches.
  bool RemoveDynamicModifier(const CDynamicModifier& Modifier, const CEventScope& Target);
  void Clear();
  bool IsEmpty() const { return _Entries.IsEmpty(); }
  const CQorArray<SDynamicModifierEntry>& GetEntries() const { return _Entries; }

  // Counts the days down and removes the entries whose days ran out or whose
  // removal condition holds; true when one was removed.
  bool DailyUpdate();
  // True when the owner's modifier must be recalculated: after an add, a
  // remove or a clear, or when an entry's enable condition or a variable's
  // value differs from what the last ApplyTo saw. Changes nothing.
  bool NeedsUpdate() const;
  // Adds the enabled entries' fixed values and variable values into the
  // owner's modifier (with a child copy per entry named after the dynamic
  // modifier, while the target's child depth allows), and remembers what it
  // saw for NeedsUpdate.
  void ApplyTo(CModifier& Target);

  void ReadMember(CReader& Reader, int32_t nToken) override;
  void WriteMembers(CWriter& Writer) override;

private:
  enum class EMatch
  {
    Has,
    SetDays,
    Remove,
  };
  // The index of the entry the operation takes, or -1.
  int32_t FindEntry(const CDynamicModifier& Modifier, const CEventScope& Target, EMatch eMatch) const;
  void SetToOwner(CEventScope& Scope) const;
  void SetToEntry(CEventScope& Scope, const SDynamicModifierEntry& Entry) const;
  bool IsRemovedToday(const SDynamicModifierEntry& Entry, const CEventScope& EntryScope) const;
  bool EntryNeedsUpdate(const SDynamicModifierEntry& Entry, const CEventScope& EntryScope) const;
  void ApplyEntry(SDynamicModifierEntry& Entry, const CEventScope& EntryScope, CModifier& Target) const;

  CCountry* _pOwnerCountry = nullptr;
  CUnitLeader* _pOwnerUnitLeader = nullptr;
  int32_t _nOwnerState = 0;
  CQorArray<SDynamicModifierEntry> _Entries;
  bool _bDirty = false;
};
