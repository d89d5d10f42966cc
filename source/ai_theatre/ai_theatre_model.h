#pragma once
// Generation of a country's theatres from scratch: the owner makes a fresh
// CAITheatreGraph for the game's state count, builds the input below with
// the capital state, fills the record of every state it wants in the model
// (SAIStateInformation::Set: id, theatre 0, centre, neighbouring states) and
// lists each such state once, in _BorderStates when a neighbour is controlled
// by another country, else in _InteriorStates.
//
// The generation takes every state it places out of its list by moving the
// list's last element into the gap, so the lists change order as it runs and
// it always goes on with the first element.

#include "ai_theatre/ai_theatre_graph.h"

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"

#include <cstdint>

struct SAITheatreModelInput
{
  // Copies the generation defines as they stand now; both lists start empty.
  SAITheatreModelInput(int32_t HomeStateId, CAITheatreGraph& Graph);

  int32_t _HomeStateId;
  // Still without theatres when the generation starts.
  CAITheatreGraph& _Graph;
  int32_t _HomeTheatreDepthRestriction;
  int32_t _BorderSizeRestriction;
  int32_t _DepthToStartConsideringBorderStates;
  int32_t _MinimumStateCount;
  CFixedPoint _MaxDistanceToMerge;
  CFixedPoint _MaxDistanceToFill;
  CQorArray<int> _InteriorStates;
  CQorArray<int> _BorderStates;
};

namespace NAIHomeTheatre
{
// Creates the home theatre (the graph's first, id 0 in a fresh graph) and
// grows it breadth first from the home state: a state joins unless it lies
// deeper than _HomeTheatreDepthRestriction, or it is a border state (not the
// home state) at _DepthToStartConsideringBorderStates steps or more. The
// search passes through border states that stay out to the states behind.
// Placed states leave both lists and get their flag in Assigned (one byte per
// state id).
void FillTheatreStates(SAITheatreModelInput& Input, CQorArray<uint8_t>& Assigned);
} // namespace NAIHomeTheatre
