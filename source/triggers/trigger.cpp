#include "triggers/trigger.h"

#include "variables.h"

#include "karvanelib/localize.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"

#include "qor_core/assert.h"
#include "qor_core/qordefval.h"

// CTrigger ------------------------------------------------------------------------

CTrigger::~CTrigger()
{
  for (CTrigger* pChild : *this)
    delete pChild;
}

const char* CTrigger::GetName() const
{
  if (_nToken <= 0)
    return " ";
  return CLexer::GetTokenText(_nToken).c_str();
}

bool CTrigger::Evaluate(const CEventScope& Scope) const
{
  return EvaluateActual(Scope);
}

bool CTrigger::Read(CReader& Reader, int32_t nScopeType)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Non assign trigger is not enclosed in {}");
    return false;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return false;
  while (Reader.NextInBlock())
    if (Reader.ReadStatement(false))
      ReadMember(Reader, Reader.GetLeft().GetType(), nScopeType);
  return true;
}

void CTrigger::ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType)
{
  const CTriggerEntryBase* pEntry = CTriggerDataBase::GetInstance().Find(nKey);
  if (pEntry == nullptr)
  {
    Reader.ErrorAndSkipValue("Unknown trigger-type");
    return;
  }
  CTrigger* pChild = pEntry->Create();
  pChild->SetToken(nKey);
  pChild->Read(Reader, nScopeType);
  PushBack(pChild);
}

CString CTrigger::GetIndent(int32_t nIndent)
{
  CString sIndent;
  for (int32_t i = 0; i < nIndent; ++i)
    sIndent += "   ";
  return sIndent;
}

CString CTrigger::GetPrefix(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const
{
  CString sPrefix;
  if ((nIndent == 0 || nMode == TRIGGER_DESC_PREFIX_ALL) && nMode != TRIGGER_DESC_NO_PREFIX)
    Localize(sPrefix, Evaluate(Scope) == bNegated ? "TRIGGER_UNFULLFILLED_PREFIX" : "TRIGGER_FULLFILLED_PREFIX");
  return sPrefix;
}

CString CTrigger::GetDesc(const CEventScope& Scope, bool bNegated, int32_t nIndent, int32_t nMode) const
{
  CString sText;
  const int32_t nChildMode = nMode == TRIGGER_DESC_NO_PREFIX ? TRIGGER_DESC_NO_PREFIX : TRIGGER_DESC_NORMAL;
  for (const CTrigger* pChild : *this)
  {
    const CString sOwn = pChild->GetOwnDesc(Scope, bNegated, nIndent);
    if (!sOwn.IsEmpty())
      sText += GetIndent(nIndent) + pChild->GetPrefix(Scope, bNegated, nIndent, nMode) + sOwn;
    sText += pChild->GetDesc(Scope, bNegated, nIndent, nChildMode);
  }
  return sText;
}

// The registry ---------------------------------------------------------------------

CTriggerEntryBase::~CTriggerEntryBase() = default;

CTriggerDataBase& CTriggerDataBase::GetInstance()
{
  static CTriggerDataBase s_Instance;
  return s_Instance;
}

CTriggerDataBase::~CTriggerDataBase()
{
  for (SEntry& Entry : _Entries)
    delete Entry.pEntry;
}

void CTriggerDataBase::Add(int32_t nToken, CTriggerEntryBase* pEntry)
{
  for (SEntry& Entry : _Entries)
  {
    if (Entry.nToken != nToken)
      continue;
    QOR_ASSERT_FAIL("Trigger token registered twice");
    delete Entry.pEntry;
    Entry.pEntry = pEntry;
    return;
  }
  _Entries.PushBack({nToken, pEntry});
}

const CTriggerEntryBase* CTriggerDataBase::Find(int32_t nToken) const
{
  for (const SEntry& Entry : _Entries)
    if (Entry.nToken == nToken)
      return Entry.pEntry;
  return nullptr;
}
