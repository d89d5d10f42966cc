#include "gameitemdatabasehelper.h"

#include "qor_core/qorarray.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <climits>
#include <cstdint>

namespace
{
struct SItem
{
  int32_t nValue = -1;
};

CQorArray<SItem> Items(int32_t nCount)
{
  CQorArray<SItem> aItems;
  for (int32_t i = 0; i < nCount; ++i)
    aItems.PushBack(SItem{i * 10});
  return aItems;
}
} // namespace

TEST_CASE("An item lookup answers with the null object at index 0 for none and for any bad index", "[gameitemdatabasehelper]")
{
  const CQorArray<SItem> aItems = Items(3);
  struct SCase
  {
    int32_t nIndex;
    int32_t nValue;
  };
  const SCase Case = GENERATE(values<SCase>({{0, 0}, {1, 10}, {2, 20}, {3, 0}, {-1, 0}, {INT_MAX, 0}, {INT_MIN, 0}}));
  CAPTURE(Case.nIndex);
  CAssertCapture Capture;
  const SItem& Item = GetGameItem(aItems, Case.nIndex);
  CHECK(Item.nValue == Case.nValue);
  CHECK(&Item == &aItems[Case.nValue / 10]);
  CHECK(Capture.Count() == 0);
}

TEST_CASE("An item array without its null object is reported and answers with a default item", "[gameitemdatabasehelper]")
{
  const CQorArray<SItem> aEmpty;
  CAssertCapture Capture;
  CHECK(GetGameItem(aEmpty, 0).nValue == -1);
  CHECK(GetGameItem(aEmpty, 5).nValue == -1);
  CHECK(Capture.Count("( Array.GetSize() > 0 ) && \"Array should be at least 1 element, did you forget to add the Null "
                      "Object as Array[0]?\"") == 2);
}
