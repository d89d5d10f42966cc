// CLocalIntelNetwork::WriteGraphviz, apart from the rest of the network: the
// graph library's Graphviz writer is heavy to compile and only this debugging
// output needs it.
//
// The self-checks compare networks by this text (after a save and load, for
// instance), so it must follow from the network's contents alone: vertices
// named by index, edges in the order they were added, values with exactly
// three decimals.

#include "localintelnetwork.h"

#include "localintelnetworkgraph.h"

#include "qor_core/fixed.h"

#include <boost/graph/graphviz.hpp>

#include <ostream>

namespace
{
class CIntelNetworkVertexLabelWriter
{
public:
  CIntelNetworkVertexLabelWriter(const TIntelNetworkGraph& Graph, const CQorArray<bool>& SubNetworkIsQuiet)
      : _Graph(Graph), _SubNetworkIsQuiet(SubNetworkIsQuiet)
  {
  }

  void operator()(std::ostream& Stream, TIntelNetworkVertexIndex nVertex) const
  {
    const SIntelNetworkVertex& Vertex = _Graph[nVertex];
    Stream << "[shape=record, label=\"{{SId:" << Vertex._StateId << "|SubN:";
    if (Vertex._SubNetworkId < 0)
      Stream << "none";
    else if (Vertex._SubNetworkId >= _SubNetworkIsQuiet.GetSize())
      Stream << Vertex._SubNetworkId << " (?)"; // an id without a quiet flag
    else if (_SubNetworkIsQuiet[Vertex._SubNetworkId])
      Stream << Vertex._SubNetworkId << " (Q)";
    else
      Stream << Vertex._SubNetworkId;
    // The stream output of CFixedPoint writes exactly three decimals.
    Stream << "}|{S:" << Vertex._Strength << "|G:" << Vertex._Gain << "|D:" << Vertex._Depth << "}}\"]";
  }

private:
  const TIntelNetworkGraph& _Graph;
  const CQorArray<bool>& _SubNetworkIsQuiet;
};
} // namespace

void CLocalIntelNetwork::WriteGraphviz(std::ostream& Stream) const
{
  boost::write_graphviz(Stream, _Graph->_Graph, CIntelNetworkVertexLabelWriter(_Graph->_Graph, _SubNetworkIsQuiet));
}
