#include "qor_core/scriptcontextrecord.h"

#include "qor_core/thread/qor_thread.h"

#include <atomic>

namespace
{
std::atomic<bool> s_bScriptContextEnabled{false};

// Written on the main thread only.
CString& AccessCurrentScriptObject()
{
  static CString s_sScriptObject;
  return s_sScriptObject;
}
} // namespace

bool CScriptContextRecord::IsEnabled()
{
  return s_bScriptContextEnabled.load(std::memory_order_relaxed);
}

void CScriptContextRecord::SetEnabled(bool bEnabled)
{
  s_bScriptContextEnabled.store(bEnabled, std::memory_order_relaxed);
}

void CScriptContextRecord::SetCurrentScriptObject(const CString& sDescription)
{
  if (ThreadIsMainThread() && !sDescription.IsEmpty())
    AccessCurrentScriptObject() = sDescription;
}

void CScriptContextRecord::ClearCurrentScriptObject()
{
  if (ThreadIsMainThread())
    AccessCurrentScriptObject().Clear();
}

const CString& CScriptContextRecord::GetCurrentScriptObject()
{
  return AccessCurrentScriptObject();
}
