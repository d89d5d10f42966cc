#pragma once
// The theatre graph of one country AI: the states its owner supplies, divided
// into theatres (the home theatre around the capital and land theatres along
// the borders), held as an undirected graph whose vertices are the theatres
// and whose edges are the connections between them.
//
// Beside the graph it keeps one record per state id (SAIStateInformation):
// the state's centre, its neighbouring states and the theatre holding it.
//
// A theatre id is the index of its vertex. Vertices are never erased: a
// removed theatre stays as an empty vertex and its id is reused by the next
// AddTheatre, so ids stay stable for everyone who keeps them. Code that walks
// all vertices therefore skips those without states.
//
// Invariants kept by the operations: a state listed by a theatre names that
// theatre in its record; a free id belongs to an empty vertex without
// connections; the home theatre has kind 0. Callers pass theatre ids below
// GetVertexSize and state ids inside the records; the accessors report other
// ids and hand out a scratch object instead.
//
// One graph per country AI, used only by the pass that runs that country; it
// carries no locks.

#include "qor_core/fixed.h"
#include "qor_core/qorarray.h"
#include "qor_core/vector.h"

#include <boost/graph/adjacency_list.hpp>

#include <cstdint>

using CAITheatreId = uint64_t;

enum : int32_t
{
  AI_THEATRE_KIND_HOME = 0,
  AI_THEATRE_KIND_LAND = 1,
  // A vertex that was never initialised (grown by a connection to a higher id).
  AI_THEATRE_KIND_NONE = 2,
};

class CAITheatre
{
public:
  // Reserves room for every state, so that adding states never reallocates.
  void Init(int32_t nStateCount, CAITheatreId Id, int32_t nKind);
  // Drops the states and the position; fronts, id, kind and lock stay.
  void Clear();

  int32_t GetStateCount() const { return _States.GetSize(); }
  // Ascending, each id once.
  const CQorArray<int>& GetStateIds() const { return _States; }
  // Inserts at the sorted place unless present.
  void AddState(int StateId);
  // Removes the id if present; the others keep their order.
  void RemoveState(int StateId);

  const CQorArray<int>& GetFronts() const { return _Fronts; }
  // No duplicate check: a front registered twice is listed twice.
  void AddFront(int FrontId);
  // Removes the first occurrence.
  void RemoveFront(int FrontId);
  bool HasFront(int FrontId) const;

  const CVector2fp& GetPosition() const { return _Position; }
  bool IsPositionLocked() const { return _bPositionLocked; }
  void LockPosition() { _bPositionLocked = true; }

  CAITheatreId GetId() const { return _Id; }
  int32_t GetKind() const { return _Kind; }
  void SetKind(int32_t nKind) { _Kind = nKind; }

private:
  CQorArray<int> _States;
  CQorArray<int> _Fronts;
  CAITheatreId _Id = 0;
  bool _bPositionLocked = false;
  // The mean of the states' centres, in raw map coordinates.
  CVector2fp _Position;
  int32_t _Kind = AI_THEATRE_KIND_NONE;
};

struct SAIStateInformation
{
  int32_t _StateId = -1; // -1: the state is not in the model
  CVector2fp _Position;  // the state's centre as the owner gave it
  CQorArray<int> _Neighbours;
  CAITheatreId _TheatreId = 0;

  bool IsValid() const { return _StateId >= 0; }
  // Takes over Neighbours: the caller's list is left empty.
  void Set(int32_t StateId, CAITheatreId TheatreId, const CVector2fp& Position, CQorArray<int>& Neighbours);
  // Back to the default record (not in the model).
  void Reset();
};

class CAITheatreGraph
{
public:
  // Edges carry no data; each vertex lists (neighbour, edge) pairs in the
  // order its connections were made.
  using CGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, CAITheatre>;

  explicit CAITheatreGraph(int32_t nStateCount);

  // Removed theatres included.
  CAITheatreId GetVertexSize() const { return _Graph.m_vertices.size(); }
  int32_t GetStateInformationSize() const { return _StateInformation.GetSize(); }
  CAITheatreId GetHomeTheatreId() const { return _HomeTheatreId; }
  // Ids of removed theatres, ascending.
  const CQorArray<CAITheatreId>& GetFreeTheatreIds() const { return _FreeTheatreIds; }

  CAITheatre& AccessTheatre(CAITheatreId Descriptor);
  const CAITheatre& GetTheatre(CAITheatreId Descriptor) const;
  SAIStateInformation& AccessStateInformation(int StateId);
  const SAIStateInformation& GetStateInformation(int StateId) const;
  bool IsValidStateId(int StateId) const { return StateId >= 0 && StateId < _StateInformation.GetSize(); }

  // Reuses the highest free id, else appends a vertex; kind 0 makes it the
  // home theatre. The reference lives until the next vertex is added.
  CAITheatre& AddTheatre(int32_t nKind);
  // Empties the theatre, frees its id and drops its connections; its fronts
  // stay listed until they are assigned elsewhere.
  void RemoveTheatre(CAITheatreId Id);
  // The previous home theatre keeps its kind.
  void SetHomeTheatre(CAITheatreId Id);

  void AddStateToTheatre(CAITheatre& Theatre, int StateId);
  void RemoveStateFromTheatre(CAITheatre& Theatre, int StateId);
  void ResetStateInformation(int StateId);

  // A repeated connection is reported and not added. Ids at or beyond
  // GetVertexSize grow the graph.
  void AddConnection(CAITheatreId a, CAITheatreId b);
  bool HasConnection(CAITheatreId a, CAITheatreId b) const;
  bool HasAnyConnection(CAITheatreId Id) const;
  // Connected theatres, in the order the connections were made.
  CQorArray<CAITheatreId> GetNeighbourTheatres(CAITheatreId Id) const;
  // Connects every pair of the theatre's neighbours, so that they stay
  // connected when the theatre goes.
  void ConnectNeighbourTheatres(const CAITheatre& Theatre);

private:
  bool CheckTheatreId(CAITheatreId Descriptor) const;
  bool CheckStateId(int StateId) const;

  CGraph _Graph;
  CQorArray<CAITheatreId> _FreeTheatreIds;
  CQorArray<SAIStateInformation> _StateInformation;
  CAITheatreId _HomeTheatreId = 0;
};
