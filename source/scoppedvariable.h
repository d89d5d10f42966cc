#pragma once
// Scope values and the tables of built-in variables, as script variables
// carry them.
//
// A script variable holds a raw 32-bit CFixedPoint word. Its top two bits say
// what it holds:
//
//   00  a plain number (the value times 1000)
//   01  a country: the low bytes hold the tag text, first character lowest
//   10  a unit leader: the low 30 bits hold its id
//   11  a state: the low 30 bits hold its id
//
// ScopeValueFromTag and ScopeValueFromStateId make such values;
// SetScopeFromVariableValue turns one back into a scope. A plain whole number
// that names an existing state decodes as that state (script writes state
// ids as plain numbers), and a plain number in a scope that holds a country
// decodes as that country's character of that id number.
//
// A table of built-in variables (DynamicVariableMap) maps a name to a getter
// that computes a value from the game on every read; every variable store
// points at the table of its owner's kind (dynamicvariables.h), and a script
// reference looks the table up before the store's own variables.
//
// So far these are the types and the conversions the variable store uses,
// and the start of CScopedVariable, the script language's value reference:
// it keeps the text it was read from and whether one was given. Its syntax
// and evaluation join it with the scoped-variable subsystem, as does the
// decoding of unit-leader values, which needs the game state's unit-leader
// records.

#include "qor_core/fixed.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/text.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

class CCountryTag;
class CEventScope;
class CScopedVariable;

// The type bits of a scope value.
constexpr uint32_t INVALID_MASK = 0xC0000000u;
constexpr uint32_t SCOPE_VALUE_COUNTRY = 0x40000000u;
constexpr uint32_t SCOPE_VALUE_UNIT_LEADER = 0x80000000u;
constexpr uint32_t SCOPE_VALUE_STATE = 0xC0000000u;

// The country bits and the first four bytes of the tag's link text. A text
// whose fourth byte reaches the type bits reports
// "( INVALID_MASK & nTag ) == 0 && \"Tell Engin\"" and is or-ed all the same.
CFixedPoint ScopeValueFromTag(const CCountryTag& Tag);
// The state bits and the id; an id reaching the type bits reports
// "( INVALID_MASK & StateID ) == 0 && \"Tell Engin\"".
CFixedPoint ScopeValueFromStateId(int32_t nStateId);

// Makes Scope hold the object the value names, each setting exclusive (the
// scope's other objects are dropped) except the character of step 5:
//   1. 0 names nothing;
//   2. state bits: the state of that id, when it exists;
//   3. country bits: the country of the tag text, when it names one;
//   4. a value not negative as int32, at most the state count times 1000, a
//      whole number n with 0 < n < state count naming an existing state: it;
//   5. with a country already in Scope: the country's character whose id
//      number is the value's integer part (the country and the rest kept).
// False when the value names nothing.
bool SetScopeFromVariableValue(CFixedPoint Value, CEventScope& Scope);

// A reference to a value: a constant or a place a value is found when script
// runs. Parse is applied to a freshly made object.
class CScopedVariable
{
public:
  CScopedVariable() = default;
  virtual ~CScopedVariable() = default;

  // Reads the reference from the text. An empty text logs "empty variable
  // name" (category "Error") and leaves the object as it was.
  void Parse(const CString& sText);

  // Whether the reference was read from a non-empty text: callers tell an
  // optional value that was given from one that was not.
  bool IsSet() const { return _bIsSet; }
  // The text after its prefix, letter case kept.
  const CString& GetText() const { return _sText; }

private:
  bool _bIsSet = false;
  CString _sText;
};

// A built-in variable's value in a scope: the scope prepared by the
// reference, the index after "^" (-1 for none or "num") and the reference's
// target after "@" (unevaluated, or null).
using DynamicVariableGetter = std::function<CFixedPoint(const CEventScope&, int32_t, const CScopedVariable*)>;

struct SDynamicVariable
{
  DynamicVariableGetter Getter;
  CString sDescription;
  // 1 for a value trigger that entered its keyword; 0 for the built-ins.
  int32_t nIsTrigger = 0;
};

// Names compare byte for byte; FNV-1 as the variable store hashes them.
struct SDynamicVariableNameHash
{
  size_t operator()(const CString& sName) const { return QorHashFnv1(sName.c_str()); }
};

using DynamicVariableMap = std::unordered_map<CString, SDynamicVariable, SDynamicVariableNameHash>;
