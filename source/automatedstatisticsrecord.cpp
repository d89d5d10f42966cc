#include "automatedstatisticsrecord.h"

void CAutomatedStatisticsRecord::AddEntry(const CString& sLabel, const CString& sUnit, int32_t nValue)
{
  _Entries.PushBack({sLabel, sUnit, nValue});
}
