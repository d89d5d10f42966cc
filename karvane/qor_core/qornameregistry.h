#pragma once
// CQorNameRegistry: small, stable integer indices for names that are stored
// many times over (the file names of script locations), so that each holder
// keeps an int32 and asks for the text only when it prints it.
//
// A name gets the next index (0, 1, 2 ...) the first time it is asked for and
// keeps it until the process ends; names are never removed. Names compare by
// their bytes, case-sensitively. Every operation takes the registry's own
// lock, so any thread may register and look up at once; GetName hands out a
// copy because the stored names move when the table grows.
//
// GetNameRegistry is the process-wide registry. It is made on first use and
// never destroyed, so indices stay readable from late static destructors.

#include "qor_core/qor_robin_hood_table.h"
#include "qor_core/qorarray.h"
#include "qor_core/text.h"
#include "qor_core/thread/qor_thread_util.h"

#include <boost/core/noncopyable.hpp>

#include <cstdint>

class CQorNameRegistry : private boost::noncopyable
{
public:
  CQorNameRegistry();

  // The index of the name, registering it on first use.
  int32_t GetIndex(const CString& sName);
  // The index of a name registered before, or -1.
  int32_t FindIndex(const CString& sName) const;
  // The name of an index; an index never handed out is reported and gives
  // the empty text.
  CString GetName(int32_t nIndex) const;
  int32_t GetSize() const;

private:
  mutable CMutex _Mutex;
  CQorArray<CString> _Names;                    // by index
  CQorRobinHoodTable<CString, int32_t> _Indices; // name -> index
};

CQorNameRegistry& GetNameRegistry();
