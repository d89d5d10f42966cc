#pragma once
// Lock-free 32-bit counters and pointer slots behind opaque handles.
//
// A handle is the address of one heap-allocated value that never moves, so it
// may be copied and shared between threads freely. Every read-modify-write is
// one sequentially consistent locked operation and returns the value held
// BEFORE it: a reference count released with AtomicDecrement has reached zero
// when the result is 1. Every operation but create/destroy reports "pAtomic"
// on a null handle and then leaves it alone (answering 0).

#include <cstdint>

struct SAtomicInt;     // one signed 32-bit integer
struct SAtomicPointer; // one pointer slot

SAtomicInt* AtomicCreate(int32_t nInitial);
void AtomicDestroy(SAtomicInt* pAtomic);

int32_t AtomicAdd(SAtomicInt* pAtomic, int32_t n);
int32_t AtomicIncrement(SAtomicInt* pAtomic);
int32_t AtomicDecrement(SAtomicInt* pAtomic);
int32_t AtomicExchange(SAtomicInt* pAtomic, int32_t nValue);
int32_t AtomicGet(const SAtomicInt* pAtomic);
void AtomicSet(SAtomicInt* pAtomic, int32_t nValue);

SAtomicPointer* AtomicPointerCreate(void* pPointer);
void AtomicPointerDestroy(SAtomicPointer* pAtomic);
void* AtomicPointerGet(const SAtomicPointer* pAtomic);
void AtomicPointerSet(SAtomicPointer* pAtomic, void* pPointer);
// Stores pPointer and returns the pointer held before.
void* AtomicPointerExchange(SAtomicPointer* pAtomic, void* pPointer);
