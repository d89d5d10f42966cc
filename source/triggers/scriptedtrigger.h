#pragma once
// CScriptedTrigger: a reference to a scripted trigger (scriptedtriggerdatabase.h)
// in a trigger block: the definition's name as the key and "yes" or "no" as
// the value.
//
//   is_big_power = yes     holds when the definition holds
//   is_big_power = no      holds when it does not
//
// The block reader makes one for a key that names a definition with a body
// (trigger.h, ReadMember); the reference points to the definition, which the
// database owns. Its tooltip is the definition's lines, negated under "no"
// (and shown as they are for a "no" inside a NOT); it has no line of its own.

#include "triggers/assigntriggers.h"

class CScriptedTrigger : public CBoolTrigger
{
public:
  // Value "no" until read. The definition must outlive the reference.
  explicit CScriptedTrigger(const CTrigger* pDefinition);

  // The definition's name; "null_trigger" without one.
  const char* GetName() const override;
  bool EvaluateActual(const CEventScope& Scope) const override;
  CString GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const override;
  // The definition's tree (the reference itself is not visited); true
  // without a definition.
  bool Visit(TriggerVisitor Visitor) const override;
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }

  const CTrigger* GetDefinition() const { return _pDefinition; }

private:
  const CTrigger* _pDefinition; // not owned
};
