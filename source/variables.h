#pragma once
// CVariables: a store of script variables, named 32-bit raw numbers, with the
// small random generator whose state is saved with it.
//
// Every owner keeps one: the game state (the global variables), each
// country, state and character; each thread keeps one more for temporary
// variables (triggers/triggerthreadstate.h). The store gives the numbers no
// meaning: fixed-point values, encoded scopes (scoppedvariable.h) and the array
// families "name^0", "name^1" ... with their count under "name^num" are the
// script's business. A store points at the table of built-in variables of its
// owner's kind (dynamicvariables.h), null for the temporary stores.
//
// Names are hashed with 32-bit FNV-1 and compared whole. Every output (save,
// checksum, dump) lists the variables in ascending byte order of their names,
// so two stores with the same variables give the same output whatever the
// order of insertion.
//
// Save form, under the owner's key ("variables"):
//
//   variables={
//       random=17              <- the generator; read back into state and seed
//       alpha=1.500            <- one line per variable, sorted by name
//       beta=-0.250
//   }
//
// A variable named "random" is written under the generator's key after it and
// is read back as the generator, not as a variable: saves have always read so.
//
// Dump form (CVariables::Dump): "No variables set\n" for an empty store, else
// one line per variable, "name = value\n", or "name = description (value)\n"
// when the value names a country, a state, a leader or a token
// (DescribeVariableValue); values as fixed-point text without trailing zeros.
//
// No lock: a store belongs to its owner's thread (a temporary store to its
// thread); the main thread changes the stored random seed.

#include "scoppedvariable.h"

#include "qor_json/qor_json.h"
#include "qor_parser/persistent.h"

#include "qor_core/cruderandom.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

class CReader;
class CWriter;

class CVariables : public CPersistent
{
public:
  using SVariable = std::pair<CString, int32_t>;

  // Empty, random state 1 and seed 0. The table is not owned and must outlive
  // the store.
  explicit CVariables(const DynamicVariableMap* pGameVariables = nullptr);

  // The value slot of the name, inserted with nDefault when missing. The
  // reference stays valid until the name is erased or the store cleared.
  int32_t& Access(const CString& sName, int32_t nDefault);
  // The value, or nDefault when the name is missing (nothing is inserted).
  int32_t Get(const CString& sName, int32_t nDefault) const;
  bool Has(const CString& sName) const;
  void Set(const CString& sName, int32_t nValue);
  // A missing name is no error.
  void Erase(const CString& sName);
  // Every variable goes; the generator and the table stay.
  void Clear();
  int32_t GetSize() const { return static_cast<int32_t>(_Variables.size()); }
  bool IsEmpty() const { return _Variables.empty(); }

  // State and seed both become nSeed.
  void SetSeed(int32_t nSeed);
  const CCrudeRandom& GetRandom() const { return _Random; }

  const DynamicVariableMap* GetGameVariables() const { return _pGameVariables; }

  // The variables sorted by name (ascending bytes); with a non-empty filter
  // only the names MatchesVariableFilter keeps.
  CQorArray<SVariable> GetSortedVariables(const CQorArray<CString>& Filter) const;

  // MurmurHash3 (seed 0) over each variable in name order: the name's
  // CString::GetHash and the raw value, 4 bytes each, little-endian.
  uint32_t GetChecksum() const;
  // Appends the dump form; an empty filter keeps every variable. A store
  // whose variables are all filtered out appends nothing.
  void Dump(CString& sOut, const CQorArray<CString>& Filter) const;
  void Dump(CString& sOut) const;

  void WriteMembers(CWriter& Writer) override;
  // Adds to what the store holds.
  void ReadMember(CReader& Reader, int32_t nToken) override;

private:
  struct SNameHash
  {
    size_t operator()(const CString& sName) const { return QorHashFnv1(sName.c_str()); }
  };

  CCrudeRandom _Random;
  // A node-based map: Access hands out slots that later insertions keep.
  std::unordered_map<CString, int32_t, SNameHash> _Variables;
  const DynamicVariableMap* _pGameVariables;
};

// The index of the first filter entry at or after nStart that keeps the name,
// -1 when none does. An entry keeps the name that equals it and the names
// that begin with it followed by "^" (arr keeps arr, arr^0 and arr^num, not
// arrow).
int32_t MatchesVariableFilter(const CQorArray<CString>& Filter, const CString& sName, int32_t nStart);

// Sets sOut to a readable name of what the value names, or to the empty text:
// a country ("GER (GER)": its tag text, then its link's tag text), a state
// (its name key), a character's unit-leader role (the localised name), a
// whole number that is a token id with a text ("token:" and the text).
void DescribeVariableValue(int32_t nValue, CString& sOut);

// The documentation of one table: the built-ins sorted by name, then the
// trigger entries sorted by name and marked "(Trigger) ", each as
// "name : description\n\n".
CString DescribeGameVariables(const DynamicVariableMap& Table);
// One member per entry, in the table's order: {"description": text} and,
// for trigger entries, "is_trigger": true. The caller frees the object.
HJSONObject GameVariablesToJson(const DynamicVariableMap& Table);
// {"global": ..., "country": ..., "state": ..., "unit_leader": ...}.
HJSONObject DynamicVariablesToJson();
// The four tables' documentation under "\n== DYNAMIC VARIABLE DOCUMENTATION
// ==\n " and a heading each ("\n== Global Dynamic Variables ==\n" ...),
// each table followed by "\n=================".
CString DescribeAllDynamicVariables();
