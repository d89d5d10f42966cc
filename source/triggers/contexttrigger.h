#pragma once
// CContextTrigger: a block whose key names a target instead of a keyword
// ("owner = { ... }", "GER = { ... }", "event_target:x.capital_scope =
// { ... }"). The trigger base makes one for a key that parses as a usable
// target (eventtarget.h) followed by a block, and reads the block for the
// target's scope kind. Evaluation resolves the target from the current scope
// each time and ANDs the members in the resolved scope; a target that does
// not resolve makes the block false ("%s: invalid event target: %s").
//
// Tooltip: a header naming the target (a highlighted tag or state name, a
// leader, or "TRIGGER_OWNER", "TRIGGER_CAPITAL" ...), then ":" and the
// members one level deeper; a single member follows ": " on the same line,
// without indentation or prefix.
//
// Nothing is written while evaluating: one block may be evaluated on several
// threads at once.

#include "triggers/logicaltriggers.h"

#include "qor_core/qor_scopedptr.h"

class CEventTarget;
class LexerToken;

class CContextTrigger : public CAndTrigger
{
public:
  // The target parsed from the key.
  explicit CContextTrigger(const LexerToken& Key);
  ~CContextTrigger() override;

  bool Evaluate(const CEventScope& Scope) const override;
  CString GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const override;
  // A scope holding any object.
  int32_t GetSupportedScopes() const override { return 0x1FE; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_ALL_BUT_RANDOM; }
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;

  // The text that names the target in the tooltip.
  CString GetScopeHeader(const CEventScope& Scope, const CEventScope& Resolved) const;

  const CEventTarget& GetTarget() const;

private:
  TScopedPtr<CEventTarget> _pTarget;
};
