#pragma once
// The operating system's identifier of the calling thread, as a 32-bit number
// (what the profiler prints as "thread_<id>"). Identifiers are unique among
// the threads alive at one time and may be reused after a thread ends.

#include <cstdint>

uint32_t PlatformGetCurrentThreadId();
