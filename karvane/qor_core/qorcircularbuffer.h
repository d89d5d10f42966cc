#pragma once
// CQorCircularBuffer: the newest values of a stream, in a ring of fixed size.
//
// The ring has a slot count, a read position (the oldest value) and a write
// position (where the next value goes); the buffer is empty when the two are
// equal, so one slot always stays free and the capacity is the slot count
// less one. Push stores at the write position and advances it; when it then
// meets the read position, that advances too and the oldest value is dropped.
// A 721-slot history thus keeps the last 720 hourly samples:
//
//   CQorCircularBuffer<int> History(721);
//   History.Push(nEscorts);           // History[0] is the oldest sample,
//                                     // History[History.GetSize() - 1] the newest
//
// Reset empties the buffer by setting both positions to 0; the slots keep
// their storage (and their old values, until overwritten). A buffer without
// slots (default-constructed) has capacity 0: readers of saved buffers check
// that the capacity was set first. Not synchronised: owners lock.

#include "qor_core/assert.h"
#include "qor_core/qor_fallback.h"
#include "qor_core/qorarray.h"

#include <algorithm>
#include <cstdint>
#include <utility>

template <typename T>
class CQorCircularBuffer
{
public:
  CQorCircularBuffer() = default;
  explicit CQorCircularBuffer(int32_t nSlotCount) { SetSlotCount(nSlotCount); }

  // Sets the number of slots and empties the buffer.
  void SetSlotCount(int32_t nSlotCount)
  {
    QOR_ASSERT(nSlotCount >= 0);
    if (nSlotCount < 0)
      nSlotCount = 0;
    _Slots.Clear();
    _Slots.Resize(nSlotCount);
    Reset();
  }

  // Room for nCapacity values: nCapacity + 1 slots. Empties the buffer.
  void SetCapacity(int32_t nCapacity)
  {
    QOR_ASSERT(nCapacity >= 0);
    SetSlotCount(nCapacity < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(int64_t{nCapacity} + 1, INT32_MAX)));
  }

  int32_t GetSlotCount() const { return _Slots.GetSize(); }
  int32_t GetCapacity() const { return GetSlotCount() > 0 ? GetSlotCount() - 1 : 0; }
  int32_t GetSize() const
  {
    const int32_t nSlotCount = GetSlotCount();
    return nSlotCount == 0 ? 0 : (_nWrite - _nRead + nSlotCount) % nSlotCount;
  }
  bool IsEmpty() const { return _nRead == _nWrite; }
  bool IsFull() const { return GetSlotCount() > 0 && GetSize() == GetCapacity(); }

  void Push(const T& Value) { PushImpl(Value); }
  void Push(T&& Value) { PushImpl(std::move(Value)); }

  void Reset()
  {
    _nRead = 0;
    _nWrite = 0;
  }

  // Index 0 is the oldest value, GetSize() - 1 the newest. An index outside
  // the values is reported and wraps around the ring (or, without slots,
  // reaches a harmless stand-in), so it never leaves the storage.
  T& operator[](int32_t nIndex) { return At(nIndex); }
  const T& operator[](int32_t nIndex) const { return const_cast<CQorCircularBuffer*>(this)->At(nIndex); }

private:
  template <typename TValue>
  void PushImpl(TValue&& Value)
  {
    const int32_t nSlotCount = GetSlotCount();
    // Without slots there is nowhere to store: the value is dropped.
    QOR_ASSERT(nSlotCount > 0);
    if (nSlotCount <= 0)
      return;
    _Slots[_nWrite] = std::forward<TValue>(Value);
    _nWrite = (_nWrite + 1) % nSlotCount;
    if (_nWrite == _nRead)
      _nRead = (_nRead + 1) % nSlotCount;
  }

  T& At(int32_t nIndex)
  {
    QOR_ASSERT(nIndex >= 0 && nIndex < GetSize());
    const int32_t nSlotCount = GetSlotCount();
    if (nSlotCount == 0)
      return NQorFallback::GetSink<T>();
    // 64-bit: the sum must not overflow for an index near the 32-bit limit.
    int64_t nSlot = (int64_t{_nRead} + nIndex) % nSlotCount;
    if (nSlot < 0)
      nSlot += nSlotCount;
    return _Slots[static_cast<int32_t>(nSlot)];
  }

  CQorArray<T> _Slots;
  int32_t _nRead = 0;
  int32_t _nWrite = 0;
};
