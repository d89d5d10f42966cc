#pragma once
// The variable builders: script keywords that compute a value and store it in
// script variables.
//
//   set_variable_to_random = num_dogs               [0, 1) in steps of 0.001
//   set_variable_to_random = { var = x  min = 5  max = 10  integer = yes }
//   modulo_variable = { var = x  value = 3 }        or { x = 3 }
//   get_highest_scored_country = { scorer = my_scorer  var = best }
//   get_sorted_scored_countries = { scorer = my_scorer  array = list  scores = s }
//
// Each keyword is an effect, CVariableEffectBuilder<Operation>; the four
// writing temporary variables ("..._temp", "set_temp_variable_to_random",
// "modulo_temp_variable") are also triggers, CVariableTriggerBuilder<
// Operation>, which always hold and compute their variables when evaluated
// or described. An operation is a template over its resolver, which says
// where the variables live: CVariableResolver the store of the scope
// (scoppedvariable.h says which), CTempVariableResolver the calling thread's
// temporary store.
//
// The scorer of the scored operations (scorerdatabase.h) is looked up by the
// post-load validation, which also fills the default names
// ("highest_scored_country", "sorted_country_list", "country_list_scores");
// an unknown scorer is logged then and the operation does nothing. Bad values
// at run time (min above max, a negative value or a divisor below 1 for the
// modulo) are logged with the keyword's location and leave the variable as
// it was.

#include "effects/effect.h"
#include "scoppedvariable.h"
#include "triggers/trigger.h"

#include "qor_core/text.h"

#include <cstdint>

class CCountryScorer;

// Where a builder's variables live.
struct CVariableResolver
{
  static constexpr bool IS_TEMPORARY = false;
  static int32_t& AccessValue(const CScopedVariable& Variable, const CEventScope& Scope,
                              const CScopedVariable* pIndex = nullptr);
};

struct CTempVariableResolver
{
  static constexpr bool IS_TEMPORARY = true;
  static int32_t& AccessValue(const CScopedVariable& Variable, const CEventScope& Scope,
                              const CScopedVariable* pIndex = nullptr);
};

// What the operations share: the location text ("<value> at <file>:<line>")
// of their messages.
class CVariableOperationBase
{
public:
  // Sets the location text from the value the reader stands on.
  void ReadLocation(const CReader& Reader);
  const CString& GetLocationText() const { return _sLocation; }

private:
  CString _sLocation;
};

template <typename TResolver>
class CSetToRandomValue : public CVariableOperationBase
{
public:
  static constexpr bool ALLOWS_SHORT_FORM = true;
  static constexpr bool IS_SCORED = false;
  static constexpr bool IS_TEMPORARY = TResolver::IS_TEMPORARY;

  CSetToRandomValue();
  // The short form: the variable's name.
  void ReadShortForm(const LexerToken& Token);
  // "var", "min", "max", "integer"; false for another key.
  bool ReadMember(CReader& Reader, int32_t nKey);
  bool ValidatePostLoad(bool /*bEffect*/) { return true; }
  void Execute(const CEventScope& Scope) const;

private:
  bool _bInteger = false;
  CScopedVariable _Var;
  CScopedVariable _Min;
  CScopedVariable _Max;
};

template <typename TResolver>
class CModuloVariable : public CVariableOperationBase
{
public:
  static constexpr bool ALLOWS_SHORT_FORM = false;
  static constexpr bool IS_SCORED = false;
  static constexpr bool IS_TEMPORARY = TResolver::IS_TEMPORARY;

  void ReadShortForm(const LexerToken& /*Token*/) {}
  // "var", "value"; any other key k = v is var k and value v.
  bool ReadMember(CReader& Reader, int32_t nKey);
  bool ValidatePostLoad(bool /*bEffect*/) { return true; }
  void Execute(const CEventScope& Scope) const;

private:
  CScopedVariable _Var;
  CScopedVariable _Value;
};

template <typename TResolver>
class CGetHighestScoredCountry : public CVariableOperationBase
{
public:
  static constexpr bool ALLOWS_SHORT_FORM = false;
  static constexpr bool IS_SCORED = true;
  static constexpr bool IS_TEMPORARY = TResolver::IS_TEMPORARY;

  void ReadShortForm(const LexerToken& /*Token*/) {}
  // "var", "scorer".
  bool ReadMember(CReader& Reader, int32_t nKey);
  // Finds the scorer and fills the default name; false, logged, without it.
  bool ValidatePostLoad(bool bEffect);
  void Execute(const CEventScope& Scope) const;

private:
  CScopedVariable _Var;
  CString _sScorer;
  const CCountryScorer* _pScorer = nullptr;
};

template <typename TResolver>
class CGetSortedScoredCountries : public CVariableOperationBase
{
public:
  static constexpr bool ALLOWS_SHORT_FORM = false;
  static constexpr bool IS_SCORED = true;
  static constexpr bool IS_TEMPORARY = TResolver::IS_TEMPORARY;

  void ReadShortForm(const LexerToken& /*Token*/) {}
  // "array", "scores", "scorer".
  bool ReadMember(CReader& Reader, int32_t nKey);
  bool ValidatePostLoad(bool bEffect);
  void Execute(const CEventScope& Scope) const;

private:
  CString _sArray;
  CString _sScores;
  // Parsed by the validation: the arrays and their counts ("^num").
  CScopedVariable _Array;
  CScopedVariable _ArrayCount;
  CScopedVariable _Scores;
  CScopedVariable _ScoresCount;
  CString _sScorer;
  const CCountryScorer* _pScorer = nullptr;
};

// Reads the short form where the operation has one; elsewhere a plain value
// reports "Assigned" and the block reader refuses it.
template <typename TOperation>
bool ReadVariableOperationForm(TOperation& Operation, CReader& Reader);

template <typename TOperation>
class CVariableEffectBuilder : public CEffect
{
public:
  bool Read(CReader& Reader, int32_t nScopeType) override;
  void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType) override;
  // Temporary versions compute (as executing would) and give no line.
  CString GetOwnDesc(CEventScope& Scope) const override;
  void ExecuteActual(CEventScope& Scope) const override { _Operation.Execute(Scope); }
  int32_t GetSupportedScopes() const override { return TOperation::IS_SCORED ? 0x4 : 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }
  // A failed check also logs "error in %s\n".
  void ValidatePostLoad() override;

private:
  TOperation _Operation;
};

template <typename TOperation>
class CVariableTriggerBuilder : public CTrigger
{
public:
  bool Read(CReader& Reader, int32_t nScopeType) override;
  void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType) override;
  bool ValidatePostLoad() override { return _Operation.ValidatePostLoad(false); }
  int32_t GetSupportedScopes() const override { return TOperation::IS_SCORED ? 0x4 : 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }
  // Computes and gives no line.
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  // Computes; always true.
  bool EvaluateActual(const CEventScope& Scope) const override;

private:
  TOperation _Operation;
};
