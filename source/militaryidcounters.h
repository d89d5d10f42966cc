#pragma once
// The process-wide counters that hand out the ids of orders, fronts and
// theatres: engine atomic integers made at start-up, each starting at 1, so
// that worker threads may draw from them. The game state saves their values
// ("order_index", "front_index", "theatre_index") and a load puts them back.
//
//   const int32_t nId = AtomicIncrement(GetOrderIndexCounter());
//
// The handles are never null and live until the process ends.

#include "qor_core/thread/qor_atomic_tbb.h"

SAtomicInt* GetOrderIndexCounter();
SAtomicInt* GetFrontIndexCounter();
SAtomicInt* GetTheatreIndexCounter();
