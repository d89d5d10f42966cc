#pragma once
// The four process-wide tables of built-in script variables, one per kind of
// variable store: the game state's global store, countries, states and
// characters (whose store a unit leader's variables are). Each store is
// constructed with a pointer to its table (variables.h); the documentation
// dumps print all four (DynamicVariablesToJson).
//
// Each table is made on its first use, so the static initialisers that fill
// them may run in any order. The tables are filled at start-up and only read
// afterwards. So far they are empty: the built-in variables of each kind join
// them with their subsystems.

#include "scoppedvariable.h"

DynamicVariableMap& GlobalDynamicVariables();
DynamicVariableMap& CountryDynamicVariables();
DynamicVariableMap& StateDynamicVariables();
DynamicVariableMap& UnitLeaderDynamicVariables();
