// A worked example of the Boost Graph Library, kept for whoever next needs a
// graph search in the game: an undirected graph whose vertices carry a record
// of their own, and a breadth-first search from several sources at once with a
// visitor that keeps the search out of some vertices and records distances.
//
// The test is hidden ("[!hide]"): it runs only when named or selected by its
// tag, makes no check and writes nothing. It is documentation that compiles.
// Run it with: selfcheck "BoostGraph Doc" (or selfcheck "[!hide]").
// Other searches of the library (depth_first_search, dijkstra_shortest_paths)
// take visitors the same way; only their events differ.
//
// The shape of the example:
//
//  - The graph is an adjacency_list: vertices in a vector (so a vertex is its
//    index, 0 to 13), the edges of each vertex in a vector in the order they
//    were added, undirected. Each vertex carries SVertexProperties, reached as
//    Graph[ Vertex ].
//
//  - breadth_first_visit takes the sources, a queue and a colour map that the
//    caller owns and has set to white. It colours every source gray and queues
//    it, then takes vertices from the queue in order; for each edge of such a
//    vertex it calls the visitor's examine_edge before it looks at the
//    target's colour, and tree_edge when the target was white (just before it
//    colours the target gray and queues it). A vertex whose edges are done
//    turns black.
//
//  - Because examine_edge comes first, a visitor may colour a target black to
//    keep the search out of it: the search then takes it for a finished vertex
//    and never discovers it. The visitor below does that to every vertex named
//    "GER", and the search goes round them.
//
// The map of the example: fourteen regions of western Europe named by their
// country, with the French region 8 and the Spanish region 13 as the sources.
// The neighbours of each vertex, in the order of its edges:
//
//   0 ITA: 1 4 7          7 BEL: 0 8 10
//   1 ITA: 0 2 4          8 FRA: 4 7 9 11
//   2 AUS: 1 3 5          9 FRA: 5 6 8 12 13
//   3 AUS: 2 6           10 HOL: 7 11
//   4 GER: 0 1 5 8       11 FRA: 8 10 12
//   5 GER: 2 4 6 9       12 SPN: 9 11 13
//   6 SWI: 3 5 9 13      13 SPN: 6 9 12
//
// After the search every vertex holds its number of steps from the nearer
// source, -1 where the search never came:
//
//   vertex    0  1  2  3  4  5  6  7  8  9 10 11 12 13
//   distance  2  3  3  2 -1 -1  1  1  0  1  2  1  1  0
//
// The vertices leave the queue in the order 8, 13, 7, 9, 11, 6, 12, 0, 10, 3,
// 1, 2. Vertex 1 gets 3 over 7 and 0, not 2 over 4, because 4 is a "GER"
// vertex and blocked; a vertex next to both sources (9) gets 1, once.
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/properties.hpp>
#include <boost/pending/queue.hpp>
#include <boost/property_map/property_map.hpp>
#include <catch2/catch.hpp>

#include <cstdint>
#include <deque>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The record each vertex carries (a bundled property).
struct SVertexProperties
{
  std::string name;
  int32_t distance;
};

using CGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, SVertexProperties>;
// For a vector of vertices, a vertex is its index.
using TVertex = boost::graph_traits<CGraph>::vertex_descriptor;
using TEdge = boost::graph_traits<CGraph>::edge_descriptor;

// The colours live in a vector owned by the test; the map reads and writes
// them by vertex index.
using TColors = std::vector<boost::default_color_type>;
using TColorMap =
    boost::iterator_property_map<TColors::iterator, boost::property_map<CGraph, boost::vertex_index_t>::const_type>;
// Boost's colours: white 0, gray 1, black 4.
using TColor = boost::color_traits<boost::default_color_type>;

// default_bfs_visitor ignores every event; only the ones needed are written.
// Visitors are copied into the search, so this one holds handles: the graph,
// to write distances into (the search hands out a read-only view), and the
// colour map, itself a handle on the test's vector.
class CBlockingDistanceVisitor : public boost::default_bfs_visitor
{
public:
  CBlockingDistanceVisitor(CGraph& Graph, TColorMap Colors, std::string sBlockedName)
      : _pGraph(&Graph), _Colors(Colors), _sBlockedName(std::move(sBlockedName))
  {
  }

  // Called for every edge of the vertex taken from the queue, before the
  // search looks at the target: a black target is never discovered.
  void examine_edge(TEdge Edge, const CGraph& Graph) const
  {
    const TVertex Target = boost::target(Edge, Graph);
    if ((*_pGraph)[Target].name == _sBlockedName)
      boost::put(_Colors, Target, TColor::black());
  }

  // The target was white: one step further than the vertex it was found from.
  void tree_edge(TEdge Edge, const CGraph& Graph) const
  {
    const TVertex Source = boost::source(Edge, Graph);
    const TVertex Target = boost::target(Edge, Graph);
    (*_pGraph)[Target].distance = (*_pGraph)[Source].distance + 1;
  }

private:
  CGraph* _pGraph;
  TColorMap _Colors;
  std::string _sBlockedName;
};

// Writing the graph out for Graphviz is left switched off: the test writes
// nothing. Turn it on to look at the example with "dot -Tpng before.dot".
constexpr bool bWriteDotFiles = false;

void WriteDotFile(const CGraph& Graph, const std::string& sFileName)
{
  if constexpr (!bWriteDotFiles)
  {
    (void)Graph;
    (void)sFileName;
    return;
  }
  // One line per vertex with its name and distance, then one per edge.
  std::ofstream File(sFileName);
  File << "graph G {\n";
  for (TVertex Vertex = 0; Vertex < boost::num_vertices(Graph); ++Vertex)
    File << "  " << Vertex << " [label=\"" << Graph[Vertex].name << " " << Graph[Vertex].distance << "\"];\n";
  for (auto [It, End] = boost::edges(Graph); It != End; ++It)
    File << "  " << boost::source(*It, Graph) << " -- " << boost::target(*It, Graph) << ";\n";
  File << "}\n";
}
} // namespace

TEST_CASE("BoostGraph Doc", "[!hide]")
{
  const std::vector<std::string> Names = {"ITA", "ITA", "AUS", "AUS", "GER", "GER", "SWI",
                                          "BEL", "FRA", "FRA", "HOL", "FRA", "SPN", "SPN"};
  const int32_t nVertices = static_cast<int32_t>(Names.size());

  // The edges in the order they are added; each vertex lists its edges in
  // this order, which is the order the search examines them in.
  const std::vector<std::pair<int32_t, int32_t>> Edges = {
      {0, 1}, {0, 4},  {0, 7},   {1, 2},   {1, 4},  {2, 3},  {2, 5},  {3, 6},
      {4, 5}, {4, 8},  {5, 6},   {5, 9},   {6, 9},  {6, 13}, {7, 8},  {7, 10},
      {8, 9}, {8, 11}, {9, 12},  {9, 13},  {10, 11}, {11, 12}, {12, 13}};

  CGraph Graph(Edges.begin(), Edges.end(), nVertices);
  for (TVertex Vertex = 0; Vertex < boost::num_vertices(Graph); ++Vertex)
  {
    Graph[Vertex].distance = -1;
    Graph[Vertex].name = Names[Vertex];
  }

  // The two sources, searched from at once: their own distance is 0.
  const TVertex Sources[] = {8, 13};
  for (const TVertex Source : Sources)
    Graph[Source].distance = 0;

  WriteDotFile(Graph, "before.dot");

  TColors Colors(boost::num_vertices(Graph), TColor::white());
  const TColorMap ColorMap(Colors.begin(), boost::get(boost::vertex_index, std::as_const(Graph)));
  boost::queue<TVertex, std::deque<TVertex>> Queue;

  boost::breadth_first_visit(Graph, std::begin(Sources), std::end(Sources), Queue,
                             CBlockingDistanceVisitor(Graph, ColorMap, "GER"), ColorMap);

  // Distances now as in the table at the top of this file.
  WriteDotFile(Graph, "after.dot");
}
