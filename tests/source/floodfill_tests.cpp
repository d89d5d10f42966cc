#include "floodfill.h"

#include <catch2/catch.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace
{
// A node of a small weighted graph: the vertex and the cost so far.
struct SGraphNode
{
  int32_t _nVertex;
  int32_t _nCost;
};

struct SEdge
{
  int32_t _nTo;
  int32_t _nWeight;
};

// A directed graph as adjacency lists; edges are listed in the order added.
struct SGraph
{
  std::vector<std::vector<SEdge>> Edges;

  explicit SGraph(int32_t nVertices) : Edges(static_cast<size_t>(nVertices)) {}

  void Add(int32_t nFrom, int32_t nTo, int32_t nWeight) { Edges[nFrom].push_back({nTo, nWeight}); }
};

struct SVisit
{
  int32_t _nVertex;
  int32_t _nCost;
};

// Runs the fill over the graph from the given start nodes and gives every
// visit in order. The vertices listed in Walls are not expanded.
std::vector<SVisit> Fill(const SGraph& Graph, const std::vector<SGraphNode>& Starts,
                         const std::vector<int32_t>& Walls = {}, int32_t nInitialCapacity = 8)
{
  CQorArray<SGraphNode> StartNodes;
  for (const SGraphNode& Start : Starts)
    StartNodes.PushBack(Start);

  std::vector<SVisit> Visits;
  NFloodFill::FloodFill(
      StartNodes, [](const SGraphNode& Node) { return Node._nVertex; },
      [&Graph](const SGraphNode& Node)
      {
        CQorArray<SGraphNode> Neighbours;
        for (const SEdge& Edge : Graph.Edges[Node._nVertex])
          Neighbours.PushBack({Edge._nTo, Node._nCost + Edge._nWeight});
        return Neighbours;
      },
      [&Visits](const SGraphNode& Node) { Visits.push_back({Node._nVertex, Node._nCost}); },
      [&Walls](const SGraphNode& Node)
      {
        for (const int32_t nWall : Walls)
        {
          if (nWall == Node._nVertex)
            return false;
        }
        return true;
      },
      nInitialCapacity);
  return Visits;
}

// Cheapest costs by plain relaxation, to compare the fill with.
std::vector<int32_t> CheapestCosts(const SGraph& Graph, const std::vector<SGraphNode>& Starts)
{
  const int32_t nUnreached = std::numeric_limits<int32_t>::max();
  std::vector<int32_t> Costs(Graph.Edges.size(), nUnreached);
  for (const SGraphNode& Start : Starts)
    Costs[Start._nVertex] = std::min(Costs[Start._nVertex], Start._nCost);
  for (bool bChanged = true; bChanged;)
  {
    bChanged = false;
    for (size_t nFrom = 0; nFrom < Graph.Edges.size(); ++nFrom)
    {
      if (Costs[nFrom] == nUnreached)
        continue;
      for (const SEdge& Edge : Graph.Edges[nFrom])
      {
        if (Costs[nFrom] + Edge._nWeight < Costs[Edge._nTo])
        {
          Costs[Edge._nTo] = Costs[nFrom] + Edge._nWeight;
          bChanged = true;
        }
      }
    }
  }
  return Costs;
}
} // namespace

TEST_CASE("FloodFill visits every reachable key once, at its cheapest cost, cheapest first", "[floodfill]")
{
  // Random sparse graphs with weights 0 to 9, several starts (some repeated),
  // against plain relaxation. Weight-0 edges and repeated starts make the
  // same key sit in the queue several times.
  const uint32_t nSeed = GENERATE(1u, 2u, 3u, 17u, 99u, 1234u);
  std::mt19937 Random(nSeed);
  const int32_t nVertices = 40;
  SGraph Graph(nVertices);
  std::uniform_int_distribution<int32_t> AnyVertex(0, nVertices - 1);
  std::uniform_int_distribution<int32_t> AnyWeight(0, 9);
  for (int32_t i = 0; i < 90; ++i)
    Graph.Add(AnyVertex(Random), AnyVertex(Random), AnyWeight(Random));

  const std::vector<SGraphNode> Starts = {{AnyVertex(Random), 5}, {AnyVertex(Random), 0}, {AnyVertex(Random), 3}};
  const std::vector<SGraphNode> StartsWithRepeat = {Starts[0], Starts[1], Starts[2], {Starts[0]._nVertex, 1}};
  INFO("seed " << nSeed);

  const std::vector<SVisit> Visits = Fill(Graph, StartsWithRepeat);
  const std::vector<int32_t> Expected = CheapestCosts(Graph, StartsWithRepeat);

  std::map<int32_t, int32_t> VisitedCost;
  int32_t nLastCost = std::numeric_limits<int32_t>::min();
  for (const SVisit& Visit : Visits)
  {
    CHECK(VisitedCost.count(Visit._nVertex) == 0);
    VisitedCost[Visit._nVertex] = Visit._nCost;
    CHECK(Visit._nCost >= nLastCost);
    nLastCost = Visit._nCost;
  }
  for (int32_t nVertex = 0; nVertex < nVertices; ++nVertex)
  {
    INFO("vertex " << nVertex);
    if (Expected[nVertex] == std::numeric_limits<int32_t>::max())
      CHECK(VisitedCost.count(nVertex) == 0);
    else
      CHECK(VisitedCost[nVertex] == Expected[nVertex]);
  }
}

TEST_CASE("FloodFill takes the cheaper detour over a dearer direct step", "[floodfill]")
{
  // 0 -> 2 costs 10 directly; the detour 0 -> 1 -> 2 costs 2, but the direct
  // copy of 2 is queued first and must be dropped when it comes out.
  SGraph Graph(3);
  Graph.Add(0, 2, 10);
  Graph.Add(0, 1, 1);
  Graph.Add(1, 2, 1);

  const std::vector<SVisit> Visits = Fill(Graph, {{0, 0}});
  REQUIRE(Visits.size() == 3);
  CHECK(std::tie(Visits[2]._nVertex, Visits[2]._nCost) == std::make_tuple(2, 2));
}

TEST_CASE("FloodFill with nothing to start from or nowhere to go", "[floodfill]")
{
  SGraph Graph(4);
  Graph.Add(0, 1, 1);
  Graph.Add(2, 3, 1); // a second component, unreachable from 0

  SECTION("no start nodes: no visit")
  {
    CHECK(Fill(Graph, {}).empty());
  }
  SECTION("an unreachable vertex is never visited")
  {
    const std::vector<SVisit> Visits = Fill(Graph, {{0, 0}});
    REQUIRE(Visits.size() == 2);
    CHECK(Visits[0]._nVertex == 0);
    CHECK(Visits[1]._nVertex == 1);
  }
  SECTION("a start without neighbours is visited alone")
  {
    const std::vector<SVisit> Visits = Fill(Graph, {{3, 7}});
    REQUIRE(Visits.size() == 1);
    CHECK(Visits[0]._nCost == 7);
  }
  SECTION("no reserved capacity, or a nonsensical one, still fills")
  {
    const int32_t nCapacity = GENERATE(0, -5);
    CHECK(Fill(Graph, {{0, 0}}, {}, nCapacity).size() == 2);
  }
}

TEST_CASE("FloodFill visits a node the expansion test refuses but does not spread from it", "[floodfill]")
{
  // A chain 0 - 1 - 2 - 3 with a wall at 1: 1 is filled, 2 and 3 are not.
  SGraph Graph(4);
  for (int32_t i = 0; i < 3; ++i)
  {
    Graph.Add(i, i + 1, 1);
    Graph.Add(i + 1, i, 1);
  }

  const std::vector<SVisit> Visits = Fill(Graph, {{0, 0}}, {1});
  REQUIRE(Visits.size() == 2);
  CHECK(Visits[1]._nVertex == 1);

  // A refused start node is still visited.
  CHECK(Fill(Graph, {{1, 0}}, {1}).size() == 1);
}

TEST_CASE("FloodFill keys decide what counts as one place", "[floodfill]")
{
  // A 1 x 3 strip walked in two modes: mode 0 may switch to mode 1 in the
  // middle cell only. The cell (1) is visited once per mode under its two
  // keys, and each key once, whatever the number of copies queued.
  struct SModeNode
  {
    int32_t _nCell;
    int32_t _nMode;
    int32_t _nCost;
  };
  struct SModeKey
  {
    int32_t _nCell;
    int32_t _nMode;
    bool operator==(const SModeKey&) const = default;
  };
  struct SModeKeyHash
  {
    uint32_t operator()(const SModeKey& Key) const { return static_cast<uint32_t>(Key._nCell * 2 + Key._nMode); }
  };

  CQorArray<SModeNode> Starts;
  Starts.PushBack({0, 0, 0});
  std::map<std::pair<int32_t, int32_t>, int32_t> Visits;
  NFloodFill::FloodFill<SModeKeyHash>(
      Starts, [](const SModeNode& Node) { return SModeKey{Node._nCell, Node._nMode}; },
      [](const SModeNode& Node)
      {
        CQorArray<SModeNode> Next;
        for (const int32_t nCell : {Node._nCell - 1, Node._nCell + 1})
        {
          if (nCell < 0 || nCell > 2)
            continue;
          Next.PushBack({nCell, Node._nMode, Node._nCost + 1});
          if (Node._nCell == 1 && Node._nMode == 0)
            Next.PushBack({nCell, 1, Node._nCost + 1});
        }
        if (Node._nCell == 1 && Node._nMode == 0)
          Next.PushBack({1, 1, Node._nCost});
        return Next;
      },
      [&Visits](const SModeNode& Node) { ++Visits[{Node._nCell, Node._nMode}]; },
      [](const SModeNode&) { return true; }, 4);

  CHECK(Visits.size() == 6);
  for (const auto& [Key, nCount] : Visits)
  {
    INFO("cell " << Key.first << " mode " << Key.second);
    CHECK(nCount == 1);
  }
}
