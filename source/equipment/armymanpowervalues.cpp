#include "equipment/armymanpowervalues.h"

#include "country.h"
#include "countrymanpower.h"

void CArmyManpowerValues::Add(CCountryTag Supplier, int32_t nAmount)
{
  for (SEntry& Entry : _Entries)
  {
    if (Entry._Supplier == Supplier)
    {
      Entry._nAmount += nAmount;
      return;
    }
  }
  _Entries.PushBack({Supplier, nAmount});
}

int64_t CArmyManpowerValues::GetTotal() const
{
  int64_t nTotal = 0;
  for (const SEntry& Entry : _Entries)
    nTotal += Entry._nAmount;
  return nTotal;
}

void CArmyManpowerValues::Return(CFixedPoint Factor, uint32_t nFlags)
{
  for (int32_t i = _Entries.GetSize() - 1; i >= 0; --i)
  {
    const SEntry Entry = _Entries[i];
    _Entries.RemoveRange(i, i + 1);
    CCountry* pSupplier = Entry._Supplier.IsValid() ? Entry._Supplier.AccessCountry() : nullptr;
    if (pSupplier != nullptr)
      pSupplier->AccessManpower().AddManpowerWithFlags(
          static_cast<int32_t>(static_cast<int64_t>(Entry._nAmount) * Factor.GetRaw() / 1000), nFlags);
  }
}
