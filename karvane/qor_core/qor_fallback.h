#pragma once
// Where an accessor points after it has reported a caller error.
//
// Checks do not stop the program (see assert.h), so an accessor asked for an
// object that is not there (an empty owning pointer, an unset optional, a slot
// out of range) still has to hand something back. It hands back this sink: one
// static object per type, default-constructed when the type allows it, so that
// the caller's reads see a default value and its writes land somewhere
// harmless instead of at address zero or beyond the end of a buffer. Types
// that cannot be default-constructed get zeroed storage; calling a virtual
// function on that still faults, as it would have on null.
//
// The sink is shared by every caller of the type and not synchronised: it is
// only reached after a reported error.

#include <type_traits>

namespace NQorFallback
{
template <typename T>
T& GetSink()
{
  using TValue = std::remove_cv_t<T>;
  if constexpr (std::is_default_constructible_v<TValue> && !std::is_abstract_v<TValue>)
  {
    static TValue s_Sink{};
    return s_Sink;
  }
  else
  {
    alignas(TValue) static unsigned char s_aBytes[sizeof(TValue)] = {};
    return *reinterpret_cast<TValue*>(s_aBytes);
  }
}
} // namespace NQorFallback
