#pragma once
// CTrigger: one condition of the script language, and CTriggerDataBase, the
// registry that makes a trigger of a keyword's class from the keyword's token.
//
// A trigger is a keyword with a value or a block ("has_war = yes",
// "or = { ... }"), read from script, evaluated to true or false in a scope
// (eventscope.h) and described in tooltips, where each line is marked as
// fulfilled or not. Its children are the triggers of its block; it owns them.
// Every keyword class derives from CTrigger and answers GetSupportedScopes,
// GetSupportedTargets, GetOwnDesc and EvaluateActual.
//
// Reading. The owner of a block makes a root trigger (usually a CAndTrigger,
// logicaltriggers.h) and calls Read while the reader stands on the block's
// value:
//
//   CAndTrigger Trigger;
//   Trigger.Read(Reader, 0);                     // reader after "limit ="
//
// Read hands each member to ReadMember, which makes the child: a registered
// keyword gets its class from the registry; anything else is recorded as
// "Unknown trigger-type" and its value skipped. The errors stay in the reader
// for the persistent object that reads the block to report.
//
// Evaluation. Evaluate calls EvaluateActual. A tree is only read when
// evaluated or described, so one tree may be evaluated on several threads at
// once.
//
// Tooltips. GetDesc (scope, negated, indent level, mode) gives the lines of
// the children: three spaces per level, the localised
// "TRIGGER_FULLFILLED_PREFIX" or "TRIGGER_UNFULLFILLED_PREFIX" (mode 0: on
// level 0 only; mode 1: on every level; mode 2: never), then the child's own
// line (GetOwnDesc, ending in a newline).
//
// Registration. One static initialiser per keyword, before the entry:
//
//   static const bool s_bAnd = RegisterTrigger<CAndTrigger>(_and_, "all inside trigger must be true");
//
// So far this is the base the condition blocks of definitions need; the
// scope checks, the temporary-variable frame of each evaluation, targets,
// validation after loading and the documentation dumps join it with the
// trigger subsystem.
//
// Every thread that evaluates script has a store of temporary variables of
// its own ("temp_var:" in script), made on the thread's first use and kept
// until the process ends, bound to no table of built-in variables. Worker
// threads of the parallel passes evaluate triggers at the same time as the
// main thread, so no thread ever sees another's temporary variables.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include "triggers/triggerthreadstate.h"

#include <cstdint>

class CEventScope;
class CReader;

// The tooltip modes of GetDesc.
enum ETriggerDescMode : int32_t
{
  TRIGGER_DESC_NORMAL = 0,     // prefixes on level 0
  TRIGGER_DESC_PREFIX_ALL = 1, // prefixes on every level
  TRIGGER_DESC_NO_PREFIX = 2,  // no prefixes
};

// Supported-target masks of GetSupportedTargets: 0 any, 2 none.
constexpr int32_t SUPPORTED_TARGET_NONE = 2;

class CTrigger : public CQorArray<CTrigger*, int>
{
public:
  CTrigger() = default;
  CTrigger(const CTrigger&) = delete;
  CTrigger& operator=(const CTrigger&) = delete;
  // Deletes the children.
  virtual ~CTrigger();

  // The keyword text of the token, or " " without one.
  virtual const char* GetName() const;
  virtual bool Evaluate(const CEventScope& Scope) const;
  // Reads the block at hand member by member; anything but a block is
  // recorded as "Non assign trigger is not enclosed in {}" and skipped
  // (false). nScopeType is the block's scope kind, 0 when not fixed.
  virtual bool Read(CReader& Reader, int32_t nScopeType);
  // Makes one member of the block a child (see the file comment).
  virtual void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType);
  // The children's lines (see the file comment).
  virtual CString GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const;
  // 0: any scope; else EScopeType bits.
  virtual int32_t GetSupportedScopes() const = 0;
  virtual int32_t GetSupportedTargets() const = 0;
  // The trigger's own tooltip line, ending in a newline, or empty.
  virtual CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const = 0;
  // The trigger's own test.
  virtual bool EvaluateActual(const CEventScope& Scope) const = 0;

  // The prefix of this trigger's line at the level in the mode: on level 0
  // or in mode 1, never in mode 2, the localised "TRIGGER_UNFULLFILLED_PREFIX"
  // when Evaluate equals bNegated, else "TRIGGER_FULLFILLED_PREFIX"; else
  // empty (and nothing is evaluated).
  CString GetPrefix(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const;
  // Three spaces per level.
  static CString GetIndent(int32_t nIndent);

  int32_t GetToken() const { return _nToken; }
  void SetToken(int32_t nToken) { _nToken = nToken; }

private:
  int32_t _nToken = -1;
};

// The factory of one keyword.
class CTriggerEntryBase
{
public:
  CTriggerEntryBase(const char* pszHelp, bool bGameVariable) : _pszHelp(pszHelp), _bGameVariable(bGameVariable) {}
  virtual ~CTriggerEntryBase();
  // A new trigger of the keyword's class.
  virtual CTrigger* Create() const = 0;

  const char* GetHelpText() const { return _pszHelp; }
  // Whether the keyword may be offered to script as a game variable.
  bool IsGameVariable() const { return _bGameVariable; }

private:
  const char* _pszHelp;
  bool _bGameVariable;
};

template <typename T>
class CTriggerEntry : public CTriggerEntryBase
{
public:
  using CTriggerEntryBase::CTriggerEntryBase;
  CTrigger* Create() const override { return new T(); }
};

// The registry: keyword entries by token. Made on first use (also from
// static initialisers) and kept until the process ends; filled before the
// entry function runs and only read afterwards.
class CTriggerDataBase
{
public:
  static CTriggerDataBase& GetInstance();

  CTriggerDataBase(const CTriggerDataBase&) = delete;
  CTriggerDataBase& operator=(const CTriggerDataBase&) = delete;
  ~CTriggerDataBase();

  // Takes the entry over; a token registered already is reported and the
  // new entry replaces the old one.
  void Add(int32_t nToken, CTriggerEntryBase* pEntry);
  // The entry of a token, or null.
  const CTriggerEntryBase* Find(int32_t nToken) const;

private:
  CTriggerDataBase() = default;

  struct SEntry
  {
    int32_t nToken;
    CTriggerEntryBase* pEntry; // owned
  };
  CQorArray<SEntry> _Entries;
};

// Registers T under the token; for static initialisers.
template <typename T>
bool RegisterTrigger(int32_t nToken, const char* pszHelp, bool bGameVariable = true)
{
  CTriggerDataBase::GetInstance().Add(nToken, new CTriggerEntry<T>(pszHelp, bGameVariable));
  return true;
}
