#include "qor_core/list.h"

#include "support/assert_capture.h"
#include "support/tracked_element.h"

#include <catch2/catch.hpp>

#include <iterator>
#include <list>
#include <random>
#include <vector>

namespace
{
std::vector<int> Values(const CQorList<STracked>& List)
{
  std::vector<int> v;
  for (const STracked& e : List)
    v.push_back(e.Value());
  return v;
}

std::vector<int> Values(const CQorList<int>& List) { return std::vector<int>(List.begin(), List.end()); }

CQorList<int>::CIterator IteratorAt(CQorList<int>& List, int n)
{
  auto It = List.GetHead();
  for (; n > 0; --n)
    ++It;
  return It;
}
} // namespace

TEST_CASE("CQorList matches std::list over random edits", "[list]")
{
  SNoLeaks noLeaks;
  std::mt19937 rng(1234);
  for (int nRound = 0; nRound < 50; ++nRound)
  {
    CQorList<STracked> list;
    std::list<int> reference;
    for (int nStep = 0; nStep < 60; ++nStep)
    {
      const int nSize = static_cast<int>(reference.size());
      const int nAt = nSize ? static_cast<int>(rng() % nSize) : 0;
      const int nValue = nStep;
      switch (rng() % 6)
      {
      case 0:
        list.AddTail(STracked(nValue));
        reference.push_back(nValue);
        break;
      case 1:
        list.AddHead(STracked(nValue));
        reference.push_front(nValue);
        break;
      case 2:
        if (nSize)
        {
          auto It = list.GetHead();
          std::advance(It, nAt);
          auto New = list.InsertBefore(It, STracked(nValue));
          CHECK(New->Value() == nValue);
          reference.insert(std::next(reference.begin(), nAt), nValue);
        }
        break;
      case 3:
        if (nSize)
        {
          auto It = list.GetHead();
          std::advance(It, nAt);
          list.Remove(It);
          reference.erase(std::next(reference.begin(), nAt));
        }
        break;
      case 4:
        if (nSize)
        {
          list.RemoveHead();
          reference.pop_front();
        }
        break;
      case 5:
        if (nSize && rng() % 4 == 0)
        {
          auto It = list.GetHead();
          std::advance(It, nAt);
          list.RemoveFrom(It);
          reference.erase(std::next(reference.begin(), nAt), reference.end());
        }
        break;
      }
      REQUIRE(list.GetSize() == static_cast<int>(reference.size()));
      REQUIRE(Values(list) == std::vector<int>(reference.begin(), reference.end()));
      if (!reference.empty())
      {
        CHECK(list.GetHeadData().Value() == reference.front());
        CHECK(list.GetTailData().Value() == reference.back());
        CHECK(list.GetAt(nAt % list.GetSize()).Value() == *std::next(reference.begin(), nAt % reference.size()));
      }
    }
  }
}

TEST_CASE("CQorList keeps a locked walk going over removed nodes", "[list]")
{
  SNoLeaks noLeaks;
  CQorList<STracked> list;
  for (int i = 0; i < 8; ++i)
    list.AddTail(STracked(i));

  list.Lock();
  std::vector<int> visited;
  for (auto It = list.GetHead(); It.IsValid(); ++It)
  {
    visited.push_back(It->Value());
    if (It->Value() % 2 == 0)
      list.Remove(It); // the node under the walk
    if (It->Value() == 3)
      list.AddTail(STracked(101)); // appending while locked is allowed
  }
  // Marked nodes are still visited and counted until Unlock.
  CHECK(visited == std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 101});
  CHECK(list.GetSize() == 9);
  list.Unlock();
  CHECK(list.GetSize() == 5);
  CHECK(Values(list) == std::vector<int>{1, 3, 5, 7, 101});

  // Marked at both ends: head and tail follow the purge.
  list.Lock();
  list.Remove(list.GetHead());
  list.Remove(list.GetHead()); // the same node again: harmless
  auto Last = list.GetHead();
  std::advance(Last, 4);
  list.Remove(Last);
  list.Unlock();
  CHECK(Values(list) == std::vector<int>{3, 5, 7});
  CHECK(list.GetHeadData().Value() == 3);
  CHECK(list.GetTailData().Value() == 7);
}

TEST_CASE("CQorList edge cases at the ends", "[list]")
{
  SECTION("RemoveHead of the only node leaves an empty list that works")
  {
    CQorList<int> list;
    list.AddTail(1);
    list.RemoveHead();
    CHECK(list.IsEmpty());
    CHECK_FALSE(list.GetHead().IsValid());
    list.AddTail(2);
    list.AddHead(1);
    CHECK(Values(list) == std::vector<int>{1, 2});
  }
  SECTION("InsertBefore the head is AddHead")
  {
    CQorList<int> list;
    list.AddTail(2);
    list.AddTail(3);
    list.InsertBefore(list.GetHead(), 1);
    CHECK(Values(list) == std::vector<int>{1, 2, 3});
    CHECK(list.GetHeadData() == 1);
  }
  SECTION("RemoveFrom the head empties the list, from the middle cuts the tail")
  {
    CQorList<int> list;
    for (int i = 0; i < 5; ++i)
      list.AddTail(i);
    list.RemoveFrom(IteratorAt(list, 2));
    CHECK(Values(list) == std::vector<int>{0, 1});
    CHECK(list.GetTailData() == 1);
    list.AddTail(9);
    CHECK(Values(list) == std::vector<int>{0, 1, 9});
    list.RemoveFrom(list.GetHead());
    CHECK(list.IsEmpty());
  }
}

TEST_CASE("CQorList copies, moves and DeleteAll", "[list]")
{
  SNoLeaks noLeaks;
  CQorList<STracked> list;
  for (int i = 0; i < 4; ++i)
    list.AddTail(STracked(i));

  // A copy leaves out the nodes marked for removal.
  list.Lock();
  list.Remove(list.GetHead());
  CQorList<STracked> copy(list);
  list.Unlock();
  CHECK(Values(copy) == std::vector<int>{1, 2, 3});
  CHECK_FALSE(copy.IsLocked());

  CQorList<STracked> moved(std::move(list));
  CHECK(Values(moved) == std::vector<int>{1, 2, 3});
  CHECK(list.IsEmpty());
  copy = moved;
  moved = std::move(copy);
  CHECK(Values(moved) == std::vector<int>{1, 2, 3});

  CQorList<STracked*> owned;
  for (int i = 0; i < 3; ++i)
    owned.AddTail(new STracked(i));
  DeleteAll(owned);
  CHECK(owned.IsEmpty());
}

TEST_CASE("CQorList reports misuse and does nothing harmful", "[list]")
{
  SNoLeaks noLeaks;
  CAssertCapture capture;
  CQorList<int> list;

  SECTION("reading and removing on an empty list")
  {
    list.GetHeadData();
    list.GetTailData();
    list.GetAt(0);
    *list.GetHead();
    list.RemoveHead();
    CHECK(capture.Count("_pHead") == 2);
    CHECK(capture.Count("_pTail") == 1);
    CHECK(capture.Count("n >= 0 && n < GetSize()") == 1);
    CHECK(capture.Count("_pCurr") == 1);
    CHECK(list.IsEmpty());
  }
  SECTION("the lock protocol")
  {
    list.Unlock();
    CHECK(capture.Count("IsLocked()") == 1);
    list.Lock();
    list.Lock();
    CHECK(capture.Count("IsLocked() == false") == 1);
    CHECK(list.IsLocked());
    list.Unlock();
  }
  SECTION("a marked head is marked again")
  {
    list.AddTail(1);
    list.AddTail(2);
    list.Lock();
    list.RemoveHead();
    list.RemoveHead();
    CHECK(capture.Count("_pHead->_IsDeleted == false") == 1);
    list.Unlock();
    CHECK(Values(list) == std::vector<int>{2});
  }
  SECTION("bulk removal under a walk only marks until Unlock")
  {
    for (int i = 0; i < 4; ++i)
      list.AddTail(i);
    list.Lock();
    std::vector<int> visited;
    for (auto It = list.GetHead(); It.IsValid(); ++It)
    {
      visited.push_back(*It);
      if (*It == 1)
        list.RemoveFrom(It);
      if (*It == 2)
        list.RemoveAll();
    }
    CHECK(visited == std::vector<int>{0, 1, 2, 3});
    CHECK(capture.Count("IsLocked() == false") == 2);
    list.Unlock();
    CHECK(list.IsEmpty());
    CHECK_FALSE(list.GetHead().IsValid());
  }
  SECTION("an iterator past the end")
  {
    list.AddTail(1);
    auto It = list.InsertBefore(list.end(), 2);
    CHECK(capture.Count("i.IsValid()") == 1);
    CHECK(*It == 2);
    list.Remove(list.end());
    CHECK(capture.Count("i.IsValid()") == 2);
    CHECK(Values(list) == std::vector<int>{1, 2});
    auto End = list.end();
    ++End;
    CHECK_FALSE(End.IsValid());
  }
  SECTION("a list destroyed while locked still frees its nodes")
  {
    {
      CQorList<STracked> locked;
      locked.AddTail(STracked(1));
      locked.Lock();
      locked.Remove(locked.GetHead());
    }
    CHECK(capture.Count("IsLocked() == false") == 1);
  }
  SECTION("DeleteAll on a locked list leaves the objects alone")
  {
    CQorList<STracked*> owned;
    owned.AddTail(new STracked(1));
    owned.Lock();
    DeleteAll(owned);
    CHECK(capture.Count("List.IsLocked() == false") == 1);
    CHECK(owned.GetHeadData()->Value() == 1);
    owned.Unlock();
    DeleteAll(owned);
  }
}
