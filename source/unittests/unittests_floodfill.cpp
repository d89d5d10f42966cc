#include "floodfill.h"
#include "qor_core/assert.h"
#include <catch2/catch.hpp>

TEST_CASE("NFloodFill::FloodFill_Simple", "[Simple flood fill example]")
{
  struct SFloodFillNode
  {
    int32_t _nX;
    int32_t _nY;
    int32_t _nCost;
  };

  // Cell (x, y) at x + 4 * y, rows from y = 0; a cell is open when it is not
  // 0. Drawn with # for open cells and S for the start:
  //
  //        x 0 1 2 3
  //   y 0    . . # #
  //     1    # # . .
  //     2    . S . #
  //     3    . # # #
  //
  // The open cells (2, 0) and (3, 0) touch no open cell of the start's area,
  // so 7 of the 9 open cells are filled.
  const int32_t Grid[16] = {
      0, 0, 1, 1, //
      1, 1, 0, 0, //
      0, 1, 0, 1, //
      0, 1, 1, 1, //
  };

  int32_t NrVisitedNodes = 0;
  const int32_t NrExpectedFilled = 7;

  CQorArray<SFloodFillNode> StartNodes;
  StartNodes.PushBack({1, 2, 0});

  // The cell index: one place per cell.
  auto GetKey = [](const SFloodFillNode& Node) { return Node._nX + 4 * Node._nY; };

  // The neighbour function and the expansion test each hold their own copy of
  // the grid.
  auto GetNeighbours = [Grid](const SFloodFillNode& Node)
  {
    const int32_t Steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    CQorArray<SFloodFillNode> Neighbours;
    for (const auto& Step : Steps)
    {
      const int32_t nX = Node._nX + Step[0];
      const int32_t nY = Node._nY + Step[1];
      if (nX < 0 || nX > 3 || nY < 0 || nY > 3)
        continue;
      if (Grid[nX + 4 * nY] != 0)
        Neighbours.PushBack({nX, nY, Node._nCost + 1});
    }
    return Neighbours;
  };

  auto Visit = [&NrVisitedNodes](const SFloodFillNode&)
  {
    ++NrVisitedNodes;
  };

  // A cell holding 2 would be filled but not spread from; this grid has none.
  auto ShouldExpand = [Grid](const SFloodFillNode& Node) { return Grid[Node._nX + 4 * Node._nY] != 2; };

  NFloodFill::FloodFill(StartNodes, GetKey, GetNeighbours, Visit, ShouldExpand, 16);

  // From (1, 2): (1, 1) and (1, 3) at cost 1, (0, 1) and (2, 3) at 2, (3, 3)
  // at 3 and (3, 2) at 4: seven cells with the start.
  CHECK(NrVisitedNodes == NrExpectedFilled);
}

namespace
{
// How a node reached its cell. A junction continues on both networks.
enum EMoveMode : int32_t
{
  Rail = 0,
  River = 1,
  Junction = 2,
};

struct SRailRiverNode
{
  int32_t _nX;
  int32_t _nY;
  int32_t _nCost;
  bool _bJunction;
  bool _bByRail;
  bool _bByRiver;
};
} // namespace

// Railways and rivers meet only at junctions: a cell that lies on both but is
// no junction does not let a path change network.
TEST_CASE("NFloodFill::FloodFill_RailwaysAndRivers", "[Railways and rivers]")
{
  // The place of a node: its cell and how it got there. The same cell reached
  // by rail and by river is two places, each visited once.
  struct SRailRiverKey
  {
    int32_t _nCell;
    EMoveMode _eMode;

    bool operator==(const SRailRiverKey& Other) const = default;
  };

  // Collision-free over the 25 cells and the modes: 13 and 27 share no factor.
  struct SRailRiverKeyHash
  {
    uint32_t operator()(const SRailRiverKey& Key) const
    {
      return 27u * static_cast<uint32_t>(Key._eMode) + 13u * static_cast<uint32_t>(Key._nCell);
    }
  };

  // Cell (x, y) at x + 5 * y, rows from y = 0. Together, with R for railway
  // only, W for river only, + for both and J for a junction:
  //
  //        x 0 1 2 3 4
  //   y 0    . . J . W
  //     1    R R R . J
  //     2    . . R W +
  //     3    J W + + R
  //     4    . . . . .
  //
  // The start is the junction (2, 0), the goal the junction (0, 3), which has
  // no railway: the last leg has to come by river.

  // 1: railway.
  const int32_t Railways[25] = {
      0, 0, 1, 0, 0, //
      1, 1, 1, 0, 1, //
      0, 0, 1, 0, 1, //
      0, 0, 1, 1, 1, //
      0, 0, 0, 0, 0, //
  };
  // 1: river.
  const int32_t Rivers[25] = {
      0, 0, 0, 0, 1, //
      0, 0, 0, 0, 1, //
      0, 0, 0, 1, 1, //
      1, 1, 1, 1, 0, //
      0, 0, 0, 0, 0, //
  };
  // Not 0: a junction (the start, the junction between the networks and the
  // goal); the values only tell them apart.
  const int32_t Junctions[25] = {
      0, 0, 3, 0, 0, //
      0, 0, 0, 0, 2, //
      0, 0, 0, 0, 0, //
      1, 0, 0, 0, 0, //
      0, 0, 0, 0, 0, //
  };

  // What the visit function learns about the goal.
  bool HaveExploredFinalNode = false;
  int32_t NrStepsToFinalNode = -1;

  // The start: the junction (2, 0), before any move.
  CQorArray<SRailRiverNode> StartNodes;
  StartNodes.PushBack({2, 0, 0, true, false, false});

  // A node without any flag is a slip in the data above.
  auto GetKey = [](const SRailRiverNode& Node)
  {
    // A junction is one place whichever network reached it.
    EMoveMode eMode;
    if (Node._bJunction)
      eMode = Junction;
    else if (Node._bByRail)
      eMode = Rail;
    else if (Node._bByRiver)
      eMode = River;
    else
    {
      QOR_ASSERT_FAIL("Unexpected");
      eMode = static_cast<EMoveMode>(3);
    }
    return SRailRiverKey{Node._nX + 5 * Node._nY, eMode};
  };

  // The four cells around, left, right, up, down. A junction goes on along
  // both networks, a node that came by rail only along railways and one that
  // came by river only along rivers; a cell on the other network is no way on.
  auto GetNeighbours = [&Railways, &Rivers, &Junctions](const SRailRiverNode& Node)
  {
    const int32_t Steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    CQorArray<SRailRiverNode> Neighbours;
    for (const auto& Step : Steps)
    {
      const int32_t nX = Node._nX + Step[0];
      const int32_t nY = Node._nY + Step[1];
      // Off the grid.
      if (nX < 0 || nX > 4 || nY < 0 || nY > 4)
        continue;
      const int32_t nCell = nX + 5 * nY;
      const bool bJunction = Junctions[nCell] != 0;
      // A cell on both networks gives two nodes to a junction, one per network.
      if ((Node._bJunction || Node._bByRail) && Railways[nCell] == 1)
        Neighbours.PushBack({nX, nY, Node._nCost + 1, bJunction, true, false});
      if ((Node._bJunction || (Node._bByRiver && !Node._bByRail)) && Rivers[nCell] == 1)
        Neighbours.PushBack({nX, nY, Node._nCost + 1, bJunction, false, true});
    }
    return Neighbours;
  };

  // The goal is a junction and so one place, visited once, at the cost of its
  // cheapest way.
  auto Visit = [&HaveExploredFinalNode, &NrStepsToFinalNode](const SRailRiverNode& Node)
  {
    if (Node._nX == 0 && Node._nY == 3)
    {
      HaveExploredFinalNode = true;
      NrStepsToFinalNode = Node._nCost;
    }
  };

  // Every visited node spreads.
  auto ShouldExpand = [](const SRailRiverNode&) { return true; };

  NFloodFill::FloodFill<SRailRiverKeyHash>(StartNodes, GetKey, GetNeighbours, Visit, ShouldExpand, 8);

  // The one way: by rail (2, 1), (2, 2), (2, 3), (3, 3), (4, 3), (4, 2) to the
  // junction (4, 1) at cost 7, then by river (4, 2), (3, 2), (3, 3), (2, 3),
  // (1, 3) to the goal (0, 3) at cost 13. (3, 3) and (2, 3) lie on both
  // networks but are no junctions, so no shorter way changes network there.
  // The fill visits 17 places in all.
  CHECK(HaveExploredFinalNode);
  CHECK(NrStepsToFinalNode == 13);
}
