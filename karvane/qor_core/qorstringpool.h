#pragma once
// CQorStringPool: interned strings named by dense 32-bit handles.
//
// Each distinct string is stored once and named by a handle, an index issued
// from 0 upwards that stays valid for the life of the process; records that
// would otherwise carry the same string many times over (the file name of a
// script location) keep the handle instead. Handle 0 is always the empty
// string. Strings are never removed.
//
//   const int32_t hFile = CQorStringPool::GetInstance().Intern(sFileName);
//   ...
//   const char* pszFile = CQorStringPool::GetInstance().GetString(hFile).c_str();
//
// The strings live in a pinned array, so handle i is element i and a stored
// string never moves: the reference GetString returns (and the characters
// behind it) may be kept and read on any thread without copying. A robin-hood
// set of handles finds a string's handle by the string's FNV-1 hash; it stores
// only the handles, so when it grows each handle's hash is recomputed from its
// string through GetString.
//
// Locking: one recursive mutex guards both and is held for the whole of
// Intern and GetString. It has to be recursive because the index rehashes from
// inside Intern and reaches the strings through GetString again.
//
// Strings compare by length and bytes, so texts that differ only after an
// embedded zero byte get different handles; they hash alike, since the hash
// stops at the first zero.

#include "qor_core/qor_pinned_array.h"
#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/thread/qor_thread_util.h"

#include <boost/core/noncopyable.hpp>

#include <cstdint>
#include <string>

class CQorStringPool : private boost::noncopyable
{
public:
  // The process-wide pool, made on first use and destroyed at process exit.
  static CQorStringPool& GetInstance();

  // An empty pool holding only the empty string as handle 0. The process uses
  // GetInstance; separate pools are for code that wants handles of its own.
  CQorStringPool();

  // The handle of an equal string, adding the string when it is new.
  int32_t Intern(const std::string& sText);

  // The string of a handle; valid until the pool is destroyed. A handle that
  // was never issued is reported and gives the empty string.
  const std::string& GetString(int32_t Handle) const;

  // The number of handles issued.
  int32_t GetSize() const;

private:
  // The hash of a handle is the FNV-1 of its string. The table builds its
  // hasher itself, so the hasher finds its pool through the one this thread
  // is inserting into (only Intern inserts, holding the lock).
  struct SHandleHash
  {
    uint32_t operator()(int32_t Handle) const;
  };

  using CHandleSet = CQorRobinHoodTable<int32_t, SQorRobinHoodNoValue, SHandleHash, false>;

  CQorPinnedArray<std::string> _Strings; // element i is the string of handle i
  CHandleSet _Index;
  mutable CRecursiveMutex _Lock;
};
