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
#include "qor_core/log.h"
#include "qor_core/virtualfilesystem.h"

#include <boost/graph/graphviz.hpp>

#include <ostream>
#include <sstream>
#include <string>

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

bool IsPlainTag(const CString& sTag)
{
  if (sTag.IsEmpty() || sTag.GetLength() > CLocalIntelNetwork::GRAPHVIZ_TAG_MAX_LENGTH)
    return false;
  for (int32_t i = 0; i < sTag.GetLength(); ++i)
  {
    const char c = sTag[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
      return false;
  }
  return true;
}
} // namespace

CString CLocalIntelNetwork::GetGraphvizFileName(const CString& sSourceTag, const CString& sTargetTag)
{
  if (!IsPlainTag(sSourceTag) || !IsPlainTag(sTargetTag))
    return CString();
  return CString("intel-network-of-") + sSourceTag + CString("-over-") + sTargetTag + CString(".dot");
}

bool CLocalIntelNetwork::WriteGraphvizFile(const CString& sSourceTag, const CString& sTargetTag) const
{
  const CString sFileName = GetGraphvizFileName(sSourceTag, sTargetTag);
  if (sFileName.IsEmpty())
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                 "No intel network graph written: the tags are not plain country tags");
    return false;
  }
  std::ostringstream Text;
  WriteGraphviz(Text);
  const std::string sText = Text.str();
  try
  {
    CArchiveFile File(sFileName, 1, OPEN_WRITE);
    File.Write(sText.data(), sText.size());
    return File.Flush();
  }
  catch (const CFileException& Exception)
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR), "No intel network graph written: %s",
                 Exception.GetMessage().c_str());
    return false;
  }
}

void CLocalIntelNetwork::WriteGraphviz(std::ostream& Stream) const
{
  boost::write_graphviz(Stream, _Graph->_Graph, CIntelNetworkVertexLabelWriter(_Graph->_Graph, _SubNetworkIsQuiet));
}
