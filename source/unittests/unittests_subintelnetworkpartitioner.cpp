// The self-check cases of the sub intel network partitioner: distances between
// six sources (or none), a reach per source, and the exact partition list
// expected back, partition order and source order included.
#include "subintelnetworkpartitioner.h"

#include "qor_core/qor_triangular_matrix.h"
#include "qor_core/qorarray.h"

#include <catch2/catch.hpp>

#include <initializer_list>
#include <string>

using CPartitions = CQorArray<CQorArray<int>>;

namespace
{
CQorArray<int> MakeArray(std::initializer_list<int> Values)
{
  CQorArray<int> Array;
  Array.InsertRange(0, Values.begin(), static_cast<int>(Values.size()));
  return Array;
}

CPartitions MakePartitions(std::initializer_list<std::initializer_list<int>> Partitions)
{
  CPartitions Result;
  for (std::initializer_list<int> Partition : Partitions)
    Result.PushBack(MakeArray(Partition));
  return Result;
}

CQorTriangularMatrix<int> MakeMatrix(std::initializer_list<int> Square)
{
  return CQorTriangularMatrix<int>(MakeArray(Square));
}

// [[0, 1, 2], [3, 4, 5]], and [] for no partition at all.
std::string PartitionsText(const CPartitions& Partitions)
{
  std::string Text = "[";
  for (int k = 0; k < Partitions.GetSize(); ++k)
  {
    Text += k == 0 ? "[" : ", [";
    for (int i = 0; i < Partitions[k].GetSize(); ++i)
      Text += (i == 0 ? "" : ", ") + std::to_string(Partitions[k][i]);
    Text += "]";
  }
  return Text + "]";
}
} // namespace

// How the cases read. Each builds three things as literals:
//   Expected   the partition list, written [[sources of partition 0], ...],
//              in the exact order the partitioner must give, partitions and
//              the sources within them alike; an empty network has none.
//   Reaches    one reach per source: how far past its own neighbours a
//              source's share of the network spreads.
//   Distances  the full square of distances between sources; only the cells
//              below the diagonal are read, -1 marks two sources whose parts
//              of the network never met.
// Expected == Actual compares the lists element by element (the engine
// array's own equality), and a failure prints both in the form above.

// The blank lines around this comment keep the next case at its registered line.







template <>
struct Catch::StringMaker<CPartitions>
{
  static std::string convert(const CPartitions& Partitions) { return PartitionsText(Partitions); }
};

TEST_CASE("CSubIntelNetworkPatitioner produces an empty partition from an empty matrix", "[CSubIntelNetworkPatitioner][intelnetwork][operatives]") {
  // Order 0: no sources give no partition, not one empty partition.
  const CPartitions Expected;
  const CQorArray<int> Reaches;
  const CQorTriangularMatrix<int> Distances(0);
  const CPartitions Actual = CSubIntelNetworkPatitioner::Partition(Distances, Reaches);
  REQUIRE(Expected == Actual);
}

// Sources whose fronts never met (-1) stay apart whatever their reach; each is
// a partition of its own, in source order.
TEST_CASE("CSubIntelNetworkPatitioner produces fully disconnected partitions from relevant matrix where vertices are non-reachable", "[CSubIntelNetworkPatitioner][intelnetwork][operatives]") {
  // The whole square is written, but only the cells below the diagonal count:
  // row r holds the distances from source r to sources 0 to r - 1, and the
  // zeros after them are placeholders.
  const CPartitions Expected = MakePartitions({{0}, {1}, {2}, {3}, {4}, {5}});
  const CQorArray<int> Reaches = MakeArray({1, 1, 1, 1, 1, 1});
  const CQorTriangularMatrix<int> Distances = MakeMatrix({ 0,  0,  0,  0,  0,  0,
                                                          -1,  0,  0,  0,  0,  0,
                                                          -1, -1,  0,  0,  0,  0,
                                                          -1, -1, -1,  0,  0,  0,
                                                          -1, -1, -1, -1,  0,  0,
                                                          -1, -1, -1, -1, -1,  0});
  const CPartitions Actual = CSubIntelNetworkPatitioner::Partition(Distances, Reaches);
  REQUIRE(Expected == Actual);
}

// Two sources of reach 1 join up to distance 1 + 1 + 1 = 3; here every pair
// is one step further apart.
TEST_CASE("CSubIntelNetworkPatitioner produces fully disconnected partitions from relevant matrix where vertices are too far apart", "[CSubIntelNetworkPatitioner][intelnetwork][operatives]") {
  // Distance 4 is also the first scan limit, so no link is dropped unseen:
  // each one is weighed against the reaches, kept, and never joins.
  const CPartitions Expected = MakePartitions({{0}, {1}, {2}, {3}, {4}, {5}});
  const CQorArray<int> Reaches = MakeArray({1, 1, 1, 1, 1, 1});
  const CQorTriangularMatrix<int> Distances = MakeMatrix({0, 0, 0, 0, 0, 0,
                                                          4, 0, 0, 0, 0, 0,
                                                          4, 4, 0, 0, 0, 0,
                                                          4, 4, 4, 0, 0, 0,
                                                          4, 4, 4, 4, 0, 0,
                                                          4, 4, 4, 4, 4, 0});
  const CPartitions Actual = CSubIntelNetworkPatitioner::Partition(Distances, Reaches);
  REQUIRE(Expected == Actual);
}

// A joined group reaches as far as its members together, so a chain or a tree
// whose links grow one step per join ends in one partition.
TEST_CASE("CSubIntelNetworkPatitioner produces single connected partition from relevant matrix where vertices are fully connected", "[CSubIntelNetworkPatitioner][intelnetwork][operatives]") {
  // A: the chain 5-4-3-2-1-0 with links 3, 4, 5, 6, 7, met from its short end.
  // Every other pair is 9 and never needed.
  const CPartitions ExpectedA = MakePartitions({{0, 1, 2, 3, 4, 5}});
  const CQorArray<int> ReachesA = MakeArray({1, 1, 1, 1, 1, 1});
  const CQorTriangularMatrix<int> DistancesA = MakeMatrix({0, 0, 0, 0, 0, 0,
                                                           7, 0, 0, 0, 0, 0,
                                                           9, 6, 0, 0, 0, 0,
                                                           9, 9, 5, 0, 0, 0,
                                                           9, 9, 9, 4, 0, 0,
                                                           9, 9, 9, 9, 3, 0});
  const CPartitions ActualA = CSubIntelNetworkPatitioner::Partition(DistancesA, ReachesA);
  REQUIRE(ExpectedA == ActualA);
  // B: the chain 0-1-2-3-4-5 with the same links, met from the other end. Each
  // join adds the reaches, and the next link is one step longer.
  const CPartitions ExpectedB = MakePartitions({{0, 1, 2, 3, 4, 5}});
  const CQorArray<int> ReachesB = MakeArray({1, 1, 1, 1, 1, 1});
  const CQorTriangularMatrix<int> DistancesB = MakeMatrix({0, 0, 0, 0, 0, 0,
                                                           3, 0, 0, 0, 0, 0,
                                                           9, 4, 0, 0, 0, 0,
                                                           9, 9, 5, 0, 0, 0,
                                                           9, 9, 9, 6, 0, 0,
                                                           9, 9, 9, 9, 7, 0});
  const CPartitions ActualB = CSubIntelNetworkPatitioner::Partition(DistancesB, ReachesB);
  REQUIRE(ExpectedB == ActualB);
  // C: the chain 1-2-3 (links 3, 3) grows to 0 and 4 (both 5), and then to 5
  // (7), which only the group of five reaches.
  const CPartitions ExpectedC = MakePartitions({{0, 1, 2, 3, 4, 5}});
  const CQorArray<int> ReachesC = MakeArray({1, 1, 1, 1, 1, 1});
  const CQorTriangularMatrix<int> DistancesC = MakeMatrix({0, 0, 0, 0, 0, 0,
                                                           5, 0, 0, 0, 0, 0,
                                                           9, 3, 0, 0, 0, 0,
                                                           9, 9, 3, 0, 0, 0,
                                                           9, 9, 9, 5, 0, 0,
                                                           9, 9, 9, 9, 7, 0});
  const CPartitions ActualC = CSubIntelNetworkPatitioner::Partition(DistancesC, ReachesC);
  REQUIRE(ExpectedC == ActualC);
  // D: a tree rather than a chain, links in brackets, every other pair 9:
  //
  //          5
  //          | (6)
  //          0
  //          | (3)
  //    1 --- 3
  //     (6)  | (4)
  //          4
  //          | (5)
  //          2
  //
  // Sorted, the links come 3, 4, 5, 6, 6, and each join lifts the reach of the
  // grown group enough for the next one.
  const CPartitions ExpectedD = MakePartitions({{0, 1, 2, 3, 4, 5}});
  const CQorArray<int> ReachesD = MakeArray({1, 1, 1, 1, 1, 1});
  const CQorTriangularMatrix<int> DistancesD = MakeMatrix({0, 0, 0, 0, 0, 0,
                                                           9, 0, 0, 0, 0, 0,
                                                           9, 9, 0, 0, 0, 0,
                                                           3, 6, 9, 0, 0, 0,
                                                           9, 9, 5, 4, 0, 0,
                                                           6, 9, 9, 9, 9, 0});
  const CPartitions ActualD = CSubIntelNetworkPatitioner::Partition(DistancesD, ReachesD);
  REQUIRE(ExpectedD == ActualD);
}

// Two groups with no link between them stay two partitions, ordered by their
// lowest sources.
TEST_CASE("CSubIntelNetworkPatitioner produces two disjoint partitions from relevant matrix where vertices are grouped into two partitions that are not reachable from each other", "[CSubIntelNetworkPatitioner][intelnetwork][operatives]") {
  // No link crosses between {0, 1, 2} and {3, 4, 5}.
  const CPartitions ExpectedA = MakePartitions({{0, 1, 2}, {3, 4, 5}});
  const CQorArray<int> ReachesA = MakeArray({1, 1, 1, 1, 1, 1});
  const CQorTriangularMatrix<int> DistancesA = MakeMatrix({ 0,  0,  0,  0,  0,  0,
                                                            3,  0,  0,  0,  0,  0,
                                                            5,  4,  0,  0,  0,  0,
                                                           -1, -1, -1,  0,  0,  0,
                                                           -1, -1, -1,  5,  0,  0,
                                                           -1, -1, -1,  4,  3,  0});
  const CPartitions ActualA = CSubIntelNetworkPatitioner::Partition(DistancesA, ReachesA);
  REQUIRE(ExpectedA == ActualA);
}

// The two groups of reach 3 each would join within 3 + 3 + 1 = 7; the links
// between them are 9.
TEST_CASE("CSubIntelNetworkPatitioner produces two disjoint partitions from relevant matrix where vertices are grouped into two partitions that too far from each other", "[CSubIntelNetworkPatitioner][intelnetwork][operatives]") {
  const CPartitions ExpectedA = MakePartitions({{0, 1, 2}, {3, 4, 5}});
  const CQorArray<int> ReachesA = MakeArray({1, 1, 1, 1, 1, 1});
  const CQorTriangularMatrix<int> DistancesA = MakeMatrix({0, 0, 0, 0, 0, 0,
                                                           5, 0, 0, 0, 0, 0,
                                                           4, 3, 0, 0, 0, 0,
                                                           9, 9, 9, 0, 0, 0,
                                                           9, 9, 9, 3, 0, 0,
                                                           9, 9, 9, 5, 4, 0});
  const CPartitions ActualA = CSubIntelNetworkPatitioner::Partition(DistancesA, ReachesA);
  REQUIRE(ExpectedA == ActualA);
}

TEST_CASE("CSubIntelNetworkPatitioner misc", "[CSubIntelNetworkPatitioner][intelnetwork][operatives]") {
  const CPartitions ExpectedA = MakePartitions({{0, 1, 2}, {3}, {4}, {5}});
  const CQorArray<int> ReachesA = MakeArray({1, 1, 1, 1, 1, 1});
  const CQorTriangularMatrix<int> DistancesA = MakeMatrix({0, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0, 0,
                                                           4, 3, 0, 0, 0, 0,
                                                           9, 9, 9, 0, 0, 0,
                                                           9, 9, 9, 4, 0, 0,
                                                           9, 9, 9, 5, 6, 0});
  const CPartitions ActualA = CSubIntelNetworkPatitioner::Partition(DistancesA, ReachesA);
  REQUIRE(ExpectedA == ActualA);
  const CPartitions ExpectedB = MakePartitions({{0, 1, 2, 3, 4, 5}});
  const CQorArray<int> ReachesB = MakeArray({1, 1, 1, 1, 1, 1});
  const CQorTriangularMatrix<int> DistancesB = MakeMatrix({0, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0, 0,
                                                           7, 9, 9, 0, 0, 0,
                                                           7, 9, 9, 0, 0, 0,
                                                           7, 9, 9, 0, 0, 0});
  const CPartitions ActualB = CSubIntelNetworkPatitioner::Partition(DistancesB, ReachesB);
  REQUIRE(ExpectedB == ActualB);
}

// A source of reach 0 adds nothing to the reach of its group.
TEST_CASE("CSubIntelNetworkPatitioner mix of reach, reach of 0 does not increase reach", "[CSubIntelNetworkPatitioner][intelnetwork][operatives]") {
  const CPartitions ExpectedA = MakePartitions({{0, 1, 2}, {3}, {4}, {5}});
  const CQorArray<int> ReachesA = MakeArray({0, 1, 0, 1, 1, 1});
  const CQorTriangularMatrix<int> DistancesA = MakeMatrix({0, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0, 0,
                                                           4, 4, 4, 0, 0, 0,
                                                           4, 4, 4, 4, 0, 0,
                                                           4, 4, 4, 4, 4, 0});
  const CPartitions ActualA = CSubIntelNetworkPatitioner::Partition(DistancesA, ReachesA);
  REQUIRE(ExpectedA == ActualA);
}
