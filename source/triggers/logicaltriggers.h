#pragma once
// The logical triggers. CAndTrigger (all children hold) is also the usual
// root of a trigger block that a definition reads (the level requirements of
// equipment upgrades, the limits of modules) and the base of the triggers
// that hold a block.
//
// Evaluation goes through the children in script order and stops at the
// first that fails; an empty AND holds.
//
// Tooltip: at level 0, or with fewer than two children, the children's lines
// at its own level, no header; otherwise the header "TRIGGER_AND_STARTS"
// (negated: "TRIGGER_OR_STARTS") and ":", the children one level deeper.
//
// So far the AND; OR, NOT and the if/else chain join it with the trigger
// subsystem.

#include "triggers/trigger.h"

class CAndTrigger : public CTrigger
{
public:
  // Token "and".
  CAndTrigger();

  bool EvaluateActual(const CEventScope& Scope) const override;
  CString GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const override;
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return 0; }
};
