#include "textbase.h"

CString LocalizeInScope(const CEventScope& /*Scope*/, const CString& sText)
{
  return sText;
}
