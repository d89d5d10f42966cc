#pragma once
// CSubIntelNetworkPatitioner: splits the gain sources of a local intel network
// (the operatives feeding it) into sub-networks.
//
// The caller hands over, for every pair of sources, how far apart their
// spreading fronts met (negative: they never met), and for every source how
// far it reaches. Two groups of sources join when the distance of a link
// between them is at most the sum of their reaches plus one; a joined group
// reaches as far as its members together, so groups keep growing into larger
// ones until no link joins anything more.
//
// Links are visited shortest first, in passes until a pass joins nothing. The
// scan limit starts at 4 and only rises with joins (to 2 x reach + 1 of the
// grown group): a link above the limit ends the pass and is dropped for good
// together with every longer one, even if a later join would have covered it.
// The limit is part of the rule, not a shortcut: without it distant sources
// would merge into sub-networks that the game never forms.
//
// The name's spelling is the one every caller and the self-check suite use.
// The operation keeps no state between calls.

#include "qor_core/qorarray.h"
#include "qor_core/qor_triangular_matrix.h"

// One link between two sources that met, _SourceA < _SourceB.
struct SPartitionEdge
{
  int _SourceA = 0;
  int _SourceB = 0;
  int _Distance = 0;
};

class CSubIntelNetworkPatitioner
{
public:
  // Distances: one per unordered pair of sources, negative for "never met".
  // Reaches: one per source, indexed like the matrix.
  //
  // Returns the partitions ordered by their lowest source, each listing its
  // sources in ascending order; every source is in exactly one. A reach array
  // whose size differs from the matrix order is reported and gives an empty
  // list.
  static CQorArray<CQorArray<int>> Partition(const CQorTriangularMatrix<int>& Distances,
                                             const CQorArray<int>& Reaches);
};
