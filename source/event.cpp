#include "event.h"

#include "effects/effect.h"
#include "eventscope.h"
#include "textbase.h"

#include "karvanelib/localize.h"

#include "qor_core/cruderandom.h"
#include "qor_core/qorstopwatch.h"

CEventOption::CEventOption() = default;

CEventOption::~CEventOption() = default;

void CEventOption::SetEffect(CEffect* pEffect) { _pEffect = TScopedPtr<CEffect>(pEffect); }

CString CEventOption::GetLocalizedName(const CEventScope& Scope) const
{
  if (_sName.IsEmpty())
    return CString();
  CString sText;
  return LocalizeInScope(Scope, Localize(sText, _sName.c_str()));
}

CString PickEventText(const CQorArray<SEventText>& Entries, const CEventScope& Scope, bool bRandom)
{
  if (Entries.IsEmpty())
    return CString();
  if (Entries.GetSize() == 1)
    return Entries[0].sKey;
  CQorArray<const CString*> Kept;
  for (const SEventText& Entry : Entries)
    if (Entry.pCondition.GetRaw() == nullptr || Entry.pCondition->Evaluate(Scope))
      Kept.PushBack(&Entry.sKey);
  if (Kept.IsEmpty())
    return Entries[0].sKey;
  if (!bRandom)
    return *Kept[0];
  // Texts are no part of the synchronised game: a generator of its own.
  int32_t nSeed = 0;
  SeedFromPerformanceCounter(&nSeed);
  CCrudeRandom Random(nSeed);
  return *Kept[static_cast<int32_t>(Random.Next() % static_cast<uint32_t>(Kept.GetSize()))];
}

CEvent::CEvent(int32_t nNumber) : CReferenceObject(CID(EVENT_ID_TYPE, nNumber)), _MeanTimeToHappen(0)
{
}

CEvent::~CEvent() = default;

CEventOption& CEvent::AddOption()
{
  _Options.PushBack(TScopedPtr<CEventOption>(new CEventOption()));
  return *_Options.GetTailData();
}

void CEvent::AddTitle(const CString& sKey, CAndTrigger* pCondition)
{
  SEventText* pText = _Titles.PushBack(SEventText());
  pText->sKey = sKey;
  pText->pCondition = TScopedPtr<CAndTrigger>(pCondition);
}

void CEvent::AddDescription(const CString& sKey, CAndTrigger* pCondition)
{
  SEventText* pText = _Descriptions.PushBack(SEventText());
  pText->sKey = sKey;
  pText->pCondition = TScopedPtr<CAndTrigger>(pCondition);
}

bool CEvent::IsTriggered(const CEventScope& Scope) const { return _Trigger.Evaluate(Scope); }

bool CEvent::IsMajorTriggered(const CEventScope& Scope) const { return _MajorTrigger.Evaluate(Scope); }

int32_t CEvent::GetMTTHChance(const CEventScope& Scope, int32_t nIntervalDays) const
{
  return _MeanTimeToHappen.GetChancePerCheck(Scope, nIntervalDays);
}

void CEvent::ExecuteImmediate(CEventScope& Scope) const
{
  if (const CEffect* pEffect = _Immediate.GetEffect())
    pEffect->Execute(Scope);
}

const CEventOption* CEvent::GetBlock(int32_t nOption) const
{
  if (nOption < 0)
    return &_Immediate;
  return nOption < _Options.GetSize() ? _Options[nOption].GetRaw() : nullptr;
}

void CEvent::Execute(CEventScope& Scope, int32_t nOption) const
{
  const CEventOption* pBlock = GetBlock(nOption);
  if (pBlock != nullptr && pBlock->GetEffect() != nullptr)
    pBlock->GetEffect()->Execute(Scope);
}

CString CEvent::GetTitle(const CEventScope& Scope) const
{
  const CString sKey = PickEventText(_Titles, Scope, true);
  if (sKey.IsEmpty())
    return CString();
  CString sText;
  return LocalizeInScope(Scope, Localize(sText, sKey.c_str()));
}

CString CEvent::GetDescText(const CEventScope& Scope) const
{
  const CString sKey = PickEventText(_Descriptions, Scope, true);
  if (sKey.IsEmpty())
    return CString();
  CString sText;
  return LocalizeInScope(Scope, Localize(sText, sKey.c_str()));
}

CString CEvent::GetTitleKey() const { return _Titles.IsEmpty() ? CString() : _Titles[0].sKey; }

CString CEvent::GetEffectDesc(CEventScope& Scope, int32_t nOption) const
{
  const CEventOption* pBlock = GetBlock(nOption);
  if (pBlock == nullptr || pBlock->GetEffect() == nullptr)
    return CString();
  return pBlock->GetEffect()->GetDesc(Scope, 0).Trim();
}

CString CEvent::GetDebugName() const
{
  if (!_Location.IsSet())
    return _sDebugName;
  CString sName = _Location->GetText();
  if (!_sDebugName.IsEmpty())
    sName += ": " + _sDebugName;
  return sName;
}
