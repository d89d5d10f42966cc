#include "qor_core/qorarray.h"

#include "support/assert_capture.h"
#include "support/tracked_element.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
// A type with a copy constructor and no move constructor: relocation must fall
// back to copying.
struct SCopyOnly
{
  std::string s;
  SCopyOnly(const char* p) : s(p) {}
  SCopyOnly(const SCopyOnly& o) = default;
  SCopyOnly& operator=(const SCopyOnly& o) = default;
};

template <typename T, typename S>
std::vector<int> Values(const CQorArray<T, S>& a)
{
  std::vector<int> v;
  for (const T& e : a)
  {
    if constexpr (std::is_same_v<T, STracked>)
      v.push_back(e.Value());
    else
      v.push_back(static_cast<int>(e));
  }
  return v;
}

CQorArray<int> MakeInts(std::initializer_list<int> values, int nCapacity = 0)
{
  CQorArray<int> a(nCapacity);
  for (int n : values)
    a.PushBack(n);
  return a;
}
} // namespace

TEST_CASE("CQorArray grows by doubling or to the size needed", "[qorarray]")
{
  CQorArray<int> a;
  CHECK(a.GetIterStart() == nullptr);
  CHECK(a.GetCapacity() == 0);

  std::vector<int> capacities;
  for (int i = 0; i < 17; ++i)
  {
    a.PushBack(i);
    capacities.push_back(a.GetCapacity());
  }
  CHECK(capacities == std::vector<int>{1, 2, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32});

  CQorArray<int> b;
  b.Reserve(10);
  CHECK(b.GetCapacity() == 10);
  for (int i = 0; i < 11; ++i)
    b.PushBack(i);
  CHECK(b.GetCapacity() == 20);

  // A range needing more than double takes exactly what it needs.
  CQorArray<int> c = MakeInts({1, 2, 3});
  int run[9] = {};
  c.InsertRange(1, run, 9);
  CHECK(c.GetCapacity() == 12);

  // Reserve within the capacity is a no-op without a check.
  CAssertCapture capture;
  int* pBefore = b.GetIterStart();
  b.Reserve(5);
  b.Reserve(20);
  CHECK(b.GetIterStart() == pBefore);
  CHECK(b.GetCapacity() == 20);
  CHECK(capture.Count() == 0);
}

// Plain elements shift as raw bytes and class elements rotate by swaps, so
// both kinds run through the same table.
template <typename T>
void CheckInsertAtEveryIndex()
{
  for (int nSize = 0; nSize <= 5; ++nSize)
    for (int nSlack = 0; nSlack <= 1; ++nSlack)
      for (int nIndex = 0; nIndex <= nSize; ++nIndex)
      {
        CAPTURE(nSize, nSlack, nIndex);
        SNoLeaks live;
        CQorArray<T> a(nSize + nSlack);
        std::vector<int> expected;
        for (int i = 0; i < nSize; ++i)
        {
          a.PushBack(T(i));
          expected.push_back(i);
        }
        T* pNew = a.Insert(nIndex, T(100));
        expected.insert(expected.begin() + nIndex, 100);
        CHECK(Values(a) == expected);
        CHECK(pNew == a.GetIterStart() + nIndex);
      }
}

TEST_CASE("CQorArray Insert matches a reference at every index, full or not", "[qorarray]")
{
  CheckInsertAtEveryIndex<STracked>();
  CheckInsertAtEveryIndex<int>();
}

TEST_CASE("CQorArray inserts an element of its own storage correctly", "[qorarray]")
{
  SECTION("full array, last element copied to the front")
  {
    CQorArray<std::string> a;
    for (const char* p : {"alpha", "beta", "a string long enough to live on the heap"})
      a.PushBack(p);
    a.Reserve(4);
    a.PushBack(std::string("delta, also long enough to own heap storage"));
    REQUIRE(a.GetSize() == a.GetCapacity());
    a.Insert(0, a.GetTailData());
    REQUIRE(a.GetSize() == 5);
    CHECK(a[0] == "delta, also long enough to own heap storage");
    CHECK(a[4] == "delta, also long enough to own heap storage");
  }
  SECTION("with room to spare")
  {
    CQorArray<std::string> a(8);
    a.PushBack("first string long enough to own heap storage");
    a.PushBack("second");
    a.Insert(1, a[0]);
    CHECK(a[0] == a[1]);
    CHECK(a[2] == "second");
  }
  SECTION("a run of its own elements, growing or not")
  {
    for (int nExtra : {0, 10})
    {
      CQorArray<STracked> a(nExtra);
      for (int i = 1; i <= 5; ++i)
        a.PushBack(STracked(i));
      a.InsertRange(2, a.GetIterStart() + 1, 3);
      CHECK(Values(a) == std::vector<int>{1, 2, 2, 3, 4, 3, 4, 5});
    }
  }
  SECTION("emplace with no arguments value-initialises")
  {
    CQorArray<int> a = MakeInts({7, 8});
    a.EmplaceAt(1);
    CHECK(Values(a) == std::vector<int>{7, 0, 8});
    CQorArray<std::pair<int, std::string>> b;
    b.EmplaceAt(0, 3, "three");
    CHECK(b[0].second == "three");
  }
}

TEST_CASE("CQorArray InsertRange matches a reference", "[qorarray]")
{
  const int source[] = {90, 91, 92};
  for (int nSize = 0; nSize <= 4; ++nSize)
    for (int nSlack : {0, 3})
      for (int nCount = 0; nCount <= 3; ++nCount)
        for (int nIndex = 0; nIndex <= nSize; ++nIndex)
        {
          CAPTURE(nSize, nSlack, nCount, nIndex);
          CQorArray<int> a(nSize + nSlack);
          std::vector<int> expected;
          for (int i = 0; i < nSize; ++i)
          {
            a.PushBack(i);
            expected.push_back(i);
          }
          const int nCapacityBefore = a.GetCapacity();
          a.InsertRange(nIndex, source, nCount);
          expected.insert(expected.begin() + nIndex, source, source + nCount);
          CHECK(Values(a) == expected);
          if (nCount == 0)
            CHECK(a.GetCapacity() == nCapacityBefore);
        }
}

TEST_CASE("CQorArray RemoveRange matches a reference and keeps the storage", "[qorarray]")
{
  for (int nFirst = 0; nFirst <= 5; ++nFirst)
    for (int nLast = 0; nLast <= 5; ++nLast)
    {
      CAPTURE(nFirst, nLast);
      SNoLeaks live;
      CQorArray<STracked> a;
      std::vector<int> expected;
      for (int i = 0; i < 5; ++i)
      {
        a.PushBack(STracked(i));
        expected.push_back(i);
      }
      STracked* pStorage = a.GetIterStart();
      STracked* pResult = a.RemoveRange(nFirst, nLast);
      if (nFirst < nLast)
        expected.erase(expected.begin() + nFirst, expected.begin() + nLast);
      CHECK(Values(a) == expected);
      CHECK(pResult == pStorage + nFirst);
      CHECK(a.GetIterStart() == pStorage);
      CHECK(a.GetCapacity() == 8);
    }
}

TEST_CASE("CQorArray RemoveAtSwap fills the hole with the last element", "[qorarray]")
{
  struct SCase
  {
    int nIndex;
    std::vector<int> expected;
  };
  const SCase cases[] = {{0, {4, 1, 2, 3}}, {2, {0, 1, 4, 3}}, {4, {0, 1, 2, 3}}};
  for (const SCase& c : cases)
  {
    SNoLeaks live;
    CQorArray<STracked> a;
    for (int i = 0; i < 5; ++i)
      a.PushBack(STracked(i));
    a.RemoveAtSwap(c.nIndex);
    CHECK(Values(a) == c.expected);
  }
}

TEST_CASE("CQorArray Resize constructs, fills and destroys", "[qorarray]")
{
  SNoLeaks live;
  CQorArray<STracked> a;
  a.Resize(3);
  CHECK(STracked::s_nLive == live.nLiveBefore + 3);
  CHECK(Values(a) == std::vector<int>{0, 0, 0});
  a.Resize(6, STracked(5));
  CHECK(Values(a) == std::vector<int>{0, 0, 0, 5, 5, 5});
  const int nCapacity = a.GetCapacity();
  a.Resize(2);
  CHECK(a.GetSize() == 2);
  CHECK(a.GetCapacity() == nCapacity);
  CHECK(STracked::s_nLive == live.nLiveBefore + 2);

  // A fill value taken from the array itself survives the growth it causes.
  CQorArray<std::string> s;
  s.PushBack("a fill value long enough to live on the heap");
  s.Resize(40, s[0]);
  CHECK(s[39] == s[0]);

  CQorArray<int> z = MakeInts({1, 2});
  z.Resize(5);
  CHECK(Values(z) == std::vector<int>{1, 2, 0, 0, 0});
}

TEST_CASE("CQorArray copies and assigns", "[qorarray]")
{
  SNoLeaks live;
  SECTION("copying allocates exactly the source's size")
  {
    CQorArray<STracked> empty(10);
    CQorArray<STracked> emptyCopy(empty);
    CHECK(emptyCopy.GetIterStart() == nullptr);
    CHECK(emptyCopy.GetCapacity() == 0);

    CQorArray<STracked> a;
    for (int i = 0; i < 5; ++i)
      a.PushBack(STracked(i));
    CQorArray<STracked> b(a);
    CHECK(b.GetCapacity() == 5);
    CHECK(Values(b) == Values(a));
  }
  SECTION("assignment reuses the storage in both directions")
  {
    struct SCase
    {
      int nTarget;
      int nSource;
    };
    const SCase cases[] = {{0, 3}, {2, 5}, {5, 2}, {3, 3}, {4, 0}};
    for (const SCase& c : cases)
    {
      CAPTURE(c.nTarget, c.nSource);
      CQorArray<STracked> target;
      CQorArray<STracked> source;
      for (int i = 0; i < c.nTarget; ++i)
        target.PushBack(STracked(-i));
      for (int i = 0; i < c.nSource; ++i)
        source.PushBack(STracked(i * 10));
      const int nCapacityBefore = target.GetCapacity();
      target = source;
      CHECK(Values(target) == Values(source));
      CHECK(target.GetCapacity() >= nCapacityBefore);
      target = target;
      CHECK(Values(target) == Values(source));

      CQorArray<STracked> assigned;
      assigned.Assign(source.GetIterStart(), source.GetSize());
      CHECK(Values(assigned) == Values(source));
    }
  }
  SECTION("a move leaves the source empty without storage")
  {
    CQorArray<STracked> a;
    for (int i = 0; i < 3; ++i)
      a.PushBack(STracked(i));
    STracked* pStorage = a.GetIterStart();
    CQorArray<STracked> b(std::move(a));
    CHECK(b.GetIterStart() == pStorage);
    CHECK(a.GetIterStart() == nullptr);
    CHECK(a.GetCapacity() == 0);
    CHECK(a.GetSize() == 0);

    CQorArray<STracked> c;
    c.PushBack(STracked(99));
    c = std::move(b);
    CHECK(Values(c) == std::vector<int>{0, 1, 2});
    CHECK(b.GetIterStart() == nullptr);
    CHECK(b.GetCapacity() == 0);
  }
}

TEST_CASE("CQorArray relocates elements by moving them", "[qorarray]")
{
  SNoLeaks live;
  {
    CQorArray<STracked> a;
    for (int i = 0; i < 9; ++i)
      a.PushBack(STracked(i));
    STracked::ResetCounts();
    a.Insert(0, STracked(-1)); // full: grows 16
    a.Insert(5, STracked(-2)); // room: rotates
    a.RemoveRange(1, 3);
    CHECK(STracked::s_nCopies == 0);
    CHECK(Values(a) == std::vector<int>{-1, 2, 3, -2, 4, 5, 6, 7, 8});
  }

  CQorArray<std::unique_ptr<int>> owners;
  for (int i = 0; i < 5; ++i)
    owners.Insert(0, std::make_unique<int>(i));
  CHECK(*owners[0] == 4);
  CHECK(*owners[4] == 0);

  CQorArray<CQorArray<std::string>> nested;
  for (int i = 0; i < 5; ++i)
  {
    CQorArray<std::string> inner;
    inner.PushBack(std::string(40, static_cast<char>('a' + i)));
    nested.PushBack(std::move(inner));
  }
  CHECK(nested[4][0] == std::string(40, 'e'));

  CQorArray<SCopyOnly> copies;
  for (const char* p : {"x", "y", "z"})
    copies.Insert(0, SCopyOnly(p));
  CHECK(copies[0].s == "z");

  struct alignas(64) SWide
  {
    int n;
  };
  CQorArray<SWide> wide;
  for (int i = 0; i < 5; ++i)
    wide.PushBack(SWide{i});
  CHECK(reinterpret_cast<std::uintptr_t>(wide.GetIterStart()) % 64 == 0);
}

TEST_CASE("CQorArray searches and appends unique elements", "[qorarray]")
{
  CQorArray<int> a = MakeInts({4, 7, 4, 9});
  CHECK(a.FindIndex(4) == 0);
  CHECK(a.FindIndex(4, 1) == 2);
  CHECK(a.FindIndex(4, 3) == -1);
  CHECK(a.FindIndex(9, 4) == -1);
  CHECK(a.FindIndex(9, 40) == -1);
  CHECK(a.FindIndex(5) == -1);
  CHECK(CQorArray<int>().Contains(0) == false);

  CQorArray<std::string> names;
  names.PushBack("b");
  CQorArray<const char*> more;
  for (const char* p : {"a", "b", "c", "a"})
    more.PushBack(p);
  names.AppendUnique(more);
  REQUIRE(names.GetSize() == 3);
  CHECK(names[0] == "b");
  CHECK(names[1] == "a");
  CHECK(names[2] == "c");
}

TEST_CASE("CQorArray Clear, ClearAndFree and DeleteAll", "[qorarray]")
{
  SNoLeaks live;
  CQorArray<STracked> a;
  for (int i = 0; i < 3; ++i)
    a.PushBack(STracked(i));
  a.Clear();
  CHECK(a.GetSize() == 0);
  CHECK(a.GetCapacity() == 4);
  CHECK(STracked::s_nLive == live.nLiveBefore);
  a.PushBack(STracked(1));
  a.ClearAndFree();
  CHECK(a.GetIterStart() == nullptr);
  CHECK(a.GetCapacity() == 0);

  struct SBase
  {
    virtual ~SBase() = default;
  };
  struct SDerived : SBase
  {
    STracked tracked{1};
  };
  CQorArray<SBase*> owned;
  owned.PushBack(new SDerived);
  owned.PushBack(nullptr);
  owned.PushBack(new SDerived);
  owned.DeleteAll();
  CHECK(owned.GetSize() == 0);
  CHECK(owned.GetCapacity() == 4);
}

TEST_CASE("CQorArray reports misuse and leaves memory intact", "[qorarray]")
{
  SNoLeaks live;
  CAssertCapture capture;

  SECTION("removing from an empty array")
  {
    CQorArray<STracked> a;
    a.RemoveAtSwap(0);
    CHECK(capture.Count("nIndex >= 0 && nIndex < _nSize") == 1);
    a.PushBack(STracked(1));
    a.RemoveAtSwap(0);
    a.RemoveAtSwap(0); // empty again, storage allocated
    CHECK(capture.Count("nIndex >= 0 && nIndex < _nSize") == 2);
    CHECK(a.GetSize() == 0);
    a.RemoveRange(0, 1);
    CHECK(capture.Count("nFirst >= 0 && nLast <= _nSize") == 1);
    CHECK(a.GetSize() == 0);
  }
  SECTION("reading the head or tail of an empty array")
  {
    CQorArray<std::string> a;
    CHECK(a.GetHeadData().empty());
    a.PushBack("x");
    a.Clear();
    CHECK(a.GetTailData().empty());
    CHECK(capture.Count("!IsEmpty()") == 2);
  }
  SECTION("indices and ranges outside the array are clamped")
  {
    struct SCase
    {
      const char* pszOp;
      int nIndex;
      std::vector<int> expected;
    };
    const SCase cases[] = {{"insert", 9, {1, 2, 3, 0}}, {"insert", -2, {0, 1, 2, 3}},
                           {"range", 7, {1, 2, 3, 0}},  {"range", -1, {0, 1, 2, 3}},
                           {"remove", 2, {1, 2}},       {"remove", -3, {}}};
    for (const SCase& c : cases)
    {
      CAPTURE(c.pszOp, c.nIndex);
      CQorArray<int> a = MakeInts({1, 2, 3});
      capture.Clear();
      const std::string op = c.pszOp;
      if (op == "insert")
        a.Insert(c.nIndex, 0);
      else if (op == "range")
      {
        const int zero = 0;
        a.InsertRange(c.nIndex, &zero, 1);
      }
      else
        a.RemoveRange(c.nIndex, 10);
      CHECK(Values(a) == c.expected);
      CHECK(capture.Count() == 1);
    }
  }
  SECTION("negative counts and sizes change nothing")
  {
    CQorArray<STracked> a;
    a.PushBack(STracked(1));
    STracked source[2] = {STracked(2), STracked(3)};
    a.InsertRange(0, source, -2);
    a.Assign(source, -1);
    a.Resize(-1);
    a.Resize(-1, source[0]);
    CHECK(capture.Count("nCount >= 0") == 2);
    CHECK(capture.Count("n >= 0") == 2);
    CHECK(Values(a) == std::vector<int>{1});
    CHECK(a.FindIndex(STracked(1), -5) == 0);
    CHECK(capture.Count("nStart >= 0") == 1);
  }
  SECTION("SetCapacity below the size keeps what fits")
  {
    CQorArray<STracked> a;
    for (int i = 0; i < 5; ++i)
      a.PushBack(STracked(i));
    a.SetCapacity(CQorArray<STracked>::AllocateStorage(3), 3);
    CHECK(capture.Count("nNewCapacity >= _nSize") == 1);
    CHECK(Values(a) == std::vector<int>{0, 1, 2});
    CHECK(a.GetCapacity() == 3);
    a.PushBack(STracked(3));
    CHECK(a.GetCapacity() == 6);
  }
}

TEST_CASE("CQorArray refuses sizes beyond its size type before changing anything", "[qorarray]")
{
  // A narrow size type makes the limit reachable.
  CQorArray<char, int8_t> a;
  for (int i = 0; i < 127; ++i)
    a.PushBack(static_cast<char>(i));
  CHECK(a.GetSize() == 127);
  CHECK(a.GetCapacity() == 127);
  CHECK_THROWS_AS(a.PushBack('x'), std::bad_alloc);
  const char run[2] = {};
  CHECK_THROWS_AS(a.InsertRange(0, run, 2), std::bad_alloc);
  CHECK(a.GetSize() == 127);
  CHECK(a[126] == 126);

  struct SBig
  {
    char bytes[1024];
  };
  using CBigArray = CQorArray<SBig, int64_t>;
  CHECK_THROWS_AS(CBigArray::AllocateStorage(INT64_MAX / 2), std::bad_alloc);
}

TEST_CASE("CQorArray equality compares size and elements, not capacity", "[qorarray]")
{
  CQorArray<int> Left;
  CQorArray<int> Right;
  CHECK(Left == Right);
  Right.Reserve(64);
  CHECK(Left == Right);

  for (int i : {1, 2, 3})
  {
    Left.PushBack(i);
    Right.PushBack(i);
  }
  CHECK(Left == Right);
  Right[2] = 4;
  CHECK_FALSE(Left == Right);
  Right.Resize(2);
  CHECK_FALSE(Left == Right); // a prefix is not equal

  CQorArray<CQorArray<int>> Outer;
  CQorArray<CQorArray<int>> Other;
  Outer.PushBack(Left);
  Other.PushBack(Left);
  CHECK(Outer == Other);
  Other[0].PushBack(9);
  CHECK_FALSE(Outer == Other);
}
