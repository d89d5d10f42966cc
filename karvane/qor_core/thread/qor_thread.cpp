#include "qor_core/thread/qor_thread.h"

#include "qor_core/assert.h"

#include <tbb/enumerable_thread_specific.h>

#include <memory>

#if defined(__linux__)
#include <pthread.h>
#endif

namespace
{
// Without a key: lookup goes by the calling thread's identifier, so there is
// no limit on native thread-local slots however many threads ask. The plain
// allocator keeps the records visible to the leak checker, which would
// otherwise count every thread's name as lost at exit.
using CThreadDataTable = tbb::enumerable_thread_specific<SThreadData, std::allocator<SThreadData>, tbb::ets_no_key>;

CThreadDataTable& GetThreadDataTable()
{
  // Function-local so it exists before any static initialiser of another
  // translation unit asks, and is never destroyed while threads still ask.
  static CThreadDataTable* s_pTable = new CThreadDataTable();
  return *s_pTable;
}

// Written once, by the main thread, before any other thread of the system
// runs; read afterwards without a lock.
bool _bIsMainThreadSet = false;

void SetPlatformThreadName(const char* pszName)
{
#if defined(__linux__)
  // The kernel keeps at most 15 characters plus the terminating zero and
  // refuses longer names outright, so cut the name rather than lose it.
  char szShort[16] = {};
  for (int i = 0; i < 15 && pszName[i] != '\0'; ++i)
    szShort[i] = pszName[i];
  pthread_setname_np(pthread_self(), szShort);
#else
  (void)pszName;
#endif
}
} // namespace

SThreadData& ThreadGetData()
{
  return GetThreadDataTable().local();
}

void ThreadSetMainThread()
{
  _bIsMainThreadSet = true;
  SThreadData& Data = ThreadGetData();
  Data._bIsMainThread = true;
  ThreadSetName("Main Thread");
}

bool ThreadIsMainThread()
{
  QOR_ASSERT(_bIsMainThreadSet);
  return ThreadGetData()._bIsMainThread;
}

void ThreadSetName(const char* pszName)
{
  if (!pszName)
    pszName = "";
  ThreadGetData()._sName = CString(pszName);
  SetPlatformThreadName(pszName);
}

const CString& ThreadGetName()
{
  return ThreadGetData()._sName;
}
