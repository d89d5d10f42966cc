#pragma once
// TChainedKeyMap: a table of objects found by a text key, the form the game's
// named-object databases share (static modifiers, dynamic modifiers). A fixed
// number of buckets (511 for these databases); the bucket of a key is
// CString::GetHash of the key modulo that number, unsigned, and each bucket
// is a chain of nodes, the newest first. A key is compared byte for byte
// (same length, same bytes), so keys differing in letter case are different.
//
//   TChainedKeyMap<CStaticModifier, &CStaticModifier::GetKey> Map(511);
//   Map.Insert(pModifier);
//   const CStaticModifier* pFound = Map.Find("MY_KEY");    // null when absent
//
// The map holds pointers and owns only its nodes; Clear frees them. Lookups
// only read and may come from any thread while nothing inserts.

#include "qor_core/qorarray.h"
#include "qor_core/text.h"

#include <cstdint>
#include <utility>

template <typename T, const CString& (T::*GETKEY)() const>
class TChainedKeyMap
{
public:
  explicit TChainedKeyMap(int32_t nBuckets) { _Buckets.Resize(nBuckets > 0 ? nBuckets : 1, nullptr); }
  ~TChainedKeyMap() { Clear(); }
  TChainedKeyMap(const TChainedKeyMap&) = delete;
  TChainedKeyMap& operator=(const TChainedKeyMap&) = delete;

  // Puts the object at the head of its key's chain; an object of the same
  // key inserted earlier is then no longer found.
  void Insert(T* pObject)
  {
    SNode*& pHead = _Buckets[BucketOf((pObject->*GETKEY)())];
    pHead = new SNode{pObject, pHead};
    ++_nCount;
  }

  // The first object in the key's chain whose key equals it, else null.
  T* Find(const CString& sKey) const
  {
    for (const SNode* pNode = _Buckets[BucketOf(sKey)]; pNode != nullptr; pNode = pNode->_pNext)
      if ((pNode->_pObject->*GETKEY)() == sKey)
        return pNode->_pObject;
    return nullptr;
  }

  // Frees every node, empties every bucket; the objects stay.
  void Clear()
  {
    for (SNode*& pHead : _Buckets)
      while (pHead != nullptr)
        delete std::exchange(pHead, pHead->_pNext);
    _nCount = 0;
  }

  int32_t GetCount() const { return _nCount; }
  int32_t GetBucketCount() const { return _Buckets.GetSize(); }
  int32_t BucketOf(const CString& sKey) const
  {
    return static_cast<int32_t>(sKey.GetHash() % static_cast<uint32_t>(_Buckets.GetSize()));
  }

private:
  struct SNode
  {
    T* _pObject;
    SNode* _pNext;
  };

  int32_t _nCount = 0;
  CQorArray<SNode*> _Buckets;
};
