#pragma once
// CFlagTrigger: whether a script flag (flagmanager.h) is set, and optionally
// how its value, the date it was set and its age compare. The keyword
// classes (global, country, state and character flags) pick the holder and
// the header line; this class reads, resolves and checks.
//
//   has_country_flag = my_flag                 set with a value above 0
//   has_country_flag = {
//       flag = my_flag
//       value < 3                              ">", "<" or "="
//       date > 1936.1.1                        ">" or "<"
//       days > 30                              ">" or "<": age in whole days
//   }
//
// A dynamic name "x@root" names the flag of x followed by the tag of the
// country the target resolves to ("xGER"), or by the id of its state ("x42")
// when it names no country; any target keyword and "event_target:" work. A
// name beginning with "@" is a plain name; one with two "@" is logged ("Too
// many dynamic parts in flag: %s") and taken as a plain name.
//
// Wrong operators are recorded as reader errors and kept: a wrong value
// operator tests equality, a wrong date or days operator drops that test.
// A date that is not year.month.day of a real day is refused ("Wrong format
// for date in flag trigger") and the date stays as it was.

#include "triggers/logicaltriggers.h"

#include "gamedate.h"

#include <cstdint>

struct CScriptFlag;

class CFlagTrigger : public CAndTrigger
{
public:
  // The flag syntax (see the file comment); the block's members are no
  // children.
  bool Read(CReader& Reader, int32_t nScopeType) override;
  void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType) override;
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ANY; }
  // The header, the flag's name and one line per test given (below the
  // header, indented by four spaces); the same whether negated or not but for
  // the header.
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;

  // The keyword class's header line.
  virtual CString GetFlagKindText(const CEventScope& Scope, bool bNegated) const = 0;

  // Recognises "prefix@target": sets the prefix and the target flags.
  bool ReadDynamicName(const LexerToken& Token);
  // The prefix and the tag (or state id) the target names in the scope;
  // empty when it names neither.
  CString GetDynamicFlagName(const CEventScope& Scope) const;
  // The token of the flag to look up in the scope: that of the dynamic name
  // when it resolves (LEXER_TOKEN_NUMBER, which no flag has, for a name no
  // flag ever made), else the stored one.
  int32_t GetFlagToken(const CEventScope& Scope) const;
  // False for no record; else the value, date and age tests.
  bool CheckFlag(const CScriptFlag* pFlag) const;

  const CString& GetDynamicPrefix() const { return _sDynamicPrefix; }
  int32_t GetFlag() const { return _nFlag; }

private:
  void ReadFlagName(const LexerToken& Token);
  void ReadDate(CReader& Reader);
  bool CheckAge(const CScriptFlag& Flag) const;

  CString _sDynamicPrefix;
  int32_t _nFlag = LEXER_TOKEN_NONE;
  int32_t _nValue = 0;
  int32_t _nValueOperator = LEXER_TOKEN_GREATER_THAN;
  CGameDate _Date{0};
  int32_t _nDateOperator = LEXER_TOKEN_NONE;
  int32_t _nDays = -1;
  int32_t _nDaysOperator = LEXER_TOKEN_NONE;
};
