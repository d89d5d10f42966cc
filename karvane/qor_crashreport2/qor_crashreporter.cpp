#include "qor_crashreport2/qor_crashreporter.h"

#include "qor_core/qorarray.h"
#include "qor_core/thread/qor_thread_util.h"

#include <utility>

namespace
{
struct SReport
{
  CMutex _Lock{"crash report"};
  CQorArray<std::pair<CString, CString>> _Values;
};

SReport& AccessReport()
{
  static SReport s_Report;
  return s_Report;
}
} // namespace

void CQorCrashReporter::SetValue(const char* pszKey, const char* pszValue)
{
  SReport& Report = AccessReport();
  const CString sKey(pszKey != nullptr ? pszKey : "");
  const CString sValue(pszValue != nullptr ? pszValue : "");
  CScopedLock<CMutex> Lock(&Report._Lock);
  for (std::pair<CString, CString>& Entry : Report._Values)
  {
    if (Entry.first == sKey)
    {
      Entry.second = sValue;
      return;
    }
  }
  Report._Values.PushBack(std::make_pair(sKey, sValue));
}

CString CQorCrashReporter::GetValue(const char* pszKey)
{
  SReport& Report = AccessReport();
  const CString sKey(pszKey != nullptr ? pszKey : "");
  CScopedLock<CMutex> Lock(&Report._Lock);
  for (const std::pair<CString, CString>& Entry : Report._Values)
    if (Entry.first == sKey)
      return Entry.second;
  return CString();
}

void CQorCrashReporter::Clear()
{
  SReport& Report = AccessReport();
  CScopedLock<CMutex> Lock(&Report._Lock);
  Report._Values.Clear();
}
