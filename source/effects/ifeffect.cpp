#include "effects/ifeffect.h"

#include "qor_core/log.h"
#include "tavo_tokens.h"

namespace
{
const bool s_bIfEffectRegistered = RegisterEffect<CIfEffect>(_if_, "a conditional effect");
}

CIfEffect::CIfEffect() = default;

CIfEffect::~CIfEffect()
{
  CIfEffect* pBranch = _pNext.Detach();
  while (pBranch != nullptr)
  {
    CIfEffect* pNext = pBranch->_pNext.Detach();
    delete pBranch;
    pBranch = pNext;
  }
}

void CIfEffect::ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType)
{
  if (nKey == _limit_)
  {
    if (GetToken() == _else_)
      Reader.ErrorAndSkipValue("Unexpected limit in an else block");
    else if (_Limit.IsEmpty())
      _Limit.Read(Reader, nScopeType);
    else
      Reader.ErrorAndSkipValue("Multiple limits in a 'if' effect.");
    return;
  }
  if (nKey != _else_ && nKey != _else_if_)
  {
    CEffect::ReadMember(Reader, nKey, nScopeType);
    return;
  }
  CIfEffect* pNew = new CIfEffect();
  pNew->SetToken(nKey);
  pNew->Read(Reader, nScopeType);
  if (AttachElse(pNew))
    return;
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
               "Else/else if not following an if or else if in %s: %i", Reader.GetFileName().c_str(),
               Reader.GetLine());
  delete pNew;
}

bool CIfEffect::AttachElse(CIfEffect* pNew)
{
  // Behind an inner "if" that this block's effects end with ...
  CIfEffect* pInnerIf = IsEmpty() ? nullptr : dynamic_cast<CIfEffect*>(GetTailData());
  if (pInnerIf != nullptr && pInnerIf->GetToken() == _if_)
    return AppendToChain(pInnerIf, pNew);
  // ... else behind this chain, which an "else" ends.
  if (GetToken() == _else_)
    return false;
  return AppendToChain(this, pNew);
}

bool CIfEffect::AppendToChain(CIfEffect* pFirst, CIfEffect* pNew)
{
  for (CIfEffect* pBranch = pFirst; pBranch != nullptr; pBranch = pBranch->_pNext.GetRaw())
  {
    if (pBranch->GetToken() == _else_)
      return false;
    if (pBranch->_pNext.IsNull())
    {
      pBranch->_pNext.Reset(pNew);
      return true;
    }
  }
  return false;
}

const CIfEffect* CIfEffect::FindBranch(const CEventScope& Scope) const
{
  for (const CIfEffect* pBranch = this; pBranch != nullptr; pBranch = pBranch->_pNext.GetRaw())
    if (pBranch->_Limit.Evaluate(Scope))
      return pBranch;
  return nullptr;
}

void CIfEffect::ExecuteActual(CEventScope& Scope) const
{
  // A later branch runs as its own Execute would: no scope kind to check
  // (any), inside this execution's frame.
  if (const CIfEffect* pBranch = FindBranch(Scope))
    pBranch->CEffect::ExecuteActual(Scope);
}

CString CIfEffect::GetDesc(CEventScope& Scope, int32_t nIndent) const
{
  const CIfEffect* pBranch = FindBranch(Scope);
  return pBranch != nullptr ? pBranch->CEffect::GetDesc(Scope, nIndent) : CString();
}

bool CIfEffect::HasMultipleDescLines(CEventScope& Scope) const
{
  const CIfEffect* pBranch = FindBranch(Scope);
  return pBranch != nullptr && pBranch->CEffect::HasMultipleDescLines(Scope);
}
