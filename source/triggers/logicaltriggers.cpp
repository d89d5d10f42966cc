#include "triggers/logicaltriggers.h"

#include "karvanelib/localize.h"

#include "tavo_tokens.h"

namespace
{
const bool s_bAndRegistered = RegisterTrigger<CAndTrigger>(_and_, "all inside trigger must be true");
} // namespace

CAndTrigger::CAndTrigger()
{
  SetToken(_and_);
}

bool CAndTrigger::EvaluateActual(const CEventScope& Scope) const
{
  for (const CTrigger* pChild : *this)
    if (!pChild->Evaluate(Scope))
      return false;
  return true;
}

CString CAndTrigger::GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const
{
  if (nIndent <= 0 || GetSize() < 2)
    return CTrigger::GetDesc(Scope, bNegated, nIndent, nMode);
  CString sHeader;
  Localize(sHeader, bNegated ? "TRIGGER_OR_STARTS" : "TRIGGER_AND_STARTS");
  return GetIndent(nIndent) + sHeader + ":\n" + CTrigger::GetDesc(Scope, bNegated, nIndent + 1, TRIGGER_DESC_NORMAL);
}

CString CAndTrigger::GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const
{
  return CString();
}
