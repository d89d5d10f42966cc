#pragma once
// The operating system's source of random bytes (the kernel's entropy pool),
// for what must not be predictable or repeat between runs: game ids. The
// engine's synchronised random numbers (karvanelib/random.h) never come from
// here.
//
// Tests replace the source through PlatformSetRandomBytesSource to see a
// failure.

#include <cstddef>

// Fills the buffer; false when the system could not give that many bytes
// (the buffer's content is then undefined).
bool PlatformGetRandomBytes(void* pBuffer, size_t nSize);

// Answers in the system's place; returns the previous source. Null restores
// the system's.
using PlatformRandomBytesSource = bool (*)(void* pBuffer, size_t nSize);
PlatformRandomBytesSource PlatformSetRandomBytesSource(PlatformRandomBytesSource pSource);
