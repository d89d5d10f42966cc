#pragma once
// CQorOptional: a value held in place, with a flag that says whether it is
// there. Functions return one when a result may be missing. It never touches
// the heap.
//
// While unset, the storage holds no live value and its first byte is the
// marker 0xAA (only that byte is written), which makes an unset optional easy
// to recognise in a debugger's memory view.
//
// Reading an unset optional is a caller error: it reports "_bIsSet" (an
// important check) and hands out a default stand-in (qor_fallback.h), never
// the dead storage.

#include "qor_core/assert.h"
#include "qor_core/qor_fallback.h"

#include <cstdint>
#include <new>
#include <utility>

template <typename T>
class CQorOptional
{
public:
  static constexpr unsigned char UNSET_MARKER = 0xAA;

  CQorOptional() : _bIsSet(false) { _aStorage[0] = UNSET_MARKER; }
  CQorOptional(const T& Value) : _bIsSet(true) { new (_aStorage) T(Value); }
  CQorOptional(T&& Value) : _bIsSet(true) { new (_aStorage) T(std::move(Value)); }

  CQorOptional(const CQorOptional& Other) : _bIsSet(Other._bIsSet)
  {
    if (_bIsSet)
      new (_aStorage) T(*Other.GetPtr());
    else
      _aStorage[0] = UNSET_MARKER;
  }

  CQorOptional(CQorOptional&& Other) : _bIsSet(Other._bIsSet)
  {
    if (_bIsSet)
      new (_aStorage) T(std::move(*Other.GetPtr()));
    else
      _aStorage[0] = UNSET_MARKER;
  }

  ~CQorOptional() { Reset(); }

  CQorOptional& operator=(const T& Value)
  {
    if (_bIsSet)
      *GetPtr() = Value;
    else
    {
      new (_aStorage) T(Value);
      _bIsSet = true;
    }
    return *this;
  }

  CQorOptional& operator=(T&& Value)
  {
    if (_bIsSet)
      *GetPtr() = std::move(Value);
    else
    {
      new (_aStorage) T(std::move(Value));
      _bIsSet = true;
    }
    return *this;
  }

  CQorOptional& operator=(const CQorOptional& Other)
  {
    if (&Other == this)
      return *this;
    if (Other._bIsSet)
      *this = *Other.GetPtr();
    else
      Reset();
    return *this;
  }

  CQorOptional& operator=(CQorOptional&& Other)
  {
    if (&Other == this)
      return *this;
    if (Other._bIsSet)
      *this = std::move(*Other.GetPtr());
    else
      Reset();
    return *this;
  }

  bool IsSet() const { return _bIsSet; }

  T& GetValue()
  {
    QOR_ASSERT_IMPORTANT(_bIsSet);
    if (!_bIsSet)
      return NQorFallback::GetSink<T>();
    return *GetPtr();
  }

  const T& GetValue() const
  {
    QOR_ASSERT_IMPORTANT(_bIsSet);
    if (!_bIsSet)
      return NQorFallback::GetSink<T>();
    return *GetPtr();
  }

  // The value when set, else the given default; never a report.
  T GetValueOr(const T& Default) const { return _bIsSet ? *GetPtr() : Default; }

  T& operator*() { return GetValue(); }
  const T& operator*() const { return GetValue(); }
  T* operator->() { return &GetValue(); }
  const T* operator->() const { return &GetValue(); }

  void Reset()
  {
    if (!_bIsSet)
      return;
    GetPtr()->~T();
    _aStorage[0] = UNSET_MARKER;
    _bIsSet = false;
  }

private:
  T* GetPtr() { return std::launder(reinterpret_cast<T*>(_aStorage)); }
  const T* GetPtr() const { return std::launder(reinterpret_cast<const T*>(_aStorage)); }

  alignas(T) unsigned char _aStorage[sizeof(T)];
  bool _bIsSet;
};
