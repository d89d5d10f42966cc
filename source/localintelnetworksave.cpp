// The save block of a local intel network: the whole cached graph with every
// vertex's values, so that a loaded network goes on exactly where the saved
// one stood (same vertex indices, same edge order).
//
//   vertices=V
//   edges={ a0 b0 a1 b1 ... }            edges in the order they were added
//   state_id, gain, gain_breakdown, strength, depth, sub_network_id
//                                        one value per vertex, index order
//   sub_network_count=N
//   sub_network_is_quiet={ ... }         only when it has a flag
//   prev_max_depth=D
//   prev_gain_sources={ ... }            only when not empty
//
// Each list stands on one indented line inside its block; the values are
// separated by spaces in the text form and by nothing in the binary form.
// "sub_network_strength_target" is read and ignored: older saves have it.
//
// Reading builds the new network aside and puts it in place only when the
// block is sound. A block that is not a block, has an invalid vertex count,
// names a vertex outside the graph in its edges, or leaves any error in the
// reader changes nothing. Lists of the wrong length are reported and loaded
// as far as they go (missing values stay 0). Every problem goes to the
// reader's error list; a rejected block is logged as well.

#include "localintelnetwork.h"

#include "localintelnetworkgraph.h"

#include "qor_parser/lexer.h"
#include "qor_parser/qor_parser.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"
#include "tavo_tokens.h"

#include "qor_core/log.h"
#include "qor_core/text.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace
{
constexpr int32_t LOCAL_INTEL_NETWORK_MAX_VERTICES = 65535;

struct SIntelNetworkGainBreakdown
{
  CFixedPoint _Operatives;
  CFixedPoint _Adjacencies;
};

// Writes "key = {", the values on one indented line, "}".
template <typename TWriteValue>
void WriteIntelNetworkList(CWriter& Writer, int32_t nToken, int64_t nCount, TWriteValue&& WriteValue)
{
  const LexerToken Space(LEXER_TOKEN_SPACE, " ");
  const LexerToken LineBreak(LEXER_TOKEN_LINE_BREAK, "\n");
  Writer.WriteIndentedKey(nToken);
  Writer.BeginBlock();
  Writer.WriteIndent();
  for (int64_t i = 0; i < nCount; ++i)
  {
    WriteValue(i);
    // Layout tokens exist in the text form only; the writer drops them from
    // the binary form.
    Writer.WriteLexerToken(Space);
  }
  Writer.WriteLexerToken(LineBreak);
  Writer.EndBlock();
}

// A list value must be a block: reports "Expected opening brace" and skips
// the value otherwise.
bool ExpectIntelNetworkList(CReader& Reader)
{
  if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
    return true;
  Reader.ErrorAndSkipValue("Expected opening brace");
  return false;
}

void ReadIntelNetworkInt(CReader& Reader, int32_t& nValue)
{
  if (!Reader.RefuseBlockValue())
    Reader.ReadInt(nValue);
}

void ReadIntelNetworkFixedPoint(CReader& Reader, CFixedPoint& Value)
{
  if (!Reader.RefuseBlockValue())
    Reader.ReadFixedPoint(Value);
}

void ReadIntelNetworkEdgeList(CReader& Reader, CQorArray<uint64_t>& Values)
{
  NQorParser::ReadListElements(Reader,
                               [&](CReader& R)
                               {
                                 uint64_t n = 0;
                                 R.ReadUInt64(n);
                                 Values.PushBack(n);
                               });
}

// One "{ operatives = x adjacencies = y }" block. Errors stay in the reader
// (the record helpers of the parser would report and clear them, and the
// block is judged by them at its end).
void ReadIntelNetworkGainBreakdown(CReader& Reader, SIntelNetworkGainBreakdown& Breakdown)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected opening brace");
    return;
  }
  CReaderBlockScope Nesting(Reader);
  if (!Nesting.IsEntered())
    return;
  while (Reader.NextInBlock())
  {
    if (!Reader.ReadStatement(true))
      continue;
    const int32_t nToken = Reader.GetLeft().GetType();
    if (nToken == _operatives_)
      ReadIntelNetworkFixedPoint(Reader, Breakdown._Operatives);
    else if (nToken == _adjacencies_)
      ReadIntelNetworkFixedPoint(Reader, Breakdown._Adjacencies);
    else
      Reader.UnexpectedToken();
  }
}

void ReadIntelNetworkGainBreakdowns(CReader& Reader, CQorArray<SIntelNetworkGainBreakdown>& Values)
{
  while (Reader.NextInBlock())
  {
    Reader.ReadNextToken();
    SIntelNetworkGainBreakdown Breakdown;
    ReadIntelNetworkGainBreakdown(Reader, Breakdown);
    Values.PushBack(Breakdown);
  }
}

template <typename T>
void CheckIntelNetworkListLength(CReader& Reader, const CQorArray<T>& List, const char* pszName, int32_t nVertices)
{
  if (List.GetSize() == nVertices)
    return;
  char aMessage[128];
  std::snprintf(aMessage, sizeof(aMessage), "Has %i of %s, expected %i", List.GetSize(), pszName, nVertices);
  Reader.AddError(aMessage);
}
} // namespace

void CLocalIntelNetwork::WriteMembers(CWriter& Writer)
{
  const CLocalIntelNetworkGraph& Graph = *_Graph;
  const int64_t nVertices = Graph.GetVertexCount();
  if (nVertices < 1)
    return;

  Writer.WriteInt(_vertices_, static_cast<int32_t>(nVertices));

  CQorArray<uint64_t> Edges;
  for (const auto Edge : boost::make_iterator_range(boost::edges(Graph._Graph)))
  {
    Edges.PushBack(static_cast<uint64_t>(boost::source(Edge, Graph._Graph)));
    Edges.PushBack(static_cast<uint64_t>(boost::target(Edge, Graph._Graph)));
  }
  WriteIntelNetworkList(Writer, _edges_, Edges.GetSize(), [&](int64_t i) { Writer.WriteBareUInt64(Edges[static_cast<int>(i)]); });
  WriteIntelNetworkList(Writer, _state_id_, nVertices, [&](int64_t v) { Writer.WriteBareInt(Graph[v]._StateId); });
  WriteIntelNetworkList(Writer, _gain_, nVertices, [&](int64_t v) { Writer.WriteBareFixedPoint(Graph[v]._Gain); });

  Writer.WriteIndentedKey(_gain_breakdown_);
  Writer.BeginBlock();
  for (int64_t v = 0; v < nVertices; ++v)
  {
    Writer.WriteIndent();
    Writer.BeginBlock();
    Writer.WriteFixedPoint(_operatives_, Graph[v]._GainFromOperatives);
    Writer.WriteFixedPoint(_adjacencies_, Graph[v]._GainFromAdjacencies);
    Writer.EndBlock();
  }
  Writer.EndBlock();

  WriteIntelNetworkList(Writer, _strength_, nVertices, [&](int64_t v) { Writer.WriteBareFixedPoint(Graph[v]._Strength); });
  WriteIntelNetworkList(Writer, _depth_, nVertices, [&](int64_t v) { Writer.WriteBareInt(Graph[v]._Depth); });
  WriteIntelNetworkList(Writer, _sub_network_id_, nVertices, [&](int64_t v) { Writer.WriteBareInt(Graph[v]._SubNetworkId); });
  Writer.WriteInt(_sub_network_count_, _SubNetworkCount);
  if (!_SubNetworkIsQuiet.IsEmpty())
  {
    const LexerToken Space(LEXER_TOKEN_SPACE, " ");
    Writer.WriteIndentedKey(_sub_network_is_quiet_);
    Writer.BeginInlineBlock();
    for (const bool bQuiet : _SubNetworkIsQuiet)
    {
      Writer.WriteBareBool(bQuiet);
      Writer.WriteLexerToken(Space);
    }
    Writer.EndInlineBlock();
  }
  Writer.WriteInt(_prev_max_depth_, _PrevMaxDepth);
  Writer.WriteIntList(_prev_gain_sources_, _PrevGainSources);
}

void CLocalIntelNetwork::Read(CReader& Reader)
{
  if (Reader.GetRight().GetType() != LEXER_TOKEN_OPEN_BRACE)
  {
    Reader.ErrorAndSkipValue("Expected start of block");
    return;
  }

  int32_t nVertices = 0;
  CQorArray<uint64_t> Edges;
  CQorArray<int32_t> StateIds;
  CQorArray<CFixedPoint> Gains;
  CQorArray<SIntelNetworkGainBreakdown> Breakdowns;
  CQorArray<CFixedPoint> Strengths;
  CQorArray<int32_t> Depths;
  CQorArray<int32_t> SubNetworkIds;
  // Keys the block leaves out keep the network's current values.
  int32_t nSubNetworkCount = _SubNetworkCount;
  CQorArray<bool> SubNetworkIsQuiet(_SubNetworkIsQuiet);
  int32_t nPrevMaxDepth = _PrevMaxDepth;
  CQorArray<int32_t> PrevGainSources(_PrevGainSources);

  {
    CReaderBlockScope Nesting(Reader);
    if (!Nesting.IsEntered())
      return;
    // A block cut off by the end of the input leaves its error in the reader:
    // not a save to trust.
    while (Reader.NextInBlock())
    {
      if (!Reader.ReadStatement(true))
        continue;
      const int32_t nToken = Reader.GetLeft().GetType();
      // A repeated list key replaces what the earlier one gave.
      switch (nToken)
      {
      case _vertices_:
        ReadIntelNetworkInt(Reader, nVertices);
        break;
      case _edges_:
        Edges.Resize(0);
        if (ExpectIntelNetworkList(Reader))
          ReadIntelNetworkEdgeList(Reader, Edges);
        break;
      case _state_id_:
        StateIds.Resize(0);
        if (ExpectIntelNetworkList(Reader))
          ReadIntArray(Reader, StateIds);
        break;
      case _gain_:
        Gains.Resize(0);
        if (ExpectIntelNetworkList(Reader))
          ReadFixedPointArray(Reader, Gains);
        break;
      case _gain_breakdown_:
        Breakdowns.Resize(0);
        if (ExpectIntelNetworkList(Reader))
          ReadIntelNetworkGainBreakdowns(Reader, Breakdowns);
        break;
      case _strength_:
        Strengths.Resize(0);
        if (ExpectIntelNetworkList(Reader))
          ReadFixedPointArray(Reader, Strengths);
        break;
      case _depth_:
        Depths.Resize(0);
        if (ExpectIntelNetworkList(Reader))
          ReadIntArray(Reader, Depths);
        break;
      case _sub_network_id_:
        SubNetworkIds.Resize(0);
        if (ExpectIntelNetworkList(Reader))
          ReadIntArray(Reader, SubNetworkIds);
        break;
      case _sub_network_count_:
        ReadIntelNetworkInt(Reader, nSubNetworkCount);
        break;
      case _sub_network_is_quiet_:
        SubNetworkIsQuiet.Resize(0);
        if (ExpectIntelNetworkList(Reader))
          ReadBoolArray(Reader, SubNetworkIsQuiet);
        break;
      case _prev_max_depth_:
        ReadIntelNetworkInt(Reader, nPrevMaxDepth);
        break;
      case _prev_gain_sources_:
        PrevGainSources.Resize(0);
        if (ExpectIntelNetworkList(Reader))
          ReadIntArray(Reader, PrevGainSources);
        break;
      case _sub_network_strength_target_:
        if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
          Reader.SkipBlock();
        break;
      default:
        CPersistent::ReadMember(Reader, nToken);
        break;
      }
    }
  }

  if (nVertices < 1 || nVertices > LOCAL_INTEL_NETWORK_MAX_VERTICES)
    Reader.AddError("The number of vertices is invalid, cannot load the graph");
  else
  {
    // Edges are taken as they stand; one that names a vertex outside the
    // graph would otherwise grow it from a corrupt number.
    for (const uint64_t nEnd : Edges)
    {
      if (nEnd < static_cast<uint64_t>(nVertices))
        continue;
      char aMessage[128];
      std::snprintf(aMessage, sizeof(aMessage), "The edge list names vertex %" PRIu64 " of a graph of %i vertices",
                    nEnd, nVertices);
      Reader.AddError(aMessage);
      break;
    }
  }
  if (!Reader.HasNoErrors())
  {
    LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
                 "Local intel network not loaded, the save block is broken%s", Reader.GetLocationText().c_str());
    return;
  }

  CheckIntelNetworkListLength(Reader, StateIds, "state id", nVertices);
  CheckIntelNetworkListLength(Reader, Gains, "gain", nVertices);
  CheckIntelNetworkListLength(Reader, Breakdowns, "gain breakdown", nVertices);
  CheckIntelNetworkListLength(Reader, Strengths, "strength", nVertices);
  CheckIntelNetworkListLength(Reader, Depths, "depth", nVertices);
  CheckIntelNetworkListLength(Reader, SubNetworkIds, "sub network", nVertices);
  if (Edges.GetSize() % 2 != 0)
    Reader.AddError("The edge list descriptor has an odd number of vertices");
  if (nSubNetworkCount < 0)
  {
    Reader.AddError("Sub network count cannot be negative");
    nSubNetworkCount = 0;
  }
  if (nSubNetworkCount != SubNetworkIsQuiet.GetSize())
    Reader.AddError("Expected " + CString::FromInt(nSubNetworkCount) +
                    " sub network in the array sub_network_is_quiet, got " +
                    CString::FromInt(SubNetworkIsQuiet.GetSize()));

  auto NewGraph = std::make_unique<CLocalIntelNetworkGraph>();
  TIntelNetworkGraph& Graph = NewGraph->_Graph;
  for (int32_t v = 0; v < nVertices; ++v)
    boost::add_vertex(SIntelNetworkVertex(), Graph);
  for (int i = 0; i + 1 < Edges.GetSize(); i += 2)
    boost::add_edge(static_cast<TIntelNetworkVertexIndex>(Edges[i]), static_cast<TIntelNetworkVertexIndex>(Edges[i + 1]),
                    Graph);
  for (int v = 0; v < std::min(nVertices, StateIds.GetSize()); ++v)
    (*NewGraph)[v]._StateId = StateIds[v];
  for (int v = 0; v < std::min(nVertices, Gains.GetSize()); ++v)
    (*NewGraph)[v]._Gain = Gains[v];
  for (int v = 0; v < std::min(nVertices, Breakdowns.GetSize()); ++v)
  {
    (*NewGraph)[v]._GainFromOperatives = Breakdowns[v]._Operatives;
    (*NewGraph)[v]._GainFromAdjacencies = Breakdowns[v]._Adjacencies;
  }
  for (int v = 0; v < std::min(nVertices, Strengths.GetSize()); ++v)
    (*NewGraph)[v]._Strength = Strengths[v];
  for (int v = 0; v < std::min(nVertices, Depths.GetSize()); ++v)
    (*NewGraph)[v]._Depth = Depths[v];
  for (int v = 0; v < std::min(nVertices, SubNetworkIds.GetSize()); ++v)
    (*NewGraph)[v]._SubNetworkId = SubNetworkIds[v];

  // One pair per vertex with a state id; of two vertices claiming one state
  // the first keeps it.
  CQorArray<std::pair<int, int64_t>>& StateToVertex = NewGraph->_StateToVertex;
  for (int v = 0; v < std::min(nVertices, StateIds.GetSize()); ++v)
    StateToVertex.PushBack(std::make_pair(StateIds[v], static_cast<int64_t>(v)));
  std::stable_sort(StateToVertex.GetIterStart(), StateToVertex.GetIterEnd(),
                   [](const std::pair<int, int64_t>& A, const std::pair<int, int64_t>& B) { return A.first < B.first; });
  auto* pKeptEnd =
      std::unique(StateToVertex.GetIterStart(), StateToVertex.GetIterEnd(),
                  [](const std::pair<int, int64_t>& A, const std::pair<int, int64_t>& B) { return A.first == B.first; });
  StateToVertex.Resize(static_cast<int>(pKeptEnd - StateToVertex.GetIterStart()));

  std::sort(PrevGainSources.GetIterStart(), PrevGainSources.GetIterEnd());
  PrevGainSources.Resize(
      static_cast<int>(std::unique(PrevGainSources.GetIterStart(), PrevGainSources.GetIterEnd()) - PrevGainSources.GetIterStart()));

  _Graph = std::move(NewGraph);
  _SubNetworkCount = nSubNetworkCount;
  _SubNetworkIsQuiet = SubNetworkIsQuiet;
  _PrevMaxDepth = nPrevMaxDepth;
  _PrevGainSources = PrevGainSources;
}
