#include "triggers/customtriggertooltiptrigger.h"

#include "textbase.h"

#include "karvanelib/localize.h"
#include "qor_localize/qor_localize.h"
#include "qor_parser/reader.h"

#include "tavo_tokens.h"

namespace
{
const bool s_bCustomTriggerTooltipRegistered = RegisterTrigger<CCustomTriggerTooltipTrigger>(
    _custom_trigger_tooltip_,
    "Works as an and-trigger with a custom tooltip. will check if KEY_NOT first if it is inside NOT = { }");
}

void CCustomTriggerTooltipTrigger::ReadMember(CReader& Reader, int32_t nKey, int32_t nScopeType)
{
  if (nKey != _tooltip_)
  {
    CTrigger::ReadMember(Reader, nKey, nScopeType);
    return;
  }
  if (!Reader.RefuseBlockValue())
    Reader.ReadString(_sTooltip);
}

CString CCustomTriggerTooltipTrigger::GetDesc(const CEventScope& /*Scope*/, bool /*bNegated*/, int32_t /*nIndent*/,
                                              int32_t /*nMode*/) const
{
  return CString();
}

CString CCustomTriggerTooltipTrigger::GetOwnDesc(const CEventScope& Scope, bool bNegated, int32_t /*nIndent*/) const
{
  const CString sNegatedKey = _sTooltip + "_NOT";
  const CString& sKey = bNegated && HasLocalizationStr(sNegatedKey) ? sNegatedKey : _sTooltip;
  CString sLocalized;
  CString sText = LocalizeInScope(Scope, Localize(sLocalized, sKey.c_str()));
  if (!sText.IsEmpty() && !sText.EndsWith("\n"))
    sText += "\n";
  return sText;
}
