#include "localintelnetwork.h"

#include "qor_parser/reader.h"
#include "qor_parser/script_roundtrip.h"
#include "qor_parser/tokennames.h"
#include "qor_parser/writer.h"
#include "support/assert_capture.h"
#include "qor_core/vfs_fixture.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using NScriptRoundTrip::CScriptInput;
using NScriptRoundTrip::EForm;
using NScriptRoundTrip::WriteScript;

namespace
{
// States 1 to 5 in a line, A-B-C-D-E; the target controls all of them unless
// told otherwise. Counts the neighbour queries.
enum ELineState : int
{
  A = 1,
  B,
  C,
  D,
  E
};

class CLineTopology : public CGraphTopologyClient
{
public:
  explicit CLineTopology(std::set<int> Uncontrolled = {}) : _Uncontrolled(std::move(Uncontrolled)) {}

  void GetNeighbours(int nStateId, CQorArray<int>& Neighbours) override
  {
    ++_nNeighbourQueries;
    if (nStateId > A)
      Neighbours.PushBack(nStateId - 1);
    if (nStateId < E)
      Neighbours.PushBack(nStateId + 1);
  }
  bool IsControlledByTarget(int nStateId) override { return _Uncontrolled.count(nStateId) == 0; }

  int _nNeighbourQueries = 0;

private:
  std::set<int> _Uncontrolled;
};

CFixedPoint Raw(int32_t nRaw)
{
  return CFixedPoint::FromRaw(nRaw);
}

SLocalIntelNetworkParameters LineParams()
{
  SLocalIntelNetworkParameters Params;
  Params._GainDecayPerStepFactor = Raw(500);
  Params._GainRateOnWrongController = Raw(-10000);
  Params._GainRateOnOutOfRange = Raw(-7500);
  return Params;
}

CQorArray<TIntelNetworkGainSource> Sources(std::initializer_list<TIntelNetworkGainSource> List)
{
  CQorArray<TIntelNetworkGainSource> Array;
  for (const TIntelNetworkGainSource& Source : List)
    Array.PushBack(Source);
  return Array;
}

CQorArray<int> States(std::initializer_list<int> List)
{
  CQorArray<int> Array;
  for (const int n : List)
    Array.PushBack(n);
  return Array;
}

// One update, then the gains applied as they are (clamped to 0 .. 100).
void Step(CLocalIntelNetwork& Network, CLineTopology& Topology, const CQorArray<TIntelNetworkGainSource>& GainSources,
          const CQorArray<int>& Quiet = CQorArray<int>(), SLocalIntelNetworkParameters Params = LineParams())
{
  Network.Update(Quiet, GainSources, Topology, Params);
  Network.ApplyGain([](const SIntelNetworkNodeDesc&, CFixedPoint Gain) { return Gain; });
}

// Raw strengths of A to E.
std::vector<int32_t> LineStrengths(const CLocalIntelNetwork& Network)
{
  std::vector<int32_t> Raws;
  for (int nState = A; nState <= E; ++nState)
    Raws.push_back(Network.GetStrength(nState).GetRaw());
  return Raws;
}

std::string Graphviz(const CLocalIntelNetwork& Network)
{
  std::ostringstream Stream;
  Network.WriteGraphviz(Stream);
  return Stream.str();
}

std::string WriteBlock(CLocalIntelNetwork& Network, EForm eForm)
{
  BuildStaticTokenTable();
  return WriteScript(eForm, [&](CWriter& Writer) { Writer.WriteBareObject(Network); });
}

// Reads one block into the network; gives the reader's errors, then clears
// them (the reader would report them again when destroyed).
std::string ReadBlock(CLocalIntelNetwork& Network, const std::string& sBytes, EForm eForm = EForm::Text)
{
  BuildStaticTokenTable();
  CScriptInput Input(eForm, sBytes);
  CReader& Reader = Input.Reader();
  Reader.ReadNextToken();
  Reader.ReadObject(Network);
  const std::string sErrors = Reader.GetErrorText().c_str();
  Reader.ClearErrors();
  return sErrors;
}

// A network a few updates old: a quiet region around B and an active
// sub-network around E, with a state the target does not control in between.
CLocalIntelNetwork MakeWornNetwork(CLineTopology& Topology)
{
  CLocalIntelNetwork Network;
  Step(Network, Topology, Sources({{B, Raw(1000)}}));
  Step(Network, Topology, Sources({{B, Raw(1000)}}));
  Step(Network, Topology, Sources({{E, Raw(1000)}, {E, Raw(500)}}), States({B}));
  return Network;
}

const char* const ONE_VERTEX_BLOCK = "{ vertices=1 edges={ } state_id={ 21 } gain={ 1 } "
                                     "gain_breakdown={ { operatives=1 adjacencies=0 } } strength={ 1 } "
                                     "depth={ 0 } sub_network_id={ 0 } sub_network_count=1 "
                                     "sub_network_is_quiet={ no } prev_max_depth=1 prev_gain_sources={ 21 } }";
} // namespace

TEST_CASE("CLocalIntelNetwork: a new network is empty and answers every query as absent", "[localintelnetwork]")
{
  CLocalIntelNetwork Network;
  CHECK_FALSE(Network.IsAlive());
  CHECK(Network.GetSubNetworkCount() == 0);
  CHECK(Network.GetStrength(A) == CFixedPoint::VZERO);
  CHECK_FALSE(Network.GetStrengthInState(A).IsSet());
  CHECK_FALSE(Network.GetSubNetworkId(A).IsSet());
  CHECK_FALSE(Network.IsSubNetworkQuiet(0));
  CHECK_FALSE(Network.IsSubNetworkQuiet(-1));
  CHECK(Graphviz(Network) == "graph G {\n}\n");
}

TEST_CASE("CLocalIntelNetwork: the Graphviz file is named from plain tags and written to the write directory", "[localintelnetwork]")
{
  CHECK(CLocalIntelNetwork::GetGraphvizFileName("GER", "ENG") == "intel-network-of-GER-over-ENG.dot");
  CHECK(CLocalIntelNetwork::GetGraphvizFileName("D01", "x7") == "intel-network-of-D01-over-x7.dot");
  const char* aBadTags[] = {"", "../..", "GER/..", "a b", "GER.dot", "G\\R", "C:", "\xc3\x9f", "ABCDEFGHIJKLMNOPQ"};
  for (const char* pszTag : aBadTags)
  {
    CAPTURE(pszTag);
    CHECK(CLocalIntelNetwork::GetGraphvizFileName(pszTag, "ENG").IsEmpty());
    CHECK(CLocalIntelNetwork::GetGraphvizFileName("GER", pszTag).IsEmpty());
  }

  CVfsFixture Vfs;
  CScopedCapturingLogger Log;
  CLocalIntelNetwork Network;
  REQUIRE(Network.WriteGraphvizFile("GER", "ENG"));
  CHECK(Vfs.ReadWritten("intel-network-of-GER-over-ENG.dot") == Graphviz(Network));
  CHECK_FALSE(Network.WriteGraphvizFile("../../escape", "ENG"));
  CHECK(Log->Count("the tags are not plain country tags") == 1);
}

TEST_CASE("CLocalIntelNetwork: one update over a line of states", "[localintelnetwork]")
{
  struct SCase
  {
    const char* pszName;
    std::vector<TIntelNetworkGainSource> GainSources;
    int nSubNetworks;
    std::vector<int32_t> Expected; // raw strengths of A to E
  };
  const SCase Case = GENERATE(values<SCase>({
      {"one source reaches one step", {{A, Raw(1000)}}, 1, {1000, 500, 0, 0, 0}},
      // Two sources in one state add up and reach two steps.
      {"stacked sources", {{A, Raw(1000)}, {A, Raw(500)}}, 1, {1500, 750, 375, 0, 0}},
      // The fronts of A and C meet at B (distance 3): one sub-network.
      {"sources that meet", {{A, Raw(1000)}, {C, Raw(1000)}}, 1, {1000, 500, 1000, 500, 250}},
      // The fronts of A and E meet at C (distance 5): two, C in neither.
      {"sources too far apart", {{A, Raw(1000)}, {E, Raw(1000)}}, 2, {1000, 500, 0, 500, 1000}},
  }));
  INFO(Case.pszName);
  CLineTopology Topology;
  CLocalIntelNetwork Network;
  CQorArray<TIntelNetworkGainSource> GainSources;
  for (const TIntelNetworkGainSource& Source : Case.GainSources)
    GainSources.PushBack(Source);

  Step(Network, Topology, GainSources);

  CHECK(Network.GetSubNetworkCount() == Case.nSubNetworks);
  CHECK(LineStrengths(Network) == Case.Expected);
  CHECK(Network.IsAlive());
}

TEST_CASE("CLocalIntelNetwork: strength out of reach decays and the network dies without sources",
          "[localintelnetwork]")
{
  CLineTopology Topology;
  CLocalIntelNetwork Network;
  Step(Network, Topology, Sources({{A, Raw(1000)}, {A, Raw(500)}}));
  Step(Network, Topology, Sources({{A, Raw(1000)}}));
  // C fell out of reach (one source reaches one step, C is two away) and
  // decays by the out-of-range rate, to 0.
  CHECK(LineStrengths(Network) == std::vector<int32_t>{2500, 1250, 0, 0, 0});
  CHECK(Graphviz(Network).find("SId:3|SubN:none}|{S:0.000|G:-7.500|D:2}") != std::string::npos);

  Step(Network, Topology, Sources({}));
  CHECK(LineStrengths(Network) == std::vector<int32_t>{0, 0, 0, 0, 0});
  CHECK_FALSE(Network.IsAlive());
}

TEST_CASE("CLocalIntelNetwork: a quiet location keeps its region and joins the sub-network it touches",
          "[localintelnetwork]")
{
  CLineTopology Topology;
  CLocalIntelNetwork Network;
  Step(Network, Topology, Sources({{B, Raw(1000)}}));
  const std::vector<int32_t> Grown{500, 1000, 500, 0, 0};
  REQUIRE(LineStrengths(Network) == Grown);

  Step(Network, Topology, Sources({}), States({B}));
  CHECK(LineStrengths(Network) == Grown);
  CHECK(Network.GetSubNetworkCount() == 1);
  CHECK(Network.IsSubNetworkQuiet(0));

  // Any state of the region holds it.
  Step(Network, Topology, Sources({}), States({A}));
  CHECK(LineStrengths(Network) == Grown);

  SECTION("without a quiet location everything decays in one update")
  {
    Step(Network, Topology, Sources({}));
    CHECK_FALSE(Network.IsAlive());
  }
  SECTION("a source next to the quiet region merges into one quiet sub-network")
  {
    Step(Network, Topology, Sources({{D, Raw(1000)}}), States({B}));
    CHECK(LineStrengths(Network) == std::vector<int32_t>{500, 1000, 1000, 1000, 500});
    CHECK(Network.GetSubNetworkCount() == 1);
    CHECK(Network.IsSubNetworkQuiet(0));
    CHECK(Network.GetSubNetworkId(A).IsSet());
  }
}

TEST_CASE("CLocalIntelNetwork: states the target does not control are never entered", "[localintelnetwork]")
{
  CLineTopology Topology({C});
  CLocalIntelNetwork Network;
  Step(Network, Topology, Sources({{B, Raw(1000)}, {B, Raw(1000)}}));
  // Two stacked sources would reach D, but not through C.
  CHECK(LineStrengths(Network) == std::vector<int32_t>{1000, 2000, 0, 0, 0});
  CHECK(Graphviz(Network).find("SId:3|SubN:none}|{S:0.000|G:-10.000|D:-1}") != std::string::npos);
}

TEST_CASE("CLocalIntelNetwork: the adjacency share comes from stronger neighbours in a sub-network",
          "[localintelnetwork]")
{
  CLineTopology Topology;
  CLocalIntelNetwork Network;
  Step(Network, Topology, Sources({{B, Raw(2000)}}));
  REQUIRE(LineStrengths(Network) == std::vector<int32_t>{1000, 2000, 1000, 0, 0});

  SLocalIntelNetworkParameters Params = LineParams();
  Params._GainFromAdjacencyFactor = Raw(50);
  Step(Network, Topology, Sources({{B, Raw(0)}}), CQorArray<int>(), Params);
  // A and C each have one neighbour in the graph, B, 1 stronger: (1 / 1) x
  // 0.05. B has none stronger and keeps its zero gain.
  CHECK(LineStrengths(Network) == std::vector<int32_t>{1050, 2000, 1050, 0, 0});
}

TEST_CASE("CLocalIntelNetwork: the graph is extended only when the seeds or the source count change",
          "[localintelnetwork]")
{
  CLineTopology Topology;
  CLocalIntelNetwork Network;
  Step(Network, Topology, Sources({{A, Raw(1000)}}));
  const int nAfterFirst = Topology._nNeighbourQueries;
  REQUIRE(nAfterFirst > 0);

  Step(Network, Topology, Sources({{A, Raw(1000)}}));
  CHECK(Topology._nNeighbourQueries == nAfterFirst);

  Step(Network, Topology, Sources({{A, Raw(1000)}, {A, Raw(1000)}}));
  CHECK(Topology._nNeighbourQueries > nAfterFirst);
  CHECK(Network.GetVertexCount() == 3);
}

TEST_CASE("CLocalIntelNetwork::ApplyGain clamps the strength but keeps the gain as answered", "[localintelnetwork]")
{
  CLineTopology Topology;
  CLocalIntelNetwork Network;
  Step(Network, Topology, Sources({{A, Raw(1000)}}));

  Network.ApplyGain([](const SIntelNetworkNodeDesc&, CFixedPoint) { return Raw(250000); });
  CHECK(Network.GetStrength(A) == Raw(100000));
  CHECK(Graphviz(Network).find("{S:100.000|G:250.000|") != std::string::npos);

  Network.ApplyGain([](const SIntelNetworkNodeDesc&, CFixedPoint) { return Raw(-250000); });
  CHECK(Network.GetStrength(A) == CFixedPoint::VZERO);
  CHECK(Graphviz(Network).find("{S:0.000|G:-250.000|") != std::string::npos);
}

TEST_CASE("CLocalIntelNetwork::ForEachConnectedNode walks breadth-first and never enters a refused state",
          "[localintelnetwork]")
{
  CLineTopology Topology;
  CLocalIntelNetwork Network;
  Step(Network, Topology, Sources({{C, Raw(1000)}, {C, Raw(1000)}}));
  REQUIRE(Network.GetVertexCount() == 5);

  std::vector<int> Visited;
  const auto Visit = [&](const SIntelNetworkNodeDesc& Desc) { Visited.push_back(Desc._StateId); };
  const auto Always = [](const SIntelNetworkNodeDesc&, const SIntelNetworkNodeDesc&) { return true; };

  Network.ForEachConnectedNode(States({C}), Visit, Always);
  CHECK(Visited == std::vector<int>{C, B, D, A, E});

  Visited.clear();
  Network.ForEachConnectedNode(States({C}), Visit,
                               [](const SIntelNetworkNodeDesc&, const SIntelNetworkNodeDesc& To) { return To._StateId != B; });
  CHECK(Visited == std::vector<int>{C, D, E});

  // A start given twice is queued twice; unknown states are skipped.
  Visited.clear();
  Network.ForEachConnectedNode(States({A, 99, A}), Visit, Always);
  CHECK(Visited == std::vector<int>{A, A, B, C, D, E});
}

TEST_CASE("CLocalIntelNetwork::WriteGraphviz prints one record per vertex and one line per edge",
          "[localintelnetwork]")
{
  CLocalIntelNetwork Network;
  REQUIRE(ReadBlock(Network, ONE_VERTEX_BLOCK).empty());
  CHECK(Graphviz(Network) ==
        "graph G {\n0[shape=record, label=\"{{SId:21|SubN:0}|{S:1.000|G:1.000|D:0}}\"];\n}\n");

  // Sub-network texts: none, quiet, and an id without a flag.
  CLocalIntelNetwork Mixed;
  const std::string sErrors =
      ReadBlock(Mixed, "{ vertices=3 edges={ 0 1 1 2 } state_id={ 7 8 9 } gain={ -7.5 0 0 } "
                       "gain_breakdown={ { operatives=0 adjacencies=0 } { operatives=0 adjacencies=0 } "
                       "{ operatives=0 adjacencies=0 } } strength={ 0 0.5 2 } depth={ -1 1 0 } "
                       "sub_network_id={ -1 2 3 } sub_network_count=3 sub_network_is_quiet={ no no yes } "
                       "prev_max_depth=1 }");
  CHECK(sErrors.empty());
  CHECK(Graphviz(Mixed) == "graph G {\n"
                           "0[shape=record, label=\"{{SId:7|SubN:none}|{S:0.000|G:-7.500|D:-1}}\"];\n"
                           "1[shape=record, label=\"{{SId:8|SubN:2 (Q)}|{S:0.500|G:0.000|D:1}}\"];\n"
                           "2[shape=record, label=\"{{SId:9|SubN:3 (?)}|{S:2.000|G:0.000|D:0}}\"];\n"
                           "0--1 ;\n"
                           "1--2 ;\n"
                           "}\n");
}

TEST_CASE("CLocalIntelNetwork save block: a worn network reads back the same in both forms", "[localintelnetwork]")
{
  const EForm eForm = GENERATE(EForm::Text, EForm::Binary);
  INFO(NScriptRoundTrip::FormName(eForm));
  CLineTopology Topology({C});
  CLocalIntelNetwork Network = MakeWornNetwork(Topology);
  REQUIRE(Network.GetSubNetworkCount() == 2);

  CLocalIntelNetwork Copy;
  const std::string sBytes = WriteBlock(Network, eForm);
  INFO(sBytes);
  CHECK(ReadBlock(Copy, sBytes, eForm).empty());
  CHECK(Graphviz(Copy) == Graphviz(Network));
  CHECK(Copy.GetSubNetworkCount() == Network.GetSubNetworkCount());
  for (int nId = 0; nId < Network.GetSubNetworkCount(); ++nId)
    CHECK(Copy.IsSubNetworkQuiet(nId) == Network.IsSubNetworkQuiet(nId));
  CHECK(WriteBlock(Copy, eForm) == sBytes);

  // The copy goes on where the network stood: the same next update, without
  // asking for the graph again.
  const int nQueries = Topology._nNeighbourQueries;
  Step(Network, Topology, Sources({{E, Raw(1000)}, {E, Raw(500)}}), States({B}));
  Step(Copy, Topology, Sources({{E, Raw(1000)}, {E, Raw(500)}}), States({B}));
  CHECK(Topology._nNeighbourQueries == nQueries);
  CHECK(Graphviz(Copy) == Graphviz(Network));
}

TEST_CASE("CLocalIntelNetwork save block: an empty network writes an empty block that does not load",
          "[localintelnetwork]")
{
  CLocalIntelNetwork Empty;
  const std::string sBytes = WriteBlock(Empty, EForm::Text);
  CHECK(sBytes == "{\n}\n");

  CLocalIntelNetwork Network;
  const std::string sErrors = ReadBlock(Network, sBytes);
  CHECK(sErrors.find("The number of vertices is invalid, cannot load the graph") != std::string::npos);
  CHECK(Network.GetVertexCount() == 0);
  CHECK_FALSE(Network.IsAlive());
}

TEST_CASE("CLocalIntelNetwork save block: a broken block is reported and leaves the network as it was",
          "[localintelnetwork]")
{
  struct SCase
  {
    const char* pszName;
    const char* pszBlock;
    const char* pszError;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"not a block", "5", "Expected start of block"},
      {"no vertex count", "{ state_id={ 1 } }", "The number of vertices is invalid"},
      {"too many vertices", "{ vertices=65536 }", "The number of vertices is invalid"},
      {"edge beyond the graph", "{ vertices=2 edges={ 0 1 1 7 } state_id={ 1 2 } }",
       "The edge list names vertex 7 of a graph of 2 vertices"},
      {"negative edge", "{ vertices=2 edges={ 0 -1 } state_id={ 1 2 } }", "The edge list names vertex"},
      {"huge edge", "{ vertices=2 edges={ 0 99999999999999999999 } }", "Malformed token"},
      {"malformed depth", "{ vertices=1 depth={ abc } }", "Malformed token"},
      {"count given as a block", "{ vertices={ 1 } state_id={ 1 } }", "Malformed token"},
      {"breakdown that is no block", "{ vertices=1 gain_breakdown={ 5 } }", "Expected opening brace"},
      {"foreign breakdown key", "{ vertices=1 gain_breakdown={ { other=1 } } }", "Unexpected token"},
      {"unknown key", "{ vertices=1 colour=3 }", "Unexpected token"},
      {"cut off", "{ vertices=1 state_id={ 1 } strength={ 1", "Expected closing brace"},
  }));
  INFO(Case.pszName);
  CLineTopology Topology({C});
  CLocalIntelNetwork Network = MakeWornNetwork(Topology);
  const std::string sBefore = Graphviz(Network);
  const std::string sBlockBefore = WriteBlock(Network, EForm::Text);

  const std::string sErrors = ReadBlock(Network, Case.pszBlock);

  CHECK(sErrors.find(Case.pszError) != std::string::npos);
  CHECK(Graphviz(Network) == sBefore);
  CHECK(WriteBlock(Network, EForm::Text) == sBlockBefore);
}

TEST_CASE("CLocalIntelNetwork save block: uneven lists are reported and loaded as far as they go",
          "[localintelnetwork]")
{
  struct SCase
  {
    const char* pszName;
    const char* pszBlock;
    const char* pszError;
  };
  const SCase Case = GENERATE(values<SCase>({
      {"short strength list",
       "{ vertices=5 state_id={ 1 2 3 4 5 } strength={ 1 2 3 4 } sub_network_count=0 }",
       "Has 4 of strength, expected 5"},
      {"missing depths", "{ vertices=5 state_id={ 1 2 3 4 5 } sub_network_count=0 }", "Has 0 of depth, expected 5"},
      {"odd edge list", "{ vertices=5 edges={ 0 1 2 } state_id={ 1 2 3 4 5 } sub_network_count=0 }",
       "The edge list descriptor has an odd number of vertices"},
      {"negative count", "{ vertices=5 state_id={ 1 2 3 4 5 } sub_network_count=-2 }",
       "Sub network count cannot be negative"},
      {"count without flags", "{ vertices=5 state_id={ 1 2 3 4 5 } sub_network_count=2 sub_network_is_quiet={ yes } }",
       "Expected 2 sub network in the array sub_network_is_quiet, got 1"},
  }));
  INFO(Case.pszName);
  CLocalIntelNetwork Network;
  const std::string sErrors = ReadBlock(Network, Case.pszBlock);
  CHECK(sErrors.find(Case.pszError) != std::string::npos);
  CHECK(Network.GetVertexCount() == 5);
  CHECK(Network.GetStrengthInState(5).IsSet());
  CHECK(Network.GetSubNetworkCount() >= 0);
}

TEST_CASE("CLocalIntelNetwork save block: details of reading", "[localintelnetwork]")
{
  SECTION("a short list leaves the last vertices at zero")
  {
    CLocalIntelNetwork Network;
    ReadBlock(Network, "{ vertices=5 state_id={ 1 2 3 4 5 } strength={ 1 2 3 4 } }");
    CHECK(Network.GetStrength(4) == Raw(4000));
    CHECK(Network.GetStrength(5) == CFixedPoint::VZERO);
  }
  SECTION("prev_gain_sources come back sorted without repeats")
  {
    CLocalIntelNetwork Network;
    CHECK(ReadBlock(Network, "{ vertices=1 edges={ } state_id={ 5 } gain={ 0 } "
                             "gain_breakdown={ { operatives=0 adjacencies=0 } } strength={ 0 } depth={ 0 } "
                             "sub_network_id={ -1 } sub_network_count=0 prev_max_depth=2 "
                             "prev_gain_sources={ 5 3 5 } sub_network_strength_target={ 1 2 { 3 } } }")
              .empty());
    CHECK(WriteBlock(Network, EForm::Text).find("prev_gain_sources={\n\t\t3 5 \n") != std::string::npos);
  }
  SECTION("of two vertices claiming one state the first keeps it")
  {
    CLocalIntelNetwork Network;
    ReadBlock(Network, "{ vertices=2 state_id={ 7 7 } strength={ 1 2 } }");
    CHECK(Network.GetStrength(7) == Raw(1000));
  }
  SECTION("65535 vertices load")
  {
    CLocalIntelNetwork Network;
    ReadBlock(Network, "{ vertices=65535 }");
    CHECK(Network.GetVertexCount() == 65535);
  }
}

TEST_CASE("CLocalIntelNetwork: a quiet location missing from a loaded graph is reported and skipped",
          "[localintelnetwork]")
{
  // The block claims the graph was extended around state 9, but has no
  // vertex for it: the update trusts the claim and meets the hole.
  CLocalIntelNetwork Network;
  REQUIRE(ReadBlock(Network, "{ vertices=1 edges={ } state_id={ 1 } gain={ 0 } "
                             "gain_breakdown={ { operatives=0 adjacencies=0 } } strength={ 1 } depth={ 0 } "
                             "sub_network_id={ -1 } sub_network_count=0 prev_max_depth=3 prev_gain_sources={ 9 } }")
              .empty());
  CLineTopology Topology;
  CAssertCapture Capture;
  Step(Network, Topology, Sources({}), States({9}));
  CHECK(Capture.Count("!\"One of the quiet location has not been added to the cached graph!\"") == 1);
  CHECK(Network.GetSubNetworkCount() == 0);
  CHECK_FALSE(Network.IsAlive());
}
