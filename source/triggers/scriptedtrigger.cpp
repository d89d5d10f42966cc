#include "triggers/scriptedtrigger.h"

CScriptedTrigger::CScriptedTrigger(const CTrigger* pDefinition) : _pDefinition(pDefinition)
{
}

const char* CScriptedTrigger::GetName() const
{
  return _pDefinition != nullptr ? _pDefinition->GetName() : "null_trigger";
}

bool CScriptedTrigger::EvaluateActual(const CEventScope& Scope) const
{
  // A reference is only made for a definition; without one nothing holds.
  if (_pDefinition == nullptr)
    return false;
  return _pDefinition->Evaluate(Scope) == GetValue();
}

CString CScriptedTrigger::GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const
{
  if (_pDefinition == nullptr)
    return CString();
  return _pDefinition->GetDesc(Scope, bNegated == GetValue(), nIndent, nMode);
}

bool CScriptedTrigger::Visit(TriggerVisitor Visitor) const
{
  if (_pDefinition == nullptr)
    return true;
  return _pDefinition->Visit(Visitor);
}

CString CScriptedTrigger::GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const
{
  return CString();
}
