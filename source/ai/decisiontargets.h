#pragma once
// CDecisionTargets: what a decision may be aimed at (the target definition
// of a CDecision, politics/decision.h): nothing, countries or states, named
// in a list or found by searching all of them, and the conditions a target
// must meet.
//
//   targeted        the decision exists once per target
//   state target    its targets are states, else countries
//   target list     it names its targets; else every country or state is a
//                   candidate of the open search
//   non-existing    countries that own no state are acceptable targets
//   dynamic         the countries made during play join the named targets
//
// The validity tests only read the game state: the parallel passes call
// them from worker threads.
//
// So far the definition holds its flags; the root and target conditions and
// the named target arrays and references join it with the script triggers
// and variables. Until then there is no condition, and no condition holds
// (every owner is a valid root, every state a valid target), and a target
// list names the dynamic countries only.

#include "countrytag.h"

#include "qor_core/qorarray.h"

#include <cstdint>

class CDecisionTargets
{
public:
  bool IsTargeted() const { return _bIsTargeted; }
  bool HasTargetList() const { return _bHasTargetList; }
  bool IsStateTarget() const { return _bStateTarget; }
  bool IsTargetNonExisting() const { return _bTargetNonExisting; }
  bool IncludesDynamicCountries() const { return _bIncludeDynamicCountries; }

  // The definition's reader sets the flags.
  void SetTargeted(bool bTargeted, bool bStateTarget);
  void SetHasTargetList(bool bHasList) { _bHasTargetList = bHasList; }
  void SetTargetNonExisting(bool bNonExisting) { _bTargetNonExisting = bNonExisting; }
  void SetIncludeDynamicCountries(bool bInclude) { _bIncludeDynamicCountries = bInclude; }

  // The root condition with THIS = the owner.
  bool IsValidRoot(CCountryTag Owner) const;
  // False for an invalid target and for one that owns no state (unless
  // non-existing targets are acceptable); else the target condition with
  // THIS = the owner, FROM = the target.
  bool IsValidCountryTarget(CCountryTag Owner, CCountryTag Target) const;
  // The target condition with THIS = the owner, FROM = the state.
  bool IsValidStateTarget(CCountryTag Owner, int32_t nStateId) const;
  // Empty unless IsValidRoot holds; else the named countries that pass
  // IsValidCountryTarget, sorted by country index, each once.
  CQorArray<CCountryTag> CollectCountryTargets(CCountryTag Owner) const;
  // The same for the named states (ids 1 to the state count - 1), sorted.
  CQorArray<int32_t> CollectStateTargets(CCountryTag Owner) const;

private:
  bool _bIsTargeted = false;
  bool _bHasTargetList = false;
  bool _bStateTarget = false;
  bool _bTargetNonExisting = false;
  bool _bIncludeDynamicCountries = false;
};
