#include "subintelnetworkpartitioner.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The self-check suite pins six-source scenarios; these cover the boundary
// (sizes, the scan limit, extreme reaches) and larger random networks.

namespace
{
using TPartitions = std::vector<std::vector<int>>;

struct SLink
{
  int nA;
  int nB;
  int nDistance;
};

CQorTriangularMatrix<int> MakeMatrix(int nOrder, const std::vector<SLink>& Links)
{
  // Pairs not listed never met.
  CQorTriangularMatrix<int> Matrix(nOrder);
  for (int i = 0; i < nOrder; ++i)
    for (int j = i + 1; j < nOrder; ++j)
      Matrix.Set(i, j, -1);
  for (const SLink& Link : Links)
    Matrix.Set(Link.nA, Link.nB, Link.nDistance);
  return Matrix;
}

CQorArray<int> MakeReaches(const std::vector<int>& Reaches)
{
  CQorArray<int> Array;
  for (int nReach : Reaches)
    Array.PushBack(nReach);
  return Array;
}

TPartitions ToVectors(const CQorArray<CQorArray<int>>& Partitions)
{
  TPartitions Result;
  for (const CQorArray<int>& Partition : Partitions)
    Result.emplace_back(Partition.begin(), Partition.end());
  return Result;
}

TPartitions Partition(int nOrder, const std::vector<SLink>& Links, const std::vector<int>& Reaches)
{
  return ToVectors(CSubIntelNetworkPatitioner::Partition(MakeMatrix(nOrder, Links), MakeReaches(Reaches)));
}

// The rule written the plain way: every pass walks all links still in play
// from the start, and a link beyond the limit cuts the list for good.
TPartitions ReferencePartition(const CQorTriangularMatrix<int>& Matrix, const std::vector<int>& Reaches)
{
  const int n = Matrix.GetOrder();
  std::vector<SLink> Links;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (Matrix.Get(i, j) >= 0)
        Links.push_back({i, j, Matrix.Get(i, j)});
  std::stable_sort(Links.begin(), Links.end(),
                   [](const SLink& a, const SLink& b) { return a.nDistance < b.nDistance; });

  std::vector<int> Group(n);
  std::vector<int64_t> Reach(Reaches.begin(), Reaches.end());
  for (int i = 0; i < n; ++i)
    Group[i] = i;
  int64_t nLimit = 4;
  size_t nInPlay = Links.size();
  for (bool bJoined = true; bJoined;)
  {
    bJoined = false;
    for (size_t e = 0; e < nInPlay; ++e)
    {
      if (Links[e].nDistance > nLimit)
      {
        nInPlay = e;
        break;
      }
      const int a = Group[Links[e].nA];
      const int b = Group[Links[e].nB];
      if (a != b && Links[e].nDistance <= Reach[a] + Reach[b] + 1)
      {
        std::replace(Group.begin(), Group.end(), b, a);
        Reach[a] += Reach[b];
        nLimit = std::max(nLimit, 2 * Reach[a] + 1);
        bJoined = true;
      }
    }
  }

  TPartitions Result;
  std::vector<int> Index(n, -1);
  for (int i = 0; i < n; ++i)
  {
    if (Index[Group[i]] < 0)
    {
      Index[Group[i]] = static_cast<int>(Result.size());
      Result.emplace_back();
    }
    Result[Index[Group[i]]].push_back(i);
  }
  return Result;
}
} // namespace

TEST_CASE("Partition reports a reach array that does not fit the matrix and returns nothing", "[subintelnetwork]")
{
  const auto [nOrder, nReaches] = GENERATE(table<int, int>({{6, 5}, {6, 7}, {0, 1}, {1, 0}}));
  CAssertCapture Capture;
  const CQorArray<CQorArray<int>> Result =
    CSubIntelNetworkPatitioner::Partition(CQorTriangularMatrix<int>(nOrder), MakeReaches(std::vector<int>(nReaches, 1)));
  CHECK(Result.IsEmpty());
  CHECK(Capture.Count("The number of sources in the matrix does not match the number of sources in the array") == 1);
  CHECK(Capture.Count() == 1);
}

TEST_CASE("Partition of a single source is that source alone, whatever its reach", "[subintelnetwork]")
{
  const int nReach = GENERATE(0, 1, -5, INT_MAX);
  CHECK(Partition(1, {}, {nReach}) == TPartitions{{0}});
}

TEST_CASE("Partition scans only up to distance 4 until a join raises the limit", "[subintelnetwork]")
{
  struct SCase
  {
    const char* pszWhat;
    int nOrder;
    std::vector<SLink> Links;
    std::vector<int> Reaches;
    TPartitions Expected;
  };
  const SCase Cases[] = {
    // 5 <= 3 + 3 + 1, but nothing has joined yet, so the limit is still 4.
    {"reaches alone do not raise the limit", 2, {{0, 1, 5}}, {3, 3}, {{0}, {1}}},
    // The join at 0 lifts the limit to 2 x 3 + 1 = 7 within the same pass.
    {"a join lifts the limit for the rest of the pass", 3, {{0, 1, 5}, {1, 2, 0}}, {3, 3, 0}, {{0, 1, 2}}},
    // Pass 1: 0-1 (4) is too long for reaches 2 + 0, 1-2 (4) joins (limit 7),
    // and 0-3 (8) is beyond 7 and dropped. Pass 2 joins 0-1 (limit 11), but
    // 0-3 does not come back although 5 + 2 + 1 would cover it.
    {"a link beyond the limit is dropped for good",
     4,
     {{0, 1, 4}, {1, 2, 4}, {0, 3, 8}},
     {2, 0, 3, 2},
     {{0, 1, 2}, {3}}},
    // The same without the drop: 0-3 at 7 is within the limit of pass 1.
    {"a link within the limit waits for the next pass",
     4,
     {{0, 1, 4}, {1, 2, 4}, {0, 3, 7}},
     {2, 0, 3, 2},
     {{0, 1, 2, 3}}},
  };
  for (const SCase& Case : Cases)
  {
    INFO(Case.pszWhat);
    CHECK(Partition(Case.nOrder, Case.Links, Case.Reaches) == Case.Expected);
  }
}

TEST_CASE("Partition sums extreme reaches without overflowing", "[subintelnetwork]")
{
  // Two reaches of INT_MAX sum past 32 bits; wrapped, the group's reach and
  // the limit would turn negative and the long link would never join.
  CHECK(Partition(3, {{0, 1, 0}, {1, 2, 1000000}}, {INT_MAX, INT_MAX, 0}) == TPartitions{{0, 1, 2}});
  CHECK(Partition(2, {{0, 1, INT_MAX}}, {INT_MAX, INT_MAX}) == TPartitions{{0}, {1}});
  // Wrapped upwards, two hugely negative reaches would join at distance 0.
  CHECK(Partition(2, {{0, 1, 0}}, {INT_MIN, INT_MIN}) == TPartitions{{0}, {1}});
}

TEST_CASE("Partition of random networks matches the plain rule and leaves no joinable link", "[subintelnetwork]")
{
  const uint32_t nSeed = GENERATE(range(1u, 41u));
  std::mt19937 Random(nSeed);
  const int n = std::uniform_int_distribution<int>(2, 60)(Random);
  // Few links per source, so that groups of every size form.
  const int nMaxDistance = std::uniform_int_distribution<int>(3, 20)(Random);
  std::uniform_int_distribution<int> Distance(-nMaxDistance, nMaxDistance);
  std::uniform_int_distribution<int> ReachOf(-1, 3);

  CQorTriangularMatrix<int> Matrix(n);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      Matrix.Set(i, j, std::max(Distance(Random), -1));
  std::vector<int> Reaches(n);
  for (int& nReach : Reaches)
    nReach = ReachOf(Random);

  INFO("seed " << nSeed << ", " << n << " sources");
  const TPartitions Actual = ToVectors(CSubIntelNetworkPatitioner::Partition(Matrix, MakeReaches(Reaches)));
  REQUIRE(Actual == ReferencePartition(Matrix, Reaches));

  // Independent of how the rule is run: every source once, partitions by
  // their lowest source, each ascending.
  std::vector<int> PartitionOf(n, -1);
  for (size_t k = 0; k < Actual.size(); ++k)
  {
    REQUIRE_FALSE(Actual[k].empty());
    CHECK(std::is_sorted(Actual[k].begin(), Actual[k].end()));
    if (k > 0)
      CHECK(Actual[k - 1].front() < Actual[k].front());
    for (int nSource : Actual[k])
    {
      REQUIRE(PartitionOf[nSource] == -1);
      PartitionOf[nSource] = static_cast<int>(k);
    }
  }
  CHECK(std::count(PartitionOf.begin(), PartitionOf.end(), -1) == 0);

  // No link within the first limit still joins two partitions: the last pass
  // saw each of them between the final groups.
  std::vector<int64_t> ReachOfPartition(Actual.size(), 0);
  for (int i = 0; i < n; ++i)
    ReachOfPartition[PartitionOf[i]] += Reaches[i];
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
    {
      const int nDistance = Matrix.Get(i, j);
      const int a = PartitionOf[i];
      const int b = PartitionOf[j];
      if (a != b && nDistance >= 0 && nDistance <= 4)
        CHECK(nDistance > ReachOfPartition[a] + ReachOfPartition[b] + 1);
    }
}
