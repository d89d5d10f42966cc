#include "qor_core/qorhybridarray.h"

#include "support/assert_capture.h"
#include "support/tracked_element.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
template <typename T, int N>
bool IsInline(const CQorHybridArray<T, N>& a)
{
  const auto* pObject = reinterpret_cast<const unsigned char*>(&a);
  const auto* pData = reinterpret_cast<const unsigned char*>(a.GetData());
  return pData >= pObject && pData < pObject + sizeof(a);
}

template <int N>
std::vector<int> Values(const CQorHybridArray<STracked, N>& a)
{
  std::vector<int> v;
  for (const STracked& e : a)
    v.push_back(e.Value());
  return v;
}

template <int N>
std::vector<int> Values(const CQorHybridArray<int, N>& a)
{
  return std::vector<int>(a.begin(), a.end());
}

template <int N>
void Fill(CQorHybridArray<STracked, N>& a, int nCount, int nFirst = 0)
{
  for (int i = 0; i < nCount; ++i)
    a.Add(STracked(nFirst + i));
}
} // namespace

TEST_CASE("CQorHybridArray stays inside the object up to N and then doubles on the heap", "[qorhybridarray]")
{
  SNoLeaks noLeaks;
  CQorHybridArray<STracked, 8> a;
  CHECK(a.GetCapacity() == 8);
  for (int i = 0; i < 8; ++i)
  {
    a.Add(STracked(i));
    CHECK(IsInline(a));
  }
  CHECK(a.GetCapacity() == 8);

  a.Add(STracked(8));
  CHECK_FALSE(IsInline(a));
  CHECK(a.GetCapacity() == 16);
  CHECK(Values(a) == std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8});

  Fill(a, 8, 9);
  CHECK(a.GetCapacity() == 32);
  CHECK(a.GetSize() == 17);
  CHECK(a[16].Value() == 16);

  // Removals keep the heap block; only Reset goes back inside.
  a.RemoveRange(1, 17);
  CHECK(a.GetCapacity() == 32);
  CHECK_FALSE(IsInline(a));
  a.Reset();
  CHECK(a.GetSize() == 0);
  CHECK(a.GetCapacity() == 8);
  CHECK(IsInline(a));
}

TEST_CASE("CQorHybridArray InsertAt matches a reference at every position around N", "[qorhybridarray]")
{
  // Sizes below, at and past the inline room, and a full heap block.
  for (int nSize : {0, 1, 3, 4, 5, 7, 8})
    for (int nWhere = 0; nWhere <= nSize; ++nWhere)
    {
      CAPTURE(nSize, nWhere);
      SNoLeaks noLeaks;
      CQorHybridArray<STracked, 4> a;
      std::vector<int> expected;
      for (int i = 0; i < nSize; ++i)
      {
        a.Add(STracked(i));
        expected.push_back(i);
      }
      STracked* pNew = a.InsertAt(nWhere, STracked(100));
      expected.insert(expected.begin() + nWhere, 100);
      CHECK(Values(a) == expected);
      CHECK(pNew == a.GetData() + nWhere);

      a.InsertAt(nWhere);
      expected.insert(expected.begin() + nWhere, 0);
      CHECK(Values(a) == expected);
    }
}

TEST_CASE("CQorHybridArray inserts copies of its own elements safely", "[qorhybridarray]")
{
  const std::string sLong = "a string long enough to keep its characters on the heap";
  SECTION("one element, into a full inline array that must grow")
  {
    CQorHybridArray<std::string, 3> a;
    a.Add("x");
    a.Add("y");
    a.Add(sLong);
    a.InsertAt(0, a[2]);
    REQUIRE(a.GetSize() == 4);
    CHECK(a[0] == sLong);
    CHECK(a[3] == sLong);
  }
  SECTION("one element, with room to spare")
  {
    CQorHybridArray<std::string, 8> a;
    a.Add(sLong);
    a.Add("second");
    a.InsertAt(1, a[0]);
    CHECK(a[1] == sLong);
    CHECK(a[2] == "second");
  }
  SECTION("a run of its own elements, growing or not")
  {
    for (int nExtra : {0, 3})
    {
      CAPTURE(nExtra);
      SNoLeaks noLeaks;
      CQorHybridArray<STracked, 5> a;
      Fill(a, 5, 1);
      if (nExtra == 3)
        a.RemoveRange(3, 5); // 1 2 3, room for 2 more inline
      const std::vector<int> expected = nExtra == 0 ? std::vector<int>{1, 2, 2, 3, 4, 3, 4, 5}
                                                    : std::vector<int>{1, 2, 2, 3, 3};
      a.InsertRange(2, a.GetData() + 1, nExtra == 0 ? 3 : 2);
      CHECK(Values(a) == expected);
    }
  }
}

TEST_CASE("CQorHybridArray InsertRange doubles the capacity until the range fits", "[qorhybridarray]")
{
  struct SCase
  {
    int nSize;
    int nWhere;
    int nCount;
    int nCapacity;
  };
  const SCase aCases[] = {
      {0, 0, 4, 4},   // exactly the inline room
      {2, 1, 2, 4},   // still inline
      {3, 3, 2, 8},   // one past: one doubling
      {1, 0, 15, 16}, // several doublings at once
      {4, 2, 13, 32},
  };
  for (const SCase& c : aCases)
  {
    CAPTURE(c.nSize, c.nWhere, c.nCount);
    SNoLeaks noLeaks;
    CQorHybridArray<STracked, 4> a;
    std::vector<int> expected;
    for (int i = 0; i < c.nSize; ++i)
    {
      a.Add(STracked(i));
      expected.push_back(i);
    }
    std::vector<STracked> source;
    for (int i = 0; i < c.nCount; ++i)
      source.emplace_back(100 + i);
    a.InsertRange(c.nWhere, source.data(), c.nCount);
    for (int i = 0; i < c.nCount; ++i)
      expected.insert(expected.begin() + c.nWhere + i, 100 + i);
    CHECK(Values(a) == expected);
    CHECK(a.GetCapacity() == c.nCapacity);
  }
}

TEST_CASE("CQorHybridArray Resize takes exactly the count asked for", "[qorhybridarray]")
{
  SNoLeaks noLeaks;
  CQorHybridArray<STracked, 16> a;
  Fill(a, 5);
  a.Resize(20, STracked(7));
  CHECK(a.GetCapacity() == 20);
  CHECK_FALSE(IsInline(a));
  REQUIRE(a.GetSize() == 20);
  CHECK(Values(a) == std::vector<int>{0, 1, 2, 3, 4, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});

  // A smaller count destroys the surplus and keeps the storage.
  a.Resize(2, STracked(9));
  CHECK(Values(a) == std::vector<int>{0, 1});
  CHECK(a.GetCapacity() == 20);

  // The fill value may be one of the elements that growth moves.
  CQorHybridArray<std::string, 2> s;
  s.Add("a fill value long enough to keep its characters on the heap");
  s.Resize(5, s[0]);
  CHECK(s.GetCapacity() == 5);
  for (const std::string& e : s)
    CHECK(e == s[0]);

  CQorHybridArray<int, 4> n;
  n.Resize(6);
  CHECK(Values(n) == std::vector<int>(6, 0));
}

TEST_CASE("CQorHybridArray removes ranges in order", "[qorhybridarray]")
{
  struct SCase
  {
    int nStart;
    int nEnd;
    std::vector<int> expected;
  };
  const SCase aCases[] = {
      {2, 2, {0, 1, 2, 3, 4, 5}}, // empty range: no change
      {0, 2, {2, 3, 4, 5}},
      {1, 4, {0, 4, 5}},
      {3, 6, {0, 1, 2}},
      {0, 6, {}},
  };
  for (bool bHeap : {false, true})
    for (const SCase& c : aCases)
    {
      CAPTURE(bHeap, c.nStart, c.nEnd);
      SNoLeaks noLeaks;
      CQorHybridArray<STracked, 4> a;
      if (bHeap)
        Fill(a, 6);
      else
      {
        CQorHybridArray<STracked, 4> b;
        Fill(b, 6);
        a = b;
      }
      a.RemoveRange(c.nStart, c.nEnd);
      CHECK(Values(a) == c.expected);
    }

  SNoLeaks noLeaks;
  CQorHybridArray<STracked, 4> a;
  Fill(a, 3);
  a.RemoveLast();
  CHECK(Values(a) == std::vector<int>{0, 1});
}

TEST_CASE("CQorHybridArray reports caller errors and stays intact", "[qorhybridarray]")
{
  NQorFallback::GetSink<STracked>(); // the stand-in lives for the whole process
  SNoLeaks noLeaks;
  CAssertCapture capture;
  CQorHybridArray<STracked, 4> a;

  SECTION("removing from an empty array")
  {
    a.RemoveLast();
    CHECK(capture.Count("_nSize > 0") == 1);
    CHECK(a.GetSize() == 0);
    a.Add(STracked(1));
    CHECK(Values(a) == std::vector<int>{1});
  }
  SECTION("a removal range outside the elements is clamped")
  {
    Fill(a, 3);
    a.RemoveRange(-2, 9);
    CHECK(capture.Count("nStartIndex >= 0") == 1);
    CHECK(capture.Count("nEndIndex <= _nSize") == 1);
    CHECK(a.GetSize() == 0);
  }
  SECTION("an index outside the elements reads a stand-in")
  {
    Fill(a, 2);
    for (int nIndex : {-1, 2, 1000})
      a[nIndex] = STracked(55);
    const auto& c = a;
    c[2];
    REQUIRE(capture.Count("nIndex >= 0 && nIndex < _nSize") == 4);
    CHECK(capture.All()[0].bImportant);
    CHECK(Values(a) == std::vector<int>{0, 1});
  }
  SECTION("an insertion position past the end appends")
  {
    Fill(a, 4);
    a.InsertAt(9, STracked(9)); // grows: the position must not reach the new block
    a.InsertAt(-3, STracked(-3));
    CHECK(capture.Count("nWhere <= nChunkSize") == 1);
    CHECK(capture.Count("nWhere >= 0") == 1);
    CHECK(capture.All()[0].bImportant);
    CHECK(Values(a) == std::vector<int>{-3, 0, 1, 2, 3, 9});
  }
}

TEST_CASE("CQorHybridArray copies copy and moves take the heap block over", "[qorhybridarray]")
{
  SNoLeaks noLeaks;
  for (int nCount : {3, 4, 9})
  {
    CAPTURE(nCount);
    CQorHybridArray<STracked, 4> source;
    Fill(source, nCount);
    const std::vector<int> expected = Values(source);

    CQorHybridArray<STracked, 4> copy(source);
    CHECK(Values(copy) == expected);
    CHECK(IsInline(copy) == (nCount <= 4));
    copy[0] = STracked(42);
    CHECK(source[0].Value() == 0);

    CQorHybridArray<STracked, 4> assigned;
    Fill(assigned, 6, 50);
    assigned = source;
    CHECK(Values(assigned) == expected);
    assigned = assigned;
    CHECK(Values(assigned) == expected);

    const STracked* pData = source.GetData();
    CQorHybridArray<STracked, 4> moved(std::move(source));
    CHECK(Values(moved) == expected);
    CHECK(source.GetSize() == 0);
    CHECK(source.GetCapacity() == 4);
    CHECK(IsInline(source));
    if (nCount > 4)
      CHECK(moved.GetData() == pData);
    else
      CHECK(IsInline(moved));

    CQorHybridArray<STracked, 4> moveAssigned;
    Fill(moveAssigned, 7, 70);
    moveAssigned = std::move(moved);
    CHECK(Values(moveAssigned) == expected);
    CHECK(moved.GetSize() == 0);

    // The emptied source is usable again.
    moved.Add(STracked(5));
    CHECK(Values(moved) == std::vector<int>{5});
  }
}
