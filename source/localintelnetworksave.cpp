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
#include "qor_core/qor_array_utils.h"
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

// What a save block gives, before it is put in place.
struct SIntelNetworkSaveBlock
{
  int32_t _nVertices = 0;
  CQorArray<uint64_t> _Edges;
  CQorArray<int32_t> _StateIds;
  CQorArray<CFixedPoint> _Gains;
  CQorArray<SIntelNetworkGainBreakdown> _Breakdowns;
  CQorArray<CFixedPoint> _Strengths;
  CQorArray<int32_t> _Depths;
  CQorArray<int32_t> _SubNetworkIds;
  int32_t _nSubNetworkCount = 0;
  CQorArray<bool> _SubNetworkIsQuiet;
  int32_t _nPrevMaxDepth = 0;
  CQorArray<int32_t> _PrevGainSources;
};

// Reads the value of the statement at hand into the block; false for a key
// that is not one of the block's. A repeated list key replaces what the
// earlier one gave.
bool ReadIntelNetworkBlockMember(CReader& Reader, int32_t nToken, SIntelNetworkSaveBlock& Block)
{
  switch (nToken)
  {
  case _vertices_:
    ReadIntelNetworkInt(Reader, Block._nVertices);
    return true;
  case _edges_:
    Block._Edges.Resize(0);
    if (ExpectIntelNetworkList(Reader))
      ReadIntelNetworkEdgeList(Reader, Block._Edges);
    return true;
  case _state_id_:
    Block._StateIds.Resize(0);
    if (ExpectIntelNetworkList(Reader))
      ReadIntArray(Reader, Block._StateIds);
    return true;
  case _gain_:
    Block._Gains.Resize(0);
    if (ExpectIntelNetworkList(Reader))
      ReadFixedPointArray(Reader, Block._Gains);
    return true;
  case _gain_breakdown_:
    Block._Breakdowns.Resize(0);
    if (ExpectIntelNetworkList(Reader))
      ReadIntelNetworkGainBreakdowns(Reader, Block._Breakdowns);
    return true;
  case _strength_:
    Block._Strengths.Resize(0);
    if (ExpectIntelNetworkList(Reader))
      ReadFixedPointArray(Reader, Block._Strengths);
    return true;
  case _depth_:
    Block._Depths.Resize(0);
    if (ExpectIntelNetworkList(Reader))
      ReadIntArray(Reader, Block._Depths);
    return true;
  case _sub_network_id_:
    Block._SubNetworkIds.Resize(0);
    if (ExpectIntelNetworkList(Reader))
      ReadIntArray(Reader, Block._SubNetworkIds);
    return true;
  case _sub_network_count_:
    ReadIntelNetworkInt(Reader, Block._nSubNetworkCount);
    return true;
  case _sub_network_is_quiet_:
    Block._SubNetworkIsQuiet.Resize(0);
    if (ExpectIntelNetworkList(Reader))
      ReadBoolArray(Reader, Block._SubNetworkIsQuiet);
    return true;
  case _prev_max_depth_:
    ReadIntelNetworkInt(Reader, Block._nPrevMaxDepth);
    return true;
  case _prev_gain_sources_:
    Block._PrevGainSources.Resize(0);
    if (ExpectIntelNetworkList(Reader))
      ReadIntArray(Reader, Block._PrevGainSources);
    return true;
  case _sub_network_strength_target_:
    if (Reader.GetRight().GetType() == LEXER_TOKEN_OPEN_BRACE)
      Reader.SkipBlock();
    return true;
  default:
    return false;
  }
}

// Whether the graph can be built from the block: a valid vertex count, edges
// between its vertices, and no error left in the reader. A broken block is
// reported and logged.
bool IsIntelNetworkBlockSound(CReader& Reader, const SIntelNetworkSaveBlock& Block)
{
  const int32_t nVertices = Block._nVertices;
  if (nVertices < 1 || nVertices > LOCAL_INTEL_NETWORK_MAX_VERTICES)
    Reader.AddError("The number of vertices is invalid, cannot load the graph");
  else
  {
    // Edges are taken as they stand; one that names a vertex outside the
    // graph would otherwise grow it from a corrupt number.
    for (const uint64_t nEnd : Block._Edges)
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
  if (Reader.HasNoErrors())
    return true;
  LogFormatted(SLogLocation(__FILE__, __LINE__, LOG_KARVANE_ERROR),
               "Local intel network not loaded, the save block is broken%s", Reader.GetLocationText().c_str());
  return false;
}

// Reports lists of the wrong length, an odd edge list and a sub-network count
// that does not fit its flags; a negative count becomes 0. The block still
// loads, as far as its lists go.
void CheckIntelNetworkBlockLists(CReader& Reader, SIntelNetworkSaveBlock& Block)
{
  const int32_t nVertices = Block._nVertices;
  CheckIntelNetworkListLength(Reader, Block._StateIds, "state id", nVertices);
  CheckIntelNetworkListLength(Reader, Block._Gains, "gain", nVertices);
  CheckIntelNetworkListLength(Reader, Block._Breakdowns, "gain breakdown", nVertices);
  CheckIntelNetworkListLength(Reader, Block._Strengths, "strength", nVertices);
  CheckIntelNetworkListLength(Reader, Block._Depths, "depth", nVertices);
  CheckIntelNetworkListLength(Reader, Block._SubNetworkIds, "sub network", nVertices);
  if (Block._Edges.GetSize() % 2 != 0)
    Reader.AddError("The edge list descriptor has an odd number of vertices");
  if (Block._nSubNetworkCount < 0)
  {
    Reader.AddError("Sub network count cannot be negative");
    Block._nSubNetworkCount = 0;
  }
  if (Block._nSubNetworkCount != Block._SubNetworkIsQuiet.GetSize())
    Reader.AddError("Expected " + CString::FromInt(Block._nSubNetworkCount) +
                    " sub network in the array sub_network_is_quiet, got " +
                    CString::FromInt(Block._SubNetworkIsQuiet.GetSize()));
}

// The graph of a sound block: its vertices with the values the lists give
// (missing values stay 0) and its edges in their saved order.
std::unique_ptr<CLocalIntelNetworkGraph> BuildIntelNetworkGraph(const SIntelNetworkSaveBlock& Block)
{
  const int32_t nVertices = Block._nVertices;
  auto NewGraph = std::make_unique<CLocalIntelNetworkGraph>();
  TIntelNetworkGraph& Graph = NewGraph->_Graph;
  for (int32_t v = 0; v < nVertices; ++v)
    boost::add_vertex(SIntelNetworkVertex(), Graph);
  const CQorArray<uint64_t>& Edges = Block._Edges;
  for (int i = 0; i + 1 < Edges.GetSize(); i += 2)
    boost::add_edge(static_cast<TIntelNetworkVertexIndex>(Edges[i]), static_cast<TIntelNetworkVertexIndex>(Edges[i + 1]),
                    Graph);
  for (int v = 0; v < std::min(nVertices, Block._StateIds.GetSize()); ++v)
    (*NewGraph)[v]._StateId = Block._StateIds[v];
  for (int v = 0; v < std::min(nVertices, Block._Gains.GetSize()); ++v)
    (*NewGraph)[v]._Gain = Block._Gains[v];
  for (int v = 0; v < std::min(nVertices, Block._Breakdowns.GetSize()); ++v)
  {
    (*NewGraph)[v]._GainFromOperatives = Block._Breakdowns[v]._Operatives;
    (*NewGraph)[v]._GainFromAdjacencies = Block._Breakdowns[v]._Adjacencies;
  }
  for (int v = 0; v < std::min(nVertices, Block._Strengths.GetSize()); ++v)
    (*NewGraph)[v]._Strength = Block._Strengths[v];
  for (int v = 0; v < std::min(nVertices, Block._Depths.GetSize()); ++v)
    (*NewGraph)[v]._Depth = Block._Depths[v];
  for (int v = 0; v < std::min(nVertices, Block._SubNetworkIds.GetSize()); ++v)
    (*NewGraph)[v]._SubNetworkId = Block._SubNetworkIds[v];

  // One pair per vertex with a state id; of two vertices claiming one state
  // the first keeps it.
  CQorArray<std::pair<int, int64_t>> StateToVertex;
  for (int v = 0; v < std::min(nVertices, Block._StateIds.GetSize()); ++v)
    StateToVertex.PushBack(std::make_pair(Block._StateIds[v], static_cast<int64_t>(v)));
  NewGraph->_StateToVertex =
      SortedUnique(std::move(StateToVertex),
                   [](const std::pair<int, int64_t>& A, const std::pair<int, int64_t>& B) { return A.first < B.first; });
  return NewGraph;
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

  // Keys the block leaves out keep the network's current values.
  SIntelNetworkSaveBlock Block;
  Block._nSubNetworkCount = _SubNetworkCount;
  Block._SubNetworkIsQuiet = _SubNetworkIsQuiet;
  Block._nPrevMaxDepth = _PrevMaxDepth;
  Block._PrevGainSources = _PrevGainSources;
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
      if (!ReadIntelNetworkBlockMember(Reader, nToken, Block))
        CPersistent::ReadMember(Reader, nToken);
    }
  }
  if (!IsIntelNetworkBlockSound(Reader, Block))
    return;
  CheckIntelNetworkBlockLists(Reader, Block);

  _Graph = BuildIntelNetworkGraph(Block);
  _SubNetworkCount = Block._nSubNetworkCount;
  _SubNetworkIsQuiet = Block._SubNetworkIsQuiet;
  _PrevMaxDepth = Block._nPrevMaxDepth;
  _PrevGainSources = SortedUnique(std::move(Block._PrevGainSources));
}
