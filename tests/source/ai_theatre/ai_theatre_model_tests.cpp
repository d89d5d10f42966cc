#include "ai_theatre/ai_theatre_model.h"

#include "defines_ai_theatre.h"

#include "support/assert_capture.h"

#include <catch2/catch.hpp>

#include <climits>
#include <initializer_list>
#include <vector>

namespace
{
using namespace NDefines;

std::vector<int> ToVector(const CQorArray<int>& Ids)
{
  return std::vector<int>(Ids.begin(), Ids.end());
}

// A graph of nStateCount records, the states of the model set up one by one.
class CTheatreWorld
{
public:
  explicit CTheatreWorld(int32_t nStateCount = 32) : Graph(nStateCount), Input(0, Graph)
  {
    Assigned.Resize(nStateCount, 0);
  }

  // A valid record with these neighbours; listed as interior or border state.
  void AddState(int StateId, std::initializer_list<int> NeighbourIds, bool bBorder = false)
  {
    CQorArray<int> Neighbours;
    for (int NeighbourId : NeighbourIds)
      Neighbours.PushBack(NeighbourId);
    Graph.AccessStateInformation(StateId).Set(StateId, 0, CVector2fp(), Neighbours);
    (bBorder ? Input._BorderStates : Input._InteriorStates).PushBack(StateId);
  }

  void Fill() { NAIHomeTheatre::FillTheatreStates(Input, Assigned); }

  std::vector<int> HomeStates() const { return ToVector(Graph.GetTheatre(Graph.GetHomeTheatreId()).GetStateIds()); }

  std::vector<int> AssignedStates() const
  {
    std::vector<int> States;
    for (int StateId = 0; StateId < Assigned.GetSize(); ++StateId)
      if (Assigned[StateId])
        States.push_back(StateId);
    return States;
  }

  CAITheatreGraph Graph;
  SAITheatreModelInput Input;
  CQorArray<uint8_t> Assigned;
};

// The suite's scenario: 220 is two steps from the capital 0, behind 100 and 3.
void AddSuiteStates(CTheatreWorld& World)
{
  World.AddState(0, {100, 2, 3});
  World.AddState(100, {0, 220});
  World.AddState(2, {0, 100});
  World.AddState(3, {0, 220});
  World.AddState(220, {});
}

// The generation defines as if no define file had been loaded, for the
// scope of a test that changes them.
class CZeroDefines
{
public:
  CZeroDefines() { Reset(); }
  ~CZeroDefines() { Reset(); }

private:
  static void Reset()
  {
    NAITheatre::AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION = 0;
    NAITheatre::AI_THEATRE_GENERATION_BORDER_SIZE_RESTRICTION = 0;
    NAITheatre::AI_THEATRE_GENERATION_DEPTH_TO_START_CONSIDERING_BORDERSTATES = 0;
    NAITheatre::AI_THEATRE_GENERATION_MINIMUM_STATE_COUNT = 0;
    NAITheatre::AI_THEATRE_GENERATION_MAX_DISTANCE_TO_MERGE = 0;
    NAITheatre::AI_THEATRE_GENERATION_MAX_DISTANCE_TO_FILL = 0;
  }
};
} // namespace

TEST_CASE("SAITheatreModelInput copies the generation defines as they stand", "[NAIHomeTheatre]")
{
  CZeroDefines Defines;
  NAITheatre::AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION = 4;
  NAITheatre::AI_THEATRE_GENERATION_BORDER_SIZE_RESTRICTION = 5;
  NAITheatre::AI_THEATRE_GENERATION_DEPTH_TO_START_CONSIDERING_BORDERSTATES = 2;
  NAITheatre::AI_THEATRE_GENERATION_MINIMUM_STATE_COUNT = 3;
  NAITheatre::AI_THEATRE_GENERATION_MAX_DISTANCE_TO_MERGE = 300;
  NAITheatre::AI_THEATRE_GENERATION_MAX_DISTANCE_TO_FILL = 150;

  CAITheatreGraph Graph(8);
  SAITheatreModelInput Input(6, Graph);
  NAITheatre::AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION = 9; // too late for Input

  CHECK(Input._HomeStateId == 6);
  CHECK(&Input._Graph == &Graph);
  CHECK(Input._HomeTheatreDepthRestriction == 4);
  CHECK(Input._BorderSizeRestriction == 5);
  CHECK(Input._DepthToStartConsideringBorderStates == 2);
  CHECK(Input._MinimumStateCount == 3);
  // Distances are whole map units in fixed point.
  CHECK(Input._MaxDistanceToMerge.GetRaw() == 300000);
  CHECK(Input._MaxDistanceToFill.GetRaw() == 150000);
  CHECK(Input._InteriorStates.IsEmpty());
  CHECK(Input._BorderStates.IsEmpty());
  CHECK(Graph.GetVertexSize() == 0u);
}

TEST_CASE("NAIHomeTheatre::FillTheatreStates stops at the depth restriction", "[NAIHomeTheatre]")
{
  struct SCase
  {
    int32_t nDepth;
    std::vector<int> Home;
    std::vector<int> Remaining; // the interior list afterwards, in its order
  };
  const SCase Case = GENERATE(values<SCase>({
    {0, {0}, {220, 100, 2, 3}},
    {1, {0, 2, 3, 100}, {220}},
    {2, {0, 2, 3, 100, 220}, {}},
    {INT_MAX, {0, 2, 3, 100, 220}, {}},
    // A negative limit still places the capital.
    {-1, {0}, {220, 100, 2, 3}},
  }));
  CAPTURE(Case.nDepth);

  CTheatreWorld World(255);
  AddSuiteStates(World);
  World.Input._HomeTheatreDepthRestriction = Case.nDepth;
  World.Fill();

  CHECK(World.Graph.GetVertexSize() == 1u);
  CHECK(World.Graph.GetHomeTheatreId() == 0u);
  CHECK(World.Graph.GetTheatre(0).GetKind() == AI_THEATRE_KIND_HOME);
  CHECK(World.HomeStates() == Case.Home);
  CHECK(World.AssignedStates() == Case.Home);
  // Each placed state left the list, its last element taking its slot.
  CHECK(ToVector(World.Input._InteriorStates) == Case.Remaining);
  for (int StateId : Case.Home)
    CHECK(World.Graph.GetStateInformation(StateId)._TheatreId == 0u);
}

TEST_CASE("NAIHomeTheatre::FillTheatreStates never reaches states without a path", "[NAIHomeTheatre]")
{
  CTheatreWorld World;
  World.AddState(0, {1});
  World.AddState(1, {0, 2});
  World.AddState(2, {1});
  // An island, and a state linked to the capital's group only from its side.
  World.AddState(5, {6});
  World.AddState(6, {5});
  World.AddState(7, {2});
  // A neighbour whose record was never set is passed over.
  World.AddState(3, {});
  World.Graph.AccessStateInformation(2)._Neighbours.PushBack(9);
  World.Input._HomeTheatreDepthRestriction = 100;
  World.Fill();

  CHECK(World.HomeStates() == std::vector<int>{0, 1, 2});
  CHECK(World.AssignedStates() == std::vector<int>{0, 1, 2});
  CHECK(ToVector(World.Input._InteriorStates) == std::vector<int>{3, 7, 6, 5});
}

TEST_CASE("NAIHomeTheatre::FillTheatreStates leaves deep border states to the border theatres", "[NAIHomeTheatre]")
{
  // 0 - 1 (border) - 2 (interior), and 0 - 3 (border).
  CTheatreWorld World;
  World.AddState(0, {1, 3}, true);
  World.AddState(1, {0, 2}, true);
  World.AddState(2, {1});
  World.AddState(3, {0}, true);
  World.Input._HomeTheatreDepthRestriction = 2;

  SECTION("from depth 1 on, border states stay out but the search passes through them")
  {
    World.Input._DepthToStartConsideringBorderStates = 1;
    World.Fill();
    CHECK(World.HomeStates() == std::vector<int>{0, 2});
    CHECK(World.AssignedStates() == std::vector<int>{0, 2});
    CHECK(ToVector(World.Input._BorderStates) == std::vector<int>{3, 1});
    CHECK(World.Input._InteriorStates.IsEmpty());
  }
  SECTION("from depth 2 on, the capital's neighbours still join")
  {
    World.Input._DepthToStartConsideringBorderStates = 2;
    World.Fill();
    CHECK(World.HomeStates() == std::vector<int>{0, 1, 2, 3});
    CHECK(World.Input._BorderStates.IsEmpty());
  }
}

TEST_CASE("NAIHomeTheatre::FillTheatreStates with the defines at zero holds the capital alone", "[NAIHomeTheatre]")
{
  CZeroDefines Defines;
  CAITheatreGraph Graph(16);
  SAITheatreModelInput Input(4, Graph);
  CQorArray<uint8_t> Assigned;
  Assigned.Resize(16, 0);
  // The capital is a border state itself, next to border and interior states.
  const int Interior[] = {5, 6};
  const int Border[] = {4, 7};
  for (int StateId : Interior)
    Input._InteriorStates.PushBack(StateId);
  for (int StateId : Border)
    Input._BorderStates.PushBack(StateId);
  const std::initializer_list<int> Neighbours[] = {{5, 7}, {4, 6}, {5}, {4}};
  const int StateIds[] = {4, 5, 6, 7};
  for (int i = 0; i < 4; ++i)
  {
    CQorArray<int> List;
    for (int NeighbourId : Neighbours[i])
      List.PushBack(NeighbourId);
    Graph.AccessStateInformation(StateIds[i]).Set(StateIds[i], 0, CVector2fp(), List);
  }

  NAIHomeTheatre::FillTheatreStates(Input, Assigned);
  CHECK(ToVector(Graph.GetTheatre(0).GetStateIds()) == std::vector<int>{4});
  CHECK(ToVector(Input._BorderStates) == std::vector<int>{7});
  CHECK(ToVector(Input._InteriorStates) == std::vector<int>{5, 6});
}

TEST_CASE("NAIHomeTheatre::FillTheatreStates reports ids outside the records and goes on", "[NAIHomeTheatre]")
{
  const char* const STATE_ID_CHECK = "StateId >= 0 && StateId < _StateInformation.GetSize()";
  CAssertCapture Capture;

  SECTION("a neighbour id outside the records is skipped")
  {
    CTheatreWorld World(8);
    World.AddState(0, {8, -1, 1, 1000});
    World.AddState(1, {0});
    World.Input._HomeTheatreDepthRestriction = 5;
    World.Fill();
    CHECK(Capture.Count(STATE_ID_CHECK) == 3);
    CHECK(World.HomeStates() == std::vector<int>{0, 1});
  }
  SECTION("a home state outside the records leaves an empty home theatre")
  {
    CTheatreWorld World(8);
    World.AddState(0, {});
    World.Input._HomeStateId = 8;
    World.Fill();
    CHECK(Capture.Count(STATE_ID_CHECK) == 1);
    CHECK(World.Graph.GetVertexSize() == 1u);
    CHECK(World.HomeStates().empty());
    CHECK(World.AssignedStates().empty());
  }
  SECTION("flags shorter than the records are reported and extended")
  {
    CTheatreWorld World(8);
    World.AddState(0, {7});
    World.AddState(7, {0});
    World.Input._HomeTheatreDepthRestriction = 1;
    World.Assigned.Resize(2);
    World.Fill();
    CHECK(Capture.Count("Assigned.GetSize() >= nStateCount") == 1);
    CHECK(World.Assigned.GetSize() == 8);
    CHECK(World.AssignedStates() == std::vector<int>{0, 7});
  }
}
