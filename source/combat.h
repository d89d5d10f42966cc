#pragma once
// CCombat: one land battle, a reference object named by its CID; CCombatant:
// one side of it, attacking or defending.
//
// So far a combat is its id and a combatant knows its combat and its side:
// what scopes read of them (a scope may hold a combatant, which is never
// saved, and derives its constant seed from the combat's id and the side).
// Units, leaders, tactics and the hourly fighting join them with the land
// combat subsystem.

#include "karvanelib/id.h"

class CCombat : public CReferenceObject
{
public:
  // Registers the combat under Id.
  explicit CCombat(const CID& Id) : CReferenceObject(Id) {}
};

class CCombatant
{
public:
  // The combat must outlive the combatant; null for a side not in a combat.
  CCombatant(CCombat* pCombat, bool bAttacker) : _pCombat(pCombat), _bAttacker(bAttacker) {}
  virtual ~CCombatant() = default;

  CCombat* GetCombat() const { return _pCombat; }
  bool IsAttacker() const { return _bAttacker; }

private:
  CCombat* _pCombat; // not owned
  bool _bAttacker;
};
