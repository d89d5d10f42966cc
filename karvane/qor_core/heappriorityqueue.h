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
    SiftDown(0);
    return Top;
  }

private:
  bool Before(int a, int b) const { return _ComesBefore(_Heap[a], _Heap[b]); }

  void Swap(int a, int b)
  {
    using std::swap;
    swap(_Heap[a], _Heap[b]);
  }

  void SiftUp(int i)
  {
    while (i > 0)
    {
      const int p = (i - 1) / 2;
      if (Before(p, i))
        return;
      Swap(p, i);
      i = p;
    }
  }

  void SiftDown(int i)
  {
    const int nSize = _Heap.GetSize();
    for (;;)
    {
      const int l = 2 * i + 1;
      const int r = 2 * i + 2;
      if (l >= nSize)
        return;
      if (r >= nSize)
      {
        if (!Before(i, l))
          Swap(i, l);
        return;
      }
      if (Before(i, l) && Before(i, r))
        return;
      const int c = Before(l, r) ? l : r;
      Swap(i, c);
      i = c;
    }
  }

  CQorArray<T> _Heap;
  [[no_unique_address]] TComesBefore _ComesBefore;
};
