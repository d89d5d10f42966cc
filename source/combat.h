#pragma once
// CCombat: one land battle, a reference object named by its CID; CCombatant:
// one side of it, attacking or defending.
//
// So far a combat is its id and a combatant knows its combat and its side:
// what scopes read of them (a scope may hold a combatant, which is never
// saved, and derives its constant seed from the combat's id and the side;
// script variables of a combatant scope are those of its best leader's
// character). Units, leaders, tactics and the hourly fighting join them with
// the land combat subsystem.

#include "countrytag.h"

#include "karvanelib/id.h"

class CUnitLeader;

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
  // The side's best unit leader, null when it has none. A side has no units
  // yet, and so no leader, until land combat gives it some.
  virtual CUnitLeader* GetBestLeader() const { return nullptr; }
  // The country of the side (the head entry of its list); the empty tag
  // while the side has none, until land combat lists the side's units.
  virtual CCountryTag GetCountryTag() const { return CCountryTag(); }
  // The other side of the combat; null until land combat pairs the sides.
  virtual CCombatant* GetOpponent() const { return nullptr; }

private:
  CCombat* _pCombat; // not owned
  bool _bAttacker;
};
