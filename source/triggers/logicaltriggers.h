#pragma once
// The logical triggers: "and" (all children hold), "or" (one holds), "not"
// (none holds) and the conditional "if" with its "else_if" and "else" blocks.
// CAndTrigger is also the usual root of a trigger block that a database reads
// and the base of the triggers that hold a block (custom tooltips, scripted
// trigger definitions, the scope-changing blocks).
//
// Evaluation goes through the children in script order and stops at the
// first that decides: AND and NOT at the first false (for NOT: the first
// true child), OR at the first true. Empty: AND and NOT true, OR false.
//
// Tooltips (three spaces per indent level; the header keys are localised):
//   - AND at level 0, or with fewer than two children: the children's lines
//     at its own level, no header. Otherwise the header "TRIGGER_AND_STARTS"
//     (negated: "TRIGGER_OR_STARTS") and ":", the children one level deeper.
//     It holds one temporary-variable frame over the whole text.
//   - OR: always a header, "TRIGGER_OR_STARTS" (negated: "TRIGGER_AND_STARTS"),
//     with a prefix of its own on level 0 (or in mode 1); the children one
//     level deeper.
//   - NOT: the children at its own level with the negation inverted, so NOT
//     around an AND of several reads as an OR, and around an OR as an AND.
//   - IF: only the branch that applies, described as an AND; the condition
//     itself is never shown.
//
// The if/else chain. An "if" block holds its condition in "limit" and its
// triggers as children; the "else_if" and "else" blocks that follow it as
// siblings (or inside it) hang behind it, each owned by the link before it:
//
//   if = { limit = { A } X }  else_if = { limit = { B } Y }  else = { Z }
//
// The chain is X when A holds, else Y when B holds, else Z; an "if" whose
// condition fails and that has no "else" holds. Nothing may follow an "else":
// such a block is refused. The chain is walked in a loop, so a long chain
// needs no stack.

#include "triggers/trigger.h"

#include "qor_core/qor_scopedptr.h"

class CAndTrigger : public CTrigger
{
public:
  // Token "and".
  CAndTrigger();

  bool EvaluateActual(const CEventScope& Scope) const override;
  CString GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const override;
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ALL_BUT_RANDOM; }
};

class COrTrigger : public CTrigger
{
public:
  // Token "or".
  COrTrigger();

  bool EvaluateActual(const CEventScope& Scope) const override;
  CString GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const override;
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ALL_BUT_RANDOM; }
};

class CNotTrigger : public CTrigger
{
public:
  // Token "not".
  CNotTrigger();

  bool EvaluateActual(const CEventScope& Scope) const override;
  CString GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const override;
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ALL_BUT_RANDOM; }
};

// One link of an if/else chain: an "if", "else_if" or "else" block. Its
// children are the triggers that must hold when its limit holds.
class CIfTrigger : public CAndTrigger
{
public:
  // Token "and" until the reader names the link.
  CIfTrigger();
  // Deletes the links behind it, one after the other.
  ~CIfTrigger() override;

  // The AND of the first link whose limit holds; true when none does.
  bool EvaluateActual(const CEventScope& Scope) const override;
  // The lines of the link that applies; empty when none does.
  CString GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const override;
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }
  // "limit" reads the condition (a second one is refused with "Multiple
  // limits in a 'if' trigger."); "else" and "else_if" hang a new link behind
  // the last inner "if", else behind this chain (refused inside an "else",
  // and behind a chain that ends in "else": check "Valid", the block is
  // dropped); other keys are children.
  void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType) override;

  // Hangs pNew behind the last link of the chain that starts at pLink. False,
  // changing nothing, when the chain already ends in an "else".
  static bool AppendElse(CIfTrigger* pLink, CIfTrigger* pNew);

  const CAndTrigger& GetLimit() const { return _Limit; }
  // For blocks built in code.
  CAndTrigger& AccessLimit() { return _Limit; }
  const CIfTrigger* GetNext() const { return _pNext.GetRaw(); }

private:
  // The link whose limit holds in the scope, or null.
  const CIfTrigger* FindBranch(const CEventScope& Scope) const;
  bool AttachElse(CIfTrigger* pNew);

  CAndTrigger _Limit;
  TScopedPtr<CIfTrigger> _pNext;
};
