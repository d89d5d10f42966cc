// Intelligence: intel sources, their maximums and decay, and what each level
// of intel shows (category NIntel).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_INTEL_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_INTEL_H
#include "defines_manifest.h"

#endif
// clang-format on
