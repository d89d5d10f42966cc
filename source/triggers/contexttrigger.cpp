#include "triggers/contexttrigger.h"

#include "characters/character.h"
#include "characters/unitleader.h"
#include "eventscope.h"
#include "eventtarget.h"
#include "scoppedvariable.h"
#include "state.h"
#include "triggers/triggertooltips.h"

#include "karvanelib/localize.h"

#include "qor_core/log.h"
#include "tavo_tokens.h"

namespace
{
// The localisation markup around a highlighted name.
CString Highlight(const CString& sName)
{
  return CString("\x11Y") + sName + "\x11!";
}

CString HighlightState(int32_t nState)
{
  const CState* pState = FindTargetState(nState);
  return pState != nullptr ? Highlight(pState->GetName()) : CString();
}

CString HighlightCountry(CCountryTag Tag)
{
  return Highlight(Tag.GetTagText());
}

// The header of a "var:" target: what the variable's value names.
CString GetVariableHeader(const CEventScope& Scope, const CScopedVariable& Variable)
{
  CEventScope Named;
  SetScopeFromVariableValue(Variable.GetValue(Scope), Named);
  if (Named.GetCountryTag().GetLinkIndex() >= 1)
    return HighlightCountry(Named.GetCountryTag());
  if (Named.GetStateId() != 0)
    return HighlightState(Named.GetStateId());
  if (const CUnitLeader* pLeader = Named.GetUnitLeaderOfCharacter())
  {
    const CCharacter* pCharacter = pLeader->GetCharacter();
    const CString sName = pCharacter != nullptr ? pCharacter->GetName() : CString();
    return LocalizeWith3Args("TRIGGER_CONTEXT_LEADER", "LEADER", sName, "FLAG",
                             CString("\x12") + Named.GetCountryTag().GetTagText(), "", CString());
  }
  return CString();
}
} // namespace

CContextTrigger::CContextTrigger(const LexerToken& Key) : _pTarget(new CEventTarget(Key)) {}

CContextTrigger::~CContextTrigger() = default;

const CEventTarget& CContextTrigger::GetTarget() const
{
  return *_pTarget;
}

bool CContextTrigger::Evaluate(const CEventScope& Scope) const
{
  const CEventScope Resolved = _pTarget->Resolve(Scope);
  if (Resolved.IsValid())
    return CTrigger::Evaluate(Resolved);
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "%s: invalid event target: %s",
               GetDescription().c_str(), _pTarget->GetToken().GetString());
  return false;
}

CString CContextTrigger::GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const
{
  return CString();
}

CString CContextTrigger::GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const
{
  const CEventScope Resolved = _pTarget->Resolve(Scope);
  CString sText = GetIndent(nIndent) + GetPrefix(Scope, bNegated, nIndent, nMode) + GetScopeHeader(Scope, Resolved);
  // The members' lines without an AND header of their own.
  SVariablesGuard Guard(Resolved, false);
  if (GetSize() < 2)
    return sText + ": " + CTrigger::GetDesc(Resolved, bNegated, 0, TRIGGER_DESC_NO_PREFIX);
  return sText + ":\n" + CTrigger::GetDesc(Resolved, bNegated, nIndent + 1, TRIGGER_DESC_NORMAL);
}

CString CContextTrigger::GetScopeHeader(const CEventScope& Scope, const CEventScope& Resolved) const
{
  const CEventTarget& Target = *_pTarget;
  if (Target.GetVariable().IsSet())
    return GetVariableHeader(Scope, Target.GetVariable());
  if (Target.GetCountry().IsSet())
  {
    const CCountryTag Tag = Target.GetCountry().GetValue();
    if (Tag.GetLinkIndex() >= 1)
      return HighlightCountry(Tag);
  }
  if (const CCharacter* pCharacter = Target.GetCharacter(Scope))
    return Highlight(pCharacter->GetName());
  if (Target.GetNumber() != 0)
    return HighlightState(Target.GetNumber());
  switch (Target.GetToken().GetType())
  {
  case _owner_:
    return LocalizeKeyInScope(Scope, "TRIGGER_OWNER");
  case _controller_:
    return LocalizeKeyInScope(Scope, "TRIGGER_CONTROLLER");
  case _capital_scope_:
    return LocalizeKeyInScope(Scope, "TRIGGER_CAPITAL");
  case _overlord_:
    return LocalizeKeyInScope(Scope, "TRIGGER_OVERLORD");
  case _faction_leader_:
    return LocalizeKeyInScope(Scope, "TRIGGER_FACTION_LEADER");
  case _occupied_:
    return LocalizeKeyInScope(Scope, "TRIGGER_OCCUPIED");
  default:
    break;
  }
  if (Resolved.GetStateId() != 0)
    return HighlightState(Resolved.GetStateId());
  if (Resolved.GetCountryTag().GetLinkIndex() >= 1)
    return HighlightCountry(Resolved.GetCountryTag());
  return CString();
}
