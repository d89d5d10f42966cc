#pragma once
// CQorRefCounted and TQorPtr: shared ownership with an atomic reference count.
//
// An object derived from CQorRefCounted is born with count 0. Every non-null
// TQorPtr holds one reference; the first one raises the count to 1, and the
// Release that takes it from 1 to 0 deletes the object through its virtual
// destructor, on whichever thread that happens. References may be taken and
// dropped from several threads at once (the count goes through the
// sequentially consistent atomics of qor_atomic_tbb.h); one TQorPtr object is
// not itself safe to assign from two threads at once.
//
// The count lives in its own small allocation, not inside the object.

#include "qor_core/assert.h"
#include "qor_core/qor_fallback.h"
#include "qor_core/thread/qor_atomic_tbb.h"

#include <boost/core/noncopyable.hpp>

#include <cstdint>
#include <type_traits>

class CQorRefCounted : private boost::noncopyable
{
public:
  CQorRefCounted() : _pRefCount(AtomicCreate(0)) {}
  virtual ~CQorRefCounted() { AtomicDestroy(_pRefCount); }

  void AddRef()
  {
    const int32_t nRefCount = AtomicIncrement(_pRefCount);
    // A negative count means the object is used after its last release.
    QOR_ASSERT(nRefCount >= 0);
  }

  void Release()
  {
    if (AtomicDecrement(_pRefCount) == 1)
      delete this;
  }

  // A snapshot only: other threads may change it right after.
  int32_t GetRefCount() const { return AtomicGet(_pRefCount); }

private:
  SAtomicInt* _pRefCount;
};

template <typename T>
class TQorPtr
{
public:
  TQorPtr() : _Ptr(nullptr) {}

  TQorPtr(T* pPtr) : _Ptr(pPtr)
  {
    if (_Ptr)
      _Ptr->AddRef();
  }

  TQorPtr(const TQorPtr& Other) : _Ptr(Other._Ptr)
  {
    if (_Ptr)
      _Ptr->AddRef();
  }

  template <typename TDerived, typename = std::enable_if_t<std::is_convertible_v<TDerived*, T*>>>
  TQorPtr(const TQorPtr<TDerived>& Other) : _Ptr(Other.Get())
  {
    if (_Ptr)
      _Ptr->AddRef();
  }

  // Hands the reference over; the count does not change.
  TQorPtr(TQorPtr&& Other) noexcept : _Ptr(Other._Ptr) { Other._Ptr = nullptr; }

  ~TQorPtr()
  {
    if (_Ptr)
      _Ptr->Release();
  }

  // The new reference is taken before the old one is dropped, so assigning
  // the object already held never lets its count reach 0.
  TQorPtr& operator=(T* pPtr)
  {
    if (pPtr)
      pPtr->AddRef();
    T* pOld = _Ptr;
    _Ptr = pPtr;
    if (pOld)
      pOld->Release();
    return *this;
  }

  TQorPtr& operator=(const TQorPtr& Other) { return *this = Other._Ptr; }

  TQorPtr& operator=(TQorPtr&& Other) noexcept
  {
    if (&Other != this)
    {
      T* pOld = _Ptr;
      _Ptr = Other._Ptr;
      Other._Ptr = nullptr;
      if (pOld)
        pOld->Release();
    }
    return *this;
  }

  // Member access on null is reported and reaches a harmless stand-in
  // (qor_fallback.h) rather than address zero.
  T* operator->() const
  {
    QOR_ASSERT(_Ptr != 0);
    if (!_Ptr)
      return &NQorFallback::GetSink<T>();
    return _Ptr;
  }

  T& operator*() const { return *operator->(); }

  T* Get() const { return _Ptr; }
  bool IsNull() const { return _Ptr == nullptr; }
  explicit operator bool() const { return _Ptr != nullptr; }

  bool operator==(const TQorPtr& Other) const { return _Ptr == Other._Ptr; }
  bool operator==(const T* pOther) const { return _Ptr == pOther; }

private:
  T* _Ptr;
};
