#pragma once
// CQorList: a doubly linked list that can be removed from while it is walked.
//
// Game objects keep lists of units, task forces, combats, queued commands and
// chat lines in it. A walk that may remove entries follows one protocol:
//
//   List.Lock();
//   for (auto It = List.GetHead(); It.IsValid(); ++It)
//     if (IsDone(*It))
//       List.Remove(It);        // only marks the node while locked
//   List.Unlock();              // frees the marked nodes
//
// While the list is locked, removals only mark nodes (_IsDeleted), so the walk
// never steps onto a freed node; marked nodes are still visited and still
// counted by GetSize until Unlock purges them. A locked list may still be
// appended to. The lock is a walk marker, not a mutex: owners that share a
// list between threads guard it themselves.
//
// The list owns its nodes and the elements in them; a list of pointers owns
// the pointed objects only when it is emptied with DeleteAll.
//
// Caller errors are reported through ordinary checks and then made harmless:
// reading an empty list or an iterator past the end reads a stand-in
// (qor_fallback.h), removing from an empty list does nothing, and the bulk
// removals (RemoveAll, RemoveFrom), which would free nodes under a walk in
// progress, only mark them while the list is locked.

#include "qor_core/assert.h"
#include "qor_core/qor_fallback.h"

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

template <typename T>
class CQorList
{
public:
  struct SNode
  {
    template <typename... TArgs>
    explicit SNode(TArgs&&... Args) : _Data(std::forward<TArgs>(Args)...)
    {
    }

    T _Data;
    SNode* _pPrev = nullptr;
    SNode* _pNext = nullptr;
    bool _IsDeleted = false;
  };

  template <bool bConst>
  class TIterator
  {
    using TValue = std::conditional_t<bConst, const T, T>;

  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = TValue*;
    using reference = TValue&;

    TIterator() = default;
    explicit TIterator(SNode* pNode) : _pCurr(pNode) {}
    // A mutable iterator converts to a read-only one.
    template <bool bOtherConst, typename = std::enable_if_t<bConst && !bOtherConst>>
    TIterator(const TIterator<bOtherConst>& Other) : _pCurr(Other.GetNode())
    {
    }

    bool IsValid() const { return _pCurr != nullptr; }

    TValue& operator*() const
    {
      QOR_ASSERT(_pCurr);
      if (!_pCurr)
        return NQorFallback::GetSink<T>();
      return _pCurr->_Data;
    }
    TValue* operator->() const { return &**this; }

    // Past the end it stays there.
    TIterator& operator++()
    {
      if (_pCurr)
        _pCurr = _pCurr->_pNext;
      return *this;
    }
    TIterator operator++(int)
    {
      TIterator Before = *this;
      ++*this;
      return Before;
    }

    bool operator==(const TIterator& Other) const { return _pCurr == Other._pCurr; }
    bool operator!=(const TIterator& Other) const { return _pCurr != Other._pCurr; }

    SNode* GetNode() const { return _pCurr; }

  private:
    SNode* _pCurr = nullptr;
  };

  using CIterator = TIterator<false>;
  using CConstIterator = TIterator<true>;

  CQorList() = default;

  // Copies the elements not marked for removal into an unlocked list.
  CQorList(const CQorList& Other)
  {
    for (SNode* pNode = Other._pHead; pNode; pNode = pNode->_pNext)
      if (!pNode->_IsDeleted)
        AddTail(pNode->_Data);
  }

  CQorList(CQorList&& Other) noexcept
      : _pHead(Other._pHead), _pTail(Other._pTail), _nSize(Other._nSize), _bLocked(Other._bLocked)
  {
    Other._pHead = nullptr;
    Other._pTail = nullptr;
    Other._nSize = 0;
    Other._bLocked = false;
  }

  CQorList& operator=(const CQorList& Other)
  {
    if (this != &Other)
    {
      CQorList Copy(Other);
      Swap(Copy);
    }
    return *this;
  }

  CQorList& operator=(CQorList&& Other) noexcept
  {
    if (this != &Other)
    {
      CQorList Taken(std::move(Other));
      Swap(Taken);
    }
    return *this;
  }

  // A list destroyed while locked leaves its walker dangling whatever we do;
  // the report names the caller's slip and the nodes are freed anyway.
  ~CQorList()
  {
    QOR_ASSERT(IsLocked() == false);
    FreeFrom(_pHead);
  }

  int GetSize() const { return _nSize; }
  bool IsEmpty() const { return _nSize == 0; }
  bool IsLocked() const { return _bLocked; }

  CIterator GetHead() { return CIterator(_pHead); }
  CConstIterator GetHead() const { return CConstIterator(_pHead); }

  CIterator begin() { return CIterator(_pHead); }
  CIterator end() { return CIterator(); }
  CConstIterator begin() const { return CConstIterator(_pHead); }
  CConstIterator end() const { return CConstIterator(); }

  T& GetHeadData() { return const_cast<T&>(std::as_const(*this).GetHeadData()); }
  const T& GetHeadData() const
  {
    QOR_ASSERT(_pHead);
    if (!_pHead)
      return NQorFallback::GetSink<T>();
    return _pHead->_Data;
  }

  T& GetTailData() { return const_cast<T&>(std::as_const(*this).GetTailData()); }
  const T& GetTailData() const
  {
    QOR_ASSERT(_pTail);
    if (!_pTail)
      return NQorFallback::GetSink<T>();
    return _pTail->_Data;
  }

  // Linear: walks n nodes from the head (marked nodes count).
  T& GetAt(int n)
  {
    QOR_ASSERT(n >= 0 && n < GetSize());
    if (n < 0 || n >= GetSize())
      return NQorFallback::GetSink<T>();
    return NodeAt(n)->_Data;
  }
  const T& GetAt(int n) const
  {
    QOR_ASSERT(n >= 0 && n < GetSize());
    if (n < 0 || n >= GetSize())
      return NQorFallback::GetSink<T>();
    return NodeAt(n)->_Data;
  }

  void AddTail(const T& Value) { LinkTail(new SNode(Value)); }
  void AddTail(T&& Value) { LinkTail(new SNode(std::move(Value))); }
  void AddHead(const T& Value) { LinkHead(new SNode(Value)); }
  void AddHead(T&& Value) { LinkHead(new SNode(std::move(Value))); }

  // Inserts before the iterator's node and returns the new node. An iterator
  // past the end is reported; the element then goes to the tail, which is
  // where "before the end" is.
  CIterator InsertBefore(CIterator i, const T& Value) { return LinkBefore(i, new SNode(Value)); }
  CIterator InsertBefore(CIterator i, T&& Value) { return LinkBefore(i, new SNode(std::move(Value))); }

  // Locked: marks the node for Unlock. Unlocked: unlinks and frees it, after
  // which the iterator must not be used.
  void Remove(CIterator i)
  {
    SNode* pNode = i.GetNode();
    QOR_ASSERT(i.IsValid());
    if (!pNode)
      return;
    if (IsLocked())
      pNode->_IsDeleted = true;
    else
      Unlink(pNode);
  }

  void RemoveHead()
  {
    QOR_ASSERT(_pHead);
    if (!_pHead)
      return;
    if (IsLocked())
    {
      QOR_ASSERT(_pHead->_IsDeleted == false);
      _pHead->_IsDeleted = true;
      return;
    }
    Unlink(_pHead);
  }

  // Removes the iterator's node and every node after it.
  void RemoveFrom(CIterator i)
  {
    QOR_ASSERT(IsLocked() == false);
    SNode* pFirst = i.GetNode();
    if (!pFirst)
      return;
    if (IsLocked())
      MarkFrom(pFirst);
    else if (pFirst == _pHead)
      FreeAll();
    else
    {
      _pTail = pFirst->_pPrev;
      _pTail->_pNext = nullptr;
      FreeFrom(pFirst);
    }
  }

  // Empties the list; the lock flag is left alone.
  void RemoveAll()
  {
    QOR_ASSERT(IsLocked() == false);
    if (IsLocked())
      MarkFrom(_pHead);
    else
      FreeAll();
  }

  void Lock()
  {
    QOR_ASSERT(IsLocked() == false);
    _bLocked = true;
  }

  // Clears the flag, then frees every node marked while locked.
  void Unlock()
  {
    QOR_ASSERT(IsLocked());
    _bLocked = false;
    for (SNode* pNode = _pHead; pNode;)
    {
      SNode* pNext = pNode->_pNext;
      if (pNode->_IsDeleted)
        Unlink(pNode);
      pNode = pNext;
    }
  }

  void Swap(CQorList& Other) noexcept
  {
    std::swap(_pHead, Other._pHead);
    std::swap(_pTail, Other._pTail);
    std::swap(_nSize, Other._nSize);
    std::swap(_bLocked, Other._bLocked);
  }

private:
  SNode* NodeAt(int n) const
  {
    SNode* pNode = _pHead;
    for (; n > 0; --n)
      pNode = pNode->_pNext;
    return pNode;
  }

  void LinkTail(SNode* pNode)
  {
    pNode->_pPrev = _pTail;
    if (_pTail)
      _pTail->_pNext = pNode;
    else
      _pHead = pNode;
    _pTail = pNode;
    ++_nSize;
  }

  void LinkHead(SNode* pNode)
  {
    pNode->_pNext = _pHead;
    if (_pHead)
      _pHead->_pPrev = pNode;
    else
      _pTail = pNode;
    _pHead = pNode;
    ++_nSize;
  }

  CIterator LinkBefore(CIterator i, SNode* pNode)
  {
    SNode* pAt = i.GetNode();
    QOR_ASSERT(i.IsValid());
    if (!pAt)
      LinkTail(pNode);
    else if (pAt == _pHead)
      LinkHead(pNode);
    else
    {
      pNode->_pPrev = pAt->_pPrev;
      pNode->_pNext = pAt;
      pAt->_pPrev->_pNext = pNode;
      pAt->_pPrev = pNode;
      ++_nSize;
    }
    return CIterator(pNode);
  }

  void Unlink(SNode* pNode)
  {
    if (pNode->_pPrev)
      pNode->_pPrev->_pNext = pNode->_pNext;
    else
      _pHead = pNode->_pNext;
    if (pNode->_pNext)
      pNode->_pNext->_pPrev = pNode->_pPrev;
    else
      _pTail = pNode->_pPrev;
    delete pNode;
    --_nSize;
  }

  static void MarkFrom(SNode* pNode)
  {
    for (; pNode; pNode = pNode->_pNext)
      pNode->_IsDeleted = true;
  }

  void FreeAll()
  {
    FreeFrom(_pHead);
    _pHead = nullptr;
    _pTail = nullptr;
  }

  // Frees pNode and everything after it; the caller relinks what remains.
  void FreeFrom(SNode* pNode)
  {
    while (pNode)
    {
      SNode* pNext = pNode->_pNext;
      delete pNode;
      --_nSize;
      pNode = pNext;
    }
  }

  SNode* _pHead = nullptr;
  SNode* _pTail = nullptr;
  int _nSize = 0;
  bool _bLocked = false;
};

// Deletes the object each element points to and empties the list. A locked
// list is reported and left alone: a walk in progress may still read the
// objects.
template <typename T>
void DeleteAll(CQorList<T*>& List)
{
  QOR_ASSERT(List.IsLocked() == false);
  if (List.IsLocked())
    return;
  for (T* pObject : List)
    delete pObject;
  List.RemoveAll();
}
