#pragma once
// CLocalIntelNetwork: the intel network one source country has built inside
// one target country.
//
// The network is a graph whose vertices are states (the target's, and states
// around them) and whose edges are state adjacencies. Each vertex carries a
// strength from 0 to 100, the gain the last update computed for it, its
// distance from the gain source that reached it and the sub-network it
// belongs to. Gain sources are operatives on network missions; quiet
// locations are states where an operative keeps the network quiet, which
// protects the strength around them from decay.
//
// One step of the owner (the country intel network), in this order:
//
//   Network.Update( QuietLocations, GainSources, TopologyClient, Params );
//   Network.ApplyGain( PostProcessor );   // gains become strength changes
//   Network.ForEachNode( ... );           // and the queries below read it
//
// Update never changes a strength; ApplyGain does, clamped to 0 .. 100.
//
// The graph only grows: vertices and edges are added, never removed, so a
// vertex keeps its index from update to update and across a save and load
// (which replaces the whole graph with the saved one). The save block and
// the Graphviz text rely on that index order and on the order in which edges
// were added. The graph lives in its own header (localintelnetworkgraph.h)
// so that users of the network do not pull in the graph library.
//
// Everything here runs on the main thread.

#include "qor_parser/persistent.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_core/qoroptional.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <utility>

class CLocalIntelNetworkGraph;
class CReader;
class CWriter;

// One vertex of the cached graph. A new vertex is all zero until an update
// gives it its sub-network and depth.
struct SIntelNetworkVertex
{
  int _SubNetworkId = 0;     // -1: in no sub-network
  int _Depth = 0;            // steps from the source whose search reached it; -1: none did
  CFixedPoint _Strength;     // 0 .. 100
  CFixedPoint _GainFromOperatives;
  CFixedPoint _GainFromAdjacencies;
  CFixedPoint _Gain;         // of the last update; negative values decay the strength
  int _StateId = 0;
};

// What visitors and gain post-processors see of one vertex.
struct SIntelNetworkNodeDesc
{
  int _StateId = 0;
  int _SubNetworkId = -1;
  int _Depth = -1;
  CFixedPoint _Strength;
  bool _IsQuiet = false; // false as well for an id without a quiet flag
};

// How the network learns the map. The network never asks the map itself, so
// the self-checks can drive it over a graph of their own.
class CGraphTopologyClient
{
public:
  virtual ~CGraphTopologyClient() = default;
  // Appends the states adjacent to nStateId; the network empties the array
  // before each call and uses the ids in the order given.
  virtual void GetNeighbours(int nStateId, CQorArray<int>& Neighbours) = 0;
  // Whether the network's target country controls the state.
  virtual bool IsControlledByTarget(int nStateId) = 0;
};

// The tuning of an update; the owner fills each from the NOperatives define
// of the same meaning (INTEL_NETWORK_...).
struct SLocalIntelNetworkParameters
{
  CFixedPoint _GainFromAdjacencyFactor;      // 0 turns the adjacency gain off
  CFixedPoint _GainDecayPerStepFactor;       // gain kept per step away from a source
  CFixedPoint _GainRateOnWrongController;    // base gain where the target lacks control
  CFixedPoint _GainRateOnOutOfRange;         // base gain of a controlled vertex no sub-network reaches
  CFixedPoint _MinStrengthToLinkSubNetworks; // strength needed to carry a quiet region or link two regions
};

// A state and the gain an operative brings it per update.
using TIntelNetworkGainSource = std::pair<int, CFixedPoint>;

class CLocalIntelNetwork : public CPersistent
{
public:
  using TNodeVisitor = std::function<void(const SIntelNetworkNodeDesc&)>;
  // Turns a vertex's computed gain into the change to apply.
  using TGainPostProcessor = std::function<CFixedPoint(const SIntelNetworkNodeDesc&, CFixedPoint)>;
  using TStrengthFunction = std::function<CFixedPoint(const SIntelNetworkNodeDesc&)>;
  // Whether a walk may go on from the first vertex to the second.
  using TConnectionPredicate = std::function<bool(const SIntelNetworkNodeDesc&, const SIntelNetworkNodeDesc&)>;

  CLocalIntelNetwork();
  CLocalIntelNetwork(const CLocalIntelNetwork& Other);
  CLocalIntelNetwork& operator=(const CLocalIntelNetwork& Other);
  ~CLocalIntelNetwork() override;

  // Recomputes gains, depths and sub-networks for one step (see
  // localintelnetworkupdate.cpp). QuietLocations: state ids, ascending,
  // without repeats. GainSources: any order; several may name one state.
  void Update(const CQorArray<int>& QuietLocations, const CQorArray<TIntelNetworkGainSource>& GainSources,
              CGraphTopologyClient& TopologyClient, const SLocalIntelNetworkParameters& Params);

  int GetSubNetworkCount() const { return _SubNetworkCount; }
  // False for an id without a flag.
  bool IsSubNetworkQuiet(int nSubNetworkId) const;
  // 0 for a state without a vertex.
  CFixedPoint GetStrength(int nStateId) const;
  // Unset for a state without a vertex.
  CQorOptional<CFixedPoint> GetStrengthInState(int nStateId) const;
  // Unset for a state without a vertex or whose vertex is in no sub-network.
  CQorOptional<int> GetSubNetworkId(int nStateId) const;
  // Some vertex has a strength above zero.
  bool IsAlive() const;
  int GetVertexCount() const;

  // Each vertex once, in index order. The functions must be set.
  void ForEachNode(const TNodeVisitor& Visitor) const;
  // For each vertex in index order: the post-processor's answer for the
  // vertex's gain becomes its gain, and its strength moves by it, clamped to
  // 0 .. 100. The post-processor sees every vertex, in a sub-network or not.
  void ApplyGain(TGainPostProcessor PostProcessor);
  // Sets every strength to the function's answer, unclamped.
  void SetStrengths(const TStrengthFunction& Function);
  // Breadth-first walk from the vertices of the given states (states without
  // one are skipped; a state given twice is visited twice). A neighbour the
  // predicate refuses from one vertex is never entered from another.
  void ForEachConnectedNode(const CQorArray<int>& StateIds, TNodeVisitor Visitor, TConnectionPredicate Predicate) const;

  // The network as an undirected Graphviz graph, one record node per vertex
  // (localintelnetworkgraphviz.cpp). The text depends on the contents alone.
  void WriteGraphviz(std::ostream& Stream) const;
  // The developer's copy of that text: the file GetGraphvizFileName names, in
  // the write directory, replaced whole. False, with the reason logged, when
  // a tag is not a plain tag or the file cannot be written.
  bool WriteGraphvizFile(const CString& sSourceTag, const CString& sTargetTag) const;
  // "intel-network-of-<source>-over-<target>.dot" for the network of the
  // source country over the target. Tags are names, never paths: one that is
  // empty, longer than GRAPHVIZ_TAG_MAX_LENGTH or holds anything but ASCII
  // letters and digits gives the empty name.
  static CString GetGraphvizFileName(const CString& sSourceTag, const CString& sTargetTag);
  static constexpr int32_t GRAPHVIZ_TAG_MAX_LENGTH = 16;

  // The save block (localintelnetworksave.cpp). A network without vertices
  // writes nothing. Reading replaces the network only when the block is
  // sound: a block the reader reports as broken leaves it as it was.
  void WriteMembers(CWriter& Writer) override;
  void Read(CReader& Reader) override;

private:
  SIntelNetworkNodeDesc Describe(int64_t nVertex) const;

  std::unique_ptr<CLocalIntelNetworkGraph> _Graph; // never null
  int _SubNetworkCount = 0;
  CQorArray<bool> _SubNetworkIsQuiet;
  // The depth bound and the seed states (ascending, unique) of the last
  // extension of the graph; the graph is extended again only when they change.
  int _PrevMaxDepth = 0;
  CQorArray<int> _PrevGainSources;
};
