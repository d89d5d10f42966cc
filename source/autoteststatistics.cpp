#include "autoteststatistics.h"

CAutotestStatistics& CAutotestStatistics::GetInstance()
{
  static CAutotestStatistics s_Statistics;
  return s_Statistics;
}
