#include "localintelnetwork.h"

#include "localintelnetworkgraph.h"

#include "qor_core/assert.h"
#include "qor_core/qor_array_utils.h"

#include <algorithm>
#include <deque>

namespace
{
struct SIntelNetworkStateToVertexLess
{
  bool operator()(const std::pair<int, int64_t>& Entry, int nStateId) const { return Entry.first < nStateId; }
};

const CFixedPoint LOCAL_INTEL_NETWORK_MAX_STRENGTH = CFixedPoint::FromRaw(100000);
} // namespace

// CLocalIntelNetworkGraph ---------------------------------------------------

int64_t CLocalIntelNetworkGraph::FindVertex(int nStateId) const
{
  const auto* pFound =
      LowerBound(_StateToVertex.GetIterStart(), _StateToVertex.GetIterEnd(), nStateId, SIntelNetworkStateToVertexLess());
  if (pFound == _StateToVertex.GetIterEnd() || pFound->first != nStateId)
    return -1;
  return pFound->second;
}

int64_t CLocalIntelNetworkGraph::AddVertex(int nStateId)
{
  auto* pFound =
      LowerBound(_StateToVertex.GetIterStart(), _StateToVertex.GetIterEnd(), nStateId, SIntelNetworkStateToVertexLess());
  if (pFound != _StateToVertex.GetIterEnd() && pFound->first == nStateId)
    return pFound->second;
  const int nPosition = static_cast<int>(pFound - _StateToVertex.GetIterStart());
  const int64_t nVertex = static_cast<int64_t>(boost::add_vertex(SIntelNetworkVertex(), _Graph));
  _StateToVertex.Insert(nPosition, std::make_pair(nStateId, nVertex));
  (*this)[nVertex]._StateId = nStateId;
  return nVertex;
}

void CLocalIntelNetworkGraph::AddEdgeOnce(int64_t nU, int64_t nV)
{
  const auto U = static_cast<TIntelNetworkVertexIndex>(nU);
  const auto V = static_cast<TIntelNetworkVertexIndex>(nV);
  if (!boost::edge(U, V, _Graph).second)
    boost::add_edge(U, V, _Graph);
}

// CLocalIntelNetwork ----------------------------------------------------------

CLocalIntelNetwork::CLocalIntelNetwork() : _Graph(std::make_unique<CLocalIntelNetworkGraph>()) {}

CLocalIntelNetwork::CLocalIntelNetwork(const CLocalIntelNetwork& Other)
    : CPersistent(Other),
      _Graph(std::make_unique<CLocalIntelNetworkGraph>(*Other._Graph)),
      _SubNetworkCount(Other._SubNetworkCount),
      _SubNetworkIsQuiet(Other._SubNetworkIsQuiet),
      _PrevMaxDepth(Other._PrevMaxDepth),
      _PrevGainSources(Other._PrevGainSources)
{
}

CLocalIntelNetwork& CLocalIntelNetwork::operator=(const CLocalIntelNetwork& Other)
{
  if (this != &Other)
  {
    CPersistent::operator=(Other);
    *_Graph = *Other._Graph;
    _SubNetworkCount = Other._SubNetworkCount;
    _SubNetworkIsQuiet = Other._SubNetworkIsQuiet;
    _PrevMaxDepth = Other._PrevMaxDepth;
    _PrevGainSources = Other._PrevGainSources;
  }
  return *this;
}

CLocalIntelNetwork::~CLocalIntelNetwork() = default;

bool CLocalIntelNetwork::IsSubNetworkQuiet(int nSubNetworkId) const
{
  if (nSubNetworkId < 0 || nSubNetworkId >= _SubNetworkIsQuiet.GetSize())
    return false;
  return _SubNetworkIsQuiet[nSubNetworkId];
}

CFixedPoint CLocalIntelNetwork::GetStrength(int nStateId) const
{
  const int64_t nVertex = _Graph->FindVertex(nStateId);
  return nVertex < 0 ? CFixedPoint::VZERO : (*_Graph)[nVertex]._Strength;
}

CQorOptional<CFixedPoint> CLocalIntelNetwork::GetStrengthInState(int nStateId) const
{
  const int64_t nVertex = _Graph->FindVertex(nStateId);
  if (nVertex < 0)
    return CQorOptional<CFixedPoint>();
  return CQorOptional<CFixedPoint>((*_Graph)[nVertex]._Strength);
}

CQorOptional<int> CLocalIntelNetwork::GetSubNetworkId(int nStateId) const
{
  const int64_t nVertex = _Graph->FindVertex(nStateId);
  if (nVertex < 0 || (*_Graph)[nVertex]._SubNetworkId < 0)
    return CQorOptional<int>();
  return CQorOptional<int>((*_Graph)[nVertex]._SubNetworkId);
}

bool CLocalIntelNetwork::IsAlive() const
{
  const int64_t nCount = _Graph->GetVertexCount();
  for (int64_t v = 0; v < nCount; ++v)
    if ((*_Graph)[v]._Strength > CFixedPoint::VZERO)
      return true;
  return false;
}

int CLocalIntelNetwork::GetVertexCount() const
{
  return static_cast<int>(_Graph->GetVertexCount());
}

SIntelNetworkNodeDesc CLocalIntelNetwork::Describe(int64_t nVertex) const
{
  const SIntelNetworkVertex& Vertex = (*_Graph)[nVertex];
  SIntelNetworkNodeDesc Desc;
  Desc._StateId = Vertex._StateId;
  Desc._SubNetworkId = Vertex._SubNetworkId;
  Desc._Depth = Vertex._Depth;
  Desc._Strength = Vertex._Strength;
  Desc._IsQuiet = IsSubNetworkQuiet(Vertex._SubNetworkId);
  return Desc;
}

void CLocalIntelNetwork::ForEachNode(const TNodeVisitor& Visitor) const
{
  QOR_ASSERT_MSG(static_cast<bool>(Visitor), "ForEachNode needs a visitor");
  if (!Visitor)
    return;
  const int64_t nCount = _Graph->GetVertexCount();
  for (int64_t v = 0; v < nCount; ++v)
    Visitor(Describe(v));
}

void CLocalIntelNetwork::ApplyGain(TGainPostProcessor PostProcessor)
{
  QOR_ASSERT_MSG(static_cast<bool>(PostProcessor), "ApplyGain needs a post-processor");
  if (!PostProcessor)
    return;
  const int64_t nCount = _Graph->GetVertexCount();
  for (int64_t v = 0; v < nCount; ++v)
  {
    const SIntelNetworkNodeDesc Desc = Describe(v);
    SIntelNetworkVertex& Vertex = (*_Graph)[v];
    const CFixedPoint Gain = PostProcessor(Desc, Vertex._Gain);
    Vertex._Gain = Gain;
    // Summed in 64 bits: the post-processor's answer is not bounded.
    const int64_t nRaw = static_cast<int64_t>(Vertex._Strength.GetRaw()) + Gain.GetRaw();
    Vertex._Strength = CFixedPoint::FromRaw(
        static_cast<int32_t>(std::clamp<int64_t>(nRaw, 0, LOCAL_INTEL_NETWORK_MAX_STRENGTH.GetRaw())));
  }
}

void CLocalIntelNetwork::SetStrengths(const TStrengthFunction& Function)
{
  QOR_ASSERT_MSG(static_cast<bool>(Function), "SetStrengths needs a function");
  if (!Function)
    return;
  const int64_t nCount = _Graph->GetVertexCount();
  for (int64_t v = 0; v < nCount; ++v)
    (*_Graph)[v]._Strength = Function(Describe(v));
}

void CLocalIntelNetwork::ForEachConnectedNode(const CQorArray<int>& StateIds, TNodeVisitor Visitor,
                                              TConnectionPredicate Predicate) const
{
  QOR_ASSERT_MSG(static_cast<bool>(Visitor) && static_cast<bool>(Predicate),
                 "ForEachConnectedNode needs a visitor and a predicate");
  if (!Visitor || !Predicate)
    return;

  enum EColour : uint8_t
  {
    WHITE,
    GREY,
    BLACK
  };
  CQorArray<uint8_t> Colours;
  std::deque<int64_t> Queue;
  for (const int nStateId : StateIds)
  {
    const int64_t nVertex = _Graph->FindVertex(nStateId);
    if (nVertex < 0)
      continue;
    if (Colours.IsEmpty())
      Colours.Resize(static_cast<int>(_Graph->GetVertexCount()), WHITE);
    Colours[static_cast<int>(nVertex)] = GREY;
    Queue.push_back(nVertex);
  }

  const TIntelNetworkGraph& Graph = _Graph->_Graph;
  while (!Queue.empty())
  {
    const int64_t nU = Queue.front();
    Queue.pop_front();
    const SIntelNetworkNodeDesc From = Describe(nU);
    Visitor(From);
    for (const auto Edge : boost::make_iterator_range(boost::out_edges(static_cast<TIntelNetworkVertexIndex>(nU), Graph)))
    {
      const int64_t nV = static_cast<int64_t>(boost::target(Edge, Graph));
      if (!Predicate(From, Describe(nV)))
        Colours[static_cast<int>(nV)] = BLACK;
      if (Colours[static_cast<int>(nV)] == WHITE)
      {
        Colours[static_cast<int>(nV)] = GREY;
        Queue.push_back(nV);
      }
    }
    Colours[static_cast<int>(nU)] = BLACK;
  }
}
