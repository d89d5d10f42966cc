#include "triggers/logicaltriggers.h"

#include "scoppedvariable.h"

#include "karvanelib/localize.h"

#include "qor_core/assert.h"
#include "tavo_tokens.h"

namespace
{
const bool s_bAndRegistered = RegisterTrigger<CAndTrigger>(_and_, "all inside trigger must be true");
const bool s_bNotRegistered = RegisterTrigger<CNotTrigger>(_not_, "negates content of trigger");
const bool s_bOrRegistered =
    RegisterTrigger<COrTrigger>(_or_, "at least one entry inside trigger must be true");
const bool s_bIfRegistered = RegisterTrigger<CIfTrigger>(
    _if_, "if_, CIfTrigger, A conditional trigger\nif = { limit = { <triggers> } <trigger> }");

// The header line of a block: indentation, the localised key and ":".
CString LogicalBlockHeader(int32_t nIndent, const char* pszKey)
{
  CString sKey;
  Localize(sKey, pszKey);
  return CTrigger::GetIndent(nIndent) + sKey + ":\n";
}

bool AreAllChildrenTrue(const CTrigger& Trigger, const CEventScope& Scope)
{
  for (int32_t i = 0; i < Trigger.GetSize(); ++i)
    if (!Trigger[i]->Evaluate(Scope))
      return false;
  return true;
}
} // namespace

// AND ------------------------------------------------------------------------

CAndTrigger::CAndTrigger()
{
  SetToken(_and_);
}

bool CAndTrigger::EvaluateActual(const CEventScope& Scope) const
{
  return AreAllChildrenTrue(*this, Scope);
}

CString CAndTrigger::GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const
{
  // One frame for the whole text: the evaluations behind the prefixes share it.
  SVariablesGuard Guard(Scope, false);
  if (nIndent <= 0 || GetSize() < 2)
    return CTrigger::GetDesc(Scope, bNegated, nIndent, nMode);
  return LogicalBlockHeader(nIndent, bNegated ? "TRIGGER_OR_STARTS" : "TRIGGER_AND_STARTS") +
         CTrigger::GetDesc(Scope, bNegated, nIndent + 1, TRIGGER_DESC_NORMAL);
}

CString CAndTrigger::GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const
{
  return CString();
}

// OR -------------------------------------------------------------------------

COrTrigger::COrTrigger()
{
  SetToken(_or_);
}

bool COrTrigger::EvaluateActual(const CEventScope& Scope) const
{
  for (int32_t i = 0; i < GetSize(); ++i)
    if ((*this)[i]->Evaluate(Scope))
      return true;
  return false;
}

CString COrTrigger::GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const
{
  CString sKey;
  Localize(sKey, bNegated ? "TRIGGER_AND_STARTS" : "TRIGGER_OR_STARTS");
  return GetIndent(nIndent) + GetPrefix(Scope, bNegated, nIndent, nMode) + sKey + ":\n" +
         CTrigger::GetDesc(Scope, bNegated, nIndent + 1, TRIGGER_DESC_NORMAL);
}

CString COrTrigger::GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const
{
  return CString();
}

// NOT ------------------------------------------------------------------------

CNotTrigger::CNotTrigger()
{
  SetToken(_not_);
}

bool CNotTrigger::EvaluateActual(const CEventScope& Scope) const
{
  for (int32_t i = 0; i < GetSize(); ++i)
    if ((*this)[i]->Evaluate(Scope))
      return false;
  return true;
}

CString CNotTrigger::GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t /*nMode*/) const
{
  return CTrigger::GetDesc(Scope, !bNegated, nIndent, TRIGGER_DESC_NORMAL);
}

CString CNotTrigger::GetOwnDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/) const
{
  return CString();
}

// IF -------------------------------------------------------------------------

CIfTrigger::CIfTrigger() = default;

CIfTrigger::~CIfTrigger()
{
  // Link by link: a chain may be longer than the stack is deep.
  CIfTrigger* pLink = _pNext.Detach();
  while (pLink != nullptr)
  {
    CIfTrigger* pNext = pLink->_pNext.Detach();
    delete pLink;
    pLink = pNext;
  }
}

const CIfTrigger* CIfTrigger::FindBranch(const CEventScope& Scope) const
{
  // Each later link is taken as its own Evaluate would: no scope kind to
  // check (any), the frame of this evaluation, then its limit.
  for (const CIfTrigger* pLink = this; pLink != nullptr; pLink = pLink->_pNext.GetRaw())
    if (pLink->_Limit.Evaluate(Scope))
      return pLink;
  return nullptr;
}

bool CIfTrigger::EvaluateActual(const CEventScope& Scope) const
{
  const CIfTrigger* pBranch = FindBranch(Scope);
  return pBranch == nullptr || pBranch->CAndTrigger::EvaluateActual(Scope);
}

CString CIfTrigger::GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const
{
  const CIfTrigger* pBranch = FindBranch(Scope);
  if (pBranch == nullptr)
    return CString();
  return pBranch->CAndTrigger::GetDesc(Scope, bNegated, nIndent, nMode);
}

void CIfTrigger::ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType)
{
  if (nKey == _limit_)
  {
    if (!_Limit.IsEmpty())
    {
      Reader.ErrorAndSkipValue("Multiple limits in a 'if' trigger.");
      return;
    }
    _Limit.Read(Reader, nScopeType);
    return;
  }
  if (nKey != _else_ && nKey != _else_if_)
  {
    CTrigger::ReadMember(Reader, nKey, nScopeType);
    return;
  }
  CIfTrigger* pNew = new CIfTrigger();
  pNew->Read(Reader, nScopeType);
  const bool bValid = AttachElse(pNew);
  QOR_ASSERT_MSG(bValid, "Valid");
  if (!bValid)
    delete pNew;
}

bool CIfTrigger::AttachElse(CIfTrigger* pNew)
{
  // Behind an inner "if" that this block's members end with ...
  CIfTrigger* pInnerIf = IsEmpty() ? nullptr : dynamic_cast<CIfTrigger*>(GetTailData());
  if (pInnerIf != nullptr && pInnerIf->GetToken() == _if_)
    return AppendElse(pInnerIf, pNew);
  // ... else behind this chain, which an "else" block ends.
  if (GetToken() == _else_)
    return false;
  return AppendElse(this, pNew);
}

bool CIfTrigger::AppendElse(CIfTrigger* pLink, CIfTrigger* pNew)
{
  for (; pLink != nullptr; pLink = pLink->_pNext.GetRaw())
  {
    if (pLink->GetToken() == _else_)
      return false;
    if (pLink->_pNext.IsNull())
    {
      pLink->_pNext.Reset(pNew);
      return true;
    }
  }
  return false;
}
