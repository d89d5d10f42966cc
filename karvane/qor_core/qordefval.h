#pragma once
// TQorDefVal: one value per thread, for state that threads must not share
// (the localisation buffers, the dereference lock flag, the random generator
// of threaded trigger evaluation).
//
// Each thread that touches the value gets its own copy, made on its first
// access: a copy of the default given at construction, or value-initialised
// (false, 0, null) when none was given. Reads and writes through Get never
// lock and never see another thread's copy.
//
//   static TQorDefVal<bool> s_bInsideDereference;   // false on every thread
//   s_bInsideDereference = true;                    // this thread only
//
// The copies are held in a TBB enumerable_thread_specific without a native
// key: lookup goes by the calling thread's identifier, so any number of
// TQorDefVal may exist without using up the platform's thread-local slots.
// Copies are not removed when their thread ends; a thread that the system
// later gives the same identifier finds that copy as it was left. The game's
// users run on long-lived threads (TBB workers, task workers, the main
// thread); anything that must start clean on a fresh thread sets its value
// before use. The copies live until the TQorDefVal dies or ResetAll runs;
// ForEach and ResetAll see every thread's copy and must not run while other
// threads use theirs.

#include <boost/core/noncopyable.hpp>
#include <tbb/enumerable_thread_specific.h>

#include <cstdint>

template <typename T>
class TQorDefVal : private boost::noncopyable
{
public:
  // Value-initialised copies; T need not be copyable.
  TQorDefVal() = default;
  explicit TQorDefVal(const T& Default) : _Values(Default) {}

  T& Get() { return _Values.local(); }
  // local() makes the calling thread's copy on first access, which is not a
  // change anyone else can see.
  const T& Get() const { return _Values.local(); }

  void Set(const T& Value) { _Values.local() = Value; }

  TQorDefVal& operator=(const T& Value)
  {
    Set(Value);
    return *this;
  }

  operator T&() { return Get(); }
  operator const T&() const { return Get(); }

  // Number of threads that have a copy so far.
  int32_t GetNumThreadValues() const { return static_cast<int32_t>(_Values.size()); }

  template <typename TFunc>
  void ForEach(TFunc&& Func)
  {
    for (T& Value : _Values)
      Func(Value);
  }

  // Drops every copy: each thread starts again from the default.
  void ResetAll() { _Values.clear(); }

private:
  mutable tbb::enumerable_thread_specific<T, tbb::cache_aligned_allocator<T>, tbb::ets_no_key> _Values;
};
