#include "qor_core/scriptcontextrecord.h"

#include "qor_core/thread/qor_thread.h"

#include <atomic>

namespace
{
std::atomic<bool> s_bEnabled{false};

// Written on the main thread only.
CString& AccessScriptObject()
{
  static CString s_sScriptObject;
  return s_sScriptObject;
}
} // namespace

bool CScriptContextRecord::IsEnabled()
{
  return s_bEnabled.load(std::memory_order_relaxed);
}

void CScriptContextRecord::SetEnabled(bool bEnabled)
{
  s_bEnabled.store(bEnabled, std::memory_order_relaxed);
}

void CScriptContextRecord::SetCurrentScriptObject(const CString& sDescription)
{
  if (ThreadIsMainThread() && !sDescription.IsEmpty())
    AccessScriptObject() = sDescription;
}

void CScriptContextRecord::ClearCurrentScriptObject()
{
  if (ThreadIsMainThread())
    AccessScriptObject().Clear();
}

const CString& CScriptContextRecord::GetCurrentScriptObject()
{
  return AccessScriptObject();
}
