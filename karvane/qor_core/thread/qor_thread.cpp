#include "qor_core/thread/qor_thread.h"

#include "platform/platform_threadname.h"
#include "qor_core/assert.h"

#include <tbb/enumerable_thread_specific.h>

#include <memory>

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

// Empties the calling thread's record when the thread ends: the table keeps
// records by thread identifier, which the system hands to a later thread.
// The main thread's record is kept, for what runs after main returns.
class CRecordEmptier
{
public:
  ~CRecordEmptier()
  {
    SThreadData& Data = GetThreadDataTable().local();
    if (!Data._bIsMainThread)
      Data = SThreadData();
  }
};

void EmptyRecordAtThreadEnd()
{
  thread_local CRecordEmptier s_Emptier;
  (void)s_Emptier;
}
} // namespace

SThreadData& ThreadGetData()
{
  // Every time, not only when the table makes the record: a thread that
  // finds the record of an ended one must empty it at its own end too.
  EmptyRecordAtThreadEnd();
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
  PlatformSetCurrentThreadName(pszName);
}

const CString& ThreadGetName()
{
  return ThreadGetData()._sName;
}
