#pragma once
// TScopedPtr: the sole owner of one heap object, deleted with it.
//
// Classes keep sub-objects, strategies, caches and polymorphic parts through
// it. The object is allocated with new by whoever hands it over, and deleted
// through T's virtual destructor when T has one, so a pointer to a base
// deletes the most derived object.
//
// Access to an empty pointer is a caller error: it reports "_pPtr" (an
// important check) and hands out a harmless stand-in (qor_fallback.h) instead
// of touching address zero; Get hands out null. Test with IsNull (or the bool
// conversion) wherever emptiness is a legitimate state; GetRaw reads the
// stored address without any check.
//
// Copying copies the owned object: a new T is default-constructed and then
// assigned from the source's object with T's copy assignment (so copying
// through a pointer to a base copies the base part only). Moving hands the
// object over and leaves the source empty.

#include "qor_core/assert.h"
#include "qor_core/qor_fallback.h"

#include <cstddef>
#include <type_traits>
#include <utility>

template <typename T>
class TScopedPtr
{
public:
  TScopedPtr() : _pPtr(nullptr) {}
  explicit TScopedPtr(T* pPtr) : _pPtr(pPtr) {}
  ~TScopedPtr() { delete _pPtr; }

  TScopedPtr(TScopedPtr&& Other) noexcept : _pPtr(Other._pPtr) { Other._pPtr = nullptr; }

  template <typename TDerived, typename = std::enable_if_t<std::is_convertible_v<TDerived*, T*>>>
  TScopedPtr(TScopedPtr<TDerived>&& Other) noexcept : _pPtr(Other.Detach())
  {
  }

  TScopedPtr(const TScopedPtr& Other) : _pPtr(nullptr) { CopyFrom(Other); }

  // The source is emptied before anything is deleted, so moving a pointer
  // into itself keeps its object.
  TScopedPtr& operator=(TScopedPtr&& Other)
  {
    T* pPtr = Other._pPtr;
    Other._pPtr = nullptr;
    Reset(pPtr);
    return *this;
  }

  template <typename TDerived, typename = std::enable_if_t<std::is_convertible_v<TDerived*, T*>>>
  TScopedPtr& operator=(TScopedPtr<TDerived>&& Other)
  {
    Reset(Other.Detach());
    return *this;
  }

  TScopedPtr& operator=(const TScopedPtr& Other)
  {
    // Copying into itself would delete the source before copying from it.
    if (&Other != this)
      CopyFrom(Other);
    return *this;
  }

  // Deletes the object held and takes pPtr. Handing over the object already
  // held is reported and changes nothing: deleting it would leave this
  // pointer dangling.
  void Reset(T* pPtr = nullptr)
  {
    QOR_ASSERT(pPtr == nullptr || _pPtr != pPtr);
    if (pPtr != nullptr && pPtr == _pPtr)
      return;
    delete _pPtr;
    _pPtr = pPtr;
  }

  // Gives up ownership without deleting; the pointer is empty afterwards.
  T* Detach()
  {
    T* pPtr = _pPtr;
    _pPtr = nullptr;
    return pPtr;
  }

  T& operator*()
  {
    QOR_ASSERT_IMPORTANT(_pPtr);
    if (!_pPtr)
      return NQorFallback::GetSink<T>();
    return *_pPtr;
  }

  T* operator->()
  {
    QOR_ASSERT_IMPORTANT(_pPtr);
    if (!_pPtr)
      return &NQorFallback::GetSink<T>();
    return _pPtr;
  }

  const T& operator*() const
  {
    QOR_ASSERT_IMPORTANT(_pPtr);
    if (!_pPtr)
      return NQorFallback::GetSink<T>();
    return *_pPtr;
  }

  const T* operator->() const
  {
    QOR_ASSERT_IMPORTANT(_pPtr);
    if (!_pPtr)
      return &NQorFallback::GetSink<T>();
    return _pPtr;
  }

  // The object held; reports "_pPtr" and gives null when there is none.
  T* Get()
  {
    QOR_ASSERT_IMPORTANT(_pPtr);
    return _pPtr;
  }

  const T* Get() const
  {
    QOR_ASSERT_IMPORTANT(_pPtr);
    return _pPtr;
  }

  T* GetRaw() const { return _pPtr; }
  bool IsNull() const { return _pPtr == nullptr; }
  explicit operator bool() const { return _pPtr != nullptr; }
  bool operator==(std::nullptr_t) const { return _pPtr == nullptr; }

private:
  void CopyFrom(const TScopedPtr& Other)
  {
    if (!Other._pPtr)
    {
      Reset(nullptr);
      return;
    }
    Reset(new T());
    *_pPtr = *Other._pPtr;
  }

  T* _pPtr;
};
