#include "ingameidlerutils.h"

#include <algorithm>
#include <cstddef>

void PrioritizeFile(std::span<const CString> Priorities, CQorArray<CString>& Files)
{
  // Ranks are found again on every comparison: the lists in use are short
  // (a dozen names), so a linear search beats building a lookup first.
  const auto Rank = [Priorities](const CString& sName) -> std::size_t
  {
    for (std::size_t i = 0; i < Priorities.size(); ++i)
    {
      if (Priorities[i] == sName)
        return i;
    }
    return Priorities.size();
  };

  std::stable_sort(Files.GetIterStart(), Files.GetIterEnd(),
                   [&Rank](const CString& sLeft, const CString& sRight) { return Rank(sLeft) < Rank(sRight); });
}
