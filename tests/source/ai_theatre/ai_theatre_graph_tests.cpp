#include "ai_theatre/ai_theatre_graph.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <vector>

namespace
{
std::vector<int> ToVector(const CQorArray<int>& Ids)
{
  return std::vector<int>(Ids.begin(), Ids.end());
}

std::vector<CAITheatreId> ToVector(const CQorArray<CAITheatreId>& Ids)
{
  return std::vector<CAITheatreId>(Ids.begin(), Ids.end());
}

const char* const THEATRE_ID_CHECK = "Descriptor >= 0 && Descriptor < _Graph.m_vertices.size()";
const char* const STATE_ID_CHECK = "StateId >= 0 && StateId < _StateInformation.GetSize()";
const char* const REPEATED_CONNECTION = "Trying to add an already existing connection! between two theatres!";
} // namespace

TEST_CASE("CAITheatreGraph starts without theatres and with a default record per state", "[CAITheatreGraph]")
{
  CAITheatreGraph Graph(255);
  CHECK(Graph.GetVertexSize() == 0u);
  CHECK(Graph.GetHomeTheatreId() == 0u);
  REQUIRE(Graph.GetStateInformationSize() == 255);
  for (int StateId = 0; StateId < 255; ++StateId)
  {
    const SAIStateInformation& Record = Graph.GetStateInformation(StateId);
    CHECK(Record._StateId == -1);
    CHECK_FALSE(Record.IsValid());
    CHECK(Record._TheatreId == 0u);
    CHECK(Record._Neighbours.IsEmpty());
  }
}

TEST_CASE("CAITheatreGraph reports ids outside the graph and hands out a default object", "[CAITheatreGraph]")
{
  CAITheatreGraph Graph(10);
  Graph.AddTheatre(AI_THEATRE_KIND_HOME);
  CAssertCapture Capture;

  CAITheatre& Missing = Graph.AccessTheatre(1);
  CHECK(Missing.GetStateCount() == 0);
  CHECK(Missing.GetKind() == AI_THEATRE_KIND_NONE);
  // Writing through it reaches nothing the next caller sees.
  Missing.AddState(4);
  CHECK(Graph.GetTheatre(7).GetStateCount() == 0);
  CHECK(Capture.Count(THEATRE_ID_CHECK) == 2);

  const int BadStateIds[] = {-1, 10, 1000};
  for (int StateId : BadStateIds)
  {
    CAPTURE(StateId);
    Capture.Clear();
    SAIStateInformation& Record = Graph.AccessStateInformation(StateId);
    CHECK_FALSE(Record.IsValid());
    Record._StateId = 3;
    CHECK_FALSE(Graph.GetStateInformation(StateId).IsValid());
    Graph.AddStateToTheatre(Graph.AccessTheatre(0), StateId);
    CHECK(Capture.Count(STATE_ID_CHECK) == 3);
  }
  CHECK(Graph.GetTheatre(0).GetStateCount() == 0);

  Capture.Clear();
  CHECK_FALSE(Graph.HasConnection(5, 0));
  CHECK_FALSE(Graph.HasAnyConnection(5));
  Graph.RemoveTheatre(5);
  CHECK(Capture.Count(THEATRE_ID_CHECK) == 3);
  CHECK(Graph.GetFreeTheatreIds().IsEmpty());
}

TEST_CASE("CAITheatreGraph::AddTheatre reuses the highest free id first", "[CAITheatreGraph]")
{
  CAITheatreGraph Graph(20);
  CHECK(Graph.AddTheatre(AI_THEATRE_KIND_HOME).GetId() == 0u);
  CHECK(Graph.GetHomeTheatreId() == 0u);
  CHECK(Graph.AddTheatre(AI_THEATRE_KIND_LAND).GetId() == 1u);
  for (int i = 2; i < 6; ++i)
    Graph.AddTheatre(AI_THEATRE_KIND_LAND);
  REQUIRE(Graph.GetVertexSize() == 6u);

  CAITheatre& Five = Graph.AccessTheatre(5);
  Graph.AddStateToTheatre(Five, 7);
  Five.AddFront(42);
  Five.LockPosition();

  Graph.RemoveTheatre(5);
  Graph.RemoveTheatre(3);
  Graph.RemoveTheatre(5); // already free: listed once
  CHECK(ToVector(Graph.GetFreeTheatreIds()) == std::vector<CAITheatreId>{3, 5});
  CHECK(Graph.GetVertexSize() == 6u);

  // A recycled theatre: empty, the kind asked for, unlocked, its fronts kept.
  CAITheatre& Recycled = Graph.AddTheatre(AI_THEATRE_KIND_HOME);
  CHECK(Recycled.GetId() == 5u);
  CHECK(Recycled.GetStateCount() == 0);
  CHECK(Recycled.GetKind() == AI_THEATRE_KIND_HOME);
  CHECK_FALSE(Recycled.IsPositionLocked());
  CHECK(Recycled.HasFront(42));
  CHECK(Graph.GetHomeTheatreId() == 5u);

  CHECK(Graph.AddTheatre(AI_THEATRE_KIND_LAND).GetId() == 3u);
  CHECK(Graph.AddTheatre(AI_THEATRE_KIND_LAND).GetId() == 6u);
  CHECK(Graph.GetVertexSize() == 7u);
  CHECK(Graph.GetFreeTheatreIds().IsEmpty());
}

TEST_CASE("CAITheatreGraph::SetHomeTheatre moves the home without changing the old one's kind", "[CAITheatreGraph]")
{
  CAITheatreGraph Graph(5);
  Graph.AddTheatre(AI_THEATRE_KIND_HOME);
  Graph.AddTheatre(AI_THEATRE_KIND_LAND);
  Graph.SetHomeTheatre(1);
  CHECK(Graph.GetHomeTheatreId() == 1u);
  CHECK(Graph.GetTheatre(1).GetKind() == AI_THEATRE_KIND_HOME);
  CHECK(Graph.GetTheatre(0).GetKind() == AI_THEATRE_KIND_HOME);
}

TEST_CASE("CAITheatre keeps its states ascending and each once", "[CAITheatreGraph]")
{
  CAITheatreGraph Graph(255);
  Graph.AddTheatre(AI_THEATRE_KIND_HOME);
  CAITheatre& Theatre = Graph.AddTheatre(AI_THEATRE_KIND_LAND);
  const int Inserted[] = {100, 0, 3, 2, 3, 100};
  for (int StateId : Inserted)
    Graph.AddStateToTheatre(Theatre, StateId);
  CHECK(ToVector(Theatre.GetStateIds()) == std::vector<int>{0, 2, 3, 100});
  CHECK(Graph.GetStateInformation(100)._TheatreId == 1u);
  // Room for every state was reserved up front.
  CHECK(Theatre.GetStateIds().GetCapacity() >= 255);

  // Removing resets the record and keeps the others in order.
  SAIStateInformation& Record = Graph.AccessStateInformation(3);
  CQorArray<int> Neighbours;
  Neighbours.PushBack(2);
  Record.Set(3, 1, CVector2fp(), Neighbours);
  Graph.RemoveStateFromTheatre(Theatre, 3);
  Graph.RemoveStateFromTheatre(Theatre, 50); // not in it: the list stays
  CHECK(ToVector(Theatre.GetStateIds()) == std::vector<int>{0, 2, 100});
  CHECK_FALSE(Graph.GetStateInformation(3).IsValid());
  CHECK(Graph.GetStateInformation(3)._Neighbours.IsEmpty());
  CHECK(Graph.GetStateInformation(3)._TheatreId == 0u);

  // Clear keeps id, kind, fronts and lock.
  Theatre.AddFront(9);
  Theatre.AddFront(9);
  Theatre.LockPosition();
  Theatre.Clear();
  CHECK(Theatre.GetStateCount() == 0);
  CHECK(Theatre.GetId() == 1u);
  CHECK(Theatre.GetKind() == AI_THEATRE_KIND_LAND);
  CHECK(Theatre.IsPositionLocked());
  CHECK(ToVector(Theatre.GetFronts()) == std::vector<int>{9, 9});
  Theatre.RemoveFront(9);
  CHECK(ToVector(Theatre.GetFronts()) == std::vector<int>{9});
}

TEST_CASE("SAIStateInformation::Set takes over the neighbour list", "[CAITheatreGraph]")
{
  SAIStateInformation Record;
  CQorArray<int> Neighbours;
  Neighbours.PushBack(4);
  Neighbours.PushBack(1);
  CVector2fp Centre;
  Centre.x = CFixedPoint::FromRaw(1500);
  Centre.y = CFixedPoint::FromRaw(-20);
  Record.Set(7, 2, Centre, Neighbours);
  CHECK(Record.IsValid());
  CHECK(Record._StateId == 7);
  CHECK(Record._TheatreId == 2u);
  CHECK(Record._Position == Centre);
  CHECK(ToVector(Record._Neighbours) == std::vector<int>{4, 1});
  CHECK(Neighbours.IsEmpty());
}

TEST_CASE("CAITheatreGraph connections are symmetric and never repeated", "[CAITheatreGraph]")
{
  CAITheatreGraph Graph(5);
  for (int i = 0; i < 5; ++i)
    Graph.AddTheatre(i == 0 ? AI_THEATRE_KIND_HOME : AI_THEATRE_KIND_LAND);

  CAssertCapture Capture;
  Graph.AddConnection(2, 4);
  Graph.AddConnection(2, 4);
  Graph.AddConnection(4, 2);
  CHECK(Capture.Count(REPEATED_CONNECTION) == 2);
  CHECK(ToVector(Graph.GetNeighbourTheatres(2)) == std::vector<CAITheatreId>{4});
  CHECK(ToVector(Graph.GetNeighbourTheatres(4)) == std::vector<CAITheatreId>{2});
  CHECK(Graph.HasConnection(4, 2));
  CHECK_FALSE(Graph.HasConnection(2, 3));
  CHECK_FALSE(Graph.HasAnyConnection(3));

  SECTION("a connection to a higher id grows the graph with uninitialised theatres")
  {
    Graph.AddConnection(1, 7);
    CHECK(Graph.GetVertexSize() == 8u);
    CHECK(Graph.GetTheatre(6).GetKind() == AI_THEATRE_KIND_NONE);
    CHECK(Graph.HasConnection(7, 1));
  }
  SECTION("removing a theatre drops every connection it had")
  {
    Graph.AddConnection(2, 0);
    Graph.AddConnection(2, 1);
    Graph.RemoveTheatre(2);
    CHECK_FALSE(Graph.HasAnyConnection(2));
    CHECK_FALSE(Graph.HasAnyConnection(0));
    CHECK_FALSE(Graph.HasAnyConnection(1));
    CHECK_FALSE(Graph.HasAnyConnection(4));
    // The freed id comes back without connections.
    CHECK(Graph.AddTheatre(AI_THEATRE_KIND_LAND).GetId() == 2u);
    CHECK_FALSE(Graph.HasAnyConnection(2));
  }
  SECTION("a theatre's neighbours are connected to one another")
  {
    // Theatre 0 touches 1, 2 and 3, of which only 1 and 2 are connected.
    Graph.AddConnection(0, 1);
    Graph.AddConnection(0, 2);
    Graph.AddConnection(0, 3);
    Graph.AddConnection(1, 2);
    Capture.Clear();
    Graph.ConnectNeighbourTheatres(Graph.GetTheatre(0));
    CHECK(Capture.Count() == 0);
    CHECK(ToVector(Graph.GetNeighbourTheatres(1)) == std::vector<CAITheatreId>{0, 2, 3});
    CHECK(ToVector(Graph.GetNeighbourTheatres(2)) == std::vector<CAITheatreId>{4, 0, 1, 3});
    CHECK(ToVector(Graph.GetNeighbourTheatres(3)) == std::vector<CAITheatreId>{0, 1, 2});
  }
}
