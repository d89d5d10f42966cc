#pragma once
// CIfEffect: "if" with its "else_if" and "else" branches, which runs the
// first branch of its chain whose condition ("limit", a trigger block) holds:
//
//   if = { limit = { A } X }  else_if = { limit = { B } Y }  else = { Z }
//
// Each branch is a CIfEffect whose token says which keyword it is; the "if"
// is a child of the enclosing block and owns the next branch, which owns the
// one after it. "else_if" and "else" blocks come as the next members of the
// enclosing block (CEffect::ReadMember) or inside the "if" block; nothing may
// follow an "else". An "else" has no limit, and an empty limit holds. The
// tooltip describes the branch that the limits choose when it is built; no
// branch, no text. The chain is walked in a loop, so a long chain needs no
// stack.

#include "effects/effect.h"
#include "triggers/logicaltriggers.h"

#include "qor_core/qor_scopedptr.h"

class CIfEffect : public CEffect
{
public:
  CIfEffect();
  // Deletes the branches behind it, one after the other.
  ~CIfEffect() override;

  // "limit" reads the condition ("Unexpected limit in an else block" in an
  // "else"; a second one after a limit with triggers: "Multiple limits in a
  // 'if' effect."); "else" and "else_if" hang a new branch behind the last
  // inner "if", else behind this chain (refused inside an "else" and behind a
  // chain that ends in "else": "Else/else if not following an if or else if
  // in %s: %i", the branch is dropped); other keys are effects.
  void ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType) override;
  CString GetDesc(CEventScope& Scope, int32_t nIndent) const override;
  bool HasMultipleDescLines(CEventScope& Scope) const override;
  void ExecuteActual(CEventScope& Scope) const override;

  // Hangs pNew behind the last branch of the chain that starts at pFirst.
  // False, changing nothing, when the chain already ends in an "else".
  static bool AppendToChain(CIfEffect* pFirst, CIfEffect* pNew);

  const CAndTrigger& GetLimit() const { return _Limit; }
  // For blocks built in code.
  CAndTrigger& AccessLimit() { return _Limit; }
  const CIfEffect* GetNext() const { return _pNext.GetRaw(); }

private:
  // The branch whose limit holds in the scope, or null.
  const CIfEffect* FindBranch(const CEventScope& Scope) const;
  bool AttachElse(CIfEffect* pNew);

  CAndTrigger _Limit;
  TScopedPtr<CIfEffect> _pNext;
};
