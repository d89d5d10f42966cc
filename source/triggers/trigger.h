#pragma once
// CTrigger: one condition of the script language, and CTriggerDataBase, the
// registry that makes a trigger of a keyword's class from the keyword's token.
//
// A trigger is a keyword with a value or a block ("has_war = yes",
// "or = { ... }"), read from script, evaluated to true or false in a scope
// (eventscope.h) and described in tooltips, where each line is marked as
// fulfilled or not. Its children are the triggers of its block; it owns them.
// Every keyword class derives from CTrigger (the logical triggers of
// logicaltriggers.h, the intermediates, the keyword classes) and answers
// GetSupportedScopes, GetSupportedTargets, GetOwnDesc and EvaluateActual.
//
// Reading. The owner of a block makes a root trigger (usually a CAndTrigger)
// and calls Read while the reader stands on the block's value:
//
//   CAndTrigger Trigger;
//   Trigger.Read(Reader, SCOPE_TYPE_COUNTRY);   // reader after "trigger ="
//   ...                                         // all script read
//   CTriggerDataBase::GetInstance().ValidateAll();
//
// Read hands each member to ReadMember, which makes the child: an "else" or
// "else_if" block goes behind the "if" before it (logicaltriggers.h); a
// registered keyword gets its class from the registry; a scripted trigger's
// name refers to its definition (scriptedtriggerdatabase.h); anything else is
// logged ("Invalid trigger '...") and recorded as "Unknown trigger-type".
// Reader errors of a block are reported once, at the end of the innermost
// block that ends after them (scriptobject.h).
//
// Evaluation. Evaluate checks the scope against GetSupportedScopes (a trigger
// is false in a scope it does not support, with a report), opens the
// thread's temporary-variable frame (SVariablesGuard, scoppedvariable.h) and
// calls
// EvaluateActual. A tree is only read when evaluated or described, so one
// tree may be evaluated on several threads at once.
//
// Tooltips. GetDesc (scope, negated, indent level, mode) gives the lines of
// the children: three spaces per level, the localised
// "TRIGGER_FULLFILLED_PREFIX" or "TRIGGER_UNFULLFILLED_PREFIX" (mode 0: on
// level 0 only; mode 1: on every level; mode 2: never), then the child's own
// line (GetOwnDesc, ending in a newline). Inside a NOT the negation flag is
// set and each line is phrased in the negated sense.
//
// Targets. The value of a keyword may name its target (flags below; see
// scriptobject.h). GetTargetCountry and GetTargetState resolve them in a
// scope.
//
// Registration. One static initialiser per keyword, before the entry:
//
//   static const bool s_bAnd = RegisterTrigger<CAndTrigger>(_and_, "all inside trigger must be true");
//
// Every trigger constructed is listed in the registry until it is destroyed
// or ValidateAll has called its ValidatePostLoad (scriptobject.h: lists).

#include "triggers/scriptobject.h"

#include "countrytag.h"

#include "qor_parser/reader.h"

#include "qor_core/profile.h"
#include "qor_core/qorarray.h"
#include "qor_core/qoroptional.h"
#include "qor_core/text.h"

#include <cstdint>
#include <functional>

class CEventScope;
class CTrigger;

// Flag bits of a trigger beyond the shared ones of scriptobject.h. OCCUPIED
// and CONTROLLER are the reverse of an effect's.
constexpr uint16_t TRIGGER_FLAG_OCCUPIED = 0x020;
constexpr uint16_t TRIGGER_FLAG_CONTROLLER = 0x040;

// The tooltip modes of GetDesc.
enum ETriggerDescMode : int32_t
{
  TRIGGER_DESC_NORMAL = 0,      // prefixes on level 0
  TRIGGER_DESC_PREFIX_ALL = 1,  // prefixes on every level
  TRIGGER_DESC_NO_PREFIX = 2,   // no prefixes
};

using TriggerVisitor = std::function<bool(const CTrigger&)>;

// The data of a trigger: token, flags, event-target name, source location and
// the built name of a trigger without a token.
class CTriggerDataMembers
{
protected:
  CTriggerDataMembers() = default;

  int32_t _nToken = -1;
  uint16_t _nFlags = 0; // 12 bits
  uint16_t _nEventTargetName = 0;
  CQorOptional<SScriptLocation> _Location;
  mutable CString _sName; // built once, under the name lock
};

class CTrigger : public CQorArray<CTrigger*, int>, private CTriggerDataMembers, private CProfiledScopeObject
{
public:
  // Token -1, no flags, no location; listed in the registry.
  CTrigger();
  // The destination takes the source's children (the arrays are exchanged),
  // token, flags, event-target name, location and a copy of the name. When
  // the source is listed it leaves the list and the destination is listed
  // instead, once. Triggers held by value in arrays are shifted so.
  CTrigger(CTrigger&& Source) noexcept;
  CTrigger& operator=(CTrigger&& Source) noexcept;
  CTrigger(const CTrigger&) = delete;
  CTrigger& operator=(const CTrigger&) = delete;
  // Deletes the children and leaves the list.
  ~CTrigger() override;

  // The keyword text of the token; without one the location text
  // ("file:line"), or " " without a location.
  virtual const char* GetName() const;
  // Scope check, temporary-variable frame, EvaluateActual.
  virtual bool Evaluate(const CEventScope& Scope) const;
  // Sets the target flags of a target keyword or "event_target:<name>" (the
  // has-target flag cleared first; other bits stay). A target the trigger
  // does not support is logged ("Invalid scope target assigned: ") and kept.
  // True when the token named a target.
  virtual bool ReadValue(const LexerToken& Token);
  // Reads the right-hand side at hand: a block (or any value with the
  // block-syntax flag) member by member; anything else is recorded as
  // "Non assign trigger is not enclosed in {}" and skipped (false). The
  // location is the reader's. nScopeType is the block's scope kind, 0 when
  // not fixed.
  virtual bool Read(CReader& Reader, int32_t nScopeType);
  // Makes one member of the block a child (see the file comment).
  virtual void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType);
  // Completes a block read without errors; false is logged.
  virtual bool InitPostRead();
  // The country the target flags name in the scope; the tag of country
  // index 0 when they name none.
  virtual CCountryTag GetTargetCountry(const CEventScope& Scope) const;
  // The state id the target flags name in the scope, or 0.
  virtual int32_t GetTargetState(const CEventScope& Scope) const;
  // The children's lines (see the file comment).
  virtual CString GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const;
  // Called once after all script is loaded; false is logged.
  virtual bool ValidatePostLoad();
  // 0: any scope; else EScopeType bits.
  virtual int32_t GetSupportedScopes() const = 0;
  // ESupportedTarget.
  virtual int32_t GetSupportedTargets() const = 0;
  // Whether a block of the scope kind may hold the trigger.
  virtual bool IsValidForScope(int32_t nScopeType) const;
  // Whether the targets read are allowed by GetSupportedTargets.
  virtual bool IsValidTarget() const;
  // Offers the keyword to script as a read-only game variable; value
  // triggers do.
  virtual void RegisterGameVariable(int32_t nToken, const char* pszHelp);
  // Calls the visitor on this trigger and, while it answers true, on the
  // children's trees in order; the last answer.
  virtual bool Visit(TriggerVisitor Visitor) const;
  // The trigger's own tooltip line, ending in a newline, or empty.
  virtual CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const = 0;
  // The trigger's own test.
  virtual bool EvaluateActual(const CEventScope& Scope) const = 0;

  // "file:line", then ": " and the keyword (see DescribeScriptObject).
  CString GetDescription() const;
  // The scope test of Evaluate; a failure reports "invalid trigger scope".
  bool CheckScope(const CEventScope& Scope) const;
  // The prefix of this trigger's line at the level in the mode: on level 0
  // or in mode 1, never in mode 2, the localised "TRIGGER_UNFULLFILLED_PREFIX"
  // when Evaluate equals bNegated, else "TRIGGER_FULLFILLED_PREFIX"; else
  // empty (and nothing is evaluated).
  CString GetPrefix(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const;
  // Three spaces per level.
  static CString GetIndent(int32_t nIndent);

  int32_t GetToken() const { return _nToken; }
  void SetToken(int32_t nToken) { _nToken = nToken; }
  uint16_t GetFlags() const { return _nFlags; }
  // For the owners that read typed text as one block (SCRIPT_FLAG_BLOCK_SYNTAX).
  void SetFlag(uint16_t nFlag) { _nFlags |= nFlag; }
  uint16_t GetEventTargetName() const { return _nEventTargetName; }
  const CQorOptional<SScriptLocation>& GetLocation() const { return _Location; }
  void SetLocation(const SScriptLocation& Location) { _Location = Location; }

private:
  const char* GetProfileName() const override { return GetName(); }
  // Steps of ReadMember.
  void ReadElseBlock(CReader& Reader, int32_t nKey, int32_t nScopeType);
  CTrigger* CreateChild(CReader& Reader, int32_t nKey, int32_t& nScopeType) const;
  void AddChild(CTrigger* pChild, CReader& Reader, int32_t nKey, int32_t nScopeType);
  // Whether the scope holds an object of a supported kind.
  bool IsScopeSupported(const CEventScope& Scope) const;
  void ReportUnsupportedScope(const CEventScope& Scope) const;
  void MoveFrom(CTrigger& Source);
  CCountryTag GetStateTargetCountry(const CEventScope& Scope) const;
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
  // Whether the keyword may be offered to script as a game variable: false
  // for the keywords that need arguments a variable reference cannot give
  // ("core_compliance", "has_fuel", "non_damaged_building_level", ...).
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

// The registry: keyword entries by token and the list of triggers to
// validate. Made on first use (also from static initialisers) and kept until
// the process ends.
class CTriggerDataBase : public TScriptObjectRegistry<CTrigger, CTriggerEntryBase>
{
public:
  static CTriggerDataBase& GetInstance();

  // Takes the entry over; a token registered already is reported and the
  // new entry replaces the old one.
  void Add(int32_t nToken, CTriggerEntryBase* pEntry);
  // ValidatePostLoad of every listed trigger, in list order; each failure
  // logs "Trigger failed to validate: " and the trigger's description. The
  // list is emptied: a second pass finds nothing.
  void ValidateAll();
  // Offers the keywords to script as read-only built-in variables: for each
  // entry that may be one (IsGameVariable), in token order, a trigger of the
  // keyword's class calls RegisterGameVariable with the keyword and its help
  // text (value triggers enter the keyword into the tables of their scope
  // kinds, dynamicvariables.h; other triggers do nothing). That trigger (and
  // any trigger it holds) is never listed for validation and is kept until
  // the process ends, as the tables' getters call it. Entries handled by an earlier call are skipped,
  // so the pass may run again after later registrations. Runs on the main
  // thread while no other thread reads script or evaluates it: the tables
  // take no lock.
  // The number of keywords handled by this call.
  int32_t RegisterGameVariables();
  // Per keyword in token order: "<keyword> - <help>", its scopes (" ???" for
  // any) and targets.
  CString DumpText() const;
  // {"<keyword>": {"supported_scope": [...], "supported_target": [...],
  // "description": help}, ...} in token order; a new root for the caller.
  HJSONObject DumpJson() const;

private:
  CTriggerDataBase() = default;
};

// Registers T under the token; for static initialisers.
template <typename T>
bool RegisterTrigger(int32_t nToken, const char* pszHelp, bool bGameVariable = true)
{
  CTriggerDataBase::GetInstance().Add(nToken, new CTriggerEntry<T>(pszHelp, bGameVariable));
  return true;
}
