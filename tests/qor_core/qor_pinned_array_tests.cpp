#include "qor_core/qor_pinned_array.h"

#include "support/assert_capture.h"
#include "support/tracked_element.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <set>
#include <vector>

namespace
{
// The size of a string: the first chunk holds 127 of them.
struct SRecord32
{
  int64_t aWords[4] = {};
};
static_assert(sizeof(SRecord32) == 32);

// Records the order in which elements are destroyed.
struct SOrderProbe
{
  static inline std::vector<int> s_Destroyed;
  int nValue;
  explicit SOrderProbe(int n) : nValue(n) {}
  ~SOrderProbe() { s_Destroyed.push_back(nValue); }
};

// Indices where a new chunk starts, for a first chunk of nFirst elements.
std::set<int> ChunkStarts(int nFirst, int nCount)
{
  std::set<int> starts;
  for (int nStart = 0, nCapacity = nFirst; nStart < nCount; nStart += nCapacity, nCapacity *= 2)
    starts.insert(nStart);
  return starts;
}
} // namespace

TEST_CASE("CQorPinnedArray chunks double in size and never move an element", "[qor_pinned_array]")
{
  CHECK(CQorPinnedArray<SRecord32>::DEFAULT_FIRST_CAPACITY == 127);
  CHECK(CQorPinnedArray<int32_t>::DEFAULT_FIRST_CAPACITY == 1022);

  struct SCase
  {
    int nFirstCapacity; // 0: the default
    int nExpectedFirst;
  };
  for (SCase c : {SCase{0, 127}, SCase{1, 1}, SCase{4096, 4096}})
  {
    CAPTURE(c.nFirstCapacity);
    const int nCount = 1100;
    CQorPinnedArray<SRecord32> a = c.nFirstCapacity ? CQorPinnedArray<SRecord32>(c.nFirstCapacity) : CQorPinnedArray<SRecord32>();
    std::vector<SRecord32*> addresses;
    for (int i = 0; i < nCount; ++i)
    {
      SRecord32* p = a.Add();
      p->aWords[0] = i;
      addresses.push_back(p);
      // Element 0 stays where it was put.
      REQUIRE(&a[0] == addresses[0]);
    }
    REQUIRE(a.GetSize() == nCount);

    // Contiguous inside a chunk; a new block exactly where a chunk fills up
    // (127, 381, 889 for the default).
    const std::set<int> starts = ChunkStarts(c.nExpectedFirst, nCount);
    for (int i = 1; i < nCount; ++i)
      if (addresses[i] != addresses[i - 1] + 1)
        CHECK(starts.count(i) == 1);
    for (int i = 0; i < nCount; ++i)
    {
      CHECK(&a[i] == addresses[i]);
      CHECK(a[i].aWords[0] == i);
    }
  }
}

TEST_CASE("CQorPinnedArray finds the elements on both sides of every chunk border", "[qor_pinned_array]")
{
  CQorPinnedArray<int> a(4); // chunks of 4, 8, 16, 32
  for (int i = 0; i < 40; ++i)
    a.Add(i * 10);
  for (int nIndex : {0, 3, 4, 11, 12, 27, 28, 39})
  {
    CAPTURE(nIndex);
    CHECK(a[nIndex] == nIndex * 10);
  }
  const CQorPinnedArray<int>& c = a;
  CHECK(c[39] == 390);
}

TEST_CASE("CQorPinnedArray iterates in the order of addition", "[qor_pinned_array]")
{
  for (int nCount : {0, 1, 4, 5, 12, 13, 30})
  {
    CAPTURE(nCount);
    CQorPinnedArray<int> a(4);
    std::vector<int> expected;
    for (int i = 0; i < nCount; ++i)
    {
      a.Add(i);
      expected.push_back(i);
    }
    std::vector<int> seen;
    for (int& n : a)
      seen.push_back(n);
    CHECK(seen == expected);

    const CQorPinnedArray<int>& c = a;
    seen.clear();
    for (auto It = c.begin(); It != c.end(); It++)
      seen.push_back(*It);
    CHECK(seen == expected);
  }

  CQorPinnedArray<int> empty;
  CHECK(empty.begin() == empty.end());
}

TEST_CASE("CQorPinnedArray destroys chunk by chunk, each from its last element", "[qor_pinned_array]")
{
  SOrderProbe::s_Destroyed.clear();
  {
    CQorPinnedArray<SOrderProbe> a(2); // chunks 0-1, 2-5, 6-8 (of 8)
    for (int i = 0; i < 9; ++i)
      a.Add(i);
  }
  CHECK(SOrderProbe::s_Destroyed == std::vector<int>{1, 0, 5, 4, 3, 2, 8, 7, 6});

  SNoLeaks noLeaks;
  CQorPinnedArray<STracked> a(3);
  for (int i = 0; i < 20; ++i)
    a.Add(STracked(i));
  STracked* p = &a[17];
  CQorPinnedArray<STracked> moved(std::move(a));
  CHECK(&moved[17] == p);
  CHECK(moved[17].Value() == 17);
  CHECK(a.GetSize() == 0);
  CHECK(a.begin() == a.end());
}

TEST_CASE("CQorPinnedArray reports accesses outside its elements", "[qor_pinned_array]")
{
  CAssertCapture capture;
  CQorPinnedArray<int> a(2);
  for (int i = 0; i < 5; ++i)
    a.Add(i + 1);

  for (int nIndex : {-1, 5, 100})
    a[nIndex] = 99;
  CHECK(capture.Count("Index >= 0 && Index < _Size && \"Index out of bound\"") == 3);

  CQorPinnedArray<int> empty;
  empty[0] = 99;
  CHECK(capture.Count("Index >= 0 && Index < _Size && \"Index out of bound\"") == 4);

  auto It = a.end();
  *It = 99;
  ++It;
  CHECK(capture.Count("_TopLevelIter != _TopLevelEnd && \"Trying to dereference end!\"") == 1);
  CHECK(capture.Count("_TopLevelIter != _TopLevelEnd && \"Trying to increment past the end\"") == 1);
  CHECK(It == a.end());

  std::vector<int> seen(a.begin(), a.end());
  CHECK(seen == std::vector<int>{1, 2, 3, 4, 5});
}
