#include "qor_core/qor_array_utils.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
CQorArray<int> MakeInts(std::initializer_list<int> values)
{
  CQorArray<int> a;
  for (int n : values)
    a.PushBack(n);
  return a;
}

std::vector<int> Values(const CQorArray<int>& a) { return std::vector<int>(a.GetIterStart(), a.GetIterEnd()); }

// Counts its calls through a shared counter, since the searches take it by value.
struct SCountingLess
{
  int* pCalls;
  bool operator()(int a, int b) const
  {
    ++*pCalls;
    return a < b;
  }
};

// A record searched by its key; nTag tells equivalent records apart.
struct SRecord
{
  int nKey;
  int nTag;
};
struct SRecordLess
{
  bool operator()(const SRecord& a, const SRecord& b) const { return a.nKey < b.nKey; }
  bool operator()(const SRecord& a, int nKey) const { return a.nKey < nKey; }
  bool operator()(int nKey, const SRecord& a) const { return nKey < a.nKey; }
};

using CMap = CSortedAssociativeArray<int, std::string>;

CMap MakeMap(std::initializer_list<std::pair<int, std::string>> pairs)
{
  CMap map;
  for (const auto& p : pairs)
    map.Insert(CMap::Pair(p));
  return map;
}

std::vector<int> Keys(const CMap& map)
{
  std::vector<int> keys;
  for (const CMap::Pair& p : map)
    keys.push_back(p.first);
  return keys;
}
} // namespace

TEST_CASE("LowerBound, UpperBound and EqualRange on runs and boundaries", "[qor_array_utils]")
{
  const int data[] = {1, 2, 2, 2, 5};
  const int* pBegin = data;
  const int* pEnd = data + 5;
  struct SCase
  {
    int nValue;
    int nLower;
    int nUpper;
  };
  const SCase cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 4}, {3, 4, 4}, {5, 4, 5}, {9, 5, 5}};
  for (const SCase& c : cases)
  {
    CAPTURE(c.nValue);
    CHECK(LowerBound(pBegin, pEnd, c.nValue) - pBegin == c.nLower);
    CHECK(UpperBound(pBegin, pEnd, c.nValue) - pBegin == c.nUpper);
    const auto range = EqualRange(pBegin, pEnd, c.nValue, std::less<int>());
    CHECK(range.first - pBegin == c.nLower);
    CHECK(range.second - pBegin == c.nUpper);
  }

  // Every element as a run of its own, in arrays of every length up to 33.
  std::vector<int> even;
  for (int n = 0; n <= 33; ++n)
  {
    for (int v = -1; v <= 2 * n + 1; ++v)
    {
      CAPTURE(n, v);
      const int* b = even.data();
      const int* e = b + even.size();
      CHECK(LowerBound(b, e, v) == std::lower_bound(b, e, v));
      CHECK(UpperBound(b, e, v) == std::upper_bound(b, e, v));
    }
    even.push_back(2 * n);
  }
}

TEST_CASE("Searches make a fixed number of predicate calls", "[qor_array_utils]")
{
  std::vector<int> data;
  for (int n = 0; n <= 40; ++n)
  {
    for (int v : {-5, n / 2, 1000})
    {
      CAPTURE(n, v);
      int nCalls = 0;
      const int* b = data.data();
      LowerBound(b, b + n, v, SCountingLess{&nCalls});
      int nExpected = 0;
      for (int m = n; m > 0; m /= 2)
        ++nExpected; // floor(log2 n) + 1
      CHECK(nCalls == nExpected);
      nCalls = 0;
      UpperBound(b, b + n, v, SCountingLess{&nCalls});
      CHECK(nCalls == nExpected);
    }
    data.push_back(n);
  }

  int nCalls = 0;
  const auto range = EqualRange(data.data(), data.data(), 3, SCountingLess{&nCalls});
  CHECK(range.first == data.data());
  CHECK(range.second == data.data());
  CHECK(nCalls == 0);
}

TEST_CASE("A reversed range is reported by each search and yields Begin", "[qor_array_utils]")
{
  CAssertCapture capture;
  const int data[] = {1, 2, 3};
  int nCalls = 0;
  CHECK(LowerBound(data + 2, data, 2, SCountingLess{&nCalls}) == data + 2);
  CHECK(UpperBound(data + 2, data, 2, SCountingLess{&nCalls}) == data + 2);
  CHECK(nCalls == 0);
  REQUIRE(capture.Count("End >= Begin") == 2);
  const auto all = capture.All();
  CHECK(all[0].nLine != all[1].nLine);
}

TEST_CASE("Searches take a value of another type than the element", "[qor_array_utils]")
{
  const SRecord records[] = {{1, 0}, {3, 0}, {3, 1}, {7, 0}};
  CHECK(LowerBound(records, records + 4, 3, SRecordLess()) == records + 1);
  CHECK(UpperBound(records, records + 4, 3, SRecordLess()) == records + 3);

  // A stateful predicate, passed by value: descending order.
  struct SOrder
  {
    bool bDescending;
    bool operator()(int a, int b) const { return bDescending ? b < a : a < b; }
  };
  const int descending[] = {9, 7, 7, 3};
  CHECK(LowerBound(descending, descending + 4, 7, SOrder{true}) == descending + 1);
  CHECK(UpperBound(descending, descending + 4, 7, SOrder{true}) == descending + 3);
}

TEST_CASE("Sorted find, index and contains", "[qor_array_utils]")
{
  const CQorArray<int> a = MakeInts({10, 20, 30});
  struct SCase
  {
    int nValue;
    int nIndex;
  };
  const SCase cases[] = {{5, -1}, {10, 0}, {20, 1}, {25, -1}, {30, 2}, {35, -1}};
  for (const SCase& c : cases)
  {
    CAPTURE(c.nValue);
    CHECK(SortedFindIndex(a, c.nValue) == c.nIndex);
    CHECK(SortedContains(a, c.nValue) == (c.nIndex != -1));
    CHECK(SortedFind(a, c.nValue) == (c.nIndex == -1 ? a.GetIterEnd() : a.GetIterStart() + c.nIndex));
  }
  CHECK(SortedFindIndex(CQorArray<int>(), 1) == -1);
}

TEST_CASE("Sorted insertion with and without duplicates", "[qor_array_utils]")
{
  SECTION("unique insertion finds or places the value")
  {
    CQorArray<int> a = MakeInts({10, 20, 30});
    auto [pExisting, bInserted] = SortedInsertUnique(a, 20);
    CHECK_FALSE(bInserted);
    CHECK(pExisting == a.GetIterStart() + 1);
    CHECK(a.GetSize() == 3);

    auto [pNew, bNew] = SortedInsertUnique(a, 25);
    CHECK(bNew);
    CHECK(pNew == a.GetIterStart() + 2);
    CHECK(Values(a) == std::vector<int>{10, 20, 25, 30});
  }
  SECTION("insertion after equivalent elements keeps insertion order")
  {
    CQorArray<int> a = MakeInts({1, 2, 2, 5});
    CHECK(SortedInsert(a, 2) == 3);
    CHECK(Values(a) == std::vector<int>{1, 2, 2, 2, 5});

    CQorArray<SRecord> records;
    for (SRecord r : {SRecord{3, 0}, SRecord{1, 1}, SRecord{3, 2}, SRecord{2, 3}, SRecord{3, 4}})
      SortedInsert(records, r, SRecordLess());
    std::vector<int> tags;
    for (const SRecord& r : records)
      tags.push_back(r.nTag);
    CHECK(tags == std::vector<int>{1, 3, 0, 2, 4});
  }
  SECTION("a long random run matches an ordered set")
  {
    std::mt19937 rng(7);
    CQorArray<int> a;
    std::set<int> reference;
    for (int i = 0; i < 500; ++i)
    {
      const int v = static_cast<int>(rng() % 200);
      const bool bExpected = reference.insert(v).second;
      const auto [p, bInserted] = SortedInsertUnique(a, v);
      REQUIRE(bInserted == bExpected);
      REQUIRE(*p == v);
    }
    CHECK(Values(a) == std::vector<int>(reference.begin(), reference.end()));
  }
}

TEST_CASE("SortedRemoveDuplicates drops adjacent duplicates only", "[qor_array_utils]")
{
  struct SCase
  {
    std::vector<int> input;
    std::vector<int> expected;
  };
  const SCase cases[] = {{{1, 1, 2, 3, 3, 3}, {1, 2, 3}},
                         {{1, 2, 3}, {1, 2, 3}},
                         {{1, 2, 1}, {1, 2, 1}},
                         {{4, 4, 4, 4}, {4}},
                         {{}, {}}};
  for (const SCase& c : cases)
  {
    CQorArray<int> a;
    for (int n : c.input)
      a.PushBack(n);
    const int nCapacity = a.GetCapacity();
    SortedRemoveDuplicates(a);
    CHECK(Values(a) == c.expected);
    CHECK(a.GetCapacity() == nCapacity);
  }

  CQorArray<std::string> words;
  for (const char* p : {"Alpha", "alpha", "beta", "BETA", "beta"})
    words.PushBack(p);
  SortedRemoveDuplicates(words, [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return (x | 32) == (y | 32); });
  });
  REQUIRE(words.GetSize() == 2);
  CHECK(words[0] == "Alpha");
  CHECK(words[1] == "beta");
}

TEST_CASE("SortedUnique sorts stably and keeps the first of each run", "[qor_array_utils]")
{
  CQorArray<int> source = MakeInts({3, 1, 3, 2, 1});
  CQorArray<int> result = SortedUnique(std::move(source));
  CHECK(Values(result) == std::vector<int>{1, 2, 3});
  CHECK(source.GetSize() == 0);
  CHECK(source.GetIterStart() == nullptr);

  CQorArray<SRecord> records;
  for (SRecord r : {SRecord{2, 0}, SRecord{1, 1}, SRecord{2, 2}, SRecord{1, 3}})
    records.PushBack(r);
  records = SortedUnique(std::move(records), SRecordLess());
  REQUIRE(records.GetSize() == 2);
  CHECK(records[0].nTag == 1);
  CHECK(records[1].nTag == 0);
}

TEST_CASE("CSortedAssociativeArray Insert places, rotates or refuses", "[qor_array_utils]")
{
  struct SCase
  {
    int nKey;
    bool bInserted;
    int nIndex;
    std::vector<int> keys;
  };
  const SCase cases[] = {{40, true, 3, {10, 20, 30, 40}},
                         {15, true, 1, {10, 15, 20, 30}},
                         {5, true, 0, {5, 10, 20, 30}},
                         {20, false, 1, {10, 20, 30}}};
  for (const SCase& c : cases)
  {
    CAPTURE(c.nKey);
    CMap map = MakeMap({{10, "a"}, {20, "b"}, {30, "c"}});
    const auto [p, bInserted] = map.Insert({c.nKey, "new"});
    CHECK(bInserted == c.bInserted);
    CHECK(p == map.GetIterStart() + c.nIndex);
    CHECK(p->second == (c.bInserted ? "new" : "b"));
    CHECK(Keys(map) == c.keys);
  }
}

TEST_CASE("CSortedAssociativeArray InsertHint from good, bad and foreign hints", "[qor_array_utils]")
{
  struct SCase
  {
    int nHint; // index of the hint; 3 is the end address
    int nKey;
    bool bInserted;
    int nIndex;
  };
  const SCase cases[] = {
      {3, 40, true, 3},  {3, 15, true, 1},  {3, 20, false, 1}, // at the end: as Insert
      {0, 5, true, 0},   {1, 15, true, 1},  {2, 25, true, 2},  // exact places
      {0, 25, true, 2},  {2, 15, true, 1},  {0, 40, true, 3},  {2, 5, true, 0}, // wrong places
      {1, 10, false, 0}, {1, 20, false, 1}, {0, 30, false, 2}, {2, 10, false, 0}, // present keys
  };
  for (const SCase& c : cases)
  {
    CAPTURE(c.nHint, c.nKey);
    CMap map = MakeMap({{10, "a"}, {20, "b"}, {30, "c"}});
    const auto [p, bInserted] = map.InsertHint(map.GetIterStart() + c.nHint, c.nKey, "new");
    CHECK(bInserted == c.bInserted);
    REQUIRE(p == map.GetIterStart() + c.nIndex);
    CHECK(p->first == c.nKey);
    const std::vector<int> keys = Keys(map);
    CHECK(std::is_sorted(keys.begin(), keys.end()));
    CHECK(map.GetSize() == (c.bInserted ? 4 : 3));
  }

  // A hint from nowhere near the array is ignored.
  CMap map = MakeMap({{10, "a"}});
  const CMap::Pair outside{0, ""};
  CHECK(map.InsertHint(&outside, CMap::Pair{5, "b"}).second);
  CHECK(Keys(map) == std::vector<int>{5, 10});
}

TEST_CASE("CSortedAssociativeArray agrees with an ordered map under random hints", "[qor_array_utils]")
{
  std::mt19937 rng(11);
  CSortedAssociativeArray<int, int> map;
  std::map<int, int> reference;
  for (int i = 0; i < 2000; ++i)
  {
    const int nKey = static_cast<int>(rng() % 300);
    const int nHint = static_cast<int>(rng() % (map.GetSize() + 1));
    const auto [p, bInserted] = map.InsertHint(map.GetIterStart() + nHint, std::pair<int, int>(nKey, i));
    const bool bExpected = reference.emplace(nKey, i).second;
    REQUIRE(bInserted == bExpected);
    REQUIRE(p->first == nKey);
    REQUIRE(p->second == reference[nKey]);
  }
  REQUIRE(map.GetSize() == static_cast<int>(reference.size()));
  auto it = reference.begin();
  for (const auto& pair : map)
  {
    CHECK(pair.first == it->first);
    CHECK(pair.second == it->second);
    ++it;
  }
}

TEST_CASE("CSortedAssociativeArray construction, lookups and updates", "[qor_array_utils]")
{
  CQorArray<std::pair<int, std::string>> pairs;
  pairs.PushBack({3, "c"});
  pairs.PushBack({1, "a"});
  pairs.PushBack({2, "b"});
  CMap map(pairs);
  CHECK(Keys(map) == std::vector<int>{1, 2, 3});
  CHECK(map.Find(2)->second == "b");
  CHECK(map.Find(4) == map.GetIterEnd());
  CHECK(map.Contains(1));
  CHECK_FALSE(map.Contains(0));

  std::string* pValue = map.FindOrInsert(5, "default");
  CHECK(*pValue == "default");
  *pValue = "five";
  CHECK(map.FindOrInsert(5, "other") == pValue);
  CHECK(*map.FindOrInsert(0, "zero") == "zero");
  CHECK(Keys(map) == std::vector<int>{0, 1, 2, 3, 5});

  auto [pAssigned, bInserted] = map.InsertOrAssign(2, "B");
  CHECK_FALSE(bInserted);
  CHECK(pAssigned->second == "B");
  std::tie(pAssigned, bInserted) = map.InsertOrAssign(4, "d");
  CHECK(bInserted);
  CHECK(pAssigned == map.GetIterStart() + 4);

  CHECK(map.Remove(3));
  CHECK_FALSE(map.Remove(3));
  CHECK(Keys(map) == std::vector<int>{0, 1, 2, 4, 5});
}

TEST_CASE("CSortedAssociativeArray Merge resolves equal keys through the caller", "[qor_array_utils]")
{
  std::vector<std::string> calls;
  const CMap::ValueResolver resolver = [&calls](std::string& mine, const std::string& other) {
    calls.push_back(mine + "," + other);
    mine += other;
  };

  SECTION("interleaved keys")
  {
    CMap map = MakeMap({{2, "c"}, {3, "d"}});
    const CMap other = MakeMap({{1, "a"}, {3, "b"}});
    map.Merge(other, resolver);
    CHECK(Keys(map) == std::vector<int>{1, 2, 3});
    CHECK(calls == std::vector<std::string>{"d,b"});
    CHECK(map.Find(3)->second == "db");
    CHECK(Keys(other) == std::vector<int>{1, 3});
  }
  SECTION("into an empty map, and with a tail past the end")
  {
    CMap map;
    const CMap other = MakeMap({{1, "a"}, {4, "b"}, {9, "c"}});
    map.Merge(other, resolver);
    CHECK(Keys(map) == std::vector<int>{1, 4, 9});
    CMap more = MakeMap({{0, "z"}, {4, "y"}, {20, "x"}, {30, "w"}});
    map.Merge(more, resolver);
    CHECK(Keys(map) == std::vector<int>{0, 1, 4, 9, 20, 30});
    CHECK(calls == std::vector<std::string>{"b,y"});
  }
  SECTION("an empty resolver throws at the first equal key")
  {
    CMap map = MakeMap({{2, "c"}, {3, "d"}});
    const CMap other = MakeMap({{1, "a"}, {3, "b"}, {4, "e"}});
    CHECK_THROWS_AS(map.Merge(other, CMap::ValueResolver()), std::bad_function_call);
    CHECK(Keys(map) == std::vector<int>{1, 2, 3});
  }
}
