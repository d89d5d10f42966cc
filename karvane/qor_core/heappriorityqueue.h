#pragma once
// CHeapPriorityQueue: a binary heap in one contiguous CQorArray, the open list
// of the path finders, flood fills and route searches.
//
// The top (index 0) is an element that comes before every other under
// TComesBefore; by default that is the element type's operator<, so records
// that compare by their priority give a min-heap of priorities. The children
// of index i are 2i + 1 and 2i + 2.
//
// Ties have no defined order (not first in, first out): a pushed element rises
// above a parent it ties with, and sifting down prefers the right child on a
// tie. Searches that push a node again when they reach it more cheaply rely on
// nothing more than "a smallest comes out first".
//
// Callers that know their search size reserve up front (Reserve), so that a
// search rarely reallocates. Popping an empty queue is an important check and
// gives a value-initialised element.

#include "qor_core/assert.h"
#include "qor_core/qorarray.h"

#include <functional>
#include <utility>

template <typename T, typename TComesBefore = std::less<T>>
class CHeapPriorityQueue
{
public:
  CHeapPriorityQueue() = default;
  explicit CHeapPriorityQueue(TComesBefore ComesBefore) : _ComesBefore(std::move(ComesBefore)) {}

  bool IsEmpty() const { return _Heap.IsEmpty(); }
  int GetSize() const { return _Heap.GetSize(); }
  void Reserve(int nCapacity) { _Heap.Reserve(nCapacity); }
  void Clear() { _Heap.Clear(); }

  void Push(const T& Element)
  {
    _Heap.PushBack(Element);
    SiftUp(_Heap.GetSize() - 1);
  }

  void Push(T&& Element)
  {
    _Heap.PushBack(std::move(Element));
    SiftUp(_Heap.GetSize() - 1);
  }

  T Pop()
  {
    QOR_ASSERT_IMPORTANT(_Heap.IsEmpty() == false);
    if (_Heap.IsEmpty())
      return T{};
    T Top = std::move(_Heap[0]);
    // Moves the last element into the root and drops the last slot.
    _Heap.RemoveAtSwap(0);
    if (!_Heap.IsEmpty())
      SiftDown(0);
    return Top;
  }

private:
  // Both sifts carry the moving element in hand and shift the others into
  // the hole, which gives the same heap as swapping it step by step with
  // fewer writes.
  void SiftUp(int i)
  {
    T* pHeap = _Heap.GetIterStart();
    T Moving = std::move(pHeap[i]);
    while (i > 0)
    {
      const int p = (i - 1) / 2;
      if (_ComesBefore(pHeap[p], Moving))
        break;
      pHeap[i] = std::move(pHeap[p]);
      i = p;
    }
    pHeap[i] = std::move(Moving);
  }

  void SiftDown(int i)
  {
    const int nSize = _Heap.GetSize();
    T* pHeap = _Heap.GetIterStart();
    T Moving = std::move(pHeap[i]);
    for (;;)
    {
      const int l = 2 * i + 1;
      const int r = 2 * i + 2;
      if (l >= nSize)
        break;
      if (r >= nSize)
      {
        if (!_ComesBefore(Moving, pHeap[l]))
        {
          pHeap[i] = std::move(pHeap[l]);
          i = l;
        }
        break;
      }
      if (_ComesBefore(Moving, pHeap[l]) && _ComesBefore(Moving, pHeap[r]))
        break;
      // Equal children: the right one.
      const int c = _ComesBefore(pHeap[l], pHeap[r]) ? l : r;
      pHeap[i] = std::move(pHeap[c]);
      i = c;
    }
    pHeap[i] = std::move(Moving);
  }

  CQorArray<T> _Heap;
  [[no_unique_address]] TComesBefore _ComesBefore;
};
