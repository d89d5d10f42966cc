#include "ai_theatre/ai_theatre_model.h"

#include "defines_ai_theatre.h"

#include "qor_core/assert.h"

#include <algorithm>

namespace
{
struct SQueuedState
{
  int32_t nDepth;
  int StateId;
};

// Moves the last element into the gap: the lists' order is not kept.
void TakeOut(CQorArray<int>& States, int StateId)
{
  const int32_t nIndex = States.FindIndex(StateId);
  if (nIndex != -1)
    States.RemoveAtSwap(nIndex);
}
} // namespace

SAITheatreModelInput::SAITheatreModelInput(int32_t HomeStateId, CAITheatreGraph& Graph)
  : _HomeStateId(HomeStateId),
    _Graph(Graph),
    _HomeTheatreDepthRestriction(NDefines::NAITheatre::AI_THEATRE_GENERATION_HOME_THEATRE_DEPTH_RESTRICTION),
    _BorderSizeRestriction(NDefines::NAITheatre::AI_THEATRE_GENERATION_BORDER_SIZE_RESTRICTION),
    _DepthToStartConsideringBorderStates(
      NDefines::NAITheatre::AI_THEATRE_GENERATION_DEPTH_TO_START_CONSIDERING_BORDERSTATES),
    _MinimumStateCount(NDefines::NAITheatre::AI_THEATRE_GENERATION_MINIMUM_STATE_COUNT),
    _MaxDistanceToMerge(CFixedPoint::FromInt(NDefines::NAITheatre::AI_THEATRE_GENERATION_MAX_DISTANCE_TO_MERGE)),
    _MaxDistanceToFill(CFixedPoint::FromInt(NDefines::NAITheatre::AI_THEATRE_GENERATION_MAX_DISTANCE_TO_FILL))
{
}

namespace NAIHomeTheatre
{

void FillTheatreStates(SAITheatreModelInput& Input, CQorArray<uint8_t>& Assigned)
{
  CAITheatreGraph& Graph = Input._Graph;
  // No vertex is added below, so the reference stays good.
  CAITheatre& HomeTheatre = Graph.AddTheatre(AI_THEATRE_KIND_HOME);

  const int32_t nStateCount = Graph.GetStateInformationSize();
  // The flags are indexed with every state id of the records.
  QOR_ASSERT(Assigned.GetSize() >= nStateCount);
  if (Assigned.GetSize() < nStateCount)
    Assigned.Resize(nStateCount, 0);

  QOR_ASSERT_MSG(Graph.IsValidStateId(Input._HomeStateId), "StateId >= 0 && StateId < _StateInformation.GetSize()");
  if (!Graph.IsValidStateId(Input._HomeStateId))
    return;

  // A negative limit would leave even the capital out; the home theatre
  // always holds its home state.
  const int32_t nDepthLimit = std::max(Input._HomeTheatreDepthRestriction, 0);

  CQorArray<uint8_t> Visited;
  Visited.Resize(nStateCount, 0);
  // First in, first out: every state is queued at most once (the visited
  // flags), so the array with a read position serves as the queue.
  CQorArray<SQueuedState> Queue;
  Queue.PushBack({0, Input._HomeStateId});

  for (int32_t nHead = 0; nHead < Queue.GetSize(); ++nHead)
  {
    const SQueuedState Entry = Queue[nHead];
    if (Entry.nDepth > nDepthLimit)
      break;

    const int StateId = Entry.StateId;
    const bool bLeftToBorderTheatres = Entry.nDepth >= Input._DepthToStartConsideringBorderStates &&
                                       StateId != Input._HomeStateId && Input._BorderStates.Contains(StateId);
    if (!bLeftToBorderTheatres)
    {
      TakeOut(Input._InteriorStates, StateId);
      TakeOut(Input._BorderStates, StateId);
      Graph.AddStateToTheatre(HomeTheatre, StateId);
      Assigned[StateId] = 1;
    }

    for (int NeighbourId : Graph.GetStateInformation(StateId)._Neighbours)
    {
      // A neighbour outside the records would index past the flags.
      QOR_ASSERT_MSG(Graph.IsValidStateId(NeighbourId), "StateId >= 0 && StateId < _StateInformation.GetSize()");
      if (!Graph.IsValidStateId(NeighbourId))
        continue;
      if (Assigned[NeighbourId] || Visited[NeighbourId])
        continue;
      Visited[NeighbourId] = 1;
      if (!Graph.GetStateInformation(NeighbourId).IsValid())
        continue;
      Queue.PushBack({Entry.nDepth + 1, NeighbourId});
    }
  }
}

} // namespace NAIHomeTheatre
