#include "subintelnetworkpartitioner.h"

#include "qor_core/assert.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The first pass looks no further than this, whatever the reaches could cover.
constexpr int64_t SUBNETWORK_FIRST_SCAN_LIMIT = 4;
} // namespace

CQorArray<CQorArray<int>> CSubIntelNetworkPatitioner::Partition(const CQorTriangularMatrix<int>& Distances,
                                                                const CQorArray<int>& Reaches)
{
  CQorArray<CQorArray<int>> Partitions;
  const int nSources = Distances.GetOrder();
  if (Reaches.GetSize() != nSources)
  {
    QOR_ASSERT_FAIL("The number of sources in the matrix does not match the number of sources in the array");
    return Partitions;
  }

  // A group is named by one of its sources; its reach sits at that index.
  // Reaches and the limit derived from them are summed in 64 bits: a caller's
  // large reaches must not wrap into a join, nor out of one.
  CQorArray<int> Group;
  CQorArray<int64_t> GroupReach;
  Group.Resize(nSources);
  GroupReach.Resize(nSources);
  for (int i = 0; i < nSources; ++i)
  {
    Group[i] = i;
    GroupReach[i] = Reaches[i];
  }

  CQorArray<SPartitionEdge> Edges;
  for (int i = 0; i < nSources; ++i)
    for (int j = i + 1; j < nSources; ++j)
    {
      const int nDistance = Distances.Get(i, j);
      if (nDistance >= 0)
        Edges.PushBack(SPartitionEdge{i, j, nDistance});
    }
  // Stable: equal distances keep the collection order, which decides which
  // of two equally long links joins first.
  std::stable_sort(Edges.begin(), Edges.end(),
                   [](const SPartitionEdge& a, const SPartitionEdge& b) { return a._Distance < b._Distance; });

  int64_t nScanLimit = SUBNETWORK_FIRST_SCAN_LIMIT;
  bool bChanged = true;
  while (bChanged && !Edges.IsEmpty())
  {
    bChanged = false;
    // Kept links are compacted to the front; the rest are gone for good.
    int nKept = 0;
    for (int e = 0; e < Edges.GetSize(); ++e)
    {
      const SPartitionEdge Edge = Edges[e];
      // Sorted ascending: everything from here on is beyond the limit too.
      if (Edge._Distance > nScanLimit)
        break;
      const int nGroupA = Group[Edge._SourceA];
      const int nGroupB = Group[Edge._SourceB];
      if (nGroupA == nGroupB)
        continue;
      const int64_t nReach = GroupReach[nGroupA] + GroupReach[nGroupB];
      if (Edge._Distance <= nReach + 1)
      {
        // Takes effect at once: later links of this pass see the grown group.
        for (int i = 0; i < nSources; ++i)
          if (Group[i] == nGroupB)
            Group[i] = nGroupA;
        GroupReach[nGroupA] = nReach;
        nScanLimit = std::max(nScanLimit, 2 * nReach + 1);
        bChanged = true;
      }
      else
        Edges[nKept++] = Edge;
    }
    Edges.Resize(nKept);
  }

  // Walking the sources in order numbers the groups by their lowest source
  // and fills every partition in ascending order.
  CQorArray<int> PartitionOfGroup;
  PartitionOfGroup.Resize(nSources, -1);
  for (int i = 0; i < nSources; ++i)
  {
    int& nPartition = PartitionOfGroup[Group[i]];
    if (nPartition < 0)
    {
      nPartition = Partitions.GetSize();
      Partitions.PushBack(CQorArray<int>());
    }
    Partitions[nPartition].PushBack(i);
  }
  return Partitions;
}
