#include "qor_core/qorcircularbuffer.h"

#include "qor_core/text.h"
#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <vector>

namespace
{
template <typename T>
std::vector<T> Contents(const CQorCircularBuffer<T>& Buffer)
{
  std::vector<T> a;
  for (int32_t i = 0; i < Buffer.GetSize(); ++i)
    a.push_back(Buffer[i]);
  return a;
}
} // namespace

TEST_CASE("A circular buffer keeps the newest values, one slot short of its slot count", "[circularbuffer]")
{
  struct SCase
  {
    int nPushes;
    std::vector<int> aExpected;
  };
  // Four slots, capacity three; the values pushed are 1, 2, 3 ...
  const SCase Case = GENERATE(values<SCase>({
      {0, {}},
      {1, {1}},
      {3, {1, 2, 3}},
      {4, {2, 3, 4}},
      {5, {3, 4, 5}},
      {9, {7, 8, 9}},
  }));
  CAPTURE(Case.nPushes);

  CQorCircularBuffer<int> Buffer(4);
  CHECK(Buffer.GetCapacity() == 3);
  for (int i = 1; i <= Case.nPushes; ++i)
    Buffer.Push(i);
  CHECK(Contents(Buffer) == Case.aExpected);
  CHECK(Buffer.GetSize() == static_cast<int32_t>(Case.aExpected.size()));
  CHECK(Buffer.IsFull() == (Case.aExpected.size() == 3));
}

TEST_CASE("Resetting a circular buffer empties it and keeps its slots", "[circularbuffer]")
{
  CQorCircularBuffer<CString> Buffer;
  Buffer.SetCapacity(2);
  CHECK(Buffer.GetSlotCount() == 3);
  for (const char* psz : {"a", "b", "c", "d"})
    Buffer.Push(CString(psz));
  CHECK(Contents(Buffer) == std::vector<CString>{CString("c"), CString("d")});

  Buffer.Reset();
  CHECK(Buffer.IsEmpty());
  CHECK(Buffer.GetSize() == 0);
  CHECK(Buffer.GetCapacity() == 2);
  Buffer.Push(CString("e"));
  CHECK(Contents(Buffer) == std::vector<CString>{CString("e")});
}

TEST_CASE("A long history keeps exactly its capacity of newest samples", "[circularbuffer]")
{
  CQorCircularBuffer<int> History(721);
  for (int i = 1; i <= 1000; ++i)
    History.Push(i);
  REQUIRE(History.GetSize() == 720);
  CHECK(History[0] == 281);
  CHECK(History[719] == 1000);
}

TEST_CASE("Circular buffers without room are reported and stay sound", "[circularbuffer]")
{
  CAssertCapture Capture;

  SECTION("no slots: a push is reported and dropped")
  {
    CQorCircularBuffer<int> Buffer;
    CHECK(Buffer.GetCapacity() == 0);
    Buffer.Push(1);
    CHECK(Capture.Count("nSlotCount > 0") == 1);
    CHECK(Buffer.IsEmpty());
  }

  SECTION("one slot: capacity 0, every push drops itself")
  {
    CQorCircularBuffer<int> Buffer(1);
    Buffer.Push(1);
    Buffer.Push(2);
    CHECK(Buffer.IsEmpty());
    CHECK(Capture.Count() == 0);
  }

  SECTION("an index outside the values is reported and stays inside the storage")
  {
    CQorCircularBuffer<int> Buffer(3);
    Buffer.Push(5);
    const int nValue = Buffer[-1];
    (void)nValue;
    const int nOther = Buffer[2];
    (void)nOther;
    CHECK(Capture.Count("nIndex >= 0 && nIndex < GetSize()") == 2);
  }
}
