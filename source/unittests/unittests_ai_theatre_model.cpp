#include "ai_theatre/ai_theatre_model.h"

#include <catch2/catch.hpp>
#include <initializer_list>

TEST_CASE("NAIHomeTheatre::FillTheatreStates::HomeTheatreDepthRestriction", "[NAIHomeTheatre][FillTheatreStates]")
{
  CAITheatreGraph Graph(255);
  SAITheatreModelInput Input(0, Graph);
  const int RemainingStates[] = {0, 100, 2, 3, 220};
  for (int StateId : RemainingStates)
    Input._InteriorStates.PushBack(StateId);
  Input._BorderStates.Clear();

  // State 220 lies two steps from the capital 0, behind 100 and 3.
  auto SetState = [&Graph](int StateId, std::initializer_list<int> NeighbourIds) {
    CQorArray<int> Neighbours;
    for (int NeighbourId : NeighbourIds)
      Neighbours.PushBack(NeighbourId);
    Graph.AccessStateInformation(StateId).Set(StateId, 0, CVector2fp(), Neighbours);
  };
  SetState(0, {100, 2, 3});
  SetState(100, {0, 220});
  SetState(2, {0, 100});
  SetState(3, {0, 220});
  SetState(220, {});
  Input._HomeTheatreDepthRestriction = 1;
  CQorArray<uint8_t> AssignedStates;
  AssignedStates.Resize(255, 0);
  NAIHomeTheatre::FillTheatreStates(Input, AssignedStates);
  CHECK(Input._Graph.GetVertexSize() == 1);

  CQorArray<int> ExpectedStateIds;
  const int ExpectedIds[] = {0, 2, 3, 100};
  for (int StateId : ExpectedIds)
    ExpectedStateIds.PushBack(StateId);

  // The theatre keeps its ids ascending, not in the order they were found
  // (100 came before 2 and 3).
  CQorArray<int> StateIds;
  const CAITheatre& HomeTheatre = Input._Graph.AccessTheatre(0);
  for (int StateId : HomeTheatre.GetStateIds())
    StateIds.PushBack(StateId);

  CHECK(ExpectedStateIds.GetSize() == StateIds.GetSize());

  // Compared as far as both reach; a length mismatch is reported above.
  for (int i = 0; i < ExpectedStateIds.GetSize() && i < StateIds.GetSize(); ++i)
    CHECK(ExpectedStateIds[ i ] == StateIds[ i ]);
}
