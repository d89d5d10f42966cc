// The self-check cases of the local intel network: a world of 40 states
// around "GER", gain sources and quiet states that come and go from stage to
// stage, and the strengths expected in every state after each stage. The
// last case writes a network in both save forms and reads it back.
//
// One stage is one update followed by applying the gains through a
// post-processor that holds every strength at or below a target. Expected
// values built from the decay factor d are computed from the parameters with
// fixed-point arithmetic, as the network computes them.
#include "localintelnetwork.h"

#include "qor_parser/binarylexer.h"
#include "qor_parser/lexer.h"
#include "qor_parser/reader.h"
#include "qor_parser/writer.h"

#include "qor_core/blob.h"
#include "qor_core/file.h"
#include "qor_core/fixed.h"
#include "qor_core/memoryfile.h"
#include "qor_core/qor_array_utils.h"
#include "qor_core/qorarray.h"
#include "qor_core/qoroptional.h"

#include <boost/graph/adjacency_list.hpp>
#include <catch2/catch.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

using TStrengthTable = CQorArray<std::pair<int, CFixedPoint>>;

namespace
{
// The states of the test graph by name: a = 0 ... z = 25, aa = 26 ... an = 39.
namespace NGraphDef
{
enum EVertex : int
{
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  aa, ab, ac, ad, ae, af, ag, ah, ai, aj, ak, al, am, an,
  VertexCount
};
} // namespace NGraphDef

// Each state knows the tag of its controller; neighbours come in the order
// their edges were added.
using CTestGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, std::string>;

void BuildTestGraph(CTestGraph& Graph)
{
  static const int s_aEdges[][2] = {
      {0, 1},   {0, 2},   {1, 2},   {2, 3},   {4, 5},   {4, 6},   {4, 7},   {4, 8},   {5, 6},   {5, 20},
      {5, 21},  {5, 22},  {6, 8},   {6, 9},   {6, 20},  {7, 8},   {8, 9},   {8, 10},  {9, 10},  {9, 11},
      {9, 14},  {9, 16},  {9, 17},  {9, 18},  {9, 20},  {10, 11}, {11, 12}, {11, 13}, {11, 14}, {12, 13},
      {13, 14}, {14, 15}, {14, 16}, {15, 16}, {16, 17}, {16, 18}, {16, 19}, {17, 18}, {18, 19}, {18, 20},
      {18, 23}, {19, 23}, {19, 26}, {19, 27}, {20, 21}, {20, 23}, {21, 22}, {21, 23}, {21, 24}, {22, 24},
      {23, 24}, {23, 25}, {23, 26}, {24, 25}, {24, 29}, {25, 26}, {25, 29}, {25, 30}, {26, 27}, {26, 28},
      {26, 30}, {26, 31}, {27, 28}, {27, 32}, {28, 31}, {28, 32}, {29, 30}, {29, 38}, {30, 31}, {30, 37},
      {30, 38}, {31, 32}, {31, 33}, {31, 34}, {31, 35}, {31, 37}, {32, 33}, {33, 34}, {34, 35}, {35, 36},
      {35, 37}, {36, 37}, {37, 38}, {37, 39}, {38, 39}};
  static const char* const s_aTags[] = {"---", "ENG", "HOL", "BEL", "FRA", "LUX", "GER", "CZE", "POL", "AST"};
  static const int s_aTagOfVertex[NGraphDef::VertexCount] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4,
                                                             4, 4, 4, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                                                             6, 6, 6, 7, 9, 9, 7, 7, 9, 6, 6, 8};
  for (const auto& Edge : s_aEdges)
    boost::add_edge(static_cast<CTestGraph::vertex_descriptor>(Edge[0]),
                    static_cast<CTestGraph::vertex_descriptor>(Edge[1]), Graph);
  for (int nVertex = 0; nVertex < NGraphDef::VertexCount; ++nVertex)
    Graph[static_cast<CTestGraph::vertex_descriptor>(nVertex)] = s_aTags[s_aTagOfVertex[nVertex]];
}

class CTestGraphTopologyClient : public CGraphTopologyClient
{
public:
  CTestGraphTopologyClient(const CTestGraph& Graph, const std::string& sTargetTag)
      : _Graph(Graph), _sTargetTag(sTargetTag), _ControlGraph(Graph)
  {
  }

  void GetNeighbours(int nStateId, CQorArray<int>& Neighbours) override
  {
    Neighbours.Resize(0);
    const auto Vertex = static_cast<CTestGraph::vertex_descriptor>(nStateId);
    for (const auto Edge : boost::make_iterator_range(boost::out_edges(Vertex, _Graph)))
      Neighbours.PushBack(static_cast<int>(boost::target(Edge, _Graph)));
  }

  bool IsControlledByTarget(int nStateId) override
  {
    return _ControlGraph[static_cast<CTestGraph::vertex_descriptor>(nStateId)] == _sTargetTag;
  }

private:
  const CTestGraph& _Graph;
  std::string _sTargetTag;
  const CTestGraph& _ControlGraph;
};

// Lets the gain through up to the room left below the target; a vertex above
// the target is pulled down to it.
class CGainPostProcessor
{
public:
  explicit CGainPostProcessor(CFixedPoint Target) : _Target(Target) {}

  CFixedPoint operator()(const SIntelNetworkNodeDesc& Desc, CFixedPoint Gain) const
  {
    const CFixedPoint Room = _Target - Desc._Strength;
    if (Room < CFixedPoint::VZERO)
      return Room;
    return std::min(Gain, Room);
  }

private:
  CFixedPoint _Target;
};

// Expected whole values in the checks are written CFixedPoint( n ), the
// fixed point of n; other expected values are built from raw thousandths, or
// from floats that are exact in thousandths.

// VZERO stands for "no strength": the answer of a lookup for a state outside
// the network. DefaultTarget is the strength (100.0) a network grows towards
// in every case that does not set a target of its own.

const CFixedPoint VZERO = CFixedPoint::VZERO;
const CFixedPoint DefaultTarget = CFixedPoint::FromRaw(100000);

// A copy stably sorted by state id alone: pairs of one state keep the order
// they were written in.
TStrengthTable SortedByState(const TStrengthTable& Pairs)
{
  TStrengthTable Sorted(Pairs);
  std::stable_sort(Sorted.GetIterStart(), Sorted.GetIterEnd(),
                   [](const std::pair<int, CFixedPoint>& A, const std::pair<int, CFixedPoint>& B)
                   { return A.first < B.first; });
  return Sorted;
}

TStrengthTable MakeTable(std::initializer_list<std::pair<int, CFixedPoint>> Pairs)
{
  TStrengthTable Table;
  for (const auto& Pair : Pairs)
    Table.PushBack(Pair);
  return Table;
}

SLocalIntelNetworkParameters MakeParams(CFixedPoint GainFromAdjacencyFactor)
{
  SLocalIntelNetworkParameters Params;
  Params._GainFromAdjacencyFactor = GainFromAdjacencyFactor;
  Params._GainDecayPerStepFactor = CFixedPoint::FromFloat(0.5f);
  Params._GainRateOnWrongController = CFixedPoint::FromFloat(-10.0f);
  Params._GainRateOnOutOfRange = CFixedPoint::FromFloat(-7.5f);
  Params._MinStrengthToLinkSubNetworks = CFixedPoint::FromRaw(0);
  return Params;
}

// One stage: the update, then the gains through the post-processor.
void RunStep(CLocalIntelNetwork& LocalNetwork, const CQorArray<int>& QuietStates, const TStrengthTable& GainMap,
             CTestGraphTopologyClient& TopologyClient, const SLocalIntelNetworkParameters& Params, CFixedPoint Target)
{
  LocalNetwork.Update(QuietStates, GainMap, TopologyClient, Params);
  LocalNetwork.ApplyGain(CGainPostProcessor(Target));
}

std::string GraphvizText(const CLocalIntelNetwork& Network)
{
  std::ostringstream Stream;
  Network.WriteGraphviz(Stream);
  return Stream.str();
}

std::string FixedText(CFixedPoint Value)
{
  return Value.ToString().c_str();
}

std::string DifferenceText(int nState, CFixedPoint Actual, const std::string& sExpected)
{
  return "DIF: v=" + std::to_string(nState) + " lhs=" + FixedText(Actual) + " rhs=" + sExpected;
}

// Strengths of states 0 .. 39 against the table; unlisted states must be 0.
// Only the first difference, in state order, is reported.
bool MatchesTable(const CLocalIntelNetwork& Network, const TStrengthTable& Table)
{
  const TStrengthTable Sorted = SortedByState(Table);
  int nCursor = 0;
  int nState = 0;
  for (; nState < NGraphDef::VertexCount && nCursor < Sorted.GetSize(); ++nState)
  {
    const CFixedPoint Actual = Network.GetStrength(nState);
    if (nState == Sorted[nCursor].first)
    {
      if (Actual != Sorted[nCursor].second)
      {
        UNSCOPED_INFO(DifferenceText(nState, Actual, FixedText(Sorted[nCursor].second)));
        return false;
      }
      ++nCursor;
    }
    else if (Actual != CFixedPoint::VZERO)
    {
      UNSCOPED_INFO(DifferenceText(nState, Actual, "0 (unspecified)"));
      return false;
    }
  }
  for (; nState < NGraphDef::VertexCount; ++nState)
  {
    const CFixedPoint Actual = Network.GetStrength(nState);
    if (Actual != CFixedPoint::VZERO)
    {
      UNSCOPED_INFO(DifferenceText(nState, Actual, "0 (unspecified)"));
      return false;
    }
  }
  for (; nCursor < Sorted.GetSize(); ++nCursor)
  {
    const CFixedPoint Actual = Network.GetStrength(Sorted[nCursor].first);
    if (Actual != Sorted[nCursor].second)
    {
      UNSCOPED_INFO(DifferenceText(Sorted[nCursor].first, Actual, FixedText(Sorted[nCursor].second)));
      return false;
    }
  }
  return true;
}
} // namespace

// Catch2 finds these through argument-dependent lookup in the global
// namespace of the network and the array; static keeps them to this file.
static bool operator==(const CLocalIntelNetwork& Network, const TStrengthTable& Table)
{
  return MatchesTable(Network, Table);
}

static bool operator==(const CLocalIntelNetwork& Left, const CLocalIntelNetwork& Right)
{
  if (Left.GetSubNetworkCount() != Right.GetSubNetworkCount())
    return false;
  return GraphvizText(Left) == GraphvizText(Right);
}

template <>
struct Catch::StringMaker<CLocalIntelNetwork>
{
  static std::string convert(const CLocalIntelNetwork& Network) { return GraphvizText(Network); }
};

template <>
struct Catch::StringMaker<TStrengthTable>
{
  static std::string convert(const TStrengthTable& Table)
  {
    const TStrengthTable Sorted = SortedByState(Table);
    std::string sText = "{";
    for (int nIndex = 0; nIndex < Sorted.GetSize(); ++nIndex)
      sText += (nIndex == 0 ? "" : ", ") + std::to_string(Sorted[nIndex].first) + ": " + FixedText(Sorted[nIndex].second);
    return sText + "}";
  }
};

// The blank lines around this comment keep the next case at its registered line.








































































































































































































































TEST_CASE("CLocalIntelNetworkTest::EmptyGainMap", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  const TStrengthTable GainMap;
  CQorArray<int> QuietStates;
  const SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromFloat(0.05f));
  CLocalIntelNetwork LocalNetwork;

  REQUIRE_FALSE( LocalNetwork.IsAlive() );
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE_FALSE( LocalNetwork.IsAlive() );
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE_FALSE( LocalNetwork.IsAlive() );
}

// The blank lines around this comment keep the next case at its registered line.





TEST_CASE("CLocalIntelNetworkTest::SingleGainSource", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  TStrengthTable GainMap = SortedByState(MakeTable({{21, CFixedPoint::FromFloat(1.0f)}}));
  CQorArray<int> QuietStates;
  SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromRaw(0));
  CLocalIntelNetwork LocalNetwork;
  const CFixedPoint d = Params._GainDecayPerStepFactor;

  REQUIRE_FALSE( LocalNetwork.IsAlive() );

  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const TStrengthTable ExpectedStrength1st =
      MakeTable({{21, CFixedPoint::FromFloat(1.0f)}, {5, VZERO}, {20, d}, {22, d}, {23, d}, {24, d}});
  REQUIRE( LocalNetwork == ExpectedStrength1st );

  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const CFixedPoint d2 = d + d;
  const TStrengthTable ExpectedStrength2nd =
      MakeTable({{21, CFixedPoint::FromFloat(2.0f)}, {5, VZERO}, {20, d2}, {22, d2}, {23, d2}, {24, d2}});
  REQUIRE( LocalNetwork == ExpectedStrength2nd );

  // The source brings nothing more; its neighbours, each with three
  // neighbours in the network and only the source stronger, gain a third of
  // the difference through the adjacency share.
  Params._GainFromAdjacencyFactor = CFixedPoint::FromRaw(1000);
  GainMap[0].second = CFixedPoint::FromRaw(0);
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  const CFixedPoint Third = CFixedPoint::FromFloat(1.333f);
  const TStrengthTable ExpectedStrength3rd = MakeTable(
      {{21, CFixedPoint::FromFloat(2.0f)}, {5, VZERO}, {20, Third}, {22, Third}, {23, Third}, {24, Third}});
  REQUIRE( LocalNetwork == ExpectedStrength3rd );
}

// The blank lines around this comment keep the next case at its registered line.


























TEST_CASE("CLocalIntelNetworkTest::ReachTarget", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  const TStrengthTable GainMap = SortedByState(MakeTable({{21, CFixedPoint::FromFloat(28.0f)}}));
  CQorArray<int> QuietStates;
  const SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromRaw(0));
  CLocalIntelNetwork LocalNetwork;
  const CFixedPoint BaseTarget = CFixedPoint::FromRaw(50000);

  // The blank lines around this comment keep the next case at its registered line.

  REQUIRE_FALSE( LocalNetwork.IsAlive() );

  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, BaseTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  REQUIRE( LocalNetwork.GetStrengthInState( NGraphDef::v ).GetValueOr( VZERO ) == CFixedPoint( 28 ) );

  // 28 more would pass the target: only the 22 left below it is applied.
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, BaseTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  REQUIRE( LocalNetwork.GetStrengthInState( NGraphDef::v ).GetValueOr( VZERO ) == BaseTarget );

  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, BaseTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  REQUIRE( LocalNetwork.GetStrengthInState( NGraphDef::v ).GetValueOr( VZERO ) == BaseTarget );
}

// The blank lines around this comment keep the next case at its registered line.









TEST_CASE("CLocalIntelNetworkTest::DisjointNetworks", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  const TStrengthTable GainMap =
      SortedByState(MakeTable({{37, CFixedPoint::FromFloat(1.0f)}, {18, CFixedPoint::FromFloat(1.0f)}}));
  CQorArray<int> QuietStates;
  const SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromFloat(0.05f));
  CLocalIntelNetwork LocalNetwork;
  const CFixedPoint d = Params._GainDecayPerStepFactor;

  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );

  // Each source feeds only its own "GER" neighbours.
  const TStrengthTable ExpectedStrength1st = MakeTable({{37, CFixedPoint::FromFloat(1.0f)},
                                                        {18, CFixedPoint::FromFloat(1.0f)},
                                                        {19, d},
                                                        {20, d},
                                                        {23, d},
                                                        {30, d},
                                                        {38, d}});
  REQUIRE( LocalNetwork == ExpectedStrength1st );
}

// The blank lines around this comment keep the next case at its registered line.













TEST_CASE("CLocalIntelNetworkTest::DualGainSource", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  const TStrengthTable GainMap =
      SortedByState(MakeTable({{21, CFixedPoint::FromFloat(1.0f)}, {25, CFixedPoint::FromFloat(1.0f)}}));
  CQorArray<int> QuietStates;
  const SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromFloat(0.05f));
  CLocalIntelNetwork LocalNetwork;
  const CFixedPoint d = Params._GainDecayPerStepFactor;
  const CFixedPoint dd = d * d;

  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );

  // States next to both sources hold the larger value, not the sum; with two
  // sources the sub-network reaches two steps.
  const TStrengthTable ExpectedStrength1st = MakeTable(
      {{21, CFixedPoint::FromFloat(1.0f)}, {25, CFixedPoint::FromFloat(1.0f)}, {5, VZERO}, {20, d}, {22, d},
       {23, d}, {24, d}, {26, d}, {29, d}, {30, d}, {6, VZERO}, {9, VZERO}, {18, dd}, {19, dd}, {27, dd}, {28, dd},
       {31, VZERO}, {37, dd}, {38, dd}});
  CHECK( LocalNetwork.GetSubNetworkCount() == 1 );
  REQUIRE( LocalNetwork == ExpectedStrength1st );
}

// The blank lines around this comment keep the next case at its registered line.




























TEST_CASE("CLocalIntelNetworkTest: Stacked gain source", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  const TStrengthTable GainMap =
      SortedByState(MakeTable({{21, CFixedPoint::FromFloat(1.0f)}, {21, CFixedPoint::FromFloat(0.5f)}}));
  CQorArray<int> QuietStates;
  const SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromFloat(0.05f));
  CLocalIntelNetwork LocalNetwork;
  const CFixedPoint d = Params._GainDecayPerStepFactor;

  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );

  // The two gains of state 21 add up at the state, and as two sources they
  // reach two steps.
  const CFixedPoint s = CFixedPoint::FromFloat(1.0f) + CFixedPoint::FromFloat(0.5f);
  const CFixedPoint sd = s * d;
  const CFixedPoint sdd = sd * d;
  const TStrengthTable ExpectedStrength1st =
      MakeTable({{21, s}, {5, VZERO}, {20, sd}, {22, sd}, {23, sd}, {24, sd}, {4, VZERO}, {6, VZERO}, {9, VZERO},
                 {18, sdd}, {19, sdd}, {25, sdd}, {26, sdd}, {29, sdd}});
  REQUIRE( LocalNetwork == ExpectedStrength1st );
}

// The blank lines around this comment keep the next case at its registered line.























TEST_CASE("CLocalIntelNetworkTest: Adjacent networks build up and decay", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  const CFixedPoint One = CFixedPoint::FromFloat(1.0f);
  TStrengthTable GainMap = SortedByState(MakeTable({{21, One}, {38, One}}));
  CQorArray<int> QuietStates;
  const SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromRaw(0));
  CLocalIntelNetwork LocalNetwork;
  const CFixedPoint d = Params._GainDecayPerStepFactor;
  const CFixedPoint dd = d * d;

  // Two rings that touch: one sub-network reaching two steps from each source.
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const TStrengthTable ExpectedStrength1st =
      MakeTable({{21, One}, {38, One}, {5, VZERO}, {20, d}, {22, d}, {23, d}, {24, d}, {29, d}, {30, d}, {37, d},
                 {39, VZERO}, {6, VZERO}, {9, VZERO}, {18, dd}, {19, dd}, {31, VZERO}, {35, VZERO}, {36, VZERO},
                 {25, dd}, {26, dd}});
  REQUIRE( LocalNetwork == ExpectedStrength1st );
  {
    INFO( "With Network\n" << GraphvizText(LocalNetwork) << "\n" );
    REQUIRE( LocalNetwork.GetSubNetworkCount() == 1 );
    REQUIRE_FALSE( LocalNetwork.IsSubNetworkQuiet( 0 ) );
  }

  // Without 38 everything around it is gone at once.
  GainMap = SortedByState(MakeTable({{21, One}}));
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const CFixedPoint d2 = d + d;
  const TStrengthTable ExpectedStrength2nd =
      MakeTable({{21, CFixedPoint::FromFloat(2.0f)}, {5, VZERO}, {20, d2}, {22, d2}, {23, d2}, {24, d2}});
  REQUIRE( LocalNetwork == ExpectedStrength2nd );
  {
    INFO( "With Network\n" << GraphvizText(LocalNetwork) << "\n" );
    REQUIRE( LocalNetwork.GetSubNetworkCount() == 1 );
    REQUIRE_FALSE( LocalNetwork.IsSubNetworkQuiet( 0 ) );
  }

  // A new source next to the grown ring: the shared ring grows by d only.
  GainMap = SortedByState(MakeTable({{21, One}, {25, One}}));
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const CFixedPoint d3 = d2 + d;
  const TStrengthTable ExpectedStrength3rd =
      MakeTable({{21, CFixedPoint::FromFloat(3.0f)}, {25, One}, {5, VZERO}, {20, d3}, {22, d3}, {23, d3}, {24, d3},
                 {26, d}, {29, d}, {30, d}, {6, VZERO}, {9, VZERO}, {18, dd}, {19, dd}, {28, dd}, {27, dd},
                 {31, VZERO}, {37, dd}, {38, dd}});
  REQUIRE( LocalNetwork == ExpectedStrength3rd );
  {
    INFO( "With Network\n" << GraphvizText(LocalNetwork) << "\n" );
    REQUIRE( LocalNetwork.GetSubNetworkCount() == 1 );
    REQUIRE_FALSE( LocalNetwork.IsSubNetworkQuiet( 0 ) );
  }

  GainMap = SortedByState(MakeTable({{21, One}}));
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const CFixedPoint d4 = d3 + d;
  const TStrengthTable ExpectedStrength4th =
      MakeTable({{21, CFixedPoint::FromFloat(4.0f)}, {5, VZERO}, {20, d4}, {22, d4}, {23, d4}, {24, d4}});
  REQUIRE( LocalNetwork == ExpectedStrength4th );
  {
    INFO( "With Network\n" << GraphvizText(LocalNetwork) << "\n" );
    REQUIRE( LocalNetwork.GetSubNetworkCount() == 1 );
    REQUIRE_FALSE( LocalNetwork.IsSubNetworkQuiet( 0 ) );
  }
}

// The blank lines around this comment keep the next case at its registered line.












































































































TEST_CASE("CLocalIntelNetworkTest: Reversed adjacent networks build up and decay", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  const CFixedPoint One = CFixedPoint::FromFloat(1.0f);
  TStrengthTable GainMap = SortedByState(MakeTable({{21, One}, {38, One}}));
  CQorArray<int> QuietStates;
  const SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromRaw(0));
  CLocalIntelNetwork LocalNetwork;
  const CFixedPoint d = Params._GainDecayPerStepFactor;
  const CFixedPoint dd = d * d;

  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const TStrengthTable ExpectedStrength1st =
      MakeTable({{21, One}, {38, One}, {5, VZERO}, {20, d}, {22, d}, {23, d}, {24, d}, {29, d}, {30, d}, {37, d},
                 {39, VZERO}, {6, VZERO}, {9, VZERO}, {18, dd}, {19, dd}, {31, VZERO}, {35, VZERO}, {36, VZERO},
                 {25, dd}, {26, dd}});
  REQUIRE( LocalNetwork == ExpectedStrength1st );
  {
    INFO( "With Network\n" << GraphvizText(LocalNetwork) << "\n" );
    REQUIRE( LocalNetwork.GetSubNetworkCount() == 1 );
    REQUIRE_FALSE( LocalNetwork.IsSubNetworkQuiet( 0 ) );
  }

  // This time 21 goes, and everything around it with it.
  GainMap = SortedByState(MakeTable({{38, One}}));
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const CFixedPoint d2 = d + d;
  const TStrengthTable ExpectedStrength2nd =
      MakeTable({{38, CFixedPoint::FromFloat(2.0f)}, {29, d2}, {30, d2}, {37, d2}, {39, VZERO}});
  REQUIRE( LocalNetwork == ExpectedStrength2nd );
  {
    INFO( "With Network\n" << GraphvizText(LocalNetwork) << "\n" );
    REQUIRE( LocalNetwork.GetSubNetworkCount() == 1 );
    REQUIRE_FALSE( LocalNetwork.IsSubNetworkQuiet( 0 ) );
  }
}

// The blank lines around this comment keep the next case at its registered line.

























































TEST_CASE("CLocalIntelNetworkTest::StrengthDecay", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  const CFixedPoint One = CFixedPoint::FromFloat(1.0f);
  TStrengthTable GainMap = SortedByState(MakeTable({{21, One}, {21, CFixedPoint::FromFloat(0.5f)}}));
  CQorArray<int> QuietStates;
  const SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromRaw(0));
  CLocalIntelNetwork LocalNetwork;
  const CFixedPoint d = Params._GainDecayPerStepFactor;

  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const CFixedPoint s = One + CFixedPoint::FromFloat(0.5f);
  const CFixedPoint r1 = s * d;
  const CFixedPoint r2 = r1 * d;
  const TStrengthTable ExpectedStrength1st =
      MakeTable({{21, s}, {5, VZERO}, {20, r1}, {22, r1}, {23, r1}, {24, r1}, {4, VZERO}, {6, VZERO}, {9, VZERO},
                 {18, r2}, {19, r2}, {25, r2}, {26, r2}, {29, r2}});
  REQUIRE( LocalNetwork == ExpectedStrength1st );

  // One source reaches one step: the states two steps out lose their 0.375
  // in one step.
  GainMap = SortedByState(MakeTable({{21, One}}));
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const CFixedPoint r1d = r1 + d;
  const TStrengthTable ExpectedStrength2nd =
      MakeTable({{21, s + One}, {5, VZERO}, {20, r1d}, {22, r1d}, {23, r1d}, {24, r1d}, {4, VZERO}, {6, VZERO},
                 {9, VZERO}, {18, VZERO}, {19, VZERO}, {25, VZERO}, {26, VZERO}, {29, VZERO}});
  REQUIRE( LocalNetwork == ExpectedStrength2nd );

  GainMap.Resize(0);
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE_FALSE( LocalNetwork.IsAlive() );
  const TStrengthTable ExpectedStrength3rd;
  REQUIRE( LocalNetwork == ExpectedStrength3rd );
}

// The blank lines around this comment keep the next case at its registered line.



















































TEST_CASE("CLocalIntelNetwork: QuietNetwork does not decay", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  const CFixedPoint One = CFixedPoint::FromFloat(1.0f);
  TStrengthTable GainMap = SortedByState(MakeTable({{21, One}}));
  CQorArray<int> QuietStates;
  const SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromRaw(0));
  CLocalIntelNetwork LocalNetwork;
  const CFixedPoint d = Params._GainDecayPerStepFactor;

  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );

  // The source goes; the quiet state keeps the whole network as it was.
  GainMap.Resize(0);
  SortedInsertUnique(QuietStates, 21);
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const TStrengthTable ExpectedStrength2nd = MakeTable({{21, One}, {5, VZERO}, {20, d}, {22, d}, {23, d}, {24, d}});
  REQUIRE( LocalNetwork == ExpectedStrength2nd );

  // Any quiet state of the network will do, here a neighbour of the former
  // source.
  QuietStates.Resize(0);
  SortedInsertUnique(QuietStates, 22);
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const TStrengthTable ExpectedStrength3rd = MakeTable({{21, One}, {5, VZERO}, {20, d}, {22, d}, {23, d}, {24, d}});
  REQUIRE( LocalNetwork == ExpectedStrength3rd );

  QuietStates.Resize(0);
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE_FALSE( LocalNetwork.IsAlive() );
  const TStrengthTable ExpectedStrength4th;
  REQUIRE( LocalNetwork == ExpectedStrength4th );
}

// The blank lines around this comment keep the next case at its registered line.




















































TEST_CASE("CLocalIntelNetwork: QuietNetwork merge with active network", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  const CFixedPoint One = CFixedPoint::FromFloat(1.0f);
  TStrengthTable GainMap = SortedByState(MakeTable({{21, One}}));
  CQorArray<int> QuietStates;
  const SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromRaw(0));
  CLocalIntelNetwork LocalNetwork;
  const CFixedPoint d = Params._GainDecayPerStepFactor;

  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const TStrengthTable ExpectedStrength1st = MakeTable({{21, One}, {5, VZERO}, {20, d}, {22, d}, {23, d}, {24, d}});
  const TStrengthTable ExpectedStrength2nd(ExpectedStrength1st);

  GainMap.Resize(0);
  SortedInsertUnique(QuietStates, 21);
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  REQUIRE( LocalNetwork == ExpectedStrength2nd );

  // A new source two steps from the quiet state: the states next to both add
  // the new source's d to the d they held.
  GainMap = SortedByState(MakeTable({{25, One}}));
  QuietStates.Resize(0);
  SortedInsertUnique(QuietStates, 21);
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const CFixedPoint d2 = d + d;
  const TStrengthTable ExpectedStrength3rd = MakeTable(
      {{21, One}, {25, One}, {5, VZERO}, {20, d}, {22, d}, {26, d}, {29, d}, {30, d}, {23, d2}, {24, d2}});
  REQUIRE( LocalNetwork == ExpectedStrength3rd );

  // The two merge into one sub-network, and it is quiet.
  INFO( "Network:\n" << GraphvizText(LocalNetwork) << "\n" );
  REQUIRE( LocalNetwork.GetSubNetworkCount() == 1 );
  for (int i = 0; i < LocalNetwork.GetSubNetworkCount(); ++i)
  {
    INFO( "For subnetwork " << i );
    REQUIRE( LocalNetwork.IsSubNetworkQuiet( i ) );
  }
}

// The blank lines around this comment keep the next case at its registered line.










































TEST_CASE("CLocalIntelNetworkTest::Persistence", "[CLocalIntelNetworkTest][intelnetwork][operatives]")
{
  CTestGraph Graph;
  BuildTestGraph(Graph);
  CTestGraphTopologyClient TopologyClient(Graph, "GER");
  const CFixedPoint One = CFixedPoint::FromFloat(1.0f);
  TStrengthTable GainMap;
  CQorArray<int> QuietStates;
  const SLocalIntelNetworkParameters Params = MakeParams(CFixedPoint::FromRaw(0));
  CLocalIntelNetwork LocalNetwork;
  const CFixedPoint d = Params._GainDecayPerStepFactor;

  REQUIRE_FALSE( LocalNetwork.IsAlive() );

  GainMap = SortedByState(MakeTable({{21, One}}));
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const TStrengthTable ExpectedStrength1st = MakeTable({{21, One}, {5, VZERO}, {20, d}, {22, d}, {23, d}, {24, d}});
  REQUIRE( LocalNetwork == ExpectedStrength1st );

  // A quiet network around 21 and an active one around 37, far apart.
  GainMap = SortedByState(MakeTable({{37, One}}));
  QuietStates.Resize(0);
  SortedInsertUnique(QuietStates, 21);
  RunStep(LocalNetwork, QuietStates, GainMap, TopologyClient, Params, DefaultTarget);
  REQUIRE( LocalNetwork.IsAlive() );
  const TStrengthTable ExpectedStrength2nd =
      MakeTable({{21, One}, {5, VZERO}, {20, d}, {22, d}, {23, d}, {24, d}, {30, d}, {31, VZERO}, {35, VZERO},
                 {36, VZERO}, {37, One}, {39, VZERO}, {38, d}});

  const auto VerifySecondStage = [&ExpectedStrength2nd](CLocalIntelNetwork& Network)
  {
    REQUIRE( Network == ExpectedStrength2nd );
    INFO( "Network:\n" << GraphvizText(Network) << "\n" );
    REQUIRE( Network.GetSubNetworkCount() == 2 );
    const CQorOptional<int> SubNetworkId_v = Network.GetSubNetworkId(NGraphDef::v);
    const CQorOptional<int> SubNetworkId_al = Network.GetSubNetworkId(NGraphDef::al);
    REQUIRE( SubNetworkId_v.IsSet() );
    REQUIRE( SubNetworkId_al.IsSet() );
    REQUIRE( Network.IsSubNetworkQuiet( SubNetworkId_v.GetValueOr( -1 ) ) );
    REQUIRE_FALSE( Network.IsSubNetworkQuiet( SubNetworkId_al.GetValueOr( -1 ) ) );
  };
  VerifySecondStage(LocalNetwork);

  // Heap objects destroyed in the order the save forms need (reader before
  // lexer before file), and still freed when a check ends the case early.
  auto pBlob = std::make_unique<CBlob>(65536);
  {
    auto pFile = std::make_unique<CMemoryFile>(pBlob.get(), 0, OPEN_WRITE, false);
    {
      CWriter Writer(pFile.get(), false);
      Writer.WriteBareObject(LocalNetwork);
    }
    pFile->Reopen(false, OPEN_READ);
    auto pLocalNetworkFromBinary = std::make_unique<CLocalIntelNetwork>();
    auto pLexer = std::make_unique<CBinLexer>(pFile.get(), false);
    auto pReader = std::make_unique<CReader>(pLexer.get());
    CReader& Reader = *pReader;
    Reader.ReadNextToken();
    Reader.ReadObject(*pLocalNetworkFromBinary);
    {
      INFO( Reader.GetErrorText().c_str() );
      REQUIRE( Reader.IsOk() );
    }
    pReader.reset();
    pLexer.reset();
    {
      INFO( "Persistence to binary file failed" );
      CLocalIntelNetwork& LocalNetworkFromBinary = *pLocalNetworkFromBinary;
      VerifySecondStage(LocalNetworkFromBinary);
      REQUIRE( LocalNetwork == LocalNetworkFromBinary );
    }
    pLocalNetworkFromBinary.reset();
    pFile.reset();
  }
  {
    // Over the same blob: the text is written from its start.
    auto pFile = std::make_unique<CMemoryFile>(pBlob.get(), 1, OPEN_WRITE, false);
    {
      CWriter Writer(pFile.get(), false);
      Writer.WriteBareObject(LocalNetwork);
    }
    const int64_t nTextLength = pFile->Tell();
    pFile->Reopen(true, OPEN_READ);
    auto pLocalNetworkFromText = std::make_unique<CLocalIntelNetwork>();
    auto pLexer = std::make_unique<CTextLexer>(pFile.get(), false);
    auto pReader = std::make_unique<CReader>(pLexer.get());
    CReader& Reader = *pReader;
    Reader.ReadNextToken();
    Reader.ReadObject(*pLocalNetworkFromText);
    {
      std::string sText;
      pFile->Reopen(true, OPEN_READ);
      char aBuffer[1024];
      while (static_cast<int64_t>(sText.size()) < nTextLength)
      {
        const int64_t nBefore = pFile->Tell();
        const int32_t nWanted = static_cast<int32_t>(std::min<int64_t>(1024, nTextLength - static_cast<int64_t>(sText.size())));
        const bool bRead = pFile->Read(aBuffer, nWanted);
        const int64_t nAdvanced = pFile->Tell() - nBefore;
        if (!bRead || nAdvanced <= 0)
          break;
        sText.append(aBuffer, static_cast<size_t>(nAdvanced));
      }
      INFO( Reader.GetErrorText().c_str() << "\n" << sText );
      REQUIRE( Reader.IsOk() );
    }
    pReader.reset();
    pLexer.reset();
    {
      INFO( "Persistence to text file failed" );
      CLocalIntelNetwork& LocalNetworkFromText = *pLocalNetworkFromText;
      VerifySecondStage(LocalNetworkFromText);
    }
    pLocalNetworkFromText.reset();
    pFile.reset();
  }
  pBlob.reset();
}
