#pragma once
// The compare triggers: keywords followed by ">" or "<" and a number, a
// variable or a date ("num_of_factories > 5", "has_start_date > 1936.1.1").
// The intermediates here hold the operator and the compared value, read them
// and compare; a keyword class only says how the scope's actual value is
// found (GetValue) and how its tooltip line reads (GetOwnDesc).
//
//   class CNumFactoriesTrigger : public CIntTrigger
//   {
//     int32_t GetValue(const CEventScope& Scope) const override;   // the count
//     ...
//   };
//
// Operators. Only ">" (467) and "<" (468) are compare operators, and both are
// strict: "> 5" fails for 5, and so does "< 5". Any other operator ("=") is
// reported when read ("Not a valid compare token in trigger", a check and a
// log line) and kept: a CValueTrigger then compares as ">", a CIntTrigger or
// CValue64Trigger reports "false" at every evaluation and tests equality.
//
// Compared values are script values (scoppedvariable.h): a constant, "var:x",
// "temp_var:x" and the other forms, evaluated in the scope each time. An int
// trigger reads a plain number with the C rules of "%i" (0x10 is 16, 010 is
// 8) and truncates a compared variable toward zero (2.5 is 2, -2.5 is -2).
//
// Value triggers may offer their keyword to script as a read-only built-in
// variable (RegisterGameVariable): the variable reads GetValue in the scope.
// The trigger must then live as long as the tables (dynamicvariables.h) do.
//
// Evaluation reads the trigger and the scope only, so these triggers may be
// evaluated on worker threads.

#include "triggers/trigger.h"

#include "gamedate.h"
#include "scoppedvariable.h"

#include "qor_core/fixed.h"
#include "qor_core/precise_fixpoint.h"

#include <cstdint>

class CCompareTrigger : public CTrigger
{
public:
  // Reads the operator and the value that follow the key (ReadComparison).
  bool Read(CReader& Reader, int32_t nScopeType) override;

  // Whether the comparison as shown is "less than": operator "<" not
  // negated, or ">" negated. Keyword classes pick their tooltip key with it.
  bool IsLessThan(bool bNegated) const;
  // The operator's token id; -1 before reading.
  int32_t GetOperator() const { return _nOperator; }

protected:
  // Stores the reader's operator (another than ">" or "<" is reported and
  // kept) and hands the value to ReadValue, whose answer is the result. A
  // block in the value's place is recorded as "Not a valid value" and
  // skipped, so that its members never reach the block around it.
  bool ReadComparison(CReader& Reader);

private:
  int32_t _nOperator = -1;
};

// A comparison of a CFixedPoint value.
class CValueTrigger : public CCompareTrigger
{
public:
  // A target keyword sets the target flags; any other text is the compared
  // value. Always true.
  bool ReadValue(const LexerToken& Token) override;
  // "<": actual < compared; any other operator: actual > compared.
  bool EvaluateActual(const CEventScope& Scope) const override;
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  // Enters the keyword into the tables of the supported scope kinds (see
  // EnterGameVariable).
  void RegisterGameVariable(int32_t nToken, const char* pszHelp) override;

  // The scope's actual value.
  virtual CFixedPoint GetValue(const CEventScope& Scope) const = 0;

  // The compared value in the scope.
  CFixedPoint GetComparedValue(const CEventScope& Scope) const;
  const CScopedVariable& GetCompared() const { return _Compared; }

private:
  CScopedVariable _Compared;
};

// A comparison of a whole number.
class CIntTrigger : public CCompareTrigger
{
public:
  // A target keyword (true); a number token scanned as "%i" (true when it
  // scans); else the text as the compared value (true when it is set).
  bool ReadValue(const LexerToken& Token) override;
  bool EvaluateActual(const CEventScope& Scope) const override;
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  void RegisterGameVariable(int32_t nToken, const char* pszHelp) override;

  virtual int32_t GetValue(const CEventScope& Scope) const = 0;

  // The compared variable in the scope divided by 1000, truncated toward
  // zero, when one was read; else the number read.
  int32_t GetComparedValue(const CEventScope& Scope) const;

private:
  int32_t _nValue = 0;
  CScopedVariable _Compared;
};

// A comparison of a 64-bit precise value; the compared value is a
// CFixedPoint script value widened.
class CValue64Trigger : public CCompareTrigger
{
public:
  bool ReadValue(const LexerToken& Token) override;
  bool EvaluateActual(const CEventScope& Scope) const override;
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;

  virtual CPreciseFixedPoint GetValue(const CEventScope& Scope) const = 0;

  const CScopedVariable& GetCompared() const { return _Compared; }

private:
  CScopedVariable _Compared;
};

// A comparison with a date; the keyword class compares (CompareDate) and
// describes.
class CDateTrigger : public CCompareTrigger
{
public:
  // A target keyword is refused (false); else the text must be a date
  // ("1936.1.1", hour 1 when not given; CGregorianDate::SetFromString). A
  // text that is no date is refused and the date keeps its value.
  bool ReadValue(const LexerToken& Token) override;

  // ">": the date is later than the trigger's; "<": earlier; otherwise equal.
  bool CompareDate(const CGameDate& Date) const;
  // CGameDate::BeginningOfTime until read.
  const CGameDate& GetDate() const { return _Date; }

private:
  CGameDate _Date = CGameDate::BeginningOfTime;
};

// A comparison with a script value fixed by the keyword class, described by
// the class's key prefix: "<prefix>_LESS_THAN" or "<prefix>_MORE_THAN" with
// VALUE the compared value.
class CGameVariableTrigger : public CValueTrigger
{
public:
  CGameVariableTrigger(const char* pszVariable, const char* pszKeyPrefix);

  CFixedPoint GetValue(const CEventScope& Scope) const override;
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  // State, Country, Character, Combatant.
  int32_t GetSupportedScopes() const override { return 0x1E; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }

private:
  CScopedVariable _GameVariable;
  CString _sKeyPrefix;
};

// A value measured against another country, read as a block:
//
//   keyword = { target = GER  value > 0.5 }
//
// "target" is a script value naming a country (a tag, a scope keyword, a
// variable); "value" the comparison. The keyword class answers
// GetValueForTarget and GetOwnDescForTarget.
class CCountryTargetedValueTrigger : public CValueTrigger
{
public:
  // The block, member by member.
  bool Read(CReader& Reader, int32_t nScopeType) override;
  // "target", "value"; any other key is an "Unexpected token".
  void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType) override;
  // The value against the target country; 0, logged ("invalid target in
  // trigger %s"), when the target names no country.
  CFixedPoint GetValue(const CEventScope& Scope) const override;
  // The keyword's line for the target; empty without a target country.
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  // Country, state and unit-leader tables, never the global one; the
  // variable's argument after "@" names the target.
  void RegisterGameVariable(int32_t nToken, const char* pszHelp) override;

  virtual CFixedPoint GetValueForTarget(const CEventScope& Scope, CCountryTag Target) const = 0;
  virtual CString GetOwnDescForTarget(const CEventScope& Scope, CCountryTag Target, bool bNegated,
                                      int32_t nIndent) const = 0;

  const CScopedVariable& GetTarget() const { return _Target; }

private:
  CScopedVariable _Target;
};

// Enters a trigger keyword as a read-only built-in variable into the tables
// of the supported-scope mask: country (0x4), state (0x2), unit leader (0x8)
// and, for mask 0 with bGlobal, the global one; a name a table holds already
// is left as it is.
void EnterGameVariable(int32_t nToken, const char* pszHelp, int32_t nSupportedScopes, bool bGlobal,
                       const DynamicVariableGetter& Getter);
