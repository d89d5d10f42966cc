// The map modes and the priorities of the map icons in each of them
// (categories NMapMode, NMapIcons).
// A define manifest (defines_manifest.h): one row per define.
// clang-format off
#if !defined(KARVANE_DEFINES_MAPMODE_H) || defined(QOR_DEFINES_EMIT)
#define KARVANE_DEFINES_MAPMODE_H
#include "defines_manifest.h"

#endif
// clang-format on
