#pragma once
// Item lookups in the arrays of the game item databases (gameitemdatabase.h).
//
// Entry 0 of every such array is the null object, so that index 0 means
// "none" and every lookup has an answer:
//
//   const CTechnology& Technology = GetGameItem(Database._aTechnologies, nIndex);
//
// An index outside the array gives the null object too. An array without
// even the null object is a set-up fault (its loader forgot to add it): it is
// reported, and the lookup answers with the default object of the type
// (qor_fallback.h).

#include "qor_core/assert.h"
#include "qor_core/qor_fallback.h"

#include <cstdint>
#include <type_traits>

template <typename TArray>
const auto& GetGameItem(const TArray& Array, int32_t nIndex)
{
  using TItem = std::remove_cvref_t<decltype(Array[0])>;
  QOR_ASSERT(( Array.GetSize() > 0 ) && "Array should be at least 1 element, did you forget to add the Null Object as Array[0]?");
  if (Array.GetSize() <= 0)
    return static_cast<const TItem&>(NQorFallback::GetSink<TItem>());
  if (nIndex < 0 || nIndex >= Array.GetSize())
    return Array[0];
  return Array[nIndex];
}
