#pragma once
// CAutomatedStatisticsRecord: one sample of the automated statistics, the
// measured values that the metric functions (automatedstatisticsmetrics.h)
// add to it, each a label, a unit and a whole number:
//
//   CAutomatedStatisticsRecord Record;
//   FindProgramMetric("memory_usage")(Record);   // ("Memory Usage", "MiB", n)
//
// Entries keep the order in which they were added. A record belongs to the
// thread that fills it.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>

class CAutomatedStatisticsRecord
{
public:
  struct SEntry
  {
    CString sLabel;
    CString sUnit;
    int32_t nValue = 0;
  };

  void AddEntry(const CString& sLabel, const CString& sUnit, int32_t nValue);
  const CQorArray<SEntry>& GetEntries() const { return _Entries; }

private:
  CQorArray<SEntry> _Entries;
};
