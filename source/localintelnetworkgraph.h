#pragma once
// The cached graph of a local intel network, for the network's own sources
// only (localintelnetwork*.cpp); everyone else goes through
// localintelnetwork.h.
//
// An undirected adjacency list with vector storage for the vertices and for
// each vertex's out-edges, plus the global edge list in the order the edges
// were added. Those three orders are part of the network's behaviour: the
// searches walk out-edges in order, and the save block and the Graphviz text
// list vertices by index and edges by insertion.
//
// _StateToVertex maps state ids to vertex indices, one pair per vertex,
// sorted by state id and searched by lower bound.

#include "localintelnetwork.h"

#include "qor_core/qorarray.h"

#include <boost/graph/adjacency_list.hpp>

#include <cstdint>
#include <utility>

using TIntelNetworkGraph =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, SIntelNetworkVertex>;
using TIntelNetworkVertexIndex = TIntelNetworkGraph::vertex_descriptor;

class CLocalIntelNetworkGraph
{
public:
  // The vertex of a state, -1 when it has none.
  int64_t FindVertex(int nStateId) const;
  // The vertex of a state, added (zero-filled, then given the state id) when
  // missing.
  int64_t AddVertex(int nStateId);
  // Adds the edge unless U's out-edges already reach V.
  void AddEdgeOnce(int64_t nU, int64_t nV);
  int64_t GetVertexCount() const { return static_cast<int64_t>(boost::num_vertices(_Graph)); }

  SIntelNetworkVertex& operator[](int64_t nVertex) { return _Graph[static_cast<TIntelNetworkVertexIndex>(nVertex)]; }
  const SIntelNetworkVertex& operator[](int64_t nVertex) const
  {
    return _Graph[static_cast<TIntelNetworkVertexIndex>(nVertex)];
  }

  TIntelNetworkGraph _Graph;
  CQorArray<std::pair<int, int64_t>> _StateToVertex;
};

// One run of gain spreading: the gain sources of one vertex, summed.
struct SIntelNetworkGainEntry
{
  int64_t _Vertex = 0;
  int _SubNetworkId = -1;
  CFixedPoint _Gain;
};

// The entries [_First, _Last) of one sub-network after sorting.
struct SIntelNetworkGainRange
{
  int _First = 0;
  int _Last = 0;
};
