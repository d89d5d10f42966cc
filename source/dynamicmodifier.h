#pragma once
// CDynamicModifier: a named modifier from script whose values may change
// while the game runs, and CDynamicModifierDatabase, the table that finds one
// by its name. Besides fixed values it has values computed from script
// variables in the scope it applies to, an enable condition (while it fails
// the modifier adds nothing) and a removal condition (when it holds the
// daily update removes the modifier). Countries, states and unit leaders hold
// the dynamic modifiers applied to them in a CDynamicModifierContainer
// (dynamicmodifiercontainer.h).
//
// A trigger "has conditions" when its block holds at least one child; one
// without conditions is never evaluated: the removal trigger then never
// removes and the enable trigger counts as true.
//
// The loader (outside this file: the data files, their keys) makes the
// dynamic modifiers and hands them to the database, which is made by the
// loader's CreateInstance and lives until the process ends. Saved entries
// name a dynamic modifier by its name, so names must stay stable between
// versions of the data. Filled on the main thread before the simulation
// runs; lookups only read.

#include "chainedkeymap.h"
#include "modifier.h"
#include "scoppedvariable.h"
#include "triggers/logicaltriggers.h"

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CDynamicModifier
{
public:
  struct SVariable
  {
    ModifierType _Type;
    CScopedVariable _Value;
  };

  CDynamicModifier() = default;
  explicit CDynamicModifier(const CString& sName) : _sName(sName) {}

  const CString& GetName() const { return _sName; }
  void SetName(const CString& sName) { _sName = sName; }

  CAndTrigger& AccessRemovalTrigger() { return _RemovalTrigger; }
  const CAndTrigger& GetRemovalTrigger() const { return _RemovalTrigger; }
  CAndTrigger& AccessEnableTrigger() { return _EnableTrigger; }
  const CAndTrigger& GetEnableTrigger() const { return _EnableTrigger; }
  CModifier& AccessFixedModifier() { return _FixedModifier; }
  const CModifier& GetFixedModifier() const { return _FixedModifier; }

  // A value computed from a script reference, in order.
  void AddVariable(ModifierType Type, const CScopedVariable& Value) { _Variables.PushBack(SVariable{Type, Value}); }
  const CQorArray<SVariable>& GetVariables() const { return _Variables; }
  int32_t GetNumVariables() const { return _Variables.GetSize(); }

  // Whether a trigger has conditions (see the file comment).
  static bool HasConditions(const CTrigger& Trigger) { return !Trigger.IsEmpty(); }

private:
  CString _sName;
  CAndTrigger _RemovalTrigger;
  CAndTrigger _EnableTrigger;
  CModifier _FixedModifier;
  CQorArray<SVariable> _Variables;
};

class CDynamicModifierDatabase
{
public:
  static constexpr int32_t BUCKET_COUNT = 511;

  // Makes the database when there is none.
  static CDynamicModifierDatabase* CreateInstance();
  // Null until CreateInstance.
  static CDynamicModifierDatabase* AccessInstance() { return _pInstance; }

  // The first dynamic modifier of the name (compared byte for byte), else
  // null.
  const CDynamicModifier* FindDynamicModifier(const CString& sName) const { return _Map.Find(sName); }

  // Takes the dynamic modifier over and enters it under its name; a later
  // one of the same name hides it.
  CDynamicModifier* AddDynamicModifier(CDynamicModifier* pModifier);
  // Empties the table and frees the dynamic modifiers (a reload; tests).
  // Containers must hold no entries of them then.
  void Clear();

private:
  CDynamicModifierDatabase() : _Map(BUCKET_COUNT) {}
  ~CDynamicModifierDatabase() = delete;

  TChainedKeyMap<CDynamicModifier, &CDynamicModifier::GetName> _Map;
  CQorArray<CDynamicModifier*> _Owned;

  inline static CDynamicModifierDatabase* _pInstance = nullptr;
};
