#include "qor_core/thread/qor_atomic_tbb.h"

#include "qor_core/assert.h"

#include <atomic>

struct SAtomicInt
{
  std::atomic<int32_t> nValue;
};

struct SAtomicPointer
{
  std::atomic<void*> pValue;
};

static_assert(sizeof(SAtomicInt) == sizeof(int32_t) && std::atomic<int32_t>::is_always_lock_free);

SAtomicInt* AtomicCreate(int32_t nInitial)
{
  return new SAtomicInt{nInitial};
}

void AtomicDestroy(SAtomicInt* pAtomic)
{
  delete pAtomic;
}

int32_t AtomicAdd(SAtomicInt* pAtomic, int32_t n)
{
  QOR_ASSERT(pAtomic);
  if (!pAtomic)
    return 0;
  // Wraps like the processor's locked add; std::atomic defines signed
  // overflow of fetch_add as two's complement wrap.
  return pAtomic->nValue.fetch_add(n, std::memory_order_seq_cst);
}

int32_t AtomicIncrement(SAtomicInt* pAtomic)
{
  QOR_ASSERT(pAtomic);
  if (!pAtomic)
    return 0;
  return pAtomic->nValue.fetch_add(1, std::memory_order_seq_cst);
}

int32_t AtomicDecrement(SAtomicInt* pAtomic)
{
  QOR_ASSERT(pAtomic);
  if (!pAtomic)
    return 0;
  return pAtomic->nValue.fetch_sub(1, std::memory_order_seq_cst);
}

int32_t AtomicExchange(SAtomicInt* pAtomic, int32_t nValue)
{
  QOR_ASSERT(pAtomic);
  if (!pAtomic)
    return 0;
  return pAtomic->nValue.exchange(nValue, std::memory_order_seq_cst);
}

int32_t AtomicGet(const SAtomicInt* pAtomic)
{
  QOR_ASSERT(pAtomic);
  if (!pAtomic)
    return 0;
  return pAtomic->nValue.load(std::memory_order_seq_cst);
}

void AtomicSet(SAtomicInt* pAtomic, int32_t nValue)
{
  QOR_ASSERT(pAtomic);
  if (!pAtomic)
    return;
  pAtomic->nValue.store(nValue, std::memory_order_seq_cst);
}

SAtomicPointer* AtomicPointerCreate(void* pPointer)
{
  return new SAtomicPointer{pPointer};
}

void AtomicPointerDestroy(SAtomicPointer* pAtomic)
{
  delete pAtomic;
}

void* AtomicPointerGet(const SAtomicPointer* pAtomic)
{
  QOR_ASSERT(pAtomic);
  if (!pAtomic)
    return nullptr;
  return pAtomic->pValue.load(std::memory_order_seq_cst);
}

void AtomicPointerSet(SAtomicPointer* pAtomic, void* pPointer)
{
  QOR_ASSERT(pAtomic);
  if (!pAtomic)
    return;
  pAtomic->pValue.store(pPointer, std::memory_order_seq_cst);
}

void* AtomicPointerExchange(SAtomicPointer* pAtomic, void* pPointer)
{
  QOR_ASSERT(pAtomic);
  if (!pAtomic)
    return nullptr;
  return pAtomic->pValue.exchange(pPointer, std::memory_order_seq_cst);
}
