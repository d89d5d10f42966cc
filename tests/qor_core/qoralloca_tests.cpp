#include "qor_core/qoralloca.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <cstdint>

TEST_CASE("CQorStackArray searches only the slots the caller filled", "[stackarray]")
{
  QOR_STACK_ARRAY(int32_t, aSlots, 5);
  CHECK(aSlots.GetCount() == 5);
  CHECK(reinterpret_cast<uintptr_t>(aSlots.GetData()) % 16 == 0);
  aSlots[0] = 10;
  aSlots[1] = 20;
  aSlots[2] = 30;

  struct SCase
  {
    int32_t nValue;
    int32_t nMax;
    int32_t nIndex;
  };
  const SCase aCases[] = {
      {30, 3, 2}, {30, 2, -1}, {10, 1, 0}, {10, 0, -1}, {99, 3, -1},
  };
  for (const SCase& Case : aCases)
  {
    INFO("value " << Case.nValue << ", nMax " << Case.nMax);
    CHECK(aSlots.FindIndex(Case.nValue, Case.nMax) == Case.nIndex);
    CHECK(aSlots.Contains(Case.nValue, Case.nMax) == (Case.nIndex >= 0));
  }

  aSlots[3] = 10; // the first equal slot wins
  CHECK(aSlots.FindIndex(10, 4) == 0);
}

TEST_CASE("CQorStackArray reports out-of-range use and stays inside its slots", "[stackarray][checks]")
{
  // Guard words around the slots show any write that escapes them.
  int32_t aStorage[6] = {-1, 0, 0, 0, 0, -1};
  CQorStackArray<int32_t> aSlots(aStorage + 1, 4);
  aSlots[3] = 7;

  CAssertCapture Capture;
  aSlots[-1] = 99;
  aSlots[4] = 99;
  CHECK(Capture.Count("index >= 0 && index < _count") == 2);
  CHECK(aStorage[0] == -1);
  CHECK(aStorage[5] == -1);

  // nMax beyond the count: reported, and only the real slots are searched.
  aStorage[5] = 7;
  CHECK(aSlots.FindIndex(7, 6) == 3);
  aStorage[4] = 0;
  aStorage[5] = 5;
  CHECK_FALSE(aSlots.Contains(5, 6));
  CHECK(Capture.Count("nMax <= _count") == 2);
}

TEST_CASE("CQorStackArray treats a negative count as none", "[stackarray][checks]")
{
  CAssertCapture Capture;
  int32_t nCount = -3;
  QOR_STACK_ARRAY(int32_t, aSlots, nCount);
  CHECK(aSlots.GetCount() == 0);
  CHECK(Capture.Count("nCount >= 0") == 1);
  CHECK(aSlots.FindIndex(0, 0) == -1);
}
