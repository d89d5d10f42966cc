#pragma once
// NFloodFill::FloodFill: a cost-ordered flood fill over any graph the caller
// describes with a few callables, for map queries that ask "what can be
// reached from here, and how cheaply" without a goal to stop at.
//
// The caller supplies:
//   StartNodes     the nodes the fill starts from (a CQorArray of node records);
//   GetKey         node -> key; nodes with equal keys are the same place. The
//                  visited set is a CQorRobinHoodTable of keys, so the key type
//                  needs operator== and a hash: TQorRobinHoodHash by default
//                  (4- and 8-byte scalars have one), or a hasher the caller
//                  names as the first template argument, for keys that cannot
//                  specialise the table's (types local to a function);
//   GetNeighbours  node -> a CQorArray of the nodes one step further, each
//                  carrying its own accumulated cost;
//   Visit          called exactly once per key, with the cheapest node of that
//                  key (see below);
//   ShouldExpand   node -> whether the neighbours of a visited node are looked at;
//   nInitialCapacity  storage reserved for the queue up front.
//
// Node records carry their cost in a signed 32-bit member `_nCost`; the queue
// hands out the cheapest first. As long as no neighbour is cheaper than the
// node it came from, a key is first taken from the queue at its lowest cost,
// so each visit sees the cheapest way there. A key may be queued several times
// (reached again before its first entry came out); the later entries are
// dropped when they come out, which is cheaper than searching the queue to
// update them.

#include "qor_core/heappriorityqueue.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace NFloodFill
{
// The queue order: cheaper first. Ties come out in no defined order.
template <typename TNode>
struct TCheaperNode
{
  bool operator()(const TNode& Left, const TNode& Right) const { return Left._nCost < Right._nCost; }
};

// THash void: the table's own hash for the key type.
template <typename THash = void, typename TNode, typename TGetKey, typename TGetNeighbours, typename TVisit,
          typename TShouldExpand>
void FloodFill(const CQorArray<TNode>& StartNodes, TGetKey&& GetKey, TGetNeighbours&& GetNeighbours, TVisit&& Visit,
               TShouldExpand&& ShouldExpand, int32_t nInitialCapacity)
{
  using TKey = std::remove_cvref_t<decltype(GetKey(std::declval<const TNode&>()))>;
  using TKeyHash = std::conditional_t<std::is_void_v<THash>, TQorRobinHoodHash<TKey>, THash>;
  using TVisitedSet = CQorRobinHoodTable<TKey, SQorRobinHoodNoValue, TKeyHash>;

  CHeapPriorityQueue<TNode, TCheaperNode<TNode>> Queue;
  Queue.Reserve(std::max<int32_t>(nInitialCapacity, 0));
  TVisitedSet Visited(TVisitedSet::DefaultMaxLoad);

  for (const TNode& Start : StartNodes)
    Queue.Push(Start);

  while (!Queue.IsEmpty())
  {
    const TNode Node = Queue.Pop();
    if (!Visited.FindOrInsert(GetKey(Node)).second)
      continue; // a dearer copy of a place already visited

    Visit(Node);
    if (!ShouldExpand(Node))
      continue;

    const auto Neighbours = GetNeighbours(Node);
    for (const TNode& Neighbour : Neighbours)
    {
      // Only a filter: a place visited later can still leave a copy queued.
      if (!Visited.Contains(GetKey(Neighbour)))
        Queue.Push(Neighbour);
    }
  }
}
} // namespace NFloodFill
