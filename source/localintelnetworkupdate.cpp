// CLocalIntelNetwork::Update: one step of a local intel network.
//
// In short: each gain source spreads its gain over the states the target
// controls, losing a fixed factor per step; sources whose spreading regions
// meet, and whose reaches cover the distance, form one sub-network; a
// sub-network reaches as many steps as it has sources; everything outside
// every sub-network decays at a base rate. The region around a quiet location
// does not decay, and a quiet region that touches an active sub-network makes
// that sub-network quiet.
//
// The steps, in order:
//   1. sort the sources by (state, gain), stably;
//   2. extend the cached graph when the seeds or the source count changed;
//   3. reset every vertex to its base gain (0 on quiet locations);
//   4. grow the quiet regions;
//   5. grow the source regions together and measure where they meet;
//   6. partition the sources into sub-networks;
//   7. spread each sub-network's gain best-first;
//   8. add the adjacency gain from stronger neighbours;
//   9. merge quiet regions into the sub-networks they touch.
// Strengths are not touched; the owner applies the gains afterwards.
//
// Every sort here is stable: the results must be the same on every machine.

#include "localintelnetwork.h"

#include "localintelnetworkgraph.h"
#include "subintelnetworkpartitioner.h"

#include "qor_core/assert.h"
#include "qor_core/qor_array_utils.h"
#include "qor_core/qor_triangular_matrix.h"

#include <boost/graph/properties.hpp>
#include <boost/range/iterator_range.hpp>

#include <algorithm>
#include <deque>
#include <queue>
#include <unordered_map>
#include <vector>

namespace
{
using TIntelNetworkColourMap = CQorArray<boost::default_color_type>;

// The neighbours of a vertex in out-edge order.
auto IntelNetworkNeighbours(const TIntelNetworkGraph& Graph, int64_t nVertex)
{
  return boost::make_iterator_range(boost::adjacent_vertices(static_cast<TIntelNetworkVertexIndex>(nVertex), Graph));
}

// Breadth-first search over state ids that adds every state within the depth
// bound of a seed, with the edges between them. Depths are recorded the first
// time a state is seen as a neighbour; a seed has none of its own until then
// (and counts as depth 0), which decides which edges between far states are
// added: the order of the seeds is part of the result.
void ExtendIntelNetworkGraph(CLocalIntelNetworkGraph& Graph, const CQorArray<int>& Seeds, int nMaxDepth,
                 CGraphTopologyClient& TopologyClient)
{
  std::unordered_map<int, int> Depths;
  std::unordered_map<int, boost::default_color_type> Colours;
  std::deque<int> Queue;
  for (const int nSeed : Seeds)
  {
    Colours[nSeed] = boost::gray_color;
    Queue.push_back(nSeed);
  }

  CQorArray<int> Neighbours;
  while (!Queue.empty())
  {
    const int nU = Queue.front();
    Queue.pop_front();
    const int64_t nVertexU = Graph.AddVertex(nU);
    Neighbours.Resize(0);
    TopologyClient.GetNeighbours(nU, Neighbours);
    const auto FoundU = Depths.find(nU);
    const int nDepthU = FoundU != Depths.end() ? FoundU->second : 0;
    for (const int nV : Neighbours)
    {
      const int nDepthV = Depths.emplace(nV, nDepthU + 1).first->second;
      if (nDepthU > nMaxDepth || nDepthV > nMaxDepth)
        continue;
      const int64_t nVertexV = Graph.AddVertex(nV);
      Graph.AddEdgeOnce(nVertexU, nVertexV);
      const auto Inserted = Colours.emplace(nV, boost::gray_color);
      if (Inserted.second)
        Queue.push_back(nV);
    }
    Colours[nU] = boost::black_color;
  }
}

// Max-heap order of the spreading: the largest gain first.
struct SIntelNetworkGainEntryLess
{
  bool operator()(const SIntelNetworkGainEntry& A, const SIntelNetworkGainEntry& B) const { return A._Gain < B._Gain; }
};

// 1. The sources by (state, gain), stably; a source's index below is its
// place here.
CQorArray<TIntelNetworkGainSource> SortIntelNetworkGainSources(const CQorArray<TIntelNetworkGainSource>& GainSources)
{
  CQorArray<TIntelNetworkGainSource> Sources(GainSources);
  std::stable_sort(Sources.GetIterStart(), Sources.GetIterEnd(),
                   [](const TIntelNetworkGainSource& A, const TIntelNetworkGainSource& B)
                   { return A.first != B.first ? A.first < B.first : A.second < B.second; });
  return Sources;
}

// 2. Extends the graph around the seeds (the quiet locations and the sources'
// states) when they, or the depth bound, changed since the last extension.
// Stacked sources count one each towards the depth bound, as they do towards
// a sub-network's reach.
void ExtendIntelNetworkGraphAroundSeeds(CLocalIntelNetworkGraph& Graph, const CQorArray<int>& QuietLocations,
                                        const CQorArray<TIntelNetworkGainSource>& Sources,
                                        CGraphTopologyClient& TopologyClient, int& nPrevMaxDepth,
                                        CQorArray<int>& PrevSeeds)
{
  CQorArray<int> Seeds(QuietLocations);
  for (const TIntelNetworkGainSource& Source : Sources)
    SortedInsertUnique(Seeds, Source.first);
  const bool bSameSeeds = Seeds.GetSize() == PrevSeeds.GetSize() &&
                          std::equal(Seeds.GetIterStart(), Seeds.GetIterEnd(), PrevSeeds.GetIterStart());
  if (Sources.GetSize() > nPrevMaxDepth || !bSameSeeds)
  {
    nPrevMaxDepth = Sources.GetSize();
    PrevSeeds = Seeds;
    ExtendIntelNetworkGraph(Graph, Seeds, nPrevMaxDepth, TopologyClient);
  }
}

// Steps 3 to 9 over the extended graph, with the per-vertex maps they share.
// Each step is one member, called in the order of the steps.
class CIntelNetworkUpdatePass
{
public:
  CIntelNetworkUpdatePass(CLocalIntelNetworkGraph& Graph, const CQorArray<TIntelNetworkGainSource>& Sources,
                          const SLocalIntelNetworkParameters& Params);

  // 3. Every vertex back to its base gain, 0 on the quiet locations.
  void ResetToBaseGains(const CQorArray<int>& QuietLocations, CGraphTopologyClient& TopologyClient);
  // 4. The quiet regions.
  void GrowQuietRegions();
  // 5. The source regions, grown together; gives the distances at which the
  // regions of two sources meet (-1: they do not).
  CQorTriangularMatrix<int> GrowSourceRegions();
  // 6. The sources partitioned into sub-networks and every vertex given its
  // sub-network; gives the number of sub-networks.
  int AssignSubNetworks(const CQorTriangularMatrix<int>& SourceDistances);
  // 7. Each sub-network's gain spread best-first.
  void SpreadGains();
  // 8. The adjacency gain from stronger neighbours.
  void AddAdjacencyGains();
  // 9. The quiet regions merged into the sub-networks they touch, the others
  // numbered after the active ones; gives the number of sub-networks.
  int MergeQuietRegions(int nActiveCount, CQorArray<bool>& SubNetworkIsQuiet);

private:
  void ResetColours() { std::fill(_VertexColorMap.begin(), _VertexColorMap.end(), boost::white_color); }
  // Step 7: the sources of each vertex summed, ordered by sub-network and,
  // within one, by falling gain.
  CQorArray<SIntelNetworkGainEntry> CollectGainEntries() const;
  // Step 7 for the entries of one sub-network.
  void SpreadSubNetworkGain(const CQorArray<SIntelNetworkGainEntry>& Entries, const SIntelNetworkGainRange& Range);

  CLocalIntelNetworkGraph& _Graph;
  const TIntelNetworkGraph& _BoostGraph;
  const CQorArray<TIntelNetworkGainSource>& _Sources;
  const SLocalIntelNetworkParameters& _Params;
  const int _nVertexCount;
  const int _nSourceCount;

  CQorArray<uint8_t> _VertexControlledByTargetMap;
  // The source whose region holds the vertex, -1 for none.
  CQorArray<int> _VertexSourceMap;
  // The quiet region that holds the vertex, -1 for none.
  CQorArray<int> _VertexQuietSubNetwork;
  TIntelNetworkColourMap _VertexColorMap;
  CQorArray<int> _QuietVertices;
  int _nQuietCount = 0;
};

CIntelNetworkUpdatePass::CIntelNetworkUpdatePass(CLocalIntelNetworkGraph& Graph,
                                                 const CQorArray<TIntelNetworkGainSource>& Sources,
                                                 const SLocalIntelNetworkParameters& Params)
    : _Graph(Graph), _BoostGraph(Graph._Graph), _Sources(Sources), _Params(Params),
      _nVertexCount(static_cast<int>(Graph.GetVertexCount())), _nSourceCount(Sources.GetSize())
{
  _VertexControlledByTargetMap.Resize(_nVertexCount, 0);
  _VertexSourceMap.Resize(_nVertexCount, -1);
  _VertexQuietSubNetwork.Resize(_nVertexCount, -1);
  _VertexColorMap.Resize(_nVertexCount, boost::white_color);
}

void CIntelNetworkUpdatePass::ResetToBaseGains(const CQorArray<int>& QuietLocations,
                                               CGraphTopologyClient& TopologyClient)
{
  for (int v = 0; v < _nVertexCount; ++v)
  {
    SIntelNetworkVertex& Vertex = _Graph[v];
    Vertex._Depth = -1;
    Vertex._GainFromOperatives = CFixedPoint::VZERO;
    Vertex._GainFromAdjacencies = CFixedPoint::VZERO;
    const bool bControlled = TopologyClient.IsControlledByTarget(Vertex._StateId);
    _VertexControlledByTargetMap[v] = bControlled ? 1 : 0;
    Vertex._Gain = bControlled ? _Params._GainRateOnOutOfRange : _Params._GainRateOnWrongController;
  }
  for (const int nStateId : QuietLocations)
  {
    const int64_t nVertex = _Graph.FindVertex(nStateId);
    if (nVertex < 0)
    {
      QOR_ASSERT_FAIL("!\"One of the quiet location has not been added to the cached graph!\"");
      continue;
    }
    _Graph[nVertex]._Gain = CFixedPoint::VZERO;
    _QuietVertices.PushBack(static_cast<int>(nVertex));
  }
}

// From each quiet location strong enough, over the controlled vertices above
// the link strength. The location itself need not be controlled.
void CIntelNetworkUpdatePass::GrowQuietRegions()
{
  const CFixedPoint MinStrength = _Params._MinStrengthToLinkSubNetworks;
  std::deque<int> Queue;
  for (const int nQuiet : _QuietVertices)
  {
    if (_VertexQuietSubNetwork[nQuiet] != -1 || _Graph[nQuiet]._Strength <= MinStrength)
      continue;
    _VertexQuietSubNetwork[nQuiet] = _nQuietCount;
    _Graph[nQuiet]._Gain = CFixedPoint::VZERO;
    ResetColours();
    _VertexColorMap[nQuiet] = boost::gray_color;
    Queue.push_back(nQuiet);
    while (!Queue.empty())
    {
      const int nU = Queue.front();
      Queue.pop_front();
      for (const auto NeighbourV : IntelNetworkNeighbours(_BoostGraph, nU))
      {
        const int t = static_cast<int>(NeighbourV);
        if (!_VertexControlledByTargetMap[t] || _Graph[t]._Strength <= MinStrength)
          _VertexColorMap[t] = boost::black_color;
        if (_VertexColorMap[t] != boost::white_color)
          continue;
        // An uncontrolled quiet location can border a region an earlier
        // location already holds; that region then moves to this number.
        QOR_ASSERT(_VertexQuietSubNetwork[ t ] == -1);
        _VertexQuietSubNetwork[t] = _VertexQuietSubNetwork[nU];
        _Graph[t]._Gain = CFixedPoint::VZERO;
        _VertexColorMap[t] = boost::gray_color;
        Queue.push_back(t);
      }
      _VertexColorMap[nU] = boost::black_color;
    }
    ++_nQuietCount;
  }
}

// Sources of one state are one seed at distance 0 from each other; the first
// of them seeds the search.
CQorTriangularMatrix<int> CIntelNetworkUpdatePass::GrowSourceRegions()
{
  const CFixedPoint MinStrength = _Params._MinStrengthToLinkSubNetworks;
  CQorTriangularMatrix<int> SourceDistances(_nSourceCount);
  for (int i = 0; i < _nSourceCount; ++i)
    for (int j = i + 1; j < _nSourceCount; ++j)
      SourceDistances.Set(i, j, -1);

  ResetColours();
  std::deque<int> Queue;
  bool bHaveSeed = false;
  int nSeedState = 0;
  int nSeedSource = 0;
  for (int i = 0; i < _nSourceCount; ++i)
  {
    const int64_t nVertex = _Graph.FindVertex(_Sources[i].first);
    if (nVertex < 0)
    {
      QOR_ASSERT_FAIL("!\"One of the source of the network has not been added to the cached graph!\"");
      continue;
    }
    if (_VertexQuietSubNetwork[static_cast<int>(nVertex)] != -1)
      continue;
    if (bHaveSeed && _Sources[i].first == nSeedState)
    {
      for (int k = nSeedSource; k < i; ++k)
        SourceDistances.Set(k, i, 0);
      continue;
    }
    bHaveSeed = true;
    nSeedState = _Sources[i].first;
    nSeedSource = i;
    SIntelNetworkVertex& Vertex = _Graph[nVertex];
    Vertex._Gain = CFixedPoint::VZERO;
    Vertex._Depth = 0;
    _VertexSourceMap[static_cast<int>(nVertex)] = i;
    _VertexColorMap[static_cast<int>(nVertex)] = boost::gray_color;
    Queue.push_back(static_cast<int>(nVertex));
  }
  while (!Queue.empty())
  {
    const int nU = Queue.front();
    Queue.pop_front();
    const int nSourceU = _VertexSourceMap[nU];
    for (const auto NeighbourV : IntelNetworkNeighbours(_BoostGraph, nU))
    {
      const int nV = static_cast<int>(NeighbourV);
      const int nSourceV = _VertexSourceMap[nV];
      if (_VertexControlledByTargetMap[nV] && nSourceV != -1 && nSourceV != nSourceU &&
          SourceDistances.Get(nSourceU, nSourceV) < 0 && _Graph[nU]._Strength >= MinStrength &&
          _Graph[nV]._Strength >= MinStrength)
        SourceDistances.Set(nSourceU, nSourceV, 2 * _Graph[nV]._Depth + 1);
      if (!_VertexControlledByTargetMap[nV])
        _VertexColorMap[nV] = boost::black_color;
      if (_VertexColorMap[nV] == boost::white_color)
      {
        _VertexSourceMap[nV] = nSourceU;
        _Graph[nV]._Depth = _Graph[nU]._Depth + 1;
        _VertexColorMap[nV] = boost::gray_color;
        Queue.push_back(nV);
      }
    }
    _VertexColorMap[nU] = boost::black_color;
  }
  return SourceDistances;
}

// A sub-network reaches as many steps as it has sources.
int CIntelNetworkUpdatePass::AssignSubNetworks(const CQorTriangularMatrix<int>& SourceDistances)
{
  CQorArray<int> Reaches;
  Reaches.Resize(_nSourceCount, 1);
  const CQorArray<CQorArray<int>> Partitions = CSubIntelNetworkPatitioner::Partition(SourceDistances, Reaches);
  CQorArray<int> SourcePartition;
  SourcePartition.Resize(_nSourceCount, -1);
  for (int p = 0; p < Partitions.GetSize(); ++p)
    for (const int nSource : Partitions[p])
      if (nSource >= 0 && nSource < _nSourceCount)
        SourcePartition[nSource] = p;
  for (int v = 0; v < _nVertexCount; ++v)
  {
    SIntelNetworkVertex& Vertex = _Graph[v];
    const int nPartition = _VertexSourceMap[v] >= 0 ? SourcePartition[_VertexSourceMap[v]] : -1;
    if (nPartition < 0)
    {
      Vertex._SubNetworkId = -1;
      continue;
    }
    if (Vertex._Depth <= Partitions[nPartition].GetSize())
    {
      Vertex._SubNetworkId = nPartition;
      continue;
    }
    Vertex._SubNetworkId = -1;
    if (_VertexQuietSubNetwork[v] == -1)
      Vertex._Gain = _Params._GainRateOnOutOfRange;
  }
  return Partitions.GetSize();
}

// Sources of one vertex add up; a sum that turns negative counts as 0 (a
// first gain is taken as given).
CQorArray<SIntelNetworkGainEntry> CIntelNetworkUpdatePass::CollectGainEntries() const
{
  CQorArray<SIntelNetworkGainEntry> Entries;
  for (const TIntelNetworkGainSource& Source : _Sources)
  {
    const int64_t nVertex = _Graph.FindVertex(Source.first);
    if (nVertex < 0)
      continue;
    if (!Entries.IsEmpty() && Entries.GetTailData()._Vertex == nVertex)
    {
      SIntelNetworkGainEntry& Last = Entries.GetTailData();
      Last._Gain += Source.second;
      if (Last._Gain < CFixedPoint::VZERO)
        Last._Gain = CFixedPoint::VZERO;
      continue;
    }
    SIntelNetworkGainEntry Entry;
    Entry._Vertex = nVertex;
    Entry._SubNetworkId = _Graph[nVertex]._SubNetworkId;
    Entry._Gain = Source.second;
    Entries.PushBack(Entry);
  }
  std::stable_sort(Entries.GetIterStart(), Entries.GetIterEnd(),
                   [](const SIntelNetworkGainEntry& A, const SIntelNetworkGainEntry& B)
                   {
                     if (A._SubNetworkId != B._SubNetworkId)
                       return A._SubNetworkId < B._SubNetworkId;
                     if (A._Gain != B._Gain)
                       return A._Gain > B._Gain;
                     return A._Vertex < B._Vertex;
                   });
  return Entries;
}

void CIntelNetworkUpdatePass::SpreadGains()
{
  const CQorArray<SIntelNetworkGainEntry> Entries = CollectGainEntries();
  CQorArray<SIntelNetworkGainRange> Ranges;
  for (int i = 0; i < Entries.GetSize(); ++i)
  {
    if (Ranges.IsEmpty() || Entries[Ranges.GetTailData()._First]._SubNetworkId != Entries[i]._SubNetworkId)
      Ranges.PushBack(SIntelNetworkGainRange{i, i + 1});
    else
      Ranges.GetTailData()._Last = i + 1;
  }

  ResetColours();
  for (const SIntelNetworkGainRange& Range : Ranges)
  {
    // Sources outside every sub-network (standing on a quiet region) spread
    // nothing: spreading over the vertices outside all sub-networks would
    // overwrite their decay, states the target does not hold included.
    if (Entries[Range._First]._SubNetworkId < 0)
      continue;
    SpreadSubNetworkGain(Entries, Range);
  }
}

void CIntelNetworkUpdatePass::SpreadSubNetworkGain(const CQorArray<SIntelNetworkGainEntry>& Entries,
                                                   const SIntelNetworkGainRange& Range)
{
  std::priority_queue<SIntelNetworkGainEntry, std::vector<SIntelNetworkGainEntry>, SIntelNetworkGainEntryLess> Heap;
  for (int i = Range._First; i < Range._Last; ++i)
  {
    const SIntelNetworkGainEntry& Entry = Entries[i];
    QOR_ASSERT_MSG(_VertexColorMap[static_cast<int>(Entry._Vertex)] == boost::white_color,
                   "VertexColorMap[ Entry._Vertex ] == boost::white_color");
    if (_VertexColorMap[static_cast<int>(Entry._Vertex)] != boost::white_color)
      continue;
    Heap.push(Entry);
    _VertexColorMap[static_cast<int>(Entry._Vertex)] = boost::gray_color;
    _Graph[Entry._Vertex]._Gain = Entry._Gain;
    _Graph[Entry._Vertex]._GainFromOperatives = Entry._Gain;
  }
  while (!Heap.empty())
  {
    const SIntelNetworkGainEntry Entry = Heap.top();
    Heap.pop();
    const int nVertex = static_cast<int>(Entry._Vertex);
    // A raised vertex is pushed again; its older, smaller entries are stale.
    if (_VertexColorMap[nVertex] == boost::black_color || _Graph[nVertex]._Gain != Entry._Gain)
      continue;
    const CFixedPoint Spread = Entry._Gain * _Params._GainDecayPerStepFactor;
    for (const auto NeighbourC : IntelNetworkNeighbours(_BoostGraph, nVertex))
    {
      const int nC = static_cast<int>(NeighbourC);
      SIntelNetworkVertex& Child = _Graph[nC];
      if (_VertexColorMap[nC] == boost::black_color || Child._SubNetworkId != Entry._SubNetworkId)
        continue;
      if (_VertexColorMap[nC] == boost::white_color)
      {
        Child._Gain = Spread;
        Child._GainFromOperatives = Spread;
        Heap.push(SIntelNetworkGainEntry{nC, Entry._SubNetworkId, Spread});
        _VertexColorMap[nC] = boost::gray_color;
      }
      else if (Child._Gain < Spread)
      {
        Child._Gain = Spread;
        Child._GainFromOperatives = Spread;
        Heap.push(SIntelNetworkGainEntry{nC, Entry._SubNetworkId, Spread});
      }
    }
    QOR_ASSERT_MSG(_Graph[nVertex]._Gain == Entry._Gain, "VertexGainMap[ Entry._Vertex ] == Entry._Gain");
    _VertexColorMap[nVertex] = boost::black_color;
  }
}

// A share of how much stronger the neighbours in a sub-network are, over all
// neighbours. Strengths are still those before this step's gains.
void CIntelNetworkUpdatePass::AddAdjacencyGains()
{
  if (_Params._GainFromAdjacencyFactor == CFixedPoint::VZERO)
    return;
  for (int v = 0; v < _nVertexCount; ++v)
  {
    SIntelNetworkVertex& Vertex = _Graph[v];
    if (Vertex._SubNetworkId < 0)
      continue;
    CFixedPoint Sum;
    int nNeighbourCount = 0;
    for (const auto NeighbourN : IntelNetworkNeighbours(_BoostGraph, v))
    {
      const SIntelNetworkVertex& Neighbour = _Graph[static_cast<int64_t>(NeighbourN)];
      ++nNeighbourCount;
      if (Neighbour._SubNetworkId < 0)
        continue;
      const CFixedPoint Difference = Neighbour._Strength - Vertex._Strength;
      if (Difference > CFixedPoint::VZERO)
        Sum += Difference;
    }
    if (Sum > CFixedPoint::VZERO && nNeighbourCount > 0)
    {
      const CFixedPoint Gain = (Sum / CFixedPoint::FromInt(nNeighbourCount)) * _Params._GainFromAdjacencyFactor;
      Vertex._GainFromAdjacencies = Gain;
      Vertex._Gain += Gain;
    }
  }
}

// Quiet sub-networks come after the active ones. One that touches an active
// sub-network disappears into it and makes it quiet (into the one met last
// when it touches several); the others are renumbered in order.
int CIntelNetworkUpdatePass::MergeQuietRegions(int nActiveCount, CQorArray<bool>& SubNetworkIsQuiet)
{
  SubNetworkIsQuiet.Resize(0);
  SubNetworkIsQuiet.Resize(nActiveCount, false);
  SubNetworkIsQuiet.Resize(nActiveCount + _nQuietCount, true);
  if (_nQuietCount == 0)
    return nActiveCount;

  CQorArray<int> QuietLinks;
  QuietLinks.Resize(_nQuietCount, -1);
  bool bLinked = false;
  for (int v = 0; v < _nVertexCount; ++v)
  {
    const int q = _VertexQuietSubNetwork[v];
    if (q < 0)
      continue;
    SIntelNetworkVertex& Vertex = _Graph[v];
    if (Vertex._SubNetworkId >= 0)
    {
      QuietLinks[q] = Vertex._SubNetworkId;
      bLinked = true;
    }
    Vertex._SubNetworkId = nActiveCount + q;
  }
  if (!bLinked)
    return nActiveCount + _nQuietCount;

  CQorArray<int> NewIds;
  NewIds.Resize(nActiveCount + _nQuietCount, -1);
  for (int m = 0; m < nActiveCount; ++m)
    NewIds[m] = m;
  int nNextId = nActiveCount;
  for (int q = 0; q < _nQuietCount; ++q)
  {
    if (QuietLinks[q] >= 0)
    {
      NewIds[nActiveCount + q] = QuietLinks[q];
      SubNetworkIsQuiet[QuietLinks[q]] = true;
    }
    else
    {
      NewIds[nActiveCount + q] = nNextId++;
    }
  }
  SubNetworkIsQuiet.Resize(nNextId);
  for (int v = 0; v < _nVertexCount; ++v)
  {
    SIntelNetworkVertex& Vertex = _Graph[v];
    if (Vertex._SubNetworkId >= 0 && Vertex._SubNetworkId < NewIds.GetSize())
      Vertex._SubNetworkId = NewIds[Vertex._SubNetworkId];
  }
  return nNextId;
}
} // namespace

void CLocalIntelNetwork::Update(const CQorArray<int>& QuietLocations,
                                const CQorArray<TIntelNetworkGainSource>& GainSources,
                                CGraphTopologyClient& TopologyClient, const SLocalIntelNetworkParameters& Params)
{
  const CQorArray<TIntelNetworkGainSource> Sources = SortIntelNetworkGainSources(GainSources);
  ExtendIntelNetworkGraphAroundSeeds(*_Graph, QuietLocations, Sources, TopologyClient, _PrevMaxDepth,
                                     _PrevGainSources);

  CIntelNetworkUpdatePass Pass(*_Graph, Sources, Params);
  Pass.ResetToBaseGains(QuietLocations, TopologyClient);
  Pass.GrowQuietRegions();
  const CQorTriangularMatrix<int> SourceDistances = Pass.GrowSourceRegions();
  const int nActiveCount = Pass.AssignSubNetworks(SourceDistances);
  Pass.SpreadGains();
  Pass.AddAdjacencyGains();
  _SubNetworkCount = Pass.MergeQuietRegions(nActiveCount, _SubNetworkIsQuiet);
}
