#pragma once
// CArmyManpowerValues: where a division's manpower came from. Each entry is a
// country that supplied men and how many; a division fielded with foreign
// volunteers or lent manpower lists several. When the division is disbanded
// the men go back to the countries that gave them (Return); when it is
// destroyed they are lost (Clear).
//
// Main thread only.

#include "countrytag.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"

#include <cstdint>

class CArmyManpowerValues
{
public:
  struct SEntry
  {
    CCountryTag _Supplier;
    int32_t _nAmount = 0;
  };

  // Adds to the supplier's entry, or appends one.
  void Add(CCountryTag Supplier, int32_t nAmount);
  const CQorArray<SEntry>& GetEntries() const { return _Entries; }
  int64_t GetTotal() const;

  // From the last entry to the first: the supplier's country gets its amount
  // x Factor (truncated toward zero) through CCountryManpower::AddManpowerWithFlags
  // with nFlags, and the entry goes. A supplier whose tag names no country
  // gets nothing. The list is empty afterwards.
  void Return(CFixedPoint Factor, uint32_t nFlags);
  // Forgets every entry; nobody gets anything back.
  void Clear() { _Entries.Clear(); }

private:
  CQorArray<SEntry> _Entries;
};
