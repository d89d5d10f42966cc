#include "ai_theatre/ai_theatre_graph.h"

#include "qor_core/assert.h"

#include <algorithm>
#include <memory>

namespace
{
// What the accessors hand out after reporting a bad id: a fresh default each
// time, per thread, so that writes through it reach nothing shared.
template <typename T>
T& Scratch()
{
  static thread_local T s_Scratch;
  std::destroy_at(&s_Scratch);
  std::construct_at(&s_Scratch);
  return s_Scratch;
}
} // namespace

void CAITheatre::Init(int32_t nStateCount, CAITheatreId Id, int32_t nKind)
{
  _States.Reserve(std::max(nStateCount, 0));
  _Id = Id;
  _Kind = nKind;
  _bPositionLocked = false;
}

void CAITheatre::Clear()
{
  _States.Clear();
  _Position = CVector2fp();
}

void CAITheatre::AddState(int StateId)
{
  int* pAt = std::lower_bound(_States.begin(), _States.end(), StateId);
  if (pAt != _States.end() && *pAt == StateId)
    return;
  _States.Insert(static_cast<int32_t>(pAt - _States.begin()), StateId);
}

void CAITheatre::RemoveState(int StateId)
{
  const int32_t nIndex = _States.FindIndex(StateId);
  if (nIndex != -1)
    _States.RemoveRange(nIndex, nIndex + 1);
}

void CAITheatre::AddFront(int FrontId)
{
  _Fronts.PushBack(FrontId);
}

void CAITheatre::RemoveFront(int FrontId)
{
  const int32_t nIndex = _Fronts.FindIndex(FrontId);
  if (nIndex != -1)
    _Fronts.RemoveRange(nIndex, nIndex + 1);
}

bool CAITheatre::HasFront(int FrontId) const
{
  return _Fronts.Contains(FrontId);
}

void SAIStateInformation::Set(int32_t StateId, CAITheatreId TheatreId, const CVector2fp& Position,
                              CQorArray<int>& Neighbours)
{
  _StateId = StateId;
  _TheatreId = TheatreId;
  _Position = Position;
  _Neighbours.Assign(Neighbours.GetIterStart(), Neighbours.GetSize());
  Neighbours.Clear();
}

void SAIStateInformation::Reset()
{
  _StateId = -1;
  _Position = CVector2fp();
  _Neighbours.Clear();
  _TheatreId = 0;
}

CAITheatreGraph::CAITheatreGraph(int32_t nStateCount)
{
  QOR_ASSERT(nStateCount >= 0);
  _StateInformation.Resize(std::max(nStateCount, 0));
}

// The check's text names the unsigned id as the graph's own code always has;
// its first half is trivially true.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtype-limits"
bool CAITheatreGraph::CheckTheatreId(CAITheatreId Descriptor) const
{
  QOR_ASSERT(Descriptor >= 0 && Descriptor < _Graph.m_vertices.size());
  return Descriptor < _Graph.m_vertices.size();
}
#pragma GCC diagnostic pop

bool CAITheatreGraph::CheckStateId(int StateId) const
{
  QOR_ASSERT(StateId >= 0 && StateId < _StateInformation.GetSize());
  return IsValidStateId(StateId);
}

CAITheatre& CAITheatreGraph::AccessTheatre(CAITheatreId Descriptor)
{
  if (!CheckTheatreId(Descriptor))
    return Scratch<CAITheatre>();
  return _Graph[Descriptor];
}

const CAITheatre& CAITheatreGraph::GetTheatre(CAITheatreId Descriptor) const
{
  if (!CheckTheatreId(Descriptor))
    return Scratch<CAITheatre>();
  return _Graph[Descriptor];
}

SAIStateInformation& CAITheatreGraph::AccessStateInformation(int StateId)
{
  if (!CheckStateId(StateId))
    return Scratch<SAIStateInformation>();
  return _StateInformation[StateId];
}

const SAIStateInformation& CAITheatreGraph::GetStateInformation(int StateId) const
{
  if (!CheckStateId(StateId))
    return Scratch<SAIStateInformation>();
  return _StateInformation[StateId];
}

CAITheatre& CAITheatreGraph::AddTheatre(int32_t nKind)
{
  CAITheatreId Id = 0;
  if (!_FreeTheatreIds.IsEmpty())
  {
    Id = _FreeTheatreIds.GetTailData();
    _FreeTheatreIds.RemoveAtSwap(_FreeTheatreIds.GetSize() - 1);
  }
  else
  {
    Id = boost::add_vertex(_Graph);
  }

  CAITheatre& Theatre = _Graph[Id];
  Theatre.Init(_StateInformation.GetSize(), Id, nKind);
  if (nKind == AI_THEATRE_KIND_HOME)
    _HomeTheatreId = Id;
  return Theatre;
}

void CAITheatreGraph::RemoveTheatre(CAITheatreId Id)
{
  if (!CheckTheatreId(Id))
    return;
  _Graph[Id].Clear();

  CAITheatreId* pAt = std::lower_bound(_FreeTheatreIds.begin(), _FreeTheatreIds.end(), Id);
  if (pAt == _FreeTheatreIds.end() || *pAt != Id)
    _FreeTheatreIds.Insert(static_cast<int32_t>(pAt - _FreeTheatreIds.begin()), Id);

  boost::clear_vertex(Id, _Graph);
}

void CAITheatreGraph::SetHomeTheatre(CAITheatreId Id)
{
  if (!CheckTheatreId(Id))
    return;
  _Graph[Id].SetKind(AI_THEATRE_KIND_HOME);
  _HomeTheatreId = Id;
}

void CAITheatreGraph::AddStateToTheatre(CAITheatre& Theatre, int StateId)
{
  if (!CheckStateId(StateId))
    return;
  _StateInformation[StateId]._TheatreId = Theatre.GetId();
  Theatre.AddState(StateId);
}

void CAITheatreGraph::RemoveStateFromTheatre(CAITheatre& Theatre, int StateId)
{
  ResetStateInformation(StateId);
  Theatre.RemoveState(StateId);
}

void CAITheatreGraph::ResetStateInformation(int StateId)
{
  if (!CheckStateId(StateId))
    return;
  _StateInformation[StateId].Reset();
}

void CAITheatreGraph::AddConnection(CAITheatreId a, CAITheatreId b)
{
  const bool bKnown = a < GetVertexSize() && HasConnection(a, b);
  QOR_ASSERT_MSG(!bKnown, "Trying to add an already existing connection! between two theatres!");
  if (bKnown)
    return;

  const CAITheatreId Highest = std::max(a, b);
  while (Highest >= GetVertexSize())
    boost::add_vertex(_Graph);
  boost::add_edge(a, b, _Graph);
}

bool CAITheatreGraph::HasConnection(CAITheatreId a, CAITheatreId b) const
{
  if (!CheckTheatreId(a))
    return false;
  for (auto [It, End] = boost::out_edges(a, _Graph); It != End; ++It)
    if (boost::target(*It, _Graph) == b)
      return true;
  return false;
}

bool CAITheatreGraph::HasAnyConnection(CAITheatreId Id) const
{
  if (!CheckTheatreId(Id))
    return false;
  return boost::out_degree(Id, _Graph) > 0;
}

CQorArray<CAITheatreId> CAITheatreGraph::GetNeighbourTheatres(CAITheatreId Id) const
{
  CQorArray<CAITheatreId> Neighbours;
  if (!CheckTheatreId(Id))
    return Neighbours;
  for (auto [It, End] = boost::out_edges(Id, _Graph); It != End; ++It)
    Neighbours.PushBack(boost::target(*It, _Graph));
  return Neighbours;
}

void CAITheatreGraph::ConnectNeighbourTheatres(const CAITheatre& Theatre)
{
  // A copy: the connection lists grow while we connect.
  const CQorArray<CAITheatreId> Neighbours = GetNeighbourTheatres(Theatre.GetId());
  for (CAITheatreId x : Neighbours)
    for (CAITheatreId y : Neighbours)
      if (x != y && !HasConnection(x, y))
        AddConnection(x, y);
}
