#pragma once
// CCustomTriggerTooltipTrigger: "custom_trigger_tooltip", an AND block whose
// members are shown as one localised line instead of their own:
//
//   custom_trigger_tooltip = {
//       tooltip = MY_CONDITION_TT        <- the line's localisation key
//       has_war = yes                    <- the members, tested as an AND
//   }
//
// Inside a NOT the key followed by "_NOT" is shown when the localisation has
// it. Without a "tooltip" the line is empty, so the block shows nothing while
// its members still decide.

#include "triggers/logicaltriggers.h"

class CCustomTriggerTooltipTrigger : public CAndTrigger
{
public:
  // "tooltip" takes the key; other keys are members.
  void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType) override;
  // Empty: the members are not shown.
  CString GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const override;
  // The key (or its "_NOT" form) localised and expanded in the scope, ending
  // in a newline unless empty.
  CString GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent) const override;
  int32_t GetSupportedScopes() const override { return 0; }
  int32_t GetSupportedTargets() const override { return SUPPORTED_TARGET_NONE; }

  const CString& GetTooltipKey() const { return _sTooltip; }

private:
  CString _sTooltip;
};
