#pragma once
// The four process-wide tables of built-in script variables, one per kind of
// variable store: the game state's global store, countries, states and
// characters (whose store a unit leader's variables are). Each store is
// constructed with a pointer to its table (variables.h); the documentation
// dumps print all four (DescribeAllDynamicVariables, DynamicVariablesToJson
// in variables.h).
//
// Each table is made on its first use, so the static initialisers that fill
// them may run in any order; they are filled at start-up (and by value
// triggers while script loads) and only read afterwards, from any thread.
//
//   global       year, num_days, date, countries, states, majors,
//                province_controllers (RegisterGlobalVariables)
//   country      RegisterCountryVariables, with the country ticks
//   state        RegisterStateVariables, with the state economy
//   unit leader  60 names (RegisterUnitLeaderVariables)
//
// Rules every getter follows: counts and levels are whole numbers
// (CFixedPoint::FromInt: 3 reads 3.000); an array answers index -1 with its
// element count and 0 .. count - 1 with an element, any other index with 0;
// a missing object gives 0, never a failure. Global getters read the game
// state through its accessor, which reports "_pInstance && \"gamestate
// unitilialized\"" while there is none (the getter then gives 0).
//
// Unit-leader values are read of the scope's leader: its character's
// unit-leader role, else the best leader of the scope's combatant, else none
// (0). Operative values only of an operative character's role. So far a
// leader keeps only its kind and character: every leader value reads 0 and
// the operative factors 1.000 until the characters subsystem keeps the rest.

#include "scoppedvariable.h"

#include "qor_core/text.h"

#include <cstdint>
#include <functional>

class CCountryTag;
class CEventScope;

DynamicVariableMap& GlobalDynamicVariables();
DynamicVariableMap& CountryDynamicVariables();
DynamicVariableMap& StateDynamicVariables();
DynamicVariableMap& UnitLeaderDynamicVariables();

// Fill the tables (static initialisers call them; a second call changes
// nothing but the getters of the names it registers).
void RegisterGlobalVariables();
void RegisterUnitLeaderVariables();

// A value trigger's keyword offered as a variable: enters the entry (is
// trigger 1) when the name is absent; a name present, built-in or an earlier
// trigger's, stays as it is. True when it was entered.
bool AddTriggerDynamicVariable(DynamicVariableMap& Table, const CString& sName, DynamicVariableGetter Getter,
                               const CString& sDescription);
// The tables of a value trigger's supported-scope mask (EScopeType bits):
// country the country table, state the state table, character the
// unit-leader table, a mask of 0 the global table, unless the trigger is
// country-targeted (it has no country to ask there).
void AddTriggerDynamicVariableForScopes(int32_t nSupportedScopes, bool bCountryTargeted, const CString& sName,
                                        const DynamicVariableGetter& Getter, const CString& sDescription);
// The getter of a country-targeted value: Value in the scope for the country
// the reference's "@" target names (GetAsCountryTag), 0 without a target or
// when it names no country.
DynamicVariableGetter MakeCountryTargetedGetter(std::function<CFixedPoint(const CEventScope&, const CCountryTag&)> Value);
