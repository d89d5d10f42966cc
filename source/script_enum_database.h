#pragma once
// CScriptEnumDatabase: for a few script keys whose values must come from a
// closed set ("script_enum_advisor_slot_type", "script_enum_operative_mission_
// type", ...), the token ids of the allowed values. Readers check a value
// with IsValueOfType and report one outside the set:
//
//   CScriptEnumDatabase Enums;                     // the game item database
//   Enums.AddValue(_script_enum_advisor_slot_type_, nToken);
//   if (!CheckScriptEnumValue(Reader, _script_enum_advisor_slot_type_)) ...
//
// The sets are filled while the script data loads and only read afterwards;
// lookups take no lock.

#include "gameitemdatabase.h"

#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"

#include <cstdint>

class CReader;

class CScriptEnumDatabase : public TGameItemDatabase<CScriptEnumDatabase>
{
public:
  CScriptEnumDatabase();
  ~CScriptEnumDatabase();

  // Adds a value to the type's set (once).
  void AddValue(int32_t nType, int32_t nValue);
  // The allowed values of the type; for a type never filled, logged ("non
  // existing script enum %s"), the empty set.
  const CQorArray<int>& GetValues(int32_t nType) const;
  bool IsValueOfType(int32_t nType, int32_t nValue) const;

private:
  CQorRobinHoodTable<int32_t, CQorArray<int>> _EnumValues;
  CQorArray<int> _EmptyValues;
};

// Checks the reader's current value against the type's set: a plain word is
// first looked up by name in the token table (so the case it is written in
// does not matter where the table ignores case). A value outside the set is
// logged as "Value does not belong to designated Script EnumType: %s not in
// %s" with the file and line; false then, and without the database.
bool CheckScriptEnumValue(const CReader& Reader, int32_t nType);
